import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zorvane.Widgets

// What a screen reader and the keyboard need of a dialog, sheet, menu or
// popup: the popup is named by `name` (its title; Qt names none), and once
// it is closed the focus goes back to the control that opened it (Qt leaves
// it on the window, where nothing is focused, and the keyboard does
// nothing until the next click).
//     ZorvanePopupAccess { popup: root; name: root.title }
// The control that opened it is what had the focus when it opened, or,
// when that was no control (a button busy by then, so disabled, lost the
// focus the click had given it), the control the pointer pressed last.
// Closed, the popup gives the focus back to it if it can still take it,
// else to what had the focus, else to the first control of the page it
// stood in: never to nothing.
// A popup opened from another one (a confirmation asked from a menu entry)
// comes back to the entry's popup's opener: the popup that closes while
// another one holds the focus waits until the focus comes out of every
// popup, then gives it back.
QtObject {
    id: access
    property T.Popup popup: null
    property string name: ""
    // What it adds to its name (a subtitle), read after it.
    property string description: ""
    // The control that opened the popup.
    property Item opener: null
    // What had the focus when it opened, when that was another control.
    property Item focusedAtOpening: null
    // The control that started the step whose follow-up opened it.
    property Item stepStart: null
    // The opener's parents when it opened, nearest first: the page to look
    // in when the opener has gone.
    property var openerParents: []
    // The opener to give the focus back to once no popup holds it.
    property Item pending: null
    // Whether the popup was opened from the keyboard (no press came after
    // the last key): the focus then comes back with its visible frame.
    property bool openedByKeys: false
    readonly property QtObject window: popup && popup.parent ? popup.parent.Window.window : null

    function publishName() {
        const frame = popup && popup.contentItem ? popup.contentItem.parent : null
        if (frame) {
            frame.Accessible.name = AccessibleText.spoken(name)
            frame.Accessible.description = description
        }
    }
    onNameChanged: publishName()
    onDescriptionChanged: publishName()
    onPopupChanged: publishName()
    Component.onCompleted: {
        publishName()
        if (window)
            PressedControl.follow(window)
    }
    // The presses of its window are watched from the popup's making on:
    // the press that opens it comes before it asks what was pressed.
    onWindowChanged: if (window) PressedControl.follow(window)

    // A popup opened by a press ignores a press outside it (and its
    // release) for a double
    // click's time: the second press of a double click on the control that
    // opened it lands on the veil, which would close it at once (a sheet
    // that opens and goes, or a review closed under the person's hand). Its
    // own close policy comes back after, binding and all.
    property int policyAtOpening: 0
    // What closes a popup on a press or its release outside it (a sheet
    // closes on the release).
    readonly property int outside: T.Popup.CloseOnPressOutside | T.Popup.CloseOnPressOutsideParent
                                   | T.Popup.CloseOnReleaseOutside | T.Popup.CloseOnReleaseOutsideParent
    property bool settling: false
    readonly property Binding outsidePressesHeld: Binding {
        target: access.popup
        property: "closePolicy"
        when: access.settling && access.popup !== null
        value: access.policyAtOpening & ~access.outside
        restoreMode: Binding.RestoreBindingOrValue
    }
    readonly property Timer settle: Timer {
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: access.settling = false
    }
    // Its second press lands inside the popup as well, on whatever opens
    // under the pointer (the "Annuler" of a dialog, an entry of a menu):
    // for a double click's time after a popup opened by a press, a press
    // inside it where that press was does nothing either. A press elsewhere
    // in it is the person's next gesture, and goes through.
    property bool fresh: false
    property point openedAt: Qt.point(0, 0)
    property Item pressGuard: null
    readonly property Timer freshness: Timer {
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: access.fresh = false
    }
    readonly property Component pressGuardMaker: Component {
        MouseArea {
            id: guard
            anchors.fill: parent
            z: 100000
            enabled: access.fresh
            acceptedButtons: Qt.AllButtons
            onPressed: (mouse) => {
                const at = guard.mapToItem(null, mouse.x, mouse.y)
                const near = Qt.styleHints.mouseDoubleClickDistance
                mouse.accepted = Math.abs(at.x - access.openedAt.x) <= near
                                 && Math.abs(at.y - access.openedAt.y) <= near
            }
        }
    }
    function holdInsidePresses() {
        const frame = popup && popup.contentItem ? popup.contentItem.parent : null
        if (!frame)
            return
        if (!pressGuard || pressGuard.parent !== frame)
            pressGuard = pressGuardMaker.createObject(frame)
        openedAt = window ? PressedControl.lastPressAt(window) : Qt.point(-1000, -1000)
        fresh = true
        freshness.restart()
    }
    function holdOutsidePresses() {
        if (!popup || settling)
            return
        if ((popup.closePolicy & outside) === 0)
            return
        policyAtOpening = popup.closePolicy
        settling = true
        settle.restart()
    }

    readonly property Connections watcher: Connections {
        target: access.popup
        function onAboutToShow() {
            access.awaited = null
            access.publishName()
            access.holdOutsidePresses()
            if (access.pending)
                access.pending = null
            const win = access.window
            const focused = win ? win.activeFocusItem : null
            const control = focused && focused !== win.contentItem && focused.activeFocusOnTab
                    && !access.isInside(focused) ? focused : null
            const pressed = win ? PressedControl.lastIn(win) : null
            // A follow-up of a step opened it (a "Reçu", maybe gone with
            // its notice already): the control that started the step.
            access.stepStart = KeyboardUse.takeHandedFrom(control ? control : pressed)
            access.openedByKeys = (control !== null || access.stepStart !== null) && pressed === null && KeyboardUse.active
            // Opened by the pointer (its last input a press, whether or
            // not the control pressed is still there).
            if (!KeyboardUse.active)
                access.holdInsidePresses()
            access.opener = control ? control
                                    : pressed && !access.isInside(pressed) ? pressed
                                    : focused && focused !== win.contentItem && !access.isInside(focused) ? focused
                                    : null
            access.focusedAtOpening = control && control !== access.opener ? control : null
            const parents = []
            for (let up = access.opener ? access.opener.parent : null; up && up !== (win ? win.contentItem : null); up = up.parent)
                parents.push(up)
            access.openerParents = parents
        }
        function onOpened() { Later.invoke(access, "takeFocus") }
        function onClosed() {
            // The opener, when it is a control still there; else what had
            // the keys, else the control that started the step the opener
            // followed; a page that held them (its control gone) is the
            // last of all.
            const start = access.stepStart
            access.stepStart = null
            const openerControl = access.usable(access.opener) && access.opener.activeFocusOnTab
            const back = openerControl ? access.opener
                       : access.usable(access.focusedAtOpening) ? access.focusedAtOpening
                       : access.usable(start) && start.activeFocusOnTab && !KeysLanding.passedOver(start) ? start
                       : access.usable(access.opener) && !access.holdsControls(access.opener) ? access.opener
                       : null
            const busy = !back && access.awaitable(access.opener) ? access.opener : null
            access.opener = null
            access.focusedAtOpening = null
            if (busy) {
                // The control that started the step is still there, busy
                // with it (a PIN given, the write under way): the keys wait
                // for it, never falling meanwhile on the page's first
                // control (its account banner, where Return opens the
                // account switcher).
                access.openerParents = []
                access.awaited = busy
                return
            }
            if (!back) {
                // The opener is gone: once the popups that close with this
                // one have given the focus back (a menu that opened it waits
                // for it), a control of the page takes it if nothing does.
                Later.invoke(access, "focusThePage")
                return
            }
            access.openerParents = []
            if (access.insideAnyPopup(access.window ? access.window.activeFocusItem : null))
                access.pending = back
            else
                access.giveBack(back)
        }
    }

    // Once shown, the popup holds the keyboard: a control inside it that
    // has the focus is told again to a screen reader (it took the focus
    // while the popup was still coming in, unseen); when the focus stayed
    // behind (on the page, or on the popup's own frame), the first control
    // inside takes it.
    function takeFocus() {
        const win = access.window
        if (!win || !popup || !popup.visible)
            return
        const focused = win.activeFocusItem
        const frame = popup.contentItem ? popup.contentItem.parent : null
        if (!frame)
            return
        // A menu opened from the keys starts on its first entry, told as
        // the focus (its list alone is told as the bare menu, and the first
        // arrow would only then reach an entry); opened by a press, its
        // keys start on its list: the first arrow reaches its first entry.
        if (popup instanceof T.Menu && access.openedByKeys && popup.currentIndex < 0) {
            const entry = access.firstEntry()
            if (entry >= 0) {
                popup.currentIndex = entry
                popup.itemAt(entry).forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        const onItsList = popup instanceof T.Menu && focused && access.isInside(focused)
        if (onItsList || (focused && focused !== frame && focused !== popup.contentItem && focused.visible && access.isInside(focused))) {
            AccessibleEvents.focus(focused)
            return
        }
        // Only a modal popup takes the keyboard from another one.
        if (focused && !access.isInside(focused) && access.insideAnyPopup(focused) && !popup.modal)
            return
        // The control the popup names for the focus (`focus: true`; a
        // dialog's button row marks its first button so on its own, which
        // says nothing), else its first field (what is typed at once goes
        // there, never to its "Annuler"), else its accepting button, else
        // its first control.
        const buttons = popup.footer !== undefined ? popup.footer : null
        const first = access.firstControlIn(frame, true, buttons) || access.firstFieldIn(frame)
                      || access.acceptButton() || access.firstControlIn(frame, false, null)
        if (first)
            first.forceActiveFocus(access.openedByKeys ? Qt.TabFocusReason : Qt.PopupFocusReason)
    }

    // The control with the keys inside the popup goes hidden (the popup
    // shows its next step in place of the one it was on: a form read over
    // before the PIN): the step now shown takes them, never a field hidden
    // with the step that went, where the keys do nothing and Tab leaves.
    property Item keysInside: null
    readonly property Connections insideFocusWatcher: Connections {
        target: access.popup && access.popup.visible ? access.window : null
        function onActiveFocusItemChanged() {
            const now = access.window ? access.window.activeFocusItem : null
            access.keysInside = now && access.isInside(now) ? now : null
        }
    }
    readonly property Connections hiddenWatcher: Connections {
        target: access.keysInside
        function onVisibleChanged() {
            if (access.keysInside && !access.keysInside.visible)
                Later.invoke(access, "takeFocus")
        }
    }

    // The index of a menu's first entry that takes the keys, or -1.
    function firstEntry() {
        for (let i = 0; i < popup.count; ++i) {
            const entry = popup.itemAt(i)
            if (entry && entry.visible && entry.enabled && entry.focusPolicy !== Qt.NoFocus)
                return i
        }
        return -1
    }

    // A dialog's accepting button (its "Confirmer"): where a review that
    // names no control starts, with its summary as its description.
    function acceptButton() {
        const footer = popup.footer !== undefined ? popup.footer : null
        if (!footer || !footer.visible || footer.count === undefined || footer.itemAt === undefined)
            return null
        for (let i = 0; i < footer.count; ++i) {
            const button = footer.itemAt(i)
            if (button && button.visible && button.enabled && button.activeFocusOnTab
                    && (button.DialogButtonBox.buttonRole === DialogButtonBox.AcceptRole
                        || button.DialogButtonBox.buttonRole === DialogButtonBox.YesRole))
                return button
        }
        return null
    }

    // The first control the keyboard reaches in `item`, in the order its
    // children are drawn (a sheet's top bar, then its content); with
    // `named`, the first that asks for the focus, outside `skipped`.
    function firstControlIn(item, named, skipped) {
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible || !child.enabled || (skipped && child === skipped))
                continue
            if (child.activeFocusOnTab && (!named || child.focus))
                return child
            // A control made of a scope of its own (a text area's box)
            // names its inner field for the focus within itself only: the
            // popup did not name it.
            if (named && child instanceof FocusScope && !child.focus)
                continue
            const inner = access.firstControlIn(child, named, skipped)
            if (inner)
                return inner
        }
        return null
    }

    // The first field in `item` that takes what is typed, in the order its
    // children are drawn.
    function firstFieldIn(item) {
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible || !child.enabled)
                continue
            if ((child instanceof TextInput || child instanceof TextEdit) && !child.readOnly && child.activeFocusOnTab)
                return child
            const inner = access.firstFieldIn(child)
            if (inner)
                return inner
        }
        return null
    }

    // Gives the focus to the first control of the page the opener stood in
    // (else of the window) when nothing outside the popups holds it.
    function focusThePage() {
        const win = access.window
        const parents = access.openerParents
        access.openerParents = []
        if (!win || (access.popup && access.popup.visible))
            return
        // A control has it already, or a popup still holds it. A page
        // that holds it (the control that had it went away with its row)
        // is no control: the keyboard would do nothing there.
        const focused = win.activeFocusItem
        if (access.pending || (focused && focused !== win.contentItem && focused.visible && focused.activeFocusOnTab))
            return
        // An opener that stood in a dialog still open (a scan tile that
        // gave way to what it scanned) leaves the focus in that dialog:
        // the page behind it is veiled.
        const home = parents.length > 0 ? access.frameOf(parents[0]) : null
        const stays = home && home.visible ? home : null
        // An opener that stood outside the page shown (a notice's "Reçu",
        // a page gone home) leaves the keys to that page's own landing.
        const page = stays ? null : KeysLanding.shownPage(win)
        for (let i = 0; i <= parents.length; ++i) {
            const from = i < parents.length ? parents[i] : win.contentItem
            if (!from || !from.visible || from.Window.window !== win)
                continue
            if (page && !access.holds(page, from))
                break
            const next = from.nextItemInFocusChain(true)
            const fits = stays ? access.frameOf(next) === stays : !access.insideAnyPopup(next)
            // Past the shell's slots (the account banner, the back arrow),
            // and never out of the page shown (to the sidebar).
            const onPage = !page || access.holds(page, next)
            if (next && next !== win.contentItem && access.usable(next) && fits && onPage
                    && !KeysLanding.passedOver(next)) {
                next.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        const first = stays ? access.firstControlIn(stays, false, null) : KeysLanding.landingIn(win)
        if (first && !first.enabled) {
            // Busy a moment longer: it takes them once enabled.
            access.awaited = first
            return
        }
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }
    // Whether `item` lies in `ancestor` (or is it).
    function holds(ancestor, item) {
        for (let up = item; up; up = up.parent) {
            if (up === ancestor)
                return true
        }
        return false
    }

    // The frame of the popup `item` lies in (a child of the window's
    // overlay), or null on the page.
    function frameOf(item) {
        const overlay = popup && popup.parent ? popup.parent.T.Overlay.overlay : null
        if (!overlay)
            return null
        for (let up = item; up; up = up.parent) {
            if (up.parent === overlay)
                return up
        }
        return null
    }

    readonly property Connections focusWatcher: Connections {
        target: access.pending ? access.window : null
        function onActiveFocusItemChanged() {
            const now = access.window ? access.window.activeFocusItem : null
            if (access.insideAnyPopup(now))
                return
            const back = access.pending
            access.pending = null
            if (access.usable(back))
                access.giveBack(back)
        }
    }

    // The opener that closed the popup while disabled, until it takes the
    // keys again: once it is enabled, if nothing else took them meanwhile
    // (a receipt's "Reçu" after a success, a control the person chose, a
    // popup); gone, the page takes them as for an opener gone.
    property Item awaited: null
    function awaitable(item) {
        return item && item.visible && !item.enabled && item.Window.window === access.window
    }
    function takenElsewhere() {
        const win = access.window
        const now = win ? win.activeFocusItem : null
        return now && now !== win.contentItem && (now.activeFocusOnTab || access.insideAnyPopup(now))
    }
    function endAwaiting() {
        const item = access.awaited
        if (!item)
            return
        if (access.takenElsewhere()) {
            access.awaited = null
        } else if (item.visible && item.enabled && item.Window.window === access.window) {
            access.awaited = null
            access.giveBack(item)
        } else if (!item.visible || item.Window.window !== access.window) {
            access.awaited = null
            access.focusThePage()
        }
    }
    readonly property bool awaitedState: access.awaited !== null && access.awaited.enabled && access.awaited.visible
    onAwaitedStateChanged: Later.invoke(access, "endAwaiting")
    readonly property bool awaitedGone: access.awaited !== null && !access.awaited.visible
    onAwaitedGoneChanged: Later.invoke(access, "endAwaiting")
    readonly property Connections awaitedFocusWatcher: Connections {
        target: access.awaited ? access.window : null
        function onActiveFocusItemChanged() {
            if (access.takenElsewhere())
                access.awaited = null
        }
    }

    // Gives the focus back to `item`, framed when the keyboard opened the
    // popup (Qt frames the focus only for a key's reason).
    function giveBack(item) {
        item.forceActiveFocus(access.openedByKeys ? Qt.TabFocusReason : Qt.PopupFocusReason)
    }

    // Whether `item` holds a Tab stop shown: a page or a pane, not a
    // control (a text the keys can select).
    function holdsControls(item) {
        const children = item ? item.children : []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.visible && (child.activeFocusOnTab || access.holdsControls(child)))
                return true
        }
        return false
    }
    // Whether `item` is still there to take the focus.
    function usable(item) {
        return item && item.visible && item.enabled && item.Window.window === access.window
    }

    function isInside(item) {
        const frame = popup && popup.contentItem ? popup.contentItem.parent : null
        for (let up = item; up; up = up.parent) {
            if (up === frame)
                return true
        }
        return false
    }

    // Whether `item` lies in an open popup of the window (every popup's
    // frame is a child of the window's overlay).
    function insideAnyPopup(item) {
        const overlay = popup && popup.parent ? popup.parent.T.Overlay.overlay : null
        if (!overlay)
            return false
        for (let up = item; up; up = up.parent) {
            if (up.parent === overlay)
                return true
        }
        return false
    }
}
