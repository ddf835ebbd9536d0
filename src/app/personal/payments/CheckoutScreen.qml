import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Payments

// Paying a merchant: a payment request read by its code, or an order given
// by whoever opened the page. The state decides; the page lays it out.
FocusedFlowScaffold {
    id: root
    objectName: "checkout-screen"
    // Absent (null) on the order route.
    property var paymentCode: ""
    property var amount: 0
    property string currency: "USD"
    property string recipientName: "Marchand Zorvane"
    property string recipientId: ""
    property var orderId: undefined
    readonly property CheckoutScreenState screenState: CheckoutScreenState {
        paymentCode: root.paymentCode ?? ""
        amount: root.amount
        currency: root.currency
        recipientName: root.recipientName
        recipientId: root.recipientId
        orderId: root.orderId
        feedbackController: OperationFeedbackScope.active ? OperationFeedbackScope.controller : null
        onKycRefused: kycData => kycSheet.showKycInsufficientSheet(kycData)
    }

    KycInsufficientSheetHost { id: kycSheet }

    title: "Paiement"
    showContextBanners: true
    showBack: !screenState.processing
    handlesBack: true
    onBackRequested: screenState.leave()
    actions: [
        ZorvaneToolButton {
            objectName: "checkout-close"
            enabled: !root.screenState.processing
            contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Fermer le paiement"
            Accessible.name: "Fermer le paiement"
            onClicked: root.screenState.leave()
        }
    ]

    Connections {
        target: root.screenState
        function onLeaveRequested(paid) { WidgetNavigator.back("/dashboard") }
    }

    // A text button in the primary colour.
    component TextAction: Button {
        id: action
        flat: true
        background: Rectangle {
            implicitHeight: 40
            radius: 10
            color: action.hovered ? Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                            ZorvaneTheme.palette.primary.b, 0.10) : "transparent"
        }
        contentItem: Label {
            textFormat: Text.PlainText
            text: action.text
            font.bold: true
            color: action.enabled ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    component SummaryRow: RowLayout {
        property string label: ""
        property string value: ""
        property bool highlight: false
        spacing: 12
        Layout.fillWidth: true
        Label {
            textFormat: Text.PlainText
            text: parent.label
            color: ZorvaneTheme.palette.textSecondary
            Layout.alignment: Qt.AlignTop
        }
        Label {
            textFormat: Text.PlainText
            text: parent.value
            color: parent.highlight ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
            font.bold: true
            font.pixelSize: parent.highlight ? 18 : 14
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WrapAnywhere
            Layout.fillWidth: true
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 14

            OperationStatusBanner {
                objectName: "checkout-banner"
                visible: root.screenState.hasBanner
                title: root.screenState.bannerTitle
                message: root.screenState.bannerMessage
                tone: root.screenState.bannerTone
                retryable: root.screenState.bannerRetryable
                Layout.fillWidth: true
                onRetry: root.screenState.retry()
            }

            RowLayout {
                visible: root.screenState.pinSetupNeeded
                spacing: 8
                Layout.fillWidth: true
                Label {
                    text: "Un PIN est requis pour ce paiement."
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                TextAction {
                    objectName: "checkout-set-pin"
                    text: "Configurer"
                    onClicked: WidgetNavigator.push("/change-pin")
                }
            }

            ProgressBar {
                objectName: "checkout-loading"
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }

            OperationSectionCard {
                objectName: "checkout-merchant"
                Layout.fillWidth: true
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.14, ZorvaneTheme.palette.surface)
                        ZorvaneIcon { anchors.centerIn: parent; name: "storefront"; color: ZorvaneTheme.palette.primary; size: 26 }
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            objectName: "checkout-merchant-name"
                            textFormat: Text.PlainText
                            text: root.screenState.recipientText
                            font.pixelSize: 17
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Label {
                            text: "Demande de paiement"
                            color: ZorvaneTheme.palette.textSecondary
                        }
                    }
                }
            }

            OperationSectionCard {
                objectName: "checkout-summary"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 10
                    Label { text: "Resume"; font.bold: true; font.pixelSize: 16; color: ZorvaneTheme.palette.textPrimary }
                    SummaryRow { objectName: "checkout-amount"; label: "Montant"; value: root.screenState.amountText; highlight: true }
                    // A balance short of the total, told beside the amount.
                    Label {
                        objectName: "checkout-amount-refusal"
                        visible: text.length > 0
                        textFormat: Text.PlainText
                        text: root.screenState.outcome.amountText
                        color: ZorvaneTheme.palette.danger
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                    SummaryRow { label: "Beneficiaire"; value: root.screenState.recipientText }
                    SummaryRow { label: "Reference"; value: root.screenState.summaryReference }
                }
            }

            ReceiptOfferButton {
                objectName: "checkout-receipt"
                offered: root.screenState.completed && root.screenState.hasReceipt
                Layout.fillWidth: true
                onClicked: root.screenState.openReceipt()
            }

            OperationPrimaryButton {
                objectName: "checkout-back-to-merchant"
                visible: root.screenState.completed
                label: "Retourner au marchand"
                iconName: "check_circle"
                Layout.fillWidth: true
                onClicked: root.screenState.finish()
            }

            OperationStatusBanner {
                visible: !root.screenState.completed
                title: "Avant de payer"
                message: "Vérifiez le bénéficiaire et le montant avant de confirmer avec votre PIN."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            OperationPrimaryButton {
                objectName: "checkout-pay"
                visible: !root.screenState.completed
                label: root.screenState.payLabel
                busyLabel: "Traitement du paiement..."
                iconName: "lock"
                busy: root.screenState.processing || root.screenState.outcome.busy
                enabled: root.screenState.payable && !root.screenState.processing && !root.screenState.outcome.busy
                Layout.fillWidth: true
                onClicked: root.screenState.pay()
            }

            // The payment's outcome, told once under its button.
            OperationStatusBanner {
                id: checkoutOutcome
                objectName: "checkout-outcome"
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: checkoutOutcome
                    shown: checkoutOutcome.visible
                }
                visible: root.screenState.outcome.actionText.length > 0
                title: root.screenState.outcome.title
                message: root.screenState.outcome.actionText
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }

            TextAction {
                objectName: "checkout-cancel"
                visible: !root.screenState.completed && !root.screenState.requestClosed
                text: "Annuler le paiement"
                enabled: !root.screenState.processing
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.screenState.leave()
            }
        }
    }
}
