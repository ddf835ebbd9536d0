// The payment of a salary from the personnel salary panel: the record read,
// the money step with its summary and PIN, the sending and its
// reconciliation.

#include "personnel_salary_panel_state.h"
#include "professional/payroll/personnel_salary_panel_state_internal.h"

// Payments.

// Reads the record of a payment awaiting its outcome for this operator and
// staff number; an unreadable one leaves payments impossible until a reload
// reads it.
QCoro::Task<void> PersonnelSalaryPanelState::loadRecord(Scope scope)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<SecureStore> store = store_;
    if (!store) {
        error_ = localRecordText;
        Q_EMIT changed();
        co_return;
    }
    QCoro::Task<SecureStoreResult> reading = store->read(PersonnelSalaryPayment::storageKey(scope.actor, scope.staffNumber));
    const SecureStoreResult read = co_await std::move(reading);
    if (!self || !current(scope))
        co_return;
    std::optional<PersonnelSalaryPayment> restored;
    if (read.ok())
        restored = PersonnelSalaryPayment::restore(read.value);
    if (read.unavailable() || (read.ok() && !restored)) {
        // A record that is there but cannot be restored is incomplete; a
        // store that cannot be read is inaccessible.
        error_ = read.ok() ? incompleteRecordText : localRecordText;
        Q_EMIT changed();
        co_return;
    }
    pending_ = restored ? std::make_shared<const PersonnelSalaryPayment>(*restored) : nullptr;
    pendingLoaded_ = true;
    Q_EMIT changed();
}

void PersonnelSalaryPanelState::pay(const QString &payrollId)
{
    QVariantMap entry;
    for (const QVariantMap &e : std::as_const(entries_))
        if (salaryText(e.value(QStringLiteral("payroll_id"))) == payrollId.trimmed())
            entry = e;
    if (entry.isEmpty() || !canAct() || !payable() || !pendingLoaded_
        || salaryText(entry.value(QStringLiteral("status"))) != u"approved")
        return;
    run([this, entry](Scope s) { return payEntry(s, entry); });
}

void PersonnelSalaryPanelState::resume()
{
    if (!pending_ || busy_ || !canPrepare() || !sourceConfigured())
        return;
    const PersonnelSalaryPayment payment = *pending_;
    run([this, payment](Scope s) { return confirm(s, payment, true); });
}

QCoro::Task<void> PersonnelSalaryPanelState::payEntry(Scope scope, QVariantMap entry)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<HttpClient> client = client_;
    const QString payrollId = salaryText(entry.value(QStringLiteral("payroll_id")));
    const QString base = personnelPagePath(scope.staffNumber) + u'/' + uriComponentSegment(payrollId);
    RequestOptions quoteOptions;
    quoteOptions.extras.expectedActorId = scope.actor;
    QCoro::Task<HttpResponse> quoting = WalletReader::post(*client, base + QStringLiteral("/quote"), std::nullopt,
                                                           std::move(quoteOptions));
    const HttpResponse answer = co_await std::move(quoting);
    if (!self || !current(scope))
        co_return;
    const QVariantMap quote = salaryPayload(answer.data);
    const std::optional<PersonnelSalaryPayment> payment =
        PersonnelSalaryPayment::fromQuote(quote, payrollId, beneficiaryName());
    if (!payment)
        throw SalaryPanelFailure{PersonnelSalaryPayment::unverifiableText};
    // A salary goes to the employee's own account: a quote that credits
    // another person's account is never confirmed.
    if (!payment->recipientNumber.isEmpty() && !staffAccountNumber().isEmpty()
        && payment->recipientNumber != staffAccountNumber())
        throw SalaryPanelFailure{notEmployeeAccountText};
    // The quote must still be the one of this entry and this beneficiary.
    const std::optional<QString> entryAmount = financialAmountInput(salaryText(entry.value(QStringLiteral("amount"))));
    if (payment->expiresAt <= QDateTime::currentDateTimeUtc()
        || salaryText(quote.value(QStringLiteral("payroll_entry_id"))) != payment->payrollId
        || payment->recipientNumber != beneficiaryNumber()
        || payment->currency != salaryText(entry.value(QStringLiteral("currency"))) || !entryAmount
        || payment->amount != *entryAmount)
        throw SalaryPanelFailure{mismatchText};
    const PersonnelSalaryPayment quoted = *payment;
    co_await confirm(scope, quoted, false);
}

