#include "enterprise_revenue_screen_state.h"

#include "foundation/shell/exact_money.h"

#include "enterprise_revenue_service.h"
#include "revenue_activation_review.h"
#include "revenue_rules.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "platform/preferences_store.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using RevenueRules::text;

namespace {

const QString contextChanged = QStringLiteral("Le contexte a changé. Reprenez cette action.");
const QString refreshFailed = QStringLiteral("Actualisation impossible. Les dernières affectations restent affichées.");
const QString activationReason =
    QStringLiteral("Activation des comptes recettes Zorvane 21–50 et de leurs circuits USD/CDF.");

QString currencyShown(const QString &currency)
{
    return currency == u"CDF" ? QStringLiteral("FC") : currency;
}

QVariantMap button(const QString &action, const QString &argument, const QString &label, const QString &icon,
                   bool enabled, const QString &key = QString())
{
    return {{QStringLiteral("action"), action},   {QStringLiteral("argument"), argument},
            {QStringLiteral("text"), label},      {QStringLiteral("icon"), icon},
            {QStringLiteral("enabled"), enabled}, {QStringLiteral("key"), key.isEmpty() ? action + u'-' + argument : key}};
}

QVariantMap panel(const QString &key, const QString &title, const QString &body, const QVariantList &buttons = {},
                  const QVariantList &rows = {})
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("title"), title},
            {QStringLiteral("text"), body},
            {QStringLiteral("buttons"), buttons},
            {QStringLiteral("rows"), rows}};
}

QString elided(const QString &value, int max = 60)
{
    const QList<uint> points = value.toUcs4();
    if (points.size() <= max)
        return value;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), max - 1) + u'…';
}

QVariantList elidedItems(QVariantList items)
{
    for (QVariant &item : items) {
        QVariantMap map = item.toMap();
        map.insert(QStringLiteral("text"), elided(map.value(QStringLiteral("text")).toString()));
        item = map;
    }
    return items;
}

} // namespace

EnterpriseRevenueScreenState::EnterpriseRevenueScreenState(QObject *parent)
    : EnterpriseRevenueScreenState(
          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
          WalletApp::current() ? WalletApp::current()->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts) : nullptr,
          WalletApp::current() ? &WalletApp::current()->client() : nullptr,
          WalletApp::current() ? WalletApp::current()->preferences() : nullptr, parent)
{
}

EnterpriseRevenueScreenState::EnterpriseRevenueScreenState(AuthProvider *auth, MoneyAccountsHolder *accounts,
                                                           HttpClient *client, PreferencesStore *preferences,
                                                           QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , accounts_(accounts)
    , accountsObject_(dynamic_cast<QObject *>(accounts))
    , client_(client)
    , preferences_(preferences)
{
    if (client)
        service_ = std::make_shared<EnterpriseRevenueService>(*client);
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(noticeMs);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        noticeFollow_ = false;
        Q_EMIT changed();
    });
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &EnterpriseRevenueScreenState::applyScope);
    if (accounts_ && accountsObject_)
        accounts_->listen(this, [this] { applyScope(); });
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &EnterpriseRevenueScreenState::applyScope);
    QPointer<AuthProvider> watched = auth;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [watched]() -> const AuthProvider * { return watched.data(); },
        [this]() -> QCoro::Task<void> { return refreshPageInBackground(); });
    applyScope();
}

EnterpriseRevenueScreenState::~EnterpriseRevenueScreenState()
{
    // An open dialog's values (a PIN among them) go with the screen.
    form_.reset();
}

void EnterpriseRevenueScreenState::setInitialTab(int tab)
{
    if (tab == initialTab_)
        return;
    initialTab_ = tab;
    tabIndex_ = std::clamp(tab, 0, 4);
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::setAccount(const QString &account)
{
    const std::optional<QString> value = account.isEmpty() ? std::nullopt : std::optional<QString>(account);
    if (value == account_)
        return;
    account_ = value;
    tabIndex_ = std::clamp(initialTab_, 0, 4);
    Q_EMIT changed();
}

bool EnterpriseRevenueScreenState::rootRole() const
{
    return auth_ && auth_->isAuthenticated() && !auth_->userIdText().isEmpty()
        && AppPermissions::isRoot(AppPermissions::parseRole(auth_->userTypeText()));
}

QString EnterpriseRevenueScreenState::actorNow() const
{
    return auth_ ? auth_->userIdText() : QString();
}

QString EnterpriseRevenueScreenState::currentScope() const
{
    QStringList parts;
    parts << actorNow() << (auth_ ? auth_->userTypeText() : QString());
    parts << (accounts_ ? accounts_->sourceAccountId().value_or(QString()) : QString());
    parts << QString::number(accounts_ ? accounts_->contextVersion() : 0);
    parts << QString::number(client_ ? client_->sessionEpoch() : 0);
    return parts.join(u'|');
}

void EnterpriseRevenueScreenState::applyScope()
{
    const QString scope = currentScope();
    if (scopeKey_ == scope)
        return;
    scopeKey_ = scope;
    tabIndex_ = std::clamp(initialTab_, 0, 4);
    const QString actor = actorNow();
    actorId_ = actor.isEmpty() ? std::nullopt : std::optional<QString>(actor);
    ++generation_;
    moneyAccounts_.clear();
    routes_.clear();
    statementTargets_.clear();
    bankCommissions_.clear();
    agencyCommissions_.clear();
    commissionAccounts_.clear();
    fxPositions_.clear();
    circuitEnabled_ = false;
    preflight_.reset();
    pendingFx_.reset();
    preview_.reset();
    reserveSearch_.clear();
    visibleReserves_ = reservePage;
    errorText_.reset();
    loading_ = rootRole();
    loaded_ = false;
    refreshing_ = false;
    // Dialogs and the sheet of the old scope end without a result.
    if (form_) {
        form_.reset();
        ++formSerial_;
    }
    activationOpen_ = false;
    sheet_.reset();
    if (rootRole()) {
        const int generation = generation_;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                reload(false);
        });
    }
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::setTabIndex(int tab)
{
    tab = std::clamp(tab, 0, 4);
    if (tab == tabIndex_)
        return;
    tabIndex_ = tab;
    Q_EMIT changed();
}

QString EnterpriseRevenueScreenState::tabKey() const
{
    return QStringLiteral("enterprise-tabs:") + scopeKeyText() + u':' + QString::number(initialTab_) + u':' + account();
}

