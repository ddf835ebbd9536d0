import QtQuick
import Zorvane.Root
import Zorvane.RootControl

// A compact list whose rows carry their section's actions (`kind`, and the
// queue key of a support queue); a row's accepted action reloads the page.
RootCompactList {
    id: root
    objectName: "root-action-section"
    property string kind: ""
    property string queueKey: ""
    signal reloadRequested()
    delegate: Component {
        RootActionTile {
            width: parent ? parent.width : 300
            kind: root.kind
            queueKey: root.queueKey
            onDone: root.reloadRequested()
        }
    }
}
