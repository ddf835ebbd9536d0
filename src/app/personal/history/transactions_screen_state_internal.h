/*
 * Brings in the providers, formatters and money-step types behind the history page and adds two
 * small value builders, held in an unnamed namespace so that each including source has its own
 * copy.
 */
#pragma once

// What the transactions screen's state files share. Included by
// transactions_screen_state.cpp and transactions_screen_actions.cpp only.

#include "transactions_screen_state.h"
#include "foundation/shell/display_labels.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "platform/file_selector.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "transaction_history_provider.h"
#include "transaction_rows_model.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/core/identifiers.h"
#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_step_checks.h"

#include <QTimer>
#include <QUrl>

namespace {

// Both keys are set even when the value is empty, so a caller that wants no blank row must test
// the value first.
inline QVariantMap line(const QString &label, const QString &value)
{
    return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Nothing is trimmed: "" gives nullopt, while a text of one space is kept.
inline std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace
