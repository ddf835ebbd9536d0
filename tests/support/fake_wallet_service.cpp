/*
 * Runs a small HTTP server on the loopback interface, records the requests it parses and answers
 * them with prepared responses. Incoming bytes gather in one buffer per socket; complete requests
 * are cut from it, recorded, announced by a signal and then matched to a queued response, a route
 * or the fallback, in that order. It all runs on the Qt event loop, so a test that blocks without
 * processing events gets no answers; the wait methods process them while they wait. Listening has
 * to start before the port and base URL are of use.
 */
#include "fake_wallet_service.h"
#include "support/wait_budget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Builds the key of `queued_`, such as `GET /items`. Queuing and answering both go through it, so
// a queued response needs the exact method and path; `*` is no wildcard here.
QByteArray routeKey(const QByteArray &method, const QByteArray &path)
{
    return method + ' ' + path;
}

// An unlisted status still gets a word, so the status line keeps its three parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// Stored names were lower-cased during parsing, so only the argument needs folding. Use this to
// tell a missing header from an empty one, as header() returns an empty value for both.
bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    const QByteArray lower = name.toLower();
    for (const auto &h : headers) {
        if (h.first == lower)
            return true;
    }
    return false;
}

// With a repeated header the first one received wins.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    const QByteArray lower = name.toLower();
    for (const auto &h : headers) {
        if (h.first == lower)
            return h.second;
    }
    return {};
}

FakeResponse FakeResponse::json(int status, const QJsonObject &object)
{
    return raw(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// An empty content type adds no header here, but respond() then labels a non-empty body as JSON.
FakeResponse FakeResponse::raw(int status, QByteArray body, QByteArray contentType)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    if (!contentType.isEmpty())
        response.headers.append({"Content-Type", std::move(contentType)});
    return response;
}

FakeResponse FakeResponse::redirect(int status, const QByteArray &location)
{
    FakeResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    return response;
}

// Only the flag matters: respond() closes the connection before it looks at status, headers or
// body.
FakeResponse FakeResponse::dropped()
{
    FakeResponse response;
    response.drop = true;
    return response;
}

FakeWalletService::FakeWalletService(QObject *parent)
    : QObject(parent)
    , server_(new QTcpServer(this))
{
    fallback_ = [](const RecordedRequest &) {
        return FakeResponse::json(404, QJsonObject{{QStringLiteral("success"), false},
                                                   {QStringLiteral("error"), QStringLiteral("Not found")}});
    };
    connect(server_, &QTcpServer::newConnection, this, &FakeWalletService::onNewConnection);
}

FakeWalletService::~FakeWalletService() = default;

// Trailing slashes go because takeRequest() adds its own when it compares: `/api/` becomes `/api`,
// and `/` becomes empty, meaning no base path.
bool FakeWalletService::start(QByteArray basePath)
{
    basePath_ = std::move(basePath);
    while (basePath_.endsWith('/'))
        basePath_.chop(1);
    // Port 0 lets the system pick a free one, so servers running side by side do not collide.
    return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeWalletService::port() const
{
    return server_->serverPort();
}

// The base path is joined straight onto the port, so it needs its leading slash.
QString FakeWalletService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QString::fromUtf8(basePath_));
}

// The same response is given on each call, unlike enqueue(), whose responses are used up one by
// one.
void FakeWalletService::on(const QByteArray &method, const QByteArray &path, FakeResponse response)
{
    on(method, path, [response](const RecordedRequest &) { return response; });
}

void FakeWalletService::on(const QByteArray &method, const QByteArray &path, Handler handler)
{
    // A later route for the same place replaces the earlier one.
    for (Route &route : routes_) {
        // Replacing the handler in place keeps the route's position, which matters because the
        // first matching route answers. Pattern routes are not compared.
        if (!route.pattern && route.method == method && route.path == path) {
            route.handler = std::move(handler);
            return;
        }
    }
    routes_.append({method, path, std::nullopt, std::move(handler)});
}

