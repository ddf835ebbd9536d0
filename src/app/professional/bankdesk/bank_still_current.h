#pragma once

// The still-current test a bank dialog receives from the screen that opened
// it: the caller's binding (`current`), an optional check function, and
// the sign-in itself (signed in, not locked). The dialogs ask it at every
// change of the sign-in state and before every action.

#include "foundation/auth/auth_provider.h"

#include <QPointer>

#include <functional>

struct BankStillCurrent {
    QPointer<AuthProvider> auth;
    bool current = true;
    std::function<bool()> check;

    bool holds() const
    {
        if (!current || (check && !check()))
            return false;
        return !auth || (auth->isAuthenticated() && !auth->isLocked());
    }
};
