// Leaves a returning user behind for the start-up benchmark: signs a demo
// user in at the given wallet service through the program's own sign-in
// call, with the secure store the program's plug-in gives (the Secret
// Service of this session) and the program's preferences under $HOME. The
// program started afterwards by the same user finds that session and opens
// on its lock page.
//
//   bench_saved_session <service base address> <e-mail> <password>
//
// Exits non-zero, saying why, when the store is missing, the service refuses
// or the session cannot be read back.

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "platform/platform_plugins.h"
#include "platform/plugin_registry.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>
#include <exception>

namespace {

QCoro::Task<int> saveSession(QString base, QString email, QString password)
{
    PluginRegistry plugins;
    for (const PlatformPlugin &plugin : platformPlugins) {
        PluginRegistrar registrar = plugins.registrarFor(QString::fromLatin1(plugin.registrarName));
        if (registrar.name() == QLatin1String(PluginNames::secureStorage))
            plugin.registerPlugin(registrar);
    }
    auto *store = plugins.instanceAs<SecureStore>(QLatin1String(PluginNames::secureStorage));
    if (!store) {
        std::fprintf(stderr, "bench_saved_session: the platform gives no secure store\n");
        co_return 1;
    }
    static SettingsPreferencesStore preferences;
    HttpClient &http = HttpClient::instance();
    http.setStorage(store, &preferences);
    http.init(base);
    AuthService auth(http);
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> signingIn = auth.login(std::move(email), std::move(password));
        co_await std::move(signingIn);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &e) {
            std::fprintf(stderr, "bench_saved_session: the sign-in failed: %s\n", qPrintable(e.message()));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_saved_session: the sign-in failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "bench_saved_session: the sign-in failed\n");
        }
        co_return 1;
    }
    const bool saved = co_await auth.isAuthenticated();
    if (!saved) {
        std::fprintf(stderr, "bench_saved_session: no session was saved\n");
        co_return 1;
    }
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <service base address> <e-mail> <password>\n", argv[0]);
        return 2;
    }
    return QCoro::waitFor(saveSession(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3])));
}
