import QtQuick

// Placed inside a control that operation notices must never cover (a page's
// tab strip): tells the feedback overlay around it to hang its notices
// below that control while it shows. Once gone, the overlay drops it by
// itself (it may be going too).
Item {
    id: keeper
    readonly property Item area: parent
    property Item overlay: null
    width: 0
    height: 0

    function attach() {
        if (!keeper.area)
            return
        let found = keeper.area.parent
        while (found && found.objectName !== "operation-feedback-overlay")
            found = found.parent
        if (found === keeper.overlay)
            return
        keeper.overlay = found
        // An overlay going away with its page has no functions left.
        if (found && typeof found.keepClear === "function")
            found.keepClear(keeper.area)
    }
    // After the frame, once the parents are set; a timer, so that none
    // runs once the keeper has gone.
    Timer {
        id: later
        interval: 0
        onTriggered: keeper.attach()
    }
    Component.onCompleted: later.restart()
    onAreaChanged: later.restart()
}
