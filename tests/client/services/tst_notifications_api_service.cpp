// NotificationsApiService against the fake wallet service: what it sends and
// how it reads the service's answers and errors.

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/services/notifications_api_service.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

#include "support/optional_metatypes.h"

namespace {

// Joins three dot-separated segments in the shape of a JWT. The payload carries the user id and a
// 32-character `jti`; the last segment is a constant, so no signature is computed here. Fixture
// passes the same id to saveToken() beside the token.
QString token(const QString &userId)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// Being unscoped, the values convert to int, and the data tables store them in int columns without
// a metatype for the enum.
enum Op { Sync, MarkRead, MarkAllRead, Delete };

// A signed-in client with its own fake service, built anew in each test body. Members are
// destroyed in reverse order, so `api` goes before `client`, and `client` before the stores whose
// addresses it was given. Moving a store below `client` would destroy it while the client still
// exists.
struct Fixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    NotificationsApiService api{client};
    // The service starts before its base URL is read, and the stores are attached before
    // saveToken() runs. runTask() finishes the save before the constructor returns, so a test's
    // first call already has a session.
    Fixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        runTask(client.saveToken(token(QStringLiteral("u-1")), QStringLiteral("u-1")));
    }
    // Starts the operation that a table row names. This is a plain function, not a coroutine: it
    // returns the API's own task for runTask() to drive. Sync and MarkAllRead ignore `id`. The
    // default id lives to the end of the caller's full expression, which in `runTask(f.call(op))`
    // covers the whole run.
    QCoro::Task<OrderedJson> call(int op, const QString &id = QStringLiteral("n-1"))
    {
        switch (op) {
        case Sync:
            return api.sync(40, std::nullopt);
        case MarkRead:
            return api.markRead(id);
        case MarkAllRead:
            return api.markAllRead();
        // Delete lands here, and so would a value outside the enum, so a new Op needs its own
        // case.
        default:
            return api.deleteNotification(id);
        }
    }
};

// Both mark operations fall through to PUT, as would a newly added one.
QByteArray methodOf(int op)
{
    return op == Sync ? QByteArray("GET") : op == Delete ? QByteArray("DELETE") : QByteArray("PUT");
}

} // namespace

