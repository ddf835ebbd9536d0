import QtQuick
import Zorvane.Chat
import Zorvane.Widgets

// The header's chat button: the unread badge; a press goes to the chat.
ZorvaneIconButton {
    objectName: "message-bell"
    iconName: "mark_unread_chat_alt_outlined"
    toolTipText: "Messages"
    badgeText: bell.badgeText
    onClicked: WidgetNavigator.go("/chat")

    MessageBellState { id: bell }
}
