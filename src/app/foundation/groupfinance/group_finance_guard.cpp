/*
 * Ties a screen's asynchronous work to the person signed in. attach reads the acting user and
 * follows the authentication holder; when the user or type changes, generation_ goes up, the
 * private data is cleared and a new load is queued. Loads and PIN requests carry the number they
 * started under, and an answer whose number is no longer current is ignored. Coroutines that use
 * the guard after a wait first check that it still exists. Failures pass through fail, which sets
 * both the banner's text and whether it reads as a refusal.
 */
#include "foundation/groupfinance/group_finance_guard.h"

#include "foundation/shell/field_assign.h"
#include "widgets/operation_feedback_notice.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/holder_interfaces.h"

#include <QTimer>

GroupFinanceGuard::GroupFinanceGuard(std::function<void()> load, std::function<void()> clearPrivate,
                                     QObject *parent)
    : QObject(parent)
    , load_(std::move(load))
    , clearPrivate_(std::move(clearPrivate))
{
    QPointer<QObject> where(parent);
    pinAsk_ = [where](QString title, QString subtitle) {
        // No condition is passed to the dialog: pin itself checks the generation once the digits
        // are back.
        return askTransactionPin(where, std::move(title), std::move(subtitle), std::function<bool()>());
    };
}

GroupFinanceGuard::~GroupFinanceGuard()
{
    dispose();
}

void GroupFinanceGuard::attach(AuthProvider *auth)
{
    // A null auth leaves auth_ empty, so a later attach can still supply one.
    if (auth_ || disposed_)
        return;
    auth_ = auth;
    readActor();
    if (auth_)
        listener_ = connect(auth_, &AuthProvider::changed, this, &GroupFinanceGuard::authChanged);
    scheduleLoad();
}

void GroupFinanceGuard::readActor()
{
    // Reset first, so the early return leaves nobody acting. A locked session counts as signed
    // out, which makes locking clear the screen.
    actorId_.reset();
    userType_.reset();
    if (!auth_ || !auth_->isAuthenticated() || auth_->isLocked() || !auth_->userId() || auth_->userId()->isEmpty())
        return;
    actorId_ = auth_->userId();
    // A missing type is stored as empty text, so userType_ has a value whenever actorId_ has one.
    userType_ = auth_->userType().value_or(QString());
}

void GroupFinanceGuard::authChanged()
{
    // Copied before readActor overwrites them. A change of the holder that leaves both the same,
    // such as one of another property, must not empty the screen.
    const std::optional<QString> actor = actorId_;
    const std::optional<QString> type = userType_;
    readActor();
    if (actor == actorId_ && type == userType_)
        return;
    if (disposed_)
        return;
    // Raised before anything is cleared, so an answer to the former user's load can no longer
    // refill the screen.
    ++generation_;
    if (clearPrivate_)
        clearPrivate_();
    error_.reset();
    busy_ = false;
    Q_EMIT changed();
    scheduleLoad();
}

void GroupFinanceGuard::scheduleLoad()
{
    // Runs from the event loop, after the current call has returned. With this as context the call
    // is dropped if the guard is destroyed first; disposal is checked when it fires.
    QTimer::singleShot(0, this, [this] {
        if (!disposed_ && load_)
            load_();
    });
}

AuthProvider *GroupFinanceGuard::auth() const
{
    return auth_;
}

qint64 GroupFinanceGuard::beginLoad()
{
    // The new number is returned: from 4 it gives 5, and answers holding 4 then fail current.
    return ++generation_;
}

std::optional<qint64> GroupFinanceGuard::beginSignedInLoad(const std::function<bool()> &canLoad)
{
    // Taken before the check, so older answers become stale even when no new load follows.
    const qint64 generation = beginLoad();
    if (!signedIn() || !canLoad()) {
        setLoading(false);
        if (clearPrivate_)
            clearPrivate_();
        return std::nullopt;
    }
    setLoading(true);
    setError(std::nullopt);
    return generation;
}

std::optional<qint64> GroupFinanceGuard::startLoad(bool possible)
{
    const qint64 generation = beginLoad();
    // Unlike in beginSignedInLoad, the banner goes even when the load turns out not to be
    // possible.
    setError(std::nullopt);
    setLoading(true);
    if (!possible) {
        setLoading(false);
        return std::nullopt;
    }
    return generation;
}

bool GroupFinanceGuard::contextCurrent(qint64 generation, const MoneyAccountsHolder *accounts, qint64 revision,
                                       const QString &sourceAccountId) const
{
    // Two counters are compared here: this guard's generation and the accounts holder's own,
    // captured as revision.
    return current(generation) && actorId_ && accounts && accounts->generation() == revision
        && accounts->sourceAccountId() == sourceAccountId;
}

std::optional<GroupFinanceGuard::MoneyContext> GroupFinanceGuard::captureMoney(const MoneyAccountsHolder *accounts) const
{
    if (!accounts || !signedIn())
        return std::nullopt;
    const std::optional<QString> source = accounts->sourceAccountId();
    if (!source || source->isEmpty())
        return std::nullopt;
    MoneyContext context;
    context.generation = generation_;
    context.revision = accounts->generation();
    context.sourceAccountId = *source;
    context.actorId = actorIdText();
    context.userType = userType_;
    return context;
}

bool GroupFinanceGuard::moneyCurrent(const MoneyContext &context, const MoneyAccountsHolder *accounts) const
{
    return contextCurrent(context.generation, accounts, context.revision, context.sourceAccountId)
        && actorIdText() == context.actorId;
}

