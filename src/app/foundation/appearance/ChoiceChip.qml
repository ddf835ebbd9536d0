import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A selectable chip: its text, and the check mark and fill while selected.
AbstractButton {
    id: root
    property bool selected: false
    // A filled check mark while selected and an empty circle otherwise, in
    // place of the plain check.
    property bool circleMarks: false
    checkable: false
    implicitHeight: 34
    implicitWidth: row.implicitWidth + 24
    Accessible.role: Accessible.CheckBox
    Accessible.checked: selected
    Accessible.name: text

    background: Rectangle {
        radius: 10
        color: root.selected ? ZorvaneTheme.palette.primaryContainer : "transparent"
        border.width: 1
        border.color: root.selected ? ZorvaneTheme.palette.accent : ZorvaneTheme.palette.border
        opacity: root.enabled ? 1 : 0.5
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            ZorvaneIcon {
                visible: root.circleMarks
                anchors.verticalCenter: parent.verticalCenter
                name: root.selected ? "check_circle" : "radio_button_unchecked"
                size: 16
                color: root.selected ? ZorvaneTheme.palette.onPrimaryContainer : ZorvaneTheme.palette.icon
            }
            ZorvaneIcon {
                visible: root.selected && !root.circleMarks
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 16
                color: ZorvaneTheme.palette.onPrimaryContainer
            }
            Label {
                textFormat: Text.PlainText
                text: root.text
                color: root.selected ? ZorvaneTheme.palette.onPrimaryContainer : ZorvaneTheme.palette.textPrimary
                font.pixelSize: 13
                font.weight: Font.Medium
                opacity: root.enabled ? 1 : 0.6
            }
        }
    }
}
