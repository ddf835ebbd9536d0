import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Identity

// A conversation's round avatar: the contact's photo when the service gives
// one (its initial while it loads and when it cannot be shown), else the
// initial on the primary colour.
Rectangle {
    id: root
    property string initial: "Z"
    property real size: 42
    property bool onPrimary: false
    // The contact and the addresses of its photo (empty: no photo).
    property string userId: ""
    property string photoUrl: ""
    property string thumbnail: ""
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: ZorvaneTheme.palette.primary
    border.color: "white"
    border.width: onPrimary ? 2 : 0

    Component {
        id: initialView
        Label {
            text: root.initial
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "white"
            font.weight: Font.Black
            font.pixelSize: root.size * 0.42
        }
    }
    Loader {
        anchors.fill: parent
        active: root.photoUrl.length === 0
        sourceComponent: initialView
    }
    Loader {
        anchors.fill: parent
        active: root.photoUrl.length > 0
        sourceComponent: ProfilePhotoImage {
            objectName: "chat-avatar-photo"
            userId: root.userId
            photoPath: root.photoUrl
            descriptor: root.thumbnail
            fullSize: false
            placeholder: initialView
            fallback: initialView
            round: true
        }
    }
}
