/*
 * Runs the session of the signed-in user as coroutines over an HTTP client. Operations take a
 * number from operationSerial_ and compare it after their awaits, together with the session epoch
 * while a session is being validated, so that an answer overtaken by a newer operation, a sign-out
 * or a disposal changes nothing. Restore and sign-in both check the profile and the PIN status
 * before acceptSession; a 401 on the way ends in rejectSessionValidation, other failures in
 * deferSessionValidation. The state is written first and announced through notify afterwards.
 */
#include "foundation/auth/auth_provider_private.h"

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/core/failure_description.h"
#include "client/json/json_objects.h"
#include "platform/secret_clipboard.h"

#include <QDebug>
#include <QJsonValue>
#include <QPointer>

#include <stdexcept>

using namespace authprovider;

namespace {

const QString kSessionExpired = QStringLiteral("Votre session a expiré. Connectez-vous de nouveau.");

const QString kProfileUnconfirmed = QStringLiteral("Le serveur n’a pas confirmé votre profil. Réessayez la vérification.");
const QString kProfileMismatch = QStringLiteral("Le serveur n’a pas confirmé le profil attendu. Réessayez.");
const QString kSecurityUnavailable = QStringLiteral("La vérification de sécurité est momentanément indisponible.");

// Whether trying again later may help. A failure without an HTTP status counts as temporary, as do
// 408, 426, 429 and everything from 500 up: 503 gives true, 401 and 404 give false.
bool isTemporary(std::optional<int> status)
{
    if (!status)
        return true;
    const int s = *status;
    return s == 408 || s == 426 || s == 429 || s >= 500;
}

// An empty status equals neither 426 nor 503, so a failure without an answer falls through to the
// connection text.
QString serviceErrorMessage(std::optional<int> status)
{
    if (status == 426)
        return QStringLiteral(
            "Une mise à jour de Zorvane est requise. Mettez l’application à jour puis réessayez la vérification.");
    if (status == 503)
        return QStringLiteral("Zorvane est temporairement indisponible ou en maintenance. Réessayez dans un instant.");
    return QStringLiteral(
        "Le service Zorvane est temporairement inaccessible. Vérifiez votre connexion puis réessayez.");
}

// The `profile` map of a profile answer, when it names a user and a type.
QJsonObject validatedSessionProfile(const QJsonObject &answer)
{
    const QJsonValue profile = answer.value(QLatin1String("profile"));
    // A missing key reads as an undefined value, which is no object either, so an absent profile
    // and one of the wrong type fail alike.
    if (!profile.isObject())
        throw WalletException(kProfileUnconfirmed);
    const QJsonObject map = profile.toObject();
    if (!nonBlankText(map.value(QLatin1String("user_id"))) || !nonBlankText(map.value(QLatin1String("user_type"))))
        throw WalletException(kProfileUnconfirmed);
    return map;
}

} // namespace

AuthProvider::AuthProvider(QObject *parent)
    : AuthProvider(HttpClient::instance(), makeQtOneShotTimer, parent)
{
}

AuthProvider::AuthProvider(HttpClient &client, OneShotTimerFactory timers, QObject *parent)
    : QObject(parent)
    , client_(client)
    , authService_(std::make_unique<AuthService>(client))
    , inactivityTimer_(timers(this))
{
    connect(inactivityTimer_, &OneShotTimer::timeout, this, &AuthProvider::lock);
    connect(&client_, &HttpClient::sessionEpochChanged, this, &AuthProvider::sessionGenerationChanged);
    // The client keeps this callback, so it holds a guarded pointer and does nothing once the
    // provider is gone.
    QPointer<AuthProvider> self(this);
    revocationListener_ = client_.addSessionRevocationListener([self](qint64 epoch) {
        if (self)
            self->onSessionRevoked(epoch);
    });
    // Comes last because a QCoro task runs at once up to its first suspension, and the service,
    // the timer and the listener must be in place by then. The returned task is dropped; the
    // coroutine carries on by itself.
    init();
}

AuthProvider::~AuthProvider()
{
    dispose();
}

// Does its work once, whether the owner calls it or the destructor does. The raised serial makes
// running operations find themselves overtaken at their next check, and disposed_ silences notify.
void AuthProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ++operationSerial_;
    inactivityTimer_->stop();
    if (revocationListener_) {
        client_.removeSessionRevocationListener(*revocationListener_);
        revocationListener_.reset();
    }
}

void AuthProvider::setNotificationReset(std::function<void()> reset)
{
    notificationReset_ = std::move(reset);
}

