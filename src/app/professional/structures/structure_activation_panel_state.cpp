#include "structure_activation_panel_state.h"

#include "client/core/identifiers.h"
#include "structure_rules.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "platform/preferences_store.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>


using StructureRules::activationAmount;
using StructureRules::activationMoney;

const QString StructureActivationPanelState::unavailableText =
    QStringLiteral("Le service est indisponible. Vérifiez avant de recommencer.");
const QString StructureActivationPanelState::unconfirmedText =
    QStringLiteral("Réponse non confirmée. Vérifiez le résultat avant de remettre un ordre.");

namespace {

// A time of the terms as the panel writes it, in UTC as the service keeps
// it ("30/01/2027 05:14"); a text that is no time shows as sent.
QString termsTime(const OrderedJson &value)
{
    const QString sent = value.scalarText();
    QDateTime at = QDateTime::fromString(sent, Qt::ISODateWithMs);
    if (!at.isValid())
        return sent;
    // A time with no zone is the service's, in UTC.
    if (at.timeSpec() == Qt::LocalTime)
        at.setTimeSpec(Qt::UTC);
    return at.toUTC().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A refusal of the panel itself (a quote that does not match what was
// asked): shown as the unavailable text.
struct PanelRefusal {
};

OrderedJson mapOf(const OrderedJson *value)
{
    return value && value->isObject() ? *value : OrderedJson::object();
}

QList<OrderedJson> appAccounts(QPointer<QObject> accounts)
{
    QList<OrderedJson> out;
    if (!accounts)
        return out;
    const QVariantList list = accounts->property("accounts").toList();
    for (const QVariant &row : list) {
        const OrderedJson json = OrderedJson::fromQJson(QJsonValue::fromVariant(row));
        if (json.isObject())
            out.append(json);
    }
    return out;
}

QCoro::Task<bool> appSelectAccount(QPointer<QObject> accounts, QString accountId)
{
    auto *provider = qobject_cast<MoneyAccountsProvider *>(accounts.data());
    if (!provider)
        co_return false;
    QCoro::Task<bool> switching = provider->selectAccount(accountId);
    const bool switched = co_await std::move(switching);
    co_return switched;
}

} // namespace

StructureActivationPanelState::StructureActivationPanelState(QObject *parent)
    : StructureActivationPanelState(Context(), parent)
{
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
        context_.accounts = [this] { return appAccounts(context_.holders.accountsObject); };
    }
    if (!context_.selectAccount) {
        context_.selectAccount = [this](QString id) { return appSelectAccount(context_.holders.accountsObject, id); };
    }
    if (context_.holders.auth || context_.holders.accounts)
        context_.holders.listen(this, [this] { bind(); });
    bind();
}

StructureActivationPanelState::~StructureActivationPanelState() = default;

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
    const OrderedJson next = record.isObject() ? record : OrderedJson::object();
    if (next == structure_)
        return;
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

// ---- derived values

QString StructureActivationPanelState::agencyId() const
{
    return structure_.value(u"agency_id").scalarText();
}

QString StructureActivationPanelState::base() const
{
    return isCabine_ ? QStringLiteral("/v1/cabine") : QStringLiteral("/v1/agency");
}

bool StructureActivationPanelState::completed() const
{
    const OrderedJson *at = structure_.find(u"activation_completed_at");
    return (at && !at->isNull()) || structure_.value(u"status").scalarText() == u"active";
}

bool StructureActivationPanelState::busy() const
{
    return busy_ || outcome_->busy();
}

bool StructureActivationPanelState::approved() const
{
    return StructureRules::dossierApproved(structure_);
}

bool StructureActivationPanelState::changingTier() const
{
    if (!completed())
        return false;
    const OrderedJson *recorded = structure_.find(u"agency_tier_code");
    const QString tier = recorded && !recorded->isNull() ? recorded->scalarText() : tierCode_;
    return tier != tierCode_;
}

bool StructureActivationPanelState::enrolling() const
{
    if (!completed() || changingTier())
        return false;
    const OrderedJson requirements = mapOf(structure_.find(u"requirements"));
    const OrderedJson *monthly = requirements.find(u"monthly_contract_required");
    return monthly && monthly->isBool() && monthly->toBool();
}

QString StructureActivationPanelState::quoteCurrency() const
{
    const QString currency = quote_ ? quote_->value(u"currency").scalarText() : QString();
    return currency.isEmpty() ? QStringLiteral("USD") : currency;
}

QString StructureActivationPanelState::termsCurrency() const
{
    const QString currency = terms().value(u"currency").scalarText();
    return currency.isEmpty() ? quoteCurrency() : currency;
}

OrderedJson StructureActivationPanelState::source() const
{
    return quote_ ? mapOf(quote_->find(u"source")) : OrderedJson::object();
}

OrderedJson StructureActivationPanelState::terms() const
{
    return quote_ ? mapOf(quote_->find(u"monthly_terms")) : OrderedJson::object();
}

bool StructureActivationPanelState::monthlyIsZero() const
{
    const OrderedJson t = terms();
    return StructureRules::isZeroAmountText(activationAmount(t.find(u"monthly_amount")));
}

QList<OrderedJson> StructureActivationPanelState::eligibleAccounts() const
{
    QList<OrderedJson> out;
    const QList<OrderedJson> all = context_.accounts ? context_.accounts() : QList<OrderedJson>();
    const QString actor = actorId_.value_or(QString());
    const QString structureId = agencyId();
    for (const OrderedJson &row : all) {
        const OrderedJson permissions = mapOf(row.find(u"permissions"));
        const OrderedJson *spend = permissions.find(u"spend");
        const QString holder = row.value(u"holder_id").scalarText();
        const bool ownedByUser = row.value(u"holder_type").scalarText() == u"user" && !actor.isEmpty() && holder == actor;
        const bool ownedByStructure = !structureId.isEmpty() && holder == structureId;
        if (row.value(u"product").scalarText() == u"money" && row.value(u"status").scalarText() == u"active" && spend
            && spend->isBool() && spend->toBool() && (ownedByUser || ownedByStructure))
            out.append(row);
    }
    return out;
}

bool StructureActivationPanelState::sourceEligible() const
{
    if (!sourceAccountId_)
        return false;
    for (const OrderedJson &row : eligibleAccounts())
        if (row.value(u"account_id").scalarText() == *sourceAccountId_)
            return true;
    return false;
}

// ---- what the card shows

QString StructureActivationPanelState::title() const
{
    if (enrolling())
        return QStringLiteral("Activer l’abonnement de la structure");
    if (changingTier())
        return QStringLiteral("Changer le niveau de la structure");
    return QStringLiteral("Activer le compte de la structure");
}

QString StructureActivationPanelState::explanation() const
{
    if (enrolling())
        return QStringLiteral("Le niveau existant est conservé. Le devis présente uniquement la mensualité acceptée, sans "
                              "refacturer l’activation ni le capital initial.");
    if (changingTier())
        return QStringLiteral("Le compte est déjà actif. Demandez un devis pour le nouveau niveau, puis acceptez ses frais "
                              "et sa mensualité avec votre PIN. Une baisse préserve la période déjà payée.");
    return QStringLiteral("1. Enregistrez gratuitement le dossier.  2. Root approuve les informations.  3. Vous acceptez le "
                          "devis et activez avec votre PIN.");
}

bool StructureActivationPanelState::completedOnly() const
{
    return completed() && !changingTier() && !enrolling();
}

QVariantList StructureActivationPanelState::accountChoices() const
{
    QVariantList out;
    for (const OrderedJson &row : eligibleAccounts())
        out.append(QVariantMap{{QStringLiteral("value"), row.value(u"account_id").scalarText()},
                               {QStringLiteral("text"), row.value(u"label").scalarText() + QStringLiteral(" · ")
                                                            + ZorvaneAccountNumber::format(row.value(u"zorvane_account_number").scalarText())}});
    return out;
}

int StructureActivationPanelState::accountIndex() const
{
    if (!sourceAccountId_)
        return -1;
    const QList<OrderedJson> eligible = eligibleAccounts();
    for (int i = 0; i < eligible.size(); ++i)
        if (eligible[i].value(u"account_id").scalarText() == *sourceAccountId_)
            return i;
    return -1;
}

bool StructureActivationPanelState::accountsEnabled() const
{
    return !busy() && !(context_.holders.accounts && context_.holders.accounts->isLoading());
}

QString StructureActivationPanelState::beneficiaryText() const
{
    QString name = structure_.value(u"agency_name").scalarText();
    if (name.isEmpty())
        name = agencyId();
    return QStringLiteral("Compte bénéficiaire : ") + name + QStringLiteral(" · niveau ") + tierCode_;
}

QString StructureActivationPanelState::quoteButtonText() const
{
    return changingTier() ? QStringLiteral("Calculer le devis de changement") : QStringLiteral("Calculer le devis");
}

bool StructureActivationPanelState::quoteButtonEnabled() const
{
    return !busy() && sourceEligible();
}

bool StructureActivationPanelState::quoteShown() const
{
    if (!quote_)
        return false;
    const OrderedJson *id = quote_->find(u"quote_id");
    if (!id || !id->isString())
        return false;
    const OrderedJson s = source();
    const OrderedJson t = terms();
    return activationAmount(s.find(u"required_amount")) != u"—" && activationAmount(t.find(u"monthly_amount")) != u"—";
}

QVariantList StructureActivationPanelState::quoteLines() const
{
    QVariantList out;
    if (!quoteShown())
        return out;
    const QString currency = quoteCurrency();
    const OrderedJson s = source();
    const OrderedJson t = terms();
    const OrderedJson zero = QStringLiteral("0.0000");
    const OrderedJson *fundingFee = quote_->find(u"funding_fee_amount");
    const auto line = [&](const QString &label, const OrderedJson *value) {
        out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), activationMoney(value, currency)}});
    };
    line(QStringLiteral("Activation ponctuelle"), quote_->find(u"opening_fee_amount"));
    line(QStringLiteral("Changement de niveau"), quote_->find(u"tier_change_fee_amount"));
    line(QStringLiteral("Premier mois"), t.find(u"initial_monthly_amount"));
    line(QStringLiteral("Total des frais"), quote_->find(u"fees_total"));
    line(changingTier() ? QStringLiteral("Nouveau capital initial requis") : QStringLiteral("Capital initial après activation"),
         quote_->find(u"minimum_capital_amount"));
    line(QStringLiteral("Solde actuel de la structure"), quote_->find(u"agency_balance_before"));
    line(QStringLiteral("Alimentation nécessaire"), quote_->find(u"funding_amount"));
    line(QStringLiteral("Commission de financement"), fundingFee ? fundingFee : &zero);
    line(QStringLiteral("Débit du compte source"), s.find(u"required_amount"));
    line(QStringLiteral("Float utilisable après activation"), quote_->find(u"agency_balance_after"));
    return out;
}

