#pragma once

// The composition root of the application: the session-wide state holders,
// created lazily in their declared order, and the router host below them.
// QML reaches the holders through this singleton.

#include "auth/auth_provider.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class WalletApp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AuthProvider *auth READ authProvider CONSTANT)

public:
    explicit WalletApp(QObject *parent = nullptr);
    ~WalletApp() override;

    // The application object of the running app, or null.
    static WalletApp *current();
    static WalletApp *create(QQmlEngine *engine, QJSEngine *script);

    // Null while the application has no authentication holder (tests).
    AuthProvider *authProvider();

private:
    QPointer<AuthProvider> auth_;
};
