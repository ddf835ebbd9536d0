/*
 * Builds the JSON fed to the client and puts three routes on the fake service: the reservation's
 * detail, its deposit quote and the deposit's confirmation. The routes meet in `served`: the
 * detail answers whatever it holds at that moment, and a confirmation replaces it with the
 * reserved booking at version 3, so a read after the payment sees the paid state. Ids and amounts
 * agree between the record, the quote and the confirmation answer, and a change to one has to be
 * carried to the others. Tests make their cases by overwriting one key of a returned object or by
 * assigning `served`.
 */
#pragma once

// The reservation pages' world over the fake wallet service: the savings
// pages' signed-in user-1 and accounts, one proposal to user-1 as customer
// (deposit 40 of 100 USD), its deposit quote and the payment's confirmation
// (one execution per idempotency key).

#include "app/personal/rentals/booking_fixture.h"

#include <QJsonArray>

namespace ReservationsFixture {

inline const QString reservationId = QStringLiteral("9d2c4b6a-1e3f-4a5b-8c7d-6e5f4a3b2c1d");
inline const QString depositId = QStringLiteral("1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
inline const QString balanceId = QStringLiteral("2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e");
inline const QString operationId = QStringLiteral("3f2b8c1d-6e4a-4b7c-9d8e-1a2b3c4d5e6f");
// Sixty-four lower-case hex digits: the quote's reader is tested to refuse the same id in upper
// case.
inline const QString quoteId = QStringLiteral("fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210");
// Shared by the record and the quote, because `matches` refuses a quote whose terms differ from
// the reservation's.
inline const QString terms = QStringLiteral("Acompte remboursé jusqu’à 30 jours avant la date.");

// Any status other than "proposed" takes the paid branch: the deposit is paid and 100 - 40 = 60
// remains. The version does not follow the status, so callers asking for "reserved" also pass 3.
inline QJsonObject reservation(const QString &role = QStringLiteral("customer"), const QString &status = QStringLiteral("proposed"),
                               int version = 2)
{
    const bool proposed = status == u"proposed";
    // At most one payment is payable at a time, and only by the customer: the deposit while
    // proposed, the balance afterwards. The deposit's paid time is 23:30 UTC on 10 December, late
    // enough for the pages to show 11 December.
    return QJsonObject{
        {"reservation_id", reservationId},
        {"my_role", role},
        {"category", "venue"},
        {"status", status},
        {"version", version},
        {"service_label", "Salle des fêtes Gombe"},
        {"booking_date", "2027-02-05"},
        {"balance_due_date", "2027-01-29"},
        {"currency", "USD"},
        {"total_amount", "100.0000"},
        {"deposit_amount", "40.0000"},
        {"remaining_amount", proposed ? "100.0000" : "60.0000"},
        {"date_available", true},
        {"booking_date_passed", false},
        {"cancellation_terms", terms},
        {"provider_display_name", "Amani Mukendi"},
        {"customer_display_name", "Bintou Kalala"},
        {"receiving_account_masked", "Money ••••0017"},
        {"payments",
         QJsonArray{proposed ? QJsonObject{{"payment_id", depositId}, {"payment_stage", "deposit"}, {"amount", "40.0000"},
                                           {"can_pay", role == u"customer"}, {"status", "due"}}
                             : QJsonObject{{"payment_id", depositId}, {"payment_stage", "deposit"}, {"amount", "40.0000"},
                                           {"can_pay", false}, {"status", "paid"}, {"reference", operationId},
                                           {"paid_at", "2026-12-10T23:30:00Z"}},
                    QJsonObject{{"payment_id", balanceId}, {"payment_stage", "balance"}, {"amount", "60.0000"},
                                {"can_pay", !proposed && role == u"customer"}, {"status", "due"}}}}};
}

// The amounts must add up, 40.0000 + 0.4000 = 40.4000, and `remaining_amount` is what is left
// after this payment, 60, not the proposal's 100. The expiry is turned to UTC before it is written
// as text.
inline QJsonObject quote(const QDateTime &expires)
{
    return QJsonObject{{"quote_id", quoteId},
                       {"quote_type", "reservation_pay"},
                       {"reservation_id", reservationId},
                       {"payment_id", depositId},
                       {"payment_stage", "deposit"},
                       {"source_account_id", "acc-01"},
                       {"amount", "40.0000"},
                       {"fee_amount", "0.4000"},
                       {"total_debited", "40.4000"},
                       {"currency", "USD"},
                       {"provider_display_name", "Amani Mukendi"},
                       {"receiving_account_masked", "Money ••••0017"},
                       {"booking_date", "2027-02-05"},
                       {"balance_due_date", "2027-01-29"},
                       {"cancellation_terms", terms},
                       {"remaining_amount", "60.0000"},
                       {"expires_at", expires.toUTC().toString(Qt::ISODate)}};
}

// The handlers capture `this`, so a World has to stay at its address for as long as requests can
// arrive.
struct World : BookingFixture::World {
    World()
    {
        f.service().on("GET", "/v1/reservations/" + reservationId.toUtf8(), [this](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"reservation", served}});
        });
        serveQuote("/v1/reservations/" + reservationId.toUtf8() + "/payments/deposit/quote", quote);
        f.service().on("POST", "/v1/reservations/" + reservationId.toUtf8() + "/payments/deposit/confirm",
                       [this](const RecordedRequest &request) {
                           const QJsonObject body = request.json();
                           const QString key = body.value("idempotency_key").toString();
                           // Counts the requests that reach this handler and keeps their bodies,
                           // so a test can tell one payment from two.
                           ++executions;
                           confirmBodies.append(body);
                           const QJsonObject answer{{"success", true},          {"status", "paid"},
                                                    {"reservation_id", reservationId}, {"payment_id", depositId},
                                                    {"payment_stage", "deposit"}, {"source_account_id", "acc-01"},
                                                    {"operation_id", operationId}, {"reference", operationId},
                                                    {"amount", "40.0000"},       {"fee_amount", "0.4000"},
                                                    {"total_debited", "40.4000"}, {"currency", "USD"},
                                                    {"remaining_amount", "60.0000"}, {"booking_status", "reserved"}};
                           f.desk.answers.insert(key, answer);
                           // From here on the detail route answers the reserved booking, which is
                           // how a reload learns of the payment.
                           served = reservation(QStringLiteral("customer"), QStringLiteral("reserved"), 3);
                           return FakeResponse::json(answer);
                       });
    }

    // Initialised before the constructor's body runs, so the handlers registered there start from
    // the customer's proposal at version 2.
    QJsonObject served = reservation();
    int executions = 0;
};

} // namespace ReservationsFixture
