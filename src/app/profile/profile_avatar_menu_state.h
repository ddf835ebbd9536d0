#pragma once

// The avatar menu of the header bars: the signed-in user's initials and the
// entries the menu offers, from the authentication holder it listens to.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "auth/auth_provider.h"

class ProfileAvatarMenuState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Initialised, signed in and unlocked: the menu is shown.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    // {value, label, route, danger, divider}
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)

public:
    explicit ProfileAvatarMenuState(QObject *parent = nullptr);
    ProfileAvatarMenuState(AuthProvider *auth, QObject *parent);

    bool available() const;
    QString initials() const;
    QString displayName() const;
    QVariantList entries() const;
    bool signingOut() const { return signingOut_; }

    // "?" for a blank text; the first letters of the first two words.
    static QString initialsOf(const QString &name);

    // Called once the person confirmed the sign-out.
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> runSignOut();

    QPointer<AuthProvider> auth_;
    bool signingOut_ = false;
};
