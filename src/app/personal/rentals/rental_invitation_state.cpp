/*
 * Collects the fields of a rent invitation, checks them and sends them as one JSON body. The
 * setters feed `validate`, and `send` freezes the accepted values in `body_`. From then on the
 * setters ignore input, so the fields keep matching what was sent. The outcome either emits
 * `created` or sets an error text, and the kind of failure decides whether `body_` survives for
 * another try.
 */
#include "personal/rentals/rental_invitation_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "widgets/page_told_outcome.h"
#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "client/outcomes/operation_feedback_key.h"
#include "personal/contacts/contact_picker_state.h"
#include "personal/rentals/booking_rules.h"
#include "personal/rentals/rental_service.h"
#include "foundation/shell/money_input.h"
#include "widgets/operation_feedback_notice.h"

#include <QRegularExpression>

// `context` is moved into the base class, so the first month is read from the inherited `context_`
// and not from the emptied parameter.
RentalInvitationState::RentalInvitationState(BookingContext context, QString actorId,
                                             std::function<bool()> scopeCurrent, RentalService *service,
                                             QObject *parent)
    : BookingFormState(std::move(context), std::move(actorId), std::move(scopeCurrent), parent)
    , service_(service)
    , firstMonth_(BookingRules::kinshasaMonth(context_.now()))
    , key_(PageToldOutcome::newKey(u"rental-invitation"))
{
}

RentalInvitationState::~RentalInvitationState() = default;

void RentalInvitationState::setLabel(const QString &text)
{
    if (!editable() || label_ == text)
        return;
    // The cut comes after the comparison, so text beyond 120 characters still notifies and the
    // page can read back the shortened label.
    label_ = text.left(120);
    Q_EMIT changed();
}

// The text is kept as typed; it is parsed only by `validate` and when the body is built.
void RentalInvitationState::setRent(const QString &text)
{
    if (!editable() || rent_ == text)
        return;
    rent_ = text;
    Q_EMIT changed();
}

// Keeps digits and hyphens, up to the seven characters of "2026-04". This is only a typing filter:
// "2026/04" becomes "202604", which `validate` refuses.
void RentalInvitationState::setFirstMonth(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (c.isDigit() || c == u'-')
            kept += c;
    }
    kept = kept.left(7);
    if (!editable() || firstMonth_ == kept)
        return;
    firstMonth_ = kept;
    Q_EMIT changed();
}

// Keeps two digits at most, so "123" becomes "12". The range 1 to 31 is left to `validate`, since
// 0 or 45 can still be typed.
void RentalInvitationState::setDueDay(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (c.isDigit())
            kept += c;
    }
    kept = kept.left(2);
    if (!editable() || dueDay_ == kept)
        return;
    dueDay_ = kept;
    Q_EMIT changed();
}

void RentalInvitationState::setCurrencyIndex(int index)
{
    // An index other than 1 selects USD, in step with `currencyIndex`, which reports 1 for CDF
    // alone.
    const QString chosen = index == 1 ? QStringLiteral("CDF") : QStringLiteral("USD");
    if (!editable() || currency_ == chosen)
        return;
    currency_ = chosen;
    Q_EMIT changed();
}

// Lists the actor's own active Money accounts that can receive rent, leaving out house-owned,
// converted and held ones. It is rebuilt at each call, and its order is the one that
// `accountValues`, `accountIndex` and `setAccountIndex` share.
QList<OrderedJson> RentalInvitationState::eligibleAccounts() const
{
    QList<OrderedJson> out;
    if (!context_.accounts)
        return out;
    for (const OrderedJson &a : context_.accounts->accounts()) {
        const OrderedJson *id = a.find(u"account_id");
        if (!id || !id->isString() || a.value(u"product").toString() != u"money"
            || a.value(u"holder_type").toString() != u"user" || a.value(u"holder_id").toString() != actorId_
            || a.value(u"status").toString() != u"active" || a.value(u"is_zorvane_owned").toBool()
            || a.value(u"reserve_status").toString() == u"converted" || a.value(u"administrative_hold").toBool())
            continue;
        out.append(a);
    }
    return out;
}

