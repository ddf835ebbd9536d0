import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Identity
import Zorvane.Profile
import Zorvane.Theme
import Zorvane.Widgets

ProfileReadPage {
    id: root
    objectName: "profile-photo-screen"
    page: "photo"
    ProfilePanel {
        ProfileAvatar {
            size: 144
            userId: root.profile.userId || ""
            photoPath: root.profile.photoPath || ""
            descriptor: root.profile.photoDescriptor || ""
            initials: root.profile.initials || ""
            addressFailed: root.profile.photoAddressFailed === true
            Layout.alignment: Qt.AlignHCenter
        }
        ZorvaneButton {
            objectName: "profile-photo-enlarge"
            visible: root.profile.hasPhoto === true
            text: "Voir la photo en grand"
            iconName: "zoom_in"
            variant: ZorvaneButton.Text
            onClicked: photoDetail.show(root.profile.photoPath, root.profile.userId, root.profile.photoFullDescriptor)
            Layout.alignment: Qt.AlignHCenter
        }
        ProfileNote {
            objectName: "profile-photo-none"
            visible: root.profile.hasPhoto !== true
            text: "Aucune photo de profil enregistrée."
            horizontalAlignment: Text.AlignHCenter
        }
        ZorvaneButton {
            objectName: "profile-photo-edit"
            text: root.profile.hasPhoto === true ? "Modifier la photo" : "Ajouter une photo"
            iconName: "photo_camera"
            onClicked: root.screenState.open("/profile/edit?section=photo")
            Layout.alignment: Qt.AlignHCenter
        }
    }
    ProfilePhotoDetailDialog {
        id: photoDetail
        parent: Overlay.overlay
    }
}
