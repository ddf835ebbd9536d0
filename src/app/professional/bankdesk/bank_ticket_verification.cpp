// The verification of a bank ticket by its code and the opening of a
// listed one: the ticket read, its action asked and the payment confirmed.

#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_ticket_processing_internal.h"

// One verification runs in a fixed order: choose the code, look it up in the desk's list if it is
// new, ask the PIN, send, read the holder, then branch on the review status and the operation
// type. Wherever work continues after a wait, `self` is tested before members are touched and the
// guard before anything is shown or sent.
QCoro::Task<void> BankTicketProcessing::verifyTask(QString codeOverride)
{
    // The ticket of the list row that asked for this verification, if any.
    const std::optional<Payment> row = std::exchange(verifiedRow_, std::nullopt);
    try {
        const QString actor = actorId();
        const qint64 e = epoch();
        // Any of these ends the run before a flag is set or a signal sent. The row was already
        // taken out of verifiedRow_, so a start refused here cannot lend it to a later
        // verification.
        if (validating_ || actor.isEmpty() || !actorCurrent(e) || !staff() || !holders_.wallet)
            co_return;
        const qint64 reset = resetEpoch();
        // The order matters because a successful identification overwrites code_ with the holder's
        // account number. After ticket "T1" of account "A9", code_ is "A9" and identifiedCode_ is
        // "T1": a repeat without an override must send "T1".
        const QString code = (!codeOverride.isEmpty() ? codeOverride
                              : !identifiedCode_.isEmpty() ? identifiedCode_
                                                           : code_)
                                 .trimmed();
        if (code.isEmpty() || outcome_->busy())
            co_return;
        // Taken before the block below may clear identifiedCode_. A code that is already
        // identified skips the list lookup.
        const bool known = code == identifiedCode_;
        kept_.reset();
        outcome_->dismiss();
        // An override for another ticket starts a new identification. Raising generation_, say
        // from 4 to 5, makes guards that captured 4 fail, and forgetting the old holder keeps him
        // from appearing beside the new ticket. The local copy of generation_ must be taken after
        // this step.
        if (!codeOverride.isEmpty() && codeOverride != identifiedCode_) {
            ++generation_;
            identifiedCode_.clear();
            holder_ = ZorvaneQrIdentity();
            code_.clear();
        }
        const int generation = generation_;
        validating_ = true;
        codeError_.clear();
        refusedTicketId_.clear();
        ticketRefusal_.clear();
        Q_EMIT changed();
        // The coroutine can outlive this object; the pointer turns null when the object is
        // destroyed.
        QPointer<BankTicketProcessing> self(this);
        // Asked from a row of the list, its refusal is told beside that row,
        // on the tab it was opened from; a typed or scanned code's, at the
        // code's field.
        const auto refuse = [this, row](const QString &text) {
            if (row)
                refuseTicket(row->ticketId, text);
            else
                refuseCode(text);
        };
        const std::shared_ptr<bool> alive = alive_;
        // The guard is handed to other coroutines and objects that may call it late. It therefore
        // holds its own share of the alive flag and tests it first, so that no member is reached
        // once the object is gone.
        const Guard guard = [this, alive, e, reset, generation]() {
            return *alive && actorCurrent(e) && resetEpoch() == reset && generation_ == generation;
        };
        // Touches members directly, so call it only after `self` was tested. It ignores
        // resetEpoch(), unlike the guard: a reset during a wait fails the guard but still lets the
        // flag be lowered. A newer generation keeps its own flag.
        const auto clearValidating = [this, e, generation]() {
            if (actorCurrent(e) && generation_ == generation && validating_) {
                validating_ = false;
                Q_EMIT changed();
            }
        };
        // A code typed or scanned that the desk does not list is the
        // payout's refusal at the code, before the cashier's PIN.
        if (style_ == Style::Desk && !known) {
            QCoro::Task<bool> reading = listsCode(code, guard);
            const bool listed = co_await std::move(reading);
            if (!self)
                co_return;
            if (!guard()) {
                clearValidating();
                co_return;
            }
            if (!listed) {
                clearValidating();
                outcome_->refuse(MoneyStepNames::bankTicket, PageToldOutcome::Place::Code,
                                 QStringLiteral("Ticket introuvable."));
                Q_EMIT codeRefused();
                co_return;
            }
        }
        // The PIN card restates what the cashier confirms: the ticket, and
        // for a row of the list the payout it names.
        MoneyStep restating(MoneyStepNames::bankTicket);
        restating.pinNote = QStringLiteral("Votre PIN de caissier vérifie le ticket ") + code + u'.';
        if (row)
            restating.review = payoutReview(QStringLiteral("Vérifier le retrait"), row->exactAmount, row->currency,
                                            row->fee, row->holderName, row->holderAccount);
        QCoro::Task<std::optional<QString>> asking = askPin_(cashierPin, restating.pinSubtitle());
        std::optional<QString> pin = co_await std::move(asking);
        if (!self)
            co_return;
        // A PIN card closed without a PIN ends the sequence without a message.
        if (!pin || !guard()) {
            clearValidating();
            co_return;
        }
        // The provider may disappear while the request runs, so it is tested again before its
        // error text is read.
        QPointer<WalletProvider> wallet = holders_.wallet;
        QCoro::Task<std::optional<OrderedJson>> sending = wallet->desk()->validateBankTicket(actor, *pin, code);
        // The PIN in this frame is overwritten before the wait, so that it does not stay here for
        // the length of the request.
        pin->fill(u'0');
        std::optional<OrderedJson> answer = co_await std::move(sending);
        if (!self)
            co_return;
        // Lowered before the guard is tested and before any payment dialog: validating_ covers the
        // lookup, the PIN and the request, not the confirmation that follows.
        clearValidating();
        if (!guard())
            co_return;
        // The verification checks the ticket the code names: its refusal
        // is said at the code's field.
        if (!answer) {
            const QString error = wallet ? wallet->errorText() : QString();
            if (!error.isEmpty())
                refuse(error);
            co_return;
        }
        const OrderedJson ticket = ticketOf(*answer);
        // The holder is looked for in the ticket first, then in the answer around it. Without a
        // valid one the sequence stops before identifiedCode_ and holder_ are set, so no payment
        // can follow.
        std::optional<ZorvaneQrIdentity> holder = ZorvaneQrIdentity::fromResponse(ticket);
        if (!holder || !holder->isValid())
            holder = ZorvaneQrIdentity::fromResponse(*answer);
        if (!holder || !holder->isValid()) {
            code_.clear();
            Q_EMIT changed();
            refuse(QStringLiteral("Le titulaire actuel de ce ticket ne peut pas être confirmé. Faites contrôler le "
                                  "compte avant toute remise."));
            co_return;
        }
        // The field switches to the account number here, so the ticket's code has to be kept in
        // identifiedCode_ for the next verification and for a release.
        identifiedCode_ = code;
        holder_ = holder->forActor(actor);
        code_ = holder_.accountNumber();
        Q_EMIT changed();
        Q_EMIT identifiedTicket();

        // "pending" ends with a notice and "rejected" goes back to the complement; with another
        // status, or none, the sequence goes on to the payment.
        const QString review = textIfString(ticket, u"cash_review_status");
        if (review == u"pending") {
            say(complementPending, OperationFeedbackTone::Pending);
            co_return;
        }
        if (review == u"rejected") {
            QCoro::Task<void> reviewing = complement_->review(ticket, guard);
            co_await std::move(reviewing);
            co_return;
        }
        Payment payment = paymentOf(ticket);
        if (payment.operationType == u"deposit") {
            const BankTicket record = BankTicket::fromJson(ticket);
            const bool reviewer = isRoot() || isBankManager();
            // The role alone is not enough: the record must also accept this actor. When another
            // approver is named, the notice asks for a refresh; otherwise it gives the block
            // reason, or a general text if there is none.
            if (!reviewer || !record.canReviewDeposit(actor)) {
                const QString approver = textOf(payment.control, u"approval_actor_id");
                const QString reason = textOf(payment.control, u"approval_block_reason");
                if (!approver.isEmpty() && approver != actor)
                    say(QStringLiteral("Actualisez les tickets pour vérifier vos droits sur ce dépôt."),
                        OperationFeedbackTone::Pending);
                else
                    say(!reason.isEmpty() ? reason
                                          : QStringLiteral("Ce dépôt attend le contrôle d’un gérant affecté ou d’un "
                                                           "Root indépendant."),
                        OperationFeedbackTone::Pending);
                co_return;
            }
        }
        // Only a payout this actor has claimed, with no review status yet, carries its ticket
        // along. confirmPayment offers the complement in the withdrawal dialog on the strength of
        // it.
        if (textOf(ticket, u"payout_claimed_by") == actor && review.isEmpty())
            payment.reviewTicket = ticket;
        QCoro::Task<void> paying = confirmPayment(std::move(payment), guard);
        co_await std::move(paying);
    } catch (...) {
        // The edge of the sequence: a failure ends it with the flag cleared.
        if (*alive_ && validating_) {
            validating_ = false;
            Q_EMIT changed();
        }
    }
}

