#pragma once

// The French words of the admin lists: user roles (card, sheet, filter),
// their tone and icon, identity dossier statuses and their filters.

#include "client/json/ordered_json.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace AdminLabels {

struct RolePresentation {
    QString card;  // "ADMIN BANQUE"
    QString sheet; // "Admin banque"
    QString tone;  // palette role
    QString icon;
};

// By `user_type` (individual when empty); another word shows itself.
RolePresentation role(const QString &userType);
// The ten roles of the role sheet, in order.
const QStringList &sheetRoles();
// [{word, label}] of the role filter, "all" first.
QVariantList roleFilters();
bool isRoleFilter(const QString &word);

struct StatusPresentation {
    QString label;
    QString tone;
};
StatusPresentation kycStatus(const QString &status);
// The French name of an identity document type; another word shows itself.
QString documentType(const QString &type);
// [{word, label}] of the dossier status filter.
QVariantList kycFilters();
bool isKycFilter(const QString &word);

// The text form of a row's entry: empty when absent or null.
QString textOf(const OrderedJson &row, const char *key);

// An activity flag: on for the boolean true, the number 1 or the text "1"
// (the text "true" and every other value are off).
bool activeFlag(const OrderedJson *value);

// A service date in Kinshasa time; a text that does not read as one as it is.
QString serviceDate(const QString &text);

// A value's text for an information row: "Non disponible" when blank.
QString orUnavailable(const QString &text);

} // namespace AdminLabels
