/*
 * Builds canned JSON answers and registers them on a fake service, so that a test can load an
 * agency desk without a real backend. The row and dashboard builders return plain objects, and
 * serve() binds them to their paths. Those replies are fixed when serve() runs; the quote alone is
 * computed from each request. Tests call serve() first and then register their own answers, which
 * take over for the same path.
 */
#pragma once

// The agency desk over the fake wallet service: user-1 signed in with a
// transaction PIN, two agencies (Agence Gombe active in CDF, a second one
// waiting for its approval) and Gombe's dashboard.

#include "../../personal/payments/payments_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace AgencyFixture {

inline const QString gombe = QStringLiteral("5a1c0d2e-0004-4a00-8000-000000000004");
inline const QString other = QStringLiteral("5a1c0d2e-0104-4a00-8000-000000000104");

inline QJsonObject gombeRow()
{
    // The account and registration numbers are given here and not in the dashboard's agency
    // object, so the funding dialog and subtitle checks depend on this row.
    return {{"agency_id", gombe},
            {"agency_name", "Agence Gombe"},
            {"status", "active"},
            {"capital_currency", "CDF"},
            {"balance_currency", "cdf"},
            {"current_balance", "95.0000"},
            {"zorvane_account_number", "243000000000044"},
            {"registration_number", "RCCM-KIN-44"}};
}

inline QJsonObject otherRow()
{
    return {{"agency_id", other}, {"agency_name", "Agence Limete"}, {"status", "pending_approval"}};
}

inline QJsonObject dashboard()
{
    // Taken from the real clock because the tests pass the current time as "now": the label stays
    // "Il y a 3h" whatever day they run.
    const QString threeHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODate);
    // Amounts come both as numbers and as strings, so both forms get parsed. The second record has
    // no created_at, and its time label is expected to be empty.
    QJsonArray transfers{QJsonObject{{"recipient_name", "Bintou Kalala"}, {"amount", 25}, {"currency", "USD"},
                                     {"status", "paid"}, {"operation_kind", "agency_transfer"},
                                     {"created_at", threeHoursAgo}},
                         QJsonObject{{"sender_first_name", "Amani"}, {"amount", "10"}, {"status", "pending"},
                                     {"operation_kind", "international_transfer"}, {"reference", "3F2A9C01"},
                                     {"fee_amount", "0.2500"}, {"destination_country", "BE"},
                                     {"destination_city", "Bruxelles"}}};
    // Brings the list to six, one more than the overview's five. Odd i gives "failed" (1 and 3),
    // so that filter finds two.
    for (int i = 0; i < 4; ++i)
        transfers.append(QJsonObject{{"recipient_name", QStringLiteral("Client %1").arg(i)}, {"amount", 5 + i},
                                     {"status", i % 2 ? "failed" : "issued"}});
    // The agency's own balance (95) differs on purpose from the CDF entry (50000), which shows
    // which one the screen used. L2 has no location_name, to exercise the fallback name.
    return {{"success", true},
            {"agency", QJsonObject{{"agency_id", gombe},
                                   {"agency_name", "Agence Gombe"},
                                   {"status", "active"},
                                   {"balance_currency", "cdf"},
                                   {"current_balance", 95}}},
            {"summary", QJsonObject{{"total_transfers", 12}, {"total_amount", "2345678"}, {"agency_fees", 1500},
                                    {"zorvane_fees", 999.5}, {"pending_amount", 5}}},
            {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", 80}},
                                    QJsonObject{{"currency", "CDF"}, {"balance", "50000"}}}},
            {"locations", QJsonArray{QJsonObject{{"location_id", "L1"}, {"location_name", "Gombe centre"},
                                                 {"city", "Kinshasa"}, {"is_active", 1}},
                                     QJsonObject{{"location_id", "L2"}, {"address_line", "Av. du Commerce"},
                                                 {"is_active", false}}}},
            {"routes", QJsonArray{QJsonObject{{"origin_city", "Kinshasa"}, {"destination_city", "Kampala"},
                                              {"agency_fee_percent", 0.015}, {"zorvane_fee_percent", 0},
                                              {"currency", "USD"}}}},
            {"recent_transfers", transfers}};
}

// The international transfer's quote: the amount asked, a fee of 2.5 %
// (rounded up to the cent) paid by the sender.
inline FakeResponse intlQuote(const RecordedRequest &request)
{
    const QByteArray body = request.body;
    // 9 is the length of "amount": with its quotes and colon. The amount must be followed by a
    // comma, since the text is cut there.
    const qsizetype at = body.indexOf("\"amount\":") + 9;
    const QString amount = QString::fromLatin1(body.mid(at, body.indexOf(',', at) - at));
    // Ten-thousandths of a unit, rounded to absorb the error of the double: 1250.5000 becomes
    // 12505000.
    const qint64 units = qRound64(amount.toDouble() * 10000);
    // For 12505000 the first division gives 312625 (31.2625), the second lifts it to 312700, a fee
    // of 31.27 and a total of 1281.77.
    const qint64 fee = ((units * 25 + 999) / 1000 + 99) / 100 * 100; // rounded up to the cent
    // The remainder is padded to four digits, so 6300 reads 0.6300 and not 0.630 or 0.63.
    const auto text = [](qint64 v) { return QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000, 4, 10, QLatin1Char('0')); };
    return FakeResponse::json({{"success", true}, {"amount", text(units)}, {"fee_amount", text(fee)},
                               {"total_amount", text(units + fee)}, {"currency", "USD"}, {"fee_payer", "sender"}});
}

inline void serve(FakeWalletService &service, bool two = true)
{
    service.on("POST", "/v1/agency/international-transfer/quote", intlQuote);
    QJsonArray rows{gombeRow()};
    if (two)
        rows.append(otherRow());
    service.on("GET", "/v1/agency/my-agencies", FakeResponse::json({{"success", true}, {"agencies", rows}}));
    service.on("GET", "/v1/agency/dashboard", FakeResponse::json(dashboard()));
    // Empty here: the one route the tests read is carried by the dashboard answer.
    service.on("GET", "/v1/agency/routes", FakeResponse::json({{"success", true}, {"routes", QJsonArray()}}));
    service.on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
}

} // namespace AgencyFixture
