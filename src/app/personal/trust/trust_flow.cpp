/*
 * Free functions that carry a page's action across coroutine waits, plus small readers for amounts
 * and service values. writeWithPin takes its PIN from requestPin, runs the caller's request, and
 * checks the page and the caller's condition after each of the two waits; stillHolds builds such a
 * condition out of holds. A typed amount goes through exactNumber, and the resulting text through
 * balanceCovers to coversAmount. Nothing is kept between calls, and the page and the wallet are
 * held through QPointer because either can be destroyed during a wait.
 */
#include "trust_flow.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "personal/contacts/contact_intents.h"
#include "personal/trust/trust_payment_provider.h"
#include "widgets/operation_review.h"

#include <QJsonObject>

#include <QLocale>
#include <QVariant>

#include <cmath>

namespace TrustFlow {

bool hasPin(const AuthProvider *auth)
{
    return auth && auth->transactionPinStatus() == TransactionPinStatus::present;
}

QCoro::Task<std::optional<QString>> requestPin(QPointer<QObject> where, const AuthProvider *auth, PinAsk ask,
                                               QString title)
{
    if (!hasPin(auth) || !where)
        co_return std::nullopt;
    // `ask` is a by-value parameter and so lives in this coroutine's frame: a closure it holds
    // outlasts the task it returned.
    if (ask) {
        QCoro::Task<std::optional<QString>> typed = ask(title);
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    }
    QCoro::Task<std::optional<PinValidationResult>> asking =
        showPinDialog(where.data(), PinDialogState::acceptWellFormed(), title, QStringLiteral("Confirmez cette operation."));
    const std::optional<PinValidationResult> result = co_await std::move(asking);
    if (!result || !result->isValid)
        co_return std::nullopt;
    co_return result->pin;
}

QCoro::Task<std::optional<bool>> writeWithPin(QPointer<QObject> where, const AuthProvider *auth, PinAsk ask,
                                              QString title, std::function<bool()> still, PinCall call)
{
    // Read before the wait so that two empty results stay apart: a user without a PIN goes on to
    // `call` with nothing, while a user who has one and dismissed the dialog stops at the check
    // below.
    const bool pinned = hasPin(auth);
    std::optional<QString> pin;
    try {
        QCoro::Task<std::optional<QString>> asking = requestPin(where, auth, ask, title);
        pin = co_await std::move(asking);
    } catch (...) {
        pin.reset();
    }
    if (!where || !still() || (pinned && !pin))
        co_return std::nullopt;
    bool done = false;
    try {
        QCoro::Task<bool> calling = call(pin);
        done = co_await std::move(calling);
    } catch (...) {
        done = false;
    }
    pin.reset();
    if (!where || !still())
        co_return std::nullopt;
    co_return done;
}

QString debitedAccountText()
{
    WalletApp *app = WalletApp::current();
    const MoneyAccountsHolder *accounts = app ? app->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts) : nullptr;
    const std::optional<QJsonObject> account = accounts ? accounts->activeAccount() : std::nullopt;
    return reviewAccountText(account ? &*account : nullptr);
}

std::optional<QString> exactNumber(QStringView text, int decimals)
{
    std::optional<QString> exact = financialAmountInput(text, decimals);
    if (!exact)
        return std::nullopt;
    // Zeros are cut only after a point: "1000.50" gives "1000.5", "12.00" gives "12", and "100"
    // stays whole.
    if (exact->contains(u'.')) {
        while (exact->endsWith(u'0'))
            exact->chop(1);
        if (exact->endsWith(u'.'))
            exact->chop(1);
    }
    return exact;
}

bool coversAmount(double balance, const QString &exact)
{
    const std::optional<QString> cents = financialAmountInput(exact, 2);
    if (!cents || !std::isfinite(balance))
        return false;
    QString digits = *cents;
    const qsizetype point = digits.indexOf(u'.');
    if (point < 0)
        digits += QStringLiteral("00");
    else
        digits.remove(point, 1);
    bool ok = false;
    // Both sides are compared as whole hundredths: "12.50" becomes 1250 and "12" becomes 1200. A
    // text too large for qint64 leaves `ok` false and counts as not covered.
    const qint64 asked = digits.toLongLong(&ok);
    // The balance is rounded, not truncated: 0.29 * 100.0 lands just under 29 and would lose a
    // hundredth.
    return ok && asked <= qint64(std::llround(balance * 100.0));
}

QCoro::Task<std::optional<bool>> balanceCovers(QPointer<QObject> where, QPointer<WalletProvider> wallet,
                                               QString currency, QString exact)
{
    if (wallet && !wallet->hasBalance()) {
        try {
            co_await wallet->loadBalance(true);
        } catch (...) {
            // An unread balance covers nothing.
        }
    }
    if (!where)
        co_return std::nullopt;
    // The wallet may be gone after the wait too; that gives false, while a vanished page gives
    // nothing.
    const bool covers = wallet && coversAmount(wallet->balanceFor(currency), exact);
    co_return covers;
}

QString shown(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // The 'f' format avoids an exponent: 1000000.0 reads "1000000".
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

QVariantMap mapOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

bool present(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isValid() && !value.isNull();
}

bool holds(const TrustPaymentProvider *holder, const AuthProvider *auth, const ContactSessionKey &session)
{
    return holder && contactSessionMatches(auth, session.actor, session.generation);
}

std::function<bool()> stillHolds(QObject *page, TrustPaymentProvider *holder, AuthProvider *auth,
                                 const ContactSessionKey &session)
{
    // Guarded pointers and a copy of the session let the closure outlive this call; once the page
    // or the holder is destroyed it returns false.
    const QPointer<QObject> where(page);
    const QPointer<TrustPaymentProvider> reader(holder);
    const QPointer<AuthProvider> signedIn(auth);
    const ContactSessionKey opened = session;
    return [where, reader, signedIn, opened] { return where && holds(reader, signedIn, opened); };
}

} // namespace TrustFlow
