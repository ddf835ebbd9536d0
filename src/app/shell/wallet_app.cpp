#include "wallet_app.h"

#include "auth/auth_provider.h"

#include <QQmlEngine>

namespace {
QPointer<WalletApp> runningApp;
}

WalletApp::WalletApp(QObject *parent)
    : QObject(parent)
{
    runningApp = this;
}

WalletApp::~WalletApp() = default;

WalletApp *WalletApp::current()
{
    return runningApp.data();
}

WalletApp *WalletApp::create(QQmlEngine *engine, QJSEngine *)
{
    WalletApp *app = current();
    if (!app)
        app = new WalletApp(engine);
    QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
    return app;
}

AuthProvider *WalletApp::authProvider()
{
    return auth_.data();
}
