/*
 * Gives each merchant test one object that holds the session, the scripted answers and the records
 * to check afterwards. A test builds Fixture, adds its payment answers to service(), then creates
 * a screen state from context(). That context points back into the fixture, so the fixture must
 * outlive the state. The row functions supply payments in the service's JSON form, and
 * paymentsAnswer() wraps them with fixed totals.
 */
#pragma once

// The merchant pages' world over the fake wallet service: user-1 signed in
// and unlocked (with or without a transaction PIN), a scripted PIN dialog
// that records what it was asked, and a clipboard that keeps what was put
// on it.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/merchant/merchant_context.h"
#include "foundation/receipts/receipt_platform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace MerchantFixture {

inline const QString transactionUuid = QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-0000000000a1");

struct Clipboard : ReceiptClipboard {
    QStringList texts;
    // Reports success each time, so tests see only the path where copying works.
    bool setText(const QString &text) override
    {
        texts.append(text);
        return true;
    }
};

struct Fixture {
    explicit Fixture(bool withPin = true)
    {
        // Must be scripted before the refresh below, which reads has_pin and so settles whether a
        // PIN will be asked for.
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", withPin}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        runTask(session.auth->refreshTransactionPinStatus());
        ReceiptPlatform::setClipboard(&clipboard);
    }
    // The clipboard pointer is global, so it is cleared before the member it points to goes away.
    // For the same reason two fixtures alive at once would take it from each other.
    ~Fixture() { ReceiptPlatform::setClipboard(nullptr); }

    FakeWalletService &service() { return session.service; }

    MerchantContext context()
    {
        MerchantContext c;
        c.auth = session.auth.get();
        c.client = &session.client;
        // Records the question before answering, so a cancelled dialog leaves its trace too. It
        // reads pin at the time of the call, so a test may change it after building the context.
        c.askPin = [this](QString title, QString subtitle) -> QCoro::Task<std::optional<QString>> {
            asked.append(title + u'|' + subtitle);
            const std::optional<QString> answer = pin;
            co_return answer;
        };
        return c;
    }

    SessionHolderFixture session;
    bool started = false;
    Clipboard clipboard;
    // What the PIN dialog answers; none: cancelled.
    std::optional<QString> pin = QStringLiteral("1234");
    QStringList asked;
};

// The figures agree: 25.5000 less the fee of 0.2500 is 25.2500. The amounts are text with four
// decimals.
inline QJsonObject paidRow()
{
    return {{"request_id", "req-1"},          {"payment_code", "MP0A1B2C3D4E"}, {"amount", "25.5000"},
            {"currency", "USD"},              {"fee_amount", "0.2500"},         {"net_settlement", "25.2500"},
            {"status", "completed"},          {"reference", "CMD-1042"},        {"transaction_id", transactionUuid},
            {"customer_first_name", "Amani"}, {"customer_last_name", "Mukendi"}, {"created_at", "2026-12-15T09:00:00Z"},
            {"paid_at", "2026-12-15T09:02:00Z"}};
}

// Differs from the paid row in form too: the amount is a JSON number and there is no status key at
// all. 15000 less 150 gives 14850.
inline QJsonObject pendingRow()
{
    return {{"request_id", "req-2"}, {"payment_code", "MP5F6E7D8C9B"}, {"amount", 15000},
            {"currency", "CDF"},     {"fee_amount", "150"},            {"net_settlement", "14850"},
            {"created_at", "2026-12-16T08:00:00Z"}};
}

// Takes any JSON value so that a test can send something other than a list. The totals stay at two
// transactions whatever rows are passed.
inline FakeResponse paymentsAnswer(const QJsonValue &payments)
{
    return FakeResponse::json({{"success", true},
                               {"payments", payments},
                               {"stats", QJsonObject{{"total_transactions", 2}, {"total_amount", "25.5000"},
                                                     {"total_settlement", "25.2500"}}}});
}

} // namespace MerchantFixture
