import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.MoneyStep
import Zorvane.BankDesk

// A withdrawal's payout or a deposit's credit as the desk tells it, once,
// under what started it: its refusal or its result to verify, the step kept
// for another review after a refusal, or the step done with its receipt.
//     BankTicketOutcome { processing: desk.processing; Layout.fillWidth: true }
ColumnLayout {
    id: root
    // Which of the processing's steps this place tells: all of them, the
    // payouts (told at the code that found the ticket) or the deposits'
    // credits (told under the tickets list).
    enum Steps { All, Payouts, Deposits }
    property int steps: BankTicketOutcome.All
    property BankTicketProcessing processing: null
    readonly property MoneyStepOutcome outcome: {
        const told = processing ? processing.outcome : null
        if (told === null || steps === BankTicketOutcome.All)
            return told
        const deposit = told.stepName === processing.depositControlStep
        return deposit === (steps === BankTicketOutcome.Deposits) ? told : null
    }
    spacing: 8
    visible: outcome !== null && (outcome.actionText.length > 0 || processing.hasKeptPayment)
    // Seen where it is said, clear of the navigation bar over the page's foot.
    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
        target: root
        shown: root.visible && root.outcome !== null && root.outcome.actionText.length > 0
        margin: 96
    }

    OperationStatusBanner {
        objectName: "bank-ticket-outcome"
        visible: root.outcome !== null && root.outcome.actionText.length > 0
        title: root.outcome ? root.outcome.title : ""
        message: root.outcome ? root.outcome.actionText : ""
        tone: root.outcome ? root.outcome.tone : OperationFeedbackTone.Info
        Layout.fillWidth: true
    }
    Label {
        objectName: "bank-ticket-kept"
        visible: root.outcome !== null && root.processing.hasKeptPayment
        text: root.processing ? root.processing.keptPaymentText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "bank-ticket-resume"
            visible: root.outcome !== null && root.processing.hasKeptPayment
            iconName: "lock"
            text: root.processing ? root.processing.resumeText : ""
            enabled: root.outcome !== null && !root.outcome.busy
            onClicked: root.processing.resumePayment()
        }
        ReceiptOfferButton {
            objectName: "bank-ticket-receipt"
            offered: root.outcome !== null && root.outcome.hasReceipt
            about: "Ouvrir le reçu de l’opération"
            onClicked: root.outcome.openReceipt()
        }
    }
}