// Added at the end without looking for duplicates, so of two patterns that match, the earlier
// answers. The pattern may match anywhere in the path unless it is anchored.
void FakeWalletService::onMatch(const QByteArray &method, const QRegularExpression &path, Handler handler)
{
    routes_.append({method, {}, path, std::move(handler)});
}

// Responses for one method and path are served in the order they were added and go before the
// routes; once they are used up, the routes answer again.
void FakeWalletService::enqueue(const QByteArray &method, const QByteArray &path, FakeResponse response)
{
    queued_[routeKey(method, path)].append(std::move(response));
}

void FakeWalletService::setFallback(Handler handler)
{
    fallback_ = std::move(handler);
}

// The recorded requests and the fallback stay as they are.
void FakeWalletService::clearRoutes()
{
    routes_.clear();
    queued_.clear();
}

// Compares with the path after the base path and the query are taken off, so pass `/items`, not
// `/api/items?page=2`.
QList<RecordedRequest> FakeWalletService::requestsTo(const QByteArray &method, const QByteArray &path) const
{
    QList<RecordedRequest> result;
    for (const RecordedRequest &r : requests_) {
        if (r.method == method && r.path == path)
            result.append(r);
    }
    return result;
}

int FakeWalletService::countOf(const QByteArray &method, const QByteArray &path) const
{
    return int(requestsTo(method, path).size());
}

std::optional<RecordedRequest> FakeWalletService::last() const
{
    if (requests_.isEmpty())
        return std::nullopt;
    return requests_.last();
}

