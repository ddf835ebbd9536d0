import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Accounts

// The accounts sheet as a modal sheet from the bottom edge, 88 % of the
// window's height; its opener keeps it.
Drawer {
    id: root
    property alias provider: content.provider
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Mes comptes Zorvane" }
    edge: Qt.BottomEdge
    modal: true
    // The keyboard goes into the sheet: Tab walks it, Escape closes it.
    focus: true
    width: parent ? parent.width : 400
    height: (parent ? parent.height : 700) * 0.88
    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 20
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }

    // Read again at every opening: the kept sheet would otherwise show the
    // balances of its first opening.
    onAboutToShow: content.state.refresh()

    MoneyAccountsSheetContent {
        id: content
        refreshWhenLoaded: false
        anchors.fill: parent
        onCloseRequested: root.close()
    }
}
