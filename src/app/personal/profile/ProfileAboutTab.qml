import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Profile

// The about tab: the introduction (not for root) and the profile's sections.
ColumnLayout {
    id: root
    required property ProfilePageState screenState
    readonly property var profile: screenState.profile
    objectName: "profile-about-content"
    spacing: 14
    Layout.fillWidth: true
    ProfilePanel {
        visible: !root.screenState.isRoot
        ProfileSectionHeading { title: "Introduction" }
        ColumnLayout {
            visible: !root.profile.work && !root.profile.location
            spacing: 4
            Layout.fillWidth: true
            Label { text: "Un profil qui vous ressemble"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
            ProfileNote { text: "Ajoutez votre ville et votre activité pour personnaliser cet espace." }
            ZorvaneButton { text: "Compléter mon profil"; variant: ZorvaneButton.Text; onClicked: root.screenState.edit() }
        }
        Repeater {
            model: [{ icon: "work", text: root.profile.work || "" }, { icon: "location_on", text: root.profile.location || "" },
                    { icon: "calendar_today", text: root.profile.membership || "" }]
            RowLayout {
                required property var modelData
                visible: modelData.text.length > 0
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIcon { name: modelData.icon; color: ZorvaneTheme.palette.textSecondary }
                Label { text: modelData.text; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
            }
        }
    }
    ProfilePanel {
        padding: 0
        Repeater {
            model: root.screenState.links
            ProfileLink {
                required property var modelData
                required property int index
                objectName: "profile-about-" + modelData.route
                iconName: modelData.icon
                title: modelData.title
                subtitle: modelData.subtitle
                last: index === root.screenState.links.length - 1
                onClicked: root.screenState.open(modelData.route)
            }
        }
    }
}
