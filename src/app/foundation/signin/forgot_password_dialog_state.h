#pragma once

#include "widgets/operation_feedback_notice.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "foundation/auth/auth_provider.h"

// One forgotten-password dialog: the reset request by e-mail, then the
// token and the new password. Lives while the dialog is open; an answer
// that arrives after it closed is dropped.
class ForgotPasswordDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY tokenChanged)
    Q_PROPERTY(bool tokenRequested READ tokenRequested NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY stateChanged)
    Q_PROPERTY(OperationFeedbackTone::Tone tone READ tone NOTIFY stateChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY stateChanged)

public:
    static constexpr int closeDelayMs = 350;

    explicit ForgotPasswordDialogState(QObject *parent = nullptr);
    ~ForgotPasswordDialogState() override;

    AuthProvider *auth() const { return auth_.data(); }
    void setAuth(AuthProvider *auth);
    QString email() const { return email_; }
    void setEmail(const QString &email);
    QString token() const { return token_; }
    void setToken(const QString &token);
    bool tokenRequested() const { return tokenRequested_; }
    bool busy() const { return busy_; }
    bool isOpen() const { return open_; }
    QString message() const { return message_; }
    // "Erreur", "Information" or "Action requise", by the tone.
    QString messageTitle() const;
    OperationFeedbackTone::Tone tone() const { return tone_; }
    // "Demander" before the token step, "Réinitialiser" after it.
    QString actionLabel() const;

    // Opens the dialog afresh with the sign-in page's trimmed address.
    Q_INVOKABLE void openWith(const QString &email);
    // The main button: asks for a reset, then resets with `newPassword`.
    Q_INVOKABLE void submit(const QString &newPassword);
    // The dialog closed (button, tap outside or escape).
    Q_INVOKABLE void markClosed();

    QCoro::Task<> requestReset();
    QCoro::Task<> resetPassword(QString newPassword);

Q_SIGNALS:
    void authChanged();
    void emailChanged();
    void tokenChanged();
    void stateChanged();
    // A successful reset: the dialog closes itself 350 ms later.
    void closeRequested();

private:
    void setMessage(OperationFeedbackTone::Tone tone, const QString &message);

    QPointer<AuthProvider> auth_;
    QString email_;
    QString token_;
    bool tokenRequested_ = false;
    bool busy_ = false;
    bool open_ = false;
    // Counts the openings: an answer for an earlier one is dropped.
    quint64 opening_ = 0;
    QString message_;
    OperationFeedbackTone::Tone tone_ = OperationFeedbackTone::Info;
};
