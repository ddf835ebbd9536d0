/*
 * Declares the state of the signed-in user as Qt properties, the coroutines that change it and the
 * value types they exchange. The properties share the signal `changed`, except sessionGeneration,
 * which has its own. Optional fields keep "not known" apart from an empty value for C++ callers,
 * while the getters ending in Text flatten both to an empty string for QML. Coroutines take their
 * parameters by value because the caller's arguments may be gone when they resume. The private
 * serials let an operation recognise that it has been overtaken.
 */
#pragma once

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/identity_review.h"
#include "foundation/auth/one_shot_timer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class HttpClient;

// Whether the signed-in user has a transaction PIN.
class AuthEnums
{
    // A gadget gives the enums a meta-object, which Q_ENUM needs, without making the class a
    // QObject.
    Q_GADGET
public:
    // `unknown` means that the status could not be read; neither a restore nor a sign-in accepts a
    // session with it.
    enum class TransactionPinStatus { unknown, absent, present };
    Q_ENUM(TransactionPinStatus)
    enum class RegistrationOutcome { authenticated, verificationPending, rejected, uncertain };
    // `uncertain` leaves open whether the account exists, so the user is told to look at the
    // mailbox before trying again; `rejected` is a clear refusal.
    Q_ENUM(RegistrationOutcome)
    enum class KycSubmissionOutcome { recorded, rootApproval, failed };
    Q_ENUM(KycSubmissionOutcome)
};

using TransactionPinStatus = AuthEnums::TransactionPinStatus;
using RegistrationOutcome = AuthEnums::RegistrationOutcome;
using KycSubmissionOutcome = AuthEnums::KycSubmissionOutcome;

// The documents of an identity submission; empty texts are not sent.
struct KycSubmission {
    QString documentType;
    QString documentNumber;
    QString documentCountry;
    QString issuedAt;
    QString expiresAt;
    int requestedLevel = 2;
    QByteArray frontBytes;
    QString frontFileName;
    // The back side and the photo can be absent, which an empty optional says; the front is a
    // plain value and has no such state.
    std::optional<QByteArray> backBytes;
    std::optional<QString> backFileName;
    std::optional<QByteArray> photoBytes;
    std::optional<QString> photoFileName;
};

// The one session-wide holder of the signed-in user: restore at start,
// sign-in with second factor, registration, validation of every session
// against the profile and the PIN status, the inactivity lock, revocations,
// the credential operations and the profile side (display values, identity
// completion and review). Every change is announced by `changed`.
class AuthProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AuthProvider is created by the application")

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY changed)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY changed)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY changed)
    Q_PROPERTY(QString userId READ userIdText NOTIFY changed)
    Q_PROPERTY(QString userType READ userTypeText NOTIFY changed)
    Q_PROPERTY(AuthEnums::TransactionPinStatus transactionPinStatus READ transactionPinStatus NOTIFY changed)
    Q_PROPERTY(bool twoFactorRequired READ twoFactorRequired NOTIFY changed)
    Q_PROPERTY(QString twoFactorChannel READ twoFactorChannelText NOTIFY changed)
    Q_PROPERTY(int twoFactorExpiresInSeconds READ twoFactorExpiresInSecondsOrZero NOTIFY changed)
    Q_PROPERTY(bool emailVerificationRequired READ emailVerificationRequired NOTIFY changed)
    Q_PROPERTY(bool sessionValidationPending READ sessionValidationPending NOTIFY changed)
    Q_PROPERTY(bool serviceUnavailable READ serviceUnavailable NOTIFY changed)
    Q_PROPERTY(bool phoneChangePendingApproval READ phoneChangePendingApproval NOTIFY changed)
    Q_PROPERTY(QString profilePhotoUrl READ profilePhotoUrlText NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayNameText NOTIFY changed)
    Q_PROPERTY(bool hasFounderPersonalAccount READ hasFounderPersonalAccount NOTIFY changed)
    Q_PROPERTY(bool isRoot READ isRoot NOTIFY changed)
    Q_PROPERTY(bool canAccessAdmin READ canAccessAdmin NOTIFY changed)
    Q_PROPERTY(bool isSuperAdmin READ isSuperAdmin NOTIFY changed)
    Q_PROPERTY(bool canManageBilling READ canManageBilling NOTIFY changed)
    Q_PROPERTY(bool isAgencyOperator READ isAgencyOperator NOTIFY changed)
    Q_PROPERTY(bool isBankOperator READ isBankOperator NOTIFY changed)
    Q_PROPERTY(bool isProfessionalAgent READ isProfessionalAgent NOTIFY changed)
    Q_PROPERTY(QString agentWorkspace READ agentWorkspace NOTIFY changed)
    Q_PROPERTY(QString homeRoute READ homeRoute NOTIFY changed)
    Q_PROPERTY(bool hasPersonalWallet READ hasPersonalWallet NOTIFY changed)
    Q_PROPERTY(qint64 sessionGeneration READ sessionGeneration NOTIFY sessionGenerationChanged)
    Q_PROPERTY(bool usesTemporarySession READ usesTemporarySession NOTIFY changed)
    // The identity completion as the navigation shell reads it: {done,
    // total, percent, showProgress, nextLabel, nextRoute}; empty for none.
    Q_PROPERTY(QVariantMap profileCompletionSummary READ profileCompletionSummary NOTIFY changed)
    // The identity review: {stage, level}; empty for none.
    Q_PROPERTY(QVariantMap kycProfileReviewSummary READ kycProfileReviewSummary NOTIFY changed)

