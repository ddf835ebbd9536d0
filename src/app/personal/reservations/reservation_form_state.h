/*
 * Holds the state behind the reservation form and exposes it to QML, with changed() as the one
 * notification for every property. Setters fill the fields, submit() starts send(), and created()
 * reports success to the owner of the form. Two members drive the locking: sending_ covers the
 * time a request is running, pending_ the longer time its outcome is unsettled.
 */
#pragma once

// The provider's proposal of a reservation to one of his contacts: the
// customer, the kind and name of the service, the date (today to five
// years ahead, Kinshasa), the receiving account, the currency, the total,
// the deposit (at most the total) and the cancellation terms, sent once
// under one idempotency key. A definite refusal unlocks the form with a new
// key; any other failure keeps the body and its key, the form stays locked
// and "Vérifier l’envoi" sends the same request again.

#include "client/json/ordered_json.h"
#include "personal/contacts/rent_contact.h"
#include "personal/rentals/booking_form_state.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>

#include <functional>
#include <memory>
#include <optional>

class RentalService;
class ReservationService;


class ReservationFormState : public BookingFormState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par la page des réservations")
    Q_PROPERTY(QString customerText READ customerText NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY changed)
    Q_PROPERTY(QString serviceLabel READ serviceLabel WRITE setServiceLabel NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QDate earliest READ earliest NOTIFY changed)
    Q_PROPERTY(QDate latest READ latest NOTIFY changed)
    Q_PROPERTY(QDate startDate READ startDate NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accountValues NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex WRITE setAccountIndex NOTIFY changed)
    Q_PROPERTY(int currencyIndex READ currencyIndex WRITE setCurrencyIndex NOTIFY changed)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(QString deposit READ deposit WRITE setDeposit NOTIFY changed)
    Q_PROPERTY(QString terms READ terms WRITE setTerms NOTIFY changed)
    Q_PROPERTY(QString labelError READ labelError NOTIFY changed)
    Q_PROPERTY(QString totalError READ totalError NOTIFY changed)
    Q_PROPERTY(QString depositError READ depositError NOTIFY changed)
    Q_PROPERTY(QString termsError READ termsError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    Q_PROPERTY(bool datePickerOpen READ datePickerOpen NOTIFY changed)

public:
    // Shown when the texts and amounts pass but the customer, the date or an eligible account is
    // missing; those three have no error text of their own.
    static inline const QString missingText =
        QStringLiteral("Choisissez le client, la date et votre compte bénéficiaire.");
    static inline const QString genericText = QStringLiteral("Actualisez pour vérifier le résultat de cette demande.");

    ReservationFormState(BookingContext context, QString actorId, std::function<bool()> screenCurrent,
                         ReservationService *service, QObject *parent);
    ~ReservationFormState() override;

    QString customerText() const;
    void setCustomer(const RentContact &contact);
    int categoryIndex() const { return category_; }
    void setCategoryIndex(int index);
    const QString &serviceLabel() const { return serviceLabel_; }
    void setServiceLabel(const QString &text);
    QString dateText() const;
    QDate earliest() const;
    // Derived from earliest(), so both ends move together when the day changes. From 29 February
    // 2028 it gives 28 February 2033, as addYears() falls back to the last valid day.
    QDate latest() const { return earliest().addYears(5); }
    // The chosen date, or the earliest allowed one while nothing is chosen; reading it does not
    // make a choice.
    QDate startDate() const { return date_.value_or(earliest()); }
    void setDate(const QDate &date);
    QList<OrderedJson> eligibleAccounts() const;
    QVariantList accountValues() const;
    // Row of the chosen account in accountValues(), or -1 when none is chosen or the chosen one is
    // no longer listed.
    int accountIndex() const;
    void setAccountIndex(int index);
    int currencyIndex() const { return currency_ == u"CDF" ? 1 : 0; }
    void setCurrencyIndex(int index);
    const QString &total() const { return total_; }
    void setTotal(const QString &text);
    const QString &deposit() const { return deposit_; }
    void setDeposit(const QString &text);
    const QString &terms() const { return terms_; }
    void setTerms(const QString &text);
    const QString &labelError() const { return labelError_; }
    const QString &totalError() const { return totalError_; }
    const QString &depositError() const { return depositError_; }
    const QString &termsError() const { return termsError_; }
    QString errorText() const { return error_.value_or(QString()); }
    // pending_ locks the form beyond the request itself: after an unclear failure sending_ is
    // false again, yet the fields must still match the body that may have been accepted.
    bool editable() const { return isCurrent() && !sending_ && !pending_; }
    bool sending() const { return sending_; }
    QString submitText() const
    {
        // pending_ is set before the request starts, so the checking text already shows while the
        // first request is running.
        return pending_ ? QStringLiteral("Vérifier l’envoi") : QStringLiteral("Envoyer la proposition");
    }
    bool datePickerOpen() const { return datePickerOpen_; }
    // The frozen body, empty until a proposal has passed the checks and again after a definitive
    // refusal.
    const std::optional<OrderedJson> &pendingBody() const { return pending_; }

    Q_INVOKABLE void chooseContact();
    Q_INVOKABLE void chooseDate();
    // The picker's answer (an invalid date: closed without a choice).
    Q_INVOKABLE void datePicked(const QDate &date);
    Q_INVOKABLE void submit();

    // Does the work of submit() and can be awaited. It returns at once when the form is not
    // current or a request is already running.
    QCoro::Task<void> send();

Q_SIGNALS:
    // Emitted only if the form is still current when the service answers. The key is the one the
    // request was made under, copied before the await.
    void created(const QString &key, const QString &reservationId);

private:
    // Refreshes all four field errors at once, so the person sees every problem in one pass, and
    // returns true when none is left.
    bool validate();
    // True only while an answer is awaited; a body kept after an unclear failure does not count.
    bool requestOnItsWay() const override { return sending_; }

    // Not owned: the form never deletes it, and it has to stay alive for as long as send() may
    // call it.
    ReservationService *service_ = nullptr;
    // Owned here and lent to the contact picker as a plain pointer; null when the context has no
    // client.
    std::unique_ptr<RentalService> contacts_;
    std::optional<RentContact> customer_;
    int category_ = 0;
    QString serviceLabel_;
    std::optional<QDate> date_;
    // The account's id rather than its row, because the eligible list is rebuilt at each read.
    std::optional<QString> accountId_;
    QString currency_ = QStringLiteral("USD");
    // The total and deposit are kept as filtered text, not as numbers; they are parsed when
    // checked and when sent.
    QString total_;
    QString deposit_;
    QString terms_;
    QString labelError_;
    QString totalError_;
    QString depositError_;
    QString termsError_;
    // Message for the form as a whole, apart from the field errors. It is cleared when a request
    // starts, not when a field is edited.
    std::optional<QString> error_;
    QString key_; // the notices' key of the request being made
    // Set once the checks pass and reset only by a definitive refusal. While it holds a body,
    // send() repeats that body instead of reading the fields.
    std::optional<OrderedJson> pending_;
    bool sending_ = false;
    bool datePickerOpen_ = false;
};
