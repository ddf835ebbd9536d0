/*
 * Holds the state behind a root operator's revenue screen: loaded rows, tab, notice, one dialog at
 * a time and the write in progress. A scope string built from operator, account and session drives
 * it; when that string changes, applyScope empties the data and queues a fresh reload. Button
 * actions enter through trigger, and a confirmed write goes from perform through the PIN dialog to
 * doPerform, which sends it and then reloads. Coroutines compare the scope they started with after
 * each wait, so an answer meant for one operator is not shown to another. Views follow through the
 * changed signal.
 */
#include "enterprise_revenue_screen_state.h"
#include "enterprise_revenue_screen_internal.h"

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

using namespace EnterpriseRevenueScreenParts;

// Takes its collaborators from the running app. With no current app all four are null, and the
// main constructor accepts that.
EnterpriseRevenueScreenState::EnterpriseRevenueScreenState(QObject *parent)
    : EnterpriseRevenueScreenState(
          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
          WalletApp::current() ? WalletApp::current()->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts) : nullptr,
          WalletApp::current() ? &WalletApp::current()->client() : nullptr,
          WalletApp::current() ? WalletApp::current()->preferences() : nullptr, parent)
{
}

// Connects the sources of scope changes first and calls applyScope last, so the first scope is
// computed with members and listeners in place. The auth provider, account holder and client may
// each be null; their part of the scope then falls back to an empty text or 0.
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
    // Without a client there is no service: reload returns at once, and doPerform ends in the
    // generic refusal.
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
    // Listens only when the holder is also a QObject, which the cast in the initialiser list
    // established.
    if (accounts_ && accountsObject_)
        accounts_->listen(this, [this] { applyScope(); });
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &EnterpriseRevenueScreenState::applyScope);
    // The lambda holds a QPointer rather than the raw pointer, so it yields null once the provider
    // has been destroyed.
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

// The requested tab is kept as given and clamped only where it is used. A value of 9 is stored as
// 9 but selects tab 4, which is why setAccount and applyScope clamp it again.
void EnterpriseRevenueScreenState::setInitialTab(int tab)
{
    if (tab == initialTab_)
        return;
    initialTab_ = tab;
    tabIndex_ = std::clamp(tab, 0, 4);
    Q_EMIT changed();
}

// An empty text means no account and is stored as nullopt, so passing "" twice changes nothing. A
// real change also returns the screen to its initial tab.
void EnterpriseRevenueScreenState::setAccount(const QString &account)
{
    const std::optional<QString> value = account.isEmpty() ? std::nullopt : std::optional<QString>(account);
    if (value == account_)
        return;
    account_ = value;
    tabIndex_ = std::clamp(initialTab_, 0, 4);
    Q_EMIT changed();
}

// Reads the provider at each call instead of a cached flag, so a lost session or changed role
// counts at once. An authenticated user with an empty id is not accepted.
bool EnterpriseRevenueScreenState::rootRole() const
{
    return auth_ && auth_->isAuthenticated() && !auth_->userIdText().isEmpty()
        && AppPermissions::isRoot(AppPermissions::parseRole(auth_->userTypeText()));
}

QString EnterpriseRevenueScreenState::actorNow() const
{
    return auth_ ? auth_->userIdText() : QString();
}

// Joins operator id, user type, source account, context version and session epoch. Operator 7 of
// type root on account A1, with version 2 and epoch 5, gives "7|root|A1|2|5"; with no
// collaborators it is "|||0|0". The two counters make a new session or account context a new scope
// even when the ids are the same.
QString EnterpriseRevenueScreenState::currentScope() const
{
    QStringList parts;
    parts << actorNow() << (auth_ ? auth_->userTypeText() : QString());
    parts << (accounts_ ? accounts_->sourceAccountId().value_or(QString()) : QString());
    parts << QString::number(accounts_ ? accounts_->contextVersion() : 0);
    parts << QString::number(client_ ? client_->sessionEpoch() : 0);
    return parts.join(u'|');
}

