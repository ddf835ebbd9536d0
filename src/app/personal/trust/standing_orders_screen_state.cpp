/*
 * Lists the user's programmed transfers, suspends or cancels them, shows their past due dates, and
 * turns a form into a mandate the user authorizes with a PIN. All of it hangs on the bound scope
 * (actor, role, session, account, context version): when that changes, the state is reset and
 * serial_ goes up, so a coroutine begun under the former scope drops its answer. A mandate passes
 * through openForm, quote and submit in that order, since submit works from the quote kept by the
 * step before. While a request runs, loading_ holds back the cards' actions and formBusy_ holds
 * back the form.
 */
#include "standing_orders_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/secret_text.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "trust_flow.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/tontines/holder_money_step.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

namespace {

using TrustFlow::shown;

// A schedule day of the service ("2027-01-04", a Kinshasa day) as a person
// reads it.
QString dayText(const QVariant &value)
{
    return Formatter::formatServiceTime(shown(value).trimmed(), Formatter::ZonelessTime::kinshasa);
}

// The service's exact amount ("10.0000") as the form's field writes it
// ("10,00"): trailing zeros beyond the cents dropped, nothing rounded.
QString fieldAmountOf(const QString &exact)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(?:\\.[0-9]+)?")));
    QString text = exact.trimmed();
    // Text that is no plain decimal, such as an empty or signed one, goes to the field as it came,
    // only trimmed. The index arithmetic below can then count on digits with at most one point.
    if (!plain.match(text).hasMatch())
        return text;
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text;
    // With "10.0000" the point is at 2 and zeros go until two decimals are left: "10.00".
    // "10.1250" stops at "10.125" because its last digit is no zero; nothing is rounded, and quote
    // refuses that third decimal if it is submitted unchanged.
    while (text.size() - point - 1 > 2 && text.endsWith(u'0'))
        text.chop(1);
    // "10.5" has one decimal and is padded to point + 3 = 5 characters, "10.50". A whole "10" has
    // already returned above and stays without decimals.
    if (text.size() - point - 1 < 2)
        text = text.leftJustified(point + 3, u'0');
    text[point] = u',';
    return text;
}


// The position in this array is the index the form's selector uses, and frequencyLabel pairs it
// with its own labels by the same position. A word added here needs its label at the same place,
// and the loops that count to 6 must follow.
const char *const standingFrequencies[] = {"daily", "weekly", "biweekly", "monthly", "quarterly", "yearly"};

QVariantMap standingMapOf(const OrderedJson &value)
{
    return value.isObject() ? value.toQJson().toObject().toVariantMap() : QVariantMap();
}

// The rows of a `{success: true, data: [...]}` answer; throws the
// verification text for any other shape.
QList<QVariantMap> standingRowsOf(const OrderedJson &answer)
{
    // The answer must carry `success` as true and `data` as an array before a row is looked at, so
    // a malformed answer becomes an error instead of an empty list that would read as "no orders".
    if (!outcome_members::isTrue(answer, u"success"))
        throw WalletException(StandingOrdersScreenState::verificationText());
    const OrderedJson data = answer.value(u"data");
    if (!data.isArray())
        throw WalletException(StandingOrdersScreenState::verificationText());
    QList<QVariantMap> rows;
    for (const OrderedJson &row : data.elements()) {
        // An element that is no object is left out without refusing the other rows.
        if (row.isObject())
            rows.append(standingMapOf(row));
    }
    return rows;
}

// The text to show for a caught failure, from the most specific source to the least: the wallet's
// own message, the wallet exception behind a transport failure, the `error` string of the
// response, then the verification text. The pointer must not be null, as rethrowing a null one is
// undefined; callers pass one they have just caught.
QString standingErrorText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (const TransportFailure &transport) {
        if (const WalletException *cause = transport.walletCause())
            return cause->message();
        if (transport.response() && transport.response()->data.isObject()) {
            const OrderedJson *text = transport.response()->data.find(u"error");
            if (text && text->isString())
                return text->toString();
        }
    } catch (...) {
    }
    return StandingOrdersScreenState::verificationText();
}

// Null without an app, or when the slot's holder does not offer this interface. The scope then has
// no account: orders can still be listed, but no mandate can be authorized.
MoneyAccountsHolder *standingAccounts()
{
    WalletApp *app = WalletApp::current();
    return app ? dynamic_cast<MoneyAccountsHolder *>(app->holder(HolderSlot::moneyAccounts)) : nullptr;
}

// Whether an intent no longer stands in the way of a new mandate. A state not named here counts as
// unsettled, so an intent in progress blocks.
bool standingIntentSettled(const FinancialIntent &intent)
{
    switch (intent.state()) {
    case FinancialIntentState::rejected:
    case FinancialIntentState::cancelled:
        return true;
    case FinancialIntentState::completed:
        // A completed intent whose outcome was once ambiguous goes on blocking until it is
        // acknowledged; one that completed without ambiguity is settled at once.
        return !(intent.wasAmbiguous() && !intent.acknowledged());
    default:
        return false;
    }
}

} // namespace

// Takes its collaborators from the running app, each null without one. With no auth there is no
// scope, so refresh returns before client_ is used.
StandingOrdersScreenState::StandingOrdersScreenState(QObject *parent)
    : StandingOrdersScreenState(WalletApp::current() ? &WalletApp::current()->client() : nullptr,
                                WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                standingAccounts(),
                                WalletApp::current() ? WalletApp::current()->holderAs<FinancialIntentProvider>(
                                                           HolderSlot::financialIntents)
                                                     : nullptr,
                                parent)
{
}

