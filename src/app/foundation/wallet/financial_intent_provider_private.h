#pragma once

// What the financial-intent holder's source files share: its words and
// codes, and its readings of an intent and of the service's answers.
// Included by financial_intent_provider*.cpp only.

#include "financial_intent_provider.h"

#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/wallet/financial_intent_operations.h"

#include <QDateTime>

namespace financialintent {

using State = FinancialIntentState;
using Status = OperationOutcomeStatus;

inline const QString offlineText =
    QStringLiteral("Connexion indisponible. Cette opération n’a pas été envoyée. Réessayez lorsque la connexion revient.");
inline const QString alreadyRecordedText = QStringLiteral("Cette opération est déjà enregistrée. Consultez Reprise des paiements.");
inline const QString sessionChangedText = QStringLiteral("La session a changé.");
inline const QString sessionChangedBeforeSendText = QStringLiteral("La session a changé avant l’envoi.");
inline const QString actorChangedCode = QStringLiteral("intent_actor_changed");
inline const QString reconciliationInvalidCode = QStringLiteral("financial_reconciliation_invalid");

inline WalletException sessionChanged(const QString &text)
{
    return WalletException(text, std::nullopt, actorChangedCode);
}

inline std::optional<int> integerOf(const OrderedJson &value)
{
    if (!value.isNumber())
        return std::nullopt;
    bool ok = false;
    const double number = value.numberText().toDouble(&ok);
    if (!ok || number != double(qint64(number)))
        return std::nullopt;
    return int(number);
}

using outcome_members::isTrue;

inline bool isFalse(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && !value->toBool();
}

// A result kept while the service still holds the money (funds reserved,
// provider or second approval awaited): the service settles it later, so
// an asked verification reads it again, for a month after it was made.
inline constexpr qint64 heldReadSeconds = 30 * 24 * 3600;

inline bool heldResult(const FinancialIntent &intent, const QDateTime &now)
{
    if (intent.state() != State::completed || !intent.response() || intent.createdAt().secsTo(now) > heldReadSeconds)
        return false;
    try {
        const std::optional<OperationOutcomes::Reading> outcome =
            FinancialIntentOperations::describeFinancialIntentOutcome(intent, *intent.response(), 200);
        return outcome && outcome->status == Status::Pending;
    } catch (...) {
        return false;
    }
}

} // namespace financialintent
