/*
 * Builds the JSON answers of a fake wallet service and installs them on a running app, so that
 * revenue pages can be tested against known data. Small builders return one row or one answer, and
 * larger ones combine them: the register and the account file start from the same row builder, so
 * they agree on account 21. World registers the routes in its constructor, so it has to exist
 * before a page state that reads them. The journal and the register answer according to the
 * request's query; the other routes are fixed. Tests vary a case by registering a route again or
 * by altering a builder's result.
 */
#pragma once

// The revenue pages' world over the fake wallet service: root-1 signed in
// and unlocked, and the service's side of the revenue endpoints: an
// overview of two accounts, the sheet and a journal of account 21 (exact
// USD and CDF amounts, one reversal), a register of the accounts 21–50
// with one placeholder row and one account with an unapplied request, the
// file of account 21 and the platform revenue report.

#include "app/operators/root/workspace/root_app_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace RootRevenueFixture {

// World's routes spell this id out in their paths, so a change here needs the same change there.
inline const QString account21 = QStringLiteral("acc-21");

// Pads the slot to 12 digits after the prefix "001", which gives 15 digits in all: number(21) is
// "001000000000021". The register checks refuse a number of 14 digits, so the width matters.
inline QString number(int slot)
{
    return QStringLiteral("001") + QStringLiteral("%1").arg(slot, 12, 10, QChar(u'0'));
}

// The envelope of the revenue-accounts endpoints. The report does not use it: report() carries
// "success" beside its own fields.
inline QJsonObject wrapped(const QJsonObject &data)
{
    return {{"success", true}, {"data", data}};
}

// The two accounts differ on purpose-related fields, so that each search and filter finds exactly
// one of them. The second id holds a slash and a space, which an item name must carry unchanged.
// The CDF position of the first account has a balance of "9" but is not available, so the 9 must
// not be shown. Amounts are texts with uneven decimals, such as "1234.5000", to exercise the
// formatting.
inline QJsonObject overview()
{
    return {{"generated_at", "2026-12-17T08:30:00Z"},
            {"counts", QJsonObject{{"accounts", 2}, {"active_accounts", 1}, {"accounts_with_issues", 1}}},
            {"totals", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "1234.5000"}, {"net_revenue", "1200.25"},
                                              {"integrity_status", "ok"}},
                                  QJsonObject{{"currency", "CDF"}, {"balance", "2500000"}, {"net_revenue", "2500000.125"},
                                              {"missing_positions", 1}, {"integrity_status", "mismatch"}}}},
            {"accounts", QJsonArray{QJsonObject{{"account_id", account21},
                                                {"zorvane_account_number", number(21)},
                                                {"label", "Recettes · transferts internes"},
                                                {"purpose_code", "transfer_internal"},
                                                {"status", "active"},
                                                {"integrity_status", "ok"},
                                                {"positions", QJsonArray{QJsonObject{{"currency", "USD"}, {"available", true}, {"balance", "1234.5000"}},
                                                                         QJsonObject{{"currency", "CDF"}, {"available", false}, {"balance", "9"}}}},
                                                {"active_assignments_count", 1},
                                                {"historical_assignments_count", 0},
                                                {"pending_assignments_count", 1}},
                                    QJsonObject{{"account_id", "acc/22 b"},
                                                {"zorvane_account_number", number(22)},
                                                {"label", "Ancien circuit"},
                                                {"purpose_label", "Retraits au guichet"},
                                                {"purpose_code", "withdrawal_zorvane"},
                                                {"status", "inactive"},
                                                {"integrity_status", "mismatch"},
                                                {"positions", QJsonArray{}},
                                                {"active_assignments_count", 0},
                                                {"historical_assignments_count", 2}}}}};
}

// The USD figures add up: credits 1284.5 less debits 50 give the journal balance 1234.5, and
// revenue credits 1203.5 less reversals 3.25 give the net 1200.25. The first integrity issue has a
// currency and no message, the second a message and no currency, so both texts are covered. The
// second assignment ended before generated_at although its status is still "active", and its end
// is written without "T" and "Z".
inline QJsonObject sheet()
{
    return {{"generated_at", "2026-12-17T08:30:00Z"},
            {"account", QJsonObject{{"account_id", account21},
                                    {"zorvane_account_number", number(21)},
                                    {"purpose_code", "transfer_internal"},
                                    {"status", "active"},
                                    {"integrity_status", "mismatch"},
                                    {"integrity_issues", QJsonArray{QJsonObject{{"currency", "CDF"}}, QJsonObject{{"message", "Écart de 0,01."}}}},
                                    {"positions", QJsonArray{QJsonObject{{"currency", "USD"}, {"available", true}, {"balance", "1234.5000"},
                                                                         {"net_revenue", "1200.25"}, {"revenue_credits", "1203.5"},
                                                                         {"revenue_reversals", "3.25"}, {"credits", "1284.5"},
                                                                         {"debits", "50"}, {"journal_balance", "1234.5"},
                                                                         {"balance_difference", "0"}, {"entries_count", 35},
                                                                         {"last_entry_at", "2026-12-16T22:10:00Z"},
                                                                         {"integrity_status", "ok"}},
                                                             QJsonObject{{"currency", "CDF"}, {"available", false}, {"balance", "9"},
                                                                         {"integrity_status", "missing_position"}}}}}},
            {"assignments", QJsonArray{QJsonObject{{"revenue_code", "transfer_internal"}, {"currency", "USD"}, {"version", 3},
                                                   {"is_current", true}, {"status", "active"},
                                                   {"effective_from", "2026-01-01T00:00:00Z"}},
                                       QJsonObject{{"revenue_code", "transfer_internal"}, {"revenue_label", "Transferts internes (ancien)"},
                                                   {"currency", "CDF"}, {"version", 2}, {"is_current", false}, {"status", "active"},
                                                   {"effective_from", "2025-01-01T00:00:00Z"},
                                                   {"effective_until", "2026-01-01 00:00:00"}}}}};
}

