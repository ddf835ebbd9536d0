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
    return listen(QHostAddress::LocalHost, 0);
}

QString DroppingProxy::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/zorvane/api").arg(serverPort());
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
    auto swallow = std::make_shared<bool>(false);
    QPointer<QTcpSocket> clientGuard(client);
    QPointer<QTcpSocket> upstreamGuard(upstream);

    connect(client, &QTcpSocket::readyRead, this, [this, client, upstream, swallow] {
        const QByteArray data = client->readAll();
        static const QRegularExpression requestLine(
            QStringLiteral("^(?:GET|POST|PUT|PATCH|DELETE) \\S+ HTTP/1\\.[01]\r?$"), QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator lines = requestLine.globalMatch(QString::fromLatin1(data));
        while (lines.hasNext())
            requestLines_.append(lines.next().captured(0).trimmed().toLatin1());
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