public:
    // The inactivity lock's time-out unless set otherwise.
    static constexpr std::chrono::seconds defaultInactivityTimeout{300};

    // The app's holder: the shared HttpClient and real timers.
    explicit AuthProvider(QObject *parent = nullptr);
    // Keeps a reference to the client, which must outlive this object: the destructor still calls
    // it to remove the revocation listener.
    AuthProvider(HttpClient &client, OneShotTimerFactory timers, QObject *parent = nullptr);
    // Defined in the source file, where AuthService is a complete type, as the unique_ptr member
    // cannot be destroyed without it.
    ~AuthProvider() override;

    // Stops everything: later answers are dropped, the lock timer and the
    // revocation listener are released.
    void dispose();
    // What resets the notification inbox at every sign-out.
    void setNotificationReset(std::function<void()> reset);

    // State.
    bool isLoading() const { return isLoading_; }
    // Not only failures end up here: a second-factor challenge puts its message here too, and
    // hasError is then true.
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool hasError() const { return error_.has_value(); }
    bool isAuthenticated() const { return isAuthenticated_; }
    bool isInitialized() const { return isInitialized_; }
    bool isLocked() const { return isLocked_; }
    const std::optional<QString> &userId() const { return userId_; }
    QString userIdText() const { return userId_.value_or(QString()); }
    const std::optional<QString> &userType() const { return userType_; }
    QString userTypeText() const { return userType_.value_or(QString()); }
    TransactionPinStatus transactionPinStatus() const { return pinStatus_; }
    bool twoFactorRequired() const { return twoFactorRequired_; }
    const std::optional<QString> &twoFactorChannel() const { return twoFactorChannel_; }
    QString twoFactorChannelText() const { return twoFactorChannel_.value_or(QString()); }
    std::optional<int> twoFactorExpiresInSeconds() const { return twoFactorExpiresIn_; }
    // QML reads a plain int, so 0 stands for no known expiry.
    int twoFactorExpiresInSecondsOrZero() const { return twoFactorExpiresIn_.value_or(0); }
    bool emailVerificationRequired() const { return emailVerificationRequired_; }
    bool sessionValidationPending() const { return sessionValidationPending_; }
    bool serviceUnavailable() const { return serviceUnavailable_; }
    bool phoneChangePendingApproval() const { return phoneChangePendingApproval_; }
    const std::optional<QString> &profilePhotoUrl() const { return profilePhotoUrl_; }
    QString profilePhotoUrlText() const { return profilePhotoUrl_.value_or(QString()); }
    const std::optional<QString> &displayName() const { return displayName_; }
    QString displayNameText() const { return displayName_.value_or(QString()); }
    bool hasFounderPersonalAccount() const { return hasFounderPersonalAccount_; }

    // Derived from the role and the account metadata.
    AppRole role() const { return AppPermissions::parseRole(userType_); }
    // These ask role() on each call, which parses userType_ anew, so there is no stored copy that
    // could lag behind a changed type.
    bool isRoot() const { return role() == AppRole::root; }
    bool canAccessAdmin() const { return AppPermissions::isAdmin(role()); }
    bool isSuperAdmin() const { return AppPermissions::isSuperAdmin(role()); }
    bool canManageBilling() const { return isSuperAdmin(); }
    bool isAgencyOperator() const;
    bool isBankOperator() const;
    bool isProfessionalAgent() const;
    // One of "bank", "cabine" and "administration" for a professional agent, empty for anybody
    // else.
    QString agentWorkspace() const;
    QString homeRoute() const;
    bool hasPersonalWallet() const;
    // The client's session epoch. Operations keep the value they began with and compare it later
    // to see whether the session is still the same.
    qint64 sessionGeneration() const;
    bool usesTemporarySession() const;

    // Session operations.
    QCoro::Task<bool> login(QString email, QString password, std::optional<QString> code = std::nullopt);
    // Signs the new account in at once unless the service asks for the e-mail address to be
    // verified first.
    QCoro::Task<RegistrationOutcome> registerAccount(QString email, QString password, QString phone);
    // Does something only while a validation is pending and nothing loads. True means that the
    // session was accepted; it still opens on the lock screen.
    QCoro::Task<bool> retrySessionRestore();
    QCoro::Task<void> logout();
    // Uses the client's logout, where `logout` above uses its signOut, and does not raise the
    // loading flag.
    QCoro::Task<void> discardRevokedSession();
    QCoro::Task<bool> verifyPin(QString pin);
    QCoro::Task<bool> refreshTransactionPinStatus();
    QCoro::Task<bool> changePassword(QString newPassword, QString currentPassword);
    // Throws WalletException.
    QCoro::Task<void> changePin(QString newPin, std::optional<QString> currentPin = std::nullopt);
    QCoro::Task<bool> updatePhone(QString phone);
    QCoro::Task<bool> resetPassword(QString newPassword, QString token);
    QCoro::Task<std::optional<QJsonObject>> forgotPassword(QString email);
    QCoro::Task<bool> resendEmailVerification(QString email, QString password);

    // Why this device's session ends (a PIN replaced, the account frozen),
    // for the sign-in page to tell; said before the sign-out, kept until
    // the next session is accepted. The serial moves with every notice.
    void setPartingNotice(const QString &title, const QString &message);
    // Accepting a session empties both texts but leaves the serial, so a change of the serial
    // means a new notice and not a cleared one.
    QString partingTitle() const { return partingTitle_; }
    QString partingMessage() const { return partingMessage_; }
    quint64 partingSerial() const { return partingSerial_; }

    Q_INVOKABLE void clearError();
    Q_INVOKABLE void clearTwoFactorState();
    // Also the slot of the inactivity timer. It may be called when already locked; `changed` is
    // emitted again then.
    Q_INVOKABLE void lock();
    // Not for QML: only the lock screen's C++ calls it, after the device's
    // own check passed (the PIN check unlocks by itself).
    void unlock();
    // Does nothing while signed out or locked, so activity on the lock screen starts no timer.
    Q_INVOKABLE void resetInactivityTimer();
    std::chrono::milliseconds inactivityTimeout() const { return inactivityTimeout_; }
    // A running lock timer restarts on the new time-out.
    void setInactivityTimeout(std::chrono::milliseconds timeout);

    // Profile side.
    int beginProfileRead() { return ++profileReadSerial_; }
    QCoro::Task<void> refreshProfile();
    bool applyConfirmedProfile(const QJsonObject &profile, const QString &userId);
    bool syncConfirmedProfileCompletion(const QJsonObject &profile, std::optional<int> readNumber,
                                        qint64 generation);
    QCoro::Task<void> refreshPendingKycApproval();
    QCoro::Task<KycSubmissionOutcome> submitKyc(KycSubmission submission);
    std::optional<IdentityCompletion> profileCompletion() const;
    std::optional<KycProfileReview> kycProfileReview() const;
    QVariantMap profileCompletionSummary() const;
    QVariantMap kycProfileReviewSummary() const;

