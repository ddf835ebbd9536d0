// The account rules page state over the fake wallet service: the offers the
// active account gets, the quote request and its scope checks, and the
// migration as one financial intent under one key, whatever is lost.

#include "tiers_fixture.h"

#include "platform/keychain_secure_store.h"

#include <QStandardPaths>
#include <QTest>
#include <QUuid>

using namespace TiersFixture;

namespace {

// Runs AccountRulesScreenState against a fake HTTP wallet service and checks both what the page
// shows and what it sends. The quote and migration tests share one path: register the fake
// answers, build the state from the fixture's tier holders and PIN prompt, call loadQuote, wait
// with settle, call confirm, wait again, then read the notice, the quote and the recorded
// requests. Answers have to be registered before the call that needs them. MigrationDesk counts
// executions per idempotency key on the service's side, which tells a lost answer from work done
// twice.
const QByteArray quotePath = "/wallet/account-migration/quote";
const QByteArray migrationPath = "/wallet/account-migration";

// Reads one field from each map of the list. A missing key gives an empty string rather than a
// shorter list, so a renamed field shows up as blanks in the comparison. Booleans come out as
// "true" or "false", which the check on "selected" relies on.
QStringList labels(const QVariantList &items, const char *key = "label")
{
    QStringList out;
    for (const QVariant &item : items)
        out.append(item.toMap().value(QString::fromLatin1(key)).toString());
    return out;
}

// Gives the top-level keys in the order they were written, so comparing the result also pins the
// order of the request body; QJsonObject would sort them. A body that does not parse, or is not an
// object, gives an empty list.
QStringList keysOf(const QByteArray &body)
{
    QStringList keys;
    const std::optional<OrderedJson> parsed = OrderedJson::parse(body);
    if (parsed && parsed->isObject())
        for (const OrderedJson::Member &m : parsed->members())
            keys.append(m.first);
    return keys;
}

// Waits until neither a quote nor a migration is running, and returns false if the budget runs out
// first. It returns at once when both flags are already down, so it is only useful after a call
// that raises one of them straight away.
bool settle(AccountRulesScreenState &state)
{
    return QTest::qWaitFor([&] { return !state.loadingQuote() && !state.migrating(); }, zorvane::testing::waitBudget(10000));
}

// The service's side of the migration: one execution per key; the first
// `drops` answers are lost after the work is done.
struct MigrationDesk {
    // Keyed by the idempotency key of the POST. The number of entries says how many distinct
    // intents arrived, and a value says how often one intent was carried out.
    QHash<QString, int> executions;
    // Counts down with each lost answer; at zero the POST is answered normally.
    int drops = 0;
    bool statusUnavailable = false;

    // Registers the migration POST and the status read that goes with it. Both handlers capture
    // the desk itself, so a field changed in mid-test, such as statusUnavailable, applies to the
    // next request without installing again.
    void install(FakeWalletService &service)
    {
        service.on("POST", migrationPath, [this](const RecordedRequest &request) {
            const QString key = request.json().value(QStringLiteral("idempotency_key")).toString();
            // Counted before the drop is decided: with drops = 1, the first POST leaves
            // executions[key] at 1 although the client gets no answer. That is the case where the
            // money side is done and the page does not know it.
            ++executions[key];
            if (drops > 0) {
                --drops;
                return FakeResponse::dropped();
            }
            return FakeResponse::json(migrated(QStringLiteral("gold")));
        });
        service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                        [this](const RecordedRequest &request) {
                            if (statusUnavailable)
                                return FakeResponse::dropped();
                            // The key is the last path segment: "/wallet/operation-intents/abc"
                            // gives "abc".
                            const QString key = QString::fromUtf8(request.path.mid(request.path.lastIndexOf('/') + 1));
                            // value() returns 0 for an unknown key without inserting it, so a
                            // status read never adds an entry and executions.size() still counts
                            // only the keys that were posted.
                            if (executions.value(key) == 0)
                                return FakeResponse::json(404, {{"success", false}, {"error", "Introuvable"},
                                                                {"error_code", "intent_not_found"}});
                            // A finished intent carries the same body that the POST would have
                            // returned, so a client can complete the migration from the status
                            // alone.
                            return FakeResponse::json(QJsonObject{
                                {"success", true}, {"status", "completed"}, {"response", migrated(QStringLiteral("gold"))}});
                        });
    }
};

