/*
 * Holds the signed-in user's money accounts and the active one, and keeps the HTTP client bound to
 * the same account and context version. `bindActor` wipes the state for a new session and starts
 * `refresh`, which reads, checks and then stores the accounts. `selectAccount` switches the active
 * account on the service, and `create` opens one and refreshes. Two counters protect the shared
 * state from late answers: `generation_` moves with the actor, a completed switch and disposal,
 * `refreshSerial_` with each started refresh or switch. A coroutine whose counters have moved
 * leaves the state as it finds it.
 */
#include "money_accounts_provider.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/wallet/write_door.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <chrono>
#include <stdexcept>

const QString MoneyAccountsProvider::loadFailedText = QStringLiteral("Les comptes ne peuvent pas être chargés. Réessayez.");
const QString MoneyAccountsProvider::notAssignedText =
    QStringLiteral("Ce compte ne figure pas dans vos affectations Zorvane.");
const QString MoneyAccountsProvider::switchFailedText =
    QStringLiteral("Le compte n’a pas changé. Actualisez avant de réessayer.");
const QString MoneyAccountsProvider::createUncertainText =
    QStringLiteral("Création non confirmée. Actualisez la liste avant une nouvelle demande.");
const QString MoneyAccountsProvider::createForbiddenText =
    QStringLiteral("Votre identité d’agent ne peut pas ouvrir de portefeuille personnel.");

namespace {

const QString contextPath = QStringLiteral("/v1/money/context");
const QString accountsPath = QStringLiteral("/v1/money/accounts");
const QString bootstrapPath = QStringLiteral("/v1/money/bootstrap");

// A malformed answer: the whole refresh or switch fails.
class MoneyAnswerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Only the JSON boolean true passes; an absent value, 1 and "true" all count as false.
bool isTrue(const OrderedJson *value)
{
    return value && value->isBool() && value->toBool();
}

bool isIntegerLiteral(const OrderedJson &value)
{
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    // The number's text is matched, not its value, so 12 and -3 pass while 12.0 and 1e3 do not.
    return value.isNumber() && integer.match(value.numberText()).hasMatch();
}

QString textOf(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = row.find(key);
    // An absent key, null or a value of another type reads as an empty string, so callers need a
    // single emptiness test.
    return value && value->isString() ? value->toString() : QString();
}

// A 404 of a service that does not offer the bootstrap read at all.
bool isMissingBootstrap(const TransportFailure &failure)
{
    // A 404 alone does not settle it. With no object as body, no `error_code`, or the code
    // "not_found", the read is taken as not offered; a 404 with another code is an ordinary
    // failure.
    if (failure.statusCode() != 404 || !failure.response())
        return false;
    const OrderedJson &body = failure.response()->data;
    if (!body.isObject())
        return true;
    const OrderedJson *code = body.find(u"error_code");
    if (!code)
        return true;
    return code->isString() && code->toString() == u"not_found";
}

RequestOptions readOptions(const QString &actor, bool noStore)
{
    RequestOptions options;
    // Naming the actor ties the read to the user it was started for.
    options.extras.expectedActorId = actor;
    if (noStore)
        options.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")});
    return options;
}

QVariantMap variantOf(const OrderedJson &row)
{
    return row.toQJson().toObject().toVariantMap();
}

} // namespace

MoneyAccountsProvider::MoneyAccountsProvider(HttpClient &client, QObject *parent)
    : QObject(parent)
    , client_(client)
{
}

MoneyAccountsProvider::~MoneyAccountsProvider() = default;

QMetaObject::Connection MoneyAccountsProvider::listen(QObject *context, std::function<void()> listener)
{
    // The connection ends with `context`, or earlier when `dispose` cuts all listeners.
    return connect(this, &MoneyAccountsProvider::changed, context, std::move(listener));
}

void MoneyAccountsProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

QString MoneyAccountsProvider::newCreationKey()
{
    const auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    // The key is the clock in microseconds: 1.5 seconds after the epoch gives "account-1500000". A
    // resend must reuse the first key instead of asking for a new one.
    return QStringLiteral("account-") + QString::number(now.count());
}