// Any type other than "credit" also makes the entry a reversal. The reference is derived from the
// id, so entry "e1" has the reference "ZV-e1".
inline QJsonObject entry(const QString &id, const QString &type, const QString &amount, const QString &currency)
{
    return {{"entry_id", id},      {"entry_type", type},      {"amount", amount},
            {"currency", currency}, {"created_at", "2026-12-16T09:05:33Z"}, {"is_revenue", true},
            {"is_reversal", type != u"credit"}, {"revenue_code", "transfer_internal"}, {"reference", "ZV-" + id}};
}

// Answers one page of at most 30 entries and echoes the filters. The filters do not reduce the
// rows or the total, so a filtered request still reports 45 movements.
inline QJsonObject historyPage(int offset, int total, const QJsonObject &filters)
{
    QJsonArray entries;
    // Odd entries are 3.25 USD and even ones 25000.125 CDF; entry 1 is the single debit. With a
    // total of 45, offset 30 gives the 15 entries e30 to e44, and an offset past the total gives
    // none.
    for (int i = offset; i < std::min(total, offset + 30); ++i)
        entries.append(entry(QStringLiteral("e%1").arg(i), i == 1 ? "debit" : "credit", i % 2 ? "3.25" : "25000.125",
                             i % 2 ? "USD" : "CDF"));
    // With a total of 45, has_more is true at offset 0 (30 < 45) and false at offset 30 (60 < 45
    // fails).
    return {{"entries", entries},
            {"total", total},
            {"offset", offset},
            {"has_more", offset + 30 < total},
            {"filters", filters},
            {"summary", QJsonArray{QJsonObject{{"currency", "CDF"}, {"credits", "1250000.5"}, {"debits", "0"}, {"net_movement", "1250000.5"}}}},
            {"generated_at", "2026-12-17T08:31:00Z"}};
}

// A row of the register; `slot` 50 is the faulty placeholder.
inline QJsonObject registerRow(int slot, int pending = 0)
{
    // Slots 21 to 38 are the 18 assigned accounts and 39 to 50 the 12 reserved ones. registerPage
    // states these two counts as constants, so moving the boundary at 38 means changing them too.
    QJsonObject row{{"financial_sequence", slot},
                    {"label", QStringLiteral("Compte recettes %1").arg(slot)},
                    {"status_label", slot <= 38 ? "Actif" : "Réserve"},
                    {"lifecycle", slot <= 38 ? "assigned" : "reserved"},
                    {"issues", QJsonArray{}},
                    {"pending_changes_count", pending},
                    {"active_mandates_count", slot == 21 ? 2 : 0},
                    {"revenue_routes_count", slot <= 38 ? 2 : 0}};
    // The placeholder gets an issue and neither id nor number. The checks accept a row without an
    // account only when it has issues.
    if (slot == 50) {
        row.insert("issues", QJsonArray{"pending_request_integrity"});
    } else {
        row.insert("account_id", slot == 21 ? account21 : QStringLiteral("acc-%1").arg(slot));
        row.insert("zorvane_account_number", number(slot));
    }
    return row;
}

// Reads just the lifecycle from the query. Other filters, a search text and a page number leave
// the answer at its 30 rows on page 1.
inline QJsonObject registerPage(const QUrlQuery &query)
{
    QJsonArray rows;
    for (int slot = 21; slot <= 50; ++slot)
        rows.append(registerRow(slot, slot == 21 ? 1 : 0));
    const QString lifecycle = query.queryItemValue(QStringLiteral("lifecycle"));
    // Slot 21 is the one row with a pending change, so this filter leaves it alone on the page.
    if (lifecycle == u"pending")
        rows = QJsonArray{registerRow(21, 1)};
    // The counts describe the whole register whatever the filter, while total_items follows the
    // rows sent. Under "pending" the answer thus has a total of 30 and total_items of 1, which
    // still passes the checks.
    return {{"counts", QJsonObject{{"total", 30}, {"assigned", 18}, {"reserved", 12}, {"pending", 1}, {"pending_requests", 1}, {"issues", 1}}},
            {"scope", QJsonObject{{"min_sequence", 21}, {"max_sequence", 50}}},
            {"page", QJsonObject{{"number", 1}, {"size", 30}, {"total_items", rows.size()}, {"total_pages", 1}, {"has_more", false}}},
            {"accounts", rows}};
}

