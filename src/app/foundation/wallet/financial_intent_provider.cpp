#include "financial_intent_provider.h"

#include "client/outcomes/outcome_members.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include "client/core/identifiers.h"
#include "client/core/serial_chain.h"
#include "client/intents/financial_intent_journal.h"
#include "client/intents/financial_intent_pending_exception.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "task_deadline.h"
#include "widgets/operation_feedback_host.h"

#include <QCoroSignal>
#include <QDebug>
#include <QMetaMethod>

#include <typeinfo>

namespace {

using State = FinancialIntentState;
using Status = OperationOutcomeStatus;

const QString offlineText =
    QStringLiteral("Connexion indisponible. Cette opération n’a pas été envoyée. Réessayez lorsque la connexion revient.");
const QString alreadyRecordedText = QStringLiteral("Cette opération est déjà enregistrée. Consultez Reprise des paiements.");
const QString sessionChangedText = QStringLiteral("La session a changé.");
const QString sessionChangedBeforeSendText = QStringLiteral("La session a changé avant l’envoi.");
const QString actorChangedCode = QStringLiteral("intent_actor_changed");
const QString reconciliationInvalidCode = QStringLiteral("financial_reconciliation_invalid");

WalletException sessionChanged(const QString &text)
{
    return WalletException(text, std::nullopt, actorChangedCode);
}

std::optional<int> integerOf(const OrderedJson &value)
{
    if (!value.isNumber())
        return std::nullopt;
    bool ok = false;
    const double number = value.numberText().toDouble(&ok);
    if (!ok || number != double(qint64(number)))
        return std::nullopt;
    return int(number);
}

using outcome_members::isTrue;

bool isFalse(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && !value->toBool();
}

// A result kept while the service still holds the money (funds reserved,
// provider or second approval awaited): the service settles it later, so
// an asked verification reads it again, for a month after it was made.
constexpr qint64 heldReadSeconds = 30 * 24 * 3600;

bool heldResult(const FinancialIntent &intent, const QDateTime &now)
{
    if (intent.state() != State::completed || !intent.response() || intent.createdAt().secsTo(now) > heldReadSeconds)
        return false;
    try {
        const std::optional<OperationOutcomes::Reading> outcome =
            FinancialIntentOperations::describeFinancialIntentOutcome(intent, *intent.response(), 200);
        return outcome && outcome->status == Status::Pending;
    } catch (...) {
        return false;
    }
}

} // namespace

struct FinancialIntentProvider::ExecuteState {
    OrderedJson body;
    FinancialIntentKind kind = FinancialIntentKind::transfer;
    QString pin;
    std::optional<QString> initialKey;
    bool resumesOpen = false;
    std::function<void(const QString &)> keyTaken;
    OrderedJson presentation;
    SessionCheck sessionIsCurrent;
    std::optional<FinancialIntentScope> scope;
    QString identity;
    qint64 generation = 0;
    std::optional<FinancialIntent> intent;
    std::optional<QString> claimedKey;
    bool sent = false;
};

FinancialIntentProvider::FinancialIntentProvider(FinancialIntentJournal *journal, HttpClient &client,
                                                 OfflineReader isOffline, Clock clock,
                                                 std::chrono::milliseconds statusLimit, QObject *parent)
    : QObject(parent)
    , journal_(journal)
    , service_(std::make_unique<WalletService>(client, false))
    , isOffline_(std::move(isOffline))
    , clock_(std::move(clock))
    , statusLimit_(statusLimit)
{
}

FinancialIntentProvider::~FinancialIntentProvider()
{
    dispose();
}

QDateTime FinancialIntentProvider::now() const
{
    return clock_ ? clock_().toUTC() : QDateTime::currentDateTimeUtc();
}

QMetaObject::Connection FinancialIntentProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &FinancialIntentProvider::changed, context, std::move(listener));
}

ReceiptView receiptViewOf(const ConfirmedReceipt &receipt)
{
    ReceiptView view;
    view.reference = receipt.reference();
    view.title = receipt.title();
    view.amountText = receipt.amountText();
    view.statusText = QStringLiteral("Confirmé");
    view.counterpartyText = receipt.directionText();
    if (receipt.date())
        view.dateText = Formatter::formatKinshasaDateTime(*receipt.date());
    view.shareText = receipt.shareText();
    view.detailText = receipt.detailText();
    view.record = QVariant::fromValue(receipt);
    return view;
}

QMetaObject::Connection FinancialIntentProvider::onFeedback(
    QObject *context, std::function<void(const FinancialIntentAnnouncement &)> handler)
{
    return connect(this, &FinancialIntentProvider::feedbackPublished, context,
                   [handler = std::move(handler)](const FinancialIntentFeedback &feedback) {
                       FinancialIntentAnnouncement item;
                       item.intentKey = feedback.intentKey;
                       item.scope = feedback.scope;
                       item.status = feedback.status;
                       item.message = feedback.message;
                       item.recovered = feedback.recovered;
                       if (feedback.receipt)
                           item.receipt = receiptViewOf(*feedback.receipt);
                       handler(item);
                   });
}

bool FinancialIntentProvider::isMobileMoneyKind(FinancialIntentKind kind)
{
    return kind == FinancialIntentKind::mmManualSubmit || kind == FinancialIntentKind::mmManualCancel
        || kind == FinancialIntentKind::mmManualReauthorize || kind == FinancialIntentKind::mmManualAdminAction;
}

void FinancialIntentProvider::requireJournal() const
{
    if (!journal_)
        throw WalletException(QStringLiteral("Le journal chiffré ne peut pas être lu. Aucun paiement ne sera envoyé."),
                              std::nullopt, QStringLiteral("financial_journal_unavailable"));
}

// ---- state ---------------------------------------------------------------

bool FinancialIntentProvider::current(qint64 generation, const FinancialIntentScope &scope) const
{
    return !disposed_ && generation == generation_ && scope_ && scope_->matches(scope);
}

bool FinancialIntentProvider::sessionCurrent(qint64 generation, const FinancialIntentScope &scope,
                                             const SessionCheck &check) const
{
    if (!current(generation, scope))
        return false;
    if (check) {
        const std::optional<bool> answer = check();
        if (answer && !*answer)
            return false;
    }
    return true;
}

