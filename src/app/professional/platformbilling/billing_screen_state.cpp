/*
 * Holds what the billing page shows and turns its buttons into requests. scopeMoved() follows the
 * user and the active account: it empties the page, gives the new scope to the runner and
 * schedules load(), which fills subscriptions_, invoices_ and pendingChange_. Actions check rights
 * and the pending record, then go to the runner's perform(), either from a dialog through
 * answerDialog() or, for a payment, through the money step of runPay(). Only runGenerate() sends
 * its write without the runner's record. The runner's signals come back as changed(), notices and
 * reloads, and answers are dropped when scope or generation has moved on.
 */
#include "professional/platformbilling/billing_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

// An absent key and a JSON null both give an empty string, so callers test isEmpty() alone.
QString textOf(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && !value->isNull() ? value->scalarText() : QString();
}

// Tolerant reading: a body that is not an object, a missing list or a list of another type gives
// no rows, and entries that are not objects are skipped. The rest of the page can therefore rely
// on each row being an object.
QList<OrderedJson> rowsOf(const OrderedJson &body, QStringView key)
{
    QList<OrderedJson> rows;
    const OrderedJson *list = body.isObject() ? body.find(key) : nullptr;
    if (list && list->isArray()) {
        for (const OrderedJson &entry : list->elements()) {
            if (entry.isObject())
                rows.append(entry);
        }
    }
    return rows;
}

// A row is a contract only when it has subscription_id and lacks invoice_id. An invoice issued
// from a contract may carry both and still counts as an invoice, as does a row with neither.
bool isInvoiceRow(const OrderedJson &row)
{
    return !(row.contains(u"subscription_id") && !row.contains(u"invoice_id"));
}

// Amount and currency are passed on as text, with no conversion to a floating-point number here.
QString money(const OrderedJson &row)
{
    return financialMoneyText(textOf(row, u"amount"), textOf(row, u"currency"));
}

struct Service {
    bool subscription;
    const char16_t *code;
    const char16_t *label;
};

// `code` is both the key looked up in the availability answer and the service_code sent on
// creation, so it must match the service's spelling. `subscription` tells which of the two forms
// offers the row. The order here is the order of the choices in the form.
const Service serviceTable[] = {
    {true, u"account_subscription", u"Abonnement du compte"},
    {true, u"bank_subscription", u"Abonnement bancaire"},
    {false, u"account_tier_change", u"Changement de niveau"},
    {false, u"agency_activation", u"Activation agence ou cabine"},
    {false, u"bank_onboarding", u"Création de banque"},
    {false, u"merchant_creation", u"Création de commerce"},
    {false, u"institution_creation", u"Création d’institution"},
    {false, u"paid_votes", u"Prestation de vote"},
};

const QString reasonHint = QStringLiteral("L’historique est conservé.");

} // namespace

// Without a running app the context stays empty; the constructor then supplies the client and the
// PIN question, and the null holders read as no user and no account.
BillingScreenState::Context BillingScreenState::Context::fromApp()
{
    Context context;
    WalletApp *app = WalletApp::current();
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.accounts = app->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
    context.client = &app->client();
    context.preferences = app->preferences();
    context.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    return context;
}

// The delegated constructor has already run when pinHost_ is set. This works because the PIN
// lambda reads pinHost_ when it is called, not when it is made.
BillingScreenState::BillingScreenState(QObject *parent)
    : BillingScreenState(Context::fromApp(), parent)
{
    QPointer<QObject> host(this);
    pinHost_ = host;
}

// Missing parts of the context are filled in before the runner is built, since the runner receives
// the client and the PIN function here and keeps them. A caller that supplies its own askPin
// replaces the dialog for the runner and for runGenerate() alike.
BillingScreenState::BillingScreenState(Context context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    QPointer<AuthProvider> auth = context_.auth;
    if (!context_.client)
        context_.client = &HttpClient::instance();
    if (!context_.askPin) {
        context_.askPin = [this](QString title, QString subtitle) {
            return askTransactionPin(pinHost_, std::move(title), std::move(subtitle), {});
        };
    }
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &BillingScreenState::changed);
    // The actor function captures a QPointer to the provider, not its value: the runner asks it
    // after the PIN to learn who is signed in at that moment. A provider already deleted gives an
    // empty id, which no longer matches the actor.
    runner_ = new BillingRequestRunner(*context_.client, context_.preferences, context_.askPin,
                                       [auth] { return auth ? auth->userIdText() : QString(); }, this);
    connect(runner_, &BillingRequestRunner::changed, this, &BillingScreenState::changed);
    connect(runner_, &BillingRequestRunner::noticeRequested, this, &BillingScreenState::noticeRequested);
    connect(runner_, &BillingRequestRunner::reloadRequested, this, &BillingScreenState::reload);
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &BillingScreenState::scopeMoved);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &BillingScreenState::scopeMoved);
    // Called last, once runner_ and outcome_ exist, because it uses the runner and its signals are
    // already connected. It sets the first scope and schedules the first load.
    scopeMoved();
}

// The runner is a child and is deleted later, in the QObject destructor. Until then dispose()
// keeps late answers from changing its state or signalling a page that is going away.
BillingScreenState::~BillingScreenState()
{
    runner_->dispose();
}

// Joins user, type, account and context version, for example "42|t|a1|3". The version makes a new
// scope even when the account id is the same: "42|t|a1|4" differs, so the page is emptied and read
// again. Signed out, with no accounts provider, the user and account parts are empty and the
// version is 0.
QString BillingScreenState::currentScopeKey() const
{
    const AuthProvider *auth = context_.auth;
    const QString user = auth && auth->isAuthenticated() ? auth->userIdText() : QString();
    const QString type = auth ? auth->userType().value_or(QString()) : QString();
    const QString account = context_.accounts ? context_.accounts->sourceAccountId().value_or(QString()) : QString();
    const qint64 version = context_.accounts ? context_.accounts->contextVersion() : 0;
    return user + u'|' + type + u'|' + account + u'|' + QString::number(version);
}

