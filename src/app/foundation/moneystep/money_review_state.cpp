/*
 * Runs the review and result dialogs of a money operation as coroutines: a page opens one, waits
 * on its finished() signal and goes on once it is closed. Each dialog compares the session kept in
 * its request with the live holders at every read, so a change of user or a lock shows as soon as
 * changed() is emitted. After a result closes, settling acknowledges the intent first and then
 * tells the wallet that money moved.
 */
#include "foundation/moneystep/money_review_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/holder_interfaces.h"

#include <QJsonObject>

#include <QCoroSignal>

#include <algorithm>
#include <limits>

bool MoneyDialogSession::heldBy(const AuthProvider *auth) const
{
    // A missing user id reads as empty text, so an empty actorId is refused; otherwise it would
    // match a holder without a user id. For the user type, absent and empty count as equal.
    return auth && auth->isAuthenticated() && !auth->isLocked() && !actorId.isEmpty()
        && auth->userId().value_or(QString()) == actorId && auth->userType().value_or(QString()) == userType.value_or(QString());
}

QString debitedAccountLine(const MoneyAccountsHolder *accounts)
{
    const std::optional<QJsonObject> account = accounts ? accounts->activeAccount() : std::nullopt;
    const QString label = account ? account->value(QLatin1String("label")).toString().trimmed() : QString();
    const QString number = account ? account->value(QLatin1String("zorvane_account_number")).toString() : QString();
    QString line = QStringLiteral("Compte débité : ") + (label.isEmpty() ? QStringLiteral("Compte Zorvane") : label);
    if (!number.isEmpty())
        line += QStringLiteral(" · ") + number;
    return line;
}

// The dialogs.

MoneyDialogState::MoneyDialogState(QObject *parent)
    : QObject(parent)
{
}

void MoneyDialogState::setAuth(AuthProvider *auth)
{
    if (auth == auth_)
        return;
    // Without this the former holder would go on emitting changed() for this dialog.
    if (authListener_)
        disconnect(authListener_);
    auth_ = auth;
    if (auth_)
        authListener_ = connect(auth_, &AuthProvider::changed, this, &MoneyDialogState::changed);
    Q_EMIT changed();
}

void MoneyDialogState::setAccounts(MoneyAccountsProvider *accounts)
{
    if (accounts == accounts_)
        return;
    if (accountsListener_)
        disconnect(accountsListener_);
    accounts_ = accounts;
    if (accounts_)
        accountsListener_ = accounts_->listen(this, [this] { Q_EMIT changed(); });
    Q_EMIT changed();
}

// The result.

MoneyResultState::MoneyResultState(QObject *parent)
    : MoneyDialogState(parent)
{
}

QCoro::Task<void> MoneyResultState::show(Request request)
{
    // One dialog shows one result at a time: closing the former emits finished(), which its own
    // show() is waiting for.
    if (open_)
        close();
    request_ = std::move(request);
    open_ = true;
    Q_EMIT changed();
    co_await qCoro(this, &MoneyResultState::finished);
}

MoneyResultState::Request MoneyResultState::requestFor(const MoneyOperationContext &context, QString title)
{
    Request request;
    request.session.actorId = context.actorId;
    request.session.userType = context.userType;
    request.sourceAccountId = context.sourceAccountId;
    request.revision = context.revision;
    request.title = std::move(title);
    return request;
}

QCoro::Task<bool> settleMoneyResult(QPointer<FinancialIntentProvider> intents, QPointer<WalletProvider> wallet,
                                    OrderedJson result, std::function<bool()> current)
{
    if (!current())
        co_return false;
    // A result without a key has nothing to acknowledge, yet the balances are still reloaded.
    const QString key = result.value(u"_client_intent_key").toString();
    if (!key.isEmpty() && intents) {
        QCoro::Task<void> acknowledging = intents->acknowledge(key);
        co_await std::move(acknowledging);
    }
    // The balances, and every page that shows money, read again.
    if (wallet && current())
        wallet->noteMoneyMoved();
    // Asked again because the session may have changed during the acknowledgement.
    co_return current();
}

