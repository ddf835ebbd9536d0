// The recording of a bank deposit: the checks, the summary and the ticket
// sent through the door.

#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_deposit_desk_internal.h"

// ---- the submission ---------------------------------------------------------------------

void BankDepositDesk::submit()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so this call returns at
    // the first suspension while submitTask carries on by itself.
    QCoro::Task<void> running = submitTask();
    Q_UNUSED(running);
}

// Clears what the last deposit left, awaits reviewAndSubmit, then tells a failure and lowers
// reviewing_ and submitting_. The epoch is taken before the wait and compared after it, so work
// that ends under another actor writes nothing here.
QCoro::Task<void> BankDepositDesk::submitTask()
{
    if (!canCreateDeposit() || busy())
        co_return;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        co_return;
    QPointer<BankDepositDesk> self(this);
    reviewing_ = true;
    resultText_.clear();
    created_.reset();
    recorded_ = false;
    Q_EMIT changed();
    QString failure;
    // submit drops its task, so nobody would receive an exception that left this coroutine. Both
    // handlers turn it into a text that is told once the wait is over.
    try {
        QCoro::Task<void> running = reviewAndSubmit();
        co_await std::move(running);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = unexpectedText;
    }
    if (!self || !actorCurrent(e))
        co_return;
    if (!failure.isEmpty())
        outcome_->tell(PageToldOutcome::Place::Action, failure, OperationFeedbackTone::Warning);
    reviewing_ = false;
    submitting_ = false;
    Q_EMIT changed();
}

// Asks the question through a signal and suspends until summaryAnswered brings the reply. The
// guard stays in dialogGuard_ while the question is open, then is emptied so that a late answer
// finds nothing to answer.
QCoro::Task<bool> BankDepositDesk::askSummary(QVariantList rows, Guard guard)
{
    summaryRows_ = rows;
    dialogGuard_ = guard;
    QPointer<BankDepositDesk> self(this);
    Q_EMIT changed();
    const QString closing =
        QStringLiteral("La banque a reçu les fonds et émis son ticket. Un gérant affecté à ce guichet ou un Root "
                       "indépendant doit contrôler le dépôt avant le crédit.");
    Q_EMIT summaryRequested(rows, closing, QStringLiteral("Récapitulatif du dépôt bancaire"));
    // A reply is heard only from this wait on, so answerSummary has to be called after the
    // summaryRequested emission has returned.
    const bool confirmed = co_await qCoro(this, &BankDepositDesk::summaryAnswered);
    if (self) {
        self->dialogGuard_ = {};
        Q_EMIT self->changed();
    }
    co_return confirmed;
}

// An empty dialogGuard_ means no summary is open, and the answer is dropped. Otherwise a yes
// counts only if the guard still holds now: a yes given after the draft changed is emitted as
// false.
void BankDepositDesk::answerSummary(bool confirmed)
{
    if (!dialogGuard_)
        return;
    Q_EMIT summaryAnswered(confirmed && dialogGuard_());
}

