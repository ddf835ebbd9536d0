#include "personal/expenses/sharemix_detail_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "personal/expenses/sharemix_service.h"
#include "personal/expenses/sharemix_texts.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "personal/transfers/account_identity_text.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/intents/financial_intent_kind.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

using ShareMixTexts::money;
using ShareMixTexts::text;

namespace {

bool isTrue(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    return value && value->isBool() && value->toBool();
}

QList<OrderedJson> listOf(const OrderedJson &record, QStringView key)
{
    const OrderedJson items = record.value(key);
    return ShareMixTexts::maps(record.find(key) ? &items : nullptr);
}

} // namespace

// The source dialog.

ShareMixSourceState::ShareMixSourceState(ShareMixFlow *flow, QObject *parent)
    : QObject(parent)
    , flow_(flow)
{
    connect(flow_, &ShareMixFlow::contextChanged, this, &ShareMixSourceState::changed);
}

ShareMixSourceState::~ShareMixSourceState()
{
    if (open_)
        finish(std::nullopt);
}

QCoro::Task<std::optional<QString>> ShareMixSourceState::ask(ShareMixOperationContext context,
                                                             QList<OrderedJson> eligible, OrderedJson expense,
                                                             OrderedJson part)
{
    if (open_)
        finish(std::nullopt);
    context_ = std::move(context);
    eligible_ = std::move(eligible);
    expense_ = std::move(expense);
    part_ = std::move(part);
    source_.clear();
    for (const OrderedJson &account : eligible_) {
        if (text(account, u"account_id") == context_.sourceAccountId)
            source_ = context_.sourceAccountId;
    }
    if (source_.isEmpty() && !eligible_.isEmpty())
        source_ = text(eligible_.first(), u"account_id");
    consent_ = false;
    chosen_.reset();
    open_ = true;
    Q_EMIT changed();
    QPointer<ShareMixSourceState> self(this);
    co_await qCoro(this, &ShareMixSourceState::finished);
    if (!self)
        co_return std::nullopt;
    std::optional<QString> chosen = chosen_;
    co_return chosen;
}

QString ShareMixSourceState::title() const
{
    return isCurrent() ? QStringLiteral("Régler ma part entière") : ShareMixReviewState::staleTitle;
}

QString ShareMixSourceState::expenseTitle() const
{
    return text(expense_, u"title");
}

QString ShareMixSourceState::shareLine() const
{
    return QStringLiteral("Ma part : ") + money(part_, u"amount", text(expense_, u"currency"));
}

QString ShareMixSourceState::creatorLine() const
{
    return QStringLiteral("Créateur : ") + text(expense_, u"creator_display_name") + QStringLiteral(" · ")
        + text(expense_, u"destination_account_masked") + u'\n'
        + accountAliasText(expense_.value(u"creator_account_label"));
}

QVariantList ShareMixSourceState::accounts() const
{
    QVariantList rows;
    for (const OrderedJson &account : eligible_) {
        rows.append(QVariantMap{{QStringLiteral("accountId"), text(account, u"account_id")},
                                {QStringLiteral("text"), text(account, u"label") + QStringLiteral(" · ")
                                                             + text(account, u"zorvane_account_number")}});
    }
    return rows;
}

int ShareMixSourceState::sourceIndex() const
{
    for (qsizetype i = 0; i < eligible_.size(); ++i) {
        if (text(eligible_.at(i), u"account_id") == source_)
            return int(i);
    }
    return -1;
}

QString ShareMixSourceState::termsText() const
{
    return ShareMixTexts::terms(expense_);
}

void ShareMixSourceState::setConsent(bool value)
{
    if (value == consent_ || !open_)
        return;
    consent_ = value;
    Q_EMIT changed();
}

void ShareMixSourceState::choose(const QString &accountId)
{
    if (!open_ || accountId == source_)
        return;
    for (const OrderedJson &account : eligible_) {
        if (text(account, u"account_id") == accountId) {
            source_ = accountId;
            consent_ = false;
            Q_EMIT changed();
            return;
        }
    }
}

