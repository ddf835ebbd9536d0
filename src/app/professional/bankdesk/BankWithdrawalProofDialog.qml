import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Deposit
import Zorvane.BankDesk

// The bank's exit ticket of a withdrawal, before the PIN: its exact
// reference, its photo and the teller's check, then a summary. `proven`
// gives the reference and the photo; `reviewRequested` hands the ticket to
// a manager instead (offered only with `reviewOffered`); `dismissed` a
// close without result. A tap outside does not close it.
//     proof.showBankWithdrawalProofDialog("250.0000", "Rawbank", "Gombe", "USD", "2.5000")
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "bank-withdrawal-proof-dialog"
    property alias current: proof.current
    property alias identity: proof.identity
    property alias reviewOffered: proof.reviewOffered
    readonly property BankWithdrawalProofState proofState: proof
    property bool answered: false
    signal proven(bankWithdrawalProof result)
    signal reviewRequested()
    signal dismissed()

    function showBankWithdrawalProofDialog(amount, bankName, branchName, currency, feeAmount) {
        proof.amount = amount
        proof.bankName = bankName || ""
        proof.branchName = branchName || ""
        proof.currency = currency
        proof.feeAmount = feeAmount || ""
        proof.begin()
        referenceField.text = ""
        answered = false
        open()
    }
    function finish() {
        answered = true
        close()
    }

    BankWithdrawalProofState {
        id: proof
        onProven: (result) => { root.finish(); root.proven(result) }
        onReviewRequested: { root.finish(); root.reviewRequested() }
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 480, 480)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: proof.title
    onClosed: {
        proof.release()
        referenceField.text = ""
        if (!answered) {
            answered = true
            dismissed()
        }
    }
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }

    Connections {
        target: proof
        function onChanged() {
            if (checkBox.checked !== proof.receiptChecked)
                checkBox.checked = proof.receiptChecked
            if (proof.sessionLost && referenceField.text.length > 0)
                referenceField.text = ""
        }
    }

    contentItem: ZorvaneDialogScroll {
        // Its refusal, below the fields, is brought into sight.
        refusal: proofError
        // Its scroll bar in a margin of its own, beside the fields.
        implicitHeight: body.implicitHeight

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 10

            Label {
                visible: proof.sessionLost
                text: "Fermez ce formulaire et reconnectez-vous."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            // The header of both steps.
            ColumnLayout {
                visible: !proof.sessionLost
                spacing: 6
                Layout.fillWidth: true
                Label {
                    text: "Montant à remettre au client"
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                }
                Label {
                    objectName: "withdrawal-proof-amount"
                    text: proof.amountLabel
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.h2.font
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: proof.feeLine.length > 0
                    text: proof.feeLine
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Ces frais ne sont pas déduits une deuxième fois du montant à remettre."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: proof.bankName.length > 0
                    text: "Banque : " + proof.bankName
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: proof.branchName.length > 0
                    text: "Agence : " + proof.branchName
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: "Ticket identifié"
                    textFormat: Text.PlainText
                    font: ZorvaneTheme.text.caption.font
                    color: ZorvaneTheme.palette.textSecondary
                }
                ZorvaneQrIdentityCard {
                    visible: proof.hasIdentity
                    identity: proof.identity
                    framed: true
                    Layout.fillWidth: true
                }
                Label {
                    text: "Le ticket Zorvane a été émis avant la demande à la banque. Pour finaliser la sortie, joignez le ticket réellement émis par la banque après son contrôle."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            // The form step.
            ColumnLayout {
                visible: !proof.sessionLost && !proof.summaryStep
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    id: referenceField
                    objectName: "withdrawal-bank-reference"
                    label: "Référence exacte du ticket bancaire"
                    maximumLength: 160
                    errorText: proof.referenceError
                    Layout.fillWidth: true
                    onTextEdited: proof.reference = text
                }
                FundingProofPicker {
                    title: "Photo du ticket de la banque"
                    description: "Montant, devise, référence et banque doivent être lisibles. JPEG ou PNG, 5 Mo maximum."
                    file: proof.proof
                    pickerEnabled: true
                    Layout.fillWidth: true
                    onPicked: (file) => proof.proof = file
                    onRemoved: proof.removeProof()
                }
                ZorvaneCheckBox {
                    id: checkBox
                    objectName: "withdrawal-bank-receipt-checked"
                    text: "J’ai contrôlé le ticket bancaire et confirmé la sortie effective correspondante."
                    checked: proof.receiptChecked
                    Layout.fillWidth: true
                    onToggled: proof.receiptChecked = checked
                }
            }

            // The summary step.
            ColumnLayout {
                visible: !proof.sessionLost && proof.summaryStep
                spacing: 8
                Layout.fillWidth: true
                Label {
                    text: proof.summaryReference
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: proof.summaryFile
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WrapAnywhere
                    Layout.fillWidth: true
                }
                ZorvaneMemoryImage {
                    objectName: "withdrawal-proof-preview"
                    visible: proof.previewDrawable
                    image: proof.previewImage
                    crop: false
                    Layout.fillWidth: true
                    Layout.preferredHeight: 150
                }
                Label {
                    visible: !proof.previewDrawable
                    text: "Aperçu indisponible. Vérifiez le fichier avant de confirmer."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.warning
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Le PIN confirmera ce paiement une seule fois. Le serveur vérifie le ticket Zorvane, le justificatif bancaire et l’affectation à la banque."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            Label {
                id: proofError
                objectName: "withdrawal-proof-error"
                visible: !proof.sessionLost && proof.errorText.length > 0
                text: proof.errorText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    // From the right, wrapping within the card on a narrow window.
    footer: ZorvaneDialogButtons {
        sidePadding: 16
        ZorvaneButton {
            objectName: "withdrawal-proof-continue"
            visible: !proof.sessionLost
            variant: ZorvaneButton.Filled
            text: proof.summaryStep ? "Continuer avec mon PIN" : "Vérifier les informations"
            onClicked: proof.summaryStep ? proof.confirm() : proof.verify()
        }
        ZorvaneButton {
            objectName: "withdrawal-proof-edit"
            visible: !proof.sessionLost && proof.summaryStep
            variant: ZorvaneButton.Outlined
            text: "Modifier"
            onClicked: proof.edit()
        }
        ZorvaneButton {
            objectName: "withdrawal-proof-review"
            visible: !proof.sessionLost && !proof.summaryStep && proof.reviewOffered
            variant: ZorvaneButton.Outlined
            text: "Soumettre au gérant"
            onClicked: proof.requestReview()
        }
        ZorvaneButton { variant: ZorvaneButton.Text; text: "Annuler"; onClicked: root.close() }
    }
}
