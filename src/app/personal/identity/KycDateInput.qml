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
        activeFocusOnTab: false
        iconName: "calendar_today"
    }
    // The field shows the date; this tile is what the keys and a screen
    // reader reach: Return, Enter or Space opens the picker.
    ZorvaneTile {
        objectName: "kyc-date-open"
        anchors.fill: parent
        text: root.label + (root.text.length > 0 ? " : " + root.text : "")
        onClicked: root.pick()
    }
}
