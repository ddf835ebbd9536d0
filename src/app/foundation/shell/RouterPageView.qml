import QtQuick
import QtQuick.Controls
import Zorvane.Auth
import Zorvane.Shell
import Zorvane.Widgets

// One page of the router: its screen (inside the admin capability gate when
// the route asks for one), kept while the router keeps the page. A screen
// that fails to build is replaced by the friendly error view; the failure
// goes to the debug console only. A page shown takes the focus on its
// first control (or on the control its screen names `initialFocus`), so
// that the keys and a screen reader start on the page, not where the last
// one left them; a popup open over it keeps its own.
Item {
    id: root
    required property RouterPage page
    property bool failed: false
    property Item screen: null

    visible: page !== null && page.pageState.shown
    // The control of this page that had the focus last.
    property Item lastFocused: null
    // The control that had it when the page was last left (the one that
    // opened the next page).
    property Item leftFrom: null
    Connections {
        target: root.visible ? root.Window.window : null
        function onActiveFocusItemChanged() {
            const focused = root.Window.activeFocusItem
            if (focused && focused.activeFocusOnTab && root.holds(focused, root))
                root.lastFocused = focused
        }
    }
    onVisibleChanged: {
        if (visible) {
            KeysLanding.pageShown(root)
            focusing.begin()
            return
        }
        root.leftFrom = root.lastFocused
        if (root.page)
            KeysLanding.leftFrom(String(root.page.source), root.lastFocused && !root.inNotice(root.lastFocused)
                                 ? root.lastFocused.objectName : "")
        // Hidden, the page lets go of the focus it holds in its scopes: a
        // popup closing afterwards gives the focus back down that chain,
        // which would end on this page, out of sight (a reader then names
        // the page gone). Shown again, it gives the focus back itself.
        for (let i = 0; i < root.children.length; ++i)
            root.children[i].focus = false
    }

    function holds(item, ancestor) {
        for (let up = item; up; up = up.parent) {
            if (up === ancestor)
                return true
        }
        return false
    }
    // Whether `item` lies in a notice's card (not in the page its overlay
    // wraps: a page frame holds its content inside the notices' overlay).
    function inNotice(item) {
        for (let up = item; up; up = up.parent) {
            if (up.objectName === "operation-feedback-banner")
                return true
        }
        return false
    }
    // The action of a notice shown on this page ("Reçu"), if any.
    function noticeAction(item) {
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.objectName === "operation-feedback-action" && child.enabled)
                return child
            const inner = noticeAction(child)
            if (inner)
                return inner
        }
        return null
    }
    // Set when the page is shown: the first try gives the focus to the
    // page's own choice even where something else put it in the page on the
    // way (a closing popup handing it to the window's first control, the
    // header's theme toggle, as the sign-out's confirmation does).
    property bool arriving: false
    // The control it had when it was left, as it was when it came back (not
    // one the focus was put on on the way).
    property Item keptOnLeaving: null
    // The control the page gives the focus to when it comes: the one it had
    // when left, else the one its screen names.
    function ownChoice() {
        const kept = root.keptOnLeaving
        if (kept && kept.visible && kept.enabled && holds(kept, root))
            return kept
        const named = root.screen && root.screen.initialFocus !== undefined ? root.screen.initialFocus : null
        return named && named.visible && named.enabled ? named : null
    }
    // The control the keys land on when what had them has gone (a notice's
    // "Reçu" pressed, the receipt it opened closed): the one it had when
    // it was left (the control that opened the page gone home), else the
    // one the person brought them to last.
    function keysReturnTo() {
        const kept = root.leftFrom
        if (kept && kept.visible && holds(kept, root) && !inNotice(kept))
            return kept
        // A page made anew in place of the one left: its control of the
        // same name.
        const name = root.page ? KeysLanding.leftFromName(String(root.page.source)) : ""
        const again = name.length > 0 ? controlNamed(root, name) : null
        if (again)
            return again
        const last = root.lastFocused
        if (last && last.visible && last.enabled && holds(last, root) && !inNotice(last))
            return last
        return null
    }
    function controlNamed(item, name) {
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.objectName === name && child.activeFocusOnTab)
                return child
            const inner = controlNamed(child, name)
            if (inner)
                return inner
        }
        return null
    }
    // True once the focus is on the page (or a popup over it).
    function focusFirstControl() {
        if (!root.visible || !root.Window.window)
            return false
        const focused = root.Window.activeFocusItem
        // A popup holds the focus (one the page opened, or one closing over
        // the page that led here, which hands the focus on as it goes):
        // the page waits for it.
        if (focused && holds(focused, root.Overlay.overlay))
            return false
        const arrived = root.arriving
        root.arriving = false
        if (arrived && focused && holds(focused, root) && !inNotice(focused)) {
            // The control it names shows a little later (the sign-in's
            // fields once the session's restore has answered): waited for.
            const named = root.screen && root.screen.initialFocus !== undefined ? root.screen.initialFocus : null
            if (!root.keptOnLeaving && named && !named.visible && focusing.left > 1) {
                root.arriving = true
                return false
            }
            const choice = ownChoice()
            if (choice && choice !== focused && !holds(focused, choice)) {
                choice.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason)
                return true
            }
        }
        if (focused && holds(focused, root))
            return true
        // A notice's action given the focus ("Reçu" after an operation that
        // led here) keeps it: the outcome is what the person reads first.
        if (focused && focused.visible && focused.activeFocusOnTab && inNotice(focused))
            return true
        // The operation's page went with the "Reçu" the keyboard was
        // given: this page's notice of the same outcome takes it.
        const action = KeyboardUse.active ? noticeAction(root) : null
        if (action) {
            action.forceActiveFocus(Qt.TabFocusReason)
            return true
        }
        // Come back to, the page gives the focus back to the control it
        // had when left (the card that opened a tool), not to its first.
        const kept = root.lastFocused
        if (kept && kept.visible && kept.enabled && holds(kept, root)) {
            kept.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason)
            return true
        }
        const named = root.screen && root.screen.initialFocus !== undefined ? root.screen.initialFocus : null
        // The control the screen names shows a little later (the sign-in's
        // fields once the session's restore has answered): waited for,
        // rather than giving the focus to the header's first button.
        if (named && !named.visible && focusing.left > 1)
            return false
        const first = named && named.visible ? named : root.nextItemInFocusChain(true)
        if (!first || first === root || !holds(first, root))
            return false
        first.forceActiveFocus(Qt.OtherFocusReason)
        return true
    }
    // A page whose controls come a little later (behind a permission check,
    // once its data is there) is tried again for a few seconds.
    Timer {
        id: focusing
        property int left: 0
        function begin() {
            KeysLanding.pageShown(root)
            left = 40
            if (!root.arriving)
                root.keptOnLeaving = root.lastFocused
            root.arriving = true
            restart()
        }
        interval: 150
        repeat: true
        onTriggered: if (root.focusFirstControl() || --left <= 0) stop()
    }

    Component {
        id: screenComponent
        Loader {
            anchors.fill: parent
            source: root.page ? root.page.source : ""
            onLoaded: {
                root.page.attach(item)
                root.screen = item
                focusing.begin()
            }
            onStatusChanged: {
                root.failed = status === Loader.Error
                if (status === Loader.Error)
                    root.page.reportRenderError(root)
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.page !== null && root.page.gateCapability.length === 0
        sourceComponent: screenComponent
    }

    Loader {
        anchors.fill: parent
        active: root.page !== null && root.page.gateCapability.length > 0
        sourceComponent: AdminPermissionGate {
            capability: root.page.gateCapability
            role: WalletApp.auth ? WalletApp.auth.userType : ""
            provider: WalletApp.adminPermissions
            content: screenComponent
        }
    }

    // Made only for a page that failed, and loaded by address: every page
    // would otherwise build it, and the first frame load its file.
    OnDemandLoader {
        objectName: "router-page-error"
        anchors.fill: parent
        wanted: root.failed
        source: "qrc:/qt/qml/Zorvane/Widgets/FriendlyErrorView.qml"
        onLoaded: item.goHome.connect(() => WalletApp.goHome())
    }
}
