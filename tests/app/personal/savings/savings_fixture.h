/*
 * Builds a signed-in, unlocked wallet session against the fake service and lends its holders to
 * the savings pages under test. The JSON builders supply both the account data read during the
 * constructor of Fixture and the goals a test serves later. MoneyDesk stands behind the money
 * routes: it files each first answer under its idempotency key, so a retry and a status query both
 * read back the same result. Setup steps depend on one another, and their success is folded into
 * one flag, started, which a test has to check before it goes on.
 */
#pragma once

// The savings pages' world over the fake wallet service: user-1 signed in
// and unlocked with a transaction PIN, the real money-accounts holder with
// two personal accounts and one enterprise account, the financial-intent
// holder over a journal in a given secure store, a scripted PIN, and the
// service's side of goals and of the three money operations (one execution
// per idempotency key, its status by key).

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/intents/financial_intent_journal.h"
#include "personal/savings/savings_context.h"
#include "personal/savings/savings_form_state.h"
#include "personal/savings/savings_guard.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "support/wait_budget.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace SavingsFixture {

// The last two characters of the id finish the account number: "acc-01" gives 243000000000101, the
// number carGoal() repeats for its schedule. A product other than "money" makes the holder the
// organization or41 instead of user-1.
inline QJsonObject account(const QString &id, const QString &label, const QString &product = QStringLiteral("money"))
{
    return QJsonObject{{"account_id", id},
                       {"label", label},
                       {"zorvane_account_number", QStringLiteral("2430000000001") + id.right(2)},
                       {"product", product},
                       {"holder_type", product == u"money" ? "user" : "organization"},
                       {"holder_id", product == u"money" ? "user-1" : "or41"},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", true}}},
                       {"positions", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "500"},
                                                            {"account_role", "wallet"}, {"status", "active"}}}}};
}

// Amounts are strings with four decimals while the progress is a plain number that must be kept in
// step by hand: 1400 of 1500 is 93.33 percent. A test that overrides one should look at the other.
inline QJsonObject goal(const QString &id = QStringLiteral("41"))
{
    return QJsonObject{{"goal_id", id},          {"name", "Ma prochaine voiture"}, {"category", "car"},
                       {"currency", "USD"},      {"current_amount", "1400.0000"}, {"target_amount", "1500.0000"},
                       {"progress_pct", 93.33},  {"status", "active"}};
}

inline QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

// One execution per idempotency key of the money operations; the first
// `drops` answers are lost after the operation was carried out.
struct MoneyDesk {
    // Requests seen per key, replays included: a first send leaves 1, a resend of the same key
    // leaves 2.
    QHash<QString, int> executions;
    // The first answer given for a key. An entry means the operation was carried out, even if its
    // reply was dropped.
    QHash<QString, QJsonObject> answers;
    // Request bodies in order of arrival, with a replay adding another entry.
    QList<QJsonObject> bodies;
    int drops = 0;
    // The dealer-payment answer carries its payment record.
    bool withPayment = true;

    // The operation id ends with the first twelve characters of the key, so it is the same on each
    // call with one key, and keys that differ only after those characters share an id. The amount
    // is echoed from the request, but the dealer payment record has fixed figures: 1500 debited,
    // less a fee of 15, leaves 1485 for the merchant.
    QJsonObject answer(const QString &path, const QJsonObject &body, const QString &key)
    {
        QJsonObject data{{"operation_id", QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-%1").arg(key.left(12))},
                         {"goal_id", "41"},
                         {"amount", body.value(QStringLiteral("amount"))},
                         {"currency", "USD"}};
        if (path.endsWith(u"/dealer-payment/confirm") && withPayment) {
            data.insert(QStringLiteral("payment"),
                        QJsonObject{{"operation_id", data.value(QStringLiteral("operation_id"))},
                                    {"merchant_name", "Kin Motors"},
                                    {"destination_account_number", "243000000000099"},
                                    {"amount", "1500.0000"},
                                    {"fee_amount", "15.0000"},
                                    {"net_settlement", "1485.0000"},
                                    {"total_debited", "1500.0000"},
                                    {"currency", "USD"},
                                    {"paid_at", "2026-12-16T08:00:00Z"}});
        }
        return envelope(data);
    }

    // The handlers capture this desk by pointer, so it must stay at the same address for as long
    // as the service can call them. The pattern covers the confirm step of a dealer payment but
    // not its quote, which a test has to serve itself.
    void install(FakeWalletService &service)
    {
        service.onMatch("POST", QRegularExpression(QStringLiteral("^/v1/savings/goals/[^/]+/(contribute|withdraw|dealer-payment/confirm)$")),
                        [this](const RecordedRequest &request) {
                            const QJsonObject body = request.json();
                            bodies.append(body);
                            // The header wins and the body's key is the fallback, so a request is
                            // filed alike whichever way it carries the key.
                            const QString key = QString::fromUtf8(request.header("idempotency-key")).isEmpty()
                                ? body.value(QStringLiteral("idempotency_key")).toString()
                                : QString::fromUtf8(request.header("idempotency-key"));
                            ++executions[key];
                            // Only the first request builds an answer. A replay with a different
                            // body still gets the stored one.
                            if (!answers.contains(key))
                                answers.insert(key, answer(QString::fromUtf8(request.path), body, key));
                            // The drop comes after the answer is stored. With drops at 1, the
                            // first POST loses its reply, yet the status route already reports
                            // "completed" and a retry returns the stored answer.
                            if (drops > 0) {
                                --drops;
                                return FakeResponse::dropped();
                            }
                            return FakeResponse::json(answers.value(key));
                        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            const QString key =
                                QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // A key that no POST has brought yet is reported as unknown, which
                            // differs from an operation whose reply was lost.
                            if (!answers.contains(key))
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answers.value(key)}});
                        });
    }
};

