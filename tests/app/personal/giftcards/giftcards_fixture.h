/*
 * Builds canned JSON answers, registers them with the fake service and drives a real client stack
 * against them. Constructing a Fixture signs in, loads the accounts, then binds the intent holder
 * to the active account, in that order, and leaves the outcome in `started` for the test to check
 * first. Gift lists and details are answered only after serveLists or serveGift has been called,
 * while confirm and cancel calls go to IntentDesk from the start. The desk's write route and its
 * lookup route share one table of answers, so a lost reply can be found again by its key.
 * context(), pinAsk() and stepReview() hand the gift code what it needs, and the counters and
 * lists they fill show what the user was asked.
 */
#pragma once

// The gift pages' world over the fake wallet service: user-1 signed in and
// unlocked with a transaction PIN, the real money-accounts holder with two
// personal accounts and one enterprise account, the financial-intent holder
// over a journal, a scripted PIN, reviews answered on the user's behalf, and the service's side of the gift intents (one execution
// per idempotency key, the first answers lost when asked).

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/intents/financial_intent_journal.h"
#include "personal/giftcards/gift_context.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "support/wait_budget.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <optional>
#include <QPair>
#include <memory>

namespace GiftFixture {

inline const QString giftId = QStringLiteral("6f1d2c3b-4a5e-4f60-8a7b-9c0d1e2f3a4b");
inline const QString requestId = QStringLiteral("0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9");
inline const QString productId = QStringLiteral("7a1b2c3d-4e5f-4061-8273-94a5b6c7d8e0");
inline const QString token = QStringLiteral("ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12");

// Every successful body goes through this wrapper; refusals and the bare PIN status are built by
// hand instead.
inline QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

inline FakeResponse ok(const QJsonValue &data)
{
    return FakeResponse::json(envelope(data));
}

// Any product other than "money" gives an account held by organization or41 instead of user-1. The
// last two characters of the id end the account number, so acc-01 becomes 243000000000101 and ids
// must differ there to get different numbers.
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

// The figures fit together across the builders: a 40.00 gift with 28.00 left has had 12.00 spent,
// and paying the 12.00 of request() leaves the 16.00 that IntentDesk answers.
inline QJsonObject gift(bool beneficiary = true, const QString &status = QStringLiteral("active"), bool consent = false)
{
    QJsonObject g{{"gift_id", giftId},
                  {"merchant_name", "Boutique Kivu"},
                  {"beneficiary_display_name", "Bintou Kalala"},
                  {"beneficiary_account_label", "Compte principal"},
                  {"amount", "40.00"},
                  {"currency", "USD"},
                  {"is_beneficiary", beneficiary},
                  {"status", status},
                  {"message", "Joyeux anniversaire !"},
                  {"consent_required", consent},
                  {"purchase_operation_id", "4f0c5b1e-8a0d-4d5c-9f7e-0123456789ab"}};
    // The balance and the QR payload are present for the beneficiary only; for the giver the keys
    // are missing altogether, not null or empty.
    if (beneficiary) {
        g.insert("balance", "28.00");
        g.insert("qr_payload", QStringLiteral("ZORVANE:GIFT:V1:") + token);
    }
    return g;
}

// The expiry is set in 2099 because the fixture runs on the real clock, so a pending request does
// not lapse during a run. Pass another id when a list needs several distinct requests.
inline QJsonObject request(const QString &id = requestId, const QString &status = QStringLiteral("pending"))
{
    return QJsonObject{{"request_id", id},  {"merchant_name", "Boutique Kivu"},
                       {"amount", "12.00"}, {"currency", "USD"},
                       {"status", status},  {"expires_at", "2099-03-01T10:15:00Z"},
                       {"beneficiary_display_name", "Bintou Kalala"}, {"beneficiary_account_label", "Compte principal"},
                       {"beneficiary_account_masked", "243•••••••••025"}};
}

inline QJsonObject movement(const QString &operationId, const QString &kind = QStringLiteral("purchase"))
{
    return QJsonObject{{"operation_id", operationId}, {"kind", kind},       {"amount", "40.00"},
                       {"currency", "USD"},            {"created_at", "2026-12-01T09:00:00Z"}};
}

inline QJsonObject product(const QString &amount = QStringLiteral("25.00"))
{
    return QJsonObject{{"product_id", productId},      {"merchant_id", "m-1"},
                       {"merchant_name", "Boutique Kivu"}, {"name", "Panier de fruits"},
                       {"pickup_instructions", "Au comptoir."}, {"amount", amount}, {"currency", "USD"}};
}

// Only `account_number` follows the argument. The masked form is fixed and matches the default
// number, 243000000000025, so a test that passes another number still gets the mask ending in 025.
inline QJsonObject beneficiaryCheck(const QString &number = QStringLiteral("243000000000025"))
{
    return QJsonObject{{"account_id", "acc-b"},
                       {"account_number", number},
                       {"display_name", "Bintou Kalala"},
                       {"account_label", "Compte principal"},
                       {"account_masked", "243•••••••••025"}};
}

// One execution per idempotency key of the gift intents; the first `drops`
// answers are lost after the operation was carried out.
struct IntentDesk {
    // Arrivals per key that got past the refusal, retries included: one confirm sent twice under
    // one key gives a count of 2 and a single entry in `answers`.
    QHash<QString, int> executions;
    // Full response bodies, envelope included, by key. An entry is written once and never
    // replaced, which is what makes a replay return the first result.
    QHash<QString, QJsonObject> answers;
    // Every confirm or cancel received, in order, including those refused or left without an
    // answer.
    QList<RecordedRequest> sent;
    // Number of coming writes whose reply is lost; each lost reply takes one off, and refused
    // writes take none.
    int drops = 0;
    // The service's refusal of every write, when set (its status, then its
    // body).
    std::optional<QPair<int, QJsonObject>> refusal;
    // The service cannot say what became of a write whose answer was lost.
    bool unknown = false;

