/*
 * Drives a household change from the question put to the user to the acknowledged result.
 * `FamilyReviewState::ask` and `FamilyReceiptState::show` are coroutines that wait on their
 * object's `finished` signal, which the closing actions emit. `FamilyFlow` awaits them in turn and
 * runs the caller's check again after the waits in `execute`. The objects are held through
 * QPointer, because a page, a sheet or a provider can be destroyed while a step is waiting.
 */
#include "family/family_flow.h"

#include "accounts/money_accounts_provider.h"
#include "auth/auth_provider.h"
#include "family/family_texts.h"
#include "groupfinance/group_finance_guard.h"
#include "receipts/confirmed_receipt.h"
#include "shell/wallet_app.h"
#include "wallet/financial_intent_provider.h"
#include "wallet/wallet_provider.h"

FamilyContext FamilyContext::fromApp()
{
    FamilyContext context;
    // Without a running app every pointer stays null, and the code that uses the context tests for
    // that.
    WalletApp *app = WalletApp::current();
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.accounts = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    context.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    context.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    context.client = &app->client();
    return context;
}

// The review sheet.

FamilyReviewState::FamilyReviewState(FamilyContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // Provider changes are passed on as this object's own `changed`, so bindings read the title,
    // text and `current` again when the session or account moves.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &FamilyReviewState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &FamilyReviewState::changed);
}

FamilyReviewState::~FamilyReviewState()
{
    // A question still waiting is answered as not confirmed before the sheet goes.
    if (open_)
        finish(false);
}

QCoro::Task<bool> FamilyReviewState::ask(QString actorId, std::optional<QString> userType, QString title, QString text,
                                         std::optional<QString> expiresAt)
{
    if (!context_.accounts || !context_.accounts->sourceAccountId())
        co_return false;
    // A second question closes the first as refused before the fields they share are overwritten.
    if (open_)
        finish(false);
    // The account and its generation are copied now; `isCurrent` later compares this copy with the
    // live providers.
    session_ = FamilySession{actorId, userType, *context_.accounts->sourceAccountId(), context_.accounts->generation()};
    title_ = title;
    text_ = text;
    fresh_ = true;
    if (expiresAt) {
        const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(*expiresAt);
        const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
        // The expiry must lie strictly after the clock: a quote that ends at 12:00:00 and is
        // opened at 12:00:00 is already expired.
        fresh_ = at && *at > now;
    }
    confirmed_ = false;
    open_ = true;
    Q_EMIT changed();
    QPointer<FamilyReviewState> self(this);
    co_await qCoro(this, &FamilyReviewState::finished);
    // The sheet may have been destroyed during the wait, so no member is read before this test.
    if (!self)
        co_return false;
    const bool confirmed = confirmed_;
    co_return confirmed;
}

bool FamilyReviewState::isCurrent() const
{
    // A closed sheet is never current, so its title and text fall back to the stale wording too.
    return open_ && session_.holds(context_.auth, context_.accounts);
}

QString FamilyReviewState::title() const
{
    return isCurrent() ? title_ : staleTitle;
}

QString FamilyReviewState::text() const
{
    if (!isCurrent())
        return reopenText;
    return fresh_ ? text_ : text_ + expiredText;
}

void FamilyReviewState::confirm()
{
    // On an expired or stale sheet this does nothing, and the sheet stays open until `close` is
    // called.
    if (open_ && fresh_ && isCurrent())
        finish(true);
}

void FamilyReviewState::close()
{
    if (open_)
        finish(false);
}

void FamilyReviewState::finish(bool confirmed)
{
    // The answer is stored before the signals go out, because `finished` resumes `ask`, which
    // reads `confirmed_`.
    confirmed_ = confirmed;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The receipt dialog.

FamilyReceiptState::FamilyReceiptState(FamilyContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &FamilyReceiptState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &FamilyReceiptState::changed);
}

FamilyReceiptState::~FamilyReceiptState()
{
    if (open_)
        close();
}

QCoro::Task<void> FamilyReceiptState::show(FamilySession session, QString title, OrderedJson result)
{
    // Closing the earlier receipt releases the `show` that still waits on it, before its content
    // is replaced.
    if (open_)
        close();
    session_ = std::move(session);
    title_ = title;
    result_ = result;
    // The second argument tells whether the status is exactly "paid". When no receipt can be made
    // the variant stays invalid, which is what `hasReceipt` tests.
    const std::optional<ConfirmedReceipt> made =
        FamilyTexts::confirmedReceipt(result_, FamilyTexts::text(result_, u"status") == u"paid");
    receipt_ = made ? QVariant::fromValue(*made) : QVariant();
    open_ = true;
    Q_EMIT changed();
    co_await qCoro(this, &FamilyReceiptState::finished);
}

bool FamilyReceiptState::isCurrent() const
{
    return open_ && session_.holds(context_.auth, context_.accounts);
}

QString FamilyReceiptState::title() const
{
    return isCurrent() ? title_ : FamilyReviewState::staleTitle;
}