// Runs on every auth, account or session signal, and does nothing when the joined key is
// unchanged. Otherwise all data of the previous scope is dropped before changed() goes out, so the
// view cannot draw old rows under the new operator. A field added to the loaded data needs its
// reset here too.
void EnterpriseRevenueScreenState::applyScope()
{
    const QString scope = currentScope();
    if (scopeKey_ == scope)
        return;
    scopeKey_ = scope;
    tabIndex_ = std::clamp(initialTab_, 0, 4);
    const QString actor = actorNow();
    actorId_ = actor.isEmpty() ? std::nullopt : std::optional<QString>(actor);
    // Makes any reload still waiting for its answer stale: it compares this number when it resumes
    // and leaves without writing.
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
    // Only the copy in memory goes. The stored record stays under its operator's key, and reload
    // picks it up again when that operator returns.
    pendingFx_.reset();
    preview_.reset();
    reserveSearch_.clear();
    visibleReserves_ = reservePage;
    errorText_.reset();
    loading_ = rootRole();
    loaded_ = false;
    // Cleared here because the overtaken reload returns without touching the flag; left set, it
    // would block the reload queued below.
    refreshing_ = false;
    // Dialogs and the sheet of the old scope end without a result.
    if (form_) {
        // The form's callback is not called, unlike in cancelForm, so no action of the old scope
        // continues from here.
        form_.reset();
        ++formSerial_;
    }
    activationOpen_ = false;
    sheet_.reset();
    if (rootRole()) {
        const int generation = generation_;
        // Waits for the event loop, so several scope changes in one pass cause one load. If two
        // changes leave generations 4 and 5, the first timer finds 5 instead of 4 and does
        // nothing; the second one loads.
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

// Changes with the scope, the initial tab or the account, but not when the user merely moves
// between tabs.
QString EnterpriseRevenueScreenState::tabKey() const
{
    return QStringLiteral("enterprise-tabs:") + scopeKeyText() + u':' + QString::number(initialTab_) + u':' + account();
}

// Starting a running timer restarts it, so a notice that replaces another gets the full delay and
// is not cut short by the earlier one.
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

// Skipped while a write is under way, since doPerform reloads by itself once the write has been
// accepted or left unconfirmed.
QCoro::Task<void> EnterpriseRevenueScreenState::refreshPageInBackground()
{
    if (busy_)
        co_return;
    co_await reload(true);
}

// Loads everything in one service call and replaces the rows only if that call succeeds, so a
// failed refresh leaves the previous rows on display. The silent flag affects one case only: a
// failure after an earlier success, which then passes without a notice.
QCoro::Task<void> EnterpriseRevenueScreenState::reload(bool silent)
{
    // One reload at a time: a second call while the first is waiting returns immediately and is
    // not queued.
    if (refreshing_ || !actorId_ || !rootRole() || !service_)
        co_return;
    QPointer<EnterpriseRevenueScreenState> self(this);
    const QString scope = scopeKeyText();
    const QString actor = *actorId_;
    // Taking a new number also cancels a start still queued by applyScope, so a manual refresh
    // that comes first is not followed by a duplicate load.
    const int generation = ++generation_;
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    PreferencesStore *preferences = preferences_;
    refreshing_ = true;
    // The loading state is for a screen with nothing to show yet; later refreshes keep the rows
    // visible and set only refreshing_.
    loading_ = !loaded_;
    errorText_.reset();
    Q_EMIT changed();

    std::exception_ptr failure;
    EnterpriseRevenueLoad answer;
    std::optional<QString> stored;
    try {
        // The screen may be destroyed during this wait, hence the test of self before the
        // preferences are read and again before any member is touched.
        answer = co_await service->load();
        if (self && preferences)
            stored = preferences->stringValue(RevenueRules::fxPendingKeyPrefix + actor);
    } catch (...) {
        failure = std::current_exception();
    }
    // Leaves loading_ and refreshing_ alone on purpose: with a changed scope or generation,
    // applyScope has already set them for the new scope, and clearing them here could disturb a
    // newer reload.
    if (!self || scopeKey_ != scope || generation_ != generation)
        co_return;
    if (!failure) {
        routes_ = RevenueRules::rows(answer.revenue, QStringLiteral("routes"));
        statementTargets_ = RevenueRules::texts(answer.revenue, QStringLiteral("statement_target_ids"));
        bankCommissions_ = RevenueRules::rows(answer.revenue, QStringLiteral("bank_commissions"));
        agencyCommissions_ = RevenueRules::rows(answer.revenue, QStringLiteral("agency_commissions"));
        commissionAccounts_ = RevenueRules::rows(answer.revenue, QStringLiteral("commission_accounts"));
        const QVariant enabled = answer.revenue.value(QStringLiteral("enabled"));
        // Only a real boolean true switches the circuit on. A missing value, the number 1 or the
        // text "true" all count as off.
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
        // With nothing loaded yet the failure takes the place of the content; once rows exist, a
        // passing notice is used instead.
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
    // Advances each time a dialog opens or closes, so two dialogs in a row with the same title
    // still differ by this number.
    ++formSerial_;
    Q_EMIT changed();
}

// Built on the ordinary form with a single required field. Cancelling gives an empty result, and
// done is then not called at all.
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

// A form without fields has nothing to submit, so its button closes it instead of continuing.
QString EnterpriseRevenueScreenState::formMainText() const
{
    return form_ && form_->fields.isEmpty() ? QStringLiteral("Fermer") : QStringLiteral("Continuer");
}

// Rebuilds the view's description of each field from the form at every call. For choices,
// currentIndex is found by comparing values and falls back to 0 when none matches. The counter is
// shown only for fields with a limit of their own; the others get 32767 as a ceiling.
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

// Checks input before it is stored, and an unknown key is ignored. A refused value leaves the
// former one in place: after "1234", typing "12345" or "12a4" still keeps "1234".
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
            // The limit counts Unicode code points, not UTF-16 units, so a cut cannot split a
            // surrogate pair. With a limit of 3, "a😀bc" has 4 code points in 5 units and becomes
            // "a😀b".
            const QList<uint> points = typed.toUcs4();
            if (points.size() > field.maxLength)
                typed = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), field.maxLength);
        }
        form_->values.insert(key, typed.trimmed());
        return;
    }
}

