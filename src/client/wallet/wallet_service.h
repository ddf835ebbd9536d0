/*
 * Joins the operation classes into one object, so that a call made through any of them uses the
 * same HTTP client and dashboard flag. Both constructors hand these two values to the shared
 * virtual base, which C++ builds before the operation classes listed after it. The constructors
 * differ only in where the client comes from.
 */
#pragma once

#include "client/core/http_client.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_admin_operations.h"
#include "client/wallet/wallet_agency_operations.h"
#include "client/wallet/wallet_bank_operations.h"
#include "client/wallet/wallet_bill_operations.h"
#include "client/wallet/wallet_contact_operations.h"
#include "client/wallet/wallet_root_control_operations.h"
#include "client/wallet/wallet_root_network_operations.h"
#include "client/wallet/wallet_root_user_operations.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/wallet_tontine_operations.h"
#include "client/wallet/wallet_transfer_operations.h"

// The one facade over the wallet service's operations. Each area's
// operations live in their own class (a virtual WalletServiceBase), and
// WalletService gathers them; the most-derived class builds the base.
class WalletService : public virtual WalletServiceBase
    , public FinancialIntentOperations
    , public WalletTransferOperations
    , public WalletContactOperations
    , public WalletBillOperations
    , public WalletTontineOperations
    , public WalletBankOperations
    , public WalletAgencyOperations
    , public WalletAdminOperations
    , public WalletRootUserOperations
    , public WalletRootNetworkOperations
    , public WalletRootControlOperations
{
public:
    // The default of false makes getDashboard send no `view` member.
    explicit WalletService(bool compactDashboard = false)
        : WalletServiceBase(HttpClient::instance(), compactDashboard, ClientPart())
    {
    }
    // The base keeps only a reference to `http`, so the client must outlive this service.
    WalletService(HttpClient &http, bool compactDashboard)
        : WalletServiceBase(http, compactDashboard, ClientPart())
    {
    }
};
