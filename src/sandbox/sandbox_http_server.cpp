/*
 * Serves the sandbox over loopback HTTP and cuts off oversized requests while they are still
 * arriving. LimitedTcpServer peeks at each socket's bytes ahead of Qt's HTTP layer, tracking per
 * connection where heads and bodies end, and answers a request over its limit straight on the
 * socket. Requests that pass are parsed by Qt and reach handleRequest, which checks the base path
 * and the body size again, runs the handler and turns its SandboxReply into a response. Both
 * checks take their limit from bodyLimitFor, so the early and the late decision follow the same
 * rule. A refused connection never returns to normal reading: it drains, sends its refusal once
 * and closes.
 */
#include "sandbox_http_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>

#include <exception>

namespace {

// Bounds a request head up to its blank line. It is also added to the upload maximum in `inspect`,
// as a head and the largest body may sit in the socket together.
constexpr qint64 maxHeadBytes = 32 * 1024;
// A declared body up to this size is read and dropped before the refusal is
// sent, so the client, still sending, receives it; beyond it the connection
// is closed at once after the refusal.
constexpr qint64 maxDrainBytes = 64 * 1024 * 1024;

// Only the raw refusals need this text, since Qt supplies its own for ordinary replies. A status
// raised through `refuse` without a case here goes out as "Error".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

// Gives the same uppercase spelling as the request line, so that the body limit callback sees
// equal method names whether called on the raw head or on the parsed request.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Names match whatever their case, and the first match wins when a header is repeated. An absent
// header reads as empty.
QByteArray SandboxRequest::header(QByteArrayView name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// An absent key gives an empty string and a repeated key its first value. Percent escapes are
// decoded, but a plus sign stays a plus sign.
QString SandboxRequest::queryValue(const QString &key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// A `success` already set by the caller is kept, so a handler can answer with its own value.
SandboxReply SandboxReply::ok(QJsonObject body)
{
    if (!body.contains(QLatin1String("success")))
        body.insert(QStringLiteral("success"), true);
    SandboxReply reply;
    reply.body = std::move(body);
    return reply;
}

SandboxReply SandboxReply::refusal(int status, const QString &message, const QString &code)
{
    SandboxReply reply;
    reply.status = status;
    reply.body = QJsonObject{{QStringLiteral("success"), false},
                             {QStringLiteral("error"), message},
                             {QStringLiteral("error_code"), code}};
    return reply;
}

SandboxReply SandboxReply::methodNotAllowed()
{
    return refusal(405, QStringLiteral("Méthode non prise en charge pour cette adresse."), QStringLiteral("method_not_allowed"));
}

// The content type must not be empty: `answer` tells a document from a JSON reply by it alone, and
// would otherwise send the JSON body and ignore the bytes.
SandboxReply SandboxReply::document(QByteArray contentType, QByteArray bytes)
{
    SandboxReply reply;
    reply.contentType = std::move(contentType);
    reply.bytes = std::move(bytes);
    return reply;
}

// A complete response as wire bytes, for connections refused before Qt has a request to answer.
// Content-Length counts the UTF-8 bytes of the JSON, not its characters: an "é" counts for two.
QByteArray sandboxRawRefusal(int status, const QString &message, const QString &code)
{
    const QByteArray body = jsonBytes(SandboxReply::refusal(status, message, code).body);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// ---- LimitedTcpServer

LimitedTcpServer::LimitedTcpServer(BodyLimit bodyLimit, QObject *parent)
    : QTcpServer(parent)
    , bodyLimit_(std::move(bodyLimit))
{
}

void LimitedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // The watch must exist before any data arrives, because `inspect` ignores a socket it has no
    // entry for.
    watches_.insert(socket, Watch{});
    // Connected before the HTTP layer connects its own reader, so this runs
    // first on every arrival of data.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { inspect(socket); });
    // By the time `destroyed` fires the socket part of the object is gone, so the pointer serves
    // only as a key here.
    connect(socket, &QObject::destroyed, this, [this, socket] { watches_.remove(socket); });
    addPendingConnection(socket);
}

// Works by peeking, so accepted bytes stay in the socket for the HTTP layer. The phase, the
// partial head and the count of body bytes left persist in the watch, as a request may arrive in
// many pieces.
void LimitedTcpServer::inspect(QTcpSocket *socket)
{
    auto it = watches_.find(socket);
    if (it == watches_.end())
        return;
    Watch &watch = *it;
    // Once refused, input is discarded until the declared body has been consumed. Data arriving
    // after that is still dropped, and finishRefusal then does nothing.
    if (watch.phase == Watch::Phase::Refused) {
        const qint64 dropped = socket->readAll().size();
        watch.drainLeft -= dropped;
        if (watch.drainLeft <= 0)
            finishRefusal(socket, watch);
        return;
    }
    // The HTTP layer reads everything that arrives; what is available now is
    // what arrived since the last look.
    const QByteArray fresh = socket->peek(socket->bytesAvailable());
    // Checked before any parsing and whatever the phase; a drain of 0 sends the refusal and closes
    // at once.
    if (socket->bytesAvailable() > SandboxHttpServer::maxUploadBytes + maxHeadBytes) {
        refuse(socket, watch, 413, QStringLiteral("Requête trop volumineuse."), QStringLiteral("payload_too_large"), 0);
        return;
    }
    qsizetype at = 0;
    // One arrival may hold the end of a body, a whole further request and the start of another, so
    // the loop goes on until each fresh byte is assigned to a head or a body.
    while (at < fresh.size()) {
        if (watch.phase == Watch::Phase::Body) {
            const qint64 take = qMin<qint64>(watch.bodyLeft, fresh.size() - at);
            watch.bodyLeft -= take;
            at += take;
            if (watch.bodyLeft == 0)
                watch.phase = Watch::Phase::Head;
            continue;
        }
        // `end` below is an offset in the accumulated head, while `at` counts fresh bytes only.
        // With 100 bytes kept from earlier and the blank line found at 150, 150 + 4 - 100 = 54
        // fresh bytes belong to this head.
        const qsizetype before = watch.head.size();
        watch.head.append(fresh.mid(at));
        const qsizetype end = watch.head.indexOf("\r\n\r\n");
        if (end < 0) {
            // Without this bound, a head that never ends would grow in memory with each arrival.
            if (watch.head.size() > maxHeadBytes)
                refuse(socket, watch, 431, QStringLiteral("En-têtes de requête trop volumineux."),
                       QStringLiteral("headers_too_large"), 0);
            return;
        }
        // A head that arrives with its end in the same piece skips the check above, so its length
        // is tested here too.
        if (end > maxHeadBytes) {
            refuse(socket, watch, 431, QStringLiteral("En-têtes de requête trop volumineux."),
                   QStringLiteral("headers_too_large"), 0);
            return;
        }
        const QByteArray head = watch.head.left(end);
        at += (end + 4) - before;
        watch.head.clear();
        qint64 length = 0;
        QByteArray contentType;
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Body ends are found by counting down Content-Length. A transfer-encoded body has no
            // length announced in the head, so neither its limit nor the start of the next request
            // could be determined.
            if (name == "transfer-encoding") {
                refuse(socket, watch, 411, QStringLiteral("Longueur de requête requise."),
                       QStringLiteral("length_required"), 0);
                return;
            }
            if (name == "content-type")
                contentType = value;
            if (name == "content-length") {
                bool ok = false;
                length = value.toLongLong(&ok);
                if (!ok || length < 0) {
                    refuse(socket, watch, 400, QStringLiteral("Requête HTTP invalide."),
                           QStringLiteral("invalid_request"), 0);
                    return;
                }
            }
        }
        // "POST /a HTTP/1.1" yields the method at 0 and the target, query included, at 1. A line
        // with fewer than two parts gets the default limit.
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        const qint64 limit = requestLine.size() >= 2 && bodyLimit_
                                 ? bodyLimit_(requestLine.at(0), requestLine.at(1), contentType)
                                 : SandboxHttpServer::maxBodyBytes;
        if (length > limit) {
            // Body bytes that came with the head are discarded inside `refuse`, so only the rest
            // is left to drain: 10 MB declared with 1 MB here leaves 9 MB. A zero or negative rest
            // is answered immediately.
            const qint64 alreadyHere = fresh.size() - at;
            const qint64 drain = length <= maxDrainBytes ? length - alreadyHere : 0;
            refuse(socket, watch, 413, QStringLiteral("Requête trop volumineuse."),
                   QStringLiteral("payload_too_large"), drain);
            return;
        }
        watch.bodyLeft = length;
        // A request without a body leaves the watch expecting the next head; entering Body with
        // nothing left to count would be pointless.
        watch.phase = length > 0 ? Watch::Phase::Body : Watch::Phase::Head;
    }
}

// Switches the connection to Refused for good. With bytes left to drain, the refusal is only
// stored, and `inspect` sends it when the count runs out.
void LimitedTcpServer::refuse(QTcpSocket *socket, Watch &watch, int status, const QString &message,
                              const QString &code, qint64 drain)
{
    watch.phase = Watch::Phase::Refused;
    watch.refusal = sandboxRawRefusal(status, message, code);
    watch.drainLeft = drain;
    // Nothing of this connection reaches the HTTP layer any more.
    socket->readAll();
    if (watch.drainLeft <= 0)
        finishRefusal(socket, watch);
}

void LimitedTcpServer::finishRefusal(QTcpSocket *socket, Watch &watch)
{
    // The stored text doubles as the "not yet sent" flag, so repeated calls write one response
    // only.
    if (watch.refusal.isEmpty())
        return;
    socket->write(watch.refusal);
    watch.refusal.clear();
    // Closes after pending writes have gone out, so the refusal just queued is still delivered.
    socket->disconnectFromHost();
}

// ---- SandboxHttpServer

SandboxHttpServer::SandboxHttpServer(QByteArray basePath, Handler handler, BodyLimit bodyLimit, QObject *parent)
    : QAbstractHttpServer(parent)
    , basePath_(std::move(basePath))
    , handler_(std::move(handler))
    , bodyLimit_(std::move(bodyLimit))
{
    // segmentsBelowBase appends its own slash, so "/x/" must become "/x". A base of "/" becomes
    // empty and then matches every path that starts with a slash.
    while (basePath_.endsWith('/'))
        basePath_.chop(1);
}

// No value means outside the base; an empty list means the base itself. With base "/x", "/xy" is
// outside, while "/x/a%2Fb//c" gives "a/b" and "c": splitting comes before decoding, so an escaped
// slash stays within its segment, and empty parts vanish.
std::optional<QStringList> SandboxHttpServer::segmentsBelowBase(QByteArrayView encodedPath) const
{
    const QByteArray path = encodedPath.toByteArray();
    if (path != basePath_ && !path.startsWith(basePath_ + '/'))
        return std::nullopt;
    QStringList segments;
    for (const QByteArray &part : path.mid(basePath_.size()).split('/')) {
        if (!part.isEmpty())
            segments.append(QUrl::fromPercentEncoding(part));
    }
    return segments;
}

// The callback's answer is clamped between 0 and maxUploadBytes, so no route can raise its limit
// above that. Paths outside the base get the default.
qint64 SandboxHttpServer::bodyLimitFor(QByteArrayView method, QByteArrayView encodedPath, QByteArrayView contentType) const
{
    const std::optional<QStringList> segments = segmentsBelowBase(encodedPath);
    if (!segments || !bodyLimit_)
        return maxBodyBytes;
    return qBound(qint64(0), bodyLimit_(method, *segments, contentType), maxUploadBytes);
}

// Returns the port actually bound, which matters when 0 is passed to let the system choose, or 0
// when listening fails.
quint16 SandboxHttpServer::listenOnLoopback(quint16 port)
{
    auto *server = new LimitedTcpServer(
        [this](QByteArrayView method, QByteArrayView target, QByteArrayView contentType) {
            // The raw target still carries its query, which would otherwise end up in the last
            // path segment.
            const qsizetype query = target.indexOf('?');
            return bodyLimitFor(method, query < 0 ? target : target.first(query), contentType);
        },
        this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

// Always returns true, so even an address outside the base is answered here. Exceptions are turned
// into a 500 rather than leaving through Qt's code; the text of a standard one goes to the log,
// not to the client.
bool SandboxHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    SandboxReply reply;
    try {
        const QByteArray encodedPath = request.url().path(QUrl::FullyEncoded).toUtf8();
        const std::optional<QStringList> segments = segmentsBelowBase(encodedPath);
        const QByteArray method = methodName(request.method());
        if (!segments) {
            reply = SandboxReply::refusal(404, QStringLiteral("Adresse inconnue du bac à sable."),
                                          QStringLiteral("not_found"));
        } else if (request.body().size() > bodyLimitFor(method, encodedPath, request.value("Content-Type"))) {
            reply = SandboxReply::refusal(413, QStringLiteral("Requête trop volumineuse."),
                                          QStringLiteral("payload_too_large"));
        } else {
            SandboxRequest mine;
            mine.method = method;
            mine.segments = *segments;
            // Rebuilt from the decoded segments, so it is relative to the base and has no doubled
            // or trailing slashes; the base itself becomes "/".
            mine.path = u'/' + mine.segments.join(u'/');
            mine.query = request.query();
            mine.headers = request.headers();
            mine.body = request.body();
            reply = handler_(mine);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[sandbox] request failed:" << e.what();
        reply = SandboxReply::refusal(500, QStringLiteral("Erreur interne du bac à sable."),
                                      QStringLiteral("sandbox_internal_error"));
    } catch (...) {
        reply = SandboxReply::refusal(500, QStringLiteral("Erreur interne du bac à sable."),
                                      QStringLiteral("sandbox_internal_error"));
    }
    answer(request, socket, reply);
    return true;
}

void SandboxHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    answer(request, socket,
           SandboxReply::refusal(404, QStringLiteral("Adresse inconnue du bac à sable."), QStringLiteral("not_found")));
}

void SandboxHttpServer::answer(const QHttpServerRequest &request, QTcpSocket *socket, const SandboxReply &reply)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    if (!reply.contentType.isEmpty()) {
        responder.write(reply.bytes, {{"Content-Type", reply.contentType}},
                        static_cast<QHttpServerResponder::StatusCode>(reply.status));
        return;
    }
    responder.write(jsonBytes(reply.body), {{"Content-Type", "application/json; charset=utf-8"}},
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
}
