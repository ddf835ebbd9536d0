import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// The transfer's confirmation: exactly the amount that is sent, the
// confirmed recipient, and the quote's fee, total and risk. Closing it in
// any way other than "Confirmer" answers no.
Dialog {
    id: root
    objectName: "transfer-confirm"
    property TransferScreenState screenState
    property bool accepting: false

    modal: true
    // The keyboard goes to "Confirmer", which tells the whole review.
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    padding: 20
    topPadding: 4
    onOpened: accepting = false
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess {
        popup: root
        name: root.screenState ? root.screenState.confirmTitle : ""
        description: root.screenState ? root.screenState.confirmSummary : ""
    }
    onClosed: if (screenState) screenState.answerConfirmation(accepting)

    background: Rectangle {
        radius: 24
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.screenState ? root.screenState.confirmTitle : ""
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }
    contentItem: Flickable {
        implicitHeight: Math.min(sheet.implicitHeight, 420)
        contentHeight: sheet.implicitHeight
        clip: true
        ColumnLayout {
            id: sheet
            width: parent.width
            spacing: 8
            Label { text: "Montant"; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
            Label {
                objectName: "transfer-confirm-amount"
                textFormat: Text.PlainText
                text: root.screenState ? root.screenState.confirmAmountText : ""
                font.pixelSize: 26
                font.bold: true
                color: ZorvaneTheme.palette.primary
            }
            Label { text: "Destinataire confirme"; Accessible.name: "Destinataire confirmé"; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
            ZorvaneQrIdentityCard {
                visible: root.screenState && root.screenState.confirmHasIdentity
                identity: root.screenState.confirmIdentity
                framed: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "transfer-confirm-recipient"
                visible: root.screenState && !root.screenState.confirmHasIdentity
                textFormat: Text.PlainText
                text: root.screenState ? root.screenState.confirmRecipientText : ""
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                visible: root.screenState && root.screenState.confirmFeeText.length > 0
                Layout.fillWidth: true
                Label { text: "Frais"; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                Label { objectName: "transfer-confirm-fee"; textFormat: Text.PlainText; text: root.screenState ? root.screenState.confirmFeeText : ""; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
            }
            RowLayout {
                visible: root.screenState && root.screenState.confirmTotalText.length > 0
                Layout.fillWidth: true
                Label { text: "Total debite"; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                Label { objectName: "transfer-confirm-total"; textFormat: Text.PlainText; text: root.screenState ? root.screenState.confirmTotalText : ""; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
            }
            Label {
                objectName: "transfer-confirm-debited"
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.screenState ? root.screenState.confirmDebitedText : ""
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: root.screenState && root.screenState.confirmRiskWarning
                title: "Controle securite"
                message: "Ce transfert presente quelques signaux de vigilance, mais peut etre envoye apres confirmation."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
        }
    }
    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            objectName: "transfer-confirm-cancel"
            variant: ZorvaneButton.Text
            text: "Annuler"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: { root.accepting = false; root.close() }
        }
        ZorvaneButton {
            id: okButton
            objectName: "transfer-confirm-ok"
            text: "Confirmer"
            focus: true
            Accessible.description: root.screenState ? root.screenState.confirmSummary : ""
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            onClicked: { root.accepting = true; root.close() }
        }
    }
}
