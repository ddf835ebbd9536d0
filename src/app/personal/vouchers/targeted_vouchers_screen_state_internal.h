#pragma once

// What the targeted vouchers' state files share. Included by
// targeted_vouchers_screen_state.cpp and targeted_vouchers_screen_steps.cpp only.

#include "personal/vouchers/targeted_vouchers_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step_intent.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

// A failure with the message to show as it is.
struct FormatError {
    QString message;
};

inline QString text(const OrderedJson &row, QStringView key)
{
    return row.value(key).scalarText();
}

inline bool isTrue(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = row.find(key);
    return value && value->isBool() && value->toBool();
}

inline QStringList kitLines(const OrderedJson &row)
{
    QStringList out;
    for (const OrderedJson &item : objectsOfList(row.value(u"items")))
        out << text(item, u"quantity") + QStringLiteral(" × ") + text(item, u"name");
    return out;
}

// The issue of one quoted batch, as the write door keeps its key: 32
// lowercase hexadecimal digits, drawn for each quote received and kept for
// every retry of its issue.
inline WriteRequest issueIntent(const QString &quoteId)
{
    WriteRequest request;
    request.intent = QStringLiteral("targeted-voucher-issue:") + quoteId;
    request.keyForm = KeyForm::hex(QString());
    return request;
}

} // namespace
