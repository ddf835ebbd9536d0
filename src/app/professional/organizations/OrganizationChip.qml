import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A short word in a rounded pill of its palette colour (a status, a filter).
Rectangle {
    id: root
    property string label: ""
    property string role: "secondary400"
    property bool selected: false
    property bool tappable: false
    signal tapped()
    readonly property color tone: ZorvaneTheme.palette[role] !== undefined ? ZorvaneTheme.palette[role]
                                                                           : ZorvaneTheme.palette.secondary400
    implicitWidth: chipText.implicitWidth + (tappable ? 28 : 20)
    implicitHeight: chipText.implicitHeight + (tappable ? 14 : 8)
    radius: height / 2
    color: tappable ? (selected ? Qt.rgba(tone.r, tone.g, tone.b, 0.16) : ZorvaneTheme.palette.surface)
                    : Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    border.width: tappable ? 1 : 0
    border.color: selected ? tone : ZorvaneTheme.palette.border
    Label {
        id: chipText
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: root.tappable ? 13 : 11
        font.weight: root.selected || !root.tappable ? Font.Bold : Font.Normal
        color: root.tappable && !root.selected ? ZorvaneTheme.palette.textPrimary : root.tone
    }
    ZorvaneTile {
        anchors.fill: parent
        visible: root.tappable
        radius: root.radius
        text: root.label
        Accessible.role: Accessible.CheckBox
        Accessible.checked: root.selected
        onClicked: root.tapped()
    }
}
