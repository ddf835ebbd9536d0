import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Appearance

// The page frame of the root workspace and the administration screens: a
// header band (product line, title, workspace switch, actions) above a
// scrolling body of bounded width, under the operation feedback overlay.
Page {
    id: root
    objectName: "root-scaffold"

    property string eyebrow: "ROOT"
    // True: the body keeps its natural height and scrolls; false: it fills
    // the rest of the viewport (bodies that scroll themselves).
    property bool scrollable: true
    // Extra header actions of the page.
    property list<Component> actions
    // The root workspace's interface switch and navigation, given by the
    // root workspace once it exists.
    property Component interfaceSwitcher: null
    property Component workspaceNavigation: null
    // The header's session-bound actions (bells, avatar), by their modules.
    property Component notificationBell: null
    property Component messageBell: null
    property Component avatarMenu: null
    // The page is the router's current one.
    property bool current: true
    // True on a page that its screen opened above itself: back emits
    // backRequested() instead of navigating.
    property bool handlesBack: false
    // The back button's tooltip, when it names where back leads.
    property string backLabel: "Retour"
    signal backRequested()
    default property alias body: bodyHolder.data

    readonly property var auth: WalletApp.auth
    property bool rootRole: auth !== null && auth.isRoot
    property bool sessionReady: auth !== null && auth.isInitialized && auth.isAuthenticated && !auth.isLocked
    // Root buttons keep their natural width, at least this tall.
    readonly property bool compactButtons: rootRole
    readonly property real buttonMinimumHeight: RootChrome.compactButtonHeight(-1)

    // Given to every button of the page through the attached frame values.
    ButtonFrame.compact: root.compactButtons
    ButtonFrame.minimumHeight: root.buttonMinimumHeight

    readonly property real pageMargin: RootChrome.pageMargin(width)
    readonly property bool headerStacked: RootChrome.headerStacked(width - 2 * pageMargin, WidgetStyle.textScale)

    padding: 0
    background: Rectangle { color: ZorvaneTheme.palette.appBackground }

    header: Rectangle {
        id: band
        objectName: "root-scaffold-header"
        color: ZorvaneTheme.palette.appBackgroundSecondary
        Behavior on color { ColorAnimation { duration: 200 } }
        implicitHeight: headerLayout.implicitHeight + 12 + 8

        GridLayout {
            id: headerLayout
            x: root.pageMargin
            y: 12
            width: band.width - 2 * root.pageMargin
            columns: root.headerStacked ? 1 : 2
            columnSpacing: 20
            rowSpacing: 8

            RowLayout {
                id: titleRow
                spacing: 0
                Layout.fillWidth: true
                HeaderBackButton {
                    visible: WidgetNavigator.canPop && !root.handlesBack
                    label: root.backLabel
                    Layout.rightMargin: 4
                }
                ToolButton {
                    objectName: "root-scaffold-back"
                    visible: root.handlesBack
                    Layout.rightMargin: 4
                    contentItem: ZorvaneIcon { name: "arrow_back"; color: ZorvaneTheme.palette.textPrimary }
                    ZorvaneToolTip {
                        visible: parent.hovered
                        text: root.backLabel
                    }
                    Accessible.name: root.backLabel
                    onClicked: root.backRequested()
                }
                ColumnLayout {
                    spacing: 3
                    Layout.fillWidth: true
                    Label {
                        objectName: "root-page-eyebrow"
                        textFormat: Text.PlainText
                        text: "ZORVANE / " + root.eyebrow
                        color: ZorvaneTheme.palette.primary
                        font.pixelSize: 10
                        font.weight: Font.ExtraBold
                        font.letterSpacing: 1.2
                    }
                    Label {
                        objectName: "root-page-title"
                        textFormat: Text.PlainText
                        text: RootChrome.pageTitle(root.title)
                        color: ZorvaneTheme.palette.textPrimary
                        font.pixelSize: 20
                        font.weight: Font.ExtraBold
                        lineHeight: 1.2
                        // Two lines before the ellipsis: a long title in a
                        // narrow window stays whole.
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }
                Loader {
                    active: root.rootRole && root.interfaceSwitcher !== null
                    sourceComponent: root.interfaceSwitcher
                }
                // The root module's switcher when the page gives none.
                Loader {
                    active: root.rootRole && root.interfaceSwitcher === null
                        && RootChrome.interfaceSwitcherUrl.toString().length > 0
                    source: active ? RootChrome.interfaceSwitcherUrl : ""
                }
            }

            Flow {
                id: actionFlow
                objectName: "root-scaffold-actions"
                spacing: 2
                layoutDirection: Qt.LeftToRight
                Layout.alignment: root.headerStacked ? Qt.AlignLeft | Qt.AlignVCenter : Qt.AlignRight | Qt.AlignVCenter
                Layout.maximumWidth: headerLayout.width
                Layout.preferredWidth: Math.min(implicitWidthOfItems, headerLayout.width)
                readonly property real implicitWidthOfItems: sessionActions.implicitWidth + navigationLoader.implicitWidth
                    + pageActions.implicitWidth + 8

                HeaderActionButtons {
                    id: sessionActions
                    sessionReady: root.sessionReady
                    notificationBell: root.notificationBell
                    messageBell: root.messageBell
                    avatarMenu: root.avatarMenu
                    avatarSize: 44
                }
                Loader {
                    id: navigationLoader
                    active: root.rootRole && (root.workspaceNavigation !== null
                        || RootChrome.workspaceNavigationUrl.toString().length > 0)
                    sourceComponent: root.workspaceNavigation
                    Component.onCompleted: {
                        // The root module's menu when the page gives none.
                        if (root.workspaceNavigation === null && RootChrome.workspaceNavigationUrl.toString().length > 0)
                            source = RootChrome.workspaceNavigationUrl
                    }
                }
                Row {
                    id: pageActions
                    spacing: 2
                    Repeater {
                        model: root.actions
                        // Centred on the row: a small information button
                        // beside the taller icon buttons sat at their top.
                        delegate: Loader {
                            required property var modelData
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            sourceComponent: modelData
                        }
                    }
                }
            }
        }
    }

    OperationFeedbackOverlay {
        id: overlay
        anchors.fill: parent
        current: root.current

        Flickable {
            id: scroller
            objectName: "root-scaffold-body"
            anchors.fill: parent
            clip: true
            // Scrolls also when the content fits.
            boundsBehavior: Flickable.DragAndOvershootBounds
            interactive: true
            contentWidth: width
            contentHeight: Math.max(height + 1, bodyFrame.height + 16 + 24)
            ScrollBar.vertical: ScrollBar {}

            Item {
                id: bodyFrame
                x: root.pageMargin + (scroller.width - 2 * root.pageMargin - width) / 2
                y: 16
                width: Math.max(0, Math.min(scroller.width - 2 * root.pageMargin, RootChrome.maxContentWidth))
                height: root.scrollable ? bodyHolder.childrenRect.height : Math.max(0, scroller.height - 16 - 24)

                Item {
                    id: bodyHolder
                    anchors.fill: parent
                }
            }
        }
    }
}
