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

    Button {
        id: button
        objectName: "cash-receipt-print"
        // Its own background has no focus shade: the ring shows the keyboard focus.
        ZorvaneFocusRing {}
        anchors.fill: parent
        visible: root.shown
        highlighted: true
        enabled: !state.printing
        text: state.printing ? "Ouverture de l’impression…" : "Imprimer le ticket"
        contentItem: RowLayout {
            spacing: 8
            ZorvaneIcon {
                name: "print_outlined"
                size: 20
                color: ZorvaneTheme.palette.onBrand
            }
            Label {
                textFormat: Text.PlainText
                text: button.text
                color: ZorvaneTheme.palette.onBrand
                font.weight: Font.Medium
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
        background: Rectangle {
            radius: 20
            color: button.enabled ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
        }
        onClicked: state.print()
    }
}
