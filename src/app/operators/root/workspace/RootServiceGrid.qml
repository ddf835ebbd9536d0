import QtQuick
import Zorvane.Widgets
import Zorvane.Root

// Wallet services in rows of 4 (2 when narrow or with a large text), fixed
// cells computed from the parent's width.
Flow {
    id: root
    property var entries: []
    property bool primary: false
    readonly property real cellWidth: RootNavigation.tileWidth(width, WidgetStyle.textScale)
    readonly property real cellHeight: RootNavigation.tileHeight(WidgetStyle.textScale)
    spacing: 10

    Repeater {
        model: root.entries
        delegate: RootServiceTile {
            required property var modelData
            entry: modelData
            primary: root.primary
            width: root.cellWidth
            height: root.cellHeight
        }
    }
}
