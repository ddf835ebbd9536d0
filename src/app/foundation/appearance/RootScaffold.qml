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
    // The name the body's scroll position is kept under: a page that shows
    // one of several bodies names the one shown, and each name keeps its own
    // position (a name seen for the first time starts at the top).
    property string scrollKey: ""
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

    header: RootHeaderBand {
        title: root.title
        eyebrow: root.eyebrow
        actions: root.actions
        interfaceSwitcher: root.interfaceSwitcher
        workspaceNavigation: root.workspaceNavigation
        notificationBell: root.notificationBell
        messageBell: root.messageBell
        avatarMenu: root.avatarMenu
        handlesBack: root.handlesBack
        backLabel: root.backLabel
        rootRole: root.rootRole
        sessionReady: root.sessionReady
        onBackRequested: root.backRequested()
    }

    onScrollKeyChanged: scrollMemory.follow()
    QtObject {
        id: scrollMemory
        property var offsets: ({})
        property string shown: ""
        property real pending: 0
        property bool restoring: false
        function follow() {
            offsets[shown] = scroller.contentY
            shown = root.scrollKey
            pending = offsets[shown] !== undefined ? offsets[shown] : 0
            restoring = true
            apply()
        }
        // The new body grows as it is laid out: the position is applied
        // again until it is reached or the user scrolls.
        function apply() {
            if (!restoring)
                return
            scroller.contentY = Math.min(pending, Math.max(0, scroller.contentHeight - scroller.height))
            if (scroller.contentY >= pending)
                restoring = false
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
            onContentHeightChanged: scrollMemory.apply()
            onMovementStarted: scrollMemory.restoring = false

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
