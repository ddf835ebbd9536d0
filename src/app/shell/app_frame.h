#pragma once

// The application frame around the router's pages: the theme follows the
// audience of the current location, and every pointer-down anywhere in the
// window restarts the inactivity lock (the pointer itself passes through).

#include <QObject>
#include <QPointer>

class AppRouter;
class AuthProvider;
class QWindow;
class ZorvaneTheme;

class AppFrame : public QObject
{
    Q_OBJECT
public:
    AppFrame(AppRouter *router, AuthProvider *auth, ZorvaneTheme *theme, QWindow *window, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyAudience();

    QPointer<AppRouter> router_;
    QPointer<AuthProvider> auth_;
    QPointer<ZorvaneTheme> theme_;
};
