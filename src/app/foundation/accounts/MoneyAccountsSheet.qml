import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Accounts

// The accounts sheet as a modal sheet from the bottom edge, 88 % of the
// window's height; its opener keeps it.
Drawer {
    id: root
    property alias provider: content.provider
    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 400
    height: (parent ? parent.height : 700) * 0.88
    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 20
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }

    MoneyAccountsSheetContent {
        id: content
        anchors.fill: parent
        onCloseRequested: root.close()
    }
}
