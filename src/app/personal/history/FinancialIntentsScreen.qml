import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Receipts
import Zorvane.History

// The follow-up of money operations whose outcome is open: verify with the
// service, take the same request up again, close it safely, discard what
// was never sent, mark a result as seen; then the archived receipts.
ZorvaneSliverScaffold {
    id: root
    objectName: "financial-intents-screen"
    // Only the manual Mobile Money requests (the route's service=mobile-money).
    property bool mobileMoneyOnly: false
    readonly property FinancialIntentsScreenState screenState: FinancialIntentsScreenState {
        mobileMoneyOnly: root.mobileMoneyOnly
        onNotice: (text, failure) => OperationFeedbackScope.present(text, failure ? OperationFeedbackTone.Error
                                                                                  : OperationFeedbackTone.Success)
        onNavigate: (route, replace) => replace ? WidgetNavigator.go(route) : WidgetNavigator.push(route)
    }

    title: screenState.title
    refreshEnabled: screenState.sessionFits
    refreshing: screenState.busy
    onRefreshRequested: screenState.refresh()
    actions: [
        ZorvaneToolButton {
            objectName: "recovery-verify-all"
            enabled: !root.screenState.busy
            Accessible.name: "Vérifier les résultats"
            ToolTip.visible: hovered
            ToolTip.text: "Vérifier les résultats"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.icon }
            onClicked: root.screenState.refresh()
        }
    ]

    ColumnLayout {
        width: Math.min(parent.width - 32, 760)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        Label {
            objectName: "recovery-locked"
            visible: !root.screenState.sessionFits
            text: "Déverrouillez votre session pour consulter ce suivi."
            color: ZorvaneTheme.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 80
        }

        ColumnLayout {
            visible: root.screenState.sessionFits
            spacing: 12
            Layout.fillWidth: true

            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.headerText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneToolButton {
                    visible: !root.screenState.mobileMoneyOnly
                    Accessible.name: "Ouvrir les transactions"
                    ToolTip.visible: hovered
                    ToolTip.text: "Ouvrir les transactions"
                    contentItem: ZorvaneIcon { name: "receipt_long"; color: ZorvaneTheme.palette.icon }
                    onClicked: root.screenState.openTransactions()
                }
            }

            OperationStatusBanner {
                objectName: "recovery-verification-error"
                visible: root.screenState.verificationError.length > 0
                title: "Suivi indisponible"
                message: root.screenState.verificationError
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.verifyResults()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "recovery-pin-missing"
                visible: root.screenState.pinMissing
                title: "PIN requis"
                message: "Votre PIN est requis pour cette opération."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
            RowLayout {
                visible: root.screenState.pinMissing
                Layout.alignment: Qt.AlignRight
                ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Fermer"; onClicked: root.screenState.dismissPinMissing() }
                ZorvaneButton { variant: ZorvaneButton.Filled; objectName: "recovery-set-pin"; text: "Configurer"; onClicked: root.screenState.openChangePin() }
            }
            ProgressBar {
                visible: root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "recovery-empty"
                visible: root.screenState.emptyText.length > 0
                title: "Aucune demande à reprendre"
                message: root.screenState.emptyText
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            Column {
                spacing: 12
                Layout.fillWidth: true
            Repeater {
                model: root.screenState.cards
                delegate: OperationSectionCard {
                    id: card
                    required property var modelData
                    objectName: "recovery-" + modelData.key
                    width: parent.width
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                font.pixelSize: 16
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: card.modelData.amountText.length > 0
                                textFormat: Text.PlainText
                                text: card.modelData.amountText
                                font.pixelSize: 16
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                            }
                        }
                        Label {
                            text: card.modelData.stateLabel
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Flow {
                            spacing: 6
                            layoutDirection: Qt.RightToLeft
                            Layout.fillWidth: true
                            ZorvaneButton {
                                variant: ZorvaneButton.Outlined
                                text: "Clôturer sans nouvel envoi"
                                visible: card.modelData.canClose
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.requestAction(card.modelData.key, true)
                            }
                            ZorvaneButton {
                                variant: ZorvaneButton.Outlined
                                text: "Annuler cette saisie non envoyée"
                                visible: card.modelData.canDiscard
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.discard(card.modelData.key)
                            }
                            ZorvaneButton {
                                variant: ZorvaneButton.Outlined
                                text: "Reprendre la même demande"
                                visible: card.modelData.canRetry
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.requestAction(card.modelData.key, false)
                            }
                            ZorvaneButton {
                                variant: ZorvaneButton.Outlined
                                text: "Vérifier le résultat"
                                visible: card.modelData.canVerify
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.verifyResults()
                            }
                            ZorvaneButton {
                                variant: ZorvaneButton.Outlined
                                text: "J’ai consulté le résultat"
                                visible: card.modelData.canAcknowledge
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.acknowledge(card.modelData.key)
                            }
                            ConfirmedReceiptActions {
                                visible: card.modelData.hasReceipt
                                width: 140
                                compact: true
                                receipt: card.modelData.hasReceipt ? card.modelData.receipt : undefined
                                current: root.screenState.sessionFits && card.modelData.inScope
                            }
                            ZorvaneButton {
                                variant: ZorvaneButton.Text
                                text: "Détails du suivi"
                                onClicked: root.screenState.openDetails(card.modelData.key)
                            }
                        }
                    }
                }
            }
            }

            Label {
                objectName: "recovery-archive-total"
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.screenState.archiveTotalText
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: root.screenState.archiveError.length > 0
                title: "Anciens reçus indisponibles"
                message: root.screenState.archiveError
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.loadHistory(false)
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.archiveLoading
                indeterminate: true
                Layout.fillWidth: true
            }
            RowLayout {
                visible: root.screenState.archiveHasPrevious || root.screenState.archiveHasMore
                Layout.alignment: Qt.AlignRight
                ZorvaneToolButton {
                    objectName: "recovery-archive-first"
                    visible: root.screenState.archiveHasPrevious
                    enabled: !root.screenState.archiveLoading
                    Accessible.name: "Revenir aux reçus archivés récents"
                    ToolTip.visible: hovered
                    ToolTip.text: "Revenir aux reçus archivés récents"
                    contentItem: ZorvaneIcon { name: "arrow_back" }
                    onClicked: root.screenState.loadHistory(true)
                }
                ZorvaneToolButton {
                    objectName: "recovery-archive-next"
                    visible: root.screenState.archiveHasMore
                    enabled: !root.screenState.archiveLoading
                    Accessible.name: "Consulter les reçus archivés suivants"
                    ToolTip.visible: hovered
                    ToolTip.text: "Consulter les reçus archivés suivants"
                    contentItem: ZorvaneIcon { name: "arrow_forward" }
                    onClicked: root.screenState.loadHistory(false)
                }
            }
            Item { implicitHeight: 24 }
        }
    }

    HistoryDialog {
        objectName: "recovery-confirm-dialog"
        title: root.screenState.confirmTitle
        wanted: root.screenState.confirmOpen
        onDismissed: root.screenState.answerConfirmation(false)
        contentItem: ColumnLayout {
            Label {
                textFormat: Text.PlainText
                text: root.screenState.confirmText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
        }
        footer: ZorvaneDialogButtonBox {
            background: Item {}
            ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Retour"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            ZorvaneButton {
                objectName: "recovery-confirm-yes"
                variant: ZorvaneButton.Filled
                text: "Continuer"
                onClicked: root.screenState.answerConfirmation(true)
            }
        }
    }

    HistoryDialog {
        objectName: "recovery-details-dialog"
        title: root.screenState.detailsTitle
        wanted: root.screenState.detailsOpen
        onDismissed: root.screenState.closeDetails()
        contentItem: ColumnLayout {
            spacing: 12
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.screenState.detailsText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ConfirmedReceiptActions {
                visible: root.screenState.detailsReceipt !== undefined && root.screenState.detailsReceipt !== null
                receipt: root.screenState.detailsReceipt
                current: root.screenState.detailsOpen
                Layout.fillWidth: true
            }
        }
        footer: ZorvaneDialogButtonBox {
            background: Item {}
            ZorvaneButton { variant: ZorvaneButton.Outlined; text: "Fermer"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
    }
}
