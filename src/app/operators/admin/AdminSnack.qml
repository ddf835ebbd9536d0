import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The short message of an admin page, at the bottom of the screen.
Rectangle {
    id: root
    property string text: ""
    objectName: "admin-snack"
    visible: text.length > 0
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(parent.width - 32, label.implicitWidth + 32)
    height: label.implicitHeight + 24
    radius: 12
    color: ZorvaneTheme.palette.textPrimary
    z: 10
    Label {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.parent ? root.parent.width - 64 : implicitWidth)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.surface
    }
}
