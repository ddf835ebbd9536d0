#pragma once

// The confirmation of a strong protection action: the self freeze, or the
// creation of recovery codes, each with the current password and PIN. The
// viewer and the actor are taken when the dialog opens; once the session
// changes under it (another user, a sign-out, a lock) it ends for good: the
// codes are forgotten and the fields emptied. Codes are shown only to the
// session that asked for them.

#include "personal/protection/protection_page_base.h"

#include <QStringList>

#include <exception>
#include <optional>

class PhoneProtectionScreenState;

class StrongActionDialogState : public ProtectionPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PhoneProtectionScreenState *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool freeze READ freeze WRITE setFreeze NOTIFY changed)
    Q_PROPERTY(QString actor READ actor NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool ended READ ended NOTIFY changed)
    Q_PROPERTY(bool hasCodes READ hasCodes NOTIFY changed)
    Q_PROPERTY(QString codesText READ codesText NOTIFY changed)
    Q_PROPERTY(bool acknowledged READ acknowledged WRITE setAcknowledged NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString introText READ introText NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(bool mainEnabled READ mainEnabled NOTIFY changed)
    Q_PROPERTY(bool canClose READ canClose NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString pinError READ pinError NOTIFY changed)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)

public:
    explicit StrongActionDialogState(QObject *parent = nullptr);
    ~StrongActionDialogState() override;

    PhoneProtectionScreenState *screen() const;
    void setScreen(PhoneProtectionScreenState *screen);
    bool freeze() const { return freeze_; }
    void setFreeze(bool freeze);
    QString actor() const { return actor_; }
    bool busy() const { return busy_; }
    bool ended() const { return ended_; }
    bool hasCodes() const { return !codes_.isEmpty(); }
    QString codesText() const { return codes_.join(QLatin1Char('\n')); }
    bool acknowledged() const { return acknowledged_; }
    void setAcknowledged(bool on);
    QString title() const;
    QString introText() const;
    QString mainLabel() const;
    bool mainEnabled() const { return !busy_ && !ended_ && (!hasCodes() || acknowledged_); }
    bool canClose() const { return !busy_ && (!hasCodes() || acknowledged_); }
    QString errorText() const { return errorText_; }
    QString passwordError() const { return passwordError_; }
    QString pinError() const { return pinError_; }
    QString reasonError() const { return reasonError_; }

    // The main button before codes: the fields as typed.
    Q_INVOKABLE void submit(const QString &password, const QString &pin, const QString &reason);
    // The main button once codes are shown ("Terminer").
    Q_INVOKABLE void finish();
    Q_INVOKABLE void cancel();

    QCoro::Task<> handleSubmit(QString password, QString pin, QString reason);

Q_SIGNALS:
    void screenChanged();
    void changed();
    // The dialog closes with this result.
    void closeRequested(bool confirmed);
    // The dialog empties its password and PIN fields.
    void secretsCleared();
    // A refusal about one of the secrets: only that one is emptied, the
    // other stays as typed (a wrong PIN keeps the right password).
    void secretRefused(bool password, bool pin);

protected:
    void onAuthNotified() override;
    void onBackground() override;

private:
    // Which secret a refusal is about: the password (true), the PIN
    // (false), or neither.
    static std::optional<bool> refusedSecret(const std::exception_ptr &failure);
    void end();
    void forgetCodes();

    QPointer<PhoneProtectionScreenState> screen_;
    bool freeze_ = false;
    QString viewer_;
    QString actor_;
    bool opened_ = false;
    bool busy_ = false;
    bool ended_ = false;
    bool acknowledged_ = false;
    QStringList codes_;
    QString errorText_;
    QString passwordError_;
    QString pinError_;
    QString reasonError_;
};
