// The money operations of a collection pot over the fake wallet service:
// each runs as a financial intent (one submission under its key, the body
// and presentation each operation sends), a contribution whose answer is
// lost is executed once and found by its key (journal on the keyring), the
// contribution form's amount rule, the payout review and its quote expiry,
// the operation that stops when the money context moves under it, the
// receipt that turns to "Session modifiée", and the reconfirmation.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "personal/collectionpots/cagnotte_detail_screen_state.h"
#include "personal/collectionpots/cagnotte_operation_states.h"
#include "client/intents/financial_intent_journal.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "support/test_keychain.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <functional>
#include <memory>

namespace {

// The page's routes, the pot's body and the paths the tests expect are built from this one id, so
// a changed value moves them together.
const QString potId = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
const QString operationsToken = QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6");
// The id of the single contribution in `operationsPot`. The refund and the reconfirmation put it
// in their paths, so it must stay the `contribution_id` of that record.
const QString heldId = QStringLiteral("d0a1e000-0002-4a00-8000-000000000002");

// Wraps a body the way the fake service answers. `PotDesk` stores its answers already wrapped, so
// a lookup by key gives back the same object the lost POST would have carried.
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

// The number takes the last two characters of the id: "acc-01" gives 243000000000101, the number
// used by the held contribution and the payout destination. The default holder is the actor the
// fixture signs in; another holder makes an account that actor cannot contribute from.
QJsonObject account(const QString &id, const QString &label, const QString &holder = QStringLiteral("user-1"))
{
    return QJsonObject{{"account_id", id},
                       {"label", label},
                       {"zorvane_account_number", QStringLiteral("2430000000001") + id.right(2)},
                       {"product", "money"},
                       {"holder_type", "user"},
                       {"holder_id", holder},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", true}}}};
}

// The pot as its detail route returns it. Only ownership and status vary: the owner closes,
// cancels and pays out, a non-owner contributes, refunds and reconfirms. The 25.00 payable is the
// amount of the one held contribution.
QJsonObject operationsPot(bool owner, const QString &status = QStringLiteral("open"))
{
    // Held and still asking for consent, while the pot allows refunds, so the same card offers
    // both the refund and the reconfirmation.
    QJsonObject held{{"contribution_id", heldId},
                     {"amount", "25.00"},
                     {"created_at", "2026-02-10T09:15:00Z"},
                     {"source_account_label", "Compte principal"},
                     {"source_account_number", "243000000000101"},
                     {"operation_id", "op-1"},
                     {"status", "held"},
                     {"consent_required", true}};
    return {{"campaign_id", potId},
            {"title", "Mariage de Grâce"},
            {"currency", "USD"},
            {"mode", "flexible"},
            {"status", status},
            {"terms_version", "v2"},
            {"beneficiary_display_name", "Amani Kabila"},
            {"is_owner", owner},
            {"payout_count", 0},
            {"payable_amount", "25.00"},
            {"refund_available", true},
            {"own_contributions", QJsonArray{held}},
            {"share_url", "https://zorvane.cd/api/v1/public/cagnottes/" + operationsToken + "/page"}};
}

// The service's side of the five operations: one execution per key; the
// first `drops` answers are lost after the operation was carried out.
struct PotDesk {
    // Counts the submissions that arrive under each key, a resend included. A value of 1 therefore
    // says both that the operation was carried out and that it was not posted a second time.
    QHash<QString, int> executions;
    // The first answer given under each key, kept in its envelope. A repeated POST and the lookup
    // by key both read it, so they agree on the operation id.
    QHash<QString, QJsonObject> answers;
    // Each write that matches the desk's pattern, in order of arrival, including those that are
    // then refused or whose answer is dropped.
    QList<RecordedRequest> sent;
    // Taken down by one with each dropped answer. With 1, the first write is lost and the next one
    // is answered normally.
    int drops = 0;
    // A refusal the service states for every write, when set.
    QString refusal;

    // The handlers read the desk through `this`, so a test can set `drops` or `refusal` after the
    // fixture is built and still affect the next request. The desk must stay at its address while
    // requests can arrive.
    void install(FakeWalletService &service)
    {
        // The pattern leaves out `payout/quote` and `reauthorize`. A test that goes through one of
        // those has to script the route itself, and such a request does not appear in `sent`.
        service.onMatch("POST", QRegularExpression(QStringLiteral(
                                    "^/v1/cagnottes/[^/]+/(contribute|contributions/[^/]+/refund|payout/confirm|close|cancel)$")),
                        [this](const RecordedRequest &request) {
                            sent.append(request);
                            // Refused before the key is read: no execution is counted and no
                            // answer stored, so a lookup under that key would give 404, as for an
                            // operation that did not take place.
                            if (!refusal.isEmpty())
                                return FakeResponse::json(422, {{"success", false}, {"error", refusal},
                                                                {"code", "insufficient_funds"}});
                            const QString key = request.json().value(QStringLiteral("idempotency_key")).toString();
                            ++executions[key];
                            // Only the first arrival of a key makes an answer. A second one would
                            // be given the stored object, with the same operation id, and not a
                            // new operation.
                            if (!answers.contains(key)) {
                                QJsonObject data{{"operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                 {"campaign_id", potId},
                                                 {"status", "held"},
                                                 {"paid_at", "2026-12-16T08:00:00Z"}};
                                // The amount comes back exactly as the body sent it, so "12.50" is
                                // answered as "12.50". Operations without an amount, such as the
                                // close, get an answer without one.
                                if (request.json().contains(QStringLiteral("amount")))
                                    data.insert(QStringLiteral("amount"), request.json().value(QStringLiteral("amount")));
                                // A payout answers with a nested object of its own. It pays 20.00
                                // and keeps 5.00 in reserve, which is what makes the payout's
                                // receipt a partial one.
                                if (request.path.endsWith("/payout/confirm"))
                                    data.insert(QStringLiteral("payout"),
                                                QJsonObject{{"operation_id", data.value(QStringLiteral("operation_id"))},
                                                            {"amount", "20.00"},
                                                            {"beneficiary_display_name", "Amani Kabila"},
                                                            {"remaining_reserved_amount", "5.00"},
                                                            {"destination_account_number", "243000000000101"},
                                                            {"status", "paid"},
                                                            {"paid_at", "2026-12-16T08:00:00Z"}});
                                answers.insert(key, envelope(data));
                            }
                            // The drop comes after the answer is stored, and that order is the
                            // point: the caller sees a lost connection, while the lookup by key
                            // reports the operation as completed.
                            if (drops > 0) {
                                --drops;
                                return FakeResponse::dropped();
                            }
                            return FakeResponse::json(answers.value(key));
                        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            // The key is the last segment of the path, so
                            // "/wallet/operation-intents/abc" looks up "abc".
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            if (!answers.contains(key))
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            // `response` holds the whole stored envelope, `success` and `data`
                            // included, and not just the inner data.
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answers.value(key)}});
                        });
    }
};

