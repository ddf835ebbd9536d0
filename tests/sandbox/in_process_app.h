#pragma once

// The app library started in the test's own process as the program starts
// it: the platform's plug-ins as the runner registers them (the keyring
// entries under a name of this run only), a window of the given size, the
// app's entry routine against the given service. For tests that link the
// app's shared library and drive its screens from inside.

#include "app_entry.h"
#include "engine/engine_interface.h"
#include "platform/keychain_secure_store.h"
#include "platform/platform_plugins.h"
#include "platform/plugin_registry.h"
#include "foundation/shell/wallet_app.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUuid>

#include <memory>
#include <vector>

struct InProcessApp {
    // What earlier starts left (see retire()), kept as long as this object.
    std::vector<std::unique_ptr<PluginRegistry>> earlierRegistries;
    std::vector<std::unique_ptr<QQmlEngine>> earlierEngines;
    std::vector<std::unique_ptr<QQuickWindow>> earlierWindows;
    std::unique_ptr<PluginRegistry> registry = std::make_unique<PluginRegistry>();
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    EngineContext context;
    // The keyring entries' name of this run, chosen at the first start.
    QString storeName;

    InProcessApp() = default;
    InProcessApp(const InProcessApp &) = delete;
    InProcessApp &operator=(const InProcessApp &) = delete;
    // Every app goes before the plug-ins, as in the program: an app's last
    // work on its way out (the presence it sends) still goes through the
    // shared HTTP client, whose session holds the latest start's secure
    // store, so the earlier apps go before the latest plug-ins too.
    ~InProcessApp()
    {
        closeScene(window, engine);
        for (std::size_t i = 0; i < earlierWindows.size(); ++i)
            closeScene(earlierWindows[i], earlierEngines[i]);
        earlierWindows.clear();
        earlierEngines.clear();
    }

    // A scene goes in order: its root item first, while its window and its
    // engine still exist, then what its items left to delete later (a page
    // a StackView let go, a Loader's earlier item, each with its layouts),
    // then the window, then the engine. The window going first deleted the
    // scene inside the window's own teardown, and an item still waiting
    // for its deleteLater met its engine gone.
    static void closeScene(std::unique_ptr<QQuickWindow> &window, std::unique_ptr<QQmlEngine> &engine)
    {
        if (window) {
            window->hide();
            const QList<QQuickItem *> roots = window->findChildren<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly);
            for (QQuickItem *root : roots) {
                if (root != window->contentItem())
                    delete root;
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.reset();
    }

    // The entry routine's answer: 0 when the app runs. The window is shown.
    // A start after stop() is the program started again by the same user:
    // the same keyring entries (the saved session among them), fresh
    // plug-ins, engine and window.
    int start(const QString &baseUrl, QSize size, const QString &dataFolder, const QString &storePrefix)
    {
        if (storeName.isEmpty())
            storeName = storePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
        PluginRegistry &plugins = *registry;
        for (const PlatformPlugin &plugin : platformPlugins) {
            PluginRegistrar registrar = plugins.registrarFor(QString::fromLatin1(plugin.registrarName));
            if (registrar.name() == QLatin1String(PluginNames::secureStorage))
                registrar.publish(new KeychainSecureStore(storeName));
            else
                plugin.registerPlugin(registrar);
        }
        engine = std::make_unique<QQmlEngine>();
        window = std::make_unique<QQuickWindow>();
        window->resize(size);
        context.window = window.get();
        context.qmlEngine = engine.get();
        context.plugins = &plugins;
        context.dataFolder = dataFolder;
        context.assetsFolder = dataFolder + QStringLiteral("/assets");
        const int started = zorvaneStartAppAt(&context, baseUrl);
        if (started == 0)
            window->show();
        return started;
    }

    void stop() { closeScene(window, engine); }

    // Closes the window and sets this start aside for a new one. Its app
    // stays in memory, idle and unseen, until this object goes: the shared
    // HTTP client and journal still answer its work in flight (a keychain
    // read, a reply), as they would in a program that never ends its app
    // while it runs.
    void retire()
    {
        if (window)
            window->hide();
        earlierWindows.push_back(std::move(window));
        earlierEngines.push_back(std::move(engine));
        earlierRegistries.push_back(std::move(registry));
        registry = std::make_unique<PluginRegistry>();
        context = EngineContext{};
    }

    WalletApp *app() const { return engine ? engine->findChild<WalletApp *>() : nullptr; }
};