QString StructureActivationPanelState::scheduledNote() const
{
    const OrderedJson t = terms();
    if (!quoteShown() || t.value(u"change_mode").scalarText() != u"scheduled")
        return QString();
    return QStringLiteral("Baisse à effet le ") + termsTime(t.value(u"scheduled_effective_at"))
        + QStringLiteral(" UTC. Aucune mensualité supplémentaire maintenant ; la période déjà payée reste valable.");
}

bool StructureActivationPanelState::consentVisible() const
{
    return quoteShown() && !monthlyIsZero();
}

QString StructureActivationPanelState::consentTitle() const
{
    const OrderedJson t = terms();
    return QStringLiteral("J’accepte ") + activationMoney(t.find(u"monthly_amount"), termsCurrency())
        + QStringLiteral(" par mois sur le compte de cette structure.");
}

QString StructureActivationPanelState::consentSubtitle() const
{
    const OrderedJson t = terms();
    return QStringLiteral("Premier mois inclus ci-dessus, puis anniversaire mensuel. Prochaine échéance : ")
        + termsTime(t.value(u"next_due_at")) + QStringLiteral(" UTC. En cas d’impayé : aucun découvert.");
}

void StructureActivationPanelState::setConsent(bool value)
{
    if (value == consent_ || busy() || pending_)
        return;
    consent_ = value;
    Q_EMIT changed();
}

