// The bank desk's money steps on a ticket: a withdrawal's payout with its
// photo, a deposit's credit, and the payment kept to take up again.

#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_ticket_processing_internal.h"

#include "foundation/receipts/confirmed_receipt.h"

// ---- a withdrawal's payout, the desk's money step ---------------------------------------

bool BankTicketProcessing::hasKeptPayment() const
{
    // A kept payment counts only while the guard it was kept with still holds. Once that fails,
    // the payment is no longer offered, even though `kept_` may still contain it.
    return kept_.has_value() && kept_->guard && kept_->guard();
}

QString BankTicketProcessing::keptPaymentText() const
{
    if (!hasKeptPayment())
        return QString();
    // The review tells the two kinds apart: creditDeposit keeps one, payWithdrawal keeps none and
    // stores its proof instead. The same test picks the button text and the step that resumeTask
    // runs.
    if (kept_->review) {
        QString text = QStringLiteral("Dépôt de ") + financialMoneyText(kept_->payment.exactAmount, kept_->payment.currency);
        if (!kept_->payment.holderName.isEmpty())
            text += QStringLiteral(" pour ") + kept_->payment.holderName;
        return text + QStringLiteral(" · référence bancaire ") + kept_->review->bankReference()
            + QStringLiteral(" : le contrôle est gardé.");
    }
    QString text = QStringLiteral("Retrait de ") + financialMoneyText(kept_->payment.exactAmount, kept_->payment.currency);
    if (!kept_->payment.holderName.isEmpty())
        text += QStringLiteral(" pour ") + kept_->payment.holderName;
    return text + QStringLiteral(" · référence de sortie ") + kept_->proof.bankReference()
        + QStringLiteral(" : la référence et la photo sont gardées.");
}

QString BankTicketProcessing::resumeText() const
{
    return hasKeptPayment() && kept_->review ? QStringLiteral("Reprendre le contrôle")
                                             : QStringLiteral("Reprendre le paiement");
}

QString BankTicketProcessing::depositControlStep()
{
    return MoneyStepNames::rootBankDepositControl;
}

void BankTicketProcessing::resumePayment()
{
    start(resumeTask());
}

QCoro::Task<void> BankTicketProcessing::resumeTask()
{
    // Does nothing while another step, a code verification or a ticket opening is under way, so a
    // second press cannot start the same payment twice.
    if (!hasKeptPayment() || outcome_->busy() || validating_ || opening_)
        co_return;
    // Copied, because the step started below empties `kept_` as one of its first acts.
    const KeptPayment kept = *kept_;
    if (kept.review) {
        // The last argument, `false`, says that the page has not reviewed this attempt, so
        // `reviewedByPage` is false for a resumed step, here as for the payout below.
        QCoro::Task<void> crediting = creditDeposit(kept.payment, *kept.review, kept.guard, false);
        co_await std::move(crediting);
        co_return;
    }
    QCoro::Task<void> paying = payWithdrawal(kept.payment, kept.proof, kept.guard, false);
    co_await std::move(paying);
}

