#pragma once

#include "auth_screen_base.h"

#include <QCoroTask>

#include <optional>

// The registration page: e-mail, optional +243 phone, password and its
// confirmation; then, when the service wants the address confirmed first,
// the confirmation state with the sign-in link and the resend form. The
// passwords are never kept here: the page hands them to the call.
class RegisterScreenState : public AuthScreenBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldErrorsChanged)
    // Set once the service asked to confirm the address: the page shows
    // the confirmation state from then on.
    Q_PROPERTY(QString pendingVerificationEmail READ pendingVerificationEmailText NOTIFY pendingVerificationChanged)
    Q_PROPERTY(bool confirmationState READ confirmationState NOTIFY pendingVerificationChanged)
    Q_PROPERTY(bool showResendForm READ showResendForm NOTIFY showResendFormChanged)

public:
    explicit RegisterScreenState(QObject *parent = nullptr);
    ~RegisterScreenState() override;

    QString email() const { return email_; }
    void setEmail(const QString &email);
    QString phone() const { return phone_; }
    void setPhone(const QString &phone);
    QString emailError() const { return emailError_.value_or(QString()); }
    QString phoneError() const { return phoneError_.value_or(QString()); }
    QString passwordError() const { return passwordError_.value_or(QString()); }
    QString confirmationError() const { return confirmationError_.value_or(QString()); }
    const std::optional<QString> &pendingVerificationEmail() const { return pendingVerificationEmail_; }
    QString pendingVerificationEmailText() const { return pendingVerificationEmail_.value_or(QString()); }
    bool confirmationState() const { return pendingVerificationEmail_.has_value(); }
    bool showResendForm() const { return showResendForm_; }

    // The phone as it is sent: white space removed, empty when none.
    static QString phoneForService(const QString &typed);

    // "S’inscrire" with the two passwords exactly as typed.
    Q_INVOKABLE void submit(const QString &password, const QString &confirmation);
    Q_INVOKABLE void openResendForm();
    Q_INVOKABLE void resendVerification(const QString &password);
    // The prompt row's "Se connecter".
    Q_INVOKABLE void openLogin();
    // "Se connecter" of the confirmation state: the sign-in page opens with
    // the registered address.
    Q_INVOKABLE void openLoginWithPendingEmail();

    QCoro::Task<> handleRegister(QString password, QString confirmation);
    QCoro::Task<> handleResendVerification(QString password);

Q_SIGNALS:
    void emailChanged();
    void phoneChanged();
    void fieldErrorsChanged();
    void pendingVerificationChanged();
    void showResendFormChanged();
    // The page empties its password fields.
    void passwordsCleared();

private:
    void setShowResendForm(bool show);

    QString email_;
    QString phone_;
    std::optional<QString> emailError_;
    std::optional<QString> phoneError_;
    std::optional<QString> passwordError_;
    std::optional<QString> confirmationError_;
    std::optional<QString> pendingVerificationEmail_;
    bool showResendForm_ = false;
};