QString StructureActivationPanelState::mainButtonText() const
{
    if (pending_)
        return QStringLiteral("Reprendre la même activation");
    if (changingTier())
        return terms().value(u"change_mode").scalarText() == u"scheduled" ? QStringLiteral("Programmer la baisse avec PIN")
                                                                           : QStringLiteral("Confirmer le changement avec PIN");
    if (enrolling())
        return QStringLiteral("Accepter l’abonnement avec PIN");
    return QStringLiteral("Confirmer et activer avec PIN");
}

bool StructureActivationPanelState::mainButtonEnabled() const
{
    if (busy())
        return false;
    if (pending_)
        return true;
    if (!quoteShown())
        return false;
    return monthlyIsZero() || consent_;
}

// ---- binding and the stored record

QString StructureActivationPanelState::computeBindingKey() const
{
    const QString actor = context_.holders.auth ? context_.holders.auth->userIdText() : QString();
    const QString sourceId =
        context_.holders.accounts ? context_.holders.accounts->sourceAccountId().value_or(QString()) : QString();
    const qint64 version = context_.holders.accounts ? context_.holders.accounts->contextVersion() : 0;
    return QStringList{actor, agencyId(), tierCode_, sourceId, QString::number(version)}.join(u'|');
}

void StructureActivationPanelState::bind()
{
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
    ++generation_;
    QPointer<StructureActivationPanelState> self(this);
    QTimer::singleShot(0, this, [self, key] {
        if (self)
            self->restore(key);
    });
    Q_EMIT changed();
}

