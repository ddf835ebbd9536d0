import QtQuick

// Brings `target` into view in the scrolling area that holds it when
// `shown` turns on, so that an error that appears below the fold of a form
// is seen:
//     Label { id: error; visible: state.error.length > 0 … }
//     ZorvaneScrollIntoView { target: error; shown: error.visible }
// It moves the nearest Flickable (a ScrollView's included) only as far as
// needed, and nothing when the target is already in view.
QtObject {
    id: reveal
    property Item target: null
    property bool shown: false
    // Space kept around the target once scrolled to.
    property real margin: 16

    // Shown but not yet placed by the layouts around it: those place it at
    // their next polish, and the place it gets then is the one scrolled to.
    property bool placing: false

    onShownChanged: {
        placing = shown
        if (shown)
            Qt.callLater(reveal.reveal)
    }

    readonly property Connections placement: Connections {
        target: reveal.target
        function onYChanged() {
            if (reveal.placing && reveal.shown) {
                reveal.placing = false
                Qt.callLater(reveal.reveal)
            }
        }
    }

    function reveal() {
        if (!target || !target.visible)
            return
        revealIn(target, nearestArea(target))
    }

    // Whether `item` scrolls a content item (a Flickable, a ListView, a
    // ScrollView's).
    function scrolls(item) {
        return item && item.contentItem !== undefined && item.contentY !== undefined && item.originY !== undefined
    }

    // The nearest scrolling area around `item`.
    function nearestArea(item) {
        let area = item ? item.parent : null
        while (area && !scrolls(area))
            area = area.parent
        return area
    }

    // Moves `area` as far as needed to show `item`, which lies in it.
    function revealIn(item, area) {
        if (!item || !area || area.height <= 0)
            return
        const at = item.mapToItem(area.contentItem, 0, 0)
        // The area's own margins (a collapsing header's room above the
        // content) are part of where it may rest.
        const top = area.originY - (area.topMargin || 0)
        const bottom = Math.max(top, area.originY + area.contentHeight + (area.bottomMargin || 0) - area.height)
        let y = area.contentY
        if (at.y + item.height + margin > y + area.height)
            y = at.y + item.height + margin - area.height
        if (at.y - margin < y)
            y = at.y - margin
        if (y === area.contentY)
            return
        area.contentY = Math.max(top, Math.min(bottom, y))
    }
}