void BillingScreenState::scopeMoved()
{
    const QString key = currentScopeKey();
    // The providers signal for many reasons. When the key has not moved, the page is only redrawn,
    // which keeps the lists and an open dialog. generation_ is above 0 after the first pass, so
    // that first pass goes through whatever the key is.
    if (key == runner_->scopeKey() && generation_ > 0) {
        Q_EMIT changed();
        return;
    }
    const AuthProvider *auth = context_.auth;
    std::optional<QString> actor;
    if (auth && auth->isAuthenticated() && !auth->userIdText().isEmpty())
        actor = auth->userIdText();
    const std::optional<QString> account = context_.accounts ? context_.accounts->sourceAccountId() : std::nullopt;
    subscriptions_.clear();
    invoices_.clear();
    pendingChange_.reset();
    loading_ = true;
    // Raised at once, not just in the load to come, so that a load still waiting under the former
    // scope fails its `still` test. Its answer must not fill the lists just emptied.
    ++generation_;
    closeDialog();
    runner_->setScope(actor, account, key);
    // The read waits for the next turn of the event loop, after the provider's signal has been
    // delivered and, the first time, after construction. With `this` as context the timer does
    // nothing if the object is deleted before then.
    QTimer::singleShot(0, this, [this] { reload(); });
}

bool BillingScreenState::isRoot() const
{
    return context_.auth && context_.auth->role() == AppRole::root;
}

QString BillingScreenState::accountLabel() const
{
    const std::optional<OrderedJson> row = context_.accounts ? context_.accounts->activeAccountRow() : std::nullopt;
    const QString label = row ? textOf(*row, u"label") : QString();
    return label.isEmpty() ? QStringLiteral("Compte actif") : label;
}

QString BillingScreenState::accountNumber() const
{
    const std::optional<OrderedJson> row = context_.accounts ? context_.accounts->activeAccountRow() : std::nullopt;
    const QString number = row ? textOf(*row, u"zorvane_account_number") : QString();
    return number.isEmpty() ? QStringLiteral("Choisissez un compte depuis le sélecteur.")
                            : ZorvaneAccountNumber::format(number);
}

// The text stored with the request itself, so it describes the request as it was made even if the
// rows have changed since.
QString BillingScreenState::pendingSummary() const
{
    return runner_->pending() ? textOf(*runner_->pending(), u"summary") : QString();
}

void BillingScreenState::setTab(int tab)
{
    if (tab == tab_ || (tab != 0 && tab != 1))
        return;
    tab_ = tab;
    Q_EMIT changed();
}

// Only a root user can widen the list, and not during a request. load() tests isRoot() again, so
// the flag has no effect once the role is lost.
void BillingScreenState::setAllAccounts(bool on)
{
    if (on == allAccounts_ || !isRoot() || busy())
        return;
    allAccounts_ = on;
    Q_EMIT changed();
    reload();
}

// Loading.

void BillingScreenState::reload()
{
    // A QCoro task starts running when it is called and goes on after its handle is dropped, so
    // nothing waits for it here. load() catches the failures of its requests itself, as no caller
    // would receive them.
    QCoro::Task<void> loading = load();
    Q_UNUSED(loading)
}

// Reads contracts, invoices and the scheduled tier change, and publishes them together or not at
// all: if one request fails, the lists keep their former content and only the error is set. Stored
// requests of this user are shown again through setPending() on success.
QCoro::Task<void> BillingScreenState::load()
{
    QPointer<BillingScreenState> self(this);
    const std::optional<QString> actor = runner_->actorId();
    const std::optional<QString> account = runner_->accountId();
    const QString scope = runner_->scopeKey();
    // Each load takes a new number. If load 5 is waiting when load 6 starts, the answers of 5 are
    // ignored and loading_ stays true until 6 ends.
    const qint64 generation = ++generation_;
    // Without a user or an account there is nothing to ask for. loading_ still has to be lowered,
    // since scopeMoved() raised it.
    if (!actor || !account || !context_.client) {
        loading_ = false;
        Q_EMIT changed();
        co_return;
    }
    OrderedJson filter = OrderedJson::object();
    // The filter is left out only for a root user who asked for all accounts; otherwise the lists
    // are limited to the active account. The tier change below is read for the active account in
    // both cases.
    if (!(isRoot() && allAccounts_))
        filter.set(QStringLiteral("account_id"), *account);
    loading_ = true;
    runner_->setError(std::nullopt);
    const std::optional<OrderedJson> stored = runner_->storedRecord(*actor);
    // Captures copies and a QPointer, not `this`, so it can be called after the object is gone.
    // Members may be touched after a co_await only when it returns true.
    const auto still = [self, scope, generation] {
        return self && self->runner_->scopeKey() == scope && self->generation_ == generation;
    };
    try {
        // The three requests are created before the first wait, so they need not follow one
        // another. They are then awaited in a fixed order, and nothing is assigned until the third
        // has answered.
        QCoro::Task<HttpResponse> subscriptions = context_.client->get(QStringLiteral("/v1/billing/subscriptions"), filter);
        QCoro::Task<HttpResponse> invoices = context_.client->get(QStringLiteral("/v1/billing/invoices"), filter);
        QCoro::Task<HttpResponse> change = context_.client->get(
            QStringLiteral("/v1/billing/accounts/") + encodedPathSegment(*account) + QStringLiteral("/tier-change"));
        const HttpResponse first = co_await std::move(subscriptions);
        const HttpResponse second = co_await std::move(invoices);
        const HttpResponse third = co_await std::move(change);
        if (still()) {
            subscriptions_ = rowsOf(first.data, u"subscriptions");
            invoices_ = rowsOf(second.data, u"invoices");
            runner_->setPending(stored);
            const OrderedJson *pendingChange = third.data.isObject() ? third.data.find(u"pending_change") : nullptr;
            if (pendingChange && pendingChange->isObject())
                pendingChange_ = *pendingChange;
            else
                pendingChange_.reset();
        }
    } catch (...) {
        if (still())
            runner_->setError(BillingRequestRunner::message(std::current_exception()));
    }
    if (still()) {
        loading_ = false;
        Q_EMIT changed();
    }
}

