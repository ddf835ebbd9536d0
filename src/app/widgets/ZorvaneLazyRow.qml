import QtQuick
import QtQuick.Layouts

// One row of a long list, built once it comes within a screen's height of
// what the page that scrolls it shows, and kept from then on (a row holds
// its own state: its sheets, its calls under way). Until then it takes the
// height a built row is expected to have, so that the page's length and
// its scroll bar hardly move as rows are built. Outside a scrolling page
// it is built at once. A list of fifty cards of which five show opens with
// the few in view, not all fifty. In a card's layout, the rows sit in a
// ZorvaneRows (see there why):
//     ZorvaneRows {
//         model: …
//         delegate: ZorvaneLazyRow {
//             id: slot
//             required property var modelData
//             placeholderHeight: 150
//             width: parent ? parent.width : 0
//             row: Component { SomeCard { data: slot.modelData } }
//         }
//     }
ColumnLayout {
    id: slot
    property Component row: null
    // The height the row takes until it is built.
    property real placeholderHeight: 120
    readonly property alias item: loader.item
    readonly property bool built: loader.active

    // The nearest Flickable above it (a ScrollView's included), once found.
    property Item view: null

    spacing: 0

    function findView() {
        let area = slot.parent
        while (area && !(area.contentItem !== undefined && area.contentY !== undefined && area.originY !== undefined))
            area = area.parent
        return area
    }

    // A row at the top of its column with a shown row before it has not
    // been placed by the column's layout yet (it is, before the first
    // frame, and its move then checks it again).
    function placed() {
        if (slot.y !== 0)
            return true
        const rows = slot.parent.children
        for (let i = 0; i < rows.length && rows[i] !== slot; ++i) {
            if (rows[i].visible && rows[i].height > 0)
                return false
        }
        return true
    }

    function check() {
        if (loader.active || !slot.parent)
            return
        if (!slot.view)
            slot.view = slot.findView()
        if (!slot.view) {
            loader.active = true
            return
        }
        // Hidden (another tab, a collapsed section): built once shown.
        if (!slot.visible)
            return
        const shown = slot.view.height
        if (shown <= 0 || !slot.placed())
            return
        const top = slot.mapToItem(slot.view.contentItem, 0, 0).y
        if (top + slot.height >= slot.view.contentY - shown && top <= slot.view.contentY + 2 * shown)
            loader.active = true
    }

    // Checked again once the event loop comes round, when the page around
    // it has been put together (a timer of its own: a deferred call would
    // outlive a row the list dropped meanwhile).
    Component.onCompleted: later.start()
    onParentChanged: later.start()
    onYChanged: slot.check()
    onVisibleChanged: slot.check()

    Connections {
        target: slot.view
        enabled: !loader.active
        function onContentYChanged() { slot.check() }
        function onHeightChanged() { slot.check() }
        function onContentHeightChanged() { slot.check() }
    }

    Timer {
        id: later
        interval: 0
        onTriggered: slot.check()
    }

    // Placed by the layout, as the rows' own layouts need under Qt 6.4: a
    // layout that no layout places may be resized while it still holds the
    // rows its repeater just let go.
    Loader {
        id: loader
        Layout.fillWidth: true
        Layout.preferredHeight: active ? -1 : slot.placeholderHeight
        active: false
        sourceComponent: slot.row
    }
}
