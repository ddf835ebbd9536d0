import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Receipts
import Zorvane.GroupFinance
import Zorvane.GiftCards

// One gift: its tile, the private QR, the merchant's requests and the
// movements with their receipts.
FocusedFlowScaffold {
    id: root
    objectName: "gift-card-detail-screen"
    property string giftId: ""
    readonly property GiftCardDetailScreenState screenState: GiftCardDetailScreenState { giftId: root.giftId }
    readonly property var guard: screenState.guard

    title: "Bon cadeau"

    actions: [
        ZorvaneToolButton {
            objectName: "gift-detail-refresh"
            enabled: !root.guard.busy && !root.guard.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: Math.min(760, scroll.availableWidth - 32)
            x: (scroll.availableWidth - width) / 2
            spacing: 14

            Item { implicitHeight: 4 }
            FinancialIntentBanner { Layout.fillWidth: true }
            OperationStatusBanner {
                visible: root.guard.hasFeedback
                title: root.guard.feedbackTitle
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRetry
                onRetry: root.guard.retry()
                Layout.fillWidth: true
            }
            Label {
                objectName: "gift-detail-notice"
                visible: root.guard.noticeText.length > 0
                text: root.guard.noticeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.guard.loading && root.guard.signedIn
                indeterminate: true
                Layout.fillWidth: true
            }

            GiftCardTile {
                visible: root.screenState.hasDetail
                card: root.screenState.tile
                Layout.fillWidth: true
            }
            OperationSectionCard {
                visible: root.screenState.hasDetail
                Layout.fillWidth: true
                Label {
                    id: explanation
                    width: parent.width
                    textFormat: Text.PlainText
                    text: root.screenState.explanation
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                }
            }
            Label {
                visible: root.screenState.isBeneficiary && root.screenState.consentRequired
                text: "Ce solde reste réservé. Après une protection ou récupération de votre compte, réautorisez le bon avant de payer. Aucun nouveau financement ne sera demandé au donateur."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "gift-reauthorize"
                visible: root.screenState.isBeneficiary && root.screenState.consentRequired
                text: "Réautoriser mon bon cadeau"
                enabled: root.screenState.canAct
                onClicked: root.screenState.reauthorize()
            }
            Flow {
                visible: root.screenState.isBeneficiary && root.screenState.active
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "gift-show-qr"
                    text: "Présenter mon QR privé"
                    iconName: "qr_code_2"
                    enabled: root.screenState.canAct && !root.screenState.consentRequired
                    onClicked: root.screenState.showQr()
                }
                ZorvaneButton {
                    objectName: "gift-return"
                    text: "Retourner le solde au donateur"
                    variant: ZorvaneButton.Outlined
                    enabled: root.screenState.canAct
                    onClicked: root.screenState.returnBalance()
                }
            }
            // The return, told once under its button (nothing above it
            // moves), and its receipt.
            GiftStepOutcome {
                objectName: "gift-return-outcome"
                outcome: root.screenState.outcome
                told: root.screenState.returnTold
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.hasDetail && !root.screenState.isBeneficiary
                text: "Le cadeau appartient au bénéficiaire. Vous ne pouvez pas le reprendre ni confirmer ses dépenses."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }

            InfoSectionHeading {
                visible: root.screenState.hasDetail && root.screenState.isBeneficiary
                title: "Demandes commerçants et reçus"
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.hasDetail && root.screenState.isBeneficiary
                text: "Actualisez pour retrouver la demande créée après lecture de votre QR. Vérifiez le montant avant de confirmer sur cet appareil."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.isBeneficiary ? root.screenState.requests : []
                delegate: OperationSectionCard {
                    id: request
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    ColumnLayout {
                        id: requestColumn
                        width: parent.width
                        spacing: 4
                        Label {
                            text: request.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Repeater {
                            model: request.modelData.lines
                            delegate: Label {
                                required property string modelData
                                // An operation's reference, shown as it is for the assistance.
                                readonly property bool technicalValue: modelData.startsWith("Référence")
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        Flow {
                            visible: request.modelData.pending
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "gift-request-pay"
                                text: "Vérifier et payer"
                                enabled: root.screenState.canAct && !root.screenState.consentRequired
                                onClicked: root.screenState.pay(request.index)
                            }
                            ZorvaneButton {
                                objectName: "gift-request-refuse"
                                text: "Refuser la demande"
                                variant: ZorvaneButton.Text
                                enabled: root.screenState.canAct
                                onClicked: root.screenState.refuse(request.index)
                            }
                        }
                        // Its payment, told once in its card, under its
                        // buttons, and its receipt.
                        GiftStepOutcome {
                            objectName: "gift-request-outcome"
                            outcome: root.screenState.outcome
                            told: request.modelData.told
                            Layout.fillWidth: true
                        }
                    }
                }
            }
            ZorvaneButton {
                visible: root.screenState.isBeneficiary && root.screenState.requestsHaveMore
                text: root.screenState.loadingMoreRequests ? "Chargement…" : "Charger plus de demandes"
                variant: ZorvaneButton.Text
                enabled: !root.screenState.loadingMoreRequests && !root.guard.busy
                onClicked: root.screenState.loadMore()
            }

            InfoSectionHeading {
                visible: root.screenState.hasDetail
                title: "Historique et reçus"
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.movements
                delegate: OperationSectionCard {
                    id: movement
                    required property var modelData
                    Layout.fillWidth: true
                    ColumnLayout {
                        id: movementColumn
                        width: parent.width
                        spacing: 4
                        Label {
                            text: movement.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Repeater {
                            model: movement.modelData.lines
                            delegate: Label {
                                required property string modelData
                                // An operation's reference, shown as it is for the assistance.
                                readonly property bool technicalValue: modelData.startsWith("Référence")
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        ConfirmedReceiptActions {
                            visible: movement.modelData.hasReceipt
                            receipt: movement.modelData.hasReceipt ? movement.modelData.receipt : undefined
                            current: root.guard.signedIn
                            Layout.fillWidth: true
                        }
                    }
                }
            }
            ZorvaneButton {
                visible: root.screenState.movementsHaveMore
                text: root.screenState.loadingMoreMovements ? "Chargement…" : "Charger plus de reçus"
                variant: ZorvaneButton.Text
                enabled: !root.screenState.loadingMoreMovements && !root.guard.busy
                onClicked: root.screenState.loadMoreMovements()
            }
            Label {
                readonly property bool technicalValue: true
                visible: root.screenState.fundingReference.length > 0
                text: "Référence financement : " + root.screenState.fundingReference
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Item { implicitHeight: 16 }
        }
    }

    GiftPrivateQrDialog { qr: root.screenState.qr }
}