QVariantList RentalInvitationState::accountValues() const
{
    QVariantList out;
    for (const OrderedJson &a : eligibleAccounts())
        out << BookingRules::accountLabel(a);
    return out;
}

// An explicit choice wins over the provider's source account, and either must still be eligible.
// If the chosen account stops being eligible the result is empty; it does not slip back to the
// source account, so rent is not directed to an account the user did not pick.
std::optional<QString> RentalInvitationState::selectedAccountId() const
{
    const std::optional<QString> wanted =
        chosenAccount_ ? chosenAccount_ : (context_.accounts ? context_.accounts->sourceAccountId() : std::nullopt);
    if (!wanted)
        return std::nullopt;
    for (const OrderedJson &a : eligibleAccounts()) {
        if (a.value(u"account_id").toString() == *wanted)
            return wanted;
    }
    return std::nullopt;
}

// Gives -1 when nothing is selected, which `setAccountIndex` ignores if it is handed back.
int RentalInvitationState::accountIndex() const
{
    const std::optional<QString> selected = selectedAccountId();
    const QList<OrderedJson> accounts = eligibleAccounts();
    for (int i = 0; selected && i < accounts.size(); ++i) {
        if (accounts.at(i).value(u"account_id").toString() == *selected)
            return i;
    }
    return -1;
}

void RentalInvitationState::setAccountIndex(int index)
{
    const QList<OrderedJson> accounts = eligibleAccounts();
    if (!editable() || index < 0 || index >= accounts.size())
        return;
    // The id is stored and not the index, so the choice holds when the account list is reordered.
    chosenAccount_ = accounts.at(index).value(u"account_id").toString();
    Q_EMIT changed();
}

QString RentalInvitationState::tenantText() const
{
    return tenant_ ? tenant_->displayName() : QStringLiteral("Choisir un contact Zorvane");
}

void RentalInvitationState::setTenant(const RentContact &contact)
{
    // The picker calls this later, when the form may already be sending or its page may have
    // changed, so both conditions are tested again here.
    if (!editable() || !isCurrent())
        return;
    tenant_ = contact;
    Q_EMIT changed();
}

// A locked form means the result is unknown, hence a warning. After a definite refusal the form is
// editable and the tone is an error.
int RentalInvitationState::errorTone() const
{
    return editable() ? OperationFeedbackTone::Error : OperationFeedbackTone::Warning;
}

QString RentalInvitationState::submitText() const
{
    if (submitting_)
        return QStringLiteral("Envoi…");
    return body_ ? QStringLiteral("Réessayer") : QStringLiteral("Envoyer l’invitation");
}

// A prepared body already holds its tenant and account, so a retry does not depend on them. For a
// first try it is enough that some account is eligible; `validate` reports one that is not
// selected.
bool RentalInvitationState::canSubmit() const
{
    return !submitting_ && (body_ || (tenant_ && !noAccount()));
}

void RentalInvitationState::chooseTenant()
{
    if (!editable() || !isCurrent() || pickerOpen())
        return;
    openPicker(service_, [this](const RentContact &contact) { setTenant(contact); });
}