// A new operation starts: answers for older ones are dropped, the loading
// flag goes up and the last error goes. The caller notifies.
quint64 AuthProvider::beginOperation()
{
    const quint64 serial = ++operationSerial_;
    isLoading_ = true;
    error_.reset();
    return serial;
}

// An operation ends: its failure, if any, shows as the service's message
// or the connection text; the loading flag drops. Whether it succeeded.
bool AuthProvider::finishOperation(const std::exception_ptr &failure)
{
    // A null pointer stands for success and leaves error_ as it is.
    if (failure)
        error_ = failureText(failure);
    isLoading_ = false;
    notify();
    return !failure;
}

void AuthProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

void AuthProvider::resetNotifications()
{
    if (notificationReset_)
        notificationReset_();
}

// Derived values.

bool AuthProvider::isAgencyOperator() const
{
    const AppRole r = role();
    return r == AppRole::agency || r == AppRole::agencyAdmin;
}

bool AuthProvider::isBankOperator() const
{
    const AppRole r = role();
    return r == AppRole::bankStaff || r == AppRole::bankAdmin;
}

// Root is never an agent. For other roles the stored flag decides when there is one; without it
// only admin and superadmin count. So an admin with a stored false is no agent, and bank staff
// need a stored true.
bool AuthProvider::isProfessionalAgent() const
{
    const AppRole r = role();
    if (r == AppRole::root)
        return false;
    if (professionalAgent_)
        return *professionalAgent_;
    return r == AppRole::admin || r == AppRole::superadmin;
}

QString AuthProvider::agentWorkspace() const
{
    if (!isProfessionalAgent())
        return QString();
    // The stored workspace counts only when the role fits it: "bank" stored for an agency role
    // matches neither test and ends as "administration".
    if (isBankOperator() && agentWorkspace_ == QStringLiteral("bank"))
        return QStringLiteral("bank");
    if (isAgencyOperator() && agentWorkspace_ == QStringLiteral("cabine"))
        return QStringLiteral("cabine");
    return QStringLiteral("administration");
}

QString AuthProvider::homeRoute() const
{
    const AppRole r = role();
    if (!isProfessionalAgent()) {
        // Reached by an admin or superadmin whose stored flag says no agent. Root also enters this
        // branch but takes the default route of its role.
        if (r == AppRole::admin || r == AppRole::superadmin)
            return QStringLiteral("/dashboard");
        return AppPermissions::defaultHomeRouteForRole(r);
    }
    const QString workspace = agentWorkspace();
    if (workspace == QLatin1String("bank"))
        return QStringLiteral("/bank");
    if (workspace == QLatin1String("cabine"))
        return QStringLiteral("/cabine");
    if (canAccessAdmin())
        return QStringLiteral("/admin/users");
    return QStringLiteral("/agent/accounts");
}

bool AuthProvider::hasPersonalWallet() const
{
    // A stored answer wins, also over the role. Without one, professional agents are taken to have
    // no wallet and everybody else to have one.
    if (hasPersonalWalletMeta_)
        return *hasPersonalWalletMeta_;
    return !isProfessionalAgent();
}

qint64 AuthProvider::sessionGeneration() const
{
    return client_.sessionEpoch();
}

bool AuthProvider::usesTemporarySession() const
{
    return client_.usesTemporarySession();
}

// Start-up and restore.

QCoro::Task<void> AuthProvider::init()
{
    QPointer<AuthProvider> self(this);
    // Reads the serial without raising it, and leaves the loading flag down, so a sign-in can
    // start during the restore. If this holds 0, that login moves the serial to 1 and the restore
    // drops its answers.
    const quint64 serial = operationSerial_;
    std::exception_ptr failure;
    try {
        co_await checkAuthStatus(serial);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_)
        co_return;
    // checkAuthStatus handles the failures of its own checks, so only one that escapes its
    // handling gets here. If a newer operation has started, its state is left alone.
    if (failure && serial == operationSerial_) {
        qDebug().noquote() << "[AuthProvider] Initialization error: " + failureDescription(failure);
        isAuthenticated_ = false;
        userId_.reset();
        isLocked_ = true;
    }
    // Set whatever the outcome, also when another operation overtook the restore, so that whoever
    // waits for the start-up does not wait forever.
    isInitialized_ = true;
    try {
        notify();
    } catch (const std::exception &e) {
        qDebug().noquote() << "[AuthProvider] Error notifying listeners: " + QString::fromUtf8(e.what());
    }
}

// Asks for the token, the profile, the stored user id and the PIN status in turn, and writes the
// session only after the last of them, so a half-checked session is not shown. It does not notify;
// init and retrySessionRestore do so when it returns.
QCoro::Task<void> AuthProvider::checkAuthStatus(quint64 serial)
{
    QPointer<AuthProvider> self(this);
    const qint64 generation = sessionGeneration();
    // To be asked after each await. The guarded pointer is tested first, because the other tests
    // read members of an object that may be gone. A moved epoch means that the answers concern an
    // earlier session.
    auto stale = [&] {
        return !self || disposed_ || serial != operationSerial_ || generation != sessionGeneration();
    };

    // C++ allows no co_await inside a catch block, so the failure is carried out of it and handled
    // below, where the sign-out can be awaited.
    std::exception_ptr failure;
    try {
        const bool hasToken = co_await authService_->isAuthenticated();
        if (stale())
            co_return;
        if (!hasToken) {
            clearAuthenticatedState();
            co_return;
        }
        const QJsonObject answer = co_await authService_->getProfile();
        if (stale())
            co_return;
        const QJsonObject profile = validatedSessionProfile(answer);
        const std::optional<QString> storedId = co_await client_.getUserId();
        if (stale())
            co_return;
        // A device without a stored id passes; the comparison only refuses a profile that names
        // someone else.
        if (storedId && *storedId != profile.value(QLatin1String("user_id")).toString())
            throw WalletException(kProfileMismatch);
        const TransactionPinStatus status = co_await readTransactionPinStatus(answer);
        if (stale())
            co_return;
        if (status == TransactionPinStatus::unknown)
            throw WalletException(kSecurityUnavailable);

        acceptSession(answer, status);
        // A restored session always opens on the lock screen.
        isLocked_ = true;
        qDebug().noquote() << QStringLiteral("[AuthProvider] User authenticated: %1, type: %2, isRoot: %3")
                                  .arg(userIdText(), userTypeText(), isRoot() ? QStringLiteral("true")
                                                                               : QStringLiteral("false"));
        // With the lock up this only makes sure that no timer runs; unlock starts it.
        startInactivityTimer();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (stale())
        co_return;
    // A 401 means that the service refuses the session, so it is signed out locally. Other
    // failures do not settle that, so the session stays pending for retrySessionRestore.
    if (failureHttpStatus(failure) == 401)
        co_await rejectSessionValidation();
    else
        deferSessionValidation(failure);
}

// Takes has_pin from the profile answer when it is a real boolean, which saves a request; a
// missing value or one of another type leads to hasTransactionPin. A failed request gives
// `unknown` instead of throwing, and the session checks then turn that into a failed validation.
QCoro::Task<TransactionPinStatus> AuthProvider::readTransactionPinStatus(std::optional<QJsonObject> profileAnswer)
{
    if (profileAnswer) {
        const QJsonValue hasPin = profileAnswer->value(QLatin1String("has_pin"));
        if (hasPin.isBool())
            co_return hasPin.toBool() ? TransactionPinStatus::present : TransactionPinStatus::absent;
    }
    std::exception_ptr failure;
    try {
        const bool hasPin = co_await authService_->hasTransactionPin();
        co_return hasPin ? TransactionPinStatus::present : TransactionPinStatus::absent;
    } catch (...) {
        failure = std::current_exception();
    }
    qDebug().noquote() << "[AuthProvider] hasTransactionPin error: " + failureDescription(failure);
    co_return TransactionPinStatus::unknown;
}

QCoro::Task<void> AuthProvider::rejectSessionValidation()
{
    resetNotifications();
    clearAuthenticatedState();
    error_ = kSessionExpired;
    try {
        // The provider may be deleted during this await. Nothing after it touches a member, so no
        // guard is needed; keep it that way or add one.
        co_await client_.logout();
    } catch (...) {
        qDebug() << "[AuthProvider] Local sign-out failed";
    }
}

void AuthProvider::deferSessionValidation(const std::exception_ptr &failure)
{
    clearAuthenticatedState();
    // Must follow the clearing, which lowers this flag and serviceUnavailable_.
    // retrySessionRestore works only while it is up.
    sessionValidationPending_ = true;
    const std::optional<int> status = failureHttpStatus(failure);
    serviceUnavailable_ = isTemporary(status);
    if (serviceUnavailable_) {
        error_ = serviceErrorMessage(status);
        return;
    }
    try {
        // Rethrown to get at its type: a WalletException brings a message of its own, anything
        // else gets the general text.
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        error_ = e.message();
    } catch (...) {
        error_ = QStringLiteral("Votre session n’a pas pu être vérifiée. Réessayez.");
    }
}

// Expects an answer that validatedSessionProfile has passed, since user_id is read here without a
// check. The lock is left to the caller, up after a restore and down after a sign-in, and
// startInactivityTimer has to come after that choice.
void AuthProvider::acceptSession(const QJsonObject &profileAnswer, TransactionPinStatus status)
{
    const QJsonObject profile = profileAnswer.value(QLatin1String("profile")).toObject();
    userId_ = profile.value(QLatin1String("user_id")).toString();
    applyProfile(profile);
    isAuthenticated_ = true;
    sessionValidationPending_ = false;
    serviceUnavailable_ = false;
    error_.reset();
    pinStatus_ = status;
    partingTitle_.clear();
    partingMessage_.clear();
}

void AuthProvider::setPartingNotice(const QString &title, const QString &message)
{
    partingTitle_ = title;
    partingMessage_ = message;
    // Moves even when the same text is set again, so a repeated notice can be told from the one
    // before.
    ++partingSerial_;
}

// Brings the session back to signed out and locked. It leaves error_, the parting notice and
// operationSerial_ alone and does not notify, so a caller can still give a reason, and has to
// raise the serial itself where running operations must be cut off.
void AuthProvider::clearAuthenticatedState()
{
    // The next person to sign in must not paste this one's secret.
    SecretClipboard::clearHeld();
    inactivityTimer_->stop();
    isAuthenticated_ = false;
    isLoading_ = false;
    userId_.reset();
    userType_.reset();
    pinStatus_ = TransactionPinStatus::unknown;
    profilePhotoUrl_.reset();
    displayName_.reset();
    profileCompletion_.reset();
    profileEpoch_.reset();
    kycProfileReview_.reset();
    kycRefreshRequested_ = false;
    // Takes the next read number and records it as applied at once. If the last read had number 4,
    // both counters now stand at 5, and reads begun for the previous user carry lower numbers.
    appliedProfileRead_ = beginProfileRead();
    professionalAgent_.reset();
    hasPersonalWalletMeta_.reset();
    hasFounderPersonalAccount_ = false;
    agentWorkspace_.reset();
    sessionValidationPending_ = false;
    serviceUnavailable_ = false;
    emailVerificationRequired_ = false;
    isLocked_ = true;
    twoFactorRequired_ = false;
    twoFactorChannel_.reset();
    twoFactorExpiresIn_.reset();
}

QCoro::Task<bool> AuthProvider::retrySessionRestore()
{
    if (disposed_ || isLoading_ || !sessionValidationPending_ || isAuthenticated_)
        co_return false;
    QPointer<AuthProvider> self(this);
    const quint64 serial = beginOperation();
    notify();
    co_await checkAuthStatus(serial);
    if (!self || disposed_ || serial != operationSerial_)
        co_return false;
    // checkAuthStatus can return on a moved epoch without touching the flag, so it is lowered here
    // in any case.
    isLoading_ = false;
    notify();
    const bool authenticated = isAuthenticated_;
    co_return authenticated;
}

// Sign-in and registration.

QCoro::Task<bool> AuthProvider::login(QString email, QString password, std::optional<QString> code)
{
    // A call during another operation is turned away without changing that operation's state or
    // error.
    if (isLoading_ || disposed_)
        co_return false;
    QPointer<AuthProvider> self(this);
    const quint64 serial = beginOperation();
    serviceUnavailable_ = false;
    emailVerificationRequired_ = false;
    notify();

    // Worked out before `code` is moved into the call. A code of blanks counts as none.
    const bool codeGiven = code && !code->trimmed().isEmpty();
    OrderedJson answer;
    std::exception_ptr signInFailure;
    try {
        answer = co_await authService_->login(std::move(email), std::move(password), std::move(code));
    } catch (...) {
        signInFailure = std::current_exception();
    }
    if (!self || disposed_ || serial != operationSerial_)
        co_return false;

    if (signInFailure) {
        try {
            std::rethrow_exception(signInFailure);
        } catch (const WalletException &e) {
            emailVerificationRequired_ = e.hasErrorCode(u"email_verification_required");
            // After a refused code the second-factor step stays open for another try, unless the
            // address still has to be verified, which comes first.
            twoFactorRequired_ = emailVerificationRequired_ ? false : codeGiven;
            serviceUnavailable_ = isTemporary(e.statusCode());
            error_ = serviceUnavailable_ ? serviceErrorMessage(e.statusCode()) : e.message();
        } catch (...) {
            twoFactorRequired_ = codeGiven;
            serviceUnavailable_ = true;
            error_ = serviceErrorMessage(std::nullopt);
        }
        isLoading_ = false;
        notify();
        co_return false;
    }

    // The result is false although nothing failed: twoFactorRequired_ tells that login is to be
    // called again with a code.
    if (answer.value(u"tfa_required").toBool()) {
        twoFactorRequired_ = true;
        twoFactorChannel_ = textOf(answer.value(u"channel").toQJson());
        // The expiry may come as a number or as text. A number must be whole, so 300.0 gives 300
        // and 299.5 gives none; text such as " 300 " is trimmed and parsed, and text that is no
        // integer gives none.
        const QJsonValue expires = answer.value(u"expires_in_seconds").toQJson();
        if (expires.isDouble()) {
            const double seconds = expires.toDouble();
            twoFactorExpiresIn_ = seconds == double(qint64(seconds)) ? std::optional<int>(int(seconds)) : std::nullopt;
        } else if (expires.isString()) {
            bool ok = false;
            const int seconds = expires.toString().trimmed().toInt(&ok);
            twoFactorExpiresIn_ = ok ? std::optional<int>(seconds) : std::nullopt;
        } else {
            // A new challenge without an expiry: the last one's is gone.
            twoFactorExpiresIn_.reset();
        }
        error_ = textOf(answer.value(u"message").toQJson());
        isLoading_ = false;
        notify();
        co_return false;
    }

    twoFactorRequired_ = false;
    twoFactorChannel_.reset();
    twoFactorExpiresIn_.reset();

    // Validate the new session before it counts as signed in.
    const qint64 generation = sessionGeneration();
    // The epoch was read after the sign-in answer, so a move made by the sign-in itself does not
    // make these checks stale, while a later one does.
    auto stale = [&] {
        return !self || disposed_ || serial != operationSerial_ || generation != sessionGeneration();
    };
    std::exception_ptr validationFailure;
    try {
        const QJsonObject profileAnswer = co_await authService_->getProfile();
        if (stale())
            co_return false;
        const QJsonObject profile = validatedSessionProfile(profileAnswer);
        // The sign-in answer and the profile must name the same user before anything of the
        // profile is stored.
        if (textOf(answer.value(u"user_id").toQJson()) != profile.value(QLatin1String("user_id")).toString())
            throw WalletException(kProfileMismatch);
        const TransactionPinStatus status = co_await readTransactionPinStatus(profileAnswer);
        if (stale())
            co_return false;
        if (status == TransactionPinStatus::unknown)
            throw WalletException(kSecurityUnavailable);

        acceptSession(profileAnswer, status);
        // A fresh sign-in does not pass through the lock screen.
        isLocked_ = false;
        // Runs after both flags are set; with the lock still up it would only stop the timer.
        startInactivityTimer();
        isLoading_ = false;
        notify();
        co_return true;
    } catch (...) {
        validationFailure = std::current_exception();
    }
    if (stale())
        co_return false;
    if (failureHttpStatus(validationFailure) == 401) {
        co_await rejectSessionValidation();
        // The epoch is left out of this test, since the sign-out just awaited may move it. Only a
        // newer operation or a disposal keeps this one from finishing.
        if (!self || disposed_ || serial != operationSerial_)
            co_return false;
    } else {
        deferSessionValidation(validationFailure);
    }
    isLoading_ = false;
    notify();
    co_return false;
}

QCoro::Task<RegistrationOutcome> AuthProvider::registerAccount(QString email, QString password, QString phone)
{
    // `uncertain` is also the result of a call that is turned away or overtaken, as `rejected` is
    // kept for a refusal with a status.
    if (isLoading_ || disposed_)
        co_return RegistrationOutcome::uncertain;
    QPointer<AuthProvider> self(this);
    const quint64 serial = beginOperation();
    emailVerificationRequired_ = false;
    notify();

    QJsonObject answer;
    std::exception_ptr failure;
    try {
        answer = co_await authService_->registerAccount(std::move(email), std::move(password), std::move(phone));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_ || serial != operationSerial_)
        co_return RegistrationOutcome::uncertain;

    if (failure) {
        RegistrationOutcome outcome = RegistrationOutcome::uncertain;
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException &e) {
            const std::optional<int> status = e.statusCode();
            // These cases leave open whether the account exists: no status, 408 or 503 gives
            // `uncertain`, while 409 or 422 gives `rejected`.
            if (!status || *status == 408 || *status > 499) {
                // The account may have been created.
                error_ = e.message() + QStringLiteral(" Vérifiez votre boîte e-mail avant de réessayer.");
            } else {
                error_ = e.message();
                outcome = RegistrationOutcome::rejected;
            }
        } catch (...) {
            error_ = QStringLiteral("Vérifiez votre boîte e-mail avant de réessayer l’inscription.");
        }
        isLoading_ = false;
        notify();
        co_return outcome;
    }

    // Only the JSON value true matches; a missing key or the text "true" goes on to the signed-in
    // branch.
    if (answer.value(QLatin1String("email_verification_required")) == QJsonValue(true)) {
        isLoading_ = false;
        notify();
        co_return RegistrationOutcome::verificationPending;
    }

    isAuthenticated_ = true;
    userId_ = textOf(answer.value(QLatin1String("user_id")));
    userType_ = textOf(answer.value(QLatin1String("user_type")));
    applyAccountMetadata(answer);
    // Set without asking the service, so the new account starts as one without a PIN.
    pinStatus_ = TransactionPinStatus::absent;
    isLocked_ = false;
    startInactivityTimer();
    isLoading_ = false;
    notify();
    co_return RegistrationOutcome::authenticated;
}

