import QtQuick
import Zorvane.Widgets

// Keeps the focused control in view: when the keyboard focus moves to a
// control inside the scrolling area `area` (a Flickable or a ScrollView's),
// the area scrolls just enough to show it, so that a control reached with
// Tab is never left under the fold or under a bar.
//     ZorvaneFocusFollower { area: flickable }
// Given a `window` instead, it does so for every control the keyboard
// reaches in that window, in each scrolling area around it (a list in a
// sheet in a page), innermost first: the shell holds one for the window,
// so that no page, sheet or dialog leaves the focus out of sight. A page
// behind a modal sheet or dialog stays where it is: keys that fall back to
// it as one popup closes and the next opens are on their way.
QtObject {
    id: follower
    property Item area: null
    property QtObject window: null

    // Space kept around the control once scrolled to.
    property real margin: 16
    readonly property Connections watcher: Connections {
        target: follower.area ? follower.area.Window.window : follower.window
        function onActiveFocusItemChanged() {
            if (follower.area) {
                const focused = follower.area.Window.activeFocusItem
                for (let up = focused; up; up = up.parent) {
                    if (up === follower.area) {
                        // Again once placed: a control shown as it takes
                        // the focus has its place at the next polish.
                        ScrollReveal.revealFocusedWhenPlaced(focused, follower.margin)
                        return
                    }
                }
                return
            }
            // A press brings the focus to what is already seen; the
            // keyboard may bring it anywhere.
            if (!KeyboardUse.active || !follower.window)
                return
            // Placed first: a control shown as the focus comes (a sheet's
            // first row) has its place at the next polish.
            Later.invoke(follower, "revealFocused")
        }
    }

    function revealFocused() {
        if (typeof follower === "undefined" || !follower || !follower.window)
            return
        const focused = follower.window.activeFocusItem
        if (focused && focused.visible)
            ScrollReveal.revealFocusedWhenPlaced(focused, follower.margin)
    }
}
