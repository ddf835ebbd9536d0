#pragma once

// The HTTP client's own part: its send verbs, its transport, the session's
// store (which holds the bearer) and the three hooks every request passes.
// A private header of the client library (cmake/Zorvane.cmake), off the
// app's include path: what sends and what holds the bearer is declared
// nowhere a file of the app can read, so no file of the app can name it,
// not even through a template argument. The app reads through WalletReader
// and writes through WriteDoor.

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class HttpTransport;
class OperationOutcomeHooks;
class SessionStore;

class HttpClientPrivate
{
public:
    static HttpClientPrivate &of(HttpClient &http) { return *http.d_; }
    static const HttpClientPrivate &of(const HttpClient &http) { return *http.d_; }

    ~HttpClientPrivate();

    // The writes, and a prepared request sent through the hooks (a changed
    // copy of a request, a replay; no offline guard). Only the client
    // library sends them: what an answer to a write means is read there.
    QCoro::Task<std::optional<QString>> getToken();
    QCoro::Task<HttpResponse> post(QString path, std::optional<OrderedJson> data = std::nullopt,
                                   RequestOptions options = {});
    QCoro::Task<HttpResponse> put(QString path, std::optional<OrderedJson> data = std::nullopt,
                                  RequestOptions options = {});
    QCoro::Task<HttpResponse> deleteRequest(QString path, RequestOptions options = {});
    QCoro::Task<HttpResponse> postForActor(QString path, QString actorId,
                                           std::optional<OrderedJson> data = std::nullopt);
    QCoro::Task<HttpResponse> fetch(HttpRequest request);

    SessionStore &sessionStore() const { return *session_; }

private:
    friend class HttpClient;
    explicit HttpClientPrivate(HttpClient &client);

    enum class SessionRenewal { Refreshed, Rejected, Unavailable, NotAttempted };
    struct PendingRotation;

    QString baseUrl() const;
    qint64 sessionEpoch() const;
    bool isOffline() const;

    QCoro::Task<HttpResponse> get(QString path, OrderedJson queryParameters, RequestOptions options);
    QCoro::Task<void> signOut();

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

    HttpClient &client_;
    HttpTransport *transport_ = nullptr;
    SessionStore *session_ = nullptr;
    OperationOutcomeHooks *outcomeHooks_ = nullptr;
    std::unique_ptr<OperationOutcomeHooks> defaultOutcomeHooks_;
    bool initialised_ = false;
    QString baseUrl_;

    std::optional<QString> boundBusinessAccount_;
    qint64 boundContextVersion_ = 0;
    bool accountContextPending_ = false;
    HttpClient::OfflineReader offlineReader_;
    quint64 offlineReaderId_ = 0;
    quint64 requestCounter_ = 0;

    std::shared_ptr<PendingRotation> pendingRotation_;
    std::map<quint64, HttpClient::RevocationListener> revocationListeners_;
    quint64 nextListenerId_ = 0;
};
