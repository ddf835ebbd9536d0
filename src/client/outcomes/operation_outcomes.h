#pragma once

#include "client/core/operation_outcome_hooks.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/outcomes/operation_outcome.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// The operation-outcome layer of the HTTP client: it classifies every
// mutating request, reads its answer (or failure) into one OperationOutcome
// and publishes it on `operationOutcomes`. It also holds the outcome-scope
// generation and hands the HTTP client the presentation key of the code
// that starts a request.
class OperationOutcomes : public QObject, public OperationOutcomeHooks
{
    Q_OBJECT
public:
    explicit OperationOutcomes(QObject *parent = nullptr);
    ~OperationOutcomes() override;

    // OperationOutcomeHooks
    bool isOperation(const HttpRequest &request) const override;
    // At most one outcome per request (the request's emitted flag); every
    // failure inside is swallowed and publishes nothing.
    void emitOperationOutcome(HttpRequest &request, const HttpResponse *response,
                              const TransportFailure *failure) override;
    qint64 outcomeScopeGeneration() const override { return outcomeScopeGeneration_; }
    std::optional<QString> currentPresentationKey() const override { return OperationFeedbackKey::current(); }
    QCoro::Task<HttpResponse> awaitUnderPresentationKey(QCoro::Task<HttpResponse> answer,
                                                        std::optional<QString> presentationKey) override;

    // Requests sent afterwards carry the new generation; listeners drop
    // outcomes of older generations.
    void invalidateOperationOutcomeScope() { ++outcomeScopeGeneration_; }

    // Runs `action` so that the mutating requests it sends carry `key` as
    // the presentation key of their outcomes. Returns the action's task.
    template <typename Action>
    static auto withOperationFeedbackKey(QString key, Action &&action)
    {
        return OperationFeedbackKey::with(std::move(key), std::forward<Action>(action));
    }

    struct Reading {
        OperationOutcome::Status status = OperationOutcome::Status::Uncertain;
        QString message;
    };
    // The reading of an answer already in hand, as for a POST of `path`
    // with `body`; nothing when that request is no operation. `httpStatus`
    // 0 means no answer status.
    static std::optional<Reading> describeOperationOutcome(const QString &path, const std::optional<OrderedJson> &body,
                                                           const OrderedJson &answer, int httpStatus);

Q_SIGNALS:
    // Delivered queued, after the request's hook has finished.
    void operationOutcomes(const OperationOutcome &outcome);

private:
    void publish(HttpRequest &request, const HttpResponse *response, const TransportFailure *failure);

    qint64 outcomeScopeGeneration_ = 0;
};
