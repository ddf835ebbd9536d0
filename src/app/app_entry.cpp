#include "app_entry.h"

#include "foundation/auth/biometric_service.h"
#include "client/core/http_client.h"
#include "client/intents/financial_intent_journal.h"
#include "client/outcomes/operation_outcomes.h"
#include "engine/engine_interface.h"
#include "engine/start_up_marks.h"
#include "personal/identity/profile_photo_path.h"
#include "foundation/notifications/notification_service.h"
#include "platform/file_selector.h"
#include "platform/local_authenticator.h"
#include "platform/plugin_registry.h"
#include "personal/transfers/qr_identity_photo.h"
#include "widgets/material_icons.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "platform/url_launcher.h"
#include "foundation/shell/app_constants.h"
#include "foundation/shell/app_frame.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/memory_relief.h"
#include "foundation/shell/qml_load_trace.h"
#include "foundation/shell/qt_translations.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/shell/zorvane_launch_navigation.h"
#include "theme/app_font_catalogue.h"
#include "theme/theme_provider.h"
#include "theme/window_theme.h"
#include "theme/zorvane_theme.h"
#include "widgets/button_accessible.h"
#include "widgets/secret_field_accessible.h"

#include <QCoroTask>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

#include <memory>

void zorvaneEnsureQmlModules()
{
}

// Generated from the modules that have holders (app_module_holders.cpp).
void zorvaneProvideModuleHolders(WalletApp &app);

