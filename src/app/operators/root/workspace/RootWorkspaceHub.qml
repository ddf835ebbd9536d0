import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// One section of the root home: its links into the root tools, each with
// its help. A tool whose screen is not available yet stays listed, greyed,
// and opens nothing. The "Contrôles et audit" section also shows the
// critical security changes.
ColumnLayout {
    id: root
    property string section: ""
    property var links: []
    property int epoch: 0
    spacing: 12

    RootPanel {
        objectName: "root-home-section"
        padding: 6
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight + 2 * padding
        ColumnLayout {
            id: rows
            width: parent.width
            spacing: 0
            Repeater {
                model: root.links
                delegate: Item {
                    id: link
                    required property var modelData
                    implicitHeight: entry.implicitHeight
                    Layout.fillWidth: true
                    SheetEntry {
                        id: entry
                        objectName: "root-home-link-" + link.modelData.route
                        anchors.left: parent.left
                        anchors.right: info.left
                        text: link.modelData.available ? link.modelData.label
                                                       : link.modelData.label + " · Bientôt disponible"
                        iconName: link.modelData.icon
                        iconColor: link.modelData.available ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
                        trailing: link.modelData.available ? "chevron_right" : ""
                        enabled: link.modelData.available
                        opacity: link.modelData.available ? 1 : 0.6
                        onClicked: WidgetNavigator.go(link.modelData.route)
                    }
                    ContextualInfoButton {
                        id: info
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        title: link.modelData.label
                        message: link.modelData.description
                    }
                }
            }
        }
    }

    InfoSectionHeading {
        visible: root.section === "Contrôles et audit"
        title: "Alertes critiques"
        text: "Changements d’adresse e-mail ou de numéro des comptes, pendant lesquels les sorties d’argent sont suspendues."
        Layout.fillWidth: true
    }

    Loader {
        objectName: "root-home-critical-changes"
        active: root.section === "Contrôles et audit"
        visible: active
        Layout.fillWidth: true
        sourceComponent: RootCriticalChangesPanel {
            width: parent ? parent.width : 0
        }
    }
}
