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

} // namespace SandboxTiers
