#pragma once

#include "client/json/ordered_json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class WalletException;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Header look-ups are case-insensitive; a set replaces every earlier value.
std::optional<QByteArray> headerValue(const HttpHeaders &headers, QByteArrayView name);
void setHeader(HttpHeaders &headers, const QByteArray &name, const QByteArray &value);
void removeHeader(HttpHeaders &headers, QByteArrayView name);

// The tag written by the client on every mutating request that it reads
// into an operation outcome. Keys in this order when written as a map:
// request_id, actor_id, presentation_key, session_generation,
// outcome_scope_generation, business_account_id, business_context_version.
struct OperationContext {
    QString requestId; // microseconds since the epoch, "-", request counter
    std::optional<QString> actorId;
    std::optional<QString> presentationKey;
    qint64 sessionGeneration = 0;
    qint64 outcomeScopeGeneration = 0;
    std::optional<QString> businessAccountId;
    qint64 businessContextVersion = 0;

    OrderedJson toJson() const;
};

// The scope of the first sending of a request that is replayed once after a
// session renewal.
struct ReplayScope {
    qint64 sessionEpoch = 0;
    std::optional<QString> businessAccount;
    qint64 contextVersion = 0;
    qint64 outcomeScopeGeneration = 0;

    friend bool operator==(const ReplayScope &, const ReplayScope &) = default;
};

// Per-request values that never go on the wire. Callers set the first three;
// the others belong to the client.
struct RequestExtras {
    // Send only while this user is signed in and named by the token.
    std::optional<QString> expectedActorId;
    // Send only while this business account is the bound one.
    std::optional<QString> expectedBusinessAccount;
    // The caller reports the outcome itself.
    bool suppressOperationOutcome = false;
    // Anything else a caller wants to carry along with the request.
    QVariantMap custom;

    // The client's own values.
    bool refreshTransport = false; // session refresh/revocation: hooks leave it untouched
    std::optional<QString> presentationKey; // taken when the request is created
    std::optional<qint64> outcomeScopeGeneration;
    std::optional<qint64> operationContextVersion;
    std::optional<QString> businessAccount;
    std::optional<qint64> authSession; // session epoch taken before the token was read
    std::optional<OperationContext> operationContext;
    bool operationEmitted = false;
    std::optional<ReplayScope> replayScope;
};

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;
    QByteArray data;
    std::optional<QString> fileName; // a file part when present
    QByteArray contentType;          // empty: text/plain for fields, application/octet-stream for files
};

struct MultipartForm {
    QList<MultipartPart> parts;
};

enum class ResponseType {
    Json,  // decoded JSON (the default)
    Bytes, // raw bytes, for downloads
};

// What a caller may set on one request. Not an aggregate on purpose: the
// requests take it as a `= {}` default argument, and GCC 12 destroys an
// aggregate built that way twice when the call sits in a co_await statement.
struct RequestOptions {
    RequestOptions() {}

    RequestExtras extras;
    HttpHeaders headers;                  // extra headers, sent as given
    std::optional<MultipartForm> multipart; // replaces the JSON body
    ResponseType responseType = ResponseType::Json;
    // Only a GET may follow redirects (on by default there); a mutating
    // request never follows one, whatever is asked.
    std::optional<bool> followRedirects;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> connectTimeout;
    // The largest answer body accepted: a longer one (announced or arriving)
    // ends the exchange at once, unread, as a failure.
    std::optional<qint64> maxResponseBytes;
};

// A request as it passes the hooks.
struct HttpRequest {
    QByteArray method;  // "GET", "POST", "PUT", "DELETE"
    QString path;       // as given by the caller, below the base address; may hold a query
    OrderedJson queryParameters; // object of texts, numbers and booleans, or null
    std::optional<OrderedJson> body;
    std::optional<MultipartForm> multipart;
    HttpHeaders headers;
    RequestExtras extras;
    ResponseType responseType = ResponseType::Json;
    bool followRedirects = false;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<qint64> maxResponseBytes;
    QString baseUrl; // filled by the client

    bool isMutating() const;
    // The path without its query (the path as given when it has none).
    QString pathWithoutQuery() const;
    // Base text joined with the encoded path, plus the query parameters.
    QUrl url() const;
    // A body that cannot be sent a second time (multipart uploads).
    bool hasReusableBody() const { return !multipart.has_value(); }
};

// An answer of the service.
struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray rawBody;
    // Decoded JSON for a JSON request; for an answer that is not JSON, the
    // body as a text (error statuses) or null (empty body).
    OrderedJson data;
    // The address that gave this answer: the request's own, or the last
    // one a redirect led to. Empty for an answer no network gave.
    QUrl url;
};

// A failed request: the request, the answer when one came, a kind, a cause
// and a message. A refusal of the client itself has no answer and a
// WalletException as its cause.
class TransportFailure : public std::exception
{
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadResponse,
        Cancelled,
        ConnectionError,
        Unknown,
    };

    TransportFailure(HttpRequest request, Kind kind, QString message,
                     std::optional<HttpResponse> response = std::nullopt,
                     std::shared_ptr<const std::exception> cause = nullptr,
                     bool requestSent = false);

    // A refusal made by the client before anything was sent.
    static TransportFailure refusal(HttpRequest request, const WalletException &cause);

    const HttpRequest &request() const { return request_; }
    HttpRequest &request() { return request_; }
    const std::optional<HttpResponse> &response() const { return response_; }
    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }
    const std::shared_ptr<const std::exception> &cause() const { return cause_; }
    // The cause when it is a WalletException (the client's refusals and
    // renewal failures), else null.
    const WalletException *walletCause() const;
    // True once the request may have reached the service: a failure after
    // that point leaves the outcome open.
    bool requestSent() const { return requestSent_; }
    std::optional<int> statusCode() const;

    const char *what() const noexcept override { return what_.constData(); }

private:
    HttpRequest request_;
    Kind kind_;
    QString message_;
    std::optional<HttpResponse> response_;
    std::shared_ptr<const std::exception> cause_;
    bool requestSent_;
    QByteArray what_;
};
