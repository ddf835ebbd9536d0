// The fake wallet service is the peer of every client test: these cases
// check that it records what it received and answers as scripted.

#include "support/fake_wallet_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

// Each case starts a service of its own, so recorded requests and scripted answers do not carry
// over from one case to the next.
class TestFakeWalletService : public QObject
{
    Q_OBJECT

private:
    // The caller deletes the returned reply. `X-Test` is sent every time so that a case can look
    // for it among the recorded headers.
    QNetworkReply *send(QNetworkAccessManager &nam, const QByteArray &method, const QString &url, const QByteArray &body = {})
    {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("X-Test", "yes");
        return nam.sendCustomRequest(request, method, body);
    }

    // Checks `isFinished` before waiting, because a `finished` signal emitted earlier would not
    // reach the new spy and the wait would run out. A failed QVERIFY returns from this helper
    // only; the calling case goes on.
    void waitFinished(QNetworkReply *reply)
    {
        if (!reply->isFinished())
            QVERIFY(QSignalSpy(reply, &QNetworkReply::finished).wait(zorvane::testing::waitBudget(5000)));
    }

private Q_SLOTS:
    void recordsAndAnswers()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", "/v1/items/a%2Fb", FakeResponse::json(201, {{QStringLiteral("ok"), true}}));
        QNetworkAccessManager nam;
        // The escaped slash must survive the trip: if `%2F` were decoded on the way, the path
        // would have one more segment and miss the route.
        QNetworkReply *reply = send(nam, "POST", service.baseUrl() + QStringLiteral("/v1/items/a%2Fb?x=1"), R"({"k":1})");
        waitFinished(reply);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(reply->readAll(), QByteArray(R"({"ok":true})"));
        QCOMPARE(service.requests().size(), 1);
        const RecordedRequest r = service.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        // `path` is without the base URL's `/zorvane/api` and without the query, matching how
        // routes are registered; `fullPath` keeps the prefix.
        QCOMPARE(r.path, QByteArray("/v1/items/a%2Fb"));
        QCOMPARE(r.fullPath, QByteArray("/zorvane/api/v1/items/a%2Fb"));
        QCOMPARE(r.query().queryItemValue(QStringLiteral("x")), QStringLiteral("1"));
        // Sent as `X-Test` and asked for in lower case, so the lookup must ignore case.
        QCOMPARE(r.header("x-test"), QByteArray("yes"));
        QCOMPARE(r.json().value(QStringLiteral("k")).toInt(), 1);
        delete reply;
    }

    void queuedAnswersComeFirstThenTheStandingOne()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("GET", "/v1/x", FakeResponse::json(200, {{QStringLiteral("n"), 0}}));
        // Queued after the standing answer was set, yet expected first: 503 once, then 200 from
        // the standing answer.
        service.enqueue("GET", "/v1/x", FakeResponse::json(503, {{QStringLiteral("n"), 1}}));
        QNetworkAccessManager nam;
        QList<int> statuses;
        for (int i = 0; i < 2; ++i) {
            QNetworkReply *reply = send(nam, "GET", service.baseUrl() + QStringLiteral("/v1/x"));
            // Each reply is finished before the next request leaves, which fixes the order of the
            // two statuses.
            waitFinished(reply);
            statuses.append(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
            delete reply;
        }
        QCOMPARE(statuses, (QList<int>{503, 200}));
        QCOMPARE(service.countOf("GET", "/v1/x"), 2);
    }

    void droppedConnectionAndUnknownRoute()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", "/v1/drop", FakeResponse::dropped());
        QNetworkAccessManager nam;
        QNetworkReply *dropped = send(nam, "POST", service.baseUrl() + QStringLiteral("/v1/drop"), "{}");
        waitFinished(dropped);
        QVERIFY(dropped->error() != QNetworkReply::NoError);
        // An HTTP error such as 503 also sets `error()`, but it carries a status. The missing
        // status shows that no answer arrived at all.
        QVERIFY(!dropped->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        // Qt resends a request once by itself when the connection closes
        // before any answer; the client guards its writes against that.
        QVERIFY(service.countOf("POST", "/v1/drop") >= 1);
        delete dropped;

        QNetworkReply *unknown = send(nam, "GET", service.baseUrl() + QStringLiteral("/v1/none"));
        waitFinished(unknown);
        QCOMPARE(unknown->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        delete unknown;
    }

    void delayedAnswer()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("GET", "/v1/slow", FakeResponse::json(200, {}).withDelay(150));
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        // The clock starts before the request is sent, so the measured time covers the whole
        // delay.
        clock.start();
        QNetworkReply *reply = send(nam, "GET", service.baseUrl() + QStringLiteral("/v1/slow"));
        waitFinished(reply);
        // Asks for 140 of the 150 ms, leaving 10 ms for a timer that fires slightly early.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        delete reply;
    }
};

// The network classes need an event loop but no window, so the case runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestFakeWalletService)
#include "tst_fake_wallet_service.moc"
