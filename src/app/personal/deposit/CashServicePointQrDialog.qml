import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// The desk's own QR, which customers scan from their deposit or withdrawal
// screens to designate this desk. The desk builds the text:
// "ZORVANE:CABINE:<agency id>" ("QR de la cabine") or
// "ZORVANE:BANK_BRANCH:<branch id>" ("QR du guichet").
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    property string qrText: ""
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    standardButtons: Dialog.NoButton
    background: Rectangle { radius: 20; color: ZorvaneTheme.palette.surface }

    header: Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 0
    }

    ColumnLayout {
        spacing: 16
        Label {
            text: "Le client scanne ce QR depuis Dépôt ou Retrait."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.maximumWidth: 320
        }
        Rectangle {
            color: "#FFFFFF"
            implicitWidth: 200 + 32
            implicitHeight: 200 + 32
            Layout.alignment: Qt.AlignHCenter
            Accessible.role: Accessible.Graphic
            Accessible.name: root.title
            ZorvaneQrCodeView {
                objectName: "service-point-qr"
                anchors.centerIn: parent
                width: 200
                height: 200
                text: root.qrText
                Accessible.ignored: true
            }
        }
        // The same text to copy, for a customer whose device has no camera:
        // pasted in the scanner's "Contenu du QR", it names this point.
        ZorvaneSelectableText {
            objectName: "service-point-qr-text"
            text: root.qrText
            color: ZorvaneTheme.palette.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            Layout.maximumWidth: 320
            Layout.fillWidth: true
        }
    }

    footer: ZorvaneDialogButtonBox {
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Fermer"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        background: Item {}
    }
}