void ShareMixSourceState::quote()
{
    if (canQuote())
        finish(source_);
}

void ShareMixSourceState::cancel()
{
    if (open_)
        finish(std::nullopt);
}

void ShareMixSourceState::finish(std::optional<QString> chosen)
{
    chosen_ = std::move(chosen);
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The page.

ShareMixDetailScreenState::ShareMixDetailScreenState(QObject *parent)
    : ShareMixDetailScreenState(ExpenseContext::fromApp(), parent)
{
}

ShareMixDetailScreenState::ShareMixDetailScreenState(ExpenseContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    flow_ = new ShareMixFlow(context_, this);
    source_ = new ShareMixSourceState(flow_, this);
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &ShareMixDetailScreenState::changed);
    connect(guard_, &GroupFinanceGuard::changed, this, &ShareMixDetailScreenState::changed);
    guard_->attach(context_.auth);
}

ShareMixDetailScreenState::~ShareMixDetailScreenState()
{
    guard_->dispose();
    source_->cancel();
    flow_->dispose();
}

ShareMixService *ShareMixDetailScreenState::service()
{
    if (!service_ && context_.client)
        service_ = std::make_unique<ShareMixService>(*context_.client);
    return service_.get();
}

void ShareMixDetailScreenState::setExpenseId(const QString &id)
{
    if (id == expenseId_)
        return;
    expenseId_ = id;
    Q_EMIT changed();
    if (!loadedOnce_ || guard_->disposed())
        return;
    guard_->beginLoad();
    clearPrivate();
    QPointer<ShareMixDetailScreenState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->guard_->disposed())
            self->load();
    });
}

void ShareMixDetailScreenState::clearPrivate()
{
    expense_.reset();
    payments_.clear();
    hasMore_ = false;
    Q_EMIT changed();
}

std::optional<OrderedJson> ShareMixDetailScreenState::myPart() const
{
    if (!expense_)
        return std::nullopt;
    const QString mine = text(*expense_, u"my_participant_id");
    if (mine.isEmpty())
        return std::nullopt;
    try {
        for (const OrderedJson &part : listOf(*expense_, u"participants")) {
            if (text(part, u"participant_id") == mine)
                return part;
        }
    } catch (...) {
    }
    return std::nullopt;
}

void ShareMixDetailScreenState::load()
{
    loadedOnce_ = true;
    const std::optional<qint64> generation = guard_->beginSignedInLoad([this] { return service() != nullptr; });
    if (generation)
        doLoad(*generation, guard_->actorIdText(), expenseId_);
}

