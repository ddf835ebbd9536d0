import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// Which part of the profile to edit; dismissing it chooses nothing.
BottomSheet {
    id: root
    signal chosen(string section)
    objectName: "profile-edit-choices"
    heading: "Modifier mon profil"
    maxHeightRatio: 1
    readonly property var choices: [
        { key: "photo", icon: "photo_camera", title: "Photo de profil", subtitle: "Choisir une nouvelle photo" },
        { key: "identity", icon: "badge", title: "Identité", subtitle: "Noms et date de naissance" },
        { key: "contact", icon: "location_on", title: "Coordonnées", subtitle: "Adresse et lieu de résidence" },
        { key: "activity", icon: "work", title: "Activité professionnelle", subtitle: "Métier et employeur" },
        { key: "origins", icon: "public", title: "Origines", subtitle: "Pays, province, territoire, chefferie et village" }
    ]
    Label {
        text: "Choisissez la rubrique à mettre à jour."
        color: ZorvaneTheme.palette.textSecondary
        leftPadding: 16
        width: parent ? parent.width : implicitWidth
    }
    Repeater {
        model: root.choices
        ProfileLink {
            required property var modelData
            required property int index
            width: parent ? parent.width : implicitWidth
            objectName: "profile-edit-choice-" + modelData.key
            iconName: modelData.icon
            title: modelData.title
            subtitle: modelData.subtitle
            last: index === root.choices.length - 1
            onClicked: { root.close(); root.chosen(modelData.key) }
        }
    }
}