MoneyAccountsProvider::Context MoneyAccountsProvider::readContext(const OrderedJson &map)
{
    const MoneyAnswerError invalid("Invalid account context");
    if (!map.isObject())
        throw invalid;
    Context context;
    const OrderedJson *id = map.find(u"active_account_id");
    // An absent or null id is valid and means no active account, while an empty string or another
    // type fails the whole answer.
    if (id && !id->isNull()) {
        if (!id->isString() || id->toString().isEmpty())
            throw invalid;
        context.id = id->toString();
    }
    const OrderedJson *version = map.find(u"context_version");
    if (!version || !isIntegerLiteral(*version))
        throw invalid;
    bool ok = false;
    // The digits can still exceed 64 bits: 9223372036854775808 passes the literal test but fails
    // here, as does a negative version.
    context.version = version->numberText().toLongLong(&ok);
    if (!ok || context.version < 0)
        throw invalid;
    const OrderedJson *account = map.find(u"account");
    if (account && !account->isNull()) {
        // The detail must belong to the active id. A detail without an id, or with a different
        // `account_id`, is refused, so the bound id and the stored detail cannot disagree.
        if (!account->isObject() || !context.id)
            throw invalid;
        const OrderedJson *accountId = account->find(u"account_id");
        if (!accountId || !accountId->isString() || accountId->toString() != *context.id)
            throw invalid;
        context.detail = *account;
    }
    return context;
}

OrderedJson MoneyAccountsProvider::payloadOf(const HttpResponse &response)
{
    // The useful content sits under "data"; an answer without that object fails here, before any
    // of it is used.
    const OrderedJson *data = response.data.isObject() ? response.data.find(u"data") : nullptr;
    if (!data || !data->isObject())
        throw MoneyAnswerError("Invalid money answer");
    return *data;
}

void MoneyAccountsProvider::applyMetadata(const OrderedJson &primary, const OrderedJson &secondary)
{
    // Either answer is enough to make the user an agent, and below either one is enough to forbid
    // a personal account. Silence forbids nothing: only an explicit false does.
    agentFromMetadata_ = isTrue(primary.find(u"professional_agent")) || isTrue(secondary.find(u"professional_agent"));
    const auto forbids = [](const OrderedJson &answer) {
        const OrderedJson *value = answer.find(u"can_create_personal_account");
        return value && value->isBool() && !value->toBool();
    };
    canCreatePersonal_ = !(forbids(primary) || forbids(secondary));
    const OrderedJson *founder = primary.find(u"founder_personal_account_id");
    // The second answer is consulted only when the first has no founder id or a null one. An empty
    // string in the first therefore leaves the id unset.
    if (!founder || founder->isNull())
        founder = secondary.find(u"founder_personal_account_id");
    founderPersonalAccountId_.reset();
    if (founder && founder->isString() && !founder->toString().isEmpty())
        founderPersonalAccountId_ = founder->toString();
}

OrderedJson MoneyAccountsProvider::marked(const OrderedJson &row) const
{
    OrderedJson copy = row;
    // The mark goes on a copy, and only on a "money" row with the founder's account id. It reads
    // the id stored by `applyMetadata`, which must therefore run first.
    if (founderPersonalAccountId_ && textOf(row, u"account_id") == *founderPersonalAccountId_
        && textOf(row, u"product") == u"money")
        copy.set(QStringLiteral("founder_personal_allowed"), OrderedJson(true));
    return copy;
}

bool MoneyAccountsProvider::isProfessionalAccount(const OrderedJson &row)
{
    // The permissions are kept in a local because `find` returns a pointer into them.
    const OrderedJson permissions = row.value(u"permissions");
    if (!permissions.isObject() || !isTrue(permissions.find(u"view")))
        return false;
    const QString product = textOf(row, u"product");
    // This relies on the mark set by `marked`, so a raw row of the founder's personal account must
    // be marked before it is tested.
    if (product == u"money" && isTrue(row.find(u"founder_personal_allowed")))
        return true;
    if (product != u"enterprise")
        return false;
    const OrderedJson *owned = row.find(u"is_zorvane_owned");
    // Ownership may come as true or as the number 1; 0, 1.0 and "1" do not count.
    return isTrue(owned) || (owned && isIntegerLiteral(*owned) && owned->numberText() == u"1");
}

