/*
 * Gathers what bill payments borrow from the running app, and wraps the transaction PIN dialog as
 * a callable. Without a current app, fromApp() returns the context with its defaults.
 */
#include "bills/bills_context.h"

#include "auth/auth_provider.h"
#include "auth/pin_dialog.h"
#include "shell/wallet_app.h"
#include "wallet/financial_intent_provider.h"
#include "wallet/wallet_provider.h"

BillsContext::PinAsk BillsContext::pinDialogOver(QObject *where)
{
    // A QPointer lets the callable outlive the host: once that object is destroyed, the dialog
    // receives null instead of a dangling address.
    QPointer<QObject> host(where);
    return [host](QString title, std::function<bool()> stillCurrent) {
        return askTransactionPin(host, std::move(title), QStringLiteral("Confirmez avec votre code PIN de transaction."),
                                 std::move(stillCurrent));
    };
}

BillsContext BillsContext::fromApp()
{
    BillsContext context;
    WalletApp *app = WalletApp::current();
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    context.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    context.client = &app->client();
    return context;
}