// Runs the checks in order and stops at the first refusal, then resolves the account again, builds
// the review and hands a step to outcome_. The deposit itself leaves from step.send, which
// receives the PIN.
QCoro::Task<void> BankDepositDesk::reviewAndSubmit()
{
    QPointer<BankDepositDesk> self(this);
    const std::shared_ptr<bool> alive = alive_;
    if (depositor_.trimmed().size() < 2) {
        refuseAt(QStringLiteral("depositor"), QStringLiteral("Indiquez le nom du déposant figurant sur le ticket bancaire."));
        co_return;
    }
    // What the draft guard holds on to.
    const qint64 e = epoch();
    // These values freeze the draft as it stands before the first wait. The guard compares them
    // with the live ones, so another request, bank, branch or draft generation makes it fail.
    const int generation = draftGeneration_;
    const QString capturedRequest = requestId();
    const QString capturedBank = depositBankId();
    const QString capturedBranch = selectedDepositBranchId();
    // *alive is read first and stops the expression when false, so no member is reached through
    // this once the flag has been lowered. The flag is held by a shared pointer and can therefore
    // outlive the desk.
    const Guard guard = [this, alive, e, generation, capturedRequest, capturedBank, capturedBranch]() {
        return *alive && actorCurrent(e) && draftGeneration_ == generation && requestId() == capturedRequest
               && canCreateDeposit() && depositBankId() == capturedBank && selectedDepositBranchId() == capturedBranch;
    };
    const QString input = customerInputForResolution();
    const QString currencyCode = currency_;
    const std::optional<OrderedJson> bank = depositBank();
    const QString bankName = depositDeskText(bank, u"bank_name");
    QString branchName = depositDeskText(selectedDepositBranch(), u"branch_name");
    if (branchName.isEmpty())
        branchName = depositDeskText(bank, u"branch_name");
    // The bank carries one pool account per currency, under a lower-case key: for USD the field
    // read is pool_account_usd.
    const QString pool = depositDeskText(bank, QString(QStringLiteral("pool_account_") + currencyCode.toLower()));
    if (const std::optional<QString> unavailable = bankDepositUnavailable(currencyCode)) {
        outcome_->refuse(MoneyStepNames::bankDeposit, PageToldOutcome::Place::Action, *unavailable);
        co_return;
    }
    // Copied before the first co_await, so the review shown and the deposit sent carry the same
    // values even if the fields are edited during a wait.
    const QString sourceKind = sourceKind_;
    const QString reference = reference_.trimmed();
    const QString receivedOn = ticketDateText();
    const QString notes = notes_.trimmed();
    const FundingProofFile proof = proof_;
    if (const std::optional<QString> refusal = currencyStepRefusal(amount_, currencyCode)) {
        refuseAt(QStringLiteral("amount"), *refusal);
        co_return;
    }
    // A decimal comma is accepted: "12,5" becomes "12.5" before both parsers read it.
    QString amountTyped = amount_.trimmed();
    amountTyped.replace(u',', u'.');
    // The double serves only the finite and positive test. The amount shown and sent is the text
    // in exact, so no rounding of a double can reach the ticket.
    const std::optional<double> parsed = parseMoneyInput(amountTyped);
    const std::optional<QString> exact = financialAmountInput(amountTyped, 4);
    if (input.isEmpty() || !parsed || !std::isfinite(*parsed) || *parsed <= 0 || !exact) {
        // One text covers both cases and only the field differs. With no customer input the
        // refusal goes to the customer field, even if the amount is invalid too.
        refuseAt(input.isEmpty() ? QStringLiteral("customer") : QStringLiteral("amount"),
                 QStringLiteral("Client et montant valide requis"));
        co_return;
    }
    // Each missing piece said beside its own field: the reference typed
    // is never told it is missing.
    if (!FundingProof::bankTicketReferenceIsValid(reference)) {
        refuseAt(QStringLiteral("reference"),
                 QStringLiteral("Une référence de réception et un justificatif sont requis pour ce dépôt."));
        co_return;
    }
    if (proof.isEmpty()) {
        refuseAt(QStringLiteral("proof"), QStringLiteral("Ajoutez la photo du ticket bancaire de dépôt."));
        co_return;
    }
    const std::optional<QString> cashReference = bankCashReference(input);
    if (!cashReference) {
        refuseAt(QStringLiteral("customer"), depositDeskFifteenDigits);
        co_return;
    }
    // resolveTask returns nothing and tells its own refusals, so success is read from target_ and
    // resolvedReference_. It empties both before asking, and the reference must equal the one
    // computed here, so the answer for another input cannot be credited.
    QCoro::Task<void> resolving = resolveTask();
    co_await std::move(resolving);
    if (!self || !guard() || !target_ || resolvedReference_ != cashReference)
        co_return;
    const OrderedJson target = *target_;
    const OrderedJson targetNumber = target.value(u"zorvane_account_number");
    const std::optional<QString> verified = publishedZorvaneAccountNumber(targetNumber);
    if (!verified) {
        outcome_->refuse(MoneyStepNames::bankDeposit, PageToldOutcome::Place::Action,
                         QStringLiteral("Le numéro du compte vérifié est indisponible."));
        co_return;
    }
    // A reference that begins with "zorvane:", in upper or lower case, is sent as it is. Any other
    // input is replaced by the normalized form of the verified account number.
    const QString identifier = cashReference->startsWith(QLatin1String("zorvane:"), Qt::CaseInsensitive)
                                   ? *cashReference
                                   : ZorvaneAccountNumber::normalize(*verified);
    const QString depositor = depositor_.trimmed();
    const QString holder = textOf(target, u"label").trimmed();
    MoneyStep step(MoneyStepNames::bankDeposit);
    // The bank received the cash: what it credits is the amount, with no
    // fee of Zorvane's on this ticket.
    MoneyStepReview review(QStringLiteral("Récapitulatif du dépôt bancaire"));
    review.line(QStringLiteral("Banque"), bankName);
    if (!branchName.isEmpty())
        review.line(QStringLiteral("Agence bancaire"), branchName);
    review.recipient(holder, QStringLiteral("Titulaire"))
        .line(QStringLiteral("Type de compte"), bankCashTargetTypeLabel(target))
        .line(QStringLiteral("Compte Zorvane"), ZorvaneAccountNumber::format(*verified))
        .debited(pool, QStringLiteral("Compte bancaire Zorvane"))
        .amount(*exact, currencyCode, QStringLiteral("Montant crédité par la banque"))
        .fee(QStringLiteral("0"))
        .total(*exact)
        .payer(depositor, QStringLiteral("Déposant"))
        .line(QStringLiteral("Date du ticket bancaire"), Formatter::formatServiceTime(receivedOn))
        .line(QStringLiteral("Ticket bancaire"), reference)
        .line(QStringLiteral("Pièce jointe"), proof.name())
        .closing(QStringLiteral("La banque a reçu les fonds et émis son ticket. Un gérant affecté à ce guichet ou un "
                                "Root indépendant doit contrôler le dépôt avant le crédit."));
    step.review = review;
    step.pinTitle = isRoot() ? QStringLiteral("PIN Root") : QStringLiteral("PIN du guichetier");
    step.pinNote = QStringLiteral("Saisissez votre PIN à 4 chiffres.");
    step.receiptTitle = QStringLiteral("Ticket de dépôt bancaire");
    step.receiptPayer = depositor;
    // The ticket recorded waits for its control: it is held, with the
    // receipt of what the bank received.
    step.receiptWhenHeld = true;
    step.current = guard;
    QPointer<WalletProvider> wallet = holders_.wallet;
    WalletDesk::BankCashDeposit d;
    d.amount = *exact;
    d.currency = currencyCode;
    // Request, bank and branch ids are set only when they hold something. An empty one leaves the
    // optional unset instead of sending an empty string.
    if (!capturedRequest.isEmpty())
        d.cashDepositRequestId = capturedRequest;
    d.sourceKind = sourceKind;
    d.sourceReference = reference;
    d.depositorName = depositor;
    d.bankReceivedOn = receivedOn;
    d.expectedBankAccountLabel = pool;
    if (!capturedBank.isEmpty())
        d.bankId = capturedBank;
    if (!capturedBranch.isEmpty())
        d.branchId = capturedBranch;
    d.targetIdentifier = identifier;
    d.notes = notes;
    d.expectedActorId = actorId();
    // Uploads the ticket photo if that is still to be done, then creates the deposit. The desk and
    // the wallet are held through QPointer and tested again after each wait, because either may be
    // destroyed in the meantime.
    step.send = [self, wallet, guard, proof, d](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !wallet) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        }
        self->submitting_ = true;
        Q_EMIT self->changed();
        // An id kept from an earlier attempt skips the upload, so a deposit refused after its
        // photo was stored can be sent again without a second upload. The id must therefore belong
        // to the current proof.
        QString evidence = self->evidenceId_;
        if (evidence.isEmpty()) {
            QString uploadFailure;
            try {
                FinancialFundingService funding(*self->holders_.client);
                QCoro::Task<OrderedJson> sending = funding.uploadEvidence(proof.bytes(), proof.name(),
                                                                          QStringLiteral("bank_deposit"), self->actorId());
                const OrderedJson answer = co_await std::move(sending);
                evidence = textOf(answer, u"evidence_id").trimmed();
                // An answer without an evidence id counts as a failed upload, although the call
                // itself raised nothing.
                if (evidence.isEmpty())
                    uploadFailure = QStringLiteral("Justificatif non enregistré.");
            } catch (const WalletException &error) {
                uploadFailure = error.message();
            } catch (...) {
                uploadFailure = QStringLiteral("Le justificatif n’a pas pu être envoyé.");
            }
            // The draft may have changed during the upload. This test comes before the id is
            // stored, so evidence sent for an abandoned draft is not attached to the next one.
            if (!self || !guard() || !wallet) {
                pin.fill(u'0');
                co_return WriteOutcome::refused(WriteOutcome::refusedText());
            }
            if (!uploadFailure.isEmpty()) {
                // Nothing was sent: the photo did not reach the service.
                pin.fill(u'0');
                self->submitting_ = false;
                Q_EMIT self->changed();
                const WriteOutcome unsent = WriteOutcome::refused(uploadFailure);
                co_return unsent;
            }
            self->evidenceId_ = evidence;
        }
        // The captures of this lambda are const, and a second attempt starts from d again, so the
        // evidence id and the PIN go into a copy.
        WalletDesk::BankCashDeposit sent = d;
        sent.evidenceId = evidence;
        sent.pin = pin;
        // QString shares its data on copy and detaches on write, so filling pin here leaves the
        // digits in sent.pin intact for the request.
        pin.fill(u'0');
        // Its notices are the deposit's: a resend after a result not
        // confirmed replaces them, the next deposit once this one was
        // answered has its own.
        const QString intent =
            QStringList{QStringLiteral("bank-deposit"), sent.expectedActorId.value_or(QString()), sent.targetIdentifier,
                        sent.amount, sent.currency, sent.sourceKind, sent.sourceReference, sent.depositorName,
                        sent.bankReceivedOn, sent.bankId.value_or(QString()), sent.branchId.value_or(QString()),
                        sent.cashDepositRequestId.value_or(QString()), sent.notes}
                .join(u'|');
        const QString key = OperationFeedbackKey::forIntent(intent);
        WalletDesk *desk = wallet->desk();
        const std::function<QCoro::Task<std::optional<OrderedJson>>()> send = [desk, sent]() {
            return desk->createBankCashDeposit(sent);
        };
        QCoro::Task<std::optional<OrderedJson>> sending = OperationOutcomes::withOperationFeedbackKey(key, send);
        const std::optional<OrderedJson> answer = co_await std::move(sending);
        sent.pin.fill(u'0');
        // The page tells what came of it: the shell's notices under the
        // deposit's key go.
        PageToldOutcome::toldByPage(key);
        // The request has already gone out, so its result is unknown and must not be called a
        // refusal, unlike the exits above that precede the sending.
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        self->submitting_ = false;
        Q_EMIT self->changed();
        if (!answer) {
            const std::optional<WalletException> &kyc = wallet->kycException();
            if (kyc && kyc->kycData()) {
                // Data and message are copied out before clearKycException, because kyc is only a
                // reference to what the wallet handed over.
                const QVariantMap data = kyc->kycData()->toVariantMap();
                const QString message = kyc->message();
                wallet->clearKycException();
                Q_EMIT self->kycRefused(data);
                co_return WriteOutcome::refused(message);
            }
            WriteOutcome failed = desk->outcomeOf(answer);
            // An unconfirmed outcome without words gets a standard text, so the teller is not left
            // with an empty message.
            if (failed.isNotConfirmed() && failed.text().isEmpty())
                failed = WriteOutcome::notConfirmed(notConfirmedText);
            co_return failed;
        }
        // Reached only with an answer. The failures above return earlier and leave the intent
        // unsettled for a resend.
        OperationFeedbackKey::settleIntent(intent);
        self->created_.reset();
        const OrderedJson ticket = answer->value(u"ticket");
        if (ticket.isObject())
            self->created_ = BankTicket::fromJson(ticket);
        // The receipt reads the ticket's reference and its date.
        OrderedJson told = *answer;
        if (ticket.isObject()) {
            // A reference already in the answer wins. Otherwise the first valid one is taken in
            // this order: if the ticket's reference is invalid and its ticket_id valid, the
            // receipt shows ticket_id.
            if (told.find(u"reference") == nullptr)
                for (QStringView name : {u"reference", u"ticket_id", u"cash_ticket_id"})
                    if (ConfirmedReceipt::isValidReference(ticket.value(name))) {
                        told.set(QStringLiteral("reference"), ticket.value(name));
                        break;
                    }
            if (told.find(u"created_at") == nullptr && ticket.find(u"created_at") != nullptr)
                told.set(QStringLiteral("created_at"), ticket.value(u"created_at"));
        }
        const WriteOutcome recorded = WriteOutcome::held(told, recordedText);
        co_return recorded;
    };
    step.clear = [self] {
        if (self)
            self->clearRecorded();
    };
    step.reload = [self] {
        if (self)
            Q_EMIT self->refreshRequested();
    };
    if (scripted_) {
        // A test reads the review as rows and answers it.
        PaymentReviewAsk answer = [self, guard](QObject *, OperationReview shown, QString) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            QVariantList rows;
            // The rows are built from the review's own lines, so the scripted path reads what the
            // step would show.
            for (const auto &[label, value] : shown.lines)
                rows.append(depositDeskRow(label, value));
            QCoro::Task<bool> asking = self->askSummary(rows, guard);
            const bool confirmed = co_await std::move(asking);
            co_return confirmed;
        };
        scriptPaymentStep(step, askPin_, answer);
    }
    // All field checks have passed, so the mark of an earlier refusal goes before the step opens.
    refusalField_.clear();
    // The step is moved away here, so anything that alters it, such as the scripting above, has to
    // come before.
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    Q_UNUSED(result)
}

// Empties the draft after a recorded deposit and raises recorded_, which submitTask lowers at the
// next start. created_ is not reset here, so the ticket just recorded stays readable.
void BankDepositDesk::clearRecorded()
{
    customer_.clear();
    amount_.clear();
    notes_.clear();
    reference_.clear();
    depositor_.clear();
    resultText_.clear();
    recorded_ = true;
    request_.reset();
    clearTargetIdentity();
    ticketDate_ = QDate::currentDate();
    // The proof and its evidence id go together: an id left behind would make the next deposit
    // skip its upload and carry the old photo.
    proof_ = FundingProofFile();
    evidenceId_.clear();
    Q_EMIT changed();
}
