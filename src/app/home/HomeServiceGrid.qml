import QtQuick
import QtQuick.Layouts
import Zorvane.Home

// A grid of service tiles, four across (two when narrow or with large text).
GridLayout {
    id: root
    property var tiles: []
    property real textScale: 1
    signal activated(string route)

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
            Layout.fillWidth: true
            Layout.preferredWidth: (root.width - 10 * (root.columns - 1)) / root.columns
            onActivated: (route) => root.activated(route)
        }
    }
}