QCoro::Task<> ShareMixDetailScreenState::doLoad(qint64 generation, QString actor, QString id)
{
    QPointer<ShareMixDetailScreenState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> reading = service_->detail(actor, id);
        OrderedJson detail = co_await std::move(reading);
        if (!self || !guard_->current(generation))
            co_return;
        // A participants value that is not a list fails the load.
        listOf(detail, u"participants");
        expense_ = std::move(detail);
        Q_EMIT changed();
        QCoro::Task<OrderedJson> paging = service_->payments(actor, id, 0);
        const OrderedJson page = co_await std::move(paging);
        if (self && guard_->current(generation)) {
            payments_ = listOf(page, u"payments");
            const OrderedJson *more = page.find(u"has_more");
            hasMore_ = more && more->isBool() && more->toBool();
            Q_EMIT changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        guard_->endLoad(generation, failure);
}

void ShareMixDetailScreenState::loadMore()
{
    if (!guard_->signedIn() || loadingMore_ || !service())
        return;
    loadingMore_ = true;
    Q_EMIT changed();
    doLoadMore(guard_->generation(), guard_->actorIdText(), expenseId_, int(payments_.size()));
}

QCoro::Task<> ShareMixDetailScreenState::doLoadMore(qint64 generation, QString actor, QString id, int offset)
{
    return guard_->loadMore<OrderedJson>(
        generation, [this, actor, id, offset] { return service_->payments(actor, id, offset); },
        [this](const OrderedJson &page) {
            const QList<OrderedJson> received = listOf(page, u"payments");
            QSet<QString> seen;
            for (const OrderedJson &payment : payments_)
                seen.insert(text(payment, u"operation_id"));
            for (const OrderedJson &payment : received) {
                const QString operation = text(payment, u"operation_id");
                if (seen.contains(operation))
                    continue;
                seen.insert(operation);
                payments_.append(payment);
            }
            const OrderedJson *more = page.find(u"has_more");
            hasMore_ = more && more->isBool() && more->toBool();
        },
        [this] {
            loadingMore_ = false;
            Q_EMIT changed();
        });
}

std::optional<ShareMixOperationContext> ShareMixDetailScreenState::capture() const
{
    if (!guard_->signedIn() || !context_.auth)
        return std::nullopt;
    return flow_->capture(guard_->actorIdText(), context_.auth->userType());
}

ShareMixFlow::SessionCheck ShareMixDetailScreenState::contextCheck(qint64 generation,
                                                                   const ShareMixOperationContext &captured)
{
    QPointer<ShareMixDetailScreenState> self(this);
    const qint64 revision = captured.revision;
    const QString source = captured.sourceAccountId;
    return [self, generation, revision, source]() {
        return std::optional<bool>(self && self->guard_->contextCurrent(generation, self->context_.accounts.data(),
                                                                        revision, source));
    };
}

void ShareMixDetailScreenState::pay()
{
    if (!canAct() || outcome_->busy())
        return;
    doPay();
}

QCoro::Task<> ShareMixDetailScreenState::doPay()
{
    QPointer<ShareMixDetailScreenState> self(this);
    const qint64 generation = guard_->generation();
    const std::optional<ShareMixOperationContext> captured = capture();
    const std::optional<OrderedJson> part = myPart();
    if (!captured || !part || !expense_)
        co_return;
    const ShareMixOperationContext operation = *captured;
    const OrderedJson expense = *expense_;
    const MoneyAccountsProvider *accounts = context_.accounts;
    const QList<OrderedJson> eligible =
        accounts ? personalSavingsAccounts(accounts->accounts(), operation.actorId) : QList<OrderedJson>();
    if (eligible.isEmpty()) {
        guard_->showNotice(noAccountText);
        co_return;
    }
    const ShareMixFlow::SessionCheck check = contextCheck(generation, operation);
    auto still = [&]() { return self && check() == std::optional<bool>(true); };
    QCoro::Task<std::optional<QString>> choosing = source_->ask(operation, eligible, expense, *part);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!chosen || !still())
        co_return;
    const QString participantId = text(*part, u"participant_id");
    const QString expenseId = expenseId_;
    const QString sourceId = *chosen;
    const QPointer<ShareMixDetailScreenState> page = self;
    const std::function<bool()> holds = [page, check] { return page && check() == std::optional<bool>(true); };
    // The quote, read within the press: what the review states and what
    // the payment confirms.
    auto quote = std::make_shared<OrderedJson>();
    MoneyStep step(MoneyStepNames::sharedExpensePart);
    step.pinTitle = QStringLiteral("Payer ma part Sharemix");
    step.receiptTitle = QStringLiteral("Ma part est payée");
    step.clock = [page] { return page ? page->flow_->now() : QDateTime::currentDateTimeUtc(); };
    step.prepare = [page, operation, expenseId, participantId, sourceId,
                    quote](MoneyStep &prepared) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!page || !page->service())
            co_return std::nullopt;
        QCoro::Task<OrderedJson> quoting = page->service()->paymentQuote(operation.actorId, expenseId, participantId, sourceId);
        *quote = co_await std::move(quoting);
        if (!page)
            co_return std::nullopt;
        const OrderedJson &q = *quote;
        const QString currency = text(q, u"currency");
        const QString alias = accountAliasText(q.value(u"creator_account_label"));
        MoneyStepReview review(QStringLiteral("Vérifier le paiement de ma part"));
        review.line(QStringLiteral("Dépense"), text(q, u"title"))
            .amount(text(q, u"amount"), currency, QStringLiteral("Ma part entière"))
            .fee(text(q, u"fee_amount"))
            .total(text(q, u"total_debited"))
            .recipient(text(q, u"creator_display_name"), QStringLiteral("Créateur destinataire (nom du profil)"))
            .line(QStringLiteral("Compte destinataire fixe"), text(q, u"destination_account_number"))
            .debited(text(q, u"source_account_label") + QStringLiteral(" · ") + text(q, u"source_account_number"),
                     QStringLiteral("Compte source"))
            .closing((alias.isEmpty() ? QString() : alias + u'\n') + ShareMixTexts::terms(q)
                     + QStringLiteral("\nDevis valable jusqu’au ") + ShareMixTexts::date(q.value(u"expires_at"))
                     + QStringLiteral(" (Kinshasa)."));
        prepared.review = review;
        prepared.quoteExpiresAt = text(q, u"expires_at");
        // The balance the client holds is the active account's: it answers
        // for the share paid from that account.
        const MoneyAccountsProvider *accounts = page->context_.accounts;
        const std::optional<QJsonObject> active = accounts ? accounts->activeAccount() : std::nullopt;
        const WalletProvider *wallet = page->context_.wallet;
        if (wallet && active && active->value(QLatin1String("account_id")).toString() == sourceId) {
            prepared.facts.available = wallet->exactBalanceFor(currency);
            prepared.facts.availableCurrency = currency;
        }
        co_return std::nullopt;
    };
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("expense_id"), expenseId_);
    presentation.set(QStringLiteral("participant_id"), participantId);
    presentation.set(QStringLiteral("title"), expense.value(u"title"));
    presentation.set(QStringLiteral("currency"), expense.value(u"currency"));
    const QPointer<FinancialIntentProvider> intents = context_.intents;
    const QPointer<WalletProvider> wallet = context_.wallet;
    step.send = [quote, presentation, intents, wallet, check, holds](QString pin) -> QCoro::Task<WriteOutcome> {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
        OrderedJson shown = presentation;
        shown.set(QStringLiteral("amount"), quote->value(u"amount"));
        const MoneyStep::Send send = intentMoneyStepSend(FinancialIntentKind::sharedExpensePay, intents, wallet, body,
                                                         shown, check, holds, [](const OrderedJson &) {
                                                             return QStringLiteral("Ma part est payée.");
                                                         });
        QCoro::Task<WriteOutcome> sending = send(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sending);
        co_return outcome;
    };
    closedFormMoneyStep(step, holds, [page] {
        if (page)
            page->load();
    }, stepReview_, stepPin_);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    co_await std::move(running);
}

