#pragma once

#include "platform_export.h"

class PluginRegistrar;
class PluginRegistry;

// The registration entries of the platform plug-ins.
ZORVANE_PLATFORM_EXPORT void registerSecureStoragePlugin(PluginRegistrar &registrar);

// Registers the seven plug-ins in their fixed order: camera, file selector,
// secure storage, local authentication, printing, sharing, URL launcher.
ZORVANE_PLATFORM_EXPORT void registerPlatformPlugins(PluginRegistry &registry);
