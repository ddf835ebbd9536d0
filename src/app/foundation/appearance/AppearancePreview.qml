import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// The signed-in user's profile header drawn under the edited appearance,
// in its own theme whatever the theme of the page around it.
Rectangle {
    id: root
    objectName: "appearance-live-preview"
    property appearanceValue appearance
    property bool dark: true
    property string audienceFontId: "inter"
    // The profile shown, loaded once by the page that holds the editor.
    property AppearancePreviewState profile: null
    readonly property ZorvaneSubtreeTheme theme: ZorvaneSubtreeTheme {
        darkMode: root.dark
        audienceFontId: root.audienceFontId
        appearance: root.appearance
        audience: "public"
    }
    readonly property var palette: theme.palette
    readonly property string status: profile ? profile.status : "signedOut"

    Material.theme: theme.dark ? Material.Dark : Material.Light
    Material.accent: theme.accent
    Material.primary: theme.primary
    Material.background: theme.background
    Material.foreground: theme.foreground

    radius: 20
    clip: true
    color: palette.appBackground
    Behavior on color { ColorAnimation { duration: 200 } }
    implicitHeight: backdrop.implicitHeight

    AppearanceBackdrop {
        id: backdrop
        theme: root.theme
        ambient: true
        anchors.fill: parent
        implicitHeight: content.implicitHeight + 20

        Item {
            id: content
            x: 10
            y: 10
            width: backdrop.width - 20
            implicitHeight: state.implicitHeight

            ColumnLayout {
                id: state
                width: parent.width
                spacing: 0

                Label {
                    objectName: "appearance-preview-signed-out"
                    visible: root.status === "signedOut"
                    text: "Connectez-vous pour afficher votre profil."
                    color: root.palette.textSecondary
                    font.family: root.theme.fontFamily
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                ProgressBar {
                    visible: root.status === "loading"
                    indeterminate: true
                    Accessible.name: "Chargement de votre profil"
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                ColumnLayout {
                    visible: root.status === "unavailable"
                    spacing: 4
                    Layout.margins: 16
                    Label {
                        objectName: "appearance-preview-unavailable"
                        text: "Votre profil est momentanément indisponible."
                        color: root.palette.textSecondary
                        font.family: root.theme.fontFamily
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        variant: ZorvaneButton.Text
                        text: "Réessayer"
                        onClicked: if (root.profile) root.profile.retry()
                    }
                }
                // The profile's own header, by the address the profile
                // module gives (it sits above this one).
                Loader {
                    id: header
                    objectName: "appearance-preview-header"
                    active: root.status === "ready"
                    visible: active
                    Layout.fillWidth: true
                    Layout.margins: 8
                    source: root.profile ? root.profile.profileHeader : ""
                    Binding { target: header.item; property: "record"; value: root.profile ? root.profile.record : ({}); when: header.item !== null }
                    Binding { target: header.item; property: "appearance"; value: root.appearance; when: header.item !== null }
                    Binding { target: header.item; property: "theme"; value: root.theme; when: header.item !== null }
                    Binding { target: header.item; property: "rootVerified"; value: root.profile !== null && root.profile.identityVerified; when: header.item !== null }
                    Binding { target: header.item; property: "showQr"; value: root.profile !== null && root.profile.showQrAction; when: header.item !== null }
                }
            }
        }
    }
}
