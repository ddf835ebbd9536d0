import QtQuick
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Scanner

// A holder's private photo as loaded for this session, or the person
// placeholder: cropped to fill for the thumbnail, fitted for the full view.
Rectangle {
    id: root
    property zorvaneQrIdentity identity
    property bool detail: false
    readonly property PrivateQrPhotoState photoState: PrivateQrPhotoState {
        identity: root.identity
        detail: root.detail
    }

    clip: true
    color: photoState.hasImage && detail ? "transparent" : ZorvaneTheme.palette.surfaceAlt

    ZorvaneIcon {
        anchors.centerIn: parent
        visible: !root.photoState.hasImage
        name: "person_outline"
        size: 48
        color: ZorvaneTheme.palette.textSecondary
    }
    ZorvaneMemoryImage {
        objectName: "qr-identity-photo"
        anchors.fill: parent
        visible: root.photoState.hasImage
        image: root.photoState.image
        crop: !root.detail
        Accessible.role: Accessible.Graphic
        Accessible.name: "Photo partagée par le titulaire du compte"
    }
}
