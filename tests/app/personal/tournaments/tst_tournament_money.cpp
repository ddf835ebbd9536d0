// The money of a tournament over the fake wallet service: a team's fee
// whose confirmation answer is lost is debited once and found by its key
// (journal on the Secret Service); the quote is checked against the team,
// the event, the account, the quantity, the currency and the price in
// exact ten-thousandths, and a quote undated, expired or running out under
// the PIN is refused, each before anything is sent and told once by the
// page's outcome; the registration's shared review and PIN card state it
// in full; a member without a PIN
// or a tournament with two categories is stopped before any quote; a
// change of account under the review ends the step without a word; what
// the refund, the cancellation and the payout send and show; the
// reconfirmation under its own PIN title.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/intents/financial_intent_journal.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_review_state.h"
#include "support/test_keychain.h"
#include "personal/tournaments/tournament_screen_state.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <functional>
#include <memory>

namespace {

// The page record, the quote, the service's routes and the expected paths and bodies are all built
// from these three ids, so a changed value follows through everywhere. They differ from one
// another so that a tournament, team or order id put in another's place fails a comparison.
const QString money_tournamentId = QStringLiteral("3f6c1a52-8b7e-4d21-9c3a-5e8f7a1b2c3d");
const QString money_teamId = QStringLiteral("7a2b9c4d-1e3f-4a5b-8c6d-9e0f1a2b3c4d");
const QString money_orderId = QStringLiteral("5d4c3b2a-1f0e-4d9c-8b7a-6f5e4d3c2b1a");

QJsonObject money_envelope(const QJsonValue &data)
{
    // Quotes, details and step answers share this shape. The desk stores it whole, so a later
    // lookup by key hands back the same envelope that the lost POST would have returned.
    return QJsonObject{{"success", true}, {"data", data}};
}

QString money_inMinutes(int minutes)
{
    // A negative count gives a past instant: -60 * 48 is two days ago. The text is in UTC and
    // ISODate drops the milliseconds, so the instant written can lie up to a second before the one
    // computed.
    return QDateTime::currentDateTimeUtc().addSecs(60 * minutes).toString(Qt::ISODate);
}

QJsonObject money_account(const QString &id, const QString &label)
{
    // The number ends with the last two characters of the id: acc-01 gives 243000000000101, which
    // the quote and the expected review rows spell out. Another id scheme would break those
    // literals.
    return QJsonObject{{"account_id", id},
                       {"label", label},
                       {"zorvane_account_number", QStringLiteral("2430000000001") + id.right(2)},
                       {"product", "money"},
                       {"holder_type", "user"},
                       {"holder_id", "user-1"},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", true}}}};
}

// The tournament as its captain (or, with `fields`, another party) sees it.
QJsonObject money_detail(const QJsonObject &fields = {}, const QJsonObject &teamFields = {})
{
    // Two accepted members meet tournament_min_players of 2 and user-1, the actor of the fixture,
    // is the captain. The registration test relies on this default record being payable.
    QJsonObject team{{"team_id", money_teamId},
                     {"name", "Les Étoiles de Bandal"},
                     {"state", "accepted"},
                     {"is_captain", true},
                     {"accepted_count", 2},
                     {"members", QJsonArray{QJsonObject{{"user_id", "user-1"}, {"name", "Bintou Diallo"}, {"state", "accepted"}},
                                            QJsonObject{{"user_id", "user-2"}, {"name", "Amani Mukendi"}, {"state", "accepted"}}}}};
    // The merge is shallow: a given key replaces the whole default value, so passing "members"
    // drops both default members instead of adding to them.
    for (auto it = teamFields.begin(); it != teamFields.end(); ++it)
        team.insert(it.key(), it.value());
    // By default the tournament began two days ago, ends in twenty days, is still selling and is
    // not owned by the viewer. The rows for refund, cancellation and payout override just the keys
    // that open their step.
    QJsonObject record{{"event_id", money_tournamentId},
                       {"title", "Tournoi de quartier"},
                       {"starts_at", money_inMinutes(-60 * 48)},
                       {"ends_at", money_inMinutes(60 * 24 * 20)},
                       {"status", "active"},
                       {"sales_open", true},
                       {"is_owner", false},
                       {"currency", "USD"},
                       {"categories", QJsonArray{QJsonObject{{"category_id", "k1"}, {"price", "5.00"}}}},
                       {"tournament_min_players", 2},
                       {"terms_text", "Les frais restent réservés jusqu’à la fin du tournoi."},
                       {"terms_version", "2026-12"},
                       {"team", team},
                       {"matches", QJsonArray{}},
                       {"standings", QJsonArray{}}};
    // This runs after the team is in place, so a "team" key in `fields` would replace the merged
    // team entirely. Changes inside the team go through `teamFields`.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// The registration quote of the team; `fields` replace or add keys, a
// null value removes one.
QJsonObject money_quote(const QJsonObject &fields = {})
{
    // Each value agrees with money_detail and the active account: same event and team, acc-01, one
    // place, and 5.00 USD as the price of category k1. A refusal row can therefore alter one
    // aspect and know that this aspect caused the refusal.
    QJsonObject quote{{"quote_id", "q-1"},
                      {"event_id", money_tournamentId},
                      {"tournament_team_id", money_teamId},
                      {"source_account_id", "acc-01"},
                      {"source_account_number", "243000000000101"},
                      {"organizer_display_name", "Amani Mukendi"},
                      {"quantity", 1},
                      {"amount", "5.00"},
                      {"fee_amount", "0.00"},
                      {"total_debited", "5.00"},
                      {"currency", "USD"},
                      {"expires_at", money_inMinutes(15)}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Removal lets a row test an absent key, as "undated" does with expires_at, which is a
        // different case from a key present with a wrong value.
        if (it.value().isNull())
            quote.remove(it.key());
        else
            quote.insert(it.key(), it.value());
    }
    return quote;
}

// The service's side of the money steps: one execution per key; the first
// `drops` answers are lost after the step was carried out.
struct MoneyDesk {
    // Counts requests received for each idempotency key, repeats included. One key with a count of
    // 1 means the step was neither resent nor started again under a new key.
    QHash<QString, int> executions;
    // The first answer made for a key, kept so that a repeat of the key or a lookup returns the
    // same operation_id.
    QHash<QString, QJsonObject> answers;
    // Step requests in order of arrival, including those whose answer was dropped. The tests read
    // path and body here, and an empty list shows that no money step reached the service.
    QList<RecordedRequest> sent;
    // Set it before the step starts. It falls by one with each lost answer, so a value of 1 loses
    // the first and lets the following ones through.
    int drops = 0;

    // The handlers capture `this`, so the desk must stay at the same address once installed. The
    // fixture holds it as a plain member for that reason.
    void install(FakeWalletService &service)
    {
        // One handler serves the four money steps. The quote and reauthorize routes do not match
        // the pattern and are set up by the fixture, so they never enter `sent` or `executions`.
        service.onMatch("POST", QRegularExpression(QStringLiteral(
                                    "^/v1/ticket-events/[^/]+/(purchase/confirm|orders/[^/]+/refund|payout/confirm|cancel)$")),
                        [this](const RecordedRequest &request) {
                            sent.append(request);
                            const QString key = request.json().value(QStringLiteral("idempotency_key")).toString();
                            // Counted before the look at `answers`, so a second send of a known
                            // key still shows as 2 although it gets the first answer again.
                            ++executions[key];
                            // A single answer carries the fields of every step: order and team for
                            // a registration or refund, the nested payout for a payout. Its
                            // operation_id is random, which is why it is built just once per key.
                            if (!answers.contains(key))
                                answers.insert(key, money_envelope(QJsonObject{
                                                        {"success", true},
                                                        {"operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                        {"order_id", money_orderId},
                                                        {"event_id", money_tournamentId},
                                                        {"tournament_team_id", money_teamId},
                                                        {"quantity", 1},
                                                        {"amount", "5.00"},
                                                        {"fee_amount", "0.00"},
                                                        {"currency", "USD"},
                                                        {"status", "held"},
                                                        {"paid_at", "2026-12-16T08:00:00Z"},
                                                        {"payout", QJsonObject{{"amount", "10.00"}, {"currency", "USD"},
                                                                               {"status", "paid"},
                                                                               {"paid_at", "2026-12-16T08:00:00Z"}}}}));
                            // The loss comes after the answer is stored. With drops at 1, the POST
                            // gets no reply but the lookup below finds the key completed; dropping
                            // earlier would make the lookup say that nothing had happened.
                            if (drops > 0) {
                                --drops;
                                return FakeResponse::dropped();
                            }
                            return FakeResponse::json(answers.value(key));
                        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            // The key is whatever follows the last slash of the path, and it must
                            // equal the idempotency_key of the POST body for the lookup to
                            // succeed.
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // A key that never reached the desk is reported as unknown, which
                            // tells a step that was never carried out from one whose answer was
                            // lost.
                            if (!answers.contains(key))
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            // The stored envelope goes under "response" unchanged, so the client
                            // can read the outcome as if the confirmation had answered.
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", answers.value(key)}});
                        });
    }
};

struct MoneyFixture {
    // The journal uses `journalStore` when given, without owning it, so that store must outlive
    // the fixture. With null it falls back to the fixture's memory store. `hasPin` decides what
    // the service reports about the transaction PIN.
    explicit MoneyFixture(SecureStore *journalStore = nullptr, bool hasPin = true)
    {
        // The route has to exist before the session starts and the PIN status is refreshed,
        // because that refresh is what tells the page whether a PIN is set.
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", hasPin}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        runTask(session.auth->refreshTransactionPinStatus());
        const QJsonObject main = money_account(QStringLiteral("acc-01"), QStringLiteral("Compte principal"));
        const QJsonObject other = money_account(QStringLiteral("acc-02"), QStringLiteral("Épargne"));
        // Both accounts may spend and acc-01 is active at context version 3. The intent scope
        // bound further down uses the same account and version.
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json(money_envelope(QJsonObject{
                               {"accounts", QJsonArray{main, other}},
                               {"context", QJsonObject{{"active_account_id", "acc-01"}, {"context_version", 3},
                                                       {"account", main}}}})));
        // The answer is fixed: any change of context ends on acc-02 at version 4, whatever was
        // asked. A test that selects another account needs a different answer here.
        session.service.on("POST", "/v1/money/context",
                           FakeResponse::json(money_envelope(QJsonObject{{"active_account_id", "acc-02"}, {"context_version", 4},
                                                                   {"account", other}})));
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // Waits until a source account is known, since quotes are asked for that account. A
        // timeout leaves `started` false, and the tests check it first, so a broken setup is not
        // mistaken for a refused step.
        started = started && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId(); }, zorvane::testing::waitBudget(5000));
        journal = std::make_unique<FinancialIntentJournal>(journalStore ? journalStore : &memory);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        // The scope names the same user, account and context version as the bootstrap answer. It
        // is bound before the refresh, which then works on the intents of that scope.
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-01"), 3));
        runTask(intents->refresh(false, false, false));
        desk.install(session.service);
        const QByteArray base = "/v1/ticket-events/" + money_tournamentId.toLatin1();
        // The handler reads `quote` when the request arrives, so a test may replace fx.quote after
        // building the fixture, as long as it does so before starting the step.
        session.service.on("POST", base + "/purchase/quote", [this](const RecordedRequest &) {
            return FakeResponse::json(money_envelope(quote));
        });
        // Payout shares the `quote` member with the registration. The payout test must therefore
        // put in a quote with a destination account first.
        session.service.on("POST", base + "/payout/quote", [this](const RecordedRequest &) {
            return FakeResponse::json(money_envelope(quote));
        });
        session.service.on("POST", base + "/orders/" + money_orderId.toLatin1() + "/reauthorize",
                           FakeResponse::json(money_envelope(QJsonObject{{"order_id", money_orderId}, {"consent_required", false}})));
    }

    // The tournament's page over `record`, loaded, with a scripted PIN.
    std::unique_ptr<TournamentScreenState> open(const QJsonObject &record)
    {
        // `record` is captured by value and served unchanged on each read, so the page shows the
        // same state after a payment as before it. A reload is recognised by `detailReads`
        // growing, not by new content.
        session.service.on("GET", "/v1/tournaments/" + money_tournamentId.toLatin1(), [this, record](const RecordedRequest &) {
            ++detailReads;
            return FakeResponse::json(money_envelope(record));
        });
        auto state = std::make_unique<TournamentScreenState>(session.auth.get(), &session.client);
        TicketingMoney money;
        // The page receives raw pointers while the fixture keeps ownership. Tests declare the
        // fixture before the returned state, so the state is destroyed first and never points at
        // freed providers.
        money.accounts = accounts.get();
        money.intents = intents.get();
        state->setMoney(money);
        state->setClock([this] { return QDateTime::currentDateTimeUtc().addSecs(skew); });
        // This is the PIN request of the page's own guard, used by the cancellation and the
        // reconfirmation. The shared steps ask through setStepDialogs instead, and both record
        // into `pinAsked` and `pinTitle`.
        state->guard()->setPinAsk([this](QString title, QString) -> QCoro::Task<std::optional<QString>> {
            ++pinAsked;
            pinTitle = title;
            if (onPin)
                onPin();
            // Read after `onPin` has run, so the hook can both delay the answer and change it.
            std::optional<QString> answer = pinAnswer;
            co_return answer;
        });
        // The registration's shared review and PIN card, answered here.
        state->setStepDialogs(
            [this](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
                // The review is recorded before the hook runs and before it is answered. Whatever
                // `onStepReview` does thus happens while the step is still waiting on its review.
                stepReviews.append(review);
                if (onStepReview)
                    onStepReview();
                const bool yes = stepAnswer;
                co_return yes;
            },
            [this](QObject *, QString title, QString subtitle, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
                ++pinAsked;
                pinTitle = title;
                pinSubtitle = subtitle;
                if (onPin)
                    onPin();
                // An empty answer stands for a dismissed card. The hook before it may wait, which
                // is how a quote is made to run out while the PIN is being typed.
                std::optional<QString> answer = pinAnswer;
                co_return answer;
            });
        // The id comes last, once the route, money providers, clock and dialogs are in place, so
        // that loading finds all of them ready.
        state->setTournamentId(money_tournamentId);
        // A timeout here only warns. The page is still returned, and the failure then shows in the
        // test's own checks.
        if (!QTest::qWaitFor([&] { return state->hasDetail() && !state->guard()->loading(); }, zorvane::testing::waitBudget(5000)))
            qWarning("[tournament-test] the tournament did not load");
        return state;
    }

    // Members are destroyed in reverse order, so the session outlives the providers holding its
    // client, `memory` outlives the journal, and the journal outlives the intents that point at
    // it. Keep this order when adding members.
    SessionHolderFixture session;
    bool started = false;
    MemorySecureStore memory;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    MoneyDesk desk;
    // Starts as a quote the page accepts for the default record; the refusal and payout tests
    // replace it.
    QJsonObject quote = money_quote();
    int detailReads = 0;
    qint64 skew = 0;
    // Shared by both PIN requests. The reconfirmation test expects this very value in the body
    // sent, and sets it to nullopt to act out a dismissal.
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    std::function<void()> onPin;
    int pinAsked = 0;
    QString pinTitle;
    QString pinSubtitle;
    // Reviews of the shared money step only. Those of the page's own confirmation are gathered by
    // MoneyReviews, and the tests use the difference to tell which of the two was shown.
    QList<OperationReview> stepReviews;
    std::function<void()> onStepReview;
    bool stepAnswer = true;
};

// A review's rows as "label · value" lines.
QStringList money_rows(const OperationReview &review)
{
    QStringList rows;
    for (const auto &[label, value] : review.lines)
        rows.append(label + QStringLiteral(" · ") + value);
    return rows;
}

// Answers every review with `yes`, keeping their titles and texts;
// `before` runs on a review (by its rank) before it is answered.
struct MoneyReviews {
    QStringList titles;
    QStringList texts;
    // True from the first signal of an open review until it closes. `changed` can fire several
    // times for one review, and without this flag each signal would record it and queue another
    // answer.
    bool shown = false;

