/*
 * Runs what a person can do on a savings goal page: deposit, withdraw, program or pause automatic
 * funding, link a dealer and pay one. The public slots start a coroutine and drop its task, so the
 * work continues on its own after the slot returns. Coroutines that wait note the guard's
 * generation first, and for money also the accounts revision and source account, then compare
 * after waiting so that a stale answer is dropped. Money movements fill a MoneyStep with callbacks
 * and hand it to outcome_, while schedule writes go through changeSchedule() and the guard's
 * mutate(). The goal they read in goal_ is the one last stored by load().
 */
#include "personal/savings/savings_goal_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_intent.h"
#include "widgets/page_told_outcome.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "personal/savings/savings_dealer_dialogs.h"
#include "personal/savings/savings_form_state.h"
#include "personal/savings/savings_service.h"
#include "personal/savings/savings_texts.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/shell/exact_money.h"

using SavingsTexts::text;

namespace {

// The amount and currency are taken as JSON values, not text, so they are stored in the form in
// which the form or the quote supplied them.
OrderedJson presentationOf(const QString &goalId, const QString &goalName, const OrderedJson &amount,
                           const OrderedJson &currency)
{
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("goal_id"), goalId);
    presentation.set(QStringLiteral("goal_name"), goalName);
    presentation.set(QStringLiteral("amount"), amount);
    presentation.set(QStringLiteral("currency"), currency);
    return presentation;
}

} // namespace

// Emits changed() only when the text differs, so the clearing done at the start of move() and
// pay() is silent when nothing was being told.
void SavingsGoalScreenState::setActionRefusal(const QString &text)
{
    if (actionRefusal_ == text)
        return;
    actionRefusal_ = text;
    Q_EMIT changed();
}

// Picks the refusal shown beside the page's actions. A text of its own wins; otherwise the
// outcome's refusal is used, unless the form is open, since the form tells it there, or the
// outcome belongs to the dealer payment. A withdrawal from a locked goal, for instance, opens no
// form, so its text comes from outcome_->actionText().
QString SavingsGoalScreenState::actionRefusal() const
{
    if (!actionRefusal_.isEmpty() || form_->isOpen() || !outcome_->refused() || dealerTold())
        return actionRefusal_;
    return outcome_->actionText();
}

bool SavingsGoalScreenState::dealerTold() const
{
    // Compares the step name as well as visibility, because deposits, withdrawals and dealer
    // payments share the one outcome_.
    return outcome_->shown() && outcome_->stepName() == MoneyStepNames::goalDealerPayment;
}

// Builds the review and the balance facts for one submission of the form. The accounts are the
// list taken when the form was opened, so the balance compared is the one the person was choosing
// from. When no balance is found, facts.available stays unset instead of being stated as zero.
MoneyStep SavingsGoalScreenState::movementStep(bool withdrawal, const OrderedJson &fields,
                                               const QList<OrderedJson> &accounts) const
{
    const OperationReview shown = movementReview(withdrawal, fields, accounts);
    const QString amount = text(fields, u"amount");
    const QString accountId = text(fields, u"account_id");
    MoneyStep step(withdrawal ? MoneyStepNames::savingsWithdrawal : MoneyStepNames::savingsDeposit);
    // Index 4 is the account line of movementReview(), so the order of the lines there is a
    // contract: this code and the receipt payer in move() both read it by position.
    step.review = MoneyStepReview(shown.title)
                      .amount(amount, currency())
                      .fee(QStringLiteral("0"))
                      .recipient(withdrawal ? QStringLiteral("Mon compte Money") : QStringLiteral("Tirelire ") + title())
                      .debited(withdrawal ? QStringLiteral("Tirelire ") + title() : shown.lines.value(4).second);
    step.facts.availableCurrency = currency();
    if (withdrawal) {
        // A withdrawal is measured against the goal itself, and the account chosen in the form
        // plays no part in the available amount.
        if (goal_ && !text(*goal_, u"current_amount").isEmpty())
            step.facts.available = text(*goal_, u"current_amount");
    } else {
        for (const OrderedJson &row : accounts) {
            if (text(row, u"account_id") != accountId)
                continue;
            const OrderedJson positions = row.value(u"positions");
            // An account holds one position per currency entry, and the one in the goal's currency
            // gives the balance. With a goal in USD and positions of CDF 9000 and usd 40,
            // available becomes "40": the position's code is upper-cased before comparing, while
            // the goal's is used as received. A later match would replace an earlier one.
            for (const OrderedJson &position : positions.elements()) {
                if (text(position, u"currency").toUpper() == currency() && !text(position, u"balance").isEmpty())
                    step.facts.available = text(position, u"balance");
            }
        }
    }
    return step;
}

