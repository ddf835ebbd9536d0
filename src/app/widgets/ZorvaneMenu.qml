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
    // Named by its title; the focus goes back to what opened it.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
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
    }
    background: Rectangle {
        implicitWidth: 220
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
}
