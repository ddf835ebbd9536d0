// The education counter of the organization workspace: the payer, the
// counter's payment on the money steps' road and its receipt.

#include "organization_detail_screen_state.h"
#include "professional/organizations/organization_workspace_tabs_internal.h"

// ---- education counter

QVariantList OrganizationDetailScreenState::counterChannels()
{
    // counterBody knows these same three values and sends any other as "counter_cash", so a
    // channel added here must be added there too.
    return {
        QVariantMap{{"value", "counter_cash"}, {"text", "Especes au guichet"}},
        QVariantMap{{"value", "counter_bank_deposit"}, {"text", "Bordereau depot banque"}},
        QVariantMap{{"value", "manual"}, {"text", "Depot manuel valide"}},
    };
}

QVariantList OrganizationDetailScreenState::counterDefinitionChoices() const
{
    // The free fee comes first and has an empty value: selectCounterDefinition then has nothing to
    // fill in, and counterBody leaves definition_id out.
    QVariantList out{QVariantMap{{"value", QString()}, {"text", QStringLiteral("Frais libres")}}};
    // The holder is shared by the whole session and may still hold another organization's
    // definitions. Until it holds those of orgId_, only the free fee is offered.
    if (!holder_ || holder_->paymentDefinitionsOrganizationId() != orgId_)
        return out;
    for (const OrderedJson &definition : holder_->paymentDefinitions()) {
        // selectCounterDefinition applies this same filter, so an entry offered here can also be
        // selected; change both together.
        if (!isEducationFeeCategory(textOf(definition, u"payment_category"))
            || !truthy(definition, u"is_active", false))
            continue;
        out.append(QVariantMap{{"value", textOf(definition, u"definition_id")},
                               {"text", orText(textOf(definition, u"title"), QStringLiteral("Frais"))}});
    }
    return out;
}

// Gives the values that the chosen fee puts into the form. An empty map means there is nothing to
// fill in: the free fee, no holder, or an id that is no longer an active education fee.
QVariantMap OrganizationDetailScreenState::selectCounterDefinition(const QString &definitionId)
{
    if (definitionId.isEmpty() || !holder_)
        return {};
    for (const OrderedJson &definition : holder_->paymentDefinitions()) {
        if (textOf(definition, u"definition_id") != definitionId
            || !isEducationFeeCategory(textOf(definition, u"payment_category"))
            || !truthy(definition, u"is_active", false))
            continue;
        // A fee without a currency counts as USD, as it does when counterTask compares currencies.
        QVariantMap out{{"currency", orText(textOf(definition, u"currency"), QStringLiteral("USD"))}};
        // Only a fixed fee sets the amount, written with two decimals: 25 becomes "25.00". For a
        // free amount the key is absent.
        if (!textOf(definition, u"fixed_amount").isEmpty())
            out.insert(QStringLiteral("amount"), QString::number(numberOf(definition, u"fixed_amount"), 'f', 2));
        return out;
    }
    return {};
}

// Only the raw QR text is stored; the payload is parsed again on each call. The result is an
// invalid QVariant when nothing was scanned or the text does not parse.
QVariant OrganizationDetailScreenState::payer() const
{
    if (payerQr_.isEmpty())
        return {};
    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(payerQr_);
    return payload ? QVariant::fromValue(*payload) : QVariant();
}

// Takes either a parsed payload or plain text. It returns the refusal text, or an empty string
// once the payer is accepted.
QString OrganizationDetailScreenState::acceptPayer(const QVariant &payload)
{
    const QString raw = payload.canConvert<ZorvaneQrPayload>() ? payload.value<ZorvaneQrPayload>().raw()
                                                                : payload.toString();
    // Checked before any field changes, so a refused scan leaves the earlier payer in place.
    const QString refusal = staffScanRefusal(raw);
    if (!refusal.isEmpty()) {
        Q_EMIT notice(refusal, true);
        return refusal;
    }
    payerQr_ = raw;
    // The name the scanner read from the service for this QR, if any.
    payerName_.clear();
    // Plain text carries no identity: payerName_ then stays empty and counterTask uses the
    // payload's display label.
    if (payload.canConvert<ZorvaneQrPayload>()) {
        const ZorvaneQrPayload scanned = payload.value<ZorvaneQrPayload>();
        if (scanned.hasIdentity() && scanned.identity()->isValid())
            payerName_ = scanned.identity()->displayName();
    }
    // An outcome about the earlier attempt, such as the refusal for a missing payer, no longer
    // applies once a payer is accepted.
    counterOutcome_->dismiss();
    Q_EMIT changed();
    return {};
}

