import QtQuick
import Zorvane.Transfers
import Zorvane.Identity

// The one view of a profile photo: fetched with the session from the
// service's photo endpoint, held in memory only. While it loads the
// placeholder shows (the fallback when none is given); without a photo, on
// any failure and when the bytes cannot be drawn, the fallback.
Item {
    id: root
    property string userId: ""
    property string photoPath: ""
    // The service's photo address: `profile_thumbnail_url` for avatars,
    // `profile_photo_full_url` for the enlarged view.
    property string descriptor: ""
    property bool fullSize: false
    // Drawn in the circle inscribed in the item.
    property bool round: false
    property Component fallback: null
    property Component placeholder: null

    readonly property bool hasImage: photoState.hasImage
    readonly property bool loading: photoState.loading

    implicitWidth: 48
    implicitHeight: 48
    clip: true

    ProfilePhotoImageState {
        id: photoState
        userId: root.userId
        photoPath: root.photoPath
        descriptor: root.descriptor
        fullSize: root.fullSize
    }

    ZorvaneMemoryImage {
        objectName: "profile-photo-image"
        anchors.fill: parent
        visible: photoState.hasImage
        image: photoState.image
        crop: !root.fullSize
        round: root.round
        Accessible.role: Accessible.Graphic
        Accessible.name: "Photo de profil"
    }
    Loader {
        objectName: photoState.loading && root.placeholder ? "profile-photo-placeholder" : "profile-photo-fallback"
        anchors.fill: parent
        active: !photoState.hasImage
        sourceComponent: photoState.loading && root.placeholder ? root.placeholder : root.fallback
    }
}
