import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Profile
import Zorvane.Theme
import Zorvane.Widgets

ProfileReadPage {
    id: root
    objectName: "profile-contact-screen"
    page: "contact"
    readonly property bool rootUser: root.screenState.isRoot
    ProfileSectionHeading { title: "Coordonnées de connexion" }
    ProfilePanel {
        ProfileInfoLine { label: "Email de connexion"; value: root.valueOf("email") }
        ProfileNote { visible: !root.rootUser; text: "L’email est en lecture seule." }
        ProfileInfoLine { label: "Téléphone"; value: root.valueOf("phone"); last: true }
        ZorvaneButton {
            objectName: "profile-contact-change"
            text: root.rootUser ? "Modifier les coordonnées" : "Changer de numéro"
            iconName: root.rootUser ? "edit" : "phone"
            variant: ZorvaneButton.Text
            onClicked: root.screenState.open(root.rootUser ? "/profile/edit" : "/change-phone")
        }
    }
    ProfileSectionHeading { visible: !root.rootUser; title: "Adresse" }
    ProfileReadFields { visible: !root.rootUser; rows: root.screenState.fields }
    ZorvaneButton {
        objectName: "profile-contact-edit-address"
        visible: !root.rootUser
        text: "Modifier l’adresse"
        iconName: "edit"
        onClicked: root.screenState.open("/profile/edit?section=contact")
    }
    function valueOf(key) { return root.profile[key + "Value"] || "Non renseigné" }
}
