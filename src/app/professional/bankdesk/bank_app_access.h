#pragma once

// What the desk's dialog states read of the application: its sign-in holder
// and its HTTP client (none outside the program), and the property setter
// they share.

#include "foundation/shell/field_assign.h"
#include "foundation/shell/wallet_app.h"

namespace BankAppAccess {

inline AuthProvider *appAuth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

inline HttpClient *appClient()
{
    WalletApp *app = WalletApp::current();
    return app ? &app->client() : nullptr;
}

// Sets `field`; true when it changed.
template<typename T>
bool assign(T &field, const T &value)
{
    return assignField(field, value);
}

} // namespace BankAppAccess
