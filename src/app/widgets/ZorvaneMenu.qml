import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The one pop-up menu of every page: its card drawn by itself (the style's
// own card is an effect layer that a software-rendered window does not
// draw, which left the entries over the page), the pages' font, and kept
// inside the window, 8 px from its edges, however long its entries.
Menu {
    id: root
    // Named by its title and what its entries act on (`subject`, a row's
    // structure); the focus goes back to what opened it.
    property string subject: ""
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess {
        popup: root
        name: root.subject.length > 0 ? root.title + " : " + root.subject : root.title
    }
    readonly property real windowWidth: root.parent ? root.parent.Window.width : 0

    margins: 8
    topPadding: 6
    bottomPadding: 6
    width: windowWidth > 0 ? Math.min(implicitWidth, windowWidth - 2 * margins) : implicitWidth
    font.family: ZorvaneTheme.fontFamily
    // As wide as its widest entry (the style's list says no width, so the
    // card's 220 px cut every longer entry short), within the window.
    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < count; ++i) {
                const entry = root.itemAt(i)
                if (entry)
                    widest = Math.max(widest, entry.implicitWidth)
            }
            return widest
        }
        model: root.contentModel
        interactive: Window.window ? contentHeight + root.topPadding + root.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: root.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
        // The arrows walk the entries round: Up on the first one goes to the
        // last, Down on the last one to the first (Qt stops at either end).
        Keys.onUpPressed: (event) => root.step(false, event)
        Keys.onDownPressed: (event) => root.step(true, event)
    }

    // The next entry that takes the keys after the current one (before it
    // when `forward` is false), round the ends; -1 when there is none.
    function nextEntry(forward) {
        const n = count
        const from = currentIndex >= 0 ? currentIndex : forward ? -1 : n
        for (let k = 1; k <= n; ++k) {
            const i = ((from + (forward ? k : -k)) % n + n) % n
            const entry = itemAt(i)
            if (entry && entry.visible && entry.enabled && entry.focusPolicy !== Qt.NoFocus)
                return i
        }
        return -1
    }
    function step(forward, event) {
        const next = nextEntry(forward)
        if (next < 0)
            return
        currentIndex = next
        itemAt(next).forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        event.accepted = true
    }
    background: Rectangle {
        implicitWidth: 220
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
}