// Opens the dialog that fits the operation type and passes its answer to payWithdrawal or
// creditDeposit. verifyTask and openTask both end here, each with its own guard. A type that is
// neither deposit nor withdrawal opens no dialog and stops at the last test, since `review` stays
// empty.
QCoro::Task<void> BankTicketProcessing::confirmPayment(Payment payment, Guard guard)
{
    QPointer<BankTicketProcessing> self(this);
    const bool deposit = payment.operationType == u"deposit";
    const bool withdrawal = payment.operationType == u"withdrawal";
    std::optional<BankWithdrawalProof> proof;
    std::optional<BankDepositReview> review;
    if (withdrawal) {
        QString bankName = payment.bankName;
        // The ticket's own bank name wins; the staff record only fills a blank.
        if (bankName.isEmpty()) {
            const std::optional<OrderedJson> record = staff();
            if (record)
                bankName = textOf(*record, u"bank_name");
        }
        // Answers left from an earlier dialog are dropped first, or closing this one could count
        // as a confirmation.
        proof_.reset();
        reviewAsked_ = false;
        // A QCoro task starts running when it is called, so the wait is set up before the signal
        // opens the dialog. Awaiting it before the signal would wait for a dialog that nobody was
        // asked to show.
        QCoro::Task<void> waiting = awaitDialog(guard);
        // The list shows no holder: only a verification confirms one.
        Q_EMIT proofRequested(payment.exactAmount, bankName, payment.branchName, payment.currency, payment.fee,
                              style_ == Style::List ? ZorvaneQrIdentity() : holder_, payment.reviewTicket.has_value());
        co_await std::move(waiting);
        if (!self)
            co_return;
        // The teller chose the complement instead of paying. This path returns in either case, so
        // no payment follows it.
        if (reviewAsked_ && payment.reviewTicket) {
            reviewAsked_ = false;
            if (guard()) {
                QCoro::Task<void> reviewing = complement_->review(*payment.reviewTicket, guard);
                co_await std::move(reviewing);
            }
            co_return;
        }
        // A closed dialog leaves no proof, which ends the withdrawal silently. Taking the value
        // out also keeps it from serving twice.
        proof = std::exchange(proof_, std::nullopt);
        if (!proof || !guard())
            co_return;
        QCoro::Task<void> paying = payWithdrawal(std::move(payment), *proof, guard, true);
        co_await std::move(paying);
        co_return;
    } else if (deposit) {
        // Three conditions must hold together: the role, the service's `can_complete`, and an
        // evidence id that is not blank. An id of two spaces trims to nothing and is refused.
        const bool allowed = (isRoot() || isBankManager()) && isTrue(payment.control, u"can_complete")
                             && !textOf(payment.control, u"evidence_id").trimmed().isEmpty();
        if (!allowed) {
            const QString reason = textOf(payment.control, u"approval_block_reason");
            say(!reason.isEmpty() ? reason : QStringLiteral("Validation indépendante requise pour ce dépôt."),
                OperationFeedbackTone::Error);
            co_return;
        }
        review_.reset();
        QCoro::Task<void> waiting = awaitDialog(guard);
        Q_EMIT reviewRequested(payment.exactAmount, payment.creator, payment.currency,
                               textOf(payment.control, u"source_reference"), textOf(payment.control, u"evidence_id"));
        co_await std::move(waiting);
        if (!self)
            co_return;
        review = std::exchange(review_, std::nullopt);
        if (!review)
            co_return;
    }
    // The deposit's guard is tested here, after its dialog, rather than in the branch above.
    if (!guard() || !review)
        co_return;
    QCoro::Task<void> crediting = creditDeposit(std::move(payment), *review, guard, true);
    co_await std::move(crediting);
}

