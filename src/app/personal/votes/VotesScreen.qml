import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// The public votes, one card each, refreshed silently every 6 seconds while
// the page is shown.
ZorvaneSliverScaffold {
    id: root
    objectName: "votes-screen"
    readonly property VotesScreenState screenState: VotesScreenState {
        pageCurrent: root.current
    }

    title: "Votes"
    maxContentWidth: 760
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    refreshEnabled: true
    refreshing: screenState.isLoading
    onRefreshRequested: screenState.reload()
    Component.onCompleted: Later.invoke(screenState, "reload")
    actions: [
        ZorvaneToolButton {
            objectName: "votes-refresh"
            enabled: !root.screenState.isLoading
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    ColumnLayout {
        width: Math.min(parent.width - 40, 760)
        x: (parent.width - width) / 2
        spacing: 0

        Item { implicitHeight: 20 }
        OperationStatusBanner {
            title: "Votes Zorvane"
            message: "Suivez les concours, soutenez vos candidats et rechargez votre compte avant les votes payants."
            tone: OperationFeedbackTone.Info
            Layout.fillWidth: true
        }
        Item { implicitHeight: 14 }
        OperationStatusBanner {
            objectName: "votes-error"
            visible: root.screenState.errorText.length > 0
            title: "Erreur"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
            Layout.bottomMargin: 14
        }
        OperationStatusBanner {
            objectName: "votes-loading"
            visible: root.screenState.showLoading
            title: "Chargement"
            message: "Recuperation des votes en cours..."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "votes-empty"
            visible: root.screenState.showEmpty
            title: "Aucun vote public"
            message: "Les votes valides par Zorvane apparaitront ici."
            tone: OperationFeedbackTone.Warning
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState.cards
            delegate: VoteCard {
                required property var modelData
                objectName: "vote-card-" + modelData.voteId
                card: modelData
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                onAction: kind => WidgetNavigator.push(root.screenState.route(kind, modelData.voteId))
            }
        }
        Item { implicitHeight: 150 }
    }
}
