#pragma once

// What the structures feature gives the other features: the cash point
// records an owner registered, as the list of his cash points shows them.

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

class SandboxContext;
struct SandboxUser;

namespace SandboxStructures {

QJsonArray ownedCabines(SandboxContext &c, const SandboxUser &owner);
// One of them by its id, as the list shows it; none for another owner's.
std::optional<QJsonObject> ownedCabine(SandboxContext &c, const SandboxUser &owner, const QString &agencyId);

} // namespace SandboxStructures
