#pragma once

// The texts of the gift pages: gift and request status labels, movement
// titles, money and Kinshasa dates, the gift terms, the gift card tile and
// the confirmed receipt of a gift operation.

#include "client/json/ordered_json.h"
#include "foundation/groupfinance/money_step_texts.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class ConfirmedReceipt;

namespace GiftTexts {

// The terms of a gift of an amount and of a product, their fee of nothing
// written in the gift's currency ("Frais Zorvane : 0,00 USD").
QString amountTerms(const QString &currency);
QString productTerms(const QString &currency);
// The zero fee line of a gift's result, movement or request.
QString feeLine(const QString &label, const QString &currency);
inline const QString connectionText = QStringLiteral("Connexion impossible. Réessayez après vérification.");
inline const QString sessionChangedTitle = QStringLiteral("Session modifiée");
inline const QString accountChangedTitle = QStringLiteral("Session ou compte modifié");
inline const QString reopenText = QStringLiteral("Rouvrez les bons cadeaux depuis votre session.");

// The label of a gift or request status ("État à vérifier" for any other
// value, compared exactly).
QString status(const OrderedJson &word);
// The title of a movement kind.
QString movementTitle(const OrderedJson &kind);
// Dates, money, texts and flags as every money-step page reads them.
using MoneyStepTexts::date;
using MoneyStepTexts::isTrue;
using MoneyStepTexts::money;
using MoneyStepTexts::text;
// The receipt of a gift result, or none when not confirmed or without a
// valid reference.
std::optional<ConfirmedReceipt> confirmedReceipt(const OrderedJson &result, bool confirmed, const QString &title);
// The gift card tile: `giftId`, `title`, `lines`, `message`.
QVariantMap tile(const OrderedJson &gift);

} // namespace GiftTexts