// Tells whether the step may run. Without a scripted PIN the step is left as it is and the answer
// is the guard's pinReady(). With one, the review and PIN callbacks are replaced on the caller's
// step, so this has to be called before the step is moved into outcome_->run().
bool SavingsGoalScreenState::scriptedOrReady(MoneyStep &step)
{
    if (!guard_->pinScripted())
        return guard_->pinReady();
    // A test's script stands for the review and types the PIN.
    QPointer<SavingsGoalScreenState> self(this);
    step.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
    step.askPin = [self](QObject *, QString title, QString subtitle,
                         std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        // The step can ask for its PIN after the page is gone, so the page is reached through the
        // QPointer, and an empty result stands for no PIN.
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> typing =
            self->guard_->requestReviewedPin(std::move(title), std::nullopt, std::move(subtitle));
        const std::optional<QString> typed = co_await std::move(typing);
        co_return typed;
    };
    return true;
}

// Lists what the person confirms, in the same five positions for both directions; only the labels
// change. The goal is the payer of a withdrawal and the beneficiary of a deposit.
OperationReview SavingsGoalScreenState::movementReview(bool withdrawal, const OrderedJson &fields,
                                                       const QList<OrderedJson> &accounts) const
{
    const QString accountId = text(fields, u"account_id");
    // This wording stays when the chosen account is not in the list, so the account line is filled
    // in either case.
    QString accountText = QStringLiteral("Compte Zorvane");
    for (const OrderedJson &row : accounts) {
        if (text(row, u"account_id") != accountId)
            continue;
        const QString label = text(row, u"label").trimmed();
        const QString number = ZorvaneAccountNumber::format(text(row, u"zorvane_account_number"));
        // The separator is added only with a number: a label "Courant" and a number N give
        // "Courant · N", and an empty number gives "Courant" alone. A blank label falls back to
        // the generic wording.
        accountText = (label.isEmpty() ? QStringLiteral("Compte Zorvane") : label)
                      + (number.isEmpty() ? QString() : QStringLiteral(" · ") + number);
    }
    const QString amount = financialMoneyText(text(fields, u"amount"), currency());
    const QString goal = QStringLiteral("Tirelire ") + title();
    OperationReview review;
    review.title = withdrawal ? QStringLiteral("Vérifier le retrait") : QStringLiteral("Vérifier le versement");
    // Movements carry no fee, so the amount and the total are the same text. New lines must go
    // after the fifth, because movementStep() and move() read the account at index 4.
    review.lines = {{QStringLiteral("Montant"), amount},
                    {QStringLiteral("Frais"), QStringLiteral("Aucun frais")},
                    {withdrawal ? QStringLiteral("Total retiré") : QStringLiteral("Total débité"), amount},
                    {withdrawal ? QStringLiteral("Depuis") : QStringLiteral("Bénéficiaire"), goal},
                    {withdrawal ? QStringLiteral("Compte crédité") : QStringLiteral("Compte débité"), accountText}};
    return review;
}

// Deposits and withdrawals.

void SavingsGoalScreenState::deposit()
{
    // A QCoro task starts running when called and goes on after its handle is destroyed, so the
    // slot can return at once. Nobody awaits the result, which is why move() catches its
    // exceptions itself.
    QCoro::Task<void> moving = move(false);
    Q_UNUSED(moving)
}

void SavingsGoalScreenState::withdraw()
{
    QCoro::Task<void> moving = move(true);
    Q_UNUSED(moving)
}