// A signed-in user with a transaction PIN, loaded money accounts, an intent provider over a
// journal, and the desk behind the fake service. A constructor cannot fail a Qt test, so problems
// end up in `started`, which a test has to check before it goes on.
struct OperationsFixture {
    // A null `journalStore` means the in-memory store. A given store stays owned by the caller and
    // must outlive the fixture, because the journal works on the raw pointer. Empty `rows` means
    // the two default accounts.
    explicit OperationsFixture(SecureStore *journalStore = nullptr, QJsonArray rows = {})
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        // The status is read after the sign-in and must come back as present, otherwise `started`
        // turns false here and the test stops before it reaches an operation.
        runTask(session.auth->refreshTransactionPinStatus());
        started = started && session.auth->transactionPinStatus() == TransactionPinStatus::present;
        // The active account of the context is acc-01 held by user-1 even when a test passes its
        // own `rows`. The list and the context can therefore disagree on purpose.
        const QJsonObject main = account(QStringLiteral("acc-01"), QStringLiteral("Compte principal"));
        if (rows.isEmpty())
            rows = QJsonArray{main, account(QStringLiteral("acc-02"), QStringLiteral("Épargne"))};
        // Account acc-01 and version 3 are repeated in the intent scope bound below. The two have
        // to be changed together, so that the accounts and the intents describe the same money
        // context.
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json(envelope(QJsonObject{
                               {"accounts", rows},
                               {"context", QJsonObject{{"active_account_id", "acc-01"}, {"context_version", 3},
                                                       {"account", main}}}})));
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        // The actor is bound under the session's current epoch, hence after the sign-in. The
        // bootstrap route must already be scripted, since the accounts are loaded from it.
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // The accounts arrive asynchronously. Waiting for the end of the loading alone would not
        // do: a source account must be there too, or the operations would start without one.
        started = started && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId(); }, zorvane::testing::waitBudget(5000));
        journal = std::make_unique<FinancialIntentJournal>(journalStore ? journalStore : &memory);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-01"), 3));
        runTask(intents->refresh(false, false, false));
        desk.install(session.service);
    }

    // The pot page over `record`, loaded, with a scripted PIN.
    std::unique_ptr<CagnotteDetailScreenState> open(const QJsonObject &record)
    {
        // The handler keeps its own copy of `record`, so each reload returns the same pot until a
        // test scripts this route again.
        session.service.on("GET", "/v1/cagnottes/" + potId.toLatin1(), [this, record](const RecordedRequest &) {
            // Counting here is how the tests tell a reload from none: they note the count, act,
            // then compare with the count plus one, plus two or unchanged.
            ++detailReads;
            return FakeResponse::json(envelope(record));
        });
        session.service.on("GET", "/v1/cagnottes/" + potId.toLatin1() + "/payouts",
                           FakeResponse::json(envelope(QJsonObject{{"payouts", QJsonArray{}}, {"has_more", false}})));
        // The page receives raw pointers to members of this fixture. A test must therefore declare
        // the returned state after the fixture, so that the state is destroyed first.
        auto state = std::make_unique<CagnotteDetailScreenState>(session.auth.get(), &session.client);
        CagnotteMoney money;
        money.accounts = accounts.get();
        money.intents = intents.get();
        state->setMoney(money);
        // The PIN prompt of the guard, used by the close, the cancellation and the reconfirmation.
        // Contribution, refund and payout ask through the step dialogs of `scriptSteps` instead
        // and leave these counters at zero.
        state->guard()->setPinAsk([this](QString title, QString) -> QCoro::Task<std::optional<QString>> {
            ++pinAsked;
            pinTitle = title;
            if (whilePin)
                whilePin();
            // Read after `whilePin` has run. A hook that resets `pinAnswer` thus dismisses the
            // very prompt it is called from, and not the next one.
            std::optional<QString> answer = pinAnswer;
            co_return answer;
        });
        // Set last, once the money providers and the PIN answer are in place, so the pot does not
        // load into a page that is half wired.
        state->setCampaignId(potId);
        // A time-out only warns, because this helper cannot fail the test itself. The
        // `hasCampaign()` check that follows in a test is what turns it into a failure.
        if (!QTest::qWaitFor([&] { return state->hasCampaign() && !state->guard()->loading(); }, zorvane::testing::waitBudget(5000)))
            qWarning("[cagnotte-test] the pot did not load");
        return state;
    }

    // The page's money steps answered here: the review confirmed, the PIN
    // card answered with `pinAnswer`; what they were shown is kept.
    void scriptSteps(CagnotteDetailScreenState *state)
    {
        // Replaces the review and the PIN card with immediate answers, so no dialog needs to be
        // driven. It must be called before the operation starts, and on the state that `open`
        // returned.
        state->setStepDialogs(
            [this](QObject *, OperationReview, QString description) -> QCoro::Task<bool> {
                ++stepReviews;
                stepReviewed = description;
                co_return true;
            },
            [this](QObject *, QString title, QString subtitle,
                   std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
                ++stepPins;
                stepPinTitle = title;
                stepPinSubtitle = subtitle;
                // The same answer as for the guard's prompt, but `whilePin` is not run here: a
                // test that moves the context during the PIN has to use an operation of the guard.
                std::optional<QString> answer = pinAnswer;
                co_return answer;
            });
    }

    // Declared first and so destroyed last: the providers below are built on `session.client` and
    // must be gone before it is.
    SessionHolderFixture session;
    bool started = false;
    MemorySecureStore memory;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    // Stands before `intents`, which is given its raw pointer. Members are destroyed in reverse
    // order, so the provider goes first, then the journal, then the in-memory store above.
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    PotDesk desk;
    int detailReads = 0;
    // An empty optional stands for a dismissed PIN card. The value is also what the tests expect
    // as `transaction_pin` in the bodies sent.
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    // Called while the guard's PIN is being asked, that is after the review is confirmed and
    // before anything is sent. Left empty, it is skipped.
    std::function<void()> whilePin;
    int pinAsked = 0;
    QString pinTitle;
    int stepReviews = 0;
    QString stepReviewed;
    int stepPins = 0;
    QString stepPinTitle;
    QString stepPinSubtitle;
};

