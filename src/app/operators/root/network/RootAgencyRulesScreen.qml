import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootNetwork

// "Règles des agences": a card per rule with its typed editor and its own
// save; the outcome of a save shows in the page's snack.
RootScaffold {
    id: root
    objectName: "root-agency-rules-screen"
    title: "Règles des agences"
    eyebrow: "ROOT"

    readonly property RootAgencyRulesScreenState screenState: RootAgencyRulesScreenState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "rules-refresh"
                iconName: "refresh"
                iconColor: ZorvaneTheme.palette.accent
                toolTipText: "Actualiser les règles"
                enabled: !root.screenState.loading
                onClicked: root.screenState.refresh()
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 12

        Item {
            visible: root.screenState.loading
            Layout.fillWidth: true
            implicitHeight: 160
            BusyIndicator { anchors.centerIn: parent; running: parent.visible; Material.accent: ZorvaneTheme.palette.accent }
        }

        RootPanel {
            objectName: "rules-error"
            visible: !root.screenState.loading && root.screenState.errorText.length > 0
            Layout.fillWidth: true
            implicitHeight: errorColumn.implicitHeight + 2 * padding
            ColumnLayout {
                id: errorColumn
                width: parent.width
                spacing: 10
                Label {
                    text: root.screenState.errorText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "rules-retry"
                    text: "Réessayer"
                    iconName: "refresh"
                    variant: ZorvaneButton.Outlined
                    onClicked: root.screenState.refresh()
                }
            }
        }

        Label {
            objectName: "rules-count"
            visible: !root.screenState.loading && root.screenState.errorText.length === 0
            text: root.screenState.countText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
        }

        Repeater {
            model: !root.screenState.loading && root.screenState.errorText.length === 0 ? root.screenState.cardCount : 0
            RootPanel {
                id: ruleCard
                required property int index
                readonly property var modelData: (root.screenState.revision, root.screenState.card(index))
                objectName: "rule-card-" + modelData.cardKey
                Layout.fillWidth: true
                implicitHeight: ruleColumn.implicitHeight + 2 * padding
                ColumnLayout {
                    id: ruleColumn
                    width: parent.width
                    spacing: 10
                    Label {
                        text: ruleCard.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.ExtraBold
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        text: ruleCard.modelData.description
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ZorvaneSwitch {
                        objectName: "rule-switch-" + ruleCard.modelData.cardKey
                        visible: ruleCard.modelData.boolean
                        text: "Valeur activée"
                        checked: ruleCard.modelData.on
                        enabled: !ruleCard.modelData.saving
                        onToggled: root.screenState.edit(ruleCard.modelData.cardKey, checked ? "true" : "false")
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "rule-value-" + ruleCard.modelData.cardKey
                        visible: !ruleCard.modelData.boolean
                        label: ruleCard.modelData.label
                        text: ruleCard.modelData.valueText
                        errorText: ruleCard.modelData.validation
                        enabled: !ruleCard.modelData.saving
                        inputMethodHints: ruleCard.modelData.inputKind === "integer" ? Qt.ImhFormattedNumbersOnly
                                        : ruleCard.modelData.inputKind === "string" ? Qt.ImhNone : Qt.ImhFormattedNumbersOnly
                        onTextEdited: root.screenState.edit(ruleCard.modelData.cardKey, text)
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "rule-save-" + ruleCard.modelData.cardKey
                        text: ruleCard.modelData.saving ? "Enregistrement…" : "Enregistrer la règle"
                        iconName: "save"
                        enabled: !ruleCard.modelData.saving
                        Layout.alignment: Qt.AlignRight
                        onClicked: root.screenState.save(ruleCard.modelData.cardKey)
                    }
                }
            }
        }
        Item { implicitHeight: 72; Layout.fillWidth: true }
    }

    NetworkSnack {
        parent: root.contentItem
        text: root.screenState.snackText
    }
}
