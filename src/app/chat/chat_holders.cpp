// The chat holder over the application's HTTP client, and the header's
// message bell.

#include "chat_provider.h"

#include "shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_chat(WalletApp &app);

void zorvaneProvideHolders_chat(WalletApp &app)
{
    app.provide(HolderSlot::chat,
                [](WalletApp &owner) -> QObject * { return new ChatProvider(owner.client(), &owner); });
    ShellSlots::setMessageBell(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Chat/MessageBell.qml")));
}