void StructureActivationPanelState::restore(const QString &key)
{
    if (!actorId_ || key != bindingKey_ || !context_.preferences)
        return;
    const std::optional<QString> stored = context_.preferences->stringValue(recordKey(*actorId_, agencyId()));
    if (!stored)
        return;
    const std::optional<OrderedJson> record = OrderedJson::parse(stored->toUtf8());
    if (!record || !record->isObject())
        return;
    const OrderedJson *quote = record->find(u"quote");
    if (record->value(u"actor_id").scalarText() != *actorId_ || record->value(u"agency_id").scalarText() != agencyId()
        || !quote || !quote->isObject())
        return;
    pending_ = *record;
    quote_ = *quote;
    Q_EMIT changed();
}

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
    if (busy() || pending_ || !approved() || !actor || !sourceId || !context_.holders.client)
        co_return;
    setBusy(true);
    message_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
    const QString structureId = agencyId();
    const QString tier = tierCode_;
    try {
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
        if (outcome.isRefused()) {
            self->message_ = outcome.text();
            self->busy_ = false;
            Q_EMIT self->changed();
            co_return;
        }
        if (!outcome.isApplied())
            throw PanelRefusal();
        const OrderedJson *inner = outcome.answer().find(u"quote");
        const OrderedJson quote = inner && inner->isObject() ? *inner : outcome.answer();
        const OrderedJson quoteTerms = mapOf(quote.find(u"monthly_terms"));
        if (!quote.isObject() || quote.value(u"source_account_id").scalarText() != *sourceId
            || quote.value(u"agency_id").scalarText() != structureId
            || quoteTerms.value(u"to_tier_code").scalarText() != tier)
            throw PanelRefusal();
        quote_ = quote;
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

QCoro::Task<> StructureActivationPanelState::doConfirm()
{
    QPointer<StructureActivationPanelState> self(this);
    const std::optional<OrderedJson> quote = quote_;
    const std::optional<QString> actor = actorId_;
    const QString key = bindingKey_;
    const std::optional<QString> sourceId = sourceAccountId_;
    const QString structureId = agencyId();
    const bool tierChange = changingTier();
    if (busy() || !quote || !actor || !sourceId || !context_.holders.client)
        co_return;
    if (!pending_ && !monthlyIsZero() && !consent_)
        co_return;
    if (pending_ && pending_->value(u"source_account_id").scalarText() != *sourceId) {
        setMessage(QStringLiteral("Sélectionnez le compte source de la demande précédente pour la reprendre. Vous pouvez "
                                  "d’abord vérifier son résultat."));
        co_return;
    }
    if (!context_.holders.auth || context_.holders.auth->transactionPinStatus() != TransactionPinStatus::present) {
        setMessage(QStringLiteral("Créez votre PIN transactionnel avant l’activation."));
        co_return;
    }
    // What the panel said before goes: the step tells its own outcome.
    setMessage(QString());

    // The shared road: the quote reviewed in full (the plan and its month,
    // what the source account funds and what the structure pays Zorvane),
    // the source's balance against its debit and the quote's validity
    // before the PIN, the activation sent once under its kept key, one
    // told outcome with its receipt.
    MoneyStep step(MoneyStepNames::structureActivation);
    step.review = activationReview(*quote, *sourceId, tierChange);
    step.pinTitle = step.review.title();
    const OrderedJson quoteSource = mapOf(quote->find(u"source"));
    const OrderedJson quoteTerms = mapOf(quote->find(u"monthly_terms"));
    QString sourceLabel = quoteSource.value(u"label").scalarText();
    if (sourceLabel.isEmpty())
        sourceLabel = *sourceId;
    step.pinNote = sourceLabel + u'\n' + QStringLiteral("Débit annoncé : ")
        + activationMoney(quoteSource.find(u"required_amount"), quoteCurrency()) + u'\n' + QStringLiteral("Mensualité : ")
        + activationMoney(quoteTerms.find(u"monthly_amount"), termsCurrency());
    // The source account is the active one: the wallet holds its balance.
    if (context_.holders.wallet) {
        step.facts.available = context_.holders.wallet->exactBalanceFor(quoteCurrency());
        step.facts.availableCurrency = quoteCurrency();
    }
    // A new activation's quote is refused once over; a kept one goes again
    // as it was sent, under its key (the service answers it as it stands).
    if (const OrderedJson *expires = quote->find(u"expires_at"); !pending_ && expires && expires->isString())
        step.quoteExpiresAt = expires->toString();
    step.clock = context_.clock;
    step.receiptTitle = step.review.title();
    step.receiptPayer = sourceLabel;
    step.notConfirmedText = unconfirmedText;
    step.current = [self, key] { return self && self->bindingKey_ == key; };
    step.send = [self, key, quote = *quote, actor = *actor, source = *sourceId, structureId,
                 tierChange](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || self->bindingKey_ != key) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        }
        QCoro::Task<WriteOutcome> sending = self->sendActivation(pin, key, quote, actor, source, structureId, tierChange);
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(sending);
        co_return outcome;
    };
    // The choice paid is spent: a new one starts from a new quote.
    step.clear = [self] {
        if (!self)
            return;
        self->quote_.reset();
        self->consent_ = false;
        Q_EMIT self->changed();
    };
    scriptPaymentStep(step, context_.askPin, stepReview_);
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        co_await std::move(running);
    } catch (...) {
        if (self && self->bindingKey_ == key)
            self->setMessage(unavailableText);
    }
    if (self)
        Q_EMIT self->changed();
}

