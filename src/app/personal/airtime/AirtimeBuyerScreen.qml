import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Airtime

// Buying mobile credit or a bundle, delivered by hand by an authorised cash
// point: cash point, currency, offer, account, number, the terms; then the
// quote's review, the PIN and the reservation, told beside the button with
// its receipt. Below, the buyer's orders.
ZorvaneSliverScaffold {
    id: root
    objectName: "airtime-buyer-screen"
    property alias contactIntent: buyer.contactIntent
    readonly property AirtimeBuyerScreenState screenState: AirtimeBuyerScreenState { id: buyer }
    readonly property bool occupied: screenState.occupied

    title: "Crédit & forfaits Zorvane"
    maxContentWidth: 760
    refreshEnabled: !root.occupied
    refreshing: root.screenState.loading
    onRefreshRequested: root.screenState.reload()
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneIconButton {
            objectName: "airtime-refresh"
            enabled: !root.occupied
            iconName: "refresh"
            toolTipText: "Actualiser les offres et le suivi"
            onClicked: root.screenState.reload()
        }
    ]

    Connections {
        target: root.screenState
        function onChanged() {
            if (root.screenState.notice.length > 0) {
                OperationFeedbackScope.show(root.screenState.notice, OperationFeedbackTone.Info)
                root.screenState.dismissNotice()
            }
            if (root.screenState.dialogOpen && !dialog.visible)
                dialog.open()
            else if (!root.screenState.dialogOpen && dialog.visible)
                dialog.close()
        }
    }

    AirtimeGuardedDialog {
        id: dialog
        objectName: "airtime-dialog"
        parent: Overlay.overlay
        dialogTitle: root.screenState.dialogTitle
        lines: root.screenState.dialogLines
        confirmLabel: root.screenState.dialogConfirmLabel
        flowCurrent: root.screenState.dialogCurrent
        onAnswered: (confirmed) => root.screenState.answerDialog(confirmed)
        // The next dialog of a flow may come while this one still closes.
        onClosed: if (root.screenState.dialogOpen) Later.invoke(dialog, "open")
    }

    component Line: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }

    ColumnLayout {
        width: Math.min(parent.width - 40, 760)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        FinancialIntentBanner {
            visible: root.screenState.intentsPresent
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "airtime-status"
            tone: OperationFeedbackTone.Info
            title: root.screenState.statusTitle
            message: root.screenState.statusText
            Layout.fillWidth: true
        }

        ProgressBar {
            visible: root.screenState.loading || root.occupied && !root.screenState.busy
            indeterminate: true
            Layout.fillWidth: true
        }

        AirtimeListingPolicyCard {
            visible: root.screenState.policyLines.length > 0
            lines: root.screenState.policyLines
            Layout.fillWidth: true
        }

        // ---- purchase form ----
        OperationSectionCard {
            visible: root.screenState.enabled
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : implicitWidth
                spacing: 12

                ZorvaneComboBox {
                    objectName: "airtime-cabines"
                    label: "Choisir une cabine autorisée"
                    enabled: !root.occupied
                    model: root.screenState.cabines
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.screenState.selectedCabineId)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseCabine(valueAt(index))
                }
                RowLayout {
                    visible: root.screenState.cabinesHasMore || root.screenState.cabinesPaged
                    ZorvaneButton {
                        visible: root.screenState.cabinesHasMore
                        enabled: !root.occupied
                        text: "Cabines suivantes"
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.cabinePage(true)
                    }
                    ZorvaneButton {
                        visible: root.screenState.cabinesPaged
                        enabled: !root.occupied
                        text: "Premières cabines"
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.cabinePage(false)
                    }
                }
                Line {
                    visible: root.screenState.cabines.length === 0
                    text: "Aucune cabine autorisée n’est disponible. Aucune offre ni aucun prix ne sera inventé."
                }
                Line {
                    objectName: "airtime-classification"
                    visible: text.length > 0
                    text: root.screenState.classificationLine
                }

                ZorvaneComboBox {
                    objectName: "airtime-currency"
                    label: "Devise du paiement Money"
                    enabled: !root.occupied
                    model: ["USD", "CDF"]
                    currentIndex: root.screenState.paymentCurrency === "CDF" ? 1 : 0
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseCurrency(index === 1 ? "CDF" : "USD")
                }

                ZorvaneComboBox {
                    objectName: "airtime-offers"
                    label: "Choisir le crédit ou le forfait"
                    enabled: !root.occupied
                    model: root.screenState.offers
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.screenState.selectedOfferId)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseOffer(valueAt(index))
                }
                RowLayout {
                    visible: root.screenState.offersHasMore || root.screenState.offersPaged
                    ZorvaneButton {
                        visible: root.screenState.offersHasMore
                        enabled: !root.occupied
                        text: "Offres suivantes"
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.offerPage(true)
                    }
                    ZorvaneButton {
                        visible: root.screenState.offersPaged
                        enabled: !root.occupied
                        text: "Premières offres"
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.offerPage(false)
                    }
                }
                Line {
                    visible: root.screenState.offersEmpty
                    text: "Aucune offre disponible dans cette devise pour cette cabine."
                }

                ColumnLayout {
                    visible: root.screenState.offerSelected
                    spacing: 4
                    Layout.fillWidth: true
                    Label {
                        text: root.screenState.offerProduct
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Repeater {
                        model: root.screenState.offerLines
                        Line {
                            required property string modelData
                            visible: modelData.length > 0
                            text: modelData
                        }
                    }
                }

                ZorvaneTextField {
                    objectName: "airtime-amount"
                    visible: root.screenState.freeCredit
                    enabled: !root.occupied
                    label: root.screenState.amountLabel
                    amount: true
                    text: root.screenState.amountText
                    errorText: root.screenState.amountError
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.amountText = text
                }

                ZorvaneComboBox {
                    objectName: "airtime-accounts"
                    label: "Mon compte Money personnel"
                    enabled: !root.occupied
                    visible: root.screenState.accounts.length > 0
                    model: root.screenState.accounts
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: indexOfValue(root.screenState.selectedAccountId)
                    Layout.fillWidth: true
                    onActivated: (index) => root.screenState.chooseAccount(valueAt(index))
                }
                Line {
                    visible: root.screenState.accounts.length === 0
                    text: "Un compte Money personnel actif est requis. Actualisez vos comptes depuis votre profil."
                }

                ZorvaneTextField {
                    objectName: "airtime-phone"
                    enabled: !root.occupied
                    label: "Numéro à recharger"
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    text: root.screenState.phoneText
                    errorText: root.screenState.phoneError
                    maximumLength: 20
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.phoneText = text
                }

                ZorvaneCheckBox {
                    objectName: "airtime-terms"
                    enabled: !root.occupied
                    text: "J’accepte la réservation et la livraison manuelle par cette cabine."
                    checked: root.screenState.termsAccepted
                    Layout.fillWidth: true
                    onToggled: root.screenState.termsAccepted = checked
                }

                ZorvaneButton {
                    objectName: "airtime-buy"
                    text: "Vérifier l’offre et la cabine"
                    iconName: "checklist"
                    variant: ZorvaneButton.Filled
                    busy: root.screenState.busy || root.screenState.outcome.busy
                    enabled: root.screenState.purchaseAllowed
                    Layout.fillWidth: true
                    onClicked: root.screenState.buy()
                }

                // The purchase's outcome, told once beside its button, and
                // the receipt of the reservation.
                OperationStatusBanner {
                    objectName: "airtime-outcome"
                    visible: !root.screenState.orderActionTold && root.screenState.outcome.actionText.length > 0
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.actionText
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "airtime-receipt"
                    offered: !root.screenState.orderActionTold && root.screenState.outcome.hasReceipt
                    onClicked: root.screenState.outcome.openReceipt()
                }
            }
        }

        ZorvaneButton {
            objectName: "airtime-waiting"
            visible: !root.screenState.enabled
            enabled: false
            text: "En attente"
            iconName: "schedule"
            variant: ZorvaneButton.Filled
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "airtime-failure"
            visible: root.screenState.failure.length > 0
            tone: OperationFeedbackTone.Error
            title: "Action non confirmée"
            message: root.screenState.failure
            Layout.fillWidth: true
        }

        ZorvaneButton {
            text: "Consulter mon historique"
            iconName: "history"
            variant: ZorvaneButton.Outlined
            onClicked: WidgetNavigator.push("/transactions")
        }

        Label {
            text: "Mes commandes et demandes antérieures"
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "airtime-orders-error"
            visible: root.screenState.ordersError.length > 0
            tone: OperationFeedbackTone.Info
            title: "Historique indisponible"
            message: root.screenState.ordersError
            retryable: true
            Layout.fillWidth: true
            onRetry: root.screenState.reload()
        }

        // An order's cancellation or reconfirmation, told once above the
        // orders, with its receipt.
        OperationStatusBanner {
            objectName: "airtime-order-outcome"
            visible: root.screenState.orderActionTold && root.screenState.outcome.actionText.length > 0
            title: root.screenState.outcome.title
            message: root.screenState.outcome.actionText
            tone: root.screenState.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "airtime-order-receipt"
            offered: root.screenState.orderActionTold && root.screenState.outcome.hasReceipt
            about: "Ouvrir le reçu de l’action sur la commande"
            onClicked: root.screenState.outcome.openReceipt()
        }

        Repeater {
            model: root.screenState.orders
            AirtimeOrderSummary {
                required property var modelData
                objectName: "airtime-order"
                order: modelData
                actionsEnabled: root.screenState.canMutate
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                onActionRequested: (action) => root.screenState.orderAction(modelData.index, action)
            }
        }

        RowLayout {
            visible: root.screenState.ordersHasMore || root.screenState.ordersPaged
            ZorvaneButton {
                visible: root.screenState.ordersHasMore
                enabled: !root.occupied
                text: "Commandes suivantes"
                variant: ZorvaneButton.Outlined
                onClicked: root.screenState.orderPage(true)
            }
            ZorvaneButton {
                visible: root.screenState.ordersPaged
                enabled: !root.occupied
                text: "Commandes récentes"
                variant: ZorvaneButton.Text
                onClicked: root.screenState.orderPage(false)
            }
        }

        Item { implicitHeight: 24 }
    }
}
