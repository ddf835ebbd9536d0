import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Root Support": disputes, failed operations, mobile-money requests and
// fraud cases, each queue with the actions it allows.
RootDataScreen {
    id: page
    objectName: "root-support-screen"
    title: "Root Support"
    source: "supportCenter"

    sections: Component {
        Column {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            readonly property var keyed: RootRecords.listOfMaps(body.pageData.sections)
            width: parent ? parent.width : 0
            spacing: 12
            RootIntroPanel {
                width: parent.width
                iconName: "support_agent"
                color: ZorvaneTheme.palette.accent
                title: "Support et incidents"
                text: "Litiges, operations echouees, demandes mobile money et dossiers fraude sont rassembles pour une supervision root rapide."
            }
            Flow {
                width: parent.width
                spacing: 8
                ZorvaneButton {
                    objectName: "root-support-tickets"
                    text: "Dossiers d’assistance"
                    iconName: "support"
                    variant: ZorvaneButton.Outlined
                    onClicked: WidgetNavigator.push("/root/support-tickets")
                }
                ZorvaneButton {
                    objectName: "root-support-pin-requests"
                    text: "Demandes de PIN oublié"
                    iconName: "password"
                    variant: ZorvaneButton.Outlined
                    onClicked: WidgetNavigator.push("/account-security/cases?mode=pin-requests")
                }
            }
            RootMessagePanel {
                visible: body.keyed.length === 0
                width: parent.width
                text: "Aucun incident ouvert."
            }
            ZorvaneResponsiveColumns {
                width: parent.width
                minColumnWidth: 350
                maxColumns: body.keyed.length + 1 >= 4 ? 3 : 1
                spacing: 16
                runSpacing: 12
                Repeater {
                    model: body.keyed
                    delegate: RootActionSection {
                        required property var modelData
                        kind: "support"
                        queueKey: RootRecords.text(modelData.key)
                        title: RootRecords.text(modelData.label, "Support")
                        emptyText: "Aucun element dans cette file."
                        items: RootRecords.listOfMaps(modelData.items)
                        onReloadRequested: body.reloadRequested()
                    }
                }
            }
        }

    }
}
