import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.BankDesk

// The control of a deposit before its credit: the photo of the bank's
// ticket, the net amount the bank credited and its reference, and the
// controller's attestation. It only collects the review: `reviewed`
// carries it (the caller then asks the PIN), `dismissed` tells that it was
// closed without one. `current` is the caller's still-current test.
//     BankDepositReviewDialog { id: review; current: desk.flowCurrent; onReviewed: r => desk.reviewed(r) }
//     review.showBankDepositReviewDialog("100.0000", "Agnès Mbuyi", "USD", "BRD-2209-118", evidenceId)
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "bank-deposit-review-dialog"
    property alias current: review.current
    // The step's told outcome and name: a miscount is refused through it.
    property alias outcome: review.outcome
    property alias stepName: review.stepName
    readonly property BankDepositReviewState reviewState: review
    // Set once `reviewed` or `dismissed` was given for this opening.
    property bool answered: false
    signal reviewed(bankDepositReview review)
    signal dismissed()

    function showBankDepositReviewDialog(amount, preparedBy, currency, recordedReference, evidenceId) {
        review.amount = amount
        review.preparedBy = preparedBy || ""
        review.currency = currency
        review.recordedReference = recordedReference || ""
        review.evidenceId = evidenceId || ""
        review.begin()
        countedField.text = ""
        referenceField.text = ""
        answered = false
        open()
    }

    BankDepositReviewState {
        id: review
        onReviewed: (result) => {
            root.answered = true
            root.close()
            root.reviewed(result)
        }
    }

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 480, 480)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: review.sessionChanged ? "Session modifiée" : "Contrôle du dépôt"
    onClosed: {
        review.release()
        countedField.text = ""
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

    FundingProofPreview { previewState: review.preview }

    Connections {
        target: review
        function onChanged() {
            if (attestBox.checked !== review.attested)
                attestBox.checked = review.attested
            if (review.sessionChanged) {
                countedField.text = ""
                referenceField.text = ""
            }
        }
    }

    contentItem: ZorvaneDialogScroll {
        // Its scroll bar in a margin of its own, beside the fields.
        implicitHeight: review.sessionChanged ? 0 : form.implicitHeight

        ColumnLayout {
            id: form
            width: parent.width
            spacing: 12
            visible: !review.sessionChanged

            Label {
                objectName: "bank-deposit-review-amount"
                text: review.amountLabel
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.h2.font
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "bank-deposit-review-reference"
                text: review.referenceLine
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                visible: review.preparedLine.length > 0
                text: review.preparedLine
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: "Vérifiez la réception réelle des fonds et le justificatif. La saisie d’un autre responsable doit être contrôlée avant le crédit."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "bank-deposit-view-proof"
                    variant: ZorvaneButton.Outlined
                    iconName: "visibility"
                    text: review.proofLoading ? "Chargement…" : "Consulter le justificatif"
                    enabled: !review.proofLoading
                    onClicked: review.view()
                }
                ZorvaneIcon {
                    objectName: "bank-deposit-proof-viewed"
                    visible: review.proofViewed
                    name: "check_circle"
                    color: ZorvaneTheme.palette.success
                }
                Item { Layout.fillWidth: true }
            }
            ZorvaneTextField {
                id: countedField
                objectName: "bank-deposit-counted-amount"
                label: review.countedLabel
                amount: true
                errorText: review.countedError
                Layout.fillWidth: true
                onTextEdited: review.countedAmount = text
            }
            ZorvaneTextField {
                id: referenceField
                objectName: "bank-deposit-bank-reference"
                label: "Référence bancaire / encaissement"
                maximumLength: 160
                errorText: review.referenceError
                Layout.fillWidth: true
                onTextEdited: review.bankReference = text
            }
            ZorvaneCheckBox {
                id: attestBox
                objectName: "bank-receipt-attested"
                text: "J’ai contrôlé ce ticket auprès de la banque et confirmé la réception des fonds."
                checked: review.attested
                enabled: !review.proofLoading
                Layout.fillWidth: true
                onToggled: review.attested = checked
            }
            Label {
                objectName: "bank-deposit-review-error"
                visible: review.errorText.length > 0
                text: review.errorText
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
            objectName: "bank-deposit-review-confirm"
            visible: !review.sessionChanged
            variant: ZorvaneButton.Filled
            text: "Continuer avec mon PIN"
            enabled: !review.proofLoading
            onClicked: review.confirm()
        }
        ZorvaneButton {
            visible: !review.sessionChanged
            variant: ZorvaneButton.Text
            text: "Annuler"
            enabled: !review.proofLoading
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "bank-deposit-review-close"
            visible: review.sessionChanged
            variant: ZorvaneButton.Text
            text: "Fermer"
            onClicked: root.close()
        }
    }
}
