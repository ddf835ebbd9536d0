/*
 * Drives one institution payment form from loading its payment definitions to reporting the
 * result. `load` fills `definitions_`, `select` turns one of them into fields, amount and
 * currency, and the setters edit these while `editable` allows it. `doSubmit` validates, copies
 * the form into local values, hands a `MoneyStep` with its callbacks to the runner and turns the
 * result into `uncertain_`, `paid` or `kycRefused`. Code that waits compares `generation_` with
 * the value it started from, since a new load or session raises it; a sent payment without a
 * confirmed result is dealt with before that comparison and locks the form.
 */
#include "pay_institution_screen_state.h"

#include "foundation/moneystep/guarded_step_run.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "public_institution_service.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/pending_request_store.h"
#include "foundation/shell/validators.h"
#include "foundation/wallet/wallet_provider.h"

#include <QCryptographicHash>
#include <QDate>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "12.5000" as integer ten-thousandths, compared without floating point.
std::optional<qint64> tenThousandths(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Fourteen whole digits keep `w * 10000 + f` below 10^18, within a qint64. A fifth decimal is
    // refused rather than cut off, since cutting would change the value compared.
    if (fraction.size() > 4 || whole.size() > 14)
        return std::nullopt;
    // Padding on the right gives the decimals their place value: "12.5" has the fraction "5",
    // which becomes "5000", and the result is 12 * 10000 + 5000 = 125000. Without it the 5 would
    // count as 0.0005.
    fraction = fraction.leftJustified(4, u'0');
    bool okWhole = false;
    bool okFraction = false;
    const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&okWhole);
    const qint64 f = fraction.toLongLong(&okFraction);
    // An empty whole part counts as zero, so ".5" gives 5000; `okWhole` stays false in that case
    // and must not be read as a failure.
    if ((!whole.isEmpty() && !okWhole) || !okFraction)
        return std::nullopt;
    return w * 10000 + f;
}

bool isEducationCategory(const QString &category)
{
    // Membership decides more than wording: for these categories the pupil inputs appear and are
    // checked, and a fixed amount stays editable.
    static const QStringList education = {
        QStringLiteral("school_fees"), QStringLiteral("academic_fees"), QStringLiteral("tuition"),
        QStringLiteral("registration"), QStringLiteral("exam_fees"), QStringLiteral("library_fees"),
        QStringLiteral("uniform"), QStringLiteral("transport"), QStringLiteral("canteen"),
        QStringLiteral("boarding"), QStringLiteral("activity_fee")};
    return education.contains(category);
}

// The fields an education fee asks through its own three inputs.
bool takenByEducationInputs(const QString &name)
{
    static const QStringList names = {QStringLiteral("student_name"), QStringLiteral("classroom"),
                                      QStringLiteral("auditorium"), QStringLiteral("auditoire"),
                                      QStringLiteral("tranche")};
    return names.contains(name);
}

const QString busyRecordText = QStringLiteral("Un paiement de ce formulaire est déjà en cours.");

} // namespace

PayInstitutionScreenState::PayInstitutionScreenState(QObject *parent)
    : PayInstitutionScreenState(PaymentHolders::fromApp(), PinAsk(), parent)
{
}

PayInstitutionScreenState::PayInstitutionScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
    , outcome_(new MoneyStepOutcome(this))
{
    // The context and the relay are set before the first `dependenciesChanged`. `errorText` reads
    // from `outcome_`, so its changes have to be passed on as this object's own `changed` for the
    // bindings to follow.
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &PayInstitutionScreenState::changed);
    if (holders_.client)
        service_ = std::make_unique<PublicInstitutionService>(*holders_.client);
    holders_.listen(this, [this] { dependenciesChanged(); });
    dependenciesChanged();
}

PayInstitutionScreenState::~PayInstitutionScreenState()
{
    // A QPointer to this object clears only in the QObject destructor, which runs after this body.
    // Raising the counter first makes `step.current` answer false for a step still held elsewhere.
    ++generation_;
}

