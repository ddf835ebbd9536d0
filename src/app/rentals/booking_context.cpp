#include "rentals/booking_context.h"

#include "accounts/money_accounts_provider.h"
#include "auth/auth_provider.h"
#include "auth/pin_dialog.h"
#include "shell/wallet_app.h"
#include "wallet/financial_intent_provider.h"
#include "wallet/wallet_provider.h"

BookingContext BookingContext::fromApp()
{
    BookingContext context;
    context.askPin = [](QPointer<QObject> where, QString title, PinValidator validator) {
        return showPinDialog(where.data(), std::move(validator), std::move(title));
    };
    WalletApp *app = WalletApp::current();
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.accounts = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    context.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    context.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    context.client = &app->client();
    return context;
}
