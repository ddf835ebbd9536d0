import QtQuick
import QtQuick.Templates as T

// What a screen reader and the keyboard need of a dialog, sheet, menu or
// popup: the popup is named by `name` (its title; Qt names none), and once
// it is closed the focus goes back to what had it when it opened (Qt leaves
// it on the window, where nothing is focused).
//     ZorvanePopupAccess { popup: root; name: root.title }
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
    // What had the focus when the popup opened.
    property Item opener: null
    // The opener to give the focus back to once no popup holds it.
    property Item pending: null
    readonly property QtObject window: popup && popup.parent ? popup.parent.Window.window : null

    function publishName() {
        const frame = popup && popup.contentItem ? popup.contentItem.parent : null
        if (frame) {
            frame.Accessible.name = name
            frame.Accessible.description = description
        }
    }
    onNameChanged: publishName()
    onDescriptionChanged: publishName()
    onPopupChanged: publishName()
    Component.onCompleted: publishName()

    readonly property Connections watcher: Connections {
        target: access.popup
        function onAboutToShow() {
            access.publishName()
            if (access.pending)
                access.pending = null
            const focused = access.window ? access.window.activeFocusItem : null
            access.opener = focused && !access.isInside(focused) ? focused : null
        }
        function onClosed() {
            const back = access.opener
            access.opener = null
            if (!access.usable(back))
                return
            if (access.insideAnyPopup(access.window ? access.window.activeFocusItem : null))
                access.pending = back
            else
                back.forceActiveFocus(Qt.PopupFocusReason)
        }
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
                back.forceActiveFocus(Qt.PopupFocusReason)
        }
    }

    function usable(item) {
        return item && item.visible && item.enabled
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
