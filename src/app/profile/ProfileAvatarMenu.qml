import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Signin
import Zorvane.Widgets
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

    ToolButton {
        id: button
        objectName: "profile-avatar-button"
        anchors.fill: parent
        padding: 0
        ToolTip.visible: hovered
        ToolTip.text: "Mon compte"
        Accessible.name: "Mon compte"
        contentItem: Rectangle {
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
        onClicked: menu.open()
    }

    ZorvaneMenu {
        id: menu
        objectName: "profile-avatar-entries"
        // Under the button, its right edge on the button's.
        x: button.width - width
        y: button.height
        Repeater {
            model: root.menuState.entries
            delegate: MenuItem {
                required property var modelData
                objectName: "profile-avatar-entry-" + modelData.value
                height: modelData.divider ? 9 : implicitHeight
                enabled: !modelData.divider
                text: modelData.divider ? "" : modelData.label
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