void ShareMixDetailScreenState::decline()
{
    if (canAct() && myPart())
        doChangeStatus(true);
}

void ShareMixDetailScreenState::closeRemaining()
{
    if (canAct())
        doChangeStatus(false);
}

QCoro::Task<> ShareMixDetailScreenState::doChangeStatus(bool decline)
{
    QPointer<ShareMixDetailScreenState> self(this);
    const qint64 generation = guard_->generation();
    const std::optional<ShareMixOperationContext> captured = capture();
    const std::optional<OrderedJson> part = decline ? myPart() : std::nullopt;
    if (!captured || !expense_ || (decline && !part))
        co_return;
    const ShareMixOperationContext operation = *captured;
    const OrderedJson expense = *expense_;
    const ShareMixFlow::SessionCheck check = contextCheck(generation, operation);
    auto still = [&]() { return self && check() == std::optional<bool>(true); };
    QString title = QStringLiteral("Clôturer les parts restantes ?");
    QString message = QStringLiteral(
        "Les parts encore en attente seront clôturées. Les paiements déjà effectués restent conservés ; aucun "
        "remboursement ou nouveau débit ne sera déclenché.");
    QString pinTitle = QStringLiteral("Clôturer ce partage");
    if (decline) {
        title = QStringLiteral("Refuser ma part ?");
        message = QStringLiteral("Votre part de ") + money(*part, u"amount", text(expense, u"currency"))
            + QStringLiteral(" ne sera pas payée. Les virements déjà confirmés ne seront pas modifiés.");
        pinTitle = QStringLiteral("Refuser ma part Sharemix");
    }
    QCoro::Task<bool> reviewing = flow_->confirm(operation, title, message);
    const bool reviewed = co_await std::move(reviewing);
    if (!reviewed || !still())
        co_return;
    QCoro::Task<std::optional<QString>> asking = guard_->pin(pinTitle, generation);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed || !still())
        co_return;
    std::function<QCoro::Task<bool>()> action = [&]() -> QCoro::Task<bool> {
        OrderedJson body = OrderedJson::object();
        if (decline)
            body.set(QStringLiteral("participant_id"), part->value(u"participant_id"));
        else
            body.set(QStringLiteral("expense_id"), expenseId_);
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("expense_id"), expenseId_);
        presentation.set(QStringLiteral("title"), expense.value(u"title"));
        const FinancialIntentKind kind =
            decline ? FinancialIntentKind::sharedExpenseDecline : FinancialIntentKind::sharedExpenseClose;
        const QString success =
            decline ? QStringLiteral("Ma part est refusée") : QStringLiteral("Parts restantes clôturées");
        QCoro::Task<std::optional<OrderedJson>> running =
            flow_->execute(operation, body, kind, *typed, presentation, success, check);
        const std::optional<OrderedJson> result = co_await std::move(running);
        co_return result.has_value();
    };
    QCoro::Task<> acting = actBusy(generation, std::move(action));
    co_await std::move(acting);
}

