import QtQuick
import QtQuick.Controls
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
    NotificationInboxSheet {
        id: sheet
        inbox: inbox
        parent: root.Overlay.overlay
    }
}
