import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// The sheet of a screen's secondary actions. Pressing an entry closes the
// sheet first; the action runs once it is closed.
BottomSheet {
    id: root
    objectName: "more-actions-sheet"
    // Each entry: an AppOverflowAction (label, icon, triggered()).
    property list<QtObject> items
    property color iconColor: ZorvaneTheme.palette.icon
    property QtObject pending: null

    // Opens with these entries; an empty list opens nothing.
    function showItems(list) {
        if (!list || list.length === 0)
            return false
        items = list
        open()
        return true
    }
    onAboutToShow: pending = null
    onClosed: {
        const action = pending
        pending = null
        if (action)
            action.triggered()
    }

    Repeater {
        model: root.items
        delegate: SheetEntry {
            required property QtObject modelData
            required property int index
            objectName: "more-actions-entry-" + index
            text: modelData.label
            iconName: modelData.icon
            iconColor: root.iconColor
            onClicked: {
                root.pending = modelData
                root.close()
            }
        }
    }
}
