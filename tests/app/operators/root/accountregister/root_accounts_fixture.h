/*
 * Fakes the account register for tests: the builder functions produce the JSON, and World keeps
 * the accounts and policy in plain fields that its route handler reads again for each request. A
 * test can therefore change those fields between two requests and the next answer shows the
 * change. The handler filters the accounts, cuts out one page and wraps it with the policy and the
 * paging figures. The preview builders stand apart from World, and a test registers their JSON on
 * a route itself or passes it straight to the code under test.
 */
#pragma once

// The register and reserved-accounts pages' world over the fake wallet
// service: root-1 signed in and unlocked with a PIN, the register's demo
// accounts (served 30 by 30 as the service pages them) and its policy, and
// the three previews of the reserved-accounts steps.

#include "app/operators/root/workspace/root_app_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace RootAccountsFixture {

// The last three characters of the id drive both the number and the sequence: "acc-007" gives
// "243000000000007" and 7. An id that does not end in digits would get sequence 0, because toInt
// returns 0 on failure.
inline QJsonObject account(const QString &id, const QString &scope = QStringLiteral("company"),
                           const QString &tariff = QStringLiteral("company_eligible"))
{
    return {{"account_id", id},
            {"zorvane_account_number", "243000000000" + id.right(3).rightJustified(3, u'0')},
            {"account_sequence", id.right(3).toInt()},
            {"label", "Compte " + id},
            {"holder_name", "Kivu Distribution"},
            {"scope", scope},
            {"usage", "Encaissements"},
            {"status", "active"},
            {"tariff_mode", tariff},
            {"reserved_fee_exempt", false},
            {"mandates", QJsonObject{{"active", 2}, {"can_spend", 1}, {"can_approve", 1}}},
            {"billing", QJsonObject{{"contracts", 0}, {"open_invoices", 0}, {"scheduled_changes", 0}}}};
}

// A moment two months from now, 09:30 in Kinshasa: as typed in the policy
// dialog (JJ/MM/AAAA HH:mm) and as sent (UTC).
struct FutureMoment {
    QString typed;
    QString sent;
};

// The day is taken from UTC plus one hour, so it is the Kinshasa date even just before midnight
// UTC. 09:30 there is 08:30 UTC, which is why the two strings differ by an hour on the same day.
inline FutureMoment futureMoment()
{
    const QDate day = QDateTime::currentDateTimeUtc().addSecs(3600).date().addMonths(2);
    return {day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 09:30"),
            QDateTime(day, QTime(8, 30), Qt::UTC).toString(Qt::ISODate)};
}

inline QJsonObject policy(bool pending = false)
{
    QJsonObject p{{"version", 3},
                  {"effective_version", 3},
                  {"enabled", false},
                  {"billing_protected", false},
                  {"billing_protected_from", QJsonValue::Null},
                  {"scheduled", QJsonValue::Null},
                  {"pending", QJsonValue::Null}};
    // insert replaces the null already stored under "pending". The midnight UTC moment shows as
    // 01:00 in Kinshasa.
    if (pending)
        p.insert("pending", QJsonObject{{"approval_id", "ap-policy"}, {"requested_by_self", false}, {"enabled", true},
                                        {"effective_at", "2027-01-01T00:00:00Z"}, {"reason", "Offre de lancement."}});
    return p;
}

// The route handler captures this, so a World has to stay where it was built and outlive the
// requests made to it.
struct World {
    RootAppFixture app;
    QList<QJsonObject> accounts;
    QJsonObject currentPolicy = policy();
    // Read when a request comes in, so a new value applies to later requests and not to an answer
    // already on its way.
    int delayMs = 0;

    World()
    {
        // 35 accounts make one full page of 30 and a second of 5. Odd ones are company (18), even
        // ones personal (17).
        for (int i = 1; i <= 35; ++i)
            accounts << account(QStringLiteral("acc-%1").arg(i, 3, 10, QLatin1Char('0')),
                                i % 2 ? QStringLiteral("company") : QStringLiteral("personal"),
                                i % 2 ? QStringLiteral("company_eligible") : QStringLiteral("standard"));
        app.service().on("GET", "/v1/root/financial-account-register", [this](const RecordedRequest &request) {
            const QUrlQuery query = request.query();
            const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
            const QString scope = query.queryItemValue(QStringLiteral("scope"));
            const QString search = query.queryItemValue(QStringLiteral("search"));
            QList<QJsonObject> matching;
            // The search is a case-sensitive substring test on the label, and the scope "all" lets
            // each account through.
            for (const QJsonObject &row : accounts)
                if ((scope == u"all" || row.value(QLatin1String("scope")).toString() == scope)
                    && (search.isEmpty() || row.value(QLatin1String("label")).toString().contains(search)))
                    matching << row;
            QJsonArray rows;
            // An offset at or past the end gives an empty page and not an error.
            for (int i = offset; i < matching.size() && i < offset + 30; ++i)
                rows.append(matching.at(i));
            // total counts the filtered accounts, not the page. With 35 matches, offset 0 gives
            // has_more since 0 + 30 < 35, and offset 30 ends it since 30 + 5 is not below 35.
            FakeResponse answer = FakeResponse::json({{"success", true},
                                                      {"policy", currentPolicy},
                                                      {"accounts", rows},
                                                      {"total", int(matching.size())},
                                                      {"offset", offset},
                                                      {"limit", 30},
                                                      {"has_more", offset + rows.size() < matching.size()},
                                                      {"reserved_fee_exempt_through", 10}});
            return answer.withDelay(delayMs);
        });
    }
};

// When not eligible, the four blockers differ in shape: a message, a code, an object with neither,
// and a bare string, so that one preview exercises the different ways a blocker line is found.
inline QJsonObject layoutPreview(bool eligible = true)
{
    return {{"eligible", eligible},
            {"blockers", eligible ? QJsonArray() : QJsonArray{QJsonObject{{"message", "Une proposition attend."}},
                                                             QJsonObject{{"code", "maintenance_required"}},
                                                             QJsonObject{{"other", 1}}, "Sauvegarde absente"}},
            {"manifest", QJsonObject{{"plan", "reserved-financial-layout"}, {"keep_personal", 3}}},
            {"manifest_sha256", "3f2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c"},
            {"review_summary", QJsonObject{{"reference_changes", 14}, {"banks_preserved", 4}}},
            {"before_after", QJsonArray{QJsonObject{{"account_label", "Recettes des transferts"},
                                                    {"old_number", "243000000000409"},
                                                    {"new_number", "243000000000116"}}}}};
}

// Unlike the layout preview it has no manifest, and carries a second hash, descriptor_sha256,
// which the reset proposal must send back.
inline QJsonObject resetPreview()
{
    return {{"eligible", true},
            {"blockers", QJsonArray()},
            {"before_after", QJsonArray{QJsonObject{{"label", "Opérations de test"}, {"before", "1 284"}, {"after", "Aucune"}}}},
            {"manifest_sha256", "3f2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c"},
            {"descriptor_sha256", "aa2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c"}};
}

} // namespace RootAccountsFixture
