/*
 * Carries HTTP requests over Qt's network manager, written as coroutines that run on one event
 * loop. A request given to fetch passes the request hooks, then sendAny, which follows redirects
 * and decodes answers, and exchange, which makes one round trip with its timers; the answer or
 * failure then goes through the response or error hooks. sendOnce enters at sendAny and so runs no
 * hook. A waiting exchange is listed in waiting_, so that shutDown can resume it at once, and
 * shutDown_ then stops new round trips. Failures also tell whether the request may have reached
 * the service, which matters for writes.
 */
#include "http_transport.h"

#include <QCoroSignal>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <coroutine>

namespace {

// A request body that can be read once only. Qt resends a request when the
// connection closes before any answer arrives; with this body the resend
// fails (ContentReSendError) instead of delivering a payment twice.
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data)
        : data_(std::move(data))
    {
        // Unbuffered, so that QIODevice does not read ahead and position_ stays the one mark of
        // what was handed out.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    // Qt rewinds an upload through reset() before it sends it again; the refusal here is what
    // makes the resend fail.
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return qint64(data_.size()) - position_ + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return position_ >= data_.size(); }

protected:
    // Hands out the next part and moves on for good. With 10 bytes, position 8 and max 4, it
    // copies 2 and leaves position at 10; the next call returns -1, the end. A read with max 0
    // before the end returns 0, which does not mean the end.
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 count = qMin(max, qint64(data_.size()) - position_);
        if (count <= 0)
            return position_ >= data_.size() ? -1 : 0;
        memcpy(out, data_.constData() + position_, size_t(count));
        position_ += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 position_ = 0;
};

// Other 3xx codes, such as 304, are not listed: sendAny turns them into a BadResponse failure.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