// Rows.

QString BillingScreenState::statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("pending_consent"), QStringLiteral("Votre accord est requis")},
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("cancelled"), QStringLiteral("Résilié")},
        {QStringLiteral("open"), QStringLiteral("À régler")},
        {QStringLiteral("past_due"), QStringLiteral("Impayée")},
        {QStringLiteral("paid"), QStringLiteral("Réglée")},
        {QStringLiteral("waived"), QStringLiteral("Gratuite")},
        {QStringLiteral("void"), QStringLiteral("Annulée")},
    };
    // A status not in the table is shown as the service sent it, rather than hidden.
    return labels.value(status, status);
}

// Times without a zone are read as UTC, then shown in local time. "2024-05-01 10:00:00" becomes
// "2024-05-01T10:00:00", gets a "Z", and appears as "01/05/2024 11:00" on a machine at UTC+1. Text
// ending in "Z" or an offset such as "+02:00" keeps its own zone. Null, empty or unreadable values
// give a dash.
QString BillingScreenState::displayDate(const OrderedJson &value)
{
    if (value.isNull() || value.scalarText().isEmpty())
        return QStringLiteral("—");
    QString text = value.scalarText();
    const qsizetype space = text.indexOf(u' ');
    if (space >= 0)
        text[space] = u'T';
    static const QRegularExpression zoned(QStringLiteral("(?:Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    if (!zoned.match(text).hasMatch())
        text += u'Z';
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return QStringLiteral("—");
    return parsed.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Two sources: the runner covers its own requests and runGenerate(), and the outcome object covers
// the money step of a payment.
bool BillingScreenState::busy() const
{
    return runner_->busy() || outcome_->busy();
}

// For a non-root user the right must be stated: a missing account row, missing permissions or a
// "spend" that is not the boolean true all count as no.
bool BillingScreenState::canSpend() const
{
    if (isRoot())
        return true;
    const std::optional<OrderedJson> row = context_.accounts ? context_.accounts->activeAccountRow() : std::nullopt;
    const OrderedJson *permissions = row ? row->find(u"permissions") : nullptr;
    const OrderedJson *spend = permissions && permissions->isObject() ? permissions->find(u"spend") : nullptr;
    return spend && spend->isBool() && spend->toBool();
}

// The row must belong to the active account. This matters when a root user lists all accounts: the
// right to spend is there, but rows of other accounts cannot be paid or accepted from here,
// because the request is sent for the active account.
bool BillingScreenState::canAct(const OrderedJson &row) const
{
    return canSpend() && runner_->accountId() && textOf(row, u"account_id") == *runner_->accountId();
}

// Falls back to the account id when the row has no account number, so that the account can still
// be told apart.
QString BillingScreenState::accountText(const OrderedJson &row) const
{
    const QString label = textOf(row, u"account_label");
    const QString number = textOf(row, u"zorvane_account_number");
    return (label.isEmpty() ? QStringLiteral("Compte Zorvane") : label) + QStringLiteral(" · ")
        + (number.isEmpty() ? textOf(row, u"account_id") : number);
}

// Builds the whole display of one row, for contracts and invoices alike, so that the page decides
// nothing itself. The "show" keys tell whether an action exists for this row; "canPay" and "free"
// tell whether it can be used now. An open invoice of another account thus has showPay true and
// canPay false. The actions check the same conditions again when called.
QVariantMap BillingScreenState::card(const OrderedJson &row, bool invoice) const
{
    const QString status = textOf(row, u"status");
    const bool act = canAct(row);
    // A request waiting to be verified blocks the actions as much as one that is running, in line
    // with the runner, which refuses a new request while one is pending.
    const bool free = !busy() && !hasPending();
    QStringList tags{statusLabel(status)};
    QStringList lines;
    if (!invoice) {
        tags << (row.value(u"auto_pay").toBool() ? QStringLiteral("Prélèvement autorisé") : QStringLiteral("Paiement manuel"))
             << QStringLiteral("Mensuel");
        // The billing anchor is the start shown when the contract has one; until then, or when it
        // is null, the planned starts_at is shown.
        const OrderedJson *anchor = row.find(u"billing_anchor_at");
        lines << QStringLiteral("Début : ") + displayDate(anchor && !anchor->isNull() ? *anchor : row.value(u"starts_at"));
    } else {
        lines << QStringLiteral("Échéance : ") + displayDate(row.value(u"due_at"));
    }
    QVariantMap map{{QStringLiteral("title"), textOf(row, u"label").isEmpty() ? QStringLiteral("Service Zorvane") : textOf(row, u"label")},
                    {QStringLiteral("account"), accountText(row)},
                    {QStringLiteral("amount"), money(row)},
                    {QStringLiteral("tags"), tags},
                    {QStringLiteral("lines"), lines},
                    {QStringLiteral("icon"), invoice ? QStringLiteral("receipt") : QStringLiteral("event_repeat")},
                    {QStringLiteral("invoiceId"), invoice ? textOf(row, u"invoice_id") : QString()},
                    {QStringLiteral("failure"), row.contains(u"last_failure_code") && !row.value(u"last_failure_code").isNull()},
                    {QStringLiteral("next"), !invoice && status == u"active"
                                                 ? QStringLiteral("Prochaine échéance : ") + displayDate(row.value(u"next_due_at"))
                                                 : QString()},
                    {QStringLiteral("showConsent"), !invoice && status == u"pending_consent" && act},
                    {QStringLiteral("showPay"), invoice && (status == u"open" || status == u"past_due")},
                    {QStringLiteral("canPay"), act && free},
                    {QStringLiteral("showVoid"), invoice && isRoot() && (status == u"open" || status == u"past_due")},
                    {QStringLiteral("showEnd"), !invoice && status != u"cancelled" && (act || isRoot())},
                    {QStringLiteral("free"), free}};
    if (invoice && status == u"paid")
        map.insert(QStringLiteral("receipt"),
                   QStringList{QStringLiteral("Réglée le ") + displayDate(row.value(u"paid_at")),
                               QStringLiteral("Référence : ")
                                   + ConfirmedReceipt::readableReference(textOf(row, u"invoice_id")),
                               QStringLiteral("Compte débité : ") + accountText(row),
                               QStringLiteral("Montant : ") + money(row)}
                       .join(u'\n'));
    // The receipt's actions need a valid reference among the three.
    if (invoice && status == u"paid") {
        const std::optional<ConfirmedReceipt> receipt = ConfirmedReceipt::create(
            row.value(u"amount"), true, row.value(u"currency"), ConfirmedReceipt::parseDate(row.value(u"paid_at")),
            {row.value(u"financial_operation_id"), row.value(u"transaction_id"), row.value(u"invoice_id")},
            QStringLiteral("Règlement de facture"));
        // "receipt" is present for each paid invoice, whereas the actions depend on create()
        // returning a receipt. The object is added only then, so readers must test
        // hasReceiptActions first.
        map.insert(QStringLiteral("hasReceiptActions"), receipt.has_value());
        if (receipt)
            map.insert(QStringLiteral("confirmedReceipt"), QVariant::fromValue(*receipt));
    }
    return map;
}

// Rows that are not contracts are left out, so an index in this list is not an index in
// subscriptions_. consent() and endContract() apply the same filter before they use the index;
// change the filter in all three together.
QVariantList BillingScreenState::contracts() const
{
    QVariantList list;
    for (const OrderedJson &row : subscriptions_) {
        if (!isInvoiceRow(row))
            list.append(card(row, false));
    }
    return list;
}

QVariantList BillingScreenState::invoices() const
{
    QVariantList list;
    for (const OrderedJson &row : invoices_)
        list.append(card(row, true));
    return list;
}

// One review code marks the older kind of schedule, which gets its own title and a single line in
// place of tier, date and amount.
bool BillingScreenState::tierLegacy() const
{
    return pendingChange_ && textOf(*pendingChange_, u"review_error") == u"downgrade_request_required";
}

QString BillingScreenState::tierTitle() const
{
    return tierLegacy() ? QStringLiteral("Ancienne programmation de rétrogradation")
                        : QStringLiteral("Baisse de niveau programmée");
}

QStringList BillingScreenState::tierLines() const
{
    if (!pendingChange_)
        return {};
    const OrderedJson &c = *pendingChange_;
    if (tierLegacy())
        return {QStringLiteral("Ouvrez Changer de niveau pour demander une rétrogradation. Les frais seront débités "
                               "après approbation.")};
    // The tier by its name, the date in Kinshasa time and the amount in the
    // French form, as the rest of the page shows them.
    QStringList lines{DisplayLabels::readable(textOf(c, u"target_tier_code")) + QStringLiteral(" · ")
                          + Formatter::formatServiceTime(textOf(c, u"scheduled_effective_at")),
                      financialMoneyText(textOf(c, u"monthly_amount"), textOf(c, u"currency"))
                          + QStringLiteral(" / mois à cette date")};
    // Under review, an issued invoice stands in the way and the text says that nothing new was
    // charged. In the other states the line explains what happens on the date itself.
    lines << (textOf(c, u"state") == u"requires_review"
                  ? QStringLiteral("Une facture déjà émise nécessite une revue dans Facturation. Elle reste inchangée ; "
                                   "aucun nouveau prélèvement de ce changement n’a eu lieu.")
                  : QStringLiteral("Votre niveau prépayé reste valable jusqu’à cette date. Si le nouveau mandat est "
                                   "indisponible ou le solde insuffisant, le compte passe à Basic sans débit."));
    return lines;
}

// Actions.

void BillingScreenState::openDialog(const QString &kind, std::optional<OrderedJson> row)
{
    // What the former dialog left is cleared here, so consent starts with automatic payment off
    // each time and a reason typed for one row is not carried to another. The fields of the
    // creation form are not touched: runCreate() fills them just before it calls this.
    dialog_ = kind;
    dialogRow_ = std::move(row);
    autoPay_ = false;
    reason_.clear();
    formErrors_.clear();
    Q_EMIT changed();
}

// Emits nothing, so the caller has to. scopeMoved() relies on the signal from setScope(), and
// answerDialog() emits changed() itself.
void BillingScreenState::closeDialog()
{
    dialog_.clear();
    dialogRow_.reset();
    reason_.clear();
    formErrors_.clear();
}

// Consent gets the monthly amount and the terms of payment; ending a contract and voiding an
// invoice share the shorter text. The creation form has no row and so gets no lines.
QStringList BillingScreenState::dialogLines() const
{
    if (!dialogRow_)
        return {};
    const OrderedJson &row = *dialogRow_;
    if (dialog_ == u"consent")
        return {textOf(row, u"label"), money(row) + QStringLiteral(" par mois"), accountText(row),
                QStringLiteral("Aucun prélèvement automatique n’est actif avant votre accord. Aucun mois antérieur à "
                               "cet accord ne sera rattrapé.")};
    return {textOf(row, u"label"), accountText(row), reasonHint};
}

void BillingScreenState::consent(int index)
{
    const QList<OrderedJson> rows = [this] {
        QList<OrderedJson> out;
        for (const OrderedJson &row : subscriptions_)
            if (!isInvoiceRow(row))
                out.append(row);
        return out;
    }();
    // The index comes from the page and may be older than the lists after a reload, so the range
    // is tested before at(). Rights and the pending record are tested again too, not just in
    // card().
    if (index < 0 || index >= rows.size() || !canAct(rows.at(index)) || busy() || hasPending())
        return;
    openDialog(QStringLiteral("consent"), rows.at(index));
}

void BillingScreenState::endContract(int index)
{
    QList<OrderedJson> rows;
    for (const OrderedJson &row : subscriptions_)
        if (!isInvoiceRow(row))
            rows.append(row);
    if (index < 0 || index >= rows.size() || busy() || hasPending())
        return;
    // Unlike consent, a root user may end a contract of an account other than the active one; this
    // is the same rule as "showEnd" in card().
    if (!canAct(rows.at(index)) && !isRoot())
        return;
    openDialog(QStringLiteral("cancel"), rows.at(index));
}

// invoices() lists invoices_ unfiltered, so the index applies directly. Only a root user may void,
// and the row's account plays no part.
void BillingScreenState::voidInvoice(int index)
{
    if (index < 0 || index >= invoices_.size() || !isRoot() || busy() || hasPending())
        return;
    openDialog(QStringLiteral("void"), invoices_.at(index));
}

// The row is copied into the coroutine, since a reload may replace invoices_ while the payment
// runs.
void BillingScreenState::pay(int index)
{
    if (index < 0 || index >= invoices_.size() || !canAct(invoices_.at(index)) || busy() || hasPending())
        return;
    QCoro::Task<void> running = runPay(invoices_.at(index));
    Q_UNUSED(running)
}

// Prepares the payment as a money step: review, balance, PIN and outcome belong to the step, while
// its `send` hands the request to the runner, which keeps the record and the key. The step holds
// `self` and `scope` by copy, because its functions may run after this page has closed or moved to
// another account.
QCoro::Task<void> BillingScreenState::runPay(OrderedJson row)
{
    QPointer<BillingScreenState> self(this);
    const QString scope = runner_->scopeKey();
    const QString invoiceId = textOf(row, u"invoice_id");
    const QString amount = textOf(row, u"amount");
    const QString currency = textOf(row, u"currency");
    const QString account = accountText(row);
    OrderedJson body = OrderedJson::object();
    // Account, amount and currency are taken from the row as JSON values, in the form the service
    // gave them. The amount sent is thus the one shown in the review, not one calculated here.
    body.set(QStringLiteral("source_account_id"), row.value(u"account_id"));
    body.set(QStringLiteral("expected_amount"), row.value(u"amount"));
    body.set(QStringLiteral("currency"), row.value(u"currency"));
    const QString label = textOf(row, u"label");
    const QString due = displayDate(row.value(u"due_at"));
    const QString once = QStringLiteral("Le montant sera prélevé une seule fois.");
    const QString summary = QStringList{label, QStringLiteral("Compte débité : ") + account,
                                        QStringLiteral("Montant total : ") + money(row),
                                        QStringLiteral("Échéance : ") + due, once}
                                .join(u'\n');
    const QString path =
        QStringLiteral("/v1/billing/invoices/") + encodedPathSegment(invoiceId) + QStringLiteral("/pay");
    const QString title = QStringLiteral("Régler la facture");

    MoneyStep step(MoneyStepNames::businessBilling);
    // The platform bills its own services: it is who receives.
    step.review = MoneyStepReview(QStringLiteral("Vérifier le règlement de la facture"))
                      .line(QStringLiteral("Facture"), label.isEmpty() ? QStringLiteral("Service Zorvane") : label)
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(QStringLiteral("Zorvane"))
                      .debited(account)
                      .line(QStringLiteral("Échéance"), due)
                      .closing(once);
    step.pinTitle = title;
    step.receiptTitle = QStringLiteral("Règlement de facture");
    step.receiptPayer = account;
    // Lets the step find out that the page is gone or the account has changed since the invoice
    // was opened.
    step.current = [self, scope] { return self && self->runner_->scopeKey() == scope; };
    step.notConfirmedText = BillingRequestRunner::unconfirmedText;
    const QPointer<WalletProvider> wallet = context_.wallet;
    // The balance of the account billed, read within the press when the
    // page has none yet: a short one is refused before any PIN.
    step.prepare = [self, wallet, currency](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // The balance is loaded only when none is known for this currency. `wallet` is a QPointer
        // and is tested again after the wait, along with `self`. This function refuses nothing
        // itself: it fills the facts and returns no refusal.
        if (wallet && !wallet->exactBalanceFor(currency)) {
            QCoro::Task<void> reading = wallet->loadBalance(true);
            co_await std::move(reading);
        }
        if (self && wallet) {
            running.facts.available = wallet->exactBalanceFor(currency);
            running.facts.availableCurrency = currency;
        }
        co_return std::nullopt;
    };
    // A request still to be verified comes first: its answer may be this one.
    step.check = [self]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        std::optional<MoneyStepRefusal> refusal;
        // The same condition as the runner's own guard, asked earlier so that the step can show
        // the text in its place.
        if (self && (self->runner_->busy() || self->runner_->pending()))
            refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, BillingRequestRunner::pendingFirstText};
        co_return refusal;
    };
    step.send = [self, body, path, summary, title](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self)
            co_return WriteOutcome::refused(BillingRequestRunner::scopeChangedText);
        // `told` lives in the frame of this coroutine, which stays suspended while the runner
        // works, so the pointer remains valid. Passing it also silences the runner's own notice
        // and error for the outcome, which the step shows instead.
        std::optional<WriteOutcome> told;
        QCoro::Task<void> sending = self->runner_->perform(body, QStringLiteral("billing_invoice_pay"), path, summary,
                                                           title, std::nullopt, pin, &told);
        pin.fill(u'0');
        co_await std::move(sending);
        if (told)
            co_return *told;
        // Nothing was sent: the runner said why.
        QString why = BillingRequestRunner::scopeChangedText;
        // When nothing was sent, `told` is empty. A text left in the runner's error, as when the
        // record could not be stored, is moved into the refusal and cleared there, so that it
        // appears once and not in two places.
        if (self && self->runner_->error()) {
            why = *self->runner_->error();
            self->runner_->setError(std::nullopt);
        }
        co_return WriteOutcome::refused(why);
    };
    // The invoice settled is read again as paid (the runner asks the reload):
    // nothing else of the page is a form.
    step.clear = [] {};
    // One text at a time: the step's outcome replaces an earlier failure.
    runner_->setError(std::nullopt);
    stepInvoice_ = invoiceId;
    Q_EMIT changed();
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        // The payment is over when this returns. The catch below puts a failure in the step's own
        // place, as no caller awaits this coroutine.
        co_await std::move(running);
    } catch (...) {
        if (self)
            outcome_->tell(PageToldOutcome::Place::Action, BillingRequestRunner::fallbackText,
                           OperationFeedbackTone::Error);
    }
    if (self)
        Q_EMIT changed();
}

