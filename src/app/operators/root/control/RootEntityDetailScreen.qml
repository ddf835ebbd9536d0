import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Detail": one entity with its accounts, operations, documents,
// team, related records, root's internal notes and audit trail.
RootDataScreen {
    id: page
    objectName: "root-entity-detail-screen"
    property string entityType: ""
    property string entityId: ""
    title: "Root Detail"
    source: "entityDetail"
    parameters: ({ entityType: page.entityType, entityId: page.entityId })

    sections: Component {
        Column {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            readonly property var entity: pageData.entity && typeof pageData.entity === "object" ? pageData.entity : ({})
            readonly property bool found: Object.keys(entity).length > 0
            readonly property var related: RootControlPageRules.mapSections(pageData.related || ({}))
            width: parent ? parent.width : 0
            spacing: 12

            RootMessagePanel {
                visible: !body.found
                width: parent.width
                text: "Entite introuvable."
            }
            RootEntityHeader {
                visible: body.found
                width: parent.width
                entityType: page.entityType
                entity: body.entity
            }
            ZorvaneButton {
                objectName: "root-entity-view-as-user"
                visible: body.found && page.entityType === "user"
                text: "Voir comme utilisateur"
                iconName: "visibility"
                variant: ZorvaneButton.Outlined
                onClicked: WidgetNavigator.go("/root/view-user/" + page.entityId)
            }
            ZorvaneResponsiveColumns {
                visible: body.found
                width: parent.width
                minColumnWidth: 350
                maxColumns: 3
                spacing: 16
                runSpacing: 12
                RootDetailsSection { title: "Informations"; values: body.entity }
                RootRecordsSection { title: "Comptes comptables"; emptyText: "Aucun compte comptable lie."; items: RootRecords.listOfMaps(body.pageData.accounts) }
                RootRecordsSection { title: "Operations"; emptyText: "Aucune operation directe."; items: RootRecords.listOfMaps(body.pageData.operations) }
                RootRecordsSection { title: "Documents"; emptyText: "Aucun document."; items: RootRecords.listOfMaps(body.pageData.documents) }
                RootRecordsSection { title: "Equipe"; emptyText: "Aucun membre rattache."; items: RootRecords.listOfMaps(body.pageData.staff) }
                Repeater {
                    model: body.related
                    delegate: RootRecordsSection {
                        required property var modelData
                        title: modelData.title
                        emptyText: "Aucune donnee liee."
                        items: modelData.items
                    }
                }
                RootInternalNotesSection {
                    entityType: page.entityType
                    entityId: page.entityId
                    items: RootRecords.listOfMaps(body.pageData.internal_notes)
                    onReloadRequested: body.reloadRequested()
                }
                RootRecordsSection { title: "Audit"; emptyText: "Aucune trace audit."; items: RootRecords.listOfMaps(body.pageData.audit_events) }
            }
        }
    }
}