namespace {

// Creates the application object, starts the router on the first location
// and shows the application's root page in the engine's window.
bool startWalletApp(EngineContext &context, ThemeProvider *themeProvider, HttpClient &client,
                    SecureStore *secureStore, PreferencesStore *preferences)
{
    auto *app = new WalletApp(themeProvider, &client, context.qmlEngine);
    app->setStores(secureStore, preferences);
    // A placeholder plug-in is no picker or launcher: the cast leaves null.
    if (context.plugins) {
        app->setPlatformServices(
            context.plugins->instanceAs<FileSelector>(QLatin1String(PluginNames::fileSelector)),
            context.plugins->instanceAs<UrlLauncher>(QLatin1String(PluginNames::urlLauncher)));
    }
    app->setAssetsFolder(context.assetsFolder);
    zorvaneProvideModuleHolders(*app);
    app->startRouterHost();
    AppRouter *router = app->router();
    new AppFrame(*app, ZorvaneTheme::forEngine(context.qmlEngine), app);
    // Dialogs, menus and tool tips live beside the pages: they take the
    // theme from the window.
    WindowTheme::follow(context.window, ZorvaneTheme::forEngine(context.qmlEngine), context.qmlEngine);
    if (router)
        router->start(ZorvaneLaunchNavigation::initialLocation());
    MemoryRelief::watch(context.qmlEngine, router);

    QQmlComponent component(context.qmlEngine, QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/Main.qml")));
    if (!component.isReady()) {
        qWarning().noquote() << "[ZORVANE]" << component.errorString();
        return false;
    }
    QObject *root = component.create();
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        delete root;
        return false;
    }
    start_up_marks::mark("first-qml");
    QQuickWindow *window = context.window;
    item->setParentItem(window->contentItem());
    item->setParent(window);
    item->setSize(window->size());
    QObject::connect(window, &QQuickWindow::widthChanged, item, [item, window] { item->setWidth(window->width()); });
    QObject::connect(window, &QQuickWindow::heightChanged, item, [item, window] { item->setHeight(window->height()); });
    return true;
}

// The start-up, in its fixed order; each step ends before the next begins.
QCoro::Task<int> zorvaneMain(EngineContext &context, QString baseUrl)
{
    // 1. The UI binding: the engine's window and QML engine, and the assets.
    if (!context.window || !context.qmlEngine)
        co_return 1;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Qt's own dialogs and menus in French.
    QtTranslations::installFrench();
    // What a screen reader reads of a secret field and of a button (whether
    // it can be used), before any item exists.
    SecretFieldAccessible::install();
    ButtonAccessible::install();
    // Qt 6.4 does not look for our modules under the resource prefix itself.
    context.qmlEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // What QML loads by the first frame, only when the environment asks for
    // it (the benchmark): nothing is traced otherwise.
    QmlLoadTrace::startFromEnvironment(context.qmlEngine);

    // 2. Fonts come from the assets only, never from the network. A face is
    // registered when something first shows text in it: the theme's face
    // before the first page, the others when a list of faces shows them.
    // Registering all 50 at start cost a third of the time to the first
    // frame; registering them after it, 1.2 MB and a third of a second of
    // the main thread that most people never used.
    AppFontCatalogue::configureOfflineFontsOnDemand(context.assetsFolder);
    MaterialIcons::useAssetsFolder(context.assetsFolder);

    // 3. A launch link among the arguments becomes the first location.
    ZorvaneLaunchNavigation::captureArguments(ZorvaneLaunchNavigation::argumentsFromUtf8(context.arguments));

    // 4. The saved theme mode (dark unless "light" was saved). The engine
    // owns the provider; QML's ThemeProvider singleton is the same object.
    ThemeProvider *themeProvider = ThemeProvider::forEngine(context.qmlEngine);
    themeProvider->restore();

    // 5.-6. The service base address, fixed for the whole run.
    HttpClient &http = HttpClient::instance();
    // The session and the journal of financial intents live in the
    // platform's secure store; the outcome layer reads every mutating
    // request. The stores live for the whole run and reach the holders
    // through the application object.
    static SettingsPreferencesStore preferences;
    SecureStore *secureStore = context.plugins
        ? context.plugins->instanceAs<SecureStore>(QLatin1String(PluginNames::secureStorage))
        : nullptr;
    if (secureStore) {
        http.setStorage(secureStore, &preferences);
        FinancialIntentJournal::initShared(secureStore, archiveStoreBeside(secureStore, secureStore));
    } else {
        qWarning().noquote() << "[ZORVANE] secure storage plug-in missing: the session stays in memory and no money operation can be recorded";
    }
    // The device unlock of the lock screen: the platform's local
    // authentication and the user's choice in the preferences.
    LocalAuthenticator *localAuth = context.plugins
        ? context.plugins->instanceAs<LocalAuthenticator>(QLatin1String(PluginNames::localAuth))
        : nullptr;
    BiometricService::instance().setPlatform(localAuth, &preferences);
    static OperationOutcomes *outcomes = new OperationOutcomes();
    http.setOperationOutcomeHooks(outcomes);
    http.init(baseUrl);
    // Private photos load only from the official hosts; in a debug build a
    // service on this machine (the sandbox) serves its own.
    QrIdentityPhoto::setAllowedOrigins(
        photoOriginsForRun(QrIdentityPhoto::allowedOrigins(), baseUrl, localServicePhotosAllowed));

    // 7. The notification inbox service of the run (it starts nothing until
    // a user is signed in and unlocked).
    QCoro::Task<NotificationService::Status> initializing = NotificationService::instance().initialize();
    co_await std::move(initializing);

    // 8.
    qDebug().noquote() << QStringLiteral("[ZORVANE] API Base URL: ") + baseUrl;

    // 9. The application's root page, with the restored theme.
    const bool started = startWalletApp(context, themeProvider, http, secureStore, &preferences);
    if (started && QmlLoadTrace::installed())
        QmlLoadTrace::reportFrames(context.window, WalletApp::current() ? WalletApp::current()->router() : nullptr);
    co_return started ? 0 : 1;
}

} // namespace

extern "C" int zorvane_app_main(EngineContext *context)
{
    if (!context)
        return 1;
    return QCoro::waitFor(zorvaneMain(*context, AppConstants::apiBaseUrl()));
}

int zorvaneStartAppAt(EngineContext *context, const QString &apiBaseUrl)
{
    if (!context || apiBaseUrl.isEmpty())
        return 1;
    return QCoro::waitFor(zorvaneMain(*context, apiBaseUrl));
}