// Binds the first scope and subscribes to what can change it. The accounts holder is also kept as
// a QObject, and accounts_ is handed to scopeOf only while that pointer is set; a holder that is
// no QObject therefore never gives the scope an account.
StandingOrdersScreenState::StandingOrdersScreenState(HttpClient *client, AuthProvider *auth,
                                                     MoneyAccountsHolder *accounts, FinancialIntentProvider *intents,
                                                     QObject *parent, Clock clock)
    : QObject(parent)
    , client_(client)
    , auth_(auth)
    , accounts_(accounts)
    , accountsObject_(dynamic_cast<QObject *>(accounts))
    , intents_(intents)
    , clock_(std::move(clock))
    , outcome_(new MoneyStepOutcome(this))
{
    // Both signals and the accounts listener lead to the same handler. It compares scopes before
    // it resets anything, so several notices for one change reset the page once.
    if (auth_) {
        connect(auth_, &AuthProvider::changed, this, &StandingOrdersScreenState::scopeMayHaveChanged);
        connect(auth_, &AuthProvider::sessionGenerationChanged, this, &StandingOrdersScreenState::scopeMayHaveChanged);
    }
    if (accounts_)
        accounts_->listen(this, [this] { scopeMayHaveChanged(); });
    // The intents are no part of the scope but decide which cards offer an edit and whether the
    // form may authorize, so a change there only has the view read again.
    if (intents_)
        connect(intents_, &FinancialIntentProvider::changed, this, &StandingOrdersScreenState::changed);
    // Bound before the first refresh, which returns at once without a bound scope. The zero timer
    // leaves that refresh to the event loop, after the constructor has returned.
    bound_ = scopeOf(auth_, accountsObject_ ? accounts_ : nullptr);
    QTimer::singleShot(0, this, &StandingOrdersScreenState::refresh);
}

StandingOrdersScreenState::~StandingOrdersScreenState() = default;

// ---- words

QString StandingOrdersScreenState::verificationText()
{
    return QStringLiteral("Impossible de vérifier la demande. Actualisez avant de réessayer.");
}

QString StandingOrdersScreenState::statusLabel(const QString &status)
{
    if (status == u"active")
        return QStringLiteral("Actif");
    if (status == u"paused")
        return QStringLiteral("Suspendu");
    if (status == u"completed")
        return QStringLiteral("Terminé");
    if (status == u"cancelled")
        return QStringLiteral("Annulé");
    // A status unknown to this code is shown as one to check, not passed off as one of the four
    // above.
    return QStringLiteral("À vérifier");
}

QString StandingOrdersScreenState::frequencyLabel(const QString &frequency)
{
    static const char *const labels[] = {"Chaque jour",  "Chaque semaine",   "Toutes les deux semaines",
                                         "Chaque mois", "Chaque trimestre", "Chaque année"};
    for (int i = 0; i < 6; ++i) {
        if (frequency == QLatin1String(standingFrequencies[i]))
            return QString::fromUtf8(labels[i]);
    }
    return QStringLiteral("Fréquence à vérifier");
}

// A successful execution whose operation was cancelled afterwards reads as compensated, so
// `status` alone does not settle the label. For the others the known error codes get their reason,
// and an unknown or absent code the general text.
QString StandingOrdersScreenState::executionLabel(const QVariantMap &execution)
{
    const QString status = shown(execution.value(QStringLiteral("status")));
    if (status == u"success")
        return shown(execution.value(QStringLiteral("operation_status"))) == u"cancelled"
            ? QStringLiteral("Virement compensé")
            : QStringLiteral("Virement effectué");
    const QString error = shown(execution.value(QStringLiteral("error_message")));
    if (error == u"insufficient_balance")
        return QStringLiteral("Solde insuffisant");
    if (error == u"missed_occurrence")
        return QStringLiteral("Échéance passée sans débit");
    if (error == u"standing_order_fee_changed")
        return QStringLiteral("Frais modifiés, autorisation requise");
    if (error == u"standing_order_fee_route_unavailable")
        return QStringLiteral("Service indisponible à cette échéance. Aucun débit.");
    return QStringLiteral("Virement non effectué");
}

// ---- the scope

std::optional<StandingOrdersScreenState::Scope> StandingOrdersScreenState::scopeOf(const AuthProvider *auth,
                                                                                   const MoneyAccountsHolder *accounts)
{
    // Without an auth provider, a session key or a user type there is no scope at all, and the
    // page neither reads nor writes.
    if (!auth)
        return std::nullopt;
    const std::optional<ContactSessionKey> key = contactSessionKey(auth);
    if (!key || auth->userTypeText().isEmpty())
        return std::nullopt;
    Scope scope;
    scope.actor = key->actor;
    scope.role = auth->userTypeText();
    scope.session = auth->sessionGeneration();
    // Without accounts the scope still identifies the user, which is enough to list, suspend and
    // cancel. Only an authorization needs the account.
    if (accounts) {
        scope.contextVersion = accounts->contextVersion();
        const std::optional<QJsonObject> active = accounts->activeAccount();
        if (active) {
            const QJsonObject &a = *active;
            const QJsonValue permissions = a.value(QLatin1String("permissions"));
            // The account enters the scope only when it is the actor's own active money account
            // with the right to spend. These members must be present with exactly the expected
            // value, while the two flags refuse only when they are exactly true, so an absent flag
            // passes.
            const bool spend = permissions.isObject() && permissions.toObject().value(QLatin1String("spend")) == QJsonValue(true);
            if (a.value(QLatin1String("holder_type")) == QJsonValue(QStringLiteral("user"))
                && a.value(QLatin1String("holder_id")) == QJsonValue(scope.actor)
                && a.value(QLatin1String("product")) == QJsonValue(QStringLiteral("money"))
                && a.value(QLatin1String("status")) == QJsonValue(QStringLiteral("active"))
                && a.value(QLatin1String("administrative_hold")) != QJsonValue(true)
                && a.value(QLatin1String("is_zorvane_owned")) != QJsonValue(true) && spend
                && accounts->sourceAccountId())
                scope.account = accounts->sourceAccountId();
        }
    }
    return scope;
}

