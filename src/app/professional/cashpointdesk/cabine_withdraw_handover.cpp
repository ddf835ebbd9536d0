// The claim of a withdrawal ticket and the handover of its cash, on the
// money steps' road, under the kept record.

#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state_internal.h"

QCoro::Task<void> CabineWithdrawScreenState::claimTask(std::optional<OrderedJson> beneficiaryTicket)
{
    if (busy_ || cabineId_.isEmpty() || actorId_.isEmpty())
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    // A beneficiary ticket is taken over from the list, where the name to
    // check comes from; a record of one keeps that name for every retry.
    const bool beneficiary =
        beneficiaryTicket.has_value() || (record_ && textOf(*record_, u"payout_kind") == beneficiaryKind);
    QString name;
    if (beneficiaryTicket)
        name = textOf(*beneficiaryTicket, u"beneficiary_name");
    else if (record_)
        name = textOf(*record_, u"beneficiary_name");
    const QString code = ticketCode();
    if (code.isEmpty()) {
        codeError_ = QStringLiteral("Scannez ou saisissez le code du ticket autorisé par le client.");
        Q_EMIT changed();
        co_return;
    }
    busy_ = true;
    checkingBeneficiary_ = beneficiary;
    clearNotice();
    Q_EMIT changed();
    // The claim's refusal is said here, once: not by the shell's notice.
    const QString shown = PageToldOutcome::newKey(u"cabine-withdraw-claim");
    std::exception_ptr failure;
    try {
        co_await claimSteps(key, actor, cabine, code, beneficiary, name, shown);
    } catch (...) {
        failure = std::current_exception();
    }
    PageToldOutcome::toldByPage(shown);
    if (!*alive)
        co_return;
    if (failure) {
        const std::optional<int> status = statusOf(failure);
        // The service refused the claim: a later attempt makes a new record
        // and key. A time-out or a rate limit is temporary and keeps both.
        const bool refused = status && *status >= 400 && *status <= 499 && *status != 408 && *status != 429;
        // A late answer for a cash point left meanwhile touches neither its
        // record nor the one now shown.
        if (refused && current(key) && phase() == claimPhase)
            clear(actor, cabine);
        if (current(key)) {
            const QString text = !beneficiary && beneficiaryRefusal(failure)
                ? QStringLiteral("Choisissez ce retrait dans la liste pour vérifier l’identité du bénéficiaire et son "
                                 "code secret.")
                : errorText(failure);
            // A refusal of the code goes to the code's field while it is
            // the one shown; pressed on a listed withdrawal, it stays there.
            if (pressed_ != u"row" && PageToldOutcome::placeOf(failure) == PageToldOutcome::Place::Code && !record_
                && !scanned_)
                codeError_ = text;
            else
                say(text, pressed_, pressedTicket_);
        }
    }
    if (heldKey_ && *heldKey_ == key) {
        if (!completionDialog_)
            busy_ = false;
        checkingBeneficiary_ = false;
    }
    Q_EMIT changed();
}

