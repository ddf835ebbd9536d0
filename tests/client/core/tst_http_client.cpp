// The HTTP client against the fake wallet service over real HTTP: guards
// and refusals, headers and URLs, answers and failures, single sending,
// redirects, time-outs and the single renewal of a rejected session.

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/session_store.h"
#include "client/core/wallet_exception.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "session_fixtures.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace fixtures;

namespace {

// success is inserted last, so it is true even when extra brings a success member of its own.
QJsonObject ok(QJsonObject extra = {})
{
    extra.insert(QStringLiteral("success"), true);
    return extra;
}

// The body of a 401 as the service writes it. The code decides what the client does next:
// access_session_rejected asks for a renewal, refresh_session_rejected refuses one.
QJsonObject rejected(const QString &code)
{
    return QJsonObject{{QStringLiteral("success"), false},
                       {QStringLiteral("error"), QStringLiteral("Session invalide")},
                       {QStringLiteral("error_code"), code}};
}

// json must be well formed, since the parse result is dereferenced without a check. OrderedJson
// keeps the order of members and the text of numbers, on which the byte comparisons below depend.
OrderedJson body(const QByteArray &json)
{
    return *OrderedJson::parse(json);
}

QByteArray bearer(const QString &token)
{
    return "Bearer " + token.toUtf8();
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every case
// gets a new service, store, outcome layer and client.
class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    // The client is declared last and would also be destroyed first, as it was given the addresses
    // of the store, the preferences and the outcome layer. These pointers own; the client's do
    // not.
    std::unique_ptr<FakeWalletService> service;
    std::unique_ptr<ControlledSecureStore> store;
    std::unique_ptr<MemoryPreferencesStore> prefs;
    std::unique_ptr<RecordingOutcomeHooks> outcomes;
    std::unique_ptr<HttpClient> client;

    // Without a refresh token the client gets an access token alone, a session that cannot be
    // renewed; several tests below depend on that difference.
    void signIn(const QString &userId, const QString &token, std::optional<QString> refresh = std::nullopt)
    {
        QVERIFY(runVoid(client->saveToken(token, userId, refresh)).done);
    }

private Q_SLOTS:
    void init()
    {
        service = std::make_unique<FakeWalletService>();
        QVERIFY(service->start());
        // A route that a test does not set answers 200 with success:true, so each test describes
        // just the answers that matter to it.
        service->setFallback([](const RecordedRequest &) { return FakeResponse::json(ok()); });
        store = std::make_unique<ControlledSecureStore>();
        prefs = std::make_unique<MemoryPreferencesStore>();
        outcomes = std::make_unique<RecordingOutcomeHooks>();
        client = std::make_unique<HttpClient>();
        client->setStorage(store.get(), prefs.get());
        client->setOperationOutcomeHooks(outcomes.get());
        // init() comes last, once the storage and the outcome layer are in place and the started
        // service has an address.
        client->init(service->baseUrl());
    }

    void cleanup()
    {
        // The client goes first: ending it may still touch the store and the hooks it points to,
        // so those must be alive at that moment.
        client.reset();
        outcomes.reset();
        store.reset();
        prefs.reset();
        service.reset();
    }

    // Every refusal of the client fails before anything leaves, with its
    // status, code and exact text, and publishes no outcome.
    void refusals_data()
    {
        // scenario selects the set-up in refusals(). A status of -1 marks the rows where the
        // failure is caused by a JsonFormatError and so has neither status nor code.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const QString offline = QStringLiteral("Connexion indisponible. Cette opération n’a pas été envoyée. "
                                               "Réessayez lorsque la connexion revient.");
        QTest::newRow("offline transfer") << "offline-post" << 409 << "offline_action_blocked" << offline;
        QTest::newRow("offline put") << "offline-put" << 409 << "offline_action_blocked" << offline;
        QTest::newRow("offline delete") << "offline-delete" << 409 << "offline_action_blocked" << offline;
        // /v1/money/context itself may be sent while offline, as offlineGuardLetsThrough() shows;
        // this longer path that merely starts with it may not.
        QTest::newRow("offline path beyond money context") << "offline-context-prefix" << 409 << "offline_action_blocked" << offline;
        QTest::newRow("replay in another scope") << "replay-scope" << 409 << "account_context_changed"
                                                 << QStringLiteral("Le compte actif a changé avant le nouvel envoi.");
        QTest::newRow("account still loading") << "context-loading" << 409 << "account_context_loading"
                                               << QStringLiteral("Attendez le chargement du compte actif avant de confirmer.");
        QTest::newRow("other account bound") << "expected-account" << 409 << "account_context_changed"
                                             << QStringLiteral("Le compte actif a changé avant l’envoi.");
        // Having no account bound is refused just like having another one: the request names
        // acc-1, and nothing bound is not acc-1.
        QTest::newRow("no account bound") << "expected-account-none" << 409 << "account_context_changed"
                                          << QStringLiteral("Le compte actif a changé avant l’envoi.");
        // The two actor rows separate two checks: here the stored user differs from the actor, in
        // the next row the stored user agrees but the token does not.
        QTest::newRow("actor not the session user") << "actor-user" << 409 << "intent_actor_changed"
                                                    << QStringLiteral("La session a changé avant l’envoi du paiement.");
        QTest::newRow("actor not named by the token") << "actor-token" << 409 << "intent_actor_changed"
                                                      << QStringLiteral("La session a changé avant l’envoi du paiement.");
        QTest::newRow("numeric account number in body") << "number-body" << -1 << QString()
                                                        << QStringLiteral("zorvane_account_number must be a JSON string.");
        QTest::newRow("nested boolean account number") << "bool-nested" << -1 << QString()
                                                       << QStringLiteral("zorvane_account_number must be a JSON string.");
        QTest::newRow("numeric account number in query") << "number-query" << -1 << QString()
                                                         << QStringLiteral("zorvane_account_number must be a JSON string.");
    }

    void refusals()
    {
        QFETCH(QString, scenario);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);

        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        // All rows begin with alice signed in with a full session, so no refusal can be explained
        // by a missing sign-in.
        signIn(alice.userId, alice.token, alice.refresh);
        // An ordinary function called on the spot, not a coroutine: it arranges the scenario,
        // creates the request and returns its task. The arrangement is therefore complete before
        // the request begins.
        QCoro::Task<HttpResponse> task = [&]() -> QCoro::Task<HttpResponse> {
            RequestOptions options;
            if (scenario == u"offline-post") {
                client->setOfflineReader([] { return true; });
                return HttpClientTestAccess::post(*client, QStringLiteral("/wallet/transfer"), body(R"({"amount":"1.0000"})"));
            }
            if (scenario == u"offline-put") {
                client->setOfflineReader([] { return true; });
                return HttpClientTestAccess::put(*client, QStringLiteral("/v1/profile/name"), body(R"({"name":"A"})"));
            }
            if (scenario == u"offline-delete") {
                client->setOfflineReader([] { return true; });
                return HttpClientTestAccess::deleteRequest(*client, QStringLiteral("/v1/contacts/12"));
            }
            if (scenario == u"offline-context-prefix") {
                client->setOfflineReader([] { return true; });
                return HttpClientTestAccess::post(*client, QStringLiteral("/v1/money/context/switch"));
            }
            if (scenario == u"replay-scope") {
                HttpRequest request;
                request.method = "POST";
                request.path = QStringLiteral("/wallet/transfer");
                request.body = body(R"({"amount":"1.0000"})");
                // The epoch is that of the current session, so the session is not what changed. No
                // account is bound in this row, so acc-old cannot be the active one.
                request.extras.replayScope = ReplayScope{client->sessionEpoch(), QStringLiteral("acc-old"), 0, 0};
                return HttpClientTestAccess::fetch(*client, request);
            }
            if (scenario == u"context-loading") {
                client->setAccountContextPending(true);
                return HttpClientTestAccess::post(*client, QStringLiteral("/wallet/transfer"), body(R"({"amount":"1.0000"})"));
            }
            if (scenario == u"expected-account" || scenario == u"expected-account-none") {
                // The first of the two rows binds acc-2 and the second binds nothing; both then
                // send a request that expects acc-1.
                if (scenario == u"expected-account")
                    client->bindBusinessAccount(QStringLiteral("acc-2"), 4);
                options.extras.expectedBusinessAccount = QStringLiteral("acc-1");
                return HttpClientTestAccess::post(*client, QStringLiteral("/v1/statements/request"), body("{}"), options);
            }
            // The actor is bob while the session, stored user and token alike, belongs to alice.
            if (scenario == u"actor-user")
                return HttpClientTestAccess::postForActor(*client, QStringLiteral("/v1/money/transfer/confirm"), QStringLiteral("bob"));
            if (scenario == u"actor-token") {
                // The stored user is bob but the token names alice.
                signIn(QStringLiteral("bob"), alice.token);
                // The stored user now matches the actor, so this refusal can only come from the
                // user named inside the token.
                return HttpClientTestAccess::postForActor(*client, QStringLiteral("/v1/money/transfer/confirm"), QStringLiteral("bob"));
            }
            if (scenario == u"number-body")
                return HttpClientTestAccess::post(*client, QStringLiteral("/v1/money/transfer/quote"), body(R"({"zorvane_account_number":123456789012345})"));
            // The first item is valid and the second holds a boolean, so the check has to go into
            // the array and on past a correct entry.
            if (scenario == u"bool-nested")
                return HttpClientTestAccess::post(*client, QStringLiteral("/v1/contacts"),
                                    body(R"({"items":[{"zorvane_account_number":"123456789012345"},{"zorvane_account_number":true}]})"));
            // The remaining scenario, number-query: the rule for account numbers holds for the
            // query of a GET as well as for a body.
            return client->get(QStringLiteral("/v1/accounts/lookup"), body(R"({"zorvane_account_number":123456789012345})"));
        }();

