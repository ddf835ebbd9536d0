import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Ticketing

// "QR d’embarquement": no permanent code; on demand a code the service
// lets live 90 seconds, gone by itself at its expiry.
TicketFlowDialog {
    id: root
    objectName: "ticket-boarding-dialog"
    property TicketBoardingState boarding: null

    preferredWidth: 400
    wanted: boarding !== null && boarding.open
    title: boarding ? boarding.title : ""
    onDismissed: if (boarding) boarding.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 600)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: root.availableWidth
            spacing: 8
            Label {
                visible: text.length > 0
                text: root.boarding ? root.boarding.eventTitle : ""
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.boarding ? root.boarding.periodLine : ""
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.boarding ? root.boarding.note : ""
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.boarding !== null && root.boarding.generating
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "ticket-boarding-failure"
                visible: text.length > 0
                text: root.boarding ? root.boarding.failure : ""
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Rectangle {
                visible: root.boarding !== null && root.boarding.qrText.length > 0
                color: "white"
                radius: 8
                implicitWidth: 228 + 16
                implicitHeight: 228 + 16
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Graphic
                Accessible.name: "QR d’embarquement"
                ZorvaneQrCodeView {
                    objectName: "ticket-boarding-qr"
                    anchors.centerIn: parent
                    width: 228
                    height: 228
                    text: root.boarding ? root.boarding.qrText : ""
                    Accessible.ignored: true
                }
            }
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.boarding ? root.boarding.expiryLine : ""
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "ticket-boarding-generate"
                    visible: root.boarding !== null && root.boarding.actionText.length > 0
                    text: root.boarding ? root.boarding.actionText : ""
                    enabled: root.boarding !== null && !root.boarding.generating
                    onClicked: root.boarding.generate()
                }
                ZorvaneButton {
                    text: "Fermer"
                    variant: ZorvaneButton.Text
                    onClicked: root.boarding.close()
                }
            }
        }
    }
}
