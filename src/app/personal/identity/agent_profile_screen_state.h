#pragma once

// The agent profile's one piece of logic: the identity wizard opened at the
// level a pending review asks for, and the profile read again on return
// only for the same user in the same session.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;

class AgentProfileScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString personalNote READ personalNote NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)

public:
    explicit AgentProfileScreenState(QObject *parent = nullptr);
    explicit AgentProfileScreenState(AuthProvider *auth, QObject *parent = nullptr);

    QString personalNote() const;
    QString title() const;
    // "/kyc?level=3" for a pending review at level 3, else "/kyc"; the
    // user and session of this opening are remembered.
    Q_INVOKABLE QString openKyc();
    // The wizard has closed: the profile is read again when the same user
    // is still signed in, unlocked, in the same session. True when it is.
    Q_INVOKABLE bool kycClosed();

Q_SIGNALS:
    void changed();

private:
    struct Opening {
        QString userId;
        qint64 generation = 0;
    };
    QPointer<AuthProvider> auth_;
    std::optional<Opening> opening_;
};
