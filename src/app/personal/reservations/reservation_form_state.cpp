/*
 * Collects the fields of a reservation proposal through guarded setters, checks them and hands
 * them to the reservation service as one JSON body. A setter refuses while the form is not
 * editable and emits changed() after a change. send() freezes the checked fields into pending_,
 * and from then on that copy goes out, so a repeated submit carries the same request. The answer
 * emits created(), reopens the form under a new key, or leaves it locked for another try.
 */
#include "personal/reservations/reservation_form_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "widgets/page_told_outcome.h"
#include "client/core/identifiers.h"
#include "client/outcomes/operation_feedback_key.h"
#include "personal/contacts/contact_picker_state.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "personal/rentals/booking_rules.h"
#include "personal/rentals/rental_service.h"
#include "personal/reservations/reservation_records.h"
#include "personal/reservations/reservation_service.h"
#include "foundation/shell/money_input.h"

namespace {

// The position is the categoryIndex seen by QML: 0 is venue, 1 caterer, 2 photographer. Reordering
// the entries changes which category an index sends.
const std::array<ReservationCategory, 3> categoryOrder{ReservationCategory::venue, ReservationCategory::caterer,
                                                       ReservationCategory::photographer};

} // namespace

ReservationFormState::ReservationFormState(BookingContext context, QString actorId,
                                           std::function<bool()> screenCurrent, ReservationService *service,
                                           QObject *parent)
    : BookingFormState(std::move(context), std::move(actorId), std::move(screenCurrent), parent)
    , service_(service)
    , key_(PageToldOutcome::newKey(u"reservation"))
{
    // Reads the base's context_, since the context parameter was already moved from in the
    // initializer list. Without a client contacts_ stays null and chooseContact() does nothing.
    if (context_.client)
        contacts_ = std::make_unique<RentalService>(*context_.client);
}

// Defined here, where RentalService is a complete type: the unique_ptr to it cannot be destroyed
// from the header's forward declaration.
ReservationFormState::~ReservationFormState() = default;

QString ReservationFormState::customerText() const
{
    return customer_ ? customer_->displayName() : QStringLiteral("Choisir le client");
}

void ReservationFormState::setCustomer(const RentContact &contact)
{
    if (!editable())
        return;
    customer_ = contact;
    Q_EMIT changed();
}

void ReservationFormState::setCategoryIndex(int index)
{
    // Keeps category_ inside categoryOrder, which send() indexes with it.
    if (!editable() || index < 0 || index >= int(categoryOrder.size()) || index == category_)
        return;
    category_ = index;
    Q_EMIT changed();
}

void ReservationFormState::setServiceLabel(const QString &text)
{
    if (!editable() || serviceLabel_ == text)
        return;
    serviceLabel_ = text.left(120);
    Q_EMIT changed();
}

QString ReservationFormState::dateText() const
{
    return date_ ? reservationDateLabel(date_->toString(Qt::ISODate)) : QStringLiteral("Choisir la date");
}

QDate ReservationFormState::earliest() const
{
    return BookingRules::kinshasaToday(context_.now());
}

void ReservationFormState::setDate(const QDate &date)
{
    // Both bounds are allowed: today and the same day five years on pass, yesterday does not. A
    // refused date leaves the earlier choice in place.
    if (!editable() || !date.isValid() || date < earliest() || date > latest())
        return;
    date_ = date;
    Q_EMIT changed();
}

QList<OrderedJson> ReservationFormState::eligibleAccounts() const
{
    // Built afresh at each call from the provider's current accounts, so an index is valid only
    // against the list of that moment. Without a provider the list is empty.
    return context_.accounts ? personalSavingsAccounts(context_.accounts->accounts(), actorId_) : QList<OrderedJson>();
}

QVariantList ReservationFormState::accountValues() const
{
    QVariantList out;
    for (const OrderedJson &a : eligibleAccounts())
        out << BookingRules::accountLabel(a);
    return out;
}

int ReservationFormState::accountIndex() const
{
    const QList<OrderedJson> accounts = eligibleAccounts();
    // The choice is held as an account id and looked up again here, so it survives a reordered
    // list. If the account is no longer eligible the result is -1, and send() then refuses a new
    // proposal.
    for (int i = 0; accountId_ && i < accounts.size(); ++i) {
        if (accounts.at(i).value(u"account_id").toString() == *accountId_)
            return i;
    }
    return -1;
}

void ReservationFormState::setAccountIndex(int index)
{
    const QList<OrderedJson> accounts = eligibleAccounts();
    if (!editable() || index < 0 || index >= accounts.size())
        return;
    accountId_ = accounts.at(index).value(u"account_id").toString();
    Q_EMIT changed();
}

void ReservationFormState::setCurrencyIndex(int index)
{
    // Index 1 is CDF; every other index falls back to USD, so currency_ holds no third value.
    const QString chosen = index == 1 ? QStringLiteral("CDF") : QStringLiteral("USD");
    if (!editable() || chosen == currency_)
        return;
    currency_ = chosen;
    Q_EMIT changed();
}

namespace {

QString amountText(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        // Keeps digits, point, comma, the plain space and the two no-break spaces used to group
        // digits (U+202F, U+00A0). "1 200,50 USD" becomes "1 200,50 " and "-5" becomes "5";
        // whether the rest is an amount is decided in validate().
        if (c.isDigit() || c == u'.' || c == u',' || c == u' ' || c == QChar(0x202F) || c == QChar(0x00A0))
            kept += c;
    }
    return kept;
}

} // namespace

void ReservationFormState::setTotal(const QString &text)
{
    const QString kept = amountText(text);
    if (!editable() || total_ == kept)
        return;
    total_ = kept;
    Q_EMIT changed();
}

