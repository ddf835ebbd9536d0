import QtQuick

// A soft box shadow under a rounded item, drawn without shader effects
// (the software scene graph has none): each shadow of the recipe is a few
// rounded layers growing from its spread through its blur. Place it under
// the item it shadows, filling it.
Item {
    id: root
    // The shadowed item's corner radius.
    property real radius: 0
    // A recipe of ZorvaneTheme.shadow() or ZorvaneTheme.glow().
    property var shadows: []
    readonly property int layers: 6

    Repeater {
        model: root.shadows
        delegate: Item {
            id: shadowItem
            required property var modelData
            anchors.fill: parent
            Repeater {
                model: root.layers
                delegate: Rectangle {
                    required property int index
                    readonly property real grow: shadowItem.modelData.spread
                        + shadowItem.modelData.blur * ((index + 1) / root.layers - 0.5)
                    x: shadowItem.modelData.x - grow
                    y: shadowItem.modelData.y - grow
                    width: Math.max(0, root.width + 2 * grow)
                    height: Math.max(0, root.height + 2 * grow)
                    radius: Math.max(0, root.radius + grow)
                    color: shadowItem.modelData.color
                    opacity: 1 / root.layers
                }
            }
        }
    }
}
