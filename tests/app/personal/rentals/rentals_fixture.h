/*
 * Keeps a rental server's state in memory for page tests: JSON builders give an agreement, an
 * installment and a quote that agree on ids, amounts and month, and the world's constructor puts
 * them behind routes. The read routes take their fields at request time, so a test changes an
 * answer by assigning a field before the page asks. Confirming a payment records the body, counts
 * it under its idempotency key and files the answer on the shared desk under that key. It does not
 * change the served agreement or installments; a test that needs a paid row afterwards sets it.
 */
#pragma once

// The rent pages' world over the fake wallet service: the savings pages'
// signed-in user-1 with two personal accounts and an enterprise one, the
// financial-intent holder and its status route, plus one agreement of
// user-1 as tenant with an installment due, its quote, and the payment's
// confirmation (one execution per idempotency key).

#include "app/personal/rentals/booking_fixture.h"

#include <QJsonArray>

namespace RentalsFixture {

inline const QString rentalId = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
inline const QString installmentId = QStringLiteral("5b3f1e2a-9c1d-4e5f-8a7b-6c5d4e3f2a1b");
inline const QString operationId = QStringLiteral("3f2b8c1d-6e4a-4b7c-9d8e-1a2b3c4d5e6f");
inline const QString quoteId = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

inline QJsonObject agreement(const QString &role = QStringLiteral("tenant"), const QString &status = QStringLiteral("active"),
                             int version = 3)
{
    return QJsonObject{{"rental_id", rentalId},
                       {"my_role", role},
                       {"status", status},
                       {"version", version},
                       {"unit_label", "Appartement 2B, avenue Kasa-Vubu"},
                       {"amount", "250.0000"},
                       {"currency", "USD"},
                       {"starts_month", "2026-11"},
                       {"due_day", 5},
                       {"landlord_display_name", "Amani Mukendi"},
                       {"tenant_display_name", "Bintou Kalala"},
                       {"receiving_account_masked", "Money ••••0017"}};
}

inline QJsonObject installment(bool paid = false)
{
    // Status and can_pay flip together, so a paid row never offers payment.
    QJsonObject row{{"period", "2026-12"}, {"due_on", "2026-12-05"}, {"amount", "250.0000"}, {"currency", "USD"},
                    {"status", paid ? "paid" : "unpaid"}, {"can_pay", !paid}, {"installment_id", installmentId}};
    // The reference and time exist on paid rows alone. The time is 23:30 UTC on 3 December, which
    // is already 4 December in Kinshasa, one hour ahead.
    if (paid) {
        row.insert("reference", operationId);
        row.insert("paid_at", "2026-12-03T23:30:00Z");
    }
    return row;
}

inline QJsonObject quote(const QDateTime &expires)
{
    // The sum must hold for the client to accept the quote: 250.0000 plus 2.5000 gives 252.5000. A
    // test that changes one amount has to change the total with it.
    return QJsonObject{{"quote_id", quoteId},
                       {"quote_type", "rent_pay"},
                       {"rental_id", rentalId},
                       {"installment_id", installmentId},
                       {"period", "2026-12"},
                       {"due_on", "2026-12-05"},
                       {"source_account_id", "acc-01"},
                       {"amount", "250.0000"},
                       {"fee_amount", "2.5000"},
                       {"total_debited", "252.5000"},
                       {"currency", "USD"},
                       {"landlord_display_name", "Amani Mukendi"},
                       {"receiving_account_masked", "Money ••••0017"},
                       {"expires_at", expires.toUTC().toString(Qt::ISODate)}};
}

struct World : BookingFixture::World {
    World()
    {
        // The receipt is a paid installment row with the operation and amounts added, so its
        // reference and operation_id are the same id.
        QJsonObject receipt = installment(true);
        receipt.insert("success", true);
        receipt.insert("rental_id", rentalId);
        receipt.insert("source_account_id", "acc-01");
        receipt.insert("operation_id", operationId);
        receipt.insert("fee_amount", "2.5000");
        receipt.insert("total_debited", "252.5000");
        confirmAnswer = receipt;
        // The handlers capture this, so the world must stay at one address while its routes can be
        // called.
        f.service().on("GET", "/v1/rentals/" + rentalId.toUtf8(),
                       [this](const RecordedRequest &) { return FakeResponse::json({{"success", true}, {"rental", served}}); });
        f.service().on("GET", "/v1/rentals/" + rentalId.toUtf8() + "/installments", [this](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"installments", installments}, {"has_more", false}});
        });
        serveQuote("/v1/rentals/" + rentalId.toUtf8() + "/installments/2026-12/payment/quote", quote);
        f.service().on("POST", "/v1/rentals/" + rentalId.toUtf8() + "/installments/2026-12/payment/confirm",
                       [this](const RecordedRequest &request) {
                           const QJsonObject body = request.json();
                           const QString key = body.value("idempotency_key").toString();
                           ++executions[key];
                           confirmBodies.append(body);
                           // Files exactly what the response returns, so an answer looked up by
                           // key agrees with it; a repeated key overwrites the entry.
                           f.desk.answers.insert(key, confirmAnswer);
                           return FakeResponse::json(confirmAnswer);
                       });
    }

    int totalExecutions() const
    {
        // Sums posts over all keys: two under one key and one under another give 3.
        int n = 0;
        for (int v : executions)
            n += v;
        return n;
    }

    QJsonObject served = agreement();
    QJsonArray installments{installment()};
    QJsonObject confirmAnswer;
    QHash<QString, int> executions;
};

} // namespace RentalsFixture
