#pragma once

#include "auth_screen_base.h"

#include <QCoroTask>

#include <optional>

// The sign-in page: e-mail and password, the second-factor step with its
// resend, the e-mail confirmation resend and the retry of a session restore
// whose check failed. The password is never kept here: the page hands it
// to the one call that needs it.
class LoginScreenState : public AuthScreenBase
{
    Q_OBJECT
    QML_ELEMENT
    // The address the page opens with (the navigation's extra value).
    Q_PROPERTY(QString initialEmail READ initialEmail WRITE setInitialEmail NOTIFY initialEmailChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    // The form's messages under each field, empty when it passed.
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY fieldErrorsChanged)
    // Set when the service wants this address confirmed first.
    Q_PROPERTY(QString pendingVerificationEmail READ pendingVerificationEmailText NOTIFY pendingVerificationChanged)
    Q_PROPERTY(bool resendLinkVisible READ resendLinkVisible NOTIFY pendingVerificationChanged)
    Q_PROPERTY(bool twoFactorRequired READ twoFactorRequired NOTIFY authStateChanged)
    Q_PROPERTY(bool resendCodeVisible READ resendCodeVisible NOTIFY authStateChanged)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY authStateChanged)
    // The block shown while a restored session waits for its check.
    Q_PROPERTY(bool restoreBlockVisible READ restoreBlockVisible NOTIFY authStateChanged)
    Q_PROPERTY(QString restoreTitle READ restoreTitle NOTIFY authStateChanged)
    Q_PROPERTY(QString restoreMessage READ restoreMessage NOTIFY authStateChanged)
    Q_PROPERTY(QString restoreButtonLabel READ restoreButtonLabel NOTIFY authStateChanged)
    // The status banner is shown only when the restore block is not.
    Q_PROPERTY(bool statusVisible READ statusVisible NOTIFY statusVisibleChanged)

public:
    explicit LoginScreenState(QObject *parent = nullptr);
    ~LoginScreenState() override;

    QString initialEmail() const { return initialEmail_; }
    void setInitialEmail(const QString &email);
    QString email() const { return email_; }
    // An edit of the e-mail field: leaves the second-factor step, and drops
    // the confirmation state when the address is no longer the pending one.
    void setEmail(const QString &email);
    QString code() const { return code_; }
    void setCode(const QString &code);

    QString emailError() const { return emailError_.value_or(QString()); }
    QString passwordError() const { return passwordError_.value_or(QString()); }
    QString codeError() const { return codeError_.value_or(QString()); }
    const std::optional<QString> &pendingVerificationEmail() const { return pendingVerificationEmail_; }
    QString pendingVerificationEmailText() const { return pendingVerificationEmail_.value_or(QString()); }
    bool resendLinkVisible() const { return pendingVerificationEmail_.has_value(); }
    bool twoFactorRequired() const;
    bool resendCodeVisible() const;
    QString primaryLabel() const;
    bool restoreBlockVisible() const;
    QString restoreTitle() const;
    QString restoreMessage() const;
    QString restoreButtonLabel() const;
    bool statusVisible() const { return hasStatus() && !restoreBlockVisible(); }

    // The password field was edited: the next sign-in starts without a code.
    Q_INVOKABLE void passwordEdited();
    // "Se connecter" / "Valider le code" with the password exactly as typed.
    Q_INVOKABLE void signIn(const QString &password);
    // "Renvoyer le code": signs in again without a code.
    Q_INVOKABLE void resendCode(const QString &password);
    Q_INVOKABLE void resendVerification(const QString &password);
    Q_INVOKABLE void retrySession();
    Q_INVOKABLE void openRegister();
    Q_INVOKABLE void openDiscover();
    Q_INVOKABLE void openPhoneRecovery();
    Q_INVOKABLE void openPinRecovery();

    // The same flows for C++ callers, which may await them.
    QCoro::Task<> handleLogin(QString password, bool resend);
    QCoro::Task<> handleResendVerification(QString password);
    QCoro::Task<> handleRetrySession();

Q_SIGNALS:
    void initialEmailChanged();
    void emailChanged();
    void codeChanged();
    void fieldErrorsChanged();
    void pendingVerificationChanged();
    void statusVisibleChanged();

protected:
    // Tells why the last session ended, once, when the holder says so.
    void onAuthNotified() override;

private:
    void setFieldErrors(std::optional<QString> email, std::optional<QString> password, std::optional<QString> code);
    void setPendingVerificationEmail(std::optional<QString> email);

    QString initialEmail_;
    QString email_;
    bool emailEdited_ = false;
    QString code_;
    std::optional<QString> emailError_;
    std::optional<QString> passwordError_;
    std::optional<QString> codeError_;
    std::optional<QString> pendingVerificationEmail_;
    quint64 partingShown_ = 0;
};