std::vector<FinancialIntent> FinancialIntentProvider::intents() const
{
    std::vector<FinancialIntent> list;
    if (!scope_)
        return list;
    for (const FinancialIntent &intent : intents_)
        if (intent.scope().matches(*scope_))
            list.push_back(intent);
    return list;
}

std::vector<FinancialIntent> FinancialIntentProvider::otherRoleIntents() const
{
    std::vector<FinancialIntent> list;
    for (const FinancialIntent &intent : intents_)
        if ((!scope_ || !intent.scope().matches(*scope_)) && intent.needsAttention())
            list.push_back(intent);
    return list;
}

bool FinancialIntentProvider::isBusy() const
{
    return refreshing_ || !activeOperations_.empty() || !busyKeys_.isEmpty();
}

int FinancialIntentProvider::followUpCount() const
{
    int count = 0;
    for (const FinancialIntent &intent : intents_)
        if (intent.needsAttention() && !busyKeys_.contains(intent.key()))
            ++count;
    return count;
}

int FinancialIntentProvider::mobileMoneyFollowUpCount() const
{
    int count = 0;
    for (const FinancialIntent &intent : intents_)
        if (isMobileMoneyKind(intent.kind()) && intent.needsAttention() && !busyKeys_.contains(intent.key()))
            ++count;
    return count;
}

bool FinancialIntentProvider::hasAttention() const
{
    for (const FinancialIntent &intent : intents_)
        if (intent.needsAttention())
            return true;
    return false;
}

void FinancialIntentProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ++generation_;
    disconnect(this, &FinancialIntentProvider::feedbackPublished, nullptr, nullptr);
    disconnect(this, &FinancialIntentProvider::changed, nullptr, nullptr);
}

void FinancialIntentProvider::bindScope(const std::optional<FinancialIntentScope> &scope)
{
    if (disposed_)
        return;
    if (!scope && !scope_)
        return;
    if (scope && scope_ && scope->matches(*scope_) && scope->contextVersion() == scope_->contextVersion())
        return;
    ++generation_;
    scope_ = scope;
    intents_.clear();
    acknowledgedKeys_.clear();
    history_ = ReceiptHistory();
    mobileMoneyHistory_ = ReceiptHistory();
    verificationError_.reset();
    mobileMoneyVerificationError_.reset();
    Q_EMIT changed();
    if (scope_) {
        auto done = std::make_shared<Completion>();
        initialLoad_ = done;
        QPointer<FinancialIntentProvider> self(this);
        const std::function<QCoro::Task<void>()> start = [self, done]() -> QCoro::Task<void> {
            QPointer<FinancialIntentProvider> holder = self;
            std::shared_ptr<Completion> finished = done;
            if (holder) {
                QCoro::Task<void> loading = holder->refresh(false, false, false);
                co_await std::move(loading);
            }
            finished->finish();
        };
        QCoro::Task<void> running = start();
        Q_UNUSED(running);
    } else {
        initialLoad_.reset();
    }
}

QCoro::Task<void> FinancialIntentProvider::reload(FinancialIntentScope scope, qint64 generation)
{
    requireJournal();
    const qint64 serial = ++reloadSerial_;
    QPointer<FinancialIntentProvider> self(this);
    std::vector<FinancialIntent> loaded = co_await journal_->activeForActor(scope.actorId());
    if (self && current(generation, scope) && reloadSerial_ == serial) {
        intents_ = std::move(loaded);
        Q_EMIT changed();
    }
}

