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
    property ShareMixReceiptState outcome: null

    wanted: outcome !== null && outcome.open
    title: outcome ? outcome.title : ""
    onDismissed: if (outcome) outcome.close()

    contentItem: ColumnLayout {
        spacing: 8
        Label {
            objectName: "sharemix-receipt-lines"
            text: root.outcome ? root.outcome.lines.join("\n") : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.3
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ConfirmedReceiptActions {
            objectName: "sharemix-receipt-actions"
            visible: root.outcome !== null && root.outcome.hasReceipt
            receipt: root.outcome && root.outcome.hasReceipt ? root.outcome.receipt : undefined
            current: root.outcome !== null && root.outcome.current
            Layout.fillWidth: true
        }
    }

    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "sharemix-receipt-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.outcome.close()
        }
    }
}