// Runs `act` on `object` (queued) the next time `isOpen` holds.
template <typename T>
void whenOpen(T *object, std::function<void(T *)> act)
{
    // Shared so that the slot can undo its own connection: the handle exists only once `connect`
    // has returned, and the lambda reads it later through this pointer. Call this before starting
    // the operation, since an already open object is noticed only at its next change.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(object, &T::changed, object, [object, act, connection] {
        // `changed` also tells of changes other than the opening, so those that come while the
        // object is closed are passed over and the connection stays.
        if (!object->isOpen())
            return;
        // Undone before `act` is run: the action itself changes the object, for instance by typing
        // an amount, and would otherwise be queued again for each change. It also means that a
        // form which opens a second time is left alone.
        QObject::disconnect(*connection);
        // Queued, so the action runs once the code that opened the object has returned to the
        // event loop, and not in the middle of its signal. With `object` as context, the call is
        // dropped if the object is destroyed first.
        QMetaObject::invokeMethod(object, [object, act] { act(object); }, Qt::QueuedConnection);
    });
}

// Leaves the fields that belong to the operation itself. A body with `idempotency_key`, `quote_id`
// and `transaction_pin` gives just `quote_id`. The list is sorted, so the expected keys must be
// written in alphabetical order.
QStringList keysOf(const QJsonObject &body)
{
    QStringList keys = body.keys();
    keys.removeAll(QStringLiteral("idempotency_key"));
    keys.removeAll(QStringLiteral("transaction_pin"));
    keys.sort();
    return keys;
}

} // namespace

