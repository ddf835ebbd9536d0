#include "write_door.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

PublicFileFailure::PublicFileFailure(Kind kind, QString detail)
    : std::runtime_error(detail.toStdString()), kind_(kind), detail_(std::move(detail))
{
}

namespace {

// The one manager of public files: no cookies or session of the wallet
// service ever reach it. It goes with the application.
QNetworkAccessManager &publicFiles()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

} // namespace

QCoro::Task<QByteArray> WalletReader::getPublicFile(QUrl address, qsizetype maxBytes, std::chrono::milliseconds limit,
                                                    QByteArray accept)
{
    using Kind = PublicFileFailure::Kind;
    QNetworkAccessManager &manager = publicFiles();
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("accept", accept);
    // One deadline, ours: a transfer time-out of Qt's besides would end the
    // same reply a second time.
    QPointer<QNetworkReply> reply = manager.get(request);

    struct State {
        std::optional<Kind> stop;
        QByteArray body;
        bool ended = false; // the reply reported its error or its end
    };
    auto state = std::make_shared<State>();
    QTimer deadline;
    deadline.setSingleShot(true);
    // The reply is cut once, and only while it runs: never after it told
    // an error of its own (it is finishing then) and never from inside one
    // of its signals (Qt may still be delivering that answer).
    const auto stopWith = [reply, state](Kind why) {
        if (state->stop)
            return;
        state->stop = why;
        QTimer::singleShot(0, reply, [reply, state] {
            if (reply && !state->ended && !reply->isFinished() && reply->error() == QNetworkReply::NoError)
                reply->abort();
        });
    };
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [state] { state->ended = true; });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state] { state->ended = true; });
    QObject::connect(&deadline, &QTimer::timeout, reply, [stopWith] { stopWith(Kind::TimedOut); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, stopWith] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((status.isValid() && status.toInt() != 200) || (length.isValid() && length.toLongLong() > maxBytes))
            stopWith(Kind::Unavailable);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, maxBytes, stopWith] {
        while (reply && !state->stop && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(4096);
            if (state->body.size() + chunk.size() > maxBytes) {
                stopWith(Kind::TooLarge);
                return;
            }
            state->body.append(chunk);
        }
    });
    deadline.start(limit);
    if (reply && !reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    deadline.stop();
    // The connection goes with the attempt.
    manager.clearConnectionCache();
    if (!reply)
        throw PublicFileFailure(Kind::Unavailable, QStringLiteral("no reply"));
    reply->deleteLater();
    if (state->stop)
        throw PublicFileFailure(*state->stop, reply->errorString());
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        throw PublicFileFailure(Kind::TimedOut, reply->errorString());
    // No answer of status 200 (no answer at all among them).
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        throw PublicFileFailure(Kind::Unavailable, reply->errorString());
    if (reply->error() != QNetworkReply::NoError)
        throw PublicFileFailure(Kind::Transport, reply->errorString());
    // What the last signal left unread.
    const QByteArray rest = reply->readAll();
    if (state->body.size() + rest.size() > maxBytes)
        throw PublicFileFailure(Kind::TooLarge, QString());
    QByteArray body = std::move(state->body);
    body.append(rest);
    co_return body;
}