void MoneyAccountsProvider::bindContext(const std::optional<QString> &id, qint64 version,
                                        const std::optional<OrderedJson> &detail)
{
    // The active id, version and detail change together with the client's binding, so later
    // requests go out under the account this holder reports. The detail is marked here, which
    // again needs the metadata applied beforehand.
    activeAccountId_ = id;
    contextVersion_ = version;
    activeDetail_.reset();
    if (detail)
        activeDetail_ = marked(*detail);
    client_.bindBusinessAccount(id, version);
}

MoneyAccountsProvider::Snapshot MoneyAccountsProvider::snapshot() const
{
    // A silent refresh compares two of these to decide whether listeners need to hear of it. The
    // loading flags are left out, so they alone never count as a difference.
    Snapshot snap;
    snap.accounts = accounts_;
    snap.activeAccountId = activeAccountId_;
    snap.contextVersion = contextVersion_;
    snap.professional = professionalMode();
    snap.canCreate = canCreatePersonalAccount();
    snap.error = error_;
    snap.detail = activeDetail_;
    return snap;
}

void MoneyAccountsProvider::bindActor(const std::optional<QString> &actorId, bool root, bool professionalAgent,
                                      qint64 sessionEpoch)
{
    // Roles mean nothing without an actor. Clearing them before the comparison makes a second
    // sign-out with different role flags a repeat, not a change.
    if (!actorId) {
        root = false;
        professionalAgent = false;
    }
    if (disposed_)
        return;
    // An identical binding keeps the loaded accounts and any read under way. `bound_` lets the
    // very first call through even when it has no actor and so equals the initial state.
    if (bound_ && actorId == actorId_ && sessionEpoch_ == sessionEpoch && root == isRoot_
        && professionalAgent == agentFromSession_)
        return;
    bound_ = true;
    actorId_ = actorId;
    sessionEpoch_ = sessionEpoch;
    isRoot_ = root;
    agentFromSession_ = professionalAgent;
    agentFromMetadata_ = false;
    canCreatePersonal_ = true;
    founderPersonalAccountId_.reset();
    activeAccountId_.reset();
    activeDetail_.reset();
    error_.reset();
    contextVersion_ = 0;
    accounts_.clear();
    // The flags are lowered by hand because coroutines of the previous generation return without
    // touching them; a flag left up would block later refreshes or switches.
    loading_ = false;
    silentRefreshRunning_ = false;
    selecting_ = false;
    ++generation_;

    // The client loses the old account before listeners are told, so a request they send in
    // response does not go out under it.
    client_.bindBusinessAccount(std::nullopt, 0);
    client_.setAccountContextPending(actorId.has_value());
    notify();
    if (actorId) {
        // The task is not awaited: the refresh runs on by itself and reports through `changed`.
        QCoro::Task<void> running = refresh(false);
        Q_UNUSED(running);
    }
}

void MoneyAccountsProvider::refreshVisible()
{
    QCoro::Task<void> running = refresh(false);
    Q_UNUSED(running);
}

