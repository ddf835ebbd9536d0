#pragma once

// Ends an operator's dialog for good as soon as the person at the keyboard
// is no longer the operator who opened it: another user, a sign-out, a lock
// or a role that may not act on security cases.

#include "personal/protection/protection_page_base.h"

class ViewerGuardState : public ProtectionPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString viewer READ viewer WRITE setViewer NOTIFY changed)
    Q_PROPERTY(bool ended READ ended NOTIFY changed)

public:
    explicit ViewerGuardState(QObject *parent = nullptr);

    // "userId|signed in|locked|role" of the operator at the keyboard.
    static QString identity(const AuthProvider *auth);

    QString viewer() const { return viewer_; }
    void setViewer(const QString &viewer);
    bool ended() const { return ended_; }

Q_SIGNALS:
    void changed();
    // The application went to the background: the dialog empties the
    // operator's PIN.
    void wentToBackground();

protected:
    void onAuthNotified() override;
    void onBackground() override { Q_EMIT wentToBackground(); }

private:
    void check();

    QString viewer_;
    bool ended_ = false;
};
