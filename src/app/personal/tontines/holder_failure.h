#pragma once

// The text a session-wide holder of the group pages keeps for a failed
// call: a wallet failure's own message, else the connection error with what
// went wrong.

#include <QString>

#include <exception>

QString holderConnectionFailure(const std::exception_ptr &failure);