QCoro::Task<FinancialIntentProvider::ReloadOutcome> FinancialIntentProvider::reloadOrFailure(FinancialIntentScope scope, qint64 generation)
{
    ReloadOutcome outcome;
    try {
        QCoro::Task<void> loading = reload(scope, generation);
        co_await std::move(loading);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

bool FinancialIntentProvider::publish(const FinancialIntentFeedback &notice)
{
    if (disposed_ || !scope_ || !notice.scope.matches(*scope_))
        return false;
    if (!isSignalConnected(QMetaMethod::fromSignal(&FinancialIntentProvider::feedbackPublished)))
        return false;
    if (const auto held = heldNotices_.find(notice.intentKey); held != heldNotices_.end()) {
        held->append(notice);
        return true;
    }
    Q_EMIT feedbackPublished(notice);
    return true;
}

FinancialIntentFeedback FinancialIntentProvider::notice(const FinancialIntent &intent, std::optional<Outcome> outcome,
                                                        bool recovered) const
{
    if (outcome && outcome->status == Status::Uncertain)
        outcome.reset();
    Outcome pair;
    if (outcome) {
        pair = *outcome;
    } else {
        switch (intent.state()) {
        case State::completed:
            pair.message = QStringLiteral("Demande enregistrée par Zorvane. Retrouvez son résultat dans le suivi.");
            pair.status = Status::Pending;
            break;
        case State::rejected:
            pair.message = intent.message().value_or(QStringLiteral("Zorvane a confirmé le refus de cette demande."));
            pair.status = Status::Rejected;
            break;
        case State::cancelled:
            pair.message = QStringLiteral("Zorvane a confirmé la clôture sans exécution.");
            pair.status = Status::Rejected;
            break;
        default:
            pair.message = QStringLiteral("Vérification en cours. Zorvane consultera le résultat de cette demande.");
            pair.status = Status::Uncertain;
            break;
        }
    }
    // A reason in the service's words shows its amounts in the shared form.
    const QString message = serviceMessageMoney(pair.message);
    FinancialIntentFeedback feedback{intent.key(), intent.scope(), pair.status, message, recovered, std::nullopt};
    if (pair.status == Status::Confirmed)
        feedback.receipt = ConfirmedReceipt::forIntent(intent, QStringLiteral("Opération confirmée"), pair.status);
    return feedback;
}

OrderedJson FinancialIntentProvider::result(const FinancialIntent &intent, std::optional<Outcome> outcome,
                                            bool recovered, std::optional<OrderedJson> directResponse)
{
    OrderedJson answer;
    if (directResponse) {
        answer = *directResponse;
    } else if (intent.response()) {
        answer = FinancialIntentOperations::normalizeFinancialIntentResponse(intent, *intent.response());
    }
    if (!answer.isObject())
        answer = OrderedJson::object();
    const FinancialIntentFeedback feedback = notice(intent, outcome, recovered);
    const bool shown = publish(feedback);
    answer.remove(u"_client_intent_http_status");
    answer.remove(u"_client_intent_raw_response");
    answer.set(QStringLiteral("_client_intent_key"), intent.key());
    if (shown) {
        answer.set(QStringLiteral("_client_intent_notice_shown"), true);
        if (feedback.status == Status::Confirmed)
            answer.set(QStringLiteral("_client_intent_confirmed_notice"), true);
    }
    return answer;
}

// ---- execution -------------------------------------------------------------

QCoro::Task<OrderedJson> FinancialIntentProvider::execute(OrderedJson body, FinancialIntentKind kind, QString pin)
{
    const OrderedJson presentation = OrderedJson::object();
    const SessionCheck noCheck;
    QCoro::Task<OrderedJson> running = execute(std::move(body), kind, std::move(pin), std::nullopt, presentation, noCheck);
    co_return co_await std::move(running);
}

QCoro::Task<OrderedJson> FinancialIntentProvider::execute(OrderedJson body, FinancialIntentKind kind, QString pin,
                                                          std::optional<QString> initialKey, OrderedJson presentation,
                                                          SessionCheck sessionIsCurrent)
{
    FinancialIntentKeying keying;
    keying.resumedKey = std::move(initialKey);
    QCoro::Task<OrderedJson> running = execute(std::move(body), kind, std::move(pin), std::move(keying),
                                               std::move(presentation), std::move(sessionIsCurrent));
    co_return co_await std::move(running);
}

QCoro::Task<OrderedJson> FinancialIntentProvider::execute(OrderedJson body, FinancialIntentKind kind, QString pin,
                                                          FinancialIntentKeying keying, OrderedJson presentation,
                                                          SessionCheck sessionIsCurrent)
{
    if (!scope_ || disposed_)
        throw WalletException(QStringLiteral("Connectez-vous avant de préparer ce paiement."), std::nullopt,
                              QStringLiteral("financial_scope_required"));
    if (isOffline_ && isOffline_())
        throw WalletException(offlineText, 409, QStringLiteral("offline_action_blocked"));
    if (!isValidTransactionPin(pin))
        throw WalletException(QStringLiteral("Un PIN de quatre chiffres est requis."), 403, QStringLiteral("pin_required"));
    requireJournal();

    ExecuteState state;
    state.scope = *scope_;
    state.kind = kind;
    state.body = std::move(body);
    state.pin = std::move(pin);
    state.initialKey = std::move(keying.resumedKey);
    state.resumesOpen = keying.resumesOpen;
    state.keyTaken = std::move(keying.taken);
    state.presentation = presentation.isObject() ? std::move(presentation) : OrderedJson::object();
    state.sessionIsCurrent = std::move(sessionIsCurrent);
    state.identity = financialBusinessIdentity(kind, state.body);
    const FinancialIntentScope scope = *state.scope;
    const ActiveOperation operation{scope.actorId(), scope.accountId().value_or(QString()),
                                    scope.accountId().has_value(), state.identity};
    if (activeOperations_.count(operation))
        throw FinancialIntentPendingException(QStringLiteral("Cette opération est déjà en cours de vérification ou d’envoi."));
    activeOperations_.insert(operation);
    state.generation = generation_;
    Q_EMIT changed();

    std::exception_ptr failure;
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> steps = runSteps(state);
        answer = co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && state.intent && state.sent && !state.intent->isFinal()) {
        std::exception_ptr settled;
        try {
            QCoro::Task<OrderedJson> path = failurePath(state, failure);
            answer = co_await std::move(path);
        } catch (...) {
            settled = std::current_exception();
        }
        failure = settled;
    }
    state.pin.fill(u'0');

    // Clean-up, whatever happened.
    if (state.claimedKey)
        busyKeys_.remove(*state.claimedKey);
    activeOperations_.erase(operation);
    if (current(state.generation, scope)) {
        try {
            QCoro::Task<void> reloading = reload(scope, state.generation);
            co_await std::move(reloading);
        } catch (...) {
        }
    }
    if (state.claimedKey) {
        // Shown now, just before the caller resumes with the answer.
        const QList<FinancialIntentFeedback> held = heldNotices_.take(*state.claimedKey);
        for (const FinancialIntentFeedback &notice : held)
            publish(notice);
    }
    if (!disposed_)
        Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

QCoro::Task<OrderedJson> FinancialIntentProvider::runSteps(ExecuteState &state)
{
    const FinancialIntentScope scope = *state.scope;
    const qint64 g = state.generation;

    // 5. The actor's active intents.
    std::vector<FinancialIntent> active = co_await journal_->activeForActor(scope.actorId());
    if (!sessionCurrent(g, scope, state.sessionIsCurrent))
        throw sessionChanged(sessionChangedText);

    // 6. The intents of this same operation.
    std::vector<FinancialIntent> matches;
    for (const FinancialIntent &intent : active)
        if (intent.matchesOperation(scope, state.identity, state.initialKey))
            matches.push_back(intent);
    if (matches.size() >= 2)
        throw FinancialIntentPendingException(alreadyRecordedText);
    if (matches.size() == 1) {
        state.intent = matches.front();
    } else {
        QCoro::Task<FinancialIntent> beginning =
            journal_->begin(scope, state.kind, state.body, state.initialKey, state.presentation);
        state.intent = co_await std::move(beginning);
    }

    // 7. Another role or account, another body under the key, or busy.
    if (!state.intent->scope().matches(scope) || state.intent->businessIdentity() != state.identity
        || busyKeys_.contains(state.intent->key()))
        throw FinancialIntentPendingException(alreadyRecordedText);
    busyKeys_.insert(state.intent->key());
    state.claimedKey = state.intent->key();
    heldNotices_.insert(*state.claimedKey, {});
    // The caller learns the key of its intent before any notice of it.
    if (state.keyTaken)
        state.keyTaken(*state.claimedKey);

    // 8. What is already known.
    std::optional<Outcome> outcome;
    if (!state.intent->isFinal() && (state.intent->attempts() > 0 || state.intent->wasAmbiguous())) {
        QCoro::Task<Reconciled> reconciling = reconcile(*state.intent, scope, g);
        Reconciled known = co_await std::move(reconciling);
        state.intent = known.intent;
        outcome = known.outcome;
    }
    if (!sessionCurrent(g, scope, state.sessionIsCurrent))
        throw sessionChanged(sessionChangedBeforeSendText);

    // 9. Already completed: the recorded result, nothing sent.
    if (state.intent->state() == State::completed) {
        if (!outcome && state.intent->response())
            outcome = FinancialIntentOperations::describeFinancialIntentOutcome(*state.intent, *state.intent->response(), 200);
        // Shown as the result of the earlier request, not of this one.
        if (outcome && outcome->status == Status::Confirmed)
            outcome->message = QStringLiteral("Résultat de la demande précédente, déjà exécutée : ") + outcome->message;
        OrderedJson recorded = result(*state.intent, outcome, true, std::nullopt);
        recorded.set(QStringLiteral("_client_intent_recovered"), true);
        co_return recorded;
    }

    // 10. Recorded but not resumable by this call.
    const bool sentBefore = state.intent->attempts() > 0 || state.intent->wasAmbiguous();
    const bool resumed = state.initialKey == state.intent->key() || (state.resumesOpen && !state.initialKey);
    if (state.intent->isFinal() || (sentBefore && !resumed))
        throw FinancialIntentPendingException(QStringLiteral(
            "Vérifiez cette demande dans Reprise des paiements pour retrouver son résultat ou la reprendre avec sa référence."));

    // 11. Too old to be resent.
    const qint64 ageMs = state.intent->createdAt().msecsTo(now());
    if (state.intent->wasAmbiguous() && ageMs > 86400LL * 1000)
        throw FinancialIntentPendingException(QStringLiteral(
            "Cette demande ancienne exige une réconciliation avec l’assistance. Sa clé reste conservée."));

    // 12. The attempt is recorded before anything leaves.
    FinancialIntentChange marking;
    marking.state = State::submitting;
    marking.attempts = state.intent->attempts() + 1;
    marking.lastSubmittedAt = now();
    marking.errorCode = state.intent->errorCode();
    marking.message = state.intent->message();
    const FinancialIntent submitting = state.intent->changed(now(), marking);
    QCoro::Task<FinancialIntent> updating = journal_->update(submitting, false);
    state.intent = co_await std::move(updating);
    if (!sessionCurrent(g, scope, state.sessionIsCurrent))
        throw sessionChanged(sessionChangedBeforeSendText);

    // 13. The one send.
    state.sent = true;
    const QString pin = state.pin;
    state.pin.fill(u'0');
    QCoro::Task<OrderedJson> sending = service_->submitFinancialIntent(*state.intent, pin);
    OrderedJson copy = co_await std::move(sending);
    const OrderedJson httpStatus = copy.value(u"_client_intent_http_status");
    const OrderedJson rawResponse = copy.value(u"_client_intent_raw_response");
    copy.remove(u"_client_intent_http_status");
    copy.remove(u"_client_intent_raw_response");

    // 14. A 2xx that refuses (`success` false with the service's reason)
    // is the service's refusal, settled as one; any other answer that does
    // not confirm (a bare `success` false) leaves the outcome to verify.
    if (!isTrue(copy, u"success")) {
        const std::optional<int> answeredStatus = integerOf(httpStatus);
        const OrderedJson &answered = rawResponse.isObject() ? rawResponse : copy;
        const WriteOutcome read = WriteOutcome::ofAnswer(answered, answeredStatus.value_or(200));
        const OrderedJson reason = answered.value(u"error");
        const bool stated = reason.isString() && !reason.toString().trimmed().isEmpty();
        if (stated && read.isRefused() && read.settled()) {
            WalletException refusal(read.text(), answeredStatus, read.errorCode());
            refusal.setStatedByService(true);
            throw refusal;
        }
        throw WalletException(QStringLiteral("La réponse ne confirme pas le résultat du paiement."), std::nullopt,
                              QStringLiteral("financial_response_invalid"));
    }

    // 15. Success with its receipt.
    const OrderedJson &raw = rawResponse.isObject() ? rawResponse : copy;
    requireOperationReceipt(*state.intent, raw);
    FinancialIntentChange completing;
    completing.state = State::completed;
    completing.response = copy;
    completing.message = QStringLiteral("Le résultat Zorvane est enregistré dans le suivi.");
    const FinancialIntent completed = state.intent->changed(now(), completing);
    QCoro::Task<FinancialIntent> storing = journal_->update(completed, false);
    state.intent = co_await std::move(storing);
    if (!sessionCurrent(g, scope, state.sessionIsCurrent))
        throw sessionChanged(QStringLiteral("Le résultat a été conservé pour le compte d’origine."));
    const std::optional<int> statusCode = integerOf(httpStatus);
    const std::optional<Outcome> described =
        FinancialIntentOperations::describeFinancialIntentOutcome(*state.intent, raw, statusCode.value_or(200));
    co_return result(*state.intent, described, false, copy);
}

QCoro::Task<OrderedJson> FinancialIntentProvider::failurePath(ExecuteState &state, std::exception_ptr error)
{
    const FinancialIntentScope scope = *state.scope;
    const qint64 g = state.generation;
    std::optional<WalletException> cause;
    // A refusal the service stated inside a 2xx answer settles the intent
    // as any refusal it states does.
    bool refusedInAnswer = false;
    try {
        std::rethrow_exception(error);
    } catch (const WriteRefusedException &failure) {
        cause = failure;
        refusedInAnswer = failure.statedByService();
    } catch (const WalletException &failure) {
        cause = failure;
    } catch (...) {
    }

    bool definitive = false;
    if (!state.intent->wasAmbiguous() && cause) {
        const std::optional<int> status = cause->statusCode();
        const bool clientError = status && *status >= 400 && *status <= 499 && *status != 408 && *status != 409
            && *status != 425 && *status != 429;
        // A 2xx whose answer refuses, in the service's words, however it
        // reached here.
        refusedInAnswer = refusedInAnswer || (cause->statedByService() && status && *status >= 200 && *status <= 299);
        definitive = clientError || refusedInAnswer || cause->hasErrorCode(actorChangedCode)
            || cause->hasErrorCode(u"offline_action_blocked");
    }
    FinancialIntentChange change;
    change.state = definitive ? State::rejected : State::uncertain;
    change.wasAmbiguous = state.intent->wasAmbiguous() || !definitive;
    if (cause)
        change.errorCode = cause->errorCode();
    change.message = definitive
        ? QStringLiteral("La demande a été refusée avant exécution. Consultez le résultat avant de la corriger.")
        : QStringLiteral("Le résultat n’est pas confirmé. La demande et sa clé sont conservées ; ne créez pas un deuxième paiement.");
    if (definitive) {
        // Refused before execution (a wrong PIN, a short balance): nothing
        // was done, the page that sent it shows why and keeps its form, so
        // the record blocks nothing — the corrected attempt goes under a new
        // key. The follow-up keeps the service's reason.
        change.acknowledged = true;
        const QString reason = cause->message().trimmed();
        if (!reason.isEmpty())
            change.message = reason;
    }
    try {
        const FinancialIntent next = state.intent->changed(now(), change);
        QCoro::Task<FinancialIntent> recording = journal_->update(next, false);
        state.intent = co_await std::move(recording);
    } catch (...) {
        // The intent stays as it was; the verification passes settle it.
    }
    if (!sessionCurrent(g, scope, state.sessionIsCurrent))
        std::rethrow_exception(error);

    std::optional<FinancialIntentFeedback> built;
    if (definitive) {
        Outcome refusal;
        refusal.status = Status::Rejected;
        refusal.message = cause->message();
        built = notice(*state.intent, refusal, false);
    } else {
        std::optional<Outcome> outcome;
        try {
            QCoro::Task<Reconciled> reconciling = reconcile(*state.intent, scope, g);
            Reconciled known = co_await std::move(reconciling);
            state.intent = known.intent;
            outcome = known.outcome;
        } catch (...) {
        }
        if (sessionCurrent(g, scope, state.sessionIsCurrent) && state.intent->state() == State::completed)
            co_return result(*state.intent, outcome, true, std::nullopt);
        if (sessionCurrent(g, scope, state.sessionIsCurrent))
            built = notice(*state.intent, outcome, state.intent->isFinal());
    }
    if (built && publish(*built)) {
        const WalletException *causePointer = cause ? &*cause : nullptr;
        throw FinancialIntentFeedbackException(*built, causePointer);
    }
    if (built && !definitive && cause) {
        // No host showed the notice: the page shows it, never the transport's
        // words, which would read as a failure while the outcome is open. The
        // kind of failure stays (a lost answer is still told apart).
        const WalletException shown(built->message, cause->statusCode(), cause->errorCode(), cause->kycData());
        try {
            std::rethrow_exception(error);
        } catch (const FinancialIntentUncertainException &) {
            throw FinancialIntentUncertainException(shown);
        } catch (const WalletException &failure) {
            // Not definitive: the outcome is open, whatever status came.
            if (typeid(failure) == typeid(WalletException))
                throw FinancialIntentUncertainException(shown);
        } catch (...) {
        }
    }
    std::rethrow_exception(error);
}

// ---- reconciliation ----------------------------------------------------------

QCoro::Task<FinancialIntentProvider::Reconciled>
FinancialIntentProvider::reconcile(FinancialIntent intent, FinancialIntentScope scope, qint64 generation)
{
    if (intent.state() == State::submitting) {
        QCoro::Task<FinancialIntent> marking = unresolved(
            intent, QStringLiteral("L’application a été interrompue. Le résultat doit être vérifié."), State::uncertain, true);
        intent = co_await std::move(marking);
    }
    const std::optional<QString> role = scope.role();
    QCoro::Task<OrderedJson> asking = service_->financialIntentStatus(intent, role);
    QPointer<FinancialIntentProvider> self(this);
    const OrderedJson record = co_await awaitWithin(std::move(asking), statusLimit_);
    if (!self || !current(generation, scope))
        throw sessionChanged(sessionChangedText);
    QCoro::Task<FinancialIntent> applying = applyStatus(intent, record);
    FinancialIntent updated = co_await std::move(applying);
    std::optional<Outcome> outcome;
    const OrderedJson *response = record.find(u"response");
    if (updated.state() == State::completed && response && response->isObject()) {
        const std::optional<int> code = integerOf(record.value(u"response_status"));
        outcome = FinancialIntentOperations::describeFinancialIntentOutcome(updated, *response, code.value_or(200));
    }
    Reconciled answer{updated, outcome};
    co_return answer;
}

QCoro::Task<FinancialIntent> FinancialIntentProvider::applyStatus(FinancialIntent intent, OrderedJson record)
{
    if (!isTrue(record, u"success"))
        throw WalletException(QStringLiteral("La vérification du paiement a échoué."), std::nullopt,
                              QStringLiteral("financial_reconciliation_unavailable"));
    const QString status = record.value(u"status").toString();
    if (status == QLatin1String("completed")) {
        const OrderedJson response = record.value(u"response");
        if (!response.isObject())
            throw WalletException(QStringLiteral("Résultat de rapprochement incomplet."), std::nullopt,
                                  reconciliationInvalidCode);
        const int code = integerOf(record.value(u"response_status")).value_or(200);
        const bool refusal = code >= 400 || isFalse(response, u"success");
        if (!refusal && !isTrue(response, u"success"))
            throw WalletException(QStringLiteral("Le résultat ne confirme pas une opération réussie."), std::nullopt,
                                  reconciliationInvalidCode);
        if (!refusal)
            requireOperationReceipt(intent, response);
        FinancialIntentChange change;
        change.state = refusal ? State::rejected : State::completed;
        change.response = response;
        if (refusal) {
            const OrderedJson errorCode = response.value(u"error_code");
            if (errorCode.isString())
                change.errorCode = errorCode.toString();
            else if (errorCode.isNumber())
                change.errorCode = errorCode.numberText();
            std::optional<QString> text = OperationReceipts::outcomeText(response, u"error");
            if (!text)
                text = OperationReceipts::outcomeText(response, u"message");
            change.message = text.value_or(QStringLiteral("Zorvane a confirmé le blocage ou le refus de cette demande."));
        } else {
            change.message = QStringLiteral("Le résultat enregistré par Zorvane a été retrouvé.");
        }
        const FinancialIntent next = intent.changed(now(), change);
        QCoro::Task<FinancialIntent> storing = journal_->update(next, true);
        co_return co_await std::move(storing);
    }
    if (status == QLatin1String("processing")) {
        QCoro::Task<FinancialIntent> marking = unresolved(
            intent, QStringLiteral("Le paiement est encore en cours de vérification."), State::uncertain, true);
        co_return co_await std::move(marking);
    }
    if (status == QLatin1String("cancelled")) {
        FinancialIntentChange change;
        change.state = State::cancelled;
        change.message = QStringLiteral("Zorvane a confirmé la clôture sans exécution de cette demande.");
        const FinancialIntent next = intent.changed(now(), change);
        QCoro::Task<FinancialIntent> storing = journal_->update(next, false);
        co_return co_await std::move(storing);
    }
    if (status == QLatin1String("not_found")) {
        const QString neverSent = QStringLiteral("Cette demande a été sauvegardée avant tout envoi.");
        QString message = QStringLiteral("Aucun résultat final n’a été retrouvé. Conservez la même demande et sa référence.");
        State next = State::uncertain;
        bool ambiguous = true;
        if (intent.attempts() < 1) {
            message = neverSent;
            if (!intent.wasAmbiguous()) {
                next = State::prepared;
                ambiguous = false;
            }
        }
        QCoro::Task<FinancialIntent> marking = unresolved(intent, message, next, ambiguous);
        co_return co_await std::move(marking);
    }
    if (status == QLatin1String("rejected") && isTrue(record, u"definitive")) {
        FinancialIntentChange change;
        change.state = State::rejected;
        change.message = QStringLiteral("L’échec de cette demande a été confirmé par Zorvane.");
        const FinancialIntent next = intent.changed(now(), change);
        QCoro::Task<FinancialIntent> storing = journal_->update(next, true);
        co_return co_await std::move(storing);
    }
    throw WalletException(QStringLiteral("État financier non reconnu. La demande reste conservée."), std::nullopt,
                          reconciliationInvalidCode);
}

QCoro::Task<FinancialIntent> FinancialIntentProvider::unresolved(FinancialIntent intent, QString message,
                                                                 FinancialIntentState state, bool ambiguous)
{
    if (intent.state() == state && intent.wasAmbiguous() == ambiguous && intent.message() == message)
        co_return intent;
    FinancialIntentChange change;
    change.state = state;
    change.wasAmbiguous = ambiguous;
    change.message = message;
    change.errorCode = intent.errorCode();
    const FinancialIntent next = intent.changed(now(), change);
    QCoro::Task<FinancialIntent> storing = journal_->update(next, false);
    co_return co_await std::move(storing);
}

void FinancialIntentProvider::requireOperationReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    using Kind = FinancialIntentKind;
    bool proven = true;
    switch (intent.kind()) {
    case Kind::agencyTransfer:
        proven = FinancialIntentOperations::isNationalTransferReceipt(intent, answer);
        break;
    case Kind::votePayment:
        proven = intent.body().contains(u"amount") && FinancialIntentOperations::isPaidVoteReceipt(intent, answer);
        break;
    case Kind::rentPayment:
        proven = FinancialIntentOperations::isRentPaymentReceipt(intent, answer);
        break;
    case Kind::reservationPayment:
        proven = FinancialIntentOperations::isReservationPaymentReceipt(intent, answer);
        break;
    case Kind::standingOrder:
        proven = FinancialIntentOperations::isStandingOrderReceipt(intent, answer);
        break;
    case Kind::ticketPurchase:
    case Kind::ticketCheckin:
        proven = FinancialIntentOperations::isTicketReceipt(intent, answer);
        break;
    case Kind::weekendPassPurchase:
    case Kind::weekendPassRedeem:
    case Kind::weekendPassRefund:
        proven = FinancialIntentOperations::isWeekendPassReceipt(intent, answer);
        break;
    case Kind::giftPurchase:
        proven = FinancialIntentOperations::isProductGiftReceipt(intent, answer);
        break;
    case Kind::billPayment:
        if (intent.body().contains(u"provider_quote")) {
            proven = OperationReceipts::isConnectedBillReservation(intent.body(), answer);
            if (proven) {
                const QString settlement = answer.value(u"settlement_status").toString();
                if (settlement == QLatin1String("pending") || settlement == QLatin1String("processing")
                    || settlement == QLatin1String("awaiting_review"))
                    proven = true;
                else if (settlement == QLatin1String("settled"))
                    proven = OperationReceipts::isConfirmedProviderBill(answer)
                        || OperationReceipts::isReconciledProviderBill(answer);
                else if (settlement == QLatin1String("rejected"))
                    proven = OperationReceipts::isOperationUuid(answer.find(u"refund_transaction_id"));
                else
                    proven = false;
            }
        }
        break;
    default:
        break;
    }
    if (!proven)
        throw WalletException(QStringLiteral("Le reçu de cette opération est incomplet. Zorvane vérifie sa référence."),
                              std::nullopt, QStringLiteral("financial_receipt_incomplete"));
}

// ---- verification and recovery -------------------------------------------------

bool FinancialIntentProvider::canVerifyAutomatically(const FinancialIntent &intent) const
{
    if (intent.isFinal() || busyKeys_.contains(intent.key()))
        return false;
    return intent.attempts() >= 1 || intent.wasAmbiguous();
}

void FinancialIntentProvider::setVerificationError(std::optional<QString> message, bool mobileMoneyOnly)
{
    if (mobileMoneyOnly)
        mobileMoneyVerificationError_ = std::move(message);
    else
        verificationError_ = std::move(message);
}

QCoro::Task<void> FinancialIntentProvider::refresh(bool automatic, bool mobileMoneyOnly, bool reconcileIntents)
{
    if (!scope_ || disposed_ || (reconcileIntents && refreshing_))
        co_return;
    const FinancialIntentScope scope = *scope_;
    // The holder may go with its app while a read is out (a restart, the
    // end of the program): nothing of it is touched after that.
    QPointer<FinancialIntentProvider> self(this);
    if (reconcileIntents) {
        refreshing_ = true;
        Q_EMIT changed();
    }
    const qint64 g = generation_;
    const auto end = [this, reconcileIntents] {
        if (reconcileIntents)
            refreshing_ = false;
        if (!disposed_)
            Q_EMIT changed();
    };
    const auto reloadFailed = [this, automatic, mobileMoneyOnly, g, scope](std::exception_ptr failure) {
        if (automatic || !current(g, scope))
            return;
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &error) {
            setVerificationError(error.message(), mobileMoneyOnly);
        } catch (...) {
            setVerificationError(QStringLiteral("Le suivi des paiements ne peut pas être chargé."), mobileMoneyOnly);
        }
    };

    QCoro::Task<ReloadOutcome> first = reloadOrFailure(scope, g);
    const ReloadOutcome firstOutcome = co_await std::move(first);
    if (!self)
        co_return;
    if (const std::exception_ptr failure = firstOutcome.failure) {
        reloadFailed(failure);
        end();
        co_return;
    }
    if (!reconcileIntents) {
        if (current(g, scope))
            setVerificationError(std::nullopt, mobileMoneyOnly);
        end();
        co_return;
    }
    if (!current(g, scope)) {
        end();
        co_return;
    }
    const std::vector<FinancialIntent> walk = intents_;
    std::optional<QString> firstFailure;
    bool stopped = false;
    for (const FinancialIntent &intent : walk) {
        if (!current(g, scope)) {
            stopped = true;
            break;
        }
        const bool held = !automatic && heldResult(intent, now());
        if (intent.isFinal() && !held)
            continue;
        if (mobileMoneyOnly && !isMobileMoneyKind(intent.kind()))
            continue;
        if (automatic && (busyKeys_.contains(intent.key()) || (intent.attempts() < 1 && !intent.wasAmbiguous())))
            continue;
        if (busyKeys_.contains(intent.key()))
            continue;
        busyKeys_.insert(intent.key());
        try {
            QCoro::Task<Reconciled> reconciling = reconcile(intent, scope, g);
            Reconciled known = co_await std::move(reconciling);
            if (!self)
                co_return;
            const bool settledSince = !held || !heldResult(known.intent, now());
            if (known.intent.isFinal() && settledSince && current(g, scope)) {
                const FinancialIntentFeedback feedback = notice(known.intent, known.outcome, true);
                publish(feedback);
            }
        } catch (const WalletException &error) {
            // A held result that cannot be read again keeps what it showed.
            if (!firstFailure && !held)
                firstFailure = error.message();
        } catch (...) {
            if (!firstFailure && !held)
                firstFailure = QStringLiteral("La vérification est temporairement indisponible.");
        }
        if (!self)
            co_return;
        busyKeys_.remove(intent.key());
    }
    if (stopped) {
        refreshing_ = false;
        if (!disposed_)
            Q_EMIT changed();
        co_return;
    }
    QCoro::Task<ReloadOutcome> second = reloadOrFailure(scope, g);
    const ReloadOutcome secondOutcome = co_await std::move(second);
    if (!self)
        co_return;
    if (const std::exception_ptr failure = secondOutcome.failure) {
        reloadFailed(failure);
        end();
        co_return;
    }
    if (current(g, scope))
        setVerificationError(automatic ? std::nullopt : firstFailure, mobileMoneyOnly);
    end();
}