std::optional<QString> PayInstitutionScreenState::exactAmount(const QString &text)
{
    static const QRegularExpression typed(QRegularExpression::anchoredPattern(QStringLiteral("[0-9 .,\\x{00A0}\\x{202F}]+")));
    // Only ASCII digits, spaces, the two no-break spaces, dots and commas pass. A sign, a letter
    // or an exponent such as "1e3" is refused here, before the grouping spaces are removed.
    if (!typed.match(text.trimmed()).hasMatch())
        return std::nullopt;
    QString compact = text.trimmed();
    compact.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F));
    return financialAmountInput(compact, 4);
}

bool PayInstitutionScreenState::exceeds(const QString &amount, double balance)
{
    const std::optional<qint64> asked = tenThousandths(amount);
    // The balance is rounded to four decimals first, so binary noise does not count: a double
    // slightly under 0.3 becomes "0.3000", or 3000, and an amount of "0.3000" does not exceed it.
    const std::optional<qint64> held = tenThousandths(QString::number(balance, 'f', 4));
    // A side that cannot be read counts as exceeded, so the doubt stops the payment instead of
    // letting it through.
    return !asked || !held || *asked > *held;
}

QString PayInstitutionScreenState::recordKey(const QString &userId, const QString &orgId, const OrderedJson &body)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(userId.toUtf8());
    // The newlines keep the parts apart: without them user "ab" with institution "c" would hash
    // the same bytes as user "a" with institution "bc".
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(orgId.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    // The hash covers the serialized text, so changing how `doSubmit` builds the body, even the
    // order of its members, gives the same payment another name.
    hash.addData(body.serialize());
    return recordPrefix + QString::fromLatin1(hash.result().toHex());
}

void PayInstitutionScreenState::dependenciesChanged()
{
    const bool first = !sessionSeen_;
    // A false answer only refreshes the bindings. A true one raises the generation, so that a load
    // or a payment begun before finds itself out of date when it resumes.
    if (!followSession(holders_.session(), sessionSeen_, session_)) {
        Q_EMIT changed();
        return;
    }
    ++generation_;
    submitting_ = false;
    error_.clear();
    success_.clear();
    // An open payment stays marked for this page: the service may have
    // carried it out, and nothing here can tell.
    Q_EMIT changed();
    // The first call comes from the constructor, before an institution can have been set;
    // `setOrgId` starts that first load.
    if (!first && !orgId_.isEmpty()) {
        QCoro::Task<> loading = load();
        Q_UNUSED(loading);
    }
}

void PayInstitutionScreenState::setOrgId(const QString &id)
{
    if (id == orgId_)
        return;
    orgId_ = id;
    Q_EMIT orgIdChanged();
    // A QCoro task starts running at once and goes on after its Task object is dropped, so nobody
    // waits here. That is why `load` has to check `self` after its own wait.
    QCoro::Task<> loading = load();
    Q_UNUSED(loading);
}

QCoro::Task<> PayInstitutionScreenState::load()
{
    if (!service_ || orgId_.isEmpty())
        co_return;
    QPointer<PayInstitutionScreenState> self(this);
    // Each load takes a new number and only the latest may write. If institution A loads as 4 and
    // B as 5, A's late answer finds 5 in `generation_` and is dropped; `loading_` then stays set
    // for B.
    const qint64 generation = ++generation_;
    loading_ = true;
    Q_EMIT changed();
    QList<OrderedJson> list;
    bool ok = true;
    try {
        QCoro::Task<QList<OrderedJson>> reading = service_->paymentDefinitions(orgId_);
        list = co_await std::move(reading);
    } catch (...) {
        ok = false;
    }
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    if (ok) {
        definitions_ = list;
        // The old index and fields belong to the replaced list, so the choice goes back to the
        // free amount.
        selected_ = 0;
        fields_.clear();
        Q_EMIT fieldsChanged();
    }
    Q_EMIT changed();
}

QString PayInstitutionScreenState::institutionName() const
{
    const QString known = PublicInstitutionService::knownName(orgId_);
    return known.isEmpty() ? QStringLiteral("Institution") : known;
}

QStringList PayInstitutionScreenState::definitionTitles() const
{
    // The free amount takes index 0, which keeps these titles aligned with `selected_`; `doSubmit`
    // looks up the chosen title by that same index.
    QStringList titles{QStringLiteral("Montant libre")};
    for (const OrderedJson &definition : definitions_) {
        const QString title = jsonScalarText(definition.find(u"title"));
        titles << (title.isEmpty() ? QStringLiteral("Sans titre") : title);
    }
    return titles;
}