// Sign-out and revocation.

QCoro::Task<void> AuthProvider::logout()
{
    QPointer<AuthProvider> self(this);
    // Unlike login, this is not turned away while something loads: the raised serial overtakes it.
    // The local state goes before the service is asked, so the user is signed out at once even
    // without a connection.
    const quint64 serial = ++operationSerial_;
    resetNotifications();
    clearAuthenticatedState();
    // Raised after the clearing, which lowers this flag.
    isLoading_ = true;
    notify();
    try {
        co_await client_.signOut();
    } catch (...) {
        // The local session is already gone; the service's answer changes nothing.
    }
    if (!self || disposed_ || serial != operationSerial_)
        co_return;
    isLoading_ = false;
    notify();
}

QCoro::Task<void> AuthProvider::discardRevokedSession()
{
    ++operationSerial_;
    // The client's sign-out starts before the state is cleared and announced, so it is already
    // under way when listeners of `changed` run. Its end is awaited last, and no member is touched
    // after that.
    QCoro::Task<void> localSignOut = client_.logout();
    resetNotifications();
    clearAuthenticatedState();
    notify();
    try {
        co_await std::move(localSignOut);
    } catch (...) {
        qDebug() << "[AuthProvider] Local sign-out failed";
    }
}

void AuthProvider::onSessionRevoked(qint64 epoch)
{
    // A revocation of an earlier session must not end the current one: with epoch 7 running, a
    // notice for 6 is ignored.
    if (disposed_ || epoch != sessionGeneration())
        return;
    ++operationSerial_;
    clearAuthenticatedState();
    error_ = kSessionExpired;
    resetNotifications();
    notify();
}

