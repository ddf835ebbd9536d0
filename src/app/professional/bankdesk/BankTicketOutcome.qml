import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GroupFinance
import Zorvane.BankDesk

// A withdrawal's payout as the desk tells it, once, under what started it:
// its refusal or its result to verify, the payout kept for another review
// after a refusal, or the payout done with its receipt.
//     BankTicketOutcome { processing: desk.processing; Layout.fillWidth: true }
ColumnLayout {
    id: root
    property BankTicketProcessing processing: null
    readonly property MoneyStepOutcome outcome: processing ? processing.outcome : null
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
        visible: root.processing !== null && root.processing.hasKeptPayment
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
            visible: root.processing !== null && root.processing.hasKeptPayment
            iconName: "lock"
            text: "Reprendre le paiement"
            enabled: root.outcome !== null && !root.outcome.busy
            onClicked: root.processing.resumePayment()
        }
        ReceiptOfferButton {
            objectName: "bank-ticket-receipt"
            offered: root.outcome !== null && root.outcome.hasReceipt
            about: "Ouvrir le reçu du retrait"
            onClicked: root.outcome.openReceipt()
        }
    }
}
