import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One tab of a structure dashboard: an equal share of its row; selected on
// the primary colour with a white label, else transparent with a
// secondary400 label. The whole chip takes the tap.
Rectangle {
    id: root
    property string label: ""
    property bool selected: false
    signal tapped()

    radius: 12
    color: selected ? ZorvaneTheme.palette.primary : "transparent"
    implicitHeight: text.implicitHeight + 20
    implicitWidth: text.implicitWidth + 24
    Layout.fillWidth: true
    Layout.preferredWidth: 1

    Label {
        id: text
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        font.bold: true
        color: root.selected ? "white" : ZorvaneTheme.palette.secondary400
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        text: root.label
        Accessible.role: Accessible.PageTab
        Accessible.checkable: true
        Accessible.checked: root.selected
        onClicked: root.tapped()
    }
}
