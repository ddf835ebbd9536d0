import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity
import Zorvane.Profile

// A profile's avatar in the profile pages: its photo when it has one, else
// its initials or a person icon, and a clear view when the photo cannot be
// shown; cut to the chosen shape.
Item {
    id: root
    property real size: 72
    // The theme drawn under: the global one, or a preview's own.
    property var theme: ZorvaneTheme
    property string shape: "circle"
    property string userId: ""
    property string photoPath: ""
    property string descriptor: ""
    property string initials: ""
    // The data source could not work out the photo's address: nothing is
    // loaded and the unavailable view shows.
    property bool addressFailed: false
    readonly property bool wantsPhoto: photoPath.length > 0
    readonly property bool loadsPhoto: wantsPhoto && !addressFailed
    readonly property bool unavailable: wantsPhoto && (addressFailed || (!photo.loading && !photo.hasImage))
    implicitWidth: size
    implicitHeight: size

    ProfilePhotoImageState {
        id: photo
        userId: root.loadsPhoto ? root.userId : ""
        photoPath: root.photoPath
        descriptor: root.descriptor
        fullSize: false
    }

    ProfileShapedImage {
        objectName: "profile-avatar-picture"
        anchors.fill: parent
        shape: root.shape
        fill: root.theme.palette.surfaceAlt
        image: photo.image
    }
    Label {
        objectName: "profile-avatar-initials"
        visible: !root.wantsPhoto && root.initials.length > 0
        anchors.centerIn: parent
        width: parent.width * 0.8
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        text: root.initials.toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: root.size * 0.3
        font.bold: true
        color: root.theme.palette.accent
    }
    ZorvaneIcon {
        visible: !root.wantsPhoto && root.initials.length === 0
        anchors.centerIn: parent
        name: "person_outline"
        size: root.size * 0.48
        color: root.theme.palette.accent
    }
    BusyIndicator {
        visible: root.loadsPhoto && photo.loading
        running: visible
        anchors.centerIn: parent
        width: 28
        height: 28
    }
    Column {
        objectName: "profile-avatar-unavailable"
        visible: root.unavailable
        anchors.centerIn: parent
        width: parent.width * 0.8
        spacing: 2
        ZorvaneIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "broken_image"
            size: root.size >= 88 ? 28 : root.size * 0.4
            color: root.theme.palette.warning
        }
        Label {
            visible: root.size >= 88
            width: parent.width
            text: "Photo indisponible"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 11
            color: root.theme.palette.textSecondary
        }
        Accessible.role: Accessible.Graphic
        Accessible.name: "Photo de profil indisponible"
        HoverHandler { id: unavailableHover }
        ToolTip.visible: unavailableHover.hovered
        ToolTip.text: "Photo indisponible. Actualisez le profil ou choisissez une nouvelle photo."
    }
}
