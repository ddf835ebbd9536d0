import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts

// "Imprimer le ticket" after a cash operation. Shows nothing once the
// operation no longer belongs to the visible session and page.
Item {
    id: root
    objectName: "cash-receipt-print-button"
    // The receipt to print (a cashOperationReceipt).
    property var receipt
    property bool current: true
    // Once after a successful print.
    signal printed()

    readonly property bool hasReceipt: state.hasReceipt
    readonly property bool shown: state.hasReceipt && root.current
    implicitWidth: shown ? button.implicitWidth : 0
    implicitHeight: shown ? button.implicitHeight : 0
    visible: shown

    CashReceiptPrintButtonState {
        id: state
        receipt: root.receipt
        current: root.current
        onPrinted: root.printed()
        onNoticeRequested: (text, tone) => OperationFeedbackScope.present(text, tone)
    }

    ZorvaneButton {
        id: button
        objectName: "cash-receipt-print"
        anchors.fill: parent
        visible: root.shown
        enabled: !state.printing
        iconName: "print_outlined"
        text: state.printing ? "Ouverture de l’impression…" : "Imprimer le ticket"
        onClicked: state.print()
    }
}
