import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// The top of the root home: the operator's own wallet, its four main
// operations (the header row only when compact), his wallet and the whole
// service list.
RootPanel {
    id: root
    objectName: "root-zorvane-services-shortcuts"
    property bool compact: false
    readonly property var services: RootNavigation.primaryServices()
    padding: 8
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 4

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            Label {
                text: "Services Zorvane"
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.ExtraBold
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ContextualInfoButton {
                title: "Services Zorvane"
                message: "Accédez aux opérations courantes de votre compte sélectionné. Le catalogue complet conserve "
                    + "tous les services et indique ceux qui sont en attente."
            }
            ZorvaneIconButton {
                objectName: "root-services-wallet"
                iconName: "account_balance_wallet"
                toolTipText: "Mon portefeuille"
                onClicked: WidgetNavigator.push("/dashboard")
            }
            ZorvaneIconButton {
                objectName: "root-services-all"
                iconName: "apps"
                toolTipText: "Tous les services Zorvane"
                onClicked: WidgetNavigator.push("/root/services")
            }
        }

        RowLayout {
            visible: !root.compact
            spacing: 6
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            Repeater {
                model: root.services
                delegate: AbstractButton {
                    id: tile
                    required property var modelData
                    objectName: "root-primary-" + modelData.id
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    onClicked: WidgetNavigator.push(modelData.route)
                    background: Rectangle {
                        radius: 10
                        color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                       ZorvaneTheme.palette.primary.b, 0.08)
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        Item { Layout.fillWidth: true }
                        ZorvaneIcon {
                            name: tile.modelData.icon
                            size: 18
                            color: ZorvaneTheme.palette.primary
                        }
                        Label {
                            text: tile.modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.maximumWidth: tile.width - 36
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }
    }
}
