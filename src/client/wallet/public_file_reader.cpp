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

// The read's end, awaited: a signal of its own (awaiting QTimer::timeout
// binds its private-signal tag to nothing, which the sanitizers report).
class PublicFileReadEnd : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void reached();
};

} // namespace

QCoro::Task<QByteArray> WalletReader::getPublicFile(QUrl address, qsizetype maxBytes, std::chrono::milliseconds limit,
                                                    QByteArray accept)
{
    using Kind = PublicFileFailure::Kind;
    QNetworkAccessManager &manager = publicFiles();
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("accept", accept);
    QPointer<QNetworkReply> reply = manager.get(request);

    struct State {
        std::optional<Kind> stop;
        QByteArray body;
    };
    auto state = std::make_shared<State>();
    // The end of the read: the reply's own end, or ours. Ours never aborts
    // the reply (an abort while the connection is still telling its own
    // error ends the same reply twice, which Qt warns of): the reply is let
    // go and deleted, which cuts its connection without a second end.
    QTimer ended;
    ended.setSingleShot(true);
    ended.setInterval(0);
    PublicFileReadEnd end;
    QObject::connect(&ended, &QTimer::timeout, &end, &PublicFileReadEnd::reached);
    QTimer deadline;
    deadline.setSingleShot(true);
    const auto stopWith = [reply, state, &ended](Kind why) {
        if (state->stop || !reply || reply->isFinished())
            return;
        state->stop = why;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->deleteLater();
        ended.start();
    };
    QObject::connect(reply, &QNetworkReply::finished, &ended, [&ended] { ended.start(); });
    QObject::connect(&deadline, &QTimer::timeout, &ended, [stopWith] { stopWith(Kind::TimedOut); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &ended, [reply, maxBytes, stopWith] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((status.isValid() && status.toInt() != 200) || (length.isValid() && length.toLongLong() > maxBytes))
            stopWith(Kind::Unavailable);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &ended, [reply, state, maxBytes, stopWith] {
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
        co_await qCoro(&end, &PublicFileReadEnd::reached);
    deadline.stop();
    // The connection goes with the attempt.
    manager.clearConnectionCache();
    if (state->stop)
        throw PublicFileFailure(*state->stop, QString());
    if (!reply)
        throw PublicFileFailure(Kind::Unavailable, QStringLiteral("no reply"));
    reply->deleteLater();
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

#include "public_file_reader.moc"
