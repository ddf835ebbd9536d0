#pragma once

// What the session holder's source files share: the connection text and
// the readings of a failure and of the service's JSON values. Included by
// auth_provider*.cpp only.

#include "foundation/auth/auth_provider.h"

#include "client/core/wallet_exception.h"
#include "client/json/json_objects.h"

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace authprovider {

inline const QString kConnectionError = QStringLiteral("Erreur de connexion");

// The text shown for a failed call: the service's own message, or the
// connection text for anything else.
inline QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.message();
    } catch (...) {
        return kConnectionError;
    }
}

// A JSON value as text: a string as is, a number or boolean written out,
// none for null or absent.
inline std::optional<QString> textOf(const QJsonValue &value)
{
    if (!value.isString() && !value.isDouble() && !value.isBool())
        return std::nullopt;
    return jsonValueText(value);
}

inline bool nonBlankText(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

} // namespace authprovider
