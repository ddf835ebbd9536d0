import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// The actions of a top-level page header. Signed out, locked or not yet
// restored: only the theme toggle. Otherwise the account switcher, the theme
// toggle, the two bells and the avatar menu, each given by its own module.
Row {
    id: root
    // Around every page: the keys handed back land past them.
    readonly property bool keysPassOver: true
    spacing: 4
    property bool sessionReady: OperationFeedbackScope.active
    property Component accountSwitcher: null
    property Component notificationBell: null
    property Component messageBell: null
    property Component avatarMenu: null
    // 36 in the navigation shell, 44 in the root workspace.
    property real avatarSize: 36

    Loader { active: root.sessionReady && root.accountSwitcher !== null; sourceComponent: root.accountSwitcher; anchors.verticalCenter: parent.verticalCenter }
    // Without a page's own switcher, the one a module gave the shell.
    Loader {
        active: root.sessionReady && root.accountSwitcher === null && ShellSlots.accountSwitcher.toString().length > 0
        source: active ? ShellSlots.accountSwitcher : ""
        anchors.verticalCenter: parent.verticalCenter
    }
    HeaderThemeToggle { anchors.verticalCenter: parent.verticalCenter }
    Loader { active: root.sessionReady && root.notificationBell !== null; sourceComponent: root.notificationBell; anchors.verticalCenter: parent.verticalCenter }
    // Without a page's own bell, the one a module gave the shell.
    Loader {
        active: root.sessionReady && root.notificationBell === null && ShellSlots.notificationBell.toString().length > 0
        source: active ? ShellSlots.notificationBell : ""
        anchors.verticalCenter: parent.verticalCenter
    }
    Loader { active: root.sessionReady && root.messageBell !== null; sourceComponent: root.messageBell; anchors.verticalCenter: parent.verticalCenter }
    Loader {
        active: root.sessionReady && root.messageBell === null && ShellSlots.messageBell.toString().length > 0
        source: active ? ShellSlots.messageBell : ""
        anchors.verticalCenter: parent.verticalCenter
    }
    Loader { active: root.sessionReady && root.avatarMenu !== null; sourceComponent: root.avatarMenu; anchors.verticalCenter: parent.verticalCenter }
    // Without a page's own avatar menu, the one a module gave the shell.
    Loader {
        objectName: "header-avatar-menu"
        active: root.sessionReady && root.avatarMenu === null && ShellSlots.avatarMenu.toString().length > 0
        source: active ? ShellSlots.avatarMenu : ""
        anchors.verticalCenter: parent.verticalCenter
        onLoaded: if (item.size !== undefined) item.size = root.avatarSize
    }
}
