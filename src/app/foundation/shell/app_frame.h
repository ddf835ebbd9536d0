#pragma once

// The application frame around the router's pages. It builds the theme
// from the font the presentation names for the audience of the current
// location and from the account's appearance (the published appearance,
// the actor's personal overrides and the active account's tier), again
// whenever one of those holders notifies; it keeps the presentation current
// while it lives; and any input of the user in the application's windows
// (press, pointer move, wheel, touch, key) restarts the inactivity lock
// (the input itself passes through).

#include <QObject>
#include <QPointer>

class AppPresentationHolder;
class AppRouter;
class AuthProvider;
class MoneyAccountsHolder;
class PersonalAppearanceHolder;
class WalletApp;
class ZorvaneTheme;

class AppFrame : public QObject
{
    Q_OBJECT
public:
    AppFrame(WalletApp &app, ZorvaneTheme *theme, QObject *parent = nullptr);

    // The theme chain once more, from the holders' current state.
    void applyTheme();

private:
    QPointer<AppRouter> router_;
    QPointer<AuthProvider> auth_;
    QPointer<ZorvaneTheme> theme_;
    AppPresentationHolder *presentation_ = nullptr;
    PersonalAppearanceHolder *personal_ = nullptr;
    MoneyAccountsHolder *moneyAccounts_ = nullptr;
    // Guards against holders that outlive the frame's reading of them.
    QPointer<QObject> presentationObject_;
    QPointer<QObject> personalObject_;
    QPointer<QObject> moneyAccountsObject_;
};
