import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Bills

// The follow-up receipt of one bill payment: what is and is not proven
// about the supplier's payment; copy, share and print only for a proven
// settlement.
ZorvaneDialogSheet {
    id: root
    objectName: "bills-receipt"
    required property BillsScreenState screenState
    parent: Overlay.overlay
    shown: screenState.receiptOpen
    title: screenState.receiptTitle
    onDismissed: screenState.finishReceipt()

    Label {
        visible: !root.screenState.receiptCurrent
        text: "Session modifiée. Ce reçu est masqué."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ColumnLayout {
        visible: root.screenState.receiptCurrent
        spacing: 8
        Layout.fillWidth: true
        Label {
            textFormat: Text.PlainText
            text: root.screenState.receiptHeading
            font.pixelSize: 17
            font.bold: true
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: root.screenState.receiptExplanation
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        // A positioner, not a layout, holds the lines: a Repeater straight
        // in a popup's layout can leave it a destroyed item to place.
        Column {
            id: lines
            spacing: 6
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.receiptLines
                delegate: BillLine {
                    required property var modelData
                    width: lines.width
                    label: modelData.label
                    value: modelData.value
                    technical: modelData.technical === true
                }
            }
        }
        Label {
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.screenState.receiptNote
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.warning
            Layout.fillWidth: true
        }
        ConfirmedReceiptActions {
            visible: root.screenState.receiptConfirmed
            receipt: root.screenState.receiptConfirmed ? root.screenState.confirmedReceipt : undefined
            current: root.screenState.receiptCurrent
            Layout.fillWidth: true
        }
    }
    ZorvaneButton {
        objectName: "bills-receipt-finish"
        text: root.screenState.receiptCurrent ? "Terminer" : "Fermer"
        onClicked: root.screenState.finishReceipt()
        Layout.fillWidth: true
    }
}