// Has no dialog: the runner asks for the PIN with this text and also refuses the request if
// another is running or pending. change_id names the change that was shown, and the account in the
// path makes the item "billing-account:<id>".
void BillingScreenState::cancelTierChange()
{
    if (!pendingChange_ || !runner_->accountId())
        return;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("change_id"), pendingChange_->value(u"change_id"));
    QCoro::Task<void> running = runner_->perform(
        body, QStringLiteral("billing_tier_cancel"),
        QStringLiteral("/v1/billing/accounts/") + encodedPathSegment(*runner_->accountId()) + QStringLiteral("/tier-change/cancel"),
        QStringLiteral("Le niveau et le contrat actuels sont conservés. Aucune facture déjà émise ne change."),
        QStringLiteral("Annuler la baisse programmée"));
    Q_UNUSED(running)
}

void BillingScreenState::verifyPending()
{
    QCoro::Task<void> running = runner_->reconcile();
    Q_UNUSED(running)
}

void BillingScreenState::retryPending()
{
    QCoro::Task<void> running = runner_->retry();
    Q_UNUSED(running)
}

// Accepts a comma or a point and keeps the amount as text, so no digit is lost to rounding. "5,25"
// gives "5.25" and "0" is accepted; "05", "-1", "5." and "1.23456" are refused. The limits are 14
// digits before the point and 4 after it.
std::optional<QString> BillingScreenState::rootAmount(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(u',', u'.');
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:0|[1-9][0-9]{0,13})(?:\\.[0-9]{1,4})?")));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text;
}

