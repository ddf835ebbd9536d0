import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A picture of the service (an address the page already accepted), decoded
// at most at twice its frame, with a placeholder until it shows and when
// it fails.
Rectangle {
    id: root
    property string source: ""
    property string placeholderIcon: "redeem"
    property string description: ""
    color: ZorvaneTheme.palette.surfaceAlt
    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: description
    Image {
        id: image
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize.width: Math.max(64, Math.min(1600, root.width * 2))
        visible: status === Image.Ready
    }
    ZorvaneIcon {
        anchors.centerIn: parent
        visible: image.status !== Image.Ready
        name: root.placeholderIcon
        size: 42
        color: ZorvaneTheme.palette.icon
    }
}
