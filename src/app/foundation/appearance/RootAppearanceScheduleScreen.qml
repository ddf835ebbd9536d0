import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Calendrier des couleurs": root's colour rules in their order of
// priority, edited one by one and published together.
RootScaffold {
    id: root
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "root-appearance-schedule"
    title: "Calendrier des couleurs"
    eyebrow: "ROOT"
    property RootAppearanceScheduleScreenState screenState: RootAppearanceScheduleScreenState {}
    property AppearancePreviewState profile: AppearancePreviewState {}

    Label {
        visible: !root.screenState.allowed
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Cet espace est réservé aux Root actifs."
        color: ZorvaneTheme.palette.textSecondary
    }

    ColumnLayout {
        visible: root.screenState.allowed && !root.screenState.hasDocument
        width: parent.width
        spacing: 8
        ProgressBar {
            visible: root.screenState.rootError.length === 0
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.rootError.length > 0
            textFormat: Text.PlainText
            text: root.screenState.rootError
            color: ZorvaneTheme.palette.warning
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            variant: ZorvaneButton.Outlined
            visible: root.screenState.rootError.length > 0
            iconName: "refresh"
            text: "Réessayer"
            onClicked: root.screenState.reload()
        }
    }

    ColumnLayout {
        visible: root.screenState.allowed && root.screenState.hasDocument
        width: parent.width
        spacing: 10

        Label {
            text: "Les dates suivent l’heure de Kinshasa. Un événement est prioritaire sur un jour récurrent. En cas de chevauchement, la première règle correspondante s’applique."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.ruleCount === 0
            text: "La palette principale s’applique tous les jours."
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState.rules
            delegate: RootPanel {
                id: card
                required property var modelData
                required property int index
                objectName: "schedule-rule-" + index
                Layout.fillWidth: true
                implicitHeight: cardRow.implicitHeight + 2 * padding
                RowLayout {
                    id: cardRow
                    width: card.width - 2 * card.padding
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            text: card.modelData.title
                            color: ZorvaneTheme.palette.textPrimary
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: card.modelData.when
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.WordWrap
                            Layout.fillWidth: true
                        }
                    }
                    BarIconButton {
                        tip: "Modifier cette règle"; iconName: "edit"
                        enabled: !root.screenState.saving
                        onClicked: root.screenState.editRule(card.index)
                    }
                    BarIconButton {
                        tip: "Augmenter la priorité"; iconName: "arrow_upward"
                        enabled: !root.screenState.saving && card.index > 0
                        onClicked: root.screenState.moveRule(card.index, card.index - 1)
                    }
                    BarIconButton {
                        tip: "Diminuer la priorité"; iconName: "arrow_downward"
                        enabled: !root.screenState.saving && card.index < root.screenState.ruleCount - 1
                        onClicked: root.screenState.moveRule(card.index, card.index + 1)
                    }
                    BarIconButton {
                        tip: "Retirer cette règle"; iconName: "delete_outline"
                        enabled: !root.screenState.saving
                        onClicked: root.screenState.removeRule(card.index)
                    }
                }
            }
        }
        Label {
            objectName: "schedule-message"
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.screenState.message
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
        }
        ColumnLayout {
            visible: root.screenState.stale
            Layout.fillWidth: true
            Label {
                text: "Le calendrier a changé depuis l’ouverture de cet écran."
                color: ZorvaneTheme.palette.warning
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "retake-published-schedule"
                variant: ZorvaneButton.Outlined
                text: "Reprendre le calendrier publié"
                enabled: !root.screenState.saving
                onClicked: root.screenState.retakePublished()
            }
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "add-schedule-rule"
                variant: ZorvaneButton.Outlined
                iconName: "add"
                text: "Ajouter une règle"
                enabled: root.screenState.canAdd
                onClicked: root.screenState.editRule(-1)
            }
            ZorvaneButton {
                objectName: "publish-schedule"
                busy: root.screenState.saving
                iconName: "check"
                text: root.screenState.saving ? "Publication…" : "Publier le calendrier"
                enabled: root.screenState.canPublish
                onClicked: root.screenState.publish()
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                visible: root.screenState.showRefresh
                text: "Actualiser"
                enabled: !root.screenState.saving
                onClicked: root.screenState.reload()
            }
        }
    }

    ScheduleRuleDialog {
        dialogState: root.screenState.dialog
        profile: root.profile
    }
}