    // Builds the success body for a write from its path alone; the amounts sent by the client are
    // not read.
    QJsonObject answer(const QString &path, const QString &key)
    {
        // The operation id ends with the first 12 characters of the key, so key 0123456789abcdef
        // gives an id ending in 0123456789ab. Keys that differ only after that point share an
        // operation id, though each keeps its own answer.
        QJsonObject data{{"operation_id", QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-%1").arg(key.left(12))},
                         {"amount", "40.00"}, {"currency", "USD"}, {"fee_amount", "0"}, {"total_debited", "40.00"},
                         {"created_at", "2026-12-16T08:00:00Z"}};
        // The order of these tests matters: the purchase and return paths also satisfy the general
        // confirm test below, so they must be tried first or they would be answered as "paid".
        if (path == u"/v1/gift-cards/purchase/confirm") {
            data.insert("gift_id", giftId);
            data.insert("status", "active");
        } else if (path.endsWith(u"/return/confirm")) {
            data.insert("status", "returned");
        } else if (path.endsWith(u"/confirm") && path.startsWith(u"/v1/gift-cards/")) {
            data.insert("status", "paid");
            data.insert("request_id", requestId);
            data.insert("remaining_balance", "16.00");
        } else {
            // The data is replaced here, not extended: a cancel, or a confirm outside the
            // gift-cards paths, carries no operation id, amount or fee.
            data = QJsonObject{{"request_id", requestId}, {"status", path.endsWith(u"/cancel") ? "cancelled" : "pending"}};
        }
        return envelope(data);
    }

    // Both handlers hold a pointer to this desk, so it must stay at the same address for as long
    // as the service may call them. The test can change `drops`, `refusal` and `unknown`
    // afterwards, since they are read at each request.
    void install(FakeWalletService &service)
    {
        // The middle part is optional and may span several segments:
        // /v1/gift-cards/purchase/confirm and /v1/gift-card-requests/<id>/cancel both match, while
        // /v1/gift-cards/purchase does not.
        service.onMatch("POST", QRegularExpression(QStringLiteral("^/v1/gift-card(s|-requests)/(.+/)?(confirm|cancel)$")),
                        [this](const RecordedRequest &request) {
                            sent.append(request);
                            // A refusal leaves before any key is recorded, so a later lookup of
                            // that key answers "intent_not_found".
                            if (refusal)
                                return FakeResponse::json(refusal->first, refusal->second);
                            // The header wins; the key in the body is read only when the header is
                            // missing or empty.
                            const QString header = QString::fromUtf8(request.header("idempotency-key"));
                            const QString key =
                                header.isEmpty() ? request.json().value(QStringLiteral("idempotency_key")).toString() : header;
                            ++executions[key];
                            if (!answers.contains(key))
                                answers.insert(key, answer(QString::fromUtf8(request.path), key));
                            // This comes after the answer is stored, so the client sees a failure
                            // although the operation went through. With `drops` at 1, the first
                            // send is lost, and a retry or a lookup with the same key gets the
                            // stored answer.
                            if (drops > 0) {
                                --drops;
                                return FakeResponse::dropped();
                            }
                            return FakeResponse::json(answers.value(key));
                        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            // The key is whatever follows the last slash, so a key must not
                            // contain one.
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // Tested before the table, so even a stored answer stays hidden while
                            // this is set: the client gets a 503, which settles nothing, unlike
                            // the 404 below, which says the key was never carried out.
                            if (unknown)
                                return FakeResponse::json(503, {{"success", false}, {"error", "Service indisponible."}});
                            if (!answers.contains(key))
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            // `response` holds the whole stored body, with its own `success` and
                            // `data`, just as the write would have returned it.
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answers.value(key)}});
                        });
    }
};

