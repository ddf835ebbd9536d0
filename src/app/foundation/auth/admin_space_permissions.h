#pragma once

#include "foundation/auth/app_permissions.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One capability of the admin space that root can switch off for the lower
// admin levels. `icon` names a Material icon.
class AdminSpaceCapability
{
    Q_GADGET
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)

public:
    AdminSpaceCapability() = default;
    AdminSpaceCapability(QString key, QString label, QString description, QString icon)
        : key_(std::move(key))
        , label_(std::move(label))
        , description_(std::move(description))
        , icon_(std::move(icon))
    {
    }

    const QString &key() const { return key_; }
    const QString &label() const { return label_; }
    const QString &description() const { return description_; }
    const QString &icon() const { return icon_; }

    bool operator==(const AdminSpaceCapability &) const = default;

private:
    QString key_;
    QString label_;
    QString description_;
    QString icon_;
};

// The fixed catalogue of admin capabilities and the French role labels.
class AdminSpacePermissions
{
public:
    AdminSpacePermissions() = delete;

    // The eight capabilities, in their fixed order.
    static const QList<AdminSpaceCapability> &capabilities();
    static QStringList capabilityKeys();
    // What a role may do when nothing was loaded for it: root and superadmin
    // everything, admin everything but billing, any other role nothing.
    static bool defaultCapability(AppRole role, const QString &key);
    // Whether `role` may use `key`: never outside the admin roles; else the
    // flag loaded for that very role when there is one, else the default.
    static bool decide(AppRole role, const QString &key, std::optional<bool> loadedForRole);
    static QString roleLabel(AppRole role);
};
