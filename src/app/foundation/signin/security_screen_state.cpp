/*
 * Unlocks a session by two routes that share the working_ flag, so that one check runs at a time.
 * Typed digits collect in pin_; the fourth arms a short timer, whose handler confirms that page,
 * lock and session are unchanged before verifyPin() sends them. The device route starts in
 * checkBiometrics() or from the user's key, and authenticate() may ask for a credential through
 * askCredential(). Each coroutine starts at once and is not awaited by its caller, so after every
 * wait it checks that this object still exists, and the unlock checks also compare the session
 * identity.
 */
#include "security_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "foundation/shell/display_labels.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

QCoro::Task<std::optional<QString>> noCredential()
{
    co_return std::nullopt;
}

void wipe(QString &secret)
{
    secret.fill(QLatin1Char('0'));
    secret.clear();
}

} // namespace

SecurityScreenState::SecurityScreenState(QObject *parent)
    : SecurityScreenState(BiometricService::instance(), &makeQtOneShotTimer, parent)
{
}

SecurityScreenState::SecurityScreenState(BiometricService &biometrics, OneShotTimerFactory timers, QObject *parent)
    : AuthScreenBase(parent)
    , biometrics_(biometrics)
    , pinTimer_(timers(this))
{
    connect(pinTimer_, &OneShotTimer::timeout, this, &SecurityScreenState::onPinTimer);
    setStatus(OperationFeedbackTone::Info, QStringLiteral("Application verrouillée"),
              QStringLiteral("Entrez votre code PIN pour continuer ou utilisez la biométrie."));
}

SecurityScreenState::~SecurityScreenState()
{
    pinTimer_->stop();
    wipe(pin_);
    // A device check still waiting for its credential gets "cancelled".
    if (prompt_) {
        prompt_.reset();
        promptAnswer_.reset();
        Q_EMIT credentialAnswered();
    }
}

void SecurityScreenState::componentComplete()
{
    // Once the page is in its window: the check may open a prompt at once.
    QTimer::singleShot(0, this, &SecurityScreenState::start);
}

void SecurityScreenState::start()
{
    // started_ is set only once a provider exists, so a call made too early does not use up the
    // single run.
    if (started_ || !auth())
        return;
    started_ = true;
    checkBiometrics();
}

// True only when the PIN is known to be absent. An unknown status, or no provider, gives false, so
// the keypad stays usable when the status could not be read.
bool SecurityScreenState::missingPin() const
{
    return auth() && auth()->transactionPinStatus() == TransactionPinStatus::absent;
}

QString SecurityScreenState::subtitle() const
{
    if (auth() && auth()->transactionPinStatus() == TransactionPinStatus::unknown)
        return QStringLiteral("Le statut du PIN n’a pas pu être vérifié. Saisissez votre PIN à quatre chiffres ou "
                              "reconnectez-vous avec votre mot de passe.");
    return QStringLiteral("Saisissez votre code PIN à quatre chiffres pour reprendre votre session.");
}

QString SecurityScreenState::sessionHolder() const
{
    const QString name = auth() ? auth()->displayNameText().trimmed() : QString();
    return name.isEmpty() ? QString() : QStringLiteral("Session ") + DisplayLabels::ofName(name);
}

void SecurityScreenState::setRouteCurrent(bool current)
{
    if (routeCurrent_ == current)
        return;
    routeCurrent_ = current;
    Q_EMIT routeCurrentChanged();
}

// The generation tells apart two sessions of the same user: with equal ids and types, generations
// 4 and 5 still compare as different.
std::optional<SecurityScreenState::SessionIdentity> SecurityScreenState::currentIdentity() const
{
    if (!auth())
        return std::nullopt;
    return SessionIdentity{auth()->userIdText(), auth()->userTypeText(), auth()->sessionGeneration()};
}

void SecurityScreenState::onAuthNotified()
{
    // Digits typed for one session are never sent for another.
    const std::optional<SessionIdentity> identity = currentIdentity();
    // Many notifications leave the identity unchanged; without this test each of them would erase
    // digits being typed.
    if (identity == sessionIdentity_)
        return;
    sessionIdentity_ = identity;
    clearPendingPin();
}

