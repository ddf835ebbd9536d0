// The QML engine the engine layer makes reads and never writes: an
// XMLHttpRequest of any writing method, or a POST through the engine's own
// manager, never reaches the wallet service (the fake service over
// loopback records no such request), while an image and a plain read still
// load.

#include "engine/qml_network_guard.h"
#include "support/fake_wallet_service.h"
#include "support/solid_png.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Milliseconds allowed to each wait. A wait ends as soon as its condition holds, so the full time
// is spent only on failure.
constexpr int budget = 30000;

// The status starts at -1 so that the 0 of a request without an answer can be told from a request
// that never finished. The image does not use the cache, so showing it has to ask the service. The
// function parameters are untyped, which makes them QVariant to C++.
const QByteArray scene = R"(
import QtQuick
Item {
    property int status: -1
    property bool done: false
    property alias imageStatus: image.status
    function send(method, address, body) {
        var request = new XMLHttpRequest();
        request.onreadystatechange = function() {
            if (request.readyState === XMLHttpRequest.DONE) {
                status = request.status;
                done = true;
            }
        };
        request.open(method, address);
        request.setRequestHeader("Content-Type", "application/json");
        request.send(body);
    }
    function show(address) { image.source = address; }
    Image { id: image; cache: false; asynchronous: true }
}
)";

// The engine is declared before the root object, so the root is destroyed first, while its engine
// still exists.
struct Scene {
    QQmlEngine engine;
    std::unique_ptr<QObject> root;

    bool load()
    {
        // The guard goes in before the component is created, so no object of the scene exists on
        // an unguarded engine.
        QmlNetworkGuard::install(engine);
        QQmlComponent component(&engine);
        // The scene compiles from the bytes above. The address only serves as the base for
        // relative addresses and as the name in error messages, and no resource has to exist
        // there.
        component.setData(scene, QUrl(QStringLiteral("qrc:/guard/Scene.qml")));
        root.reset(component.create());
        // A scene that does not compile gives a null root. The errors are printed here because the
        // caller only sees false.
        if (!root)
            qWarning() << component.errors();
        return root != nullptr;
    }

    // Shows an image from the service and waits until it is ready.
    bool showImage(const QString &address)
    {
        // The call is looked up by name and argument types at run time, so the argument must be
        // wrapped as QVariant. A mismatch would not stop the build; the wait below would run out
        // instead.
        QMetaObject::invokeMethod(root.get(), "show", Q_ARG(QVariant, address));
        return QTest::qWaitFor([this] { return root->property("imageStatus").toInt() == 1; }, budget); // Image.Ready
    }
};

} // namespace

