import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Cagnottes

// "Partager la cagnotte": the public page as a QR code and as text, to
// copy or to send through WhatsApp. Created for one pot, destroyed closed.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "cagnotte-share-dialog"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    property alias potTitle: share.title
    property alias token: share.token
    readonly property CagnotteShareState share: CagnotteShareState { id: share }

    title: "Partager la cagnotte"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) - 48)
    padding: 20
    onClosed: share.close()
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 0
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: share.title
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.preferredWidth: root.availableWidth
        }
        Rectangle {
            color: "white"
            implicitWidth: 220 + 24
            implicitHeight: 220 + 24
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Graphic
            Accessible.name: "QR de la cagnotte"
            ZorvaneQrCodeView {
                objectName: "cagnotte-share-qr"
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
            objectName: "cagnotte-share-url"
            text: share.pageUrl
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            color: ZorvaneTheme.palette.textPrimary
            horizontalAlignment: TextEdit.AlignHCenter
            Layout.preferredWidth: root.availableWidth
        }
        Label {
            text: "Le lien présente la collecte et ses conditions. Les participations se font dans Zorvane, après confirmation."
            color: ZorvaneTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.preferredWidth: root.availableWidth
        }
        Label {
            objectName: "cagnotte-share-notice"
            visible: share.noticeText.length > 0
            textFormat: Text.PlainText
            text: share.noticeText
            color: ZorvaneTheme.palette.primary
            horizontalAlignment: Text.AlignHCenter
            Layout.preferredWidth: root.availableWidth
        }
        Flow {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            Layout.preferredWidth: root.availableWidth
            ZorvaneButton {
                objectName: "cagnotte-share-whatsapp"
                text: "WhatsApp"
                iconName: "chat"
                onClicked: share.sendWhatsApp()
            }
            ZorvaneButton {
                objectName: "cagnotte-share-copy"
                text: "Copier le lien"
                iconName: "content_copy"
                variant: ZorvaneButton.Tonal
                onClicked: share.copyLink()
            }
            ZorvaneButton {
                objectName: "cagnotte-share-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.close()
            }
        }
    }
}
