#pragma once

// The partner banks as a root reads them: the register with its filters
// and the full record of each bank, and the branches of one bank. The bank
// and branch routes of other features answer through these.

#include "sandbox_feature.h"

namespace SandboxRootPartnerBanks {

// GET /v1/root/partner-banks?status&search: {success, banks, total}.
SandboxReply list(SandboxContext &c);
// GET /v1/root/partner-banks/{bank}/branches: {success, branches}.
SandboxReply branches(SandboxContext &c);

} // namespace SandboxRootPartnerBanks
