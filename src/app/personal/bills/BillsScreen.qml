import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Receipts
import Zorvane.Bills

// "Paiement de services": the billers, the manual bill form, the connected
// biller's sheet, and the payer's bill payments with their receipts.
ZorvaneSliverScaffold {
    id: root
    objectName: "bills-screen"
    readonly property BillsScreenState screenState: BillsScreenState {
        onNoticeRequested: (text, tone) => OperationFeedbackScope.present(text, tone)
        onPinSetupRequested: text => { pinNotice.message = text }
        onKycRefused: kycData => kycSheet.showKycInsufficientSheet(kycData)
    }
    readonly property ConnectedBillSheetState sheet: screenState.connected

    title: "Factures"
    actions: [
        ZorvaneIconButton {
            objectName: "bills-refresh"
            iconName: "refresh"
            toolTipText: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    ColumnLayout {
        width: Math.min(parent.width - 48, 960)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }
        Label {
            text: "Paiement de services"
            font.pixelSize: 20
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Accessible.role: Accessible.Heading
            Layout.fillWidth: true
        }
        Label {
            text: "Vérifiez les factures des fournisseurs connectés ou suivez un règlement traité manuellement."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            id: pinNotice
            objectName: "bills-pin-notice"
            property string message: ""
            visible: message.length > 0
            title: message
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        RowLayout {
            visible: pinNotice.visible
            Layout.fillWidth: true
            ZorvaneButton {
                text: "Créer un PIN"
                variant: ZorvaneButton.Tonal
                onClicked: { pinNotice.message = ""; WidgetNavigator.push("/change-pin") }
            }
            ZorvaneButton {
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: pinNotice.message = ""
            }
        }

        // A bill payment's outcome once its sheet has closed (while one is
        // open, the sheet tells it), with its receipt.
        OperationStatusBanner {
            objectName: "bills-outcome"
            visible: root.sheet === null && !root.screenState.manualOpen
                     && root.screenState.outcome.actionText.length > 0
            title: root.screenState.outcome.title
            message: root.screenState.outcome.actionText
            tone: root.screenState.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "bills-outcome-receipt"
            offered: root.sheet === null && !root.screenState.manualOpen && root.screenState.outcome.hasReceipt
            about: "Ouvrir le reçu de la facture"
            onClicked: root.screenState.outcome.openReceipt()
        }

        BusyIndicator {
            visible: root.screenState.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        OperationStatusBanner {
            objectName: "bills-error"
            visible: root.screenState.billersError.length > 0
            title: "Services indisponibles"
            message: root.screenState.billersError
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bills-empty"
            visible: root.screenState.billersEmpty
            title: "Aucun service disponible"
            message: "Aucun fournisseur de factures n’est actuellement proposé. Réessayez plus tard."
            tone: OperationFeedbackTone.Info
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }
        GridLayout {
            id: grid
            columns: 2
            columnSpacing: 12
            rowSpacing: 12
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.billers
                delegate: OperationSectionCard {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "biller-card-" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: (grid.width - grid.columnSpacing) / 2
                    RowLayout {
                        spacing: 12
                        width: parent.width
                        ZorvaneIcon {
                            name: card.modelData.icon
                            size: 28
                            color: card.modelData.accent.length > 0 ? card.modelData.accent : ZorvaneTheme.palette.primary
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: card.modelData.label
                                textFormat: Text.PlainText
                                font.bold: true
                                // Two columns on a narrow window: the name and
                                // the mode wrap rather than leave the card.
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: card.modelData.subtitle
                                color: ZorvaneTheme.palette.textSecondary
                                font.pixelSize: 12
                                wrapMode: Text.WordWrap
                                Layout.fillWidth: true
                            }
                        }
                    }
                    ZorvaneTile {
                        anchors.fill: parent
                        radius: card.radius
                        text: card.modelData.label
                        onClicked: root.screenState.openBiller(card.index)
                    }
                }
            }
        }

        FinancialIntentBanner { Layout.fillWidth: true }

        // The payer's bill payments.
        InfoSectionHeading {
            title: "Mes factures et réservations"
            Layout.fillWidth: true
            trailing: Component {
                ZorvaneIconButton {
                    objectName: "bills-history-refresh"
                    enabled: !root.screenState.historyBusy
                    iconName: "refresh"
                    toolTipText: "Actualiser les factures"
                    onClicked: root.screenState.refreshHistory()
                }
            }
        }
        ProgressBar {
            visible: root.screenState.historyBusy || root.screenState.historyLoading
            indeterminate: true
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bills-history-error"
            visible: root.screenState.historyError.length > 0
            title: "Suivi des factures indisponible"
            message: root.screenState.historyError
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.refreshHistory()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "bills-history-empty"
            visible: root.screenState.historyEmpty
            title: "Aucune facture enregistrée"
            message: "Vos réservations, règlements documentés et restitutions apparaîtront ici."
            tone: OperationFeedbackTone.Info
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState.payments
            delegate: OperationSectionCard {
                id: payment
                required property var modelData
                required property int index
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Label {
                        text: payment.modelData.title
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: payment.modelData.status
                        color: ZorvaneTheme.palette.primary
                        Layout.fillWidth: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: payment.modelData.amount
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        text: payment.modelData.reference
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            visible: payment.modelData.canRecheck
                            text: "Vérifier le règlement"
                            variant: ZorvaneButton.Tonal
                            enabled: !root.screenState.historyBusy
                            onClicked: root.screenState.openPayment(payment.index, true)
                        }
                        ZorvaneButton {
                            text: "Consulter le suivi"
                            variant: ZorvaneButton.Outlined
                            enabled: !root.screenState.historyBusy
                            onClicked: root.screenState.openPayment(payment.index, false)
                        }
                        ZorvaneButton {
                            visible: payment.modelData.canCancel
                            text: "Annuler la réservation"
                            variant: ZorvaneButton.Text
                            danger: true
                            enabled: !root.screenState.historyBusy && !root.screenState.outcome.busy
                            onClicked: root.screenState.cancelPayment(payment.index)
                        }
                    }
                }
            }
        }
        Item { implicitHeight: 24 }
    }

    BillsManualSheet { screenState: root.screenState }
    ConnectedBillPaymentSheet {
        sheet: root.sheet
        onDismissed: root.screenState.closeConnected()
    }
    Connections {
        target: root.sheet
        function onKycRefused(kycData) { kycSheet.showKycInsufficientSheet(kycData) }
    }
    KycInsufficientSheetHost { id: kycSheet }
    BillPaymentReceipt { screenState: root.screenState }
}
