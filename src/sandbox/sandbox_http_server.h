#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QTcpSocket;

// One request as the service handlers see it: the path below the base path,
// decoded, and the same path split into decoded segments.
struct SandboxRequest {
    QByteArray method;
    QString path;
    QStringList segments;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Case-insensitive; empty when absent.
    QByteArray header(QByteArrayView name) const;
    QString queryValue(const QString &key) const;
};

// One answer: JSON, or raw bytes of their own type (a document).
struct SandboxReply {
    int status = 200;
    QJsonObject body;
    QByteArray contentType; // empty for JSON
    QByteArray bytes;

    static SandboxReply ok(QJsonObject body);
    // {success: false, error, error_code} with the given status.
    static SandboxReply refusal(int status, const QString &message, const QString &code);
    static SandboxReply methodNotAllowed();
    static SandboxReply document(QByteArray contentType, QByteArray bytes);
};

// The listening socket: it watches every connection's request heads and
// body sizes before the HTTP layer buffers them, and answers a refusal for
// a head or body over the limits, then closes the connection.
class LimitedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    // The largest body of a request, from its method, its target (path and
    // query, as sent) and its content type.
    using BodyLimit = std::function<qint64(QByteArrayView method, QByteArrayView target, QByteArrayView contentType)>;

    LimitedTcpServer(BodyLimit bodyLimit, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Watch {
        enum class Phase { Head, Body, Refused } phase = Phase::Head;
        QByteArray head;
        qint64 bodyLeft = 0;
        qint64 drainLeft = 0;
        QByteArray refusal;
    };
    void inspect(QTcpSocket *socket);
    void refuse(QTcpSocket *socket, Watch &watch, int status, const QString &message, const QString &code,
                qint64 drain);
    void finishRefusal(QTcpSocket *socket, Watch &watch);

    BodyLimit bodyLimit_;
    QHash<QTcpSocket *, Watch> watches_;
};

// The HTTP layer: every request goes to one handler, which never throws
// (a failure becomes a 500 JSON answer). Requests outside the base path
// get a JSON 404.
class SandboxHttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<SandboxReply(const SandboxRequest &)>;
    // The largest body a request below the base path may carry, from its
    // method, its decoded path segments and its content type (see
    // SandboxService::bodyLimit).
    using BodyLimit = std::function<qint64(QByteArrayView method, const QStringList &segments, QByteArrayView contentType)>;

    static constexpr qint64 maxBodyBytes = 1024 * 1024;
    // The most any route may take as an upload (an identity dossier's three
    // pictures and its form); each route declares its own, lower or equal.
    static constexpr qint64 maxUploadBytes = 32 * 1024 * 1024;

    // Without `bodyLimit` every body is held to maxBodyBytes.
    SandboxHttpServer(QByteArray basePath, Handler handler, BodyLimit bodyLimit = {}, QObject *parent = nullptr);

    // The limit for a request, its path as sent (percent-encoded).
    qint64 bodyLimitFor(QByteArrayView method, QByteArrayView encodedPath, QByteArrayView contentType) const;

    // Listens on 127.0.0.1 only; 0 picks a free port. The port, or 0.
    quint16 listenOnLoopback(quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void answer(const QHttpServerRequest &request, QTcpSocket *socket, const SandboxReply &reply);

    // The decoded segments below the base path; none outside it.
    std::optional<QStringList> segmentsBelowBase(QByteArrayView encodedPath) const;

    QByteArray basePath_;
    Handler handler_;
    BodyLimit bodyLimit_;
};

// The serialized answer of a refusal (status line, headers, JSON body),
// also used where the HTTP layer is bypassed.
QByteArray sandboxRawRefusal(int status, const QString &message, const QString &code);
