#pragma once

// The avatar menu of the header bars: the signed-in user's initials and the
// entries the menu offers, from the authentication holder it listens to.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "foundation/auth/auth_provider.h"

class ProfileAvatarMenuState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Initialised, signed in and unlocked: the menu is shown.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    // The signed-in user's id and the public address of the profile's
    // photo (empty without one), for the button's face.
    Q_PROPERTY(QString userId READ userId NOTIFY changed)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY changed)
    // {value, label, route, danger, divider}
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)

public:
    explicit ProfileAvatarMenuState(QObject *parent = nullptr);
    ProfileAvatarMenuState(AuthProvider *auth, QObject *parent);

    bool available() const;
    QString initials() const;
    QString displayName() const;
    QString userId() const { return available() ? auth_->userIdText() : QString(); }
    QString photoUrl() const { return available() ? auth_->profilePhotoUrlText() : QString(); }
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
