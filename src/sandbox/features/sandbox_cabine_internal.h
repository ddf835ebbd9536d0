#pragma once

// What the files of the cash point desk share (sandbox_cabine*.cpp): the
// cash point of a caller, the amounts of the bodies, the business day, and
// the handlers the feature's registration (sandbox_cabine.cpp) names.
// Private to these files.

#include "sandbox_bank_requests.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_service.h"
#include "sandbox_structures.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace SandboxCabineFeature {

using namespace SandboxHandlers;

// The demo cash points: every demo user working in a cash point holds the
// cash point of the same id, with his own account as its account.
std::optional<SandboxDemoUser> cabineOf(const QString &agencyId);

// The cash point the caller works at, named by `agency_id` (or his own).
SandboxDemoUser staffCabine(const SandboxCaller &caller, const QString &agencyId);

QString bodyText(const QJsonObject &body, const char *key);

qint64 requireUnits(const QJsonValue &value, bool allowZero = false);

// Today in Kinshasa (UTC+1).
QString businessDay();

QString dayOf(const QString &isoTime);

QJsonObject cabineRow(SandboxContext &c, const SandboxDemoUser &cabine);

// GET /v1/cabine/my-cabines
SandboxReply myCabines(SandboxContext &c);

struct Operation {
    QString id;
    QString kind;
    QString customerName;
    qint64 amount = 0;
    qint64 fee = 0;
    QString currency;
    QString createdAt;
};

QList<Operation> operationsOf(SandboxContext &c, const QString &agencyId, int limit);

// GET /v1/cabine/dashboard
SandboxReply dashboard(SandboxContext &c);

// POST /v1/cabine/fund-from-wallet
SandboxReply fundFromWallet(SandboxContext &c);

// The fee of a counter deposit: the cash point charges none, in either
// currency. The quote and the deposit both read it here, so that what is
// quoted is what is charged.
qint64 depositFee(qint64 /*units*/, const QString & /*currency*/);

QJsonObject receiptOf(const QString &operationId, qint64 units, qint64 fee, const QString &currency,
                      const QString &venue);

// POST /v1/cabine/cash-deposit/quote: what a direct deposit of this body
// credits and charges, before the PIN; a short balance of the cash point is
// refused here. Nothing moves.
SandboxReply cashDepositQuote(SandboxContext &c);

// POST /v1/cabine/cash-deposit
SandboxReply cashDeposit(SandboxContext &c);

// GET /v1/cabine/withdrawal-tickets: the open and taken tickets of the
// cash point, newest first, by pages.
SandboxReply withdrawalTickets(SandboxContext &c);

// POST /v1/cabine/cash-withdrawal: the claim (no action, or "claim"), its
// re-checks, the confirmation of the cash handed (`cash_handed` true), both
// under the handover's one key; the release of a claim and the reviews.
SandboxReply cashWithdrawal(SandboxContext &c);

// GET /v1/cash-deposit-requests
SandboxReply listRequests(SandboxContext &c);

// POST /v1/cash-deposit-requests/resolve-point
SandboxReply resolvePoint(SandboxContext &c);

// POST /v1/cash-deposit-requests
SandboxReply createRequest(SandboxContext &c);

// POST /v1/cash-deposit-requests/{id}/submit
SandboxReply submitRequest(SandboxContext &c);

// GET /v1/cabine/cash-closures
SandboxReply closures(SandboxContext &c);

SandboxReply openTill(SandboxContext &c);

SandboxReply closeTill(SandboxContext &c);

// GET /v1/cabine/revenue-report
SandboxReply revenue(SandboxContext &c);

} // namespace SandboxCabineFeature
