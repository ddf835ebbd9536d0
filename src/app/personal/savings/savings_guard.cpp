/*
 * Ties a page's asynchronous work to the user captured in attach, and discards whatever finishes
 * after that binding has moved on. Coroutines take generation_ before awaiting and compare it
 * through current() afterwards, so one increment makes their pending answers stale. A session
 * change is final here: sessionMoved sets sessionChanged_, nothing resets it, and available()
 * stays false. Writes go through mutate, which holds busy_ for its whole run, while PIN requests
 * share the same generation test but leave busy_ alone.
 */
#include "personal/savings/savings_guard.h"

#include "foundation/shell/field_assign.h"
#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "personal/savings/savings_service.h"

#include <QTimer>

SavingsGuard::SavingsGuard(Action reload, std::function<void()> clearData, QObject *parent)
    : QObject(parent)
    , reload_(std::move(reload))
    , clearData_(std::move(clearData))
{
    // Held weakly, because the callback is stored and may be called long after construction.
    QPointer<QObject> where(parent);
    pinAsk_ = [where](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        return askTransactionPin(where, std::move(title), std::move(subtitle), std::move(stillCurrent));
    };
}

SavingsGuard::~SavingsGuard()
{
    dispose();
}

void SavingsGuard::attach(AuthProvider *auth, MoneyAccountsProvider *accounts)
{
    if (bound_ || disposed_)
        return;
    bound_ = true;
    auth_ = auth;
    accounts_ = accounts;
    // A signed-out or locked session leaves actorId_ empty, which keeps available() false and
    // skips the first load.
    if (auth_ && auth_->isAuthenticated() && !auth_->isLocked())
        actorId_ = auth_->userId().value_or(QString());
    userType_ = auth_ ? auth_->userType() : std::nullopt;
    if (auth_)
        listener_ = connect(auth_, &AuthProvider::changed, this, &SavingsGuard::sessionMoved);
    Q_EMIT changed();
    // The zero timer lets the caller finish building the page first. Having this as context
    // cancels it if the guard dies, and available() is tested again because the session may move
    // in between. The Task can be dropped: QCoro coroutines start at once and run on without it.
    QTimer::singleShot(0, this, [this] {
        if (available() && reload_) {
            QCoro::Task<void> loading = reload_();
            Q_UNUSED(loading)
        }
    });
}

void SavingsGuard::sessionMoved()
{
    if (disposed_ || sessionChanged_)
        return;
    // The empty-id test matters when attach found no usable session: actorId_ is then empty, so
    // even a later sign-in counts as a change instead of binding the page late.
    if (auth_ && auth_->isAuthenticated() && !auth_->isLocked() && auth_->userId().value_or(QString()) == actorId_
        && auth_->userType() == userType_ && !actorId_.isEmpty())
        return;
    // Generation and flag move before clearData_ runs, so code reached from it already sees the
    // page as unavailable.
    ++generation_;
    sessionChanged_ = true;
    if (clearData_)
        clearData_();
    loading_ = false;
    busy_ = false;
    error_ = sessionChangedText;
    Q_EMIT changed();
}

AuthProvider *SavingsGuard::auth() const
{
    return auth_;
}

MoneyAccountsProvider *SavingsGuard::accounts() const
{
    return accounts_;
}

qint64 SavingsGuard::nextGeneration()
{
    return ++generation_;
}

qint64 SavingsGuard::accountsRevision() const
{
    return accounts_ ? accounts_->generation() : -1;
}

std::optional<QString> SavingsGuard::sourceAccountId() const
{
    if (!accounts_)
        return std::nullopt;
    std::optional<QString> source = accounts_->sourceAccountId();
    if (source && source->isEmpty())
        return std::nullopt;
    return source;
}

// The revision must match as well as the account: if it went from 7 to 8, the check fails even
// with the same account selected.
bool SavingsGuard::moneyCurrent(qint64 generation, qint64 revision, const QString &sourceAccountId) const
{
    return current(generation) && accounts_ && accounts_->generation() == revision
        && accounts_->sourceAccountId() == sourceAccountId;
}

void SavingsGuard::setBusy(bool busy)
{
    assignAndNotify(this, &SavingsGuard::changed, busy_, busy);
}

void SavingsGuard::setLoading(bool loading)
{
    assignAndNotify(this, &SavingsGuard::changed, loading_, loading);
}

void SavingsGuard::setError(std::optional<QString> error)
{
    assignAndNotify(this, &SavingsGuard::changed, error_, std::move(error));
}

QCoro::Task<void> SavingsGuard::mutate(Action action, QString successText)
{
    if (!available() || busy_)
        co_return;
    QPointer<SavingsGuard> self(this);
    const qint64 generation = generation_;
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        // Kept for later, since co_await is not allowed inside a catch handler and the guard may
        // be gone by now.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure && current(generation)) {
        notify(successText);
        try {
            QCoro::Task<void> reloading = reload_();
            // A failed reload is swallowed here: the write itself succeeded and must not be shown
            // as failed.
            co_await std::move(reloading);
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    if (failure && current(generation))
        setError(savingsError(failure));
    // Tests available(), not the generation: a reload may have advanced it, and busy_ must still
    // be released. After a session change sessionMoved has already cleared it.
    if (available())
        setBusy(false);
}

QCoro::Task<std::optional<QString>> SavingsGuard::requestPin(QString title)
{
    QCoro::Task<std::optional<QString>> asking = requestReviewedPin(std::move(title), std::nullopt);
    std::optional<QString> typed = co_await std::move(asking);
    co_return typed;
}

QCoro::Task<std::optional<QString>> SavingsGuard::requestReviewedPin(QString title, std::optional<OperationReview> review,
                                                                    QString subtitle)
{
    if (!available())
        co_return std::nullopt;
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        notify(pinMissingText);
        co_return std::nullopt;
    }
    QPointer<SavingsGuard> self(this);
    const qint64 generation = generation_;
    if (review && !pinScripted_) {
        QCoro::Task<bool> reviewing = showOperationReview(parent(), *review);
        const bool confirmed = co_await std::move(reviewing);
        if (!self || !self->current(generation) || !confirmed)
            co_return std::nullopt;
    }
    std::function<bool()> stillCurrent = [self, generation] { return self && self->current(generation); };
    // The copy lives in this coroutine's frame, so the callable outlasts the guard or a setPinAsk
    // call while the PIN is awaited.
    const PinAsk ask = pinAsk_;
    QCoro::Task<std::optional<QString>> asking = ask(title, subtitle.isEmpty() ? pinSubtitle : subtitle, stillCurrent);
    std::optional<QString> typed = co_await std::move(asking);
    // Checked again after the dialog, so a PIN typed for an older generation is dropped.
    if (!self || !self->current(generation) || !typed)
        co_return std::nullopt;
    co_return typed;
}

bool SavingsGuard::pinReady()
{
    if (auth_ && auth_->transactionPinStatus() == TransactionPinStatus::present)
        return true;
    notify(pinMissingText);
    return false;
}

QList<OrderedJson> SavingsGuard::sourceAccounts() const
{
    if (!accounts_)
        return {};
    // Filters by the id captured in attach, not by whoever auth_ reports now.
    return personalSavingsAccounts(accounts_->accounts(), actorId_);
}

void SavingsGuard::notify(const QString &text)
{
    // Only disposal silences notices; a session change does not.
    if (!disposed_)
        Q_EMIT noticeRequested(text);
}

void SavingsGuard::dispose()
{
    endPageGuard(disposed_, generation_, listener_);
}