// Prepares the payout as a money step and hands it to runTicketStep. Its `send` works in a fixed
// order: the photo is uploaded first, then the payment is requested with the evidence id obtained.
// The arguments are taken by value because the coroutine goes on after its caller's own copies may
// be gone.
QCoro::Task<void> BankTicketProcessing::payWithdrawal(Payment payment, BankWithdrawalProof proof, Guard guard,
                                                    bool reviewed)
{
    QPointer<BankTicketProcessing> self(this);
    // Taken away while the step runs, so it cannot be resumed a second time meanwhile;
    // runTicketStep puts it back if the step is refused or abandoned.
    kept_.reset();
    // Read once before any wait, so the completion request names the actor who began the step.
    const QString actor = actorId();
    const bool list = style_ == Style::List;
    QString holder = payment.holderName;
    QString account = payment.holderAccount;
    // Outside the list, the identified holder fills only what the ticket leaves empty. A ticket
    // with a name but no account keeps its name and takes the account number from `holder_`.
    if (!list && holder_.isValid()) {
        if (holder.isEmpty())
            holder = holder_.displayName();
        if (account.isEmpty())
            account = holder_.accountNumber();
    }
    MoneyStep step(MoneyStepNames::bankTicket);
    step.review = payoutReview(QStringLiteral("Payer le retrait"), payment.exactAmount, payment.currency, payment.fee,
                               holder, account)
                      .line(QStringLiteral("Référence bancaire"), proof.bankReference())
                      .closing(QStringLiteral("Remettez le montant exact une seule fois, contre la sortie de caisse "
                                              "de la banque."))
                      .confirmLabel(QStringLiteral("Confirmer la remise"));
    step.pinTitle = cashierPin;
    step.pinNote = QStringLiteral("Votre PIN de caissier confirme la remise.");
    step.reviewedByPage = reviewed;
    step.receiptTitle = QStringLiteral("Retrait payé");
    step.current = guard;
    // A weak pointer, because `send` runs later, once the step supplies a PIN, and the wallet
    // holder may be gone by then.
    QPointer<WalletProvider> wallet = holders_.wallet;
    step.send = [self, wallet, payment, proof, guard, actor, list](QString pin) -> QCoro::Task<WriteOutcome> {
        // Nothing has been sent at this point, so a missing object ends as a refusal and not as a
        // payment whose result is unknown.
        if (!self || !wallet) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        }
        bool failed = false;
        QString failure;
        // Passing `&failure` makes uploadProof hand its message back instead of raising a notice,
        // so the reason is told once, as the text of the refused step.
        QCoro::Task<std::optional<QString>> uploading = self->uploadProof(proof.file(), guard, failed, &failure);
        const std::optional<QString> evidenceId = co_await std::move(uploading);
        // No payment is requested without an evidence id. The upload also returns none, without a
        // message, when the guard fails during the wait; the general upload text then stands in
        // for the reason.
        if (!self || !wallet || !evidenceId) {
            pin.fill(u'0');
            // Nothing was paid: the photo did not reach the service.
            if (failure.isEmpty())
                failure = uploadFailedText;
            const WriteOutcome unsent = WriteOutcome::refused(failure);
            co_return unsent;
        }
        QPointer<WalletDesk> desk = wallet->desk();
        // Only prepared in the branches below; the request starts when `send()` is called after
        // them. A "bank_cash" ticket is completed through a filled structure, any other kind
        // through payBankTicket, whose first argument is true for a payout and false for a
        // deposit's credit.
        std::function<QCoro::Task<std::optional<OrderedJson>>()> send;
        if (payment.ticketKind == u"bank_cash") {
            WalletDesk::CashTicketCompletion c = cashTicketCompletion(payment.ticketId, actor, pin);
            c.bankReceiptChecked = true;
            // An empty reference is left unset, so the request carries no reference instead of a
            // blank one.
            if (!proof.bankReference().isEmpty())
                c.bankReference = proof.bankReference();
            c.evidenceId = evidenceId;
            send = [desk, c]() { return desk->completeBankCashTicket(c); };
        } else {
            std::optional<QString> reference;
            if (!proof.bankReference().isEmpty())
                reference = proof.bankReference();
            send = [desk, reference, evidenceId, actor, pin, ticketId = payment.ticketId]() {
                return desk->payBankTicket(true, reference, evidenceId, actor, pin, ticketId);
            };
        }
        QCoro::Task<std::optional<OrderedJson>> paying = send();
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(paying);
        const WriteOutcome told = completionOutcome(desk, answer, payment.ticketId, list ? listDoneText : payoutDoneText);
        co_return told;
    };
    // What a resume needs to try the same payout again: the same ticket, bank reference, photo and
    // guard. The empty review marks it as a withdrawal.
    const KeptPayment kept{payment, proof, guard, std::nullopt};
    QCoro::Task<MoneyStepOutcome::Result> running = runTicketStep(std::move(step), kept);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // `self` is tested first, so the guard is not called once this object is gone.
    if (!self || !guard())
        co_return;
    // The list loads again after every payout.
    if (list && result == MoneyStepOutcome::Result::Applied)
        Q_EMIT refreshRequested();
}

