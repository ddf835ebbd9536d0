/*
 * Builds a ready bills page environment in memory: canned answers on a fake service, a signed-in
 * session, and callbacks that stand in for the PIN and review dialogs. The Fixture constructor
 * prepares it in a fixed order, then context() hands out pointers into it together with those
 * callbacks. BillDesk is the service's memory of payments, so a payment whose answer was dropped
 * can still be found by its key. Tests steer a run through public fields such as desk.drops,
 * pinAnswer or whilePin, and read the counters afterwards.
 */
#pragma once

// The bills page's world over the fake wallet service: user-1 signed in
// and unlocked with a transaction PIN and the money account acc-01 bound,
// the financial-intent holder over a memory journal, a scripted PIN, the
// billers (two manual, one connected with provinces), and the service's
// side of the bill payment (one execution per idempotency key, the first
// `drops` answers lost after it was carried out, its status by key).

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/bills/bills_context.h"
#include "widgets/operation_review.h"
#include "client/intents/financial_intent_journal.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace BillsFixture {

// Each answer of the desk carries these same ids whatever the key, so ids cannot tell two payments
// apart.
inline const QString paymentUuid = QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-00000000b111");
inline const QString operationUuid = QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-000000000001");

// The shapes differ: only regideso has a JSON true in provider_connected, canal_plus has the text
// "true", and lottery has no name.
inline QJsonArray billers()
{
    return QJsonArray{
        QJsonObject{{"id", "electricity"}, {"name", "SNEL Électricité"}, {"provider_connected", false},
                    {"secondary_reference_label", "Numéro de compteur"}},
        QJsonObject{{"id", "canal_plus"}, {"name", "Canal+"}, {"provider_connected", "true"}},
        QJsonObject{{"id", "regideso"}, {"name", "REGIDESO"}, {"provider_connected", true},
                    {"reference_label", "Numéro de contrat REGIDESO"},
                    {"provider_provinces", QJsonObject{{"kinshasa", "Kinshasa"}, {"kongo_central", "Kongo-Central"}}}},
        QJsonObject{{"id", "lottery"}, {"provider_connected", false}}};
}

// Fee and total are fixed, so they add up only for an amount of 45000 (45000 + 500 = 45500). The
// quote follows the id: inv-1 gives quote-inv-1.
inline QJsonObject invoice(const QString &id, const QString &number, const QString &amount, const QString &expires)
{
    return QJsonObject{{"invoice_id", id},         {"invoice_number", number},
                       {"biller", "regideso"},     {"customer_reference", "RG-00123456"},
                       {"province", "kinshasa"},   {"customer_name", "Bintou Kalala"},
                       {"amount", amount},         {"currency", "CDF"},
                       {"fee_amount", "500"},      {"total_debited", "45500"},
                       {"provider_quote", QStringLiteral("quote-") + id}, {"expires_at", expires}};
}

struct BillDesk {
    // Counts requests per key, replays and dropped ones included: a payment sent twice under one
    // key reads 2.
    QHash<QString, int> executions;
    QHash<QString, QJsonObject> answers;
    QList<QJsonObject> bodies;
    // How many of the next payments lose their answer; each loss takes one off.
    int drops = 0;

    // A body with provider_quote counts as a connected biller's payment. Amount, currency, biller
    // and reference are echoed from the body, while the fee is 0.50 whatever the currency.
    static QJsonObject answer(const QJsonObject &body)
    {
        const bool connected = body.contains(QStringLiteral("provider_quote"));
        QJsonObject a{{"success", true},
                      {"bill_payment_id", paymentUuid},
                      {"operation_id", operationUuid},
                      {"transaction_id", operationUuid},
                      {"reference", "BIL-5C1E0A9B7D3F2468"},
                      {"settlement_status", "pending"},
                      {"status", "pending"},
                      {"provider_connected", connected},
                      {"amount", body.value(QStringLiteral("amount"))},
                      {"fee_amount", "0.50"},
                      {"currency", body.value(QStringLiteral("currency"))},
                      {"biller", body.value(QStringLiteral("biller"))},
                      {"customer_reference", body.value(QStringLiteral("customer_reference"))},
                      {"message", "Montant réservé."}};
        if (connected)
            a.insert(QStringLiteral("provider_invoice_id"), body.value(QStringLiteral("provider_invoice_id")));
        return a;
    }