// openTask passes this result to the actions dialog and tests it again against the answer. A
// deposit depends on the actor's rights over that deposit; other tickets need a staff record and a
// pending state, and the list style accepts only withdrawals among them.
bool BankTicketProcessing::mayProcess(const BankTicket &ticket) const
{
    if (ticket.isDeposit())
        return (isRoot() || isBankManager()) && ticket.canReviewDeposit(actorId());
    if (style_ == Style::List && !ticket.isWithdrawal())
        return false;
    return staff().has_value() && ticket.isPending();
}

// Routes an opened ticket to the complement, to a notice or to the actions dialog, then acts on
// the chosen action. opening_ stays set throughout, including a nested verification, so a second
// opening is refused meanwhile.
QCoro::Task<void> BankTicketProcessing::openTask(OrderedJson ticket)
{
    const QString actor = actorId();
    const qint64 e = epoch();
    if (opening_ || validating_ || actor.isEmpty() || !actorCurrent(e))
        co_return;
    const qint64 reset = resetEpoch();
    const std::shared_ptr<bool> alive = alive_;
    // Leaves out generation_, which verifyTask raises itself when the opened ticket's code
    // replaces the identified one.
    const Guard guard = [this, alive, e, reset]() { return *alive && actorCurrent(e) && resetEpoch() == reset; };
    QPointer<BankTicketProcessing> self(this);
    const BankTicket record = BankTicket::fromJson(ticket);
    const bool isDeposit = record.isDeposit();
    const bool mayProcess = this->mayProcess(record);
    const bool list = style_ == Style::List;
    opening_ = true;
    refusedTicketId_.clear();
    ticketRefusal_.clear();
    Q_EMIT changed();
    try {
        const QString review = textIfString(ticket, u"cash_review_status");
        // An approver gets the complement whatever the status, while the claiming teller gets it
        // only once it was rejected. The approver must be tested before the pending case below,
        // which would otherwise stop him with a notice.
        if (!list
            && (isTrue(ticket, u"can_approve_cash_review")
                || (review == u"rejected" && textOf(ticket, u"payout_claimed_by") == actor))) {
            QCoro::Task<void> reviewing = complement_->review(ticket, guard);
            co_await std::move(reviewing);
        } else if (!list && review == u"pending") {
            say(complementPending, OperationFeedbackTone::Pending);
        } else {
            action_.reset();
            QCoro::Task<void> waiting = awaitDialog(guard);
            Q_EMIT actionsRequested(actor, mayProcess, ticket.toQJson().toObject().toVariantMap());
            co_await std::move(waiting);
            // action_ is a member, so it is read only if the object survived the dialog.
            const std::optional<int> action = self ? std::exchange(action_, std::nullopt) : std::nullopt;
            if (self && action && guard()) {
                // The dialog returns only a number; mayProcess is tested again so that the number
                // alone cannot start a payment.
                if (*action == int(BankTicketActionsState::Action::Process) && mayProcess) {
                    if (isDeposit) {
                        // Its review names the bank that received the funds.
                        Payment payment = paymentOf(ticket);
                        QCoro::Task<void> paying = confirmPayment(std::move(payment), guard);
                        co_await std::move(paying);
                    } else if (list) {
                        // The list pays from the ticket itself, with its
                        // exact fee; the service checks the payout.
                        Payment payment = paymentOf(ticket);
                        const OrderedJson *exactFee = member(ticket, u"fee_amount_exact");
                        // The exact text is kept as it is; otherwise the number is written with
                        // four decimals, so 1.5 becomes "1.5000".
                        payment.fee = exactFee && exactFee->isString() ? exactFee->toString()
                                                                       : QString::number(record.fee(), 'f', 4);
                        QCoro::Task<void> paying = confirmPayment(std::move(payment), guard);
                        co_await std::move(paying);
                    } else {
                        // The cashier PIN and the holder check come first.
                        verifiedRow_ = paymentOf(ticket);
                        QCoro::Task<void> verifying = verifyTask(record.ticketCode());
                        co_await std::move(verifying);
                    }
                } else if (*action == int(BankTicketActionsState::Action::CancelDeposit)) {
                    Q_EMIT cancellationRequested(actor, ticket.toQJson().toObject().toVariantMap());
                }
            }
        }
    } catch (const WalletException &error) {
        if (self && guard())
            say(error.message(), OperationFeedbackTone::Error);
    } catch (...) {
        if (self && guard())
            say(QStringLiteral("Actualisez les tickets pour vérifier l’état de l’opération."),
                OperationFeedbackTone::Error);
    }
    // Tests the actor's epoch and not the guard: after a reset the guard fails, yet the flag must
    // still fall or no ticket could be opened again.
    if (self && actorCurrent(e) && opening_) {
        opening_ = false;
        Q_EMIT changed();
    }
}