QCoro::Task<> ShareMixDetailScreenState::actBusy(qint64 generation, std::function<QCoro::Task<bool>()> action)
{
    QPointer<ShareMixDetailScreenState> self(this);
    guard_->setBusy(true);
    guard_->setError(std::nullopt);
    try {
        QCoro::Task<bool> acting = action();
        const bool done = co_await std::move(acting);
        if (done && self && guard_->current(generation))
            load();
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->fail(std::current_exception());
    }
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}

void ShareMixDetailScreenState::reauthorize()
{
    if (canAct())
        doReauthorize();
}

QCoro::Task<> ShareMixDetailScreenState::doReauthorize()
{
    QPointer<ShareMixDetailScreenState> self(this);
    const qint64 generation = guard_->generation();
    const std::optional<ShareMixOperationContext> captured = capture();
    if (!captured)
        co_return;
    const ShareMixOperationContext operation = *captured;
    const ShareMixFlow::SessionCheck check = contextCheck(generation, operation);
    auto still = [&]() { return self && check() == std::optional<bool>(true); };
    QCoro::Task<std::optional<QString>> asking = guard_->pin(QStringLiteral("Reconfirmer mon partage"), generation);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed || !still())
        co_return;
    std::function<QCoro::Task<bool>()> action = [&]() -> QCoro::Task<bool> {
        QCoro::Task<void> sending = service()->reauthorize(operation.actorId, expenseId_, *typed);
        co_await std::move(sending);
        co_return true;
    };
    QCoro::Task<> acting = actBusy(generation, std::move(action));
    co_await std::move(acting);
}

