/*
 * Builds the small request and query objects shared by the group-finance calls and extracts a
 * displayable error from an answer.
 */
#include "group_finance_requests.h"

namespace GroupFinanceRequests {

RequestOptions forActor(const QString &actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    return options;
}

OrderedJson pageQuery(int offset, int limit)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    return query;
}

// A null `error` falls through to `message`, but an empty string is returned as it is. A value
// that is not a string comes back as its JSON text.
QString errorText(const OrderedJson &body, const QString &fallback)
{
    for (const QStringView key : {QStringView(u"error"), QStringView(u"message")}) {
        const OrderedJson *value = body.find(key);
        if (value && !value->isNull())
            return value->isString() ? value->toString() : QString::fromUtf8(value->serialize());
    }
    return fallback;
}

} // namespace GroupFinanceRequests
