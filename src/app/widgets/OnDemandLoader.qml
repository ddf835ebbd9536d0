import QtQuick

// Builds its component while `wanted` holds, and lets it go a moment after
// it no longer does: by then what the component showed has hidden itself
// through its own bindings (a component torn down at once would keep its
// last state on screen until it is deleted). For what a page declares many
// times and shows seldom, such as the dialogs of each row of a list.
Loader {
    id: root
    property bool wanted: false
    active: false
    onWantedChanged: {
        if (wanted)
            active = true
        else
            release.restart()
    }
    Component.onCompleted: if (wanted) active = true

    Timer {
        id: release
        interval: 0
        onTriggered: if (!root.wanted) root.active = false
    }
}