// Carries one deposit or withdrawal from form to told outcome. The form is asked for fields, a
// step is built and run, and a refused or dismissed step goes back to the same form, until the
// movement is applied, held or unconfirmed, the person cancels, or the session or accounts change.
QCoro::Task<void> SavingsGoalScreenState::move(bool withdrawal)
{
    try {
        // The outcome is tested as well as the guard, so that a second press while a step is
        // running starts no second movement.
        if (!goal_ || !guard_->available() || guard_->busy() || outcome_->busy())
            co_return;
        setActionRefusal(QString());
        const QString name = withdrawal ? MoneyStepNames::savingsWithdrawal : MoneyStepNames::savingsDeposit;
        // A locked goal keeps its money: said at once, no form, no PIN.
        if (withdrawal && locked()) {
            outcome_->refuse(name, PageToldOutcome::Place::Action, lockedWithdrawalText);
            co_return;
        }
        outcome_->dismiss();
        QPointer<SavingsGoalScreenState> self(this);
        // These values are read before the first wait. Together they identify the session, the
        // account list and the source account that the form is filled from, and moneyCurrent()
        // compares against them later.
        const qint64 generation = guard_->generation();
        const std::optional<QString> source = guard_->sourceAccountId();
        const qint64 revision = guard_->accountsRevision();
        const QList<OrderedJson> accounts = guard_->sourceAccounts();
        // The form needs an account on the other side of the goal, for a withdrawal as much as for
        // a deposit, so without one only a notice is given.
        if (!source || accounts.isEmpty()) {
            guard_->notify(noAccountText);
            co_return;
        }
        const QString sourceId = *source;
        SavingsFormState::Request request;
        request.actorId = guard_->actorId();
        request.kind = SavingsFormState::Kind::Movement;
        request.accounts = accounts;
        request.currency = currency();
        request.withdrawal = withdrawal;
        // The form stays open while its step runs: a refusal is told in it,
        // beside its cause, and the person corrects it there.
        request.staysOpen = true;
        request.outcome = outcome_;
        // The task is started here but awaited below, after the serial is read. The serial then
        // names the form opened by this call, and later uses of it leave alone a form opened in
        // the meantime.
        QCoro::Task<std::optional<OrderedJson>> asking = form_->ask(request);
        const quint64 serial = form_->serial();
        std::optional<OrderedJson> fields = co_await std::move(asking);
        const QString pinTitle =
            withdrawal ? QStringLiteral("Retirer de la tirelire") : QStringLiteral("Verser dans la tirelire");
        // One turn is one submission. The page pointer is tested first because guard_ belongs to
        // the page; a cancelled form gives no fields and ends the loop, as does a change of
        // session, accounts revision or source account.
        while (self && fields && guard_->moneyCurrent(generation, revision, sourceId)) {
            // The shared road: the balance of the account debited (a deposit)
            // or of the goal (a withdrawal) and a frozen account checked
            // before the review, the review, the PIN, one told outcome.
            MoneyStep step = movementStep(withdrawal, *fields, accounts);
            step.pinTitle = pinTitle;
            step.receiptTitle = withdrawal ? QStringLiteral("Retrait de la tirelire")
                                           : QStringLiteral("Versement dans la tirelire");
            step.receiptPayer = withdrawal ? QStringLiteral("Tirelire ") + title()
                                           : movementReview(false, *fields, accounts).lines.value(4).second;
            // The account travels under a key that depends on direction. Withdrawing "25" to
            // account A sends goal_id, amount "25" and destination_account_id A; a deposit sends A
            // as source_account_id.
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("goal_id"), goalId_);
            body.set(QStringLiteral("amount"), fields->value(u"amount"));
            body.set(withdrawal ? QStringLiteral("destination_account_id") : QStringLiteral("source_account_id"),
                     fields->value(u"account_id"));
            const OrderedJson presentation =
                presentationOf(goalId_, text(*goal_, u"name"), fields->value(u"amount"), goal_->value(u"currency"));
            const FinancialIntentKind kind =
                withdrawal ? FinancialIntentKind::savingsWithdraw : FinancialIntentKind::savingsContribute;
            // Held as a QPointer because the provider belongs to the context and is used again
            // after several waits.
            QPointer<FinancialIntentProvider> intents = context_.intents;
            // Shared between the send callback, which stores the answer, and the code after the
            // step, which reads the intent key from it. The step itself has been moved away by
            // then.
            const auto answered = std::make_shared<OrderedJson>();
            const QString success = withdrawal ? QStringLiteral("Retrait confirmé vers votre compte Money.")
                                               : QStringLiteral("Versement confirmé dans votre tirelire.");
            // Everything is captured by value, since this runs after the review and the PIN, when
            // the locals of this turn may no longer be there to refer to.
            step.send = [self, intents, body, kind, presentation, generation, revision, sourceId, answered,
                         success](QString pin) -> QCoro::Task<WriteOutcome> {
                // Nothing has been sent at this point; the step still needs an outcome, and it
                // gets "not confirmed" when the page or provider is gone.
                if (!self || !intents)
                    co_return WriteOutcome::notConfirmed();
                // Lets execute() ask whether the session, accounts and source are still those the
                // person reviewed.
                FinancialIntentProvider::SessionCheck check = self->moneyCheck(generation, revision, sourceId);
                QCoro::Task<OrderedJson> running = intents->execute(body, kind, pin, std::nullopt, presentation, check);
                // Overwrites this copy of the PIN once the call has been made; it has to come
                // after execute(), which needs the digits.
                pin.fill(u'0');
                QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
                const WriteOutcome outcome = co_await std::move(reading);
                *answered = outcome.answer();
                // An answer that says nothing of itself is told in the page's words.
                const bool plain = outcome.text().isEmpty() || outcome.text() == WriteOutcome::appliedText();
                // Only the wording is replaced: the answer is carried over, because the intent key
                // is read from it later. Refusals and answers with a message of their own pass
                // through unchanged.
                if (outcome.isApplied() && plain) {
                    const WriteOutcome named = WriteOutcome::applied(outcome.answer(), success);
                    co_return named;
                }
                co_return outcome;
            };
            const QPointer<SavingsFormState> form(form_);
            // Closes the form by serial and through a QPointer, so a form that is gone or has been
            // replaced is not touched.
            step.clear = [form, serial] {
                if (form)
                    form->finish(serial);
            };
            // The refresh is started without being awaited; load() handles its own errors and
            // generation.
            step.reload = [self] {
                if (!self)
                    return;
                QCoro::Task<void> loading = self->load();
                Q_UNUSED(loading)
            };
            step.current = [self, generation, revision, sourceId] {
                return self && self->guard_->moneyCurrent(generation, revision, sourceId);
            };
            // With no PIN ready the step can't run, and since the form was asked to stay open it
            // has to be closed here. The test comes before the step is moved into run().
            if (!scriptedOrReady(step)) {
                form_->finish(serial);
                co_return;
            }
            // The step is consumed by this call, so whatever is needed afterwards must live
            // outside it, as answered and serial do.
            QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
            const MoneyStepOutcome::Result result = co_await std::move(running);
            if (!self)
                co_return;
            using Result = MoneyStepOutcome::Result;
            // Acknowledging is done once the step has ended with the movement applied or held. An
            // answer without an intent key has nothing to acknowledge. Closing the form is left to
            // the step's clear callback.
            if (result == Result::Applied || result == Result::Held) {
                const QString key = text(*answered, u"_client_intent_key");
                if (!key.isEmpty() && intents) {
                    QCoro::Task<void> acknowledging = intents->acknowledge(key);
                    co_await std::move(acknowledging);
                }
                co_return;
            }
            if (result == Result::NotConfirmed) {
                // Nothing to correct: the form goes, the page says to verify.
                form_->finish(serial);
                co_return;
            }
            // Refused, or the review or PIN dismissed: the form stays filled.
            QCoro::Task<std::optional<OrderedJson>> next = form_->again();
            // A corrected submission gives new fields and another turn of the loop, with a step
            // rebuilt from them; a cancelled form gives none and ends it.
            fields = co_await std::move(next);
        }
        // Cancelled or left: what was told of this form goes with it.
        if (self && form_->serial() == serial) {
            // Reached by cancelling or by a change of session. Only a refusal is dismissed, as it
            // spoke of the fields just abandoned; the serial test above keeps a newer form and its
            // message intact.
            form_->finish(serial);
            if (outcome_->refused())
                outcome_->dismiss();
        }
    } catch (...) {
    }
}