QCoro::Task<std::optional<QString>> GroupFinanceGuard::pin(QString title, qint64 generation)
{
    if (!actorId_ || !current(generation))
        co_return std::nullopt;
    // Any status other than present ends here. The stale check comes first, so an outdated action
    // shows no notice.
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        showNotice(pinMissingText);
        co_return std::nullopt;
    }
    QPointer<GroupFinanceGuard> self(this);
    // A copy in the coroutine keeps the function alive while the dialog is open, even if setPinAsk
    // replaces it or the guard goes away.
    const PinAsk ask = pinAsk_;
    std::optional<QString> typed = co_await ask(title, pinSubtitle);
    // The pointer is tested first, because current reads members of the guard.
    if (!self || !self->current(generation) || !typed)
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<std::optional<QString>> GroupFinanceGuard::pinAfter(bool confirmed, QString title, qint64 generation,
                                                                std::function<bool()> still)
{
    // still is called without a null test, so it must hold a function.
    if (!confirmed || !still())
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> pinning = pin(title, generation);
    std::optional<QString> typed = co_await std::move(pinning);
    // pin answers none when the guard has gone, and still is then not called.
    if (!typed || !still())
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<std::optional<QString>> GroupFinanceGuard::pinAfterReview(QCoro::Task<bool> review, QString title,
                                                                      qint64 generation, std::function<bool()> still)
{
    QPointer<GroupFinanceGuard> self(this);
    const bool confirmed = co_await std::move(review);
    if (!self)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> pinning = pinAfter(confirmed, title, generation, still);
    std::optional<QString> typed = co_await std::move(pinning);
    co_return typed;
}

QCoro::Task<> GroupFinanceGuard::pinnedWrite(QString title, qint64 generation, std::function<bool()> still,
                                             std::function<QCoro::Task<void>(QString pin)> send, QString doneText)
{
    QPointer<GroupFinanceGuard> self(this);
    bool started = false;
    try {
        QCoro::Task<std::optional<QString>> pinning = pin(title, generation);
        const std::optional<QString> typed = co_await std::move(pinning);
        if (!self || !typed || !still())
            co_return;
        // Marks that this call raised the busy flag; a dismissed dialog returns before it and
        // leaves the flag alone.
        started = true;
        setBusy(true);
        setError(std::nullopt);
        QCoro::Task<void> sending = send(*typed);
        co_await std::move(sending);
        if (self && current(generation)) {
            showNotice(doneText);
            // Lowered before the reload, so that load starts on a screen that is no longer busy.
            setBusy(false);
            if (load_)
                load_();
        }
    } catch (...) {
        if (self && current(generation))
            fail(std::current_exception());
    }
    // Not tied to the generation: a load begun during the write makes its number stale, yet the
    // busy flag must still fall.
    if (self && started && !disposed_)
        setBusy(false);
}

void GroupFinanceGuard::startBusy()
{
    setBusy(true);
    setError(std::nullopt);
}

void GroupFinanceGuard::setBusy(bool busy)
{
    assignAndNotify(this, &GroupFinanceGuard::changed, busy_, busy);
}

void GroupFinanceGuard::setLoading(bool loading)
{
    assignAndNotify(this, &GroupFinanceGuard::changed, loading_, loading);
}

void GroupFinanceGuard::setError(std::optional<QString> error)
{
    // With the same text but refused_ still set, the call goes on, since the banner's title and
    // tone must change back.
    if (error_ == error && !refused_)
        return;
    error_ = std::move(error);
    refused_ = false;
    Q_EMIT changed();
}

void GroupFinanceGuard::fail(std::exception_ptr failure)
{
    const bool refused = definiteRefusal(failure);
    const QString text = failureText(failure);
    if (error_ == text && refused_ == refused)
        return;
    error_ = text;
    refused_ = refused;
    Q_EMIT changed();
}

int GroupFinanceGuard::feedbackTone() const
{
    return refused_ ? OperationFeedbackTone::Error : OperationFeedbackTone::Warning;
}

void GroupFinanceGuard::retry()
{
    if (disposed_ || busy_ || loading_ || !load_)
        return;
    load_();
}

void GroupFinanceGuard::showNotice(const QString &text)
{
    // Signalled even for the same text, so repeating an action can show its notice again.
    notice_ = text;
    Q_EMIT noticeChanged();
}

void GroupFinanceGuard::clearNotice()
{
    if (notice_.isEmpty())
        return;
    notice_.clear();
    Q_EMIT noticeChanged();
}

void GroupFinanceGuard::dispose()
{
    endPageGuard(disposed_, generation_, listener_);
}

bool endPageGuard(bool &disposed, qint64 &generation, QMetaObject::Connection &listener)
{
    if (disposed)
        return false;
    disposed = true;
    // Raised as well as disposed, so code that compares only the numbers also sees its answer as
    // stale.
    ++generation;
    // A connection that was never made tests false, as when no holder was attached.
    if (listener)
        QObject::disconnect(listener);
    return true;
}

bool GroupFinanceGuard::definiteRefusal(std::exception_ptr failure)
{
    try {
        // The pointer must not be null, which rethrow_exception does not allow; endLoad tests it
        // before calling fail.
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        const std::optional<int> status = error.statusCode();
        if (!status || *status < 400 || *status > 499)
            return false;
        // For example 422 is a definite refusal, while 409 and 503 leave the outcome open.
        return *status != 408 && *status != 409 && *status != 425 && *status != 429;
    } catch (...) {
        return false;
    }
}

void GroupFinanceGuard::endLoad(qint64 generation, std::exception_ptr failure)
{
    // A stale load must leave the loading flag up, as it now belongs to the newer load.
    if (!current(generation))
        return;
    // The banner is set before loading falls, so the page does not briefly look loaded without an
    // error.
    if (failure)
        fail(failure);
    setLoading(false);
}