// Whether a mandate may be authorized now, for a new order (no id) or the named one. It is asked
// when the cards are built, when the form opens and again in submit, because the intents can
// change between those moments.
bool StandingOrdersScreenState::canAuthorize(const std::optional<Scope> &scope, const FinancialIntentProvider *intents,
                                             const std::optional<QString> &orderId)
{
    if (!scope || !scope->account || !intents)
        return false;
    // The intents must have been read for this same actor, role, account and context version.
    // Those of another scope would say nothing about what is pending on this account.
    const std::optional<FinancialIntentScope> bound = intents->boundScope();
    if (!bound || bound->actorId() != scope->actor || bound->role() != scope->role || bound->accountId() != scope->account
        || bound->contextVersion() != scope->contextVersion)
        return false;
    if (intents->verificationError())
        return false;
    // Intents made under the user's other roles count too, since they can concern the same account
    // or the same order.
    std::vector<FinancialIntent> all = intents->intents();
    const std::vector<FinancialIntent> others = intents->otherRoleIntents();
    all.insert(all.end(), others.begin(), others.end());
    for (const FinancialIntent &intent : all) {
        if (intent.kind() != FinancialIntentKind::standingOrder || standingIntentSettled(intent))
            continue;
        // One unsettled mandate on the account blocks every new one there. An unsettled intent on
        // another account blocks only the order it names: with order "A" pending elsewhere, "A" is
        // refused while "B" and a new order pass.
        if (intent.scope().accountId() == scope->account)
            return false;
        if (orderId && outcome_members::textOf(intent.body(), u"order_id") == *orderId)
            return false;
    }
    return true;
}

// Works the scope out afresh instead of trusting bound_, so a coroutine that resumes before the
// change has been signalled still notices it.
bool StandingOrdersScreenState::current() const
{
    return bound_ && scopeOf(auth_, accountsObject_ ? accounts_ : nullptr) == bound_;
}

void StandingOrdersScreenState::scopeMayHaveChanged()
{
    const std::optional<Scope> now = scopeOf(auth_, accountsObject_ ? accounts_ : nullptr);
    // The same scope only has the view read again; orders, dialogs and a form being filled stay as
    // they are.
    if (now == bound_) {
        Q_EMIT changed();
        return;
    }
    // Another scope: a fresh list, no dialog of the former one.
    bound_ = now;
    // Coroutines waiting on an answer hold the former number and give up when they compare it.
    // This also covers a scope that changes and then comes back equal, which current() alone would
    // accept.
    ++serial_;
    orders_.clear();
    error_.clear();
    available_ = false;
    loading_ = true;
    stopOpen_ = false;
    historyOpen_ = false;
    formOpen_ = false;
    // A quote or authorization still running returns early under another scope without touching
    // this flag, so it has to be cleared here or the next form would stay locked.
    formBusy_ = false;
    quote_.reset();
    Q_EMIT changed();
    if (bound_)
        refresh();
}

// The options shared by the list, history, quote and stop requests. The actor comes from the bound
// scope, so callers check current() first.
RequestOptions StandingOrdersScreenState::options() const
{
    RequestOptions options;
    options.extras.expectedActorId = bound_ ? bound_->actor : QString();
    options.extras.suppressOperationOutcome = true;
    return options;
}

bool StandingOrdersScreenState::canAuthorizeNew() const
{
    return canAuthorize(bound_, intents_, std::nullopt);
}

// The calendar day in Kinshasa, which is UTC+1 all year, whatever zone the device is in: 23:30 UTC
// on 4 January gives 00:30 on the 5th. An injected clock replaces the system's.
QDate StandingOrdersScreenState::kinshasaToday() const
{
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    return now.toUTC().addSecs(3600).date();
}

// ---- the list

void StandingOrdersScreenState::refresh()
{
    if (!current())
        return;
    // load starts running in this call and goes on after the task object is dropped. Nothing here
    // waits for it, which is why it checks for itself that the page still exists.
    QCoro::Task<void> loading = load();
    Q_UNUSED(loading);
}

void StandingOrdersScreenState::returnedFromFollowUp()
{
    refresh();
}