MoneyStepReview StructureActivationPanelState::activationReview(const OrderedJson &quote, const QString &sourceId,
                                                                bool tierChange) const
{
    const QString currency = quoteCurrency();
    const OrderedJson quoteSource = mapOf(quote.find(u"source"));
    const OrderedJson quoteTerms = mapOf(quote.find(u"monthly_terms"));
    const QString required = activationAmount(quoteSource.find(u"required_amount"));
    QString funding = activationAmount(quote.find(u"funding_amount"));
    if (funding == u"—")
        funding = required;
    QString fundingFee = activationAmount(quote.find(u"funding_fee_amount"));
    if (fundingFee == u"—")
        fundingFee = QStringLiteral("0.0000");
    QString name = structure_.value(u"agency_name").scalarText();
    if (name.isEmpty())
        name = agencyId();
    QString tier = quoteTerms.value(u"to_tier_code").scalarText();
    if (tier.isEmpty())
        tier = tierCode_;
    QString sourceText;
    for (const OrderedJson &row : eligibleAccounts())
        if (row.value(u"account_id").scalarText() == sourceId)
            sourceText = row.value(u"label").scalarText() + QStringLiteral(" · ")
                + ZorvaneAccountNumber::format(row.value(u"zorvane_account_number").scalarText());
    if (sourceText.isEmpty())
        sourceText = quoteSource.value(u"label").scalarText();
    const QString title = tierChange ? QStringLiteral("Confirmer le changement de niveau")
                                     : QStringLiteral("Activer ") + (isCabine_ ? QStringLiteral("la cabine") : QStringLiteral("l’agence"));
    MoneyStepReview review(title);
    review.line(QStringLiteral("Niveau"), tier)
        .line(QStringLiteral("Mensualité"), activationMoney(quoteTerms.find(u"monthly_amount"), termsCurrency()));
    if (quoteTerms.value(u"change_mode").scalarText() == u"scheduled")
        review.line(QStringLiteral("Baisse à effet le"), termsTime(quoteTerms.value(u"scheduled_effective_at")) + QStringLiteral(" UTC"));
    else if (!quoteTerms.value(u"next_due_at").scalarText().isEmpty())
        review.line(QStringLiteral("Prochaine échéance"), termsTime(quoteTerms.value(u"next_due_at")) + QStringLiteral(" UTC"));
    // The owner pays from the source account: the desk's payer.
    QString owner = context_.holders.auth && context_.holders.auth->displayName() ? *context_.holders.auth->displayName()
                                                                                  : QString();
    if (owner.isEmpty())
        owner = sourceText;
    review.payer(owner, QStringLiteral("Payé par"))
        .amount(funding, currency, QStringLiteral("Alimentation nécessaire"))
        .fee(fundingFee)
        .total(required)
        .recipient(name + QStringLiteral(" · niveau ") + tier, QStringLiteral("Compte bénéficiaire"))
        .debited(sourceText, QStringLiteral("Compte source Money"))
        .line(QStringLiteral("Frais payés à Zorvane par la structure"), activationMoney(quote.find(u"fees_total"), currency))
        .closing(QStringLiteral("Les frais sont débités du compte de la structure. Le débit du compte source indiqué "
                                "finance uniquement son éventuel approvisionnement."));
    return review;
}

