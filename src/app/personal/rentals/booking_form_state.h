#pragma once

// What the booking forms opened over a page share (the landlord's
// invitation of a tenant, the provider's proposal of a reservation): the
// page's context and the acting user, the page's still-current test, the
// contact picker they open over themselves and their end. A form is
// current until it closes and while its page says so; it does not close
// while its request is on its way.

#include "personal/contacts/contact_picker_state.h"
#include "personal/contacts/rent_contact.h"
#include "personal/rentals/booking_context.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class RentalService;

class BookingFormState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(ZorvaneContactPickerState *picker READ picker NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)

public:
    BookingFormState(BookingContext context, QString actorId, std::function<bool()> pageCurrent, QObject *parent);
    ~BookingFormState() override;

    bool isCurrent() const;
    ZorvaneContactPickerState *picker() const { return picker_; }
    bool pickerOpen() const { return pickerOpen_; }

    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void pickerChanged();
    void closed();

protected:
    // A new picker over the form, the actor's contacts read through
    // `contacts`: `chosen` takes the contact picked, then the picker closes.
    void openPicker(RentalService *contacts, std::function<void(const RentContact &)> chosen);
    // The form's request is on its way: the form stays open meanwhile.
    virtual bool requestOnItsWay() const = 0;

    BookingContext context_;
    QString actorId_;

private:
    std::function<bool()> pageCurrent_;
    ZorvaneContactPickerState *picker_ = nullptr;
    bool pickerOpen_ = false;
    bool closed_ = false;
};
