/*
 * Holds the behaviour shared by booking forms: it relays session and account changes as changed(),
 * replaces the contact picker at each opening and handles closing. closed_ is never reset, and
 * isCurrent() joins it with the page's own test so that the picker can tell when its form is over.
 */
#include "personal/rentals/booking_form_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "personal/rentals/rental_service.h"

#include <QPointer>

BookingFormState::BookingFormState(BookingContext context, QString actorId, std::function<bool()> pageCurrent,
                                   QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , actorId_(std::move(actorId))
    , pageCurrent_(std::move(pageCurrent))
{
    // A placeholder, so picker() is not null before the first opening.
    picker_ = new ZorvaneContactPickerState(this);
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &BookingFormState::changed);
    if (context_.accounts)
        connect(context_.accounts, &MoneyAccountsProvider::changed, this, &BookingFormState::changed);
}

BookingFormState::~BookingFormState()
{
    closed_ = true;
}

bool BookingFormState::isCurrent() const
{
    // An empty pageCurrent_ counts as not current; calling it would throw.
    return !closed_ && pageCurrent_ && pageCurrent_();
}

void BookingFormState::openPicker(RentalService *contacts, std::function<void(const RentContact &)> chosen)
{
    QPointer<BookingFormState> self(this);
    const QString actor = actorId_;
    ZorvaneContactPickerState::CurrentCheck check = [self] { return self && self->isCurrent(); };
    ZorvaneContactPickerState::Loader loader = [contacts, actor](QString search) { return contacts->contacts(actor, search); };
    picker_->close();
    // Deletion waits for the event loop, so the old picker outlives any of its signal handlers
    // still running.
    picker_->deleteLater();
    picker_ = new ZorvaneContactPickerState(context_.auth, *context_.client, check, loader, this);
    pickerOpen_ = true;
    connect(picker_, &ZorvaneContactPickerState::chosen, this, [this, chosen](const RentContact &contact) {
        // The contact is handed over before the picker closes. closePicker() only lowers the flag;
        // the object stays until the next opening.
        chosen(contact);
        closePicker();
    });
    Q_EMIT pickerChanged();
}

void BookingFormState::closePicker()
{
    if (!pickerOpen_)
        return;
    pickerOpen_ = false;
    Q_EMIT pickerChanged();
}

void BookingFormState::close()
{
    // A close asked for during a request is ignored, not remembered for later.
    if (requestOnItsWay())
        return;
    closePicker();
    closed_ = true;
    Q_EMIT closed();
}
