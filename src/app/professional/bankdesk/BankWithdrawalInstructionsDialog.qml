import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// How a withdrawal goes at the bank desk. Root without an assignment is
// told that a payout needs a teller of the bank; everyone else may go on
// to scan the customer's ticket (`scanRequested`).
//     BankWithdrawalInstructionsDialog { id: howTo; onScanRequested: screen.openScanner() }
//     howTo.showFor(desk.isRoot && !desk.hasBankAssignment)
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "bank-withdrawal-instructions"
    property bool rootOnly: false
    signal scanRequested()

    function showFor(rootWithoutAssignment) {
        rootOnly = rootWithoutAssignment
        open()
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 440, 440)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: rootOnly ? "Retrait réservé au guichet affecté" : "Retrait avec un ticket client"
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: RowLayout {
        spacing: 10
        ZorvaneIcon {
            visible: !root.rootOnly
            name: "qr_code_scanner"
            color: ZorvaneTheme.palette.primary
            Layout.leftMargin: 20
            Layout.topMargin: 16
        }
        Label {
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.Bold
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
            Layout.leftMargin: root.rootOnly ? 20 : 0
            Layout.rightMargin: 20
            Layout.topMargin: 16
        }
    }
    contentItem: Label {
        text: root.rootOnly
              ? "Votre accès root permet de proposer un dépôt auprès d’une banque partenaire. Pour vérifier un ticket ou remettre des espèces, le caissier doit être réellement affecté à cette banque. Adressez le client au guichet indiqué sur son ticket."
              : "Le client prépare son retrait dans Zorvane sur son téléphone et le confirme avec son propre PIN. Il vous présente ensuite son ticket QR. Scannez ce ticket pour vérifier le montant et remettre les espèces."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
    }
    // From the right, wrapping within the card on a narrow window.
    footer: ZorvaneDialogButtons {
        sidePadding: 16
        ZorvaneButton {
            objectName: "bank-withdrawal-instructions-scan"
            visible: !root.rootOnly
            iconName: "qr_code_scanner"
            text: "Scanner le ticket"
            onClicked: {
                root.close()
                root.scanRequested()
            }
        }
        ZorvaneButton {
            objectName: "bank-withdrawal-instructions-close"
            variant: root.rootOnly ? ZorvaneButton.Filled : ZorvaneButton.Text
            text: root.rootOnly ? "Compris" : "Fermer"
            onClicked: root.close()
        }
    }
}
