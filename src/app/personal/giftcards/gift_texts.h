#pragma once

// The texts of the gift pages: gift and request status labels, movement
// titles, money and Kinshasa dates, the gift terms, the gift card tile and
// the confirmed receipt of a gift operation.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step_texts.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class ConfirmedReceipt;

namespace GiftTexts {

inline const QString amountTerms = QStringLiteral(
    "Frais Zorvane : 0. Le bon est attribué au bénéficiaire dès son financement. Il s’utilise uniquement chez le "
    "partenaire choisi, en une ou plusieurs fois. Son solde est réservé hors du solde Money disponible. Aucun "
    "transfert, retrait en espèces ou délai d’expiration. Le donateur ne peut pas reprendre le cadeau. Seul le "
    "bénéficiaire peut retourner le solde restant au compte d’origine du donateur.");
inline const QString productTerms = QStringLiteral(
    "Le paiement réserve un produit chez le commerçant. Le bénéficiaire présente son QR privé au retrait et confirme "
    "le règlement avec son PIN. Avant le retrait, seul le bénéficiaire peut retourner le montant intégral au compte "
    "d’origine du donateur. Frais Zorvane de 0.");
inline const QString connectionText = QStringLiteral("Connexion impossible. Réessayez après vérification.");
inline const QString sessionChangedTitle = QStringLiteral("Session modifiée");
inline const QString accountChangedTitle = QStringLiteral("Session ou compte modifié");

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
