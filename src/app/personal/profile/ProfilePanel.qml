import QtQuick
import QtQuick.Layouts
import Zorvane.Theme

// A card as wide as its parent holding one column with the given spacing.
Rectangle {
    id: root
    property real padding: 18
    default property alias content: column.data
    color: ZorvaneTheme.palette.surface
    radius: 16
    clip: true
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * padding
    ColumnLayout {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 10
    }
}