namespace {

QCoro::Task<bool> salarySummaryOf(PersonnelSalaryPanelState::SummaryAsk ask, QVariantList rows, QString note, QString title)
{
    QCoro::Task<bool> asking = ask(rows, note, title);
    const bool answer = co_await std::move(asking);
    co_return answer;
}

} // namespace

// The payment on the road of a money step: the review names the employee,
// the account credited and the account debited, the balance of that
// account is checked against the total before any PIN, the PIN card
// restates it all, the outcome is told once with its receipt.
QCoro::Task<void> PersonnelSalaryPanelState::confirm(Scope scope, PersonnelSalaryPayment payment, bool resumed)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QString credited = payment.recipientName;
    if (!payment.recipientNumber.isEmpty())
        credited += QStringLiteral(" · compte ") + ZorvaneAccountNumber::format(payment.recipientNumber);
    const QString title = resumed ? QStringLiteral("Reprendre le même versement") : QStringLiteral("Vérifier le versement du salaire");
    const QString note = resumed ? QStringLiteral("La reprise utilise le même devis et la même référence.")
                                 : QStringLiteral("Vérifiez les coordonnées et le total avant de saisir votre PIN.");
    MoneyStep step(MoneyStepNames::rootSalary);
    MoneyStepReview review(title);
    // Whose salary it is, named apart from the account credited.
    if (const QString employee = employeeText(); !employee.isEmpty())
        review.line(QStringLiteral("Employé"), employee);
    review.recipient(credited, QStringLiteral("Crédité à"))
        .line(QStringLiteral("Libellé du compte bénéficiaire"), payment.recipientLabel)
        .debited(ZorvaneAccountNumber::format(payment.sourceNumber), QStringLiteral("Compte Zorvane débité"))
        .amount(payment.amount, payment.currency, QStringLiteral("Salaire"))
        .fee(payment.fee)
        .total(payment.total)
        .line(QStringLiteral("Devis valable jusqu’au"), kinshasa(payment.expiresAt.toString(Qt::ISODateWithMs)))
        .closing(note);
    step.review = review;
    if (payment.sourceAvailable && !resumed) {
        step.facts.available = *payment.sourceAvailable;
        step.facts.availableCurrency = payment.currency;
        step.facts.shortBalanceText = QStringLiteral("Le compte de paie du personnel ne couvre pas ce salaire (")
                                      + financialMoneyText(*payment.sourceAvailable, payment.currency)
                                      + QStringLiteral(" disponibles).");
    }
    if (!resumed)
        step.quoteExpiresAt = payment.expiresAt.toUTC().toString(Qt::ISODateWithMs);
    step.pinTitle = QStringLiteral("PIN du versement");
    if (const QString name = staffName(); !name.isEmpty())
        step.pinNote = QStringLiteral("Salaire de ") + name;
    step.notConfirmedText = toVerifyText;
    step.current = [self, scope] { return self && self->current(scope); };
    // Whoever pays needs his transaction PIN set.
    QPointer<AuthProvider> auth = auth_;
    step.check = [auth]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        std::optional<MoneyStepRefusal> refusal;
        if (!auth)
            co_return refusal;
        QCoro::Task<bool> status = auth->refreshTransactionPinStatus();
        co_await std::move(status);
        if (auth && auth->transactionPinStatus() != TransactionPinStatus::present)
            refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, noPinText};
        co_return refusal;
    };
    step.send = [this, scope, payment, resumed](QString pin) { return sendSalary(scope, payment, resumed, std::move(pin)); };
    // Paid: nothing is left to send again; the dossier is read again.
    step.clear = [this] { pending_.reset(); };
    step.receiptTitle = QStringLiteral("Salaire du personnel");
    if (summaryGiven_) {
        const QVariantList rows = operationReviewRows(review.review());
        const SummaryAsk ask = summaryAsk_;
        step.askReview = [ask, rows, note, title](QObject *, OperationReview, QString) {
            return salarySummaryOf(ask, rows, note, title);
        };
    }
    if (pinGiven_) {
        const PinAsk ask = pinAsk_;
        step.askPin = [ask](QObject *, QString pinTitle, QString subtitle, std::function<bool()> still) {
            return ask(pinTitle, subtitle, still);
        };
    }
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    co_await std::move(running);
}

