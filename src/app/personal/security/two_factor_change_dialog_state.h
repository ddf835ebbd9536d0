#pragma once

// The dialog that turns two-step sign-in on (current password) or off
// (password and a six-digit code, from the authenticator application or
// sent by e-mail). It belongs to the viewer it was opened for: once the
// signed-in user, the sign-in or the lock moved, it sends nothing and
// shows "Session modifiée" until that viewer is back.

#include "personal/settings/settings_page_base.h"

#include <QCoroTask>

class TwoFactorChangeDialogState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enable READ enable WRITE setEnable NOTIFY settingsChanged)
    Q_PROPERTY(QString channel READ channel WRITE setChannel NOTIFY settingsChanged)
    Q_PROPERTY(QString viewer READ viewer WRITE setViewer NOTIFY settingsChanged)
    Q_PROPERTY(QString actorId READ actorId WRITE setActorId NOTIFY settingsChanged)
    Q_PROPERTY(bool viewerChanged READ viewerChanged NOTIFY authStateChanged)
    Q_PROPERTY(bool working READ working NOTIFY stateChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY settingsChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY settingsChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY settingsChanged)
    Q_PROPERTY(bool showCode READ showCode NOTIFY settingsChanged)
    Q_PROPERTY(bool showEmailButton READ showEmailButton NOTIFY settingsChanged)

public:
    explicit TwoFactorChangeDialogState(QObject *parent = nullptr);
    ~TwoFactorChangeDialogState() override;

    bool enable() const { return enable_; }
    void setEnable(bool enable);
    QString channel() const { return channel_; }
    void setChannel(const QString &channel);
    QString viewer() const { return viewer_; }
    void setViewer(const QString &viewer);
    QString actorId() const { return actorId_; }
    void setActorId(const QString &actorId);

    bool viewerChanged() const;
    bool working() const { return busy_; }
    bool busy() const override { return busy_; }
    bool codeSent() const { return codeSent_; }
    QString error() const { return error_; }
    QString title() const;
    QString explanation() const;
    QString confirmLabel() const;
    bool showCode() const { return !enable_; }
    bool showEmailButton() const { return !enable_ && channel_ != u"totp"; }

    // "Recevoir un code par e-mail".
    Q_INVOKABLE void send();
    // The main button, with the fields exactly as typed.
    Q_INVOKABLE void confirm(const QString &password, const QString &code);

    QCoro::Task<> doSend();
    QCoro::Task<> doConfirm(QString password, QString code);

Q_SIGNALS:
    void settingsChanged();
    void stateChanged();
    // The dialog empties both fields.
    void fieldsCleared();
    // The change was confirmed for the dialog's viewer: it closes with true.
    void confirmed();

protected:
    void onAuthNotified() override;

private:
    void setBusy(bool busy);
    void setError(const QString &error);

    bool enable_ = true;
    QString channel_ = QStringLiteral("email");
    QString viewer_;
    QString actorId_;
    bool busy_ = false;
    bool codeSent_ = false;
    QString error_;
    bool wasChanged_ = false;
};