QCoro::Task<WriteOutcome> StructureActivationPanelState::sendActivation(QString pin, QString key, OrderedJson quote,
                                                                        QString actor, QString sourceId,
                                                                        QString structureId, bool tierChange)
{
    QPointer<StructureActivationPanelState> self(this);
    PreferencesStore *const preferences = context_.preferences;
    const QString item = activationItem(structureId);
    if (!pending_) {
        // The kept keys could not be read: nothing goes, rather than this
        // activation under a new key.
        std::optional<QString> unread;
        try {
            co_await UnsettledItems::loaded(*context_.holders.client);
        } catch (const WalletException &failure) {
            unread = failure.message();
        } catch (...) {
            unread = UnsettledItems::unreadableText();
        }
        if (!self || self->bindingKey_ != key || !context_.holders.client)
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        if (unread)
            co_return WriteOutcome::refused(*unread);
    }
    OrderedJson record = OrderedJson::object();
    if (pending_) {
        record = *pending_;
    } else {
        record.set(QStringLiteral("actor_id"), actor);
        record.set(QStringLiteral("agency_id"), structureId);
        record.set(QStringLiteral("source_account_id"), sourceId);
        record.set(QStringLiteral("idempotency_key"), UnsettledItems::of(*context_.holders.client)
                                                          .keyFor(item, completeIntent(structureId, sourceId, quote)));
        record.set(QStringLiteral("quote"), quote);
    }
    const OrderedJson sentQuote = mapOf(record.find(u"quote"));
    busy_ = true;
    message_.clear();
    Q_EMIT changed();

    // The record is written, and read back equal, before anything leaves.
    const QString storeKey = recordKey(actor, structureId);
    const QString text = QString::fromUtf8(record.serialize());
    bool stored = false;
    if (context_.preferences) {
        try {
            stored = context_.preferences->setString(storeKey, text)
                && context_.preferences->stringValue(storeKey).value_or(QString()) == text;
        } catch (...) {
            stored = false;
        }
    }
    if (!stored) {
        // Nothing left under a key drawn for this record: it goes with it.
        if (!pending_ && context_.holders.client)
            UnsettledItems::of(*context_.holders.client).end(completeIntent(structureId, sourceId, quote));
        busy_ = false;
        Q_EMIT changed();
        co_return WriteOutcome::notConfirmed(unconfirmedText);
    }
    pending_ = record;
    Q_EMIT changed();

    // The route reads its key in the body: the record's, kept for this
    // intent on this structure until the service settles it.
    OrderedJson body = completeBody(structureId, record.value(u"source_account_id").scalarText(), sentQuote,
                                    record.value(u"idempotency_key").scalarText(), pin);
    pin.fill(u'0');
    WriteRequest request;
    request.path = base() + QStringLiteral("/complete");
    request.body = std::move(body);
    request.options.extras.expectedActorId = actor;
    request.options.extras.expectedBusinessAccount = sourceId;
    request.item = item;
    request.notConfirmedText = unconfirmedText;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*context_.holders.client, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    if (outcome.isApplied()) {
        if (self)
            self->forget(actor, structureId);
        else if (preferences)
            preferences->remove(storeKey);
        if (!self || self->bindingKey_ != key)
            co_return outcome;
        QCoro::Task<> refreshing = self->refreshHost();
        co_await std::move(refreshing);
        if (!self)
            co_return outcome;
        self->busy_ = false;
        const OrderedJson &answer = outcome.answer();
        QString told;
        if (answer.value(u"change_mode").scalarText() == u"scheduled")
            told = QStringLiteral("Baisse programmée pour le ") + termsTime(answer.value(u"scheduled_effective_at"))
                + QStringLiteral(" UTC. Le niveau déjà payé est conservé jusqu’à cette date. Aucun nouveau prélèvement de "
                                 "mensualité maintenant.");
        else if (tierChange)
            told = QStringLiteral("Changement de niveau confirmé. Les frais affichés ont été appliqués au compte de "
                                  "la structure.");
        else
            told = QStringLiteral("Activation confirmée. Le capital restant est disponible pour les opérations de "
                                  "la structure.");
        co_return WriteOutcome::applied(answer, told);
    }
    // A refusal the service stated ends the request. Still under way
    // (held), not confirmed, or stopped by the client before sending: the
    // record and its key stay for the verification and the same resend.
    if (outcome.isRefused() && outcome.settled()) {
        if (self)
            self->forget(actor, structureId);
        else if (preferences)
            preferences->remove(storeKey);
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
    co_return outcome;
}

QString StructureActivationPanelState::activationItem(const QString &structureId) const
{
    return (isCabine_ ? QStringLiteral("cabine:") : QStringLiteral("agency:")) + structureId;
}

OrderedJson StructureActivationPanelState::completeBody(const QString &structureId, const QString &sourceId,
                                                        const OrderedJson &quote, const QString &idempotencyKey,
                                                        const QString &pin) const
{
    const OrderedJson terms = mapOf(quote.find(u"monthly_terms"));
    QString tier = terms.value(u"to_tier_code").scalarText();
    if (tier.isEmpty())
        tier = tierCode_;
    const OrderedJson *monthlyAmount = terms.find(u"monthly_amount");
    const OrderedJson *monthlyCurrency = terms.find(u"currency");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), structureId);
    body.set(QStringLiteral("source_account_id"), sourceId);
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    if (!idempotencyKey.isEmpty())
        body.set(QStringLiteral("idempotency_key"), idempotencyKey);
    body.set(QStringLiteral("agency_tier_code"), tier);
    if (!pin.isEmpty())
        body.set(QStringLiteral("pin"), pin);
    body.set(QStringLiteral("consent_monthly_billing"), true);
    body.set(QStringLiteral("monthly_amount"), monthlyAmount ? *monthlyAmount : OrderedJson());
    body.set(QStringLiteral("monthly_currency"), monthlyCurrency ? *monthlyCurrency : OrderedJson());
    return body;
}