// Automatic funding.

std::optional<qint64> SavingsGoalScreenState::scheduleRevision(const std::optional<OrderedJson> &schedule)
{
    // Gives the revision that a schedule write must state. No schedule yet is 0, and a stored
    // revision must be a positive whole number: 7 gives 7, while 0, 1.5 or the string "7" gives
    // nothing. In that last case the schedule is marked stale, which blocks programSchedule() and
    // toggle() until load() has read the goal again.
    if (!schedule)
        return 0;
    const OrderedJson *revision = schedule->find(u"revision");
    if (revision && revision->isNumber()) {
        bool ok = false;
        const qint64 value = revision->numberText().toLongLong(&ok);
        if (ok && value > 0)
            return value;
    }
    scheduleStale_ = true;
    guard_->setError(staleRevisionText);
    Q_EMIT changed();
    return std::nullopt;
}

void SavingsGoalScreenState::program()
{
    QCoro::Task<void> programming = programSchedule();
    Q_UNUSED(programming)
}

// Creates or edits the automatic funding: form first, then the PIN, then the write. Each wait is
// followed by a check of the page and the generation, and since load() takes a new generation, a
// reload in between also abandons the change.
QCoro::Task<void> SavingsGoalScreenState::programSchedule()
{
    try {
        if (!goal_ || !guard_->available() || guard_->busy() || guard_->loading() || scheduleStale_)
            co_return;
        QPointer<SavingsGoalScreenState> self(this);
        const qint64 generation = guard_->generation();
        // The form's initial values and the expected revision come from this one copy, so the
        // write states the revision of the schedule the person was editing, even if goal_ is
        // replaced meanwhile.
        const std::optional<OrderedJson> copy = schedule();
        const std::optional<qint64> revision = scheduleRevision(copy);
        if (!revision)
            co_return;
        const QList<OrderedJson> accounts = guard_->sourceAccounts();
        if (accounts.isEmpty()) {
            guard_->notify(noScheduleAccountText);
            co_return;
        }
        SavingsFormState::Request request;
        request.actorId = guard_->actorId();
        request.kind = SavingsFormState::Kind::Schedule;
        request.initial = copy;
        request.accounts = accounts;
        request.currency = currency();
        QCoro::Task<std::optional<OrderedJson>> asking = form_->ask(request);
        std::optional<OrderedJson> fields = co_await std::move(asking);
        if (!self || !fields || !guard_->current(generation))
            co_return;
        QCoro::Task<std::optional<QString>> pinning =
            guard_->requestPin(QStringLiteral("Autoriser les versements programmés"));
        std::optional<QString> pin = co_await std::move(pinning);
        if (!self || !pin || !guard_->current(generation))
            co_return;
        // The PIN is added to a copy of the fields made just for the write.
        OrderedJson values = *fields;
        values.set(QStringLiteral("pin"), *pin);
        const QString actor = guard_->actorId();
        const QString goalId = goalId_;
        const qint64 expected = *revision;
        // The write is only described here; changeSchedule() wraps it and mutate() receives it.
        // Actor and goal are copied beforehand, so the write concerns the goal that was open when
        // it was authorised.
        SavingsGuard::Action write = [self, actor, goalId, values, expected]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            QCoro::Task<OrderedJson> saving = self->service().saveSchedule(actor, goalId, values, expected);
            co_await std::move(saving);
        };
        QCoro::Task<void> changing = changeSchedule(write, QStringLiteral("Alimentation automatique enregistrée."));
        co_await std::move(changing);
    } catch (...) {
    }
}

void SavingsGoalScreenState::toggleSchedule()
{
    QCoro::Task<void> toggling = toggle();
    Q_UNUSED(toggling)
}

// Pauses an active schedule, or resumes one in another status. Stopping payments asks for no PIN,
// while restarting them does. A paused schedule at revision 4 leads to a PIN request and then
// resume() with 4 as the expected revision.
QCoro::Task<void> SavingsGoalScreenState::toggle()
{
    try {
        if (!guard_->available() || guard_->busy() || guard_->loading() || scheduleStale_)
            co_return;
        const std::optional<OrderedJson> copy = schedule();
        // Without a schedule there is nothing to toggle, and scheduleRevision() would otherwise
        // answer 0 as it does for a first one.
        if (!copy)
            co_return;
        QPointer<SavingsGoalScreenState> self(this);
        const qint64 generation = guard_->generation();
        const std::optional<qint64> revision = scheduleRevision(copy);
        if (!revision)
            co_return;
        const QString actor = guard_->actorId();
        const QString goalId = goalId_;
        const qint64 expected = *revision;
        if (text(*copy, u"status") == u"active") {
            SavingsGuard::Action write = [self, actor, goalId, expected]() -> QCoro::Task<void> {
                if (!self)
                    co_return;
                QCoro::Task<void> pausing = self->service().pause(actor, goalId, expected);
                co_await std::move(pausing);
            };
            QCoro::Task<void> changing =
                changeSchedule(write, QStringLiteral("Les versements automatiques sont en pause."));
            co_await std::move(changing);
            co_return;
        }
        QCoro::Task<std::optional<QString>> pinning =
            guard_->requestPin(QStringLiteral("Reprendre les versements programmés"));
        std::optional<QString> pin = co_await std::move(pinning);
        // The schedule may have been reloaded while the PIN was typed; the revision read earlier
        // would then belong to an older copy.
        if (!self || !pin || !guard_->current(generation))
            co_return;
        const QString pinText = *pin;
        SavingsGuard::Action write = [self, actor, goalId, pinText, expected]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            QCoro::Task<void> resuming = self->service().resume(actor, goalId, pinText, expected);
            co_await std::move(resuming);
        };
        QCoro::Task<void> changing = changeSchedule(write, QStringLiteral("Les versements automatiques ont repris."));
        co_await std::move(changing);
    } catch (...) {
    }
}

// Runs a schedule write through mutate() and watches for one particular failure: the schedule was
// changed elsewhere since it was read. Both parameters are taken by value because the coroutine
// outlives the call that started it.
QCoro::Task<void> SavingsGoalScreenState::changeSchedule(SavingsGuard::Action write, QString successText)
{
    QPointer<SavingsGoalScreenState> self(this);
    const qint64 generation = guard_->generation();
    SavingsGuard::Action watched = [self, write, generation]() -> QCoro::Task<void> {
        try {
            QCoro::Task<void> writing = write();
            co_await std::move(writing);
        } catch (const WalletException &e) {
            // A conflict marks the schedule stale, so it can't be edited from the old copy, and
            // prepares a notice with an offer to refresh. The page is tested before the guard is
            // reached, and a conflict from an earlier generation leaves the page unmarked.
            if (self && e.hasErrorCode(savingsScheduleChangedCode) && self->guard_->current(generation)) {
                self->scheduleStale_ = true;
                self->staleNotice_ = savingsError(std::current_exception());
                self->staleGeneration_ = generation;
                Q_EMIT self->changed();
            }
            // Passed on after being noted, so mutate() sees the write as failed and does not take
            // it for a success.
            throw;
        }
    };
    QCoro::Task<void> mutating = guard_->mutate(watched, successText);
    co_await std::move(mutating);
}

void SavingsGoalScreenState::refreshFromNotice()
{
    // Reloads only if the generation is still the one in which the conflict arose. If load() has
    // run since, its newer generation makes another read needless.
    const qint64 generation = staleGeneration_;
    staleNotice_.clear();
    Q_EMIT changed();
    if (guard_->current(generation))
        reload();
}

void SavingsGoalScreenState::dismissNotice()
{
    // Only the notice goes. scheduleStale_ stays set, so schedule changes remain blocked until
    // load() reads the goal again.
    if (staleNotice_.isEmpty())
        return;
    staleNotice_.clear();
    Q_EMIT changed();
}

// The dealer.

void SavingsGoalScreenState::chooseDealer()
{
    QCoro::Task<void> choosing = choose();
    Q_UNUSED(choosing)
}

// Reads the dealers, lets the person choose one, links it and reloads the goal. The guard is kept
// busy throughout, including while the choice is open, so other actions that test busy() wait for
// it.
QCoro::Task<void> SavingsGoalScreenState::choose()
{
    if (!guard_->available() || guard_->busy())
        co_return;
    QPointer<SavingsGoalScreenState> self(this);
    const qint64 generation = guard_->generation();
    guard_->setBusy(true);
    const QString actor = guard_->actorId();
    const QString goalId = goalId_;
    try {
        QCoro::Task<QList<OrderedJson>> reading = service().dealers(actor, goalId);
        QList<OrderedJson> dealers = co_await std::move(reading);
        if (self && guard_->current(generation)) {
            QCoro::Task<std::optional<QString>> asking = dealerChoice_->ask(actor, dealers);
            std::optional<QString> merchant = co_await std::move(asking);
            // An empty choice means that none was picked, and the link is left as it was.
            if (self && merchant && guard_->current(generation)) {
                QCoro::Task<void> linking = service().linkDealer(actor, goalId, merchant);
                co_await std::move(linking);
                if (self && guard_->current(generation)) {
                    guard_->notify(QStringLiteral("Concessionnaire associé à votre projet."));
                    QCoro::Task<void> reloading = load();
                    co_await std::move(reloading);
                }
            }
        }
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->setError(savingsError(std::current_exception()));
    }
    // Tests availability, not the generation: the load() above takes a new generation, so a test
    // against the old one would leave the page busy after a successful link.
    if (self && guard_->available())
        guard_->setBusy(false);
}

void SavingsGoalScreenState::unlinkDealer()
{
    // Unlinking is the same service call as linking, with no merchant given. Actor and goal are
    // fixed at the press, and the page is tested again when mutate() runs the action.
    const QString actor = guard_->actorId();
    const QString goalId = goalId_;
    QPointer<SavingsGoalScreenState> self(this);
    SavingsGuard::Action action = [self, actor, goalId]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> unlinking = self->service().linkDealer(actor, goalId, std::nullopt);
        co_await std::move(unlinking);
    };
    QCoro::Task<void> writing = guard_->mutate(action, QStringLiteral("Concessionnaire dissocié."));
    Q_UNUSED(writing)
}

void SavingsGoalScreenState::payDealer()
{
    QCoro::Task<void> paying = pay();
    Q_UNUSED(paying)
}

