import QtQuick
import Zorvane.Root

// A compact list of records whose rows are record tiles.
RootCompactList {
    id: root
    objectName: "root-records-section"
    delegate: Component {
        RootRecordTile { fallbackRoute: root.route; width: parent ? parent.width : 300 }
    }
}