void SecurityScreenState::setWorking(bool working)
{
    if (working_ == working)
        return;
    // Stored before the signals, because biometricActionAvailable is computed from working_ and is
    // read again by their receivers.
    working_ = working;
    Q_EMIT workingChanged();
    Q_EMIT biometricActionAvailableChanged();
    Q_EMIT authStateChanged();
}

void SecurityScreenState::setBiometricEnabled(bool enabled)
{
    if (biometricEnabled_ == enabled)
        return;
    biometricEnabled_ = enabled;
    Q_EMIT biometricEnabledChanged();
    Q_EMIT biometricActionAvailableChanged();
}

// Stops the timer and disarms the check even when no digit is held; pinChanged is emitted only if
// there was something to erase.
void SecurityScreenState::clearPendingPin()
{
    pinTimer_->stop();
    armedIdentity_.reset();
    if (pin_.isEmpty())
        return;
    wipe(pin_);
    Q_EMIT pinChanged();
}

void SecurityScreenState::pressDigit(const QString &digit)
{
    // Compares against '0' and '9' directly, so digits of other scripts, which QChar::isDigit
    // would accept, are refused.
    if (digit.size() != 1 || digit.at(0) < QLatin1Char('0') || digit.at(0) > QLatin1Char('9'))
        return;
    // Further keys are ignored once four digits are held, so a fifth key during the pause cannot
    // alter the PIN about to be sent.
    if (pin_.size() >= pinLength || working_ || missingPin())
        return;
    pin_.append(digit);
    Q_EMIT pinChanged();
    // After "123" nothing is armed; typing 4 records the current session and starts the 120 ms
    // pause, which leaves time for the last dot to show and for backspace to cancel.
    if (isValidTransactionPin(pin_)) {
        armedIdentity_ = currentIdentity();
        pinTimer_->start(checkDelay);
    }
}

void SecurityScreenState::backspace()
{
    if (pin_.isEmpty() || working_)
        return;
    // Cancels a check still in its pause: "1234" becomes "123" and must be completed again, which
    // arms it afresh.
    pinTimer_->stop();
    armedIdentity_.reset();
    pin_.chop(1);
    Q_EMIT pinChanged();
}

void SecurityScreenState::submitPin()
{
    // The timer is active only between the fourth digit and the check, so this one test covers an
    // incomplete PIN and a check already running.
    if (!pinTimer_->isActive())
        return;
    // Stopped before the direct call, otherwise the timeout would run the handler a second time.
    pinTimer_->stop();
    onPinTimer();
}

void SecurityScreenState::onPinTimer()
{
    // The moment of sending: the page, the lock and the session must all be
    // those the digits were typed for.
    AuthProvider *holder = auth();
    // The armed identity must match both the provider's present one and the last one notified. The
    // first alone would miss nothing typed here, but the second also refuses a session whose
    // change has not yet been announced.
    const bool sameSession = armedIdentity_ && currentIdentity() == armedIdentity_
        && sessionIdentity_ == armedIdentity_;
    if (!routeCurrent_ || !holder || !holder->isAuthenticated() || !holder->isLocked() || !sameSession) {
        clearPendingPin();
        return;
    }
    verifyPin();
}

