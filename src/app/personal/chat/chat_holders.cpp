// The chat holder over the application's HTTP client, and the header's
// message bell.

#include "chat_provider.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QPointer>
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_chat(WalletApp &app);

void zorvaneProvideHolders_chat(WalletApp &app)
{
    // The lambda builds the holder from the app it receives, which also becomes its parent and so
    // deletes it.
    app.provide(HolderSlot::chat,
                [](WalletApp &owner) -> QObject * {
                    auto *chat = new ChatProvider(owner.client(), &owner);
                    // Guarded because the chat calls the source below later, when the auth
                    // provider may be gone; the actor is then empty.
                    QPointer<AuthProvider> auth = owner.authProvider();
                    chat->setActorSource([auth] { return auth ? auth->userIdText() : QString(); });
                    return chat;
                });
    ShellSlots::setMessageBell(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Chat/MessageBell.qml")));
}