// Answers false only when a list that appears complete was read and lacks the code. Every doubt,
// such as no client, a failed read or an unexpected shape, answers true and leaves the decision to
// the service.
QCoro::Task<bool> BankTicketProcessing::listsCode(QString code, Guard guard)
{
    HttpClient *http = holders_.client;
    if (!http)
        co_return true;
    OrderedJson query = OrderedJson::object();
    // This limit and the 50 in the last test belong together: a full page may have a successor.
    // Change both or neither.
    query.set(QStringLiteral("limit"), OrderedJson::integer(50));
    query.set(QStringLiteral("offset"), OrderedJson::integer(0));
    RequestOptions options;
    options.extras.expectedActorId = actorId();
    const std::shared_ptr<bool> alive = alive_;
    std::optional<HttpResponse> answer;
    try {
        QCoro::Task<HttpResponse> reading =
            WalletReader::get(*http, QStringLiteral("/v1/bank/tickets"), std::move(query), std::move(options));
        answer = co_await std::move(reading);
    } catch (...) {
        // Unread: the service decides.
        co_return true;
    }
    if (!*alive || !guard())
        co_return true;
    const OrderedJson *tickets = member(answer->data, u"tickets");
    if (!tickets || !tickets->isArray())
        co_return true;
    const std::vector<OrderedJson> rows = tickets->elements();
    for (const OrderedJson &row : rows) {
        // Blanks and case are ignored, so " ab12 " in the list matches "AB12".
        if (textOf(row, u"ticket_code").trimmed().compare(code, Qt::CaseInsensitive) == 0)
            co_return true;
    }
    // Becomes true only if the total reads as a whole number; otherwise the row count decides
    // alone. With no match, 12 rows of 12 give false, 12 of 30 give true, and 50 rows give true
    // whatever the total.
    bool whole = false;
    const qsizetype total = textOf(answer->data, u"total").toLongLong(&whole);
    // A list that may hold more than it gave cannot say.
    co_return rows.size() >= 50 || (whole && total > qsizetype(rows.size()));
}
