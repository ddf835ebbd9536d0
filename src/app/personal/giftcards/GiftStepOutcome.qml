import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.MoneyStep

// A gift step's told outcome where it was started (a request's card, the
// return's button), and the offer of its receipt.
ColumnLayout {
    id: root
    required property MoneyStepOutcome outcome
    // The outcome is this place's.
    property bool told: false

    visible: root.told
    spacing: 4

    OperationStatusBanner {
        visible: root.told
        title: root.outcome.title
        message: root.outcome.text
        tone: root.outcome.tone
        retryable: false
        Layout.fillWidth: true
    }
    ReceiptOfferButton {
        offered: root.told && root.outcome.hasReceipt
        about: "Ouvrir le reçu de l’opération cadeau"
        onClicked: root.outcome.openReceipt()
    }
}
