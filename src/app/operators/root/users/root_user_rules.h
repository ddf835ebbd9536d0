#pragma once

// How the root screens read a user record: every value defensively (a
// missing or wrongly typed value hides a row or gives a fallback, never
// fails), the French labels of roles, statuses and kinds, and the checks of
// what a root types (risk scores, e-mail addresses, dates).

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

namespace RootUserRules {

// A text or a number: its text form trimmed; anything else the fallback.
QString text(const OrderedJson *value, const QString &fallback = QString());
QString text(const OrderedJson &record, QStringView key, const QString &fallback = QString());
// Active only for true, 1 and "1".
bool active(const OrderedJson *value);
// The JSON-object elements of a list (none for anything else).
QList<OrderedJson> objects(const OrderedJson *value);
// A copy of a JSON object, or an empty object.
OrderedJson map(const OrderedJson *value);
// The first non-empty text under the keys, or "Non disponible".
QString first(const OrderedJson &record, std::initializer_list<const char *> keys);
// Non-empty texts under the keys joined by a space.
QString joined(const OrderedJson &record, std::initializer_list<const char *> keys);

// The role keys in the order of the role change, with their labels.
const QList<std::pair<QString, QString>> &roles();
// "Client"…; empty for an unknown role.
QString roleLabel(const QString &role);
// The palette role of a role's chip.
QString roleTone(const QString &role);
QString statusLabel(const OrderedJson *value);
QString genderLabel(const OrderedJson *value);
QString documentTypeLabel(const OrderedJson *value);
QString operationLabel(const OrderedJson *value);
// The founder request's status label, empty for any other status.
QString founderStatusLabel(const QString &status);

// The user's name, or empty.
QString name(const OrderedJson &user);
// The first of e-mail, phone and user id that is present.
QString identity(const OrderedJson &user);

// A risk score typed by a root: a whole number 0..100 (spaces around
// allowed); none otherwise.
std::optional<int> riskScore(const QString &typed);
// The e-mail change's check: "150 caractères maximum." above 150
// characters after trimming, else the shared e-mail rule; none when valid.
std::optional<QString> emailError(const QString &typed);
// A real calendar date written AAAA-MM-JJ.
bool isDate(const QString &text);

// What the dossier shows of one row set: [{label, value}] without the rows
// whose value is empty.
struct Row {
    QString label;
    QString value;
};
QVariantList rowsOf(const QList<Row> &rows);

} // namespace RootUserRules
