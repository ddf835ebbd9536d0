import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Configurer l’affichage": root's draft of the published appearance with
// every control of the editor, published against the document's revision.
RootScaffold {
    id: root
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "root-appearance-editor"
    title: "Configurer l’affichage"
    eyebrow: "ROOT"
    scrollable: false
    property RootAppearanceEditorScreenState screenState: RootAppearanceEditorScreenState {}
    property AppearancePreviewState profile: AppearancePreviewState {}
    signal scheduleRequested()

    Label {
        visible: !root.screenState.allowed
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Cet espace est réservé aux Root actifs."
        color: ZorvaneTheme.palette.textSecondary
    }

    ColumnLayout {
        visible: root.screenState.allowed
        anchors.fill: parent
        spacing: 0

        ProgressBar {
            visible: root.screenState.busy
            indeterminate: true
            Layout.fillWidth: true
        }
        AppearanceEditor {
            Layout.fillWidth: true
            Layout.fillHeight: true
            appearance: root.screenState.draft
            audienceFontId: root.screenState.audienceFontId
            showThemeControls: true
            allowGlass: true
            editorEnabled: !root.screenState.busy
            profile: root.profile
            onEdited: (value) => root.screenState.edit(value)
        }
        Label {
            objectName: "root-appearance-message"
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.screenState.message
            color: root.screenState.messageIsError ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.success
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
            Layout.topMargin: 6
        }
        Label {
            objectName: "root-appearance-contrast"
            visible: root.screenState.contrastProblem
            text: "Ajustez le contraste des couleurs avant de publier."
            color: ZorvaneTheme.palette.warning
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Layout.topMargin: 6
        }
        AppearanceActionBar {
            Layout.fillWidth: true
            secondary: [
                Component {
                    BarIconButton {
                        tip: "Actualiser les réglages publiés"
                        iconName: "refresh"
                        enabled: !root.screenState.busy
                        onClicked: root.screenState.reload()
                    }
                },
                Component {
                    BarIconButton {
                        objectName: "reset-appearance-draft"
                        tip: "Réinitialiser le brouillon sur Zorvane"
                        iconName: "restart_alt"
                        enabled: root.screenState.canResetToDefault
                        onClicked: root.screenState.resetToDefault()
                    }
                },
                Component {
                    BarIconButton {
                        objectName: "open-appearance-schedule"
                        tip: "Programmer les thèmes"
                        iconName: "calendar_month"
                        enabled: !root.screenState.busy
                        onClicked: root.scheduleRequested()
                    }
                }
            ]
            primary: Component {
                ZorvaneButton {
                    objectName: "publish-app-appearance"
                    busy: root.screenState.saving
                    iconName: "check"
                    enabled: root.screenState.canPublish
                    text: root.screenState.saving ? "Publication…" : "Publier"
                    onClicked: root.screenState.publish()
                }
            }
        }
    }
}
