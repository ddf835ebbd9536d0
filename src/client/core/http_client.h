#pragma once

#include "client/core/http_types.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class HttpClientPrivate;
class OperationOutcomeHooks;
class PreferencesStore;
class SecureStore;
class WalletException;

// The one client of the wallet service. One app-wide instance
// (HttpClient::instance()); tests make their own. Every request passes the
// request, response and error hooks: guards against the wrong session,
// actor or account, the session and account headers, the account-number
// check, operation outcomes and the single session renewal after a 401.
//
// All request operations complete with the service's answer or throw a
// TransportFailure; the client's own refusals are TransportFailures without
// answer whose cause is a WalletException.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    static HttpClient &instance();

    // The stores of the session (not owned). The app passes the platform's
    // secure store and its preferences before the first request; without
    // them the session lives in memory only.
    void setStorage(SecureStore *secureStore, PreferencesStore *preferences);

    // Configures the transport once; a second call does nothing.
    void init(const QString &baseUrl);
    bool isInitialised() const;
    // Throws std::logic_error before init.
    QString baseUrl() const;
    // How long a request waits for its answer when it names no time of its
    // own (30 s from init).
    void setDefaultReceiveTimeout(std::chrono::milliseconds timeout);

    // Reads. `path` is below the base address (it may hold a query). The
    // writes are the client library's own: the app writes through the one
    // door (WriteDoor) and reads a POST read step through WalletReader.
    QCoro::Task<HttpResponse> get(QString path, OrderedJson queryParameters = {}, RequestOptions options = {});

    // Guards and context.
    qint64 sessionEpoch() const;
    void bindBusinessAccount(std::optional<QString> accountId, qint64 contextVersion);
    const std::optional<QString> &boundBusinessAccount() const;
    qint64 boundContextVersion() const;
    bool accountContextPending() const;
    void setAccountContextPending(bool pending);

    // The offline reader: the client is offline only while one is installed
    // and returns true. Clearing with the id of an older reader does nothing.
    using OfflineReader = std::function<bool()>;
    quint64 setOfflineReader(OfflineReader reader);
    void clearOfflineReader(quint64 readerId);
    bool isOffline() const;

    static bool tokenActorMatches(QStringView token, QStringView actorId);

    // Session. The bearer itself never leaves the client library: what the
    // app may know of it is its id (the token's `jti`), to tell the
    // current session apart in a list of sessions.
    QCoro::Task<std::optional<QString>> currentSessionId();
    // The id (`jti`) a token names, text or number; none for another text.
    static std::optional<QString> tokenId(const QString &token);
    // The length of the kept bearer, for the diagnostics page.
    QCoro::Task<std::optional<qsizetype>> storedTokenLength();
    QCoro::Task<std::optional<QString>> getUserId();
    QCoro::Task<bool> isAuthenticated();
    QCoro::Task<void> saveToken(QString token, QString userId, std::optional<QString> refreshToken = std::nullopt);
    QCoro::Task<void> saveMfaTrust(QString token, QString expiresAt);
    QCoro::Task<std::optional<QString>> getMfaTrustToken();
    // Ends the session locally at once; completes when storage is cleaned.
    QCoro::Task<void> logout();
    // Tells the service, then ends the session locally.
    QCoro::Task<void> signOut();
    QCoro::Task<void> clearLocalPin();
    bool usesTemporarySession() const;

    // Called with the new epoch when a rejected session is revoked.
    using RevocationListener = std::function<void(qint64 epoch)>;
    quint64 addSessionRevocationListener(RevocationListener listener);
    void removeSessionRevocationListener(quint64 listenerId);

    // The operation-outcome layer (not owned); null restores the default
    // that classifies and publishes nothing.
    void setOperationOutcomeHooks(OperationOutcomeHooks *hooks);
    OperationOutcomeHooks &operationOutcomeHooks() const;

Q_SIGNALS:
    // Every sign-in and every local sign-out.
    void sessionEpochChanged(qint64 epoch);

private:
    // What sends, the transport and the session's store (its bearer) are
    // the client library's own, declared in a private header of the library
    // (http_client_private.h).
    friend class HttpClientPrivate;
    std::unique_ptr<HttpClientPrivate> d_;
};
