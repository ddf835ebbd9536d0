// The account-hold strip that the navigation shell shows above every page.

#include "foundation/shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_protection(WalletApp &app);

void zorvaneProvideHolders_protection(WalletApp &app)
{
    (void)app;
    ShellSlots::setHoldBanner(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Protection/AccountHoldBanner.qml")));
}