QCoro::Task<std::optional<QString>> PersonnelSalaryPanelState::statusOf(Scope scope, QString payrollId)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    std::optional<QString> status;
    for (int page = 0; page < reconcilePages; ++page) {
        if (page > 0 && !nextOffset_)
            break;
        const int offset = page == 0 ? 0 : *nextOffset_;
        co_await readPage(scope, offset);
        if (!self || !current(scope))
            co_return status;
        for (const QVariantMap &e : std::as_const(entries_))
            if (salaryText(e.value(QStringLiteral("payroll_id"))) == payrollId)
                status = salaryText(e.value(QStringLiteral("status")));
        if (status)
            break;
    }
    co_return status;
}

QCoro::Task<WriteOutcome> PersonnelSalaryPanelState::sendSalary(Scope scope, PersonnelSalaryPayment payment, bool resumed,
                                                                QString pin)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<HttpClient> client = client_;
    QPointer<SecureStore> store = store_;
    const QString key = PersonnelSalaryPayment::storageKey(scope.actor, scope.staffNumber);
    if (!resumed) {
        if (payment.expiresAt <= QDateTime::currentDateTimeUtc()) {
            wipeSecret(pin);
            co_return WriteOutcome::refused(expiredText);
        }
        if (!store) {
            wipeSecret(pin);
            co_return WriteOutcome::refused(localRecordText);
        }
        QCoro::Task<SecureStoreResult> looking = store->read(key);
        const SecureStoreResult existing = co_await std::move(looking);
        if (!self || !store || !current(scope)) {
            wipeSecret(pin);
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        }
        if (!existing.missing()) {
            wipeSecret(pin);
            pendingLoaded_ = false;
            co_return WriteOutcome::refused(existing.ok() ? alreadyPendingText : localRecordText);
        }
        // Written and read back before anything is sent: without the record
        // a lost answer could not be resumed under the same key.
        QCoro::Task<SecureStoreResult> writing = writeVerified(store, key, payment.encode());
        const SecureStoreResult written = co_await std::move(writing);
        if (!self || !current(scope)) {
            wipeSecret(pin);
            co_return WriteOutcome::notConfirmed(unconfirmedText);
        }
        if (!written.ok()) {
            wipeSecret(pin);
            pendingLoaded_ = false;
            co_return WriteOutcome::refused(localRecordText);
        }
        pending_ = std::make_shared<const PersonnelSalaryPayment>(payment);
        Q_EMIT changed();
    }
    if (!client) {
        wipeSecret(pin);
        co_return WriteOutcome::notConfirmed(unconfirmedText);
    }
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), OrderedJson(payment.quoteId));
    body.set(QStringLiteral("idempotency_key"),
             payment.idempotencyKey.isEmpty() ? OrderedJson() : OrderedJson(payment.idempotencyKey));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    wipeSecret(pin);
    // The route reads the key in the body: the client keeps the one of
    // this quote's payment for every resend, across a restart.
    WriteRequest request;
    request.path = personnelPagePath(scope.staffNumber) + u'/' + uriComponentSegment(payment.payrollId)
                   + QStringLiteral("/confirm");
    request.body = std::move(body);
    request.actorId = scope.actor;
    request.notConfirmedText = unconfirmedText;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*client, std::move(request));
    const WriteOutcome sent = co_await std::move(sending);
    if (!self || !current(scope))
        co_return sent;
    // What the dossier says of the entry decides what the payment did.
    std::optional<QString> status;
    try {
        QCoro::Task<std::optional<QString>> reading = statusOf(scope, payment.payrollId);
        status = co_await std::move(reading);
    } catch (...) {
        status.reset();
    }
    if (!self || !current(scope))
        co_return sent;
    // A definite refusal on an entry still approved changed nothing: the
    // record ends and the same salary may be paid again.
    const bool refusedStill = sent.isRefused() && status == u"approved";
    if (status == u"paid" || status == u"cancelled" || refusedStill) {
        bool removed = false;
        if (store) {
            QCoro::Task<SecureStoreResult> removing = store->remove(key);
            const SecureStoreResult result = co_await std::move(removing);
            removed = result.ok();
        }
        if (!self)
            co_return sent;
        pending_.reset();
        // A record that could not be removed is read (and settled) again by
        // the next reload before any other payment.
        if (!removed)
            pendingLoaded_ = false;
        Q_EMIT changed();
        if (status == u"paid") {
            OrderedJson answer = sent.answer().isObject() ? sent.answer() : OrderedJson::object();
            // The receipt's reference: the answer's, else the entry's, else
            // the entry itself.
            if (!answer.find(u"reference")) {
                QString reference;
                for (const QVariantMap &e : std::as_const(entries_))
                    if (salaryText(e.value(QStringLiteral("payroll_id"))) == payment.payrollId)
                        reference = salaryText(e.value(QStringLiteral("reference")));
                answer.set(QStringLiteral("reference"), OrderedJson(reference.isEmpty() ? payment.payrollId : reference));
            }
            co_return WriteOutcome::applied(answer, paidText);
        }
        if (status == u"cancelled")
            co_return WriteOutcome::refused(cancelledText);
        if (sent.hasErrorCode(u"quote_expired"))
            co_return WriteOutcome::refused(quoteExpiredText, sent.statusCode(), QStringLiteral("quote_expired"));
        co_return sent;
    }
    if (sent.isNotConfirmed() || !status)
        co_return WriteOutcome::notConfirmed(toVerifyText);
    co_return WriteOutcome::notConfirmed(sent.text() + u'\n' + verifyAfterFailureText);
}

