#pragma once

// How the root supervision pages read the service's figures: a count only
// as a JSON integer of zero or more, an instant in Kinshasa time, the
// French label of a service key, the one row of a currency in a list of
// per-currency rows, and who is looking (the viewer scope compared after
// every wait, and whether he is an active root).

#include "client/json/ordered_json.h"
#include "foundation/shell/display_labels.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace SupervisionReaders {

inline const QString dash = QStringLiteral("—");
inline const QString reservedToRoot = QStringLiteral("Cet espace est réservé aux Root actifs.");

// Digits grouped by three from the right with a plain space.
QString groupDigits(const QString &digits);
// A JSON integer of value 0 or more (12.0, "12" and -1 are not), as text.
std::optional<QString> countDigits(const OrderedJson &value);
// The grouped count, else "—".
QString countText(const OrderedJson &value);
// An ISO-8601 date-time (a text without offset read in local time).
std::optional<QDateTime> parseInstant(const OrderedJson &value);
// "dd/MM/yyyy HH:mm" at UTC+1, else "Indisponible".
QString instantText(const OrderedJson &value);
// The French label of a service key in the supervision pages' own table,
// else `otherwise` of the key (by default the key made readable; a status
// or an operation kind in the shared tables of DisplayLabels).
QString label(const QString &key, QString (*otherwise)(QStringView) = DisplayLabels::readable);
// The elements of a list that are objects, in order; nothing else.
QList<OrderedJson> objectRows(const OrderedJson &value);
// A value as an object, else an empty object.
OrderedJson objectOf(const OrderedJson &value);
// The row of `currency` in a list of USD and CDF rows: an empty object when
// the list is not one, holds anything but USD and CDF objects, or holds the
// currency twice; `zero` (with the currency) when it lacks it.
OrderedJson currencyRow(const OrderedJson &value, const QString &currency, const OrderedJson &zero);
// A member's scalar as text, or `fallback` when absent or null.
QString textOr(const OrderedJson &row, QStringView key, const QString &fallback);
// A text value trimmed; empty for any other type.
QString textOf(const OrderedJson &value);

QVariantMap toVariant(const OrderedJson &object);
QVariantList toVariantList(const QList<OrderedJson> &rows);

// The viewer scope of the running application (user, type, role, sign-in,
// lock, root epoch, HTTP session epoch), only compared for equality.
QString viewerScope();
// Root role, signed in, unlocked, with a user id.
bool activeRoot();
QString viewerId();

} // namespace SupervisionReaders
