import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin
import Zorvane.Security

// /sessions: the devices and browsers signed in to the account.
FocusedFlowScaffold {
    id: root
    objectName: "sessions-screen"
    title: "Sessions connectées"
    showContextBanners: true
    property AuthProvider auth: WalletApp.auth
    readonly property SessionsScreenState screenState: SessionsScreenState { auth: root.auth }
    Component.onCompleted: screenState.load()

    actions: [
        ZorvaneToolButton {
            objectName: "sessions-refresh"
            enabled: root.screenState.canRefresh && !root.screenState.sessionChanged
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser les sessions"
            Accessible.name: "Actualiser les sessions"
            onClicked: root.screenState.load()
        }
    ]

    Flickable {
        id: list
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true
        // Pulling past the top reloads.
        onDragEnded: if (contentY < -72 && root.screenState.canRefresh) root.screenState.load()

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: list.width - 40
            spacing: 12

            Label {
                text: "Reconnaissez vos appareils et fermez une session que vous n’utilisez plus."
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.bodySmall.font
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                ZorvaneButton {
                    objectName: "sessions-tab-active"
                    variant: (!root.screenState.historyTab) ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                    text: root.screenState.activeTabLabel
                    onClicked: root.screenState.historyTab = false
                }
                ZorvaneButton {
                    objectName: "sessions-tab-history"
                    variant: (root.screenState.historyTab) ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                    text: "Historique"
                    onClicked: root.screenState.historyTab = true
                }
            }
            SessionChangedBanner { visible: root.screenState.sessionChanged }
            ProgressBar {
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "sessions-error"
                visible: root.screenState.errorText.length > 0
                title: "Sessions indisponibles"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.screenState.canRefresh
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "sessions-empty"
                visible: !root.screenState.loading && root.screenState.errorText.length === 0
                         && !root.screenState.sessionChanged && root.screenState.cards.length === 0
                title: root.screenState.historyTab ? "Aucune session dans l’historique" : "Aucune session active à afficher"
                message: root.screenState.historyTab ? "Les sessions fermées ou expirées apparaîtront ici."
                                                     : "Actualisez pour vérifier les informations du serveur."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.cards
                delegate: SessionCard {
                    required property var modelData
                    card: modelData
                    onCloseRequested: (tokenId) => root.screenState.requestClose(tokenId)
                }
            }
        }
    }

    PageNotice { text: root.screenState.noticeText }

    ConfirmAccountActionDialog {
        id: confirmDialog
        parent: Overlay.overlay
        onAnswered: (confirmed) => root.screenState.answerConfirmation(confirmed)
    }
    Connections {
        target: root.screenState
        function onConfirmationRequested(title, message, confirmLabel) {
            confirmDialog.ask(title, message, confirmLabel)
        }
    }
}
