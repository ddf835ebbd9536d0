#pragma once

// A failure described for the debug console.

#include "client/core/wallet_exception.h"

#include <QString>

#include <exception>

// The wallet error with its details, another exception's own text, or
// "unknown error".
inline QString failureDescription(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
