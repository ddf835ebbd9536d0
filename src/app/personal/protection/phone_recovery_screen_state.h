#pragma once

// /recover-phone: without a session, freeze spending with a backup code or
// recover the account with a support token (default mode); recover with a
// token only (`pin` mode); or ask for an assisted PIN reset and then enter
// the token and a new PIN (`forgot-pin` mode). The typed values stay in the
// page's fields and reach this state only with the submission; the code or
// token, passwords and PINs are emptied after every attempt and when the
// application goes to the background.

#include "personal/protection/protection_page_base.h"

class PhoneRecoveryScreenState : public ProtectionPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pinMode READ pinMode WRITE setPinMode NOTIFY modeChanged)
    Q_PROPERTY(bool forgotPinMode READ forgotPinMode WRITE setForgotPinMode NOTIFY modeChanged)
    Q_PROPERTY(bool assisted READ assisted NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString introText READ introText NOTIFY modeChanged)
    Q_PROPERTY(bool recovery READ recovery NOTIFY formChanged)
    Q_PROPERTY(bool tokenEntry READ tokenEntry NOTIFY formChanged)
    Q_PROPERTY(bool showRequestForm READ showRequestForm NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY formChanged)
    Q_PROPERTY(bool done READ done NOTIFY formChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY formChanged)
    Q_PROPERTY(QString doneTitle READ doneTitle NOTIFY formChanged)
    Q_PROPERTY(QString doneMessage READ doneMessage NOTIFY formChanged)
    Q_PROPERTY(QString guidance READ guidance NOTIFY formChanged)
    Q_PROPERTY(QString codeLabel READ codeLabel NOTIFY formChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY formChanged)
    Q_PROPERTY(bool showEmail READ showFreezeFields NOTIFY formChanged)
    Q_PROPERTY(bool showReason READ showFreezeFields NOTIFY formChanged)
    Q_PROPERTY(bool showPasswords READ showPasswords NOTIFY formChanged)
    Q_PROPERTY(bool showPins READ recovery NOTIFY formChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString pinError READ pinError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString pinConfirmationError READ pinConfirmationError NOTIFY fieldErrorsChanged)

public:
    explicit PhoneRecoveryScreenState(QObject *parent = nullptr);
    ~PhoneRecoveryScreenState() override;

    // Where "Contacter l’assistance Zorvane" leads.
    static QUrl supportPage();

    bool pinMode() const { return pinMode_; }
    void setPinMode(bool on);
    bool forgotPinMode() const { return forgotPinMode_; }
    void setForgotPinMode(bool on);
    bool assisted() const { return pinMode_ || forgotPinMode_; }
    QString title() const;
    QString introText() const;
    bool recovery() const { return recovery_.value_or(assisted()); }
    bool tokenEntry() const { return tokenEntry_; }
    bool showRequestForm() const { return forgotPinMode_ && !tokenEntry_ && !done_; }
    bool busy() const { return busy_; }
    bool done() const { return done_; }
    QString errorText() const { return errorText_; }
    QString doneTitle() const;
    QString doneMessage() const;
    QString guidance() const;
    QString codeLabel() const;
    QString submitLabel() const;
    bool showFreezeFields() const { return !recovery(); }
    bool showPasswords() const { return recovery() && !forgotPinMode_; }
    QString emailError() const { return emailError_; }
    QString codeError() const { return codeError_; }
    QString reasonError() const { return reasonError_; }
    QString passwordError() const { return passwordError_; }
    QString confirmationError() const { return confirmationError_; }
    QString pinError() const { return pinError_; }
    QString pinConfirmationError() const { return pinConfirmationError_; }

    // "Geler" (false) / "Récupérer" (true).
    Q_INVOKABLE void chooseRecovery(bool recovery);
    // "J’ai déjà un jeton" of the request form, and "Faire une demande".
    Q_INVOKABLE void enterToken();
    Q_INVOKABLE void requestAgain();
    Q_INVOKABLE void submit(const QString &email, const QString &code, const QString &reason, const QString &password,
                            const QString &confirmation, const QString &pin, const QString &pinConfirmation);
    Q_INVOKABLE void contactSupport();
    Q_INVOKABLE void openPasswordRecovery();
    Q_INVOKABLE void back();
    Q_INVOKABLE void backToLogin();

    QCoro::Task<> handleSubmit(QString email, QString code, QString reason, QString password, QString pin);

Q_SIGNALS:
    void modeChanged();
    void formChanged();
    void fieldErrorsChanged();
    // The page empties the code or token, password and PIN fields.
    void secretsCleared();

protected:
    void onBackground() override;

private:
    bool validate(const QString &email, const QString &code, const QString &reason, const QString &password,
                  const QString &confirmation, const QString &pin, const QString &pinConfirmation);
    void setError(const QString &text);
    void clearFieldErrors();

    bool pinMode_ = false;
    bool forgotPinMode_ = false;
    std::optional<bool> recovery_;
    bool tokenEntry_ = false;
    bool busy_ = false;
    bool done_ = false;
    QString errorText_;
    QString emailError_;
    QString codeError_;
    QString reasonError_;
    QString passwordError_;
    QString confirmationError_;
    QString pinError_;
    QString pinConfirmationError_;
};
