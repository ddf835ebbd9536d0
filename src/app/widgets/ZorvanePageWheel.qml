import QtQuick

// The wheel over a field moves the page the field stands on, as it does
// anywhere else on the page. Qt Quick 6.4 hands the wheel over a text field
// to no scrolling area at all: the page stood still while the pointer
// rested on a field. A field takes no wheel of its own and never changes
// its value by it; the nearest scrolling area above the field that can
// still move that way takes the wheel, and none when all are at their end.
//     ZorvaneTextField { ZorvanePageWheel {} }
WheelHandler {
    id: handler
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    target: null

    // Moves the first scrolling area above `item` that can move by `dy`
    // pixels (a wheel's sign: positive moves the content down); whether
    // one moved.
    function scrollFrom(item, dy) {
        for (let area = item ? item.parent : null; area; area = area.parent) {
            if (area.contentY === undefined || area.flickableDirection === undefined || !area.interactive)
                continue
            const top = area.originY - area.topMargin
            const bottom = Math.max(top, area.originY + area.contentHeight + area.bottomMargin - area.height)
            const next = Math.max(top, Math.min(bottom, area.contentY - dy))
            if (next !== area.contentY) {
                area.contentY = next
                return true
            }
        }
        return false
    }

    onWheel: (event) => {
        const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y
        event.accepted = dy !== 0 && handler.scrollFrom(handler.parent, dy)
    }
}
