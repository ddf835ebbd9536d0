#pragma once

// What the two bank features share. The deposits customers announce for a partner bank's desk, as the bank
// desk feature keeps them: GET /v1/cash-deposit-requests?channel=bank
// answers them (the route itself is the cash point feature's, which passes
// the bank channel on).

#include "sandbox_http_server.h"

#include <QJsonArray>
#include <QList>
#include <QString>

class SandboxContext;

// The requests the caller's desk may take over (scope=staff), or the
// caller's own bank requests otherwise.
SandboxReply bankDeskDepositRequests(SandboxContext &c);

// The `bank_staff` record of a desk's staff member, as every bank answer
// gives it (the desk's dashboard, its tickets, the partner portal, the
// staff list): null when `userId` holds no desk.
QJsonValue bankDeskStaffRecord(SandboxContext &c, const QString &userId);

// The operations of the partner banks (the banks feature's table): the
// history the desk's history page lists, and what the dashboard and the
// partner portal count, so that the three agree.
namespace SandboxBankOperations {

// One settled operation of the desk, written when the desk completes it.
struct Settled {
    QString operationId;
    QString bankId;
    QString branchId;
    QString type; // deposit, withdrawal
    QString status; // completed, paid
    qint64 amountUnits = 0;
    qint64 feeUnits = 0;
    QString currency;
    QString customerName;
    QString customerPhone;
    QString ticketCode;
};
void record(SandboxContext &c, const Settled &operation);

// The settled operations of one bank (of every bank when `bankId` is
// empty), per currency: USD first, then CDF, a currency only when it has
// operations. Never added across currencies.
struct Totals {
    QString currency;
    qint64 operations = 0;
    qint64 depositUnits = 0;
    qint64 withdrawalUnits = 0;
    qint64 feeUnits = 0;
};
QList<Totals> settledTotals(SandboxContext &c, const QString &bankId);
// The figures of one currency (zeros when it has none).
Totals totalsIn(const QList<Totals> &totals, const QString &currency);
// The latest settled operations, as the dashboard lists them.
QJsonArray recentSettled(SandboxContext &c, const QString &bankId, int limit);

} // namespace SandboxBankOperations
