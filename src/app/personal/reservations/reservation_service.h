#pragma once

// The client of the service's reservations. No state: every operation
// takes the acting user first and is sent with the actor check. What it
// cannot read becomes one incomplete-information message; the service's
// refusals keep their text, code and status. Paying is a financial intent.

#include "personal/reservations/reservation_records.h"

#include <QCoroTask>

class HttpClient;

class ReservationService
{
public:
    static constexpr int page = 24;
    static inline const QString incompleteText =
        QStringLiteral("Informations de réservation incomplètes. Actualisez pour vérifier.");
    static inline const QString unconfirmedText =
        QStringLiteral("Le résultat est indisponible. Vérifiez la réservation avant de recommencer.");

    explicit ReservationService(HttpClient &client);

    QCoro::Task<ReservationPage> list(QString actorId, ReservationRole role, int offset);
    QCoro::Task<Reservation> detail(QString actorId, QString reservationId);
    QCoro::Task<Reservation> create(QString actorId, OrderedJson body, QString idempotencyKey);
    // Withdraws (provider) or declines (customer) against its version.
    QCoro::Task<Reservation> close(QString actorId, Reservation reservation, QString idempotencyKey);
    QCoro::Task<ReservationQuote> quote(QString actorId, Reservation reservation, ReservationPayment payment,
                                        QString sourceAccountId);

    static QString path(const QString &reservationId);
    // A reservation of an answer; whatever does not read is the incomplete error.
    static Reservation parse(const OrderedJson &value);

private:
    QCoro::Task<OrderedJson> send(QByteArray method, QString actorId, QString path, OrderedJson query,
                                  std::optional<OrderedJson> body);

    HttpClient &client_;
};