// Builds the whole form in memory and returns the boundary through the second parameter, because
// the Content-Type header must name the same one. A form without parts gives just the closing
// delimiter.
QByteArray multipartBody(const MultipartForm &form, QByteArray &boundary)
{
    boundary = "zorvane-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QByteArray out;
    for (const MultipartPart &part : form.parts) {
        out += "--" + boundary + "\r\n";
        QByteArray name = part.name.toUtf8();
        name.replace('"', "%22");
        out += "Content-Disposition: form-data; name=\"" + name + '"';
        if (part.fileName) {
            QByteArray file = part.fileName->toUtf8();
            // A quote would end the quoted file name early and a line break would end the header
            // line.
            file.replace('"', "%22").replace('\r', "").replace('\n', "");
            out += "; filename=\"" + file + '"';
        }
        out += "\r\n";
        QByteArray type = part.contentType;
        // Only a file gets a default type; a plain field without one is sent with no Content-Type
        // line.
        if (type.isEmpty() && part.fileName)
            type = "application/octet-stream";
        if (!type.isEmpty())
            out += "Content-Type: " + type + "\r\n";
        // The empty line ends the part's headers. The line break after the data belongs to the
        // next delimiter, so the data arrives unchanged even if it ends with a line break itself.
        out += "\r\n" + part.data + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace

HttpTransport::HttpTransport(QObject *parent)
    : QObject(parent)
    , manager_(new QNetworkAccessManager(this))
{
    // sendAny follows redirects itself, since it has to choose which headers go along.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // exchange still reads the reply after it has finished, and deletes it itself.
    manager_->setAutoDeleteReplies(false);
}

HttpTransport::~HttpTransport()
{
    // Must run here, while the members and the manager still exist: the resumed requests use both,
    // and the manager, a child object, is deleted only after this body.
    shutDown();
}

// Waits for a reply's `finished`, resumed from the event loop as QCoro's
// signal awaiter does, or at once by shutDown(): a queued resumption would
// be lost with the reply, which the manager deletes.
class HttpTransport::ReplyFinished
{
public:
    ReplyFinished(HttpTransport *transport, QNetworkReply *reply)
        : transport_(transport)
        , reply_(reply)
    {
    }
    // waiting_ holds the address of this object, so a copy or a move would leave the list pointing
    // at the wrong one.
    ReplyFinished(const ReplyFinished &) = delete;
    ReplyFinished &operator=(const ReplyFinished &) = delete;

    // The awaitable (QCoro copies what it awaits; this object stays put).
    struct Awaiter {
        ReplyFinished *wait;
        // A reply that has already finished is not waited for: its signal is past and would not
        // come again.
        bool await_ready() const { return wait->reply_->isFinished(); }
        void await_suspend(std::coroutine_handle<> waiting) { wait->suspend(waiting); }
        void await_resume() const {}
    };
    Awaiter operator co_await() { return Awaiter{this}; }

    // Aborts the reply and resumes the waiting request now.
    void cancel()
    {
        // Disconnected first, because abort() emits finished, which would queue a second
        // resumption of the same coroutine.
        QObject::disconnect(connection_);
        reply_->abort();
        resume();
    }

private:
    void suspend(std::coroutine_handle<> waiting)
    {
        waiting_ = waiting;
        transport_->waiting_.append(this);
        // With the reply as context the connection ends with it; queued, the coroutine does not
        // run on inside Qt's own emission of finished.
        connection_ = QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { resume(); },
                                       Qt::QueuedConnection);
    }

    void resume()
    {
        QObject::disconnect(connection_);
        transport_->waiting_.removeAll(this);
        // Must stay the last step. The coroutine may run to its end here and destroy this object
        // with its frame, so the handle is taken out and the list entry removed beforehand.
        std::exchange(waiting_, {}).resume();
    }

    HttpTransport *transport_;
    QNetworkReply *reply_;
    QMetaObject::Connection connection_;
    std::coroutine_handle<> waiting_;
};

void HttpTransport::shutDown()
{
    // Set before any request is resumed: one that goes on to another exchange then throws at its
    // start instead of joining the list again, so the loop below comes to an end. A second call
    // finds the list empty.
    shutDown_ = true;
    // Each resumed request ends with shutDownFailure.
    while (!waiting_.isEmpty())
        waiting_.first()->cancel();
}

// requestSent is the caller's knowledge: false when nothing was handed to Qt, true when the
// service may have the request.
TransportFailure HttpTransport::shutDownFailure(const HttpRequest &request, bool requestSent) const
{
    return TransportFailure(request, TransportFailure::Kind::Cancelled,
                            QStringLiteral("Requête interrompue : l’application ferme sa connexion au service."),
                            std::nullopt, nullptr, requestSent);
}

// Runs one request through the hooks in list order. A request hook that throws leaves fetch
// directly, without the error hooks, since only sendAny stands inside the try.
QCoro::Task<HttpResponse> HttpTransport::fetch(HttpRequest request)
{
    if (shutDown_)
        throw shutDownFailure(request, false);
    for (const RequestHook &hook : requestHooks_) {
        std::optional<HttpResponse> resolved = co_await hook(request);
        // An answer from a request hook ends the fetch: nothing is sent, and neither later request
        // hooks nor response hooks run.
        if (resolved)
            co_return std::move(*resolved);
    }

    // The failure is kept outside the handler because C++ allows no co_await inside a catch block,
    // and the error hooks are awaited.
    std::optional<TransportFailure> failure;
    std::optional<HttpResponse> response;
    try {
        response = co_await sendAny(request);
    } catch (const TransportFailure &f) {
        failure = f;
    }

    // Once shut down, the hooks' owner is going away: no hook runs.
    if (shutDown_) {
        if (failure)
            throw *failure;
        // An answer did arrive but is dropped, so the failure says that the request was sent.
        throw shutDownFailure(request, true);
    }
    if (response) {
        for (const ResponseHook &hook : responseHooks_)
            hook(request, *response);
        co_return std::move(*response);
    }

    // Each hook sees the failure as the one before left it. Resolve must carry a response, which
    // is returned without passing the response hooks; Reject skips the remaining hooks; after
    // another action the next hook has its turn.
    for (const ErrorHook &hook : errorHooks_) {
        ErrorStep step = co_await hook(*failure);
        if (step.action == ErrorStep::Action::Resolve)
            co_return std::move(*step.response);
        if (step.failure)
            failure = std::move(*step.failure);
        if (step.action == ErrorStep::Action::Reject)
            break;
    }
    throw *failure;
}

// For plain reads outside the session: no hook adds or checks anything, so a request with a
// session header, a body or another method than GET or HEAD is refused before it is sent.
QCoro::Task<HttpResponse> HttpTransport::sendOnce(HttpRequest request)
{
    const QByteArray method = request.method.toUpper();
    bool carriesSession = false;
    for (const char *name : {"Authorization", "X-Zorvane-Mfa-Trust", "X-Zorvane-Account", "Cookie", "Idempotency-Key"})
        carriesSession = carriesSession || headerValue(request.headers, name).has_value();
    if ((method != "GET" && method != "HEAD") || carriesSession || request.body || request.multipart) {
        throw TransportFailure(request, TransportFailure::Kind::Unknown,
                               QStringLiteral("Cette demande n’a pas été envoyée."));
    }
    co_return co_await sendAny(std::move(request));
}

// Returns only 2xx answers, decoded if JSON was asked for; other final answers are thrown as
// BadResponse with the answer attached.
QCoro::Task<HttpResponse> HttpTransport::sendAny(HttpRequest request)
{
    QUrl url = request.url();
    if (!url.isValid())
        throw TransportFailure(request, TransportFailure::Kind::Unknown, QStringLiteral("Adresse de requête invalide."));
    // A copy, so that headers dropped on a redirect stay in the request that a failure carries.
    HttpHeaders headers = request.headers;
    // A write is never followed, since following it would mean sending it again.
    const bool follow = request.followRedirects && !request.isMutating();
    for (int hop = 0;; ++hop) {
        HttpResponse response = co_await exchange(request, url, headers);
        response.url = url;
        const std::optional<QByteArray> location = headerValue(response.headers, "Location");
        // If maxRedirects were 3, the hops 0 to 2 could be followed, making four exchanges at
        // most; a redirect answered to the fourth falls through and is thrown as an error answer.
        if (follow && isRedirect(response.statusCode) && location && hop < maxRedirects) {
            const QUrl target = url.resolved(QUrl::fromEncoded(*location));
            // Going from https to http is refused, and the redirect answer itself becomes the
            // failure.
            const bool downgrade = url.scheme() == u"https" && target.scheme() != u"https";
            if (target.isValid() && !downgrade && (target.scheme() == u"http" || target.scheme() == u"https")) {
                // Another origin never sees the session or its secrets.
                if (!sameOrigin(url, target)) {
                    // Removed from the running copy, so they stay away even if a later hop leads
                    // back to the first origin.
                    for (const char *name : {"Authorization", "X-Zorvane-Mfa-Trust", "X-Zorvane-Account", "Cookie"})
                        removeHeader(headers, name);
                }
                url = target;
                continue;
            }
        }
        if (response.statusCode >= 200 && response.statusCode < 300) {
            // An empty body, as with 204, is no error: data just keeps its default.
            if (request.responseType == ResponseType::Json && !response.rawBody.trimmed().isEmpty()) {
                QString error;
                auto decoded = OrderedJson::parse(response.rawBody, &error);
                if (!decoded) {
                    // The service has answered, so the failure counts as sent and keeps the raw
                    // answer.
                    throw TransportFailure(request, TransportFailure::Kind::BadResponse,
                                           QStringLiteral("Réponse du service illisible."), response, nullptr, true);
                }
                response.data = std::move(*decoded);
            }
            co_return response;
        }
        // An error answer is decoded whatever was asked: a refused download
        // carries the service's JSON error like any other request (its code
        // decides a session renewal, its text what the user reads).
        if (!response.rawBody.trimmed().isEmpty()) {
            auto decoded = OrderedJson::parse(response.rawBody);
            // A text that is not JSON, such as a gateway's HTML page, is kept as a JSON string.
            response.data = decoded ? std::move(*decoded) : OrderedJson(QString::fromUtf8(response.rawBody));
        }
        // Read beforehand, because the response is moved within the same call and C++ leaves the
        // order of its arguments open.
        const int status = response.statusCode;
        throw TransportFailure(request, TransportFailure::Kind::BadResponse,
                               QStringLiteral("Réponse HTTP %1 du service.").arg(status), std::move(response), nullptr, true);
    }
}

// Makes one round trip and returns an answer of whatever status; it throws only when no usable
// answer came. request is a reference into sendAny's frame, which lives on while it awaits.
QCoro::Task<HttpResponse> HttpTransport::exchange(const HttpRequest &request, QUrl url, HttpHeaders headers)
{
    if (shutDown_)
        throw shutDownFailure(request, false);
    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Together with the next line this keeps the cache out: answers are neither taken from it nor
    // stored there.
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QByteArray body;
    if (request.multipart) {
        QByteArray boundary;
        body = multipartBody(*request.multipart, boundary);
        setHeader(headers, "Content-Type", "multipart/form-data; boundary=" + boundary);
    } else if (request.body) {
        body = request.body->serialize();
    }
    for (const auto &h : headers)
        networkRequest.setRawHeader(h.first, h.second);

    QNetworkReply *reply = nullptr;
    if (request.isMutating()) {
        // Sent from a body that cannot be rewound: never twice.
        auto *device = new OneShotBody(body);
        // A sequential device has no size Qt could ask for, so the length is given here.
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
        // Otherwise Qt would gather a sequential body in a buffer of its own, which can be
        // rewound, and the one-time body would lose its effect.
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        reply = manager_->sendCustomRequest(networkRequest, request.method, device);
        // Qt reads from the device while it sends, so the device has to live as long as the reply.
        device->setParent(reply);
    } else {
        reply = manager_->sendCustomRequest(networkRequest, request.method);
    }

    enum class Timeout { None, Connect, Send, Receive };
    struct State {
        bool sent = false;
        bool uploading = false;
        bool tooLarge = false;
        Timeout timedOut = Timeout::None;
    };
    // Shared by the handlers below and by the checks after the wait, which use it to tell why a
    // reply was aborted.
    auto state = std::make_shared<State>();
    QPointer<QNetworkReply> guard(reply);

    auto *connectTimer = new QTimer(reply);
    auto *sendTimer = new QTimer(reply);
    auto *receiveTimer = new QTimer(reply);
    for (QTimer *t : {connectTimer, sendTimer, receiveTimer})
        t->setSingleShot(true);
    connectTimer->setInterval(request.connectTimeout.value_or(connectTimeout));
    receiveTimer->setInterval(request.receiveTimeout.value_or(receiveTimeout));
    // Without a limit in either place the upload may take as long as it needs.
    const auto sendLimit = request.sendTimeout ? request.sendTimeout : sendTimeout;
    if (sendLimit)
        sendTimer->setInterval(*sendLimit);

    // Records the reason before aborting, because an aborted reply reports just
    // OperationCanceledError. The first time-out wins.
    auto expire = [state, guard](Timeout which) {
        if (!guard || guard->isFinished() || state->timedOut != Timeout::None)
            return;
        state->timedOut = which;
        guard->abort();
    };
    connect(connectTimer, &QTimer::timeout, reply, [expire] { expire(Timeout::Connect); });
    connect(sendTimer, &QTimer::timeout, reply, [expire] { expire(Timeout::Send); });
    connect(receiveTimer, &QTimer::timeout, reply, [expire] { expire(Timeout::Receive); });
    // The first bytes going out prove the connection, so its timer stops. The send timer starts
    // once and is not restarted, so it limits the whole upload.
    connect(reply, &QNetworkReply::uploadProgress, reply, [=](qint64 bytesSent, qint64) {
        if (bytesSent <= 0 || state->sent)
            return;
        connectTimer->stop();
        if (!state->uploading) {
            state->uploading = true;
            if (sendLimit)
                sendTimer->start();
        }
    });
    // Runs again for each arriving part and restarts the receive timer, which thus limits silence
    // and not the whole download. With 30 s, a part at 25 s moves the deadline to 55 s.
    auto sent = [=] {
        state->sent = true;
        connectTimer->stop();
        sendTimer->stop();
        receiveTimer->start();
    };
    connect(reply, &QNetworkReply::requestSent, reply, sent);
    // An answer arriving says the request went out as well.
    connect(reply, &QNetworkReply::metaDataChanged, reply, sent);
    connect(reply, &QNetworkReply::readyRead, reply, sent);
    if (const std::optional<qint64> limit = request.maxResponseBytes) {
        // Checked on the announced length and on every arriving part, so a
        // long body is never gathered in memory.
        auto refuse = [state, guard](qint64 size, qint64 max) {
            // The limit itself is allowed: with 1000, a size of 1000 passes and 1001 aborts.
            if (size <= max || !guard || guard->isFinished() || state->tooLarge)
                return;
            state->tooLarge = true;
            guard->abort();
        };
        connect(reply, &QNetworkReply::metaDataChanged, reply, [=] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // An answer that announces no length is measured by the progress check alone.
            if (length.isValid())
                refuse(length.toLongLong(), *limit);
        });
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [=](qint64 bytesReceived, qint64) { refuse(bytesReceived, *limit); });
    }
    connectTimer->start();
    // A write without a body gives no sign of its sending (Qt reports no
    // progress and no `requestSent` for it before the end): it leaves as
    // soon as a connection is there, so its answer is waited for from the
    // start, and a time-out of its connection may have come after it left.
    const bool unseenSending = request.isMutating() && body.isEmpty();
    if (unseenSending)
        receiveTimer->start();

    // A named local, since waiting_ points to it for as long as the coroutine is suspended.
    ReplyFinished finished(this, reply);
    co_await finished;
    for (QTimer *t : {connectTimer, sendTimer, receiveTimer})
        t->stop();
    // Takes effect only back in the event loop. The rest of this function may use the reply
    // because it does not suspend again.
    reply->deleteLater();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Errors that come with a complete answer (4xx, 5xx) are answers. Qt
    // reports a 307/308 to a body it cannot rewind as ContentReSendError:
    // that too is the answer, since redirects are never followed here.
    const bool redirectAnswer = statusAttribute.isValid() && isRedirect(statusAttribute.toInt());
    // Qt's codes below ContentAccessDenied are network and proxy errors. A 404 gives
    // ContentNotFoundError, which lies above, and is returned as an answer; a refused connection
    // lies below and is thrown.
    const bool transportError = error != QNetworkReply::NoError
        && (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure
            || (error == QNetworkReply::ContentReSendError && !redirectAnswer));

    // The network thread reports progress through queued signals: a payment
    // cancelled at shut-down may already be with the service while none of
    // them has arrived yet, so a mutating request handed to Qt counts as sent.
    if (shutDown_)
        throw shutDownFailure(request, request.isMutating() || state->sent || state->uploading
                                           || statusAttribute.isValid());
    // This check and the time-outs come before the general error check, which would report their
    // aborts as a plain cancellation.
    if (state->tooLarge)
        throw TransportFailure(request, TransportFailure::Kind::BadResponse,
                               QStringLiteral("Réponse du service trop volumineuse."), std::nullopt, nullptr, true);
    if (state->timedOut != Timeout::None) {
        switch (state->timedOut) {
        case Timeout::Connect:
            throw TransportFailure(request, TransportFailure::Kind::ConnectionTimeout,
                                   QStringLiteral("Délai de connexion au service dépassé."), std::nullopt, nullptr,
                                   state->uploading || unseenSending);
        case Timeout::Send:
            throw TransportFailure(request, TransportFailure::Kind::SendTimeout,
                                   QStringLiteral("Délai d’envoi dépassé."), std::nullopt, nullptr, true);
        // Only Receive gets here, as None is ruled out above.
        default:
            throw TransportFailure(request, TransportFailure::Kind::ReceiveTimeout,
                                   QStringLiteral("Délai de réponse du service dépassé."), std::nullopt, nullptr, true);
        }
    }
    // A status alone is not enough: if the connection breaks in the middle of the body, the
    // partial answer is dropped and the failure counts as possibly arrived.
    if (!statusAttribute.isValid() || transportError) {
        // No complete answer: the connection failed, or closed mid-answer.
        const bool mayHaveArrived = state->sent || state->uploading || statusAttribute.isValid()
            || error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ContentReSendError;
        // The kind and mayHaveArrived are separate: a connection closed by the service stays a
        // ConnectionError but is marked as possibly arrived, while a refused one with no sign of
        // sending is not.
        TransportFailure::Kind kind = TransportFailure::Kind::ConnectionError;
        QString message = QStringLiteral("Connexion au service impossible.");
        if (error == QNetworkReply::OperationCanceledError) {
            kind = TransportFailure::Kind::Cancelled;
            message = QStringLiteral("Requête annulée.");
        } else if (error == QNetworkReply::TimeoutError) {
            kind = TransportFailure::Kind::ReceiveTimeout;
            message = QStringLiteral("Délai de réponse du service dépassé.");
        } else if (mayHaveArrived) {
            message = QStringLiteral("Connexion interrompue avant la réponse du service.");
        }
        throw TransportFailure(request, kind, message, std::nullopt, nullptr, mayHaveArrived);
    }

    HttpResponse response;
    response.statusCode = statusAttribute.toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append({pair.first, pair.second});
    // Nothing has read from the reply before, so this takes the whole body; sendAny decodes it.
    response.rawBody = reply->readAll();
    co_return response;
}
