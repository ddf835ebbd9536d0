#pragma once

// What the structures feature gives the other features: the cash point
// records an owner registered, as the list of his cash points shows them.

#include <QJsonArray>

class SandboxContext;
struct SandboxUser;

namespace SandboxStructures {

QJsonArray ownedCabines(SandboxContext &c, const SandboxUser &owner);

} // namespace SandboxStructures
