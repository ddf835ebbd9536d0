#include "payment_context.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

PaymentHolders PaymentHolders::fromApp()
{
    PaymentHolders holders;
    WalletApp *app = WalletApp::current();
    if (!app)
        return holders;
    holders.auth = app->authProvider();
    holders.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    holders.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    QObject *accounts = app->holder(HolderSlot::moneyAccounts);
    holders.accounts = dynamic_cast<MoneyAccountsHolder *>(accounts);
    holders.accountsObject = holders.accounts ? accounts : nullptr;
    holders.client = &app->client();
    holders.secureStore = app->secureStore();
    return holders;
}

PaymentSession PaymentHolders::session() const
{
    PaymentSession s;
    if (auth) {
        s.userId = auth->userIdText();
        s.userType = auth->userTypeText();
        s.signedIn = auth->isAuthenticated();
        s.locked = auth->isLocked();
    }
    if (wallet)
        s.walletGeneration = wallet->generation();
    if (client) {
        s.epoch = client->sessionEpoch();
        s.account = client->boundBusinessAccount().value_or(QString());
        s.accountVersion = client->boundContextVersion();
    }
    if (accounts && accountsObject) {
        s.account = accounts->sourceAccountId().value_or(QString());
        s.accountVersion = accounts->contextVersion() * 1000003 + accounts->generation();
    }
    return s;
}

void PaymentHolders::listen(QObject *context, const std::function<void()> &listener) const
{
    if (auth)
        QObject::connect(auth, &AuthProvider::changed, context, listener);
    if (wallet)
        QObject::connect(wallet, &WalletProvider::changed, context, listener);
    if (accounts && accountsObject)
        accounts->listen(context, listener);
    if (client)
        QObject::connect(client, &HttpClient::sessionEpochChanged, context, listener);
}

namespace {

QCoro::Task<std::optional<QString>> askPinIn(QPointer<QObject> where, QString title, QString subtitle)
{
    if (!where)
        co_return std::nullopt;
    const std::optional<QString> text = subtitle;
    const PinValidator validator = PinDialogState::acceptWellFormed();
    const std::optional<PinValidationResult> result = co_await showPinDialog(where, validator, title, text);
    if (!result || !result->isValid)
        co_return std::nullopt;
    co_return result->pin;
}

} // namespace

PinAsk pinDialogAsk(QObject *context)
{
    QPointer<QObject> where(context);
    return [where](QString title, QString subtitle) { return askPinIn(where, std::move(title), std::move(subtitle)); };
}
