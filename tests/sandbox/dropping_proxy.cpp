/*
 * Relays each connection to a port on the local host through a pair of sockets and notes the
 * requests on the way. Client bytes are cut at the request lines into seen_, then compared with
 * the armed fragments and passed on. A match sets a flag shared by the pair, and the next bytes
 * from the service then abort both sockets. All of this runs in socket signals, so an event loop
 * has to be running, and start() must come before baseUrl().
 */
#include "sandbox/dropping_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>

DroppingProxy::DroppingProxy(quint16 upstreamPort, QObject *parent)
    : QTcpServer(parent)
    , upstreamPort_(upstreamPort)
{
}

bool DroppingProxy::start()
{
    // Port 0 lets the system pick a free one, which serverPort() then reports.
    return listen(QHostAddress::LocalHost, 0);
}

QString DroppingProxy::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/zorvane/api").arg(serverPort());
}

QList<QByteArray> DroppingProxy::keysOf(const QByteArray &requestLineFragment) const
{
    static const QRegularExpression header(QStringLiteral("^idempotency-key:[ \\t]*(\\S+)[ \\t]*\r?$"),
                                           QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression member(QStringLiteral("\"idempotency_key\"\\s*:\\s*\"([^\"]+)\""));
    QList<QByteArray> keys;
    for (const Seen &request : seen_) {
        if (!request.line.contains(requestLineFragment))
            continue;
        const QString text = QString::fromUtf8(request.bytes);
        QRegularExpressionMatch found = header.match(text);
        if (!found.hasMatch())
            found = member.match(text);
        // A request without a key still adds an empty entry, so positions match the order of the
        // requests.
        keys.append(found.hasMatch() ? found.captured(1).toUtf8() : QByteArray());
    }
    return keys;
}

void DroppingProxy::incomingConnection(qintptr descriptor)
{
    auto *client = new QTcpSocket(this);
    if (!client->setSocketDescriptor(descriptor)) {
        delete client;
        return;
    }
    auto *upstream = new QTcpSocket(this);
    upstream->connectToHost(QHostAddress::LocalHost, upstreamPort_);
    // Shared because both handlers outlive this call and must see the same flag.
    auto swallow = std::make_shared<bool>(false);
    QPointer<QTcpSocket> clientGuard(client);
    QPointer<QTcpSocket> upstreamGuard(upstream);

    // The request of this connection being read (an index of seen_).
    auto reading = std::make_shared<qsizetype>(-1);
    connect(client, &QTcpSocket::readyRead, this, [this, client, upstream, swallow, reading] {
        const QByteArray data = client->readAll();
        static const QRegularExpression requestLine(
            QStringLiteral("^(?:GET|POST|PUT|PATCH|DELETE) \\S+ HTTP/1\\.[01]\r?$"), QRegularExpression::MultilineOption);
        // Latin-1 gives one character per byte, so the match positions are also offsets into
        // `data`.
        QRegularExpressionMatchIterator lines = requestLine.globalMatch(QString::fromLatin1(data));
        qsizetype from = 0;
        while (lines.hasNext()) {
            const QRegularExpressionMatch line = lines.next();
            // What comes before a new request line belongs to the previous request: with a line
            // found at 20, bytes 0 to 19 go there.
            if (*reading >= 0)
                seen_[*reading].bytes += data.mid(from, line.capturedStart(0) - from);
            from = line.capturedStart(0);
            requestLines_.append(line.captured(0).trimmed().toLatin1());
            seen_.append({requestLines_.last(), QByteArray()});
            *reading = seen_.size() - 1;
        }
        if (*reading >= 0)
            seen_[*reading].bytes += data.mid(from);
        for (qsizetype i = 0; i < armed_.size(); ++i) {
            if (data.contains(armed_.at(i))) {
                armed_.removeAt(i);
                *swallow = true;
                break;
            }
        }
        upstream->write(data);
    });
    connect(upstream, &QTcpSocket::readyRead, this, [this, client, upstream, swallow] {
        const QByteArray data = upstream->readAll();
        if (*swallow) {
            // The service has answered, so it has carried the request out.
            ++dropped_;
            client->abort();
            upstream->abort();
            return;
        }
        client->write(data);
    });
    // Runs when either side disconnects and may run twice; a guard turns null once its socket is
    // deleted.
    const auto close = [clientGuard, upstreamGuard] {
        if (clientGuard) {
            clientGuard->disconnectFromHost();
            clientGuard->deleteLater();
        }
        if (upstreamGuard) {
            upstreamGuard->disconnectFromHost();
            upstreamGuard->deleteLater();
        }
    };
    connect(client, &QTcpSocket::disconnected, this, close);
    connect(upstream, &QTcpSocket::disconnected, this, close);
}
