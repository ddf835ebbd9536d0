/*
 * Exposes the invitation form to QML as properties that share one `changed` signal, so a single
 * emission refreshes values, errors and button state together. Most of what the page reads is
 * computed on demand from a few stored fields. `body_` and `submitting_` together decide whether
 * input is accepted and what the button offers.
 */
#pragma once

// The landlord's invitation of a tenant: the tenant among his contacts,
// the account that receives the rent, the dwelling, the currency, the
// monthly rent, the first month and the due day, sent once under one
// idempotency key. A definite refusal unlocks the fields and draws a new
// key; any other failure keeps the prepared body and its key, the fields
// stay locked and "Réessayer" sends the same request again.

#include "client/json/ordered_json.h"
#include "personal/contacts/rent_contact.h"
#include "personal/rentals/booking_form_state.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class RentalService;


// The base class supplies the context, the actor, the contact picker and the `changed` signal that
// the properties name. Instances come from C++ because QML cannot create them.
class RentalInvitationState : public BookingFormState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par la page des loyers")
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    Q_PROPERTY(QString rent READ rent WRITE setRent NOTIFY changed)
    Q_PROPERTY(QString firstMonth READ firstMonth WRITE setFirstMonth NOTIFY changed)
    Q_PROPERTY(QString dueDay READ dueDay WRITE setDueDay NOTIFY changed)
    Q_PROPERTY(int currencyIndex READ currencyIndex WRITE setCurrencyIndex NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accountValues NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex WRITE setAccountIndex NOTIFY changed)
    Q_PROPERTY(bool noAccount READ noAccount NOTIFY changed)
    Q_PROPERTY(QString tenantText READ tenantText NOTIFY changed)
    Q_PROPERTY(bool editable READ editable NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool kept READ kept NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int errorTone READ errorTone NOTIFY changed)
    Q_PROPERTY(QString accountError READ accountError NOTIFY changed)
    Q_PROPERTY(QString labelError READ labelError NOTIFY changed)
    Q_PROPERTY(QString rentError READ rentError NOTIFY changed)
    Q_PROPERTY(QString monthError READ monthError NOTIFY changed)
    Q_PROPERTY(QString dayError READ dayError NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    // Shown when a failure is not a `WalletException` and so has no message of its own to give.
    static inline const QString genericText =
        QStringLiteral("Cette action n’a pas pu être confirmée. Actualisez pour vérifier.");

    // `service` is kept as a plain pointer and not owned; it must outlive the form and a request
    // still under way.
    RentalInvitationState(BookingContext context, QString actorId, std::function<bool()> scopeCurrent,
                          RentalService *service, QObject *parent);
    ~RentalInvitationState() override;

    const QString &label() const { return label_; }
    void setLabel(const QString &text);
    const QString &rent() const { return rent_; }
    void setRent(const QString &text);
    const QString &firstMonth() const { return firstMonth_; }
    void setFirstMonth(const QString &text);
    const QString &dueDay() const { return dueDay_; }
    void setDueDay(const QString &text);
    // Index 0 is USD and 1 is CDF; the page's list of currencies must keep that order.
    int currencyIndex() const { return currency_ == u"CDF" ? 1 : 0; }
    void setCurrencyIndex(int index);
    QList<OrderedJson> eligibleAccounts() const;
    QVariantList accountValues() const;
    int accountIndex() const;
    void setAccountIndex(int index);
    bool noAccount() const { return eligibleAccounts().isEmpty(); }
    std::optional<QString> selectedAccountId() const;
    QString tenantText() const;
    void setTenant(const RentContact &contact);
    // Both tests matter: after an unsettled failure `submitting_` is false again, yet `body_`
    // still locks the fields.
    bool editable() const { return !body_ && !submitting_; }
    bool submitting() const { return submitting_; }
    // Also true during the first sending, since the body is stored before the request leaves.
    bool kept() const { return body_.has_value(); }
    QString errorText() const { return error_.value_or(QString()); }
    int errorTone() const;
    const QString &accountError() const { return accountError_; }
    const QString &labelError() const { return labelError_; }
    const QString &rentError() const { return rentError_; }
    const QString &monthError() const { return monthError_; }
    const QString &dayError() const { return dayError_; }
    QString submitText() const;
    bool canSubmit() const;
    // Empty until a submission passes its checks, and again after a definite refusal. The
    // reference is valid only as long as the form.
    const std::optional<OrderedJson> &preparedBody() const { return body_; }

    Q_INVOKABLE void chooseTenant();
    Q_INVOKABLE void submit();

    // The awaitable form of `submit`, for callers that need to know when the attempt has ended.
    // Failures are put into `errorText` and not thrown.
    QCoro::Task<void> send();

Q_SIGNALS:
    // Emitted only if the page is still current when the answer arrives. `key` is the one the
    // attempt was sent under, so a listener can match its notices.
    void created(const QString &key, const QString &rentalId);

private:
    // Rewrites the five field errors at each call, so a corrected field loses its old message.
    bool validate();
    // True only while an answer is awaited; a body kept for a retry does not count.
    bool requestOnItsWay() const override { return submitting_; }

    RentalService *service_ = nullptr;
    QString label_;
    QString rent_;
    QString firstMonth_;
    QString dueDay_ = QStringLiteral("1");
    QString currency_ = QStringLiteral("USD");
    std::optional<RentContact> tenant_;
    // Empty until the user picks an account; until then the selection follows the provider's
    // source account.
    std::optional<QString> chosenAccount_;
    QString key_; // the notices' key of the request being made
    // The exact content to send again. It must change together with `key_`: a new body under an
    // old key would mix two requests.
    std::optional<OrderedJson> body_;
    // The outcome of the last attempt, apart from the field errors below; it is cleared when a new
    // attempt starts.
    std::optional<QString> error_;
    QString accountError_;
    QString labelError_;
    QString rentError_;
    QString monthError_;
    QString dayError_;
    bool submitting_ = false;
};
