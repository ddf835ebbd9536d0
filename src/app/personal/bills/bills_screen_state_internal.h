/*
 * Reads loosely shaped service answers for the bills screen: a field as text, a flag, or a list of
 * rows. A missing key gives an empty result here, so callers need no lookup of their own before
 * asking. The functions sit in an unnamed namespace, so each including source file has its own
 * copy.
 */
#pragma once

// What the bills screen's state files share. Included by
// bills_screen_state.cpp and bills_screen_history.cpp only.

#include "personal/bills/bills_screen_state.h"

#include "personal/bills/bill_payment_texts.h"
#include "personal/bills/connected_bill_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/holder_interfaces.h"
#include "widgets/operation_feedback_notice.h"
#include "widgets/page_told_outcome.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

// An absent key and a JSON null both give an empty string, so a caller cannot tell them apart.
inline QString textOf(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && !value->isNull() ? value->scalarText() : QString();
}

// Strict on type: the text "true" or the number 1 counts as false.
inline bool isTrue(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && value->toBool();
}

inline QList<OrderedJson> objectsOf(const OrderedJson &answer, QStringView key)
{
    QList<OrderedJson> rows;
    const OrderedJson *list = answer.find(key);
    if (!list || !list->isArray()) {
        // The list may also sit one level down: {"data":{"rows":[{},3]}} asked for rows gives one
        // row, the 3 being dropped below.
        const OrderedJson *data = answer.find(u"data");
        list = data && data->isObject() ? data->find(key) : nullptr;
    }
    if (list && list->isArray()) {
        for (const OrderedJson &entry : list->elements()) {
            if (entry.isObject())
                rows.append(entry);
        }
    }
    return rows;
}

} // namespace
