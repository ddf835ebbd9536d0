// The steps on a listed sending: the action asked from a row, the
// pickup, the handover and the restitution on the money steps' road.

#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state_internal.h"

QCoro::Task<void> CabineNetworkScreenState::transferActionTask(OrderedJson transfer, QString action)
{
    // A claim, a payment and a refund are handed to tasks that call enter themselves, so they must
    // branch off before the enter below. What remains for this method is reveal, claim_refund and
    // release.
    if (action == u"claim") {
        QCoro::Task<void> pickingUp = pickupTask(std::move(transfer));
        co_await std::move(pickingUp);
        co_return;
    }
    if (action == u"pay" || action == u"refund") {
        QCoro::Task<void> handing = handoverTask(std::move(transfer), action == u"refund");
        co_await std::move(handing);
        co_return;
    }
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    std::exception_ptr failure;
    try {
        const bool back = action == u"claim_refund";
        const QString person = textOf(transfer, back ? u"sender_name" : u"recipient_name").trimmed();
        // A restitution names the sender and all he paid, the other actions name the recipient and
        // the amount sent. With amount 100 and total_cash 103, claim_refund shows 103.
        const QString amount = cabineNetworkShown(transfer, back ? u"total_cash" : u"amount");
        const QString line = person + QStringLiteral(" · ") + financialMoneyText(amount, cabineNetworkShown(transfer, u"currency"));
        const QString checked =
            QStringLiteral("J’ai comparé le nom et la pièce originale et vérifié les espèces disponibles.");
        OrderedJson extra = OrderedJson::object();
        bool go = true;
        // One outcome on the page at a time: the one of this step.
        pickupOutcome_->dismiss();
        sendingOutcome_->dismiss();
        // Recovering the code hands over no cash and changes no state, so it skips the evidence
        // dialog and goes straight to the PIN.
        if (action != u"reveal") {
            if (action == u"claim_refund")
                openEvidence(QStringLiteral("Prendre en charge"), line, checked, true, false, false, false);
            else
                openEvidence(QStringLiteral("Contrôle du responsable"),
                             QStringLiteral("Vérifiez la caisse et l’absence de remise avant de libérer cet envoi "
                                            "pour restitution."),
                             QStringLiteral("J’ai vérifié qu’aucune espèce n’a été remise."), false, false, false,
                             true);
            const bool answered = co_await ask(QStringLiteral("evidence"));
            // A yes is not enough: the dialog must also have left its evidence. The flag is read
            // first because the other members belong to a page that may have gone during the wait.
            go = *alive && answered && evidence_ && current();
            if (go) {
                extra = *evidence_;
                // Emptied as soon as it is copied, so what was typed for this sending cannot be
                // taken for the evidence of the next one.
                evidence_.reset();
                if (action == u"claim_refund") {
                    // The sentence accepted in the dialog becomes these members of the request.
                    // They are added only after a yes, and a release makes the opposite statement,
                    // that no cash was handed over.
                    extra.set(QStringLiteral("identity_checked"), OrderedJson(true));
                    extra.set(QStringLiteral("cash_checked"), OrderedJson(true));
                } else {
                    extra.set(QStringLiteral("no_cash_handed"), OrderedJson(true));
                }
            }
        }
        std::optional<QString> entered;
        if (go) {
            QCoro::Task<std::optional<QString>> asking = askPin(QStringLiteral("Valider l’opération"));
            entered = co_await std::move(asking);
            // The PIN wait is a second suspension, so the page and its session are tested again. A
            // cancelled PIN leaves entered without a value, and nothing is sent.
            go = *alive && entered && current();
        }
        if (go) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("transfer_id"), transfer.value(u"transfer_id"));
            body.set(QStringLiteral("action"), OrderedJson(action));
            body.set(QStringLiteral("pin"), OrderedJson(*entered));
            // Adds the evidence and the confirmations to the request. For reveal extra is still
            // empty, so the body holds just the id, the action and the PIN.
            for (const auto &member : extra.members())
                body.set(member.first, member.second);
            entered.reset();
            // Recovering the pickup code reads; a claim or a release
            // changes the sending, through the door.
            OrderedJson answer;
            if (action == u"reveal") {
                QCoro::Task<OrderedJson> reading = post(QStringLiteral("transfer-action"), body);
                answer = co_await std::move(reading);
            } else {
                QCoro::Task<WriteOutcome> sending = write(QStringLiteral("transfer-action"), body);
                const WriteOutcome outcome = co_await std::move(sending);
                // An outcome that was not applied throws, so the catch below takes over and
                // receipt_ keeps what it had.
                answer = outcome.appliedOrThrow();
            }
            if (*alive && current()) {
                receipt_ = answer;
                Q_EMIT changed();
                QCoro::Task<void> reloading = refreshBody();
                co_await std::move(reloading);
                // The reload suspended once more, hence the repeated test. The instruction to hand
                // the cash over is set after the reload and belongs to claim_refund alone.
                if (*alive && current() && action == u"claim_refund")
                    message_ = cabineNetworkClaimedText;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A step whose answer was lost may have happened: no step is offered
    // again before the transfers were read anew.
    const bool interrupted = failure && cabineNetworkInterrupted(failure);
    if (interrupted && *alive)
        transfersStale_ = true;
    // The stale mark is set before leave ends the operation, so no action can begin on the old
    // rows between this call and the reload below.
    leave(alive, failure);
    if (interrupted && *alive && current()) {
        // Read again under the page's one-operation rule; the message of
        // the lost answer stays on the page.
        const QString kept = message_;
        // refreshTask enters the page itself, so it can only follow leave. If this read fails too,
        // the stale mark stays set, because refreshBody clears it at its very end.
        QCoro::Task<void> reloading = refreshTask();
        co_await std::move(reloading);
        // The kept message returns only when the reload left none of its own, so a new failure is
        // not covered by the older one.
        if (*alive && message_.isEmpty()) {
            message_ = kept;
            Q_EMIT changed();
        }
    }
}

// Works in two stages: it gathers the evidence in a dialog, then describes the claim as a
// MoneyStep with its review, sending, receipt and clearing. Nothing is sent here;
// finishTransferStep runs the step and ends the operation.
QCoro::Task<void> CabineNetworkScreenState::pickupTask(OrderedJson transfer)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    // The tracked pointer becomes null when the page is destroyed. The step's functions use it
    // because they may be called long after this point, while the user is still at the review or
    // the PIN.
    const QPointer<CabineNetworkScreenState> self(this);
    const QString transferId = transfer.value(u"transfer_id").scalarText();
    std::exception_ptr failure;
    std::optional<MoneyStep> ready;
    try {
        const QString recipientTyped = cabineNetworkShown(transfer, u"recipient_name");
        openEvidence(QStringLiteral("Prendre en charge"),
                     recipientTyped + QStringLiteral(" · ")
                         + financialMoneyText(cabineNetworkShown(transfer, u"amount"),
                                              cabineNetworkShown(transfer, u"currency")),
                     QStringLiteral("J’ai comparé le nom et la pièce originale et vérifié les espèces disponibles."),
                     true, true, false, false);
        // The open dialog is tied to this sending and this step before ask suspends. Set later,
        // these members would still describe an earlier dialog while the user is typing.
        evidenceTransfer_ = transferId;
        evidenceStep_ = MoneyStepNames::cabinePickup;
        // Dropped before the dialog opens, so that what was read for another sending cannot fill
        // the review of this one.
        pickupLooked_.reset();
        pickupOutcome_->dismiss();
        sendingOutcome_->dismiss();
        const bool answered = co_await ask(QStringLiteral("evidence"));
        if (*alive && answered && evidence_ && current()) {
            OrderedJson extra = *evidence_;
            evidence_.reset();
            extra.set(QStringLiteral("identity_checked"), OrderedJson(true));
            extra.set(QStringLiteral("cash_checked"), OrderedJson(true));
            // The sending as the code's read named it; the row as listed
            // when the read said nothing more.
            const OrderedJson looked = pickupLooked_.value_or(transfer);
            // The choice is made member by member. If the read gave an amount but no sender_name,
            // the review takes the amount from the read and the sender from the listed row.
            const auto shown = [&looked, &transfer](QStringView key) {
                const OrderedJson *value = outcome_members::member(looked, key);
                return value && !value->isNull() ? cabineNetworkShown(looked, key) : cabineNetworkShown(transfer, key);
            };
            const QString currency = shown(u"currency");
            const QString amount = shown(u"amount");
            const QString recipient = shown(u"recipient_name");
            const QString type = textOf(extra, u"document_type");
            // An empty or unknown type falls to the last branch and is shown as an identity card.
            // A type added to the dialog needs its own branch here.
            QString document = type == u"passport"     ? QStringLiteral("Passeport")
                               : type == u"voter_card" ? QStringLiteral("Carte d’électeur")
                               : type == u"other"      ? QStringLiteral("Autre pièce autorisée")
                                                       : QStringLiteral("Carte d’identité");
            document += QStringLiteral(" ") + textOf(extra, u"document_number");

            MoneyStep step(MoneyStepNames::cabinePickup);
            // The cash point hands over the amount from its own cash: the
            // sender paid the fee where the sending was made.
            const QString cashOf = QStringLiteral("Caisse de ") + shown(u"destination_name");
            // This short review serves twice: it is the base of the one shown on screen and the
            // source of the receipt. With an amount of 100 it reads 100, fee 0, total 100.
            const MoneyStepReview handedOver = MoneyStepReview(QStringLiteral("Vérifier la remise avant le PIN"))
                                                   .amount(amount, currency, QStringLiteral("Montant à remettre"))
                                                   .fee(QStringLiteral("0"))
                                                   .total(amount)
                                                   .recipient(recipient);
            // The copy is what gets extended. handedOver itself stays as it is, so the recipient's
            // document number, added for the check on screen, is not part of the review given to
            // the receipt.
            step.review = handedOver;
            step.review.payer(recipient + QStringLiteral(" · ") + document)
                .debited(cashOf, QStringLiteral("Espèces remises par"))
                .line(QStringLiteral("Expéditeur"), shown(u"sender_name"))
                .line(QStringLiteral("Envoyé depuis"), shown(u"origin_name"))
                .closing(QStringLiteral("Remettez les espèces une seule fois, après la prise en charge."));
            step.pinTitle = QStringLiteral("Valider l’opération");
            step.pinNote = cabineNetworkPinSubtitle;
            step.receiptTitle = QStringLiteral("Prise en charge d’un envoi en espèces");
            step.current = [self, alive] { return self && *alive && self->current(); };
            // The captures live in the function object and not in the coroutine's frame, so the
            // step must keep send alive until the task it returned has ended.
            step.send = [self, alive, transferId, extra](QString pin) -> QCoro::Task<WriteOutcome> {
                // With the page gone before anything left, the answer is refused and not
                // unconfirmed: no write was made, so there is nothing to read again. The PIN's
                // characters are overwritten before returning.
                if (!self || !*alive) {
                    pin.fill(u'0');
                    co_return WriteOutcome::refused(WriteOutcome::refusedText());
                }
                QCoro::Task<WriteOutcome> sending =
                    self->sendTransferAction(transferId, QStringLiteral("claim"), std::move(pin), extra);
                const WriteOutcome outcome = co_await std::move(sending);
                if (outcome.kind() == WriteOutcome::Kind::NotConfirmed) {
                    // A lost answer may have taken the sending in charge:
                    // no step is offered on it before it is read again.
                    if (self && *alive)
                        self->transfersStale_ = true;
                    co_return outcome;
                }
                // A refusal is passed on unchanged and sets no stale mark, since it is known that
                // the sending was not taken in charge.
                if (outcome.kind() != WriteOutcome::Kind::Applied)
                    co_return outcome;
                // Same answer, with the page's own sentence attached: being in charge is not yet
                // the handover, and the user must be told to give the cash once and then confirm
                // it.
                const WriteOutcome taken = WriteOutcome::applied(outcome.answer(), cabineNetworkClaimedText);
                co_return taken;
            };
            // The receipt: the point's cash paid the beneficiary; the
            // sending's id is its reference.
            const QString receiptTitle = step.receiptTitle;
            // Captures plain values and no page, so the receipt can still be built once the page
            // has gone. For that reason referencedByTransfer and moneyStepReceipt must be callable
            // without an object.
            step.receiptOf = [handedOver, receiptTitle, cashOf](const OrderedJson &answer) {
                return moneyStepReceipt(referencedByTransfer(answer), handedOver, receiptTitle, cashOf);
            };
            // Taken in charge: what was typed for it goes.
            step.clear = [self] {
                if (!self)
                    return;
                // Happens only through the step's clear function, so the typed evidence is not
                // forgotten here merely because a step was built.
                self->forgetKept();
                self->pickupLooked_.reset();
                Q_EMIT self->changed();
            };
            // The last act of the try block. When the dialog is declined or the session has
            // changed, ready stays empty and finishTransferStep merely ends the operation.
            ready = std::move(step);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Placed after the catch because co_await is not allowed inside a handler. It is reached with
    // or without a failure, so the operation that enter began is ended on both roads.
    QCoro::Task<void> finishing = finishTransferStep(self, alive, std::move(ready), failure);
    co_await std::move(finishing);
}

// Serves both ends of a sending: back false confirms the cash given to the recipient, back true
// the cash returned to the sender. In both cases the cash has already changed hands when the
// dialog opens, so this step records it and does not authorize it.
QCoro::Task<void> CabineNetworkScreenState::handoverTask(OrderedJson transfer, bool back)
{
    if (!enter())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    const QPointer<CabineNetworkScreenState> self(this);
    const QString transferId = transfer.value(u"transfer_id").scalarText();
    // Two different words: action is what the request carries to the service, name is how the
    // money step is known inside the application.
    const QString action = back ? QStringLiteral("refund") : QStringLiteral("pay");
    const QString name = back ? MoneyStepNames::cabineRestitution : MoneyStepNames::cabineHandover;
    std::exception_ptr failure;
    std::optional<MoneyStep> ready;
    try {
        // Given back, the sender gets all he paid; handed over, the
        // recipient gets the amount sent.
        const QString person = textOf(transfer, back ? u"sender_name" : u"recipient_name").trimmed();
        // With amount 100 and total_cash 103, a restitution expects 103 and a payment expects 100.
        // The same figure feeds the dialog, the review and the receipt built from it.
        const QString amount = cabineNetworkShown(transfer, back ? u"total_cash" : u"amount");
        const QString currency = cabineNetworkShown(transfer, u"currency");
        // One outcome on the page at a time: the one of this step.
        pickupOutcome_->dismiss();
        sendingOutcome_->dismiss();
        openEvidence(QStringLiteral("Confirmer la remise effectuée"),
                     person + QStringLiteral(" · ") + financialMoneyText(amount, currency),
                     QStringLiteral("J’ai déjà remis exactement le montant saisi."), false, false, true, false);
        // The expected amount and currency are laid down before ask suspends, so while the user
        // types the counted cash they are those of this sending and not of an earlier one.
        countedAmount_ = amount;
        countedCurrency_ = currency;
        evidenceStep_ = name;
        evidenceTransfer_ = transferId;
        // The handover shares its outcome object with the pickup, and runTransferStep runs both on
        // it. The dialog must therefore point to the same one.
        evidenceOutcome_ = pickupOutcome_;
        const bool answered = co_await ask(QStringLiteral("evidence"));
        if (*alive && answered && evidence_ && current()) {
            OrderedJson extra = *evidence_;
            evidence_.reset();
            extra.set(QStringLiteral("cash_handed"), OrderedJson(true));
            // The figure typed by the cashier. It is shown in the review beside the expected
            // amount, so the two can be compared before the PIN, and it also goes to the service
            // within extra.
            const QString counted = textOf(extra, u"cash_amount");

            MoneyStep step(name);
            // The point's cash pays the person; no fee is taken at this step.
            const QString cashOf =
                QStringLiteral("Caisse de ") + cabineNetworkShown(transfer, back ? u"origin_name" : u"destination_name");
            // Kept as a local object because it is used twice, once as the step's review and once
            // in receiptOf, after the step itself has been moved away.
            MoneyStepReview review(back ? QStringLiteral("Vérifier la restitution avant le PIN")
                                        : QStringLiteral("Vérifier la remise avant le PIN"));
            review.amount(amount, currency, back ? QStringLiteral("Montant à restituer") : QStringLiteral("Montant à remettre"))
                .fee(QStringLiteral("0"))
                .total(amount)
                .recipient(person)
                .payer(person)
                .debited(cashOf, QStringLiteral("Espèces remises par"))
                .line(QStringLiteral("Espèces comptées"), financialMoneyText(counted, currency));
            // The review adds the other party. In a restitution the person paid is already the
            // sender, so the intended recipient is named; in a payment it is the sender and the
            // place of origin.
            if (back)
                review.line(QStringLiteral("Destinataire prévu"), cabineNetworkShown(transfer, u"recipient_name"));
            else
                review.line(QStringLiteral("Expéditeur"), cabineNetworkShown(transfer, u"sender_name"))
                    .line(QStringLiteral("Envoyé depuis"), cabineNetworkShown(transfer, u"origin_name"));
            step.review = review;
            step.pinTitle = QStringLiteral("Valider l’opération");
            step.pinNote = cabineNetworkPinSubtitle;
            // The same two titles as in transferReceipt, so a receipt reads alike whether it comes
            // from this step or later from the list. Change them together.
            step.receiptTitle = back ? QStringLiteral("Restitution de transfert en cabine")
                                     : QStringLiteral("Retrait de transfert en cabine");
            step.current = [self, alive] { return self && *alive && self->current(); };
            step.send = [self, alive, transferId, action, extra](QString pin) -> QCoro::Task<WriteOutcome> {
                // Same rule as for the pickup: no page means that nothing was sent, so the answer
                // is a refusal.
                if (!self || !*alive) {
                    pin.fill(u'0');
                    co_return WriteOutcome::refused(WriteOutcome::refusedText());
                }
                QCoro::Task<WriteOutcome> sending = self->sendTransferAction(transferId, action, std::move(pin), extra);
                const WriteOutcome outcome = co_await std::move(sending);
                // The write has ended but the page may have gone meanwhile. The outcome is still
                // returned as it is, since the caller needs it, and no member is touched.
                if (!self || !*alive)
                    co_return outcome;
                // A lost answer may have settled the sending: no step is
                // offered on it before it is read again.
                if (outcome.isNotConfirmed())
                    self->transfersStale_ = true;
                // The answer shows at once as the receipt card.
                if (outcome.isApplied() && self->current()) {
                    self->receipt_ = outcome.answer();
                    Q_EMIT self->changed();
                }
                co_return outcome;
            };
            const QString receiptTitle = step.receiptTitle;
            step.receiptOf = [review, receiptTitle, cashOf](const OrderedJson &answer) {
                // An answer whose state is paid or refunded gives the full receipt, with its
                // settlement date. Any other answer falls back on the figures of the review the
                // user accepted.
                const std::optional<ConfirmedReceipt> settled = transferReceipt(answer);
                if (settled)
                    return settled;
                return moneyStepReceipt(referencedByTransfer(answer), review, receiptTitle, cashOf);
            };
            // Handed over or given back: the count kept for it goes.
            step.clear = [self] {
                if (self)
                    self->forgetKept();
            };
            // Moving the step out ends its use here, which is why receiptTitle was copied before
            // the function that captures it.
            ready = std::move(step);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    QCoro::Task<void> finishing = finishTransferStep(self, alive, std::move(ready), failure);
    co_await std::move(finishing);
}

OrderedJson CabineNetworkScreenState::referencedByTransfer(const OrderedJson &answer)
{
    OrderedJson referenced = answer;
    // The id is added only when the answer has no reference member, so one given by the service is
    // not replaced. An answer that is not an object is returned unchanged.
    if (answer.isObject() && !outcome_members::member(answer, u"reference"))
        referenced.set(QStringLiteral("reference"), answer.value(u"transfer_id"));
    return referenced;
}

QCoro::Task<WriteOutcome> CabineNetworkScreenState::sendTransferAction(QString transferId, QString action,
                                                                       QString pin, OrderedJson extra)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("transfer_id"), OrderedJson(transferId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    body.set(QStringLiteral("pin"), OrderedJson(pin));
    // The order matters. QString shares its characters until one holder writes, so fill gives this
    // parameter its own zeros and the body keeps the digits; done before the body was built, zeros
    // would be sent.
    pin.fill(u'0');
    for (const auto &member : extra.members())
        body.set(member.first, member.second);
    QCoro::Task<WriteOutcome> sending = write(QStringLiteral("transfer-action"), body);
    const WriteOutcome outcome = co_await std::move(sending);
    // The outcome is returned and not thrown, unlike in transferActionTask, because the step's
    // send function has to tell a lost answer from a refusal.
    co_return outcome;
}

// Reaches the page through self alone, never through its own members, because the page can
// disappear while the step is running.
QCoro::Task<void> CabineNetworkScreenState::finishTransferStep(QPointer<CabineNetworkScreenState> self,
                                                                std::shared_ptr<bool> alive,
                                                                std::optional<MoneyStep> step,
                                                                std::exception_ptr failure)
{
    bool reread = false;
    // No step means that the dialog was declined or that something threw. Then nothing runs,
    // reread stays false and the failure given by the caller goes on to leave.
    if (self && step) {
        try {
            QCoro::Task<bool> running = self->runTransferStep(std::move(*step));
            reread = co_await std::move(running);
        } catch (...) {
            // Replaces no earlier failure: the callers hand over a step only as the last act of
            // their try block, so a step comes with an empty failure.
            failure = std::current_exception();
        }
    }
    // Tested again after the run. With the page destroyed there is no operation left to end and no
    // list to reload.
    if (!self)
        co_return;
    QCoro::Task<void> leaving = self->leaveTransferStep(alive, failure, reread);
    co_await std::move(leaving);
}

QCoro::Task<bool> CabineNetworkScreenState::runTransferStep(MoneyStep step)
{
    const std::shared_ptr<bool> alive = alive_;
    const QPointer<CabineNetworkScreenState> self(this);
    if (scripted_)
        scriptPaymentStep(step, pin_);
    // The step is given away by move, so any change to it, such as the scripted one above, has to
    // come before this call.
    QCoro::Task<MoneyStepOutcome::Result> running = pickupOutcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // Asks for a new read after every result except Abandoned and Busy, so a refusal or a lost
    // answer reloads the list just as a success does. self is tested first, because current()
    // needs a living page.
    co_return self && *alive && current() && result != MoneyStepOutcome::Result::Abandoned
        && result != MoneyStepOutcome::Result::Busy;
}

QCoro::Task<void> CabineNetworkScreenState::leaveTransferStep(std::shared_ptr<bool> alive, std::exception_ptr failure,
                                                               bool reread)
{
    // Must come before the reload: refreshTask calls enter itself and would find the page still
    // held by this operation.
    leave(alive, failure);
    // The transfers as they are now: the one taken in charge offers its
    // next step, a lost answer is read again.
    if (reread && *alive && current()) {
        QCoro::Task<void> reloading = refreshTask();
        co_await std::move(reloading);
    }
}
