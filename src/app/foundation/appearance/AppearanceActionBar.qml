import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme

// The bar of actions under the appearance editor: the secondary actions,
// then the main one last, wrapping to the right end.
Item {
    id: root
    objectName: "appearance-action-bar"
    property Component primary: null
    property list<Component> secondary
    property real slotHeight: 48

    implicitHeight: box.height + 8 + 10

    Rectangle {
        id: box
        x: 12
        y: 8
        width: root.width - 24
        height: flow.implicitHeight + 10
        radius: 18
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
        Flow {
            id: flow
            x: 9
            y: 5
            width: box.width - 18
            spacing: 4
            layoutDirection: Qt.RightToLeft
            // Every action sits centred in a slot of the bar's line height.
            Item {
                width: primaryLoader.width
                height: root.slotHeight
                Loader { id: primaryLoader; anchors.verticalCenter: parent.verticalCenter; sourceComponent: root.primary }
            }
            Repeater {
                // Right to left: the last secondary action stands next to the main one.
                model: root.secondary.length
                delegate: Item {
                    required property int index
                    width: secondaryLoader.width
                    height: root.slotHeight
                    Loader {
                        id: secondaryLoader
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: root.secondary[root.secondary.length - 1 - parent.index]
                    }
                }
            }
        }
    }
}