// Validates all fields together, so every error shows at once and the form stays open until none
// is left. A form opened under another scope is cancelled instead, and its callback receives no
// values.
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
        // Choices need no check, because setFormValue accepts only offered values and openForm
        // preselects the first.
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
    // Values and callback are copied out and the form is closed before the callback runs. The
    // callback may open another form or call perform, which refuses while a form is open; closing
    // afterwards would also destroy the new form.
    const QVariantMap values = form_->values;
    const FormDone done = form_->done;
    form_.reset();
    ++formSerial_;
    Q_EMIT changed();
    if (done)
        done(values);
}

// Closes first and then reports nullopt, in the same order as acceptForm and for the same reason.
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
        // Tested again because another write may have begun while the dialog was open.
        if (busy_)
            return;
        doPerform(action, pin, scope, actor);
        pin.fill(u'0');
    });
}

// Sends one write in a fixed order: obtain a key and store a record for an fx movement, send,
// settle the record, then report and reload. The arguments are taken by value because the
// coroutine outlives the call that started it. Every exit that finds the screen alive must release
// busy_, here or through reloadAfterWrite.
QCoro::Task<void> EnterpriseRevenueScreenState::doPerform(Action action, QString pin, QString scope, QString actor)
{
    QPointer<EnterpriseRevenueScreenState> self(this);
    const std::shared_ptr<EnterpriseRevenueService> service = service_;
    PreferencesStore *preferences = preferences_;
    const QString recordKey = RevenueRules::fxPendingKeyPrefix + actor;
    // A resume: the record was held before this attempt, so an earlier
    // attempt may have reached the service.
    const bool resuming = action.fx && pendingFx_.has_value();
    // Set before the first wait, so a second press during that wait is turned away by perform and
    // trigger.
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
        // A thrown error also ends here, since it leaves the key empty. After a scope change
        // nothing is sent and no notice appears, because the screen now belongs to another
        // context.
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
        // For operator 7 the stored text looks like
        // {"actor_id":"7","payload":{"idempotency_key":"k1"}}, with the movement's other values
        // beside the key. A resume sends this same key again, which lets the service recognise a
        // repeat.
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

    // The PIN goes into a copy made after the record was written, so neither the stored record nor
    // pendingFx_ receives it. The field name differs between fx movements and other writes.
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

    // The record is settled before the scope is compared, so a change of scope during the send
    // does not leave a finished movement looking pending. Its key uses the operator captured at
    // the start, so another operator's record is not touched.
    bool recordGone = false;
    if (action.fx && preferences) {
        // The record goes once the service has settled the movement: an
        // answer, or a definite refusal. A refusal of the PIN or the session
        // says nothing of an earlier attempt, so a resume keeps its record.
        const std::optional<int> status = outcome.isApplied() || outcome.isHeld() ? std::optional<int>(200)
            : outcome.isRefused()                                                 ? outcome.statusCode()
                                                                                  : std::nullopt;
        bool settled = RevenueRules::fxSettled(status);
        // Example: a resumed movement refused with 403 keeps its record and can be resumed again,
        // while a first attempt with the same answer follows fxSettled alone.
        if (outcome.isRefused() && resuming && status && (*status == 401 || *status == 403))
            settled = false;
        if (settled)
            recordGone = preferences->remove(recordKey);
    }
    if (!self)
        co_return;
    // applyScope has already emptied the screen but does not touch busy_, so it is released here;
    // otherwise the new scope's write buttons would stay blocked.
    if (scopeKey_ != scope) {
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }
    // A refusal changed nothing on the service, so there is no reload. The copy in memory goes
    // only if the stored record was removed, which keeps the two in step.
    if (outcome.isRefused()) {
        if (recordGone)
            pendingFx_.reset();
        showNotice(outcome.text().isEmpty() ? RevenueRules::genericFailure : outcome.text());
        busy_ = false;
        Q_EMIT changed();
        co_return;
    }
    // pendingFx_ is kept in this case, so an fx movement with an unknown result can still be
    // resumed.
    if (outcome.isNotConfirmed()) {
        // Not a failure: the result is to be checked on the data read again.
        showNotice(outcome.text());
        co_await reloadAfterWrite();
        co_return;
    }
    // Needed because reload fills pendingFx_ when it finds a record but does not clear it when
    // there is none.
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
    co_await reloadAfterWrite();
}

