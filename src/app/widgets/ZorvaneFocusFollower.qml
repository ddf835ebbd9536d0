import QtQuick

// Keeps the focused control in view: when the keyboard focus moves to a
// control inside the scrolling area `area` (a Flickable or a ScrollView's),
// the area scrolls just enough to show it, so that a control reached with
// Tab is never left under the fold or under a bar.
//     ZorvaneFocusFollower { area: flickable }
QtObject {
    id: follower
    property Item area: null

    readonly property ZorvaneScrollIntoView revealer: ZorvaneScrollIntoView {}
    readonly property Connections watcher: Connections {
        target: follower.area ? follower.area.Window.window : null
        function onActiveFocusItemChanged() {
            const focused = follower.area ? follower.area.Window.activeFocusItem : null
            for (let up = focused; up; up = up.parent) {
                if (up === follower.area) {
                    follower.revealer.target = focused
                    follower.revealer.reveal()
                    return
                }
            }
        }
    }
}
