import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Decisions": the trace of root's decisions.
RootDataScreen {
    id: page
    objectName: "root-decision-history-screen"
    title: "Root Decisions"
    source: "decisionHistory"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            head: Component {
                RootIntroPanel {
                    iconName: "history"
                    color: ZorvaneTheme.palette.success
                    title: "Historique des decisions"
                    text: "Les validations, rejets, changements de statut, blocages et actions root sont listes pour garder une trace claire des decisions."
                    chip: RootRecords.listOfMaps(body.pageData.decisions).length + " traces"
                    chipColor: ZorvaneTheme.palette.success
                }
            }
            RootRecordsSection {
                visible: items.length > 0
                title: "Dernieres decisions"
                emptyText: "Aucune decision root trouvee."
                items: RootRecords.listOfMaps(body.pageData.decisions)
                route: "/root/decision-history"
            }
            RootMessagePanel {
                visible: RootRecords.listOfMaps(body.pageData.decisions).length === 0
                text: "Aucune decision root trouvee."
            }
        }

    }
}
