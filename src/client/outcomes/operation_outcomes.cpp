/*
 * Turns the end of a mutating request into one OperationOutcome and signals it. The hook
 * emitOperationOutcome guards publish, which takes the context stored with the request, gathers
 * the answer's maps through OperationReceipts, lets OperationOutcomeDescription decide status and
 * message, and then picks an operation id and a reference from the same maps. The presentation key
 * is told of the result before the signal is queued. describeOperationOutcome makes the same
 * reading of an answer already in hand, without signalling or touching any request state.
 */
#include "operation_outcomes.h"

#include "client/core/http_types.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/operation_spec.h"

#include <QDebug>
#include <QMetaObject>

#include <exception>

namespace {

// Returns the first text that survives the cleaning in outcomeText, so an empty or rejected value
// is passed over. With a first map holding ticket_id "T1", a second holding operation_id "O1" and
// the keys operation_id, ticket_id, the result is "T1".
std::optional<QString> firstUsable(const OperationReceipts::Maps &maps, std::initializer_list<QStringView> keys,
                                   int limit)
{
    // Maps first, then keys: an earlier map wins over an earlier key.
    for (const OrderedJson *map : maps) {
        for (QStringView key : keys) {
            if (std::optional<QString> text = OperationReceipts::outcomeText(*map, key, limit))
                return text;
        }
    }
    return std::nullopt;
}

} // namespace

OperationOutcomes::OperationOutcomes(QObject *parent)
    : QObject(parent)
{
    // Queued connections copy their arguments through Qt's meta-type system, which must know the
    // type.
    qRegisterMetaType<OperationOutcome>();
}

OperationOutcomes::~OperationOutcomes() = default;

bool OperationOutcomes::isOperation(const HttpRequest &request) const
{
    return OperationSpec::of(request).has_value();
}

void OperationOutcomes::emitOperationOutcome(HttpRequest &request, const HttpResponse *response,
                                             const TransportFailure *failure)
{
    try {
        publish(request, response, failure);
    } catch (const std::exception &error) {
        // The exception stops here because reporting an outcome must not change how the request
        // itself ends for its caller.
        qDebug() << "[OperationOutcome] Outcome not published:" << error.what();
    } catch (...) {
        qDebug() << "[OperationOutcome] Outcome not published";
    }
}

void OperationOutcomes::publish(HttpRequest &request, const HttpResponse *response, const TransportFailure *failure)
{
    const std::optional<OperationContext> &context = request.extras.operationContext;
    const std::optional<OperationSpec> spec = OperationSpec::of(request);
    if (!context || !spec)
        return;
    if (request.extras.operationEmitted)
        return;
    // Set before the reading starts, so a call that throws further down is not followed by a
    // second attempt. A request with an empty requestId is marked as well, though nothing is
    // published for it.
    request.extras.operationEmitted = true;
    if (context->requestId.isEmpty())
        return;

    // A failure can carry the service's answer, as with an error status. Reading it lets a stated
    // refusal be recognised, while transportError stays true below.
    if (!response && failure && failure->response())
        response = &*failure->response();
    const OperationReceipts::Maps maps = response ? OperationReceipts::outcomeMaps(response->data)
                                                  : OperationReceipts::Maps();
    const std::optional<int> status = response ? std::optional<int>(response->statusCode) : std::nullopt;
    const OperationOutcomeDescription description = OperationOutcomeDescription::describe(
        request.path, request.body, *spec, maps, status, failure != nullptr, request.method);

    const QString path = operationPathWithoutQuery(request.path);
    // The most specific proof wins: the ballot, then the agency transfer's own identifier on its
    // path, then the proven money receipt. The broad search over every map comes last, since it
    // may pick an identifier from a map that proves nothing.
    std::optional<QString> operationId = description.ballotId;
    if (!operationId && path == u"/v1/agency/transfer")
        operationId = firstUsable(maps, {u"agency_transfer_id"}, OperationReceipts::defaultTextLimit);
    if (!operationId && description.moneyReceipt)
        operationId = OperationReceipts::outcomeText(*description.moneyReceipt, u"operation_id",
                                                     OperationReceipts::referenceTextLimit);
    if (!operationId)
        operationId = firstUsable(maps,
                                  {u"operation_id", u"transaction_id", u"agency_transfer_id", u"transfer_id",
                                   u"ticket_id", u"request_id", u"payment_id"},
                                  OperationReceipts::referenceTextLimit);
    std::optional<QString> reference;
    if (description.moneyReceipt)
        reference = OperationReceipts::outcomeText(*description.moneyReceipt, u"reference",
                                                   OperationReceipts::referenceTextLimit);
    if (!reference)
        reference = firstUsable(maps, {u"reference", u"ticket_code", u"transaction_reference"},
                                OperationReceipts::referenceTextLimit);

    OperationOutcome::Fields f;
    f.requestId = context->requestId;
    f.presentationKey = context->presentationKey;
    f.actorId = context->actorId;
    f.sessionGeneration = context->sessionGeneration;
    // Taken from the request's context, not from this object's counter, so an outcome begun under
    // an older scope can still be recognised as such.
    f.outcomeScopeGeneration = context->outcomeScopeGeneration;
    f.businessAccountId = context->businessAccountId;
    f.businessContextVersion = context->businessContextVersion;
    f.method = QString::fromLatin1(request.method.toUpper());
    f.path = path;
    f.status = description.status;
    f.message = description.message;
    f.operationId = operationId;
    f.reference = reference;
    const OperationOutcome outcome(std::move(f));
    // The intent the notices are keyed by ends with an answer of the
    // service, and stays open while its result is not confirmed.
    if (context->presentationKey)
        OperationFeedbackKey::noteOutcome(*context->presentationKey,
                                          description.status != OperationOutcome::Status::Uncertain);

    // Listeners hear of it once the request's hook has returned.
    QMetaObject::invokeMethod(
        this, [this, outcome] { Q_EMIT operationOutcomes(outcome); }, Qt::QueuedConnection);
}

std::optional<OperationOutcomes::Reading> OperationOutcomes::describeOperationOutcome(
    const QString &path, const std::optional<OrderedJson> &body, const OrderedJson &answer, int httpStatus)
{
    const std::optional<OperationSpec> spec = OperationSpec::of("POST", path, body, false);
    if (!spec)
        return std::nullopt;
    const OperationReceipts::Maps maps = OperationReceipts::outcomeMaps(answer);
    const OperationOutcomeDescription description =
        OperationOutcomeDescription::describe(path, body, *spec, maps, httpStatus, false);
    return Reading{description.status, description.message};
}

QCoro::Task<HttpResponse> OperationOutcomes::awaitUnderPresentationKey(QCoro::Task<HttpResponse> answer,
                                                                       std::optional<QString> presentationKey)
{
    // Both parameters are taken by value, so they live in the coroutine frame and can be moved on
    // from there.
    auto carried = OperationFeedbackKey::carry(std::move(answer), std::move(presentationKey));
    co_return co_await std::move(carried);
}
