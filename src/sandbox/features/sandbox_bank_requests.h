#pragma once

// The deposits customers announce for a partner bank's desk, as the bank
// desk feature keeps them: GET /v1/cash-deposit-requests?channel=bank
// answers them (the route itself is the cash point feature's, which passes
// the bank channel on).

#include "sandbox_http_server.h"

class SandboxContext;

// The requests the caller's desk may take over (scope=staff), or the
// caller's own bank requests otherwise.
SandboxReply bankDeskDepositRequests(SandboxContext &c);
