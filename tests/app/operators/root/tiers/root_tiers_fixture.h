/*
 * Builds the JSON rows of the tier endpoints and serves them from memory to the pages under test.
 * The free functions each make one row or list, page() wraps rows in the paging fields, and World
 * registers a handler for each of the four reading routes. The accounts, approvals and premium
 * handlers read World's lists at the moment of the request, so a test that edits a list changes
 * the next answer without registering anything again; the migrations are fixed. No route that
 * writes is registered, so a test that proposes or decides adds its own to app.service().
 */
#pragma once

// The tier pages' world over the fake wallet service: root-1 signed in and
// unlocked, the root holder and the application object, and the service's
// side of the tier endpoints with a few accounts, one administrative
// request proposed by root-2, one holder request and one paid migration.

#include "app/operators/root/workspace/root_app_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace RootTiersFixture {

// Both ids have the form of a UUID, unlike the short "a1" and "ap-1" used for the other rows; the
// tier service refuses to decide a holder request whose id is not one.
inline const QString premiumId = QStringLiteral("7c1f2a90-1111-4a00-8000-000000000001");
inline const QString bintouAccount = QStringLiteral("7c1f2a90-2222-4a00-8000-000000000002");

// The holder type also picks the names: "user" gives a person without an owner name, any other
// value gives an agency with its owner.
inline QJsonObject account(const QString &id, const QString &number, const QString &tier,
                           const QString &holderType = QStringLiteral("user"), int pending = 0)
{
    return {{"account_id", id},
            {"zorvane_account_number", number},
            {"label", "Compte principal"},
            {"holder_type", holderType},
            {"holder_name", holderType == u"user" ? "Amani Mukendi" : "Kin Agence"},
            {"holder_email", "amani@demo.zorvane.cd"},
            {"owner_name", holderType == u"user" ? "" : "Joseph Ilunga"},
            {"tier_code", tier},
            {"pending_approvals_count", pending},
            {"status", "active"},
            {"registry_status", "active"},
            {"product", "money"}};
}

// The balance limit comes in different forms on purpose of coverage: with four decimals, as a
// whole number for platinum, absent for diamond and null for prestige.
inline QJsonArray catalog()
{
    return {QJsonObject{{"tier_code", "basic"}, {"tier_name", "Basic"}, {"max_wallet_balance_usd", "500.0000"}},
            QJsonObject{{"tier_code", "silver"}, {"tier_name", "Silver"}, {"max_wallet_balance_usd", "2000.0000"}},
            QJsonObject{{"tier_code", "gold"}, {"tier_name", "Gold"}, {"max_wallet_balance_usd", "10000.5000"}},
            QJsonObject{{"tier_code", "platinum"}, {"tier_name", "Platinum"}, {"max_wallet_balance_usd", "50000"}},
            QJsonObject{{"tier_code", "diamond"}, {"tier_name", "Diamant"}},
            QJsonObject{{"tier_code", "prestige"}, {"tier_name", "Prestige"}, {"max_wallet_balance_usd", QJsonValue::Null}}};
}

// An administrative change from silver to gold. The account id stands both in entity_id and in the
// payload, and the two must stay equal. Passing "root-1" as requester makes it the signed-in
// root's own request.
inline QJsonObject approval(const QString &id, const QString &accountId, const QString &requestedBy, bool canApprove = true)
{
    return {{"approval_id", id},
            {"action_key", "financial_account_tier_change"},
            {"status", "pending"},
            {"entity_id", accountId},
            {"requested_by", requestedBy},
            {"requester_email", requestedBy == u"root-1" ? "root@demo.zorvane.cd" : "root2@demo.zorvane.cd"},
            {"requested_at", "2026-12-16T09:30:00Z"},
            {"can_approve", canApprove},
            {"payload_parsed", QJsonObject{{"kind", "account_tier"},
                                           {"id", accountId},
                                           {"account_number", "243000000000017"},
                                           {"account_label", "Compte d’Amani"},
                                           {"before", QJsonObject{{"tier_code", "silver"}}},
                                           {"changes", QJsonObject{{"tier_code", "gold"}}},
                                           {"reason", "Activité commerciale justifiée."}}}};
}

