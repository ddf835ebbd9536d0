/*
 * Builds a signed-in session, then stacks the accounts holder, the intent journal and the intent
 * holder on it, and hands them to a page as a FamilyContext of plain pointers. The free functions
 * build JSON payloads that agree with one another, and serveHousehold puts them behind the read
 * routes. Family writes go to IntentDesk, which stores an answer per idempotency key and returns
 * that same answer on the status route. PIN and review questions run through callbacks that record
 * what they were asked and reply from fields a test sets beforehand. Setup problems do not throw;
 * they leave `started` false, so it has to be checked first.
 */
#pragma once

// The family pages' world over the fake wallet service: user-1 signed in
// and unlocked with a transaction PIN, the real money-accounts holder with
// two personal accounts and one enterprise account, the financial-intent
// holder over a journal in a given secure store, a scripted PIN, review
// sheets and receipt dialogs answered on the user's behalf, and the
// service's side of the four family intents (one execution per
// idempotency key, its status by key).

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/intents/financial_intent_journal.h"
#include "personal/family/family_context.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/groupfinance/group_finance_guard.h"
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

namespace FamilyFixture {

// Holds no character that needs percent-encoding, which lets serveHousehold join it straight into
// a path.
inline const QString familyId = QStringLiteral("6f1d2c3b-4a5e-4f60-8a7b-9c0d1e2f3a4b");
inline const QString requestId = QStringLiteral("0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9");

// Returns the object rather than a response, because the desk stores envelopes and later nests
// them in a status answer.
inline QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

inline FakeResponse ok(const QJsonValue &data)
{
    return FakeResponse::json(envelope(data));
}

// The product decides the holder: "money" gives user-1 as a user, and any other product gives the
// organization or41.
inline QJsonObject account(const QString &id, const QString &label, const QString &product = QStringLiteral("money"))
{
    // The account number ends with the last two characters of the id: "acc-01" gives
    // 243000000000101, the source account that quote() names. Ids should therefore end in two
    // digits.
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

// `owner` changes the is_owner flag alone; the owner's name and account label stay the same, as a
// member would see them.
inline QJsonObject household(const QString &id = familyId, bool owner = true)
{
    return QJsonObject{{"family_id", id},
                       {"name", "Foyer Mukendi"},
                       {"owner_display_name", "Amani Mukendi"},
                       {"owner_account_label", "Compte principal"},
                       {"currency", "USD"},
                       {"source_account_masked", "243•••••••••001"},
                       {"is_owner", owner}};
}

// Extends the household row with the period and the members, so the two payloads cannot disagree
// on the shared fields.
inline QJsonObject detail(bool owner = true)
{
    QJsonObject d = household(familyId, owner);
    d.insert("period_key", "2026-12");
    // The rows cover an active owner, an active member, an invited one and one who left. The
    // account label also varies: present, null for m-joel, and missing altogether for m-old.
    d.insert("members",
             QJsonArray{QJsonObject{{"membership_id", "m-owner"}, {"display_name", "Amani Mukendi"},
                                    {"account_masked", "243•••001"}, {"account_label", "Compte principal"},
                                    {"role", "owner"}, {"status", "active"}},
                        QJsonObject{{"membership_id", "m-bintou"}, {"display_name", "Bintou Kabila"},
                                    {"account_masked", "243•••002"}, {"account_label", "Épargne"},
                                    {"role", "member"}, {"status", "active"}},
                        QJsonObject{{"membership_id", "m-joel"}, {"display_name", "Joël Tshimanga"},
                                    {"account_masked", "243•••003"}, {"account_label", QJsonValue()},
                                    {"role", "member"}, {"status", "invited"}},
                        QJsonObject{{"membership_id", "m-old"}, {"display_name", "Ancien membre"},
                                    {"account_masked", "243•••004"}, {"role", "member"}, {"status", "left"}}});
    return d;
}

// The figures add up: 50.00 spent and 150.00 remaining make 200.00, and 0 and 120.00 make 120.00.
// The period and m-bintou match detail(), so change them together.
inline QJsonObject budgets()
{
    return QJsonObject{{"period_key", "2026-12"},
                       {"currency", "USD"},
                       {"categories", QJsonArray{QJsonObject{{"category", "groceries"}, {"amount", "200.00"},
                                                             {"spent", "50.00"}, {"remaining", "150.00"}}}},
                       {"members", QJsonArray{QJsonObject{{"membership_id", "m-bintou"}, {"display_name", "Bintou Kabila"},
                                                          {"amount", "120.00"}, {"spent", "0"}, {"remaining", "120.00"}}}}};
}

// Amount, currency, category, period and destination match quote() and the desk's payment answer:
// 35.50 USD to 243000000000002. A test can follow one request through to its payment on the same
// figures.
inline QJsonObject request(const QString &id = requestId, bool consent = false, const QString &status = QStringLiteral("pending"))
{
    return QJsonObject{{"request_id", id},
                       {"member_display_name", "Bintou Kabila"},
                       {"member_account_label", "Épargne"},
                       {"amount", "35.50"},
                       {"currency", "USD"},
                       {"category", "groceries"},
                       {"period_key", "2026-12"},
                       {"reason", "Courses de la semaine"},
                       {"destination_account_number", "243000000000002"},
                       {"status", status},
                       {"consent_required", consent}};
}

// Pass different ids to serve several receipts. The payment time sits at the edge of a month:
// 23:30 UTC on 30 November is already 00:30 on 1 December at UTC+1, while period_key stays
// 2026-11.
inline QJsonObject receiptItem(const QString &operationId = QStringLiteral("9e8d7c6b-5a49-4382-9170-6f5e4d3c2b1a"))
{
    return QJsonObject{{"operation_id", operationId},
                       {"family_name", "Foyer Mukendi"},
                       {"amount", "20.00"},
                       {"currency", "USD"},
                       {"member_display_name", "Bintou Kabila"},
                       {"member_account_label", "Épargne"},
                       {"identity_context", "current_profile"},
                       {"category", "health"},
                       {"period_key", "2026-11"},
                       {"destination_account_number", "243000000000002"},
                       {"source_account_masked", "243•••001"},
                       {"fee_amount", "0"},
                       {"total_debited", "20.00"},
                       {"paid_at", "2026-11-30T23:30:00Z"}};
}

// The default expiry lies far ahead so that the quote does not lapse during a run; pass a past
// time for an expired one. The total is the amount plus the fee: 35.50 + 0 = 35.50.
inline QJsonObject quote(const QString &expiresAt = QStringLiteral("2099-03-01T10:15:00Z"))
{
    return QJsonObject{{"quote_id", "q-77"},
                       {"member_display_name", "Bintou Kabila"},
                       {"member_account_label", "Épargne"},
                       {"destination_account_number", "243000000000002"},
                       {"source_account_number", "243000000000101"},
                       {"period_key", "2026-12"},
                       {"category", "groceries"},
                       {"amount", "35.50"},
                       {"currency", "USD"},
                       {"fee_amount", "0"},
                       {"total_debited", "35.50"},
                       {"expires_at", expiresAt}};
}

// Serves one household: its detail, budgets, requests and receipts.
inline void serveHousehold(FakeWalletService &service, const QJsonObject &d, const QJsonArray &requests = {},
                           const QJsonArray &receipts = {})
{
    // The routes are built from the fixed familyId, not from the family_id inside `d`, so a
    // household with another id would still be served here.
    const QByteArray path = "/v1/families/" + familyId.toUtf8();
    service.on("GET", path, ok(d));
    service.on("GET", path + "/budgets", ok(budgets()));
    // has_more is false, so the given list stands for the whole history and no second page is
    // announced.
    service.on("GET", path + "/requests", ok(QJsonObject{{"requests", requests}, {"has_more", false}}));
    service.on("GET", path + "/receipts", ok(QJsonObject{{"receipts", receipts}, {"has_more", false}}));
}

// One execution per idempotency key of the family intents; the first
// `drops` answers are lost after the operation was carried out.
struct IntentDesk {
    // Counts the posts that were not refused, repeats included. A missing key starts at 0, so the
    // first post makes 1 and a resend under the same key makes 2.
    QHash<QString, int> executions;
    // The answer first given for a key, read again by repeated posts and by the status route.
    QHash<QString, QJsonObject> answers;
    // Holds the matched posts in order of arrival, including those refused or dropped.
    QList<RecordedRequest> sent;
    int drops = 0;
    // The service's refusal of every write, when set (its status, then its
    // body).
    std::optional<QPair<int, QJsonObject>> refusal;

    // The operation id takes the first 12 characters of the key, so a key always maps to the same
    // id: "abcdef0123456789" ends it in "abcdef012345". Keys that share those 12 characters would
    // share the id.
    QJsonObject answer(const QString &path, const QString &key)
    {
        QJsonObject data{{"operation_id", QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-%1").arg(key.left(12))},
                         {"family_id", familyId}};
        // The path picks the outcome: a payment confirmation is "paid" with its amounts, a post to
        // /v1/families itself is "created", and actions and new requests are "updated".
        if (path.endsWith(u"/payment/confirm")) {
            data.insert("status", "paid");
            data.insert("amount", "35.50");
            data.insert("currency", "USD");
            data.insert("fee_amount", "0");
            data.insert("total_debited", "35.50");
            data.insert("destination_account_number", "243000000000002");
            data.insert("paid_at", "2026-12-16T08:00:00Z");
        } else if (path == u"/v1/families") {
            data.insert("status", "created");
        } else {
            data.insert("status", "updated");
        }
        return envelope(data);
    }

    // Both handlers capture this desk by address. It must stay in place for as long as the service
    // may answer, and a copy of it would not receive the calls.
    void install(FakeWalletService &service)
    {
        // Anchored at both ends, with each id limited to one segment. A post to /payment/quote
        // does not match, so it is neither answered nor recorded here.
        service.onMatch("POST", QRegularExpression(QStringLiteral("^/v1/families(/[^/]+/(actions|requests|requests/[^/]+/payment/confirm))?$")),
                        [this](const RecordedRequest &request) {
                            sent.append(request);
                            // Comes before the key is read, so a refused write leaves no execution
                            // and no answer, and the status route goes on saying intent_not_found
                            // for it.
                            if (refusal)
                                return FakeResponse::json(refusal->first, refusal->second);
                            const QJsonObject body = request.json();
                            const QString header = QString::fromUtf8(request.header("idempotency-key"));
                            // The header wins; the body field is used when the header is absent or
                            // empty.
                            const QString key = header.isEmpty() ? body.value(QStringLiteral("idempotency_key")).toString() : header;
                            ++executions[key];
                            // The first post fixes the answer. The same key sent again, even to
                            // another family path, gets the stored one back.
                            if (!answers.contains(key))
                                answers.insert(key, answer(QString::fromUtf8(request.path), key));
                            // Must follow the storing above: with drops = 1 the first post gets no
                            // answer, yet its key already reads "completed" on the status route,
                            // and a resend returns the stored answer.
                            if (drops > 0) {
                                --drops;
                                return FakeResponse::dropped();
                            }
                            return FakeResponse::json(answers.value(key));
                        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            // The key is the last path segment, used as it stands: a path ending
                            // in "/k-1" looks up "k-1".
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            if (!answers.contains(key))
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            // The whole stored envelope goes under `response`, so a recovered
                            // result has the same shape as a direct one. A known key is always
                            // "completed"; there is no pending state.
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answers.value(key)}});
                        });
    }
};