QCoro::Task<void> StandingOrdersScreenState::load()
{
    // The page can be destroyed during any wait, so self is tested first after each one, before a
    // member is read.
    const QPointer<StandingOrdersScreenState> self(this);
    if (!current())
        co_return;
    const quint64 serial = serial_;
    std::exception_ptr failure;
    try {
        // The intents are read before the orders so that the cards built from the new list judge
        // their edit action on a fresh journal. An exception here ends the load with its text, and
        // the list is not asked.
        if (intents_) {
            QCoro::Task<void> journal = intents_->refresh(false, false, false);
            co_await std::move(journal);
        }
        if (!self || serial != serial_ || !current())
            co_return;
        OrderedJson noQuery;
        QCoro::Task<HttpResponse> asking = client_->get(QStringLiteral("/v1/standing-orders"), std::move(noQuery), options());
        const HttpResponse answer = co_await std::move(asking);
        if (!self || serial != serial_ || !current())
            co_return;
        // Parsed into a local first: when the answer is malformed this throws, and the orders and
        // availability of the last good read stay on the page beside the error.
        const QList<QVariantMap> rows = standingRowsOf(answer.data);
        orders_ = rows;
        available_ = outcome_members::isTrue(answer.data, u"available");
        error_.clear();
        // The orders were read again: one left unconfirmed shows its state
        // and takes actions again.
        UnsettledItems::of(*client_).readAll(u"standing-order:");
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked again because an exception can also arrive after the page has gone or the scope has
    // changed, and that path skipped the checks inside the try.
    if (!self || serial != serial_ || !current())
        co_return;
    if (failure)
        error_ = standingErrorText(failure);
    loading_ = false;
    Q_EMIT changed();
}

// Any status other than these two counts as open, unknown ones included, so such an order keeps
// its cancel action.
bool StandingOrdersScreenState::isFinalOrder(const QVariantMap &order)
{
    const QString status = shown(order.value(QStringLiteral("status")));
    return status == u"completed" || status == u"cancelled";
}

// The first order whose id is a string equal to the given one; an id of another type never
// matches. An empty map means not found, which callers test with isEmpty.
QVariantMap StandingOrdersScreenState::orderById(const QString &orderId) const
{
    for (const QVariantMap &order : orders_) {
        if (order.value(QStringLiteral("order_id")).typeId() == QMetaType::QString
            && order.value(QStringLiteral("order_id")).toString() == orderId)
            return order;
    }
    return {};
}

QVariantList StandingOrdersScreenState::cards() const
{
    QVariantList cards;
    for (const QVariantMap &order : orders_) {
        const QString id = order.value(QStringLiteral("order_id")).typeId() == QMetaType::QString
            ? order.value(QStringLiteral("order_id")).toString()
            : QString();
        const QString status = shown(order.value(QStringLiteral("status")));
        const bool closed = isFinalOrder(order);
        QString title = shown(order.value(QStringLiteral("recipient_name"))).trimmed();
        if (title.isEmpty())
            title = QStringLiteral("Bénéficiaire");
        QString subtitle = financialMoneyText(order.value(QStringLiteral("amount")),
                                              shown(order.value(QStringLiteral("currency"))))
            + QStringLiteral(" · ") + statusLabel(status) + u'\n' + frequencyLabel(shown(order.value(QStringLiteral("frequency"))))
            + QStringLiteral(" · ") + dayText(order.value(QStringLiteral("next_execution_date")));
        // Only a real boolean true adds the notice, and never on a closed order, which cannot be
        // authorized again.
        const QVariant again = order.value(QStringLiteral("requires_authorization"));
        if (again.typeId() == QMetaType::Bool && again.toBool() && !closed)
            subtitle += QStringLiteral("\nNouvelle autorisation requise");
        QVariantList actions{QVariantMap{{QStringLiteral("value"), QStringLiteral("history")},
                                         {QStringLiteral("text"), QStringLiteral("Historique")}}};
        // Editing needs the service to be available and canAuthorize to pass for this order.
        // Suspending and cancelling need neither, so they stay on offer with an unsettled mandate
        // or without a usable account.
        if (!closed && available_ && canAuthorize(bound_, intents_, id))
            actions.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("edit")},
                                       {QStringLiteral("text"), status == u"active" ? QStringLiteral("Modifier")
                                                                                   : QStringLiteral("Autoriser de nouveau")}});
        if (status == u"active")
            actions.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("pause")},
                                       {QStringLiteral("text"), QStringLiteral("Suspendre")}});
        if (!closed)
            actions.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("cancel")},
                                       {QStringLiteral("text"), QStringLiteral("Annuler")}});
        cards.append(QVariantMap{{QStringLiteral("orderId"), id},
                                 {QStringLiteral("title"), title},
                                 {QStringLiteral("subtitle"), subtitle},
                                 {QStringLiteral("actions"), actions}});
    }
    return cards;
}

// Ignored while a read or a stop is running, so a second action cannot start on a list about to be
// replaced.
void StandingOrdersScreenState::choose(const QString &orderId, const QString &value)
{
    if (!current() || loading_)
        return;
    if (value == u"history") {
        QCoro::Task<void> reading = history(orderId);
        Q_UNUSED(reading);
    } else if (value == u"edit") {
        openForm(orderId);
    } else if (value == u"pause" || value == u"cancel") {
        QCoro::Task<void> stopping = stop(orderId, value == u"cancel");
        Q_UNUSED(stopping);
    }
}

// Resumes the stop waiting on stopAnswered. Without an open dialog the answer is dropped.
void StandingOrdersScreenState::answerStop(bool confirmed)
{
    if (stopOpen_)
        Q_EMIT stopAnswered(confirmed);
}

void StandingOrdersScreenState::closeHistory()
{
    historyOpen_ = false;
    Q_EMIT changed();
}

