/*
 * Carries a shared-expense operation through two dialogs, each modelled as a coroutine that waits
 * for its own `finished` signal. The flow captures a context, the review waits for a yes or no,
 * and the result stays up until it is closed before the intent is acknowledged. Both dialog states
 * keep a copy of that context and ask the flow about it at every read, so a moved session changes
 * what they show without their data being touched. The flow owns both as children and repeats auth
 * and account changes to them as `contextChanged`. Every wait is followed by a new check, since
 * the flow may have been disposed of or deleted meanwhile.
 */
#include "personal/expenses/sharemix_flow.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "personal/expenses/sharemix_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>

using ShareMixTexts::text;

// The review.

ShareMixReviewState::ShareMixReviewState(ShareMixFlow *flow)
    : QObject(flow)
    , flow_(flow)
{
    connect(flow_, &ShareMixFlow::contextChanged, this, &ShareMixReviewState::changed);
}

ShareMixReviewState::~ShareMixReviewState()
{
    // Answers a pending ask with false. After the flow's own destructor this finds the review
    // already closed, because dispose() ran first.
    if (open_)
        finish(false);
}

bool ShareMixReviewState::isCurrent() const
{
    // `open_` is tested first, so a closed review never reaches `flow_`, not even when its last
    // signals make a binding read it again.
    return open_ && flow_->sessionCurrent(context_);
}

QString ShareMixReviewState::title() const
{
    return isCurrent() ? title_ : staleTitle;
}

bool ShareMixReviewState::expired() const
{
    // A quote without an expiry never expires, but one whose date can't be parsed counts as
    // expired. The limit itself is already too late: a quote valid until 12:00:00 is refused at
    // 12:00:00 and accepted at 11:59:59.
    if (!expiresAt_)
        return false;
    const std::optional<QDateTime> until = ConfirmedReceipt::parseDate(*expiresAt_);
    return !until || *until <= flow_->now();
}

QString ShareMixReviewState::message() const
{
    if (!isCurrent())
        return staleText;
    return expired() ? message_ + u'\n' + expiredText : message_;
}

QCoro::Task<bool> ShareMixReviewState::ask(ShareMixOperationContext context, QString title, QString message,
                                           std::optional<QString> expiresAt)
{
    // Only one review can be open. A new ask first answers the earlier one with false, before its
    // context and texts are overwritten.
    if (open_)
        finish(false);
    context_ = std::move(context);
    title_ = std::move(title);
    message_ = std::move(message);
    expiresAt_ = std::move(expiresAt);
    // Cleared so that a yes from an earlier review can't count for this one.
    confirmed_ = false;
    open_ = true;
    Q_EMIT changed();
    QPointer<ShareMixReviewState> self(this);
    co_await qCoro(this, &ShareMixReviewState::finished);
    // The review may be deleted during the wait, so `confirmed_` is read only once `self` is known
    // to be alive.
    if (!self)
        co_return false;
    const bool confirmed = confirmed_;
    co_return confirmed;
}

void ShareMixReviewState::confirm()
{
    // Tested again at the click, as the quote may have run out since the button was drawn and the
    // passing of time emits no `changed`. A refused click leaves the review open.
    if (canConfirm())
        finish(true);
}

void ShareMixReviewState::cancel()
{
    if (open_)
        finish(false);
}

