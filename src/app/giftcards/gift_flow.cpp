/*
 * Runs gift money steps as coroutines over two dialog states. The review and receipt states each
 * hold one open dialog, suspend their caller on the finished signal and compute what they display
 * at every reading, so a provider change only has to re-emit changed. GiftFlow keeps no state of a
 * running step: its caller takes a session snapshot, then awaits confirm(), pin() and execute()
 * and hands the result of one to the next. Pointers to the states and providers are guarded,
 * because their owners can disappear while a step is suspended.
 */
#include "giftcards/gift_flow.h"

#include "accounts/money_accounts_provider.h"
#include "auth/auth_provider.h"
#include "auth/pin_dialog.h"
#include "giftcards/gift_texts.h"
#include "groupfinance/group_finance_guard.h"
#include "receipts/confirmed_receipt.h"
#include "shell/wallet_app.h"
#include "wallet/financial_intent_provider.h"

// Without a running app every field stays null, and the users of the context test for that:
// session() and execute() then give nothing, and pin() takes the missing-PIN path.
GiftContext GiftContext::fromApp()
{
    GiftContext context;
    WalletApp *app = WalletApp::current();
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.accounts = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    context.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    context.client = &app->client();
    return context;
}

// The review.

GiftReviewState::GiftReviewState(GiftContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // The member is tested, not the parameter, which has just been moved from. Forwarding the
    // signal makes bound views read title, text and current again as soon as the session moves.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &GiftReviewState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &GiftReviewState::changed);
}

GiftReviewState::~GiftReviewState()
{
    // An open review ends as refused, so that a coroutine suspended in ask() is not left waiting.
    if (open_)
        finish(false);
}

QCoro::Task<bool> GiftReviewState::ask(GiftSession session, QString title, QString text,
                                       std::optional<QString> expiresAt)
{
    // One object serves one question at a time: a second ask() first ends the open one as refused,
    // before its fields are overwritten.
    if (open_)
        finish(false);
    session_ = std::move(session);
    title_ = title;
    text_ = text;
    expiresAt_ = expiresAt;
    // Reset here, otherwise a yes given to an earlier question would still be stored while this
    // one is open.
    confirmed_ = false;
    open_ = true;
    Q_EMIT changed();
    QPointer<GiftReviewState> self(this);
    co_await qCoro(this, &GiftReviewState::finished);
    // The object may be gone after the wait, so confirmed_ can be read only once the guarded
    // pointer has been tested.
    if (!self)
        co_return false;
    const bool confirmed = confirmed_;
    co_return confirmed;
}

bool GiftReviewState::isCurrent() const
{
    return open_ && session_.holds(context_.auth, context_.accounts);
}

// No expiry means always fresh, while an expiry that does not parse is never fresh. The comparison
// is strict: a quote expiring at 12:00:00 is already stale when the clock reads 12:00:00.
bool GiftReviewState::fresh() const
{
    if (!expiresAt_)
        return true;
    const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(*expiresAt_);
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    return at && *at > now;
}

// A closed review is not current either, so the stored title is readable only between ask() and
// finish().
QString GiftReviewState::title() const
{
    return isCurrent() ? title_ : GiftTexts::sessionChangedTitle;
}

QString GiftReviewState::text() const
{
    if (!isCurrent())
        return GiftTexts::reopenText;
    return fresh() ? text_ : text_ + expiredText;
}

void GiftReviewState::confirm()
{
    // A press on a stale quote or under a moved session does nothing: the review stays open and
    // its waiter stays suspended until close() or a new question.
    if (open_ && fresh() && isCurrent())
        finish(true);
}

void GiftReviewState::close()
{
    if (open_)
        finish(false);
}

void GiftReviewState::finish(bool confirmed)
{
    // Both fields are set before the signals, so that slots and the resumed ask() see the final
    // answer and a closed review.
    confirmed_ = confirmed;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The receipt.

GiftReceiptState::GiftReceiptState(GiftContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &GiftReceiptState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &GiftReceiptState::changed);
}

GiftReceiptState::~GiftReceiptState()
{
    if (open_)
        close();
}

QCoro::Task<void> GiftReceiptState::show(GiftSession session, QString title, FinancialIntentKind kind,
                                         OrderedJson result)
{
    if (open_)
        close();
    session_ = std::move(session);
    title_ = title;
    result_ = result;
    const QString status = GiftTexts::text(result_, u"status");
    // Each kind has its own final status: "active" confirms a purchase but not a redemption, which
    // needs "paid". The result is displayed in either case; only the receipt depends on this.
    const bool confirmed = (kind == FinancialIntentKind::giftPurchase && status == u"active")
        || (kind == FinancialIntentKind::giftRedeem && status == u"paid")
        || (kind == FinancialIntentKind::giftReturn && status == u"returned");
    const std::optional<ConfirmedReceipt> made = GiftTexts::confirmedReceipt(result_, confirmed, title_);
    // An empty QVariant replaces the receipt of an earlier result when none can be made, which
    // turns hasReceipt() false.
    receipt_ = made ? QVariant::fromValue(*made) : QVariant();
    open_ = true;
    Q_EMIT changed();
    co_await qCoro(this, &GiftReceiptState::finished);
}

bool GiftReceiptState::isCurrent() const
{
    return open_ && session_.holds(context_.auth, context_.accounts);
}

