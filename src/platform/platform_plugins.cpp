#include "platform_plugins.h"

#include "plugin_registry.h"

#include <QStandardPaths>

#include "local_authenticator.h"

#ifdef Q_OS_WIN
#include "windows/credui_local_authenticator.h"
#include "windows/dpapi_secure_store.h"
#include "windows/shell_url_launcher.h"
#include "windows/win32_file_selector.h"
#else
#include "keychain_secure_store.h"
#include "linux/sealed_file_store.h"
#include "linux/desktop_url_launcher.h"
#include "linux/dialog_file_selector.h"
#include "linux/pam_local_authenticator.h"
#endif

namespace {

// Stands for a plug-in whose facility is not built yet: the registrar name
// is published, so the app can tell that it was registered.
void publishPlaceholder(PluginRegistrar &registrar)
{
    auto *placeholder = new QObject;
    placeholder->setObjectName(registrar.name());
    registrar.publish(placeholder);
}

} // namespace

static_assert(sizeof(platformPlugins) / sizeof(platformPlugins[0]) == 7);

void registerCameraPlugin(PluginRegistrar &registrar)
{
    publishPlaceholder(registrar);
}

void registerFileSelectorPlugin(PluginRegistrar &registrar)
{
#ifdef Q_OS_WIN
    registrar.publish(new Win32FileSelector);
#else
    registrar.publish(new DialogFileSelector);
#endif
}

void registerSecureStoragePlugin(PluginRegistrar &registrar)
{
#ifdef Q_OS_WIN
    // DPAPI-protected files: the Credential Manager caps an entry at 2560
    // bytes, too small for the journal and long session entries.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/secure_store");
    registrar.publish(new DpapiSecureStore(folder));
#else
    registrar.publish(new KeychainSecureStore(QStringLiteral("zorvane")));
#endif
}

SecureStore *archiveStoreBeside(SecureStore *secureStore, QObject *parent)
{
#ifdef Q_OS_WIN
    Q_UNUSED(parent);
    return secureStore;
#else
    // Beside the program's other data, whatever the executable is called.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Zorvane/sealed_entries");
    return new SealedFileStore(secureStore, folder, parent);
#endif
}

void registerLocalAuthPlugin(PluginRegistrar &registrar)
{
#ifdef Q_OS_WIN
    // The system's credential prompt for the signed-in user, checked by a
    // logon of what was typed.
    registrar.publish(new CredUiLocalAuthenticator);
#else
    // The session user's own credential, checked by the system's PAM stack.
    registrar.publish(new PamLocalAuthenticator);
#endif
}

void registerPrintingPlugin(PluginRegistrar &registrar)
{
    publishPlaceholder(registrar);
}

void registerSharePlugin(PluginRegistrar &registrar)
{
    publishPlaceholder(registrar);
}

void registerUrlLauncherPlugin(PluginRegistrar &registrar)
{
#ifdef Q_OS_WIN
    registrar.publish(new ShellUrlLauncher);
#else
    registrar.publish(new DesktopUrlLauncher);
#endif
}

void registerPlatformPlugins(PluginRegistry &registry)
{
    for (const PlatformPlugin &plugin : platformPlugins) {
        PluginRegistrar registrar = registry.registrarFor(QString::fromLatin1(plugin.registrarName));
        plugin.registerPlugin(registrar);
    }
}
