import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets

// The sections of a root page: one column up to three sections; from four
// on, the head (intro panel or entity header) across the width and the
// others in up to three columns at least 350 wide.
ColumnLayout {
    id: root
    objectName: "root-sections"
    property Component head: null
    default property list<Item> sections
    spacing: 12

    Loader {
        active: root.head !== null
        visible: active
        sourceComponent: root.head
        Layout.fillWidth: true
    }
    ZorvaneResponsiveColumns {
        objectName: "root-section-columns"
        children: root.sections
        minColumnWidth: 350
        maxColumns: root.sections.length + (root.head !== null ? 1 : 0) >= 4 ? 3 : 1
        spacing: 16
        runSpacing: 12
        Layout.fillWidth: true
    }
}
