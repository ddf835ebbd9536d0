import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Aujourd hui": what waits for root today, the tasks or else the items
// of the queue's groups.
RootDataScreen {
    id: page
    objectName: "root-work-queue-screen"
    title: "Root Aujourd hui"
    source: "workQueue"

    sections: Component {
        RootSections {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            RootRecordsSection {
                title: "À traiter"
                emptyText: "Aucune tâche en attente."
                items: RootControlPageRules.workQueueRecords(body.pageData)
            }
        }

    }
}
