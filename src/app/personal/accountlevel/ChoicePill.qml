import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A selectable label: primary tint when selected, the secondary button
// background otherwise.
Rectangle {
    id: root
    property string label: ""
    property bool selected: false
    signal tapped()

    implicitWidth: text.implicitWidth + 28
    implicitHeight: 36
    radius: 18
    opacity: enabled ? 1 : 0.55
    color: selected ? Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                              ZorvaneTheme.palette.primary.b, 0.16)
                    : ZorvaneTheme.palette.buttonSecondaryBackground
    border.color: selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.buttonSecondaryBorder

    Label {
        id: text
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.bold: root.selected
        color: root.selected ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        enabled: root.enabled
        text: root.label
        Accessible.role: Accessible.RadioButton
        Accessible.checked: root.selected
        onClicked: root.tapped()
    }
}
