#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class MoneyAccountsProvider;
class OrderedJson;

// The money accounts a person may pay from with his own money in the
// group-finance pages: personal "money" accounts held by `userId` as a
// user, not owned by the platform, active, and open to spending. Values are
// compared exactly (texts case-sensitive, the boolean true only: the number
// 1 or the text "true" is not true). The rows are those of the money
// accounts holder, kept in their order.
QList<OrderedJson> personalSavingsAccounts(const QList<OrderedJson> &accounts, const QString &userId);

// personalSavingsAccounts of the holder's rows; none without a holder or
// a user.
QList<OrderedJson> personalSavingsAccounts(const MoneyAccountsProvider *accounts, const QString &userId);

// The account a step pays from among a person's own `accounts`: the one he
// chose, else the active one when it is among them, else the first; none
// without accounts.
std::optional<QString> chosenPersonalAccount(const QList<OrderedJson> &accounts, const std::optional<QString> &chosen,
                                             const std::optional<QString> &active);
// The rows of a source picker: `accountId`, and `label` as "label · number".
QVariantList personalAccountRows(const QList<OrderedJson> &accounts);
// The position of `accountId` among `accounts`, or -1.
int personalAccountIndex(const QList<OrderedJson> &accounts, const std::optional<QString> &accountId);
