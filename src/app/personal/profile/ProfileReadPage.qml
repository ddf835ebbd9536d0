import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Profile

// What every profile read page shares: the loading, error and content
// states, pull to refresh, the back fallback and the opener of routes.
FocusedFlowScaffold {
    id: root
    required property string page
    default property alias pageContent: column.data
    readonly property ProfilePageState screenState: ProfilePageState { page: root.page; current: root.current }
    readonly property var profile: screenState.profile
    title: screenState.title
    handlesBack: true
    maxWidth: 720
    onBackRequested: WidgetNavigator.back(screenState.fallbackRoute)

    Connections {
        target: root.screenState
        function onOpenRequested(route) { WidgetNavigator.push(route) }
    }

    flowBody: Item {
        anchors.fill: parent
        BusyIndicator {
            objectName: "profile-page-loading"
            visible: root.screenState.loading
            running: visible
            anchors.centerIn: parent
            Accessible.name: "Chargement du profil"
        }
        ProfileLoadError {
            visible: !root.screenState.loading && (root.screenState.failed || !root.screenState.hasProfile)
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            onRetry: root.screenState.load()
        }
        Flickable {
            id: flick
            objectName: "profile-page-content"
            visible: !root.screenState.loading && root.screenState.hasProfile
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 40
            clip: true
            onDragEnded: if (contentY < -70) root.screenState.load()
            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 14
            }
        }
        Label {
            objectName: "profile-page-notice"
            visible: root.screenState.noticeText.length > 0
            textFormat: Text.PlainText
            text: root.screenState.noticeText
            color: ZorvaneTheme.palette.textPrimary
            padding: 12
            background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 8; border.color: ZorvaneTheme.palette.border }
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottomMargin: 16
        }
    }
}
