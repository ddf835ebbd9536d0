import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Alertes": the alerts that wait for root.
RootDataScreen {
    id: page
    objectName: "root-alerts-screen"
    title: "Root Alertes"
    source: "alerts"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            RootRecordsSection {
                title: "Alertes à traiter"
                emptyText: "Aucune alerte active."
                items: RootRecords.listOfMaps(body.pageData.alerts)
            }
        }

    }
}
