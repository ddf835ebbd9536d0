#pragma once

// The real sandbox program, run by a test: its own temporary data folder,
// a free port on 127.0.0.1, every console line kept.

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class SandboxProcess : public QObject
{
    Q_OBJECT
public:
    explicit SandboxProcess(QObject *parent = nullptr);
    ~SandboxProcess() override;

    // Starts the program (extra arguments appended) and waits until it
    // listens. The data folder stays the same across restarts.
    bool start(const QStringList &extraArguments = {});
    void stop();
    bool isRunning() const;

    quint16 port() const { return port_; }
    QString dataFolder() const { return data_.path(); }
    // http://127.0.0.1:PORT/zorvane/api
    QString baseUrl() const;
    const QStringList &lines() const { return lines_; }
    // The last second-factor code printed for this e-mail address.
    std::optional<QString> lastCode(const QString &email) const;

    // Plain HTTP calls for contract checks, beside the client library.
    struct Answer {
        int status = 0;
        QByteArray body;
        QJsonObject json() const;
    };
    Answer request(const QByteArray &method, const QString &path, const QByteArray &body = {},
                   const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // Sends raw bytes on a fresh connection and returns what came back
    // until the service closed it (or the time ran out).
    QByteArray raw(const QByteArray &bytes, int timeoutMs = 10000);
    // Sends each request on one kept-alive connection after the answer of
    // the one before has fully arrived; the answers, in order.
    QList<QByteArray> rawInTurn(const QList<QByteArray> &requests, int timeoutMs = 10000);

private:
    void readOutput();

    QTemporaryDir data_;
    std::unique_ptr<QProcess> process_;
    QStringList lines_;
    QByteArray pending_;
    quint16 port_ = 0;
};
