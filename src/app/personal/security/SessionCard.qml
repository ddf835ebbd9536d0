import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One signed-in session: its device, state and times, and, while it is
// active, the button that closes it.
Rectangle {
    id: root
    required property var card
    signal closeRequested(string tokenId)

    objectName: "session-card"
    implicitHeight: column.implicitHeight + 32
    radius: 18
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 6

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            ZorvaneIcon { name: "devices"; size: 24; color: ZorvaneTheme.palette.accent; Layout.alignment: Qt.AlignTop }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "session-device"
                    text: root.card.deviceName
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "session-status"
                    text: root.card.status
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.caption.font
                    color: root.card.statusCurrent ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
        Label {
            font: ZorvaneTheme.text.bodySmall.font
            text: "Dernière activité : " + root.card.lastActivity
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            font: ZorvaneTheme.text.bodySmall.font
            text: "Ouverte le : " + root.card.openedAt
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "session-expires"
            font: ZorvaneTheme.text.bodySmall.font
            text: "Expiration : " + root.card.expiresAt
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        TextEdit {
            visible: root.card.ipAddress.length > 0
            text: "Adresse IP : " + root.card.ipAddress
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            color: ZorvaneTheme.palette.textSecondary
            selectionColor: ZorvaneTheme.palette.accent
            font: ZorvaneTheme.text.bodySmall.font
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "session-close"
            variant: ZorvaneButton.Outlined
            danger: true
            visible: root.card.active
            enabled: root.card.canClose
            text: root.card.closeLabel
            busy: root.card.closing
            iconName: "logout"
            Layout.topMargin: 4
            onClicked: root.closeRequested(root.card.tokenId)
        }
    }
}
