import QtQuick
import QtQuick.Window
import Zorvane.Notifications
import Zorvane.Widgets

// The header's bell: the unread badge; a press refreshes the inbox, then
// opens its sheet for the same signed-in user.
ZorvaneIconButton {
    id: root
    objectName: "notification-bell"
    iconName: "notifications"
    toolTipText: "Notifications"
    badgeText: inbox.badgeText
    enabled: !inbox.opening
    onClicked: inbox.openInbox()

    NotificationInboxState {
        id: inbox
        onSheetRequested: sheet.open()
        onSheetClosed: sheet.close()
    }
    // A drawer spans the window whatever its parent: it takes the window's
    // size from here (never the overlay as its parent, which a closing
    // window unsets while its focus goes away).
    NotificationInboxSheet {
        id: sheet
        inbox: inbox
        windowWidth: root.Window.width
        windowHeight: root.Window.height
    }
}