    // The slot captures `this` and the review is its context object, so this collector must live
    // for as long as the review can still signal. Call it before starting the step, or the opening
    // is missed.
    void answer(MoneyReviewState *review, bool yes, std::function<void(int)> before = nullptr)
    {
        QObject::connect(review, &MoneyReviewState::changed, review, [this, review, yes, before] {
            // Closing rearms the flag, so a second review opened later is recorded and answered in
            // its turn.
            if (!review->isOpen()) {
                shown = false;
                return;
            }
            if (shown)
                return;
            shown = true;
            titles.append(review->title());
            texts.append(review->message());
            // The rank counts from zero: the first review calls `before` with 0, the second with
            // 1.
            const int index = int(titles.size()) - 1;
            // The answer is queued so that it runs after the current `changed` signal has been
            // handled. Answering at once would confirm or cancel the review from inside its own
            // notification.
            QMetaObject::invokeMethod(review, [review, yes, before, index] {
                if (before)
                    before(index);
                // A review that cannot be confirmed is cancelled even when `yes` is set, so the
                // test ends on a failed check and not on a review left open.
                if (yes && review->canConfirm())
                    review->confirm();
                else
                    review->cancel();
            }, Qt::QueuedConnection);
        });
    }
};

QStringList money_keysOf(const QJsonObject &body)
{
    // The key and the PIN are left out because they say nothing specific about the step. A body of
    // quote_id, idempotency_key and transaction_pin gives just "quote_id", so an unexpected extra
    // field fails the comparison.
    QStringList keys = body.keys();
    keys.removeAll(QStringLiteral("idempotency_key"));
    keys.removeAll(QStringLiteral("transaction_pin"));
    keys.sort();
    return keys;
}

} // namespace

