/*
 * Builds the JSON answers that the network page reads and serves them from a struct the test can
 * edit. serveNetwork installs three GET routes that look through a Network pointer at each
 * request, so changing a list changes the next answer. The struct must therefore stay at the same
 * address for as long as the service may be asked. The quote and the issued transfer are plain
 * bodies that a test registers itself on the POST routes it needs.
 */
#pragma once

// The cash-point network of Cabine Matonge over the fake wallet service:
// its own point, points of other cash points (one of Matonge itself, one
// closed to cash transfers), a pending availability request and transfers
// on both sides.

#include "../cashpointdesk/cabine_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace CabineNetworkFixture {

using CabineFixture::matonge;

inline const QString lemba = QStringLiteral("9b2e7c10-0001-4a00-8000-00000000a001");
inline const QString paidTransfer = QStringLiteral("6f9619ff-8b86-4d11-b42d-00c04fc964ff");

// The id also ends the name, so point L1 reads "Matonge L1" wherever a test compares a label.
inline QJsonObject ownPoint(const QString &id, const QString &hours, bool enabled = true)
{
    return {{"location_id", id},          {"location_name", "Matonge " + id}, {"agency_id", matonge},
            {"city", "Kinshasa"},         {"cash_transfer_enabled", enabled}, {"opening_hours", hours}};
}

// Of the four elements only D1 can be a destination: D2 belongs to matonge itself, D3 carries its
// flag as the text "true" instead of a boolean, and the last is not an object.
inline QJsonArray directoryRows()
{
    return {QJsonObject{{"location_id", "D1"}, {"location_name", "Lemba Terminus"}, {"agency_id", lemba},
                        {"city", "Kinshasa"}, {"cash_transfer_enabled", true}},
            QJsonObject{{"location_id", "D2"}, {"agency_name", "Cabine Matonge"}, {"agency_id", matonge},
                        {"city", "Kinshasa"}, {"cash_transfer_enabled", true}},
            QJsonObject{{"location_id", "D3"}, {"location_name", "Lemba Marché"}, {"agency_id", lemba},
                        {"city", "Kinshasa"}, {"cash_transfer_enabled", "true"}},
            QJsonValue(QStringLiteral("not a row"))};
}

inline QJsonObject transferRow(const QString &id, const QString &side, const QString &state,
                               const QJsonObject &extra = {})
{
    QJsonObject row{{"transfer_id", id},         {"side", side},           {"state", state},
                    {"sender_name", "Amani K."}, {"recipient_name", "Bintou L."}, {"amount", "100"},
                    {"total_cash", "102.50"},    {"currency", "USD"},      {"origin_name", "Matonge"},
                    {"destination_name", "Lemba Terminus"}};
    // Inserted after the defaults, so a key in extra replaces the default of the same name as well
    // as adding new ones.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

struct Network {
    QJsonArray own{ownPoint("L1", "Lun-Sam 8h-18h")};
    QJsonArray found = directoryRows();
    // The has_more flag of the destination list; the answer for the page's own points does not
    // carry it.
    bool more = true;
    QJsonArray requests{QJsonObject{{"request_id", "R1"}, {"amount", "50"}, {"currency", "USD"},
                                    {"location_name", "Matonge L1"}, {"state", "pending"}}};
    QJsonArray transfers{transferRow("T1", "destination", "funded"),
                         transferRow(paidTransfer, "destination", "paid", {{"settled_at", "2026-03-07T10:00:00Z"}})};
};

// Serves the network's reads from `network`, which the test may change.
inline void serveNetwork(FakeWalletService &service, Network *network)
{
    service.on("GET", "/v1/cabine-network/operator/directory", [network](const RecordedRequest &request) {
        // One path serves two lists, told apart by own=1 in the query.
        if (request.query().queryItemValue("own") == u"1")
            return FakeResponse::json({{"success", true}, {"locations", network->own}});
        return FakeResponse::json({{"success", true}, {"locations", network->found}, {"has_more", network->more}});
    });
    service.on("GET", "/v1/cabine-network/operator/availability", [network](const RecordedRequest &) {
        return FakeResponse::json({{"success", true}, {"requests", network->requests}});
    });
    service.on("GET", "/v1/cabine-network/operator/transfers", [network](const RecordedRequest &) {
        return FakeResponse::json({{"success", true}, {"transfers", network->transfers}});
    });
}

// The figures agree with one another: 100.00 plus the 2.50 fee is the 102.50 to collect.
inline QJsonObject networkQuoteAnswer()
{
    return {{"success", true}, {"quote_id", "Q-77"}, {"recipient_name", "Bintou L."}, {"amount", "100.00"},
            {"fee", "2.50"},   {"total_cash", "102.50"}, {"currency", "USD"}};
}

inline QJsonObject issuedTransfer()
{
    return {{"success", true},       {"state", "funded"},          {"amount", "100.00"},
            {"currency", "USD"},     {"transfer_id", "T-9"},       {"destination_name", "Lemba Terminus"},
            {"pickup_code", "483920"}, {"expires_at", "2026-03-08T09:30:00Z"}};
}

} // namespace CabineNetworkFixture