QCoro::Task<void> MoneyAccountsProvider::refresh(bool silent)
{
    // While a switch is under way no refresh starts, so the switch answer cannot be overwritten by
    // an older context.
    if (disposed_ || !actorId_ || selecting_)
        co_return;
    // A silent refresh gives way to any refresh already running. A visible one does not: it raises
    // the serial below, and the earlier read drops its answer.
    if (silent && (loading_ || silentRefreshRunning_))
        co_return;
    const qint64 generation = generation_;
    const qint64 serial = ++refreshSerial_;
    const QString actor = *actorId_;
    // The holder may go while a read is out (its app closing cancels the
    // read and resumes this): nothing of it is touched once it is gone.
    QPointer<MoneyAccountsProvider> self(this);
    const auto current = [this, self, generation, serial] {
        // `self` is tested first, because the other members cannot be read once the holder is
        // destroyed.
        return self && !disposed_ && generation == generation_ && serial == refreshSerial_;
    };

    // A visible refresh that replaces a silent one lowers the silent flag here, since the replaced
    // read returns early and will not.
    silentRefreshRunning_ = silent;
    if (!silent) {
        loading_ = true;
        notify();
    }
    // The state is recorded before any answer is applied, for the comparison at the end.
    const Snapshot before = snapshot();

    try {
        // A root operator without an active account reads the context first,
        // bypassing any cache.
        std::optional<OrderedJson> rootContext;
        if (isRoot_ && !activeAccountId_) {
            const RequestOptions options = readOptions(actor, true);
            const HttpResponse answer = co_await client_.get(contextPath, OrderedJson(), options);
            if (!current())
                co_return;
            const OrderedJson payload = payloadOf(answer);
            Context context = readContext(payload);
            // An active id without its detail cannot be checked against the professional rules, so
            // the refresh fails.
            if (context.id && !context.detail)
                throw MoneyAnswerError("Missing active account detail");
            applyMetadata(payload, payload);
            // Outside professional mode any detail is kept; within it the account must qualify.
            // Otherwise the id and detail are dropped but the version is still bound.
            const bool keep = context.detail && (!professionalMode() || isProfessionalAccount(marked(*context.detail)));
            if (!keep) {
                context.id.reset();
                context.detail.reset();
            }
            bindContext(context.id, context.version, context.detail);
            notify();
            // The payload is kept so that the fallback path below need not read the context a
            // second time.
            rootContext = payload;
        }

        std::optional<OrderedJson> bootstrap;
        if (bootstrapSupported_) {
            bool missing = false;
            try {
                const RequestOptions options = readOptions(actor, false);
                const HttpResponse answer = co_await client_.get(bootstrapPath, OrderedJson(), options);
                if (!current())
                    co_return;
                bootstrap = payloadOf(answer);
            } catch (const TransportFailure &failure) {
                // Any other failure goes to the outer handler; only a bootstrap read that is not
                // offered leads to the separate reads.
                if (!isMissingBootstrap(failure))
                    throw;
                missing = true;
            }
            // The failed read also resumed after a wait, so the holder is tested again before a
            // member is written.
            if (!current())
                co_return;
            if (missing) {
                qDebug().noquote() << "[ZORVANE] money bootstrap not offered; reading accounts and context";
                // Later refreshes go straight to the separate reads; `bindActor` does not turn the
                // bootstrap back on.
                bootstrapSupported_ = false;
            }
        }

        OrderedJson listAnswer;
        OrderedJson contextMap;
        // The bootstrap carries the account list and, nested in it, the context. Without it the
        // two come from separate reads, with the holder tested after each.
        if (bootstrap) {
            listAnswer = *bootstrap;
            const OrderedJson *context = bootstrap->find(u"context");
            if (!context || !context->isObject())
                throw MoneyAnswerError("Invalid bootstrap context");
            contextMap = *context;
        } else {
            const RequestOptions options = readOptions(actor, false);
            const HttpResponse list = co_await client_.get(accountsPath, OrderedJson(), options);
            if (!current())
                co_return;
            listAnswer = payloadOf(list);
            if (rootContext) {
                contextMap = *rootContext;
            } else {
                const RequestOptions contextOptions = readOptions(actor, false);
                const HttpResponse context = co_await client_.get(contextPath, OrderedJson(), contextOptions);
                if (!current())
                    co_return;
                contextMap = payloadOf(context);
            }
        }

        // The whole answer is checked before anything of it is kept.
        Context context = readContext(contextMap);
        const OrderedJson *items = listAnswer.find(u"accounts");
        if (!items || !items->isArray())
            throw MoneyAnswerError("Invalid account list");
        // One bad row rejects the whole list: nine good rows and one without an `account_id` store
        // nothing.
        for (const OrderedJson &item : items->elements()) {
            if (!item.isObject() || textOf(item, u"account_id").isEmpty())
                throw MoneyAnswerError("Invalid account row");
        }

        // The metadata must come first: `professionalMode`, `marked` and the filter below are all
        // evaluated against this answer, not the previous one.
        applyMetadata(listAnswer, contextMap);
        const bool professional = professionalMode();
        QList<OrderedJson> rows;
        for (const OrderedJson &item : items->elements()) {
            OrderedJson row = marked(item);
            // In professional mode a personal "money" row is left out unless it is the founder's,
            // as is an enterprise row without the view permission.
            if (!professional || isProfessionalAccount(row))
                rows.append(std::move(row));
        }
        accounts_ = rows;
        if (professional && context.id) {
            bool listed = false;
            for (const OrderedJson &row : std::as_const(accounts_))
                listed = listed || textOf(row, u"account_id") == *context.id;
            // In professional mode an active account that the filter removed is not bound, so the
            // active account is always one of the listed ones.
            if (!listed) {
                context.id.reset();
                context.detail.reset();
            }
        }
        bindContext(context.id, context.version, context.detail);
        error_.reset();
    } catch (...) {
        // A failure of an outdated read is ignored, because a newer one now owns the flags and the
        // error.
        if (!current())
            co_return;
        qDebug().noquote() << "[ZORVANE] money accounts not loaded";
        // In professional mode a failed read withdraws the accounts, as the assignment could not
        // be confirmed. Otherwise the previous list and active account stay.
        if (professionalMode()) {
            accounts_.clear();
            bindContext(std::nullopt, contextVersion_, std::nullopt);
        }
        // A silent failure stays quiet for an ordinary user who still has an active account, since
        // what is on screen remains usable.
        if (!silent || professionalMode() || !activeAccountId_)
            error_ = loadFailedText;
    }

    if (!current())
        co_return;
    loading_ = false;
    silentRefreshRunning_ = false;
    // A visible refresh has to announce that loading ended; a silent one speaks only when
    // something in the snapshot changed.
    if (!silent || snapshot() != before)
        notify();
}