// Asks for confirmation, sends the cancellation or suspension, then reads the list again. The id
// is taken by value because the coroutine outlives the call, and a reference would dangle after
// the first wait.
QCoro::Task<void> StandingOrdersScreenState::stop(QString orderId, bool cancel)
{
    const QPointer<StandingOrdersScreenState> self(this);
    if (orderById(orderId).isEmpty())
        co_return;
    // Taken before the dialog opens. If the scope changes meanwhile, this coroutine keeps waiting
    // and wakes with the next answer given on the page; the serial then stops it from sending the
    // former order's request.
    const quint64 serial = serial_;
    stopCancels_ = cancel;
    stopOpen_ = true;
    Q_EMIT changed();
    const bool confirmed = co_await qCoro(this, &StandingOrdersScreenState::stopAnswered);
    if (!self)
        co_return;
    stopOpen_ = false;
    Q_EMIT changed();
    if (!confirmed || serial != serial_ || !current())
        co_return;
    // Locks the cards from the write to the end of the reload; load is what unlocks them.
    loading_ = true;
    Q_EMIT changed();
    const QString path = QStringLiteral("/v1/standing-orders/") + encodedPathSegment(orderId);
    WriteRequest request;
    request.method = cancel ? QByteArrayLiteral("DELETE") : QByteArrayLiteral("POST");
    // A suspension goes through the order's toggle. The cards offer it only on an active order.
    request.path = cancel ? path : path + QStringLiteral("/toggle");
    // The cancellation too names its actor and reports its outcome here.
    request.options = options();
    // The prefix must stay the one load passes to readAll, or an unconfirmed order would not be
    // released when the list is read again.
    request.item = QStringLiteral("standing-order:") + orderId;
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(*client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(writing);
    if (!self || serial != serial_ || !current())
        co_return;
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
    if (!self || serial != serial_ || !current())
        co_return;
    // Told only after the reload, because a successful load clears error_ and would wipe the
    // message of a write that was not applied.
    if (!outcome.isApplied()) {
        error_ = outcome.text();
        loading_ = false;
        Q_EMIT changed();
    }
}

// Reads the past due dates of a listed order into the text of the history dialog. A failure goes
// to the page's error and the dialog does not open.
QCoro::Task<void> StandingOrdersScreenState::history(QString orderId)
{
    const QPointer<StandingOrdersScreenState> self(this);
    if (orderId.isEmpty() || orderById(orderId).isEmpty())
        co_return;
    const quint64 serial = serial_;
    loading_ = true;
    Q_EMIT changed();
    std::exception_ptr failure;
    QList<QVariantMap> rows;
    try {
        OrderedJson noQuery;
        QCoro::Task<HttpResponse> asking = client_->get(
            QStringLiteral("/v1/standing-orders/") + encodedPathSegment(orderId) + QStringLiteral("/executions"),
            std::move(noQuery), options());
        const HttpResponse answer = co_await std::move(asking);
        if (!self || serial != serial_ || !current())
            co_return;
        rows = standingRowsOf(answer.data);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || serial != serial_ || !current())
        co_return;
    if (failure) {
        error_ = standingErrorText(failure);
    } else {
        QStringList lines;
        for (const QVariantMap &row : rows) {
            QString day = dayText(row.value(QStringLiteral("due_date")));
            // A row without a due date is dated by its execution time instead.
            if (shown(row.value(QStringLiteral("due_date"))).trimmed().isEmpty())
                day = Formatter::formatServiceTime(shown(row.value(QStringLiteral("executed_at"))));
            QString line = day + QStringLiteral(" · ") + executionLabel(row);
            const QString reference = shown(row.value(QStringLiteral("reference")));
            if (!reference.isEmpty())
                line += QStringLiteral("\nRéf. ") + reference;
            lines.append(line);
        }
        historyText_ = lines.isEmpty() ? QStringLiteral("Aucune échéance traitée.") : lines.join(u'\n');
        historyOpen_ = true;
    }
    loading_ = false;
    Q_EMIT changed();
}

// ---- the form

std::optional<QString> StandingOrdersScreenState::formOrderId() const
{
    // An empty formOrder_ means the form creates a new mandate; otherwise it replaces the terms of
    // that order.
    return formOrder_.isEmpty() ? std::nullopt : std::optional<QString>(formOrder_);
}

bool StandingOrdersScreenState::formCurrent() const
{
    return formOpen_ && current();
}

bool StandingOrdersScreenState::formCanAuthorize() const
{
    return !formBusy_ && canAuthorize(bound_, intents_, formOrderId());
}

void StandingOrdersScreenState::openForm(const QString &orderId)
{
    // One form at a time, and only for an order still in the list. Passing canAuthorize here also
    // ensures that the bound scope has an account, which quote relies on.
    if (!current() || !available_ || formOpen_)
        return;
    const QVariantMap order = orderId.isEmpty() ? QVariantMap() : orderById(orderId);
    if (!orderId.isEmpty() && order.isEmpty())
        return;
    const std::optional<QString> id = orderId.isEmpty() ? std::nullopt : std::optional<QString>(orderId);
    if (!canAuthorize(bound_, intents_, id))
        return;
    formOrder_ = orderId;
    recipient_ = shown(order.value(QStringLiteral("recipient_account_number")));
    amount_ = fieldAmountOf(shown(order.value(QStringLiteral("amount"))));
    currency_ = shown(order.value(QStringLiteral("currency"))) == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    // A new order, or one with a frequency unknown to this code, starts as monthly.
    frequency_ = QStringLiteral("monthly");
    const QString frequency = shown(order.value(QStringLiteral("frequency")));
    for (const char *word : standingFrequencies) {
        if (frequency == QLatin1String(word))
            frequency_ = frequency;
    }
    // The first due date is never carried over from an existing order: it has to be chosen again,
    // and quote refuses to go on without it.
    first_.reset();
    // Only the first ten characters are read, so "2027-01-04T00:00:00" gives 4 January 2027. Text
    // that is no date leaves the order without an end.
    const QDate end = QDate::fromString(shown(order.value(QStringLiteral("end_date"))).left(10), Qt::ISODate);
    end_ = end.isValid() ? std::optional<QDate>(end) : std::nullopt;
    quote_.reset();
    formError_.clear();
    recipientError_.clear();
    amountError_.clear();
    formBusy_ = false;
    formOpen_ = true;
    Q_EMIT formReset();
    Q_EMIT changed();
}

void StandingOrdersScreenState::closeForm()
{
    // Refused while a quote or an authorization runs, so the form cannot vanish under it. The
    // clear callback of the money step has to lift formBusy_ first for this reason.
    if (!formOpen_ || formBusy_)
        return;
    formOpen_ = false;
    quote_.reset();
    Q_EMIT changed();
    refresh();
}

void StandingOrdersScreenState::setCurrency(const QString &currency)
{
    if (formBusy_ || (currency != u"USD" && currency != u"CDF") || currency == currency_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

int StandingOrdersScreenState::frequencyIndex() const
{
    for (int i = 0; i < 6; ++i) {
        if (frequency_ == QLatin1String(standingFrequencies[i]))
            return i;
    }
    // The position of "monthly", the same default as openForm's.
    return 3;
}

void StandingOrdersScreenState::setFrequencyIndex(int index)
{
    if (formBusy_ || index < 0 || index >= 6)
        return;
    frequency_ = QString::fromLatin1(standingFrequencies[index]);
    Q_EMIT changed();
}

QStringList StandingOrdersScreenState::frequencyLabels() const
{
    QStringList labels;
    for (const char *word : standingFrequencies)
        labels.append(frequencyLabel(QString::fromLatin1(word)));
    return labels;
}

QString StandingOrdersScreenState::firstDateText() const
{
    return first_ ? QStringLiteral("Première échéance · ") + first_->toString(Qt::ISODate)
                  : QStringLiteral("Choisir la première échéance");
}

QString StandingOrdersScreenState::endDateText() const
{
    return end_ ? QStringLiteral("Fin · ") + end_->toString(Qt::ISODate)
                : QStringLiteral("Choisir une date de fin (facultatif)");
}

void StandingOrdersScreenState::openPicker(const QString &which)
{
    if (formBusy_ || !formCurrent())
        return;
    // Anything but "end" means the first due date.
    pickerFor_ = which == u"end" ? QStringLiteral("end") : QStringLiteral("first");
    Q_EMIT changed();
}

QDate StandingOrdersScreenState::pickerEarliest() const
{
    if (pickerFor_ == u"end" && first_)
        return *first_;
    return kinshasaToday();
}

QDate StandingOrdersScreenState::pickerLatest() const
{
    // The limit is 1 January five years on, not five full years: on 10 March 2027 the last day is
    // 1 January 2032.
    return QDate(kinshasaToday().year() + 5, 1, 1);
}

void StandingOrdersScreenState::pickDate(const QDate &day)
{
    const QString which = pickerFor_;
    pickerFor_.clear();
    if (!formCurrent() || !day.isValid() || day < pickerEarliest() || day > pickerLatest()) {
        Q_EMIT changed();
        return;
    }
    if (which == u"end") {
        end_ = day;
    } else {
        first_ = day;
        // A first date later than the end would leave an empty period, so the end is dropped: an
        // end of 1 March goes when the first date becomes 1 April. Equal days keep it.
        if (end_ && *end_ < day)
            end_.reset();
    }
    Q_EMIT changed();
}

QStringList StandingOrdersScreenState::reviewLines() const
{
    // The lines come from the quote's own members, not from the form's fields, so the user reads
    // the terms the service answered with. No quote, no lines.
    if (!quote_)
        return {};
    const OrderedJson &q = *quote_;
    const auto text = [&](QStringView key) { return outcome_members::textOf(q, key); };
    const auto money = [&](QStringView key) { return financialMoneyText(text(key), currency_); };
    const QString end = text(u"end_date");
    return {
        QStringLiteral("Compte débité · ") + text(u"source_account_label") + QStringLiteral(" · ")
            + text(u"source_account_number"),
        QStringLiteral("Bénéficiaire · ") + text(u"recipient_label") + QStringLiteral(" · ") + text(u"recipient_account_number"),
        QStringLiteral("Montant · ") + money(u"amount"),
        QStringLiteral("Frais maximum · ") + money(u"max_fee"),
        QStringLiteral("Total maximum · ") + money(u"total_max"),
        frequencyLabel(text(u"frequency")) + QStringLiteral(" · à partir du ") + dayText(text(u"first_date")),
        end.isEmpty() ? QStringLiteral("Jusqu’à suspension ou annulation.")
                      : QStringLiteral("Jusqu’au ") + dayText(end) + u'.',
        QStringLiteral("L’autorisation permet les débits aux échéances indiquées. Les dates manquées restent sans débit."),
    };
}

void StandingOrdersScreenState::review(const QString &recipient, const QString &amount)
{
    QCoro::Task<void> quoting = quote(recipient, amount);
    Q_UNUSED(quoting);
}

// Checks the fields, asks the service for a quote and keeps it in quote_. Nothing is sent until
// the account number, the amount and the first date have passed.
QCoro::Task<void> StandingOrdersScreenState::quote(QString recipient, QString amount)
{
    const QPointer<StandingOrdersScreenState> self(this);
    // A quote already held is under review; it has to be dropped before another is asked.
    if (formBusy_ || quote_ || !formOpen_)
        co_return;
    static const QRegularExpression spaces(QStringLiteral("\\s"));
    static const QRegularExpression number(QStringLiteral("^(?:\\d{15}|\\d{18})$"));
    static const QRegularExpression money(QStringLiteral("^\\d+(?:[.,]\\d{1,2})?$"));
    recipient_ = recipient;
    amount_ = amount;
    // Spaces inside the account number are accepted and removed before the check, which wants
    // exactly 15 or 18 digits. The field itself keeps the text as typed.
    const QString digits = QString(recipient).remove(spaces);
    const QString typed = amount.trimmed();
    // A new quote answers for itself: the refusal of the last one goes.
    outcome_->dismiss();
    recipientError_ = number.match(digits).hasMatch() ? QString() : QStringLiteral("Numéro de compte requis.");
    amountError_ = money.match(typed).hasMatch() ? QString() : QStringLiteral("Montant requis, deux décimales au maximum.");
    formError_.clear();
    Q_EMIT changed();
    if (!recipientError_.isEmpty() || !amountError_.isEmpty() || !formCurrent())
        co_return;
    // A zero amount is refused with the field's message, nothing sent.
    if (!TrustFlow::exactNumber(typed, 2)) {
        amountError_ = QStringLiteral("Montant requis, deux décimales au maximum.");
        Q_EMIT changed();
        co_return;
    }
    if (!first_) {
        formError_ = QStringLiteral("Choisissez la première échéance.");
        Q_EMIT changed();
        co_return;
    }
    // Both dereferences hold: formCurrent has just confirmed a bound scope, and a form opens only
    // with an account in it. The copy keeps the account asked for, to compare with the answer.
    const Scope scope = *bound_;
    const std::optional<QString> orderId = formOrderId();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("source_account_id"), OrderedJson(*scope.account));
    body.set(QStringLiteral("recipient_account_number"), OrderedJson(digits));
    // The service gets a point where the form may hold a comma: "12,5" is sent as "12.5".
    body.set(QStringLiteral("amount"), OrderedJson(QString(typed).replace(u',', u'.')));
    body.set(QStringLiteral("currency"), OrderedJson(currency_));
    body.set(QStringLiteral("frequency"), OrderedJson(frequency_));
    body.set(QStringLiteral("next_execution_date"), OrderedJson(first_->toString(Qt::ISODate)));
    if (end_)
        body.set(QStringLiteral("end_date"), OrderedJson(end_->toString(Qt::ISODate)));
    if (orderId)
        body.set(QStringLiteral("order_id"), OrderedJson(*orderId));
    formBusy_ = true;
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        std::optional<OrderedJson> sent = std::move(body);
        QCoro::Task<HttpResponse> asking =
            WalletReader::post(*client_, QStringLiteral("/v1/standing-orders/quote"), std::move(sent), options());
        const HttpResponse answer = co_await std::move(asking);
        // formBusy_ is left as it is: closeForm refuses while busy, so the form can only have
        // ended through another scope, and scopeMayHaveChanged clears the flag.
        if (!self || !formCurrent())
            co_return;
        static const QRegularExpression quoteId(QStringLiteral("^[a-f0-9]{64}$"));
        const OrderedJson &a = answer.data;
        // The quote must be for what was asked: the same order id when one was sent, and no such
        // member at all for a new mandate.
        const OrderedJson *orderEcho = outcome_members::member(a, u"order_id");
        const bool orderMatches = orderId ? (orderEcho && orderEcho->isString() && orderEcho->toString() == *orderId)
                                          : orderEcho == nullptr;
        const OrderedJson *source = outcome_members::member(a, u"source_account_id");
        // A quote for another account, or without a well-formed id, is refused with the
        // verification text before it can be reviewed, since submit later sends only that id for
        // the terms.
        if (!outcome_members::isTrue(a, u"success") || !quoteId.match(outcome_members::textOf(a, u"quote_id")).hasMatch()
            || !source || !source->isString() || source->toString() != *scope.account || !orderMatches)
            throw WalletException(verificationText());
        quote_ = a;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !formCurrent())
        co_return;
    if (failure)
        formError_ = standingErrorText(failure);
    formBusy_ = false;
    Q_EMIT changed();
}

void StandingOrdersScreenState::authorize()
{
    QCoro::Task<void> submitting = submit();
    Q_UNUSED(submitting);
}

// Builds the money step that outcome_ runs: the review, the PIN's words, the receipt, the write
// and what follows a success. The figures are read from the quote, and the callbacks hold copies
// or a guarded pointer because they run after this method has returned.
MoneyStep StandingOrdersScreenState::mandateStep(const OrderedJson &quoted, const std::optional<QString> &orderId)
{
    const auto text = [&](QStringView key) { return outcome_members::textOf(quoted, key); };
    const QString quoteId = text(u"quote_id");
    const QString end = text(u"end_date");
    MoneyStep step(MoneyStepNames::standingOrder);
    const QString debited = text(u"source_account_label") + QStringLiteral(" · ") + text(u"source_account_number");
    step.review = MoneyStepReview(QStringLiteral("Vérifier le mandat"))
                      .recipient(text(u"recipient_label") + QStringLiteral(" · ") + text(u"recipient_account_number"))
                      .debited(debited)
                      .amount(text(u"amount"), currency_, QStringLiteral("Montant par échéance"))
                      .fee(text(u"max_fee"), QStringLiteral("Frais maximum"))
                      .total(text(u"total_max"), QStringLiteral("Total débité au maximum par échéance"))
                      .line(QStringLiteral("Fréquence"), frequencyLabel(text(u"frequency")) + QStringLiteral(" · à partir du ")
                                                             + dayText(text(u"first_date")))
                      .line(QStringLiteral("Fin"), end.isEmpty() ? QStringLiteral("Jusqu’à suspension ou annulation.")
                                                                 : QStringLiteral("Jusqu’au ") + dayText(end) + u'.')
                      .closing(QStringLiteral("L’autorisation permet les débits aux échéances indiquées. Les dates "
                                              "manquées restent sans débit."));
    // A mandate the balance cannot honour once is refused before the PIN.
    WalletApp *app = WalletApp::current();
    const QPointer<WalletProvider> wallet = app ? app->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr;
    // An unknown balance leaves the facts unset instead of counting as zero, which would refuse
    // the mandate.
    if (wallet && wallet->hasBalance()) {
        step.facts.available = wallet->exactBalanceFor(currency_);
        step.facts.availableCurrency = currency_;
        step.facts.shortBalanceText = QStringLiteral("Solde insuffisant pour une échéance (%1).").arg(currency_);
    }
    step.pinTitle = QStringLiteral("Autoriser le virement programmé");
    step.pinNote = financialMoneyText(text(u"total_max"), currency_) + QStringLiteral(" au maximum par échéance.");
    step.receiptTitle = QStringLiteral("Mandat de virement programmé");
    step.receiptPayer = debited;
    // The mandate's record is its receipt, under the order's number.
    const MoneyStepReview reviewed = step.review;
    step.receiptOf = [reviewed, debited](const OrderedJson &answer) {
        OrderedJson named = answer;
        const QString order = outcome_members::textOf(answer, u"order_id");
        // The order's number stands in only when the answer has no reference of its own; an answer
        // that is no object is passed on unchanged.
        if (named.isObject() && !order.isEmpty() && !named.find(u"reference"))
            named.set(QStringLiteral("reference"), OrderedJson(order));
        return moneyStepReceipt(named, reviewed, QStringLiteral("Mandat de virement programmé"), debited);
    };
    step.notConfirmedText = QStringLiteral("Résultat à vérifier. Fermez cette fenêtre puis ouvrez Suivi des paiements.");
    // A mandate is recorded, not paid: its debits come at its due dates.
    step.recordedTitle = QStringLiteral("Mandat enregistré");

    const QPointer<StandingOrdersScreenState> self(this);
    // Serves both as the step's own check and as the session check of the write: false once the
    // page is gone, the form is closed or the scope has changed.
    const std::function<bool()> still = [self]() { return self && self->formCurrent(); };
    OrderedJson body = OrderedJson::object();
    // The write names the quote, and the order when one is edited, without repeating the terms.
    // The amount and currency go apart, in the presentation.
    body.set(QStringLiteral("quote_id"), OrderedJson(quoteId));
    if (orderId)
        body.set(QStringLiteral("order_id"), OrderedJson(*orderId));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("amount"), quoted.value(u"amount"));
    presentation.set(QStringLiteral("currency"), OrderedJson(currency_));
    const FinancialIntentProvider::SessionCheck sessionCheck = [still]() -> std::optional<bool> { return still(); };
    // The quote's id is the intent's key: a retry of the same quote is the
    // same mandate.
    const auto recorded = [](const OrderedJson &) {
        return QStringLiteral("Mandat enregistré. Consultez les échéances dans Virements programmés.");
    };
    step.send = intentMoneyStepSend(FinancialIntentKind::standingOrder, intents_, wallet, std::move(body),
                                    std::move(presentation), sessionCheck, still, recorded, quoteId);
    step.current = still;
    // Success closes the dialog; the page tells it with its receipt.
    step.clear = [self] {
        if (!self)
            return;
        // closeForm does nothing while the form is busy, so the flag goes first. It then drops the
        // quote and reads the list again, which brings in the new mandate.
        self->formBusy_ = false;
        self->closeForm();
    };
    if (askPin_) {
        // Copied to a local so that the lambda holds the function itself and not the page.
        const PinAsk ask = askPin_;
        HolderMoneyStep::script(step, [ask](QString title) { return ask(std::move(title), QString()); });
    }
    return step;
}