QCoro::Task<void> FinancialIntentProvider::verifyOutstanding()
{
    const qint64 g = generation_;
    QPointer<FinancialIntentProvider> self(this);
    if (std::shared_ptr<Completion> first = initialLoad_) {
        co_await first->wait();
    }
    if (!self || disposed_ || generation_ != g)
        co_return;
    bool any = false;
    for (const FinancialIntent &intent : intents_)
        if (canVerifyAutomatically(intent)) {
            any = true;
            break;
        }
    if (!any)
        co_return;
    QCoro::Task<void> pass = refresh(true, false, true);
    co_await std::move(pass);
}

QCoro::Task<OrderedJson> FinancialIntentProvider::retry(QString key, QString pin)
{
    if (!scope_)
        throw WalletException(QStringLiteral("Session requise."));
    const FinancialIntentScope scope = *scope_;
    const qint64 g = generation_;
    QCoro::Task<void> loading = refresh(false, false, false);
    co_await std::move(loading);
    if (!current(g, scope))
        throw sessionChanged(sessionChangedText);
    for (const FinancialIntent &intent : intents_) {
        if (intent.key() == key && intent.scope().matches(*scope_)) {
            if (intent.isFinal())
                break;
            const FinancialIntent chosen = intent;
            const SessionCheck noCheck;
            const std::optional<QString> ownKey = chosen.key();
            QCoro::Task<OrderedJson> running =
                execute(chosen.body(), chosen.kind(), std::move(pin), ownKey, chosen.presentation(), noCheck);
            co_return co_await std::move(running);
        }
    }
    throw FinancialIntentPendingException(QStringLiteral("Consultez le résultat enregistré."));
}

