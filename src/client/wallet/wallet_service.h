#pragma once

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

// The one facade over the wallet service's operations. Each area's
// operations live in their own class (a virtual WalletServiceBase), and
// WalletService gathers them; the most-derived class builds the base.
class WalletService : public virtual WalletServiceBase
{
public:
    explicit WalletService(bool compactDashboard = false)
        : WalletServiceBase(HttpClient::instance(), compactDashboard)
    {
    }
    WalletService(HttpClient &http, bool compactDashboard)
        : WalletServiceBase(http, compactDashboard)
    {
    }
};