QCoro::Task<> SecurityScreenState::verifyPin()
{
    QPointer<AuthProvider> holder(auth());
    if (!holder || working_ || !isValidTransactionPin(pin_))
        co_return;
    setWorking(true);
    setStatus(OperationFeedbackTone::Pending, QStringLiteral("Vérification du code PIN"),
              QStringLiteral("Validation en cours..."));
    QString pin = pin_;
    // Taken before the wait, so that the answer can be tied to the session it was asked for.
    const std::optional<SessionIdentity> identity = currentIdentity();
    QPointer<SecurityScreenState> self(this);
    bool accepted = false;
    try {
        accepted = co_await holder->verifyPin(pin);
    } catch (...) {
        accepted = false;
    }
    wipe(pin);
    if (!self)
        co_return;
    // Released before the checks below, so that every path out leaves the keypad usable.
    setWorking(false);
    // An answer for a session that has ended or changed is dropped without a message, whether it
    // was yes or no.
    if (!holder || holder != auth() || currentIdentity() != identity) {
        clearPendingPin();
        co_return;
    }
    if (accepted) {
        clearPendingPin();
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Accès autorisé"),
                  QStringLiteral("Le code PIN est correct. Redirection..."));
        co_return;
    }
    // "PIN incorrect.", "Le PIN est invalide.", and the service's own
    // "PIN de transaction incorrect.".
    static const QRegularExpression wrongPin(QStringLiteral("\\bpin\\s+(?:de\\s+transaction\\s+)?(?:est\\s+)?(?:incorrect|invalide)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A failure with no error text, such as an exception, gets the general message, which does not
    // match the pattern and so is titled as unavailable, not as a wrong PIN.
    const QString message = holder->hasError() ? holder->errorText()
                                               : QStringLiteral("La vérification n’a pas abouti. Réessayez dans un instant.");
    const QString title = wrongPin.match(message).hasMatch() ? QStringLiteral("Code PIN incorrect")
                                                             : QStringLiteral("Vérification du PIN indisponible");
    setStatus(OperationFeedbackTone::Error, title, message);
    // Cleared before pinRefused, so the page reacts with the digits already gone and a new PIN can
    // be typed.
    clearPendingPin();
    Q_EMIT pinRefused();
}

// Reads the user's setting and the device's support, then picks one of three states: enabled
// starts a check at once, supported but disabled points to the PIN, and neither shows a warning.
// An account without a PIN skips all of it.
QCoro::Task<> SecurityScreenState::checkBiometrics()
{
    if (missingPin())
        co_return;
    QPointer<SecurityScreenState> self(this);
    bool enabled = false;
    bool supported = false;
    bool failed = false;
    try {
        enabled = co_await biometrics_.shouldUseBiometric();
        supported = co_await biometrics_.isDeviceSupported();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // An exception from either question leaves biometricEnabled_ as it was, so the biometric key
    // is not switched on by a partial answer.
    if (failed) {
        setStatus(OperationFeedbackTone::Error, QStringLiteral("Biométrie indisponible"),
                  QStringLiteral("Impossible d'activer la biométrie sur cet appareil."));
        co_return;
    }
    setBiometricEnabled(enabled);
    if (enabled) {
        setStatus(OperationFeedbackTone::Pending, QStringLiteral("Vérification biométrique"),
                  QStringLiteral("Confirmez votre identité pour déverrouiller plus rapidement."));
        authenticate();
    } else if (supported) {
        setStatus(OperationFeedbackTone::Info, QStringLiteral("Application verrouillée"),
                  QStringLiteral("Entrez votre code PIN pour continuer. La biométrie est désactivée."));
    } else {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Biométrie indisponible"),
                  QStringLiteral("Utilisez votre code PIN pour accéder à l'application."));
    }
}

void SecurityScreenState::authenticateDevice()
{
    if (!biometricActionAvailable())
        return;
    authenticate();
}

QCoro::Task<> SecurityScreenState::authenticate()
{
    if (working_ || missingPin() || !auth())
        co_return;
    // Drops half-typed digits and any armed check, so that the PIN timer cannot fire during the
    // device check.
    clearPendingPin();
    setWorking(true);
    QPointer<SecurityScreenState> self(this);
    const std::optional<SessionIdentity> identity = currentIdentity();
    // Captures the guarded pointer instead of this, since the service may call the prompt after
    // the page is gone; it then gets an empty answer.
    const LocalCredentialPrompt prompt = [self](QString text, bool echo) {
        if (!self)
            return noCredential();
        return self->askCredential(std::move(text), echo);
    };
    const QString reason = BiometricService::defaultReason();
    BiometricService::Outcome outcome = BiometricService::Outcome::failed;
    try {
        outcome = co_await biometrics_.authenticate(reason, prompt);
    } catch (...) {
        outcome = BiometricService::Outcome::failed;
    }
    if (!self)
        co_return;
    // The service can finish while its question is still on screen; the prompt must not outlast
    // the check.
    closeCredentialPrompt();
    AuthProvider *holder = auth();
    // The session or the PIN status moved meanwhile: the answer is dropped.
    if (!holder || missingPin() || currentIdentity() != identity) {
        setWorking(false);
        co_return;
    }
    switch (outcome) {
    case BiometricService::Outcome::passed:
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Accès validé"),
                  QStringLiteral("Authentification biométrique réussie."));
        // The device's check is the proof: no service call.
        if (holder->isAuthenticated() && holder->isLocked())
            holder->unlock();
        break;
    case BiometricService::Outcome::refused:
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Authentification annulée"),
                  QStringLiteral("Utilisez votre code PIN pour continuer."));
        break;
    case BiometricService::Outcome::failed:
        setStatus(OperationFeedbackTone::Error, QStringLiteral("Erreur biométrique"),
                  QStringLiteral("La vérification biométrique a échoué. Essayez avec votre code PIN."));
        break;
    }
    setWorking(false);
}

