/*
 * Takes the accounts, sign-in and wallet holders into one comparable value and derives from it
 * whether the deposit screen may load or make requests. read() skips absent holders, leaving the
 * defaults of their fields, and computes canLoad last from what it gathered.
 */
#include "personal/deposit/deposit_context.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/holder_interfaces.h"
#include "personal/transfers/published_account_number.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>

namespace {

// The account's reference epoch: its text read as an integer, 2 when
// missing or not an integer.
qint64 referenceEpochOf(const QJsonValue &value)
{
    QString text;
    // A JSON number counts only when whole: 3.0 gives 3, while 3.5 leaves the text empty and ends
    // as 2.
    if (value.isString())
        text = value.toString().trimmed();
    else if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
        text = QString::number(qint64(value.toDouble()));
    bool ok = false;
    const qint64 epoch = text.toLongLong(&ok);
    return ok ? epoch : 2;
}

} // namespace

DepositContext DepositContext::read(const PaymentHolders &holders)
{
    DepositContext c;
    const bool withAccounts = holders.accounts && holders.accountsObject;
    c.hasMoneyAccounts = withAccounts;
    if (withAccounts) {
        c.accountId = holders.accounts->sourceAccountId();
        // An empty id becomes an absent one, so later code need only test for presence.
        if (c.accountId && c.accountId->isEmpty())
            c.accountId.reset();
        c.actorBindingGeneration = holders.accounts->generation();
        c.contextVersion = holders.accounts->contextVersion();
        if (const std::optional<QJsonObject> active = holders.accounts->activeAccount()) {
            c.referenceEpoch = referenceEpochOf(active->value(QStringLiteral("public_reference_epoch")));
            // The active account may differ from the source account; without this match the id of
            // one would be paired with the number of the other.
            const QJsonValue id = active->value(QStringLiteral("account_id"));
            if (c.accountId && id.isString() && id.toString() == *c.accountId)
                c.publishedAccountNumber =
                    publishedZorvaneAccountNumber(active->value(QStringLiteral("zorvane_account_number")));
        }
    }
    if (holders.auth) {
        const QString user = holders.auth->userIdText();
        if (!user.isEmpty())
            c.userId = user;
        const QString type = holders.auth->userTypeText();
        if (!type.isEmpty())
            c.userType = type;
        c.authenticated = holders.auth->isAuthenticated();
        c.locked = holders.auth->isLocked();
    }
    if (holders.wallet)
        c.walletGeneration = holders.wallet->generation();
    // Without a sign-in holder the session counts as open. Accounts still loading hold canLoad
    // back, since the source account may yet change.
    const bool sessionOpen = !holders.auth || (c.authenticated && !c.locked);
    const bool accountsSettled = !withAccounts || !holders.accounts->isLoading();
    c.canLoad = sessionOpen && accountsSettled;
    return c;
}

bool DepositContext::readyForRequests() const
{
    if (!canLoad || !userId)
        return false;
    return !hasMoneyAccounts || (accountId && publishedAccountNumber);
}
