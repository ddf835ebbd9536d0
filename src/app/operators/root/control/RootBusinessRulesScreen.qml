import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Regles": the rules of creation, limits, fees and rates side by side.
RootDataScreen {
    id: page
    objectName: "root-business-rules-screen"
    title: "Root Regles"
    source: "businessRules"

    sections: Component {
        Column {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            readonly property var keyed: RootControlPageRules.mapSections(body.pageData.rules || ({}))
            width: parent ? parent.width : 0
            spacing: 12
            RootIntroPanel {
                width: parent.width
                iconName: "rule"
                color: ZorvaneTheme.palette.primary
                title: "Regles metier root"
                text: "Les regles de creation, limites, frais et taux sont visibles ensemble pour verifier la coherence entre services publics et administration root."
            }
            RootMessagePanel {
                visible: body.keyed.length === 0
                width: parent.width
                text: "Aucune regle disponible."
            }
            ZorvaneResponsiveColumns {
                width: parent.width
                minColumnWidth: 350
                maxColumns: body.keyed.length + 1 >= 4 ? 3 : 1
                spacing: 16
                runSpacing: 12
                Repeater {
                    model: body.keyed
                    delegate: RootRecordsSection {
                        required property var modelData
                        title: modelData.title
                        emptyText: "Aucune ligne pour cette regle."
                        items: modelData.items
                    }
                }
            }
        }

    }
}
