#pragma once

// The root directory of user accounts. The one route of role changes
// (PUT /v1/root/users/role) serves the founder's request and every other
// role change: the latter is this file's.

#include "sandbox_feature.h"

namespace SandboxRootUsers {

// A root changes a user's role, checked against the role it was based on;
// a change to or from an administrative role waits for a second root.
SandboxReply changeRole(SandboxContext &c);

// Writes the dossier's details a second root approved: the directory's
// fields only (names and phone never emptied); anything else refuses the
// whole change.
void applyDetails(SandboxContext &c, const QString &userId, const QJsonObject &changes);

} // namespace SandboxRootUsers
