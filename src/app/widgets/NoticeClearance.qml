import QtQuick

// Placed inside a control that operation notices must never cover (a page's
// tab strip): tells the feedback overlay around it to hang its notices
// below that control while it shows.
Item {
    id: keeper
    readonly property Item area: parent
    property Item overlay: null
    width: 0
    height: 0

    function overlayOf(item) {
        let p = item ? item.parent : null
        while (p && p.objectName !== "operation-feedback-overlay")
            p = p.parent
        return p
    }
    function attach() {
        if (typeof keeper === "undefined" || !keeper)
            return
        const found = overlayOf(keeper.area)
        if (found === keeper.overlay)
            return
        if (keeper.overlay)
            keeper.overlay.releaseClearance(keeper.area)
        keeper.overlay = found
        if (found)
            found.keepClear(keeper.area)
    }
    Component.onCompleted: Qt.callLater(attach)
    onAreaChanged: Qt.callLater(attach)
    // Once gone, the overlay drops it by itself (it may be going too).
}
