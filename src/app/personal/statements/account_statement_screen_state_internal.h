/*
 * Gathers the includes and the JSON text helper of the statement state's sources, with the helper
 * in an unnamed namespace so that each source gets its own copy.
 */
#pragma once

// What the statement screen's state files share. Included by
// account_statement_screen_state.cpp and account_statement_screen_views.cpp only.

#include "personal/statements/account_statement_screen_state.h"
#include "foundation/shell/formatter.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "platform/file_selector.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_provider.h"

#include <QSaveFile>
#include <QTimer>

#include <algorithm>

namespace {

// Missing and null members both read as empty text, so callers cannot tell them apart. Numbers
// keep their written form, which lets a numeric id be compared with a string.
inline QString textOf(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = row.find(key);
    if (!value || value->isNull())
        return {};
    if (value->isString())
        return value->toString();
    if (value->isNumber())
        return value->numberText();
    return QString::fromUtf8(value->serialize());
}

} // namespace