struct Fixture {
    explicit Fixture(SecureStore *journalStore = nullptr)
    {
        // Served before the unlock and the refresh, so the status asked for below is answered with
        // a PIN present.
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        runTask(session.auth->refreshTransactionPinStatus());
        started = started && session.auth->transactionPinStatus() == TransactionPinStatus::present;
        const QJsonObject one = account(QStringLiteral("acc-01"), QStringLiteral("Compte principal"));
        const QJsonObject two = account(QStringLiteral("acc-02"), QStringLiteral("Épargne"));
        const QJsonObject firm = account(QStringLiteral("acc-03"), QStringLiteral("Boutique"), QStringLiteral("enterprise"));
        // The active account and context version here must agree with the scope bound to the
        // intents further down: acc-01 and 3.
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json(envelope(QJsonObject{
                               {"accounts", QJsonArray{one, two, firm}},
                               {"context", QJsonObject{{"active_account_id", "acc-01"}, {"context_version", 3},
                                                       {"account", one}}}})));
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // Waits for a chosen source account as well as the end of loading. A timeout leaves the
        // flag false and lets the constructor finish.
        accountsReady = QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId().has_value(); }, zorvane::testing::waitBudget(5000));
        // A store passed in by the caller stays the caller's and must outlive the fixture. It lets
        // two fixtures in turn share one journal's content.
        journal = std::make_unique<FinancialIntentJournal>(journalStore ? journalStore : &memory);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-01"), 3));
        runTask(intents->refresh(false, false, false));
        // Installed after the refresh has finished, so the desk records only what comes later.
        desk.install(session.service);
        started = started && accountsReady;
    }

    // Lends pointers to the fixture's own holders, so whatever keeps the context must be gone
    // before the fixture is.
    SavingsContext context()
    {
        SavingsContext c;
        c.auth = session.auth.get();
        c.accounts = accounts.get();
        c.intents = intents.get();
        c.client = &session.client;
        return c;
    }

    // Serves one goal, its empty history and its first movements page.
    void serveGoal(const QJsonObject &g)
    {
        // The goal_id must be a JSON string, since toString() turns a number into an empty string
        // and the path would then lack its id.
        const QByteArray path = "/v1/savings/goals/" + g.value(QStringLiteral("goal_id")).toString().toUtf8();
        session.service.on("GET", path, FakeResponse::json(envelope(g)));
        session.service.on("GET", path + "/schedule/history",
                           FakeResponse::json(envelope(QJsonObject{{"runs", QJsonArray{}}})));
        session.service.on("GET", path + "/contributions",
                           FakeResponse::json(envelope(QJsonObject{{"contributions", QJsonArray{}}, {"total", 0}})));
    }

    // The PIN on the page's behalf: counts its questions.
    SavingsGuard::PinAsk pinAsk()
    {
        // The explanatory text and the check function are ignored. Nothing is awaited inside, so
        // the question is answered in one go.
        return [this](QString title, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            ++pinAsked;
            pinTitle = title;
            if (whilePin)
                whilePin();
            // Read after whilePin has run, so that hook can still change the answer or alter the
            // session while the question is pending.
            std::optional<QString> answer = pinAnswer;
            co_return answer;
        };
    }

    FakeWalletService &service() { return session.service; }

    // Declared first and so destroyed last: the accounts and intents holders below use its client.
    // In the same way memory comes before the journal, and the journal before the intents that
    // point to it.
    SessionHolderFixture session;
    bool started = false;
    bool accountsReady = false;
    MemorySecureStore memory;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    MoneyDesk desk;
    // Set to std::nullopt to have the question end without a PIN.
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    std::function<void()> whilePin;
    int pinAsked = 0;
    QString pinTitle;
};

// Answers the form the next time it opens.
inline void answerForm(SavingsFormState *form, std::function<void(SavingsFormState *)> fill)
{
    // Shared because the handle exists only once connect() has returned, while the slot needs it
    // to disconnect itself.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(form, &SavingsFormState::changed, form, [form, fill, connection] {
        // A change signalled while the form is closed leaves the connection armed for the next
        // one.
        if (!form->isOpen())
            return;
        // Disconnected before filling, because changes made by fill may signal again and would
        // otherwise queue a second run.
        QObject::disconnect(*connection);
        // Queued so that the code that opened the form returns before it is filled. With the form
        // as context, the call is discarded if the form is destroyed first.
        QMetaObject::invokeMethod(form, [form, fill] { fill(form); }, Qt::QueuedConnection);
    });
}

} // namespace SavingsFixture
