#pragma once

// A loopback relay in front of the sandbox that, once armed, lets a
// request matching a path reach the service and then closes the client's
// connection as soon as the service starts answering: the service has
// carried the request out, the client never reads the answer. It keeps the
// request line of every request that went through ("GET /zorvane/api/…"),
// and the idempotency key each was sent under.

#include <QByteArray>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

class DroppingProxy : public QTcpServer
{
    Q_OBJECT
public:
    explicit DroppingProxy(quint16 upstreamPort, QObject *parent = nullptr);

    bool start();
    QString baseUrl() const; // http://127.0.0.1:PORT/zorvane/api

    void dropAnswerOnce(QByteArray requestLineFragment) { armed_ = {std::move(requestLineFragment)}; }
    // Each fragment drops the answer of the first request that holds it.
    void dropAnswersOnce(QList<QByteArray> requestLineFragments) { armed_ = std::move(requestLineFragments); }
    int dropped() const { return dropped_; }
    const QList<QByteArray> &requestLines() const { return requestLines_; }
    // The key (its `Idempotency-Key` header, else its body's
    // `idempotency_key`; empty when none) of every request that went
    // through whose request line holds `requestLineFragment`, in order.
    QList<QByteArray> keysOf(const QByteArray &requestLineFragment) const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    quint16 upstreamPort_;
    QList<QByteArray> armed_;
    QList<QByteArray> requestLines_;
    // Every request as it went through: its request line and its bytes.
    struct Seen {
        QByteArray line;
        QByteArray bytes;
    };
    QList<Seen> seen_;
    int dropped_ = 0;
};
