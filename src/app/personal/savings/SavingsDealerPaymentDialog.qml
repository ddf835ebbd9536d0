import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.Savings

// The dealer payment: the quote to review before the PIN, then the receipt
// of the confirmed payment.
SavingsDialog {
    id: root
    objectName: "savings-dealer-payment-dialog"
    property SavingsDealerPaymentState payment: null
    readonly property bool live: payment !== null && payment.current

    wanted: payment !== null && payment.open
    title: payment ? payment.title : ""
    onDismissed: if (payment) payment.close()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 560)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 10

            Label {
                visible: !root.live
                text: "Rouvrez votre tirelire depuis le compte actif."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.live
                spacing: 10
                Layout.fillWidth: true
                Label {
                    text: root.payment ? root.payment.merchantName : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.bold: true
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.payment ? root.payment.accountLine : ""
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Rectangle { implicitHeight: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true }
                Repeater {
                    model: root.payment ? root.payment.lines : []
                    delegate: ColumnLayout {
                        required property var modelData
                        spacing: 2
                        Layout.fillWidth: true
                        Label { textFormat: Text.PlainText; text: modelData.label; color: ZorvaneTheme.palette.textSecondary }
                        Label {
                            text: modelData.value
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: ZorvaneTheme.palette.textPrimary
                        }
                    }
                }
                Rectangle { implicitHeight: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true }
                ColumnLayout {
                    spacing: 2
                    Label {
                        textFormat: Text.PlainText
                        text: root.payment ? root.payment.totalLine.label : ""
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        objectName: "savings-dealer-total"
                        text: root.payment ? root.payment.totalLine.value : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 19
                        font.weight: Font.ExtraBold
                        color: ZorvaneTheme.palette.textPrimary
                    }
                }
                Label {
                    visible: root.payment && root.payment.receiptMode
                    text: root.payment ? root.payment.referenceText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                ConfirmedReceiptActions {
                    visible: root.payment && root.payment.receiptMode && root.payment.hasReceipt
                    receipt: root.payment && root.payment.hasReceipt ? root.payment.receipt : undefined
                    current: root.live
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.payment && !root.payment.receiptMode
                    text: "Le paiement utilise l’intégralité du solde de cette tirelire. La commission est comprise dans ce total. Confirmez uniquement après avoir vérifié le concessionnaire et convenu de votre achat."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "savings-dealer-validity"
                    visible: root.payment && !root.payment.receiptMode
                    textFormat: Text.PlainText
                    text: root.payment ? root.payment.validityText : ""
                    wrapMode: Text.WordWrap
                    color: root.payment && root.payment.valid ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "savings-dealer-payment-cancel"
            text: root.live && !root.payment.receiptMode ? "Annuler" : "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.payment.close()
        }
        ZorvaneButton {
            objectName: "savings-dealer-payment-confirm"
            visible: root.live && !root.payment.receiptMode
            enabled: root.payment && root.payment.valid
            text: "Confirmer et saisir mon PIN"
            variant: ZorvaneButton.Filled
            onClicked: root.payment.confirm()
        }
    }
}
