#pragma once

#include "foundation/auth/admin_permissions_provider.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What AdminPermissionGate shows for one admin page: a progress indicator
// while the first capability load runs (`loading`), the page when the
// capability is granted to the role (`granted`), the refusal otherwise.
// Once the gate is complete it asks the provider to load the role's
// capabilities (the provider skips a load already done or running).
class AdminPermissionGateState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString capability READ capability WRITE setCapability NOTIFY capabilityChanged)
    // The signed-in user's role as its service word (the user type).
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(AdminPermissionsProvider *provider READ provider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY decisionChanged)
    Q_PROPERTY(bool granted READ granted NOTIFY decisionChanged)

public:
    explicit AdminPermissionGateState(QObject *parent = nullptr);
    ~AdminPermissionGateState() override;

    QString capability() const { return capability_; }
    void setCapability(const QString &capability);
    QString role() const { return role_; }
    void setRole(const QString &role);
    AdminPermissionsProvider *provider() const { return provider_; }
    void setProvider(AdminPermissionsProvider *provider);

    bool loading() const { return loading_; }
    bool granted() const { return granted_; }

    // Starts the load of the role's capabilities.
    Q_INVOKABLE void requestLoad();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void capabilityChanged();
    void roleChanged();
    void providerChanged();
    void decisionChanged();

private:
    void decide();

    QString capability_;
    QString role_;
    QPointer<AdminPermissionsProvider> provider_;
    QMetaObject::Connection providerListener_;
    bool loading_ = false;
    bool granted_ = false;
};