const OrderedJson *PayInstitutionScreenState::selectedDefinition() const
{
    if (selected_ <= 0 || selected_ > definitions_.size())
        return nullptr;
    // Index 0 has no definition, so 2 means `definitions_[1]`. The pointer goes into the list and
    // must not be kept across a wait, because `load` replaces the list.
    return &definitions_[selected_ - 1];
}

void PayInstitutionScreenState::select(int index)
{
    if (index == selected_ || index < 0 || index > definitions_.size() || !editable())
        return;
    selected_ = index;
    fields_.clear();
    // A prefilled or emptied amount has not been typed by the payer, so its error stays hidden
    // until an edit or a submit.
    amountTouched_ = false;
    if (const OrderedJson *definition = selectedDefinition()) {
        // Without a fixed amount this text is empty, which leaves the input blank and, through
        // `amountEditable`, open for typing.
        amountText_ = jsonScalarText(definition->find(u"fixed_amount"));
        const QString currency = jsonScalarText(definition->find(u"currency"));
        currency_ = currency.isEmpty() ? QStringLiteral("USD") : currency;
        const bool education = educationFee();
        const OrderedJson *required = definition->find(u"required_fields");
        const std::vector<OrderedJson> none;
        const std::vector<OrderedJson> &entries = required && required->isArray() ? required->elements() : none;
        for (const OrderedJson &entry : entries) {
            if (!entry.isObject())
                continue;
            Field field;
            field.name = jsonScalarText(entry.find(u"name"));
            if (field.name.isEmpty())
                continue;
            field.label = jsonScalarText(entry.find(u"label"));
            if (field.label.isEmpty())
                field.label = field.name;
            const QString type = jsonScalarText(entry.find(u"type"));
            field.type = (type == u"number" || type == u"email" || type == u"date") ? type : QStringLiteral("text");
            const OrderedJson *flag = entry.find(u"required");
            field.required = flag && flag->isBool() && flag->toBool();
            // A hidden field stays in `fields_`: `fields` leaves it out and `fieldError` does not
            // check it, but `formData` still walks over it.
            field.shown = !education || !takenByEducationInputs(field.name);
            // A later entry of the same name takes the place of the earlier one.
            const auto same =
                std::find_if(fields_.begin(), fields_.end(), [&field](const Field &f) { return f.name == field.name; });
            if (same != fields_.end())
                *same = field;
            else
                fields_.append(field);
        }
    } else {
        // Going back to the free amount empties the amount but leaves `currency_` as the last
        // definition or the payer set it.
        amountText_.clear();
    }
    Q_EMIT fieldsChanged();
    Q_EMIT changed();
}

bool PayInstitutionScreenState::educationFee() const
{
    const OrderedJson *definition = selectedDefinition();
    return definition && isEducationCategory(jsonScalarText(definition->find(u"payment_category")));
}

void PayInstitutionScreenState::setStudentName(const QString &text)
{
    if (text == studentName_ || !editable())
        return;
    studentName_ = text;
    Q_EMIT changed();
}

void PayInstitutionScreenState::setClassroom(const QString &text)
{
    if (text == classroom_ || !editable())
        return;
    classroom_ = text;
    Q_EMIT changed();
}

void PayInstitutionScreenState::setTranche(const QString &text)
{
    if (text == tranche_ || !editable())
        return;
    tranche_ = text;
    Q_EMIT changed();
}

QString PayInstitutionScreenState::studentNameError() const
{
    // Quiet until `checked_` is set, so an untouched form shows no refusals; a name made only of
    // spaces counts as empty.
    return checked_ && educationFee() && studentName_.trimmed().isEmpty() ? requiredText : QString();
}

QString PayInstitutionScreenState::classroomError() const
{
    return checked_ && educationFee() && classroom_.trimmed().isEmpty() ? requiredText : QString();
}

QString PayInstitutionScreenState::fieldError(const Field &field) const
{
    // Optional fields are accepted whatever their text. Among required ones only an email has its
    // form checked; the other types just need text that is not blank.
    if (!field.shown || !field.required)
        return {};
    if (field.type == u"email")
        return Validators::email(field.text).value_or(QString());
    return field.text.trimmed().isEmpty() ? requiredText : QString();
}

