#pragma once

// The state of "Droits Admin": eight admin-space capabilities by three
// operator roles, each switch saved the moment it is flipped. The switch
// shows its new state at once and falls back, with the root holder's error
// text, when the service refuses it; one save at a time per role and
// capability; after a saved change the session's own admin permissions are
// forgotten so that the admin space reads them again. Only a boolean true
// in the service's matrix grants; a missing value takes the default grant.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RootProvider;

class RootAdminPermissionsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool anySaving READ anySaving NOTIFY changed)
    // Raised by every change, so that bindings over the invokables re-read.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QVariantList capabilities READ capabilities CONSTANT)
    Q_PROPERTY(QVariantList roles READ roles CONSTANT)

public:
    static const QString loadFailure;

    explicit RootAdminPermissionsScreenState(QObject *parent = nullptr);
    ~RootAdminPermissionsScreenState() override;

    static const QStringList &capabilityKeys();
    static const QStringList &roleNames();
    // The grant of a role and capability the service's matrix does not give.
    static bool defaultGrant(const QString &role, const QString &capability);
    // "role:capability" to granted, for every role and capability.
    static QHash<QString, bool> readMatrix(const OrderedJson &answer);

    bool isLoading() const { return loading_; }
    QString message() const { return message_; }
    bool anySaving() const { return !saving_.isEmpty(); }
    int revision() const { return revision_; }
    QVariantList capabilities() const;
    QVariantList roles() const;

    Q_INVOKABLE bool granted(const QString &role, const QString &capability) const;
    Q_INVOKABLE bool isSaving(const QString &role, const QString &capability) const;
    // "2 rôles autorisés sur 3", or the loading text.
    Q_INVOKABLE QString subtitle(const QString &capability) const;
    Q_INVOKABLE bool isExpanded(const QString &capability) const { return expanded_.contains(capability); }
    Q_INVOKABLE void setExpanded(const QString &capability, bool open);

    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(const QString &role, const QString &capability, bool value);

    QCoro::Task<void> doLoad();
    QCoro::Task<void> doToggle(QString role, QString capability, bool value);

Q_SIGNALS:
    void changed();

private:
    static QString keyOf(const QString &role, const QString &capability);
    RootProvider *holder() const;

    bool loading_ = true;
    QString message_;
    QHash<QString, bool> permissions_;
    QSet<QString> saving_;
    QSet<QString> expanded_;
    qint64 generation_ = 0;
    int revision_ = 0;
};