// Authorizes the quote under review: brings the PIN status and the balance up to date, then runs
// the money step. The step's clear callback closes the form on success; this method settles the
// other ends.
QCoro::Task<void> StandingOrdersScreenState::submit()
{
    const QPointer<StandingOrdersScreenState> self(this);
    if (formBusy_ || !quote_ || !formCurrent() || outcome_->busy())
        co_return;
    const std::optional<QString> orderId = formOrderId();
    // Asked again although the form opened under the same check, because another mandate may have
    // become pending since.
    if (!canAuthorize(bound_, intents_, orderId))
        co_return;
    // A copy, as quote_ can be reset during the waits below.
    const OrderedJson quoted = *quote_;
    formBusy_ = true;
    formError_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        // A failure here is kept and told only after the check that the form is still current.
        // Without a fresh status, a PIN set up or removed since could be misjudged by hasPin.
        if (auth_) {
            QCoro::Task<bool> status = auth_->refreshTransactionPinStatus();
            co_await std::move(status);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The balance the review is checked against, read when it is not yet.
    WalletApp *app = WalletApp::current();
    const QPointer<WalletProvider> wallet = app ? app->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr;
    // Read only when no balance is known yet, and skipped after a failed PIN status, since the
    // step will not run then.
    if (self && !failure && wallet && !wallet->hasBalance()) {
        try {
            co_await wallet->loadBalance(true);
        } catch (...) {
            // An unread balance: the service checks it at each due date.
        }
    }
    if (!self || !formCurrent())
        co_return;
    if (failure || !TrustFlow::hasPin(auth_)) {
        formError_ = failure ? standingErrorText(failure)
                             : QStringLiteral("Configurez votre PIN transactionnel dans Sécurité.");
        formBusy_ = false;
        Q_EMIT changed();
        co_return;
    }
    MoneyStep step = mandateStep(quoted, orderId);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // Tests current() and not formCurrent(): after a success the clear callback has already closed
    // the form, and the last update still has to be made.
    if (!self || !current())
        co_return;
    formBusy_ = false;
    // A refusal, before the PIN or by the service, spends the quote: the
    // form comes back as typed, the refusal beside its cause, for a new
    // quote.
    if (result == MoneyStepOutcome::Result::Refused && formOpen_)
        quote_.reset();
    Q_EMIT changed();
}
