#pragma once

// The registration entries of the seven platform plug-ins. This header
// carries no Qt types: the Windows runner includes it too.

#if defined(_WIN32)
#if defined(ZORVANE_PLATFORM_LIBRARY)
#define ZORVANE_PLUGIN_ENTRY __declspec(dllexport)
#else
#define ZORVANE_PLUGIN_ENTRY __declspec(dllimport)
#endif
#else
#define ZORVANE_PLUGIN_ENTRY __attribute__((visibility("default")))
#endif

class PluginRegistrar;
class PluginRegistry;

// Each entry publishes its plug-in's object through the registrar it is given.
ZORVANE_PLUGIN_ENTRY void registerCameraPlugin(PluginRegistrar &registrar);
ZORVANE_PLUGIN_ENTRY void registerFileSelectorPlugin(PluginRegistrar &registrar);
ZORVANE_PLUGIN_ENTRY void registerSecureStoragePlugin(PluginRegistrar &registrar);
ZORVANE_PLUGIN_ENTRY void registerLocalAuthPlugin(PluginRegistrar &registrar);
ZORVANE_PLUGIN_ENTRY void registerPrintingPlugin(PluginRegistrar &registrar);
ZORVANE_PLUGIN_ENTRY void registerSharePlugin(PluginRegistrar &registrar);
ZORVANE_PLUGIN_ENTRY void registerUrlLauncherPlugin(PluginRegistrar &registrar);

using PluginRegistrationEntry = void (*)(PluginRegistrar &registrar);

struct PlatformPlugin {
    const char *registrarName;
    PluginRegistrationEntry registerPlugin;
};

// The seven plug-ins in their fixed registration order: camera, file
// selector, secure storage, local authentication, printing, sharing, URL
// launcher.
inline constexpr PlatformPlugin platformPlugins[] = {
    {"camera", registerCameraPlugin},
    {"file_selector", registerFileSelectorPlugin},
    {"secure_storage", registerSecureStoragePlugin},
    {"local_auth", registerLocalAuthPlugin},
    {"printing", registerPrintingPlugin},
    {"share", registerSharePlugin},
    {"url_launcher", registerUrlLauncherPlugin},
};

// Registers the seven plug-ins in that order into one registry.
ZORVANE_PLUGIN_ENTRY void registerPlatformPlugins(PluginRegistry &registry);
