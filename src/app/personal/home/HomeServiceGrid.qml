import QtQuick
import Zorvane.Home

// A grid of service tiles, four across (two when narrow or with large text).
// The cells have fixed sizes computed from the width the layout gives; the
// grid asks for no width of its own, so the tiles never feed back into the
// width they are laid out in.
Item {
    id: root
    property var tiles: []
    property real textScale: 1
    signal activated(string route)

    readonly property int columns: BalanceCardRules.columns(width, textScale, 300, 18)
    readonly property real columnSpacing: 10
    readonly property real rowSpacing: 12
    readonly property real cellWidth: Math.max(0, (width - columnSpacing * (columns - 1)) / columns)
    // The tile's glyph (52), the spacing (6), the label's two lines and
    // the tile's padding (20).
    readonly property real cellHeight: 78 + ActionTileMetrics.labelHeight(textScale)
    readonly property int rows: Math.ceil(repeater.count / columns)

    implicitWidth: 0
    implicitHeight: rows > 0 ? rows * cellHeight + (rows - 1) * rowSpacing : 0

    Repeater {
        id: repeater
        model: root.tiles
        delegate: HomeServiceTile {
            required property var modelData
            required property int index
            objectName: "service-tile-" + modelData.id
            entry: modelData
            position: index
            textScale: root.textScale
            x: (index % root.columns) * (root.cellWidth + root.columnSpacing)
            y: Math.floor(index / root.columns) * (root.cellHeight + root.rowSpacing)
            width: root.cellWidth
            height: root.cellHeight
            onActivated: (route) => root.activated(route)
        }
    }
}
