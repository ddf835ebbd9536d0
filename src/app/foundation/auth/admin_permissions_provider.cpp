/*
 * Loads an admin role's effective permissions from the service, caches them for that one role and
 * answers capability questions from the cache. A generation counter ties each load to the state
 * that started it, so that reset() and dispose() can invalidate an answer still on its way.
 */
#include "foundation/auth/admin_permissions_provider.h"

#include "client/wallet/wallet_service.h"
#include "client/json/json_objects.h"

#include <QPointer>

namespace {

// A capability flag of the service's answer: true for the boolean true or
// the number 1.
bool capabilityFlag(const OrderedJson &value)
{
    return jsonTrueOrOne(value);
}

QHash<QString, bool> defaultPermissions(AppRole role)
{
    QHash<QString, bool> map;
    // Fills in every known capability, so the map used after a failed load has an entry for each
    // key.
    for (const QString &key : AdminSpacePermissions::capabilityKeys())
        map.insert(key, AdminSpacePermissions::defaultCapability(role, key));
    return map;
}

} // namespace

AdminPermissionsProvider::AdminPermissionsProvider(QObject *parent)
    : QObject(parent)
    , walletService_(std::make_shared<WalletService>())
{
}

AdminPermissionsProvider::AdminPermissionsProvider(HttpClient &client, QObject *parent)
    : QObject(parent)
    , walletService_(std::make_shared<WalletService>(client, false))
{
}

AdminPermissionsProvider::~AdminPermissionsProvider() = default;

QString AdminPermissionsProvider::loadedRoleWord() const
{
    return loadedRole_ ? AppPermissions::roleWord(*loadedRole_) : QString();
}

QVariantMap AdminPermissionsProvider::permissionMap() const
{
    QVariantMap map;
    for (auto it = permissions_.cbegin(); it != permissions_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

bool AdminPermissionsProvider::can(AppRole role, const QString &capability) const
{
    std::optional<bool> loaded;
    // The cache is used only for the role it was loaded for. For another role, or a capability
    // absent from the map, decide() receives no loaded value.
    if (loadedRole_ == role) {
        const auto it = permissions_.constFind(capability);
        if (it != permissions_.cend())
            loaded = it.value();
    }
    return AdminSpacePermissions::decide(role, capability, loaded);
}

void AdminPermissionsProvider::requestLoadForRole(const QString &role)
{
    // Failures end inside the load (the role's defaults are kept).
    loadForRole(AppPermissions::parseRole(role));
}

QCoro::Task<void> AdminPermissionsProvider::loadForRole(AppRole role)
{
    if (disposed_)
        co_return;
    // A role that is not admin triggers no request, and clears what an earlier admin role left
    // behind.
    if (!AppPermissions::isAdmin(role)) {
        reset();
        co_return;
    }
    if (loading_ || (loadedRole_ == role && !permissions_.isEmpty()))
        co_return;

    const quint64 generation = ++generation_;
    // Set before notify(), so a listener that asks for a load again returns at the check above.
    loading_ = true;
    notify();

    QPointer<AdminPermissionsProvider> self(this);
    // This copy keeps the service alive through the await even if the provider is destroyed
    // meanwhile.
    const std::shared_ptr<WalletService> service = walletService_;
    QHash<QString, bool> loaded;
    try {
        QCoro::Task<OrderedJson> reading = service->adminEffectivePermissions();
        const OrderedJson answer = co_await reading;
        if (const OrderedJson *map = answer.find(u"permissions"); map && map->isObject()) {
            for (const OrderedJson::Member &member : map->members())
                loaded.insert(member.first, capabilityFlag(member.second));
        }
    } catch (...) {
        loaded = defaultPermissions(role);
    }
    // The pointer is tested first because the other two are members. If a load started as
    // generation 1 and reset() moved the counter to 2, its late answer is dropped here.
    if (!self || disposed_ || generation != generation_)
        co_return;
    permissions_ = loaded;
    loadedRole_ = role;
    loading_ = false;
    notify();
}

void AdminPermissionsProvider::reset()
{
    if (disposed_)
        return;
    ++generation_;
    loadedRole_.reset();
    permissions_.clear();
    loading_ = false;
    notify();
}

void AdminPermissionsProvider::dispose()
{
    disposed_ = true;
    ++generation_;
    // Detaches every listener of changed; later loads and resets return at their disposed_ check.
    disconnect(this, &AdminPermissionsProvider::changed, nullptr, nullptr);
}

void AdminPermissionsProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}