// Two roads are tested. Contribution, refund and payout go through the step dialogs and report in
// the page's `outcome()`; close and cancel go through the review object and the guard's PIN, then
// open the receipt dialog. Reconfirmation needs the PIN only and ends in a notice. Each test
// builds its own fixture or session, so counters start from zero.
class TestCagnotteOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test directories before a fixture is built, so a run does not
    // touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The answer of a contribution is lost after the service carried it out:
    // the intent is found by its key, executed once, and the receipt shown.
    void contributionUnderALostAnswer()
    {
        // Declared before the fixture, whose journal uses it by raw pointer. The test fails, and
        // is not skipped, where no keyring can be reached.
        std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("cagnottes"));
        QVERIFY2(store, "the Secret Service is not available");
        OperationsFixture fx(store.get());
        QVERIFY(fx.started);
        // The single contribution POST is carried out and its answer lost, so the result can only
        // come from the lookup by key.
        fx.desk.drops = 1;
        auto state = fx.open(operationsPot(false));
        QVERIFY(state->hasCampaign());
        // The scenario is prepared before `contribute()` is called, as it waits for the form's
        // next opening. The amount is typed with a comma and one decimal on purpose: "12,5" must
        // be shown as 12,50 and sent as "12.50".
        whenOpen<CagnotteContributionState>(state->contributionForm(), [](CagnotteContributionState *form) {
            QCOMPARE(form->account(), QStringLiteral("acc-01")); // the active account first
            form->setAmountText(QStringLiteral("12,5"));
            // Leaves the default account, so the `source_account_id` checked further down proves
            // that the choice was followed.
            form->setAccount(QStringLiteral("acc-02"));
            form->submit(); // terms not accepted: nothing
            QVERIFY(form->isOpen());
            form->setTermsAccepted(true);
            QCOMPARE(form->totalText(), QStringLiteral("Total débité : 12,50 USD"));
            form->submit();
        });
        // The review before the PIN states what leaves which account; the
        // PIN card restates it.
        fx.scriptSteps(state.get());
        // References, not copies: the texts are still empty here and are filled when the steps
        // run, after `contribute()`.
        const QString &reviewed = fx.stepReviewed;
        const QString &pinTitle = fx.stepPinTitle;
        const QString &pinSubtitle = fx.stepPinSubtitle;
        const int reads = fx.detailReads;
        state->contribute();
        MoneyStepOutcome *outcome = state->outcome();
        // `shown()` alone could be true while the step is still running, so both conditions are
        // needed. The long limit leaves time for the lost answer to be followed up by its key.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->shown() && !outcome->busy(), 15000);
        for (const char *line : {"12,50 USD", "Frais Zorvane", "Total débité", "Épargne"})
            QVERIFY2(reviewed.contains(QString::fromUtf8(line)), qPrintable(reviewed));
        QCOMPARE(pinTitle, QStringLiteral("Confirmer ma participation"));
        QVERIFY2(pinSubtitle.contains(QStringLiteral("Total débité")), qPrintable(pinSubtitle));
        // One key and one arrival under it: after the lost answer the client asked for the result
        // and did not post the contribution again.
        QCOMPARE(fx.desk.executions.size(), 1);
        QCOMPARE(fx.desk.executions.begin().value(), 1);
        const QJsonObject body = fx.desk.sent.first().json();
        QCOMPARE(fx.desk.sent.first().path, "/v1/cagnottes/" + potId.toLatin1() + "/contribute");
        QCOMPARE(body.value("amount").toString(), QStringLiteral("12.50"));
        QCOMPARE(body.value("source_account_id").toString(), QStringLiteral("acc-02"));
        QCOMPARE(body.value("accept_terms"), QJsonValue(true));
        // The version comes from the pot that was read, so the service learns which terms were
        // accepted, and not merely that some were.
        QCOMPARE(body.value("terms_version").toString(), QStringLiteral("v2"));
        QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("9173"));
        // Held in the pot until its payout: told as recorded, never red,
        // the form closed (nothing to send again).
        QVERIFY2(outcome->tone() == OperationFeedbackTone::Pending || outcome->tone() == OperationFeedbackTone::Success,
                 qPrintable(outcome->title() + u' ' + outcome->text()));
        QVERIFY(!outcome->refused());
        QVERIFY(!state->contributionForm()->isOpen());
        QTRY_VERIFY(!state->guard()->busy() && !state->guard()->loading());
        QTRY_COMPARE(fx.detailReads, reads + 1);
        QVERIFY2(state->guard()->errorValue().isEmpty(), qPrintable(state->guard()->errorValue()));
        // The intent was settled and acknowledged, so the follow-up screen has nothing left to
        // show for it.
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // A contribution the service refuses after the PIN: the form opens
    // again as it was, the refusal told once, in the refusal tone.
    void aRefusedContributionKeepsItsForm()
    {
        std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("cagnottes"));
        QVERIFY2(store, "the Secret Service is not available");
        OperationsFixture fx(store.get());
        QVERIFY(fx.started);
        const QString refusal = QStringLiteral("Solde insuffisant pour cette participation.");
        // Set before the page opens. The desk then answers 422 to the contribution, which arrives
        // and is recorded but not executed.
        fx.desk.refusal = refusal;
        auto state = fx.open(operationsPot(false));
        QVERIFY(state->hasCampaign());
        int reviews = 0;
        // These steps count the reviews, so the test can show that the form opening again does not
        // start a second round by itself.
        state->setStepDialogs([&reviews](QObject *, OperationReview, QString) -> QCoro::Task<bool> {
            ++reviews;
            co_return true;
        }, [&fx](QObject *, QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> answer = fx.pinAnswer;
            co_return answer;
        });
        CagnotteContributionState *form = state->contributionForm();
        // Fires for the first opening only. When the refusal opens the form again, nothing submits
        // it, and the test can look at it as the user would find it.
        whenOpen<CagnotteContributionState>(form, [](CagnotteContributionState *opened) {
            opened->setAmountText(QStringLiteral("12,5"));
            opened->setTermsAccepted(true);
            opened->submit();
        });
        state->contribute();
        MoneyStepOutcome *outcome = state->outcome();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->refused() && !outcome->busy(), 15000);
        QCOMPARE(outcome->text(), refusal);
        QTRY_VERIFY(form->isOpen());
        // The form comes back with the amount as it was sent: "12,5" was typed and "12.50" is
        // shown.
        QCOMPARE(form->amountText(), QStringLiteral("12.50"));
        QVERIFY(form->termsAccepted());
        // Told once: under the amount or on the page's line, not both.
        QCOMPARE(int(form->amountError() == refusal) + int(outcome->actionText() == refusal), 1);
        QCOMPARE(reviews, 1);
        QCOMPARE(fx.desk.sent.size(), 1);
        // Typing again takes the refusal away; leaving the form sends nothing.
        form->setAmountText(QStringLiteral("10"));
        QVERIFY(!outcome->shown());
        QVERIFY(form->amountError().isEmpty());
        form->cancel();
        QTRY_VERIFY(!form->isOpen());
        // A submission would leave asynchronously, so the test gives it time to show up before
        // counting again.
        QTest::qWait(100);
        QCOMPARE(fx.desk.sent.size(), 1);
    }

    // What each operation sends, under which PIN title, and what the
    // follow-up screen keeps of it.
    void operations_data()
    {
        // `owner` and `status` shape the pot that is loaded; the other columns are expectations.
        // `keys` lists the body without its key and PIN, and an empty `presentationAmount` means
        // that the journalled presentation has no `amount` at all.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("pinTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("presentationAmount");
        const QString base = "/v1/cagnottes/" + potId;
        QTest::newRow("close") << "close" << true << "open" << base + "/close" << QStringList{"campaign_id"}
                               << "Confirmer la clôture" << "Collecte clôturée" << QString();
        QTest::newRow("cancel") << "cancel" << true << "open" << base + "/cancel" << QStringList{"campaign_id"}
                                << "Confirmer l’annulation" << "Remboursements ouverts" << QString();
    }

    void operations()
    {
        QFETCH(QString, action);
        QFETCH(bool, owner);
        QFETCH(QString, status);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(QString, pinTitle);
        QFETCH(QString, title);
        QFETCH(QString, presentationAmount);
        OperationsFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("POST", "/v1/cagnottes/" + potId.toLatin1() + "/payout/quote",
                              FakeResponse::json(envelope(QJsonObject{
                                  {"quote_id", "q-1"}, {"amount", "20.00"}, {"fee_amount", "0.00"},
                                  {"total_debited", "20.00"}, {"net_settlement", "20.00"}, {"currency", "USD"},
                                  {"beneficiary_display_name", "Amani Kabila"},
                                  {"destination_account_number", "243000000000101"},
                                  {"expires_at", QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate)}})));
        auto state = fx.open(operationsPot(owner, status));
        QVERIFY(state->hasCampaign());
        QString message;
        // The message is copied while the review is open, before it is confirmed, and is compared
        // at the end with the wording of the action.
        whenOpen<MoneyReviewState>(state->review(), [&message](MoneyReviewState *review) {
            message = review->message();
            review->confirm();
        });
        // The flag chooses the operation: true cancels the pot and opens the refunds, false closes
        // the collection.
        state->changeStatus(action == u"cancel");
        QTRY_VERIFY_WITH_TIMEOUT(state->receiptDialog()->isOpen(), 15000);
        QCOMPARE(fx.pinTitle, pinTitle);
        QCOMPARE(fx.desk.sent.size(), 1);
        QCOMPARE(QString::fromLatin1(fx.desk.sent.first().path), path);
        QCOMPARE(keysOf(fx.desk.sent.first().json()), keys);
        // The presentation is what the journal keeps with the intent. It must name the pot by
        // itself, since the follow-up screen may show it without the page.
        const std::vector<FinancialIntent> journalled = fx.intents->intents();
        QCOMPARE(int(journalled.size()), 1);
        const OrderedJson presentation = journalled.front().presentation();
        QCOMPARE(presentation.value(u"campaign_id").toString(), potId);
        QCOMPARE(presentation.value(u"title").toString(), QStringLiteral("Mariage de Grâce"));
        QCOMPARE(presentation.contains(u"amount"), !presentationAmount.isEmpty());
        QCOMPARE(presentation.value(u"amount").scalarText(), presentationAmount);
        CagnotteReceiptState *receipt = state->receiptDialog();
        QCOMPARE(receipt->title(), title);
        // The confirmation says what it confirms.
        QVERIFY2(message.contains(action == u"cancel" ? QStringLiteral("remboursements") : QStringLiteral("participation")),
                 qPrintable(message));
        // Noted while the receipt is still open: the reload belongs to the closing, so exactly one
        // more read must follow `close()`.
        const int reads = fx.detailReads;
        receipt->close();
        QTRY_VERIFY(!state->guard()->busy() && !state->guard()->loading());
        QCOMPARE(fx.detailReads, reads + 1);
        // Closing the receipt under an unchanged session acknowledges the intent. The test of the
        // session change below checks the opposite case.
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // A refund on the shared road: the participation read again, the
    // review of what comes back from the pot and to which account, the PIN
    // card restating it, sent once, told once on the page with its receipt.
    // Refunded meanwhile: refused before any review or PIN.
    void refundOnTheRoad()
    {
        OperationsFixture fx;
        QVERIFY(fx.started);
        auto state = fx.open(operationsPot(false));
        QVERIFY(state->hasCampaign());
        fx.scriptSteps(state.get());
        const QString &reviewed = fx.stepReviewed;
        const QString &pinTitle = fx.stepPinTitle;
        const QString &pinSubtitle = fx.stepPinSubtitle;
        const int &reviews = fx.stepReviews;
        const int reads = fx.detailReads;
        // Only the contribution id is passed. Amount and credited account come from the record,
        // which is read again first.
        state->refund(heldId);
        MoneyStepOutcome *outcome = state->outcome();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->shown() && !outcome->busy(), 15000);
        QCOMPARE(outcome->stepName(), MoneyStepNames::potRefund);
        QCOMPARE(outcome->tone(), OperationFeedbackTone::Success);
        QCOMPARE(outcome->text(), CagnotteDetailScreenState::refundedText);
        QVERIFY(outcome->hasReceipt());
        for (const char *line : {"25,00 USD", "Frais Zorvane", "Total débité", "Compte crédité", "243 000000000101",
                                 "Cagnotte « Mariage de Grâce »"})
            QVERIFY2(reviewed.contains(QString::fromUtf8(line)), qPrintable(reviewed));
        QCOMPARE(pinTitle, QStringLiteral("Confirmer mon remboursement"));
        QVERIFY2(pinSubtitle.contains(QStringLiteral("Total débité")), qPrintable(pinSubtitle));
        QCOMPARE(fx.desk.sent.size(), 1);
        QCOMPARE(QString::fromLatin1(fx.desk.sent.first().path),
                 "/v1/cagnottes/" + potId + "/contributions/" + heldId + "/refund");
        QCOMPARE(keysOf(fx.desk.sent.first().json()), (QStringList{"campaign_id", "contribution_id"}));
        const std::vector<FinancialIntent> journalled = fx.intents->intents();
        QCOMPARE(int(journalled.size()), 1);
        // The body sent has no amount, so the 25.00 kept in the journal comes from the
        // contribution as it was read.
        QCOMPARE(journalled.front().presentation().value(u"amount").scalarText(), QStringLiteral("25.00"));
        // Read before the review, then after the refund.
        QTRY_VERIFY(!state->guard()->busy() && !state->guard()->loading());
        QTRY_COMPARE(fx.detailReads, reads + 2);
        QCOMPARE(fx.intents->followUpCount(), 0);

        // Refunded from elsewhere since the page was read.
        QJsonObject refunded = operationsPot(false);
        // Qt's JSON containers are values: `own` and `first` are copies, and each has to be put
        // back into its parent or the pot would still say "held".
        QJsonArray own = refunded.value("own_contributions").toArray();
        QJsonObject first = own.first().toObject();
        first.insert("status", "refunded");
        own.replace(0, first);
        refunded.insert("own_contributions", own);
        // Only the service knows of the change; the page still holds the old record. The refusal
        // therefore proves that the refund reads the pot again before its review. This answer does
        // not raise `detailReads`.
        fx.session.service.on("GET", "/v1/cagnottes/" + potId.toLatin1(), FakeResponse::json(envelope(refunded)));
        state->refund(heldId);
        // The outcome of the first refund is still shown at this point, so waiting for `shown()`
        // would pass at once. Only `refused()` tells the second attempt apart.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->refused() && !outcome->busy(), 15000);
        QCOMPARE(outcome->text(), CagnotteDetailScreenState::notRefundableText);
        // Still the totals of the first refund: the second attempt added neither a review nor a
        // request.
        QCOMPARE(reviews, 1);
        QCOMPARE(fx.desk.sent.size(), 1);
    }

    // The money context moves between the review and the sending: nothing
    // is sent and nothing is said.
    void contextMovesBeforeSending_data()
    {
        QTest::addColumn<QString>("move");
        QTest::newRow("accounts rebound") << "accounts";
        QTest::newRow("session locked") << "lock";
        QTest::newRow("PIN dismissed") << "dismiss";
    }

    void contextMovesBeforeSending()
    {
        QFETCH(QString, move);
        OperationsFixture fx;
        QVERIFY(fx.started);
        auto state = fx.open(operationsPot(true));
        // Runs inside the PIN prompt. In the first two rows the PIN is still answered correctly,
        // so what stops the operation is the changed context and not a missing answer.
        fx.whilePin = [&fx, move] {
            if (move == u"accounts")
                fx.accounts->bindActor(std::nullopt, false, false, fx.session.client.sessionEpoch());
            else if (move == u"lock")
                fx.session.auth->lock();
            else
                fx.pinAnswer.reset();
        };
        whenOpen<MoneyReviewState>(state->review(), [](MoneyReviewState *review) { review->confirm(); });
        state->changeStatus(false);
        // Shows that the operation did get as far as the PIN. Without it, the empty lists below
        // would also pass for an operation that had not started.
        QTRY_VERIFY(fx.pinAsked == 1);
        QTest::qWait(50);
        QVERIFY(fx.desk.sent.isEmpty());
        // The stop comes before an intent is journalled, so no operation is left to follow up for
        // something that was not sent.
        QVERIFY(fx.intents->intents().empty());
        QVERIFY(!state->receiptDialog()->isOpen());
        // The guard must be free again after the silent stop, otherwise the page would refuse its
        // next operation.
        QVERIFY(!state->guard()->busy());
        // Locked: the page reloads with nobody to act (the sign-in text).
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(state->guard()->errorValue(),
                 move == u"lock" ? CagnotteDetailScreenState::signInText : QString());
    }

    // A session change while the receipt is open: "Session modifiée", and
    // neither acknowledgement nor reload after it is closed.
    void receiptAfterASessionChange()
    {
        OperationsFixture fx;
        QVERIFY(fx.started);
        auto state = fx.open(operationsPot(true));
        whenOpen<MoneyReviewState>(state->review(), [](MoneyReviewState *review) { review->confirm(); });
        state->changeStatus(true);
        QTRY_VERIFY_WITH_TIMEOUT(state->receiptDialog()->isOpen(), 15000);
        CagnotteReceiptState *receipt = state->receiptDialog();
        QVERIFY(receipt->current());
        // Only the accounts lose their actor; the session itself stays unlocked. That is enough
        // for the receipt to stop being current, and the new title is checked without a wait.
        fx.accounts->bindActor(std::nullopt, false, false, fx.session.client.sessionEpoch());
        QCOMPARE(receipt->title(), QStringLiteral("Session modifiée"));
        QCOMPARE(receipt->lines(), QStringList{QStringLiteral("Le résultat reste conservé pour le compte d’origine.")});
        // Without a valid receipt there is nothing to share or save from a dialog that no longer
        // belongs to the present context.
        QVERIFY(!receipt->receipt().isValid());
        const int reads = fx.detailReads;
        receipt->close();
        QTRY_VERIFY(!state->guard()->busy());
        QTest::qWait(50);
        QCOMPARE(fx.detailReads, reads);
        // The operation did succeed, so its intent stays for the account it belongs to instead of
        // vanishing with the closed dialog.
        QCOMPARE(fx.intents->followUpCount(), 1); // kept, not acknowledged
    }

    // The payout on the shared road: the quote read within the press, the
    // review of who receives on which account, what leaves the pot and what
    // it keeps back, the PIN card restating it, sent once under the quote,
    // told once on the page with the payout's receipt.
    void payoutOnTheRoad()
    {
        OperationsFixture fx;
        QVERIFY(fx.started);
        // The numbers agree with the pot: 25.00 payable, of which 20.00 is paid out and 5.00 kept
        // back. The fee is zero, so total debited and net settlement are both 20.00. The end is 15
        // minutes ahead, well beyond the test's own time limits.
        fx.session.service.on("POST", "/v1/cagnottes/" + potId.toLatin1() + "/payout/quote",
                              FakeResponse::json(envelope(QJsonObject{
                                  {"quote_id", "q-1"}, {"amount", "20.00"}, {"fee_amount", "0.00"},
                                  {"total_debited", "20.00"}, {"net_settlement", "20.00"}, {"currency", "USD"},
                                  {"reserved_amount", "5.00"},
                                  {"beneficiary_display_name", "Amani Kabila"},
                                  {"destination_account_label", "Compte principal"},
                                  {"destination_account_number", "243000000000101"},
                                  {"expires_at", QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate)}})));
        // The payout tests use a pot already closed to contributions, and the owner's view of it.
        auto state = fx.open(operationsPot(true, QStringLiteral("closed")));
        QVERIFY(state->hasCampaign());
        fx.scriptSteps(state.get());
        const QString &reviewed = fx.stepReviewed;
        const QString &pinTitle = fx.stepPinTitle;
        const QString &pinSubtitle = fx.stepPinSubtitle;
        state->payout();
        MoneyStepOutcome *outcome = state->outcome();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->shown() && !outcome->busy(), 15000);
        QCOMPARE(outcome->stepName(), MoneyStepNames::potPayout);
        QCOMPARE(outcome->tone(), OperationFeedbackTone::Success);
        QCOMPARE(outcome->text(), QStringLiteral("Versement confirmé."));
        for (const char *line : {"Titulaire bénéficiaire", "Amani Kabila", "Compte principal · 243 000000000101",
                                 "20,00 USD", "Frais", "Total débité de la réserve", "Net versé",
                                 "En attente de vérification après ce versement", "5,00 USD",
                                 "Cagnotte « Mariage de Grâce »"})
            QVERIFY2(reviewed.contains(QString::fromUtf8(line)), qPrintable(reviewed));
        QCOMPARE(pinTitle, QStringLiteral("Verser au bénéficiaire"));
        // The PIN card must say again who receives how much and on which account, because it is
        // the last thing read before the money leaves.
        for (const char *part : {"Total débité de la réserve 20,00 USD", "Frais 0,00 USD", "Amani Kabila",
                                 "Net versé 20,00 USD au compte 243 000000000101"})
            QVERIFY2(pinSubtitle.contains(QString::fromUtf8(part)), qPrintable(pinSubtitle));
        QCOMPARE(fx.desk.sent.size(), 1);
        QCOMPARE(QString::fromLatin1(fx.desk.sent.first().path), "/v1/cagnottes/" + potId + "/payout/confirm");
        // The quote id alone is sent: amount, fee and beneficiary are those the service fixed in
        // the quote, so the client cannot send figures that differ from it.
        QCOMPARE(keysOf(fx.desk.sent.first().json()), QStringList{"quote_id"});
        QCOMPARE(fx.desk.sent.first().json().value("quote_id").toString(), QStringLiteral("q-1"));
        const std::vector<FinancialIntent> journalled = fx.intents->intents();
        QCOMPARE(int(journalled.size()), 1);
        QCOMPARE(journalled.front().presentation().value(u"title").toString(), QStringLiteral("Mariage de Grâce"));
        // The receipt is the payout's, with what the pot keeps back.
        QVERIFY(outcome->hasReceipt());
        // The reserve shown comes from the service's answer to the confirmation, where 5.00
        // remains. An amount above zero there is what brings the "Versement partiel" line.
        const QString shown = outcome->receiptView()->detailText;
        for (const char *part : {"Compte principal · 243 000000000101", "Réserve après ce versement", "5,00 USD",
                                 "Versement partiel"})
            QVERIFY2(shown.contains(QString::fromUtf8(part)), qPrintable(shown));
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // A payout quote that ran out, or whose end does not read, or that the
    // service refuses: told at the page, no review and no PIN.
    void payoutRefusedBeforeThePin_data()
    {
        // A JSON value and not a string, because `Undefined` is needed to stand for a field the
        // service left out.
        QTest::addColumn<QJsonValue>("expiresAt");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");
        // An end that is past, cannot be read or is absent gives the same text: a quote whose end
        // is not known is treated as expired, not as open-ended.
        const QString expired = MoneyStepOutcome::expiredText;
        QTest::newRow("past") << QJsonValue(QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODate)) << 200
                              << expired;
        QTest::newRow("unreadable") << QJsonValue("bientôt") << 200 << expired;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 200 << expired;
        // Here the quote request itself fails with 409, and the service's own sentence is expected
        // on the page unchanged.
        QTest::newRow("refused") << QJsonValue(QJsonValue::Undefined) << 409 << "Aucune participation à verser.";
    }

    void payoutRefusedBeforeThePin()
    {
        QFETCH(QJsonValue, expiresAt);
        QFETCH(int, status);
        QFETCH(QString, told);
        OperationsFixture fx;
        QVERIFY(fx.started);
        QJsonObject quote{{"quote_id", "q-1"}, {"amount", "20.00"}, {"fee_amount", "0.00"}, {"total_debited", "20.00"},
                          {"net_settlement", "20.00"}, {"currency", "USD"}, {"beneficiary_display_name", "Amani Kabila"},
                          {"destination_account_number", "243000000000101"}};
        // The field is added only when there is a value, so the "absent" row sends a quote without
        // the key, which differs from a null or empty one.
        if (!expiresAt.isUndefined())
            quote.insert("expires_at", expiresAt);
        fx.session.service.on("POST", "/v1/cagnottes/" + potId.toLatin1() + "/payout/quote",
                              status == 200 ? FakeResponse::json(envelope(quote))
                                            : FakeResponse::json(status, {{"success", false}, {"error", told}}));
        auto state = fx.open(operationsPot(true, QStringLiteral("closed")));
        fx.scriptSteps(state.get());
        state->payout();
        MoneyStepOutcome *outcome = state->outcome();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->refused() && !outcome->busy(), 15000);
        QCOMPARE(outcome->text(), told);
        // The quote is judged before the user is asked for anything, so neither a review nor a PIN
        // card may have appeared.
        QCOMPARE(fx.stepReviews, 0);
        QCOMPARE(fx.stepPins, 0);
        QVERIFY(fx.desk.sent.isEmpty());
    }

    void contributionAmounts_data()
    {
        // An empty `sent` marks an amount the form must refuse; the test branches on it. `total`
        // is the figure shown while typing, with a dash where no amount can be read from the text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("total");
        QTest::newRow("comma") << "12,5" << "12.50" << "12,50 USD";
        // The grouping space is dropped and the comma becomes a point, so "1 000,5" is sent as
        // "1000.50" and shown again with its grouping.
        QTest::newRow("grouped") << "1 000,5" << "1000.50" << "1 000,50 USD";
        // Trailing zeros do not count as decimals: "12.3400" passes as 12.34, while "12.345" in
        // the next row is refused and not rounded.
        QTest::newRow("four decimals, two significant") << "12.3400" << "12.34" << "12,34 USD";
        QTest::newRow("three decimals") << "12.345" << QString() << "—";
        QTest::newRow("goal-like") << "10.555" << QString() << "—";
        QTest::newRow("zero") << "0" << QString() << "—";
        QTest::newRow("zero with decimals") << "0,00" << QString() << "—";
        QTest::newRow("negative") << "-5" << QString() << "—";
        QTest::newRow("exponent") << "1e3" << QString() << "—";
        QTest::newRow("empty") << "" << QString() << "—";
    }

    void contributionAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, total);
        // The form is tested alone, with a session but no page, desk or journal, so its rule is
        // seen through what `ask` returns.
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("user-1")));
        CagnotteContributionState form;
        form.setAuth(session.auth.get());
        CagnotteContributionState::Request request;
        request.session.actorId = QStringLiteral("user-1");
        request.session.userType = QStringLiteral("individual");
        request.sourceAccountId = QStringLiteral("acc-09"); // not spendable here
        request.pot = OrderedJson::fromQJson(operationsPot(false));
        request.accounts = {OrderedJson::fromQJson(account(QStringLiteral("acc-02"), QStringLiteral("Épargne")))};
        std::optional<OrderedJson> result;
        bool done = false;
        // The lambda is kept in a variable because a coroutine's captures live in the closure and
        // not in its frame. It has to outlive `running`, which is declared after it and so
        // destroyed before it.
        auto asking = [&]() -> QCoro::Task<void> {
            result = co_await form.ask(request);
            done = true;
        };
        QCoro::Task<void> running = asking();
        // Already open without returning to the event loop: the task starts at the call and runs
        // until `ask` waits for the user.
        QVERIFY(form.isOpen());
        QCOMPARE(form.account(), QStringLiteral("acc-02")); // the only spendable account
        form.setAmountText(typed);
        QCOMPARE(form.totalText(), QStringLiteral("Total débité : ") + total);
        form.setTermsAccepted(true);
        form.submit();
        // A refused amount leaves the form open with its error, so the question is still pending.
        // Cancelling is what ends it, and it ends with no result.
        if (sent.isEmpty()) {
            QVERIFY(form.isOpen());
            QCOMPARE(form.amountError(), QStringLiteral("Montant positif, avec deux décimales maximum."));
            form.cancel();
            QTRY_VERIFY(done);
            QVERIFY(!result);
            return;
        }
        QTRY_VERIFY(done);
        QVERIFY(result);
        QCOMPARE(result->value(u"amount").toString(), sent);
        QCOMPARE(result->value(u"source_account_id").toString(), QStringLiteral("acc-02"));
        // The form turns to "Session modifiée" when the session locks.
        form.setAmountText(QString());
        session.auth->lock();
        QCOMPARE(form.title(), QStringLiteral("Session modifiée"));
    }

    // What the receipt shows of a result: each line only when its key has a
    // value, the partial-payout line only for a reserve left, and receipt
    // actions only for a confirmed result with a valid reference.
    void receiptLines_data()
    {
        // `lines` is compared whole, order included. `actions` says whether the dialog holds a
        // valid receipt to act on.
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("actions");
        const QString op = QStringLiteral("7b0c5b1e-8a0d-4d5c-9f7e-000000000001");
        // The reference is the start of the operation id in capitals, 7B0C5B1E. The date is given
        // in Kinshasa time, one hour ahead of UTC, so 08:00Z reads 09:00.
        QTest::newRow("partial payout")
            << QJsonObject{{"operation_id", op}, {"amount", "20.00"}, {"remaining_reserved_amount", "5.00"},
                           {"status", "paid"}, {"paid_at", "2026-12-16T08:00:00Z"}}
            << QStringList{"Réserve après ce versement : 5,00 USD", CagnotteReceiptState::partialText, "Frais Zorvane : 0",
                           "Référence : 7B0C5B1E", "Date : 16/12/2026 09:00 (Kinshasa)", "État : Versée au bénéficiaire"}
            << true;
        // A reserve of "0.0000" is still a value, so its line is shown as 0,00 USD, but the
        // partial line goes. `success` alone confirms the result here, as there is no `status`.
        QTest::newRow("final payout")
            << QJsonObject{{"operation_id", op}, {"remaining_reserved_amount", "0.0000"}, {"success", true}}
            << QStringList{"Réserve après ce versement : 0,00 USD", "Frais Zorvane : 0", "Référence : 7B0C5B1E"} << true;
        // Success is stated but there is no operation id, so there are no receipt actions. A
        // status the receipt does not know is shown as one to verify, not with the raw word.
        QTest::newRow("no reference")
            << QJsonObject{{"amount", "20.00"}, {"status", "mystère"}, {"success", true}}
            << QStringList{"Frais Zorvane : 0", "État : État à vérifier"} << false;
        // The string "true" is not the boolean, so the result is not taken as confirmed even
        // though it has a reference. "hier" does not read as a date, and its line is left out.
        QTest::newRow("not confirmed")
            << QJsonObject{{"operation_id", op}, {"success", "true"}, {"paid_at", "hier"}}
            << QStringList{"Frais Zorvane : 0", "Référence : 7B0C5B1E"} << false;
    }

    void receiptLines()
    {
        QFETCH(QJsonObject, result);
        QFETCH(QStringList, lines);
        QFETCH(bool, actions);
        OperationsFixture fx;
        QVERIFY(fx.started);
        CagnotteReceiptState receipt;
        receipt.setAuth(fx.session.auth.get());
        receipt.setAccounts(fx.accounts.get());
        CagnotteReceiptState::Request request;
        request.session.actorId = QStringLiteral("user-1");
        request.session.userType = QStringLiteral("individual");
        request.sourceAccountId = QStringLiteral("acc-01");
        // Taken from the provider as it stands, together with the signed-in actor and the active
        // account above, so the receipt counts as current when it is shown.
        request.revision = fx.accounts->generation();
        request.title = QStringLiteral("Versement confirmé");
        request.result = OrderedJson::fromQJson(result);
        request.currency = QStringLiteral("USD");
        bool closed = false;
        // `show` waits until the dialog is closed, so `closed` turns true only after `close()`
        // below.
        auto showing = [&]() -> QCoro::Task<void> {
            co_await receipt.show(request);
            closed = true;
        };
        QCoro::Task<void> running = showing();
        QVERIFY(receipt.current());
        QCOMPARE(receipt.lines(), lines);
        QCOMPARE(receipt.receipt().isValid(), actions);
        receipt.close();
        QTRY_VERIFY(closed);
    }

    void contributeWithoutSpendableAccount()
    {
        // The account is active and allows spending; only its holder differs from the actor. The
        // holder alone must therefore rule it out, although the context still names acc-01 as
        // active.
        OperationsFixture fx(nullptr, QJsonArray{account(QStringLiteral("acc-01"), QStringLiteral("Compte principal"), QStringLiteral("user-2"))});
        QVERIFY(fx.started);
        auto state = fx.open(operationsPot(false));
        state->contribute();
        // Checked with no wait: the refusal is given within the call, before a form could open.
        QCOMPARE(state->guard()->noticeText(), QStringLiteral("Un compte Money personnel actif est requis."));
        QVERIFY(!state->contributionForm()->isOpen());
    }

    void reconfirmation()
    {
        OperationsFixture fx;
        QVERIFY(fx.started);
        // Scripted here, as the desk does not serve this route. The request is for the same reason
        // read from the service and not from `desk.sent`.
        const QByteArray path = "/v1/cagnottes/" + potId.toLatin1() + "/contributions/" + heldId.toLatin1() + "/reauthorize";
        fx.session.service.on("POST", path, FakeResponse::json({{"success", true}}));
        auto state = fx.open(operationsPot(false));
        const QVariantMap card = state->contributions().first().toMap();
        QVERIFY(card.value("needsConsent").toBool());
        QVERIFY(card.value("refundable").toBool()); // both actions on the same card
        const int reads = fx.detailReads;
        state->reauthorize(heldId);
        // The reload follows the answer, so the count and both idle flags are awaited together;
        // the flags alone could be read before the request has started.
        QTRY_VERIFY(fx.detailReads == reads + 1 && !state->guard()->loading() && !state->guard()->busy());
        QCOMPARE(fx.pinTitle, QStringLiteral("Reconfirmer ma participation"));
        const QList<RecordedRequest> sent = fx.session.service.requestsTo("POST", path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("transaction_pin").toString(), QStringLiteral("9173"));
        QCOMPARE(state->guard()->noticeText(), QStringLiteral("Participation reconfirmée. Aucun nouveau versement n’a été effectué."));
        // Reconfirming renews the consent and moves no money, so it leaves nothing in the journal,
        // unlike the other operations.
        QVERIFY(fx.intents->intents().empty());

        fx.session.service.on("POST", path, FakeResponse::json(403, {{"success", false}, {"error", "PIN de transaction incorrect."}}));
        state->reauthorize(heldId);
        // The notice of the first attempt cannot mark the end of this one. The error does, as it
        // was empty until the 403 came back.
        QTRY_VERIFY(!state->guard()->busy() && !state->guard()->errorValue().isEmpty());
        QCOMPARE(state->guard()->errorValue(), QStringLiteral("PIN de transaction incorrect."));
    }
};

// The test class is declared in this source file, so the output of moc has to be included after
// it; without that line its meta-object would be missing at link time.
QTEST_MAIN(TestCagnotteOperations)
#include "tst_cagnotte_operations.moc"