QVariantMap ShareMixDetailScreenState::view() const
{
    QVariantMap view;
    const QString fallbackTitle = QStringLiteral("Sharemix");
    if (!expense_) {
        view.insert(QStringLiteral("title"), fallbackTitle);
        return view;
    }
    const OrderedJson &e = *expense_;
    const QString currency = text(e, u"currency");
    const QString title = text(e, u"title");
    const bool open = text(e, u"status") == u"open";
    const bool creator = isTrue(e, u"is_creator");
    const bool consent = isTrue(e, u"creator_consent_required");
    view.insert(QStringLiteral("title"), title.isEmpty() ? fallbackTitle : title);
    view.insert(QStringLiteral("card"), ShareMixTexts::card(e));
    view.insert(QStringLiteral("description"), text(e, u"description"));
    view.insert(QStringLiteral("termsText"), ShareMixTexts::terms(e));
    view.insert(QStringLiteral("consentRequired"), consent);
    view.insert(QStringLiteral("showReauthorize"), consent && creator);
    const std::optional<OrderedJson> part = myPart();
    view.insert(QStringLiteral("hasMyPart"), part.has_value());
    if (part) {
        view.insert(QStringLiteral("myPartLine"), QStringLiteral("Ma part : ") + money(*part, u"amount", currency));
        view.insert(QStringLiteral("myPartStatus"), ShareMixTexts::status(part->value(u"status")));
        const bool actionable = text(*part, u"status") == u"pending" && open;
        view.insert(QStringLiteral("showPartActions"), actionable);
        view.insert(QStringLiteral("canPay"), actionable && canAct() && !consent && !outcome_->busy());
    }
    view.insert(QStringLiteral("showClose"), creator && open);
    view.insert(QStringLiteral("paymentsHeading"),
                creator ? QStringLiteral("Paiements reçus et reçus") : QStringLiteral("Mes paiements et reçus"));
    return view;
}

QVariantList ShareMixDetailScreenState::participants() const
{
    QVariantList rows;
    if (!expense_)
        return rows;
    const QString currency = text(*expense_, u"currency");
    QList<OrderedJson> parts;
    try {
        parts = listOf(*expense_, u"participants");
    } catch (...) {
    }
    for (const OrderedJson &part : parts) {
        rows.append(QVariantMap{
            {QStringLiteral("nameLine"), text(part, u"display_name") + QStringLiteral(" · ") + text(part, u"account_masked")},
            {QStringLiteral("detailLine"), accountAliasText(part.value(u"account_label")) + u'\n'
                                               + money(part, u"amount", currency) + QStringLiteral(" · ")
                                               + ShareMixTexts::status(part.value(u"status"))},
        });
    }
    return rows;
}

QVariantList ShareMixDetailScreenState::paymentCards() const
{
    QVariantList cards;
    for (const OrderedJson &payment : payments_) {
        const QString currency = text(payment, u"currency");
        QStringList lines{accountAliasText(payment.value(u"payer_account_label"))};
        if (text(payment, u"identity_context") == u"current_profile")
            lines.append(QStringLiteral("Nom du profil actuel du titulaire."));
        lines.append(QStringLiteral("Destinataire : ") + text(payment, u"destination_account_number"));
        lines.append(QStringLiteral("Frais : ") + money(payment, u"fee_amount", currency));
        lines.append(ShareMixTexts::date(payment.value(u"created_at")) + QStringLiteral(" (Kinshasa)"));
        lines.append(QStringLiteral("Référence : ") + text(payment, u"operation_id"));
        const std::optional<ConfirmedReceipt> receipt = ShareMixTexts::confirmedReceipt(payment, true);
        cards.append(QVariantMap{
            {QStringLiteral("operationId"), text(payment, u"operation_id")},
            {QStringLiteral("headline"), text(payment, u"payer_display_name") + QStringLiteral(" · ")
                                             + money(payment, u"amount", currency)},
            {QStringLiteral("lines"), lines.join(u'\n')},
            {QStringLiteral("hasReceipt"), receipt.has_value()},
            {QStringLiteral("receipt"), receipt ? QVariant::fromValue(*receipt) : QVariant()},
        });
    }
    return cards;
}
