#pragma once

// What the transfer screen's state files share: the exact amounts in
// hundredths, the readings of a quote and the texts both halves show.
// Included by transfer_screen_state.cpp and transfer_screen_submission.cpp only.

#include "personal/transfers/transfer_screen_state.h"

#include "platform/secret_clipboard.h"
#include "foundation/moneystep/money_step.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/validators.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/qr_code_forms.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_notice.h"
#include "foundation/accounts/money_accounts_provider.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>
#include <QDebug>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

using Tone = OperationFeedbackTone::Tone;

// The hundredths a held balance text ("200.0000", "0.0000") covers,
// exactly: its decimals past the cent are dropped; none for anything that
// is not a plain decimal.
inline std::optional<qint64> heldMinorUnits(const QString &held)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,15})(?:\\.([0-9]*))?")));
    const QRegularExpressionMatch match = plain.match(held.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString cents = (match.captured(2) + QStringLiteral("00")).left(2);
    return match.captured(1).toLongLong() * 100 + cents.toLongLong();
}

// Minor units (hundredths) of an exact decimal text with at most two
// significant decimals; none for anything else.
inline std::optional<qint64> minorUnits(const QString &exact)
{
    const std::optional<QString> cents = financialAmountInput(exact, 2);
    if (!cents)
        return std::nullopt;
    const qsizetype point = cents->indexOf(u'.');
    const QString whole = point < 0 ? *cents : cents->left(point);
    const QString decimals = point < 0 ? QStringLiteral("00") : cents->mid(point + 1);
    bool okWhole = false;
    bool okDecimals = false;
    const qint64 units = whole.toLongLong(&okWhole);
    const qint64 hundredths = decimals.toLongLong(&okDecimals);
    if (!okWhole || !okDecimals)
        return std::nullopt;
    return units * 100 + hundredths;
}

inline QString trimmedText(const OrderedJson &map, QStringView key)
{
    const OrderedJson value = map.value(key);
    return value.isString() ? value.toString().trimmed() : QString();
}

} // namespace
