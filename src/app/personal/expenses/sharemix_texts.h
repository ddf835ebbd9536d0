#pragma once

// What every shared-expense page shares: the French texts of the status
// words, the objects of a list, the receipt of a confirmed payment, the
// default terms, the money and date texts and the expense card.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class ConfirmedReceipt;

namespace ShareMixTexts {

inline const QString defaultTerms = QStringLiteral(
    "Le créateur déclare avoir avancé cette dépense. Zorvane ne vérifie pas l’achat ni l’existence d’une dette et ne "
    "garantit pas le remboursement. Chaque participant décide de régler ou refuser sa part sur son propre appareil. "
    "Aucun débit automatique ni fonds réservés. Les personnes, parts et le compte destinataire sont fixés à la "
    "création. La clôture des parts restantes ne change pas les paiements déjà effectués. Frais de service : 0.");

// The text of an expense's or a share's status word; "État à vérifier" for
// any other value.
QString status(const OrderedJson &word);
// The objects of a list, copied in order; an absent value is an empty
// list; anything else that is not a list is a failure of the reading
// (WalletException with the connection text).
QList<OrderedJson> maps(const OrderedJson *value);
// The receipt of a payment or result: none unless `confirmed` and its
// `operation_id` is a valid reference.
std::optional<ConfirmedReceipt> confirmedReceipt(const OrderedJson &payment, bool confirmed);
// The text of a record's field.
QString text(const OrderedJson &record, QStringView key);
// The record's field as money in `currency`.
QString money(const OrderedJson &record, QStringView key, const QString &currency);
// "dd/MM/yyyy HH:mm" in Kinshasa time, "—" when unreadable.
QString date(const OrderedJson &value);
// The record's own terms, else the default ones.
QString terms(const OrderedJson &record);
// What the expense card shows of an expense.
QVariantMap card(const OrderedJson &expense);

} // namespace ShareMixTexts
