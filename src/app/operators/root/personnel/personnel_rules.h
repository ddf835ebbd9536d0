#pragma once

// What the personnel pages share: the staff number of an identity (its
// public user number, from 1 to 1000), the French labels of roles,
// statuses, numbering-grid groups and assignment functions, the root
// session test every load and navigation repeats, and the text of a
// failure.

#include "client/json/ordered_json.h"
#include "client/wallet/wallet_service_base.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>
#include <optional>

class AuthProvider;

namespace PersonnelRules {

inline const QString failedText = QStringLiteral("Le chargement a échoué. Vérifiez la connexion puis réessayez.");

// No value gives the empty text, any other its text form, trimmed.
QString text(const OrderedJson *value);
QString text(const OrderedJson &object, QStringView key);
std::optional<int> staffNumber(const OrderedJson *value);
// The display name, else "Identité n°" and the number.
QString name(const OrderedJson &entry, int number);

// The role table in its order (without "all"); an unknown key gives "".
const QStringList &roleKeys();
QString roleLabel(const QString &key);
QString statusLabel(const QString &key);
QString slotGroupLabel(const QString &key);
QString assignmentLabel(const QString &role);
// "bank", "cabine" or "" by the identity's role.
QString structureScope(const QString &userType);

// [{key, label}] of the filters, "all" first.
QVariantList roleFilterOptions();
QVariantList statusFilterOptions();

// A signed-in, restored, unlocked root whose user id is `viewer`.
bool hasSession(const AuthProvider *auth, const QString &viewer);
// A WalletException or a format error (WalletDataFormatError, the personnel
// pages' own) gives its message; anything else the failure text.
QString errorText(std::exception_ptr failure);

} // namespace PersonnelRules
