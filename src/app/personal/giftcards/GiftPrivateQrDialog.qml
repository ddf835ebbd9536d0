import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.GiftCards

// The beneficiary's private gift QR, drawn only while the session and the
// account it opened under hold.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-qr-dialog"
    property GiftQrState qr: null
    readonly property bool live: qr !== null && qr.current

    shown: qr !== null && qr.open
    title: qr ? qr.title : ""
    onDismissed: if (qr) qr.close()

    Label {
        visible: !root.live
        text: "Rouvrez le bon cadeau depuis votre session."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Label {
        visible: root.live
        text: root.qr ? root.qr.merchantName : ""
        textFormat: Text.PlainText
        font.bold: true
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    Rectangle {
        visible: root.live
        color: "white"
        implicitWidth: 240
        implicitHeight: 240
        Layout.alignment: Qt.AlignHCenter
        ZorvaneQrCodeView {
            objectName: "gift-qr-code"
            anchors.fill: parent
            text: root.live ? root.qr.payload : ""
        }
    }
    Label {
        visible: root.live
        text: "Présentez ce QR uniquement au partenaire choisi. Le scan ne paie pas : vérifiez ensuite sa demande et confirmez avec votre PIN sur votre propre appareil."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    // Without a camera at the partner: the code goes through the secret
    // clipboard, never shown as selectable text.
    ZorvaneButton {
        objectName: "gift-qr-copy"
        visible: root.live
        text: "Copier le code du bon"
        iconName: "content_copy"
        variant: ZorvaneButton.Outlined
        onClicked: root.qr.copyCode()
        Layout.fillWidth: true
    }
    Label {
        objectName: "gift-qr-copied"
        visible: text.length > 0
        text: root.qr ? root.qr.copiedText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.primary
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "gift-qr-close"
        text: "Fermer"
        variant: ZorvaneButton.Filled
        onClicked: root.qr.close()
        Layout.alignment: Qt.AlignRight
    }
}
