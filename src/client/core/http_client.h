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
class HttpTransport;
class OperationOutcomeHooks;
class PreferencesStore;
class SecureStore;
class SessionStore;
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
    bool isInitialised() const { return initialised_; }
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
    const std::optional<QString> &boundBusinessAccount() const { return boundBusinessAccount_; }
    qint64 boundContextVersion() const { return boundContextVersion_; }
    bool accountContextPending() const { return accountContextPending_; }
    void setAccountContextPending(bool pending) { accountContextPending_ = pending; }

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
    // The writes, and a prepared request sent through the hooks (a changed
    // copy of a request, a replay; no offline guard). Only the client
    // library sends them: what an answer to a write means is read there.
    friend class WalletServiceBase;
    friend class FinancialIntentOperations;
    friend class AuthService;
    friend class NotificationsApiService;
    friend class WalletReader;
    friend struct HttpClientTestAccess;
    // The session's store, for the client library alone (session_store.h,
    // a private header of the library, declares it to its users).
    friend SessionStore &sessionStoreOf(const HttpClient &http);
    QCoro::Task<std::optional<QString>> getToken();
    QCoro::Task<HttpResponse> post(QString path, std::optional<OrderedJson> data = std::nullopt, RequestOptions options = {});
    QCoro::Task<HttpResponse> put(QString path, std::optional<OrderedJson> data = std::nullopt, RequestOptions options = {});
    QCoro::Task<HttpResponse> deleteRequest(QString path, RequestOptions options = {});
    QCoro::Task<HttpResponse> postForActor(QString path, QString actorId, std::optional<OrderedJson> data = std::nullopt);
    QCoro::Task<HttpResponse> fetch(HttpRequest request);

    enum class SessionRenewal { Refreshed, Rejected, Unavailable, NotAttempted };
    struct PendingRotation;

    HttpRequest makeRequest(QByteArray method, QString path, RequestOptions options) const;
    void requireOnlineMutation(const QByteArray &method, const QString &path) const;
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // The three hooks.
    QCoro::Task<void> requestHook(HttpRequest &request);
    void responseHook(HttpRequest &request, HttpResponse &response);
    QCoro::Task<HttpResponse> errorHook(TransportFailure failure);

    // Session renewal after a 401.
    bool isCurrentPasswordRejection(const TransportFailure &failure) const;
    bool sameApiOrigin(const QUrl &url) const;
    QCoro::Task<SessionRenewal> renewAfterRejection(const HttpRequest &request);
    QCoro::Task<SessionRenewal> rotateSession(qint64 epoch, QString sentToken, QString refreshToken);
    TransportFailure renewalError(const HttpRequest &request, bool reusableBody = true) const;
    QCoro::Task<void> revokeRejectedSession(const HttpRequest &request);
    static bool excludedFromRenewal(const QString &path);
    bool replayScopeDiffers(const HttpRequest &request) const;
    ReplayScope currentScope() const;
    void publish(HttpRequest &request, const HttpResponse *response, const TransportFailure *failure);
    HttpRequest refreshTransportRequest(const QString &path, const QString &refreshToken) const;

    HttpTransport *transport_ = nullptr;
    SessionStore *session_ = nullptr;
    OperationOutcomeHooks *outcomeHooks_ = nullptr;
    std::unique_ptr<OperationOutcomeHooks> defaultOutcomeHooks_;
    bool initialised_ = false;
    QString baseUrl_;

    std::optional<QString> boundBusinessAccount_;
    qint64 boundContextVersion_ = 0;
    bool accountContextPending_ = false;
    OfflineReader offlineReader_;
    quint64 offlineReaderId_ = 0;
    quint64 requestCounter_ = 0;

    std::shared_ptr<PendingRotation> pendingRotation_;
    std::map<quint64, RevocationListener> revocationListeners_;
    quint64 nextListenerId_ = 0;
};
