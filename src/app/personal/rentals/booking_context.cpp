/*
 * Builds the context the booking pages work with and decides whether a payment may start from the
 * active account. open() wants the active account, the client's binding and one of the actor's
 * savings accounts to agree, then returns a snapshot with a test to repeat after each wait.
 */
#include "personal/rentals/booking_context.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "widgets/operation_feedback_host.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

BookingContext BookingContext::fromApp()
{
    BookingContext context;
    context.askPin = [](QPointer<QObject> where, QString title, PinValidator validator) {
        return showPinDialog(where.data(), std::move(validator), std::move(title));
    };
    // Assigns the base part only, so askPin set above is kept. clock stays empty, which makes
    // now() use the system's UTC time.
    static_cast<MoneyStepContext &>(context) = MoneyStepContext::fromApp();
    return context;
}

std::optional<BookingPaymentStart> BookingPaymentStart::open(const BookingContext &context, const QString &actorId,
                                                             std::function<bool()> scopeCurrent)
{
    QPointer<MoneyAccountsProvider> accounts = context.accounts;
    HttpClient *client = context.client;
    if (!accounts || !client)
        return std::nullopt;
    const std::optional<QString> source = accounts->sourceAccountId();
    if (!source || client->boundBusinessAccount() != *source)
        return std::nullopt;
    for (const OrderedJson &account : personalSavingsAccounts(accounts->accounts(), actorId)) {
        if (account.value(u"account_id").toString() != *source)
            continue;
        const qint64 revision = accounts->generation();
        const QString sourceId = *source;
        BookingPaymentStart start;
        start.sourceAccountId = sourceId;
        start.spendingAccount = account;
        // The revision and account id are copied to compare later values against. If the revision
        // was 7, the test fails once generation() gives 8, even with the same account still
        // active.
        start.current = [scopeCurrent, accounts, client, revision, sourceId] {
            return scopeCurrent() && accounts && accounts->generation() == revision
                && accounts->sourceAccountId() == sourceId && client->boundBusinessAccount() == sourceId;
        };
        return start;
    }
    return std::nullopt;
}

