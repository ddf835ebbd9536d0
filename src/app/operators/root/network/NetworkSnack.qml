import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The short message of a network page at the bottom of the page, with an
// optional action.
Rectangle {
    id: root
    objectName: "network-snack"
    property string text: ""
    property string actionText: ""
    signal actionTriggered()
    visible: text.length > 0
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 24
    width: Math.min(parent.width - 32, row.implicitWidth + 32)
    height: row.implicitHeight + 20
    radius: 12
    // The raised surface of the theme, so that the action keeps the brand
    // tone readable in light and dark.
    color: ZorvaneTheme.palette.surfaceAlt
    border.color: ZorvaneTheme.palette.borderStrong
    z: 10
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    RowLayout {
        id: row
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 12
        Label {
            objectName: "network-snack-text"
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
        }
        ZorvaneButton {
            objectName: "network-snack-action"
            visible: root.actionText.length > 0
            text: root.actionText
            variant: ZorvaneButton.Text
            onClicked: root.actionTriggered()
        }
    }
}
