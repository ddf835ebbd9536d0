#pragma once

// The account tiers of the sandbox, for the features that show them: the
// tier each account is on (silver unless it moved), the published catalog
// and the limits of a tier, as the dashboard answers them.

#include <QJsonArray>
#include <QString>

class SandboxStore;

namespace SandboxTiers {

QString tierOf(SandboxStore &store, const QString &accountId);
// basic to diamond, then prestige, elite and divin.
QJsonArray catalog();
// The operation limits of a tier (USD, CDF and the shared USD-equivalent ones).
QJsonArray limitsOf(const QString &tierCode);
// The catalogue's name of a tier, the code itself when unknown.
QString nameOf(const QString &tierCode);
bool isKnown(const QString &tierCode);
// What a premium tier costs each month, in USD units.
qint64 premiumMonthlyUnits(const QString &tierCode);
void setTier(SandboxStore &store, const QString &accountId, const QString &tierCode);
// A note on one line, without control characters or chevrons.
bool isPlainNote(const QString &text);
// A tier change paid for, in the report of paid migrations.
struct PaidMigration {
    QString operationId;
    QString reference;
    QString accountId;
    QString fromTier;
    QString toTier;
    QString currency;
    qint64 feeUnits = 0;
    QString completedAt;
};
void recordMigration(SandboxStore &store, const PaidMigration &migration);

} // namespace SandboxTiers
