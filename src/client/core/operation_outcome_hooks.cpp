/*
 * Gives each hook a neutral default, so a subclass overrides just the ones it needs.
 */
#include "operation_outcome_hooks.h"

#include "client/core/http_types.h"

OperationOutcomeHooks::~OperationOutcomeHooks() = default;

bool OperationOutcomeHooks::isOperation(const HttpRequest &) const
{
    return false;
}

void OperationOutcomeHooks::emitOperationOutcome(HttpRequest &, const HttpResponse *, const TransportFailure *)
{
}

qint64 OperationOutcomeHooks::outcomeScopeGeneration() const
{
    return 0;
}

std::optional<QString> OperationOutcomeHooks::currentPresentationKey() const
{
    return std::nullopt;
}

// Taken by value, the task lives in this coroutine's frame until its answer arrives.
QCoro::Task<HttpResponse> OperationOutcomeHooks::awaitUnderPresentationKey(QCoro::Task<HttpResponse> answer,
                                                                           std::optional<QString>)
{
    co_return co_await std::move(answer);
}