class TestNotificationsApiService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at separate directories, so the run stays out of the user's
    // real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void syncSendsLimitSyncAndSnapshot_data()
    {
        QTest::addColumn<std::optional<QString>>("snapshot");
        QTest::newRow("no snapshot") << std::optional<QString>();
        // The colon, space and slash show whether the value survives encoding and decoding
        // unaltered.
        QTest::newRow("snapshot kept unchanged") << std::optional<QString>(QStringLiteral("snap:42 a/b"));
        // A null QString inside an engaged optional: has_value() is true, so the parameter must be
        // present with no text.
        QTest::newRow("empty snapshot still sent") << std::optional<QString>(QString());
    }
    void syncSendsLimitSyncAndSnapshot()
    {
        QFETCH(std::optional<QString>, snapshot);
        Fixture f;
        f.service.on("GET", "/v1/notifications",
                     FakeResponse::raw(200, R"({"notifications":[{"id":"n-1"}],"unread_count":3,"snapshot":"s2"})"));
        const OrderedJson answer = runTask(f.api.sync(40, snapshot));
        // Comparing serialized bytes also pins the order of the keys and shows that the answer
        // comes back with no field added or dropped.
        QCOMPARE(answer.serialize(), QByteArray(R"({"notifications":[{"id":"n-1"}],"unread_count":3,"snapshot":"s2"})"));
        const RecordedRequest sent = *f.service.last();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.path, QByteArray("/v1/notifications"));
        const QUrlQuery query = sent.query();
        QCOMPARE(query.queryItemValue("limit"), QStringLiteral("40"));
        QCOMPARE(query.queryItemValue("sync"), QStringLiteral("1"));
        // Presence is checked apart from the value, because queryItemValue() gives an empty string
        // both for a missing item and for an empty one.
        QCOMPARE(query.hasQueryItem("snapshot"), snapshot.has_value());
        if (snapshot)
            QCOMPARE(query.queryItemValue("snapshot", QUrl::FullyDecoded), *snapshot);
        QVERIFY(sent.header("authorization").startsWith("Bearer "));
    }

    // An id must stay a single path segment whatever it contains: `a/b c` goes out as `a%2Fb%20c`.
    void writesUseEncodedPathsWithoutBody_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("mark read") << int(MarkRead) << QStringLiteral("n-1") << QByteArray("/v1/notifications/n-1/read");
        QTest::newRow("mark read slash and space")
            << int(MarkRead) << QStringLiteral("a/b c") << QByteArray("/v1/notifications/a%2Fb%20c/read");
        // markAllRead() takes no id, so the null string in this row goes unused.
        QTest::newRow("mark all read") << int(MarkAllRead) << QString() << QByteArray("/v1/notifications/read-all");
        QTest::newRow("delete") << int(Delete) << QStringLiteral("n-9") << QByteArray("/v1/notifications/n-9");
        // Outside ASCII the UTF-8 bytes are encoded one by one: é becomes %C3%A9. A bare `#` would
        // start a fragment and cut off the rest of the path.
        QTest::newRow("mark read unicode")
            << int(MarkRead) << QStringLiteral("é#1") << QByteArray("/v1/notifications/%C3%A9%231/read");
        // A bare `?` would begin the query and turn the id's tail into parameters.
        QTest::newRow("delete slash question mark")
            << int(Delete) << QStringLiteral("x/y?z") << QByteArray("/v1/notifications/x%2Fy%3Fz");
    }
    void writesUseEncodedPathsWithoutBody()
    {
        QFETCH(int, op);
        QFETCH(QString, id);
        QFETCH(QByteArray, path);
        Fixture f;
        // The fallback is not bound to a path, so a wrongly built one shows up in the comparison
        // below instead of as an error answer.
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        const OrderedJson answer = runTask(f.call(op, id));
        QCOMPARE(answer.value(u"success"), OrderedJson(true));
        QCOMPARE(f.service.requests().size(), 1);
        const RecordedRequest sent = *f.service.last();
        QCOMPARE(sent.method, methodOf(op));
        QCOMPARE(sent.path, path);
        QVERIFY(sent.rawQuery.isEmpty());
        QVERIFY(sent.body.isEmpty());
    }

    // `.` and `..` are dot segments that URL resolution can remove, and an empty id leaves no
    // segment at all, so such a request could land on another route. Three dots are no dot
    // segment, yet that id is refused as well.
    void unsafeIdsAreNotSent_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("id");
        QTest::newRow("delete dot dot") << int(Delete) << QStringLiteral("..");
        QTest::newRow("delete empty") << int(Delete) << QString();
        QTest::newRow("mark read dot") << int(MarkRead) << QStringLiteral(".");
        QTest::newRow("mark read empty") << int(MarkRead) << QString();
        QTest::newRow("delete three dots") << int(Delete) << QStringLiteral("...");
    }
    void unsafeIdsAreNotSent()
    {
        QFETCH(int, op);
        QFETCH(QString, id);
        Fixture f;
        // With success as the answer, an id that slipped through would reach QFAIL rather than
        // fail for some unrelated reason.
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        try {
            runTask(f.call(op, id));
            QFAIL("no failure");
        } catch (const WalletException &e) {
            // A local refusal, not an unreachable service.
            QCOMPARE(e.message(), QStringLiteral("Identifiant invalide."));
            QVERIFY(e.hasErrorCode(u"invalid_identifier"));
        }
        QCOMPARE(f.service.requests().size(), 0);
    }

    void writesPassWhileOffline_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("mark read") << int(MarkRead);
        QTest::newRow("mark all read") << int(MarkAllRead);
        QTest::newRow("delete") << int(Delete);
    }
    void writesPassWhileOffline()
    {
        QFETCH(int, op);
        Fixture f;
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        // The client is told it is offline while the fake service stays reachable, so a request
        // that arrives proves the offline state did not hold the write back.
        f.client.setOfflineReader([] { return true; });
        runTask(f.call(op));
        QCOMPARE(f.service.requests().size(), 1);
    }

    // The expected status is present when the service answered with an HTTP error, and empty both
    // for an unreadable 200 and for a dropped connection.
    void failuresUseTheServiceTexts_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("status");
        const QString invalid = QStringLiteral("Reponse de notifications invalide.");
        const QString expired = QStringLiteral("Session expiree. Veuillez vous reconnecter.");
        const QString unreachable = QStringLiteral("Impossible de joindre les notifications Zorvane.");
        // `[1,2]` parses as JSON but is a list, and an object is required.
        QTest::newRow("sync list answer") << int(Sync) << FakeResponse::raw(200, "[1,2]") << invalid << std::optional<int>();
        QTest::newRow("mark read text answer")
            << int(MarkRead) << FakeResponse::raw(200, "ok", "text/plain") << invalid << std::optional<int>();
        // A 401 hides the service's own text behind the expired-session message.
        QTest::newRow("sync 401 whatever the body")
            << int(Sync) << FakeResponse::json(401, {{"error", "Jeton refusé"}}) << expired << std::optional<int>(401);
        QTest::newRow("delete 401")
            << int(Delete) << FakeResponse::json(401, {{"error", "x"}}) << expired << std::optional<int>(401);
        // Here the text in `error` is passed on as written, with the status beside it.
        QTest::newRow("mark all read service error")
            << int(MarkAllRead) << FakeResponse::json(404, {{"error", "Notification introuvable"}})
            << QStringLiteral("Notification introuvable") << std::optional<int>(404);
        // A number in `error` is not usable text, so the general unreachable message takes its
        // place; the status 500 is still kept.
        QTest::newRow("error not a text")
            << int(MarkRead) << FakeResponse::json(500, {{"error", 12}}) << unreachable << std::optional<int>(500);
        QTest::newRow("message ignored")
            << int(Sync) << FakeResponse::json(500, {{"message", "m"}}) << unreachable << std::optional<int>(500);
        QTest::newRow("text error body")
            << int(Sync) << FakeResponse::raw(502, "Bad gateway", "text/plain") << unreachable << std::optional<int>(502);
        QTest::newRow("no answer") << int(Delete) << FakeResponse::dropped() << unreachable << std::optional<int>();
    }
    void failuresUseTheServiceTexts()
    {
        QFETCH(int, op);
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, status);
        Fixture f;
        f.service.setFallback([response](const RecordedRequest &) { return response; });
        try {
            runTask(f.call(op));
            QFAIL("no failure");
        } catch (const WalletException &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.statusCode(), status);
            // These failures carry no error code, unlike the local refusal of an id, which reports
            // `invalid_identifier`.
            QCOMPARE(e.errorCode(), std::optional<QString>());
        }
    }
};

// Runs under QCoreApplication, which supplies an event loop without needing a display.
QTEST_GUILESS_MAIN(TestNotificationsApiService)
#include "tst_notifications_api_service.moc"
