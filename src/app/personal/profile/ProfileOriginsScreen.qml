import QtQuick
import Zorvane.Profile
import Zorvane.Widgets

ProfileReadPage {
    id: root
    objectName: "profile-origins-screen"
    page: "origins"
    ProfileReadFields { rows: root.screenState.fields }
    ProfileNote { text: "Les cinq champs sont requis pour compléter votre profil KYC." }
    ZorvaneButton { text: "Modifier les origines"; iconName: "edit"; onClicked: root.screenState.open("/profile/edit?section=origins") }
}