QCoro::Task<bool> MoneyResultState::present(Request request, OrderedJson result,
                                            QPointer<FinancialIntentProvider> intents, QPointer<WalletProvider> wallet,
                                            std::function<bool()> current)
{
    // Settling starts only after the dialog is closed, so the intent stays unacknowledged while
    // its result is on screen.
    QCoro::Task<void> showing = show(std::move(request));
    co_await std::move(showing);
    QCoro::Task<bool> settling = settleMoneyResult(intents, wallet, result, current);
    const bool settled = co_await std::move(settling);
    co_return settled;
}

bool MoneyResultState::current() const
{
    // All three must hold: a result opened at revision 7 stops being current when the accounts
    // reach 8, even for the same user and account.
    return request_.session.heldBy(auth_) && accounts_ && accounts_->generation() == request_.revision
        && accounts_->sourceAccountId() == request_.sourceAccountId;
}

QString MoneyResultState::title() const
{
    return current() ? request_.title : MoneyReviewState::sessionChangedTitle;
}

void MoneyResultState::close()
{
    // Closing twice emits finished() only once.
    if (!open_)
        return;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The review.

MoneyReviewState::MoneyReviewState(QObject *parent)
    : MoneyDialogState(parent)
{
    expiryTimer_.setSingleShot(true);
    connect(&expiryTimer_, &QTimer::timeout, this, &MoneyReviewState::changed);
}

QCoro::Task<bool> MoneyReviewState::ask(Request request)
{
    // A review still open is answered with false before its request is replaced.
    if (open_)
        close(false);
    request_ = std::move(request);
    confirmed_ = false;
    open_ = true;
    armExpiry();
    Q_EMIT changed();
    // The review can be destroyed during the wait, so this guard is tested before the member
    // confirmed_ is read.
    QPointer<MoneyReviewState> self(this);
    co_await qCoro(this, &MoneyReviewState::finished);
    if (!self)
        co_return false;
    const bool confirmed = confirmed_;
    co_return confirmed;
}

// The confirm button turns off when the quote runs out while the review is
// open (capped: a QTimer holds an int of milliseconds).
void MoneyReviewState::armExpiry()
{
    // Stops the timer of an earlier quote, which a request without expiry would otherwise inherit.
    expiryTimer_.stop();
    if (!request_.expiry)
        return;
    const std::optional<QDateTime> until = ConfirmedReceipt::parseDate(*request_.expiry);
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    // An unreadable or past expiry needs no timer: quoteValid() is already false.
    if (!until || *until <= now)
        return;
    // The extra 50 ms make the timer fire after the end: with 10000 ms left it waits 10050, so
    // quoteValid() then reads false. The cap is about 12.4 days; it limits only this refresh,
    // since confirm() checks the expiry itself.
    const qint64 wait = std::min<qint64>(now.msecsTo(*until) + 50, std::numeric_limits<int>::max() / 2);
    expiryTimer_.start(int(wait));
}

bool MoneyReviewState::sessionCurrent() const
{
    return request_.session.heldBy(auth_);
}

bool MoneyReviewState::quoteValid() const
{
    if (!request_.expiry)
        return true;
    const std::optional<QDateTime> until = ConfirmedReceipt::parseDate(*request_.expiry);
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    // An expiry that cannot be read counts as expired, and so does the exact moment of the end.
    return until && *until > now;
}

QString MoneyReviewState::title() const
{
    return sessionCurrent() ? request_.title : sessionChangedTitle;
}

QString MoneyReviewState::message() const
{
    // The session comes first, so after a change of user the request's own message is no longer
    // shown.
    if (!sessionCurrent())
        return reopenText_;
    return quoteValid() ? request_.message : request_.message + u'\n' + expiredText;
}

void MoneyReviewState::confirm()
{
    // Checked against the clock at the moment of the click, because the button may still show an
    // earlier state.
    if (canConfirm())
        close(true);
}

void MoneyReviewState::cancel()
{
    // Needs no valid session or quote, so the review can still be closed after either is lost.
    if (open_)
        close(false);
}

void MoneyReviewState::close(bool confirmed)
{
    expiryTimer_.stop();
    open_ = false;
    // Must be set before finished() is emitted, because ask() reads it once that signal wakes it.
    confirmed_ = confirmed;
    Q_EMIT changed();
    Q_EMIT finished();
}

