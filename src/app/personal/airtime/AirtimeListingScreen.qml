import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Airtime

// The route /cabine/airtime/listing: the public visibility of a cash point,
// its paid periods and their receipts.
ZorvaneSliverScaffold {
    id: root
    objectName: "airtime-listing-screen"
    property alias cabineId: listing.cabineId
    readonly property AirtimeListingScreenState screenState: AirtimeListingScreenState { id: listing }
    readonly property bool occupied: listing.busy || listing.loading || listing.outcome.busy

    title: "Visibilité publique de ma cabine"
    maxContentWidth: 760
    refreshEnabled: !root.occupied
    refreshing: listing.loading
    onRefreshRequested: listing.reload()
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneIconButton {
            objectName: "airtime-listing-refresh"
            enabled: !root.occupied
            iconName: "refresh"
            toolTipText: "Actualiser visibilité et reçus"
            onClicked: listing.reload()
        }
    ]

    Connections {
        target: listing
        function onChanged() {
            if (listing.notice.length > 0) {
                OperationFeedbackScope.show(listing.notice, OperationFeedbackTone.Info)
                listing.dismissNotice()
            }
        }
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
            visible: listing.intentsPresent
            Layout.fillWidth: true
        }
        ProgressBar {
            visible: listing.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "airtime-listing-failure"
            visible: listing.failure.length > 0
            tone: OperationFeedbackTone.Error
            title: "Résultat à vérifier"
            message: listing.failure
            Layout.fillWidth: true
        }

        ZorvaneComboBox {
            objectName: "airtime-listing-cabines"
            label: "Cabine concernée par la visibilité"
            enabled: !root.occupied
            visible: listing.cabines.length > 0
            model: listing.cabines
            textRole: "text"
            valueRole: "value"
            currentIndex: indexOfValue(listing.selectedCabineId)
            Layout.fillWidth: true
            onActivated: (index) => listing.chooseCabine(valueAt(index))
        }
        RowLayout {
            visible: listing.cabinesHasMore || listing.cabinesPaged
            ZorvaneButton {
                visible: listing.cabinesHasMore
                enabled: !root.occupied
                text: "Cabines suivantes"
                variant: ZorvaneButton.Text
                onClicked: listing.cabinePage(true)
            }
            ZorvaneButton {
                visible: listing.cabinesPaged
                enabled: !root.occupied
                text: "Premières cabines"
                variant: ZorvaneButton.Text
                onClicked: listing.cabinePage(false)
            }
        }
        Line {
            visible: listing.cabines.length === 0 && !listing.loading
            text: "Aucune cabine sous votre mandat actuel. Les comptes personnels ne peuvent pas payer cet abonnement."
        }

        ColumnLayout {
            visible: listing.hasStatus
            spacing: 12
            Layout.fillWidth: true

            AirtimeListingPolicyCard {
                lines: listing.policyLines
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "airtime-listing-eligibility"
                tone: OperationFeedbackTone.Info
                title: listing.eligibilityTitle
                message: listing.eligibilityText
                Layout.fillWidth: true
            }
            Line {
                visible: text.length > 0
                text: listing.paidUntil
            }
            Line {
                text: "La visibilité et l’autorisation de vendre sont distinctes. Le suivi et l’encaissement des commandes existantes restent accessibles depuis les commandes de la cabine."
            }

            OperationSectionCard {
                visible: listing.paymentAllowed
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : implicitWidth
                    spacing: 12
                    ZorvaneComboBox {
                        objectName: "airtime-listing-currency"
                        label: "Devise du paiement de la période"
                        enabled: !root.occupied
                        model: listing.currencies
                        currentIndex: listing.currencies.indexOf(listing.paymentCurrency)
                        Layout.fillWidth: true
                        onActivated: (index) => listing.chooseCurrency(listing.currencies[index])
                    }
                    ZorvaneComboBox {
                        objectName: "airtime-listing-accounts"
                        label: "Compte Money cabine à débiter"
                        enabled: !root.occupied
                        visible: listing.sources.length > 0
                        model: listing.sources
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: indexOfValue(listing.payingAccountId)
                        // A balance short of the period's price, told at
                        // the account it is read from.
                        errorText: listing.outcome.amountText
                        Layout.fillWidth: true
                        onActivated: (index) => listing.chooseAccount(valueAt(index))
                    }
                    Line {
                        visible: listing.sources.length === 0
                        text: listing.noSourceText
                    }
                    ZorvaneButton {
                        objectName: "airtime-listing-pay"
                        text: listing.payLabel
                        iconName: "verified"
                        variant: ZorvaneButton.Filled
                        busy: listing.busy
                        enabled: listing.payEnabled && !root.occupied
                        Layout.fillWidth: true
                        onClicked: listing.pay()
                    }
                    // A period paid, told once under its button, with its
                    // receipt.
                    OperationStatusBanner {
                        objectName: "airtime-listing-outcome"
                        visible: listing.outcome.actionText.length > 0
                        title: listing.outcome.title
                        message: listing.outcome.actionText
                        tone: listing.outcome.tone
                        retryable: false
                        Layout.fillWidth: true
                    }
                    ReceiptOfferButton {
                        objectName: "airtime-listing-receipt"
                        offered: listing.outcome.hasReceipt
                        about: "Ouvrir le reçu de la période de visibilité"
                        onClicked: listing.outcome.openReceipt()
                    }
                    Line {
                        text: "Aucun prélèvement automatique. Le choix USD ou CDF paie la même visibilité pour toute la cabine."
                    }
                }
            }

            AirtimeListingInvoiceCard {
                visible: (listing.lastPaymentCard.lines || []).length > 0
                invoice: listing.lastPaymentCard
                Layout.fillWidth: true
            }

            Label {
                text: "Mes périodes payées et reçus"
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Repeater {
                model: listing.invoices
                AirtimeListingInvoiceCard {
                    required property var modelData
                    objectName: "airtime-listing-invoice"
                    invoice: modelData
                    Layout.fillWidth: true
                }
            }
            Line {
                visible: listing.invoices.length === 0 && (listing.lastPaymentCard.lines || []).length === 0
                text: "Aucune période payée enregistrée."
            }
            RowLayout {
                visible: listing.invoicesHasMore || listing.invoicesPaged
                ZorvaneButton {
                    visible: listing.invoicesHasMore
                    enabled: !root.occupied
                    text: "Reçus suivants"
                    variant: ZorvaneButton.Outlined
                    onClicked: listing.invoicePage(true)
                }
                ZorvaneButton {
                    visible: listing.invoicesPaged
                    enabled: !root.occupied
                    text: "Premiers reçus"
                    variant: ZorvaneButton.Text
                    onClicked: listing.invoicePage(false)
                }
            }
        }

        Item { implicitHeight: 24 }
    }
}
