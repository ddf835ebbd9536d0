// The money accounts holder against the fake wallet service: what it sends
// (method, path, headers, body), what it binds on the HTTP client, and how
// it refuses malformed answers, stale answers and unsafe repeats.

#include "accounts_fixture.h"

#include <QStandardPaths>

using namespace AccountsFixture;

// Scenarios script answers on the fake service by method and path, drive the provider until it
// settles, then compare three sides: the provider's own state, the account and version bound on
// the HTTP client, and the requests the service recorded. Request counts carry much of the proof,
// since a refusal before sending and a refusal by the service can leave the same state behind.
// Tests start from a fresh Fixture and usually load once with bindAndLoad before the action under
// test. The teardown scenario assembles its parts by hand instead, because it has to control the
// order in which they are destroyed.
class TestMoneyAccountsProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. Test mode moves the QStandardPaths writable
    // locations aside, so nothing stored during a run lands among the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void bootstrapBindsTheActiveAccount()
    {
        Fixture f;
        f.serveTwoAccounts();
        // Attached before the bind, so notifications sent during the load count towards the
        // minimum of two checked below.
        QSignalSpy changes(&f.provider, &MoneyAccountsProvider::changed);
        f.bindAndLoad();

        QCOMPARE(f.service.requests().size(), 1);
        const RecordedRequest read = f.service.requests().first();
        QCOMPARE(read.method, QByteArray("GET"));
        QCOMPARE(read.path, QByteArray("/v1/money/bootstrap"));
        QVERIFY(read.header("authorization").startsWith("Bearer "));
        // The first read goes out before an account is known, so it carries the bearer token but
        // no account header. The answer to this read is what supplies acc-1 for the requests that
        // follow.
        QVERIFY(!read.hasHeader("x-zorvane-account"));

        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-1"));
        QCOMPARE(f.provider.contextVersion(), 3);
        QCOMPARE(f.provider.accounts().size(), 2);
        QCOMPARE(f.http.boundBusinessAccount(), QStringLiteral("acc-1"));
        QCOMPARE(f.http.boundContextVersion(), 3);
        // Still true with acc-1 bound, and false further down once the actor is removed. The flag
        // therefore cannot be read as "no account is bound".
        QVERIFY(f.http.accountContextPending());
        QVERIFY(!f.provider.errorText());
        QCOMPARE(f.provider.activeAccountPositions().size(), 2);
        QCOMPARE(f.provider.activeAppearanceTier(), QStringLiteral("standard"));
        QVERIFY(changes.size() >= 2);

        // Every later request carries the active account.
        f.service.on("GET", "/v1/money/accounts", wrapped(QJsonObject{{"accounts", QJsonArray{}}}));
        runTask(f.http.get(QStringLiteral("/v1/money/accounts")));
        QCOMPARE(f.service.last()->header("x-zorvane-account"), QByteArray("acc-1"));

        // The same actor, session and flags again: nothing changes, nothing is sent.
        const qint64 generation = f.provider.generation();
        // Taken after the extra accounts read, so the comparison covers the repeated bindActor
        // alone. The spy is cleared for the same reason.
        const int sent = f.service.requests().size();
        changes.clear();
        f.provider.bindActor(QStringLiteral("user-1"), false, false, f.http.sessionEpoch());
        QCOMPARE(f.provider.generation(), generation);
        QCOMPARE(f.service.requests().size(), sent);
        QCOMPARE(changes.size(), 0);

        // No actor: the holder empties and the client's account is unbound.
        f.provider.bindActor(std::nullopt, false, false, f.http.sessionEpoch());
        QVERIFY(!f.provider.sourceAccountId());
        QVERIFY(f.provider.accounts().isEmpty());
        QVERIFY(!f.http.boundBusinessAccount());
        QVERIFY(!f.http.accountContextPending());
        // Removing the actor advances the generation by exactly one, while the identical rebinding
        // above left it untouched.
        QCOMPARE(f.provider.generation(), generation + 1);
    }

    // Each row breaks one rule in an otherwise plausible payload. Most rows share the same
    // well-formed account list, so their failure can only come from the context part.
    void malformedAnswersBindNothing_data()
    {
        QTest::addColumn<QByteArray>("payload");
        const QByteArray accounts = R"("accounts":[{"account_id":"acc-1","label":"A","product":"money"}])";
        // These four rows pin down the version: -1, 1.5, the text "2" and a missing value are all
        // rejected, so a number sent as text is not converted and an absent one does not default
        // to 0.
        QTest::newRow("negative version") << ("{" + accounts + R"(,"context":{"active_account_id":"acc-1","context_version":-1}})");
        QTest::newRow("fractional version") << ("{" + accounts + R"(,"context":{"active_account_id":"acc-1","context_version":1.5}})");
        QTest::newRow("version as text") << ("{" + accounts + R"(,"context":{"active_account_id":"acc-1","context_version":"2"}})");
        QTest::newRow("no version") << ("{" + accounts + R"(,"context":{"active_account_id":"acc-1"}})");
        QTest::newRow("empty active id") << ("{" + accounts + R"(,"context":{"active_account_id":"","context_version":1}})");
        // The detail must describe the account named as active: acc-9 under an active acc-1 fails
        // the whole answer, rather than one of the two ids winning.
        QTest::newRow("detail of another account")
            << ("{" + accounts + R"(,"context":{"active_account_id":"acc-1","context_version":1,"account":{"account_id":"acc-9"}}})");
        // A null active id together with a detail contradicts itself, so the detail is not used to
        // fill in the missing id.
        QTest::newRow("detail without active id")
            << ("{" + accounts + R"(,"context":{"active_account_id":null,"context_version":1,"account":{"account_id":"acc-1"}}})");
        QTest::newRow("detail not a map")
            << ("{" + accounts + R"(,"context":{"active_account_id":"acc-1","context_version":1,"account":"acc-1"}})");
        QTest::newRow("context not a map") << ("{" + accounts + R"(,"context":"acc-1"})");
        QTest::newRow("no context") << ("{" + accounts + "}");
        QTest::newRow("accounts not a list")
            << QByteArray(R"({"accounts":{"account_id":"acc-1"},"context":{"active_account_id":"acc-1","context_version":1}})");
        // One bad row rejects the entire list; it is not skipped while the rest is kept.
        QTest::newRow("row not a map")
            << QByteArray(R"({"accounts":["acc-1"],"context":{"active_account_id":"acc-1","context_version":1}})");
        QTest::newRow("row without id")
            << QByteArray(R"({"accounts":[{"label":"A"}],"context":{"active_account_id":null,"context_version":1}})");
        QTest::newRow("payload not a map") << QByteArray(R"(["acc-1"])");
    }
    // Checks that loading is all or nothing. Even where the account list was valid, as in the "no
    // context" row, the provider keeps no accounts, stays at version 0 and binds nothing on the
    // client, so half an answer is never applied.
    void malformedAnswersBindNothing()
    {
        QFETCH(QByteArray, payload);
        Fixture f;
        f.service.on("GET", "/v1/money/bootstrap", wrappedRaw(payload));
        f.bindAndLoad();
        QCOMPARE(f.provider.errorText(), MoneyAccountsProvider::loadFailedText);
        QVERIFY(!f.provider.sourceAccountId());
        QCOMPARE(f.provider.contextVersion(), 0);
        QVERIFY(f.provider.accounts().isEmpty());
        QVERIFY(!f.http.boundBusinessAccount());
        // Money-moving requests wait for an account.
        QVERIFY(f.http.accountContextPending());
    }

    // A 404 alone does not decide the fallback; its body does. The code not_found, no code at all,
    // or a body that is not JSON leads to the separate reads, while another code such as
    // account_not_found counts as an ordinary load failure.
    void missingBootstrapFallsBackForGood_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fallsBack");
        QTest::newRow("not_found") << QByteArray(R"({"error":"Introuvable","error_code":"not_found"})") << true;
        QTest::newRow("no code") << QByteArray(R"({"error":"Introuvable"})") << true;
        QTest::newRow("not json") << QByteArray("Not Found") << true;
        QTest::newRow("other code") << QByteArray(R"({"error":"Compte inconnu","error_code":"account_not_found"})")
                                    << false;
    }
    // When the bootstrap is missing, the accounts and context routes are read separately and
    // together give the same state. The choice is remembered by the provider across refreshes and
    // actors, whereas an ordinary failure is not remembered.
    void missingBootstrapFallsBackForGood()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fallsBack);
        Fixture f;
        const QJsonObject one = row(QStringLiteral("acc-1"), QStringLiteral("Compte courant"));
        f.service.on("GET", "/v1/money/bootstrap", FakeResponse::raw(404, body));
        f.service.on("GET", "/v1/money/accounts", wrapped(QJsonObject{{"accounts", QJsonArray{one}}}));
        f.service.on("GET", "/v1/money/context", wrapped(context(QStringLiteral("acc-1"), 4, one)));
        f.bindAndLoad();

        if (!fallsBack) {
            QCOMPARE(f.provider.errorText(), MoneyAccountsProvider::loadFailedText);
            // A count of one shows that neither fallback route was tried, although both have valid
            // answers ready.
            QCOMPARE(f.service.requests().size(), 1);
            QVERIFY(!f.http.boundBusinessAccount());
            // Tried again at the next refresh.
            runTask(f.provider.refresh(false));
            QCOMPARE(f.service.countOf("GET", "/v1/money/bootstrap"), 2);
            return;
        }
        QVERIFY(!f.provider.errorText());
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-1"));
        QCOMPARE(f.provider.contextVersion(), 4);
        QCOMPARE(f.service.countOf("GET", "/v1/money/accounts"), 1);
        QCOMPARE(f.service.countOf("GET", "/v1/money/context"), 1);
        // For this actor the context read carries no cache header, in contrast to the root case,
        // where the same route is read with no-store.
        QVERIFY(!f.service.requestsTo("GET", "/v1/money/context").first().hasHeader("cache-control"));

        // Later refreshes, and a new actor, never ask the bootstrap again.
        runTask(f.provider.refresh(false));
        // The user and flags are the same as before; raising the epoch by one is enough to make
        // this a new binding that loads again. With an unchanged epoch the call would do nothing,
        // as the first test shows.
        f.provider.bindActor(QStringLiteral("user-1"), false, false, f.http.sessionEpoch() + 1);
        QTRY_VERIFY(!f.provider.isLoading());
        QCOMPARE(f.service.countOf("GET", "/v1/money/bootstrap"), 1);
        // Three reads of the list: the first load, the explicit refresh and the rebinding. The
        // bootstrap stays at the single attempt that failed.
        QCOMPARE(f.service.countOf("GET", "/v1/money/accounts"), 3);
    }

    // With the root flag set, a load takes two requests in a fixed order: the context first,
    // uncached, then the bootstrap. A failure in the first step stops the second.
    void rootReadsTheContextWithoutCache()
    {
        Fixture f;
        const QJsonObject one = row(QStringLiteral("acc-r"), QStringLiteral("Trésorerie"), QStringLiteral("enterprise"));
        f.service.on("GET", "/v1/money/context", wrapped(context(QStringLiteral("acc-r"), 7, one)));
        f.service.on("GET", "/v1/money/bootstrap",
                     wrapped(bootstrap(QJsonArray{one}, context(QStringLiteral("acc-r"), 7, one))));
        f.bindAndLoad(true);
        QCOMPARE(f.service.requests().size(), 2);
        const RecordedRequest first = f.service.requests().first();
        QCOMPARE(first.path, QByteArray("/v1/money/context"));
        QCOMPARE(first.header("cache-control"), QByteArray("no-store"));
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-r"));
        QVERIFY(!f.provider.errorText());

        // A context naming an account without its detail fails the refresh.
        Fixture g;
        // Leaving out the third argument gives a context that names acc-r but has no detail. The
        // bootstrap answer is kept valid, so the error can only come from the context step.
        g.service.on("GET", "/v1/money/context", wrapped(context(QStringLiteral("acc-r"), 7)));
        g.service.on("GET", "/v1/money/bootstrap",
                     wrapped(bootstrap(QJsonArray{one}, context(QStringLiteral("acc-r"), 7, one))));
        g.bindAndLoad(true);
        QCOMPARE(g.provider.errorText(), MoneyAccountsProvider::loadFailedText);
        QVERIFY(!g.http.boundBusinessAccount());
        // Zero proves that the refresh ended at the context and did not let a good bootstrap cover
        // for it.
        QCOMPARE(g.service.countOf("GET", "/v1/money/bootstrap"), 0);
    }

    // Four rows go in and two come out: ent-1 is kept for its ownership mark and acc-f because its
    // id matches founder_personal_account_id. ent-2 lacks the mark and acc-p matches neither rule,
    // so both are dropped.
    void professionalModeKeepsOnlyAssignedAccounts()
    {
        Fixture f;
        QJsonObject company = row(QStringLiteral("ent-1"), QStringLiteral("Zorvane SA"), QStringLiteral("enterprise"));
        // The mark is sent as the number 1, not as true, so the filter has to accept the numeric
        // form.
        company.insert("is_zorvane_owned", 1);
        QJsonObject foreign = row(QStringLiteral("ent-2"), QStringLiteral("Autre SA"), QStringLiteral("enterprise"));
        const QJsonObject founder = row(QStringLiteral("acc-f"), QStringLiteral("Personnel"));
        const QJsonObject personal = row(QStringLiteral("acc-p"), QStringLiteral("Perso"));
        // The active account is deliberately one that the filter removes, to show that being
        // active does not make an account usable in this mode.
        QJsonObject data = bootstrap(QJsonArray{company, foreign, founder, personal},
                                     context(QStringLiteral("acc-p"), 2, personal));
        data.insert("professional_agent", true);
        data.insert("founder_personal_account_id", "acc-f");
        f.service.on("GET", "/v1/money/bootstrap", wrapped(data));
        f.bindAndLoad();

        QVERIFY(f.provider.professionalMode());
        QVERIFY(!f.provider.canCreatePersonalAccount());
        QCOMPARE(f.provider.accounts().size(), 2);
        QCOMPARE(f.provider.accounts().at(0).value(u"account_id").toString(), QStringLiteral("ent-1"));
        // The test puts no such flag in the founder's row; it is expected on the row the provider
        // exposes.
        QCOMPARE(f.provider.accounts().at(1).value(u"founder_personal_allowed"), OrderedJson(true));
        // The active personal account is not among the assigned ones.
        QVERIFY(!f.provider.sourceAccountId());
        // The version is kept although the account it came with is not, so version and account id
        // must not be assumed to be set together.
        QCOMPARE(f.provider.contextVersion(), 2);
        QVERIFY(!f.http.boundBusinessAccount());

        // An unassigned account is refused without a request; creating is refused too.
        const int sent = f.service.requests().size();
        // The account is the one the service itself calls active, yet the refusal is local: the
        // request count taken just before must still hold after both refusals.
        QVERIFY(!runTask(f.provider.selectAccount(QStringLiteral("acc-p"))));
        QCOMPARE(f.provider.errorText(), MoneyAccountsProvider::notAssignedText);
        // Name and PIN are valid here, so the refusal comes from the mode and not from input
        // checks. Unlike a badly formed PIN, it leaves a message in errorText.
        QCOMPARE(runTask(f.provider.create(QStringLiteral("Épargne"), QStringLiteral("1234"),
                                           MoneyAccountsProvider::newCreationKey())),
                 MoneyAccountsProvider::CreateResult::Refused);
        QCOMPARE(f.provider.errorText(), MoneyAccountsProvider::createForbiddenText);
        QCOMPARE(f.service.requests().size(), sent);

        // The same context for a personal user keeps its account.
        Fixture g;
        // Without professional_agent no filtering takes place: the enterprise row and the personal
        // row both stay, and acc-p becomes the source account.
        g.service.on("GET", "/v1/money/bootstrap",
                     wrapped(bootstrap(QJsonArray{company, personal}, context(QStringLiteral("acc-p"), 2, personal))));
        g.bindAndLoad();
        QCOMPARE(g.provider.sourceAccountId(), QStringLiteral("acc-p"));
        QCOMPARE(g.provider.accounts().size(), 2);
    }

    // Follows a successful switch from acc-1 at version 3 to acc-2 at version 4, checking what is
    // sent, what is bound afterwards and that the list follows the answer without another read.
    void switchPostsAccountAndVersion()
    {
        Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        const qint64 generation = f.provider.generation();
        const QJsonObject two = row(QStringLiteral("acc-2"), QStringLiteral("Épargne renommée"));
        f.service.on("POST", "/v1/money/context", wrapped(context(QStringLiteral("acc-2"), 4, two)));
        // Drops the bootstrap read from the record, so that the first request below is the switch
        // itself.
        f.service.clearRequests();

        QVERIFY(runTask(f.provider.selectAccount(QStringLiteral("acc-2"))));
        QCOMPARE(f.service.requests().size(), 1);
        const RecordedRequest post = f.service.requests().first();
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path, QByteArray("/v1/money/context"));
        // The header still names the account being left, because the binding moves only after the
        // service confirms. The target account travels in the body.
        QCOMPARE(post.header("x-zorvane-account"), QByteArray("acc-1"));
        // The version sent is the 3 learned at load, which lets the service detect a switch based
        // on an outdated context. The provider then adopts the 4 from the answer instead of
        // counting up by itself.
        QCOMPARE(QJsonDocument::fromJson(post.body).object(),
                 (QJsonObject{{"account_id", "acc-2"}, {"context_version", 3}}));
        // Comparing QJsonObject values ignores key order, so this line separately fixes account_id
        // as the first key of the bytes sent.
        QVERIFY(post.body.startsWith(R"({"account_id":)"));
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-2"));
        QCOMPARE(f.provider.contextVersion(), 4);
        QCOMPARE(f.http.boundBusinessAccount(), QStringLiteral("acc-2"));
        // One confirmed switch is one generation step, just like a change of actor.
        QCOMPARE(f.provider.generation(), generation + 1);
        QVERIFY(!f.provider.isLoading());
        // The row is replaced by the answer's detail.
        QCOMPARE(f.provider.accounts().at(1).value(u"label").toString(), QStringLiteral("Épargne renommée"));

        // The active account again: false, nothing sent.
        f.service.clearRequests();
        QVERIFY(!runTask(f.provider.selectAccount(QStringLiteral("acc-2"))));
        QCOMPARE(f.service.requests().size(), 0);
    }

    // Three ways a switch can fail: a success that names acc-9 when acc-2 was asked for, a version
    // conflict, and a success without a version. The HTTP status alone is therefore not enough to
    // accept the answer.
    void refusedSwitchKeepsTheAccount_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("other account") << 200
                                       << QByteArray(R"({"success":true,"data":{"active_account_id":"acc-9","context_version":5}})");
        QTest::newRow("stale version") << 409 << QByteArray(R"({"error":"Version périmée","error_code":"context_version_conflict"})");
        QTest::newRow("malformed") << 200 << QByteArray(R"({"success":true,"data":{"active_account_id":"acc-2"}})");
    }
    // Whatever the cause, the outcome is the same: acc-1 stays bound on both sides, the generation
    // does not move and loading ends. Only the error text tells that something was tried.
    void refusedSwitchKeepsTheAccount()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        const qint64 generation = f.provider.generation();
        f.service.on("POST", "/v1/money/context", FakeResponse::raw(status, body));
        QVERIFY(!runTask(f.provider.selectAccount(QStringLiteral("acc-2"))));
        QCOMPARE(f.provider.errorText(), MoneyAccountsProvider::switchFailedText);
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-1"));
        QCOMPARE(f.http.boundBusinessAccount(), QStringLiteral("acc-1"));
        QCOMPARE(f.provider.generation(), generation);
        QVERIFY(!f.provider.isLoading());
    }

    // A read started before a switch must not undo it. The delayed answer describes acc-1 at
    // version 3 with a single account, and would overwrite acc-2 at version 4 if it were applied
    // on arrival.
    void switchDropsARefreshInFlight()
    {
        Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        // A slow silent refresh still on its way when the switch confirms.
        f.service.enqueue("GET", "/v1/money/bootstrap",
                          wrapped(bootstrap(QJsonArray{row(QStringLiteral("acc-1"), QStringLiteral("Vieux"))},
                                            context(QStringLiteral("acc-1"), 3)))
                              .withDelay(300));
        // The coroutine starts running at the call, so the read is under way before the switch
        // begins. The task is kept so the test can wait for it later.
        QCoro::Task<void> silent = f.provider.refresh(true);
        const QJsonObject two = row(QStringLiteral("acc-2"), QStringLiteral("Épargne"));
        f.service.on("POST", "/v1/money/context", wrapped(context(QStringLiteral("acc-2"), 4, two)));
        QVERIFY(runTask(f.provider.selectAccount(QStringLiteral("acc-2"))));
        // Waiting for the old refresh comes before the checks; without it they could pass merely
        // because the delayed answer had not arrived yet.
        runTask(std::move(silent));
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-2"));
        // Two accounts show that the list survived as well, since the outdated answer holds just
        // one.
        QCOMPARE(f.provider.accounts().size(), 2);
    }

    // Contrasts the two kinds of refresh once an account is loaded. A silent one hides both a
    // failure and an unchanged answer from listeners; a visible one sets the error text. In either
    // case a failed read leaves the loaded account in place.
    void silentFailureKeepsAPersonalAccount()
    {
        Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        f.service.on("GET", "/v1/money/bootstrap", FakeResponse::raw(503, R"({"error":"Maintenance"})"));
        // Attached after the first load, so its count concerns the silent refreshes alone.
        QSignalSpy changes(&f.provider, &MoneyAccountsProvider::changed);
        runTask(f.provider.refresh(true));
        QCOMPARE(changes.size(), 0);
        QVERIFY(!f.provider.errorText());
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-1"));

        // A silent refresh with nothing new does not notify either.
        f.serveTwoAccounts();
        runTask(f.provider.refresh(true));
        QCOMPARE(changes.size(), 0);

        // A visible one reports the failure.
        f.service.on("GET", "/v1/money/bootstrap", FakeResponse::raw(503, R"({"error":"Maintenance"})"));
        runTask(f.provider.refresh(false));
        QCOMPARE(f.provider.errorText(), MoneyAccountsProvider::loadFailedText);
        // The visible failure reports an error without dropping acc-1. That differs from a failed
        // first load, where there is no earlier account to keep.
        QCOMPARE(f.provider.sourceAccountId(), QStringLiteral("acc-1"));
    }

    // A successful creation is a POST made under the current account, followed by a fresh read.
    // The answer served here contains no account, so Created rests on the success reply and the
    // new row can only come from that second read.
    void createSendsLabelPinAndKey()
    {
        Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        f.service.on("POST", "/v1/money/accounts", FakeResponse::json(201, QJsonObject{{"success", true}}));
        f.service.clearRequests();
        // The caller makes the key and passes it in, and it travels as idempotency_key. Because
        // create() does not invent one, a caller can repeat an attempt under the same key.
        const QString key = MoneyAccountsProvider::newCreationKey();
        QVERIFY(key.startsWith(QStringLiteral("account-")));
        // The leading zero matters: the PIN must stay text all the way to the body, as a number
        // would turn 0427 into 427.
        QCOMPARE(runTask(f.provider.create(QStringLiteral("Épargne personnelle"), QStringLiteral("0427"), key)),
                 MoneyAccountsProvider::CreateResult::Created);
        const RecordedRequest post = f.service.requests().first();
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path, QByteArray("/v1/money/accounts"));
        QCOMPARE(post.header("x-zorvane-account"), QByteArray("acc-1"));
        QCOMPARE(QJsonDocument::fromJson(post.body).object(),
                 (QJsonObject{{"label", "Épargne personnelle"}, {"pin", "0427"}, {"idempotency_key", key}}));
        // Then the list is read again.
        QCOMPARE(f.service.requests().size(), 2);
        QCOMPARE(f.service.requests().at(1).path, QByteArray("/v1/money/bootstrap"));
    }

    void createFailures_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<int>("answer"); // 0: no request expected, -1: connection dropped
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("errorShown");
        using R = MoneyAccountsProvider::CreateResult;
        // "123" is too short and "12a4" has a letter, so both are refused before sending. These
        // local refusals, like the blank name below, leave errorText unset.
        QTest::newRow("three-digit pin") << QStringLiteral("Épargne") << QStringLiteral("123") << 0 << int(R::Refused)
                                         << false;
        QTest::newRow("pin with letters") << QStringLiteral("Épargne") << QStringLiteral("12a4") << 0
                                          << int(R::Refused) << false;
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("1234") << 0 << int(R::Refused) << false;
        // A 403 is a definite no, hence Refused. A 502 or a lost connection proves nothing about
        // whether the account was opened, hence Uncertain, so callers must not treat those two as
        // plain failures.
        QTest::newRow("refused by the service") << QStringLiteral("Épargne") << QStringLiteral("1234") << 403
                                                << int(R::Refused) << true;
        QTest::newRow("server error") << QStringLiteral("Épargne") << QStringLiteral("1234") << 502
                                      << int(R::Uncertain) << true;
        QTest::newRow("connection dropped") << QStringLiteral("Épargne") << QStringLiteral("1234") << -1
                                            << int(R::Uncertain) << true;
    }
    // Runs one creation per row and checks result, request count and message together. When the
    // answer is 0, no reply is set up for the POST, because none should be sent.
    void createFailures()
    {
        QFETCH(QString, label);
        QFETCH(QString, pin);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, errorShown);
        Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        if (answer == -1)
            f.service.on("POST", "/v1/money/accounts", FakeResponse::dropped());
        else if (answer > 0)
            f.service.on("POST", "/v1/money/accounts", FakeResponse::raw(answer, R"({"error":"PIN incorrect"})"));
        f.service.clearRequests();
        QCOMPARE(int(runTask(f.provider.create(label, pin, MoneyAccountsProvider::newCreationKey()))), result);
        QCOMPARE(f.service.countOf("POST", "/v1/money/accounts"), answer == 0 ? 0 : 1);
        // Never retried, and the list is not reloaded after a failure.
        QCOMPARE(f.service.requests().size(), answer == 0 ? 0 : 1);
        QCOMPARE(f.provider.errorText().has_value(), errorShown);
        // A refusal of the service is shown as it said it; anything else
        // may have opened the account.
        if (errorShown)
            QCOMPARE(*f.provider.errorText(), result == int(MoneyAccountsProvider::CreateResult::Refused)
                                                  ? QStringLiteral("PIN incorrect")
                                                  : MoneyAccountsProvider::createUncertainText);
    }

    // An actor removed while its load is running must stay removed, even when a perfectly valid
    // answer for the old actor arrives later.
    void rebindingDropsAnswersInFlight()
    {
        Fixture f;
        f.service.on("GET", "/v1/money/bootstrap",
                     wrapped(bootstrap(QJsonArray{row(QStringLiteral("acc-1"), QStringLiteral("A"))},
                                       context(QStringLiteral("acc-1"), 3)))
                         .withDelay(300));
        f.provider.bindActor(QStringLiteral("user-1"), false, false, f.http.sessionEpoch());
        // Loading is already reported when bindActor returns, which confirms that there is a read
        // to be dropped when the second bind follows at once.
        QVERIFY(f.provider.isLoading());
        f.provider.bindActor(std::nullopt, false, false, f.http.sessionEpoch());
        // Waits twice the 300 ms delay, with the event loop running, so the late answer has time
        // to come in. Checking sooner would prove nothing.
        QTest::qWait(600);
        QVERIFY(!f.provider.sourceAccountId());
        QVERIFY(!f.http.boundBusinessAccount());
        QVERIFY(f.provider.accounts().isEmpty());
        QVERIFY(!f.provider.isLoading());
    }

    // An app closing deletes the holder before its HTTP client; the client
    // then cancels the read still out, which resumes the holder's refresh.
    void holderGoneBeforeItsClientCancelsTheRead()
    {
        // Service, client and provider are created separately, the last two behind unique_ptr, so
        // each can be destroyed at a chosen moment.
        FakeWalletService service;
        service.start();
        auto http = std::make_unique<HttpClient>();
        http->init(service.baseUrl());
        runTask(http->saveToken(jwt(QStringLiteral("user-1")), QStringLiteral("user-1"), QStringLiteral("refresh-1")));
        service.on("GET", "/v1/money/bootstrap",
                   wrapped(bootstrap(QJsonArray{row(QStringLiteral("acc-1"), QStringLiteral("A"))},
                                     context(QStringLiteral("acc-1"), 3)))
                       .withDelay(2000));
        auto provider = std::make_unique<MoneyAccountsProvider>(*http);
        provider->bindActor(QStringLiteral("user-1"), false, false, http->sessionEpoch());
        // Waits until the service has received the read. Its answer is held for 2000 ms, so the
        // request is certain to be unanswered when the provider goes; without this wait there
        // might be nothing to cancel.
        QTRY_COMPARE(service.countOf("GET", "/v1/money/bootstrap"), 1);
        // The provider was given the client by reference, so it has to go first. The next line
        // then destroys the client with the read still pending.
        provider.reset();
        http.reset();
        // Lets the event loop deliver whatever the cancellation queued. No comparison follows: the
        // test passes if the resumed refresh gets through without touching the destroyed provider.
        QTest::qWait(50);
    }
};

// Runs under QCoreApplication, which gives the timers and network code an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestMoneyAccountsProvider)
#include "tst_money_accounts_provider.moc"
