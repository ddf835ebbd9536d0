/*
 * Turns loosely shaped JSON records into plain texts, lists and yes/no answers for the bank
 * deposit desk. An absent record, a missing member or a value of the wrong type gives an empty
 * result rather than an error, so callers test for emptiness and choose their own fallback text.
 * The helpers keep no state and can be called in any order. They sit in an unnamed namespace, so
 * each source file that includes this header gets its own copy.
 */
#pragma once

// What the parts of the bank deposit desk share: the readings of a record
// and the texts of its checks.

#include "professional/bankdesk/bank_deposit_desk.h"

#include "foundation/shell/formatter.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "professional/bankdesk/bank_cash_target.h"
#include "personal/withdrawal/cash_deposit_request_service.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/outcome_members.h"
#include "client/services/financial_funding_service.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/published_account_number.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/payment_step_checks.h"
#include "widgets/operation_feedback_notice.h"

#include <QCoroSignal>
#include <cmath>
#include <QJsonObject>
#include <QPointer>

using outcome_members::isTrue;
using outcome_members::member;
using outcome_members::textOf;

namespace {

const QString depositDeskFifteenDigits = QStringLiteral("Saisissez un numéro Zorvane complet à 15 chiffres.");
const QString depositDeskRequestRefused = QStringLiteral("Cette demande ne correspond plus à votre guichet.");

// A map's member as text (numbers by their literal); empty when absent.
inline QString depositDeskText(const std::optional<OrderedJson> &map, QStringView key)
{
    return map ? textOf(*map, key) : QString();
}

// Entries that are not objects are dropped and the rest keep their order. Selector indexes count
// within this filtered list, not within the raw array.
inline QList<OrderedJson> depositDeskMaps(const OrderedJson *list)
{
    QList<OrderedJson> maps;
    if (!list || !list->isArray())
        return maps;
    for (const OrderedJson &entry : list->elements())
        if (entry.isObject())
            maps.append(entry);
    return maps;
}

// `can_receive_<cur>` says no only by `false` or the number 0.
inline bool depositDeskRefuses(const OrderedJson *value)
{
    // An absent flag is not a refusal, and neither is a text: false and 0 give true, while 1, "0"
    // and null give false. Where a clear yes is required, test for true instead, as the root
    // branch check does.
    if (!value)
        return false;
    if (value->isBool())
        return !value->toBool();
    return value->isNumber() && moneyToDouble(*value) == 0.0;
}

inline QString depositDeskReasons(const OrderedJson &record, const QString &cur)
{
    // Keeps only the texts that are not blank, trimmed and in order: ["A ", " ", 4, "B"] gives "A
    // · B". The result is empty when nothing is left, and the caller then supplies a general
    // sentence.
    const OrderedJson *reasons = member(record, QString(QStringLiteral("readiness_reasons_") + cur));
    QStringList texts;
    if (reasons && reasons->isArray())
        for (const OrderedJson &reason : reasons->elements())
            if (reason.isString() && !reason.toString().trimmed().isEmpty())
                texts.append(reason.toString().trimmed());
    return texts.join(QStringLiteral(" · "));
}

inline QVariantMap depositDeskRow(const QString &label, const QString &value)
{
    return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace
