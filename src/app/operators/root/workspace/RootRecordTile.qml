import QtQuick
import QtQuick.Controls
import Zorvane.Root

// One record as a review row: its title, date and importance read from
// its keys; pressing it runs `tapped` when the page listens to it, else
// opens the record's overview.
RootReviewRow {
    id: root
    objectName: "root-record-tile"
    property var record: ({})
    property string fallbackRoute: ""
    property bool customOpen: false
    signal tapped(var record)
    readonly property string route: RootRecords.text(record ? record.route : undefined, fallbackRoute)

    title: RootRecords.recordTitle(record)
    dateText: RootRecords.recordDate(record)
    level: record ? (record.priority !== undefined && record.priority !== null ? record.priority
                   : record.severity !== undefined && record.severity !== null ? record.severity : record.risk_level)
                  : undefined
    onOpened: {
        if (root.customOpen) {
            root.tapped(root.record)
            return
        }
        sheet.show(root.record, root.title, root.route)
    }

    RootRecordSheet { id: sheet; parent: Overlay.overlay }
}
