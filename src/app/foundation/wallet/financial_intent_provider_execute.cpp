/*
 * Carries one payment request from a typed PIN to a recorded answer. The short forms of execute
 * feed the full one, which checks session, network and PIN, fills an ExecuteState and hands it to
 * runSteps. There the intent is found or begun in the journal, its key claimed, the service asked
 * what it already knows, the attempt recorded and then sent. When a sent intent fails without
 * being final, failurePath classes it as rejected or uncertain and looks for the real outcome.
 * activeOperations_, busyKeys_ and heldNotices_ are claimed on the way and released by execute,
 * whatever the result.
 */
#include "financial_intent_provider_private.h"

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

using namespace financialintent;

// The execution of an intent: its key drawn and journalled, the steps sent
// once under it, and the path of a failure.

struct FinancialIntentProvider::ExecuteState {
    OrderedJson body;
    FinancialIntentKind kind = FinancialIntentKind::transfer;
    QString pin;
    std::optional<QString> initialKey;
    // Lets a call without a key resume an intent that was sent before; step 10 refuses such a call
    // otherwise.
    bool resumesOpen = false;
    std::function<void(const QString &)> keyTaken;
    OrderedJson presentation;
    SessionCheck sessionIsCurrent;
    std::optional<FinancialIntentScope> scope;
    // Derived from the kind and the body; two calls with the same identity, actor and account
    // count as the same operation.
    QString identity;
    qint64 generation = 0;
    std::optional<FinancialIntent> intent;
    // Set once this run has put the key in busyKeys_. It stays empty when the key was busy
    // already, so the clean-up does not free a key held by another run.
    std::optional<QString> claimedKey;
    // Raised just before the service call. Failures ahead of it reach the caller as they are,
    // since this attempt cannot have executed anything.
    bool sent = false;
};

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
    // What the steps need is copied here: scope_ may be replaced while a step is suspended, and
    // the later checks compare against this copy.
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
    // The flag keeps a scope without an account apart from one whose account id is an empty
    // string, as both give the same text in the second field.
    const ActiveOperation operation{scope.actorId(), scope.accountId().value_or(QString()),
                                    scope.accountId().has_value(), state.identity};
    if (activeOperations_.count(operation))
        throw FinancialIntentPendingException(QStringLiteral("Cette opération est déjà en cours de vérification ou d’envoi."));
    // This claim covers the time before the intent's key is known. The guards above throw ahead of
    // it, so they leave nothing to release.
    activeOperations_.insert(operation);
    state.generation = generation_;
    Q_EMIT changed();

    // The exception is carried in a variable because co_await is not allowed inside a catch
    // handler, and both failurePath and the clean-up have to wait.
    std::exception_ptr failure;
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> steps = runSteps(state);
        answer = co_await std::move(steps);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure before the send, or after the result was stored as final, skips this block: in the
    // first case this attempt has no outcome to settle, in the second the journal already holds
    // it.
    if (failure && state.intent && state.sent && !state.intent->isFinal()) {
        std::exception_ptr settled;
        try {
            QCoro::Task<OrderedJson> path = failurePath(state, failure);
            answer = co_await std::move(path);
        } catch (...) {
            settled = std::current_exception();
        }
        // Null when failurePath found the payment completed: the failure is then dropped and its
        // answer is returned as a success.
        failure = settled;
    }
    state.pin.fill(u'0');

    // Clean-up, whatever happened.
    if (state.claimedKey)
        busyKeys_.remove(*state.claimedKey);
    activeOperations_.erase(operation);
    if (current(state.generation, scope)) {
        // A failed reload is swallowed, as it must not hide the answer or the payment's own
        // failure.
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

// Works on the ExecuteState owned by execute, which awaits it, so the reference outlives each
// suspension. What it writes there (intent, claimedKey, sent) tells execute how far it got when it
// throws.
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
    // With two or more candidates there is no telling which one the caller means, and picking one
    // could send the wrong key.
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
    // Claimed with no wait since the busy check above, so no other coroutine of this thread can
    // slip in between.
    busyKeys_.insert(state.intent->key());
    state.claimedKey = state.intent->key();
    heldNotices_.insert(*state.claimedKey, {});
    // The caller learns the key of its intent before any notice of it.
    if (state.keyTaken)
        state.keyTaken(*state.claimedKey);

    // 8. What is already known.
    std::optional<Outcome> outcome;
    // An intent with no attempt and no doubt has nothing the service could know, so the question
    // is skipped. With attempts at 1 the service is asked first, because the earlier send may have
    // gone through.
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
        // No outcome is at hand when the journal already had the intent as completed, because the
        // reconciliation above was skipped; it is rebuilt from the stored response, read as a 200.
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
    // Example: an intent with one attempt, called without a key and with resumesOpen false, gives
    // sentBefore true and resumed false, and is refused. The same call made by retry passes the
    // intent's own key and goes on.
    const bool resumed = state.initialKey == state.intent->key() || (state.resumesOpen && !state.initialKey);
    if (state.intent->isFinal() || (sentBefore && !resumed))
        throw FinancialIntentPendingException(QStringLiteral(
            "Vérifiez cette demande dans Reprise des paiements pour retrouver son résultat ou la reprendre avec sa référence."));

    // 11. Too old to be resent.
    const qint64 ageMs = state.intent->createdAt().msecsTo(now());
    // The limit is 86,400,000 ms, one day. A doubtful intent created 25 hours ago has an age of
    // 90,000,000 ms and is refused; one of 23 hours (82,800,000 ms) may be sent again under the
    // same key.
    if (state.intent->wasAmbiguous() && ageMs > 86400LL * 1000)
        throw FinancialIntentPendingException(QStringLiteral(
            "Cette demande ancienne exige une réconciliation avec l’assistance. Sa clé reste conservée."));

    // 12. The attempt is recorded before anything leaves.
    FinancialIntentChange marking;
    // If the program stops after this write, the next reconciliation finds the submitting state
    // and turns it into an uncertain one. The count goes from 0 to 1 on a first send, which later
    // tells a sent intent from an unsent one under not_found.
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
    // QString shares its data until a write, so filling state.pin detaches it and the local copy
    // still holds the digits for the call below.
    const QString pin = state.pin;
    state.pin.fill(u'0');
    QCoro::Task<OrderedJson> sending = service_->submitFinancialIntent(*state.intent, pin);
    OrderedJson copy = co_await std::move(sending);
    // These two members are read and then taken out, so that neither the journalled response nor
    // the caller's answer carries them.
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
        // Thrown with the answered status and marked as stated by the service, the pair
        // failurePath looks for. Example: a 200 with success false and a non-blank error, read as
        // a settled refusal, ends as rejected; the same answer without an error ends as uncertain.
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
    // Checked before the completed state is written. Its throw has no status, so the intent goes
    // to uncertain and the service is asked for the outcome.
    requireOperationReceipt(*state.intent, raw);
    FinancialIntentChange completing;
    completing.state = State::completed;
    completing.response = copy;
    completing.message = QStringLiteral("Le résultat Zorvane est enregistré dans le suivi.");
    const FinancialIntent completed = state.intent->changed(now(), completing);
    // Stored before the session check, so a paid result reaches the journal even if the user
    // changed meanwhile; the check then keeps it from being shown to the wrong session.
    QCoro::Task<FinancialIntent> storing = journal_->update(completed, false);
    state.intent = co_await std::move(storing);
    if (!sessionCurrent(g, scope, state.sessionIsCurrent))
        throw sessionChanged(QStringLiteral("Le résultat a été conservé pour le compte d’origine."));
    const std::optional<int> statusCode = integerOf(httpStatus);
    const std::optional<Outcome> described =
        FinancialIntentOperations::describeFinancialIntentOutcome(*state.intent, raw, statusCode.value_or(200));
    co_return result(*state.intent, described, false, copy);
}

