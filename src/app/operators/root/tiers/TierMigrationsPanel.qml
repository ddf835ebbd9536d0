import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootTiers

// "Rapport des migrations payées": the tier changes applied once their fee
// was paid, read only.
RootPanel {
    id: panel
    readonly property RootPaidTierMigrationsState tab: RootPaidTierMigrationsState {}
    implicitHeight: column.implicitHeight + 2 * padding
    Component.onCompleted: Later.invoke(panel.tab, "reload")

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            InfoSectionHeading {
                title: "Rapport des migrations payées"
                text: "Changements de niveau appliqués après confirmation du paiement."
                Layout.fillWidth: true
            }
            ZorvaneIconButton {
                iconName: "refresh"
                toolTipText: "Actualiser les migrations payées"
                enabled: !panel.tab.loading
                onClicked: panel.tab.reload()
            }
        }
        ProgressBar {
            visible: panel.tab.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: panel.tab.errorText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: panel.tab.errorText.length > 0
            text: "Réessayer"
            variant: ZorvaneButton.Outlined
            onClicked: panel.tab.reload()
        }
        Label {
            visible: panel.tab.empty
            text: "Aucune migration payée confirmée."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: panel.tab.rows
            delegate: ColumnLayout {
                id: migration
                required property var modelData
                objectName: "tier-migration-" + modelData.operationId
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: migration.modelData.title
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: migration.modelData.lines.join("\n")
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 13
                    Layout.fillWidth: true
                }
                Rectangle {
                    height: 1
                    color: ZorvaneTheme.palette.border
                    Layout.fillWidth: true
                }
            }
        }
        RowLayout {
            visible: panel.tab.countText.length > 0
            Layout.fillWidth: true
            Label {
                text: panel.tab.countText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                visible: panel.tab.hasMore
                text: "Charger plus de migrations"
                variant: ZorvaneButton.Outlined
                enabled: !panel.tab.loading
                onClicked: panel.tab.loadMore()
            }
        }
    }
}
