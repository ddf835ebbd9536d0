#pragma once

// A scripted stand-in for the wallet service: an HTTP/1.1 server on
// 127.0.0.1 that answers each request from its routes and records every
// request it received. Client tests talk to it over real HTTP.

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

struct RecordedRequest {
    QByteArray method;
    QByteArray target;   // as sent: encoded path and query
    QByteArray fullPath; // encoded path, base path included
    QByteArray path;     // encoded path below the base path
    QByteArray rawQuery;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case, in order
    QByteArray body;

    QUrlQuery query() const { return QUrlQuery(QString::fromUtf8(rawQuery)); }
    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    // Close the connection once the request has been read, without answering.
    bool drop = false;

    static FakeResponse json(int status, const QJsonObject &object);
    static FakeResponse json(const QJsonObject &object) { return json(200, object); }
    static FakeResponse raw(int status, QByteArray body, QByteArray contentType = "application/json");
    static FakeResponse redirect(int status, const QByteArray &location);
    static FakeResponse dropped();
    FakeResponse &withDelay(int ms)
    {
        delayMs = ms;
        return *this;
    }
    FakeResponse &withHeader(QByteArray name, QByteArray value)
    {
        headers.append({std::move(name), std::move(value)});
        return *this;
    }
};
// Test data tables carry answers: declared once here, for every test that
// includes this header.
Q_DECLARE_METATYPE(FakeResponse)

class FakeWalletService : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    explicit FakeWalletService(QObject *parent = nullptr);
    ~FakeWalletService() override;

    // Listens on 127.0.0.1 on a free port. The base path is stripped from
    // every request path before routing.
    bool start(QByteArray basePath = "/zorvane/api");
    quint16 port() const;
    QString baseUrl() const; // http://127.0.0.1:PORT + base path
    const QByteArray &basePath() const { return basePath_; }

    // Routes, matched on the method and the encoded path below the base
    // path. A queued answer is used once, before the route's standing answer.
    void on(const QByteArray &method, const QByteArray &path, FakeResponse response);
    void on(const QByteArray &method, const QByteArray &path, Handler handler);
    void onMatch(const QByteArray &method, const QRegularExpression &path, Handler handler);
    void enqueue(const QByteArray &method, const QByteArray &path, FakeResponse response);
    // The answer to anything no route matches (404 by default).
    void setFallback(Handler handler);
    void clearRoutes();

    const QList<RecordedRequest> &requests() const { return requests_; }
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &path) const;
    int countOf(const QByteArray &method, const QByteArray &path) const;
    std::optional<RecordedRequest> last() const;
    void clearRequests() { requests_.clear(); }
    // Spins the event loop until `count` requests have arrived in all.
    bool waitForRequests(int count, int timeoutMs = 5000);
    // Spins the event loop until every delayed answer has gone and no new
    // request came for `quietMs` (what the answers start has been asked).
    bool waitUntilQuiet(int quietMs = 100, int timeoutMs = 5000);

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

private:
    struct Route {
        QByteArray method;
        QByteArray path;
        std::optional<QRegularExpression> pattern;
        Handler handler;
    };
    struct Connection {
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    bool takeRequest(QByteArray &buffer, RecordedRequest &request, bool &malformed);
    FakeResponse answerFor(const RecordedRequest &request);
    void respond(QTcpSocket *socket, const FakeResponse &response);

    QTcpServer *server_ = nullptr;
    QByteArray basePath_;
    QList<Route> routes_;
    QHash<QByteArray, QList<FakeResponse>> queued_;
    Handler fallback_;
    QList<RecordedRequest> requests_;
    QHash<QTcpSocket *, QByteArray> buffers_;
    int answersDue_ = 0;
};
