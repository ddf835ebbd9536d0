import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Signin
import Zorvane.Widgets
import Zorvane.Identity
import Zorvane.Profile

// The avatar button of the header bars and its menu; nothing while nobody
// is signed in or the session is locked.
Item {
    id: root
    property real size: 36
    readonly property ProfileAvatarMenuState menuState: ProfileAvatarMenuState {}
    objectName: "profile-avatar-menu"
    implicitWidth: menuState.available ? size : 0
    implicitHeight: menuState.available ? size : 0
    visible: menuState.available

    ProfilePhotoImageState {
        id: photo
        userId: root.menuState.photoUrl.length > 0 ? root.menuState.userId : ""
        photoPath: root.menuState.photoUrl
        fullSize: false
    }

    ZorvaneToolButton {
        id: button
        objectName: "profile-avatar-button"
        anchors.fill: parent
        padding: 0
        ToolTip.visible: hovered
        ToolTip.text: "Compte et réglages"
        Accessible.name: "Compte et réglages"
        contentItem: Item {
            readonly property bool withPhoto: root.menuState.photoUrl.length > 0
            // Initials: without a photo, and while the photo loads.
            Rectangle {
                objectName: "profile-avatar-menu-initials"
                anchors.fill: parent
                visible: !parent.withPhoto || (photo.loading && !photo.hasImage)
                radius: width / 2
                color: ZorvaneTheme.palette.primary
                Label {
                    anchors.centerIn: parent
                    text: root.menuState.initials
                    textFormat: Text.PlainText
                    color: "white"
                    font.weight: Font.ExtraBold
                    font.pixelSize: root.size * 0.38
                }
            }
            ProfileShapedImage {
                objectName: "profile-avatar-menu-photo"
                anchors.fill: parent
                visible: parent.withPhoto && photo.hasImage
                shape: "circle"
                fill: ZorvaneTheme.palette.surfaceAlt
                image: photo.image
            }
            Rectangle {
                objectName: "profile-avatar-menu-unavailable"
                anchors.fill: parent
                visible: parent.withPhoto && !photo.loading && !photo.hasImage
                radius: width / 2
                color: ZorvaneTheme.palette.surfaceAlt
                Accessible.role: Accessible.Graphic
                Accessible.name: "Photo de profil indisponible"
                ZorvaneIcon {
                    anchors.centerIn: parent
                    name: "broken_image"
                    size: root.size * 0.52
                    color: ZorvaneTheme.palette.warning
                }
            }
        }
        onClicked: menu.open()
    }

    ZorvaneMenu {
        id: menu
        objectName: "profile-avatar-entries"
        title: "Compte et réglages"
        // Under the button, its right edge on the button's.
        x: button.width - width
        y: button.height
        Repeater {
            model: root.menuState.entries
            delegate: ZorvaneMenuItem {
                required property var modelData
                objectName: "profile-avatar-entry-" + modelData.value
                height: modelData.divider ? 9 : implicitHeight
                enabled: !modelData.divider
                text: modelData.divider ? "" : modelData.label
                // A divider is no entry for a screen reader (the entry's
                // control sets its own role over any role given here).
                Accessible.ignored: modelData.divider
                Accessible.name: text
                contentItem: Item {
                    implicitHeight: label.implicitHeight
                    implicitWidth: label.implicitWidth
                    Rectangle { visible: modelData.divider; anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: ZorvaneTheme.palette.border }
                    Label {
                        id: label
                        visible: !modelData.divider
                        text: modelData.divider ? "" : modelData.label
                        textFormat: Text.PlainText
                        color: modelData.danger ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textPrimary
                    }
                }
                onTriggered: {
                    if (modelData.value === "logout")
                        confirm.ask("Se déconnecter ?", "Vous devrez vous reconnecter pour accéder à votre compte.", "Se déconnecter")
                    else if (!modelData.divider)
                        WidgetNavigator.push(modelData.route)
                }
            }
        }
    }

    ConfirmAccountActionDialog {
        id: confirm
        parent: Overlay.overlay
        onAnswered: confirmed => { if (confirmed) root.menuState.signOut() }
    }
}