QVariantList PayInstitutionScreenState::fields() const
{
    QVariantList out;
    for (const Field &field : fields_) {
        if (!field.shown)
            continue;
        out.append(QVariantMap{{QStringLiteral("name"), field.name},
                               {QStringLiteral("label"), field.label},
                               {QStringLiteral("type"), field.type},
                               {QStringLiteral("required"), field.required}});
    }
    return out;
}

QVariantMap PayInstitutionScreenState::fieldTexts() const
{
    QVariantMap out;
    for (const Field &field : fields_)
        out.insert(field.name, field.text);
    return out;
}

QVariantMap PayInstitutionScreenState::fieldErrors() const
{
    QVariantMap out;
    // Each field gets an entry, empty when there is nothing to refuse, so a lookup by name finds a
    // string.
    for (const Field &field : fields_)
        out.insert(field.name, checked_ ? fieldError(field) : QString());
    return out;
}

void PayInstitutionScreenState::setFieldText(const QString &name, const QString &text)
{
    if (!editable())
        return;
    for (Field &field : fields_) {
        if (field.name != name || field.text == text)
            continue;
        field.text = text;
        // This emits `changed` and not `fieldsChanged`: the list of inputs is the same, and
        // announcing it anew on each keystroke could make a view rebuild the input being typed in.
        Q_EMIT changed();
    }
}

void PayInstitutionScreenState::setFieldDate(const QString &name, int year, int month, int day)
{
    const QDate date(year, month, day);
    // An impossible date such as 30 February is ignored and the former text stays.
    if (date.isValid())
        setFieldText(name, date.toString(Qt::ISODate));
}

bool PayInstitutionScreenState::amountEditable() const
{
    const OrderedJson *definition = selectedDefinition();
    // A fixed amount locks the input except for an education fee, where it is only a starting
    // value the payer may change.
    return !definition || educationFee() || jsonScalarText(definition->find(u"fixed_amount")).isEmpty();
}

void PayInstitutionScreenState::setAmountText(const QString &text)
{
    if (text == amountText_ || !amountEditable() || !editable())
        return;
    amountText_ = text;
    amountTouched_ = true;
    // Editing the amount withdraws the previous refusal, both the page's own and the one told by
    // `outcome_`. A busy outcome is left alone because it belongs to a running step.
    error_.clear();
    if (!outcome_->busy())
        outcome_->dismiss();
    Q_EMIT changed();
}

void PayInstitutionScreenState::setCurrency(const QString &currency)
{
    // The payer can choose only between these two; `select` does not apply this limit to the
    // currency a definition names.
    if (currency == currency_ || (currency != u"USD" && currency != u"CDF") || !editable())
        return;
    currency_ = currency;
    Q_EMIT changed();
}

QString PayInstitutionScreenState::amountError() const
{
    if (!amountTouched_)
        return {};
    return Validators::currencyAmount(amountText_, currency_).value_or(QString());
}

bool PayInstitutionScreenState::formAccepted()
{
    // Both flags are raised before the checks because the error getters return nothing while they
    // are down; tested earlier, an empty form would pass.
    checked_ = true;
    amountTouched_ = true;
    bool accepted = amountError().isEmpty() && studentNameError().isEmpty() && classroomError().isEmpty();
    for (const Field &field : fields_)
        accepted = accepted && fieldError(field).isEmpty();
    Q_EMIT changed();
    return accepted;
}

OrderedJson PayInstitutionScreenState::formData() const
{
    OrderedJson data = OrderedJson::object();
    for (const Field &field : fields_)
        data.set(field.name, field.text.trimmed());
    if (educationFee()) {
        // These values come from the page's own three inputs, so they are set after the loop over
        // the definition's fields. The tranche is optional and may be sent empty.
        data.set(QStringLiteral("student_name"), studentName_.trimmed());
        data.set(QStringLiteral("classroom"), classroom_.trimmed());
        data.set(QStringLiteral("tranche"), tranche_.trimmed());
    }
    return data;
}

void PayInstitutionScreenState::submit()
{
    QCoro::Task<> running = doSubmit();
    Q_UNUSED(running);
}