void ReservationFormState::setDeposit(const QString &text)
{
    const QString kept = amountText(text);
    if (!editable() || deposit_ == kept)
        return;
    deposit_ = kept;
    Q_EMIT changed();
}

void ReservationFormState::setTerms(const QString &text)
{
    if (!editable() || terms_ == text)
        return;
    terms_ = text.left(1500);
    Q_EMIT changed();
}

void ReservationFormState::chooseContact()
{
    if (!editable() || pickerOpen() || !contacts_)
        return;
    // The picker may answer after the page has moved on, so the callback checks isCurrent() again
    // before taking the contact.
    openPicker(contacts_.get(), [this](const RentContact &contact) {
        if (isCurrent())
            setCustomer(contact);
    });
}

void ReservationFormState::chooseDate()
{
    if (!editable() || datePickerOpen_)
        return;
    datePickerOpen_ = true;
    Q_EMIT changed();
}

void ReservationFormState::datePicked(const QDate &date)
{
    if (!datePickerOpen_)
        return;
    // Cleared before the date is looked at, so the picker closes even on an invalid or
    // out-of-range date, and a second answer is ignored.
    datePickerOpen_ = false;
    Q_EMIT changed();
    if (isCurrent() && date.isValid())
        setDate(date);
}

bool ReservationFormState::validate()
{
    labelError_ = serviceLabel_.trimmed().isEmpty() ? QStringLiteral("Indiquez la prestation.") : QString();
    termsError_ = terms_.trimmed().isEmpty() ? QStringLiteral("Précisez les conditions.") : QString();
    const std::optional<QString> total = financialAmountInput(total_);
    const std::optional<QString> deposit = financialAmountInput(deposit_);
    totalError_ = total ? QString() : QStringLiteral("Saisissez un montant positif.");
    // The deposit is compared only when both amounts parse, so a bad total does not also blame the
    // deposit. With a total of 100, a deposit of 100 passes and 150 is refused.
    depositError_.clear();
    if (!deposit)
        depositError_ = QStringLiteral("Saisissez un montant positif.");
    else if (total && BookingRules::units(*deposit) > BookingRules::units(*total))
        depositError_ = QStringLiteral("L’acompte dépasse le prix total.");
    Q_EMIT changed();
    return labelError_.isEmpty() && termsError_.isEmpty() && totalError_.isEmpty() && depositError_.isEmpty();
}

void ReservationFormState::submit()
{
    // The coroutine runs on after its task object is dropped; send() catches failures of the
    // request itself, so nobody needs to await it here.
    QCoro::Task<void> sending = send();
    Q_UNUSED(sending)
}

QCoro::Task<void> ReservationFormState::send()
{
    if (!isCurrent() || sending_)
        co_return;
    // With a body still pending, the checks and the rebuilding are skipped: the unanswered request
    // goes out again unchanged, even if the date or account would no longer pass.
    if (!pending_) {
        if (!validate())
            co_return;
        // Guards the dereferences below: accountIndex() is -1 when no account is chosen, so
        // accountId_ holds a value once this passes.
        if (!customer_ || !date_ || accountIndex() < 0) {
            error_ = missingText;
            Q_EMIT changed();
            co_return;
        }
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("customer_contact_id"), customer_->contactId());
        body.set(QStringLiteral("receiving_account_id"), *accountId_);
        body.set(QStringLiteral("category"), ReservationWords::category(categoryOrder.at(std::size_t(category_))));
        body.set(QStringLiteral("service_label"), serviceLabel_.trimmed());
        body.set(QStringLiteral("booking_date"), date_->toString(Qt::ISODate));
        // The text is parsed a second time; validate() accepted the same text just before, with no
        // suspension in between, so the optional holds a value.
        body.set(QStringLiteral("total_amount"), *financialAmountInput(total_));
        body.set(QStringLiteral("deposit_amount"), *financialAmountInput(deposit_));
        body.set(QStringLiteral("currency"), currency_);
        body.set(QStringLiteral("cancellation_terms"), terms_.trimmed());
        pending_ = body;
    }
    // The form can be destroyed while the request is awaited. After the await, self must be
    // checked before any member is touched.
    QPointer<ReservationFormState> self(this);
    sending_ = true;
    error_.reset();
    Q_EMIT changed();
    // Body, key, actor and service are copied to locals so that the request does not read them
    // through the form once it is suspended.
    const OrderedJson body = *pending_;
    // The notices' key; the client keeps the request's own until the
    // service settles it.
    const QString key = key_;
    const QString actor = actorId_;
    ReservationService *service = service_;
    try {
        QCoro::Task<Reservation> creating =
            OperationFeedbackKey::with(key, [service, actor, body] { return service->create(actor, body, QString()); });
        const Reservation made = co_await std::move(creating);
        // sending_ is cleared before the signal so that listeners see the request as finished. The
        // co_return follows at once, touching no member, as a listener may close the form.
        // pending_ stays set, so the form does not become editable again.
        if (self && isCurrent()) {
            sending_ = false;
            const QString id = made.reservationId;
            Q_EMIT created(key, id);
            co_return;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && isCurrent()) {
            error_ = BookingRules::failureText(failure, genericText);
            // Only a definitive failure drops the body and changes the key. The fields were never
            // cleared, so the person can correct them and submit a new proposal.
            if (BookingRules::definitive(failure)) {
                pending_.reset();
                key_ = PageToldOutcome::newKey(u"reservation");
            }
        }
    }
    // Runs even when the form is no longer current, otherwise requestOnItsWay() would go on
    // reporting a request that has ended.
    if (self) {
        sending_ = false;
        Q_EMIT changed();
    }
}