QCoro::Task<bool> MoneyAccountsProvider::selectAccount(QString accountId)
{
    // A visible refresh or another switch holds `loading_` and blocks this one, and choosing the
    // account already active sends nothing and returns false.
    if (loading_ || !actorId_ || (activeAccountId_ && *activeAccountId_ == accountId))
        co_return false;
    if (professionalMode()) {
        bool listed = false;
        for (const OrderedJson &row : std::as_const(accounts_))
            listed = listed || textOf(row, u"account_id") == accountId;
        // An account outside the filtered list is turned down locally, without a request.
        if (!listed) {
            error_ = notAssignedText;
            notify();
            co_return false;
        }
    }
    const qint64 generation = generation_;
    QPointer<MoneyAccountsProvider> self(this);
    // A silent refresh may still be out, as it does not raise `loading_`. Moving the serial
    // discards its answer, and its flag is lowered here because it will return early.
    ++refreshSerial_;
    silentRefreshRunning_ = false;
    selecting_ = true;
    loading_ = true;
    error_.reset();
    notify();

    try {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("account_id"), accountId);
        body.set(QStringLiteral("context_version"), OrderedJson::integer(contextVersion_));
        RequestOptions options;
        options.extras.expectedActorId = *actorId_;
        const HttpResponse answer = co_await WalletReader::post(client_, contextPath, std::move(body), std::move(options));
        // The generation is enough here: with `selecting_` and `loading_` raised, neither a
        // refresh nor a second switch can start meanwhile.
        if (!self || generation != generation_)
            co_return false;
        const Context context = readContext(payloadOf(answer));
        // The service must confirm the very account asked for; an answer with no active account
        // fails as well.
        if (context.id != accountId)
            throw MoneyAnswerError("Different account selected");
        if (professionalMode() && (!context.detail || !isProfessionalAccount(marked(*context.detail))))
            throw MoneyAnswerError("Invalid company assignment");
        // The list row is replaced by the fresh detail, so the list and the active account show
        // the same data.
        if (context.detail) {
            for (OrderedJson &row : accounts_) {
                if (textOf(row, u"account_id") == accountId)
                    row = marked(*context.detail);
            }
        }
        // Raising the generation makes work begun under the previous account outdated, such as a
        // family operation that recorded the old value.
        ++generation_;
        bindContext(context.id, context.version, context.detail);
        if (disposed_)
            co_return true;
        selecting_ = false;
        loading_ = false;
        notify();
        co_return true;
    } catch (...) {
        if (!self || generation != generation_)
            co_return false;
        qDebug().noquote() << "[ZORVANE] money account not switched";
        // In professional mode a failed switch leaves no active account and an empty list until a
        // refresh succeeds. An ordinary user keeps the previous account and sees the error.
        if (professionalMode()) {
            accounts_.clear();
            bindContext(std::nullopt, contextVersion_, std::nullopt);
        }
        error_ = switchFailedText;
        if (!disposed_) {
            selecting_ = false;
            loading_ = false;
            notify();
        }
    }
    co_return false;
}

