import QtQuick
import QtQuick.Controls
import Zorvane.Theme

// The short message of an admin page, in a strip of its own at the bottom
// of the page: the page gives it the room it takes (`reserved`), so that it
// never covers the rows, the buttons or the line it is about.
//     AdminWorkspaceScaffold { anchors.fill: parent; anchors.bottomMargin: snack.reserved … }
//     AdminSnack { id: snack; text: … }
Rectangle {
    id: root
    property string text: ""
    // The height the page leaves free under its body for the message.
    readonly property real reserved: visible ? height : 0
    objectName: "admin-snack"
    visible: text.length > 0
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: pill.height + 24
    color: ZorvaneTheme.palette.appBackground
    z: 10
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Rectangle {
        id: pill
        anchors.centerIn: parent
        width: Math.min(root.width - 32, label.implicitWidth + 32)
        height: label.implicitHeight + 24
        radius: 12
        color: ZorvaneTheme.palette.textPrimary
        Label {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 64)
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.surface
        }
    }
}