void EnterpriseRevenueScreenState::showNotice(const QString &value, bool follow)
{
    notice_ = value;
    noticeFollow_ = follow;
    // With its action the notice stays until it is used or dismissed.
    if (follow)
        noticeTimer_.stop();
    else
        noticeTimer_.start();
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::dismissNotice()
{
    noticeTimer_.stop();
    notice_.clear();
    noticeFollow_ = false;
    Q_EMIT changed();
}

// ---- load

void EnterpriseRevenueScreenState::refresh()
{
    reload(false);
}

QCoro::Task<void> EnterpriseRevenueScreenState::refreshPageInBackground()
{
    if (busy_)
        co_return;
    co_await reload(true);
}

QCoro::Task<void> EnterpriseRevenueScreenState::reload(bool silent)
{
    if (refreshing_ || !actorId_ || !rootRole() || !service_)
        co_return;
    QPointer<EnterpriseRevenueScreenState> self(this);
    const QString scope = scopeKeyText();
    const QString actor = *actorId_;
    const int generation = ++generation_;
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    PreferencesStore *preferences = preferences_;
    refreshing_ = true;
    loading_ = !loaded_;
    errorText_.reset();
    Q_EMIT changed();

    std::exception_ptr failure;
    EnterpriseRevenueLoad answer;
    std::optional<QString> stored;
    try {
        answer = co_await service->load();
        if (self && preferences)
            stored = preferences->stringValue(RevenueRules::fxPendingKeyPrefix + actor);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || scopeKey_ != scope || generation_ != generation)
        co_return;
    if (!failure) {
        routes_ = RevenueRules::rows(answer.revenue, QStringLiteral("routes"));
        statementTargets_ = RevenueRules::texts(answer.revenue, QStringLiteral("statement_target_ids"));
        bankCommissions_ = RevenueRules::rows(answer.revenue, QStringLiteral("bank_commissions"));
        agencyCommissions_ = RevenueRules::rows(answer.revenue, QStringLiteral("agency_commissions"));
        commissionAccounts_ = RevenueRules::rows(answer.revenue, QStringLiteral("commission_accounts"));
        const QVariant enabled = answer.revenue.value(QStringLiteral("enabled"));
        circuitEnabled_ = enabled.typeId() == QMetaType::Bool && enabled.toBool();
        moneyAccounts_ = RevenueRules::rows(answer.accounts, QStringLiteral("accounts"));
        fxPositions_ = RevenueRules::rows(answer.fx, QStringLiteral("positions"));
        preview_ = answer.preview;
        loaded_ = true;
        // What a write left unconfirmed was read again with the rest.
        service->releaseUnsettled();
        // A stored value of another operator, or unreadable, is left alone.
        if (const std::optional<QVariantMap> record = RevenueRules::pendingRecord(stored, actor))
            pendingFx_ = record;
    } else if (!loaded_) {
        errorText_ = RevenueRules::failureText(failure);
    } else if (!silent) {
        showNotice(refreshFailed);
    }
    loading_ = false;
    refreshing_ = false;
    Q_EMIT changed();
}

// ---- form dialog

void EnterpriseRevenueScreenState::openForm(const QString &title, QList<Field> fields, const QString &description,
                                            FormDone done)
{
    Form form;
    form.title = title;
    form.description = description;
    for (const Field &field : fields) {
        QString first;
        if (field.items && !field.items->isEmpty())
            first = field.items->first().toMap().value(QStringLiteral("value")).toString();
        form.values.insert(field.key, field.items ? first : QString());
    }
    form.fields = std::move(fields);
    form.scope = scopeKeyText();
    form.done = std::move(done);
    form_ = std::move(form);
    ++formSerial_;
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::openPin(const QString &title, const QString &message,
                                           std::function<void(QString)> done)
{
    Field pin;
    pin.key = QStringLiteral("pin");
    pin.label = QStringLiteral("Votre PIN transactionnel");
    pin.pin = true;
    pin.numeric = true;
    pin.required = true;
    openForm(title, {pin}, message, [done](FormResult result) {
        if (result)
            done(result->value(QStringLiteral("pin")).toString());
    });
}

QString EnterpriseRevenueScreenState::formTitle() const
{
    return form_ ? form_->title : QString();
}

QString EnterpriseRevenueScreenState::formDescription() const
{
    return form_ ? form_->description : QString();
}

QString EnterpriseRevenueScreenState::formMainText() const
{
    return form_ && form_->fields.isEmpty() ? QStringLiteral("Fermer") : QStringLiteral("Continuer");
}

QVariantList EnterpriseRevenueScreenState::formFields() const
{
    QVariantList out;
    if (!form_)
        return out;
    int index = 0;
    for (const Field &field : form_->fields) {
        const QString value = form_->values.value(field.key).toString();
        QVariantList items = field.items.value_or(QVariantList());
        int current = 0;
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).toMap().value(QStringLiteral("value")).toString() == value)
                current = i;
        out.append(QVariantMap{
            {QStringLiteral("key"), field.key},
            {QStringLiteral("label"), field.label},
            {QStringLiteral("choice"), field.items.has_value()},
            {QStringLiteral("items"), items},
            {QStringLiteral("currentIndex"), current},
            {QStringLiteral("pin"), field.pin},
            {QStringLiteral("numeric"), field.numeric},
            {QStringLiteral("hint"), field.hint},
            {QStringLiteral("maxLength"), field.pin ? 4 : (field.maxLength > 0 ? field.maxLength : 32767)},
            {QStringLiteral("counter"), field.maxLength > 0},
            // A PIN is never handed back to the view.
            {QStringLiteral("value"), field.pin ? QString() : value},
            {QStringLiteral("error"), form_->errors.value(field.key).toString()},
            {QStringLiteral("index"), index++},
        });
    }
    return out;
}

void EnterpriseRevenueScreenState::setFormValue(const QString &key, const QString &value)
{
    if (!form_)
        return;
    for (const Field &field : std::as_const(form_->fields)) {
        if (field.key != key)
            continue;
        if (field.items) {
            // Only one of the choices offered.
            for (const QVariant &item : std::as_const(*field.items))
                if (item.toMap().value(QStringLiteral("value")).toString() == value)
                    form_->values.insert(key, value);
            return;
        }
        if (field.pin) {
            // Only ASCII digits, at most four.
            if (value.size() > 4)
                return;
            for (const QChar c : value)
                if (c < u'0' || c > u'9')
                    return;
        }
        QString typed = value;
        if (field.maxLength > 0) {
            const QList<uint> points = typed.toUcs4();
            if (points.size() > field.maxLength)
                typed = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), field.maxLength);
        }
        form_->values.insert(key, typed.trimmed());
        return;
    }
}

void EnterpriseRevenueScreenState::acceptForm()
{
    if (!form_)
        return;
    if (form_->scope != scopeKeyText()) {
        cancelForm();
        return;
    }
    QVariantMap errors;
    for (const Field &field : std::as_const(form_->fields)) {
        if (field.items)
            continue;
        const QString error = RevenueRules::fieldError(form_->values.value(field.key).toString(), field.required,
                                                       field.pin, field.minLength);
        if (!error.isEmpty())
            errors.insert(field.key, error);
    }
    if (!errors.isEmpty()) {
        form_->errors = errors;
        Q_EMIT changed();
        return;
    }
    const QVariantMap values = form_->values;
    const FormDone done = form_->done;
    form_.reset();
    ++formSerial_;
    Q_EMIT changed();
    if (done)
        done(values);
}

void EnterpriseRevenueScreenState::cancelForm()
{
    if (!form_)
        return;
    const FormDone done = form_->done;
    form_.reset();
    ++formSerial_;
    Q_EMIT changed();
    if (done)
        done(std::nullopt);
}

// ---- the confirmed action

void EnterpriseRevenueScreenState::perform(Action action)
{
    if (busy_ || form_)
        return;
    if (!actorId_ || !rootRole())
        return;
    const QString scope = scopeKeyText();
    const QString actor = *actorId_;
    openPin(action.title, action.message, [this, action, scope, actor](QString pin) {
        if (scopeKeyText() != scope || actorNow() != actor) {
            showNotice(contextChanged);
            return;
        }
        if (busy_)
            return;
        doPerform(action, pin, scope, actor);
        pin.fill(u'0');
    });
}