// Runs every check without stopping at the first failure, so the page shows all field errors
// together. The tenant has no message here and is tested by `send`.
bool RentalInvitationState::validate()
{
    static const QRegularExpression month(QStringLiteral("\\A\\d{4}-(0[1-9]|1[0-2])\\z"));
    accountError_ = selectedAccountId() ? QString() : QStringLiteral("Choisissez votre compte Money personnel.");
    labelError_ = label_.trimmed().isEmpty() ? QStringLiteral("Saisissez un libellé.") : QString();
    rentError_.clear();
    const std::optional<QString> amount = financialAmountInput(rent_);
    try {
        if (!amount)
            throw JsonFormatError(QString());
        exactFinancialAmount(FinancialAmountInput(*amount));
    } catch (const JsonFormatError &) {
        rentError_ = QStringLiteral("Saisissez un montant positif.");
    }
    const QString first = firstMonth_.trimmed();
    // The pattern is tested first because the string comparison follows the calendar only for
    // padded text: "2026-12" sorts before "2027-01". With "2026-04" as the present month,
    // "2026-03" is refused.
    monthError_ = !month.match(first).hasMatch() || first < BookingRules::kinshasaMonth(context_.now())
        ? QStringLiteral("Choisissez le mois courant ou un mois ultérieur.")
        : QString();
    bool dayOk = false;
    const int day = dueDay_.trimmed().toInt(&dayOk);
    dayError_ = dayOk && day >= 1 && day <= 31 ? QString() : QStringLiteral("Choisissez un jour de 1 à 31.");
    Q_EMIT changed();
    return accountError_.isEmpty() && labelError_.isEmpty() && rentError_.isEmpty() && monthError_.isEmpty()
        && dayError_.isEmpty();
}

// A QCoro task starts at once and keeps running after its handle is destroyed, so the local may go
// at return.
void RentalInvitationState::submit()
{
    QCoro::Task<void> sending = send();
    Q_UNUSED(sending)
}

QCoro::Task<void> RentalInvitationState::send()
{
    if (submitting_ || !isCurrent())
        co_return;
    // A retry skips both the checks and the building, so it repeats the same content even if the
    // month has changed since.
    if (!body_) {
        if (!validate() || !tenant_)
            co_return;
        // `validate` has just succeeded and nothing suspends in between, so the account and the
        // amount can be dereferenced.
        const std::optional<QString> account = selectedAccountId();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("tenant_contact_id"), tenant_->contactId());
        body.set(QStringLiteral("receiving_account_id"), *account);
        body.set(QStringLiteral("unit_label"), label_.trimmed());
        body.set(QStringLiteral("amount"), *financialAmountInput(rent_));
        body.set(QStringLiteral("currency"), currency_);
        body.set(QStringLiteral("starts_month"), firstMonth_.trimmed());
        body.set(QStringLiteral("due_day"), OrderedJson::integer(dueDay_.trimmed().toInt()));
        body_ = body;
    }
    QPointer<RentalInvitationState> self(this);
    // Set before the first suspension, so a second press returns at the top of `send`.
    submitting_ = true;
    error_.reset();
    Q_EMIT changed();
    // The request works on local copies, and the lambda captures those and not the form, which may
    // be destroyed before the answer arrives.
    const OrderedJson body = *body_;
    // The notices' key; the client keeps the request's own until the
    // service settles it.
    const QString key = key_;
    const QString actor = actorId_;
    RentalService *service = service_;
    try {
        QCoro::Task<RentalAgreement> creating =
            OperationFeedbackKey::with(key, [service, actor, body] { return service->create(actor, body, QString()); });
        const RentalAgreement made = co_await std::move(creating);
        // The id is copied before the signal and no member is touched after it, because a listener
        // may remove the form. If the page is no longer current, `created` is not emitted and the
        // common ending below runs.
        if (self && isCurrent()) {
            submitting_ = false;
            const QString rentalId = made.rentalId;
            Q_EMIT created(key, rentalId);
            co_return;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && isCurrent()) {
            // A 422 clears the body and draws a new key, as the corrected form is a new request. A
            // 503 or a lost answer keeps both, and the text says so.
            const bool definitive = BookingRules::definitive(failure);
            QString text = BookingRules::failureText(failure, genericText);
            if (definitive) {
                body_.reset();
                key_ = PageToldOutcome::newKey(u"rental-invitation");
            } else {
                text += QStringLiteral(" Réessayer ici conserve la même demande.");
            }
            error_ = text;
        }
    }
    // Reached after a failure, and after a success on a page that is no longer current. Without it
    // the form would stay marked as sending.
    if (self) {
        submitting_ = false;
        Q_EMIT changed();
    }
}
