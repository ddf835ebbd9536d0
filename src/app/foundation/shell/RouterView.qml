import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Widgets

// What the router shows: the top-level pages and, inside the navigation
// shell, one page stack per branch, each made at its first visit and kept
// alive while another branch is shown.
Item {
    id: root
    property AppRouter router: null

    // Escape and the system back key go back as the page's header does,
    // and are refused while the page waits. A popup keeps its own Escape:
    // its keys never reach the pages.
    focus: true
    Keys.onPressed: (event) => {
        if ((event.key === Qt.Key_Escape || event.key === Qt.Key_Back) && root.router)
            event.accepted = root.router.systemBack()
    }
    // After a page change that left the focus nowhere (the focused item went
    // with its page), the keys come back here.
    function reclaimFocus() {
        const focused = Window.activeFocusItem
        if (!focused || focused === Window.contentItem)
            root.forceActiveFocus()
    }
    Connections {
        target: root.router
        function onLocationChanged() { Later.invoke(root, "reclaimFocus") }
    }
    // The mouse's back button does the same.
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: if (root.router) root.router.systemBack()
    }

    // The account-hold strip a module gave the shell, above every page.
    Component {
        id: holdBanner
        Loader { source: ShellSlots.holdBanner }
    }

    // A modal popup over the pages makes none of them the current route.
    ModalPopupStack {
        id: modals
        overlay: root.Overlay.overlay
    }
    Binding {
        target: root.router
        when: root.router !== null
        property: "modalCovered"
        value: modals.depth > 0
    }

    Repeater {
        model: root.router ? root.router.rootPages : null
        delegate: Item {
            id: entry
            required property RouterPage page
            required property int index
            anchors.fill: parent
            z: index
            visible: page.pageState.shown

            Loader {
                anchors.fill: parent
                active: !entry.page.isShell
                sourceComponent: RouterPageView { page: entry.page }
            }

            // The navigation shell, loaded by address once a session shows
            // it: nothing of the shell, its bar and its sidebar is loaded
            // on the sign-in and lock pages.
            Loader {
                anchors.fill: parent
                active: entry.page.isShell
                // Made with its router (the pages' own, fixed for this
                // entry) rather than given it afterwards.
                Component.onCompleted: setSource("qrc:/qt/qml/Zorvane/Shell/RouterShell.qml",
                                                 { router: root.router, holdBanner: holdBanner })
            }
        }
    }
}
