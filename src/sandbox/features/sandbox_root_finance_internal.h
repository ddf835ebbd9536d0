#pragma once

// What the files of root's pricing and partner banks share
// (sandbox_root_finance*.cpp): the demo banks, the decimal texts and the
// checks of the bodies, a partner bank's and a branch's rows, and the
// handlers the feature's registration (sandbox_root_finance.cpp) names.
// Private to these files.

#include "sandbox_root_partner_banks.h"

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>

using namespace SandboxHandlers;
namespace SandboxRootFinanceFeature {

// ---- decimal texts --------------------------------------------------------

// A plain decimal text (sign allowed when `signedValue`), at most `decimals`
// decimals; the value in units of 10^-decimals, or none.
std::optional<qint64> decimalUnits(const QJsonValue &value, int decimals, bool signedValue = false);

QString unitsText(qint64 units, int decimals);

SandboxRefusal invalid(const QString &field);

QString requiredText(const QJsonObject &body, const char *key, int max);

QString currencyOf(const QJsonObject &body, const char *key);

// POST /v1/root/fee-rules: a new rule applies at once; a change of an
// existing one waits for a second root.
SandboxReply saveFeeRule(SandboxContext &c);

// ---- exchange rates and limits ---------------------------------------------

// POST /v1/root/exchange-rates {base_currency, quote_currency,
// reference_rate, margin_percent, source}: the day's course replaces the
// active one; the franc-to-dollar course carries the margin.
SandboxReply saveExchangeRate(SandboxContext &c);

// POST /v1/root/limits: applied at once (new, or by `limit_id`).
SandboxReply saveLimit(SandboxContext &c);

// GET /v1/root/finance
SandboxReply finance(SandboxContext &c);

std::optional<QJsonObject> bankOf(SandboxContext &c, const QString &id);

QJsonObject requireBank(SandboxContext &c, const QString &id);
const QString branchEditAction = QStringLiteral("root_partner_bank_branch_update");

QJsonObject proposed(const QString &approvalId, const QString &message);

// GET /v1/root/partner-banks/{bank}
SandboxReply partnerBank(SandboxContext &c);

// POST /v1/root/partner-banks: a new bank, always a draft waiting for its
// onboarding fee and its certification.
SandboxReply createPartnerBank(SandboxContext &c);

// PUT /v1/root/partner-banks {bank_id, changed fields, expected}: the
// change waits for a second root; a change based on stale values is refused.
SandboxReply updatePartnerBank(SandboxContext &c);

// POST /v1/root/partner-banks/certify {bank_id, certification_status, notes}:
// a certification waits for a second root; the other decisions apply.
SandboxReply certify(SandboxContext &c);

// PUT /v1/root/partner-banks/status {bank_id, subscription_status}
SandboxReply subscriptionStatus(SandboxContext &c);

// POST /v1/root/partner-banks/onboarding-payment {bank_id,
// source_account_id, transaction_pin, payment_method, amount, currency}:
// the bank's published fee, exactly, from the root's own wallet, once per
// idempotency key.
SandboxReply onboardingPayment(SandboxContext &c);

// POST /v1/root/partner-banks/{bank}/branches: a new branch applies at once
// (active only at a certified, active bank).
SandboxReply createBranch(SandboxContext &c);

// PUT /v1/root/partner-banks/{bank}/branches/{branch} {fields, is_active?,
// expected}: the change waits for a second root.
SandboxReply updateBranch(SandboxContext &c);

// ---- bank reconciliations -------------------------------------------------------------

// GET /v1/root/bank-reconciliations?status
SandboxReply reconciliations(SandboxContext &c);

// POST /v1/root/bank-reconciliations {bank_id, recon_date,
// pool_balance_bank, pool_balance_ledger, notes}: the service computes the
// difference and whether the two agree.
SandboxReply createReconciliation(SandboxContext &c);

} // namespace SandboxRootFinanceFeature