// Pays the linked dealer with the whole goal. There is no form: the step first reads a quote,
// shows it for review, then sends only that quote's identifier with the PIN.
QCoro::Task<void> SavingsGoalScreenState::pay()
{
    try {
        const qint64 generation = guard_->generation();
        const std::optional<QString> source = guard_->sourceAccountId();
        const qint64 revision = guard_->accountsRevision();
        if (!source || !goal_ || !guard_->available() || guard_->busy() || outcome_->busy())
            co_return;
        setActionRefusal(QString());
        outcome_->dismiss();
        QPointer<SavingsGoalScreenState> self(this);
        const QString sourceId = *source;
        const QString actor = guard_->actorId();
        const QString goalId = goalId_;
        const QString goalName = QStringLiteral("Tirelire ") + title();
        // The payment takes the whole of the goal: what the page read of it
        // answers for the total.
        const QString held = text(*goal_, u"current_amount");
        // Answers false once the page is gone, and serves below as the step's current test.
        const std::function<bool()> holds = [self, generation, revision, sourceId] {
            return self && self->guard_->moneyCurrent(generation, revision, sourceId);
        };
        // The quote, read within the press: what the review states and what
        // the payment confirms. A goal no longer at its target (money taken
        // out elsewhere) is refused there, before any PIN.
        auto quote = std::make_shared<OrderedJson>();
        MoneyStep step(MoneyStepNames::goalDealerPayment);
        step.pinTitle = QStringLiteral("Payer le concessionnaire");
        step.receiptTitle = QStringLiteral("Paiement Tirelire");
        step.receiptPayer = goalName;
        // Throws when the page is gone, since there is no quote to return and an empty object
        // would be taken for one.
        const auto reading = [self, actor, goalId]() -> QCoro::Task<OrderedJson> {
            if (!self)
                throw WalletException(WriteOutcome::refusedText());
            QCoro::Task<OrderedJson> quoting = self->service().dealerQuote(actor, goalId);
            OrderedJson read = co_await std::move(quoting);
            co_return read;
        };
        // Turns the quote into the review. It also stores the quote in the shared object, so the
        // payment sent later names the same quote whose amounts were reviewed.
        const auto filling = [goalName, held, quote](MoneyStep &prepared, const OrderedJson &q) {
            *quote = q;
            const QString currency = text(q, u"currency");
            MoneyStepReview review(QStringLiteral("Vérifier le paiement"));
            review.recipient(text(q, u"merchant_name"), QStringLiteral("Concessionnaire"))
                .line(QStringLiteral("Compte bénéficiaire"), ZorvaneAccountNumber::format(text(q, u"destination_account_number")))
                .amount(text(q, u"amount"), currency, QStringLiteral("Montant de la tirelire"))
                .fee(text(q, u"fee_amount"), QStringLiteral("Frais (commission déduite)"))
                .line(QStringLiteral("Net reçu par le concessionnaire"),
                      SavingsTexts::money(q.value(u"net_settlement"), currency))
                .total(text(q, u"total_debited"), QStringLiteral("Total débité de la tirelire"))
                .debited(goalName, QStringLiteral("Compte débité"))
                .closing(QStringLiteral("Le paiement utilise l’intégralité du solde de cette tirelire. La commission est "
                                        "comprise dans ce total. Confirmez uniquement après avoir vérifié le "
                                        "concessionnaire et convenu de votre achat.\nDevis valable jusqu’au ")
                         + SavingsTexts::date(q.value(u"expires_at")) + QStringLiteral(" (Kinshasa)."));
            prepared.review = review;
            prepared.quoteExpiresAt = text(q, u"expires_at");
            // The balance read by the page is compared with the quoted total. If the page showed
            // 500 and the quote debits 500, the goal covers it. An absent balance leaves the fact
            // unset.
            if (!held.isEmpty()) {
                prepared.facts.available = held;
                prepared.facts.availableCurrency = currency;
            }
        };
        // (The road checks the page is still current after the quote.)
        step.prepare = quotedMoneyStep(reading, [self] { return !self.isNull(); }, filling);
        QPointer<FinancialIntentProvider> intents = context_.intents;
        const FinancialIntentProvider::SessionCheck check = moneyCheck(generation, revision, sourceId);
        // Unlike the movement's callback this one does not hold the page, only the provider and
        // the check; the check itself answers false when the page is gone.
        step.send = [intents, goalId, quote, check](QString pin) -> QCoro::Task<WriteOutcome> {
            if (!intents)
                co_return WriteOutcome::notConfirmed();
            OrderedJson body = OrderedJson::object();
            // The request carries the quote's identifier and no amount. Amount, currency and names
            // go only into the presentation.
            body.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
            OrderedJson presentation = presentationOf(goalId, text(*quote, u"goal_name"), quote->value(u"amount"),
                                                      quote->value(u"currency"));
            presentation.set(QStringLiteral("merchant_name"), quote->value(u"merchant_name"));
            QCoro::Task<OrderedJson> running =
                intents->execute(body, FinancialIntentKind::savingsDealerPay, pin, std::nullopt, presentation, check);
            pin.fill(u'0');
            QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
            const WriteOutcome outcome = co_await std::move(reading);
            // Refused and unconfirmed outcomes go back as they are; the record below is required
            // only of a payment reported as applied.
            if (!outcome.isApplied())
                co_return outcome;
            // The payment's record is its receipt: without one, the payment is
            // left to the payment recovery, unacknowledged.
            const OrderedJson *payment = outcome.answer().find(u"payment");
            // An applied answer whose payment is missing or null is told as not confirmed, and
            // returning here skips the acknowledgement below.
            if (!payment || !payment->isObject()) {
                const WriteOutcome unproven = WriteOutcome::notConfirmed(receiptToVerifyText);
                co_return unproven;
            }
            // Acknowledged inside the send callback, once the payment record has been seen, where
            // move() does so after its step has ended.
            const QString key = text(outcome.answer(), u"_client_intent_key");
            if (!key.isEmpty() && intents) {
                QCoro::Task<void> acknowledging = intents->acknowledge(key);
                co_await std::move(acknowledging);
            }
            const WriteOutcome paid = appliedWithRecord(
                WriteOutcome::applied(outcome.answer(), QStringLiteral("Paiement au concessionnaire confirmé.")),
                u"payment");
            co_return paid;
        };
        // No form was opened, so there is nothing to clear.
        step.clear = [] {};
        step.reload = [self] {
            if (!self)
                return;
            QCoro::Task<void> loading = self->load();
            Q_UNUSED(loading)
        };
        step.current = holds;
        if (!scriptedOrReady(step))
            co_return;
        // The result is not examined: wording, record and acknowledgement were settled in the send
        // callback, and there is no form to return to.
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        co_await std::move(running);
    } catch (...) {
    }
}
