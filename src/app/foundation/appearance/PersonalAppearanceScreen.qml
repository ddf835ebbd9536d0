import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Mon apparence": the user's own font, background, glass look and profile
// header, kept on this device.
FocusedFlowScaffold {
    id: root
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "personal-appearance-screen"
    property PersonalAppearanceScreenState screenState: PersonalAppearanceScreenState {}
    property AppearancePreviewState profile: AppearancePreviewState {}
    title: screenState.signedIn ? "Mon apparence" : "Apparence"
    maxWidth: screenState.signedIn ? 1200 : 760

    Label {
        objectName: "personal-appearance-signed-out"
        visible: !root.screenState.signedIn
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "Connectez-vous pour régler votre apparence."
        color: ZorvaneTheme.palette.textSecondary
    }

    ColumnLayout {
        visible: root.screenState.signedIn
        anchors.fill: parent
        anchors.topMargin: 12
        spacing: 0

        AppearanceEditor {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            appearance: root.screenState.editorAppearance
            audienceFontId: root.screenState.audienceFontId
            showThemeControls: false
            allowGlass: root.screenState.allowGlass
            editorEnabled: !root.screenState.saving
            profile: root.profile
            onEdited: (value) => root.screenState.edit(value)
        }
        Label {
            objectName: "personal-appearance-notice"
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.screenState.noticeText
            color: root.screenState.noticeIsError ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.success
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 6
        }
        AppearanceActionBar {
            Layout.fillWidth: true
            secondary: [
                Component {
                    BarIconButton {
                        objectName: "use-zorvane-settings"
                        tip: "Utiliser les réglages Zorvane"
                        iconName: "restart_alt"
                        enabled: root.screenState.canReset
                        onClicked: root.screenState.useZorvaneSettings()
                    }
                }
            ]
            primary: Component {
                ZorvaneButton {
                    objectName: "save-personal-appearance"
                    busy: root.screenState.saving
                    iconName: "check"
                    enabled: root.screenState.canSave
                    text: root.screenState.saving ? "Enregistrement…" : "Enregistrer"
                    onClicked: root.screenState.save()
                }
            }
        }
    }
}
