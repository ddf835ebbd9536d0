import QtQuick
import Zorvane.Home

// A grid of service tiles, four across (two when narrow or with large text).
Grid {
    id: root
    property var tiles: []
    property real textScale: 1
    signal activated(string route)

    readonly property real cellWidth: (width - 10 * (columns - 1)) / columns
    columns: BalanceCardRules.columns(width, textScale, 300, 18)
    columnSpacing: 10
    rowSpacing: 12
    Repeater {
        model: root.tiles
        delegate: HomeServiceTile {
            required property var modelData
            required property int index
            objectName: "service-tile-" + modelData.id
            entry: modelData
            position: index
            textScale: root.textScale
            width: root.cellWidth
            onActivated: (route) => root.activated(route)
        }
    }
}
