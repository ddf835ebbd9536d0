/*
 * Builds the JSON replies of the withdrawal service and plays its ticket desk with a small state
 * of its own. The free functions return fresh objects that a test can alter before serving them.
 * TicketDesk registers two handlers that share one counter per key: posting a ticket raises it,
 * and the status check reads it to tell whether the ticket was made. A test can thus lose an
 * answer and still find the ticket afterwards.
 */
#pragma once

// The withdrawal screens' world over the fake wallet service: the payment
// holders of user-1 on account acc-1, a controllable clock and timers, and
// the service's side of withdrawals (options, quotes, one ticket per
// idempotency key, its verification by key).

#include "app/personal/payments/payments_fixture.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace WithdrawalFixture {

inline const QString quoteId = QString(64, QLatin1Char('a'));
inline const QByteArray ticketsPath = "/v1/withdrawals/tickets";
inline const QByteArray quotePath = "/v1/withdrawals/quote";
inline const QByteArray optionsPath = "/v1/withdrawals/options";

// The cabines cover three cases: one ready, one closed with a reason and no city, and a plain
// string that a reader must cope with where an object is expected.
inline QJsonObject options()
{
    return {{"success", true},
            {"cabines", QJsonArray{QJsonObject{{"agency_id", "ag-1"}, {"agency_name", "Cabine Gombe"},
                                               {"city", "Kinshasa"}, {"ready", true}},
                                   QJsonObject{{"agency_id", "ag-2"}, {"agency_name", "Cabine Limete"},
                                               {"ready", false}, {"reason", "Fermée pour inventaire"}},
                                   "not a point"}},
            {"banks", QJsonArray{QJsonObject{
                          {"bank_id", "bk-1"}, {"bank_name", "Banque du Fleuve"}, {"ready", true},
                          {"branches", QJsonArray{QJsonObject{{"branch_id", "br-1"}, {"branch_name", "Gombe"},
                                                              {"city", "Kinshasa"}, {"ready", true}}}}}}}};
}

// Amounts are texts with four decimals, and they add up: 12.5000 + 0.5000 = 13.0000. Another
// currency changes the code but not the figures.
inline QJsonObject quote(const QDateTime &expires, const QString &currency = QStringLiteral("USD"))
{
    return {{"success", true},
            {"quote", QJsonObject{{"quote_id", quoteId},
                                  {"amount", "12.5000"},
                                  {"currency", currency},
                                  {"fee_amount", "0.5000"},
                                  {"total_debited", "13.0000"},
                                  {"expires_at", expires.toUTC().toString(Qt::ISODateWithMs)},
                                  {"channel", "cabine"},
                                  {"agency_name", "Cabine Gombe"},
                                  {"source_account_number", "243000000000017"},
                                  {"source_account_label", "Compte courant"}}}};
}

// Both ids end with the last six characters of the key, so keys that differ only before those six
// get the same ids. The ticket code and QR text are the same for every key.
inline QJsonObject ticket(const QString &key, const QDateTime &expires)
{
    return {{"ticket_id", "tk-" + key.right(6)},
            {"operation_id", "7d1e0000-0042-4a00-8000-000000" + key.right(6)},
            {"ticket_code", "RT-7Q4K"},
            {"qr_string", "ZORVANE:WITHDRAWAL:RT-7Q4K"},
            {"status", "issued"},
            {"funds_status", "reserved"},
            {"is_usable", true},
            {"can_cancel", true},
            {"channel", "cabine"},
            {"agency_name", "Cabine Gombe"},
            {"amount", "12.5000"},
            {"currency", "USD"},
            {"fee_amount", "0.5000"},
            {"total_debited", "13.0000"},
            {"created_at", "2026-12-15T08:00:00Z"},
            {"expires_at", expires.toUTC().toString(Qt::ISODateWithMs)}};
}

// One ticket per idempotency key; a repeated key gets the same ticket. The
// first `drops` answers are lost after the ticket was made.
struct TicketDesk {
    // Accepted posts per key. A repeat raises the count to 2 although the answer stays the same.
    QHash<QString, int> executions;
    QList<QJsonObject> bodies;
    int drops = 0;
    // Status checks by key fail (no answer) while set.
    bool statusUnavailable = false;
    QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(86400);
    // While set, every post gets this reply and no execution is counted.
    std::optional<FakeResponse> refusal;

    QJsonObject answer(const QString &key) const
    {
        return {{"success", true}, {"ticket", ticket(key, expires)}};
    }

    // The handlers capture `this`, so the desk must stay in place as long as the service may call
    // them. Fields changed after installing apply from the next request.
    void install(FakeWalletService &service)
    {
        service.on("POST", ticketsPath, [this](const RecordedRequest &request) {
            // Recorded ahead of the refusal check, so refused posts appear here too.
            bodies.append(request.json());
            if (refusal)
                return *refusal;
            const QString key = request.json().value(QStringLiteral("idempotency_key")).toString();
            // Counted before the answer can be dropped: with drops = 1 the first post gets no
            // reply, yet the status check reports it completed.
            ++executions[key];
            if (drops > 0) {
                --drops;
                return FakeResponse::dropped();
            }
            return FakeResponse::json(201, answer(key));
        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            if (statusUnavailable)
                                return FakeResponse::dropped();
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // value() gives 0 for an unknown key without inserting it, so a status
                            // check leaves the counter untouched.
                            if (executions.value(key) == 0)
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answer(key)}});
                        });
    }
};

} // namespace WithdrawalFixture