        const Finished<HttpResponse> result = run(std::move(task));
        QVERIFY(result.done);
        const std::optional<TransportFailure> failure = result.failure();
        QVERIFY2(failure, "the request must fail");
        // There is no answer in the failure because the request was refused before it was sent.
        QVERIFY(!failure->response());
        QCOMPARE(failure->message(), message);
        // Two kinds of cause: a malformed account number is a format error and has no
        // WalletException, while the other refusals carry one with status, code and the same text
        // as the failure.
        if (status < 0) {
            QVERIFY(!failure->walletCause());
            QVERIFY(dynamic_cast<const JsonFormatError *>(failure->cause().get()));
        } else {
            const WalletException *cause = failure->walletCause();
            QVERIFY(cause);
            QCOMPARE(cause->statusCode(), std::optional<int>(status));
            QCOMPARE(cause->errorCode(), std::optional<QString>(code));
            QCOMPARE(cause->message(), message);
        }
        // The second half of each refusal: nothing reached the service, and nothing was published,
        // since an operation that was not sent has no outcome.
        QCOMPARE(service->requests().size(), 0);
        QCOMPARE(outcomes->published.size(), 0);
    }

    // The exceptions to the offline refusal. The query of the notification path must not prevent
    // the match, and a GET passes even on /wallet/transfer, where a POST is refused.
    void offlineGuardLetsThrough_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-out") << QByteArray("POST") << QStringLiteral("/auth/logout");
        QTest::newRow("money context") << QByteArray("POST") << QStringLiteral("/v1/money/context");
        QTest::newRow("chat message") << QByteArray("POST") << QStringLiteral("/v1/chat/conversations/7/messages");
        QTest::newRow("notification read with query") << QByteArray("PUT") << QStringLiteral("/v1/notifications/5/read?all=1");
        QTest::newRow("read of a transfer path") << QByteArray("GET") << QStringLiteral("/wallet/transfer");
    }

    void offlineGuardLetsThrough()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        client->setOfflineReader([] { return true; });
        // The method column selects the call; a value other than GET and PUT falls through to
        // POST.
        QCoro::Task<HttpResponse> task = method == "GET" ? client->get(path)
            : method == "PUT"                            ? HttpClientTestAccess::put(*client, path)
                                                         : HttpClientTestAccess::post(*client, path);
        const auto result = run(std::move(task));
        QVERIFY(result.value);
        QCOMPARE(service->requests().size(), 1);

        // A reader that is no longer installed makes nothing offline; an
        // older reader's clearing leaves the newer one in place.
        const quint64 first = client->setOfflineReader([] { return true; });
        const quint64 second = client->setOfflineReader([] { return true; });
        // The value returned by setOfflineReader() identifies the reader. Clearing with the first
        // one while the second is installed must change nothing; otherwise an owner that goes away
        // late would switch off its successor's reader.
        client->clearOfflineReader(first);
        QVERIFY(client->isOffline());
        client->clearOfflineReader(second);
        QVERIFY(!client->isOffline());
    }

    // A sign-in or sign-out while the request hook reads the token: the
    // request is refused and never carries the other session's token.
    void sessionChangeDuringTokenRead_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("sign-out") << false;
        QTest::newRow("another sign-in") << true;
    }

    void sessionChangeDuringTokenRead()
    {
        QFETCH(bool, signInAgain);
        // Written straight into the store and not through saveToken(), so the client has no token
        // in memory and has to read it from the store when the request starts.
        store->entries.insert(SessionStore::accessTokenKey, jwt(QStringLiteral("alice"), hex(32, 'a')));
        store->entries.insert(SessionStore::userIdKey, QStringLiteral("alice"));
        // The hold is set before the request starts, which makes the first read of the session
        // pair wait inside the client's request hook.
        store->holdReads.insert(SessionStore::sessionPairKey);

        auto pending = start(client->get(QStringLiteral("/v1/balance")));
        // held == 1 proves that the request is suspended in that read. Changing the session
        // earlier would test a plain request of the new session instead.
        QVERIFY(spinUntil([&] { return store->held == 1; }));
        const QString bobToken = jwt(QStringLiteral("bob"), hex(32, 'b'));
        // The session changes while the read is still held, so the request wakes up in another
        // session than the one it started in.
        if (signInAgain)
            QVERIFY(runVoid(client->saveToken(bobToken, QStringLiteral("bob"))).done);
        else
            QVERIFY(runVoid(client->logout()).done);
        // Cleared before the release: a later read of the same key would otherwise be held again
        // with nobody left to release it, and the task would run into its time limit.
        store->holdReads.clear();
        store->release();

        const auto result = finish(std::move(pending));
        const auto failure = result.failure();
        QVERIFY(failure);
        // The code tells the caller to start again; the request is not quietly sent with the new
        // session.
        QCOMPARE(failure->walletCause()->errorCode(), std::optional<QString>(QStringLiteral("session_changed")));
        QCOMPARE(failure->message(), QStringLiteral("La session a changé avant l’envoi. Recommencez depuis le compte actif."));
        QCOMPARE(service->requests().size(), 0);

        // The next request goes with the session of now.
        QVERIFY(run(client->get(QStringLiteral("/v1/balance"))).value);
        QCOMPARE(service->requests().size(), 1);
        // After a sign-out the header is absent, which reads as an empty value; after the second
        // sign-in it must be bob's bearer and not the alice token that the held read was about to
        // fetch.
        QCOMPARE(service->last()->header("Authorization"), signInAgain ? bearer(bobToken) : QByteArray());
    }

    // A new sign-in while the actor check waits for the stored user id.
    void sessionChangeDuringActorCheck()
    {
        const QString first = jwt(QStringLiteral("alice"), hex(32, 'a'));
        store->entries.insert(SessionStore::accessTokenKey, first);
        store->entries.insert(SessionStore::userIdKey, QStringLiteral("alice"));
        // Reads the token once before the hold is set, so that the wait below concerns the stored
        // user id and not the token.
        QCOMPARE(run(HttpClientTestAccess::token(*client)).value->value_or(QString()), first);

        store->holdReads.insert(SessionStore::userIdKey);
        auto pending = start(HttpClientTestAccess::postForActor(*client, QStringLiteral("/v1/money/transfer/confirm"), QStringLiteral("alice")));
        QVERIFY(spinUntil([&] { return store->held == 1; }));
        // The same user with another token. The actor check by name would still pass, so the
        // refusal has to come from the change of session itself.
        const QString second = jwt(QStringLiteral("alice"), hex(32, 'c'));
        // Client and token are parameters, not captures, because the closure is a temporary and
        // the coroutine outlives it. The sign-in is started but not awaited here: it has to
        // overlap with the actor check that is still held.
        auto signIn = start([](HttpClient *c, QString token) -> QCoro::Task<bool> {
            co_await c->saveToken(token, QStringLiteral("alice"));
            co_return true;
        }(client.get(), second));
        store->holdReads.clear();
        store->release();
        QVERIFY(finish(std::move(signIn)).value);

        const auto failure = finish(std::move(pending)).failure();
        QVERIFY(failure);
        QCOMPARE(failure->walletCause()->errorCode(), std::optional<QString>(QStringLiteral("session_changed")));
        // The code is the one of a change during the token read, but the text is the shorter one
        // of the actor check, so the two places can be told apart.
        QCOMPARE(failure->message(), QStringLiteral("La session a changé avant l’envoi."));
        QCOMPARE(service->requests().size(), 0);
    }

    void headersAndUrl()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        // The version 3 bound with the account is what the request must show below in
        // X-Zorvane-Reference-Epoch.
        client->bindBusinessAccount(QStringLiteral("acc-9"), 3);

        RequestOptions options;
        options.headers.append(qMakePair(QByteArray("Idempotency-Key"), QByteArray("abc")));
        // "a/b c" becomes a%2Fb%20c. The client must neither decode it, which would turn one
        // segment into two, nor encode its percent signs again.
        const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("a/b c")));
        QVERIFY(run(client->get(QStringLiteral("/v1/users/") + segment, body(R"({"limit":20,"q":"é&x","all":true})"),
                                options)).value);
        const RecordedRequest sent = *service->last();
        QCOMPARE(sent.fullPath, service->basePath() + "/v1/users/a%2Fb%20c");
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("limit")), QStringLiteral("20"));
        // The value contains an ampersand, so it comes back whole only if the client encoded it; a
        // bare one would have started a new parameter.
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("é&x"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("all")), QStringLiteral("true"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QCOMPARE(sent.header("X-Zorvane-Reference-Epoch"), QByteArray("3"));
        QCOMPARE(sent.header("Authorization"), bearer(alice.token));
        QCOMPARE(sent.header("X-Zorvane-Account"), QByteArray("acc-9"));
        QCOMPARE(sent.header("Idempotency-Key"), QByteArray("abc"));
        // No device trust was saved in this test, so its header must be missing altogether, not
        // sent empty.
        QVERIFY(!sent.hasHeader("X-Zorvane-Mfa-Trust"));

        // PIN recovery never carries the session or the account.
        QVERIFY(run(HttpClientTestAccess::post(*client, QStringLiteral("/auth/request-pin-recovery"), body(R"({"phone":"+243810000000"})"))).value);
        QVERIFY(!service->last()->hasHeader("Authorization"));
        QVERIFY(!service->last()->hasHeader("X-Zorvane-Account"));
        QCOMPARE(service->last()->json().value(QStringLiteral("phone")).toString(), QStringLiteral("+243810000000"));

        // The body leaves byte for byte: member order and number texts kept.
        QVERIFY(run(HttpClientTestAccess::post(*client, QStringLiteral("/v1/money/transfer/confirm"),
                                 body(R"({"z":"1","amount":12.50,"a":1e3})"))).value);
        // Parsing and writing the numbers again would give 12.5 and 1000; the comparison of bytes
        // notices that as well as a sorted order of members.
        QCOMPARE(service->last()->body, QByteArray(R"({"z":"1","amount":12.50,"a":1e3})"));
        QCOMPARE(service->last()->header("Content-Type"), QByteArray("application/json"));

        // A second init leaves the first base address in force.
        FakeWalletService other;
        QVERIFY(other.start());
        // The ping goes to the first service; a client that followed the second init() would move
        // a running session to another host.
        client->init(other.baseUrl());
        QCOMPARE(client->baseUrl(), service->baseUrl());
        QVERIFY(run(client->get(QStringLiteral("/v1/ping"))).value);
        QCOMPARE(other.requests().size(), 0);
    }

    // The same mistake shows in two ways: baseUrl() throws at once, while get() returns a task and
    // delivers the error through it.
    void uninitialisedClient()
    {
        HttpClient fresh;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, fresh.baseUrl());
        const auto result = run(fresh.get(QStringLiteral("/v1/ping")));
        // The exception is a logic_error and not a TransportFailure, so failure() would give
        // nothing; the test looks at the stored exception and throws it again to read its text.
        QVERIFY(result.error);
        try {
            std::rethrow_exception(result.error);
        } catch (const std::logic_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("HttpClient non initialisé. Appelez HttpClient().init(baseUrl: ...) avant d'utiliser le client."));
        } catch (...) {
            QFAIL("a state error was expected");
        }
    }

    void multipartUpload()
    {
        RequestOptions options;
        // One part without file name and type, and one with both. The explicit length 6 covers the
        // byte 0x89, the letters PNG and the two line-end bytes.
        options.multipart = MultipartForm{{
            {QStringLiteral("caption"), "Reçu", std::nullopt, {}},
            {QStringLiteral("photo"), QByteArray("\x89PNG\r\n", 6), QStringLiteral("photo.png"), "image/png"},
        }};
        // The JSON body is empty because the form in the options is the body.
        QVERIFY(run(HttpClientTestAccess::post(*client, QStringLiteral("/v1/profile/photo"), std::nullopt, options)).value);
        const RecordedRequest sent = *service->last();
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // A part without a type has no Content-Type line: its value follows the blank line
        // directly, as UTF-8, with the cedilla in two bytes.
        QVERIFY(sent.body.contains("name=\"caption\"\r\n\r\nRe\xc3\xa7u\r\n"));
        // The content of the file must pass as raw bytes. 0x89 is no valid UTF-8 start and the
        // content ends in a line break of its own, so any treatment as text would change it.
        QVERIFY(sent.body.contains("filename=\"photo.png\"\r\nContent-Type: image/png\r\n\r\n\x89PNG\r\n"));
    }

    // Answers that cannot be used fail as bad answers that still carry the
    // answer; an account number that is not a text publishes no outcome.
    void badAnswers_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("<html>proxy</html>") << QStringLiteral("Réponse du service illisible.");
        // Valid up to the point where it stops, as when an answer is cut short; the part that was
        // readable must not be used.
        QTest::newRow("truncated json") << QByteArray(R"({"success":true,"data":{"id":)") << QStringLiteral("Réponse du service illisible.");
        QTest::newRow("numeric account number deep") << QByteArray(R"({"success":true,"data":{"items":[{"zorvane_account_number":123456789012345}]}})")
                                                     << QStringLiteral("zorvane_account_number must be a JSON string.");
    }

    void badAnswers()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, message);
        // Every row answers with status 200, so the failure comes from reading the body and not
        // from the status.
        service->on("POST", "/wallet/transfer", FakeResponse::raw(200, raw));
        const auto failure = run(HttpClientTestAccess::post(*client, QStringLiteral("/wallet/transfer"), body(R"({"amount":"1.0000"})"))).failure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), TransportFailure::Kind::BadResponse);
        QCOMPARE(failure->message(), message);
        QVERIFY(failure->response());
        QCOMPARE(failure->response()->statusCode, 200);
        // The untouched bytes stay available in the failure, although no usable JSON could be made
        // of them.
        QCOMPARE(failure->response()->rawBody, raw);
        // The service did answer, so a caller must not take this for a payment that never left.
        QVERIFY(failure->requestSent());
        // The message starts with the member's name in the account number row alone, which makes
        // it the switch for that row's extra check.
        if (message.startsWith(u"zorvane"))
            QCOMPARE(outcomes->published.size(), 0);
    }

    // Error statuses arrive with their decoded body; outcomes are published
    // for sent operations with their context.
    void errorAnswersAndOutcomes()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        client->bindBusinessAccount(QStringLiteral("acc-1"), 7);
        // Distinct values, 5 for the outcome scope and 7 for the account version, so that a mix-up
        // of the two in the published context would show.
        outcomes->generation = 5;
        outcomes->presentationKey = QStringLiteral("transfer-screen");
        service->on("POST", "/v1/money/transfer/confirm",
                    FakeResponse::json(422, QJsonObject{{QStringLiteral("success"), false},
                                                        {QStringLiteral("error"), QStringLiteral("Solde insuffisant")},
                                                        {QStringLiteral("error_code"), QStringLiteral("insufficient_funds")}}));
        service->on("POST", "/v1/contacts", FakeResponse::json(201, ok()));

        // The request that is refused with 422. The service answered, so the caller gets the
        // decoded body through response() and there is no WalletException as cause.
        const auto failure = run(HttpClientTestAccess::post(*client, QStringLiteral("/v1/money/transfer/confirm"), body("{}"))).failure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), TransportFailure::Kind::BadResponse);
        QCOMPARE(failure->statusCode(), std::optional<int>(422));
        QCOMPARE(failure->response()->data.value(u"error").toString(), QStringLiteral("Solde insuffisant"));
        QVERIFY(!failure->walletCause());

        // Two equal requests in flight together. Their contexts must still differ in requestId, or
        // their outcomes could not be told apart.
        auto first = start(HttpClientTestAccess::post(*client, QStringLiteral("/v1/contacts"), body("{}")));
        auto second = start(HttpClientTestAccess::post(*client, QStringLiteral("/v1/contacts"), body("{}")));
        QVERIFY(finish(std::move(first)).value);
        QVERIFY(finish(std::move(second)).value);
        QVERIFY(run(client->get(QStringLiteral("/v1/contacts"))).value);

        // The 422 and the two creations make three. The GET before this line is not mutating, so
        // it publishes nothing.
        QCOMPARE(outcomes->published.size(), 3);
        const auto &refused = outcomes->published.at(0);
        QVERIFY(refused.failed);
        QCOMPARE(refused.status, std::optional<int>(422));
        QCOMPARE(refused.context.actorId, std::optional<QString>(QStringLiteral("alice")));
        QCOMPARE(refused.context.presentationKey, std::optional<QString>(QStringLiteral("transfer-screen")));
        // The rest of the context is a snapshot of what was in force for the request: actor,
        // screen, session epoch, scope generation and account.
        QCOMPARE(refused.context.sessionGeneration, client->sessionEpoch());
        QCOMPARE(refused.context.outcomeScopeGeneration, qint64(5));
        QCOMPARE(refused.context.businessAccountId, std::optional<QString>(QStringLiteral("acc-1")));
        QCOMPARE(refused.context.businessContextVersion, qint64(7));
        QCOMPARE(outcomes->published.at(1).status, std::optional<int>(201));
        QVERIFY(outcomes->published.at(1).context.requestId != outcomes->published.at(2).context.requestId);
        // An empty context writes its missing actor and screen as null but leaves out the business
        // account altogether; readers of this JSON must accept both forms.
        QCOMPARE(OperationContext{}.toJson().serialize(),
                 QByteArray(R"({"request_id":"","actor_id":null,"presentation_key":null,"session_generation":0,)"
                            R"("outcome_scope_generation":0,"business_context_version":0})"));
    }

    // The bearer goes to the service and nowhere else: a failure that
    // leaves the client (to the caller, to the outcome layer) and a
    // published outcome name their request without it.
    void theBearerStaysInTheClient()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        // A failing read, a failing write and a successful write cover the ways by which a request
        // is handed out of the client.
        service->on("GET", "/v1/wallet/balance", FakeResponse::json(503, QJsonObject{{QStringLiteral("success"), false}}));
        service->on("POST", "/v1/money/transfer/confirm",
                    FakeResponse::json(422, QJsonObject{{QStringLiteral("success"), false},
                                                        {QStringLiteral("error_code"), QStringLiteral("insufficient_funds")}}));
        service->on("POST", "/v1/contacts", FakeResponse::json(201, ok()));

        const auto read = run(client->get(QStringLiteral("/v1/wallet/balance"))).failure();
        QVERIFY(read);
        QCOMPARE(read->statusCode(), std::optional<int>(503));
        // The caller gets a copy of the request inside the failure, and that copy must have lost
        // the header.
        QVERIFY(!headerValue(read->request().headers, "Authorization"));
        const auto write = run(HttpClientTestAccess::post(*client, QStringLiteral("/v1/money/transfer/confirm"), body("{}"))).failure();
        QVERIFY(write);
        QVERIFY(!headerValue(write->request().headers, "Authorization"));
        QVERIFY(run(HttpClientTestAccess::post(*client, QStringLiteral("/v1/contacts"), body("{}"))).value);
        // It was sent, each time.
        QCOMPARE(service->requests().size(), 3);
        // The counterpart of the checks above: the header did go out on each request. The name is
        // written in lower case here, and the lookup finds it all the same.
        for (const RecordedRequest &sent : service->requests())
            QCOMPARE(sent.header("authorization"), bearer(alice.token));
        QCOMPARE(outcomes->published.size(), 2);
        // sawBearer is set by the recording layer when either the published request or the one
        // inside its failure has an Authorization header.
        for (const auto &published : outcomes->published)
            QVERIFY(!published.sawBearer);
    }

    // A mutating request whose connection closes before any answer is sent
    // once only, and its failure says it may have reached the service.
    void droppedConnectionSendsOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("post") << QByteArray("POST");
        QTest::newRow("put") << QByteArray("PUT");
        QTest::newRow("delete") << QByteArray("DELETE");
    }

    void droppedConnectionSendsOnce()
    {
        QFETCH(QByteArray, method);
        service->on(method, "/wallet/transfer", FakeResponse::dropped());
        const QString path = QStringLiteral("/wallet/transfer");
        const OrderedJson data = body(R"({"amount":"5.0000","pin":"1234"})");
        // DELETE is sent without a body, which is why the comparison of the body at the end skips
        // it.
        QCoro::Task<HttpResponse> task = method == "POST" ? HttpClientTestAccess::post(*client, path, data)
            : method == "PUT"                             ? HttpClientTestAccess::put(*client, path, data)
                                                          : HttpClientTestAccess::deleteRequest(*client, path);
        const auto failure = run(std::move(task)).failure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), TransportFailure::Kind::ConnectionError);
        // The connection closed after the service had the request, so it counts as sent: the
        // payment may have gone through, and the caller must not present it as not done.
        QVERIFY(failure->requestSent());
        QVERIFY(!failure->response());
        QTest::qWait(300); // a resend would arrive within this time
        // Sending a transfer again by itself could pay twice. Qt may retry a request whose
        // connection was lost, so the count is taken at the service and not in the client.
        QCOMPARE(service->countOf(method, "/wallet/transfer"), 1);
        if (method != "DELETE")
            QCOMPARE(service->last()->body, data.serialize());
    }

    void refusedConnectionIsNotSent()
    {
        QString address;
        {
            // Starting a service and letting it go out of scope is a way to get an address of the
            // right form with nobody behind it.
            FakeWalletService closed;
            QVERIFY(closed.start());
            address = closed.baseUrl();
        } // nothing listens on that port any more
        // A client of its own is needed because the shared one keeps the address of its first
        // init().
        HttpClient fresh;
        fresh.init(address);
        const auto failure = run(HttpClientTestAccess::post(fresh, QStringLiteral("/wallet/transfer"), body("{}"))).failure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), TransportFailure::Kind::ConnectionError);
        // The same kind of failure as a dropped connection, but the request could not have
        // arrived. This flag alone tells a caller that trying again cannot repeat the operation.
        QVERIFY(!failure->requestSent());
    }

    // Requests still waiting when the client goes away end with a failure
    // (their callers resume, nothing leaks); a mutating one stays "may have
    // arrived". No hook of the departed client runs.
    void requestsWaitingAtDestructionFail()
    {
        // Both answers are held back far longer than the test runs, so the requests are certain to
        // be waiting when the client is destroyed.
        service->on("GET", "/v1/balance", FakeResponse::json(ok()).withDelay(5000));
        service->on("POST", "/wallet/transfer", FakeResponse::json(ok()).withDelay(5000));
        auto read = start(client->get(QStringLiteral("/v1/balance")));
        auto payment = start(HttpClientTestAccess::post(*client, QStringLiteral("/wallet/transfer"), body(R"({"amount":"5.0000"})")));
        // Waits until both have arrived; without this the client might go away before anything was
        // sent, and requestSent() would mean nothing.
        QVERIFY(service->waitForRequests(2));
        const int published = outcomes->published.size();
        // The event loop does not turn between this line and the next two, so the tasks must be
        // ended from within the destruction itself. A failure that was merely queued would come
        // too late.
        client.reset();
        QVERIFY(read.done());
        QVERIFY(payment.done());
        for (const auto &failure : {read.state->failure(), payment.state->failure()}) {
            QVERIFY(failure);
            QCOMPARE(failure->kind(), TransportFailure::Kind::Cancelled);
            QCOMPARE(failure->message(),
                     QStringLiteral("Requête interrompue : l’application ferme sa connexion au service."));
        }
        // The payment had reached the service, so the interruption must not claim that it was not
        // sent.
        QVERIFY(payment.state->failure()->requestSent());
        // The outcome layer is still alive here, but a client in destruction must not call it; the
        // number stays as it was before the reset.
        QCOMPARE(outcomes->published.size(), published);
    }

    // A time-out after sending is a receive time-out, never a cancel; a
    // write without a body is timed from its sending too (no progress of a
    // body tells it left), not by the connection's limit.
    void receiveTimeoutAfterSending_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::newRow("POST with a body") << QByteArray("POST") << true;
        QTest::newRow("POST without a body") << QByteArray("POST") << false;
        QTest::newRow("DELETE") << QByteArray("DELETE") << false;
    }
    void receiveTimeoutAfterSending()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        // The answer comes far later than both limits below, and the delay grows with the wait
        // budget so that a slow machine does not change the result.
        service->on(method, "/wallet/transfer", FakeResponse::json(ok()).withDelay(zorvane::testing::waitBudget(3000)));
        RequestOptions options;
        // The two limits are kept apart on purpose: 200 ms for the answer and 1000 ms for the
        // connection. Which one ended the request can then be read from the time it took.
        options.receiveTimeout = std::chrono::milliseconds(200);
        options.connectTimeout = std::chrono::milliseconds(1000);
        const QString path = QStringLiteral("/wallet/transfer");
        QElapsedTimer clock;
        clock.start();
        const auto failure = method == "DELETE" ? run(HttpClientTestAccess::deleteRequest(*client, path, options)).failure()
            : withBody                          ? run(HttpClientTestAccess::post(*client, path, body("{}"), options)).failure()
                                                : run(HttpClientTestAccess::post(*client, path, std::nullopt, options)).failure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), TransportFailure::Kind::ReceiveTimeout);
        QVERIFY(failure->requestSent());
        // The base of 900 ms lies between the two limits, so a request that waited for the
        // connection's 1000 ms would fall outside it when the budget is not stretched.
        QVERIFY2(clock.elapsed() < zorvane::testing::waitBudget(900), QByteArray::number(clock.elapsed()).constData());
        QCOMPARE(service->countOf(method, "/wallet/transfer"), 1);
        // A time-out is an outcome too: the request left, so the operation is published as failed,
        // without waiting for an answer that may never come.
        QCOMPARE(outcomes->published.size(), 1);
        QVERIFY(outcomes->published.at(0).failed);
    }

    // A 307 towards another origin reaches nothing there for a mutating
    // request and for the refresh request; a GET follows it without the
    // session's secrets.
    void redirectsToAnotherOrigin()
    {
        // Another service on another port is another origin, although both run on the same
        // machine. Its request list shows exactly what leaked there.
        FakeWalletService elsewhere;
        QVERIFY(elsewhere.start());
        elsewhere.setFallback([](const RecordedRequest &) { return FakeResponse::json(ok()); });
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        // Adds the second secret, the device trust, so that the redirect tests cover two headers
        // and not the bearer alone.
        QVERIFY(runVoid(client->saveMfaTrust(hex(64, 'f'), QStringLiteral("2099-01-01T00:00:00Z"))).done);

        service->on("POST", "/v1/money/transfer/confirm",
                    FakeResponse::redirect(307, elsewhere.baseUrl().toUtf8() + "/v1/money/transfer/confirm"));
        const auto failure = run(HttpClientTestAccess::post(*client, QStringLiteral("/v1/money/transfer/confirm"), body(R"({"pin":"1234"})"))).failure();
        QVERIFY(failure);
        // The redirect itself is what the caller gets: the 307 becomes the failure's status
        // instead of being followed with the PIN in the body.
        QVERIFY2(failure->statusCode() == 307, qPrintable(failure->message()));
        QCOMPARE(service->countOf("POST", "/v1/money/transfer/confirm"), 1);

        // Rejected session, refresh redirected elsewhere: the renewal is
        // unavailable and the refresh token never leaves for the other host.
        service->on("GET", "/v1/balance", FakeResponse::json(401, rejected(QStringLiteral("access_session_rejected"))));
        service->on("POST", "/auth/refresh", FakeResponse::redirect(307, elsewhere.baseUrl().toUtf8() + "/auth/refresh"));
        const auto renewal = run(client->get(QStringLiteral("/v1/balance"))).failure();
        QVERIFY(renewal);
        // A redirected refresh counts as "renewal unavailable" and not as a refusal, so the user
        // stays signed in; the bearer checks further down depend on that.
        QCOMPARE(renewal->walletCause()->errorCode(), std::optional<QString>(QStringLiteral("refresh_session_unavailable")));
        QCOMPARE(service->countOf("POST", "/auth/refresh"), 1);
        // Must stay before the reads below, which are meant to reach the other service and would
        // end this zero.
        QCOMPARE(elsewhere.requests().size(), 0);

        // A read that follows a redirect to another origin drops the bearer.
        service->on("GET", "/v1/public/page", FakeResponse::redirect(302, elsewhere.baseUrl().toUtf8() + "/page"));
        // The second route is there for the trust header, which the client sends on this path; the
        // public page alone would not show that it is dropped.
        service->on("GET", "/auth/2fa/status", FakeResponse::redirect(307, elsewhere.baseUrl().toUtf8() + "/status"));
        QVERIFY(run(client->get(QStringLiteral("/v1/public/page"))).value);
        QVERIFY(run(client->get(QStringLiteral("/auth/2fa/status"))).value);
        QCOMPARE(elsewhere.requests().size(), 2);
        for (const RecordedRequest &r : elsewhere.requests()) {
            QVERIFY(!r.hasHeader("Authorization"));
            QVERIFY(!r.hasHeader("X-Zorvane-Mfa-Trust"));
        }
        // The last request at the first service is the 2FA status one. Both secrets were on it, so
        // their absence at the target is due to the redirect and not to their never having been
        // set.
        QCOMPARE(service->last()->header("Authorization"), bearer(alice.token));
        QCOMPARE(service->last()->header("X-Zorvane-Mfa-Trust"), hex(64, 'f').toUtf8());

        // Same origin: followed with the session.
        service->on("GET", "/v1/old", FakeResponse::redirect(301, service->baseUrl().toUtf8() + "/v1/new"));
        QVERIFY(run(client->get(QStringLiteral("/v1/old"))).value);
        // Within the same origin the new path is reached, and here the bearer goes along.
        QCOMPARE(service->last()->path, QByteArray("/v1/new"));
        QCOMPARE(service->last()->header("Authorization"), bearer(alice.token));
    }

    // A 401 from a host that a redirect led to is that host's answer: it
    // never renews the session nor signs out.
    void rejectionFromARedirectTargetKeepsTheSession_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("access session rejected") << QStringLiteral("access_session_rejected");
        QTest::newRow("no code") << QString();
    }

    void rejectionFromARedirectTargetKeepsTheSession()
    {
        QFETCH(QString, code);
        FakeWalletService elsewhere;
        QVERIFY(elsewhere.start());
        // code is captured by value as the handler is stored in the service. The row without a
        // code returns a bare error, a form that signs the user out when it comes from the service
        // itself.
        elsewhere.setFallback([code](const RecordedRequest &) {
            return FakeResponse::json(401, code.isEmpty() ? QJsonObject{{"error", "Non autorisé"}} : rejected(code));
        });
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        const qint64 epoch = client->sessionEpoch();
        service->on("GET", "/v1/public/page", FakeResponse::redirect(302, elsewhere.baseUrl().toUtf8() + "/page"));
        const auto failure = run(client->get(QStringLiteral("/v1/public/page"))).failure();
        QVERIFY(failure);
        // The failure keeps the real status of the answer, 401, while the cause below has another
        // one; code that treats a 401 cause as an expired session is thus not misled.
        QCOMPARE(failure->statusCode(), std::optional<int>(401));
        // The caller reads that refusal, not an expired session.
        QVERIFY(failure->walletCause());
        QCOMPARE(failure->walletCause()->message(),
                 QStringLiteral("L’adresse vers laquelle le service a redirigé la demande l’a refusée. "
                                "Votre session reste ouverte."));
        QCOMPARE(failure->walletCause()->errorCode(), std::optional<QString>(QStringLiteral("redirect_target_refused")));
        QVERIFY(failure->walletCause()->statusCode() != std::optional<int>(401));
        QCOMPARE(elsewhere.requests().size(), 1);
        // No renewal was tried, although alice has a refresh token and one row has the very code
        // that normally starts one.
        QCOMPARE(service->countOf("POST", "/auth/refresh"), 0);
        // An unchanged epoch and the token still in memory show that the session was neither ended
        // nor replaced.
        QCOMPARE(client->sessionEpoch(), epoch);
        QCOMPARE(sessionStoreOf(*client).memoryToken(), std::optional<QString>(alice.token));
    }

    // At scale: fifty requests rejected together share one refresh and are
    // each replayed once with the new token.
    void fiftyConcurrentRejectionsShareOneRefresh()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        const QString family = alice.refresh.left(32);
        const QString rotatedRefresh = refreshFor(family, 'e');
        const QString newToken = jwtWithPayload(QStringLiteral(R"({"user_id":"alice","jti":"%1","n":2})").arg(family).toUtf8());
        // Answers by the bearer and not by a count, so the order of arrival does not matter. The
        // handler refers to locals of this test, so all reads have to end before the test returns.
        service->on("GET", "/v1/balance", [&](const RecordedRequest &r) {
            return r.header("Authorization") == bearer(newToken)
                ? FakeResponse::json(ok())
                : FakeResponse::json(401, rejected(QStringLiteral("access_session_rejected")));
        });
        // The delay of 200 ms keeps the refresh open while the other rejections come in; they must
        // join it instead of starting their own.
        service->on("POST", "/auth/refresh",
                    FakeResponse::json(ok({{QStringLiteral("user_id"), QStringLiteral("alice")},
                                           {QStringLiteral("token"), newToken},
                                           {QStringLiteral("refresh_token"), rotatedRefresh}}))
                        .withDelay(200));
        std::vector<Running<HttpResponse>> reads;
        for (int i = 0; i < 50; ++i)
            reads.push_back(start(client->get(QStringLiteral("/v1/balance"))));
        for (Running<HttpResponse> &read : reads) {
            const Finished<HttpResponse> done = finish(std::move(read));
            QVERIFY(done.value);
            QCOMPARE(done.value->statusCode, 200);
        }
        QCOMPARE(service->countOf("POST", "/auth/refresh"), 1);
        // Fifty rejected requests and fifty replays; a larger number would mean that one was
        // replayed twice.
        QCOMPARE(service->countOf("GET", "/v1/balance"), 100);
        QCOMPARE(sessionStoreOf(*client).memoryToken(), std::optional<QString>(newToken));
    }

    // Rejected requests in one session epoch share one refresh; each is
    // replayed once with the new token; the epoch does not move.
    void concurrentRejectionsShareOneRefresh()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        const qint64 epoch = client->sessionEpoch();
        // Same refresh family, new secret, new access token.
        const QString newJti = alice.refresh.left(32);
        const QString rotatedRefresh = refreshFor(newJti, 'e');
        const QString newToken = jwtWithPayload(QStringLiteral(R"({"user_id":"alice","jti":"%1","n":2})").arg(newJti).toUtf8());
        // Checks the test's own data first: if the pair did not fit together, the client would
        // refuse the renewal and the failure below would point to the wrong place.
        QVERIFY(SessionTokens::validRefreshToken(rotatedRefresh, newToken, QStringLiteral("alice")));

        // Captures newToken by reference and is copied into two routes, so one rule decides for
        // the reads and for the write.
        const auto guarded = [&](const RecordedRequest &r) {
            return r.header("Authorization") == bearer(newToken) ? FakeResponse::json(ok())
                                                                  : FakeResponse::json(401, rejected(QStringLiteral("access_session_rejected")));
        };
        service->on("GET", "/v1/balance", guarded);
        service->on("POST", "/v1/contacts", guarded);
        service->on("POST", "/auth/refresh",
                    FakeResponse::json(ok({{QStringLiteral("user_id"), QStringLiteral("alice")},
                                           {QStringLiteral("token"), newToken},
                                           {QStringLiteral("refresh_token"), rotatedRefresh}}))
                        .withDelay(150));

        auto a = start(client->get(QStringLiteral("/v1/balance")));
        // A write takes part in the shared renewal. It may be sent again because the service
        // rejected the session and did not carry it out.
        auto b = start(HttpClientTestAccess::post(*client, QStringLiteral("/v1/contacts"), body(R"({"name":"Bea"})")));
        auto c = start(client->get(QStringLiteral("/v1/balance")));
        QVERIFY(finish(std::move(a)).value);
        QVERIFY(finish(std::move(b)).value);
        QVERIFY(finish(std::move(c)).value);

        QCOMPARE(service->countOf("POST", "/auth/refresh"), 1);
        const RecordedRequest refresh = service->requestsTo("POST", "/auth/refresh").first();
        QVERIFY(!refresh.hasHeader("Authorization"));
        // The refresh request consists of the refresh token alone: no bearer, as the rejected one
        // is of no use, and no other member in the body.
        QCOMPARE(refresh.body, "{\"refresh_token\":\"" + alice.refresh.toUtf8() + "\"}");
        // Two reads, each sent twice. The write in the next line counts one rejected sending and
        // one replay, and its replay must carry the same body.
        QCOMPARE(service->countOf("GET", "/v1/balance"), 4);
        QCOMPARE(service->countOf("POST", "/v1/contacts"), 2);
        QCOMPARE(service->requestsTo("POST", "/v1/contacts").last().body, QByteArray(R"({"name":"Bea"})"));
        // A renewal continues the same session, so the epoch stays; a changed one would make
        // requests still under way look as if they belonged to an older session.
        QCOMPARE(client->sessionEpoch(), epoch);
        QCOMPARE(run(HttpClientTestAccess::token(*client)).value->value_or(QString()), newToken);
        // The store may be written after the requests have ended, so the loop waits for the
        // rotated token to appear instead of looking once.
        QVERIFY(spinUntil([&] { return store->entries.value(SessionStore::sessionPairKey).contains(rotatedRefresh); }));
        // One outcome for the contact creation: the replay's.
        QCOMPARE(outcomes->published.size(), 1);
        QCOMPARE(outcomes->published.at(0).status, std::optional<int>(200));
    }

    // How a 401 ends, for each kind of request and renewal.
    // One rejected request: one refresh with the stored refresh token, then
    // one replay that carries the rotated access token, which is kept. A
    // download (raw bytes) reads the service's JSON error the same way.
    void rejectionRefreshesOnceAndReplaysWithRotatedToken_data()
    {
        QTest::addColumn<bool>("download");
        QTest::newRow("json") << false;
        QTest::newRow("raw bytes") << true;
    }

    void rejectionRefreshesOnceAndReplaysWithRotatedToken()
    {
        QFETCH(bool, download);
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token, alice.refresh);
        const qint64 epoch = client->sessionEpoch();
        const QString family = alice.refresh.left(32);
        const QString rotatedRefresh = refreshFor(family, 'f');
        // The appended letter changes just the signature part. User and jti remain readable and
        // fit the rotated refresh token, while the text differs from alice's token, as the next
        // two lines confirm.
        const QString newToken = jwt(alice.userId, family) + QStringLiteral("x");
        QVERIFY(newToken != alice.token);
        QVERIFY(SessionTokens::validRefreshToken(rotatedRefresh, newToken, alice.userId));

        // One queued 401, then the standing success: the second request succeeds whatever its
        // bearer, so the headers have to be compared below.
        service->enqueue("GET", "/auth/profile", FakeResponse::json(401, rejected(QStringLiteral("access_session_rejected"))));
        service->on("GET", "/auth/profile", FakeResponse::json(ok()));
        service->on("POST", "/auth/refresh",
                    FakeResponse::json(ok({{QStringLiteral("user_id"), alice.userId},
                                           {QStringLiteral("token"), newToken},
                                           {QStringLiteral("refresh_token"), rotatedRefresh}})));

        RequestOptions options;
        if (download)
            options.responseType = ResponseType::Bytes;
        const HttpResponse answer = runTask(client->get(QStringLiteral("/auth/profile"), OrderedJson(), options));
        QCOMPARE(answer.statusCode, 200);
        QCOMPARE(service->countOf("POST", "/auth/refresh"), 1);
        const RecordedRequest refresh = service->requestsTo("POST", "/auth/refresh").first();
        QVERIFY(!refresh.hasHeader("Authorization"));
        QCOMPARE(refresh.body, "{\"refresh_token\":\"" + alice.refresh.toUtf8() + "\"}");
        const QList<RecordedRequest> profiles = service->requestsTo("GET", "/auth/profile");
        QCOMPARE(profiles.size(), 2);
        // The list is in order of arrival: the old bearer first, then the rotated one.
        QCOMPARE(profiles.at(0).header("Authorization"), bearer(alice.token));
        QCOMPARE(profiles.at(1).header("Authorization"), bearer(newToken));
        QCOMPARE(client->sessionEpoch(), epoch);
        QCOMPARE(sessionStoreOf(*client).memoryToken(), std::optional<QString>(newToken));
        // Both halves of the pair must be replaced in memory; keeping the old refresh token would
        // make the next renewal fail.
        QCOMPARE(sessionStoreOf(*client).memoryRefreshToken(), std::optional<QString>(rotatedRefresh));
    }

    // In each row an empty callerCode means that the service's 401 reaches the caller unchanged.
    // Otherwise the failure is the client's own, with status, code and text from the row.
    // refreshes and sends count the requests at the service.
    void rejectionHandling_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");      // error_code of the 401; empty: none
        QTest::addColumn<QString>("errorText"); // error of the 401
        QTest::addColumn<bool>("withRefresh");
        QTest::addColumn<QString>("refreshAnswer"); // ok, same, family, rejected, down
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<int>("status");        // what reaches the caller
        QTest::addColumn<QString>("callerCode");
        QTest::addColumn<QString>("callerText");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<int>("sends");

        const QString unavailable = QStringLiteral("Le renouvellement de session est indisponible. Réessayez.");
        const QString pinUnavailable = QStringLiteral("La vérification du PIN est momentanément indisponible. Réessayez.");
        const QString session = QStringLiteral("access_session_rejected");
        // The refresh works but the replay is rejected as well. That ends the session after one
        // renewal and two sendings; without this limit the client would go round in circles.
        QTest::newRow("replay rejected again")
            << QByteArray("GET") << "/v1/balance" << session << "" << true << "ok-still-rejected" << false
            << 401 << QString() << QString() << true << 1 << 2;
        // The service refuses the refresh token itself, so the session is over and there is
        // nothing to replay with.
        QTest::newRow("refresh refused")
            << QByteArray("GET") << "/v1/balance" << session << "" << true << "rejected" << false
            << 401 << QString() << QString() << true << 1 << 1;
        // The access token in this answer is new but the refresh token is the old one, so it was
        // not rotated. The renewal is not accepted, yet the session stays open.
        QTest::newRow("refresh returns the same token")
            << QByteArray("GET") << "/v1/balance" << session << "" << true << "same" << false
            << 503 << "refresh_session_unavailable" << unavailable << false << 1 << 1;
        // The refresh token begins with another jti than the one in the access token, so the two
        // do not belong together and are not taken over.
        QTest::newRow("refresh of another family")
            << QByteArray("GET") << "/v1/balance" << session << "" << true << "family" << false
            << 503 << "refresh_session_unavailable" << unavailable << false << 1 << 1;
        // A 500 says nothing about the session. The user stays signed in and may try again, unlike
        // in the row where the refresh token is refused.
        QTest::newRow("refresh service down")
            << QByteArray("GET") << "/v1/balance" << session << "" << true << "down" << false
            << 503 << "refresh_session_unavailable" << unavailable << false << 1 << 1;
        // The renewal succeeds but the form is not sent a second time: one refresh, one sending,
        // and a 409 that asks the user to choose the file again.
        QTest::newRow("upload renewed: pick the file again")
            << QByteArray("POST") << "/auth/update-profile" << session << "" << true << "ok" << true
            << 409 << "request_body_requires_reselection"
            << QStringLiteral("Session renouvelée. Choisissez à nouveau le fichier puis renvoyez la demande.") << false << 1 << 1;
        // The code asks for a renewal, but there is nothing to renew with, so the session ends
        // without a refresh request.
        QTest::newRow("session without refresh token")
            << QByteArray("GET") << "/v1/balance" << session << "" << false << "ok" << false
            << 401 << QString() << QString() << true << 0 << 1;
        // A 401 without a code ends the session at once, even though a refresh token is at hand.
        QTest::newRow("plain 401 revokes")
            << QByteArray("GET") << "/v1/balance" << "" << "" << true << "ok" << false
            << 401 << QString() << QString() << true << 0 << 1;
        // The three PIN rows concern the PIN and not the session: no renewal, no sign-out, and the
        // 401 goes to the caller with its code in the body.
        QTest::newRow("wrong PIN")
            << QByteArray("POST") << "/auth/pin/verify" << "transaction_pin_invalid" << "" << true << "ok" << false
            << 401 << QString() << QString() << false << 0 << 1;
        QTest::newRow("PIN locked")
            << QByteArray("POST") << "/auth/pin/verify" << "transaction_pin_locked" << "" << true << "ok" << false
            << 401 << QString() << QString() << false << 0 << 1;
        QTest::newRow("PIN not set up")
            << QByteArray("POST") << "/auth/pin/verify" << "pin_setup_required" << "" << true << "ok" << false
            << 401 << QString() << QString() << false << 0 << 1;
        // On the PIN route a 401 without a code is ambiguous. It neither signs out, as on other
        // routes, nor passes for a wrong PIN; the caller is told that the check is unavailable.
        QTest::newRow("PIN check without code, no refresh token")
            << QByteArray("POST") << "/auth/pin/verify" << "" << "" << false << "ok" << false
            << 503 << "refresh_session_unavailable" << pinUnavailable << false << 0 << 1;
        // Here the missing code is what marks a wrong password. The next row has the same text but
        // an unknown code, and that one ends the session.
        QTest::newRow("wrong current password")
            << QByteArray("POST") << "/auth/change-password" << "" << "Ancien mot de passe incorrect" << true << "ok" << false
            << 401 << QString() << QString() << false << 0 << 1;
        QTest::newRow("password 401 with a code")
            << QByteArray("POST") << "/auth/change-password" << "other_code" << "Ancien mot de passe incorrect" << true << "ok" << false
            << 401 << QString() << QString() << true << 0 << 1;
        // A 401 on the sign-in route judges the credentials just entered, so the session already
        // open is left alone despite the code.
        QTest::newRow("sign-in 401 never renews")
            << QByteArray("POST") << "/auth/login" << session << "" << true << "ok" << false
            << 401 << QString() << QString() << false << 0 << 1;
    }

    void rejectionHandling()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, code);
        QFETCH(QString, errorText);
        QFETCH(bool, withRefresh);
        QFETCH(QString, refreshAnswer);
        QFETCH(bool, multipart);
        QFETCH(int, status);
        QFETCH(QString, callerCode);
        QFETCH(QString, callerText);
        QFETCH(bool, signedOut);
        QFETCH(int, refreshes);
        QFETCH(int, sends);

        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        // Rows without a refresh token are signed in with the access token alone.
        signIn(alice.userId, alice.token, withRefresh ? std::optional<QString>(alice.refresh) : std::nullopt);
        QList<qint64> revoked;
        client->addSessionRevocationListener([&](qint64 epoch) { revoked.append(epoch); });
        // A second listener is added and removed again before anything happens; it proves that
        // removal works in every row that signs out.
        const quint64 removed = client->addSessionRevocationListener([](qint64) { QFAIL("removed listener called"); });
        client->removeSessionRevocationListener(removed);

        QJsonObject answer{{QStringLiteral("success"), false},
                           {QStringLiteral("error"), errorText.isEmpty() ? QStringLiteral("Non autorisé") : errorText}};
        if (!code.isEmpty())
            answer.insert(QStringLiteral("error_code"), code);
        const bool stillRejected = refreshAnswer == u"ok-still-rejected";
        const QString newJti = alice.refresh.left(32);
        const QString newToken = jwtWithPayload(QStringLiteral(R"({"user_id":"alice","jti":"%1","n":2})").arg(newJti).toUtf8());
        // The pattern is anchored at both ends so that the route covers exactly this path. The
        // handlers capture by value because the service, a member of the class, outlives this
        // function.
        service->onMatch(method, QRegularExpression(QStringLiteral("^") + path + u'$'), [=](const RecordedRequest &r) {
            // In the row "replay rejected again" even the new token is refused. In the others a
            // replay with it would succeed, so a row expecting one sending would notice an
            // unwanted replay in the count.
            if (!stillRejected && r.header("Authorization") == bearer(newToken))
                return FakeResponse::json(ok());
            return FakeResponse::json(401, answer);
        });
        service->on("POST", "/auth/refresh", [=](const RecordedRequest &) {
            if (refreshAnswer == u"rejected")
                return FakeResponse::json(401, rejected(QStringLiteral("refresh_session_rejected")));
            if (refreshAnswer == u"down")
                return FakeResponse::json(500, QJsonObject{{QStringLiteral("success"), false}});
            // The default is a proper rotation: the same jti with a new secret. The two conditions
            // after it each spoil one property, either the rotation or the family.
            QString refresh = refreshFor(newJti, 'e');
            if (refreshAnswer == u"same")
                refresh = alice.refresh;
            // The jti is 32 times 'd', while the token in this answer carries the jti of alice.
            if (refreshAnswer == u"family")
                refresh = refreshFor(hex(32, 'd'), 'e');
            return FakeResponse::json(ok({{QStringLiteral("user_id"), QStringLiteral("alice")},
                                          {QStringLiteral("token"), newToken},
                                          {QStringLiteral("refresh_token"), refresh}}));
        });

        const qint64 epochBefore = client->sessionEpoch();
        RequestOptions options;
        if (multipart)
            options.multipart = MultipartForm{{{QStringLiteral("photo"), "img", QStringLiteral("p.jpg"), "image/jpeg"}}};
        QCoro::Task<HttpResponse> task = method == "GET" ? client->get(path)
                                                         : HttpClientTestAccess::post(*client, path, body(R"({"pin":"1234"})"), options);
        const auto failure = run(std::move(task)).failure();
        QVERIFY(failure);
        // The two shapes a failure can take: the service's answer passed on without a cause, or
        // the client's own verdict as a cause without an answer.
        if (callerCode.isEmpty()) {
            QCOMPARE(failure->statusCode(), std::optional<int>(status));
            QVERIFY(!failure->walletCause());
        } else {
            QVERIFY(!failure->response());
            QCOMPARE(failure->walletCause()->statusCode(), std::optional<int>(status));
            QCOMPARE(failure->walletCause()->errorCode(), std::optional<QString>(callerCode));
            QCOMPARE(failure->message(), callerText);
        }
        QCOMPARE(service->countOf("POST", "/auth/refresh"), refreshes);
        QCOMPARE(service->countOf(method, path.toUtf8()), sends);
        const bool authenticated = *run(client->isAuthenticated()).value;
        // Asked of the client after the request has ended, so it reflects the session that the
        // handling of the 401 left behind.
        QCOMPARE(authenticated, !signedOut);
        if (signedOut) {
            // The list holds one entry, so the listener was told once, and with the epoch after
            // the sign-out. From 0, for example, it would receive 1.
            QCOMPARE(revoked, QList<qint64>{epochBefore + 1});
            QCOMPARE(client->sessionEpoch(), epochBefore + 1);
            // The secrets are removed from the store on their own schedule, so the check waits
            // until both entries are gone.
            QVERIFY(spinUntil([&] { return !store->entries.contains(SessionStore::sessionPairKey)
                                           && !store->entries.contains(SessionStore::accessTokenKey); }));
        } else {
            // Without a sign-out there is no notice and no new epoch, even in the rows where a
            // renewal was tried.
            QVERIFY(revoked.isEmpty());
            QCOMPARE(client->sessionEpoch(), epochBefore);
        }
    }

    // A 401 for a request of an older session changes nothing now.
    void staleRejectionLeavesNewSession()
    {
        const Session alice = sessionFor(QStringLiteral("alice"), 'a');
        signIn(alice.userId, alice.token);
        // The 401 arrives 200 ms after the request, which leaves time for the change of user in
        // between.
        service->on("GET", "/v1/slow", FakeResponse::json(401, rejected(QStringLiteral("access_session_rejected"))).withDelay(200));
        auto pending = start(client->get(QStringLiteral("/v1/slow")));
        // The request must have reached the service before bob signs in; otherwise it would be
        // refused on the client's side and no late 401 would exist.
        QVERIFY(service->waitForRequests(1));
        const Session bob = sessionFor(QStringLiteral("bob"), 'b');
        signIn(bob.userId, bob.token, bob.refresh);
        // Taken after bob's sign-in, since that sign-in is a change of session too; from here on
        // the epoch must stand still.
        const qint64 epoch = client->sessionEpoch();
        // The old request still fails for its own caller; what it must not do is act on the
        // session.
        QVERIFY(finish(std::move(pending)).failure());
        QCOMPARE(client->sessionEpoch(), epoch);
        QCOMPARE(run(HttpClientTestAccess::token(*client)).value->value_or(QString()), bob.token);
        // bob has a refresh token, so a renewal would have been possible. None was made, because
        // the rejection concerned alice's token.
        QCOMPARE(service->countOf("POST", "/auth/refresh"), 0);
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
