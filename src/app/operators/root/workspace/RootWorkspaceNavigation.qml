import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root

// The root page header's menu of eight fixed destinations, the current one
// checked. Without a route location it shows nothing.
Item {
    id: root
    property string location: WidgetNavigator.location
    readonly property var destinations: RootNavigation.destinations(location)
    visible: location.length > 0
    implicitWidth: visible ? button.implicitWidth : 0
    implicitHeight: button.implicitHeight

    ZorvaneIconButton {
        id: button
        objectName: "root-workspace-menu"
        iconName: "explore"
        toolTipText: "Se repérer dans l’espace root"
        onClicked: menu.open()
    }

    ZorvaneMenu {
        id: menu
        objectName: "root-workspace-destinations"
        x: button.width - width
        y: button.height
        Repeater {
            model: root.destinations
            delegate: ZorvaneMenuItem {
                required property var modelData
                objectName: "root-workspace-destination-" + modelData.route
                height: 48
                enabled: modelData.available
                implicitWidth: Math.max(300, contentItem.implicitWidth + leftPadding + rightPadding)
                text: modelData.label
                contentItem: RowLayout {
                    spacing: 12
                    ZorvaneIcon {
                        name: modelData.icon
                        size: 20
                        color: modelData.available ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
                    }
                    Label {
                        text: modelData.available ? modelData.label : modelData.label + " · Bientôt disponible"
                        textFormat: Text.PlainText
                        color: modelData.available ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneIcon {
                        objectName: "root-workspace-current"
                        visible: modelData.current
                        name: "check"
                        size: 20
                        color: ZorvaneTheme.palette.primary
                    }
                }
                onTriggered: WidgetNavigator.go(modelData.route)
            }
        }
    }
}