QCoro::Task<void> PersonnelSalaryPanelState::reconcile(Scope scope, PersonnelSalaryPayment payment,
                                                       std::optional<WriteOutcome> sent)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    QPointer<SecureStore> store = store_;
    QCoro::Task<std::optional<QString>> reading = statusOf(scope, payment.payrollId);
    const std::optional<QString> status = co_await std::move(reading);
    if (!self || !current(scope))
        co_return;
    // A quote the service says is used or expired, on an entry still
    // approved, was not paid: the record ends.
    const bool quoteExpired = sent && sent->isRefused() && sent->hasErrorCode(u"quote_expired") && status == u"approved";
    if (status == u"paid" || status == u"cancelled" || quoteExpired) {
        const QString settled = status == u"paid" ? paidText : status == u"cancelled" ? cancelledText : quoteExpiredText;
        bool removed = false;
        if (store) {
            QCoro::Task<SecureStoreResult> removing =
                store->remove(PersonnelSalaryPayment::storageKey(scope.actor, scope.staffNumber));
            const SecureStoreResult result = co_await std::move(removing);
            removed = result.ok();
        }
        if (!self || !current(scope))
            co_return;
        pending_.reset();
        // A record that could not be removed is read (and settled) again by
        // the next reload before any other payment.
        if (!removed)
            pendingLoaded_ = false;
        notice_ = settled;
        Q_EMIT changed();
        co_return;
    }
    const bool failed = sent && (sent->isRefused() || sent->isNotConfirmed());
    const QString said = !sent || !failed ? QString() : sent->isNotConfirmed() ? unconfirmedText : sent->text();
    error_ = failed ? said + u'\n' + verifyAfterFailureText : toVerifyText;
    Q_EMIT changed();
}

QCoro::Task<bool> PersonnelSalaryPanelState::showSummary(QVariantList rows, QString note, QString title)
{
    QPointer<PersonnelSalaryPanelState> self(this);
    summaryRows_ = rows;
    summaryNote_ = note;
    summaryTitle_ = title;
    summaryOpen_ = true;
    Q_EMIT changed();
    const bool answer = co_await qCoro(this, &PersonnelSalaryPanelState::summaryAnswered);
    if (self && summaryOpen_) {
        summaryOpen_ = false;
        summaryRows_.clear();
        Q_EMIT changed();
    }
    co_return answer;
}

void PersonnelSalaryPanelState::answerSummary(bool confirmed)
{
    if (!summaryOpen_)
        return;
    summaryOpen_ = false;
    summaryRows_.clear();
    Q_EMIT changed();
    Q_EMIT summaryAnswered(confirmed && scope_ && current(*scope_));
}
