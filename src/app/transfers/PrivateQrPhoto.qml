import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers

// The private photo of a confirmed holder: the person placeholder until the
// photo has arrived for this session. Inside the card it is a square with
// curved corners that opens the full view; in the full view it fills its
// space, fitted.
Item {
    id: root
    property zorvaneQrIdentity identity
    property bool detail: false
    readonly property PrivateQrPhotoState photoState: PrivateQrPhotoState {
        identity: root.identity
        detail: root.detail
    }

    implicitWidth: 112
    implicitHeight: detail ? 400 : width

    Rectangle {
        id: frame
        objectName: root.detail ? "qr-identity-photo-full" : "qr-identity-photo-frame"
        anchors.fill: parent
        radius: root.detail ? 0 : 12
        clip: true
        color: root.photoState.hasImage && root.detail ? "transparent" : ZorvaneTheme.palette.surfaceAlt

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
        MouseArea {
            anchors.fill: parent
            enabled: !root.detail
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                const dialog = detailComponent.createObject(root.Overlay.overlay, { "identity": root.identity })
                dialog.open()
            }
        }
    }

    Component {
        id: detailComponent
        QrIdentityPhotoDetail {
            onClosed: destroy()
        }
    }
}
