#pragma once

// A failure described for the debug console, and the HTTP status it
// carries.

#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"

#include <QString>

#include <exception>
#include <optional>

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

// The HTTP status a failure carries: a wallet error's or a transport
// failure's; none for no failure or any other.
inline std::optional<int> failureHttpStatus(const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.statusCode();
    } catch (const TransportFailure &e) {
        return e.statusCode();
    } catch (...) {
    }
    return std::nullopt;
}
