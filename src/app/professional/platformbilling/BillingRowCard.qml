import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Billing

// One contract or invoice of the billing page, with what the viewer may do.
OperationSectionCard {
    id: root
    required property var row
    required property BillingScreenState screenState
    required property bool invoice
    required property int rowIndex

    ColumnLayout {
        width: parent.width
        spacing: 6
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneIcon { name: root.row.icon; size: 24; color: ZorvaneTheme.palette.primary }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.row.title
                    textFormat: Text.PlainText
                    font.bold: true
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.row.account
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            Label { textFormat: Text.PlainText; text: root.row.amount; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            Repeater {
                model: root.row.tags
                delegate: Label {
                    required property string modelData
                    textFormat: Text.PlainText
                    text: modelData
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.primary
                    padding: 4
                    background: Rectangle { radius: 8; color: ZorvaneTheme.palette.surfaceAlt }
                }
            }
        }
        Repeater {
            model: root.row.lines
            delegate: Label {
                required property string modelData
                textFormat: Text.PlainText
                text: modelData
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
            }
        }
        Label {
            visible: root.row.failure
            text: "Paiement non effectué. Aucun découvert. Vous pouvez régulariser cette facture."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }
        Label {
            visible: root.row.next.length > 0
            textFormat: Text.PlainText
            text: root.row.next
            color: ZorvaneTheme.palette.textPrimary
        }
        CollapsibleEntry {
            objectName: "billing-receipt-section"
            visible: root.row.receipt !== undefined
            title: "Reçu de règlement"
            Layout.fillWidth: true
            TextEdit {
                objectName: "billing-receipt-text"
                text: root.row.receipt !== undefined ? root.row.receipt : ""
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ConfirmedReceiptActions {
                objectName: "billing-receipt-actions"
                visible: root.row.hasReceiptActions === true
                receipt: root.row.hasReceiptActions === true ? root.row.confirmedReceipt : undefined
                Layout.fillWidth: true
            }
        }
        // The settlement of this invoice, told here once whatever it is about
        // (its balance, its PIN, its answer), with its receipt.
        readonly property bool settling: root.invoice && root.row.invoiceId.length > 0
                                         && root.row.invoiceId === root.screenState.stepInvoice
        OperationStatusBanner {
            objectName: "billing-invoice-outcome"
            visible: parent.settling && root.screenState.outcome.shown
            title: root.screenState.outcome.title
            message: root.screenState.outcome.text
            tone: root.screenState.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "billing-invoice-receipt"
            offered: parent.settling && root.screenState.outcome.hasReceipt
            about: "Ouvrir le reçu du règlement"
            onClicked: root.screenState.outcome.openReceipt()
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                visible: root.row.showConsent
                text: "Examiner et accepter"
                enabled: root.row.free
                onClicked: root.screenState.consent(root.rowIndex)
            }
            ZorvaneButton {
                visible: root.row.showPay
                text: "Régler"
                enabled: root.row.canPay
                onClicked: root.screenState.pay(root.rowIndex)
            }
            ZorvaneButton {
                visible: root.row.showVoid
                text: "Annuler la facture"
                variant: ZorvaneButton.Outlined
                danger: true
                enabled: root.row.free
                onClicked: root.screenState.voidInvoice(root.rowIndex)
            }
            ZorvaneButton {
                visible: root.row.showEnd
                text: "Résilier"
                variant: ZorvaneButton.Text
                danger: true
                enabled: root.row.free
                onClicked: root.screenState.endContract(root.rowIndex)
            }
        }
    }
}
