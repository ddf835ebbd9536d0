import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// As many equal columns as fit: every child is made one column wide and the
// children are laid out in reading order.
Item {
    id: root
    property real minColumnWidth: 300
    property int maxColumns: 3
    property real spacing: 20
    property real runSpacing: 0
    property real textScale: WidgetStyle.textScale
    default property alias children: grid.data

    readonly property int columnCount: FlowRules.columnCount(width, minColumnWidth, maxColumns, spacing, textScale)
    readonly property real columnWidth: FlowRules.columnWidth(width, minColumnWidth, maxColumns, spacing, textScale)

    implicitHeight: grid.implicitHeight

    function relayout() {
        for (let i = 0; i < grid.children.length; ++i)
            grid.children[i].width = root.columnWidth
    }
    onColumnWidthChanged: relayout()

    Grid {
        id: grid
        width: parent.width
        columns: root.columnCount
        columnSpacing: root.spacing
        rowSpacing: root.runSpacing
        onChildrenChanged: root.relayout()
    }
}
