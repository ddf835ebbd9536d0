import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootNetwork

// "Règles ROOT de création": a panel per rule with its terms and the
// switch that allows or forbids creation.
ZorvaneDialogSheet {
    id: root
    objectName: "entity-rules-sheet"
    title: "Règles ROOT de création"
    property RootEntityRulesSheetState sheetState: null
    signal closeRequested()
    onDismissed: root.closeRequested()

    BusyIndicator {
        visible: root.sheetState !== null && root.sheetState.loading
        running: visible
        Material.accent: ZorvaneTheme.palette.accent
        Layout.alignment: Qt.AlignHCenter
    }
    Label {
        objectName: "entity-rules-message"
        visible: text.length > 0
        text: root.sheetState !== null ? root.sheetState.message : ""
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Repeater {
        model: root.sheetState !== null && !root.sheetState.loading ? root.sheetState.rules : []
        RootPanel {
            id: rulePanel
            required property var modelData
            required property int index
            objectName: "entity-rule-" + index
            Layout.fillWidth: true
            implicitHeight: ruleRow.implicitHeight + 2 * padding
            RowLayout {
                id: ruleRow
                width: parent.width
                spacing: 10
                ZorvaneIcon {
                    name: rulePanel.modelData.icon
                    color: rulePanel.modelData.allowed ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                }
                ColumnLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    Label {
                        text: rulePanel.modelData.title
                        textFormat: Text.PlainText
                        font.weight: Font.Black
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 6
                        Layout.fillWidth: true
                        Repeater {
                            model: rulePanel.modelData.chips
                            RootChip {
                                required property var modelData
                                label: modelData.label
                                color: ZorvaneTheme.palette[modelData.tone]
                            }
                        }
                    }
                }
                ZorvaneSwitch {
                    objectName: "entity-rule-switch-" + rulePanel.index
                    checked: rulePanel.modelData.allowed
                    Accessible.name: rulePanel.modelData.title
                    onToggled: root.sheetState.setAllowed(rulePanel.index, checked)
                }
            }
        }
    }
    ZorvaneButton {
        objectName: "entity-rules-close"
        text: "Fermer"
        variant: ZorvaneButton.Text
        Layout.alignment: Qt.AlignRight
        onClicked: root.closeRequested()
    }
}
