#pragma once

// The creation form of each organization type: the fifteen types, the
// seven form groups (banner, labels, which common fields show or are
// required, the profile block) and the creation body built from the typed
// values.

#include "client/json/ordered_json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace OrganizationForm {

struct Option {
    QString value;
    QString label;
};

struct ProfileField {
    QString key;
    QString label;
    QString icon;
    bool required = false;
    bool numbers = false;
    int lines = 1;
    QList<Option> options; // a choice field when not empty
    QString defaultOption;
};

struct Config {
    QString group;
    QString bannerIcon;
    QString bannerTitle;
    QString bannerSubtitle;
    QString nameLabel;
    QString legalNameLabel;
    QString registrationLabel;
    QString taxIdLabel;
    QString addressLabel;
    QString phoneLabel;
    QString descriptionLabel;
    QString profileTitle;
    QList<ProfileField> profileFields;
    QList<std::pair<QString, QString>> fixedProfile;
    bool showLegalName = true;
    bool showRegistration = true;
    bool showTaxId = true;
    bool legalNameRequired = false;
    bool registrationRequired = false;
};

struct Type {
    QString value;
    QString label;
    QString icon;
};

// The fifteen types, in the order of their chips.
const QList<Type> &types();
bool isKnownType(const QString &type);
Config configFor(const QString &type);

// The common text fields, in the order of the body.
const QStringList &commonKeys();

// The value of a profile field: the typed text, or the chosen option, else
// the default option (trimmed).
QString profileValue(const ProfileField &field, const QHash<QString, QString> &texts,
                     const QHash<QString, QString> &choices);
// `profile_data` of the current group: every non-empty value, then the
// fixed values under keys that have none.
OrderedJson profileData(const Config &config, const QHash<QString, QString> &texts,
                        const QHash<QString, QString> &choices);
// The creation body: name, organization_type, the non-empty common fields
// (whether the group shows them or not), profile_data.
OrderedJson body(const QString &type, const QHash<QString, QString> &common, const QHash<QString, QString> &texts,
                 const QHash<QString, QString> &choices);
// Field key → "Champ requis" for every missing required value.
QHash<QString, QString> missing(const QString &type, const QHash<QString, QString> &common,
                                const QHash<QString, QString> &texts, const QHash<QString, QString> &choices);

} // namespace OrganizationForm