// `count` is the total recorded so far, not the number of new requests: with 2 already there,
// waiting for 2 returns at once.
bool FakeWalletService::waitForRequests(int count, int timeoutMs)
{
    QDeadlineTimer deadline(zorvane::testing::waitBudget(timeoutMs));
    while (requests_.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return requests_.size() >= count;
}

// Succeeds once `quietMs` pass with no new request and no delayed answer pending. With 100 ms, a
// request seen at 80 ms moves the earliest success to about 180 ms. False means the overall time
// ran out first.
bool FakeWalletService::waitUntilQuiet(int quietMs, int timeoutMs)
{
    QDeadlineTimer deadline(zorvane::testing::waitBudget(timeoutMs));
    qsizetype seen = requests_.size();
    QDeadlineTimer quiet(quietMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A pending delayed answer counts as activity, since the client may send another request
        // once it gets it.
        if (requests_.size() != seen || answersDue_ > 0) {
            seen = requests_.size();
            quiet.setRemainingTime(quietMs);
        } else if (quiet.hasExpired()) {
            return true;
        }
    }
    return false;
}

void FakeWalletService::onNewConnection()
{
    // Several connections may be waiting by the time the slot runs, so it takes them until none is
    // left.
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        buffers_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // The socket is still emitting this signal, so it is deleted later from the event loop and
        // not here.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

// One read may bring part of a request or several at once. The loop answers the complete ones and
// leaves the rest in the buffer for the next read.
void FakeWalletService::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = buffers_[socket];
    buffer.append(socket->readAll());
    for (;;) {
        RecordedRequest request;
        bool malformed = false;
        if (!takeRequest(buffer, request, malformed)) {
            if (malformed)
                socket->abort();
            return;
        }
        // Recorded before it is answered, so dropped and delayed requests count too.
        requests_.append(request);
        Q_EMIT requestReceived(request);
        const FakeResponse response = answerFor(request);
        if (response.delayMs > 0) {
            // The client may hang up during the delay and the socket be deleted; the guard is then
            // null and nothing is written.
            QPointer<QTcpSocket> guard(socket);
            ++answersDue_;
            QTimer::singleShot(response.delayMs, this, [this, guard, response] {
                // Counted down even if the socket is gone; otherwise waitUntilQuiet() could no
                // longer succeed.
                --answersDue_;
                if (guard)
                    respond(guard, response);
            });
        } else {
            respond(socket, response);
        }
        // Aborting emits `disconnected`, which removes this socket's entry from `buffers_`, so
        // `buffer` must not be touched again.
        if (response.drop)
            return;
    }
}

// False with `malformed` unset means more bytes are needed. The buffer is cut only on success, so
// an incomplete request is parsed again from its start when more arrives.
bool FakeWalletService::takeRequest(QByteArray &buffer, RecordedRequest &request, bool &malformed)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3) {
        malformed = true;
        return false;
    }
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    qsizetype contentLength = 0;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a name before the colon are skipped. Splitting at the first colon keeps a
        // value such as `localhost:8080` whole.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            contentLength = value.toLongLong();
        else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            chunked = true;
    }
    qsizetype consumed = headerEnd + 4;
    // Chunked encoding takes precedence over a content length. With neither, the length stays 0
    // and the body is empty.
    if (chunked) {
        QByteArray body;
        qsizetype pos = consumed;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // Chunk sizes are hexadecimal and anything after a `;` is ignored: `1A;x` means 26
            // bytes.
            const qsizetype size = buffer.mid(pos, lineEnd - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok) {
                malformed = true;
                return false;
            }
            pos = lineEnd + 2;
            if (size == 0) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return false;
                pos = trailerEnd + 2;
                break;
            }
            // The 2 is the line break that closes a chunk's data. For `3`, `abc`, the data starts
            // at byte 3 of the body, 8 bytes must be there, and the next size line starts at byte
            // 8.
            if (buffer.size() < pos + size + 2)
                return false;
            body.append(buffer.mid(pos, size));
            pos += size + 2;
        }
        request.body = body;
        consumed = pos;
    } else {
        if (buffer.size() < consumed + contentLength)
            return false;
        request.body = buffer.mid(consumed, contentLength);
        consumed += contentLength;
    }
    buffer.remove(0, consumed);

    const qsizetype question = request.target.indexOf('?');
    request.fullPath = question < 0 ? request.target : request.target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
    request.path = request.fullPath;
    // With base path `/api`, `/api/items` becomes `/items`. The added slash keeps `/apiary` whole,
    // and a path outside the base is left unchanged.
    if (!basePath_.isEmpty() && request.path.startsWith(basePath_ + '/'))
        request.path = request.path.mid(basePath_.size());
    else if (request.path == basePath_)
        request.path = "/";
    return true;
}

FakeResponse FakeWalletService::answerFor(const RecordedRequest &request)
{
    auto queue = queued_.find(routeKey(request.method, request.path));
    // A used-up queue keeps its entry in the hash, so finding the key is not enough.
    if (queue != queued_.end() && !queue->isEmpty())
        return queue->takeFirst();
    for (const Route &route : routes_) {
        // Routes are tried in the order they were added, so an early `*` route can answer before a
        // later one for the exact method.
        if (route.method != request.method && route.method != "*")
            continue;
        if (route.pattern) {
            if (route.pattern->match(QString::fromUtf8(request.path)).hasMatch())
                return route.handler(request);
        } else if (route.path == request.path) {
            return route.handler(request);
        }
    }
    return fallback_(request);
}

void FakeWalletService::respond(QTcpSocket *socket, const FakeResponse &response)
{
    if (response.drop) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    bool hasContentType = false;
    for (const auto &h : response.headers) {
        out += h.first + ": " + h.second + "\r\n";
        if (h.first.toLower() == "content-type")
            hasContentType = true;
    }
    // A content type set by the test wins, whatever its letter case; an empty body gets none.
    if (!hasContentType && !response.body.isEmpty())
        out += "Content-Type: application/json\r\n";
    // The connection stays open after the answer, so the client needs the length to know where the
    // body ends, even when it is 0.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += response.body;
    socket->write(out);
    socket->flush();
}
