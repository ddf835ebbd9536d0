import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Payments

// Converting between the two currencies of the active account: an exact
// quote, its confirmation with the PIN, then the receipt.
ZorvaneSliverScaffold {
    id: root
    objectName: "exchange-screen"
    readonly property ExchangeScreenState screenState: ExchangeScreenState {
        onKycRefused: kycData => kycSheet.showKycInsufficientSheet(kycData)
    }

    KycInsufficientSheetHost { id: kycSheet }

    title: "Changer de devise"

    ColumnLayout {
        width: Math.min(parent.width - 32, 720)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        FinancialIntentBanner { Layout.fillWidth: true }

        ColumnLayout {
            spacing: 16
            Layout.fillWidth: true

            OperationIntro {
                icon: "paid"
                title: root.screenState.balanceTitle
                message: root.screenState.balanceParagraph
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                OperationSectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        Label { text: "De"; color: ZorvaneTheme.palette.textSecondary }
                        Label {
                            objectName: "exchange-from"
                            textFormat: Text.PlainText
                            text: root.screenState.fromCurrency
                            color: ZorvaneTheme.palette.textPrimary
                            font.pixelSize: 22
                            font.bold: true
                        }
                    }
                }
                RoundButton {
                    objectName: "exchange-swap"
                    enabled: !root.screenState.busy
                    implicitWidth: 48
                    implicitHeight: 48
                    background: Rectangle {
                        radius: 24
                        color: ZorvaneTheme.palette.primary
                        opacity: parent.enabled ? 1 : 0.5
                    }
                    contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.onBrand }
                    ToolTip.visible: hovered
                    ToolTip.text: "Inverser les devises"
                    Accessible.name: "Inverser les devises"
                    ZorvaneFocusRing { control: parent; radius: 27 }
                    onClicked: root.screenState.swapCurrencies()
                }
                OperationSectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        Label { text: "Vers"; color: ZorvaneTheme.palette.textSecondary }
                        Label {
                            objectName: "exchange-to"
                            textFormat: Text.PlainText
                            text: root.screenState.toCurrency
                            color: ZorvaneTheme.palette.textPrimary
                            font.pixelSize: 22
                            font.bold: true
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "exchange-amount"
                    label: "Montant à convertir"
                    text: root.screenState.amountText
                    enabled: !root.screenState.busy
                    amount: true
                    placeholderText: "0,00"
                    suffixText: root.screenState.fromCurrency
                    helperText: root.screenState.amountHelperText
                    errorText: root.screenState.amountError
                    Layout.fillWidth: true
                    // The form takes what was typed, and lets what was told go.
                    onTextEdited: root.screenState.amountText = text
                }
            }

            OperationPrimaryButton {
                objectName: "exchange-prepare"
                label: "Voir le taux et les frais"
                busyLabel: "Voir le taux et les frais"
                iconName: "assessment"
                busy: root.screenState.preparing
                enabled: root.screenState.canPrepare
                opacity: root.screenState.hasQuote ? 0.75 : 1
                Layout.fillWidth: true
                onClicked: root.screenState.prepare()
            }

            OperationStatusBanner {
                objectName: "exchange-error"
                visible: root.screenState.errorText.length > 0
                title: root.screenState.uncertain ? "Confirmation à vérifier" : "Demande non confirmée"
                message: root.screenState.errorText
                tone: root.screenState.uncertain ? OperationFeedbackTone.Warning : OperationFeedbackTone.Error
                Layout.fillWidth: true
            }

            OperationStatusBanner {
                objectName: "exchange-pin-missing"
                visible: root.screenState.pinMissing
                title: "PIN requis"
                message: "Définissez votre PIN avant le change."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            ZorvaneButton {
                variant: ZorvaneButton.Outlined
                visible: root.screenState.pinMissing
                text: "Configurer"
                onClicked: { root.screenState.dismissPinMissing(); WidgetNavigator.push("/change-pin") }
            }

            OperationStatusBanner {
                objectName: "exchange-resume"
                visible: root.screenState.uncertain
                title: "Reprendre la même confirmation"
                message: "La réponse du serveur est inconnue. Vérifiez cette confirmation avant de préparer un autre change. La reprise utilise le même devis et ne peut pas débiter deux fois."
                tone: OperationFeedbackTone.Pending
                Layout.fillWidth: true
            }

            OperationSectionCard {
                id: quoteCard
                objectName: "exchange-quote"
                visible: root.screenState.hasQuote
                Layout.fillWidth: true
                // The quote is told as it comes and as it changes.
                Item {
                    id: quoteTold
                    objectName: "exchange-quote-told"
                    width: 1
                    height: 1
                    visible: quoteCard.visible
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: "Devis de change : frais ZORVANE " + root.screenState.quoteFeeText
                                     + ", total débité " + root.screenState.quoteTotalText
                                     + ", taux " + root.screenState.rateText
                                     + ", montant reçu " + root.screenState.convertedText
                    readonly property ZorvaneAlertTeller teller: ZorvaneAlertTeller { item: quoteTold; text: quoteTold.Accessible.name }
                }
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    Label { text: "Devis de change"; color: ZorvaneTheme.palette.textPrimary; font.bold: true; font.pixelSize: 16 }
                    Label {
                        textFormat: Text.PlainText
                        text: root.screenState.quoteLine
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    PaymentRow { label: "Montant à convertir"; value: root.screenState.quoteAmountText; Layout.fillWidth: true }
                    PaymentRow { label: "Frais ZORVANE"; value: root.screenState.quoteFeeText; Layout.fillWidth: true }
                    PaymentRow { label: "Total débité"; value: root.screenState.quoteTotalText; strong: true; Layout.fillWidth: true }
                    Rectangle { color: ZorvaneTheme.palette.border; implicitHeight: 1; Layout.fillWidth: true }
                    PaymentRow { label: "Taux"; value: root.screenState.rateText; Layout.fillWidth: true }
                    Repeater {
                        model: root.screenState.quoteNotes
                        delegate: Label {
                            required property string modelData
                            textFormat: Text.PlainText
                            text: modelData
                            color: ZorvaneTheme.palette.textSecondary
                            font.pixelSize: 12
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                    }
                    PaymentRow { label: "Montant reçu"; value: root.screenState.convertedText; strong: true; Layout.fillWidth: true }
                }
            }

            OperationPrimaryButton {
                objectName: "exchange-confirm"
                label: root.screenState.confirmLabel
                busyLabel: root.screenState.confirmLabel
                iconName: root.screenState.uncertain ? "" : "paid"
                busy: root.screenState.confirming || root.screenState.outcome.busy
                enabled: root.screenState.canConfirm
                Layout.fillWidth: true
                onClicked: root.screenState.confirm()
            }

            // The exchange's outcome, told once beside its action, and its
            // receipt (with the amount received).
            OperationStatusBanner {
                objectName: "exchange-outcome"
                visible: root.screenState.outcome.actionText.length > 0
                title: root.screenState.outcome.title
                message: root.screenState.outcome.actionText
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "exchange-receipt"
                offered: root.screenState.outcome.hasReceipt
                onClicked: root.screenState.outcome.openReceipt()
            }
        }

        Item { implicitHeight: 24 }
    }
}