// From diamond to another tier, the one starting point that the tier service accepts for a
// holder's request.
inline QJsonObject premiumRow(const QString &requester = QStringLiteral("7c1f2a90-3333-4a00-8000-000000000003"))
{
    return {{"request_id", premiumId},       {"account_id", bintouAccount},
            {"requester_id", requester},     {"requester_name", "Bintou Kasongo"},
            {"account_number", "243000000000025"}, {"account_label", "Compte principal"},
            {"from_tier_code", "diamond"},   {"to_tier_code", "prestige"},
            {"status", "pending"},           {"requested_at", "2026-12-15T08:00:00Z"},
            {"motivation", "Voyages d’affaires réguliers."}};
}

// The default instant lies late in the UTC day: 23:30Z on the 10th is already 00:30 on the 11th
// one hour further east, so a page that shows local dates gives another day. The id ends the
// reference, as in "ZV-MIG-op-1".
inline QJsonObject migration(const QString &id, const QString &at = QStringLiteral("2026-12-10T23:30:00Z"))
{
    return {{"operation_id", id},          {"reference", "ZV-MIG-" + id},
            {"from_tier_code", "silver"},  {"to_tier_code", "gold"},
            {"owner_name", "Amani Mukendi"}, {"account_label", "Amani Mukendi"},
            {"account_number", "243000000000017"}, {"currency", "USD"},
            {"fee_amount", "15.0000"},     {"completed_at", at}};
}

// The offset must be the one requested, because the client refuses a page that reports another.
// The limit is 30 whatever was asked.
inline QJsonObject page(const QString &key, const QJsonArray &rows, int total, int offset, bool more = false)
{
    return {{"success", true}, {key, rows}, {"total", total}, {"offset", offset}, {"limit", 30}, {"has_more", more}};
}

// The handlers keep a pointer to this object, so it must stay where it was built and be neither
// copied nor moved.
struct World {
    RootAppFixture app;
    // One personal account in silver and one agency account in gold; a1 is also the account of the
    // approval below.
    QList<QJsonObject> accounts{account("a1", "243000000000017", "silver"),
                                account("a2", "243000000000033", "gold", QStringLiteral("agency"))};
    QJsonArray approvals{approval("ap-1", "a1", "root-2")};
    QJsonArray premium{premiumRow()};

    World()
    {
        FakeWalletService &service = app.service();
        service.on("GET", "/v1/root/account-tiers", [this](const RecordedRequest &request) {
            const QUrlQuery query = request.query();
            // With a reference the route answers a single account, matched by its exact id, and
            // leaves out the paging fields and the catalogue.
            if (query.hasQueryItem(QStringLiteral("reference"))) {
                for (const QJsonObject &row : accounts)
                    if (row.value(QLatin1String("account_id")).toString() == query.queryItemValue(QStringLiteral("reference")))
                        return FakeResponse::json({{"success", true}, {"account", row}});
                return FakeResponse::json(404, {{"success", false}, {"error", "Compte introuvable."}});
            }
            QJsonArray rows;
            for (const QJsonObject &row : accounts)
                rows.append(row);
            // The total is the number of rows, and the complete list is returned whatever the
            // search text.
            QJsonObject answer = page(QStringLiteral("accounts"), rows, int(rows.size()),
                                      query.queryItemValue(QStringLiteral("offset")).toInt());
            answer.insert(QStringLiteral("tiers"), catalog());
            return FakeResponse::json(answer);
        });
        service.on("GET", "/v1/root/sensitive-approvals", [this](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"approvals", approvals}});
        });
        service.on("GET", "/v1/root/account-tiers/premium-requests", [this](const RecordedRequest &request) {
            return FakeResponse::json(page(QStringLiteral("requests"), premium, int(premium.size()),
                                           request.query().queryItemValue(QStringLiteral("offset")).toInt()));
        });
        service.on("GET", "/v1/root/account-tiers/migrations", [](const RecordedRequest &request) {
            return FakeResponse::json(page(QStringLiteral("migrations"), {migration("op-1"), migration("op-2", "2026-12-09T08:00:00Z")},
                                           2, request.query().queryItemValue(QStringLiteral("offset")).toInt()));
        });
    }
};

} // namespace RootTiersFixture
