#pragma once

// The texts of the family pages: status and category labels, dates in
// Kinshasa time, money, the household rules, the receipt card of a receipt
// list and the confirmed receipt of a payment.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step_texts.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class ConfirmedReceipt;

namespace FamilyTexts {

// The title of a dialog whose session or account moved.
inline const QString staleTitle = QStringLiteral("Session ou compte modifié");

// The words of the creation's PIN card, above what it restates.
inline const QString createPinText = QStringLiteral("Confirmez avec votre PIN de transaction.");

inline const QString rulesText = QStringLiteral(
    "Le foyer ne crée pas de compte commun ni de réserve de fonds. Chaque versement depuis le compte Money fixe du "
    "responsable nécessite son devis et son PIN. Les membres ne peuvent jamais débiter ce compte. Les budgets "
    "concernent uniquement les montants versés par le service Famille ; ils ne prouvent pas des achats. Les demandes "
    "sont rattachées au mois de leur création à Kinshasa et expirent à sa fin. Les reçus restent accessibles à leur "
    "payeur ou bénéficiaire après un départ. Frais de service : 0.");

// The spending categories of budgets and requests, in their order.
inline const QStringList categoryKeys{QStringLiteral("groceries"), QStringLiteral("transport"), QStringLiteral("health"),
                                      QStringLiteral("housing"),   QStringLiteral("education"), QStringLiteral("other")};

// The label of a household, membership, request or payment status.
QString status(const OrderedJson &word);
// The label of a budget or request category; another word as it comes.
QString category(const OrderedJson &word);
// Dates, money, texts and flags as every money-step page reads them.
using MoneyStepTexts::date;
using MoneyStepTexts::isTrue;
using MoneyStepTexts::money;
using MoneyStepTexts::text;
// An exact family amount: at most 14 integer digits and two decimals (a
// third or fourth decimal must be zero), "12.50"; zero only with
// `allowZero`.
std::optional<QString> amount(QStringView text, bool allowZero = false);

// The confirmed receipt of a payment, or none when not confirmed or when
// its `operation_id` is not a receipt reference.
std::optional<ConfirmedReceipt> confirmedReceipt(const OrderedJson &receipt, bool confirmed);
// A receipt card: `lines` (title first), `hasReceipt`, `receipt`.
QVariantMap receiptCard(const OrderedJson &item);
// A household card: `familyId`, `lines` (name first), `roleText`.
QVariantMap familyCard(const OrderedJson &family);

} // namespace FamilyTexts
