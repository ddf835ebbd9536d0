import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Wallet
import Zorvane.Receipts
import Zorvane.GroupFinance
import Zorvane.Expenses

// One shared expense: its card, description and terms, the user's own
// share with its actions, the fixed shares and the confirmed payments.
FocusedFlowScaffold {
    id: root
    objectName: "sharemix-detail-screen"
    property string expenseId: ""
    readonly property ShareMixDetailScreenState screenState: ShareMixDetailScreenState {
        expenseId: root.expenseId
    }
    readonly property var guard: screenState.guard
    readonly property var view: screenState.view

    title: root.view.title || "Sharemix"

    actions: [
        ZorvaneToolButton {
            objectName: "sharemix-detail-refresh"
            enabled: !root.guard.loading && !root.guard.busy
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
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 4 }
            FinancialIntentBanner { Layout.fillWidth: true }
            OperationStatusBanner {
                objectName: "sharemix-detail-error"
                visible: root.guard.hasFeedback
                title: root.guard.feedbackTitle
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRetry
                onRetry: root.guard.retry()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.guard.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "sharemix-detail-notice"
                visible: root.guard.noticeText.length > 0
                text: root.guard.noticeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.screenState.hasExpense
                spacing: 14
                Layout.fillWidth: true

                ShareMixExpenseCard {
                    card: root.view.card || ({})
                    tappable: false
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.view.description || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                OperationSectionCard {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 6
                        Label {
                            text: root.view.termsText || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                }
                ColumnLayout {
                    visible: root.view.consentRequired === true
                    spacing: 8
                    Layout.fillWidth: true
                    Label {
                        text: "Les paiements sont suspendus après une protection ou récupération du compte du créateur. Les parts et virements déjà enregistrés restent inchangés."
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.warning
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "sharemix-detail-reauthorize"
                        visible: root.view.showReauthorize === true
                        text: "Reconfirmer mon partage"
                        iconName: "verified_user"
                        variant: ZorvaneButton.Tonal
                        enabled: root.screenState.canAct
                        onClicked: root.screenState.reauthorize()
                    }
                }
                OperationSectionCard {
                    visible: root.view.hasMyPart === true
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 6
                        Label {
                            text: root.view.myPartLine || ""
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: 16
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "sharemix-detail-my-status"
                            text: root.view.myPartStatus || ""
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Flow {
                            visible: root.view.showPartActions === true
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "sharemix-detail-pay"
                                text: "Vérifier et payer ma part"
                                iconName: "payments"
                                enabled: root.view.canPay === true
                                onClicked: root.screenState.pay()
                            }
                            ZorvaneButton {
                                objectName: "sharemix-detail-decline"
                                text: "Refuser ma part"
                                variant: ZorvaneButton.Outlined
                                danger: true
                                enabled: root.screenState.canAct
                                onClicked: root.screenState.decline()
                            }
                        }
                        // The payment's outcome (the share is its one field),
                        // told once beside it, and its receipt.
                        OperationStatusBanner {
                            objectName: "sharemix-detail-outcome"
                            visible: root.screenState.outcome.shown
                            title: root.screenState.outcome.title
                            message: root.screenState.outcome.text
                            tone: root.screenState.outcome.tone
                            retryable: false
                            Layout.fillWidth: true
                        }
                        ReceiptOfferButton {
                            objectName: "sharemix-detail-receipt"
                            offered: root.screenState.outcome.hasReceipt
                            about: "Ouvrir le reçu de ma part"
                            onClicked: root.screenState.outcome.openReceipt()
                        }
                    }
                }
                ZorvaneButton {
                    objectName: "sharemix-detail-close"
                    visible: root.view.showClose === true
                    text: "Clôturer les parts restantes"
                    iconName: "lock"
                    variant: ZorvaneButton.Outlined
                    enabled: root.screenState.canAct
                    onClicked: root.screenState.closeRemaining()
                }
                Label {
                    text: "Répartition fixée"
                    font.bold: true
                    font.pixelSize: 16
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.participants
                    delegate: OperationSectionCard {
                        required property var modelData
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 6
                            Label {
                                text: modelData.nameLine
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: modelData.detailLine
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.view.paymentsHeading || ""
                    font.bold: true
                    font.pixelSize: 16
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.screenState.payments.length === 0
                    text: "Aucun virement confirmé pour le moment."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.payments
                    delegate: OperationSectionCard {
                        required property var modelData
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 6
                            Label {
                                text: modelData.headline
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: modelData.lines
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                            ConfirmedReceiptActions {
                                visible: modelData.hasReceipt
                                receipt: modelData.hasReceipt ? modelData.receipt : undefined
                                current: root.guard.signedIn
                                compact: true
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
                ZorvaneButton {
                    objectName: "sharemix-detail-more"
                    visible: root.screenState.hasMore
                    text: root.screenState.loadingMore ? "Chargement…" : "Charger plus de reçus"
                    variant: ZorvaneButton.Text
                    enabled: !root.screenState.loadingMore && !root.guard.busy
                    onClicked: root.screenState.loadMore()
                    Layout.alignment: Qt.AlignHCenter
                }
            }
            Item { implicitHeight: 16 }
        }
    }

    ShareMixSourceDialog { source: root.screenState.sourceDialog }
    ShareMixReviewDialog { review: root.screenState.flow.review }
    ShareMixReceiptDialog { outcome: root.screenState.flow.receipt }
}