void ShareMixReviewState::finish(bool confirmed)
{
    // Both fields are set before the signals: the coroutine woken by `finished` reads
    // `confirmed_`, and a slot that calls cancel() finds the review closed and does nothing.
    confirmed_ = confirmed;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The result.

ShareMixReceiptState::ShareMixReceiptState(ShareMixFlow *flow)
    : QObject(flow)
    , flow_(flow)
{
    connect(flow_, &ShareMixFlow::contextChanged, this, &ShareMixReceiptState::changed);
}

ShareMixReceiptState::~ShareMixReceiptState()
{
    if (open_)
        close();
}

bool ShareMixReceiptState::isCurrent() const
{
    return open_ && flow_->sessionCurrent(context_);
}

QString ShareMixReceiptState::title() const
{
    return isCurrent() ? title_ : ShareMixReviewState::staleTitle;
}

QStringList ShareMixReceiptState::lines() const
{
    // A moved context hides every detail of the result, amounts and references included, behind
    // one neutral line.
    if (!isCurrent())
        return {staleText};
    const OrderedJson &r = result_;
    const QString currency = text(r, u"currency");
    QStringList lines;
    // A key that is missing, null or empty counts as absent. With `amount` null and `total_amount`
    // "90", the first line therefore shows 90.
    auto present = [&r](QStringView key) {
        const OrderedJson *value = r.find(key);
        return value && !value->isNull() && !value->scalarText().isEmpty();
    };
    if (present(u"amount"))
        lines.append(financialMoneyText(text(r, u"amount"), currency));
    else if (present(u"total_amount"))
        lines.append(financialMoneyText(text(r, u"total_amount"), currency));
    if (present(u"fee_amount"))
        lines.append(QStringLiteral("Frais : ") + financialMoneyText(text(r, u"fee_amount"), currency));
    if (present(u"destination_account_number"))
        lines.append(QStringLiteral("Compte destinataire : ") + text(r, u"destination_account_number"));
    if (present(u"operation_id"))
        lines.append(QStringLiteral("Référence : ") + ConfirmedReceipt::readableReference(text(r, u"operation_id")));
    // The shared expense by its title; its id says nothing to a person.
    if (present(u"expense_title"))
        lines.append(QStringLiteral("Partage : ") + text(r, u"expense_title"));
    else if (present(u"expense_id") && present(u"title"))
        lines.append(QStringLiteral("Partage : ") + text(r, u"title"));
    if (const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(r.value(u"created_at")))
        lines.append(QStringLiteral("Date : ") + Formatter::formatKinshasaDateTime(*at));
    if (present(u"status"))
        lines.append(ShareMixTexts::status(r.value(u"status")));
    lines.append(keptText);
    return lines;
}

QCoro::Task<void> ShareMixReceiptState::show(ShareMixOperationContext context, QString title, OrderedJson result)
{
    // Closing the earlier result releases the show() still waiting on it before its data is
    // replaced.
    if (open_)
        close();
    context_ = std::move(context);
    title_ = std::move(title);
    result_ = std::move(result);
    // Only the exact status "paid" is passed on as paid. When no receipt comes back, the variant
    // stays invalid and hasReceipt() is false, so the dialog shows its lines without receipt
    // actions.
    const bool paid = result_.value(u"status").toString() == u"paid";
    const std::optional<ConfirmedReceipt> made = ShareMixTexts::confirmedReceipt(result_, paid);
    receipt_ = made ? QVariant::fromValue(*made) : QVariant();
    open_ = true;
    Q_EMIT changed();
    co_await qCoro(this, &ShareMixReceiptState::finished);
}

void ShareMixReceiptState::close()
{
    // Makes a second close silent, so `finished` is emitted once for each result shown.
    if (!open_)
        return;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The road.

ShareMixFlow::ShareMixFlow(ExpenseContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    review_ = new ShareMixReviewState(this);
    receipt_ = new ShareMixReceiptState(this);
    // Either provider may be null. The flow can still be built, but sessionCurrent() is then false
    // and nothing gets confirmed.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &ShareMixFlow::contextChanged);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &ShareMixFlow::contextChanged);
}

ShareMixFlow::~ShareMixFlow()
{
    dispose();
}

QDateTime ShareMixFlow::now() const
{
    // A clock given through setClock() replaces the system time, which lets expiry be tested at a
    // fixed instant.
    return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}

bool ShareMixFlow::sessionCurrent(const ShareMixOperationContext &c) const
{
    const AuthProvider *auth = context_.auth;
    const MoneyAccountsProvider *accounts = context_.accounts;
    // All conditions must hold together. The revision catches changes that the account id can't
    // show: a context captured at revision 7 is stale at revision 8, even if the same account is
    // active again.
    return !disposed_ && auth && accounts && !c.actorId.isEmpty() && auth->isAuthenticated() && !auth->isLocked()
        && auth->userId().value_or(QString()) == c.actorId && auth->userType() == c.userType
        && accounts->generation() == c.revision && !c.sourceAccountId.isEmpty()
        && accounts->sourceAccountId().value_or(QString()) == c.sourceAccountId;
}

std::optional<ShareMixOperationContext> ShareMixFlow::capture(const QString &actorId,
                                                              const std::optional<QString> &userType) const
{
    const MoneyAccountsProvider *accounts = context_.accounts;
    // Tests only the actor and the active account. Whether that actor is signed in and unlocked is
    // left to sessionCurrent().
    if (actorId.isEmpty() || !accounts || !accounts->sourceAccountId() || accounts->sourceAccountId()->isEmpty())
        return std::nullopt;
    ShareMixOperationContext captured;
    captured.actorId = actorId;
    captured.userType = userType;
    captured.revision = accounts->generation();
    captured.sourceAccountId = *accounts->sourceAccountId();
    return captured;
}

QCoro::Task<bool> ShareMixFlow::confirm(ShareMixOperationContext context, QString title, QString message,
                                        std::optional<QString> expiresAt)
{
    if (disposed_ || context.sourceAccountId.isEmpty())
        co_return false;
    QPointer<ShareMixFlow> self(this);
    QCoro::Task<bool> asking = review_->ask(context, title, message, expiresAt);
    const bool confirmed = co_await std::move(asking);
    // A yes counts only if the context is still the captured one. dispose() also ends here with
    // false, since it cancels the review.
    co_return self && confirmed && self->sessionCurrent(context);
}

QCoro::Task<std::optional<OrderedJson>> ShareMixFlow::execute(ShareMixOperationContext context, OrderedJson body,
                                                              FinancialIntentKind kind, QString pin,
                                                              OrderedJson presentation, QString successTitle,
                                                              SessionCheck sessionIsCurrent)
{
    QPointer<ShareMixFlow> self(this);
    auto still = [&]() {
        // An empty check function, no answer and false all stop the operation; only an explicit
        // true lets it go on.
        return self && !self->disposed_ && sessionIsCurrent && sessionIsCurrent() == std::optional<bool>(true);
    };
    if (!still() || !context_.intents)
        co_return std::nullopt;
    // Held as guarded pointers because either provider may disappear during the waits below.
    QPointer<FinancialIntentProvider> intents = context_.intents;
    QPointer<WalletProvider> wallet = context_.wallet;
    QCoro::Task<OrderedJson> running =
        intents->execute(body, kind, pin, std::nullopt, presentation, sessionIsCurrent);
    OrderedJson result = co_await std::move(running);
    // The intent has already run at this point. Leaving here returns none without acknowledging
    // it, so none doesn't mean that nothing was executed.
    if (!still())
        co_return std::nullopt;
    // Returns only when the result dialog closes, so the acknowledgement waits until the result
    // has been on screen and dismissed.
    QCoro::Task<void> showing = receipt_->show(context, successTitle, result);
    co_await std::move(showing);
    if (!still())
        co_return std::nullopt;
    const QString key = text(result, u"_client_intent_key");
    if (!key.isEmpty() && intents) {
        QCoro::Task<void> acknowledging = intents->acknowledge(key);
        co_await std::move(acknowledging);
    }
    // Only a payment refreshes the balance. The task starts at once and isn't awaited, so the
    // caller gets its result without waiting for the wallet. If the context moved during the
    // acknowledgement, just this refresh is skipped.
    if (still() && kind == FinancialIntentKind::sharedExpensePay && wallet) {
        QCoro::Task<void> balances = wallet->loadBalance(true);
        Q_UNUSED(balances)
    }
    co_return result;
}

void ShareMixFlow::dispose()
{
    if (disposed_)
        return;
    // Set before the dialogs close: closing them wakes confirm() and execute(), which must already
    // see the flow as disposed, or execute() could go on to acknowledge.
    disposed_ = true;
    review_->cancel();
    receipt_->close();
}