// Either returns the answer of a payment that turned out completed, or throws. It records the
// failure in the journal first, then asks the service when the outcome is open, then builds a
// notice.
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
    // After an ambiguous attempt no status is taken as final: a 422 on the second send says
    // nothing of the first, which may have been executed, so the intent stays uncertain.
    if (!state.intent->wasAmbiguous() && cause) {
        const std::optional<int> status = cause->statusCode();
        // A 403 or a 422 settles the intent; 408, 409, 425 and 429 do not rule out an execution,
        // and a 500 is outside the range, so those leave it uncertain.
        const bool clientError = status && *status >= 400 && *status <= 499 && *status != 408 && *status != 409
            && *status != 425 && *status != 429;
        // A 2xx whose answer refuses, in the service's words, however it
        // reached here.
        refusedInAnswer = refusedInAnswer || (cause->statedByService() && status && *status >= 200 && *status <= 299);
        // The offline refusal carries status 409 in this class, which clientError leaves out, so
        // its code has to be tested by itself.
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
            // The service may know the result although its answer was lost. A failure of this
            // question is swallowed, and the notice is then built without an outcome.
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
        // Rethrown to learn its dynamic type. An exact WalletException becomes an uncertain one,
        // while any other derived type falls through and is rethrown below unchanged. A throw from
        // one handler is not caught by the handlers beside it, so the final catch-all does not
        // swallow it.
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
