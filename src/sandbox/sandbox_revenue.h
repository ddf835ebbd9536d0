#pragma once

// What the enterprise revenue feature lends the others: the platform
// company's own accounts (the reserved slots 21–50), which root sees beside
// his own account, and what those accounts hold. The holdings are read from
// the ledger's pots of the accounts, once, by every page that shows them:
// the revenue accounts' overview and the company treasury give the same
// totals.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class SandboxStore;

namespace SandboxRevenue {

QJsonArray companyAccounts(SandboxStore &store);

// What the company accounts hold in one currency, in units: on the active
// accounts (available) and on the others, reserved or suspended, which
// nothing may spend yet (held).
struct Total {
    QString currency;
    qint64 available = 0;
    qint64 held = 0;
    qint64 balance() const { return available + held; }
};
// USD, then CDF.
QList<Total> totals(SandboxStore &store);

// The revenue accounts as the company treasury shows them to root:
// available, the number of accounts, the range of their references and the
// totals above per currency.
QJsonObject treasuryView(SandboxStore &store);

} // namespace SandboxRevenue
