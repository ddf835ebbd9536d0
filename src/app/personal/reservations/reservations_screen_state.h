#pragma once

// The reservations pages: without an id the user's reservations as
// customer or provider, with one the reservation with its payments, the
// withdraw or decline decision (keyed per version) and the payment of the
// deposit or the balance: the cancellation terms accepted on the page, then
// the quote and the balance checked before the shared money step's review
// and PIN, the financial intent sent once and its outcome told once on the
// reservation with its receipt. The page is bound to the session it was built in
// (user, user type, session epoch): when any of them moves, it starts over.

#include "foundation/moneystep/money_step.h"
#include "personal/rentals/booking_page_state.h"
#include "personal/reservations/reservation_form_state.h"
#include "personal/reservations/reservation_records.h"

#include <QCoroTask>
#include <QMap>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>


class ReservationService;

class ReservationsScreenState : public BookingPageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reservationId READ reservationId WRITE setReservationId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int role READ role NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool hasReservation READ hasReservation NOTIFY changed)
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(QVariantList payments READ paymentValues NOTIFY changed)
    Q_PROPERTY(QString closeLabel READ closeLabel NOTIFY changed)
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(ReservationFormState *form READ form NOTIFY formChanged)
    // The customer accepted the cancellation terms shown: a payment starts
    // only then (its confirmation carries them as accepted).
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY changed)
    // Whether the terms are to be accepted here (a payment is offered).
    Q_PROPERTY(bool asksTerms READ asksTerms NOTIFY changed)
    // The payment's told outcome and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    static inline const QString genericText = QStringLiteral("Actualisez pour vérifier le résultat de cette demande.");
    static inline const QString accountText = QStringLiteral("Sélectionnez votre compte Money personnel.");
    static inline const QString pinText = QStringLiteral("Configurez votre PIN de transaction pour payer.");
    static inline const QString mismatchText =
        QStringLiteral("Le devis diffère de la proposition. Actualisez la réservation.");
    static inline const QString expiredText = QStringLiteral("Le devis a expiré. Demandez un nouveau devis.");
    static inline const QString pinStaleText = QStringLiteral("Le devis ou le compte a changé.");
    static inline const QString paidText = QStringLiteral("Paiement confirmé. Consultez le reçu dans la réservation.");
    static inline const QString termsText = QStringLiteral("Acceptez les conditions d’annulation pour payer.");
    static inline const QString proposedText =
        QStringLiteral("Proposition envoyée. Le client peut consulter les conditions.");

    explicit ReservationsScreenState(QObject *parent = nullptr);
    ReservationsScreenState(BookingContext context, QObject *parent = nullptr);
    ~ReservationsScreenState() override;

    const QString &reservationId() const { return itemId(); }
    void setReservationId(const QString &id) { setItemId(id); }
    QString title() const { return isDetail() ? QStringLiteral("Réservation") : QStringLiteral("Réservations"); }
    int role() const { return int(role_); }
    QVariantList rows() const;
    const QList<Reservation> &reservations() const { return rows_; }
    QString emptyText() const;
    bool hasReservation() const { return reservation_.has_value(); }
    const std::optional<Reservation> &reservation() const { return reservation_; }
    QVariantMap card() const;
    QVariantList paymentValues() const;
    QString closeLabel() const;
    bool actionsEnabled() const { return !busy_ && !loading_ && !error_; }
    ReservationFormState *form() const { return form_; }
    bool termsAccepted() const { return termsAccepted_; }
    void setTermsAccepted(bool accepted);
    bool asksTerms() const;
    MoneyStepOutcome *outcome() const { return outcome_; }

    Q_INVOKABLE void selectRole(int role);
    Q_INVOKABLE QString reservationRoute(const QString &id) const;
    Q_INVOKABLE void closeProposal();
    Q_INVOKABLE void pay(int index);
    Q_INVOKABLE void propose();
    Q_INVOKABLE void closeForm();

    QCoro::Task<void> close();
    QCoro::Task<void> payStage(ReservationPayment payment);

protected:
    QCoro::Task<void> loadPage(bool append, QString actor, std::function<bool()> still) override;
    void clearPage() override;

Q_SIGNALS:
    void formChanged();

private:
    ReservationService &service();
    void proposed(const QString &key, const QString &reservationId);
    MoneyStep paymentStep(const ReservationQuote &quote, const Reservation &reservation, const Payment &payment);

    std::unique_ptr<ReservationService> service_;
    ReservationFormState *form_ = nullptr;
    ReservationRole role_ = ReservationRole::customer;
    QList<Reservation> rows_;
    std::optional<Reservation> reservation_;
    QMap<qint64, QString> closeKeys_;
    MoneyStepOutcome *outcome_ = nullptr;
    bool termsAccepted_ = false;
};