QString PayInstitutionScreenState::errorText() const
{
    // The page's own words, else the payment's told refusal or result to
    // verify, wherever the road placed it: the banner above the button
    // says it, once.
    if (!error_.isEmpty())
        return error_;
    const bool told = outcome_->refused() || outcome_->tone() == OperationFeedbackTone::Warning;
    return told ? outcome_->text() : QString();
}

QCoro::Task<> PayInstitutionScreenState::doSubmit()
{
    // This comes before `dismiss`, so that a second press neither starts another payment nor wipes
    // the outcome of the running one.
    if (submitting_ || uncertain_ || outcome_->busy())
        co_return;
    error_.clear();
    outcome_->dismiss();
    if (!formAccepted())
        co_return;
    const std::optional<QString> amount = exactAmount(amountText_);
    if (!amount) {
        error_ = QStringLiteral("Saisissez un montant valide.");
        Q_EMIT changed();
        co_return;
    }
    const QString shortText = QStringLiteral("Solde insuffisant");
    // Refuses early, before the review and the PIN. Without a wallet there is no balance to
    // compare and the step goes on.
    if (holders_.wallet && exceeds(*amount, holders_.wallet->balanceFor(currency_))) {
        outcome_->refuse(MoneyStepNames::commerceInstitution, PageToldOutcome::Place::Amount, shortText);
        co_return;
    }
    if (!service_)
        co_return;
    QPointer<PayInstitutionScreenState> self(this);
    // The values sent are copied before the wait, so the request, the record and the later
    // comparisons describe the form as it was at submission, whatever the page shows by then.
    const PaymentSession seen = session_;
    const qint64 generation = generation_;
    const QString org = orgId_;
    const QString currency = currency_;
    const OrderedJson *definition = selectedDefinition();
    const QString definitionId = definition ? jsonScalarText(definition->find(u"definition_id")) : QString();
    const QString definitionTitle = definitionTitles().value(selected_);

    // What is paid, without the PIN: the form's fingerprint, and what the
    // record of an uncertain payment holds.
    const OrderedJson form = formData();
    OrderedJson payment = OrderedJson::object();
    // Absent parts are left out rather than sent empty, so a free amount without form data hashes
    // only its amount and currency.
    if (!definitionId.isEmpty())
        payment.set(QStringLiteral("definition_id"), definitionId);
    payment.set(QStringLiteral("amount"), *amount);
    payment.set(QStringLiteral("currency"), currency);
    if (!form.members().empty())
        payment.set(QStringLiteral("form_data"), form);
    // Computed from the normalized amount and trimmed texts, so extra spaces around an answer do
    // not make the same payment look like a new one.
    const QString record = recordKey(seen.userId, org, payment);

    MoneyStep step(MoneyStepNames::commerceInstitution);
    MoneyStepReview review(QStringLiteral("Confirmer le paiement"));
    review.recipient(institutionName(), QStringLiteral("Institution"));
    if (definition)
        review.line(QStringLiteral("Type de paiement"), definitionTitle);
    if (educationFee()) {
        review.line(QStringLiteral("Élève"), studentName_.trimmed())
            .line(QStringLiteral("Classe"), classroom_.trimmed());
        if (!tranche_.trimmed().isEmpty())
            review.line(QStringLiteral("Tranche"), tranche_.trimmed());
    }
    // The institution takes no fee from the payer: it is stated as zero.
    review.amount(*amount, currency).fee(QStringLiteral("0")).debited(paymentDebitedAccount(holders_));
    step.review = review;
    if (holders_.wallet) {
        step.facts.available = holders_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.facts.shortBalanceText = shortText;
    step.pinTitle = QStringLiteral("Confirmer le paiement");
    step.receiptTitle = QStringLiteral("Paiement ") + institutionName();
    if (holders_.auth)
        step.receiptPayer = holders_.auth->displayNameText();
    step.notConfirmedText = interruptedText;
    // Paid: the page goes back to the institutions, where the shell's
    // notice offers the receipt.
    step.closesOnSuccess = true;
    // The step holds only while the page lives, no load or session change has raised the
    // generation and the session equals the one seen at submission. `self` is tested first because
    // the rest reads through it.
    step.current = [self, generation, seen] {
        return self && generation == self->generation_ && self->holders_.session() == seen;
    };
    // The step is moved into the runner, so these three are shared: `send` writes them and the
    // code after the wait reads the same objects.
    auto reply = std::make_shared<std::optional<OrderedJson>>();
    auto kyc = std::make_shared<std::optional<QJsonObject>>();
    auto sent = std::make_shared<bool>(false);
    // A coroutine lambda reads its captures through the closure object, so the step holding it has
    // to outlive the suspended send.
    step.send = [self, org, definitionId, amount, currency, form, record, reply, kyc,
                 sent](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !self->service_) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed();
        }
        // One payment of this form at a time. Its key is the door's: an
        // earlier payment of the same form whose outcome is unknown goes
        // again under the key the door kept for it (across a closed page,
        // a sign-out and sign-in and a restart).
        std::optional<PendingRequestClaim> claim;
        std::exception_ptr busy;
        try {
            claim.emplace(record, busyRecordText, QStringLiteral("institution_payment_busy"));
        } catch (...) {
            // A refused claim ends as a failed outcome with `sent` still false, so the form is not
            // locked as uncertain for a request that never started.
            busy = std::current_exception();
        }
        if (busy) {
            pin.fill(u'0');
            co_return WriteOutcome::ofFailure(busy);
        }
        *sent = true;
        QCoro::Task<OrderedJson> paying = self->service_->pay(org, definitionId, *amount, currency, form, pin);
        pin.fill(u'0');
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(paying));
        const WriteOutcome outcome = co_await std::move(reading);
        if (outcome.isApplied())
            *reply = outcome.answer();
        *kyc = outcome.kycData();
        co_return outcome;
    };
    step.clear = [self] {
        if (!self)
            return;
        self->amountText_.clear();
        // Lowering both flags with the emptied amount keeps the cleared form from showing it as an
        // error.
        self->amountTouched_ = false;
        self->checked_ = false;
        Q_EMIT self->changed();
    };
    scriptPaymentStep(step, askPin_, stepReview_);

    // Locks the inputs through `editable` and turns `canSubmit` off before the step first runs.
    submitting_ = true;
    Q_EMIT changed();
    QCoro::Task<MoneyStepOutcome::Result> running =
        runMoneyStepOr(*outcome_, this, std::move(step), MoneyStepOutcome::Result::NotConfirmed);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The page may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    using Result = MoneyStepOutcome::Result;
    // Once sent, an open outcome is kept whatever happened to the session:
    // paying again from here could pay twice.
    if (result == Result::NotConfirmed && *sent) {
        uncertain_ = true;
        submitting_ = false;
        Q_EMIT changed();
        co_return;
    }
    if (generation != generation_ || holders_.session() != seen) {
        dependenciesChanged();
        co_return;
    }
    submitting_ = false;
    if (result == Result::Applied && *reply) {
        const OrderedJson *receipt = (*reply)->find(u"receipt");
        if (receipt && receipt->isObject()) {
            const QString due = jsonScalarText(receipt->find(u"balance_due"));
            const QString receiptCurrency = jsonScalarText(receipt->find(u"currency"));
            // The receipt's own currency wins and the paid one fills in: a balance due of "25.00"
            // without a currency, after a payment in CDF, reads "25.00 CDF".
            success_ = QStringLiteral("Paiement effectue. Solde: ") + due + u' '
                + (receiptCurrency.isEmpty() ? currency : receiptCurrency);
        } else {
            success_ = QStringLiteral("Paiement effectué. Réf: ") + jsonScalarText((*reply)->find(u"reference"));
        }
        if (holders_.wallet) {
            // Not awaited: `paid` goes out without waiting for the refreshed balance.
            QCoro::Task<void> reloading = holders_.wallet->loadDashboard(true);
            Q_UNUSED(reloading);
        }
        Q_EMIT changed();
        Q_EMIT paid(success_);
        co_return;
    }
    Q_EMIT changed();
    // The form is kept after a refusal; the extra signal is sent only when the answer carried
    // identity data.
    if (result == Result::Refused && *kyc)
        Q_EMIT kycRefused((*kyc)->toVariantMap());
}
