// The session store: token claims and the refresh-token form, stored
// entries and their read-back rule, the serial write chain, the legacy
// move, the trusted device and the two sign-outs.

#include "client/core/http_client.h"
#include "client/core/session_store.h"
#include "platform/keychain_secure_store.h"
#include "platform/preferences_store.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "session_fixtures.h"

#include <QTest>
#include <QUuid>

using namespace fixtures;

// Runs client sessions against a controllable secure store, in-memory preferences and a fake
// service, and checks what is kept, written, sent and cleared. The stores belong to the fixture
// while the clients hold plain pointers to them, so a second client built in the same test plays
// the next start of the application: it has lost the first one's memory and sees only what was
// stored. Faults are set on the store before the call under test and lifted before that next
// start, which shows whether the session was really kept. Tasks are driven to their end with run
// and runVoid, or started separately where two must overlap.
class TestSessionStore : public QObject
{
    Q_OBJECT

private:
    // The fixture owns the three helpers and hands out raw pointers, so they must outlive the
    // clients of a test. Clients are locals of the test functions and are gone before init()
    // replaces these objects.
    std::unique_ptr<ControlledSecureStore> store;
    std::unique_ptr<MemoryPreferencesStore> prefs;
    std::unique_ptr<FakeWalletService> service;

    // Passing a store replaces only the secure one. The preferences stay shared by the clients of
    // a test, so a flag or legacy entry left by one client is seen by the next.
    std::unique_ptr<HttpClient> newClient(SecureStore *secure = nullptr)
    {
        auto client = std::make_unique<HttpClient>();
        client->setStorage(secure ? secure : store.get(), prefs.get());
        client->init(service->baseUrl());
        return client;
    }

