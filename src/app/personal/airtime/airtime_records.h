#pragma once

// How every airtime screen reads the service's records: the rows of a page,
// typed prices and their bounds, display names, operator and product
// labels, the delivery and payout tests, the order actions a screen may
// offer and the status line of an order. Amounts stay exact texts and are
// compared as whole hundredths.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace Airtime {

inline constexpr QStringView termsVersion = u"airtime-cabine-v2";

// The maps under `key`; a value that is not a list throws a WalletException
// "La liste reçue est incomplète.".
QList<OrderedJson> rows(const OrderedJson &answer, QStringView key);
// The typed amount as "<whole>.<2 decimals>", or none (at most two decimals,
// whole francs for CDF, a whole part of at most 14 digits, not zero).
std::optional<QString> priceInput(QStringView text, QStringView currency);
// The typed amount lies within the offer's min_amount and max_amount.
bool amountInBounds(QStringView text, const OrderedJson &offer);
QString cabineName(const OrderedJson &row);
QString offerName(const OrderedJson &row);
QString providerName(const QString &word);
QString productLabel(const QString &word);
bool isPurchasable(const QString &productType);
bool isBundle(const QString &productType);
bool delivered(const OrderedJson &order);
bool paid(const OrderedJson &order);
bool cabineEnabled(const OrderedJson &answer);
QStringList orderActions(const OrderedJson &order);
QString orderStatus(const OrderedJson &order);
// The card of one order: `status` (its status line) and `lines`, each a
// map of `text` and `selectable`, in the order the card shows them.
QVariantMap orderSummary(const OrderedJson &order);

// The offer as it was bought: `offer_snapshot` when it is an object, else
// the record itself.
OrderedJson snapshotOf(const OrderedJson &record);

// An order's money as a review states it: its amount and currency, its fee
// ("0" when it has none) and the total debited (amount plus fee when the
// order does not say).
struct OrderMoney {
    QString amount;
    QString currency;
    QString fee;
    QString total;
};
OrderMoney orderMoney(const OrderedJson &order);

// The listing policy: its mode line, a reason code's text, a time written
// "05/03/2026 à 09:07" in local time ("À vérifier" when it does not parse),
// and the lines of the policy card (the mode first), with or without its
// details.
QString listingModeText(const OrderedJson &policy);
QString listingReasonText(const QString &code);
QString listingDate(const QString &time);
QStringList listingPolicyLines(const OrderedJson &policy, bool details);

// A member as a text: texts as they are, numbers by their exact text, other
// kinds and absent members empty.
QString text(const OrderedJson &record, QStringView key);
bool isTrue(const OrderedJson &record, QStringView key);
// A JSON integer (no fraction, no exponent), else none.
std::optional<qint64> integer(const OrderedJson &record, QStringView key);

} // namespace Airtime
