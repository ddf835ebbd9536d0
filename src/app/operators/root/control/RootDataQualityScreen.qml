import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Qualite": the quality checks of the platform's data.
RootDataScreen {
    id: page
    objectName: "root-data-quality-screen"
    title: "Root Qualite"
    source: "dataQuality"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            head: Component {
                RootIntroPanel {
                    iconName: "fact_check"
                    color: ZorvaneTheme.palette.warning
                    title: "Qualite des donnees"
                    text: "Cette page detecte les comptes manquants, doublons, localisations absentes et ecarts comptables issus de la consolidation."
                    chip: RootControlPageRules.count(body.pageData.total_issues) + " anomalies"
                    chipColor: ZorvaneTheme.palette.warning
                }
            }
            RootRecordsSection {
                visible: issues.length > 0
                readonly property var issues: RootRecords.listOfMaps(body.pageData.issues)
                title: "Contrôles qualité"
                emptyText: "Aucun contrôle qualité disponible."
                items: issues
            }
            RootMessagePanel {
                visible: RootRecords.listOfMaps(body.pageData.issues).length === 0
                text: "Aucun controle qualite disponible."
            }
        }

    }
}
