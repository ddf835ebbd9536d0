import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Widgets

// A money step's outcome told once, with its "Reçu", beside the control
// that started the step. A page with several steps sharing one outcome
// places one of these by each control and says which one is `here`:
//     MoneyStepToldOutcome {
//         outcome: state.outcome
//         here: state.toldAt === PageState.AtPayout
//     }
ColumnLayout {
    id: root
    // The page's `MoneyStepOutcome`.
    property var outcome: null
    // This is where the last step was started.
    property bool here: true
    // The receipt is offered here too (a dialog that closes on success
    // leaves it to what the page shows next).
    property bool offersReceipt: true
    property alias bannerName: banner.objectName
    property alias receiptName: receipt.objectName
    property alias about: receipt.about

    readonly property bool told: outcome !== null && outcome.actionText.length > 0
    visible: here && outcome !== null && (told || (offersReceipt && outcome.hasReceipt))
    spacing: 6
    Layout.fillWidth: true

    OperationStatusBanner {
        id: banner
        visible: root.told
        title: root.outcome ? root.outcome.title : ""
        message: root.outcome ? root.outcome.actionText : ""
        tone: root.outcome ? root.outcome.tone : OperationFeedbackTone.Info
        retryable: false
        Layout.fillWidth: true
    }
    ReceiptOfferButton {
        id: receipt
        offered: root.here && root.offersReceipt && root.outcome !== null && root.outcome.hasReceipt
        onClicked: root.outcome.openReceipt()
    }
}
