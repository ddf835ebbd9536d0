import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// A scrolling list of responsive columns, 20 px from each side.
Flickable {
    id: root
    property real minColumnWidth: 300
    property int maxColumns: 3
    default property alias items: columns.children

    contentWidth: width
    contentHeight: columns.implicitHeight
    clip: true

    ZorvaneResponsiveColumns {
        id: columns
        x: 20
        width: root.width - 40
        minColumnWidth: root.minColumnWidth
        maxColumns: root.maxColumns
        spacing: 20
        runSpacing: 0
    }
}
