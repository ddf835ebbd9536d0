import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cash
import Zorvane.BankDesk

// The dialogs of one bank ticket's handling, shown for a BankTicketProcessing
// (the desk's and the bank tickets list's): the ticket's actions, the
// withdrawal proof, the deposit control, the cancellation of
// a deposit, and the complement's review and release of a claim. Their
// answers go back to the processing; its notices reach the page's
// feedback scope.
//     BankTicketDialogs { processing: desk.processing; cancelCurrent: desk.flowCurrent; onCancelled: desk.refresh() }
Item {
    id: root
    property BankTicketProcessing processing: null
    readonly property BankWithdrawalComplement complement: processing ? processing.complement : null
    // The still-current test of a deposit's cancellation.
    property bool cancelCurrent: true
    signal cancelled()

    Connections {
        target: root.processing
        function onNotice(text, tone, key) { OperationFeedbackScope.present(text, tone) }
        function onActionsRequested(actorId, mayProcess, record) {
            ticketDialog.showBankTicketActionsDialog(actorId, mayProcess, record)
        }
        function onProofRequested(amount, bankName, branchName, currency, fee, identity, reviewOffered) {
            proofDialog.identity = identity
            proofDialog.reviewOffered = reviewOffered
            proofDialog.showBankWithdrawalProofDialog(amount, bankName, branchName, currency, fee)
        }
        function onReviewRequested(amount, creator, currency, reference, evidenceId) {
            reviewDialog.showBankDepositReviewDialog(amount, creator, currency, reference, evidenceId)
        }
        function onCancellationRequested(actorId, record) {
            cancelDialog.confirmBankDepositCancellation(actorId, record)
        }
    }
    Connections {
        target: root.complement
        function onReviewRequested() {
            complementDialog.manager = root.complement.approver
            complementDialog.ticketCode = root.complement.ticketCode
            complementDialog.amountLabel = root.complement.amountLabel
            complementDialog.tellerNote = root.complement.tellerNote
            complementDialog.open()
        }
        function onReleaseRequested() { releaseDialog.open() }
    }

    BankTicketActionsDialog {
        id: ticketDialog
        current: root.processing ? root.processing.dialogCurrent : false
        onChosen: (action) => root.processing.answerAction(action)
        onDismissed: root.processing.dialogClosed()
    }
    BankWithdrawalProofDialog {
        id: proofDialog
        current: root.processing ? root.processing.dialogCurrent : false
        onProven: (result) => root.processing.answerProof(result)
        onReviewRequested: root.processing.answerReviewRequest()
        onDismissed: root.processing.dialogClosed()
    }
    BankDepositReviewDialog {
        id: reviewDialog
        current: root.processing ? root.processing.dialogCurrent : false
        // A miscount is the control's own refusal, before any PIN.
        outcome: root.processing ? root.processing.outcome : null
        stepName: root.processing ? root.processing.depositControlStep : ""
        onReviewed: (review) => root.processing.answerReview(review)
        onDismissed: root.processing.dialogClosed()
    }
    BankDepositCancelDialog {
        id: cancelDialog
        current: root.cancelCurrent
        onFinished: (cancelled) => {
            if (cancelled) {
                OperationFeedbackScope.present("Ticket de dépôt annulé.", OperationFeedbackTone.Success)
                root.cancelled()
            }
        }
        onFailed: (message) => OperationFeedbackScope.present(message, OperationFeedbackTone.Error)
    }
    CashWithdrawalReviewDialog {
        id: complementDialog
        current: root.complement ? root.complement.dialogCurrent : false
        onDecided: (action, note) => root.complement.answerDecision(action, note)
        onClosed: Later.invoke(root.complement, "dialogClosed")
    }
    BankClaimReleaseDialog {
        id: releaseDialog
        complement: root.complement
    }
}
