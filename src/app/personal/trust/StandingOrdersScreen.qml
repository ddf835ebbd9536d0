import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Trust

// "Virements programmés": the user's standing orders, their history, and
// the form of a new or changed mandate.
FocusedFlowScaffold {
    id: root
    objectName: "standing-orders-screen"
    readonly property StandingOrdersScreenState screenState: StandingOrdersScreenState {}

    title: "Virements programmés"
    showContextBanners: true
    actions: [
        ZorvaneToolButton {
            objectName: "standing-refresh"
            visible: root.screenState.hasScope
            enabled: !root.screenState.loading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.refresh()
        }
    ]

    // The follow-up screen was opened from here: read the list again.
    property bool awaitingReturn: false
    onVisibleChanged: {
        if (!visible)
            return
        if (awaitingReturn) {
            awaitingReturn = false
            screenState.returnedFromFollowUp()
        }
    }

    DebtMessageDialog {
        objectName: "standing-stop-dialog"
        parent: Overlay.overlay
        shown: root.screenState.stopOpen
        title: root.screenState.stopCancels ? "Annuler ce virement programmé ?" : "Suspendre ce virement programmé ?"
        message: "Les virements déjà effectués restent dans l’historique."
        acceptText: root.screenState.stopCancels ? "Annuler le virement" : "Suspendre"
        onAnswered: proceed => root.screenState.answerStop(proceed)
    }
    DebtMessageDialog {
        objectName: "standing-history-dialog"
        parent: Overlay.overlay
        shown: root.screenState.historyOpen
        title: "Historique du virement"
        message: root.screenState.historyText
        onAnswered: root.screenState.closeHistory()
    }
    StandingOrderFormDialog {
        parent: Overlay.overlay
        screenState: root.screenState
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        visible: root.screenState.hasScope
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 32, 760)
            x: (scroll.availableWidth - width) / 2
            spacing: 12

            Item { implicitHeight: 4 }
            ProgressBar {
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                text: "Programmez un virement vers un autre compte Zorvane. Les dates suivent l’heure de Kinshasa."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            // A mandate authorized, once its dialog has closed.
            OperationStatusBanner {
                objectName: "standing-outcome"
                visible: !root.screenState.formOpen && root.screenState.outcome.actionText.length > 0
                title: root.screenState.outcome.title
                message: root.screenState.outcome.actionText
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "standing-receipt"
                offered: !root.screenState.formOpen && root.screenState.outcome.hasReceipt
                about: "Ouvrir le reçu du mandat"
                onClicked: root.screenState.outcome.openReceipt()
            }
            Label {
                id: standingError
                objectName: "standing-error"
                visible: text.length > 0
                text: root.screenState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: standingError; shown: standingError.visible }
            }
            // A failed load asks for a refresh: the way to it is right here.
            ZorvaneButton {
                objectName: "standing-error-refresh"
                visible: root.screenState.errorText.length > 0 && !root.screenState.loading
                text: "Actualiser"
                iconName: "refresh"
                variant: ZorvaneButton.Text
                onClicked: root.screenState.refresh()
            }
            Label {
                visible: !root.screenState.loading && root.screenState.errorText.length === 0 && !root.screenState.available
                text: "Le service est temporairement indisponible. Vos ordres restent consultables."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.available && !root.screenState.hasAccount
                text: "Sélectionnez un compte Money personnel pour programmer un virement."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "standing-follow-up"
                visible: !root.screenState.loading && root.screenState.hasAccount && !root.screenState.canAuthorize
                text: "Vérifier le mandat dans Suivi des paiements"
                variant: ZorvaneButton.Text
                iconName: "history"
                onClicked: {
                    root.awaitingReturn = true
                    WidgetNavigator.push("/payment-recovery")
                }
            }
            ZorvaneButton {
                objectName: "standing-new"
                text: "Programmer un virement"
                iconName: "add"
                enabled: !root.screenState.loading && root.screenState.available && root.screenState.canAuthorize
                onClicked: root.screenState.openForm("")
            }
            Label {
                visible: !root.screenState.loading && root.screenState.cards.length === 0
                         && root.screenState.errorText.length === 0
                text: "Aucun virement programmé."
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: root.screenState.cards
                delegate: OperationSectionCard {
                    id: card
                    required property var modelData
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent ? parent.width : 0
                        spacing: 4
                        Label {
                            text: card.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            elide: Text.ElideRight
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: card.modelData.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        // The order's actions ("Actions du virement").
                        Flow {
                            spacing: 4
                            Accessible.name: "Actions du virement"
                            Layout.fillWidth: true
                            Repeater {
                                model: card.modelData.actions
                                delegate: ZorvaneButton {
                                    required property var modelData
                                    text: modelData.text
                                    variant: ZorvaneButton.Text
                                    enabled: !root.screenState.loading
                                    onClicked: root.screenState.choose(card.modelData.orderId, modelData.value)
                                }
                            }
                        }
                    }
                }
            }
            Item { implicitHeight: 12 }
        }
    }
}
