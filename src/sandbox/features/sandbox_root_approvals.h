#pragma once

// The one store of four-eyes approvals: every root change that the service
// holds for a second root is one row of `root_sensitive_approvals`, listed
// by GET /v1/root/sensitive-approvals and decided by POST
// /v1/root/sensitive-approvals/decide. The feature that owns a kind of
// change records its proposals here (`propose`) and registers what applies
// one once a second root approved it (`SandboxApprovalApplier`); the
// decision runs that applier once, in the decision's transaction.

#include "sandbox_feature.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace SandboxRootApprovals {

// root2@demo.zorvane.cd, the second root of the demo world, who proposed
// the seeded changes.
inline const QString secondRootId = QStringLiteral("5a1c0d2e-0010-4a00-8000-000000000010");

struct Proposal {
    QString id; // a new id when empty
    QString actionKey;
    QString title;
    QString subtitle;
    QString requestedBy;
    QString entityType;
    QString entityId;
    QString route;
    QJsonObject payload;
    bool verifiesIdentity = false;
    QStringList kycDocuments;
    QString requestedAt; // now when empty
};

// The company fee policy of the demo world, in whole seconds and UTC (the
// root accounts feature keeps it): the rule in force since the first of
// January (Kinshasa) of the year a month before the data file was made,
// and the day root2@'s seeded proposal switches the zero tariff on, the
// first of the month after next week, at midnight in Kinshasa.
QString seededFeePolicySince();
QString seededFeePolicyChange();

// What a proposal that moves money moves, kept in its payload under
// `movement` so that the proposer and the second root read it before
// deciding: the amount (a decimal text) and its currency, from whom, to
// whom, and the reference of the operation concerned.
QJsonObject movement(const QString &amount, const QString &currency, const QString &from, const QString &to,
                     const QString &reference);
// A wallet account as a person reads it: "First Last · account number"
// (the number alone for an account no user holds).
QString accountLabel(SandboxStore &store, const QString &accountId);

// Records a pending proposal; answers its approval id.
QString propose(SandboxStore &store, const Proposal &proposal);

// Applies an approved proposal of one action key: its approval id, and
// `entityId` and `payload` as proposed. A refusal thrown here leaves the
// proposal pending and nothing written.
using Applier = std::function<void(SandboxContext &c, const QString &approvalId, const QString &entityId,
                                   const QJsonObject &payload)>;

} // namespace SandboxRootApprovals

// Registers the applier of an action key, from the owning feature's file.
struct SandboxApprovalApplier {
    SandboxApprovalApplier(QString actionKey, SandboxRootApprovals::Applier applier);
};
