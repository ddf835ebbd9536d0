/*
 * Filters raw money-account rows down to those a user can spend from, then answers what a source
 * picker asks of that list: which account is selected, what each row displays and where an id
 * sits. The filter comes first; the other functions take the list as given and look only at its
 * texts.
 */
#include "foundation/groupfinance/personal_savings_accounts.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"

#include <QVariantMap>

namespace {

// A missing key or a value that is not text counts as a mismatch, the same as a different text.
bool isText(const OrderedJson &row, QStringView key, QStringView expected)
{
    const OrderedJson *value = row.find(key);
    return value && value->isString() && value->toString() == expected;
}

bool isTrue(const OrderedJson *value)
{
    return value && value->isBool() && value->toBool();
}

bool passes(const OrderedJson &row, const QString &userId)
{
    // An absent is_zorvane_owned does not exclude the row, because isTrue() of a null pointer is
    // false. The other fields must be present to match.
    if (!row.isObject() || !isText(row, u"product", u"money") || !isText(row, u"holder_type", u"user")
        || !isText(row, u"holder_id", userId) || isTrue(row.find(u"is_zorvane_owned"))
        || !isText(row, u"status", u"active"))
        return false;
    // Spending must be granted explicitly: without a permissions object, or without a true "spend"
    // in it, the row is dropped.
    const OrderedJson *permissions = row.find(u"permissions");
    return permissions && permissions->isObject() && isTrue(permissions->find(u"spend"));
}

} // namespace

QList<OrderedJson> personalSavingsAccounts(const QList<OrderedJson> &accounts, const QString &userId)
{
    QList<OrderedJson> kept;
    if (userId.isEmpty())
        return kept;
    for (const OrderedJson &row : accounts) {
        if (passes(row, userId))
            kept.append(row);
    }
    return kept;
}

QList<OrderedJson> personalSavingsAccounts(const MoneyAccountsProvider *accounts, const QString &userId)
{
    if (!accounts || userId.isEmpty())
        return {};
    return personalSavingsAccounts(accounts->accounts(), userId);
}

std::optional<QString> chosenPersonalAccount(const QList<OrderedJson> &accounts, const std::optional<QString> &chosen,
                                             const std::optional<QString> &active)
{
    // The choice is returned as is, without being looked up in the list.
    if (chosen)
        return chosen;
    for (const OrderedJson &account : accounts) {
        // With rows A and B, an active B gives B, while an active C matches nothing and the result
        // falls to A.
        if (active && account.value(u"account_id").scalarText() == *active)
            return active;
    }
    if (!accounts.isEmpty())
        return accounts.first().value(u"account_id").scalarText();
    return std::nullopt;
}

QVariantList personalAccountRows(const QList<OrderedJson> &accounts)
{
    QVariantList rows;
    for (const OrderedJson &account : accounts) {
        rows.append(QVariantMap{{QStringLiteral("accountId"), account.value(u"account_id").scalarText()},
                                {QStringLiteral("label"), account.value(u"label").scalarText() + QStringLiteral(" · ")
                                                              + ZorvaneAccountNumber::format(account.value(u"zorvane_account_number").scalarText())}});
    }
    return rows;
}

int personalAccountIndex(const QList<OrderedJson> &accounts, const std::optional<QString> &accountId)
{
    // Without an id the loop condition fails at once, so accountId is not dereferenced and the
    // result is -1.
    for (int i = 0; accountId && i < accounts.size(); ++i) {
        if (accounts.at(i).value(u"account_id").scalarText() == *accountId)
            return i;
    }
    return -1;
}
