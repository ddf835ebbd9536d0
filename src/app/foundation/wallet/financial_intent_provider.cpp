/*
 * Keeps the bound actor's intents in memory and turns their outcomes into notices and answers.
 * bindScope opens a new generation, empties the session's state and starts a load; work that
 * resumes after a suspension tests its generation and scope through current() before it stores
 * anything. The counts are worked out from the loaded list at each call. result() builds the
 * caller's answer and passes its notice through notice() and publish(), which may hold it back by
 * key. After dispose(), publish() refuses notices and bindScope does nothing.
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
    // Both branches give UTC, whatever zone the injected clock uses.
    return clock_ ? clock_().toUTC() : QDateTime::currentDateTimeUtc();
}

QMetaObject::Connection FinancialIntentProvider::listen(QObject *context, std::function<void()> listener)
{
    // Tied to `context`: the connection ends when that object is destroyed.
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
    // The whole receipt travels with the texts, so a receiver can take it back out of the variant.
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
    // The generation catches a session that was replaced during a suspension: work begun at 4 and
    // resumed after a new bindScope finds 5 and is dropped, even if the same scope was bound
    // again.
    return !disposed_ && generation == generation_ && scope_ && scope_->matches(scope);
}

bool FinancialIntentProvider::sessionCurrent(qint64 generation, const FinancialIntentScope &scope,
                                             const SessionCheck &check) const
{
    // Tested first, so the caller's check is not run for a session that has already ended.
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
    // The journal is read for the whole actor, so the list can also hold intents of the actor's
    // other scopes; those are filtered out here.
    for (const FinancialIntent &intent : intents_)
        if (intent.scope().matches(*scope_))
            list.push_back(intent);
    return list;
}

std::vector<FinancialIntent> FinancialIntentProvider::otherRoleIntents() const
{
    std::vector<FinancialIntent> list;
    // With no bound scope, every loaded intent counts as another role's; those that need no
    // attention are left out either way.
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
    // Counts across all the actor's scopes, unlike intents(). A key with a local action running is
    // left out: three intents needing attention, one of them busy, give 2.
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
    // Busy keys count here, so this can be true while followUpCount() is 0.
    for (const FinancialIntent &intent : intents_)
        if (intent.needsAttention())
            return true;
    return false;
}

void FinancialIntentProvider::dispose()
{
    if (disposed_)
        return;
    // Set before the rest, so a second call returns at once. The raised generation makes suspended
    // work fail current(), and cutting both signals keeps listeners from being called during
    // destruction.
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
    // A matching scope with another context version does not stop here: it resets the state and
    // loads again.
    if (scope && scope_ && scope->matches(*scope_) && scope->contextVersion() == scope_->contextVersion())
        return;
    // From here on, work suspended under the former session can no longer pass current() and write
    // into the emptied state.
    ++generation_;
    scope_ = scope;
    intents_.clear();
    acknowledgedKeys_.clear();
    history_ = ReceiptHistory();
    mobileMoneyHistory_ = ReceiptHistory();
    verificationError_.reset();
    mobileMoneyVerificationError_.reset();
    // Sent before the load ends, so views drop the former session's rows at once.
    Q_EMIT changed();
    if (scope_) {
        auto done = std::make_shared<Completion>();
        initialLoad_ = done;
        QPointer<FinancialIntentProvider> self(this);
        const std::function<QCoro::Task<void>()> start = [self, done]() -> QCoro::Task<void> {
            // The lambda's captures die with `start` when bindScope returns, while the coroutine
            // may still be suspended. These copies live in the coroutine's own frame, so they must
            // be made before the first co_await.
            QPointer<FinancialIntentProvider> holder = self;
            std::shared_ptr<Completion> finished = done;
            if (holder) {
                QCoro::Task<void> loading = holder->refresh(false, false, false);
                co_await std::move(loading);
            }
            finished->finish();
        };
        // A QCoro task starts at once and runs on after its handle is dropped, so bindScope
        // returns without waiting for the load.
        QCoro::Task<void> running = start();
        Q_UNUSED(running);
    } else {
        initialLoad_.reset();
    }
}

QCoro::Task<void> FinancialIntentProvider::reload(FinancialIntentScope scope, qint64 generation)
{
    requireJournal();
    // Orders overlapping reloads of one session: if number 7 answers after number 8 was started, 7
    // no longer equals the serial and its older list is dropped.
    const qint64 serial = ++reloadSerial_;
    QPointer<FinancialIntentProvider> self(this);
    std::vector<FinancialIntent> loaded = co_await journal_->activeForActor(scope.actorId());
    // `self` comes first: after the suspension the provider may be gone, and the other tests read
    // its members.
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
        // Handed back as a value, so the caller can finish its own steps before dealing with the
        // failure.
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

bool FinancialIntentProvider::publish(const FinancialIntentFeedback &notice)
{
    if (disposed_ || !scope_ || !notice.scope.matches(*scope_))
        return false;
    // With no listener nobody would show the notice; false lets result() leave out the shown flag.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FinancialIntentProvider::feedbackPublished)))
        return false;
    if (const auto held = heldNotices_.find(notice.intentKey); held != heldNotices_.end()) {
        // A held notice counts as published although its signal has not been sent yet.
        held->append(notice);
        return true;
    }
    Q_EMIT feedbackPublished(notice);
    return true;
}

FinancialIntentFeedback FinancialIntentProvider::notice(const FinancialIntent &intent, std::optional<Outcome> outcome,
                                                        bool recovered) const
{
    // An uncertain outcome says less than the journal may know, so the recorded state decides
    // instead: an intent recorded as completed then gives Pending, not Uncertain.
    if (outcome && outcome->status == Status::Uncertain)
        outcome.reset();
    Outcome pair;
    if (outcome) {
        pair = *outcome;
    } else {
        switch (intent.state()) {
        // Completion in the journal is reported as Pending. Confirmed can come only from the
        // outcome passed in, so the recorded state alone yields no receipt.
        case State::completed:
            pair.message = QStringLiteral("Demande enregistrée par Zorvane. Retrouvez son résultat dans le suivi.");
            pair.status = Status::Pending;
            break;
        case State::rejected:
            pair.message = intent.message().value_or(QStringLiteral("Zorvane a confirmé le refus de cette demande."));
            pair.status = Status::Rejected;
            break;
        // Reported with the status of a refusal, but under its own text.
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
    // The direct response wins over the stored one, which is normalized first. With neither, the
    // answer becomes an empty object that can still take the members set below.
    if (directResponse) {
        answer = *directResponse;
    } else if (intent.response()) {
        answer = FinancialIntentOperations::normalizeFinancialIntentResponse(intent, *intent.response());
    }
    if (!answer.isObject())
        answer = OrderedJson::object();
    const FinancialIntentFeedback feedback = notice(intent, outcome, recovered);
    // Published before the flags are set, as they depend on whether the notice was accepted.
    const bool shown = publish(feedback);
    // Removed from whichever answer was chosen, so these two members do not reach the caller.
    answer.remove(u"_client_intent_http_status");
    answer.remove(u"_client_intent_raw_response");
    answer.set(QStringLiteral("_client_intent_key"), intent.key());
    // A confirmed outcome that nobody listens for carries the key alone, with neither flag.
    if (shown) {
        answer.set(QStringLiteral("_client_intent_notice_shown"), true);
        if (feedback.status == Status::Confirmed)
            answer.set(QStringLiteral("_client_intent_confirmed_notice"), true);
    }
    return answer;
}
