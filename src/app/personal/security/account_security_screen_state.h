#pragma once

// The account security page: the two-step sign-in status with its change
// dialog, the device unlock switch over the platform's local check, the PIN
// row and the immediate lock. The status comes from the account settings
// service; the device flag is a preference of this device, written only
// after the device's own check passed when it is turned on.

#include "personal/security/device_credential_prompt.h"
#include "personal/settings/settings_page_base.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

class BiometricService;

class AccountSecurityScreenState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool temporarySession READ temporarySession NOTIFY authStateChanged)
    Q_PROPERTY(bool loadingSecurity READ loadingSecurity NOTIFY changed)
    Q_PROPERTY(QString securityError READ securityError NOTIFY changed)
    Q_PROPERTY(QString twoFactorStatusText READ twoFactorStatusText NOTIFY changed)
    Q_PROPERTY(bool twoFactorOn READ twoFactorOn NOTIFY changed)
    Q_PROPERTY(bool twoFactorButtonVisible READ twoFactorButtonVisible NOTIFY changed)
    Q_PROPERTY(QString twoFactorButtonText READ twoFactorButtonText NOTIFY changed)
    Q_PROPERTY(bool changingTwoFactor READ changingTwoFactor NOTIFY changed)
    Q_PROPERTY(bool loadingDevice READ loadingDevice NOTIFY changed)
    Q_PROPERTY(bool deviceAvailable READ deviceAvailable NOTIFY changed)
    Q_PROPERTY(bool deviceSwitchOn READ deviceSwitchOn NOTIFY changed)
    Q_PROPERTY(bool deviceSwitchEnabled READ deviceSwitchEnabled NOTIFY changed)
    Q_PROPERTY(bool savingDevice READ savingDevice NOTIFY changed)
    Q_PROPERTY(QString deviceSubtitle READ deviceSubtitle NOTIFY changed)
    Q_PROPERTY(QString deviceError READ deviceError NOTIFY changed)
    Q_PROPERTY(QString pinLinkTitle READ pinLinkTitle NOTIFY authStateChanged)
    Q_PROPERTY(QString pinLinkSubtitle READ pinLinkSubtitle NOTIFY authStateChanged)
    Q_PROPERTY(bool lockEnabled READ lockEnabled NOTIFY authStateChanged)
    Q_PROPERTY(QString lockSubtitle READ lockSubtitle NOTIFY authStateChanged)
    Q_PROPERTY(DeviceCredentialPrompt *credentialPrompt READ credentialPrompt CONSTANT)

public:
    explicit AccountSecurityScreenState(QObject *parent = nullptr);
    ~AccountSecurityScreenState() override;

    // The device unlock service to use instead of the run's (tests).
    void setBiometrics(BiometricService *biometrics) { biometrics_ = biometrics; }

    bool temporarySession() const;
    bool loadingSecurity() const { return loadingSecurity_; }
    QString securityError() const { return securityError_.value_or(QString()); }
    bool hasStatus() const { return security_.has_value(); }
    bool twoFactorEnforced() const;
    bool twoFactorOn() const;
    QString twoFactorStatusText() const;
    bool twoFactorButtonVisible() const;
    QString twoFactorButtonText() const;
    bool changingTwoFactor() const { return changingTwoFactor_; }
    // "totp" or "email".
    QString twoFactorChannel() const;
    bool loadingDevice() const { return loadingDevice_; }
    bool deviceAvailable() const { return deviceAvailable_; }
    bool deviceEnabled() const { return deviceEnabled_; }
    bool deviceSwitchOn() const { return deviceEnabled_ && deviceAvailable_; }
    bool deviceSwitchEnabled() const { return deviceAvailable_ && !savingDevice_ && !sessionChanged(); }
    bool savingDevice() const { return savingDevice_; }
    QString deviceSubtitle() const;
    QString deviceError() const { return deviceError_.value_or(QString()); }
    QString pinLinkTitle() const;
    QString pinLinkSubtitle() const;
    bool lockEnabled() const;
    QString lockSubtitle() const;
    DeviceCredentialPrompt *credentialPrompt() const { return prompt_; }

    // Both reads, once (the page calls it when built).
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadSecurity();
    Q_INVOKABLE void loadDevice();
    // The switch, with the value asked.
    Q_INVOKABLE void changeDevice(bool enabled);
    // The two-step button: opens the dialog (twoFactorDialogRequested).
    Q_INVOKABLE void changeTwoFactor();
    // The dialog closed; `confirmed` when the service confirmed the change.
    Q_INVOKABLE void twoFactorDialogClosed(bool confirmed);
    // "Verrouiller maintenant".
    Q_INVOKABLE void lockNow();
    // A row that opens another page above this one.
    Q_INVOKABLE void open(const QString &route);

    QCoro::Task<> doLoadSecurity();
    QCoro::Task<> doLoadDevice();
    QCoro::Task<> doChangeDevice(bool enabled);

Q_SIGNALS:
    // The page opens the two-step dialog with these values.
    void twoFactorDialogRequested(bool enable, const QString &channel, const QString &viewer, const QString &actorId);

protected:
    void onUserChanged() override;

private:
    BiometricService &biometrics() const;

    BiometricService *biometrics_ = nullptr;
    DeviceCredentialPrompt *prompt_ = nullptr;
    std::optional<QJsonObject> security_;
    std::optional<QString> securityError_;
    bool loadingSecurity_ = true;
    bool securityBusy_ = false;
    std::optional<QString> deviceError_;
    bool loadingDevice_ = true;
    bool deviceBusy_ = false;
    bool deviceLoaded_ = false;
    bool deviceAvailable_ = false;
    bool deviceEnabled_ = false;
    bool savingDevice_ = false;
    bool changingTwoFactor_ = false;
    bool started_ = false;
    QString dialogViewer_;
};

// The viewer key of the security pages: the signed-in user id, the
// signed-in flag and the lock flag joined by "|".
QString securityViewerKey(const AuthProvider *auth);
