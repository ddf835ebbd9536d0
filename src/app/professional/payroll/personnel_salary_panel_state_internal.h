/*
 * Turns a service answer into a plain map, or into a thrown failure that carries a text for the
 * operator. salaryPayload chains the other readers: the answer becomes a body, a refusal becomes a
 * SalaryPanelFailure, and what remains is the data to read. Nothing here keeps state.
 */
#pragma once

// What the parts of the personnel salary panel's state share: the readings
// of an answer and the page of a member of the personnel.

#include "personnel_salary_panel_state.h"

#include "payroll_rules.h"
#include "personnel_salary_payment.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/secret_text.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "platform/secure_store.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/page_told_outcome.h"
#include "foundation/moneystep/money_step.h"
#include "widgets/operation_review.h"
#include "widgets/operation_feedback_notice.h"

#include <QDate>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QCoroSignal>

#include <map>

namespace {

// A failure the panel states itself.
struct SalaryPanelFailure {
    QString message;
};

inline QString salaryText(const QVariant &value)
{
    return PayrollRules::text(value).trimmed();
}

// Strict on type: a text "true" or a number 1 counts as false, so a loosely typed answer never
// switches a flag on.
inline bool isTrueFlag(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

inline QString salaryMessage(const QVariantMap &body)
{
    const QVariant message = body.value(QStringLiteral("message"));
    // "error" is read only when "message" is missing or null. A message that is present but blank
    // skips it and ends in unconfirmedText.
    QString text = message.isValid() && !message.isNull() ? salaryText(message) : salaryText(body.value(QStringLiteral("error")));
    return text.isEmpty() ? PersonnelSalaryPanelState::unconfirmedText : text;
}

inline QVariantMap salaryBody(const OrderedJson &answer)
{
    return answer.isObject() ? answer.toQJson().toObject().toVariantMap() : QVariantMap();
}

inline QVariantMap salaryPayload(const OrderedJson &answer)
{
    const QVariantMap body = salaryBody(answer);
    const QVariant success = body.value(QStringLiteral("success"));
    // Only a boolean false is a refusal; an answer without "success" passes.
    if (success.typeId() == QMetaType::Bool && !success.toBool())
        throw SalaryPanelFailure{salaryMessage(body)};
    const QVariant data = body.value(QStringLiteral("data"));
    // Without a "data" object the whole body is returned, so callers must check the fields they
    // need. An answer that is not an object gives an empty map.
    return data.typeId() == QMetaType::QVariantMap ? data.toMap() : body;
}

inline QString personnelPagePath(int staffNumber)
{
    return QStringLiteral("/v1/root/personnel/") + QString::number(staffNumber) + QStringLiteral("/payroll");
}

} // namespace
