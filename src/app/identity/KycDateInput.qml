import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets

// A read-only date input of the wizard; a tap opens the date picker.
Item {
    id: root
    property string label: ""
    property string text: ""
    signal pick()
    implicitHeight: field.implicitHeight
    implicitWidth: field.implicitWidth

    ZorvaneTextField {
        id: field
        anchors.left: parent.left
        anchors.right: parent.right
        label: root.label
        text: root.text
        readOnly: true
        iconName: "calendar_today"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pick()
    }
}