QCoro::Task<std::optional<FinancialIntent>> FinancialIntentProvider::findActive(FinancialIntentScope scope, QString key,
                                                                              bool sameScope)
{
    const std::vector<FinancialIntent> active = co_await journal_->activeForActor(scope.actorId());
    for (const FinancialIntent &intent : active)
        if (intent.key() == key && (!sameScope || intent.scope().matches(scope)))
            co_return intent;
    co_return std::nullopt;
}

QCoro::Task<void> FinancialIntentProvider::closeSafely(QString key, QString pin, SessionCheck sessionIsCurrent)
{
    if (isOffline_ && isOffline_())
        throw WalletException(offlineText, 409, QStringLiteral("offline_action_blocked"));
    const HeldKey held = holdKey(key);
    const FinancialIntentScope scope = held.scope;
    const qint64 g = held.generation;
    Q_EMIT changed();

    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<FinancialIntent>> finding = findActive(scope, key, false);
        const std::optional<FinancialIntent> found = co_await std::move(finding);
        if (!found || found->isFinal())
            throw FinancialIntentPendingException(QStringLiteral("Consultez le résultat final."));
        if (!sessionCurrent(g, scope, sessionIsCurrent))
            throw sessionChanged(sessionChangedText);
        const std::optional<QString> role = scope.role();
        QCoro::Task<OrderedJson> cancelling = service_->cancelFinancialIntent(*found, role, pin);
        const OrderedJson answer = co_await std::move(cancelling);
        const QString status = answer.value(u"status").toString();
        if (status != QLatin1String("completed") && status != QLatin1String("cancelled"))
            throw FinancialIntentPendingException(
                QStringLiteral("Zorvane ne confirme pas encore la clôture. La demande reste conservée."));
        QCoro::Task<FinancialIntent> applying = applyStatus(*found, answer);
        co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    pin.fill(u'0');
    QCoro::Task<void> ending = releaseKey(key, g, scope);
    co_await std::move(ending);
    if (!disposed_)
        Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
}

