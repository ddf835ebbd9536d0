/*
 * Collects the providers and HTTP client of the running app into one context for money steps.
 */
#include "groupfinance/money_step_context.h"

#include "accounts/money_accounts_provider.h"
#include "auth/auth_provider.h"
#include "shell/wallet_app.h"
#include "wallet/financial_intent_provider.h"
#include "wallet/wallet_provider.h"

MoneyStepContext MoneyStepContext::fromApp()
{
    MoneyStepContext context;
    WalletApp *app = WalletApp::current();
    // Without an app the context is returned as constructed, so callers must test its members
    // before use.
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.accounts = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    context.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    context.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    context.client = &app->client();
    return context;
}
