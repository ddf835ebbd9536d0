import QtQuick
import Zorvane.Profile
import Zorvane.Widgets

ProfileReadPage {
    id: root
    objectName: "profile-identity-screen"
    page: "identity"
    ProfileReadFields { rows: root.screenState.fields }
    ZorvaneButton {
        objectName: "profile-identity-edit"
        text: "Modifier l’identité"
        iconName: "edit"
        onClicked: root.screenState.open("/profile/edit?section=identity")
    }
}
