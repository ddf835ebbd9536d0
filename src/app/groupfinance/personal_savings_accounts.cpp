/*
 * Filters account rows down to those a user can spend from, by exact tests on each row's JSON
 * fields.
 */
#include "groupfinance/personal_savings_accounts.h"

#include "client/json/ordered_json.h"

namespace {

bool isText(const OrderedJson &row, QStringView key, QStringView expected)
{
    const OrderedJson *value = row.find(key);
    return value && value->isString() && value->toString() == expected;
}

bool isTrue(const OrderedJson *value)
{
    return value && value->isBool() && value->toBool();
}

// Missing fields count differently: without the ownership flag a row can still pass, but without
// `permissions` or its `spend` it is refused.
bool passes(const OrderedJson &row, const QString &userId)
{
    if (!row.isObject() || !isText(row, u"product", u"money") || !isText(row, u"holder_type", u"user")
        || !isText(row, u"holder_id", userId) || isTrue(row.find(u"is_zorvane_owned"))
        || !isText(row, u"status", u"active"))
        return false;
    const OrderedJson *permissions = row.find(u"permissions");
    return permissions && permissions->isObject() && isTrue(permissions->find(u"spend"));
}

} // namespace

QList<OrderedJson> personalSavingsAccounts(const QList<OrderedJson> &accounts, const QString &userId)
{
    QList<OrderedJson> kept;
    // An empty id would otherwise match rows whose holder_id is an empty text.
    if (userId.isEmpty())
        return kept;
    for (const OrderedJson &row : accounts) {
        if (passes(row, userId))
            kept.append(row);
    }
    return kept;
}