// Builds the request from the form and the stored payer QR. The PIN is not part of it; it is
// passed separately when the step sends.
OrderedJson OrganizationDetailScreenState::counterBody(const QVariantMap &form) const
{
    OrderedJson body = OrderedJson::object();
    const QString definition = formText(form, "definition_id");
    if (!definition.isEmpty())
        body.set(QStringLiteral("definition_id"), OrderedJson(definition));
    body.set(QStringLiteral("student_identifier"), OrderedJson(formText(form, "student_identifier")));
    body.set(QStringLiteral("student_name"), OrderedJson(formText(form, "student_name")));
    // An amount that does not parse would become an empty text; submitCounter calls this only
    // after the same parse has succeeded.
    body.set(QStringLiteral("amount"), OrderedJson(parsedAmount(formText(form, "amount")).value_or(QString())));
    // Any currency other than "CDF", an empty one included, is sent as USD.
    body.set(QStringLiteral("currency"),
             OrderedJson(formText(form, "currency") == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD")));
    QString channel = formText(form, "payment_channel");
    if (channel != u"counter_bank_deposit" && channel != u"manual")
        channel = QStringLiteral("counter_cash");
    body.set(QStringLiteral("payment_channel"), OrderedJson(channel));
    // These keys are left out when empty rather than sent as empty texts. The classroom is in this
    // list, but submitCounter has already required it.
    for (const char *key : {"classroom", "installment_label", "program", "academic_year", "deposit_reference"}) {
        const QString value = formText(form, key);
        if (!value.isEmpty())
            body.set(QString::fromLatin1(key), OrderedJson(value));
    }
    // The payer goes out twice: the trimmed value as the user id, left out when blank, and the
    // scanned text exactly as it was read.
    if (const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(payerQr_)) {
        if (!payload->value().trimmed().isEmpty())
            body.set(QStringLiteral("payer_user_id"), OrderedJson(payload->value().trimmed()));
        body.set(QStringLiteral("payer_qr_payload"), OrderedJson(payerQr_));
    }
    const QString note = formText(form, "note");
    if (!note.isEmpty())
        body.set(QStringLiteral("note"), OrderedJson(note));
    return body;
}

// Checks the form first, then the payer, and starts the payment only when both pass. Form errors
// are shown by field, a missing payer as a refused outcome.
void OrganizationDetailScreenState::submitCounter(const QVariantMap &form)
{
    // counterTask sets counterSubmitting_ before it first suspends, so a second tap during a
    // payment stops here.
    if (counterSubmitting_ || !holder_ || !hasOrganization() || !isEducation())
        return;
    QVariantMap errors;
    if (formText(form, "student_name").isEmpty())
        errors.insert(QStringLiteral("student_name"), QStringLiteral("Nom requis"));
    if (formText(form, "classroom").isEmpty())
        errors.insert(QStringLiteral("classroom"), QStringLiteral("Auditoire requis"));
    if (!parsedAmount(formText(form, "amount")))
        errors.insert(QStringLiteral("amount"), QStringLiteral("Montant invalide"));
    counterOutcome_->dismiss();
    // Stored even when empty, so that the errors of an earlier attempt disappear.
    counterErrors_ = errors;
    Q_EMIT changed();
    if (!errors.isEmpty())
        return;
    if (payerQr_.isEmpty() || !staffScanRefusal(payerQr_).isEmpty()) {
        counterOutcome_->refuse(MoneyStepNames::organizationCounterPayment, PageToldOutcome::Place::Recipient,
                                QStringLiteral("Scannez le QR ZORVANE du payeur."));
        return;
    }
    // A QCoro task starts at once and goes on after its handle is dropped. The body is built
    // beforehand and passed by value, so later edits of the form do not reach this payment.
    QCoro::Task<void> task = counterTask(counterBody(form));
    Q_UNUSED(task);
}

// Puts this object's own review and PIN prompts into the step. Without a scripted PIN, the step
// keeps the PIN prompt it already has.
void OrganizationDetailScreenState::scriptStep(MoneyStep &step) const
{
    step.askReview = reviewAsk_;
    if (!pinScripted_)
        return;
    // Copied so that the prompt does not reach back into this object, which may be gone when the
    // step asks for the PIN.
    const PinAsk ask = pinAsk_;
    step.askPin = [ask](QObject *, QString title, QString subtitle,
                        std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

// Runs one counter payment from the review to the receipt. It describes the step through
// callbacks, hands it to counterOutcome_ and settles the screen's state from the result.
QCoro::Task<void> OrganizationDetailScreenState::counterTask(OrderedJson body)
{
    // Either object can be destroyed while the coroutine waits; these pointers then turn null and
    // are tested after each wait.
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    // The scope at the start of the payment. Later steps compare it through holds, so a late
    // answer is not taken for the current scope.
    const Scope made = scope();
    const QString amount = body.value(u"amount").scalarText();
    const QString currency = body.value(u"currency").scalarText();
    const QString student = body.value(u"student_name").scalarText();
    const std::optional<ZorvaneQrPayload> payer = ZorvaneQrPayload::parse(payerQr_);
    // The name read from the service at the scan comes first, then the payload's label; without
    // either the name stays empty.
    QString payerName = payerName_;
    if (payerName.isEmpty() && payer)
        payerName = payer->displayLabel();

    // The payer hands over the cash (or the bank's slip): the school's
    // account receives the whole amount, with no fee.
    MoneyStep step(MoneyStepNames::organizationCounterPayment);
    MoneyStepReview review(QStringLiteral("Récapitulatif de l’encaissement"));
    review.recipient(title(), QStringLiteral("Établissement"))
        .line(QStringLiteral("Élève ou étudiant"), student)
        .line(QStringLiteral("Auditoire / Classe"), body.value(u"classroom").scalarText());
    // A fee of the school is paid in full or by instalments, never beyond
    // its amount.
    const QString definition = body.value(u"definition_id").scalarText();
    std::optional<QString> feeAmount;
    if (holder && !definition.isEmpty()) {
        for (const OrderedJson &fee : holder->paymentDefinitions()) {
            if (textOf(fee, u"definition_id") != definition)
                continue;
            review.line(QStringLiteral("Frais"), orText(textOf(fee, u"title"), QStringLiteral("Frais")));
            const QString fixed = fee.value(u"fixed_amount").scalarText();
            // The cap applies only when the fee and the payment share a currency: a fee of 100 USD
            // puts no limit on an amount in CDF.
            if (!fixed.isEmpty() && orText(textOf(fee, u"currency"), QStringLiteral("USD")) == currency)
                feeAmount = fixed;
            break;
        }
    }
    const QString installment = body.value(u"installment_label").scalarText();
    if (!installment.isEmpty())
        review.line(QStringLiteral("Tranche"), installment);
    // The total repeats the amount because the fee is zero: 50 paid in is 50 received. The
    // "debited" line names the deposit channel.
    review.amount(amount, currency, QStringLiteral("Montant versé"))
        .fee(QStringLiteral("0"))
        .total(amount)
        .debited(channelLabel(body.value(u"payment_channel").scalarText()), QStringLiteral("Mode de dépôt"))
        .payer(payerName, QStringLiteral("Payeur"))
        .confirmLabel(QStringLiteral("Encaisser avec mon PIN"));
    step.review = review;
    // With a fixed fee of 100, an instalment of 40 is within the limit and 120 exceeds it. A free
    // fee sets no maximum here.
    if (feeAmount) {
        step.facts.allowedMax = *feeAmount;
        step.facts.allowedText = QStringLiteral("Le montant dépasse les frais à payer (")
                                 + financialMoneyText(*feeAmount, currency) + QStringLiteral(").");
    }
    step.pinTitle = QStringLiteral("Confirmer l’encaissement");
    step.pinNote = QStringLiteral("Saisissez votre PIN de caissier. Le payeur conserve son propre PIN.");
    step.receiptTitle = QStringLiteral("Paiement de frais académiques");
    step.receiptPayer = payerName;
    step.current = [self, made] { return self && self->holds(made); };
    // The captures are read again after the wait, so the step must keep this function object alive
    // until the send has finished.
    step.send = [self, holder, id, body, made](QString pin) -> QCoro::Task<WriteOutcome> {
        // Nothing has been sent at this point, so a refusal is accurate.
        if (!self || !holder)
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        // The provider takes the PIN by value, so overwriting the local variable before the wait
        // does not alter the one being sent.
        QCoro::Task<std::optional<OrderedJson>> sending = holder->createAcademicCounterPayment(id, body, pin);
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(sending);
        // The request has already gone out, so the payment may exist: the outcome is unconfirmed,
        // not refused as above.
        if (!self || !holder)
            co_return WriteOutcome::notConfirmed();
        // An empty answer does not say why; the provider's last money outcome tells a refusal from
        // a lost answer.
        if (!answer) {
            const WriteOutcome failed = holder->lastMoneyOutcome();
            co_return failed;
        }
        // Kept with the scope the payment started under, so lastReceipt can tell whether the
        // receipt still belongs to the current one.
        self->lastReceipt_ = OrganizationProvider::objectOf(*answer, u"receipt");
        self->lastReceiptScope_ = made;
        const WriteOutcome done =
            WriteOutcome::applied(*answer, QStringLiteral("Paiement enregistre, recu pret au retrait"));
        co_return done;
    };
    // Forgets the payer, so the next payment needs a new scan.
    step.clear = [self] {
        if (!self)
            return;
        self->payerQr_.clear();
        self->payerName_.clear();
        Q_EMIT self->counterCleared();
        Q_EMIT self->changed();
    };
    // A payment (or a lost answer that may have been one): the school, its
    // movements and its counter payments are read again.
    const std::function<void()> reload = readAgainAfterMoney(holder, id, true);
    // The step gets a copy; the local one is still needed below, after the step has been moved
    // away.
    step.reload = reload;
    // The school's receipt: its number, its time, the payer and the school.
    step.receiptOf = [review, payerName](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        std::optional<OrderedJson> receipt = OrganizationProvider::objectOf(answer, u"receipt");
        if (!receipt)
            return std::nullopt;
        // The receipt's number and time are copied to the keys "reference" and "confirmed_at"
        // before moneyStepReceipt reads it. This changes only the local copy, not lastReceipt_.
        receipt->set(QStringLiteral("reference"), receipt->value(u"receipt_number"));
        receipt->set(QStringLiteral("confirmed_at"), receipt->value(u"received_at"));
        return moneyStepReceipt(*receipt, review, QStringLiteral("Paiement de frais académiques"), payerName);
    };
    // Must come before the step is moved into run, or the scripted prompts would not be part of
    // it.
    scriptStep(step);

    counterSubmitting_ = true;
    Q_EMIT changed();
    MoneyStepOutcome::Result result = MoneyStepOutcome::Result::Abandoned;
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = counterOutcome_->run(this, std::move(step));
        result = co_await std::move(running);
    } catch (...) {
        // An exception does not tell whether the payment went out, so it counts as unconfirmed.
        result = MoneyStepOutcome::Result::NotConfirmed;
    }
    // Must stay ahead of the lines below, which use members of this object directly.
    if (!self)
        co_return;
    // An abandoned step is not in this test, so it leaves the earlier receipt on screen.
    if (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::NotConfirmed) {
        // A failed payment takes the earlier receipt away.
        lastReceipt_.reset();
        lastReceiptScope_.reset();
    }
    // The payment may have been recorded, so the data is read again, unless the screen has moved
    // to another scope meanwhile.
    if (result == MoneyStepOutcome::Result::NotConfirmed && holds(made))
        reload();
    // Both the normal and the exception path arrive here, so the counter is not left blocked while
    // the screen exists.
    counterSubmitting_ = false;
    Q_EMIT changed();
}

// Describes the last receipt for display. It is an empty map when there is none; missing texts
// show as a dash or a default word.
QVariantMap OrganizationDetailScreenState::lastReceipt() const
{
    if (!lastReceipt_)
        return {};
    const OrderedJson &r = *lastReceipt_;
    // A receipt without a status counts as issued, so it reads "A remettre" and can still be
    // copied or shared.
    const QString status = orText(textOf(r, u"receipt_status"), QStringLiteral("issued"));
    const bool printed = status == u"printed";
    const bool live = lastReceiptScope_ && holds(*lastReceiptScope_);
    const auto dash = [](const QString &text) { return orText(text, QStringLiteral("-")); };
    QVariantList rows{
        QVariantMap{{"label", "Etudiant"},
                    {"value", dash(textOf(r, u"student_name")) + QStringLiteral(" (")
                                  + dash(textOf(r, u"student_identifier")) + u')'}},
        QVariantMap{{"label", "Auditoire"}, {"value", dash(textOf(r, u"classroom"))}},
        QVariantMap{{"label", "Tranche"}, {"value", dash(textOf(r, u"installment_label"))}},
        QVariantMap{{"label", "Frais"}, {"value", orText(textOf(r, u"fee_title"), QStringLiteral("Frais academiques"))}},
        QVariantMap{{"label", "Montant"}, {"value", money(r, u"amount")}},
        QVariantMap{{"label", "Solde"}, {"value", money(r, u"balance_due")}},
        QVariantMap{{"label", "Mode"}, {"value", dash(channelLabel(textOf(r, u"payment_channel")))}},
        QVariantMap{{"label", "Date"},
                    {"value", textOf(r, u"received_at").trimmed().isEmpty()
                                  ? QStringLiteral("-")
                                  : Formatter::formatServiceTime(textOf(r, u"received_at"))}},
    };
    // Copy, share and print: for an issued or handed-over receipt with a
    // reference, while the scope it was made under holds.
    QVariant actions;
    if (status == u"issued" || status == u"printed") {
        // The receipt number is listed ahead of the payment id as the reference. When no confirmed
        // receipt results, "receipt" stays an invalid QVariant.
        const std::optional<ConfirmedReceipt> confirmed = ConfirmedReceipt::create(
            r.value(u"amount"), true, OrderedJson(orText(textOf(r, u"currency"), QStringLiteral("USD"))),
            ConfirmedReceipt::parseDate(r.value(u"received_at")), {r.value(u"receipt_number"), r.value(u"payment_id")},
            QStringLiteral("Paiement de frais académiques"));
        if (confirmed)
            actions = QVariant::fromValue(*confirmed);
    }
    // "canMark" needs a live scope, a receipt not yet handed over, a payment id and no marking
    // under way.
    return QVariantMap{
        {"receipt", actions},
        {"live", live},
        {"title", orText(textOf(r, u"receipt_number"), QStringLiteral("Recu genere"))},
        {"printed", printed},
        {"badge", printed ? QStringLiteral("Remis") : QStringLiteral("A remettre")},
        {"rows", rows},
        {"canMark", live && !printed && !textOf(r, u"payment_id").isEmpty() && !marking_},
    };
}

void OrganizationDetailScreenState::markReceiptPrinted()
{
    // Refuses a second call while one is running, and a receipt whose scope no longer holds.
    if (marking_ || !lastReceipt_ || !lastReceiptScope_ || !holds(*lastReceiptScope_))
        return;
    const QString paymentId = textOf(*lastReceipt_, u"payment_id");
    if (paymentId.isEmpty())
        return;
    QCoro::Task<void> task = markTask(paymentId);
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::markTask(QString paymentId)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // Relies on the check in markReceiptPrinted that the scope is set. It is copied because a
    // failed payment can reset lastReceiptScope_ during the wait.
    const Scope made = *lastReceiptScope_;
    marking_ = true;
    Q_EMIT changed();
    std::optional<OrderedJson> receipt;
    try {
        // Uses the organization the receipt was made under, not whichever one is open when the
        // call runs.
        if (holder)
            receipt = co_await holder->markAcademicReceiptPrinted(made.orgId, paymentId);
    } catch (...) {
        receipt.reset();
    }
    if (!self)
        co_return;
    // Cleared on success and failure alike, so that a failed marking can be tried again.
    marking_ = false;
    // The answer replaces the receipt only if the scope still holds and no failed payment has
    // removed the receipt meanwhile.
    if (receipt && holds(made) && lastReceiptScope_) {
        lastReceipt_ = receipt;
        Q_EMIT changed();
        Q_EMIT notice(QStringLiteral("Recu marque comme remis"), false);
        co_return;
    }
    // Reached on a failure or a late answer: the receipt stays as it is and only the busy state is
    // refreshed.
    Q_EMIT changed();
}

QVariantList OrganizationDetailScreenState::counterRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &payment : holder_->academicCounterPayments()) {
        // Only the exact status "printed" reads "Remis"; a missing or different status reads "A
        // remettre".
        const bool printed = textOf(payment, u"receipt_status") == u"printed";
        out.append(QVariantMap{
            {"title", orText(textOf(payment, u"student_name"), QStringLiteral("-"))},
            {"subtitle", orText(textOf(payment, u"student_identifier"), QStringLiteral("-")) + QStringLiteral(" - ")
                             + orText(textOf(payment, u"receipt_number"), QStringLiteral("-"))},
            {"amount", money(payment, u"amount")},
            {"balance", QStringLiteral("Solde ") + money(payment, u"balance_due")},
            {"printed", printed},
            {"badge", printed ? QStringLiteral("Remis") : QStringLiteral("A remettre")},
        });
    }
    return out;
}
