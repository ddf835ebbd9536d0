import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Ticketing

// "Partager l’événement": the public page as a QR code and as text, to copy
// or to send through WhatsApp. No private ticket nor buyer is shared.
TicketFlowDialog {
    id: root
    objectName: "ticket-share-dialog"
    property alias eventTitle: share.title
    property alias token: share.token
    readonly property TicketShareState share: TicketShareState { id: share }

    preferredWidth: 400
    title: "Partager l’événement"
    onClosed: share.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 600)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: root.availableWidth
            spacing: 12
            Label {
                text: share.title
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Rectangle {
                color: "white"
                radius: 8
                implicitWidth: 220 + 24
                implicitHeight: 220 + 24
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Graphic
                Accessible.name: "QR de l’événement"
                ZorvaneQrCodeView {
                    objectName: "ticket-share-qr"
                    anchors.centerIn: parent
                    width: 220
                    height: 220
                    text: share.pageUrl
                    Accessible.ignored: true
                }
            }
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "ticket-share-url"
                text: share.pageUrl
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: TextEdit.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                text: "Ce lien public affiche l’événement et ses tarifs. Aucun billet privé ni nom d’acheteur n’est partagé."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "ticket-share-notice"
                visible: share.noticeText.length > 0
                textFormat: Text.PlainText
                text: share.noticeText
                color: ZorvaneTheme.palette.primary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "ticket-share-close"
                    text: "Fermer"
                    variant: ZorvaneButton.Text
                    onClicked: root.close()
                }
                ZorvaneButton {
                    objectName: "ticket-share-copy"
                    text: "Copier le lien"
                    iconName: "content_copy"
                    variant: ZorvaneButton.Tonal
                    onClicked: share.copyLink()
                }
                ZorvaneButton {
                    objectName: "ticket-share-whatsapp"
                    text: "WhatsApp"
                    iconName: "chat"
                    onClicked: share.sendWhatsApp()
                }
            }
        }
    }
}
