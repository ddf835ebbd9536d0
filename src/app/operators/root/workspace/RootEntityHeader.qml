import QtQuick
import Zorvane.Theme
import Zorvane.Root

// The head of an entity page, read from the entity's map.
RootIntroPanel {
    id: root
    objectName: "root-entity-header"
    property string entityType: ""
    property var entity: ({})
    readonly property var head: RootRecords.entityHeader(entityType, entity)
    iconName: head.icon
    color: RootRecords.roleColor(head.role, ZorvaneTheme.palette)
    title: head.title
    text: head.text
    chip: head.chip
    chipColor: color
}
