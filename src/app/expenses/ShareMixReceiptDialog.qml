import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Expenses

// The result of a confirmed shared-expense operation, with the receipt
// actions of a confirmed payment.
ShareMixDialog {
    id: root
    objectName: "sharemix-receipt-dialog"
    property ShareMixReceiptState result: null

    wanted: result !== null && result.open
    title: result ? result.title : ""
    onDismissed: if (result) result.close()

    contentItem: ColumnLayout {
        spacing: 8
        Repeater {
            model: root.result ? root.result.lines : []
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
        ConfirmedReceiptActions {
            objectName: "sharemix-receipt-actions"
            visible: root.result !== null && root.result.hasReceipt
            receipt: root.result && root.result.hasReceipt ? root.result.receipt : undefined
            current: root.result !== null && root.result.current
            Layout.fillWidth: true
        }
    }

    footer: DialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "sharemix-receipt-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.result.close()
        }
    }
}
