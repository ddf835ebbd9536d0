#pragma once

#include "foundation/auth/admin_space_permissions.h"
#include "foundation/auth/app_permissions.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class HttpClient;
class WalletService;

// The admin capabilities of the signed-in administrator: loaded once per
// role from the service, answering for a role and a capability key whether
// the admin space may show that page or action. Emptied by `reset` at every
// account change and whenever a role that is no admin role asks for a load.
class AdminPermissionsProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AdminPermissionsProvider is created by the application")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The service word of the role whose capabilities are held; empty when none.
    Q_PROPERTY(QString loadedRole READ loadedRoleWord NOTIFY changed)
    Q_PROPERTY(QVariantMap permissions READ permissionMap NOTIFY changed)

public:
    // Over the shared HTTP client.
    explicit AdminPermissionsProvider(QObject *parent = nullptr);
    explicit AdminPermissionsProvider(HttpClient &client, QObject *parent = nullptr);
    ~AdminPermissionsProvider() override;

    bool loading() const { return loading_; }
    const std::optional<AppRole> &loadedRole() const { return loadedRole_; }
    QString loadedRoleWord() const;
    const QHash<QString, bool> &permissions() const { return permissions_; }
    QVariantMap permissionMap() const;

    // False for a role that is no admin role; the loaded flag when loaded
    // for that very role; otherwise the role's defaults.
    bool can(AppRole role, const QString &capability) const;
    // Loads the capabilities of `role` unless a load runs or they are held
    // already. A failed load keeps the role's defaults as if loaded.
    QCoro::Task<void> loadForRole(AppRole role);
    // The same, started from QML with the role's service word.
    Q_INVOKABLE void requestLoadForRole(const QString &role);
    void reset();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void notify();

    // Shared with a load in flight, so it outlives the holder's destruction.
    std::shared_ptr<WalletService> walletService_;
    bool loading_ = false;
    std::optional<AppRole> loadedRole_;
    QHash<QString, bool> permissions_;
    quint64 generation_ = 0;
    bool disposed_ = false;
};
