#pragma once

#include <QList>
#include <QString>

class OrderedJson;

// The money accounts a person may pay from with his own money in the
// group-finance pages: personal "money" accounts held by `userId` as a
// user, not owned by the platform, active, and open to spending. Values are
// compared exactly (texts case-sensitive, the boolean true only: the number
// 1 or the text "true" is not true). The rows are those of the money
// accounts holder, kept in their order.
QList<OrderedJson> personalSavingsAccounts(const QList<OrderedJson> &accounts, const QString &userId);
