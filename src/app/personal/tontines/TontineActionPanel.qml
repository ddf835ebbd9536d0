import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// The actions on the whole tontine, as the page lists them for its status
// and the viewer's role: filled buttons for joining and paying, outlined
// ones for the managers, the pending request's pill.
OperationSectionCard {
    id: root
    property var buttons: []
    signal triggered(string key)
    Flow {
        width: parent ? parent.width : 0
        spacing: 8
        Repeater {
            model: root.buttons
            delegate: Loader {
                id: entry
                required property var modelData
                sourceComponent: modelData.chip ? pendingChip : actionButton
                Component {
                    id: pendingChip
                    TontineInfoChip { iconName: entry.modelData.icon; text: entry.modelData.label }
                }
                Component {
                    id: actionButton
                    ZorvaneButton {
                        objectName: "tontine-panel-" + entry.modelData.key
                        text: entry.modelData.label
                        iconName: entry.modelData.icon
                        variant: entry.modelData.filled ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                        enabled: entry.modelData.enabled
                        onClicked: root.triggered(entry.modelData.key)
                    }
                }
            }
        }
    }
}