// Keeps busy_ set until the reload has ended, so no new write starts from rows that predate the
// last one. The flag is released even if reload returned early or failed.
QCoro::Task<void> EnterpriseRevenueScreenState::reloadAfterWrite()
{
    QPointer<EnterpriseRevenueScreenState> self(this);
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
        // Text that is not a number, or a position outside the list, gives an empty map, and the
        // callers then do nothing. With 3 routes, "2" is the last valid index and "3" is ignored.
        const int i = index.toInt(&ok);
        return ok && i >= 0 && i < kept.size() ? kept.at(i).toMap() : QVariantMap();
    };
    if (action == u"balances") {
        Q_EMIT navigationRequested(QStringLiteral("/root/revenue-accounts"));
    } else if (action == u"consult") {
        // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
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

// Returns the first row with this id, or an empty map that callers must test for, as when a reload
// has removed the account since the button was drawn.
QVariantMap EnterpriseRevenueScreenState::accountById(const QString &id) const
{
    for (const QVariant &row : moneyAccounts_)
        if (text(row.toMap().value(QStringLiteral("account_id"))) == id)
            return row.toMap();
    return {};
}

// Reduces the raw rows at each call. Indexes passed to trigger refer to this list and not to
// routes_, whose positions may differ.
QVariantList EnterpriseRevenueScreenState::routes() const
{
    return RevenueRules::reducedRoutes(routes_);
}
