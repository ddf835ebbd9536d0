/*
 * Recomputes a page's loading and granted flags whenever the capability, the role, the provider or
 * the provider's permissions change. Setters and the provider's signal all lead to decide(), which
 * signals only a real difference.
 */
#include "foundation/auth/admin_permission_gate_state.h"

#include "foundation/auth/admin_permissions_provider.h"
#include "foundation/auth/app_permissions.h"

#include <QTimer>

AdminPermissionGateState::AdminPermissionGateState(QObject *parent)
    : QObject(parent)
{
}

AdminPermissionGateState::~AdminPermissionGateState() = default;

void AdminPermissionGateState::setCapability(const QString &capability)
{
    if (capability_ == capability)
        return;
    capability_ = capability;
    Q_EMIT capabilityChanged();
    decide();
}

void AdminPermissionGateState::setRole(const QString &role)
{
    if (role_ == role)
        return;
    role_ = role;
    Q_EMIT roleChanged();
    decide();
}

void AdminPermissionGateState::setProvider(AdminPermissionsProvider *provider)
{
    if (provider_ == provider)
        return;
    // Drops the previous provider's connection, which would otherwise keep triggering decide()
    // after the switch.
    disconnect(providerListener_);
    provider_ = provider;
    if (provider_)
        providerListener_ = connect(provider_, &AdminPermissionsProvider::changed, this, &AdminPermissionGateState::decide);
    Q_EMIT providerChanged();
    decide();
}

void AdminPermissionGateState::requestLoad()
{
    if (provider_)
        provider_->loadForRole(AppPermissions::parseRole(role_));
}

void AdminPermissionGateState::componentComplete()
{
    // After the gate's first frame has been scheduled, as the page is shown.
    QTimer::singleShot(0, this, &AdminPermissionGateState::requestLoad);
}

void AdminPermissionGateState::decide()
{
    // A reload while a role is already loaded does not count as loading, so the page stays
    // visible. Without a provider both flags are false.
    const bool loading = provider_ && provider_->loading() && !provider_->loadedRole();
    const bool granted = provider_ && provider_->can(AppPermissions::parseRole(role_), capability_);
    if (loading == loading_ && granted == granted_)
        return;
    loading_ = loading;
    granted_ = granted;
    Q_EMIT decisionChanged();
}
