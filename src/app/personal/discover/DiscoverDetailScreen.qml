import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Discover

// One publication of the directory with its save, follow and service actions.
FocusedFlowScaffold {
    id: root
    objectName: "discover-detail-screen"
    title: "Publication"
    property string kind: ""
    property string reference: ""
    property string location: ""
    property AuthProvider auth: WalletApp.auth
    readonly property DiscoverDetailScreenState screenState: DiscoverDetailScreenState {
        kind: root.kind
        reference: root.reference
        location: root.location
        auth: root.auth
        onNavigationRequested: (route, push) => push ? WidgetNavigator.push(route) : WidgetNavigator.go(route)
    }
    handlesBack: true
    onBackRequested: WidgetNavigator.back("/discover")
    Component.onCompleted: screenState.start()

    Item {
        anchors.fill: parent

        BusyIndicator {
            anchors.centerIn: parent
            running: root.screenState.loadState === DiscoverDetailScreenState.Loading
            visible: running
        }

        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 32
            visible: root.screenState.loadState === DiscoverDetailScreenState.Missing
                     || root.screenState.loadState === DiscoverDetailScreenState.Failed
            spacing: 12
            Label {
                objectName: "discover-detail-failure"
                textFormat: Text.PlainText
                text: root.screenState.loadState === DiscoverDetailScreenState.Missing
                      ? "Cette publication n’est plus disponible."
                      : "Impossible de charger cette publication."
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ZorvaneButton {
                variant: ZorvaneButton.Outlined
                visible: root.screenState.loadState === DiscoverDetailScreenState.Failed
                text: "Réessayer"
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.screenState.retry()
            }
        }

        Flickable {
            anchors.fill: parent
            visible: root.screenState.loadState === DiscoverDetailScreenState.Loaded && root.screenState.hasScope
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                DiscoverCard {
                    objectName: "discover-detail-card"
                    card: root.screenState.card
                    tappable: false
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "discover-detail-save"
                    variant: ZorvaneButton.Outlined
                    iconName: root.screenState.saved ? "star" : "star_border"
                    text: root.screenState.saveButtonText
                    enabled: root.screenState.canToggleSaved
                    Layout.fillWidth: true
                    onClicked: root.screenState.toggleSaved()
                }
                ColumnLayout {
                    visible: root.screenState.showFollow
                    Layout.fillWidth: true
                    spacing: 6
                    ZorvaneButton {
                        objectName: "discover-detail-follow"
                        variant: ZorvaneButton.Outlined
                        text: (root.screenState.following ? "♪ " : "○ ") + root.screenState.followButtonText
                        enabled: root.screenState.canToggleFollow
                        Layout.fillWidth: true
                        onClicked: root.screenState.followAction()
                    }
                    Label {
                        visible: root.screenState.signedIn
                        text: "Le rappel apparaît dans la cloche de Zorvane pendant les 24 heures précédant la fin. Activez les rappels dans vos préférences."
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                }
                ZorvaneButton {
                    objectName: "discover-detail-service"
                    variant: ZorvaneButton.Filled
                    visible: root.screenState.serviceButtonText.length > 0
                    text: root.screenState.serviceButtonText
                    Layout.fillWidth: true
                    onClicked: root.screenState.serviceAction()
                }
            }
        }

        DiscoverMessageBar { text: root.screenState.messageText }
    }
}