    // The handlers capture this, so the desk must stay at the same address for as long as the
    // service may answer.
    void install(FakeWalletService &service)
    {
        service.on("POST", "/v1/services/bills/pay", [this](const RecordedRequest &request) {
            const QJsonObject body = request.json();
            bodies.append(body);
            const QString header = QString::fromUtf8(request.header("idempotency-key"));
            // The header wins; the key in the body counts only when the header is missing or
            // empty.
            const QString key = header.isEmpty() ? body.value(QStringLiteral("idempotency_key")).toString() : header;
            ++executions[key];
            // The first body under a key decides the answer; a replay with another amount still
            // gets the first one back.
            if (!answers.contains(key))
                answers.insert(key, answer(body));
            // The loss comes after the count and the stored answer. With drops = 1, the first
            // request leaves executions at 1 and gets no answer; the second makes it 2 and gets
            // the stored one.
            if (drops > 0) {
                --drops;
                return FakeResponse::dropped();
            }
            return FakeResponse::json(answers.value(key));
        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // A key that never reached the payment handler is unknown here,
                            // whereas one whose answer was dropped is reported as completed.
                            if (!answers.contains(key))
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answers.value(key)}});
                        });
    }
};

struct Fixture {
    Fixture()
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // A failed start does not stop the constructor; it leaves started false, which a test has
        // to check first.
        started = session.startUnlocked(QStringLiteral("user-1"));
        runTask(session.auth->refreshTransactionPinStatus());
        started = started && session.auth->transactionPinStatus() == TransactionPinStatus::present;
        session.client.bindBusinessAccount(QStringLiteral("acc-01"), 3);
        session.service.on("GET", "/v1/services/billers",
                           FakeResponse::json({{"success", true}, {"billers", billers()}}));
        session.service.on("GET", "/v1/services/bills/payments",
                           FakeResponse::json({{"success", true}, {"payments", QJsonArray{}}}));
        journal = std::make_unique<FinancialIntentJournal>(&memory);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        // The scope repeats the user, the account and the 3 given to bindBusinessAccount; change
        // them together. It is bound before the refresh that follows.
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-01"), 3));
        runTask(intents->refresh(false, false, false));
        desk.install(session.service);
        // The manual bill's follow-up: nothing recorded yet, and the fee of
        // one payment.
        session.service.on("GET", "/v1/services/bills/balance",
                           FakeResponse::json({{"success", true},
                                               {"bill_balance", QJsonObject{{"total_due", "0"}, {"paid_amount", "0"},
                                                                            {"balance_due", "0"}, {"status", "open"},
                                                                            {"fee_amount", "0.50"}}}}));
    }

    // The pointers and callbacks refer to this fixture, so it must outlive the context and
    // whatever runs with it.
    BillsContext context()
    {
        BillsContext c;
        c.auth = session.auth.get();
        c.intents = intents.get();
        c.client = &session.client;
        c.askPin = [this](QString title, std::function<bool()> stillCurrent,
                          QString refusal) -> QCoro::Task<std::optional<QString>> {
            ++pinAsked;
            pinTitle = title;
            pinRefusal = refusal;
            // The hook runs before stillCurrent is asked, so a test can lock the session or change
            // pinAnswer while the PIN is open. A step no longer current yields no PIN, even with
            // pinAnswer set.
            if (whilePin)
                whilePin();
            std::optional<QString> answer = pinAnswer;
            if (stillCurrent && !stillCurrent())
                answer.reset();
            co_return answer;
        };
        c.askReview = [this](QObject *, OperationReview review) -> QCoro::Task<bool> {
            ++reviewsShown;
            lastReview = review;
            co_return reviewAnswer;
        };
        return c;
    }

    FakeWalletService &service() { return session.service; }

    // Members are destroyed in reverse order: the intent provider goes before its journal, the
    // journal before its memory, and the session last.
    SessionHolderFixture session;
    bool started = false;
    MemorySecureStore memory;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    BillDesk desk;
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    std::function<void()> whilePin;
    int pinAsked = 0;
    // The review before the PIN: how many were shown, the last one, the answer.
    int reviewsShown = 0;
    OperationReview lastReview;
    bool reviewAnswer = true;
    QString pinTitle;
    QString pinRefusal;
};

} // namespace BillsFixture