struct Fixture {
    // Without a store the journal uses the fixture's own memory. Passing one lets two fixtures
    // share a journal; the caller keeps ownership and must keep it alive as long as the fixture.
    explicit Fixture(SecureStore *journalStore = nullptr)
    {
        // Registered before the sign-in and the refresh below, so that the PIN status can be read
        // as present.
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        runTask(session.auth->refreshTransactionPinStatus());
        started = started && session.auth->transactionPinStatus() == TransactionPinStatus::present;
        // Served before the provider is bound, so that the load awaited below finds an answer.
        serveAccounts(QStringLiteral("acc-01"), 3);
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        // The epoch is read from the client after sign-in, so this cannot move above
        // startUnlocked.
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // Being idle does not prove that accounts were read, so a source account is required as
        // well. If an earlier step failed, the wait is skipped and `started` stays false.
        started = started && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId().has_value(); }, zorvane::testing::waitBudget(5000));
        journal = std::make_unique<FinancialIntentJournal>(journalStore ? journalStore : &memory);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        // The account and context version repeat what serveAccounts was given above, acc-01 and 3;
        // keep the two in step. The scope is bound before the refresh so that the refresh runs
        // within it.
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-01"), 3));
        runTask(intents->refresh(false, false, false));
        // The desk's routes exist from here on, so the refresh above is not answered by them.
        desk.install(session.service);
    }

    // The accounts bootstrap with `active` as the active account.
    void serveAccounts(const QString &active, int version)
    {
        const QJsonObject one = account(QStringLiteral("acc-01"), QStringLiteral("Compte principal"));
        const QJsonObject two = account(QStringLiteral("acc-02"), QStringLiteral("Épargne"));
        const QJsonObject firm = account(QStringLiteral("acc-03"), QStringLiteral("Boutique"), QStringLiteral("enterprise"));
        // The context repeats the active account in full, so its row has to follow the id:
        // "acc-03" gives the enterprise account held by or41. Ids other than acc-02 and acc-03
        // take the first account's row.
        const QJsonObject activeRow = active == u"acc-02" ? two : active == u"acc-03" ? firm : one;
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json(envelope(QJsonObject{
                               {"accounts", QJsonArray{one, two, firm}},
                               {"context", QJsonObject{{"active_account_id", active}, {"context_version", version},
                                                       {"account", activeRow}}}})));
    }

    FamilyContext context()
    {
        // The context borrows its pointers from the fixture and owns none of them, so it must not
        // outlive it.
        FamilyContext c;
        c.auth = session.auth.get();
        c.accounts = accounts.get();
        c.intents = intents.get();
        c.client = &session.client;
        return c;
    }

    // The PIN on the page's behalf: counts its questions.
    GroupFinanceGuard::PinAsk pinAsk()
    {
        return [this](QString title, QString) -> QCoro::Task<std::optional<QString>> {
            // Counted and noted before whilePin runs, so the hook already sees the question that
            // is open.
            ++pinAsked;
            pinTitles.append(title);
            if (whilePin)
                whilePin();
            // Read after whilePin, so the hook can still change the reply. An empty pinAnswer
            // makes the question end without a PIN.
            std::optional<QString> answer = pinAnswer;
            co_return answer;
        };
    }

    // The shared review of a step, answered on the user's behalf
    // (confirmed when `confirmReviews`, after `whileReview`): its title and
    // its text noted (its rows as "label : value", then its closing after
    // an empty line; the closing alone without rows).
    decltype(MoneyStep::askReview) stepReview()
    {
        // The parent object and the last text are ignored, so no window is needed. The return type
        // comes from MoneyStep's own hook, so an incompatible change there stops the build here.
        return [this](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            reviewTitles.append(review.title);
            QStringList lines;
            for (const auto &[label, value] : review.lines)
                lines.append(label + QStringLiteral(" : ") + value);
            // Rows a/1 and b/2 with closing "c" give "a : 1", "b : 2", an empty line and "c";
            // without rows the text is just "c", with no leading blank.
            QString text = lines.join(u'\n');
            if (!review.closing.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + review.closing;
            reviewTexts.append(text);
            if (whileReview)
                whileReview();
            // Read after whileReview, so the hook can turn the answer around while the review is
            // open.
            const bool confirmed = confirmReviews;
            co_return confirmed;
        };
    }

    // The PIN card of a step, as `pinAsk` answers it; its subtitle noted.
    decltype(MoneyStep::askPin) stepPin()
    {
        return [this](QObject *, QString title, QString subtitle, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            // Noted here and not in pinAsk, so questions asked through pinAsk directly add to
            // pinTitles but not to pinSubtitles, and the indexes of the two lists can differ.
            pinSubtitles.append(subtitle);
            // The closure pinAsk() returns is a temporary that ends with this statement. Its
            // coroutine has finished by then, because QCoro tasks start at once and this one never
            // suspends. A co_await added inside pinAsk would resume on a destroyed closure.
            QCoro::Task<std::optional<QString>> asking = pinAsk()(title, subtitle);
            std::optional<QString> answer = co_await std::move(asking);
            co_return answer;
        };
    }

    FakeWalletService &service() { return session.service; }

    // Declared first, so it is destroyed last, after the holders built on its client. The same
    // order keeps `memory` alive longer than the journal, and the journal longer than `intents`,
    // which holds a raw pointer to it.
    SessionHolderFixture session;
    bool started = false;
    MemorySecureStore memory;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    IntentDesk desk;
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    // Both hooks may stay unset; they are tested before being called. They let a test change the
    // world, such as the active account, while a question is open.
    std::function<void()> whilePin;
    std::function<void()> whileReview;
    // Set it to false to have reviews declined; their titles and texts are still noted.
    bool confirmReviews = true;
    int pinAsked = 0;
    QStringList pinTitles;
    QStringList pinSubtitles;
    // Grows together with reviewTexts, so the same index in both lists means the same review.
    QStringList reviewTitles;
    QStringList reviewTexts;
};

} // namespace FamilyFixture
