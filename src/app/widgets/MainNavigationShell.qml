import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The frame around the pages of the branches: the destinations of the
// role, the bottom dock or the root sidebar, the profile-completion strip
// and the account-hold banner. The router gives the branch navigators as
// content and the location through `shellState`; choosing a destination asks
// WidgetNavigator to go there.
Rectangle {
    id: root
    objectName: "main-navigation-shell"
    // Inputs from the session holders and the router.
    property alias shellState: shellStateObject
    property Component accountHoldBanner: null
    default property alias branches: branchHolder.data

    // Transparent over the appearance backdrop, which paints the ambient
    // gradient only on workspace routes or for an appearance with glass or
    // a graphic; in the public space a plain appearance draws no backdrop.
    readonly property bool backdropShown: ZorvaneTheme.isWorkspace || shellBackdrop.decorated
    color: backdropShown ? "transparent" : ZorvaneTheme.palette.appBackground

    ZorvanePageBackdrop {
        id: shellBackdrop
        objectName: "main-navigation-backdrop"
        anchors.fill: parent
        visible: root.backdropShown
        ambient: ZorvaneTheme.isWorkspace || shellBackdrop.decorated
    }

    MainNavigationShellState {
        id: shellStateObject
        windowWidth: root.width
        textScale: WidgetStyle.textScale
        keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
        onGoRequested: route => WidgetNavigator.go(route)
        onPushRequested: route => WidgetNavigator.push(route)
    }

    // The pages that run under the strip and the bar keep room for them.
    Binding {
        target: WidgetStyle
        property: "bottomOverlay"
        value: shellStateObject.bodyExtendsUnderBar && bottomArea.visible ? bottomArea.height : 0
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            active: shellStateObject.signedIn && root.accountHoldBanner !== null
            sourceComponent: root.accountHoldBanner
            Layout.fillWidth: true
        }

        Item {
            id: mainArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            RootSidebar {
                id: sidebar
                visible: shellStateObject.sidebarVisible
                width: visible ? 214 : 0
                height: parent.height
                destinations: shellStateObject.destinations
                selectedIndex: shellStateObject.selectedIndex
                onSelected: index => shellStateObject.choose(index)
            }
            Item {
                id: branchHolder
                anchors.left: sidebar.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.bottomMargin: shellStateObject.bodyExtendsUnderBar ? -bottomArea.height : 0
            }
        }

        ColumnLayout {
            id: bottomArea
            spacing: 0
            Layout.fillWidth: true
            visible: !shellStateObject.chromeHidden
            z: 1

            Rectangle {
                visible: shellStateObject.stripVisible
                Layout.fillWidth: true
                implicitHeight: 36
                color: ZorvaneTheme.palette.surface
                ZorvaneButton {
                    objectName: "dashboard-profile-completion"
                    variant: ZorvaneButton.Text
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    height: parent.height
                    topPadding: 4
                    bottomPadding: 4
                    text: shellStateObject.stripLabel
                    onClicked: shellStateObject.pressStrip()
                }
            }
            ProfileProgressBar {
                objectName: "dashboard-kyc-progress"
                visible: shellStateObject.progressVisible
                value: shellStateObject.progressValue
                Layout.fillWidth: true
                Layout.preferredHeight: 2
            }
            AnchoredNavigationBar {
                visible: shellStateObject.bottomBarVisible && items.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? implicitHeight : 0
                items: shellStateObject.destinations
                selectedIndex: shellStateObject.selectedIndex
                maxVisible: shellStateObject.maxVisible
                onSelected: index => shellStateObject.choose(index)
            }
        }
    }
}
