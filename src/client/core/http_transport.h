#pragma once

#include "client/core/http_types.h"
#include "client/core/transport_limits.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// The HTTP facility under HttpClient: one long-lived QNetworkAccessManager,
// our own time-outs, manual redirects, one-shot bodies for mutating
// requests, and a chain of request, response and error hooks.
//
// Outside the client library it reads public documents only: `sendOnce`
// takes a GET or HEAD without the session's bearer and refuses anything
// else before sending; every other request is HttpClient's.
//
// Hook rules:
// - a request hook passes the request on (returns nothing), resolves it
//   (returns an answer: nothing is sent) or rejects it (throws a
//   TransportFailure: no later hook runs, error hooks included);
// - a response hook passes the answer on (returns) or rejects it (throws a
//   TransportFailure: no error hook runs);
// - an error hook passes the failure on (Next, possibly changed), resolves
//   it with an answer (Resolve) or rejects it (Reject: later error hooks
//   are skipped).
class HttpTransport : public QObject, public TransportLimits
{
    Q_OBJECT
public:
    struct ErrorStep {
        enum class Action { Next, Resolve, Reject };
        Action action = Action::Next;
        std::optional<HttpResponse> response; // Resolve
        std::optional<TransportFailure> failure; // Next/Reject with a changed failure

        static ErrorStep next() { return {}; }
        static ErrorStep resolve(HttpResponse response) { return {Action::Resolve, std::move(response), std::nullopt}; }
        static ErrorStep reject(TransportFailure failure) { return {Action::Reject, std::nullopt, std::move(failure)}; }
        static ErrorStep passOn(TransportFailure failure) { return {Action::Next, std::nullopt, std::move(failure)}; }
    };

    using RequestHook = std::function<QCoro::Task<std::optional<HttpResponse>>(HttpRequest &)>;
    using ResponseHook = std::function<void(HttpRequest &, HttpResponse &)>;
    using ErrorHook = std::function<QCoro::Task<ErrorStep>(TransportFailure &)>;

    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override;

    // A public read straight to the network, no hook: a GET or HEAD
    // carrying no Authorization, session or account header (anything else
    // is refused before sending). Throws TransportFailure for every
    // failure, a non-2xx answer included.
    QCoro::Task<HttpResponse> sendOnce(HttpRequest request);

    // Ends every request still waiting for the network with a Cancelled
    // failure (no hook runs) and refuses every later one. Called by the
    // owner before it goes away, and by the destructor: a waiting caller is
    // always resumed, never left suspended.
    void shutDown();
    bool isShutDown() const { return shutDown_; }

private:
    // The session's client alone sends through the hooks, and writes.
    friend class HttpClientPrivate;
    void addRequestHook(RequestHook hook) { requestHooks_.push_back(std::move(hook)); }
    void addResponseHook(ResponseHook hook) { responseHooks_.push_back(std::move(hook)); }
    void addErrorHook(ErrorHook hook) { errorHooks_.push_back(std::move(hook)); }
    // Through the hooks.
    QCoro::Task<HttpResponse> fetch(HttpRequest request);
    // Any request straight to the network, no hook.
    QCoro::Task<HttpResponse> sendAny(HttpRequest request);

    QCoro::Task<HttpResponse> exchange(const HttpRequest &request, QUrl url, HttpHeaders headers);

    TransportFailure shutDownFailure(const HttpRequest &request, bool requestSent) const;

    QNetworkAccessManager *manager_;
    class ReplyFinished;
    QList<ReplyFinished *> waiting_; // requests suspended until their reply finishes
    bool shutDown_ = false;
    std::vector<RequestHook> requestHooks_;
    std::vector<ResponseHook> responseHooks_;
    std::vector<ErrorHook> errorHooks_;
};
