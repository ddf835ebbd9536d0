import QtQuick
import QtQuick.Controls

// A popup over the whole window that belongs to one button, banner or tile:
// made on the first opening, kept for the next ones, and destroyed with its
// owner. Made over the window's overlay, it would otherwise outlive the page
// that made it, and a new one at every opening would pile up there for the
// whole session. (A popup destroyed from its own closing could still receive
// the press that closed it, which ended the program.)
QtObject {
    id: keeper

    // The item the popup belongs to: its window's overlay holds the popup.
    required property Item owner
    property Component component: null
    readonly property var popup: made

    property var made: null

    // The popup, made with `properties` when there is none yet; null when it
    // cannot be made.
    function obtain(properties) {
        if (!keeper.made && keeper.component && keeper.owner)
            keeper.made = keeper.component.createObject(keeper.owner.Overlay.overlay, properties || {})
        return keeper.made
    }

    Component.onDestruction: if (keeper.made) keeper.made.destroy()
}
