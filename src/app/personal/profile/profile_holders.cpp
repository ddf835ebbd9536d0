// The profile module gives the header bars their avatar menu.

#include "foundation/shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_profile(WalletApp &app);

void zorvaneProvideHolders_profile(WalletApp &)
{
    ShellSlots::setAvatarMenu(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Profile/ProfileAvatarMenu.qml")));
}