FinancialIntentProvider::HeldKey FinancialIntentProvider::holdKey(const QString &key)
{
    if (!scope_ || busyKeys_.contains(key))
        throw FinancialIntentPendingException(alreadyRecordedText);
    requireJournal();
    busyKeys_.insert(key);
    return HeldKey{*scope_, generation_};
}

QCoro::Task<void> FinancialIntentProvider::releaseKey(QString key, qint64 g, FinancialIntentScope scope)
{
    busyKeys_.remove(key);
    if (current(g, scope)) {
        QCoro::Task<void> loading = refresh(false, false, false);
        co_await std::move(loading);
    }
}

QCoro::Task<void> FinancialIntentProvider::cancelUnsubmitted(QString key)
{
    const HeldKey held = holdKey(key);
    const FinancialIntentScope scope = held.scope;
    const qint64 g = held.generation;

    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<FinancialIntent>> finding = findActive(scope, key, true);
        const std::optional<FinancialIntent> found = co_await std::move(finding);
        if (!current(g, scope))
            throw sessionChanged(sessionChangedText);
        if (!found || found->attempts() != 0 || found->state() != State::prepared || found->wasAmbiguous())
            throw FinancialIntentPendingException(QStringLiteral("Un paiement déjà envoyé ne peut pas être annulé localement."));
        FinancialIntentChange change;
        change.state = State::rejected;
        change.acknowledged = true;
        change.message = QStringLiteral("Intention non envoyée annulée sur cet appareil.");
        const FinancialIntent next = found->changed(now(), change);
        QCoro::Task<FinancialIntent> storing = journal_->update(next, false);
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    QCoro::Task<void> ending = releaseKey(key, g, scope);
    co_await std::move(ending);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> FinancialIntentProvider::acknowledge(QString key)
{
    if (!scope_ || busyKeys_.contains(key))
        throw FinancialIntentPendingException(alreadyRecordedText);
    requireJournal();
    // Seen already (the wallet holder marks a shown result at once): a
    // screen's own acknowledgement of it is no error.
    if (acknowledgedKeys_.contains(key))
        co_return;
    std::optional<FinancialIntentScope> ownScope;
    for (const FinancialIntent &intent : intents_)
        if (intent.key() == key && intent.scope().actorId() == scope_->actorId()) {
            ownScope = intent.scope();
            break;
        }
    if (!ownScope)
        throw WalletException(QStringLiteral("Résultat introuvable."));
    const qint64 g = generation_;
    QCoro::Task<void> marking = journal_->acknowledge(*ownScope, key);
    co_await std::move(marking);
    if (!disposed_ && generation_ == g)
        acknowledgedKeys_.insert(key);
    QCoro::Task<void> loading = refresh(false, false, false);
    co_await std::move(loading);
}

namespace {

// Started from QML: nothing may leave it.
QCoro::Task<void> acknowledgeFromScreen(FinancialIntentProvider *provider, QString key)
{
    try {
        QCoro::Task<void> marking = acknowledgeFinancialResult(provider, QPointer<QObject>(provider), key);
        co_await std::move(marking);
    } catch (...) {
        qWarning().noquote() << "[ZORVANE] the result could not be marked as seen";
    }
}

} // namespace

void FinancialIntentProvider::acknowledgeResult(const QString &key)
{
    if (key.isEmpty())
        return;
    QCoro::Task<void> running = acknowledgeFromScreen(this, key);
    Q_UNUSED(running);
}

QCoro::Task<void> FinancialIntentProvider::loadMoreHistory(bool mobileMoneyOnly, bool restart)
{
    ReceiptHistory &history = mobileMoneyOnly ? mobileMoneyHistory_ : history_;
    const std::optional<qint64> offset = restart ? std::optional<qint64>(0) : history.nextOffset;
    if (!scope_ || !offset || history.loading || disposed_ || !journal_)
        co_return;
    const FinancialIntentScope scope = *scope_;
    const qint64 g = generation_;
    history.loading = true;
    history.error.reset();
    Q_EMIT changed();
    try {
        std::optional<std::vector<FinancialIntentKind>> kinds;
        std::optional<FinancialIntentScope> filter;
        if (mobileMoneyOnly) {
            kinds = std::vector<FinancialIntentKind>{FinancialIntentKind::mmManualSubmit, FinancialIntentKind::mmManualCancel,
                                                     FinancialIntentKind::mmManualReauthorize,
                                                     FinancialIntentKind::mmManualAdminAction};
            filter = scope;
        }
        QCoro::Task<FinancialIntentHistoryPage> paging = journal_->archivedForActor(scope.actorId(), kinds, *offset, filter);
        FinancialIntentHistoryPage page = co_await std::move(paging);
        if (current(g, scope)) {
            ReceiptHistory &target = mobileMoneyOnly ? mobileMoneyHistory_ : history_;
            QSet<QString> activeKeys;
            for (const FinancialIntent &intent : intents_)
                activeKeys.insert(intent.key());
            target.intents.clear();
            for (FinancialIntent &intent : page.intents)
                if (!activeKeys.contains(intent.key()))
                    target.intents.push_back(std::move(intent));
            target.total = page.total;
            target.offset = *offset;
            target.nextOffset = page.nextOffset;
        }
    } catch (const WalletException &error) {
        if (current(g, scope))
            (mobileMoneyOnly ? mobileMoneyHistory_ : history_).error = error.message();
    } catch (...) {
        if (current(g, scope))
            (mobileMoneyOnly ? mobileMoneyHistory_ : history_).error =
                QStringLiteral("Les anciens reçus ne peuvent pas être chargés.");
    }
    if (current(g, scope)) {
        (mobileMoneyOnly ? mobileMoneyHistory_ : history_).loading = false;
        Q_EMIT changed();
    }
}

FinancialReceiptHistoryView FinancialIntentProvider::receiptHistory(bool mobileMoneyOnly) const
{
    const ReceiptHistory &history = mobileMoneyOnly ? mobileMoneyHistory_ : history_;
    FinancialReceiptHistoryView view;
    view.loading = history.loading;
    view.error = history.error;
    view.hasMore = history.nextOffset.has_value();
    view.hasPrevious = history.offset > 0;
    view.total = history.total;
    for (const FinancialIntent &intent : history.intents)
        if (scope_ && intent.scope().matches(*scope_))
            view.intents.push_back(intent);
    return view;
}

QCoro::Task<void> acknowledgeFinancialResult(FinancialIntentProvider *provider, QPointer<QObject> screen,
                                             std::optional<QString> key)
{
    if (!key || key->isEmpty() || !provider)
        co_return;
    QPointer<FinancialIntentProvider> holder(provider);
    try {
        QCoro::Task<void> marking = provider->acknowledge(*key);
        co_await std::move(marking);
    } catch (const WalletException &error) {
        if (screen && holder)
            ToastHook::post(ToastHook::Type::Warning, error.message());
    }
}
