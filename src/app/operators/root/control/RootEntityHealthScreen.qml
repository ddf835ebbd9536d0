import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// "Root Sante": the health score of every entity, with its components.
RootDataScreen {
    id: page
    objectName: "root-entity-health-screen"
    title: "Root Sante"
    source: "entityHealth"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            head: Component {
                RootIntroPanel {
                    iconName: "monitor_heart"
                    color: ZorvaneTheme.palette.success
                    title: "Score sante par entite"
                    text: "Chaque cabine, agence, banque, organisation, institution et tontine est evaluee sur l activite, la conformite, le solde, les documents, les incidents et le risque."
                    chip: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.total : undefined) + " entites"
                    chipColor: ZorvaneTheme.palette.success
                }
            }
            RootPanel {
                padding: 16
                implicitHeight: chips.implicitHeight + 32
                Flow {
                    id: chips
                    width: parent.width
                    spacing: 8
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.critical : undefined) + " critiques"; color: ZorvaneTheme.palette.danger }
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.risk : undefined) + " risques"; color: ZorvaneTheme.palette.warning }
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.watch : undefined) + " suivies"; color: ZorvaneTheme.palette.accent }
                    RootChip { label: RootControlPageRules.count(body.pageData.summary ? body.pageData.summary.healthy : undefined) + " saines"; color: ZorvaneTheme.palette.success }
                }
            }
            RootCompactList {
                visible: items.length > 0
                title: "Entités à surveiller"
                emptyText: "Aucun score disponible."
                items: RootRecords.listOfMaps(body.pageData.scores)
                delegate: Component {
                    RootHealthScoreTile { width: parent ? parent.width : 300 }
                }
            }
            RootMessagePanel {
                visible: RootRecords.listOfMaps(body.pageData.scores).length === 0
                text: "Aucun score disponible."
            }
        }

    }
}