QStringList FamilyReceiptState::lines() const
{
    // Once the session or account has moved, no amount or reference is given out, only the notice
    // that the result is kept.
    if (!isCurrent())
        return {keptText};
    using FamilyTexts::text;
    const QString currency = text(result_, u"currency");
    QStringList lines;
    // `amount` wins over `total_amount`: a result with both shows one amount line, and one with
    // neither shows none.
    if (result_.contains(u"amount"))
        lines << FamilyTexts::money(result_.value(u"amount"), currency);
    else if (result_.contains(u"total_amount"))
        lines << FamilyTexts::money(result_.value(u"total_amount"), currency);
    if (result_.contains(u"fee_amount"))
        lines << QStringLiteral("Frais : ") + FamilyTexts::money(result_.value(u"fee_amount"), currency);
    if (result_.contains(u"destination_account_number"))
        lines << QStringLiteral("Compte destinataire : ") + text(result_, u"destination_account_number");
    if (result_.contains(u"operation_id"))
        lines << QStringLiteral("Référence : ") + text(result_, u"operation_id");
    if (result_.contains(u"family_id"))
        lines << QStringLiteral("Foyer : ") + text(result_, u"family_id");
    if (result_.contains(u"status"))
        lines << FamilyTexts::status(result_.value(u"status"));
    lines << stayText;
    return lines;
}

void FamilyReceiptState::close()
{
    // Closing twice emits `finished` once, so each `show` is released a single time.
    if (!open_)
        return;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The flow.

FamilyFlow::FamilyFlow(FamilyContext context, FamilyReviewState *review, FamilyReceiptState *receipt)
    : context_(std::move(context))
    , review_(review)
    , receipt_(receipt)
{
}

std::optional<FamilySession> FamilyFlow::session(const QString &actorId, const std::optional<QString> &userType) const
{
    if (actorId.isEmpty() || !context_.accounts || !context_.accounts->sourceAccountId())
        return std::nullopt;
    return FamilySession{actorId, userType, *context_.accounts->sourceAccountId(), context_.accounts->generation()};
}

QCoro::Task<bool> FamilyFlow::confirm(QString actorId, std::optional<QString> userType, QString title, QString text,
                                      std::optional<QString> expiresAt) const
{
    QPointer<FamilyReviewState> review = review_;
    if (!review)
        co_return false;
    QCoro::Task<bool> asking = review->ask(actorId, userType, title, text, expiresAt);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

QCoro::Task<std::optional<OrderedJson>> FamilyFlow::execute(Operation operation) const
{
    const Check check = operation.check;
    // An empty check refuses the operation, since calling an empty std::function would throw.
    if (!check || !check())
        co_return std::nullopt;
    // Local copies are taken before the first wait, so the steps after it depend on these and the
    // operation, not on the flow object still being there.
    QPointer<FinancialIntentProvider> intents = context_.intents;
    QPointer<WalletProvider> wallet = context_.wallet;
    QPointer<FamilyReceiptState> receipt = receipt_;
    if (!intents)
        co_return std::nullopt;
    // The check is captured by value, so the provider can call it while the request runs.
    FinancialIntentProvider::SessionCheck sessionCheck = [check]() { return std::optional<bool>(check()); };
    QCoro::Task<OrderedJson> running = intents->execute(operation.body, operation.kind, operation.pin, std::nullopt,
                                                        operation.presentation, sessionCheck);
    OrderedJson result = co_await std::move(running);
    // A result that arrives after the context moved is neither shown nor acknowledged.
    if (!receipt || !check())
        co_return std::nullopt;
    // `show` returns when the dialog is closed, so the acknowledgement below comes only after the
    // user had the receipt on screen.
    QCoro::Task<void> showing = receipt->show(operation.session, operation.receiptTitle, result);
    co_await std::move(showing);
    if (!check())
        co_return std::nullopt;
    const QString key = FamilyTexts::text(result, u"_client_intent_key");
    // A result without a client key has nothing to acknowledge, and the flow goes on.
    if (!key.isEmpty() && intents) {
        QCoro::Task<void> acknowledging = intents->acknowledge(key);
        co_await std::move(acknowledging);
    }
    // Only a disbursement reloads the wallet balance. The reload is not awaited, so the result
    // returns without waiting for it.
    if (check() && operation.kind == FinancialIntentKind::familyDisbursement && wallet) {
        QCoro::Task<void> balances = wallet->loadBalance(true);
        Q_UNUSED(balances)
    }
    co_return result;
}

QCoro::Task<bool> FamilyFlow::submit(GroupFinanceGuard *guard, qint64 generation, Operation operation) const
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
        // A result that comes back after the page has moved to another generation counts as not
        // done.
        done = result && page && page->current(generation);
    } catch (...) {
        // A failure for an earlier generation is swallowed, so it cannot put a banner on what the
        // page shows now.
        if (page && page->current(generation))
            page->fail(std::current_exception());
    }
    // The busy flag is lowered on success, stop and failure alike; a destroyed or disposed guard
    // is left alone.
    if (page && !page->disposed())
        page->setBusy(false);
    co_return done;
}
