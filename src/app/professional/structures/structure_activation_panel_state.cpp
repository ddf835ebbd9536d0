/*
 * Ties an activation panel's quote, consent and kept activation record to one binding: the actor,
 * the structure, the tier, the source account and the version of the account context. A change in
 * any of them goes through bind(), which drops what belonged to the old binding and schedules
 * restore() to look for a stored activation. doCalculate() asks for a quote only while no
 * activation is kept, and stores it only if it matches what was asked. The request works on copies
 * taken before it suspends, because the inputs can change while it waits.
 */
#include "structure_activation_panel_state.h"
#include "professional/structures/structure_activation_panel_state_internal.h"

const QString StructureActivationPanelState::unavailableText =
    QStringLiteral("Le service est indisponible. Vérifiez avant de recommencer.");
const QString StructureActivationPanelState::unconfirmedText =
    QStringLiteral("Réponse non confirmée. Vérifiez le résultat avant de remettre un ordre.");

StructureActivationPanelState::StructureActivationPanelState(QObject *parent)
    : StructureActivationPanelState(Context(), parent)
{
    // The delegated constructor has already bound once with no holders. Filling them here and
    // binding again gives the panel its real actor and source account; if that changes the key,
    // the restore scheduled by the first bind no longer matches and does nothing.
    context_.holders = PaymentHolders::fromApp();
    if (WalletApp *app = WalletApp::current())
        context_.preferences = app->preferences();
    // The activation asks its PIN on the shared card.
    context_.askPin = PinAsk();
    context_.holders.listen(this, [this] { bind(); });
    bind();
}

StructureActivationPanelState::StructureActivationPanelState(Context context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(context_.holders));
    connect(outcome_, &MoneyStepOutcome::changed, this, &StructureActivationPanelState::changed);
    if (!context_.accounts) {
        // The holder is read when the function is called, not when it is made, so holders assigned
        // later by the application's constructor are still the ones used.
        context_.accounts = [this] { return appAccounts(context_.holders.accountsObject); };
    }
    if (!context_.selectAccount) {
        context_.selectAccount = [this](QString id) { return appSelectAccount(context_.holders.accountsObject, id); };
    }
    // A context without holders registers no listener here, so the application's constructor,
    // which registers its own after delegating, does not end up with two.
    if (context_.holders.auth || context_.holders.accounts)
        context_.holders.listen(this, [this] { bind(); });
    bind();
}

StructureActivationPanelState::~StructureActivationPanelState() = default;

// There is one record for each actor and structure. The tier and source account are left out of
// the key, so a kept activation is still found after either is changed in the panel.
QString StructureActivationPanelState::recordKey(const QString &actorId, const QString &structureId)
{
    return QStringLiteral("zorvane_structure_activation_v1:") + actorId + u':' + structureId;
}

// ---- inputs

QVariantMap StructureActivationPanelState::structureValue() const
{
    return structure_.toQJson().toObject().toVariantMap();
}

void StructureActivationPanelState::setStructure(const QVariantMap &value)
{
    setStructureRecord(OrderedJson::fromQJson(QJsonObject::fromVariantMap(value)));
}

void StructureActivationPanelState::setStructureRecord(const OrderedJson &record)
{
    // Anything but an object becomes an empty object, so the later field lookups have an object to
    // read. A record equal to the current one stops here and emits nothing.
    const OrderedJson next = record.isObject() ? record : OrderedJson::object();
    if (next == structure_)
        return;
    // The new record must be in place before bind(), which computes the key from the current
    // inputs. If only other fields of the record changed, the key stays the same and the quote and
    // consent survive.
    structure_ = next;
    Q_EMIT inputsChanged();
    bind();
    Q_EMIT changed();
}

void StructureActivationPanelState::setTierCode(const QString &value)
{
    if (value == tierCode_)
        return;
    tierCode_ = value;
    Q_EMIT inputsChanged();
    bind();
    Q_EMIT changed();
}