// Inactivity lock.

void AuthProvider::startInactivityTimer()
{
    // Stopped first, so each call counts a full period afresh, and a locked or signed-out state is
    // left with no timer running.
    inactivityTimer_->stop();
    if (isAuthenticated_ && !isLocked_)
        inactivityTimer_->start(inactivityTimeout_);
}

void AuthProvider::setInactivityTimeout(std::chrono::milliseconds timeout)
{
    // Zero and negative values are refused and keep the old time-out. A new value counts from now:
    // 200 seconds into a period of 300, a change to 60 locks 60 seconds later.
    if (timeout <= std::chrono::milliseconds(0) || timeout == inactivityTimeout_)
        return;
    inactivityTimeout_ = timeout;
    if (inactivityTimer_->isActive())
        startInactivityTimer();
}

void AuthProvider::resetInactivityTimer()
{
    if (isAuthenticated_ && !isLocked_)
        startInactivityTimer();
}

void AuthProvider::lock()
{
    // A code copied before the lock stays behind it.
    SecretClipboard::clearHeld();
    // Only the flag goes up; the user and the session stay, so unlock can return to them without a
    // new sign-in.
    isLocked_ = true;
    inactivityTimer_->stop();
    notify();
}

void AuthProvider::unlock()
{
    // A session whose validation is still pending stays locked, as does the signed-out state.
    if (!isAuthenticated_ || sessionValidationPending_)
        return;
    isLocked_ = false;
    startInactivityTimer();
    notify();
}