// Shows a question and waits for credentialAnswered. The answer travels through promptAnswer_,
// which no value marks as cancelled; an empty string typed by the user still counts as an answer.
QCoro::Task<std::optional<QString>> SecurityScreenState::askCredential(QString text, bool echo)
{
    // One question at a time; a new one replaces an unanswered one.
    if (prompt_) {
        promptAnswer_.reset();
        Q_EMIT credentialAnswered();
    }
    prompt_ = PendingPrompt{std::move(text), echo};
    // Removes any earlier answer, so that it cannot be taken for the reply to this question.
    promptAnswer_.reset();
    Q_EMIT credentialPromptChanged();
    QPointer<SecurityScreenState> self(this);
    co_await qCoro(this, &SecurityScreenState::credentialAnswered);
    if (!self)
        co_return std::nullopt;
    std::optional<QString> answer = std::move(promptAnswer_);
    promptAnswer_.reset();
    co_return answer;
}

void SecurityScreenState::answerCredential(const QString &secret)
{
    if (!prompt_)
        return;
    // The answer must be stored before credentialAnswered is emitted, because the waiting
    // coroutine reads it when it wakes.
    promptAnswer_ = secret;
    prompt_.reset();
    Q_EMIT credentialPromptChanged();
    Q_EMIT credentialAnswered();
}

void SecurityScreenState::cancelCredential()
{
    if (!prompt_)
        return;
    promptAnswer_.reset();
    prompt_.reset();
    Q_EMIT credentialPromptChanged();
    Q_EMIT credentialAnswered();
}

// Hides the prompt without emitting credentialAnswered, unlike cancelCredential(); authenticate()
// calls it once it has the outcome.
void SecurityScreenState::closeCredentialPrompt()
{
    if (!prompt_)
        return;
    prompt_.reset();
    Q_EMIT credentialPromptChanged();
}

void SecurityScreenState::openPinRecovery()
{
    if (working_)
        return;
    // An armed check is cancelled before leaving, so that no PIN is sent from a page the user has
    // left.
    clearPendingPin();
    navigate(QStringLiteral("/recover-phone?mode=forgot-pin"), QVariant(), true);
}

void SecurityScreenState::confirmLogout(bool forPinSetup)
{
    if (working_)
        return;
    clearPendingPin();
    logoutForPinSetup_ = forPinSetup;
    // Set before the signal, so that an answer given directly from its handler is accepted.
    confirmationOpen_ = true;
    if (forPinSetup)
        Q_EMIT confirmationRequested(QStringLiteral("Reconnexion requise"),
                                     QStringLiteral("Reconnectez-vous avec votre e-mail et votre mot de passe. Vous "
                                                    "pourrez ensuite créer votre premier PIN dans Sécurité du compte."),
                                     QStringLiteral("Se déconnecter"));
    else
        Q_EMIT confirmationRequested(QStringLiteral("Se déconnecter ?"),
                                     QStringLiteral("Reconnectez-vous avec votre e-mail et votre mot de passe. Si "
                                                    "vous avez oublié votre PIN, la récupération avec l’assistance "
                                                    "est accessible depuis la connexion."),
                                     QStringLiteral("Se déconnecter"));
}

void SecurityScreenState::answerLogoutConfirmation(bool confirmed)
{
    if (!confirmationOpen_)
        return;
    // Lowered before acting, so one confirmation can trigger at most one logout and a repeated
    // answer is ignored.
    confirmationOpen_ = false;
    if (confirmed)
        logout();
}

QCoro::Task<> SecurityScreenState::logout()
{
    QPointer<AuthProvider> holder(auth());
    if (!holder || working_)
        co_return;
    setWorking(true);
    QPointer<SecurityScreenState> self(this);
    try {
        co_await holder->logout();
    } catch (...) {
        // The holder clears the session locally whatever the service said.
    }
    // Signing out may close this page, so the flag is touched only if the object is still there.
    if (self)
        setWorking(false);
}