void StructureActivationPanelState::setIsCabine(bool value)
{
    if (value == isCabine_)
        return;
    // The kind is not part of the binding key, so changing it refreshes the texts without dropping
    // the quote.
    isCabine_ = value;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void StructureActivationPanelState::setHost(QObject *value)
{
    if (value == host_)
        return;
    host_ = value;
    Q_EMIT inputsChanged();
}

// ---- binding and the stored record

QString StructureActivationPanelState::computeBindingKey() const
{
    // Missing holders count as an empty actor, an empty source and version 0. With actor u1,
    // structure s9, tier gold, source m3 and version 4 the key is "u1|s9|gold|m3|4"; a version of
    // 5 alone makes it a new binding.
    const QString actor = context_.holders.auth ? context_.holders.auth->userIdText() : QString();
    const QString sourceId =
        context_.holders.accounts ? context_.holders.accounts->sourceAccountId().value_or(QString()) : QString();
    const qint64 version = context_.holders.accounts ? context_.holders.accounts->contextVersion() : 0;
    return QStringList{actor, agencyId(), tierCode_, sourceId, QString::number(version)}.join(u'|');
}

void StructureActivationPanelState::bind()
{
    // The key starts empty while a computed one contains at least its separators, so the first
    // call takes the full path below.
    const QString key = computeBindingKey();
    if (key == bindingKey_) {
        Q_EMIT changed(); // accounts may have changed without a new binding
        return;
    }
    bindingKey_ = key;
    const QString actor = context_.holders.auth ? context_.holders.auth->userIdText() : QString();
    actorId_ = actor.isEmpty() ? std::nullopt : std::optional<QString>(actor);
    sourceAccountId_ = context_.holders.accounts ? context_.holders.accounts->sourceAccountId() : std::nullopt;
    quote_.reset();
    pending_.reset();
    consent_ = false;
    message_.clear();
    outcome_->dismiss();
    // Going from gold to another tier and back gives the same key again, but a higher generation.
    // A quote request started before the detour therefore no longer matches, although its key
    // does.
    ++generation_;
    // The restore waits for the next turn of the event loop, so several inputs set in a row cause
    // one effective read: the earlier restores carry keys that have been replaced. The guarded
    // pointer covers a panel destroyed in between.
    QPointer<StructureActivationPanelState> self(this);
    QTimer::singleShot(0, this, [self, key] {
        if (self)
            self->restore(key);
    });
    Q_EMIT changed();
}

void StructureActivationPanelState::restore(const QString &key)
{
    // Only the restore scheduled for the current binding may fill the panel; an older one would
    // bring back another structure's or actor's activation.
    if (!actorId_ || key != bindingKey_ || !context_.preferences)
        return;
    const std::optional<QString> stored = context_.preferences->stringValue(recordKey(*actorId_, agencyId()));
    if (!stored)
        return;
    const std::optional<OrderedJson> record = OrderedJson::parse(stored->toUtf8());
    if (!record || !record->isObject())
        return;
    // The actor and structure written inside the record must agree with the binding, and a quote
    // must be present, since a resend is built from it. A record that fails is ignored but left in
    // storage.
    const OrderedJson *quote = record->find(u"quote");
    if (record->value(u"actor_id").scalarText() != *actorId_ || record->value(u"agency_id").scalarText() != agencyId()
        || !quote || !quote->isObject())
        return;
    // The quote comes back together with the record, so the panel shows the terms of the
    // activation already sent and can send those same terms again.
    pending_ = *record;
    quote_ = *quote;
    Q_EMIT changed();
}

// The actor and structure are passed in because the panel may have been bound elsewhere while an
// answer was awaited. The stored record goes in either case; the one in memory goes only if it
// belongs to the same pair.
void StructureActivationPanelState::forget(const QString &actorId, const QString &structureId)
{
    if (context_.preferences)
        context_.preferences->remove(recordKey(actorId, structureId));
    if (actorId_ && *actorId_ == actorId && agencyId() == structureId) {
        pending_.reset();
        Q_EMIT changed();
    }
}

void StructureActivationPanelState::setBusy(bool value)
{
    if (busy_ == value)
        return;
    busy_ = value;
    Q_EMIT changed();
}

void StructureActivationPanelState::setMessage(const QString &text)
{
    // One text at a time: the panel's own replaces a step's told outcome.
    if (!text.isEmpty())
        outcome_->dismiss();
    message_ = text;
    Q_EMIT changed();
}

QString StructureActivationPanelState::failureMessage(const TransportFailure &failure)
{
    const std::optional<HttpResponse> &response = failure.response();
    // Only an answer with a status and an object body can explain itself. A lost connection or a
    // body of another shape gets the general text.
    if (response && response->statusCode > 0 && response->data.isObject())
        return answerMessage(*response);
    return unavailableText;
}

QString StructureActivationPanelState::answerMessage(const HttpResponse &response)
{
    const QString error = response.data.value(u"error").toString();
    return error.isEmpty() ? QStringLiteral("Opération non confirmée.") : error;
}

QCoro::Task<> StructureActivationPanelState::refreshHost()
{
    // The host is held as a plain QObject, and the refresh interface does not derive from QObject,
    // hence the dynamic_cast. No host, or one without the interface, means there is nothing to
    // reload.
    auto *host = dynamic_cast<StructureActivationHost *>(host_.data());
    if (!host)
        co_return;
    QCoro::Task<void> refreshing = host->refreshStructures();
    co_await std::move(refreshing);
}

// ---- actions

void StructureActivationPanelState::calculate()
{
    doCalculate();
}

void StructureActivationPanelState::confirm()
{
    doConfirm();
}

void StructureActivationPanelState::reconcile()
{
    doReconcile();
}

void StructureActivationPanelState::refreshApproval()
{
    doRefresh();
}

void StructureActivationPanelState::chooseAccount(const QString &accountId)
{
    doChooseAccount(accountId);
}

QCoro::Task<> StructureActivationPanelState::doChooseAccount(QString accountId)
{
    try {
        // Choosing the account already active does nothing. After a switch nothing is set here:
        // the new source reaches the panel through the holders' listener and bind().
        if (busy() || accountId.isEmpty() || (sourceAccountId_ && *sourceAccountId_ == accountId) || !context_.selectAccount)
            co_return;
        QCoro::Task<bool> switching = context_.selectAccount(accountId);
        co_await std::move(switching);
    } catch (...) {
    }
}

QCoro::Task<> StructureActivationPanelState::doRefresh()
{
    QPointer<StructureActivationPanelState> self(this);
    try {
        if (busy())
            co_return;
        setBusy(true);
        QCoro::Task<> refreshing = refreshHost();
        co_await std::move(refreshing);
    } catch (...) {
    }
    // This runs after a failed reload too, so an exception from the host does not leave the panel
    // busy. The early return above skips it, leaving the flag to the operation that set it.
    if (self)
        self->setBusy(false);
}

QCoro::Task<> StructureActivationPanelState::doCalculate()
{
    QPointer<StructureActivationPanelState> self(this);
    const std::optional<QString> actor = actorId_;
    const std::optional<QString> sourceId = sourceAccountId_;
    const QString key = bindingKey_;
    const qint64 generation = ++generation_;
    // A kept activation blocks a new quote: its result has to be settled, or the same request sent
    // again, before other terms can be asked for.
    if (busy() || pending_ || !approved() || !actor || !sourceId || !context_.holders.client)
        co_return;
    setBusy(true);
    message_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
    const QString structureId = agencyId();
    const QString tier = tierCode_;
    try {
        // The structure's capital currency comes first, then its balance currency, then USD. A
        // record with an empty capital currency and a balance in CDF is quoted in CDF.
        QString currency = structure_.value(u"capital_currency").scalarText();
        if (currency.isEmpty())
            currency = structure_.value(u"balance_currency").scalarText();
        if (currency.isEmpty())
            currency = QStringLiteral("USD");
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("agency_id"), structureId);
        body.set(QStringLiteral("agency_tier_code"), tier);
        body.set(QStringLiteral("source_account_id"), *sourceId);
        body.set(QStringLiteral("currency"), currency);
        // The quote is kept by the service for the confirmation: it is
        // asked through the write door, and only an answer it reads as
        // applied carries a quote.
        WriteRequest request;
        request.path = base() + QStringLiteral("/activation-quote");
        request.body = std::move(body);
        request.options.extras.expectedActorId = *actor;
        request.options.extras.expectedBusinessAccount = *sourceId;
        QCoro::Task<WriteOutcome> sending = WriteDoor::send(*context_.holders.client, std::move(request));
        const WriteOutcome outcome = co_await std::move(sending);
        if (!self || self->bindingKey_ != key || self->generation_ != generation)
            co_return;
        // A refusal has a text of its own to show; other outcomes that are not applied are thrown
        // to the handler below and shown as unavailable.
        if (outcome.isRefused()) {
            self->message_ = outcome.text();
            self->busy_ = false;
            Q_EMIT self->changed();
            co_return;
        }
        if (!outcome.isApplied())
            throw PanelRefusal();
        // The quote may be nested under "quote" or be the answer itself; both shapes are accepted.
        const OrderedJson *inner = outcome.answer().find(u"quote");
        const OrderedJson quote = inner && inner->isObject() ? *inner : outcome.answer();
        const OrderedJson quoteTerms = mapOf(quote.find(u"monthly_terms"));
        // The answer must name the same source, structure and tier as the request. A quote for
        // silver received after asking for gold is refused, so the owner cannot consent to terms
        // that were not requested.
        if (!quote.isObject() || quote.value(u"source_account_id").scalarText() != *sourceId
            || quote.value(u"agency_id").scalarText() != structureId
            || quoteTerms.value(u"to_tier_code").scalarText() != tier)
            throw PanelRefusal();
        quote_ = quote;
        // Consent belongs to the terms that were on screen, so a new quote asks for it again.
        consent_ = false;
    } catch (...) {
        if (self && self->bindingKey_ == key && self->generation_ == generation)
            self->message_ = unavailableText;
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}
