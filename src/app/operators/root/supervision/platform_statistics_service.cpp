/*
 * Sends one GET for a period under the given user id, puts the answer through a check callers can
 * also run themselves, and either returns the whole body or throws.
 */
#include "platform_statistics_service.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"

PlatformStatisticsService::PlatformStatisticsService(HttpClient &http)
    : http_(http)
{
}

// Only the type of `generated_at` is tested here, so an empty text passes.
bool PlatformStatisticsService::valid(const OrderedJson &answer)
{
    return answer.isObject() && answer.value(u"success") == OrderedJson(true) && answer.value(u"period").isObject()
        && answer.value(u"generated_at").isString();
}

QCoro::Task<OrderedJson> PlatformStatisticsService::read(QString actorId, QString period)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    options.extras.suppressOperationOutcome = true;
    // Past 25 seconds the period counts as failed.
    options.receiveTimeout = std::chrono::seconds(25);
    options.sendTimeout = std::chrono::seconds(25);
    OrderedJson query = OrderedJson::object({{QStringLiteral("period"), OrderedJson(period)}});
    const HttpResponse response = co_await http_.get(QStringLiteral("/v1/root/platform-statistics"), std::move(query),
                                                     std::move(options));
    // Failures of the request itself leave through the co_await above; JsonFormatError therefore
    // means an answer arrived but did not have the needed shape.
    if (!valid(response.data))
        throw JsonFormatError(incomplete);
    OrderedJson answer = response.data;
    co_return answer;
}