QString GiftReceiptState::title() const
{
    return isCurrent() ? title_ : GiftTexts::sessionChangedTitle;
}

// The fee and refresh lines are present for any current result, the others only when their key
// exists. A result with just an amount and a status gives four lines: amount, fee, status,
// refresh. Once the session has moved, no detail of the result is returned.
QStringList GiftReceiptState::lines() const
{
    if (!isCurrent())
        return {keptText};
    using GiftTexts::text;
    const QString currency = text(result_, u"currency");
    QStringList lines;
    if (result_.contains(u"amount"))
        lines << GiftTexts::money(result_.value(u"amount"), currency);
    lines << QStringLiteral("Frais Zorvane : 0");
    if (result_.contains(u"remaining_balance"))
        lines << QStringLiteral("Solde réservé restant : ") + GiftTexts::money(result_.value(u"remaining_balance"), currency);
    if (result_.contains(u"operation_id"))
        lines << QStringLiteral("Référence : ") + text(result_, u"operation_id");
    if (result_.contains(u"request_id"))
        lines << QStringLiteral("Demande : ") + text(result_, u"request_id");
    if (result_.contains(u"status"))
        lines << GiftTexts::status(result_.value(u"status"));
    lines << refreshText;
    return lines;
}

void GiftReceiptState::close()
{
    // A repeated close stops here, so finished is emitted once per shown result.
    if (!open_)
        return;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The road.

GiftFlow::GiftFlow(GiftContext context, GiftReviewState *review, GiftReceiptState *receipt, GroupFinanceGuard *guard,
                   QObject *where)
    : context_(std::move(context))
    , review_(review)
    , receipt_(receipt)
    , guard_(guard)
{
    // The lambda can outlive the hosting object; the guarded pointer then reads null instead of
    // dangling. The callback passed to the dialog is empty, since pin() does its own checks before
    // and after.
    QPointer<QObject> host(where);
    pinAsk_ = [host](QString title, QString subtitle) {
        return askTransactionPin(host, std::move(title), std::move(subtitle), std::function<bool()>());
    };
}

std::optional<GiftSession> GiftFlow::session(const QString &actorId, const std::optional<QString> &userType) const
{
    // The account id is optional and is dereferenced below only because this test has passed.
    if (actorId.isEmpty() || !context_.accounts || !context_.accounts->sourceAccountId())
        return std::nullopt;
    return GiftSession{actorId, userType, *context_.accounts->sourceAccountId(), context_.accounts->generation()};
}

QCoro::Task<bool> GiftFlow::confirm(GiftSession session, QString title, QString text,
                                    std::optional<QString> expiresAt) const
{
    QPointer<GiftReviewState> review = review_;
    // A missing review or a session without an account answers false, which callers cannot tell
    // from a refusal.
    if (!review || session.accountId.isEmpty())
        co_return false;
    QCoro::Task<bool> asking = review->ask(std::move(session), title, text, expiresAt);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

QCoro::Task<std::optional<QString>> GiftFlow::pin(QString title, Check check) const
{
    // An empty check counts as a failed one, so a caller cannot skip the session test by leaving
    // it out.
    if (!check || !check())
        co_return std::nullopt;
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        if (guard_)
            guard_->showNotice(GroupFinanceGuard::pinMissingText);
        co_return std::nullopt;
    }
    // Copied into the coroutine, so the function being run stays alive if setPinAsk() replaces the
    // member during the wait.
    const PinAsk ask = pinAsk_;
    QCoro::Task<std::optional<QString>> asking = ask(title, pinSubtitle);
    std::optional<QString> typed = co_await std::move(asking);
    // Tested again because the session can move while the dialog is open; a PIN typed under the
    // old one is dropped.
    if (!typed || !check())
        co_return std::nullopt;
    co_return typed;
}

// Runs the intent, shows its result, then acknowledges it, testing the caller's check between the
// waits. Provider and receipt are copied to guarded locals first, so nothing after a suspension
// goes through this object. Exceptions from the provider pass through to the caller.
QCoro::Task<std::optional<OrderedJson>> GiftFlow::execute(Operation operation) const
{
    const Check check = operation.check;
    if (!check || !check())
        co_return std::nullopt;
    QPointer<FinancialIntentProvider> intents = context_.intents;
    QPointer<GiftReceiptState> receipt = receipt_;
    if (!intents)
        co_return std::nullopt;
    FinancialIntentProvider::SessionCheck sessionCheck = [check]() { return std::optional<bool>(check()); };
    QCoro::Task<OrderedJson> running = intents->execute(operation.body, operation.kind, operation.pin, std::nullopt,
                                                        operation.presentation, sessionCheck);
    OrderedJson result = co_await std::move(running);
    if (!receipt || !check())
        co_return std::nullopt;
    // Suspends until the user closes the receipt. Acknowledging comes after it: if the session
    // moves while the receipt is open, the next check returns without acknowledging.
    QCoro::Task<void> showing = receipt->show(operation.session, operation.receiptTitle, operation.kind, result);
    co_await std::move(showing);
    if (!check())
        co_return std::nullopt;
    const QString key = GiftTexts::text(result, u"_client_intent_key");
    // A result without a key is still returned, just without an acknowledgement.
    if (!key.isEmpty() && intents) {
        QCoro::Task<void> acknowledging = intents->acknowledge(key);
        co_await std::move(acknowledging);
    }
    co_return result;
}
