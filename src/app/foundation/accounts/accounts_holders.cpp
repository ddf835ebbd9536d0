// The money accounts holder, over the one HTTP client, and the account
// components of the shell's header and focused flows.

#include "money_accounts_provider.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/shell_slots.h"

void zorvaneProvideHolders_accounts(WalletApp &app);

void zorvaneProvideHolders_accounts(WalletApp &app)
{
    app.provide(HolderSlot::moneyAccounts, [](WalletApp &owner) -> QObject * {
        return new MoneyAccountsProvider(owner.client(), &owner);
    });
    // The header's switcher and the banner of focused flows.
    ShellSlots::setAccountSwitcher(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Accounts/MoneyAccountSwitcher.qml")));
    ShellSlots::setContextBanner(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Accounts/MoneyAccountContextBanner.qml")));
}