// Follows the payout's path without the photo: it builds the review, requests the credit when the
// step supplies a PIN, and leaves the retry to runTicketStep. An applied credit asks for a refresh
// in both styles, whereas a payout does so only in the list.
QCoro::Task<void> BankTicketProcessing::creditDeposit(Payment payment, BankDepositReview review, Guard guard,
                                                    bool reviewed)
{
    QPointer<BankTicketProcessing> self(this);
    kept_.reset();
    const QString actor = actorId();
    // With a name and an account this reads "name · compte number"; with the account alone it
    // becomes "Compte number", and with the name alone just the name.
    QString credited = payment.holderName;
    if (!payment.holderAccount.isEmpty())
        credited += (credited.isEmpty() ? QStringLiteral("Compte ") : QStringLiteral(" · compte "))
                    + ZorvaneAccountNumber::format(payment.holderAccount);
    // Bank and branch are joined by a dot only when both are known. If neither is, the review
    // shows "Banque partenaire", while `receiptPayer` receives the empty text.
    QString bank = payment.bankName;
    if (!payment.branchName.isEmpty())
        bank += (bank.isEmpty() ? QString() : QStringLiteral(" · ")) + payment.branchName;
    MoneyStep step(MoneyStepNames::rootBankDepositControl);
    step.review = MoneyStepReview(QStringLiteral("Valider le dépôt"))
                      .amount(payment.exactAmount, payment.currency, QStringLiteral("Montant crédité"))
                      .fee(payment.fee.isEmpty() ? QStringLiteral("0") : payment.fee)
                      .recipient(credited, QStringLiteral("Crédité à"))
                      .debited(bank.isEmpty() ? QStringLiteral("Banque partenaire") : bank, QStringLiteral("Reçu par"))
                      .line(QStringLiteral("Montant contrôlé"), financialMoneyText(review.countedAmount(), payment.currency))
                      .line(QStringLiteral("Référence bancaire"), review.bankReference())
                      .line(QStringLiteral("Préparé par"), payment.creator)
                      .closing(QStringLiteral("La validation crédite le client une seule fois, du montant du ticket "
                                              "bancaire contrôlé."))
                      .confirmLabel(QStringLiteral("Valider le dépôt"));
    step.pinTitle = isRoot() ? QStringLiteral("PIN Root") : QStringLiteral("PIN du gérant");
    step.pinNote = QStringLiteral("Votre PIN confirme le crédit du client.");
    step.reviewedByPage = reviewed;
    step.receiptTitle = QStringLiteral("Dépôt validé");
    step.receiptPayer = bank;
    step.current = guard;
    QPointer<WalletProvider> wallet = holders_.wallet;
    // Chosen now and captured as text, so `send` depends on the wallet holder and its own copies,
    // not on this object being alive.
    const QString done = style_ == Style::List ? listDoneText : creditDoneText;
    step.send = [wallet, payment, review, actor, done](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!wallet) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        }
        QPointer<WalletDesk> desk = wallet->desk();
        std::function<QCoro::Task<std::optional<OrderedJson>>()> send;
        // Only the "bank_cash" request carries the bank reference, the counted amount and the
        // currency; the other kind sends the ticket, the actor and the PIN.
        if (payment.ticketKind == u"bank_cash") {
            WalletDesk::CashTicketCompletion c = cashTicketCompletion(payment.ticketId, actor, pin);
            if (!review.bankReference().isEmpty())
                c.bankReference = review.bankReference();
            c.countedAmount = review.countedAmount();
            c.currency = payment.currency;
            send = [desk, c]() { return desk->completeBankCashTicket(c); };
        } else {
            send = [desk, actor, pin, ticketId = payment.ticketId]() {
                return desk->payBankTicket(false, std::nullopt, std::nullopt, actor, pin, ticketId);
            };
        }
        QCoro::Task<std::optional<OrderedJson>> crediting = send();
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(crediting);
        const WriteOutcome told = completionOutcome(desk, answer, payment.ticketId, done);
        co_return told;
    };
    // The proof is a blank placeholder here; the review is what sends a later resume back to
    // creditDeposit.
    const KeptPayment kept{payment, BankWithdrawalProof(), guard, review};
    QCoro::Task<MoneyStepOutcome::Result> running = runTicketStep(std::move(step), kept);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !guard())
        co_return;
    // The desk and the list load again after a credit.
    if (result == MoneyStepOutcome::Result::Applied)
        Q_EMIT refreshRequested();
}

