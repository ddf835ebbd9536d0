/*
 * Turns the chat provider's unread count into the header badge's text: bind() follows one provider
 * at a time and relays its changes, and badgeText() reads the count at each call, empty without a
 * provider.
 */
#include "message_bell_state.h"

#include "chat_provider.h"

#include "foundation/notifications/notification_rules.h"
#include "foundation/shell/wallet_app.h"

MessageBellState::MessageBellState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current())
        bind(app->holderAs<ChatProvider>(HolderSlot::chat));
}

void MessageBellState::bind(ChatProvider *provider)
{
    disconnect(relay_);
    provider_ = provider;
    if (provider)
        relay_ = connect(provider, &ChatProvider::changed, this, &MessageBellState::changed);
    Q_EMIT changed();
}

QString MessageBellState::badgeText() const
{
    return provider_ ? NotificationRules::badgeText(provider_->unreadCount()) : QString();
}
