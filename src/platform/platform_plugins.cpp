#include "platform_plugins.h"

#include "keychain_secure_store.h"
#include "plugin_registry.h"

void registerSecureStoragePlugin(PluginRegistrar &registrar)
{
    registrar.publish(new KeychainSecureStore(QStringLiteral("zorvane")));
}

void registerPlatformPlugins(PluginRegistry &registry)
{
    auto secureStorage = registry.registrarFor(QLatin1String(PluginNames::secureStorage));
    registerSecureStoragePlugin(secureStorage);
}
