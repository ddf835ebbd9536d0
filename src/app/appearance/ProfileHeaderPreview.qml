import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// The profile's first block as the header record lays it out: the banner,
// the photo in its shape, size and place, the name and account number
// aligned as asked. Inert: it only shows.
Item {
    id: root
    property appearanceValue appearance
    property ZorvaneThemeView theme: ZorvaneTheme
    property AppearancePreviewState profile
    readonly property var palette: theme.palette
    readonly property bool banner: appearance.layout === "banner"
    readonly property bool split: appearance.layout === "split"
    readonly property int photoSize: appearance.imageSize
    enabled: false
    implicitHeight: column.implicitHeight + 16

    function alignment(word) {
        return word === "center" ? Text.AlignHCenter : word === "right" ? Text.AlignRight : Text.AlignLeft
    }
    function photoX(word, available) {
        return word === "center" ? (available - root.photoSize) / 2 : word === "right" ? available - root.photoSize - 16 : 16
    }

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.border
    }

    // The profile's QR action, shown as the profile page shows it; inert here.
    Rectangle {
        objectName: "appearance-preview-qr"
        visible: root.profile !== null && root.profile.showQrAction
        z: 1
        x: parent.width - width - 10
        y: 10
        width: 32
        height: 32
        radius: 16
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.border
        ZorvaneIcon { anchors.centerIn: parent; name: "qr_code_2"; size: 18; color: root.palette.accent }
    }

    Column {
        id: column
        width: parent.width
        spacing: 0

        Rectangle {
            id: bannerBand
            visible: root.banner
            width: parent.width
            height: root.banner ? root.appearance.bannerHeight : 0
            radius: 18
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.palette.primary }
                GradientStop { position: 1; color: root.palette.accent }
            }
        }

        Item {
            id: body
            width: parent.width
            height: root.split ? Math.max(root.photoSize, texts.implicitHeight) + 32
                               : photoHolder.height + texts.implicitHeight + 28
            Item {
                id: photoHolder
                width: parent.width
                height: root.banner ? root.photoSize / 2 + 8 : root.photoSize + 16
                visible: !root.split
                Photo {
                    x: root.photoX(root.appearance.imagePosition, parent.width)
                    y: root.banner ? -root.photoSize / 2 : 16
                }
            }
            Photo {
                visible: root.split
                x: root.photoX(root.appearance.imagePosition, parent.width)
                y: 16
            }
            ColumnLayout {
                id: texts
                x: 16
                y: root.split ? 16 : photoHolder.height + 8
                width: root.split ? parent.width - root.photoSize - 48 : parent.width - 32
                spacing: 2
                Label {
                    objectName: "appearance-preview-name"
                    text: (root.profile ? root.profile.displayName : "")
                          + (root.profile && root.profile.identityVerified ? "  ✔" : "")
                    font.family: root.theme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: root.palette.textPrimary
                    horizontalAlignment: root.alignment(root.appearance.textPosition)
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.profile ? root.profile.accountNumber : ""
                    font.family: root.theme.fontFamily
                    color: root.palette.textSecondary
                    horizontalAlignment: root.alignment(root.appearance.textPosition)
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0
                    text: root.profile ? root.profile.tierLabel : ""
                    font.family: root.theme.fontFamily
                    font.weight: Font.DemiBold
                    color: root.palette.accent
                    horizontalAlignment: root.alignment(root.appearance.textPosition)
                    Layout.fillWidth: true
                }
            }
        }
    }

    component Photo: Item {
        width: root.photoSize
        height: root.photoSize
        readonly property string shape: root.appearance.imageShape
        Rectangle {
            anchors.fill: parent
            visible: parent.shape !== "hexagon"
            radius: parent.shape === "circle" ? width / 2 : 14
            color: root.palette.primaryContainer
            border.width: 3
            border.color: root.palette.surface
        }
        Shape {
            anchors.fill: parent
            visible: parent.shape === "hexagon"
            ShapePath {
                fillColor: root.palette.primaryContainer
                strokeColor: root.palette.surface
                strokeWidth: 3
                startX: root.photoSize * 0.25; startY: root.photoSize * 0.067
                PathLine { x: root.photoSize * 0.75; y: root.photoSize * 0.067 }
                PathLine { x: root.photoSize; y: root.photoSize * 0.5 }
                PathLine { x: root.photoSize * 0.75; y: root.photoSize * 0.933 }
                PathLine { x: root.photoSize * 0.25; y: root.photoSize * 0.933 }
                PathLine { x: 0; y: root.photoSize * 0.5 }
                PathLine { x: root.photoSize * 0.25; y: root.photoSize * 0.067 }
            }
        }
        Label {
            anchors.centerIn: parent
            text: root.profile ? root.profile.initials : ""
            font.family: root.theme.fontFamily
            font.pixelSize: root.photoSize * 0.34
            font.weight: Font.Bold
            color: root.palette.onPrimaryContainer
        }
    }
}
