import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Profile

// The editor's photo block: the current or chosen picture, the pick button
// and a line that says whether the chosen photo is saved yet.
Rectangle {
    id: root
    required property ProfileEditScreenState editState
    readonly property real size: editState.activeSection === "photo" ? 144 : 96
    objectName: "profile-edit-photo"
    color: ZorvaneTheme.palette.surface
    radius: 16
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 36

    Column {
    id: column
    x: 18
    y: 18
    width: root.width - 36
    spacing: 10
    Item {
        width: root.size
        height: root.size
        anchors.horizontalCenter: parent.horizontalCenter
        ProfileAvatar {
            visible: !root.editState.photoChosen
            size: root.size
            shape: "circle"
            userId: root.editState.userId
            photoPath: root.editState.photoPath
            descriptor: root.editState.photoDescriptor
            initials: root.editState.initials
            addressFailed: root.editState.photoAddressFailed
        }
        // The chosen photo, already cut to the circle.
        Image {
            id: chosenImage
            objectName: "profile-edit-photo-chosen"
            visible: root.editState.photoChosen && status === Image.Ready
            anchors.fill: parent
            source: root.editState.photoPreview
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        Rectangle {
            visible: root.editState.photoChosen && !chosenImage.visible
            anchors.centerIn: parent
            width: 80
            height: 80
            radius: 40
            color: ZorvaneTheme.palette.primaryContainer
            ZorvaneIcon { anchors.centerIn: parent; name: "person"; size: 40; color: ZorvaneTheme.palette.primary }
        }
    }
    ZorvaneButton {
        objectName: "profile-edit-photo-pick"
        text: root.editState.readingPhoto ? "Lecture de la photo…" : "Choisir une photo"
        iconName: "photo_camera"
        variant: ZorvaneButton.Tonal
        enabled: !root.editState.saving && !root.editState.readingPhoto
        onClicked: root.editState.pickPhoto()
        anchors.horizontalCenter: parent.horizontalCenter
    }
    ProfileNote {
        width: parent.width
        text: root.editState.photoChosen ? "Photo choisie, pas encore enregistrée." : "JPG ou PNG, 8 Mo maximum."
        horizontalAlignment: Text.AlignHCenter
    }
    }
}
