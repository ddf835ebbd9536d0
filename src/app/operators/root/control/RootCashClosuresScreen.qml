import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Clotures": the cash points' and agencies' end of day, the closures
// with a declared difference reviewed by root with a note.
RootDataScreen {
    id: page
    objectName: "root-cash-closures-screen"
    title: "Root Clotures"
    source: "cashClosures"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            head: Component {
                RootIntroPanel {
                    iconName: "point_of_sale"
                    color: ZorvaneTheme.palette.warning
                    title: "Clotures de caisse"
                    text: "Root suit les fins de journee des cabines et agences, valide les caisses equilibrees et traite les ecarts declares."
                    chip: RootRecords.listOfMaps(body.pageData.closures).length + " clotures"
                    chipColor: ZorvaneTheme.palette.warning
                }
            }
            RootRecordsSection {
                title: "Synthese par devise"
                emptyText: "Aucune cloture consolidee."
                items: RootRecords.listOfMaps(body.pageData.summary)
            }
            RootActionSection {
                kind: "closure"
                title: "Clôtures récentes"
                emptyText: "Aucune clôture de caisse."
                items: RootRecords.listOfMaps(body.pageData.closures)
                onReloadRequested: body.reloadRequested()
            }
        }

    }
}
