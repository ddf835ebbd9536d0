#pragma once

// What the tier pages share: who is looking (the viewer of the running
// application and whether he may use the root tier tools), the name of a
// tier, the identity lines of an account, and the lines of a paid migration.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class AuthProvider;
class HttpClient;
class RootProvider;

namespace RootTierViewer {

AuthProvider *auth();
RootProvider *root();
HttpClient *client();
// Root role, signed in, unlocked, a user id.
bool allowed();
QString userId();

} // namespace RootTierViewer

namespace RootTierTexts {

// The text of a value: a string trimmed, anything else empty.
QString textOf(const OrderedJson &value);
// The catalogue's name of the code, else the built-in name, else the code;
// "Non renseigné" without a code.
QString tierName(const QList<OrderedJson> &catalog, const QString &code);
// The account number (title), the label, the holder (not for a person),
// the owner and the e-mail.
QStringList identityLines(const OrderedJson &account);
// The lines of one paid migration, title first.
QStringList migrationLines(const QList<OrderedJson> &catalog, const OrderedJson &migration);
// "Sans plafond de solde Zorvane" or "<whole dollars> USD de solde maximal".
QString limitLabel(const OrderedJson &tier);
// Whether the value is an integer of at least `minimum`.
bool isIntegerAtLeast(const OrderedJson &value, qint64 minimum);

OrderedJson fromVariant(const QVariantMap &map);
QVariantMap toVariant(const OrderedJson &object);
QVariantList toVariantList(const QList<OrderedJson> &rows);
QList<OrderedJson> fromVariantList(const QVariantList &rows);

// Rows made unique by a key: each key keeps the place of its first row and
// the content of its last.
QList<OrderedJson> uniqueBy(const QList<OrderedJson> &rows, QStringView key);

} // namespace RootTierTexts
