/*
 * Normalises the text first and tests the compact form, which is also what is returned.
 */
#include "published_account_number.h"

#include "client/core/identifiers.h"

std::optional<QString> publishedZorvaneAccountNumber(const OrderedJson &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString number = ZorvaneAccountNumber::normalize(value.toString());
    if (ZorvaneAccountNumber::isCurrent(number))
        return number;
    // The length is tested as well as the alias form, so an alias of any other length is not
    // published.
    if (number.size() == 18 && ZorvaneAccountNumber::isLegacyAlias(number))
        return number;
    return std::nullopt;
}

std::optional<QString> publishedZorvaneAccountNumber(const QJsonValue &value)
{
    return publishedZorvaneAccountNumber(OrderedJson::fromQJson(value));
}