// Asks the gold quote, then confirms it once.
bool quoteAndConfirm(Fixture &f, AccountRulesScreenState &state)
{
    // Only the quote is registered here. A caller that expects the migration to be sent has to
    // register its answer first, usually through MigrationDesk.
    f.service().on("POST", quotePath, FakeResponse::json(quote(QStringLiteral("gold"))));
    state.loadQuote(QStringLiteral("gold"));
    if (!settle(state) || !state.hasQuote())
        return false;
    state.confirm();
    // True says only that both waits ended and a quote had loaded. Whether the migration went
    // through, was refused or was never sent is left for the caller to check.
    return settle(state);
}

} // namespace

class TestAccountRulesScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at its test locations, so files written by the code under test stay
    // out of the user's real folders. It has to run before the first Fixture is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Pills mix the subscription check of the current level with the higher levels; the
    // migration-first view splits them into tiles and subscription offers. The gold row shows it:
    // three pills become two tiles and one subscription offer. Silver has no subscription to
    // check, and diamond has nothing above it.
    void offers_data()
    {
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QStringList>("pills");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QStringList>("subscription");
        QTest::addColumn<QString>("message");
        QTest::newRow("gold") << "gold"
                              << QStringList{"Vérifier l’abonnement Gold", "Voir l’offre Platinum", "Voir l’offre Diamond"}
                              << QStringList{"Passer à Platinum", "Passer à Diamant"}
                              << QStringList{"Vérifier l’abonnement Gold"} << QString();
        QTest::newRow("silver") << "silver"
                                << QStringList{"Voir l’offre Gold", "Voir l’offre Platinum", "Voir l’offre Diamond"}
                                << QStringList{"Passer à Gold", "Passer à Platinum", "Passer à Diamant"} << QStringList{}
                                << QString();
        QTest::newRow("diamond") << "diamond" << QStringList{"Vérifier l’abonnement Diamond"} << QStringList{}
                                 << QStringList{"Vérifier l’abonnement Diamond"}
                                 << "Votre compte est déjà au niveau public le plus élevé.";
    }
    void offers()
    {
        QFETCH(QString, tier);
        QFETCH(QStringList, pills);
        QFETCH(QStringList, tiles);
        QFETCH(QStringList, subscription);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.started && f.loaded);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), tier));
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        QCOMPARE(labels(state.tierPills()), pills);
        // Checked before the switch to migration first, because the diamond message belongs to
        // that view alone: here it is still empty, and after setMigrationFirst(true) it is set
        // when no tile is left.
        QCOMPARE(state.panelMessage(), QString());
        state.setMigrationFirst(true);
        QCOMPARE(labels(state.offers(), "title"), tiles);
        QCOMPARE(labels(state.subscriptionOffers(), "title"), subscription);
        QCOMPARE(state.panelMessage(), message);
        QCOMPARE(state.title(), QStringLiteral("Changer de niveau"));
    }

    // Each row spoils one thing in an account that would otherwise qualify: the holder, the
    // status, the permissions or the tier. A row that fails therefore points at a single
    // condition.
    void accountsThatMayNotMigrate_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QJsonObject other = account(QStringLiteral("acc-1"), QStringLiteral("silver"), QStringLiteral("user-9"));
        QTest::newRow("held by another user") << other;
        QJsonObject frozen = account(QStringLiteral("acc-1"), QStringLiteral("silver"));
        frozen.insert("status", "frozen");
        QTest::newRow("not active") << frozen;
        QJsonObject view = account(QStringLiteral("acc-1"), QStringLiteral("silver"));
        view.insert("permissions", QJsonObject{{"approve", true}});
        QTest::newRow("cannot spend") << view;
        QTest::newRow("private tier") << account(QStringLiteral("acc-1"), QStringLiteral("prestige"));
    }
    void accountsThatMayNotMigrate()
    {
        QFETCH(QJsonObject, row);
        Fixture f;
        QVERIFY(f.started && f.loaded);
        f.tierAccounts.set(row);
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        // The four causes share one message, and the page does not say which of them applied.
        QCOMPARE(state.panelMessage(), QStringLiteral("Le changement de niveau en libre-service est indisponible pour ce compte."));
        QVERIFY(state.tierPills().isEmpty());
    }

    void quoteIsAskedForTheBoundAccountAndShown()
    {
        Fixture f;
        QVERIFY(f.started && f.loaded);
        f.service().on("POST", quotePath, FakeResponse::json(quote(QStringLiteral("gold"))));
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        state.changeCurrency(QStringLiteral("USD"));
        state.loadQuote(QStringLiteral("gold"));
        QVERIFY(settle(state));
        const std::optional<RecordedRequest> sent = f.service().requestsTo("POST", quotePath).value(0);
        QVERIFY(sent);
        QCOMPARE(keysOf(sent->body), QStringList({"to_tier_code", "source_account_id", "currency"}));
        QCOMPARE(sent->json().value("source_account_id").toString(), QStringLiteral("acc-1"));
        QVERIFY(state.quoteShown());
        // Asking for a quote also selects its tier, so one of the pills has to report itself as
        // selected.
        QVERIFY(labels(state.tierPills(), "selected").contains(QStringLiteral("true")));
        const QVariantMap card = state.quoteCard();
        QCOMPARE(card.value("confirmLabel").toString(), QStringLiteral("Passer à Gold"));
        QVERIFY(card.value("canConfirm").toBool());
        // Only the values are collected, so the order and the labels of the lines may change
        // without breaking this test.
        QStringList values;
        for (const QVariant &line : card.value("lines").toList())
            values.append(line.toMap().value("value").toString());
        // The two amounts are pinned in different notations, one with a decimal comma and one with
        // a decimal point. Passing both lines through one formatter would break one of these
        // checks.
        QVERIFY(values.contains(QStringLiteral("15,00 USD")));
        QVERIFY(values.contains(QStringLiteral("120.50 USD")));

        // A change of currency clears the quote, the selection stays.
        state.changeCurrency(QStringLiteral("CDF"));
        QVERIFY(!state.quoteShown());
        QCOMPARE(state.selectedTier(), QStringLiteral("gold"));
    }

    // A refused quote is told once, in the page's notice: the limits, which
    // loaded, are not said to have failed to load.
    void refusedQuoteIsNotTheLimitsFailing()
    {
        Fixture f;
        QVERIFY(f.started && f.loaded);
        f.service().on("POST", quotePath,
                       FakeResponse::json(403, {{"success", false}, {"error", "Offre indisponible pour ce compte."}}));
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        // Taken as a baseline before the quote is asked, so that a wallet error found at the end
        // can only come from the refusal.
        QVERIFY(state.walletError().isEmpty());
        state.loadQuote(QStringLiteral("gold"));
        QVERIFY(settle(state));
        QVERIFY(!state.hasQuote());
        QCOMPARE(state.noticeTone(), QStringLiteral("danger"));
        QCOMPARE(state.noticeText(), QStringLiteral("Offre indisponible pour ce compte."));
        QVERIFY2(state.walletError().isEmpty(), qPrintable(state.walletError()));
    }

    // In case 0 the answer itself names the wrong account. In cases 1 to 3 the answer is right for
    // acc-1, but the scope it was asked for changes while the request is under way.
    void staleQuoteIsDropped_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("answer for another account") << 0;
        QTest::newRow("account rebound during the wait") << 1;
        QTest::newRow("wallet reset during the wait") << 2;
        QTest::newRow("locked during the wait") << 3;
    }
    void staleQuoteIsDropped()
    {
        QFETCH(int, change);
        Fixture f;
        QVERIFY(f.started && f.loaded);
        f.service().on("POST", quotePath,
                       FakeResponse::json(quote(QStringLiteral("gold"), change == 0 ? QStringLiteral("acc-9")
                                                                                   : QStringLiteral("acc-1")))
                           .withDelay(300));
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        state.loadQuote(QStringLiteral("gold"));
        // Shows that loadQuote raises the flag before it returns, which settle depends on.
        QVERIFY(state.loadingQuote());
        // The answer takes 300 ms, so after 50 ms the request is still open and the change falls
        // inside the wait.
        QTest::qWait(50);
        if (change == 1)
            f.session.client.bindBusinessAccount(QStringLiteral("acc-2"), 7);
        else if (change == 2)
            f.wallet->reset();
        else if (change == 3)
            f.session.auth->lock();
        // Dropping the answer must also lower loadingQuote; a state that simply ignored a stale
        // answer would time out here.
        QVERIFY(settle(state));
        QVERIFY(!state.hasQuote());
        QVERIFY(!state.quoteShown());
        // The drop is silent: the user has moved on, and a notice about the former scope would be
        // out of place.
        QVERIFY(state.noticeText().isEmpty());
    }

    void migrationSendsOneIntentAndReportsIt()
    {
        Fixture f;
        QVERIFY(f.started && f.loaded);
        MigrationDesk desk;
        desk.install(f.service());
        f.service().on("POST", quotePath, FakeResponse::json(quote(QStringLiteral("gold"))));
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        state.loadQuote(QStringLiteral("gold"));
        QVERIFY(settle(state));
        state.confirm();
        state.confirm(); // a second press while the first runs is ignored
        QVERIFY(settle(state));
        QCOMPARE(f.pin.title, QStringLiteral("PIN migration"));
        QCOMPARE(f.pin.subtitle, QStringLiteral("Confirmez la migration vers Gold."));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", migrationPath);
        // Two presses, one request. The desk would also count a second execution under a second
        // key, but the page has to stop it before sending.
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("to_tier_code").toString(), QStringLiteral("gold"));
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        QCOMPARE(body.value("quote_id").toString(), QStringLiteral("mq-gold"));
        // The default of true makes a missing key fail as well, so the refusal of monthly billing
        // has to be written out in the body.
        QCOMPARE(body.value("consent_monthly_billing").toBool(true), false);
        QCOMPARE(body.value("monthly_amount").toString(), QStringLiteral("0.0000"));
        QCOMPARE(body.value("monthly_currency").toString(), QStringLiteral("USD"));
        QCOMPARE(body.value("source_account_id").toString(), QStringLiteral("acc-1"));
        // A quote is spent by a successful migration, whereas a refusal or a dismissed PIN keeps
        // it.
        QVERIFY(!state.hasQuote());
        QCOMPARE(state.noticeText(), QStringLiteral("Compte passé au niveau Gold."));
        QCOMPARE(state.noticeTone(), QStringLiteral("success"));
        QCOMPARE(state.noticeAction(), QStringLiteral("OK"));
        state.pressNoticeAction();
        QVERIFY(state.noticeText().isEmpty());
        // The refresh of the accounts may come after migrating() has dropped, so it is waited for
        // rather than checked at once.
        QTRY_VERIFY(f.tierAccounts.refreshes >= 1);
    }

    // The answer is lost and the status cannot be read: the outcome stays
    // open, never "Migration impossible"; the same confirmation pressed again
    // resumes the same intent, so the service works once under one key. The
    // journal lives on the Secret Service of the session.
    void lostAnswerResumesUnderOneKey()
    {
        // A random name keeps this run's entries apart from those of other runs in the same
        // keyring.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-tiers-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // The journal needs a working secret store; without one the test is skipped, as a failure
        // would say nothing about the migration.
        if (runTask(keychain.read(QStringLiteral("probe"))).unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        Fixture f(&keychain);
        QVERIFY(f.started && f.loaded);
        MigrationDesk desk;
        // One lost answer and an unreadable status together leave the page with no way to learn
        // the outcome, although the service has already done the work.
        desk.drops = 1;
        desk.statusUnavailable = true;
        desk.install(f.service());
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        QVERIFY(quoteAndConfirm(f, state));
        QVERIFY(state.noticeText() != QStringLiteral("Migration impossible"));
        QVERIFY2(state.noticeTone() != QStringLiteral("danger") || state.noticeText().isEmpty(),
                 qPrintable(state.noticeText()));
        // Something must remain for the user to act on or read: the quote to press again, or a
        // notice.
        QVERIFY(state.hasQuote() || !state.noticeText().isEmpty());

        desk.statusUnavailable = false;
        // If the quote is still there, the second press has to reach the existing intent, whose
        // status now reads as completed.
        if (state.hasQuote()) {
            state.confirm();
            QVERIFY(settle(state));
        }
        // One entry means one key, and a value of 1 means one execution. A resume under a fresh
        // key would give a size of 2; posting again under the same key would give a value of 2.
        QCOMPARE(desk.executions.size(), 1);
        QCOMPARE(desk.executions.begin().value(), 1);
        QVERIFY(state.noticeText() != QStringLiteral("Migration impossible"));
    }

    // The answer is lost and the status still cannot be read at the second
    // press: its notice speaks of the open outcome, as the first one did,
    // never of a server that cannot be reached.
    void secondPressAfterALostAnswerKeepsTheOpenOutcome()
    {
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-tiers-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (runTask(keychain.read(QStringLiteral("probe"))).unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        Fixture f(&keychain);
        QVERIFY(f.started && f.loaded);
        MigrationDesk desk;
        desk.drops = 1;
        // Left true for the whole test, so the second press meets the same unreadable status as
        // the first.
        desk.statusUnavailable = true;
        desk.install(f.service());
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        QVERIFY(quoteAndConfirm(f, state));
        const QString first = state.noticeText();
        // Stricter than the previous test: without the quote there would be no second press to
        // examine.
        QVERIFY(state.hasQuote());

        state.confirm();
        QVERIFY(settle(state));
        const QString second = state.noticeText();
        QVERIFY2(!second.startsWith(QStringLiteral("Impossible de se connecter au serveur")), qPrintable(second));
        QVERIFY2(second != QStringLiteral("Migration impossible"), qPrintable(second));
        QVERIFY2(!second.isEmpty(), qPrintable(first));
        QCOMPARE(state.noticeTone(), QStringLiteral("warning"));
        QCOMPARE(desk.executions.size(), 1);
        QCOMPARE(desk.executions.begin().value(), 1);
        qInfo().noquote() << "first:" << first << "| second:" << second;
    }

    void refusalKeepsTheQuote()
    {
        Fixture f;
        QVERIFY(f.started && f.loaded);
        f.service().on("POST", quotePath, FakeResponse::json(quote(QStringLiteral("gold"))));
        // Unlike a dropped answer, a 402 settles the outcome: nothing was migrated, so the danger
        // tone is right and the quote stays for another try.
        f.service().on("POST", migrationPath,
                       FakeResponse::json(402, {{"success", false}, {"error", "Solde insuffisant pour ce changement."},
                                                {"error_code", "insufficient_funds"}}));
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        state.loadQuote(QStringLiteral("gold"));
        QVERIFY(settle(state));
        state.confirm();
        QVERIFY(settle(state));
        QVERIFY(state.hasQuote());
        QCOMPARE(state.noticeTone(), QStringLiteral("danger"));
        QVERIFY(!state.noticeText().isEmpty());
    }

    void withoutPinNothingIsSent()
    {
        Fixture f;
        QVERIFY(f.started && f.loaded);
        f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        QVERIFY(quoteAndConfirm(f, state));
        // The PIN status is read before the prompt, so a user without a PIN is sent to the
        // settings instead of being asked for one.
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(state.noticeText(), QStringLiteral("Définissez votre PIN dans les paramètres de sécurité avant de migrer."));
        QCOMPARE(state.noticeAction(), QStringLiteral("Configurer"));
        QCOMPARE(f.service().countOf("POST", migrationPath), 0);
    }

    void dismissedPinSendsNothing()
    {
        Fixture f;
        QVERIFY(f.started && f.loaded);
        // An empty answer from the fake prompt stands for a user who closes it. The prompt was
        // shown once, nothing was posted, and the quote can still be confirmed.
        f.pin.answer.reset();
        AccountRulesScreenState state(f.tierHolders(), f.pinAsk());
        QVERIFY(quoteAndConfirm(f, state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", migrationPath), 0);
        QVERIFY(state.hasQuote());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAccountRulesScreenState)
#include "tst_account_rules_screen_state.moc"
