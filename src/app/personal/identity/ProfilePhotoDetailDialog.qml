import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The enlarged profile photo: a modal dialog with its title and close
// button over the full-size photo, which the user can zoom and pan.
// `show(photoPath, userId, descriptor)` opens it; it tells `closed` when it
// goes.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Photo de profil" }
    focus: true
    header: ZorvaneDialogTitle { dialog: root }
    property string photoPath: ""
    property string userId: ""
    property string descriptor: ""
    readonly property bool photoLoading: photo.loading
    readonly property bool photoShown: photo.hasImage

    function show(path, user, photoDescriptor) {
        photoPath = path || ""
        userId = user || ""
        descriptor = photoDescriptor || ""
        open()
    }

    objectName: "profile-photo-detail"
    modal: true
    padding: 0
    anchors.centerIn: parent
    width: Math.min(800, parent ? parent.width - 24 : 800)
    height: Math.min(700, parent ? parent.height - 24 : 700)
    background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 18 }

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Label {
                text: "Photo de profil"
                font.bold: true
                font.pixelSize: 17
                color: ZorvaneTheme.palette.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                objectName: "profile-photo-detail-close"
                contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Fermer la photo"
                Accessible.name: "Fermer la photo"
                onClicked: root.close()
            }
        }
        Flickable {
            id: pan
            objectName: "profile-photo-detail-pan"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(720, root.availableWidth - 24)
            Layout.preferredHeight: Math.min(560, root.availableHeight - 72)
            Layout.bottomMargin: 12
            clip: true
            contentWidth: Math.max(width, photo.width * photo.scale)
            contentHeight: Math.max(height, photo.height * photo.scale)
            boundsBehavior: Flickable.StopAtBounds

            ProfilePhotoImage {
                id: photo
                objectName: "profile-photo-detail-image"
                width: pan.width
                height: pan.height
                transformOrigin: Item.TopLeft
                fullSize: true
                userId: root.userId
                photoPath: root.photoPath
                descriptor: root.descriptor
                fallback: Component {
                    Label {
                        text: "Photo indisponible"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: ZorvaneTheme.palette.textSecondary
                        font.pixelSize: 15
                    }
                }
            }
            PinchHandler {
                target: photo
                minimumScale: 1
                maximumScale: 5
            }
            WheelHandler {
                onWheel: (event) => {
                    photo.scale = Math.max(1, Math.min(5, photo.scale * (event.angleDelta.y > 0 ? 1.1 : 1 / 1.1)))
                }
            }
        }
    }
}