Q_SIGNALS:
    void changed();
    // Passed on straight from the client's epoch signal and not through notify, so it can come
    // without `changed`.
    void sessionGenerationChanged();

private:
    struct ValidatedSession;

    void notify();
    quint64 beginOperation();
    bool finishOperation(const std::exception_ptr &failure);
    QCoro::Task<void> init();
    // Takes the caller's serial instead of drawing a new one, so the restore at start and a retry
    // are overtaken only by something newer than their caller.
    QCoro::Task<void> checkAuthStatus(quint64 serial);
    // Without a profile answer, or with one that lacks a boolean has_pin, it asks the service. A
    // failure comes back as `unknown`.
    QCoro::Task<TransactionPinStatus> readTransactionPinStatus(std::optional<QJsonObject> profileAnswer);
    QCoro::Task<void> rejectSessionValidation();
    void deferSessionValidation(const std::exception_ptr &failure);
    void clearAuthenticatedState();
    void acceptSession(const QJsonObject &profileAnswer, TransactionPinStatus status);
    void onSessionRevoked(qint64 epoch);
    void resetNotifications();
    void startInactivityTimer();
    void applyProfile(const QJsonObject &profile);
    void applyAccountMetadata(const QJsonObject &map);

    HttpClient &client_;
    std::unique_ptr<AuthService> authService_;
    // Made by the factory, which gets this object as parent. The one timer is restarted for each
    // period.
    OneShotTimer *inactivityTimer_ = nullptr;
    std::chrono::milliseconds inactivityTimeout_ = defaultInactivityTimeout;
    std::function<void()> notificationReset_;
    // The number needed to remove the listener from the client; emptied on disposal so that it is
    // removed once.
    std::optional<quint64> revocationListener_;
    // Raised when an operation begins and by sign-out, revocation and disposal. An operation that
    // holds 5 and finds 6 after an await drops its answer.
    quint64 operationSerial_ = 0;
    bool disposed_ = false;

    bool isLoading_ = false;
    std::optional<QString> error_;
    bool isAuthenticated_ = false;
    bool isInitialized_ = false;
    // Up from the start; a sign-in, a registration or an unlock lowers it, while the restore at
    // start leaves it up.
    bool isLocked_ = true;
    std::optional<QString> userId_;
    std::optional<QString> userType_;
    TransactionPinStatus pinStatus_ = TransactionPinStatus::unknown;
    bool twoFactorRequired_ = false;
    std::optional<QString> twoFactorChannel_;
    // Empty when the challenge named no usable expiry.
    std::optional<int> twoFactorExpiresIn_;
    bool emailVerificationRequired_ = false;
    // A session may exist but could not be confirmed. isAuthenticated_ is false meanwhile, unlock
    // is refused and retrySessionRestore is allowed.
    bool sessionValidationPending_ = false;
    // Up when a sign-in or a validation failed for a passing reason, such as no status, 429 or
    // 503.
    bool serviceUnavailable_ = false;
    bool phoneChangePendingApproval_ = false;
    QString partingTitle_;
    QString partingMessage_;
    quint64 partingSerial_ = 0;

    // Profile side.
    std::optional<QString> profilePhotoUrl_;
    std::optional<QString> displayName_;
    bool hasFounderPersonalAccount_ = false;
    // Empty means not told, and then the role decides. A stored false is an answer of its own and
    // holds even for an admin.
    std::optional<bool> professionalAgent_;
    // Empty means not told; the wallet is then assumed for everybody but professional agents.
    std::optional<bool> hasPersonalWalletMeta_;
    // Counts only together with a role that fits it; agentWorkspace() makes that check.
    std::optional<QString> agentWorkspace_;
    std::optional<IdentityCompletion> profileCompletion_;
    std::optional<KycProfileReview> kycProfileReview_;
    std::optional<qint64> profileEpoch_;
    bool kycRefreshRequested_ = false;
    int profileReadSerial_ = 0;
    // Begins at 0, below 1, the first number that beginProfileRead gives out. Clearing the session
    // lifts it to the newest number.
    int appliedProfileRead_ = 0;
};