// Follows the order of formAccountRows_, the list that formAccount_ indexes.
QStringList BillingScreenState::formAccounts() const
{
    QStringList list;
    for (const OrderedJson &account : formAccountRows_)
        list << textOf(account, u"label") + QStringLiteral(" · ") + textOf(account, u"zorvane_account_number");
    return list;
}

QStringList BillingScreenState::formServices() const
{
    QStringList list;
    for (const auto &service : formServiceRows_)
        list << service.second;
    return list;
}

void BillingScreenState::create(bool subscription)
{
    QCoro::Task<void> running = runCreate(subscription);
    Q_UNUSED(running)
}

// Asks the service which services can be billed before it opens the form, then fills the form with
// defaults. All the form fields are set before openDialog(), whose changed() makes the page read
// them.
QCoro::Task<void> BillingScreenState::runCreate(bool subscription)
{
    QPointer<BillingScreenState> self(this);
    // opening_ covers the time of the question, during which busy() does not change; without it a
    // second press would start a second question and reset the form.
    if (opening_ || !isRoot() || !runner_->actorId() || !context_.accounts || context_.accounts->accounts().isEmpty()
        || busy() || hasPending())
        co_return;
    const QString scope = runner_->scopeKey();
    opening_ = true;
    std::optional<OrderedJson> services;
    try {
        RequestOptions options;
        options.extras.expectedActorId = *runner_->actorId();
        QCoro::Task<HttpResponse> asking = context_.client->get(QStringLiteral("/v1/root/billing/service-availability"),
                                                                OrderedJson(), std::move(options));
        const HttpResponse answer = co_await std::move(asking);
        const OrderedJson *success = answer.data.isObject() ? answer.data.find(u"success") : nullptr;
        const OrderedJson *map = answer.data.isObject() ? answer.data.find(u"services") : nullptr;
        // Only an answer with success true and a services object counts. A failure or any other
        // answer leaves `services` empty, which is told below as a check that could not be made,
        // distinct from a list with nothing available.
        if (success && success->isBool() && success->toBool() && map && map->isObject())
            services = *map;
    } catch (...) {
    }
    if (!self)
        co_return;
    // Lowered before the scope test, so that a change of account during the question does not
    // block later openings.
    opening_ = false;
    if (runner_->scopeKey() != scope)
        co_return;
    if (!services) {
        Q_EMIT noticeRequested(QStringLiteral("Impossible de vérifier les services facturables. Réessayez."));
        co_return;
    }
    formServiceRows_.clear();
    for (const Service &service : serviceTable) {
        const QString code = QString::fromUtf16(service.code);
        const OrderedJson *entry = services->find(code);
        const OrderedJson *available = entry && entry->isObject() ? entry->find(u"available") : nullptr;
        // A service is offered only if it belongs to the requested form and the service answered
        // available: true for it. A code missing from the answer is treated as unavailable.
        if (service.subscription == subscription && available && available->isBool() && available->toBool())
            formServiceRows_.append({code, QString::fromUtf16(service.label)});
    }
    if (formServiceRows_.isEmpty()) {
        Q_EMIT noticeRequested(QStringLiteral("Aucun service disponible pour cette facturation."));
        co_return;
    }
    formSubscription_ = subscription;
    formAccountRows_ = context_.accounts->accounts();
    // Starts at -1, meaning no choice. If the active account is not in the list it stays so, and
    // validateForm() asks for an account.
    formAccount_ = -1;
    for (int i = 0; i < formAccountRows_.size(); ++i) {
        if (textOf(formAccountRows_.at(i), u"account_id") == runner_->accountId().value_or(QString()))
            formAccount_ = i;
    }
    const QString preferred = subscription ? QStringLiteral("account_subscription") : QStringLiteral("merchant_creation");
    // The first row is the default when the preferred service is not available. There is at least
    // one row here, as an empty list has returned above.
    formService_ = 0;
    for (int i = 0; i < formServiceRows_.size(); ++i) {
        if (formServiceRows_.at(i).first == preferred)
            formService_ = i;
    }
    formCurrency_ = QStringLiteral("USD");
    formAmount_ = amountForField(subscription ? u"5.0000" : u"0.0000", formCurrency_);
    formLabel_.clear();
    formReference_.clear();
    // UTC, one minute ahead, in the layout that validateForm() reads: at 10:00:00 UTC the field
    // shows 10:01:00.
    formDate_ = QDateTime::currentDateTimeUtc().addSecs(60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    openDialog(QStringLiteral("create"), std::nullopt);
}

// Checks all the fields before returning, so the user sees every error at once, and emits
// changed() even on success to remove the old ones. The reference is required for an invoice only.
bool BillingScreenState::validateForm()
{
    formErrors_.clear();
    if (formAccount_ < 0 || formAccount_ >= formAccountRows_.size())
        formErrors_.insert(QStringLiteral("account"), QStringLiteral("Choisissez un compte."));
    if (formLabel_.trimmed().isEmpty())
        formErrors_.insert(QStringLiteral("label"), QStringLiteral("Indiquez le service et son offre."));
    if (!rootAmount(formAmount_))
        formErrors_.insert(QStringLiteral("amount"), QStringLiteral("4 décimales maximum."));
    // The space becomes "T" and a "Z" is added for the test alone: "2024-05-01 10:00:00" is read
    // as "2024-05-01T10:00:00Z". The request carries the typed text, trimmed. A zone typed by the
    // user makes the date invalid, because the "Z" is added after it.
    QString date = formDate_.trimmed();
    const qsizetype space = date.indexOf(u' ');
    if (space >= 0)
        date[space] = u'T';
    if (!QDateTime::fromString(date + u'Z', Qt::ISODate).isValid())
        formErrors_.insert(QStringLiteral("date"), QStringLiteral("Date UTC invalide."));
    if (!formSubscription_ && formReference_.trimmed().isEmpty())
        formErrors_.insert(QStringLiteral("reference"), QStringLiteral("Référence obligatoire."));
    Q_EMIT changed();
    return formErrors_.isEmpty();
}

// Turns the open dialog into one request. Each branch sets operation, path, title, summary and
// body, then the shared end closes the dialog and calls the runner, which asks for the PIN with
// that summary. An incomplete form or an empty reason returns early and leaves the dialog open
// with what was typed.
void BillingScreenState::answerDialog(bool proceed)
{
    if (dialog_.isEmpty())
        return;
    // Copies, because closeDialog() clears both members before the request is sent.
    const QString kind = dialog_;
    const std::optional<OrderedJson> row = dialogRow_;
    if (!proceed) {
        closeDialog();
        Q_EMIT changed();
        return;
    }
    OrderedJson body = OrderedJson::object();
    QString operation;
    QString path;
    QString title;
    QStringList summary;
    if (kind == u"consent" && row) {
        // Amount, currency and contract version come from the row that was displayed, so the
        // request states the very terms the user accepted.
        body.set(QStringLiteral("expected_amount"), row->value(u"amount"));
        body.set(QStringLiteral("currency"), row->value(u"currency"));
        body.set(QStringLiteral("expected_version"), row->value(u"contract_version"));
        body.set(QStringLiteral("auto_pay"), OrderedJson(autoPay_));
        operation = QStringLiteral("billing_contract_consent");
        path = QStringLiteral("/v1/billing/subscriptions/") + encodedPathSegment(textOf(*row, u"subscription_id"))
            + QStringLiteral("/consent");
        title = QStringLiteral("Accepter le contrat");
        summary = {textOf(*row, u"label"), money(*row) + QStringLiteral(" chaque mois"), accountText(*row),
                   autoPay_ ? QStringLiteral("Prélèvement automatique autorisé.")
                            : QStringLiteral("Paiement manuel, sans prélèvement automatique.")};
    } else if ((kind == u"cancel" || kind == u"void") && row) {
        // Trimmed first, then cut to 300 characters, so a reason made of spaces counts as empty.
        // The shortened text is the one that is both sent and shown in the summary.
        const QString reason = reason_.trimmed().left(300);
        if (reason.isEmpty())
            return;
        body.set(QStringLiteral("reason"), reason);
        if (kind == u"cancel") {
            operation = QStringLiteral("billing_contract_cancel");
            path = QStringLiteral("/v1/billing/subscriptions/") + encodedPathSegment(textOf(*row, u"subscription_id"))
                + QStringLiteral("/cancel");
            title = QStringLiteral("Résilier le contrat");
            summary = {textOf(*row, u"label"), accountText(*row), reason,
                       QStringLiteral("Les futures échéances sont arrêtées. Les factures déjà émises restent consultables.")};
        } else {
            operation = QStringLiteral("billing_invoice_void");
            path = QStringLiteral("/v1/root/billing/invoices/") + encodedPathSegment(textOf(*row, u"invoice_id"))
                + QStringLiteral("/void");
            title = QStringLiteral("Annuler la facture");
            summary = {textOf(*row, u"label"), accountText(*row), reason,
                       QStringLiteral("Aucun remboursement ni débit ne sera effectué.")};
        }
    } else if (kind == u"create") {
        if (!validateForm())
            return;
        const OrderedJson account = formAccountRows_.at(formAccount_);
        body.set(QStringLiteral("account_id"), account.value(u"account_id"));
        body.set(QStringLiteral("service_code"), formServiceRows_.at(formService_).first);
        body.set(QStringLiteral("label"), formLabel_.trimmed());
        // rootAmount() has a value here, since validateForm() has just put the same text through
        // it. "5,00" is sent as "5.00".
        body.set(QStringLiteral("amount"), *rootAmount(formAmount_));
        body.set(QStringLiteral("currency"), formCurrency_ == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD"));
        // A contract has a start and 7 days of grace; an invoice has a due date and a service
        // reference. Neither path contains an id, so the runner treats a creation as an item named
        // after its operation.
        if (formSubscription_) {
            body.set(QStringLiteral("starts_at"), formDate_.trimmed());
            body.set(QStringLiteral("grace_days"), OrderedJson::integer(7));
            operation = QStringLiteral("billing_contract_create");
            path = QStringLiteral("/v1/root/billing/subscriptions");
            title = QStringLiteral("Proposer le contrat");
        } else {
            body.set(QStringLiteral("due_at"), formDate_.trimmed());
            body.set(QStringLiteral("service_reference"), formReference_.trimmed());
            operation = QStringLiteral("billing_invoice_create");
            path = QStringLiteral("/v1/root/billing/invoices");
            title = QStringLiteral("Émettre la facture");
        }
        summary = {formLabel_.trimmed(),
                   textOf(account, u"label") + QStringLiteral(" · ") + textOf(account, u"zorvane_account_number"),
                   body.value(u"amount").toString() + u' ' + body.value(u"currency").toString()
                       + (formSubscription_ ? QStringLiteral(" par mois") : QString()),
                   formSubscription_ ? QStringLiteral("Le titulaire devra consentir avant tout prélèvement.")
                                     : QStringLiteral("Aucun débit lors de la création.")};
    } else {
        return;
    }
    // The dialog closes before the PIN is asked. If the user then cancels the PIN, nothing is sent
    // and the dialog does not come back.
    closeDialog();
    Q_EMIT changed();
    QCoro::Task<void> running = runner_->perform(body, operation, path, summary.join(u'\n'), title);
    Q_UNUSED(running)
}

void BillingScreenState::generate()
{
    QCoro::Task<void> running = runGenerate();
    Q_UNUSED(running)
}

// Creates the invoices that are due, without collecting them. It asks for its own PIN and calls
// the write door directly: no record is stored, so there is nothing for verifyPending() or
// retryPending() to take up afterwards.
QCoro::Task<void> BillingScreenState::runGenerate()
{
    QPointer<BillingScreenState> self(this);
    if (busy() || !isRoot() || !runner_->actorId() || !runner_->accountId())
        co_return;
    const QString scope = runner_->scopeKey();
    std::optional<QString> pin;
    try {
        QCoro::Task<std::optional<QString>> asking =
            context_.askPin(QStringLiteral("Générer les échéances"),
                            QStringLiteral("Créer les factures dues des contrats acceptés. Cette action ne prélève aucun compte."));
        pin = co_await std::move(asking);
    } catch (...) {
    }
    // A cancelled or failed PIN question ends here without a message. The scope test keeps a PIN
    // typed for one account from serving a request for another, and it also means that the actor
    // and account read below are those checked at the start.
    if (!self || !pin || runner_->scopeKey() != scope)
        co_return;
    // Raised through the runner, so that busy() blocks the page's other actions during the send
    // and the reload.
    runner_->setBusy(true);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("limit"), OrderedJson::integer(50));
    body.set(QStringLiteral("collect"), OrderedJson(false));
    body.set(QStringLiteral("transaction_pin"), *pin);
    WriteRequest request;
    request.path = QStringLiteral("/v1/root/billing/generate");
    request.body = std::move(body);
    request.options.extras.expectedActorId = *runner_->actorId();
    request.options.extras.expectedBusinessAccount = *runner_->accountId();
    QCoro::Task<WriteOutcome> reading = WriteDoor::send(*context_.client, std::move(request));
    const WriteOutcome outcome = co_await std::move(reading);
    if (self && runner_->scopeKey() == scope) {
        if (outcome.isApplied()) {
            const OrderedJson *generated = outcome.answer().find(u"generated");
            // A missing or non-numeric count is shown as 0.
            const QString count = generated && generated->isNumber() ? generated->numberText() : QStringLiteral("0");
            Q_EMIT noticeRequested(count + QStringLiteral(" échéance(s) créée(s). Aucun prélèvement."));
        } else if (outcome.isHeld()) {
            Q_EMIT noticeRequested(outcome.text());
        }
        // An outcome that is not confirmed may still have created invoices, so the lists are read
        // again in that case too. A refusal skips the reload.
        if (!outcome.isRefused()) {
            QCoro::Task<void> reloading = load();
            co_await std::move(reloading);
        }
        // Said after the page was read again, which clears the page's error.
        if (self && runner_->scopeKey() == scope && (outcome.isRefused() || outcome.isNotConfirmed()))
            runner_->setError(outcome.text());
    }
    // Outside the scope test: the busy mark belongs to the runner, which outlives a change of
    // account, and would otherwise stay raised on the new page.
    if (self)
        runner_->setBusy(false);
}
