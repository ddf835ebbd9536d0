#pragma once

#include "auth_screen_base.h"

#include "foundation/auth/biometric_service.h"
#include "foundation/auth/one_shot_timer.h"

#include <QCoroTask>
#include <QQmlParserStatus>

#include <optional>

// The lock screen: unlocks a locked session with the four-digit transaction
// PIN, checked by the service, or with the device's own check when the user
// enabled it; a user without a PIN is led to sign in again. The digits stay
// here and go only to the PIN check of the session they were typed for.
class SecurityScreenState : public AuthScreenBase, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int digitCount READ digitCount NOTIFY pinChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY biometricEnabledChanged)
    // The biometric key and the banner's retry are active.
    Q_PROPERTY(bool biometricActionAvailable READ biometricActionAvailable NOTIFY biometricActionAvailableChanged)
    // The account has no PIN: only the reconnect button is offered.
    Q_PROPERTY(bool missingPin READ missingPin NOTIFY authStateChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY authStateChanged)
    // Whose session the PIN unlocks ("Session d’Amani Mukendi"); empty
    // while no profile is known.
    Q_PROPERTY(QString sessionHolder READ sessionHolder NOTIFY authStateChanged)
    // The page's route is the current one (the router's page state).
    Q_PROPERTY(bool routeCurrent READ routeCurrent WRITE setRouteCurrent NOTIFY routeCurrentChanged)
    // The device credential asked inside the application.
    Q_PROPERTY(bool credentialPromptVisible READ credentialPromptVisible NOTIFY credentialPromptChanged)
    Q_PROPERTY(QString credentialPromptText READ credentialPromptText NOTIFY credentialPromptChanged)
    Q_PROPERTY(bool credentialPromptEcho READ credentialPromptEcho NOTIFY credentialPromptChanged)

public:
    static constexpr int pinLength = 4;
    static constexpr std::chrono::milliseconds checkDelay{120};

    // For QML: the run's device unlock service and real timers.
    explicit SecurityScreenState(QObject *parent = nullptr);
    SecurityScreenState(BiometricService &biometrics, OneShotTimerFactory timers, QObject *parent = nullptr);
    ~SecurityScreenState() override;

    void classBegin() override {}
    void componentComplete() override;

    int digitCount() const { return int(pin_.size()); }
    bool working() const { return working_; }
    bool busy() const override { return working_; }
    bool biometricEnabled() const { return biometricEnabled_; }
    bool biometricActionAvailable() const { return biometricEnabled_ && !working_; }
    bool missingPin() const;
    QString subtitle() const;
    QString sessionHolder() const;
    bool routeCurrent() const { return routeCurrent_; }
    void setRouteCurrent(bool current);
    bool credentialPromptVisible() const { return prompt_.has_value(); }
    QString credentialPromptText() const { return prompt_ ? prompt_->text : QString(); }
    bool credentialPromptEcho() const { return prompt_ && prompt_->echo; }
    bool checkPending() const { return pinTimer_ && pinTimer_->isActive(); }

    // Runs the device unlock check once (QML does it when the page is built).
    Q_INVOKABLE void start();
    // A keypad key ("0" to "9"), or a key typed on the keyboard.
    Q_INVOKABLE void pressDigit(const QString &digit);
    Q_INVOKABLE void backspace();
    // Enter on the keyboard: a complete PIN goes at once instead of after
    // the short pause; an incomplete one waits for its digits.
    Q_INVOKABLE void submitPin();
    // The biometric key and the banner's retry.
    Q_INVOKABLE void authenticateDevice();
    // "PIN oublié ?".
    Q_INVOKABLE void openPinRecovery();
    // "Se déconnecter", or "Se reconnecter pour créer un PIN": asks for a
    // confirmation first (confirmationRequested).
    Q_INVOKABLE void confirmLogout(bool forPinSetup);
    // The user's answer to that confirmation.
    Q_INVOKABLE void answerLogoutConfirmation(bool confirmed);
    // The answer of the device credential prompt; cancelling gives none.
    Q_INVOKABLE void answerCredential(const QString &secret);
    Q_INVOKABLE void cancelCredential();

    QCoro::Task<> checkBiometrics();
    QCoro::Task<> verifyPin();
    QCoro::Task<> authenticate();
    QCoro::Task<> logout();

Q_SIGNALS:
    void pinChanged();
    void workingChanged();
    void biometricEnabledChanged();
    void biometricActionAvailableChanged();
    void routeCurrentChanged();
    void credentialPromptChanged();
    // The page opens the yes/no dialog with these texts.
    void confirmationRequested(const QString &title, const QString &message, const QString &confirmLabel);
    // The page's PIN panel shakes its message line.
    void pinRefused();
    // Internal: the credential prompt was answered.
    void credentialAnswered();

protected:
    void onAuthNotified() override;

private:
    struct SessionIdentity {
        QString userId;
        QString userType;
        qint64 generation = 0;
        bool operator==(const SessionIdentity &other) const = default;
    };
    struct PendingPrompt {
        QString text;
        bool echo = false;
    };

    std::optional<SessionIdentity> currentIdentity() const;
    void onPinTimer();
    void clearPendingPin();
    void setWorking(bool working);
    void setBiometricEnabled(bool enabled);
    QCoro::Task<std::optional<QString>> askCredential(QString text, bool echo);
    void closeCredentialPrompt();

    BiometricService &biometrics_;
    OneShotTimer *pinTimer_ = nullptr;
    QString pin_;
    bool working_ = false;
    bool biometricEnabled_ = false;
    bool started_ = false;
    bool routeCurrent_ = true;
    std::optional<SessionIdentity> sessionIdentity_;
    // The session the pending check was armed for.
    std::optional<SessionIdentity> armedIdentity_;
    bool logoutForPinSetup_ = false;
    bool confirmationOpen_ = false;
    std::optional<PendingPrompt> prompt_;
    std::optional<QString> promptAnswer_;
};