    // Two layers are unwrapped here: the outer value says that the task finished with a result and
    // is dereferenced unchecked, while the inner optional is the answer itself, with nullopt for a
    // signed-out client.
    static std::optional<QString> token(HttpClient &client) { return *run(HttpClientTestAccess::token(client)).value; }
    static std::optional<QString> userId(HttpClient &client) { return *run(client.getUserId()).value; }

private Q_SLOTS:
    // QtTest calls this before each test function and again for each data row, so a row never sees
    // entries, faults or requests left by the row before it.
    void init()
    {
        store = std::make_unique<ControlledSecureStore>();
        prefs = std::make_unique<MemoryPreferencesStore>();
        service = std::make_unique<FakeWalletService>();
        // A failed check in init() makes QtTest skip the test function, so a service that cannot
        // listen does not show up as a wrong session result.
        QVERIFY(service->start());
        service->setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{{QStringLiteral("success"), true}}); });
    }

    // The expected user doubles as the verdict: a row with an empty user expects the token to be
    // refused as a whole, not read as a token without a user.
    void claims_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("userId"); // empty: no claims

        QTest::newRow("well formed") << jwt(QStringLiteral("u1"), hex(32, 'a')) << "u1";
        // The bytes C3 BC 3F of "ü?" end in the six-bit value 63, which is "_" in the url-safe
        // alphabet and "/" in the standard one. The JSON is 28 bytes long, not a multiple of
        // three, so padded base64 would also end in "==". A decoder that expects the standard form
        // fails on both counts.
        QTest::newRow("padding-free url-safe payload") << jwtWithPayload(R"({"user_id":"ü?>","jti":"x"})") << "ü?>";
        // section() cuts the good payload out of a complete token, so the number of parts is the
        // only thing wrong in this row.
        QTest::newRow("two parts") << QStringLiteral("a.") + jwt(QStringLiteral("u1"), hex(32, 'a')).section(u'.', 1, 1) << "";
        QTest::newRow("four parts") << jwt(QStringLiteral("u1"), hex(32, 'a')) + QStringLiteral(".x") << "";
        // The three parts are there, but "%" is in neither base64 alphabet. Decoding must report
        // that instead of skipping the characters.
        QTest::newRow("bad base64") << QStringLiteral("a.%%%.c") << "";
        QTest::newRow("not json") << QStringLiteral("a.") + QString::fromLatin1(QByteArray("hello").toBase64(QByteArray::Base64UrlEncoding)) + QStringLiteral(".c") << "";
        // This payload decodes and is valid JSON, yet claims need an object; a list that merely
        // contains the word "user_id" has no members to read.
        QTest::newRow("array payload") << jwtWithPayload(R"(["user_id"])") << "";
        // The bytes FF and FE cannot occur in UTF-8, so the payload must be refused rather than
        // read with replacement characters as some other user id.
        QTest::newRow("invalid utf-8") << jwtWithPayload("{\"user_id\":\"\xff\xfe\"}") << "";
        // The payload is well formed apart from its size: 7025 bytes of JSON become 9367 base64
        // characters, which is past the limit before the other two parts are added.
        QString oversized = jwtWithPayload("{\"user_id\":\"u1\",\"pad\":\"" + QByteArray(7000, 'p') + "\"}");
        QTest::newRow("over 8192 characters") << oversized << "";
        QTest::newRow("empty") << QString() << "";
    }

    void claims()
    {
        QFETCH(QString, token);
        QFETCH(QString, userId);
        const auto read = SessionTokens::claims(token);
        QCOMPARE(read.has_value(), !userId.isEmpty());
        if (read)
            QCOMPARE(read->value(QStringLiteral("user_id")).toString(), userId);
        // On a good row the actor is the token's own user and must match. On a bad row the actor
        // is empty, so both the unreadable token and the empty name speak for a refusal.
        QCOMPARE(HttpClient::tokenActorMatches(token, userId), !userId.isEmpty());
        // An empty actor must not match even a well-formed token, otherwise a caller that has no
        // user id yet would be taken for the token's owner.
        QVERIFY(!HttpClient::tokenActorMatches(token, QString()));
    }

    // Each refused row departs from the valid one in a single respect, so a failing row names the
    // check that was lost. The good form is 97 characters long, with a point between its family
    // and the rest.
    void refreshForm_data()
    {
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("accessUser");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<bool>("valid");

        // refreshForm() builds its access token with this same jti, so family and jti agree unless
        // a row changes the refresh token on purpose.
        const QString jti = hex(32, 'a');
        QTest::newRow("valid") << refreshFor(jti) << "u1" << "u1" << true;
        QTest::newRow("96 characters") << refreshFor(jti).chopped(1) << "u1" << "u1" << false;
        QTest::newRow("upper case") << refreshFor(jti).toUpper() << "u1" << "u1" << false;
        // The point becomes a hex digit, which keeps both the length and the alphabet right. Only
        // a check for the separator itself can refuse this row.
        QTest::newRow("no point") << QString(refreshFor(jti)).replace(u'.', u'a') << "u1" << "u1" << false;
        QTest::newRow("other family than jti") << refreshFor(hex(32, 'b')) << "u1" << "u1" << false;
        // The family matches the jti here; what fails is the user inside the access token, u2,
        // against the actor u1.
        QTest::newRow("token of another user") << refreshFor(jti) << "u2" << "u1" << false;
        // One character is dropped before the newline is added, so the length is still 97. A
        // pattern that ends in "$" may match just before a final newline, which is how such a
        // value could slip through.
        QTest::newRow("trailing newline") << refreshFor(jti).chopped(1) + u'\n' << "u1" << "u1" << false;
    }

    // Checks the form rule twice: directly through validRefreshToken(), then through its effect on
    // saveToken(), where a refused refresh token is dropped and the access token is saved without
    // it.
    void refreshForm()
    {
        QFETCH(QString, refresh);
        QFETCH(QString, accessUser);
        QFETCH(QString, actor);
        QFETCH(bool, valid);
        const QString access = jwt(accessUser, hex(32, 'a'));
        QCOMPARE(SessionTokens::validRefreshToken(refresh, access, actor), valid);

        // A refresh token of the wrong form is never kept, stored or sent.
        auto client = newClient();
        QVERIFY(runVoid(client->saveToken(access, actor, refresh)).done);
        QCOMPARE(store->entries.contains(SessionStore::sessionPairKey), valid);
        // The two layouts exclude each other. With a good refresh token the access token lives
        // inside the pair and its own entry is absent; without one the access token stands alone
        // under its own key.
        QCOMPARE(store->entries.value(SessionStore::accessTokenKey), valid ? QString() : access);
        QCOMPARE(sessionStoreOf(*client).memoryRefreshToken().has_value(), valid);
        // Dropping the refresh token is not a storage failure: what was left to store was written,
        // so the session still counts as kept.
        QVERIFY(!client->usesTemporarySession());
        // The entries show only the final state. The log would also reveal a pair that was written
        // with the wrong refresh token and removed again.
        QVERIFY(!store->log.join(u' ').contains(QStringLiteral("write ") + SessionStore::sessionPairKey) || valid);
    }

    // The pair is written with its members in order and read back on the
    // next start through the real Secret Service; sign-out clears it.
    void keychainRoundTrip()
    {
        // The random part of the service name gives each run entries of its own in the real
        // keychain, so runs side by side or the remains of an aborted one cannot meet.
        KeychainSecureStore keychain(QStringLiteral("zorvane-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        {
            // The block destroys this client before the stored text is examined, so the client
            // built later has no memory to answer from and must read the keychain.
            auto client = newClient(&keychain);
            QVERIFY(runVoid(client->saveToken(alice.token, alice.userId, alice.refresh)).done);
            QVERIFY2(!client->usesTemporarySession(), "the keychain must keep the session");
            QVERIFY(runVoid(client->saveMfaTrust(hex(64, '7'), QStringLiteral("2099-01-01T00:00:00Z"))).done);
        }
        const auto pair = run(keychain.read(SessionStore::sessionPairKey)).value;
        QVERIFY(pair && pair->ok());
        // Comparing the exact text, not parsed JSON, is what pins the order of the members: token,
        // actor, refresh.
        QCOMPARE(pair->value, QStringLiteral(R"({"token":"%1","actor":"alice","refresh":"%2"})").arg(alice.token, alice.refresh));
        QCOMPARE(run(keychain.read(SessionStore::mfaTrustKey)).value->value,
                 QStringLiteral(R"({"token":"%1","expires_at":"2099-01-01T00:00:00Z"})").arg(hex(64, '7')));
        {
            auto client = newClient(&keychain);
            QCOMPARE(userId(*client), std::optional<QString>(alice.userId));
            QCOMPARE(token(*client), std::optional<QString>(alice.token));
            // memoryRefreshToken() is a plain call, not a task, so it is asked after the awaited
            // reads, when the stored pair has been loaded into memory.
            QCOMPARE(sessionStoreOf(*client).memoryRefreshToken(), std::optional<QString>(alice.refresh));
            const qint64 epoch = client->sessionEpoch();
            QVERIFY(runVoid(client->logout()).done);
            // One sign-out moves the epoch by exactly one step, so a listener that compares epochs
            // sees a single change of session.
            QCOMPARE(client->sessionEpoch(), epoch + 1);
        }
        // missing() tells an entry that is gone from a read that failed; a mere lack of a value
        // would not prove the deletion.
        QVERIFY(run(keychain.read(SessionStore::sessionPairKey)).value->missing());
        auto client = newClient(&keychain);
        QCOMPARE(token(*client), std::nullopt);
        // Sign-out keeps the trusted device.
        QCOMPARE(run(client->getMfaTrustToken()).value->value_or(QString()), hex(64, '7'));
        // The keychain outlives the process, and since sign-out leaves this entry in place the
        // test has to remove it itself.
        QVERIFY(run(keychain.remove(SessionStore::mfaTrustKey)).value->ok());
    }

    // The access token entry holds alice's token in each row, so the outcome depends on the pair
    // and on the plain user entry alone.
    void storedSessions_data()
    {
        QTest::addColumn<QString>("pair"); // empty: none
        QTest::addColumn<QString>("plainUser");
        QTest::addColumn<QString>("expectedUser"); // empty: signed out

        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        const QString valid = QStringLiteral(R"({"token":"%1","actor":"alice","refresh":"%2"})").arg(alice.token, alice.refresh);
        QTest::newRow("valid pair wins over a stale user entry") << valid << "mallory" << "alice";
        // The plain entries beside this pair form a complete session for alice, yet the result is
        // signed out. A damaged pair ends the restore; it does not open the way to the older
        // layout.
        QTest::newRow("undecodable pair") << QStringLiteral("{\"token\":") << "alice" << "";
        // The refresh token has family f while the jti in alice's token is made of a, so the two
        // halves cannot come from one session.
        QTest::newRow("pair of another family")
            << QStringLiteral(R"({"token":"%1","actor":"alice","refresh":"%2"})").arg(alice.token, refreshFor(hex(32, 'f')))
            << "alice" << "";
        QTest::newRow("pair missing a member") << QStringLiteral(R"({"token":"%1","actor":"alice"})").arg(alice.token) << "alice" << "";
        QTest::newRow("plain entries") << QString() << "alice" << "alice";
    }

    void storedSessions()
    {
        QFETCH(QString, pair);
        QFETCH(QString, plainUser);
        QFETCH(QString, expectedUser);
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        // An empty column means that no entry exists. Inserting an empty text instead would test a
        // damaged pair, not an absent one.
        if (!pair.isEmpty())
            store->entries.insert(SessionStore::sessionPairKey, pair);
        store->entries.insert(SessionStore::accessTokenKey, alice.token);
        store->entries.insert(SessionStore::userIdKey, plainUser);
        auto client = newClient();
        QCOMPARE(userId(*client).value_or(QString()), expectedUser);
        QCOMPARE(token(*client).has_value(), !expectedUser.isEmpty());
        QCOMPARE(*run(client->isAuthenticated()).value, !expectedUser.isEmpty());
        // An invalid pair is left for the next save or sign-out to replace.
        QCOMPARE(store->entries.value(SessionStore::sessionPairKey), pair);
    }

    // A save that cannot be read back equal leaves the session in memory
    // only; the next start is signed out. A failed write never blocks the next.
    void readBackRule_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("write refused") << "refuse";
        QTest::newRow("read back differs") << "garble";
        QTest::newRow("store unavailable") << "unavailable";
    }

    // The save itself finishes without an error in all three rows. The caller learns of the
    // failure only from usesTemporarySession(), and the next start learns of it from the flag in
    // the preferences.
    void readBackRule()
    {
        QFETCH(QString, fault);
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        // This is a count, not a switch: one write is refused and the store then works again by
        // itself, whereas the other two faults stay until they are lifted below.
        if (fault == u"refuse")
            store->failWrites = 1;
        store->garbleReadBack = fault == u"garble";
        store->unavailable = fault == u"unavailable";
        auto client = newClient();
        QVERIFY(runVoid(client->saveToken(alice.token, alice.userId, alice.refresh)).done);
        QVERIFY(client->usesTemporarySession());
        QCOMPARE(token(*client), std::optional<QString>(alice.token));
        // The flag lives in the preferences because the secure store is the part that just failed.
        // Set to true, it tells the next start not to restore what the secure store may still
        // hold.
        QCOMPARE(prefs->boolValue(SessionStore::sessionClearedKey), std::optional<bool>(true));
        store->garbleReadBack = false;
        store->unavailable = false;
        QVERIFY(!store->entries.contains(SessionStore::sessionPairKey) || fault == u"unavailable");
        // The faults are lifted by now, so a signed-out result comes from the rule and not from a
        // store that still cannot be read.
        QCOMPARE(token(*newClient()), std::nullopt);

        const Session bob = sessionFor(QStringLiteral("bob"), 'b');
        // The same client saves again after its failure. This shows that the write chain goes on,
        // and the flag must return to false or bob would not be restored at the next start.
        QVERIFY(runVoid(client->saveToken(bob.token, bob.userId, bob.refresh)).done);
        QVERIFY(!client->usesTemporarySession());
        QCOMPARE(prefs->boolValue(SessionStore::sessionClearedKey), std::optional<bool>(false));
        QCOMPARE(userId(*newClient()), std::optional<QString>(QStringLiteral("bob")));
    }

    // A store that refuses one delete and accepts the writes: the earlier
    // user's pair may still be there, so the save is not verified and the
    // next start restores nobody.
    void refusedDeleteIsNotVerified_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("session without refresh token") << "save";
        QTest::newRow("legacy session moved") << "legacy";
    }

    // A stored pair wins over the plain entries at start. If bob's token were written beside
    // alice's undeleted pair and counted as verified, the next start would sign alice in.
    void refusedDeleteIsNotVerified()
    {
        QFETCH(QString, step);
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        {
            auto first = newClient();
            QVERIFY(runVoid(first->saveToken(alice.token, alice.userId, alice.refresh)).done);
            QVERIFY(!first->usesTemporarySession());
        }
        QVERIFY(store->entries.contains(SessionStore::sessionPairKey));
        // Only the deletion of this one key fails. Bob's own writes succeed, so a check of those
        // writes alone would wrongly report the session as kept.
        store->failRemoves.insert(SessionStore::sessionPairKey);
        const QString bobToken = jwt(QStringLiteral("bob"), hex(32, 'b'));
        auto client = newClient();
        if (step == u"save") {
            QVERIFY(runVoid(client->saveToken(bobToken, QStringLiteral("bob"))).done);
        } else {
            // The legacy entries appear after the client was built and initialised, so the move
            // has to happen at the first read of the session, which is the token() call below.
            prefs->setString(SessionStore::accessTokenKey, bobToken);
            prefs->setString(SessionStore::userIdKey, QStringLiteral("bob"));
        }
        QCOMPARE(token(*client), std::optional<QString>(bobToken));
        QVERIFY(client->usesTemporarySession());
        QCOMPARE(prefs->boolValue(SessionStore::sessionClearedKey), std::optional<bool>(true));
        // Neither user may come back: alice's pair is out of date and bob's session was never
        // verified.
        QCOMPARE(userId(*newClient()), std::nullopt);
    }

    // Sign-out announces the new epoch with the account already unbound.
    void signOutUnbindsBeforeTheNewEpoch()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        auto client = newClient();
        QVERIFY(runVoid(client->saveToken(alice.token, alice.userId, alice.refresh)).done);
        client->bindBusinessAccount(QStringLiteral("acc-1"), 3);
        client->setAccountContextPending(true);
        // Both starting values differ from what is expected, so a signal that is never sent fails
        // the test instead of passing unnoticed.
        std::optional<QString> boundAtEpoch = QStringLiteral("unheard");
        bool pendingAtEpoch = true;
        // The handler runs in the middle of the sign-out, at the moment of the signal. Reading the
        // account after logout() would give the same answer for either order and prove nothing.
        connect(client.get(), &HttpClient::sessionEpochChanged, this, [&](qint64) {
            boundAtEpoch = client->boundBusinessAccount();
            pendingAtEpoch = client->accountContextPending();
        });
        QVERIFY(runVoid(client->logout()).done);
        QCOMPARE(boundAtEpoch, std::nullopt);
        QVERIFY(!pendingAtEpoch);
    }

    // A sign-out's cleanup never overtakes a save that started before it.
    void writesAreSerialised()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        auto client = newClient();
        store->holdWrites.insert(SessionStore::sessionPairKey);
        // The client and the session are parameters, not captures, because parameters are copied
        // into the coroutine's frame. The lambda object is a temporary and is gone while the task
        // is still suspended.
        auto save = start([](HttpClient *c, Session s) -> QCoro::Task<bool> {
            co_await c->saveToken(s.token, s.userId, s.refresh);
            co_return true;
        }(client.get(), alice));
        // The sign-out may start only once the write is really in flight; otherwise it could run
        // first and the test would not overlap anything.
        QVERIFY(spinUntil([&] { return store->held == 1; }));
        auto signOut = start([](HttpClient *c) -> QCoro::Task<bool> {
            co_await c->logout();
            co_return true;
        }(client.get()));
        // That something does not happen can be seen only after giving it time, so the event loop
        // runs for 50 ms in which a cleanup out of turn would reach the log.
        QTest::qWait(50);
        QVERIFY(!store->log.contains(QStringLiteral("remove ") + SessionStore::accessTokenKey));
        QCOMPARE(token(*client), std::nullopt); // gone from memory at once
        // The hold is taken off before the release, so that no later write of the pair is caught
        // and the chain can run to its end.
        store->holdWrites.clear();
        store->release();
        QVERIFY(finish(std::move(save)).value);
        QVERIFY(finish(std::move(signOut)).value);
        const qsizetype written = store->log.indexOf(QStringLiteral("write ") + SessionStore::sessionPairKey);
        const qsizetype removed = store->log.lastIndexOf(QStringLiteral("remove ") + SessionStore::sessionPairKey);
        // indexOf() gives -1 for a missing entry, so without the first condition a pair that was
        // never written would also satisfy the order. The last removal is taken because an earlier
        // step may remove the same key too.
        QVERIFY(written >= 0 && removed > written);
        QVERIFY(!store->entries.contains(SessionStore::sessionPairKey));
        QCOMPARE(prefs->boolValue(SessionStore::sessionClearedKey), std::optional<bool>(true));
        QVERIFY(!client->usesTemporarySession());
        QCOMPARE(token(*newClient()), std::nullopt);
    }

    void legacySessionMove_data()
    {
        QTest::addColumn<bool>("storeWorks");
        QTest::newRow("moved") << true;
        QTest::newRow("secure store refuses") << false;
    }

    // Puts a session of the old layout in the preferences and lets the first read move it. The
    // user stays signed in during this run whether or not the secure store accepts it.
    void legacySessionMove()
    {
        QFETCH(bool, storeWorks);
        const QString legacy = jwt(QStringLiteral("old"), hex(32, 'c'));
        prefs->setString(SessionStore::accessTokenKey, legacy);
        prefs->setString(SessionStore::userIdKey, QStringLiteral("old"));
        prefs->setString(SessionStore::legacyPinKey, QStringLiteral("1234"));
        store->unavailable = !storeWorks;
        auto client = newClient();
        QCOMPARE(token(*client), std::optional<QString>(legacy));
        QCOMPARE(userId(*client), std::optional<QString>(QStringLiteral("old")));
        // The three old entries disappear even when the secure store refused the session. Losing
        // the session at the next start is the accepted price for leaving no token or PIN in the
        // preferences.
        QVERIFY(!prefs->contains(SessionStore::accessTokenKey));
        QVERIFY(!prefs->contains(SessionStore::userIdKey));
        QVERIFY(!prefs->contains(SessionStore::legacyPinKey));
        QCOMPARE(client->usesTemporarySession(), !storeWorks);
        // The store answers again before the next start, so an absent session there means that it
        // was not stored, not that it could not be read.
        store->unavailable = false;
        auto next = newClient();
        QCOMPARE(token(*next), storeWorks ? std::optional<QString>(legacy) : std::nullopt);
        QCOMPARE(sessionStoreOf(*next).memoryRefreshToken(), std::nullopt);
    }

    void trustedDevice_data()
    {
        QTest::addColumn<QString>("stored"); // the entry as found at start
        QTest::addColumn<bool>("sent");
        const QString token = hex(64, '9');
        QTest::newRow("valid") << QStringLiteral(R"({"token":"%1","expires_at":"2099-05-01T10:00:00Z"})").arg(token) << true;
        QTest::newRow("expired") << QStringLiteral(R"({"token":"%1","expires_at":"2001-05-01T10:00:00Z"})").arg(token) << false;
        // This row uses the digit a because the 9 of the other rows has no upper case and would
        // stay valid.
        QTest::newRow("upper-case token") << QStringLiteral(R"({"token":"%1","expires_at":"2099-05-01T10:00:00Z"})").arg(hex(64, 'a').toUpper()) << false;
        QTest::newRow("no date") << QStringLiteral(R"({"token":"%1","expires_at":"demain"})").arg(token) << false;
        QTest::newRow("undecodable") << QStringLiteral("{\"token") << false;
    }

    // The column says three things at once: whether the entry is usable, whether the login request
    // carries it, and whether it is still stored afterwards. An unusable entry is deleted, not
    // merely ignored.
    void trustedDevice()
    {
        QFETCH(QString, stored);
        QFETCH(bool, sent);
        store->entries.insert(SessionStore::mfaTrustKey, stored);
        auto client = newClient();
        QVERIFY(run(HttpClientTestAccess::post(*client, QStringLiteral("/auth/login"), OrderedJson::object())).value);
        QCOMPARE(service->last()->hasHeader("X-Zorvane-Mfa-Trust"), sent);
        if (sent)
            QCOMPARE(service->last()->header("X-Zorvane-Mfa-Trust"), hex(64, '9').toUtf8());
        QCOMPARE(store->entries.contains(SessionStore::mfaTrustKey), sent);
        // The second request goes to another path of the same service and must not carry the
        // header, although the valid row still has its entry.
        QVERIFY(run(client->get(QStringLiteral("/v1/balance"))).value);
        QVERIFY(!service->last()->hasHeader("X-Zorvane-Mfa-Trust"));

        // Malformed values are never saved.
        QVERIFY(runVoid(client->saveMfaTrust(QStringLiteral("abc"), QStringLiteral("2099-01-01T00:00:00Z"))).done);
        QVERIFY(runVoid(client->saveMfaTrust(hex(64, '1'), QStringLiteral("bientôt"))).done);
        // The answer is the same as before the two refused saves: no entry appears where there was
        // none, and the valid row has not lost its own.
        QCOMPARE(store->entries.contains(SessionStore::mfaTrustKey), sent);
    }

    void signOutWithService_data()
    {
        QTest::addColumn<bool>("withRefresh");
        QTest::addColumn<int>("status");
        QTest::newRow("revocation") << true << 200;
        QTest::newRow("revocation fails") << true << 500;
        QTest::newRow("logout") << false << 200;
        QTest::newRow("logout fails") << false << 500;
    }

    // The service may refuse, and signOut() then reports a failure, but the local side ends alike
    // in all four rows: new epoch, no token, no bound account and an empty store.
    void signOutWithService()
    {
        QFETCH(bool, withRefresh);
        QFETCH(int, status);
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        // Replaces the answer set in init(), so the success member and the HTTP status agree in
        // each row.
        service->setFallback([status](const RecordedRequest &) {
            return FakeResponse::json(status, QJsonObject{{QStringLiteral("success"), status == 200}});
        });
        auto client = newClient();
        QVERIFY(runVoid(client->saveToken(alice.token, alice.userId, withRefresh ? std::optional(alice.refresh) : std::nullopt)).done);
        client->bindBusinessAccount(QStringLiteral("acc-1"), 2);
        const qint64 epoch = client->sessionEpoch();
        const auto result = runVoid(client->signOut());
        QCOMPARE(result.failure().has_value(), status != 200);
        // One request is sent per sign-out: a revocation or a logout, not both, and a status of
        // 500 does not lead to a second try.
        QCOMPARE(service->requests().size(), 1);
        const RecordedRequest sent = service->requests().first();
        if (withRefresh) {
            QCOMPARE(sent.path, QByteArray("/auth/revoke-refresh"));
            // The refresh token in the body is what identifies the session here, so the access
            // token is not sent along.
            QVERIFY(!sent.hasHeader("Authorization"));
            QCOMPARE(sent.body, "{\"refresh_token\":\"" + alice.refresh.toUtf8() + "\"}");
        } else {
            QCOMPARE(sent.path, QByteArray("/auth/logout"));
            // The logout path has no body to name the session and depends on the access token,
            // which must therefore be taken before the memory is cleared.
            QCOMPARE(sent.header("Authorization"), "Bearer " + alice.token.toUtf8());
        }
        QCOMPARE(client->sessionEpoch(), epoch + 1);
        QCOMPARE(token(*client), std::nullopt);
        QCOMPARE(client->boundBusinessAccount(), std::nullopt);
        // The whole store can be required to be empty because this test saves no trusted device,
        // the one entry that a sign-out leaves behind.
        QVERIFY(store->entries.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