// Each refusal is checked from both ends: the caller sees an error or an empty status, and the
// service's record shows that nothing arrived. A read made after the refusals proves that the
// service was reachable all along.
class TestQmlNetworkGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qmlWritesNeverLeave_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("POST") << QStringLiteral("POST");
        QTest::newRow("PUT") << QStringLiteral("PUT");
        QTest::newRow("DELETE") << QStringLiteral("DELETE");
        QTest::newRow("PATCH") << QStringLiteral("PATCH");
    }
    void qmlWritesNeverLeave()
    {
        QFETCH(QString, method);
        // Declared before the scene, so the service outlives the engine and its requests.
        FakeWalletService service;
        QVERIFY(service.start());
        // Every path without an answer of its own gets a success. A write that slipped through
        // would therefore be answered, and the refusal below cannot be mistaken for a missing
        // route.
        service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        service.on("GET", "/photo.png", FakeResponse::raw(200, solidPng(4, 4, Qt::red), "image/png"));
        Scene s;
        QVERIFY(s.load());

        QMetaObject::invokeMethod(s.root.get(), "send", Q_ARG(QVariant, method),
                                  Q_ARG(QVariant, service.baseUrl() + QStringLiteral("/v1/wallet/transfer")),
                                  Q_ARG(QVariant, QStringLiteral(R"({"amount":"5.00","currency":"USD"})")));
        QVERIFY(QTest::qWaitFor([&s] { return s.root->property("done").toBool(); }, budget));
        // XMLHttpRequest reports 0 when no HTTP answer came, while an answered write would carry
        // the service's status.
        QCOMPARE(s.root->property("status").toInt(), 0);
        // The write was refused before it left; an image asked after it
        // loads from the same service, and is all that arrived.
        QVERIFY(s.showImage(service.baseUrl() + QStringLiteral("/photo.png")));
        // Counting right after the refusal could miss a write still on its way. Waiting for a
        // later request to complete first gives such a write time to be recorded, and the count
        // would then be 2.
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests().at(0).method, QByteArray("GET"));
        QCOMPARE(service.requests().at(0).path, QByteArray("/photo.png"));
    }

    // C++ that takes the engine's own manager (engine.networkAccessManager())
    // to post gets the same refusal; a plain read through it still answers.
    void theEnginesManagerOnlyReads()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        Scene s;
        QVERIFY(s.load());
        // The engine owns this manager, so it is not deleted here.
        QNetworkAccessManager *manager = s.engine.networkAccessManager();
        QVERIFY(manager);

        QNetworkRequest post(QUrl(service.baseUrl() + QStringLiteral("/v1/wallet/transfer")));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        post.setRawHeader("Authorization", "Bearer stolen");
        // The reply belongs to the caller. Being declared after the scene, it is deleted before
        // the engine and its manager.
        std::unique_ptr<QNetworkReply> refused(manager->post(post, QByteArrayLiteral(R"({"amount":"5.00"})")));
        // The state is polled instead of waiting for the finished signal, which could have been
        // emitted before anyone listened.
        QVERIFY(QTest::qWaitFor([&refused] { return refused->isFinished(); }, budget));
        // This exact error tells a refusal from a connection that failed, which would also leave
        // the service's record empty.
        QCOMPARE(refused->error(), QNetworkReply::ContentOperationNotPermittedError);

        // A GET with the session's bearer is no read of QML's either.
        QNetworkRequest bearerGet(QUrl(service.baseUrl() + QStringLiteral("/v1/wallet/balance")));
        bearerGet.setRawHeader("Authorization", "Bearer stolen");
        std::unique_ptr<QNetworkReply> refusedGet(manager->get(bearerGet));
        QVERIFY(QTest::qWaitFor([&refusedGet] { return refusedGet->isFinished(); }, budget));
        QCOMPARE(refusedGet->error(), QNetworkReply::ContentOperationNotPermittedError);

        std::unique_ptr<QNetworkReply> read(manager->get(QNetworkRequest(QUrl(service.baseUrl() + QStringLiteral("/v1/public/status")))));
        QVERIFY(QTest::qWaitFor([&read] { return read->isFinished(); }, budget));
        QCOMPARE(read->error(), QNetworkReply::NoError);
        // Three requests were made and one is recorded, so neither the post nor the GET with a
        // bearer arrived.
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests().at(0).method, QByteArray("GET"));
        QVERIFY(!service.requests().at(0).hasHeader("authorization"));
    }

    // Only the decision is tested and nothing is loaded, so the addresses need not exist.
    void readsOfLocalAssetsPass_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("resource") << QStringLiteral("qrc:/qt/qml/Zorvane/Widgets/icon.svg") << true;
        QTest::newRow("file") << QStringLiteral("file:///usr/share/zorvane/a.png") << true;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA") << true;
        QTest::newRow("https image") << QStringLiteral("https://zorvane.example/uploads/a.png") << true;
        // Reading is not enough by itself: the scheme counts too, and a GET over ftp is refused.
        QTest::newRow("ftp") << QStringLiteral("ftp://zorvane.example/a.png") << false;
    }
    void readsOfLocalAssetsPass()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // Braces are needed here: with parentheses the line would declare a function taking a
        // QUrl.
        const QNetworkRequest request{QUrl(address)};
        QCOMPARE(QmlNetworkGuard::allows(QNetworkAccessManager::GetOperation, request), allowed);
        QCOMPARE(QmlNetworkGuard::allows(QNetworkAccessManager::HeadOperation, request), allowed);
        // Writing is refused for every row, even for addresses that may be read. CustomOperation
        // stands for requests sent under a freely chosen method name.
        QVERIFY(!QmlNetworkGuard::allows(QNetworkAccessManager::PostOperation, request));
        QVERIFY(!QmlNetworkGuard::allows(QNetworkAccessManager::CustomOperation, request));
    }
};

// The scene holds Image items, so the test needs a GUI application and not just a core one.
QTEST_MAIN(TestQmlNetworkGuard)
#include "tst_qml_network_guard.moc"