QString StructureActivationPanelState::completeIntent(const QString &structureId, const QString &sourceId,
                                                      const OrderedJson &quote) const
{
    return WriteDoor::intentOf(QByteArrayLiteral("POST"), base() + QStringLiteral("/complete"),
                               completeBody(structureId, sourceId, quote, QString(), QString()));
}

QCoro::Task<> StructureActivationPanelState::doReconcile()
{
    QPointer<StructureActivationPanelState> self(this);
    const std::optional<OrderedJson> record = pending_;
    const std::optional<QString> actor = actorId_;
    const QString key = bindingKey_;
    if (busy() || !record || !actor || !context_.holders.client)
        co_return;
    setBusy(true);
    setMessage(QString());
    outcome_->dismiss();
    try {
        const QString idempotencyKey = record->value(u"idempotency_key").scalarText();
        const QString path = base() + QStringLiteral("/activation-requests/")
            + QString::fromLatin1(QUrl::toPercentEncoding(idempotencyKey));
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("agency_id"), agencyId());
        query.set(QStringLiteral("source_account_id"), record->value(u"source_account_id").scalarText());
        RequestOptions options;
        options.extras.expectedActorId = *actor;
        QCoro::Task<HttpResponse> asking = context_.holders.client->get(path, query, options);
        const HttpResponse response = co_await std::move(asking);
        if (!self || self->bindingKey_ != key)
            co_return;
        // Its state was read: the structure takes actions again, and a
        // completed activation ends its key.
        const QString structureId = record->value(u"agency_id").scalarText();
        UnsettledItems &items = UnsettledItems::of(*self->context_.holders.client);
        items.read(self->activationItem(structureId));
        if (response.data.value(u"state").scalarText() == u"completed") {
            items.record(self->activationItem(structureId),
                         self->completeIntent(structureId, record->value(u"source_account_id").scalarText(),
                                              mapOf(record->find(u"quote"))),
                         WriteOutcome::applied(OrderedJson::object(), QString()));
            self->forget(*actor, record->value(u"agency_id").scalarText());
            QCoro::Task<> refreshing = self->refreshHost();
            co_await std::move(refreshing);
            if (!self)
                co_return;
            self->quote_.reset();
            self->message_ = QStringLiteral("Activation déjà confirmée. Aucun second paiement effectué.");
        } else {
            self->message_ = QStringLiteral("Résultat non confirmé. Reprenez seulement ce même devis et cette même "
                                            "référence ; aucun nouvel ordre ne sera créé.");
        }
    } catch (const TransportFailure &failure) {
        if (self && self->bindingKey_ == key)
            self->message_ = failureMessage(failure);
    } catch (...) {
        if (self && self->bindingKey_ == key)
            self->message_ = unavailableText;
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}