QCoro::Task<void> EnterpriseRevenueScreenState::doPerform(Action action, QString pin, QString scope, QString actor)
{
    QPointer<EnterpriseRevenueScreenState> self(this);
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    PreferencesStore *preferences = preferences_;
    const QString recordKey = RevenueRules::fxPendingKeyPrefix + actor;
    // A resume: the record was held before this attempt, so an earlier
    // attempt may have reached the service.
    const bool resuming = action.fx && pendingFx_.has_value();
    busy_ = true;
    Q_EMIT changed();

    // A new movement goes under the key the door draws for it (a resumed
    // one under the key of its record).
    const QString item = EnterpriseRevenueService::itemFamily + action.path;
    if (action.fx && action.body.value(QStringLiteral("idempotency_key")).toString().isEmpty()) {
        QString key;
        if (service) {
            try {
                QCoro::Task<QString> keying = service->fxKey(action.path, action.body, actor, item);
                key = co_await std::move(keying);
            } catch (...) {
            }
        }
        if (!self)
            co_return;
        if (key.isEmpty() || scopeKey_ != scope) {
            pin.fill(u'0');
            if (key.isEmpty())
                showNotice(RevenueRules::genericFailure);
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
        action.body.insert(QStringLiteral("idempotency_key"), key);
    }
    if (action.fx) {
        const QVariantMap record{{QStringLiteral("actor_id"), actor}, {QStringLiteral("payload"), action.body}};
        const QString json =
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Compact));
        // Written and read back before anything is sent.
        const bool written = preferences && preferences->setString(recordKey, json)
            && preferences->stringValue(recordKey) == json;
        if (!written) {
            pin.fill(u'0');
            showNotice(RevenueRules::genericFailure);
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
        pendingFx_ = record;
        Q_EMIT changed();
    }

    QVariantMap body = action.body;
    body.insert(action.fx ? QStringLiteral("transaction_pin") : QStringLiteral("pin"), pin);
    pin.fill(u'0');
    // The write is held on what it acts on (`item`: its route, the path and
    // the route or account it names), until the screen has read it again.
    WriteOutcome outcome = WriteOutcome::refused(RevenueRules::genericFailure);
    if (service) {
        QCoro::Task<WriteOutcome> sending = service->send(action.path, body, actor, item);
        outcome = co_await std::move(sending);
    }
    body.clear();

    bool recordGone = false;
    if (action.fx && preferences) {
        // The record goes once the service has settled the movement: an
        // answer, or a definite refusal. A refusal of the PIN or the session
        // says nothing of an earlier attempt, so a resume keeps its record.
        const std::optional<int> status = outcome.isApplied() || outcome.isHeld() ? std::optional<int>(200)
            : outcome.isRefused()                                                 ? outcome.statusCode()
                                                                                  : std::nullopt;
        bool settled = RevenueRules::fxSettled(status);
        if (outcome.isRefused() && resuming && status && (*status == 401 || *status == 403))
            settled = false;
        if (settled)
            recordGone = preferences->remove(recordKey);
    }
    if (!self)
        co_return;
    if (scopeKey_ != scope) {
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }
    if (outcome.isRefused()) {
        if (recordGone)
            pendingFx_.reset();
        showNotice(outcome.text().isEmpty() ? RevenueRules::genericFailure : outcome.text());
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }
    if (outcome.isNotConfirmed()) {
        // Not a failure: the result is to be checked on the data read again.
        showNotice(outcome.text());
        Q_EMIT changed();
        co_await reload(false);
        if (!self)
            co_return;
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }
    if (action.fx)
        pendingFx_.reset();
    preflight_.reset();
    // Held as the client reads it, or by the route's own approval word in
    // its data.
    if (outcome.isHeld() || RevenueRules::waitsForSecondRoot(200, RevenueRules::payload(outcome.answer()))) {
        if (action.path.contains(QStringLiteral("/members")))
            showNotice(QStringLiteral("Demande de mandat enregistrée, en attente d’un autre root. Les accès ne sont pas "
                                      "encore modifiés."),
                       true);
        else
            showNotice(QStringLiteral("Demande enregistrée, en attente d’un autre root. La modification n’est pas encore "
                                      "appliquée."));
    } else {
        const QString message = text(RevenueRules::payload(outcome.answer()).value(QStringLiteral("message")));
        showNotice(message.isEmpty() ? QStringLiteral("Action confirmée.") : message);
    }
    Q_EMIT changed();
    co_await reload(false);
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
}

// ---- buttons

void EnterpriseRevenueScreenState::trigger(const QString &action, const QString &argument)
{
    if (!rootRole())
        return;
    const QVariantList kept = routes();
    const auto routeAt = [&kept](const QString &index) {
        bool ok = false;
        const int i = index.toInt(&ok);
        return ok && i >= 0 && i < kept.size() ? kept.at(i).toMap() : QVariantMap();
    };
    if (action == u"balances") {
        Q_EMIT navigationRequested(QStringLiteral("/root/revenue-accounts"));
    } else if (action == u"consult") {
        Q_EMIT navigationRequested(QStringLiteral("/root/revenue-accounts/") + QString::fromLatin1(QUrl::toPercentEncoding(argument)));
    } else if (action == u"approvals") {
        Q_EMIT navigationRequested(QStringLiteral("/root/sensitive-approvals"));
    } else if (action == u"members" && tabIndex_ == 1) {
        // "Gestionnaires" of a converted reserve stays available while busy.
        const QVariantMap account = accountById(argument);
        if (!account.isEmpty())
            doMembers(account);
    } else if (busy_) {
        return;
    } else if (action == u"preflight") {
        doPreflight();
    } else if (action == u"circuit") {
        activateCircuit();
    } else if (action == u"assign") {
        const QVariantMap route = routeAt(argument);
        if (!route.isEmpty())
            assignRoute(route);
    } else if (action == u"publish") {
        const QVariantMap route = routeAt(argument);
        if (!route.isEmpty())
            publishRoute(route);
    } else if (action == u"activation") {
        doPrepareActivation();
    } else if (action == u"inspect") {
        const QVariantMap account = accountById(argument);
        if (!account.isEmpty())
            doInspect(account);
    } else if (action == u"members") {
        const QVariantMap account = accountById(argument);
        if (!account.isEmpty())
            doMembers(account);
    } else if (action == u"bank" || action == u"agency") {
        const QVariantList &list = action == u"bank" ? bankCommissions_ : agencyCommissions_;
        bool ok = false;
        const int i = argument.toInt(&ok);
        if (ok && i >= 0 && i < list.size())
            chooseCommission(action == u"bank", list.at(i).toMap());
    } else if (action == u"fund") {
        fund();
    } else if (action == u"resume") {
        resumeFx();
    }
}

QVariantMap EnterpriseRevenueScreenState::accountById(const QString &id) const
{
    for (const QVariant &row : moneyAccounts_)
        if (text(row.toMap().value(QStringLiteral("account_id"))) == id)
            return row.toMap();
    return {};
}

QVariantList EnterpriseRevenueScreenState::routes() const
{
    return RevenueRules::reducedRoutes(routes_);
}

// ---- routes and activation

QCoro::Task<std::optional<QVariantMap>> EnterpriseRevenueScreenState::scopedRead(QString scope, ServiceRead read)
{
    QPointer<EnterpriseRevenueScreenState> self(this);
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    if (!service)
        co_return std::nullopt;
    try {
        QCoro::Task<QVariantMap> reading = read(*service);
        QVariantMap result = co_await std::move(reading);
        if (!self || scopeKey_ != scope)
            co_return std::nullopt;
        co_return result;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
    }
    co_return std::nullopt;
}

