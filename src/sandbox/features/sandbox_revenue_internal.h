#pragma once

// What the files of the enterprise revenue feature share
// (sandbox_revenue*.cpp): the reserved slots and their names, root's
// check, the company accounts' rows, their journal and figures, and the
// handlers the feature's registration (sandbox_revenue.cpp) names. Private
// to these files.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_revenue.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace SandboxRevenueFeature {

const QString planFormat = QStringLiteral("zorvane.revenue-activation.v3");
const QString bankOrganization = QStringLiteral("7b2e0000-0006-4a00-9000-0000000000b6");
const QString bankAccount = QStringLiteral("7b2e0000-0006-4a00-9000-0000000000a6");

const QStringList revenueCodes = {
    QStringLiteral("transfer_internal"),        QStringLiteral("withdrawal_zorvane"),
    QStringLiteral("merchant_payment"),         QStringLiteral("bill_payment"),
    QStringLiteral("mobile_money_manual"),      QStringLiteral("airtime_listing"),
    QStringLiteral("account_statement_fee"),    QStringLiteral("exchange_commission"),
    QStringLiteral("exchange_margin"),          QStringLiteral("account_tier_change"),
    QStringLiteral("account_subscription"),     QStringLiteral("agency_activation"),
    QStringLiteral("agency_transfer_national"), QStringLiteral("agency_transfer_international"),
    QStringLiteral("bank_onboarding"),          QStringLiteral("bank_subscription"),
    QStringLiteral("merchant_creation"),        QStringLiteral("institution_creation")};

QString slotNumber(int slot);

QString slotId(int slot);

QString purposeOf(int slot);

// The French name of a revenue code; empty for a code that is none.
QString revenueLabelOf(const QString &code);

QJsonObject wrapped(const QJsonObject &data);

SandboxCaller requireRoot(SandboxContext &c);

// A proposal waiting for another root.
SandboxReply waitForSecondRoot(SandboxContext &c, const SandboxCaller &caller, const QString &kind, QJsonObject body);

std::optional<QJsonObject> companyAccount(SandboxStore &store, const QString &id);

QJsonArray routesJson(SandboxStore &store);

QString commissionOf(SandboxStore &store, const QString &type, const QString &partner);

// GET /v1/root/revenue-accounts
SandboxReply revenueAccounts(SandboxContext &c);

// The activation plan in the approvals that a second root decides.
QString proposeActivation(SandboxStore &store, const QString &rootId, const QString &reason);

// GET /v1/root/revenue-accounts/activation-preview
SandboxReply activationPreview(SandboxContext &c);

// GET /v1/root/revenue-accounts/preflight
SandboxReply preflight(SandboxContext &c);

// POST /v1/root/revenue-accounts/routes {revenue_code, currency, target_account_id, expected_version, pin}
SandboxReply assignRoute(SandboxContext &c);

// POST /v1/root/revenue-accounts/activate {route_id | enabled, preflight_hash; pin}
SandboxReply activate(SandboxContext &c);

// POST /v1/root/revenue-accounts/activation-proposals {preflight_hash, reason, pin}
SandboxReply propose(SandboxContext &c);

// POST /v1/root/revenue-accounts/commissions {partner_type, partner_id, account_id, organization_id?, pin}
SandboxReply commission(SandboxContext &c);

// GET /v1/money/accounts/{account}/reserve-preflight
SandboxReply reservePreflight(SandboxContext &c);

// GET /v1/money/accounts/{account}/members
SandboxReply members(SandboxContext &c);

// POST /v1/money/accounts/{account}/members and …/members/{user}/revoke
SandboxReply proposeMember(SandboxContext &c);

SandboxReply revokeMember(SandboxContext &c);

// GET /v1/root/money/fx-inventory
SandboxReply fxInventory(SandboxContext &c);

// POST /v1/root/money/fx-inventory/fund {account_id, direction, currency, amount, idempotency_key, transaction_pin}
SandboxReply fxFund(SandboxContext &c);

// --- The root revenue pages: overview, account sheet and journal, the
// management register and file, and the platform revenue report. All read
// from the company accounts above, their routes and members, the pending
// proposals and the journal below: each journal row is the trace of one
// ledger move into or out of the account's pot, so that a position's
// balance always equals its journal.

const QStringList journalCurrencies{QStringLiteral("USD"), QStringLiteral("CDF")};

struct Figures {
    qint64 credits = 0;
    qint64 debits = 0;
    qint64 revenueCredits = 0;
    qint64 reversals = 0;
    qint64 entries = 0;
    QString last;
};

Figures figuresOf(SandboxStore &store, const QString &accountId, const QString &currency);

// The register's own report of a faulty account: slot 50 is held with a
// number the ledger does not recognise.
bool faulty(int slot);

QJsonObject positionOf(SandboxStore &store, int slot, const QString &currency, bool detailed);

struct CompanySlot {
    int slot = 0;
    QString id;
    QString number;
    QString label;
    QString status;
    QString reserve;
    QString purpose;
};

QList<CompanySlot> companySlots(SandboxStore &store);

std::optional<CompanySlot> companySlot(SandboxStore &store, const QString &id);

int routeCount(SandboxStore &store, const QString &accountId, const QString &status);

QJsonObject overviewAccount(SandboxStore &store, const CompanySlot &slot);

// GET /v1/root/revenue-accounts/overview
SandboxReply revenueOverview(SandboxContext &c);

CompanySlot requireSlot(SandboxContext &c);

// GET /v1/root/revenue-accounts/{account}
SandboxReply revenueSheet(SandboxContext &c);

// GET /v1/root/revenue-accounts/{account}/history
SandboxReply revenueHistory(SandboxContext &c);

// The unapplied requests on one account: the mandate proposals waiting
// for a second root.
QJsonArray pendingChanges(SandboxContext &c, const CompanySlot &slot);

// GET /v1/root/revenue-accounts/management
SandboxReply revenueRegister(SandboxContext &c);

// GET /v1/root/revenue-accounts/management/{account}
SandboxReply revenueFile(SandboxContext &c);

// GET /v1/root/revenue-report: the fees behind the revenue journal, the
// platform's part and the shares of the partners.
SandboxReply revenueReport(SandboxContext &c);

} // namespace SandboxRevenueFeature
