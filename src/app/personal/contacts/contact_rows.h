#pragma once

// Reading the rows of the contact list and of the contact requests, as the
// service sends them: the texts a contact card and a request tile show, the
// kind of a contact, and what may be done with it.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <optional>

namespace ContactRows {

// The objects of the reply's array under `key`: none when the value is
// there but is not an array, an empty list when it is missing; items that
// are not objects are dropped.
std::optional<QList<OrderedJson>> rowsOf(const OrderedJson &reply, QStringView key);

// A value as text: a text as it is, a number as its literal, a boolean as
// "true" or "false", anything else empty.
QString textOf(const OrderedJson &value);

// True for the boolean true, the number 1 and the text "1".
bool asBool(const OrderedJson &value);

// The trimmed, lower-cased contact type; "person" when absent or empty.
QString contactType(const OrderedJson &row);
// Agencies, cash points, banks, merchants, institutions, organizations and
// structures; every other row belongs to the people.
bool isStructure(const OrderedJson &row);
QString typeLabel(QStringView type);
// The icon name and the palette colour role of a type.
QString typeIcon(QStringView type);
QString typeColorRole(QStringView type);

// "Contact ZORVANE" when the row has no name.
QString titleOf(const OrderedJson &row);
// The phone, else the e-mail, else "ID ZORVANE".
QString subtitleOf(const OrderedJson &row);
// The age of the last transfer: "Jamais", "Recent", "3j", "2h", "12min" or
// "Maintenant"; truncated, and "Maintenant" for an instant to come.
QString lastTransferText(const OrderedJson &value, const QDateTime &now);
// The requester's name, else the e-mail, else the phone, else
// "Utilisateur ZORVANE".
QString requestName(const OrderedJson &row);

// 36 characters in groups of 8, 4, 4, 4 and 12 hexadecimal digits, in
// either letter case.
bool isUuid(QStringView text);
// Exactly 15 digits.
bool isAccountNumber(QStringView text);

// What the contact actions read of a tapped row, for the signed-in `actor`.
struct ContactFacts {
    QString name;
    QString contactId;
    QString contactUserId;
    // Without spaces, parentheses, dots and hyphens.
    QString phone;
    QString accountNumber;
    bool hasPhone = false;
    bool congolesePhone = false;
    // Another user of the wallet (a UUID that is not the actor's own).
    bool isUser = false;
    bool hasAccount = false;
};
ContactFacts factsOf(const OrderedJson &row, const QString &actor);

// The model of a contact card for the page.
QVariantMap cardOf(const OrderedJson &row, const QDateTime &now);
// The model of a request tile.
QVariantMap requestOf(const OrderedJson &row);

} // namespace ContactRows