QCoro::Task<void> EnterpriseRevenueScreenState::doPreflight()
{
    ServiceRead read = [](const EnterpriseRevenueService &service) {
        return service.read(EnterpriseRevenueService::preflightPath);
    };
    QCoro::Task<std::optional<QVariantMap>> reading = scopedRead(scopeKeyText(), std::move(read));
    const std::optional<QVariantMap> result = co_await std::move(reading);
    if (!result)
        co_return;
    preflight_ = *result;
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::activateCircuit()
{
    if (!preflight_)
        return;
    Action action;
    action.path = QStringLiteral("/v1/root/revenue-accounts/activate");
    action.body = {{QStringLiteral("enabled"), true},
                   {QStringLiteral("preflight_hash"), preflight_->value(QStringLiteral("preflight_hash"))}};
    action.title = QStringLiteral("Publier le circuit");
    action.message = QStringLiteral("Les dépôts deviennent gratuits. Les commissions indiquées sur les devis de retrait "
                                    "suivent les affectations vérifiées.");
    perform(action);
}

void EnterpriseRevenueScreenState::publishRoute(const QVariantMap &route)
{
    const std::optional<qint64> id = RevenueRules::integer(route.value(QStringLiteral("route_id")));
    if (!id) {
        // A route whose id is not a whole number cannot be named to the service.
        showNotice(QStringLiteral("Cette affectation n’a pas d’identifiant valide. Actualisez les données."));
        return;
    }
    Action action;
    action.path = QStringLiteral("/v1/root/revenue-accounts/activate");
    action.body = {{QStringLiteral("route_id"), *id}};
    action.title = QStringLiteral("Publier l’affectation");
    action.message = RevenueRules::revenueLabel(route.value(QStringLiteral("revenue_code"))) + QStringLiteral(" · ")
        + currencyShown(text(route.value(QStringLiteral("currency"))))
        + QStringLiteral("\nLes anciennes recettes resteront attachées à leur affectation initiale.");
    perform(action);
}

void EnterpriseRevenueScreenState::assignRoute(const QVariantMap &route)
{
    const QString code = text(route.value(QStringLiteral("revenue_code")));
    const QString currency = text(route.value(QStringLiteral("currency")));
    const QVariantList candidates = RevenueRules::routeCandidates(code, moneyAccounts_, statementTargets_);
    if (candidates.isEmpty()) {
        showNotice(code == u"account_statement_fee"
                       ? QStringLiteral("Aucune réserve de recettes active et disponible pour les relevés.")
                       : QStringLiteral("Préparez d’abord l’activation des comptes recettes 21–50 et faites-la valider "
                                        "par un autre Root."));
        return;
    }
    const std::optional<qint64> version = RevenueRules::integer(route.value(QStringLiteral("version")));
    if (!version) {
        showNotice(QStringLiteral("La version de cette affectation est illisible. Actualisez les données."));
        return;
    }
    Field choice;
    choice.key = QStringLiteral("account_id");
    choice.label = QStringLiteral("Compte Enterprise");
    choice.items = elidedItems(RevenueRules::accountItems(candidates));
    choice.required = true;
    const QString label = RevenueRules::revenueLabel(code);
    const qint64 expected = *version;
    openForm(QStringLiteral("Affecter la recette"), {choice},
             label + QStringLiteral(" · ") + currency
                 + QStringLiteral("\nUne nouvelle version sera préparée sans déplacer les anciennes recettes."),
             [this, code, currency, expected, label](FormResult result) {
                 if (!result)
                     return;
                 Action action;
                 action.path = QStringLiteral("/v1/root/revenue-accounts/routes");
                 action.body = {{QStringLiteral("revenue_code"), code},
                                {QStringLiteral("currency"), currency},
                                {QStringLiteral("target_account_id"), result->value(QStringLiteral("account_id"))},
                                {QStringLiteral("expected_version"), expected}};
                 action.title = QStringLiteral("Préparer l’affectation");
                 action.message = label + QStringLiteral(" · ") + currency;
                 perform(action);
             });
}

bool EnterpriseRevenueScreenState::activationPending() const
{
    return preview_ && text(preview_->value(QStringLiteral("status"))) == u"pending";
}

QString EnterpriseRevenueScreenState::activationTitle() const
{
    const QString status = preview_ ? text(preview_->value(QStringLiteral("status"))) : QString();
    if (status == u"active")
        return QStringLiteral("Comptes recettes actifs");
    if (status == u"pending")
        return QStringLiteral("En double validation");
    return QStringLiteral("Préparer l’activation des recettes");
}

QStringList EnterpriseRevenueScreenState::activationBlockers() const
{
    return preview_ ? RevenueRules::texts(*preview_, QStringLiteral("blockers")) : QStringList();
}

bool EnterpriseRevenueScreenState::activationCanPropose() const
{
    if (!preview_)
        return false;
    const QVariant eligible = preview_->value(QStringLiteral("eligible"));
    return eligible.typeId() == QMetaType::Bool && eligible.toBool() && RevenueActivation::isReviewable(*preview_);
}

QCoro::Task<void> EnterpriseRevenueScreenState::doPrepareActivation()
{
    if (busy_ || !service_)
        co_return;
    QPointer<EnterpriseRevenueScreenState> self(this);
    const QString scope = scopeKeyText();
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    try {
        QVariantMap result = co_await service->read(EnterpriseRevenueService::previewPath);
        if (!self || scopeKey_ != scope)
            co_return;
        preview_ = result;
        activationOpen_ = true;
        activationScope_ = scope;
        Q_EMIT changed();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
    }
}

void EnterpriseRevenueScreenState::closeActivation(bool propose)
{
    if (!activationOpen_)
        return;
    activationOpen_ = false;
    Q_EMIT changed();
    if (!propose || activationScope_ != scopeKeyText() || !activationCanPropose())
        return;
    Action action;
    action.path = QStringLiteral("/v1/root/revenue-accounts/activation-proposals");
    action.body = {{QStringLiteral("preflight_hash"), preview_->value(QStringLiteral("preflight_hash"))},
                   {QStringLiteral("reason"), activationReason}};
    action.title = QStringLiteral("Proposer l’activation");
    action.message = QStringLiteral("30 comptes, 18 catégories en USD et CDF. Un autre Root doit ensuite valider avec "
                                    "son PIN. Aucun fonds ni mandat ne sera créé.");
    perform(action);
}

// ---- reserves

void EnterpriseRevenueScreenState::setReserveSearch(const QString &value)
{
    if (value == reserveSearch_)
        return;
    reserveSearch_ = value;
    visibleReserves_ = reservePage;
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::showMoreReserves()
{
    visibleReserves_ += reservePage;
    Q_EMIT changed();
}

QString EnterpriseRevenueScreenState::reserveCountLine() const
{
    return QString::number(RevenueRules::matchingReserves(moneyAccounts_, reserveSearch_).size())
        + QStringLiteral(" emplacement(s) visible(s) correspondant à la recherche");
}

QString EnterpriseRevenueScreenState::reserveMoreText() const
{
    const qsizetype hidden = RevenueRules::matchingReserves(moneyAccounts_, reserveSearch_).size() - visibleReserves_;
    return hidden > 0 ? QStringLiteral("Afficher la suite (") + QString::number(hidden) + u')' : QString();
}

QCoro::Task<void> EnterpriseRevenueScreenState::doInspect(QVariantMap account)
{
    const QString scope = scopeKeyText();
    const QVariant owned = account.value(QStringLiteral("is_zorvane_owned"));
    if (text(account.value(QStringLiteral("product"))) == u"enterprise" && owned.typeId() == QMetaType::Bool
        && owned.toBool()) {
        openForm(QStringLiteral("Compte entreprise réservé"), {},
                 RevenueRules::accountLabel(account)
                     + QStringLiteral("\nCet emplacement appartient à la société et ne correspond pas à un compte "
                                      "utilisateur à convertir. Les comptes recettes 21–50 s’activent depuis « Préparer "
                                      "l’activation des recettes », après validation d’un autre Root. Les emplacements "
                                      "banque et cabine suivent leur propre affectation."),
                 {});
        co_return;
    }
    if (!service_)
        co_return;
    QPointer<EnterpriseRevenueScreenState> self(this);
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    try {
        const QString id = text(account.value(QStringLiteral("account_id")));
        QVariantMap result = co_await service->reservePreflight(id);
        if (!self || scopeKey_ != scope)
            co_return;
        const QStringList reasons = RevenueRules::texts(result, QStringLiteral("reasons"));
        openForm(QStringLiteral("Conversion personnelle indisponible"), {},
                 RevenueRules::accountLabel(account)
                     + QStringLiteral("\nCe parcours ne convertit aucune identité personnelle ou professionnelle. Un "
                                      "examen distinct est requis.\n")
                     + reasons.join(u'\n'),
                 {});
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
    }
}

// ---- mandates

QCoro::Task<void> EnterpriseRevenueScreenState::doMembers(QVariantMap account)
{
    const QString scope = scopeKeyText();
    const QString id = text(account.value(QStringLiteral("account_id")));
    ServiceRead read = [id](const EnterpriseRevenueService &service) { return service.members(id); };
    QCoro::Task<std::optional<QVariantMap>> reading = scopedRead(scope, std::move(read));
    const std::optional<QVariantMap> result = co_await std::move(reading);
    if (!result)
        co_return;
    Sheet sheet;
    sheet.account = account;
    sheet.members = RevenueRules::rows(*result, QStringLiteral("members"));
    sheet.scope = scope;
    sheet_ = std::move(sheet);
    Q_EMIT changed();
}

QString EnterpriseRevenueScreenState::sheetTitle() const
{
    return sheet_ ? QStringLiteral("Mandats · ") + text(sheet_->account.value(QStringLiteral("label"))) : QString();
}

QVariantList EnterpriseRevenueScreenState::sheetRows() const
{
    QVariantList out;
    if (!sheet_)
        return out;
    int index = 0;
    for (const QVariant &row : sheet_->members) {
        const QVariantMap member = row.toMap();
        QString name = member.value(QStringLiteral("display_name")).typeId() == QMetaType::QString
            ? member.value(QStringLiteral("display_name")).toString()
            : QString();
        if (name.trimmed().isEmpty())
            name = text(member.value(QStringLiteral("email")));
        if (name.isEmpty())
            name = text(member.value(QStringLiteral("user_id")));
        out.append(QVariantMap{
            {QStringLiteral("title"), name},
            {QStringLiteral("subtitle"), RevenueRules::mandatePermissions(member) + QStringLiteral(" · ")
                 + (RevenueRules::granted(member.value(QStringLiteral("is_active"))) ? QStringLiteral("actif")
                                                                                     : QStringLiteral("révoqué"))},
            {QStringLiteral("removable"), text(member.value(QStringLiteral("role"))) != u"owner"},
            {QStringLiteral("index"), index++},
        });
    }
    return out;
}

void EnterpriseRevenueScreenState::closeSheet()
{
    if (!sheet_)
        return;
    sheet_.reset();
    Q_EMIT changed();
}

void EnterpriseRevenueScreenState::sheetPropose()
{
    if (!sheet_)
        return;
    const Sheet sheet = *sheet_;
    closeSheet();
    if (sheet.scope == scopeKeyText() && !busy_)
        grant(sheet.account, sheet.scope);
}

void EnterpriseRevenueScreenState::sheetRevoke(int index)
{
    if (!sheet_ || index < 0 || index >= sheet_->members.size())
        return;
    const Sheet sheet = *sheet_;
    const QVariantMap member = sheet.members.at(index).toMap();
    closeSheet();
    if (sheet.scope == scopeKeyText() && !busy_ && text(member.value(QStringLiteral("role"))) != u"owner")
        requestRevoke(sheet.account, member, sheet.scope);
}

void EnterpriseRevenueScreenState::grant(const QVariantMap &account, const QString &scope)
{
    Field search;
    search.key = QStringLiteral("search");
    search.label = QStringLiteral("Email ou nom de l’agent");
    search.required = true;
    Field access;
    access.key = QStringLiteral("access");
    access.label = QStringLiteral("Permissions");
    access.required = true;
    access.items = QVariantList{
        QVariantMap{{QStringLiteral("value"), QStringLiteral("view")}, {QStringLiteral("text"), QStringLiteral("Consultation")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("spend")},
                    {QStringLiteral("text"), QStringLiteral("Consultation et sorties")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("approve")},
                    {QStringLiteral("text"), QStringLiteral("Consultation et approbation")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("spend_approve")},
                    {QStringLiteral("text"), QStringLiteral("Consultation, opérations et validation")}}};
    Field reason;
    reason.key = QStringLiteral("reason");
    reason.label = QStringLiteral("Motif de l’affectation");
    reason.required = true;
    reason.maxLength = 1000;
    reason.minLength = 8;
    Field expires;
    expires.key = QStringLiteral("expires_at");
    expires.label = QStringLiteral("Expiration UTC facultative");
    expires.hint = QStringLiteral("AAAA-MM-JJ HH:MM:SS");
    openForm(QStringLiteral("Mandat nominatif"), {search, access, reason, expires},
             QStringLiteral("Root propose les droits sur ce seul compte Zorvane. Un autre root doit approuver avant leur "
                            "activation. L’agent conserve sa propre connexion."),
             [this, account, scope](FormResult result) {
                 if (result && scopeKeyText() == scope)
                     doFindAgents(account, *result, scope);
             });
}

QCoro::Task<void> EnterpriseRevenueScreenState::doFindAgents(QVariantMap account, QVariantMap values, QString scope)
{
    if (!service_)
        co_return;
    QPointer<EnterpriseRevenueScreenState> self(this);
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    QVariantList agents;
    try {
        const QString search = values.value(QStringLiteral("search")).toString();
        QVariantMap result = co_await service->users(search);
        if (!self || scopeKey_ != scope)
            co_return;
        agents = RevenueRules::mandateAgents(RevenueRules::rows(result, QStringLiteral("users")));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && scopeKey_ == scope)
            showNotice(RevenueRules::failureText(failure));
        co_return;
    }
    if (agents.isEmpty()) {
        showNotice(QStringLiteral("Aucun agent Zorvane actif ne correspond à cette recherche."));
        co_return;
    }
    QVariantList items;
    for (const QVariant &row : std::as_const(agents)) {
        const QVariantMap user = row.toMap();
        items.append(QVariantMap{
            {QStringLiteral("value"), text(user.value(QStringLiteral("user_id")))},
            {QStringLiteral("text"), elided(text(user.value(QStringLiteral("first_name"))) + u' '
                                            + text(user.value(QStringLiteral("last_name"))) + QStringLiteral(" · ")
                                            + text(user.value(QStringLiteral("email"))))}});
    }
    Field choice;
    choice.key = QStringLiteral("user_id");
    choice.label = QStringLiteral("Gestionnaire");
    choice.items = items;
    choice.required = true;
    openForm(QStringLiteral("Choisir la personne"), {choice}, QString(),
             [this, account, values, agents, scope](FormResult result) {
                 if (!result || scopeKeyText() != scope)
                     return;
                 const QString chosen = result->value(QStringLiteral("user_id")).toString();
                 QVariantMap user;
                 for (const QVariant &row : agents)
                     if (text(row.toMap().value(QStringLiteral("user_id"))) == chosen) {
                         user = row.toMap();
                         break;
                     }
                 if (user.isEmpty())
                     return;
                 const QString level = values.value(QStringLiteral("access")).toString();
                 QVariantMap body = RevenueRules::mandateAccess(level);
                 if (body.isEmpty())
                     return;
                 const QString reason = values.value(QStringLiteral("reason")).toString().trimmed();
                 body.insert(QStringLiteral("user_id"), chosen);
                 body.insert(QStringLiteral("reason"), reason);
                 const QString expires = values.value(QStringLiteral("expires_at")).toString().trimmed();
                 if (!expires.isEmpty())
                     body.insert(QStringLiteral("expires_at"), expires);
                 Action action;
                 action.path = EnterpriseRevenueService::accountPath(text(account.value(QStringLiteral("account_id"))),
                                                                     QStringLiteral("/members"));
                 action.body = body;
                 action.title = QStringLiteral("Proposer l’affectation");
                 action.message = text(account.value(QStringLiteral("zorvane_account_number"))) + u'\n'
                     + text(user.value(QStringLiteral("email"))) + QStringLiteral(" · ") + level
                     + QStringLiteral("\nMotif : ") + reason
                     + QStringLiteral("\nLes accès restent inchangés avant la seconde validation.");
                 perform(action);
             });
}

void EnterpriseRevenueScreenState::requestRevoke(const QVariantMap &account, const QVariantMap &member,
                                                 const QString &scope)
{
    Field reason;
    reason.key = QStringLiteral("reason");
    reason.label = QStringLiteral("Motif du retrait");
    reason.required = true;
    reason.maxLength = 1000;
    reason.minLength = 8;
    openForm(QStringLiteral("Proposer le retrait du mandat"), {reason},
             QStringLiteral("Le mandat actuel reste actif tant qu’un autre root n’a pas approuvé ce retrait."),
             [this, account, member, scope](FormResult result) {
                 if (!result || scopeKeyText() != scope)
                     return;
                 const QString reasonText = result->value(QStringLiteral("reason")).toString().trimmed();
                 const QVariant display = member.value(QStringLiteral("display_name"));
                 const QString name = display.isValid() && !display.isNull() ? text(display)
                                                                              : text(member.value(QStringLiteral("email")));
                 Action action;
                 action.path = EnterpriseRevenueService::accountPath(
                     text(account.value(QStringLiteral("account_id"))),
                     QStringLiteral("/members/")
                         + encodedPathSegment(text(member.value(QStringLiteral("user_id")))) + QStringLiteral("/revoke"));
                 action.body = {{QStringLiteral("reason"), reasonText}};
                 action.title = QStringLiteral("Confirmer la proposition de retrait");
                 action.message = text(account.value(QStringLiteral("zorvane_account_number"))) + u'\n' + name
                     + QStringLiteral("\nMotif : ") + reasonText
                     + QStringLiteral("\nLes accès restent inchangés avant la seconde validation.");
                 perform(action);
             });
}

// ---- partners

void EnterpriseRevenueScreenState::chooseCommission(bool bank, const QVariantMap &partner)
{
    if (bank && text(partner.value(QStringLiteral("bank_organization_id"))).isEmpty()) {
        showNotice(QStringLiteral("Faites d’abord valider l’organisation liée à cette banque dans sa fiche partenaire. "
                                  "La destination historique reste inchangée."));
        return;
    }
    const QVariantList candidates = RevenueRules::commissionCandidates(bank, partner, commissionAccounts_);
    if (candidates.isEmpty()) {
        showNotice(bank ? QStringLiteral("Aucun compte Enterprise bancaire disponible hors réserve.")
                        : QStringLiteral("Aucun compte Money personnel du propriétaire disponible hors réserve."));
        return;
    }
    Field choice;
    choice.key = QStringLiteral("account_id");
    choice.label = QStringLiteral("Bénéficiaire");
    choice.items = elidedItems(RevenueRules::accountItems(candidates));
    choice.required = true;
    openForm(QStringLiteral("Compte de commission"), {choice},
             bank ? QStringLiteral("Le compte doit appartenir à l’organisation bancaire déjà validée. La modification "
                                   "restera en attente de l’autre root.")
                  : QStringLiteral("Le propriétaire de la cabine reçoit sa part sur son compte Money personnel."),
             [this, bank, partner, candidates](FormResult result) {
                 if (!result)
                     return;
                 const QString chosen = result->value(QStringLiteral("account_id")).toString();
                 QVariantMap account;
                 for (const QVariant &row : candidates)
                     if (text(row.toMap().value(QStringLiteral("account_id"))) == chosen) {
                         account = row.toMap();
                         break;
                     }
                 if (account.isEmpty())
                     return;
                 QVariantMap body{
                     {QStringLiteral("partner_type"), bank ? QStringLiteral("bank") : QStringLiteral("agency")},
                     {QStringLiteral("partner_id"),
                      partner.value(bank ? QStringLiteral("bank_id") : QStringLiteral("agency_id"))},
                     {QStringLiteral("account_id"), chosen}};
                 if (bank)
                     body.insert(QStringLiteral("organization_id"), account.value(QStringLiteral("holder_id")));
                 Action action;
                 action.path = QStringLiteral("/v1/root/revenue-accounts/commissions");
                 action.body = body;
                 action.title = QStringLiteral("Confirmer le bénéficiaire");
                 action.message = text(partner.value(bank ? QStringLiteral("bank_name") : QStringLiteral("agency_name")))
                     + u'\n' + RevenueRules::accountLabel(account);
                 perform(action);
             });
}

// ---- FX reserve

void EnterpriseRevenueScreenState::fund()
{
    if (pendingFx_) {
        showNotice(QStringLiteral("Vérifiez ou reprenez d’abord l’affectation en attente."));
        return;
    }
    const QVariantList offered = RevenueRules::fxAccounts(moneyAccounts_, actorId_.value_or(QString()));
    if (offered.isEmpty()) {
        showNotice(QStringLiteral("Aucun compte Zorvane actif disponible pour financer le change."));
        return;
    }
    Field account;
    account.key = QStringLiteral("account_id");
    account.label = QStringLiteral("Compte de trésorerie");
    account.items = elidedItems(RevenueRules::accountItems(offered));
    account.required = true;
    Field direction;
    direction.key = QStringLiteral("direction");
    direction.label = QStringLiteral("Sens du mouvement");
    direction.required = true;
    direction.items = QVariantList{
        QVariantMap{{QStringLiteral("value"), QStringLiteral("fund")},
                    {QStringLiteral("text"), QStringLiteral("Compte → réserve de change")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("return")},
                    {QStringLiteral("text"), QStringLiteral("Réserve de change → compte")}}};
    Field currency;
    currency.key = QStringLiteral("currency");
    currency.label = QStringLiteral("Devise");
    currency.required = true;
    currency.items = QVariantList{
        QVariantMap{{QStringLiteral("value"), QStringLiteral("USD")}, {QStringLiteral("text"), QStringLiteral("USD")}},
        QVariantMap{{QStringLiteral("value"), QStringLiteral("CDF")}, {QStringLiteral("text"), QStringLiteral("CDF")}}};
    Field amount;
    amount.key = QStringLiteral("amount");
    amount.label = QStringLiteral("Montant");
    amount.numeric = true;
    amount.required = true;
    amount.hint = QStringLiteral("0.0000");
    openForm(QStringLiteral("Liquidité de change"), {account, direction, currency, amount},
             QStringLiteral("Les fonds sont transférés depuis un solde existant. Cette affectation ne crée pas de monnaie."),
             [this](FormResult result) {
                 if (!result)
                     return;
                 const QString value = result->value(QStringLiteral("amount")).toString().trimmed();
                 if (!RevenueRules::isFxAmount(value)) {
                     showNotice(QStringLiteral("Saisissez un montant positif avec au plus quatre décimales."));
                     return;
                 }
                 const QString currencyCode = result->value(QStringLiteral("currency")).toString();
                 const QString directionWord = result->value(QStringLiteral("direction")).toString();
                 Action action;
                 action.path = QStringLiteral("/v1/root/money/fx-inventory/fund");
                 action.body = {{QStringLiteral("account_id"), result->value(QStringLiteral("account_id"))},
                                {QStringLiteral("direction"), directionWord},
                                {QStringLiteral("currency"), currencyCode},
                                {QStringLiteral("amount"), value},
                                {QStringLiteral("idempotency_key"), QVariant()}};
                 action.title = QStringLiteral("Confirmer l’affectation");
                 action.message = value + u' ' + currencyCode + u'\n'
                     + (directionWord == u"fund" ? QStringLiteral("Financement de la réserve de change")
                                                 : QStringLiteral("Retour vers le compte sélectionné"));
                 action.fx = true;
                 perform(action);
             });
}

void EnterpriseRevenueScreenState::resumeFx()
{
    if (!pendingFx_)
        return;
    Action action;
    action.path = QStringLiteral("/v1/root/money/fx-inventory/fund");
    action.body = pendingFx_->value(QStringLiteral("payload")).toMap();
    action.title = QStringLiteral("Reprendre la demande");
    action.message = QStringLiteral("La même référence sera utilisée ; aucun nouveau mouvement ne doit être créé.");
    action.fx = true;
    perform(action);
}

// ---- panels

QVariantMap EnterpriseRevenueScreenState::activationPanel() const
{
    const QString status = preview_ ? text(preview_->value(QStringLiteral("status"))) : QString();
    QString body;
    QString main;
    if (status == u"active") {
        body = QStringLiteral("30 comptes actifs · 18 catégories en USD et CDF. Les comptes 39–50 restent disponibles pour "
                              "de futures recettes, sans circuit affecté.");
        main = QStringLiteral("Consulter l’activation");
    } else if (status == u"pending") {
        body = QStringLiteral("En double validation · un autre Root doit examiner la proposition puis confirmer avec son "
                              "PIN. Les comptes ne sont pas encore activés.");
        main = QStringLiteral("Voir la proposition");
    } else {
        body = QStringLiteral("30 comptes de la société à activer. Le contrôle présente les 18 catégories et leurs "
                              "destinations USD/CDF avant une validation indépendante.");
        main = QStringLiteral("Préparer l’activation des recettes");
    }
    QVariantList buttons{button(QStringLiteral("activation"), QString(), main, QStringLiteral("fact_check"), !busy_,
                                QStringLiteral("revenue-activation-preview"))};
    if (status == u"pending")
        buttons.append(button(QStringLiteral("approvals"), QString(), QStringLiteral("Ouvrir Double validation"),
                              QStringLiteral("verified_user"), true));
    return panel(QStringLiteral("activation"), QStringLiteral("Comptes recettes 21–50"), body, buttons);
}

QVariantList EnterpriseRevenueScreenState::recettesPanels() const
{
    QVariantList out;
    out.append(activationPanel());
    out.append(panel(QStringLiteral("circuit"), QStringLiteral("Circuit des recettes"),
                     circuitEnabled_ ? QStringLiteral("Actif · affectations comptables versionnées")
                                     : QStringLiteral("Préparation · aucun nouveau circuit activé"),
                     {button(QStringLiteral("balances"), QString(), QStringLiteral("Voir les soldes et mouvements"),
                             QStringLiteral("account_balance_wallet"), true),
                      button(QStringLiteral("preflight"), QString(), QStringLiteral("Vérifier la préparation"),
                             QStringLiteral("rule"), !busy_)}));
    if (preflight_) {
        QStringList lines{text(preflight_->value(QStringLiteral("valid_routes"))) + QStringLiteral(" / ")
                          + text(preflight_->value(QStringLiteral("configured_routes")))
                          + QStringLiteral(" affectations prêtes")};
        const QVariantList problems = RevenueRules::rows(*preflight_, QStringLiteral("problems"));
        for (const QVariant &row : problems) {
            const QVariantMap problem = row.toMap();
            lines.append(text(problem.value(QStringLiteral("revenue_code"))) + u' '
                         + text(problem.value(QStringLiteral("currency"))) + QStringLiteral(" · ")
                         + text(problem.value(QStringLiteral("message"))));
        }
        const QVariant ready = preflight_->value(QStringLiteral("ready"));
        QVariantList buttons;
        if (ready.typeId() == QMetaType::Bool && ready.toBool() && !circuitEnabled_)
            buttons.append(button(QStringLiteral("circuit"), QString(), QStringLiteral("Activer après contrôle"),
                                  QStringLiteral("published_with_changes"), !busy_));
        out.append(panel(QStringLiteral("preflight"), QStringLiteral("Précontrôle"), lines.join(u'\n'), buttons));
    }
    const QVariantList kept = routes();
    if (kept.isEmpty())
        out.append(panel(QStringLiteral("no-route"), QString(), QStringLiteral("Aucune affectation disponible.")));
    for (int i = 0; i < kept.size(); ++i) {
        const QVariantMap route = kept.at(i).toMap();
        const QString code = text(route.value(QStringLiteral("revenue_code")));
        const QString currency = text(route.value(QStringLiteral("currency")));
        const QString target = text(route.value(QStringLiteral("target_account_id")));
        const bool hasTarget = route.contains(QStringLiteral("target_account_id"))
            && !route.value(QStringLiteral("target_account_id")).isNull();
        const std::optional<qint64> version = RevenueRules::integer(route.value(QStringLiteral("version")));
        QString body = hasTarget ? ZorvaneAccountNumber::format(text(route.value(QStringLiteral("public_number"))))
                                 : QStringLiteral("Aucun compte affecté");
        body += QStringLiteral("\nVersion ") + (version ? QString::number(*version) : QStringLiteral("illisible"))
            + QStringLiteral(" · ") + RevenueRules::revenueStatus(route.value(QStringLiteral("status")));
        QVariantList buttons;
        const QString index = QString::number(i);
        if (hasTarget)
            buttons.append(button(QStringLiteral("consult"), target, QStringLiteral("Consulter ce compte"),
                                  QStringLiteral("receipt_long"), true, QStringLiteral("consult-") + index));
        buttons.append(button(QStringLiteral("assign"), index, QStringLiteral("Affecter"), QStringLiteral("edit"), !busy_));
        if (text(route.value(QStringLiteral("status"))) == u"draft" && hasTarget)
            buttons.append(button(QStringLiteral("publish"), index, QStringLiteral("Publier"), QStringLiteral("publish"),
                                  !busy_));
        out.append(panel(QStringLiteral("route-") + code + u'-' + currency,
                         RevenueRules::revenueLabel(code) + QStringLiteral(" · ") + currencyShown(currency), body,
                         buttons));
    }
    return out;
}

QVariantList EnterpriseRevenueScreenState::mandatePanels() const
{
    QVariantList out;
    out.append(panel(QStringLiteral("mandates"), QStringLiteral("Accès nominatifs"),
                     QStringLiteral("Root associe chaque agent à un compte précis. Consultation, opérations et validation "
                                    "sont séparées. Chaque proposition attend la validation d’un autre root avant de "
                                    "modifier les accès.")));
    QVariantList eligible;
    for (const QVariant &row : moneyAccounts_)
        if (RevenueRules::isMandateAccount(row.toMap()))
            eligible.append(row);
    if (account_) {
        bool found = false;
        for (const QVariant &row : std::as_const(eligible))
            found = found || text(row.toMap().value(QStringLiteral("account_id"))) == *account_;
        QString body = QStringLiteral("Seul le compte choisi est présenté. Un compte réservé doit être activé avant de "
                                      "proposer un mandat.");
        if (!found)
            body += QStringLiteral("\nLe compte choisi n’est pas encore actif ou disponible dans ce contexte. Vérifiez "
                                   "son activation dans le registre des comptes recettes.");
        out.append(panel(QStringLiteral("selected"), QStringLiteral("Compte sélectionné depuis le registre des recettes"),
                         body));
    }
    if (eligible.isEmpty())
        out.append(panel(QStringLiteral("no-mandate-account"), QString(),
                         QStringLiteral("Activez d’abord les comptes recettes et attendez la validation d’un autre Root. "
                                        "Les mandats se proposent ensuite sur chaque compte actif.")));
    for (const QVariant &row : std::as_const(eligible)) {
        const QVariantMap account = row.toMap();
        const QString id = text(account.value(QStringLiteral("account_id")));
        if (account_ && id != *account_)
            continue;
        out.append(panel(QStringLiteral("mandate-") + id, text(account.value(QStringLiteral("label"))),
                         text(account.value(QStringLiteral("zorvane_account_number"))) + u'\n'
                             + RevenueRules::purposeLabel(account.value(QStringLiteral("purpose_code"))),
                         {button(QStringLiteral("members"), id, QStringLiteral("Voir les mandats"),
                                 QStringLiteral("group"), !busy_)}));
    }
    return out;
}

QVariantList EnterpriseRevenueScreenState::partnerPanels() const
{
    QVariantList out;
    out.append(panel(QStringLiteral("commissions"), QStringLiteral("Commissions des retraits"),
                     QStringLiteral("Le devis indique la part Zorvane et celle du propriétaire de cabine ou de la banque. "
                                    "Désignez le compte bénéficiaire avant paiement.")));
    for (int i = 0; i < bankCommissions_.size(); ++i) {
        const QVariantMap bank = bankCommissions_.at(i).toMap();
        QString body;
        if (text(bank.value(QStringLiteral("bank_organization_id"))).isEmpty())
            body = QStringLiteral("Liaison bancaire à faire valider avant tout changement de bénéficiaire. La destination "
                                  "historique reste inchangée.");
        else if (text(bank.value(QStringLiteral("commission_account_id"))).isEmpty())
            body = QStringLiteral("Banque · compte de commission à définir");
        else
            body = QStringLiteral("Banque · bénéficiaire désigné");
        out.append(panel(QStringLiteral("bank-") + QString::number(i), text(bank.value(QStringLiteral("bank_name"))), body,
                         {button(QStringLiteral("bank"), QString::number(i), QStringLiteral("Choisir le compte bancaire"),
                                 QStringLiteral("account_balance"), !busy_)}));
    }
    for (int i = 0; i < agencyCommissions_.size(); ++i) {
        const QVariantMap agency = agencyCommissions_.at(i).toMap();
        if (text(agency.value(QStringLiteral("agency_type"))) != u"cabine")
            continue;
        out.append(panel(QStringLiteral("agency-") + QString::number(i), text(agency.value(QStringLiteral("agency_name"))),
                         text(agency.value(QStringLiteral("commission_account_id"))).isEmpty()
                             ? QStringLiteral("Cabine · compte du propriétaire à définir")
                             : QStringLiteral("Cabine · bénéficiaire désigné"),
                         {button(QStringLiteral("agency"), QString::number(i),
                                 QStringLiteral("Choisir le compte propriétaire"), QStringLiteral("storefront"), !busy_)}));
    }
    return out;
}

QVariantList EnterpriseRevenueScreenState::treasuryPanels() const
{
    QVariantList rows;
    for (const QVariant &row : fxPositions_) {
        const QVariantMap position = row.toMap();
        const QString currency = text(position.value(QStringLiteral("currency")));
        rows.append(QVariantMap{{QStringLiteral("start"), currency},
                                {QStringLiteral("end"), financialMoneyText(position.value(QStringLiteral("balance")), currency)}});
    }
    QVariantList out;
    out.append(panel(QStringLiteral("fx"), QStringLiteral("Réserve de change"),
                     QStringLiteral("Chaque devise possède sa propre liquidité financée. Les soldes USD et CDF ne sont pas "
                                    "additionnés."),
                     {button(QStringLiteral("fund"), QString(), QStringLiteral("Affecter ou retourner des fonds"),
                             QStringLiteral("swap_horiz"), !busy_ && !pendingFx_)},
                     rows));
    if (pendingFx_) {
        const QVariantMap body = pendingFx_->value(QStringLiteral("payload")).toMap();
        out.append(panel(QStringLiteral("fx-pending"), QStringLiteral("Résultat à vérifier"),
                         financialMoneyText(body.value(QStringLiteral("amount")), text(body.value(QStringLiteral("currency"))))
                             + QStringLiteral("\nLa demande conserve sa référence. Reprendre renvoie le résultat initial "
                                              "sans doubler le mouvement."),
                         {button(QStringLiteral("resume"), QString(), QStringLiteral("Vérifier / reprendre"),
                                 QStringLiteral("restart_alt"), !busy_)}));
    }
    return out;
}

QVariantList EnterpriseRevenueScreenState::headPanels() const
{
    if (!rootRole())
        return {};
    switch (tabIndex_) {
    case 0:
        return recettesPanels();
    case 1:
        return {activationPanel(),
                panel(QStringLiteral("slots"), QStringLiteral("Emplacements réservés Zorvane 1–1000"),
                      QStringLiteral("Les comptes financiers sont distincts des numéros du personnel. Recettes : 21–50 ; "
                                     "banques : 51–100 ; cabines : 301–900. Une réserve attend son affectation "
                                     "explicite ; aucune identité personnelle n’est convertie ici."))};
    case 2:
        return mandatePanels();
    case 3:
        return partnerPanels();
    default:
        return treasuryPanels();
    }
}

QVariantList EnterpriseRevenueScreenState::tailPanels() const
{
    QVariantList out;
    if (!rootRole() || tabIndex_ != 1)
        return out;
    const QVariantList matching = RevenueRules::matchingReserves(moneyAccounts_, reserveSearch_);
    for (int i = 0; i < matching.size() && i < visibleReserves_; ++i) {
        const QVariantMap account = matching.at(i).toMap();
        const QString id = text(account.value(QStringLiteral("account_id")));
        const QString status = text(account.value(QStringLiteral("reserve_status")));
        const QString purpose = text(account.value(QStringLiteral("purpose_code")));
        QVariantList buttons;
        if (status == u"candidate")
            buttons.append(button(QStringLiteral("inspect"), id, QStringLiteral("Consulter les restrictions"),
                                  QStringLiteral("policy"), !busy_));
        else if (status == u"converted")
            buttons.append(button(QStringLiteral("members"), id, QStringLiteral("Gestionnaires"),
                                  QStringLiteral("manage_accounts"), true));
        out.append(panel(QStringLiteral("reserve-") + id,
                         ZorvaneAccountNumber::format(text(account.value(QStringLiteral("zorvane_account_number")))),
                         text(account.value(QStringLiteral("label"))) + QStringLiteral(" · ")
                             + RevenueRules::reserveStatus(status) + u'\n' + RevenueRules::purposeLabel(purpose),
                         buttons));
    }
    return out;
}
