/*
 * Builds signed update manifests and serves them to an update service in two ways. SigningKey
 * signs the payload bytes, and UpdateFixture nests them from release entry to payload to signed
 * envelope. Checker ties a key, a served text and a clock to one AppUpdateService, whose callbacks
 * read Checker's fields at call time, so a test changes a field and checks again without
 * rebuilding the service. CannedHttpServer stands apart from Checker and puts raw response bytes
 * on a real loopback socket. Set its response before the first request arrives.
 */
#pragma once

// Update manifests signed in the test with an Ed25519 key pair made here,
// and a loopback HTTP server that answers one canned response per request
// (for chunked bodies and redirects the fake wallet service does not make).

#include "foundation/support/app_update_service.h"
#include "support/task_runner.h"

#include <openssl/evp.h>

#include <QCoroTimer>
#include <QTimer>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

class SigningKey
{
public:
    // Each object generates its own pair, so a manifest signed by one SigningKey does not verify
    // under another's public key. The context serves generation alone, while key_ holds the result
    // until the destructor frees it.
    SigningKey()
    {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key_);
        EVP_PKEY_CTX_free(ctx);
    }
    ~SigningKey() { EVP_PKEY_free(key_); }
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    QByteArray publicKey() const
    {
        QByteArray out(32, '\0');
        // Ed25519 raw public keys are 32 bytes. The size argument goes in as the buffer's capacity
        // and comes back as the length written.
        size_t size = 32;
        EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char *>(out.data()), &size);
        return out;
    }
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }

    QByteArray sign(const QByteArray &message) const
    {
        QByteArray out(64, '\0');
        size_t size = 64;
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        // The digest arguments stay null because Ed25519 does its own hashing. For the same reason
        // the message goes through the one-shot EVP_DigestSign and not through update calls.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(out.data()), &size,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(ctx);
        return out;
    }

private:
    EVP_PKEY *key_ = nullptr;
};

namespace UpdateFixture {

// The platform entry of a good release.
inline QJsonObject entry(const QString &version = QStringLiteral("2.5.0"), qint64 build = 121)
{
    return QJsonObject{{"version", version},
                       {"build", build},
                       {"sha256", QString(64, u'a')},
                       {"size", 1048576},
                       {"notes", "  Paiements plus rapides.  "},
                       {"url", "https://zorvane.cd/telechargements/releases/" + version + "/Zorvane-Setup-" + version + ".exe"}};
}

inline QByteArray payload(const QJsonObject &windowsEntry, int schema = 1)
{
    return QJsonDocument(QJsonObject{{"schema", schema}, {"releases", QJsonObject{{"windows", windowsEntry}}}})
        .toJson(QJsonDocument::Compact);
}

inline QString manifest(const SigningKey &key, const QByteArray &payloadBytes)
{
    // The signature covers the decoded payload bytes, not their Base64 text, so a verifier has to
    // decode the payload first and check exactly those bytes.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"payload", QString::fromLatin1(payloadBytes.toBase64())},
                                                       {"signature", QString::fromLatin1(key.sign(payloadBytes).toBase64())}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace UpdateFixture

// Answers every request with `response`, then closes; keeps the request heads.
class CannedHttpServer : public QTcpServer
{
public:
    QByteArray response;
    QList<QByteArray> requests;

    CannedHttpServer()
    {
        // No port is given, so the system picks a free one. url() reads it back through
        // serverPort().
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request head may arrive over several readyRead signals. The pieces gather
                    // per socket until the blank line that ends the head, and nothing is answered
                    // before it.
                    QByteArray &head = heads_[socket];
                    head += socket->readAll();
                    if (!head.contains("\r\n\r\n"))
                        return;
                    requests.append(head);
                    socket->write(response);
                    // disconnectFromHost() lets the pending response bytes go out before it
                    // closes, which an abort would not do.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString &path = QStringLiteral("/telechargements/latest.json")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    // A 200 whose body comes in chunks of 1000 bytes, with no length.
    static QByteArray chunked(const QByteArray &body)
    {
        QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                         "Connection: close\r\n\r\n";
        for (qsizetype at = 0; at < body.size(); at += 1000) {
            // A body of 2500 bytes becomes parts of 1000, 1000 and 500 bytes, with the hexadecimal
            // sizes 3e8, 3e8 and 1f4. An empty body gives just the closing zero chunk.
            const QByteArray part = body.mid(at, 1000);
            out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
        }
        return out + "0\r\n\r\n";
    }

private:
    QHash<QTcpSocket *, QByteArray> heads_;
};

// A service over a scripted manifest and clock.
struct Checker {
    SigningKey key;
    QString served;
    int fetches = 0;
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    QString version = QStringLiteral("version: 2.4.0+120\n");
    // Declared last and so destroyed first, while the fields its callbacks reach through the
    // captured this still exist.
    std::unique_ptr<AppUpdateService> service;

    explicit Checker(PreferencesStore *prefs, UrlLauncher *launcher = nullptr, bool withKey = true)
    {
        AppUpdateService::Setup setup;
        setup.publicKey = withKey ? key.publicKeyBase64() : QString();
        setup.fetch = [this]() -> QCoro::Task<QString> {
            ++fetches;
            // The text is copied before the pause, so a test that changes served during a running
            // fetch affects the next fetch and not this one.
            const QString text = served;
            QTimer pause;
            pause.setSingleShot(true);
            // The 20 ms wait makes the fetch really suspend, so a check is still in flight when
            // control returns to the event loop.
            pause.start(20);
            co_await pause;
            co_return text;
        };
        setup.buildInfo = [this] { return AppBuildInfo::fromVersionText(version); };
        setup.clock = [this] { return now; };
        setup.preferences = prefs;
        setup.launcher = launcher;
        service = std::make_unique<AppUpdateService>(std::move(setup));
    }
    void serve(qint64 build, const QString &notes = QStringLiteral("  Paiements plus rapides.  "))
    {
        // Each call signs a new manifest with this object's key. The version stays 2.5.0, so the
        // build number and the notes are what tell two served releases apart.
        QJsonObject e = UpdateFixture::entry(QStringLiteral("2.5.0"), build);
        e.insert("notes", notes);
        served = UpdateFixture::manifest(key, UpdateFixture::payload(e));
    }
    std::optional<AppRelease> manual() { return runTask(service->check()); }
    std::optional<AppRelease> automatic() { return runTask(service->checkAutomatically()); }
};

