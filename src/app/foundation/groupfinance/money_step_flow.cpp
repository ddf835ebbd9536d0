/*
 * Carries a money step from its review to its acknowledged result. The caller first awaits
 * confirm, then gets the PIN from askStepPin and puts it in an Operation, which execute, or submit
 * with a page's busy flag, sends through the intent provider. The review and receipt objects each
 * suspend the road until their finished() signal. Since the user, account or page may change
 * during any wait, the caller's check is run again after the PIN, the intent and the receipt.
 */
#include "foundation/groupfinance/money_step_flow.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/money_step.h"
#include "foundation/groupfinance/money_step_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QCoroSignal>

StepPinAsk stepPinDialog(QObject *where)
{
    // The returned function may be called after `where` is gone; the pointer is then null instead
    // of dangling.
    QPointer<QObject> host(where);
    return [host](QString title, QString subtitle) {
        return askTransactionPin(host, std::move(title), std::move(subtitle), std::function<bool()>());
    };
}

QCoro::Task<std::optional<QString>> askStepPin(StepPinAsk ask, QPointer<AuthProvider> auth,
                                               QPointer<GroupFinanceGuard> guard, QString title,
                                               std::function<bool()> check, QString subtitle)
{
    // A step without a check gets no PIN: an empty function counts as a failed check.
    if (!check || !check())
        co_return std::nullopt;
    if (!auth || auth->transactionPinStatus() != TransactionPinStatus::present) {
        if (guard)
            guard->showNotice(GroupFinanceGuard::pinMissingText);
        co_return std::nullopt;
    }
    const QString restated = subtitle.isEmpty() ? stepPinSubtitle : subtitle;
    QCoro::Task<std::optional<QString>> asking = ask(title, restated);
    std::optional<QString> typed = co_await std::move(asking);
    // The session may have moved while the dialog was open, so a PIN typed meanwhile is dropped.
    if (!typed || !check())
        co_return std::nullopt;
    co_return typed;
}

// The review.