QCoro::Task<MoneyAccountsProvider::CreateResult> MoneyAccountsProvider::create(QString label, QString pin,
                                                                               QString idempotencyKey)
{
    if (!actorId_ || !canCreatePersonalAccount()) {
        error_ = createForbiddenText;
        notify();
        co_return CreateResult::Refused;
    }
    // The dialog lets neither through; nothing is sent for them.
    if (label.trimmed().isEmpty() || !isValidTransactionPin(pin) || idempotencyKey.isEmpty())
        co_return CreateResult::Refused;
    const qint64 generation = generation_;
    QPointer<MoneyAccountsProvider> self(this);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("label"), label);
    body.set(QStringLiteral("pin"), pin);
    // The opening's own key, kept by the sheet for a resend of the same
    // opening.
    body.set(QStringLiteral("idempotency_key"), idempotencyKey);
    pin.fill(QLatin1Char('0'));
    pin.clear();
    WriteRequest request;
    request.path = accountsPath;
    request.body = std::move(body);
    request.actorId = *actorId_;
    request.notConfirmedText = createUncertainText;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    // If the actor changed or an account switch completed during the wait, the outcome no longer
    // belongs to this state, and no message is set.
    if (!self || generation != generation_)
        co_return CreateResult::Abandoned;
    // An opening that is held counts as created too, so the caller does not take it for a failure
    // and ask again.
    if (outcome.isApplied() || outcome.isHeld()) {
        co_await refresh(false);
        if (!self)
            co_return CreateResult::Abandoned;
        // Recorded, and not opened yet: what the service said is shown.
        if (outcome.isHeld() && generation == generation_) {
            // The text is set after the refresh because a successful refresh clears `error_`.
            error_ = outcome.text();
            notify();
        }
        co_return CreateResult::Created;
    }
    // A refusal is final and shows the service's own text. Any other outcome leaves it open
    // whether the account exists, so the user is asked to refresh before a new request.
    error_ = outcome.isRefused() ? outcome.text() : createUncertainText;
    notify();
    co_return outcome.isRefused() ? CreateResult::Refused : CreateResult::Uncertain;
}

std::optional<OrderedJson> MoneyAccountsProvider::activeAccountRow() const
{
    // The detail of the active context is preferred to the list row, which only stands in when the
    // context came without one. An id found in neither place gives no row.
    if (activeDetail_)
        return activeDetail_;
    if (!activeAccountId_)
        return std::nullopt;
    for (const OrderedJson &row : accounts_) {
        if (textOf(row, u"account_id") == *activeAccountId_)
            return row;
    }
    return std::nullopt;
}

std::optional<QJsonObject> MoneyAccountsProvider::activeAccount() const
{
    const std::optional<OrderedJson> row = activeAccountRow();
    if (!row)
        return std::nullopt;
    return row->toQJson().toObject();
}

QList<OrderedJson> MoneyAccountsProvider::activeAccountPositions() const
{
    QList<OrderedJson> positions;
    // Positions are read from the detail alone; without it the list is empty, even if a row for
    // the account exists.
    if (!activeDetail_)
        return positions;
    const OrderedJson *list = activeDetail_->find(u"positions");
    if (!list || !list->isArray())
        return positions;
    for (const OrderedJson &item : list->elements()) {
        if (item.isObject())
            positions.append(item);
    }
    return positions;
}

std::optional<QString> MoneyAccountsProvider::activeAppearanceTier() const
{
    const std::optional<OrderedJson> row = activeAccountRow();
    // A tier is given only for an account whose status is "active" and that is not under an
    // administrative hold; a missing status gives none.
    if (!row || textOf(*row, u"status") != u"active" || isTrue(row->find(u"administrative_hold")))
        return std::nullopt;
    const OrderedJson *tier = row->find(u"tier_code");
    if (!tier || !tier->isString())
        return std::nullopt;
    return tier->toString();
}

void MoneyAccountsProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    // Moving the generation makes the coroutines still waiting drop their answers, and the
    // disconnect removes every listener of `changed`. The object itself stays alive, and a second
    // call does nothing.
    ++generation_;
    disconnect(this, &MoneyAccountsProvider::changed, nullptr, nullptr);
}

QVariantList MoneyAccountsProvider::accountsValue() const
{
    QVariantList rows;
    for (const OrderedJson &row : accounts_)
        rows.append(variantOf(row));
    return rows;
}

QVariantMap MoneyAccountsProvider::activeAccountValue() const
{
    const std::optional<OrderedJson> row = activeAccountRow();
    // No active account gives an empty map, not a null value.
    return row ? variantOf(*row) : QVariantMap();
}
