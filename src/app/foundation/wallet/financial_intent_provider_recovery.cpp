/*
 * Follows up payments once they are in the journal. refresh reloads intents_ and can ask the
 * service about the open ones through reconcile; verifyOutstanding starts such a pass quietly once
 * the first load is over. retry hands a recorded intent back to execute, while closeSafely and
 * cancelUnsubmitted take its key with holdKey, change the journal and give the key back with
 * releaseKey. busyKeys_ keeps these paths and execute off the same intent at the same time.
 * Generation and scope are captured before a wait and compared after it, so a late answer does not
 * land in another session.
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

// The verification of the intents left open, their retry, closing and
// acknowledgement, and the history of their receipts.

bool FinancialIntentProvider::canVerifyAutomatically(const FinancialIntent &intent) const
{
    // A key in busyKeys_ is being sent, checked or closed by another run, so a second question is
    // left out.
    if (intent.isFinal() || busyKeys_.contains(intent.key()))
        return false;
    return intent.attempts() >= 1 || intent.wasAmbiguous();
}

void FinancialIntentProvider::setVerificationError(std::optional<QString> message, bool mobileMoneyOnly)
{
    // Each follow-up has its own slot, so a pass limited to mobile money does not erase the error
    // of the general one.
    if (mobileMoneyOnly)
        mobileMoneyVerificationError_ = std::move(message);
    else
        verificationError_ = std::move(message);
}

// Reloads from the journal and, with reconcileIntents, asks the service about the open intents
// between two reloads. Automatic passes keep their failures quiet and skip intents that were not
// sent; asked passes report the first failure and read held results again.
QCoro::Task<void> FinancialIntentProvider::refresh(bool automatic, bool mobileMoneyOnly, bool reconcileIntents)
{
    // refreshing_ bars a second reconciling pass; a plain reload, such as the one retry and
    // releaseKey ask for, may still run beside one.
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
    // Touches members, so after a wait it may run only once self has been tested.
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
    // Walks a copy: intents_ can be replaced by another reload during the waits in the loop, which
    // would invalidate the iterators.
    const std::vector<FinancialIntent> walk = intents_;
    std::optional<QString> firstFailure;
    bool stopped = false;
    for (const FinancialIntent &intent : walk) {
        if (!current(g, scope)) {
            stopped = true;
            break;
        }
        // Held results are completed ones, which the isFinal test alone would skip. An asked pass
        // still reads one made 10 days ago; at 31 days (2,678,400 s against a limit of 2,592,000)
        // it is left alone.
        const bool held = !automatic && heldResult(intent, now());
        if (intent.isFinal() && !held)
            continue;
        if (mobileMoneyOnly && !isMobileMoneyKind(intent.kind()))
            continue;
        if (automatic && (busyKeys_.contains(intent.key()) || (intent.attempts() < 1 && !intent.wasAmbiguous())))
            continue;
        if (busyKeys_.contains(intent.key()))
            continue;
        // Claimed for the length of this one question, so a send or a closing of the same intent
        // cannot run beside it. The key is removed after the handlers, on success and on failure
        // alike.
        busyKeys_.insert(intent.key());
        try {
            QCoro::Task<Reconciled> reconciling = reconcile(intent, scope, g);
            Reconciled known = co_await std::move(reconciling);
            if (!self)
                co_return;
            // A held result that is still held gives no notice, otherwise each asked pass would
            // repeat the same message.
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
    // An automatic pass clears the error even if a question failed; an asked pass shows the first
    // failure, or clears the text when there was none.
    if (current(g, scope))
        setVerificationError(automatic ? std::nullopt : firstFailure, mobileMoneyOnly);
    end();
}

QCoro::Task<void> FinancialIntentProvider::verifyOutstanding()
{
    // Taken before the wait for the first load, so a session change during it ends the call.
    const qint64 g = generation_;
    QPointer<FinancialIntentProvider> self(this);
    // The local shared_ptr keeps the completion alive until the wait is over, even if initialLoad_
    // is reset meanwhile.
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

// Resends a recorded intent under its own key. Body, kind and presentation come from the record,
// not from the screen, so the request stays the one the key was drawn for.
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
            // Copied out of intents_, which execute reloads while this coroutine waits.
            const FinancialIntent chosen = intent;
            const SessionCheck noCheck;
            // Passing the key is what lets execute count an intent already sent as resumed.
            const std::optional<QString> ownKey = chosen.key();
            QCoro::Task<OrderedJson> running =
                execute(chosen.body(), chosen.kind(), std::move(pin), ownKey, chosen.presentation(), noCheck);
            co_return co_await std::move(running);
        }
    }
    throw FinancialIntentPendingException(QStringLiteral("Consultez le résultat enregistré."));
}

// Reads the journal itself, as intents_ may be older. closeSafely accepts an intent of another
// account of the same actor, while cancelUnsubmitted requires the same scope.
QCoro::Task<std::optional<FinancialIntent>> FinancialIntentProvider::findActive(FinancialIntentScope scope, QString key,
                                                                              bool sameScope)
{
    const std::vector<FinancialIntent> active = co_await journal_->activeForActor(scope.actorId());
    for (const FinancialIntent &intent : active)
        if (intent.key() == key && (!sameScope || intent.scope().matches(scope)))
            co_return intent;
    co_return std::nullopt;
}

// Asks the service to close an intent whose outcome is open. The key is held from holdKey to
// releaseKey, so no send can start while the closing is under way.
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
        // completed means the payment went through before the closing could stop it; applyStatus
        // then stores that result. An answer of processing throws here, and the journal keeps the
        // intent as it was.
        if (status != QLatin1String("completed") && status != QLatin1String("cancelled"))
            throw FinancialIntentPendingException(
                QStringLiteral("Zorvane ne confirme pas encore la clôture. La demande reste conservée."));
        QCoro::Task<FinancialIntent> applying = applyStatus(*found, answer);
        co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    pin.fill(u'0');
    // Runs on failure too; a key left in busyKeys_ would block later attempts on this intent.
    QCoro::Task<void> ending = releaseKey(key, g, scope);
    co_await std::move(ending);
    if (!disposed_)
        Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
}

// The tests come before the insert, so a throw leaves busyKeys_ as it was. A caller that gets a
// HeldKey must end with releaseKey.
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

// Closes an intent on this device alone, with no call to the service.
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
        // These conditions together show that nothing left: after one attempt, or with the
        // ambiguous flag up, the service might know the key, and a local closing would hide a
        // payment.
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
    // The intent may belong to another account of the same actor, so the journal is given the
    // intent's own scope, not the current one.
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
    // Not remembered when the generation moved during the wait, as the set then serves another
    // session.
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
    // A QCoro task starts on the call and runs on after its Task object is gone, so nothing has to
    // await it here. The key is passed by value and lives in the coroutine's frame.
    QCoro::Task<void> running = acknowledgeFromScreen(this, key);
    Q_UNUSED(running);
}

// Loads one page of archived receipts in place of the one shown. restart goes back to offset 0;
// otherwise nextOffset is used, and an empty one ends the call since no page is left. With a
// nextOffset of 20, the call reads from 20 and receiptHistory then reports a previous page.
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
        // The limited history asks for four kinds and for the present scope; the general one
        // passes no filter, and receiptHistory narrows it by scope.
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
            // An archived intent that is also listed in intents_ is dropped, so it does not appear
            // twice. total stays the count given by the journal.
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
    // Filtered at reading time against the current scope, so total may be larger than the list.
    for (const FinancialIntent &intent : history.intents)
        if (scope_ && intent.scope().matches(*scope_))
            view.intents.push_back(intent);
    return view;
}

// Marks a result as seen for a screen that may close meanwhile. A WalletException becomes a
// warning if both the screen and the provider are still there; any other exception goes on to the
// caller.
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