// The common end of both steps. It adds the clean-up, the refusal text and the receipt, runs the
// step through `outcome_`, then decides from the result whether `kept` may be taken up again.
QCoro::Task<MoneyStepOutcome::Result> BankTicketProcessing::runTicketStep(MoneyStep step, KeptPayment kept)
{
    QPointer<BankTicketProcessing> self(this);
    const bool list = style_ == Style::List;
    // Holds this object weakly, since the step may call it after the desk is gone. The kept
    // payment is dropped in both styles, the searched code and its holder only outside the list.
    step.clear = [self, list] {
        if (!self)
            return;
        // Done: the desk's search no longer shows the ticket and its
        // customer as if still to process.
        if (!list) {
            self->code_.clear();
            self->codeError_.clear();
            self->identifiedCode_.clear();
            self->holder_ = ZorvaneQrIdentity();
        }
        self->kept_.reset();
        Q_EMIT self->changed();
    };
    step.refusedText = list ? listRefusedText : deskRefusedText;
    // The receipt of an operation the service had already recorded says so.
    const MoneyStepReview review = step.review;
    // The title and payer are copied out, like the review, because `step` is moved into the run
    // before the receipt is built from the answer.
    const QString title = step.receiptTitle;
    const QString payer = step.receiptPayer;
    // An answer with `already_completed` true takes the already-recorded title; otherwise a
    // payout, for example, keeps "Retrait payé".
    step.receiptOf = [review, title, payer](const OrderedJson &answer) {
        return moneyStepReceipt(answer, review, isTrue(answer, u"already_completed") ? alreadyRecordedTitle : title,
                                payer);
    };
    if (scripted_)
        scriptPaymentStep(step, askPin_);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The result is still returned when the guard has failed, but nothing is kept, so an outdated
    // payment is not offered again.
    if (!self || !kept.guard || !kept.guard())
        co_return result;
    // A refused or interrupted step keeps what was proven or controlled for
    // another try; one that may have been carried out is never sent again
    // from here.
    if (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::Abandoned)
        kept_ = kept;
    Q_EMIT changed();
    co_return result;
}

// Returns the evidence id of the photo, or nothing when the upload fails or the guard no longer
// holds. `failed` and the message are set only for a failure that still concerns the current page;
// an overtaken upload ends silently with `failed` false.
QCoro::Task<std::optional<QString>> BankTicketProcessing::uploadProof(const FundingProofFile &file, Guard guard,
                                                                      bool &failed, QString *failure)
{
    const auto tell = [this, failure](const QString &text) {
        if (failure)
            *failure = text;
        else
            say(text, OperationFeedbackTone::Error);
    };
    failed = false;
    // The same photo is not sent twice. If the upload succeeds and the payment is then refused, a
    // resume with that file gets the known id at once; a different photo is uploaded and replaces
    // it.
    if (!uploadedId_.isEmpty() && uploadedFile_ == file) {
        const QString known = uploadedId_;
        co_return known;
    }
    // The coroutine's own share of the flag: it stays readable after this object is destroyed,
    // when no member may be touched.
    const std::shared_ptr<bool> alive = alive_;
    try {
        // A local of the coroutine, so the service lives until the request it started has
        // answered.
        FinancialFundingService funding(*holders_.client);
        QCoro::Task<OrderedJson> sending =
            funding.uploadEvidence(file.bytes(), file.name(), QStringLiteral("bank_withdrawal"), actorId());
        const OrderedJson answer = co_await std::move(sending);
        // Checked before any member is written, with the flag ahead of the guard.
        if (!*alive || !guard())
            co_return std::nullopt;
        // An answer whose id is missing or only blanks counts as a failed upload.
        const QString id = textOf(answer, u"evidence_id").trimmed();
        if (id.isEmpty()) {
            failed = true;
            tell(QStringLiteral("Ticket bancaire non enregistré."));
            co_return std::nullopt;
        }
        // Remembered only once a usable id is in hand, so a failed upload is sent again in full
        // next time.
        uploadedFile_ = file;
        uploadedId_ = id;
        co_return id;
    } catch (const WalletException &error) {
        if (*alive && guard()) {
            failed = true;
            tell(error.message());
        }
    } catch (...) {
        if (*alive && guard()) {
            failed = true;
            tell(uploadFailedText);
        }
    }
    co_return std::nullopt;
}