MoneyStepReviewState::MoneyStepReviewState(MoneyStepContext context, Texts texts, QuoteCheck check, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , texts_(std::move(texts))
    , check_(check)
{
    // isCurrent, title and text are computed at each reading, so a provider's change is passed on
    // as changed() to make bindings read them again.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &MoneyStepReviewState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &MoneyStepReviewState::changed);
}

MoneyStepReviewState::~MoneyStepReviewState()
{
    // Ends a waiting ask as not confirmed, so the road behind it does not stay suspended.
    if (open_)
        finish(false);
}

QCoro::Task<bool> MoneyStepReviewState::ask(GroupFinanceSession session, QString title, QString text,
                                            std::optional<QString> expiresAt)
{
    // One review at a time: the earlier one ends unconfirmed before its session and texts are
    // overwritten.
    if (open_)
        finish(false);
    session_ = std::move(session);
    title_ = title;
    text_ = text;
    expiresAt_ = expiresAt;
    // The reference time for QuoteCheck::whenOpened, stamped anew by each ask.
    openedAt_ = now();
    confirmed_ = false;
    open_ = true;
    Q_EMIT changed();
    QPointer<MoneyStepReviewState> self(this);
    co_await qCoro(this, &MoneyStepReviewState::finished);
    // The review may have been destroyed during the wait; `confirmed_` can be read only after this
    // test.
    if (!self)
        co_return false;
    const bool confirmed = confirmed_;
    co_return confirmed;
}

QDateTime MoneyStepReviewState::now() const
{
    return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}

bool MoneyStepReviewState::isCurrent() const
{
    return open_ && session_.holds(context_.auth, context_.accounts);
}

bool MoneyStepReviewState::fresh() const
{
    if (!expiresAt_)
        return true;
    const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(*expiresAt_);
    // With an expiry of 12:00 and a review opened at 11:59, a reading at 12:01 is still fresh
    // under whenOpened but not under atEveryReading. An expiry equal to the compared time counts
    // as past.
    return at && *at > (check_ == QuoteCheck::whenOpened ? openedAt_ : now());
}

QString MoneyStepReviewState::title() const
{
    return isCurrent() ? title_ : texts_.staleTitle;
}

QString MoneyStepReviewState::text() const
{
    if (!isCurrent())
        return texts_.reopenText;
    return fresh() ? text_ : text_ + expiredText;
}

void MoneyStepReviewState::confirm()
{
    // Judged again at the click, whatever the sheet last displayed. A refused click leaves the
    // review open, to be ended by close().
    if (open_ && fresh() && isCurrent())
        finish(true);
}

void MoneyStepReviewState::close()
{
    if (open_)
        finish(false);
}

void MoneyStepReviewState::finish(bool confirmed)
{
    // The answer is stored before the signals because ask reads it once finished() resumes it;
    // finished() comes last so that the closed state is already announced.
    confirmed_ = confirmed;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The receipt.

MoneyStepReceiptState::MoneyStepReceiptState(MoneyStepContext context, QString staleTitle, ReceiptReach reach,
                                             QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , staleTitle_(std::move(staleTitle))
    , reach_(reach)
{
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &MoneyStepReceiptState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &MoneyStepReceiptState::changed);
}

MoneyStepReceiptState::~MoneyStepReceiptState()
{
    if (open_)
        close();
}

QCoro::Task<void> MoneyStepReceiptState::show(GroupFinanceSession session, QString title, FinancialIntentKind kind,
                                              OrderedJson result)
{
    // Ends the wait of the earlier show before its result is replaced.
    if (open_)
        close();
    session_ = std::move(session);
    title_ = title;
    result_ = result;
    // `result_` must be set by now: confirmedReceipt is given only the kind and title, and a
    // subclass reaches the result through result().
    const std::optional<ConfirmedReceipt> made = confirmedReceipt(kind, title_);
    // An invalid QVariant stands for no receipt and makes hasReceipt false.
    receipt_ = made ? QVariant::fromValue(*made) : QVariant();
    open_ = true;
    Q_EMIT changed();
    co_await qCoro(this, &MoneyStepReceiptState::finished);
}

bool MoneyStepReceiptState::isCurrent() const
{
    return open_ && session_.holds(context_.auth, context_.accounts);
}

QString MoneyStepReceiptState::title() const
{
    return isCurrent() ? title_ : staleTitle_;
}

QStringList MoneyStepReceiptState::lines() const
{
    // resultLines is not called for a moved session, so the result's details stay hidden from
    // whoever is signed in now.
    if (!isCurrent())
        return {keptText};
    return resultLines();
}

void MoneyStepReceiptState::close()
{
    // Keeps a second close from emitting finished() again.
    if (!open_)
        return;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The road.

MoneyStepFlow::MoneyStepFlow(MoneyStepContext context, MoneyStepReviewState *review, MoneyStepReceiptState *receipt,
                             QList<FinancialIntentKind> balanceKinds)
    : context_(std::move(context))
    , review_(review)
    , receipt_(receipt)
    , balanceKinds_(std::move(balanceKinds))
{
}

MoneyStepFlow::~MoneyStepFlow() = default;

MoneyStepFlow::Operation MoneyStepFlow::operation(GroupFinanceSession session, FinancialIntentKind kind, QString pin,
                                                  Check check)
{
    // `receiptTitle` stays empty here; the caller sets it, and fills the body and presentation,
    // before execute.
    Operation operation;
    operation.session = std::move(session);
    operation.body = OrderedJson::object();
    operation.kind = kind;
    operation.pin = std::move(pin);
    operation.presentation = OrderedJson::object();
    operation.check = std::move(check);
    return operation;
}

std::optional<GroupFinanceSession> MoneyStepFlow::session(const QString &actorId,
                                                          const std::optional<QString> &userType) const
{
    if (actorId.isEmpty() || !context_.accounts || !context_.accounts->sourceAccountId())
        return std::nullopt;
    return GroupFinanceSession{actorId, userType, *context_.accounts->sourceAccountId(), context_.accounts->generation()};
}

QCoro::Task<bool> MoneyStepFlow::confirm(GroupFinanceSession session, QString title, QString text,
                                         std::optional<QString> expiresAt) const
{
    QPointer<MoneyStepReviewState> review = review_;
    // A snapshot without an account never holds, so its review would open already stale; it is
    // refused instead.
    if (!review || session.accountId.isEmpty())
        co_return false;
    QCoro::Task<bool> asking = review->ask(std::move(session), title, text, expiresAt);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

QCoro::Task<std::optional<OrderedJson>> MoneyStepFlow::execute(Operation operation) const
{
    // Copied out because the same check is used before, during and after the intent.
    const Check check = operation.check;
    if (!check || !check())
        co_return std::nullopt;
    // What the road needs from this object is copied before the first await; after it only locals
    // are used, and the pointers turn null if their objects go.
    QPointer<FinancialIntentProvider> intents = context_.intents;
    QPointer<WalletProvider> wallet = context_.wallet;
    QPointer<MoneyStepReceiptState> receipt = receipt_;
    const bool reloadsBalance = balanceKinds_.contains(operation.kind);
    if (!intents)
        co_return std::nullopt;
    FinancialIntentProvider::SessionCheck sessionCheck = [check]() { return std::optional<bool>(check()); };
    // The page tells the outcome (its receipt sheet, its banner): the
    // shell's notices of the intent go.
    const StepNotices since;
    QCoro::Task<OrderedJson> running = intents->execute(operation.body, operation.kind, operation.pin, std::nullopt,
                                                        operation.presentation, sessionCheck);
    std::exception_ptr failure;
    OrderedJson result;
    try {
        result = co_await std::move(running);
    } catch (...) {
        // Kept rather than thrown at once, so that toldByPage runs after a failure as well as
        // after a success.
        failure = std::current_exception();
    }
    since.toldByPage();
    if (failure)
        std::rethrow_exception(failure);
    // Leaving here skips the acknowledgement although the intent has returned a result.
    if (!receipt || !check())
        co_return std::nullopt;
    QCoro::Task<void> showing = receipt->show(operation.session, operation.receiptTitle, operation.kind, result);
    co_await std::move(showing);
    // The receipt stays up until it is closed, long enough for the session to move, so the check
    // is repeated before acknowledging.
    if (!check())
        co_return std::nullopt;
    const QString key = MoneyStepTexts::text(result, u"_client_intent_key");
    // A result without a key skips the acknowledgement but still counts as a result.
    if (!key.isEmpty() && intents) {
        QCoro::Task<void> acknowledging = intents->acknowledge(key);
        co_await std::move(acknowledging);
    }
    // The balances, and every page that shows money, read again.
    if (check() && reloadsBalance && wallet)
        wallet->noteMoneyMoved();
    // Returned even if the check began to fail during the acknowledgement; only the balance reload
    // depends on it by then.
    co_return result;
}

QCoro::Task<bool> MoneyStepFlow::submit(GroupFinanceGuard *guard, qint64 generation, Operation operation) const
{
    QPointer<GroupFinanceGuard> page(guard);
    if (!page)
        co_return false;
    page->setBusy(true);
    page->setError(std::nullopt);
    bool done = false;
    try {
        QCoro::Task<std::optional<OrderedJson>> running = execute(std::move(operation));
        const std::optional<OrderedJson> result = co_await std::move(running);
        // A result that arrives after the page moved to another generation gives false, though the
        // step itself went through.
        done = result && page && page->current(generation);
    } catch (...) {
        // A failure from an outdated generation is dropped, so it cannot put its banner on newer
        // content.
        if (page && page->current(generation))
            page->fail(std::current_exception());
    }
    // The generation is not tested here: a page that has since reloaded must still leave its busy
    // state.
    if (page && !page->disposed())
        page->setBusy(false);
    co_return done;
}
