/*
 * Drives the account security page: two-factor status from the account service, device unlock from
 * the biometric service, and texts derived from the transaction PIN status. Each of the three
 * operations has a public method that tests whether it may start and a coroutine that does the
 * work, with a busy flag that blocks a second run. Account data belongs to one user, so it is
 * dropped when the user changes; the device setting stays. After a wait the coroutines check that
 * the page still exists before using its members.
 */
#include "personal/security/account_security_screen_state.h"

#include "foundation/auth/account_settings_service.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/biometric_service.h"
#include "personal/security/device_credential_prompt.h"

#include <QPointer>

namespace {

const QString kDeviceRead = QStringLiteral("Impossible de lire le réglage de cet appareil. Réessayez.");

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Joins user id, signed-in flag and locked flag, as in "42|true|false". Two equal keys mean the
// same user in the same state; without a provider the key reads as signed out and locked.
QString securityViewerKey(const AuthProvider *auth)
{
    if (!auth)
        return QStringLiteral("|false|true");
    return auth->userIdText() + QLatin1Char('|') + flagText(auth->isAuthenticated()) + QLatin1Char('|')
        + flagText(auth->isLocked());
}

AccountSecurityScreenState::AccountSecurityScreenState(QObject *parent)
    : SettingsPageBase(parent)
    , prompt_(new DeviceCredentialPrompt(this))
{
}

AccountSecurityScreenState::~AccountSecurityScreenState() = default;

BiometricService &AccountSecurityScreenState::biometrics() const
{
    // An injected service wins over the shared instance.
    return biometrics_ ? *biometrics_ : BiometricService::instance();
}

bool AccountSecurityScreenState::temporarySession() const
{
    return auth() && auth()->usesTemporarySession();
}

bool AccountSecurityScreenState::twoFactorEnforced() const
{
    // security_ is empty until a status has been read, so this is false for an unknown status as
    // well as for an optional one.
    return security_ && settingEnabled(security_->value(QLatin1String("tfa_enforced")));
}

bool AccountSecurityScreenState::twoFactorOn() const
{
    // Enforcement counts as on whatever tfa_enabled says.
    return twoFactorEnforced() || (security_ && settingEnabled(security_->value(QLatin1String("tfa_enabled"))));
}

QString AccountSecurityScreenState::twoFactorStatusText() const
{
    if (!security_)
        return QStringLiteral("Statut non disponible");
    if (twoFactorEnforced())
        return QStringLiteral("Obligatoire pour votre compte");
    return twoFactorOn() ? QStringLiteral("Activée") : QStringLiteral("Non activée");
}

bool AccountSecurityScreenState::twoFactorButtonVisible() const
{
    // There is nothing to switch before a status is known or when the account enforces it.
    // changeTwoFactor() relies on this test as well.
    return security_ && !twoFactorEnforced();
}

QString AccountSecurityScreenState::twoFactorButtonText() const
{
    if (changingTwoFactor_)
        return QStringLiteral("Enregistrement…");
    return twoFactorOn() ? QStringLiteral("Désactiver avec un code") : QStringLiteral("Activer la double vérification");
}

QString AccountSecurityScreenState::twoFactorChannel() const
{
    // Any channel other than "totp", a missing one included, falls back to email.
    const bool totp = security_ && security_->value(QLatin1String("modification_channel")) == QJsonValue(QStringLiteral("totp"));
    return totp ? QStringLiteral("totp") : QStringLiteral("email");
}

QString AccountSecurityScreenState::deviceSubtitle() const
{
    return deviceAvailable_
        ? QStringLiteral("Empreinte ou vérification proposée par votre appareil. Le PIN Zorvane reste disponible.")
        : QStringLiteral("Indisponible sur cet appareil. Utilisez votre code PIN Zorvane.");
}

QString AccountSecurityScreenState::pinLinkTitle() const
{
    // A missing provider is treated as an unknown PIN status, which gives the neutral title after
    // the switch.
    switch (auth() ? auth()->transactionPinStatus() : TransactionPinStatus::unknown) {
    case TransactionPinStatus::present:
        return QStringLiteral("Modifier le code PIN");
    case TransactionPinStatus::absent:
        return QStringLiteral("Créer un code PIN");
    case TransactionPinStatus::unknown:
        break;
    }
    return QStringLiteral("Configurer le code PIN");
}

QString AccountSecurityScreenState::pinLinkSubtitle() const
{
    if (!auth() || auth()->transactionPinStatus() == TransactionPinStatus::unknown)
        return QStringLiteral("Le statut du PIN sera vérifié avant toute modification");
    return QStringLiteral("Un code Zorvane à quatre chiffres");
}

bool AccountSecurityScreenState::lockEnabled() const
{
    // Locking needs a PIN known to be present, since an absent or unknown one might leave no way
    // to unlock.
    return auth() && auth()->transactionPinStatus() == TransactionPinStatus::present && !sessionChanged();
}

QString AccountSecurityScreenState::lockSubtitle() const
{
    switch (auth() ? auth()->transactionPinStatus() : TransactionPinStatus::unknown) {
    case TransactionPinStatus::present:
        return QStringLiteral("Demander un déverrouillage pour reprendre Zorvane");
    case TransactionPinStatus::absent:
        return QStringLiteral("Créez d’abord un code PIN Zorvane");
    case TransactionPinStatus::unknown:
        break;
    }
    return QStringLiteral("Le statut du PIN doit d’abord être vérifié");
}

void AccountSecurityScreenState::start()
{
    // Repeated calls do nothing, so both reads are started once from here; later reads go through
    // the load methods.
    if (started_)
        return;
    started_ = true;
    loadSecurity();
    loadDevice();
}

void AccountSecurityScreenState::loadSecurity()
{
    if (securityBusy_ || sessionChanged())
        return;
    // The coroutine runs up to its first wait right away, so securityBusy_ is set before this
    // returns. The dropped task still finishes.
    doLoadSecurity();
}

QCoro::Task<> AccountSecurityScreenState::doLoadSecurity()
{
    securityBusy_ = true;
    // Only a first read shows as loading; a refresh keeps the known status on screen.
    loadingSecurity_ = !security_.has_value();
    securityError_.reset();
    Q_EMIT changed();
    QPointer<AccountSecurityScreenState> self(this);
    // The local shared pointer keeps the service alive through the wait, even if the page goes.
    std::shared_ptr<AccountSettingsService> api = service();
    std::optional<QJsonObject> status;
    QString failure;
    try {
        status = co_await api->securityStatus();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // The flags are cleared before the session test, so an answer that is discarded does not block
    // the next read.
    securityBusy_ = false;
    loadingSecurity_ = false;
    // An answer read for a former user is not shown.
    if (!sessionChanged()) {
        // A failed first read fills the page's error, as there is nothing else to show. A failed
        // refresh leaves the old status in place and only raises a notice.
        if (status)
            security_ = status;
        else if (!security_)
            securityError_ = failure;
        else
            showNotice(failure);
    }
    Q_EMIT changed();
}

void AccountSecurityScreenState::loadDevice()
{
    // No session test here, unlike loadSecurity(): the setting belongs to the device and not to
    // the user.
    if (deviceBusy_)
        return;
    doLoadDevice();
}

QCoro::Task<> AccountSecurityScreenState::doLoadDevice()
{
    deviceBusy_ = true;
    loadingDevice_ = !deviceLoaded_;
    deviceError_.reset();
    Q_EMIT changed();
    QPointer<AccountSecurityScreenState> self(this);
    BiometricService &service = biometrics();
    // Kept in the coroutine's frame, so the second wait can go on without the page.
    DeviceUnlockSettings device(service);
    bool available = false;
    bool enabled = false;
    bool failed = false;
    try {
        // The two answers are stored together or not at all: if either call throws, both members
        // keep their earlier values.
        available = co_await device.available();
        enabled = co_await device.enabled();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    deviceBusy_ = false;
    loadingDevice_ = false;
    if (failed) {
        if (deviceLoaded_)
            showNotice(kDeviceRead);
        else
            deviceError_ = kDeviceRead;
    } else {
        deviceAvailable_ = available;
        deviceEnabled_ = enabled;
        deviceLoaded_ = true;
    }
    Q_EMIT changed();
}

void AccountSecurityScreenState::changeDevice(bool enabled)
{
    if (savingDevice_ || !deviceAvailable_ || sessionChanged())
        return;
    doChangeDevice(enabled);
}

QCoro::Task<> AccountSecurityScreenState::doChangeDevice(bool enabled)
{
    savingDevice_ = true;
    deviceError_.reset();
    Q_EMIT changed();
    QPointer<AccountSecurityScreenState> self(this);
    BiometricService &service = biometrics();
    DeviceUnlockSettings device(service);
    const LocalCredentialPrompt asker = prompt_->asker();
    std::optional<QString> error;
    bool stored = false;
    try {
        // Turning on needs the device's own check first; turning off does not.
        bool passed = true;
        if (enabled)
            passed = co_await device.authenticate(asker);
        // Tested between the two waits as well, because prompt_ belongs to the page and goes with
        // it.
        if (!self)
            co_return;
        prompt_->close();
        if (!passed) {
            error = QStringLiteral("Vérification annulée ou indisponible. Le réglage n’a pas changé.");
        } else if (!sameUser()) {
            // Checked for another session: nothing is written.
            error.reset();
        } else {
            // Reached after a passed check for the same user, or directly when turning off. A
            // false result means nothing was stored and gives an error text.
            stored = co_await device.setEnabled(enabled);
            if (!stored)
                error = QStringLiteral("Le réglage n’a pas pu être enregistré. Réessayez.");
        }
    } catch (...) {
        error = QStringLiteral("Le réglage n’a pas pu être enregistré. Réessayez.");
    }
    if (!self)
        co_return;
    savingDevice_ = false;
    // The shown value follows only a confirmed write. changed() is emitted in every case, so a
    // switch already flipped by the user can return to the real value.
    if (stored)
        deviceEnabled_ = enabled;
    deviceError_ = error;
    Q_EMIT changed();
}

void AccountSecurityScreenState::changeTwoFactor()
{
    if (changingTwoFactor_ || !twoFactorButtonVisible() || sessionChanged() || !auth())
        return;
    // Remembers who asked, so that the dialog's result can be matched to the same viewer when it
    // closes.
    dialogViewer_ = securityViewerKey(auth());
    // Stays set until twoFactorDialogClosed() is called. Whoever shows the dialog must report its
    // closing, even a cancelled one, or the button stays blocked.
    changingTwoFactor_ = true;
    Q_EMIT changed();
    Q_EMIT twoFactorDialogRequested(!twoFactorOn(), twoFactorChannel(), dialogViewer_, auth()->userIdText());
}

void AccountSecurityScreenState::twoFactorDialogClosed(bool confirmed)
{
    if (!changingTwoFactor_)
        return;
    changingTwoFactor_ = false;
    Q_EMIT changed();
    // The status is read again rather than assumed. If the session was locked meanwhile,
    // "42|true|false" has become "42|true|true" and no read is started.
    if (confirmed && securityViewerKey(auth()) == dialogViewer_)
        loadSecurity();
}

void AccountSecurityScreenState::lockNow()
{
    // This test also guarantees that auth() is not null below.
    if (!lockEnabled())
        return;
    auth()->lock();
}

void AccountSecurityScreenState::open(const QString &route)
{
    if (sessionChanged())
        return;
    navigate(route, QVariant(), true);
}

void AccountSecurityScreenState::onUserChanged()
{
    // Nothing read for the former user stays on screen.
    security_.reset();
    securityError_.reset();
    // A device check begun by the former user must not stay open for the next one. A status read
    // still running is dropped later by the session test in doLoadSecurity().
    prompt_->close();
    Q_EMIT changed();
}