// The id can be replaced to make an answer that does not belong to the requested account; the rest
// stays that of slot 21.
inline QJsonObject file(const QString &id = account21)
{
    // Starting from the register's row keeps the fields that both answers share, such as the
    // number and the empty issues list.
    QJsonObject account = registerRow(21, 1);
    account.insert("account_id", id);
    account.insert("holder_label", "Société Zorvane");
    account.insert("next_action", "none");
    account.insert("is_operational", true);
    account.insert("assignment_label", "Transferts internes");
    // The rights mix 1 and true on purpose of the tests: in a held mandate 1 counts as granted,
    // whereas a proposed mandate needs a real boolean.
    return {{"account", account},
            {"positions", QJsonArray{QJsonObject{{"currency", "USD"}, {"status", "active"}}, QJsonObject{{"currency", "CDF"}, {"status", "held"}}}},
            {"mandates", QJsonArray{QJsonObject{{"display_name", "Zorvane SA"}, {"can_view", 1}, {"can_spend", 1}, {"can_approve", true}},
                                    QJsonObject{{"display_name", "Admin Demo"}, {"user_number", "243000000000099"}, {"can_view", true}}}},
            {"pending_changes", QJsonArray{QJsonObject{{"summary", "Mandat proposé · Bintou"},
                                                       {"requested_by_label", "root2@demo.zorvane.cd"},
                                                       {"requested_at", "2026-12-16T10:00:00Z"},
                                                       {"stage", "pending_second_root"},
                                                       {"current", QJsonObject{{"profile_status", "active"}}},
                                                       {"proposed", QJsonObject{{"kind", "mandate"}, {"operation", "grant"}, {"can_view", true},
                                                                                {"can_spend", 1}, {"can_approve", false}}}}}}};
}

// The shares add up to the gross fees: 12.5 + 0 + 12.5 + 0 = 25.
inline QJsonObject amountRow(const QString &currency)
{
    return {{"currency", currency}, {"operations_count", 4}, {"volume", "1000"}, {"zorvane_revenue", "12.5"},
            {"gross_fees", "25"}, {"agency_revenue", "0"}, {"cabine_revenue", "12.5"}, {"partner_revenue", "0"}};
}

inline QJsonObject report()
{
    QJsonObject operation = amountRow("USD");
    operation.insert("operation_type", "transfer_internal");
    QJsonObject entity = amountRow("CDF");
    entity.insert("entity_id", "cab-1");
    return {{"success", true},
            {"generated_at", "2026-12-17T08:00:00Z"},
            {"summary", QJsonArray{amountRow("USD"), amountRow("CDF")}},
            {"by_operation", QJsonArray{operation}},
            {"by_entity", QJsonArray{entity}},
            {"recent", QJsonArray{QJsonObject{{"share_id", "sh-1"}, {"currency", "USD"}, {"operation_type", "transfer_internal"},
                                              {"created_at", "2026-12-16T09:00:00Z"}, {"fee_amount", "12.5"}, {"zorvane_amount", "6.25"},
                                              {"agency_amount", "0"}, {"cabine_amount", "6.25"}, {"partner_amount", "0"}}}}};
}

// One app with its service, made afresh by each test that needs it, so that replaced routes and
// recorded requests do not pass from one test to another. Check app.started before relying on it.
struct World {
    RootAppFixture app;

    World()
    {
        FakeWalletService &service = app.service();
        service.on("GET", "/v1/root/revenue-accounts/overview", FakeResponse::json(wrapped(overview())));
        service.on("GET", "/v1/root/revenue-accounts/acc-21", FakeResponse::json(wrapped(sheet())));
        // Computed for each request, since paging and filters change the answer.
        service.on("GET", "/v1/root/revenue-accounts/acc-21/history", [](const RecordedRequest &request) {
            const QUrlQuery query = request.query();
            QJsonObject filters;
            // Copies just the filters that were sent, so an unfiltered request gets an empty
            // filters object back.
            for (const char *key : {"currency", "direction", "from", "to"})
                if (query.hasQueryItem(QString::fromLatin1(key)))
                    filters.insert(QString::fromLatin1(key), query.queryItemValue(QString::fromLatin1(key)));
            // A missing offset converts to 0, which is the first page.
            return FakeResponse::json(wrapped(historyPage(query.queryItemValue(QStringLiteral("offset")).toInt(), 45, filters)));
        });
        service.on("GET", "/v1/root/revenue-accounts/management",
                   [](const RecordedRequest &request) { return FakeResponse::json(wrapped(registerPage(request.query()))); });
        service.on("GET", "/v1/root/revenue-accounts/management/acc-21", FakeResponse::json(wrapped(file())));
        service.on("GET", "/v1/root/revenue-report", FakeResponse::json(report()));
    }
};

} // namespace RootRevenueFixture
