/*
 * Gathers from the running application the holders and the HTTP client that a money step works
 * with.
 */
#include "foundation/moneystep/money_step_context.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

MoneyStepContext MoneyStepContext::fromApp()
{
    MoneyStepContext context;
    WalletApp *app = WalletApp::current();
    // Without an application the members stay null, so callers must test them before use.
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.accounts = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    context.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    context.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    // A plain pointer, unlike the others: it does not become null when the client is destroyed.
    context.client = &app->client();
    return context;
}
