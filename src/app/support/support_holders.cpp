// The support module gives the shell its update banner, shown above every
// page for the whole run.

#include "shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_support(WalletApp &app);

void zorvaneProvideHolders_support(WalletApp &)
{
    ShellSlots::setUpdateBanner(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Support/AppUpdateBanner.qml")));
}
