import QtQuick
import Zorvane.Widgets

// The admin space's responsive grid of tiles: as many columns as tiles of
// `minTileWidth` fit (scaled with the text, kept between 1 and 1.8 times),
// at most `maxColumns`; every child is made one tile wide, in reading order.
Item {
    id: root
    property real minTileWidth: 140
    property int maxColumns: 3
    property real spacing: 12
    property real textScale: WidgetStyle.textScale
    default property alias tiles: grid.data

    readonly property int columnCount: FlowRules.adminGridColumnCount(width, minTileWidth, maxColumns, spacing, textScale)
    readonly property real tileWidth: FlowRules.adminGridTileWidth(width, minTileWidth, maxColumns, spacing, textScale)

    implicitHeight: grid.implicitHeight

    // Cell widths come from the grid's width only, never from the tiles.
    function relayout() {
        for (let i = 0; i < grid.children.length; ++i)
            grid.children[i].width = root.tileWidth
    }
    onTileWidthChanged: relayout()

    Grid {
        id: grid
        width: parent.width
        columns: root.columnCount
        columnSpacing: root.spacing
        rowSpacing: root.spacing
        onChildrenChanged: root.relayout()
    }
}