// Whether `code` is among the tickets the cash point lists as payable (its
// pages read in turn); true when the list cannot say (more tickets than it
// reads, an answer of another shape, no answer): the service then decides.
QCoro::Task<bool> CabineWithdrawScreenState::knownTicketCode(QString key, QString actor, QString cabine, QString code)
{
    const std::shared_ptr<bool> alive = alive_;
    int offset = 0;
    for (int page = 0; page < 5; ++page) {
        OrderedJson answer;
        try {
            answer = co_await service().cabineTickets(actor, cabine, offset);
        } catch (...) {
            // Unread: the service decides.
            co_return true;
        }
        if (!*alive || !current(key))
            co_return true;
        const OrderedJson tickets = answer.value(u"tickets");
        if (!tickets.isArray())
            co_return true;
        const std::vector<OrderedJson> rows = tickets.elements();
        for (const OrderedJson &row : rows) {
            if (textOf(row, u"ticket_code").trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
                co_return true;
        }
        offset += int(rows.size());
        bool whole = false;
        const int total = textOf(answer, u"total").toInt(&whole);
        if (rows.empty() || (whole && offset >= total))
            co_return false;
        if (!whole)
            co_return true;
    }
    co_return true;
}

// The steps of a claim after its preconditions; returns early, without a
// notice, when a dialog is closed or the context moved.
QCoro::Task<void> CabineWithdrawScreenState::claimSteps(QString key, QString actor, QString cabine, QString code,
                                                       bool beneficiary, QString name, QString shown)
{
    const std::shared_ptr<bool> alive = alive_;
    std::optional<BeneficiaryCheck> check;
    if (beneficiary) {
        if (name.trimmed().isEmpty())
            throw WalletException(QStringLiteral("Le nom du bénéficiaire est indisponible. Actualisez les tickets."));
        beneficiaryName_ = name;
        beneficiaryCheck_.reset();
        const bool answered = co_await ask(QStringLiteral("beneficiary"));
        if (!*alive || !answered || !beneficiaryCheck_)
            co_return;
        // The code, the document type and its last characters go only into
        // the request below.
        check = std::move(beneficiaryCheck_);
        beneficiaryCheck_.reset();
    }
    if (!current(key))
        co_return;
    checkingBeneficiary_ = false;
    Q_EMIT changed();
    // A code typed for a new claim is read first: one this cash point has
    // no payable ticket for is refused at the code, before any PIN.
    if (!beneficiary && !record_) {
        const bool payable = co_await knownTicketCode(key, actor, cabine, code);
        if (!*alive || !current(key))
            co_return;
        if (!payable) {
            // The withdrawal's own refusal: said once, at the code typed
            // (under the buttons for a scanned ticket), and no PIN asked.
            const bool typed = pressed_ != u"row" && !scanned_;
            outcome_->refuse(MoneyStepNames::cashWithdrawal,
                             typed ? PageToldOutcome::Place::Code : PageToldOutcome::Place::Action,
                             QStringLiteral("Ticket introuvable pour cette cabine."));
            co_return;
        }
    }
    std::optional<QString> entered = co_await pin(QStringLiteral("Prendre en charge le ticket"), pinSubtitle);
    if (!*alive || !entered || !current(key))
        co_return;
    OrderedJson record = record_.value_or(OrderedJson());
    if (!record_) {
        record = OrderedJson::object();
        record.set(QStringLiteral("actor_id"), actor);
        record.set(QStringLiteral("agency_id"), cabine);
        record.set(QStringLiteral("ticket_code"), code);
        record.set(QStringLiteral("phase"), claimPhase);
        QCoro::Task<QString> keying = WriteDoor::keyFor(*holders_.client, handoverIntent(actor, cabine, code));
        const QString drawn = co_await std::move(keying);
        if (!*alive || !current(key))
            co_return;
        record.set(QStringLiteral("key"), drawn);
        if (beneficiary) {
            record.set(QStringLiteral("payout_kind"), beneficiaryKind);
            record.set(QStringLiteral("beneficiary_name"), name);
        }
    }
    if (!save(record))
        throw WalletException(unknownText);
    if (!current(key))
        co_return;
    const QString idempotency = textOf(record, u"key");
    QCoro::Task<OrderedJson> claiming = PageToldOutcome::under(shown, [&] {
        return check ? service().claimBeneficiary(actor, cabine, check->code, check->last4, check->documentType,
                                                  idempotency, *entered, code)
                     : service().cabine(actor, cabine, idempotency, *entered, code, std::nullopt, false);
    });
    const OrderedJson answer = co_await std::move(claiming);
    if (!*alive || !current(key))
        co_return;
    if (isTrue(answer, u"already_completed")) {
        clear(actor, cabine);
        showCompletion(answer);
        co_return;
    }
    const QString review = textOf(answer, u"cash_review_status");
    const bool accepted =
        (review == u"pending" || review == u"rejected" || isTrue(answer, u"cash_confirmation_required"))
        && !textOf(answer, u"ticket_id").isEmpty() && (!beneficiary || textOf(answer, u"payout_kind") == beneficiaryKind);
    if (!accepted)
        throw WalletException(notConfirmedText);
    record.set(QStringLiteral("phase"), claimedPhase);
    record.set(QStringLiteral("ticket"), answer);
    record.set(QStringLiteral("ticket_id"), textOf(answer, u"ticket_id"));
    if (!save(record))
        throw WalletException(unknownText);
}

QCoro::Task<void> CabineWithdrawScreenState::beginHandoverTask()
{
    if (busy_ || phase() != claimedPhase)
        co_return;
    const QString key = contextKey();
    busy_ = true;
    OrderedJson record = *record_;
    record.set(QStringLiteral("phase"), startedPhase);
    if (save(record))
        cashHanded_ = false;
    else
        say(QStringLiteral("Le début de remise ne peut pas être conservé. Ne remettez pas encore les espèces."),
            QStringLiteral("action"));
    if (heldKey_ && *heldKey_ == key)
        busy_ = false;
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> CabineWithdrawScreenState::finishTask()
{
    if (busy_ || !record_ || outcome_->busy())
        co_return;
    const bool resend = phase() == submittedPhase;
    if (!cashHanded_ && !resend)
        co_return;
    if (!holders_.auth || holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        outcome_->refuse(MoneyStepNames::cashWithdrawal, PageToldOutcome::Place::Action,
                         QStringLiteral("Définissez votre PIN personnel de caissier avant de poursuivre."));
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    const QString key = contextKey();
    busy_ = true;
    clearNotice();
    Q_EMIT changed();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, handoverStep(key, resend));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    Q_UNUSED(result)
    if (!*alive)
        co_return;
    if (heldKey_ && *heldKey_ == key && !completionDialog_)
        busy_ = false;
    Q_EMIT changed();
}

MoneyStep CabineWithdrawScreenState::handoverStep(const QString &key, bool resend)
{
    const OrderedJson ticket = record_->value(u"ticket");
    const QString currency = textOf(ticket, u"currency");
    const bool relative = textOf(*record_, u"payout_kind") == beneficiaryKind;
    // Who takes the cash, and the client whose account the ticket debits.
    const QString code = textOf(*record_, u"ticket_code");
    QString client = textOf(ticket, u"customer_name");
    QString account = textOf(ticket, u"customer_account_number");
    // An answer that does not name him: as the cash point's list does.
    for (const OrderedJson &row : pending_) {
        if (!client.isEmpty())
            break;
        if (textOf(row, u"ticket_code").compare(code, Qt::CaseInsensitive) == 0) {
            client = textOf(row, u"customer_name");
            account = textOf(row, u"customer_account_number");
        }
    }
    const QString taker = relative ? textOf(ticket, u"beneficiary_name") : client;

    MoneyStep step(MoneyStepNames::cashWithdrawal);
    const QString title =
        resend ? QStringLiteral("Vérifier ce même règlement") : QStringLiteral("Confirmer les espèces remises");
    step.review = MoneyStepReview(title)
                      .amount(textOf(ticket, u"amount"), currency, QStringLiteral("Espèces remises"))
                      .fee(textOf(ticket, u"fee_amount"))
                      .total(textOf(ticket, u"total_debited"))
                      .recipient(taker, QStringLiteral("Remises à"))
                      .payer(client, QStringLiteral("Client"))
                      .debited(account.isEmpty() ? QString() : QStringLiteral("Compte Zorvane · ") + ZorvaneAccountNumber::format(account))
                      .line(QStringLiteral("Ticket"), code)
                      .closing(QStringLiteral("Confirmez seulement le montant exact remis une seule fois en espèces."));
    step.pinTitle = title;
    step.pinNote = pinSubtitle;
    step.receiptTitle = QStringLiteral("Retrait en cabine");
    QPointer<CabineWithdrawScreenState> self(this);
    step.current = [self, key] { return self && self->current(key); };
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    step.send = [self, key, actor, cabine, resend, relative](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !self->record_ || !self->current(key)) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(unknownText);
        }
        // The phase is kept before the request: a lost answer leaves the
        // same confirmation to repeat under the same key.
        OrderedJson record = *self->record_;
        record.set(QStringLiteral("phase"), submittedPhase);
        if (!self->save(record)) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(unknownText + againText);
        }
        const QString idempotency = textOf(record, u"key");
        const QString code = textOf(record, u"ticket_code");
        const QString ticketId = textOf(record, u"ticket_id");
        CashTicketService &service = self->service();
        QCoro::Task<OrderedJson> paying =
            relative ? service.confirmBeneficiaryHandover(actor, cabine, idempotency, pin, code, ticketId)
                     : service.cabine(actor, cabine, idempotency, pin, code, ticketId, true);
        pin.fill(u'0');
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(paying));
        const WriteOutcome outcome = co_await std::move(reading);
        if (!self || !self->current(key))
            co_return outcome;
        if (outcome.isRefused()) {
            // Refused by the service: nothing was recorded this time. A
            // first confirmation goes back to the cash handed, ticked, for
            // the same confirmation; one that repeats an unsettled one stays
            // to verify.
            if (!resend && self->record_) {
                OrderedJson back = *self->record_;
                back.set(QStringLiteral("phase"), startedPhase);
                self->save(back);
            }
            const WriteOutcome told = outcome.toldAs(outcome.text() + againText);
            co_return told;
        }
        if (!outcome.isApplied()) {
            const QString said = outcome.text().isEmpty() ? unknownText : outcome.text();
            const WriteOutcome told = outcome.toldAs(said + againText);
            co_return told;
        }
        const OrderedJson answer = outcome.answer();
        if (isTrue(answer, u"cash_confirmation_required")) {
            const WriteOutcome unsettled = WriteOutcome::notConfirmed(
                QStringLiteral("La remise doit être vérifiée par un responsable avant une nouvelle confirmation.")
                + againText);
            co_return unsettled;
        }
        self->clear(actor, cabine);
        self->reloadCabine();
        self->showCompletion(answer, false);
        // The receipt names the ticket paid, at the time the service paid it.
        OrderedJson told = answer;
        if (const OrderedJson *receipt = answer.find(u"receipt"); receipt && receipt->isObject()) {
            for (QStringView member : {u"operation_id", u"completed_at", u"fee_amount"}) {
                if (told.find(member) == nullptr && receipt->find(member) != nullptr)
                    told.set(member.toString(), receipt->value(member));
            }
        }
        if (told.find(u"operation_id") == nullptr)
            told.set(QStringLiteral("operation_id"), answer.value(u"ticket_id"));
        const WriteOutcome done = WriteOutcome::applied(told, self->completionTitle());
        co_return done;
    };
    step.clear = [self] {
        if (!self)
            return;
        self->scanned_.reset();
        self->code_.clear();
        self->cashHanded_ = false;
        Q_EMIT self->changed();
    };
    // A test confirms the review as shown and types the PIN through its
    // script.
    if (scripted_)
        scriptPaymentStep(step, askPin_);
    return step;
}
