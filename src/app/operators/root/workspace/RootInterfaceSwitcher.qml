import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell
import Zorvane.Root

// For root only: from the root workspace to the public home, and back.
Item {
    id: root
    property string location: WidgetNavigator.location
    readonly property bool rootRole: WalletApp.auth !== null && WalletApp.auth.isRoot
    readonly property var target: RootNavigation.switchTarget(location)
    visible: rootRole
    implicitWidth: visible ? 40 : 0
    implicitHeight: 40

    Rectangle {
        anchors.centerIn: parent
        width: 36
        height: 36
        radius: 10
        color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.12)
    }
    ZorvaneIconButton {
        objectName: "root-interface-switcher"
        anchors.centerIn: parent
        iconName: root.target.icon
        iconColor: ZorvaneTheme.palette.primary
        toolTipText: root.target.label
        onClicked: WidgetNavigator.go(root.target.route)
    }
}