// Each test, and each data row, builds its own fixture, so requests, intents and counters do not
// carry over. The pattern is the same throughout: prepare the fixture, open the page, start a
// step, wait for it to settle, then check what was shown and what was sent.
class TestTournamentMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at separate test locations, which keeps the run away
    // from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The confirmation's answer is lost after the service registered the
    // team: the intent is found by its key and the fee debited once; the
    // quote asked is the team's, the shared review states it in full with
    // the terms, the PIN card restates it, the page reloads and tells the
    // registration once with its receipt.
    void registrationUnderALostAnswer()
    {
        // Declared before the fixture because the journal holds a plain pointer to it and must be
        // destroyed first. The other tests keep their journal in memory.
        std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("tournaments"));
        QVERIFY2(store, "the Secret Service is not available");
        MoneyFixture fx(store.get());
        QVERIFY(fx.started);
        fx.desk.drops = 1;
        auto state = fx.open(money_detail());
        QVERIFY(state->detail().value("canPay").toBool());
        // Taken after the first load, so a higher count later can only come from a read made after
        // the payment began.
        const int reads = fx.detailReads;
        state->payRegistration();
        MoneyStepOutcome *outcome = state->outcome();
        // The outcome and the reload are separate events, so the wait asks for both. Checking
        // after the outcome alone could run before the page has read the tournament again.
        QTRY_VERIFY_WITH_TIMEOUT(!outcome->busy() && outcome->shown() && fx.detailReads > reads, 15000);
        QCOMPARE(outcome->tone(), OperationFeedbackTone::Success);
        QCOMPARE(outcome->text(), QStringLiteral("Inscription de l’équipe confirmée."));
        QVERIFY(outcome->hasReceipt());
        QCOMPARE(outcome->stepName(), MoneyStepNames::tournamentStake);
        // Told once: the page's notice line says nothing of it.
        QVERIFY(state->guard()->noticeText().isEmpty());

        const QList<RecordedRequest> quoted =
            fx.session.service.requestsTo("POST", "/v1/ticket-events/" + money_tournamentId.toLatin1() + "/purchase/quote");
        QCOMPARE(quoted.size(), 1);
        // The body is compared byte for byte, so the order of the fields and the quantity being a
        // number and not a string are part of what is checked.
        QCOMPARE(quoted.first().body,
                 QByteArray("{\"category_id\":\"k1\",\"source_account_id\":\"acc-01\",\"quantity\":1,\"accept_terms\":true,"
                            "\"terms_version\":\"2026-12\",\"tournament_team_id\":\"")
                     + money_teamId.toLatin1() + "\"}");
        QCOMPARE(fx.stepReviews.size(), 1);
        const OperationReview review = fx.stepReviews.first();
        QCOMPARE(review.title, QStringLiteral("Confirmer l’inscription de l’équipe"));
        const QStringList rows = money_rows(review);
        // Amounts appear with a decimal comma and the account number is split after 243. Only the
        // presence of these rows is checked, so additional rows would still pass.
        for (const QString &row : {QStringLiteral("Tournoi · Tournoi de quartier"), QStringLiteral("Équipe · Les Étoiles de Bandal"),
                                   QStringLiteral("Montant · 5,00 USD"), QStringLiteral("Frais · 0,00 USD"),
                                   QStringLiteral("Total débité · 5,00 USD"), QStringLiteral("Prestataire · Amani Mukendi"),
                                   QStringLiteral("Compte débité · Compte · 243 000000000101")})
            QVERIFY2(rows.contains(row), qPrintable(row + QStringLiteral(" not in ") + rows.join(u" | ")));
        // The closing text is the terms_text of the record, so the captain reads the terms in the
        // same review that accepts them.
        QCOMPARE(review.closing, QStringLiteral("Les frais restent réservés jusqu’à la fin du tournoi."));
        QCOMPARE(review.confirmLabel, QStringLiteral("Accepter et continuer"));
        QCOMPARE(fx.pinTitle, QStringLiteral("PIN de transaction"));
        QVERIFY2(fx.pinSubtitle.contains(QStringLiteral("Total débité 5,00 USD"))
                     && fx.pinSubtitle.contains(QStringLiteral("Prestataire Amani Mukendi")),
                 qPrintable(fx.pinSubtitle));
        // One key in total and one execution for it: the lost answer was recovered through the
        // lookup, with no second debit.
        QCOMPARE(fx.desk.executions.size(), 1);
        QCOMPARE(fx.desk.executions.begin().value(), 1);
        // The confirmation names the quote alone, besides the key and the PIN. Price, team and
        // account are not sent again.
        QCOMPARE(money_keysOf(fx.desk.sent.first().json()), QStringList{"quote_id"});
        // The intent keeps enough to describe the payment later. The amount stays the text "5.00",
        // with its decimals, while the quantity is a number.
        const OrderedJson presentation = fx.intents->intents().front().presentation();
        QCOMPARE(presentation.value(u"event_id").toString(), money_tournamentId);
        QCOMPARE(presentation.value(u"tournament_team_id").toString(), money_teamId);
        QCOMPARE(presentation.value(u"quantity").numberText(), QStringLiteral("1"));
        QCOMPARE(presentation.value(u"amount").scalarText(), QStringLiteral("5.00"));
    }

    // Quotes that must not be paid, each refused before its review (or,
    // running out under the PIN, before its intent), told once by the
    // page's outcome: nothing reaches the confirmation.
    void refusedQuotes_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<bool>("expiresUnderPin");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("reviews");
        QTest::addColumn<int>("pins");
        const QString mismatch = TournamentScreenState::quoteMismatchText;
        // Amount and total both stay at 5.00, so only the fee line contradicts them. Comparing the
        // total with the price would not notice it.
        QTest::newRow("a fee, the total unchanged") << QJsonObject{{"fee_amount", "0.50"}} << false << mismatch << 0 << 0;
        QTest::newRow("another team") << QJsonObject{{"tournament_team_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}
                                      << false << mismatch << 0 << 0;
        QTest::newRow("another event") << QJsonObject{{"event_id", "autre"}} << false << mismatch << 0 << 0;
        QTest::newRow("another account") << QJsonObject{{"source_account_id", "acc-02"}} << false << mismatch << 0 << 0;
        QTest::newRow("two places") << QJsonObject{{"quantity", 2}} << false << mismatch << 0 << 0;
        QTest::newRow("francs") << QJsonObject{{"currency", "CDF"}} << false << mismatch << 0 << 0;
        // Amount and total agree with each other here, so the refusal has to come from the
        // comparison with the category's price of 5.00.
        QTest::newRow("another price") << QJsonObject{{"amount", "6.00"}, {"total_debited", "6.00"}} << false << mismatch << 0 << 0;
        // 5.0001 is 50001 ten-thousandths against 50000 for the amount. Rounding to cents would
        // make them equal and let the quote through.
        QTest::newRow("a total above the amount") << QJsonObject{{"total_debited", "5.0001"}} << false << mismatch << 0 << 0;
        // The one row that must go through: "5.0000" and "5" are both 50000 ten-thousandths, equal
        // to the price "5.00" though the texts differ. It has one review and one PIN request.
        QTest::newRow("the same price in ten-thousandths") << QJsonObject{{"amount", "5.0000"}, {"total_debited", "5"}}
                                                           << false << QStringLiteral("Inscription de l’équipe confirmée.") << 1 << 1;
        // The null makes money_quote drop expires_at, so the quote arrives without any end date.
        QTest::newRow("undated") << QJsonObject{{"expires_at", QJsonValue::Null}} << false
                                 << TournamentScreenState::undatedQuoteText << 0 << 0;
        QTest::newRow("expired") << QJsonObject{{"expires_at", money_inMinutes(-1)}} << false
                                 << TournamentScreenState::expiredQuoteText << 0 << 0;
        // The expiry is left out of the row because data rows are built before the tests run, and
        // three seconds could be gone by then. The review and the PIN do happen here, hence 1 and
        // 1.
        QTest::newRow("expires under the PIN")
            << QJsonObject{} << true
            << MoneyStepOutcome::expiredText << 1 << 1;
    }

    void refusedQuotes()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(bool, expiresUnderPin);
        QFETCH(QString, told);
        QFETCH(int, reviews);
        QFETCH(int, pins);
        MoneyFixture fx;
        QVERIFY(fx.started);
        // Set at the last moment so the quote is still valid when it is checked. At 10:00:00.7 the
        // text reads 10:00:03, leaving 2.3 seconds for the review to open; the PIN answer then
        // takes 3.5 seconds, which is past the expiry in any case.
        if (expiresUnderPin)
            changes.insert("expires_at", QDateTime::currentDateTimeUtc().addSecs(3).toString(Qt::ISODate));
        fx.quote = money_quote(changes);
        auto state = fx.open(money_detail());
        // The person takes longer than the quote lasts to type the PIN.
        if (expiresUnderPin)
            fx.onPin = [] { QTest::qWait(3500); };
        state->payRegistration();
        MoneyStepOutcome *outcome = state->outcome();
        QTRY_VERIFY_WITH_TIMEOUT(!state->guard()->busy() && !outcome->busy() && outcome->shown(), 15000);
        QCOMPARE(outcome->text(), told);
        QCOMPARE(outcome->stepName(), MoneyStepNames::tournamentStake);
        QCOMPARE(fx.stepReviews.size(), reviews);
        QCOMPARE(fx.pinAsked, pins);
        // The expected text decides the rest: only the success text goes with one request sent and
        // an outcome that is not a refusal.
        const bool sends = told == QStringLiteral("Inscription de l’équipe confirmée.");
        QCOMPARE(outcome->refused(), !sends);
        QCOMPARE(fx.desk.sent.size(), sends ? 1 : 0);
        QVERIFY(state->guard()->noticeText().isEmpty());
        // Free again once the detail read after the refusal is in.
        QTRY_VERIFY_WITH_TIMEOUT(!state->locked(), 10000);
    }

    // Stopped before any quote: no PIN, or not exactly one category.
    void stoppedBeforeTheQuote_data()
    {
        QTest::addColumn<bool>("hasPin");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("notice");
        // The record itself is payable, so the missing PIN is the only reason for the stop.
        QTest::newRow("no transaction PIN") << false << money_detail() << TournamentScreenState::checkAccountText;
        // Passing "categories" replaces the default list, giving k1 at 5.00 and k2 at 8.00. The
        // user has a PIN here, so the stop comes from the categories.
        QTest::newRow("two categories")
            << true
            << money_detail({{"categories", QJsonArray{QJsonObject{{"category_id", "k1"}, {"price", "5.00"}},
                                                 QJsonObject{{"category_id", "k2"}, {"price", "8.00"}}}}})
            << TournamentScreenState::chooseAccountText;
    }

    void stoppedBeforeTheQuote()
    {
        QFETCH(bool, hasPin);
        QFETCH(QJsonObject, record);
        QFETCH(QString, notice);
        MoneyFixture fx(nullptr, hasPin);
        QVERIFY(fx.started);
        auto state = fx.open(record);
        state->payRegistration();
        // These stops are told on the guard's notice line, unlike a refused quote, which is told
        // by the outcome. Waiting for the text also avoids checking before the step has begun.
        QTRY_VERIFY_WITH_TIMEOUT(!state->guard()->busy() && !state->guard()->noticeText().isEmpty(), 15000);
        QCOMPARE(state->guard()->noticeText(), notice);
        QVERIFY(fx.session.service.requestsTo("POST", "/v1/ticket-events/" + money_tournamentId.toLatin1() + "/purchase/quote")
                    .isEmpty());
        QVERIFY(fx.desk.sent.isEmpty());
        QVERIFY(fx.stepReviews.isEmpty());
        QCOMPARE(fx.pinAsked, 0);
    }

    // The active account changes while the review is open: the step ends
    // with no message, no PIN and nothing sent.
    void anAccountChangeEndsTheStepSilently()
    {
        MoneyFixture fx;
        QVERIFY(fx.started);
        auto state = fx.open(money_detail());
        MoneyAccountsProvider *accounts = fx.accounts.get();
        // The switch is run to its end inside the hook, before the review is answered with yes.
        // The step thus resumes from an accepted review with acc-02 already active, and has to
        // notice the change by itself.
        fx.onStepReview = [accounts] { runTask(accounts->selectAccount(QStringLiteral("acc-02"))); };
        state->payRegistration();
        QTRY_VERIFY_WITH_TIMEOUT(fx.stepReviews.size() == 1 && !state->guard()->busy() && !state->outcome()->busy(), 15000);
        // Silence cannot be waited for, so this leaves time for a late message or request to
        // appear before the checks below.
        QTest::qWait(200);
        // Confirms that the switch really took place; otherwise the checks that follow would not
        // be about an account change.
        QCOMPARE(fx.accounts->sourceAccountId().value_or(QString()), QStringLiteral("acc-02"));
        QVERIFY(state->guard()->noticeText().isEmpty());
        QVERIFY2(!state->outcome()->shown(), qPrintable(state->outcome()->text()));
        QCOMPARE(fx.pinAsked, 0);
        QVERIFY(fx.desk.sent.isEmpty());
    }

    // What refund, cancellation and payout send, show and present.
    void steps_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("amount");
        // What the PIN card of a shared step restates (none: the page's own
        // confirmation).
        QTest::addColumn<QString>("restated");
        const QString base = "/v1/ticket-events/" + money_tournamentId;
        // A refund needs a cancelled tournament and a registered team whose order is held. The
        // amount column is empty because the intent of a refund carries none, even though the
        // review states 5,00 USD.
        QTest::newRow("refund") << "refund"
                                << money_detail({{"status", "cancelled"}, {"sales_open", false}},
                                          {{"order_id", money_orderId}, {"order_status", "held"}, {"registered", true},
                                           {"amount", "5.00"}, {"source_account_number", "243000000000101"}})
                                << base + "/orders/" + money_orderId + "/refund" << QStringList{"event_id", "order_id"}
                                << "Rembourser l’inscription"
                                << "Montant · 5,00 USD\nCompte d’origine · 243000000000101\n"
                                   "Le remboursement intégral revient sur ce compte."
                                << QString() << "Compte d’origine 243 000000000101";
        // Ownership is the only change to the record. The empty last column sends this row through
        // the page's own confirmation instead of the shared review.
        QTest::newRow("cancellation") << "cancel" << money_detail({{"is_owner", true}}) << base + "/cancel"
                                      << QStringList{"event_id"} << "Annuler ce tournoi"
                                      << "Les capitaines inscrits pourront demander leur remboursement intégral."
                                      << QString() << QString();
        // The tournament ended an hour ago, and its start is moved back to three days ago. The
        // 10.00 comes from the payout quote set in the test, not from the record.
        QTest::newRow("payout") << "payout"
                                << money_detail({{"is_owner", true}, {"starts_at", money_inMinutes(-60 * 72)}, {"ends_at", money_inMinutes(-60)}})
                                << base + "/payout/confirm" << QStringList{"quote_id"} << "Verser les inscriptions disponibles"
                                << "Montant · 10,00 USD\nCompte bénéficiaire · 243000000000505" << "10.00"
                                << "Compte bénéficiaire · 243 000000000505";
    }

    void steps()
    {
        QFETCH(QString, step);
        QFETCH(QJsonObject, record);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, amount);
        QFETCH(QString, restated);
        MoneyFixture fx;
        QVERIFY(fx.started);
        // This quote serves the payout: it names a destination account in place of a source
        // account, and its amount and number are the ones the payout row expects to see.
        fx.quote = QJsonObject{{"quote_id", "q-9"}, {"amount", "10.00"}, {"fee_amount", "0.00"}, {"total_debited", "10.00"},
                               {"currency", "USD"}, {"organizer_display_name", "Amani Mukendi"},
                               {"destination_account_number", "243000000000505"}, {"expires_at", money_inMinutes(15)}};
        auto state = fx.open(record);
        MoneyReviews seen;
        // Connected before the step starts. It answers the cancellation's review; for the shared
        // steps it should see nothing, which is checked below.
        seen.answer(state->review(), true);
        const QVariantMap view = state->detail();
        if (step == u"refund") {
            QVERIFY(view.value("canRefund").toBool());
            state->refund();
        } else if (step == u"cancel") {
            QVERIFY(view.value("canCancel").toBool());
            state->cancelTournament();
        } else {
            QVERIFY(view.value("canPayout").toBool());
            state->payout();
        }
        // `restated` selects which confirmation is expected: filled for the refund and the payout,
        // empty for the cancellation.
        if (!restated.isEmpty()) {
            // The shared money step: its review stating what moves and to
            // which account, the PIN card restating it, one outcome with its
            // receipt.
            QTRY_VERIFY_WITH_TIMEOUT(!state->outcome()->busy() && state->outcome()->shown(), 15000);
            QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
            QVERIFY(state->outcome()->hasReceipt());
            // Proves that the step asked once, through the shared review, and not a second time
            // through the page's own.
            QVERIFY(seen.titles.isEmpty());
            QCOMPARE(fx.stepReviews.size(), 1);
            QCOMPARE(fx.stepReviews.first().title, title);
            QStringList lines;
            for (const auto &[label, value] : fx.stepReviews.first().lines)
                lines.append(label + QStringLiteral(" · ") + value);
            // The closing is added as one more line because the refund's expected text ends with a
            // sentence that the review holds there and not among its rows.
            lines.append(fx.stepReviews.first().closing);
            // The rows write account numbers without a space, while the shared review splits them:
            // 243000000000101 is looked for as 243 000000000101. Text without such a number passes
            // through unchanged.
            static const QRegularExpression account(QStringLiteral("243(0{9}\\d{3})"));
            for (QString line : text.split(u'\n'))
                QVERIFY2(lines.contains(line.replace(account, QStringLiteral("243 \\1"))), qPrintable(lines.join(u'\n')));
            QVERIFY2(fx.pinSubtitle.contains(restated), qPrintable(fx.pinSubtitle));
        } else {
            // The cancellation reports on the guard's notice line and leaves its title and text in
            // `seen`, where they are compared in full, so a repeated review would fail too.
            QTRY_VERIFY_WITH_TIMEOUT(!state->guard()->busy() && !state->guard()->noticeText().isEmpty(), 15000);
            QCOMPARE(state->guard()->noticeText(), TournamentScreenState::confirmedText);
            QCOMPARE(seen.titles, QStringList{title});
            QCOMPARE(seen.texts, QStringList{text});
        }
        // Both routes store the title in the same member, so this check and the ones below hold
        // for all three steps.
        QCOMPARE(fx.pinTitle, QStringLiteral("PIN de transaction"));
        QCOMPARE(fx.desk.sent.size(), 1);
        QCOMPARE(QString::fromUtf8(fx.desk.sent.first().path), path);
        QCOMPARE(money_keysOf(fx.desk.sent.first().json()), keys);
        const OrderedJson presentation = fx.intents->intents().front().presentation();
        QCOMPARE(presentation.value(u"event_id").toString(), money_tournamentId);
        // The amount must be absent where the row gives none, as for refund and cancellation, and
        // not merely empty.
        QCOMPARE(presentation.contains(u"amount"), !amount.isEmpty());
        if (!amount.isEmpty())
            QCOMPARE(presentation.value(u"amount").scalarText(), amount);
    }

    // The reconfirmation: its own PIN title, the PIN to the ticketing
    // service, no intent, then the page reloads.
    void reconfirmation()
    {
        MoneyFixture fx;
        QVERIFY(fx.started);
        // The tournament keeps its defaults and only the team changes: a held order whose consent
        // is required again, which is what makes canReconfirm true.
        auto state = fx.open(money_detail({}, {{"order_id", money_orderId}, {"order_status", "held"}, {"registered", true},
                                         {"consent_required", true}}));
        QVERIFY(state->detail().value("canReconfirm").toBool());
        const int reads = fx.detailReads;
        state->reauthorize();
        QTRY_VERIFY_WITH_TIMEOUT(!state->guard()->busy() && fx.detailReads > reads, 15000);
        QCOMPARE(fx.pinTitle, QStringLiteral("Reconfirmer l’inscription"));
        QCOMPARE(state->guard()->noticeText(), TournamentScreenState::reconfirmedText);
        const QList<RecordedRequest> sent = fx.session.service.requestsTo(
            "POST", "/v1/ticket-events/" + money_tournamentId.toLatin1() + "/orders/" + money_orderId.toLatin1() + "/reauthorize");
        QCOMPARE(sent.size(), 1);
        // The PIN travels in the body of this request itself, as the fixture's scripted answer.
        QCOMPARE(sent.first().json().value("transaction_pin").toString(), QStringLiteral("9173"));
        // No money moves here, so nothing may be left in the journal to be looked up or resumed
        // later.
        QVERIFY(fx.intents->intents().empty());

        // A dismissed PIN sends nothing.
        fx.pinAnswer = std::nullopt;
        // Forgets the first, successful request, so that the empty list below speaks for the
        // second attempt alone.
        fx.session.service.clearRequests();
        state->reauthorize();
        QTRY_VERIFY(!state->guard()->busy());
        QVERIFY(fx.session.service.requestsTo("POST", "/v1/ticket-events/" + money_tournamentId.toLatin1() + "/orders/"
                                                          + money_orderId.toLatin1() + "/reauthorize")
                    .isEmpty());
    }
};

// The guiless main gives the tests an event loop without a display. Waits, queued answers and the
// fake service depend on that loop.
QTEST_GUILESS_MAIN(TestTournamentMoney)
#include "tst_tournament_money.moc"
