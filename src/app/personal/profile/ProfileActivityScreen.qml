import QtQuick
import Zorvane.Profile
import Zorvane.Widgets

ProfileReadPage {
    id: root
    objectName: "profile-activity-screen"
    page: "activity"
    ProfileReadFields { rows: root.screenState.fields }
    ProfileNote { text: "Ces informations peuvent être laissées vides." }
    ZorvaneButton { text: "Modifier l’activité"; iconName: "edit"; onClicked: root.screenState.open("/profile/edit?section=activity") }
}