struct Fixture {
    Fixture()
    {
        // Registered before the session starts, so the status is already there whenever the client
        // asks for it.
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        runTask(session.auth->refreshTransactionPinStatus());
        started = started && session.auth->transactionPinStatus() == TransactionPinStatus::present;
        serveAccounts(QStringLiteral("acc-01"), 3);
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // A failed earlier step skips the wait, but construction goes on either way, so the
        // holders below exist even when `started` is false.
        started = started
            && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId().has_value(); }, zorvane::testing::waitBudget(5000));
        journal = std::make_unique<FinancialIntentJournal>(&memory);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        // The account and version must equal those given to serveAccounts above, acc-01 and 3, so
        // that both holders describe the same context.
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-01"), 3));
        runTask(intents->refresh(false, false, false));
        desk.install(session.service);
    }

    // `active` is meant to be acc-01 or acc-02: any id other than acc-02 is sent with acc-01's
    // row. Calling this changes only what the service will answer next; the client sees it at its
    // next refresh.
    void serveAccounts(const QString &active, int version)
    {
        const QJsonObject one = account(QStringLiteral("acc-01"), QStringLiteral("Compte principal"));
        const QJsonObject two = account(QStringLiteral("acc-02"), QStringLiteral("Épargne"));
        const QJsonObject firm = account(QStringLiteral("acc-03"), QStringLiteral("Boutique"), QStringLiteral("enterprise"));
        const QJsonObject activeRow = active == u"acc-02" ? two : one;
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json(envelope(QJsonObject{
                               {"accounts", QJsonArray{one, two, firm}},
                               {"context", QJsonObject{{"active_account_id", active}, {"context_version", version},
                                                       {"account", activeRow}}}})));
    }

    // Another active account: every snapshot taken before is stale.
    void switchAccount()
    {
        // The version moves from 3 to 4 together with the account. Only the accounts holder is
        // refreshed here; the intent holder keeps the scope bound in the constructor.
        serveAccounts(QStringLiteral("acc-02"), 4);
        runTask(accounts->refresh(false));
    }

    // The three lists of the gift cards page.
    void serveLists(const QJsonArray &received = {}, const QJsonArray &offered = {}, const QJsonArray &requests = {})
    {
        // The route is shared by both lists and told apart by the `role` query: "sent" gets the
        // offered gifts, any other value or none gets the received ones. The arrays are captured
        // by copy because the handler outlives this call.
        session.service.on("GET", "/v1/gift-cards/mine", [received, offered](const RecordedRequest &r) {
            return ok(QJsonObject{{"gifts", r.query().queryItemValue("role") == "sent" ? offered : received},
                                  {"has_more", false}});
        });
        session.service.on("GET", "/v1/gift-card-requests/mine", ok(QJsonObject{{"requests", requests}}));
    }

    // One gift: its detail, requests and movements.
    void serveGift(const QJsonObject &g, const QJsonArray &requests = {}, const QJsonArray &movements = {})
    {
        // The path always uses the constant `giftId`, so a gift object with another id would still
        // be served under this one.
        const QByteArray path = "/v1/gift-cards/" + giftId.toUtf8();
        session.service.on("GET", path, ok(g));
        session.service.on("GET", path + "/requests", ok(QJsonObject{{"requests", requests}, {"has_more", false}}));
        session.service.on("GET", path + "/movements", ok(QJsonObject{{"movements", movements}, {"has_more", false}}));
    }

    // The pointers are borrowed from the fixture, which must outlive the context and whatever is
    // built from it.
    GiftContext context()
    {
        GiftContext c;
        c.auth = session.auth.get();
        c.accounts = accounts.get();
        c.intents = intents.get();
        c.client = &session.client;
        return c;
    }

    GroupFinanceGuard::PinAsk pinAsk()
    {
        return [this](QString title, QString subtitle) -> QCoro::Task<std::optional<QString>> {
            ++pinAsked;
            pinTitles.append(title);
            pinSubtitles.append(subtitle);
            // The hook runs while the PIN is being asked, so a test can switch account or change
            // `pinAnswer` in the middle of a step; the answer is read only afterwards.
            if (whilePin)
                whilePin();
            std::optional<QString> answer = pinAnswer;
            co_return answer;
        };
    }

    // The shared review of a step, answered on the user's behalf (confirmed
    // when `confirmReviews`, after `whileReview`): its title and its rows
    // ("label : value", then its closing) noted.
    decltype(MoneyStep::askReview) stepReview()
    {
        // Nothing is awaited inside, so the answer is ready as soon as the call returns. The text
        // is noted before `whileReview` runs, and `confirmReviews` is read after it, so the hook
        // can still turn a yes into a no.
        return [this](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            reviewTitles.append(review.title);
            QStringList rows;
            for (const auto &[label, value] : review.lines)
                rows.append(label + QStringLiteral(" : ") + value);
            if (!review.closing.isEmpty())
                rows.append(review.closing);
            reviewTexts.append(rows.join(u'\n'));
            if (whileReview)
                whileReview();
            co_return confirmReviews;
        };
    }

    FakeWalletService &service() { return session.service; }

    // The order of these members matters: they are destroyed from last to first, so the intent
    // holder goes before the journal it points to, the journal before its store, and all of them
    // before the session whose client they use.
    SessionHolderFixture session;
    bool started = false;
    MemorySecureStore memory;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    IntentDesk desk;
    // An empty optional stands for a prompt that ends without a PIN.
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    std::function<void()> whilePin;
    std::function<void()> whileReview;
    bool confirmReviews = true;
    int pinAsked = 0;
    QStringList pinTitles;
    QStringList pinSubtitles;
    QStringList reviewTitles;
    QStringList reviewTexts;
};

} // namespace GiftFixture
