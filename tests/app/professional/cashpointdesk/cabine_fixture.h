/*
 * Builds canned JSON answers and installs them on a FakeWalletService, so that desk tests start
 * from one known state. serve() registers the list, the dashboard and the quote from the builders
 * above it; a test calls it first, then replaces single routes with its own on() or puts one-time
 * answers ahead of them with enqueue(). The ids are shared by the answers and by what the tests
 * expect, so both move together when one changes. handOverTicket() registers nothing: it drives a
 * state object it is given through its steps, in order.
 */
#pragma once

// The cash point desk over the fake wallet service: user-1 signed in with
// a transaction PIN, two cash points (Cabine Matonge active in USD, a second
// one waiting for its deposit) and Matonge's dashboard.

#include "../../personal/payments/payments_fixture.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QJsonObject>

namespace CabineFixture {

inline const QString matonge = QStringLiteral("5a1c0d2e-0005-4a00-8000-000000000005");
inline const QString other = QStringLiteral("5a1c0d2e-0105-4a00-8000-000000000105");
inline const QString operation = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

inline QJsonObject matongeRow()
{
    // The account number and the QR payload stand here and not in dashboard(), so a test that sees
    // them on screen knows they came from the list.
    return {{"agency_id", matonge},
            {"agency_name", "Cabine Matonge"},
            {"status", "active"},
            {"capital_currency", "USD"},
            {"balance_currency", "USD"},
            {"current_balance", "95.0000"},
            {"zorvane_account_number", "243000000000055"},
            {"qr_code_payload", QString("ZORVANE:CABINE:") + matonge}};
}

inline QJsonObject otherRow()
{
    // Six entries are missing on purpose of length: the desk test expects the first four to be
    // shown, so fewer than five here would no longer exercise the cut.
    return {{"agency_id", other},
            {"agency_name", "Cabine Ngiri"},
            {"status", "pending_deposit"},
            {"requirements", QJsonObject{{"missing", QJsonArray{"Capital", "Contrat", "Photo", "Adresse", "RCCM", "NIF"}}}}};
}

inline QJsonObject dashboard(bool canOperate = true)
{
    // Numbers, numeric texts, a lower-case currency and 1 for true are mixed, so readers of this
    // answer must accept each form. The USD row of `balances` says 80 while `current_balance` says
    // 95, which lets a test tell which one is shown.
    return {{"success", true},
            {"cabine", QJsonObject{{"agency_id", matonge},
                                   {"agency_name", "Cabine Matonge"},
                                   {"status", "active"},
                                   {"balance_currency", "USD"},
                                   {"current_balance", 95},
                                   {"permissions", QJsonObject{{"can_operate", canOperate}}}}},
            {"summary", QJsonObject{{"total_transfers", 12}, {"total_amount", "2345678"}, {"cabine_fees", 1500},
                                    {"zorvane_fees", 999.5}, {"pending_amount", 5}}},
            {"balances", QJsonArray{QJsonObject{{"currency", "CDF"}, {"balance", 50000}},
                                    QJsonObject{{"currency", "usd"}, {"balance", "80"}}}},
            {"locations", QJsonArray{QJsonObject{{"location_id", "L1"}, {"location_name", "Matonge"},
                                                 {"city", "Kinshasa"}, {"is_active", 1}},
                                     QJsonObject{{"location_id", "L2"}, {"address_line", "Av. Kasa-Vubu"},
                                                 {"is_active", false}}}},
            {"recent_transfers",
             QJsonArray{QJsonObject{{"recipient_name", "Bintou Kalala"}, {"amount", 25}, {"currency", "USD"},
                                    {"status", "paid"}, {"operation_kind", "cash_deposit"},
                                    {"created_at", QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODate)}},
                        QJsonObject{{"sender_first_name", "Amani"}, {"amount", "10"}, {"status", "pending"},
                                    {"operation_kind", "cash_withdrawal"}}}}};
}

// The quote of a counter deposit: the amount asked, with `fee` on top
// (a decimal text) paid by the customer.
inline FakeWalletService::Handler depositQuote(const QString &fee = QStringLiteral("0.0000"))
{
    // The fee is captured by value because the handler runs on later requests, when the caller's
    // string may be gone.
    return [fee](const RecordedRequest &request) {
        const QJsonObject body = request.json();
        // The amount must arrive as a JSON number: 25 becomes "25.0000", while a text amount would
        // read as zero.
        const QString amount = QString::number(body.value("amount").toDouble(), 'f', 4);
        // With 25 asked and a fee of "0.5000", the total is "25.5000"; four decimals keep the
        // answer in one format.
        const QString total = QString::number(amount.toDouble() + fee.toDouble(), 'f', 4);
        return FakeResponse::json({{"success", true}, {"amount", amount}, {"fee_amount", fee},
                                   {"total_amount", total}, {"currency", body.value("currency")},
                                   {"fee_payer", "customer"}});
    };
}

inline void serve(FakeWalletService &service, bool two = true)
{
    // With `two` false the list holds Matonge alone.
    QJsonArray rows{matongeRow()};
    if (two)
        rows.append(otherRow());
    service.on("GET", "/v1/cabine/my-cabines", FakeResponse::json({{"success", true}, {"cabines", rows}}));
    service.on("GET", "/v1/cabine/dashboard", FakeResponse::json(dashboard()));
    service.on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
    service.on("POST", "/v1/cabine/cash-deposit/quote", depositQuote());
}

// The cashier takes ticket RT-4821 over, begins the handover, ticks the
// cash handed and confirms it, as the page's buttons do.
template<typename Handover>
void handOverTicket(Handover &state)
{
    // The code is set first because claimTask() takes no argument, and each task is run to its end
    // before the next step.
    state.setCode(QStringLiteral("RT-4821"));
    runTask(state.claimTask());
    runTask(state.beginHandoverTask());
    state.setCashHanded(true);
    runTask(state.finishTask());
}

} // namespace CabineFixture
