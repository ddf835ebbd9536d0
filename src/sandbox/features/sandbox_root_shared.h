#pragma once

// What every root feature of the sandbox shares: the root-only check of a
// request, the list limit it asks, and the decision history that every
// root decision joins.

#include "sandbox_feature.h"

#include <QString>

namespace SandboxRoot {

// The caller, when root; refuses anyone else with 403 root_required.
SandboxCaller requireRoot(SandboxContext &c);

// The request's `limit`, between 1 and 500, else `fallback`.
int limitOf(SandboxContext &c, int fallback);

// One decision of a root, kept for the decision history.
void recordAction(SandboxContext &c, const SandboxCaller &caller, const QString &kind, const QString &targetType,
                  const QString &targetId, const QString &action, const QString &notes);

} // namespace SandboxRoot
