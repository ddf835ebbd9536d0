// Stand-ins for the platform library's registration entries: each records
// the registrar it was called with.

// These entries stand in for the platform library's own.
#define ZORVANE_PLATFORM_LIBRARY
#include "platform/platform_plugins.h"
#include "stand_in.h"
#include "stand_in_registrar.h"

std::vector<std::string> &standInRegisteredPlugins()
{
    static std::vector<std::string> names;
    return names;
}

namespace {

void record(PluginRegistrar &registrar)
{
    standInRegisteredPlugins().push_back(registrar.name);
}

} // namespace

void registerCameraPlugin(PluginRegistrar &registrar) { record(registrar); }
void registerFileSelectorPlugin(PluginRegistrar &registrar) { record(registrar); }
void registerSecureStoragePlugin(PluginRegistrar &registrar) { record(registrar); }
void registerLocalAuthPlugin(PluginRegistrar &registrar) { record(registrar); }
void registerPrintingPlugin(PluginRegistrar &registrar) { record(registrar); }
void registerSharePlugin(PluginRegistrar &registrar) { record(registrar); }
void registerUrlLauncherPlugin(PluginRegistrar &registrar) { record(registrar); }
