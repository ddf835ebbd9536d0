/*
 * Builds canned JSON for the airtime routes, on which the tests lay their own variations. serve()
 * registers the GET answers on the fake service and has to run before a page state makes its first
 * reads; registering a route again puts a test's own answer in its place. The POST routes are left
 * to the tests, which pass quoteAnswer() for the quote. The shared ids tie the pieces together:
 * the cash point list, the offers and the quote must name the same ones for a purchase to go
 * through. personalAccounts() travels apart from the service, as an object property.
 */
#pragma once

// The airtime service over the fake wallet service: a catalog that is on, a
// configured policy, Cabine Matonge with a CDF free-credit offer and a USD
// bundle, one pending order of user-1, and user-1's personal Money account.

#include "../payments/payments_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace AirtimeFixture {

// The ids must stay distinct, because the tests tell a right id from a wrong one by comparing
// them; the bundle's id also serves as a well-formed but wrong cash point.
inline const QString cabine = QStringLiteral("0b7c2f4e-1a3d-4c5e-9f60-7a8b9c0d1e2f");
inline const QString freeOffer = QStringLiteral("1c8d3a5f-2b4e-4d6f-8a71-8b9cad1e2f30");
inline const QString bundle = QStringLiteral("2d9e4b60-3c5f-4e70-9b82-9cadbe2f3041");
inline const QString order = QStringLiteral("3eaf5c71-4d60-4f81-8c93-adbecf304152");
inline const QString quote = QStringLiteral("4fb06d82-5e71-4092-9da4-becfd0415263");

// One offer per currency, so choosing a currency leaves exactly one in the list. The free credit
// carries a range, 500 to 100000, which the amount tests lean on (100001 is refused); the bundle
// has a fixed price instead.
inline QJsonObject offers()
{
    return {{"success", true},
            {"has_more", false},
            {"offers",
             QJsonArray{QJsonObject{{"offer_id", freeOffer}, {"offer_name", "Crédit Vodacom"}, {"provider", "vodacom"},
                                    {"product_type", "free_credit"}, {"currency", "CDF"},
                                    {"min_amount", "500.0000"}, {"max_amount", "100000.0000"},
                                    {"is_available", true}, {"is_active", true}},
                        QJsonObject{{"offer_id", bundle}, {"offer_name", "Forfait Vodacom 1 Go"},
                                    {"provider", "vodacom"}, {"product_type", "internet_bundle"},
                                    {"currency", "USD"}, {"price_amount", "2.5000"}, {"content", "1 Go"},
                                    {"validity_text", "7 jours"}, {"is_available", true}, {"is_active", true}}}}};
}

// Echoes the phone, amount and currency it is given, always for the free-credit offer. The fee is
// zero, so the total equals the amount. The expiry is ten minutes after the call, so build the
// answer inside the test that uses it.
inline QJsonObject quoteAnswer(const QString &phone, const QString &amount, const QString &currency)
{
    return {{"success", true},
            {"data",
             QJsonObject{{"quote_id", quote}, {"fulfillment_model", "cabine"}, {"cabine_id", cabine},
                         {"offer_id", freeOffer}, {"cabine_name", "Cabine Matonge"}, {"phone_number", phone},
                         {"amount", amount}, {"currency", currency}, {"fee_amount", "0.0000"},
                         {"total_debited", amount},
                         {"expires_at", QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate)},
                         {"offer_snapshot", QJsonObject{{"offer_name", "Crédit Vodacom"}}}}}};
}

// Covers six GET routes. Five are read when the page loads; the offers are read once a cash point
// is chosen.
inline void serve(FakeWalletService &service)
{
    const QJsonObject on{{"success", true}, {"enabled", true}, {"fulfillment_model", "cabine"}};
    service.on("GET", "/v1/services/airtime/catalog", FakeResponse::json(on));
    service.on("GET", "/v1/services/airtime/capabilities", FakeResponse::json(on));
    service.on("GET", "/v1/services/airtime/listing-policy",
               FakeResponse::json({{"success", true}, {"configured", true}, {"mode", "partners_paid"}}));
    service.on("GET", "/v1/services/airtime/cabines",
               FakeResponse::json({{"success", true},
                                   {"has_more", false},
                                   {"cabines", QJsonArray{QJsonObject{{"cabine_id", cabine},
                                                                      {"cabine_name", "Cabine Matonge"},
                                                                      {"is_zorvane_cabine", false}}}}}));
    // The id is part of the path, so a test that replaces the offers has to build the same path.
    service.on("GET", "/v1/services/airtime/cabines/" + cabine.toUtf8() + "/offers", FakeResponse::json(offers()));
    // The integer revision 2 and the single "cancel" action are what the order tests compare
    // against; changing either here changes what they must expect.
    service.on("GET", "/v1/services/airtime/orders/mine",
               FakeResponse::json({{"success", true},
                                   {"has_more", false},
                                   {"orders", QJsonArray{QJsonObject{{"order_id", order},
                                                                     {"fulfillment_model", "cabine"},
                                                                     {"status", "pending"},
                                                                     {"allowed_actions", QJsonArray{"cancel"}},
                                                                     {"revision", 2},
                                                                     {"phone_number", "+243810000001"},
                                                                     {"amount", "1500.0000"},
                                                                     {"currency", "CDF"}}}}}));
}

// user-1's accounts as the money-accounts holder lists them.
inline QVariantList personalAccounts()
{
    // "acc-1" is the account a quote request must name as its source.
    return {QVariantMap{{"account_id", "acc-1"},
                        {"holder_type", "user"},
                        {"holder_id", "user-1"},
                        {"product", "money"},
                        {"status", "active"},
                        {"label", "Money"},
                        {"zorvane_account_number", "ZV-0001"},
                        {"permissions", QVariantMap{{"spend", true}}}}};
}

} // namespace AirtimeFixture
