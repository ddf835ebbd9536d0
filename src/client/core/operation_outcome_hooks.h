#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

struct HttpRequest;
struct HttpResponse;
class TransportFailure;

// What the HTTP client asks of the operation-outcome layer. The default
// classifies nothing, publishes nothing, stays at generation 0 and has no
// presentation key.
class OperationOutcomeHooks
{
public:
    virtual ~OperationOutcomeHooks();

    // Whether the request is an operation whose outcome is published;
    // decides whether the request hook tags it with an operation context.
    virtual bool isOperation(const HttpRequest &request) const;
    // Publishes the outcome of a request from its answer and/or failure.
    // Called only for requests that carry an operation context and whose
    // outcome was not published yet; sets extras.operationEmitted when it
    // publishes. Exceptions are swallowed by the caller.
    virtual void emitOperationOutcome(HttpRequest &request, const HttpResponse *response,
                                      const TransportFailure *failure);
    // The current outcome-scope generation.
    virtual qint64 outcomeScopeGeneration() const;
    // The presentation key of the code that is starting a request now; read
    // when the request is created, before any wait.
    virtual std::optional<QString> currentPresentationKey() const;
    // Awaits a request's answer so that the code awaiting the request
    // resumes with `presentationKey` (taken when the request was created) as
    // its current key. The default just awaits.
    virtual QCoro::Task<HttpResponse> awaitUnderPresentationKey(QCoro::Task<HttpResponse> answer,
                                                                std::optional<QString> presentationKey);
};
