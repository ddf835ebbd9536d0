/*
 * Keeps the slot addresses and the update flag in function-local statics, so they belong to the
 * process and not to one ShellSlots object. Modules write through the static setters, with or
 * without an instance, and each QML engine's singleton reads the same values. Only the update flag
 * is announced to instances when it changes.
 */
#include "shell_slots.h"

#include <QList>

namespace {

// Returns a reference to the stored address, so the same helper serves the getter and the setter.
// The static is built on first use, which makes it usable whatever the order of static
// initialisation. The other address helpers work alike.
QUrl &switcherUrl()
{
    static QUrl url;
    return url;
}

QUrl &bannerUrl()
{
    static QUrl url;
    return url;
}

QUrl &holdBannerUrl()
{
    static QUrl url;
    return url;
}

QUrl &intentBannerUrl()
{
    static QUrl url;
    return url;
}

QUrl &notificationBellUrl()
{
    static QUrl url;
    return url;
}

QUrl &updateBannerUrl()
{
    static QUrl url;
    return url;
}

QUrl &avatarMenuUrl()
{
    static QUrl url;
    return url;
}

QUrl &messageBellUrl()
{
    static QUrl url;
    return url;
}

QUrl &kycInsufficientSheetUrl()
{
    static QUrl url;
    return url;
}

QUrl &receiptActionsUrl()
{
    static QUrl url;
    return url;
}

bool &shellUpdateOffered()
{
    static bool offered = false;
    return offered;
}

// The singletons of the live engines, told when the offer changes.
QList<ShellSlots *> &shellSlotsInstances()
{
    static QList<ShellSlots *> instances;
    return instances;
}

} // namespace

ShellSlots::ShellSlots(QObject *parent)
    : QObject(parent)
{
    // Registered here and removed in the destructor, so the list holds living instances only.
    shellSlotsInstances().append(this);
}

ShellSlots::~ShellSlots()
{
    shellSlotsInstances().removeOne(this);
}

bool ShellSlots::updateOffered()
{
    return shellUpdateOffered();
}

void ShellSlots::setUpdateOffered(bool offered)
{
    if (shellUpdateOffered() == offered)
        return;
    // Stored before the signals go out, so a handler that reads updateOffered() gets the new
    // value.
    shellUpdateOffered() = offered;
    // A copy: a handler that creates another ShellSlots changes the shared list, not the one being
    // looped over.
    const QList<ShellSlots *> instances = shellSlotsInstances();
    for (ShellSlots *instance : instances)
        Q_EMIT instance->updateOfferedChanged();
}

QUrl ShellSlots::accountSwitcher()
{
    return switcherUrl();
}

QUrl ShellSlots::contextBanner()
{
    return bannerUrl();
}

void ShellSlots::setAccountSwitcher(const QUrl &url)
{
    // No signal follows, as the address properties are CONSTANT: a QML binding that has already
    // read the old address keeps it. This holds for every address setter here.
    switcherUrl() = url;
}

void ShellSlots::setContextBanner(const QUrl &url)
{
    bannerUrl() = url;
}

QUrl ShellSlots::holdBanner()
{
    return holdBannerUrl();
}

void ShellSlots::setHoldBanner(const QUrl &url)
{
    holdBannerUrl() = url;
}

QUrl ShellSlots::intentBanner()
{
    return intentBannerUrl();
}

void ShellSlots::setIntentBanner(const QUrl &url)
{
    intentBannerUrl() = url;
}

QUrl ShellSlots::notificationBell()
{
    return notificationBellUrl();
}

void ShellSlots::setNotificationBell(const QUrl &url)
{
    notificationBellUrl() = url;
}

QUrl ShellSlots::updateBanner()
{
    return updateBannerUrl();
}

void ShellSlots::setUpdateBanner(const QUrl &url)
{
    updateBannerUrl() = url;
}

QUrl ShellSlots::avatarMenu()
{
    return avatarMenuUrl();
}

void ShellSlots::setAvatarMenu(const QUrl &url)
{
    avatarMenuUrl() = url;
}

QUrl ShellSlots::messageBell()
{
    return messageBellUrl();
}

void ShellSlots::setMessageBell(const QUrl &url)
{
    messageBellUrl() = url;
}

QUrl ShellSlots::kycInsufficientSheet()
{
    return kycInsufficientSheetUrl();
}

void ShellSlots::setKycInsufficientSheet(const QUrl &url)
{
    kycInsufficientSheetUrl() = url;
}

QUrl ShellSlots::receiptActions()
{
    return receiptActionsUrl();
}

void ShellSlots::setReceiptActions(const QUrl &url)
{
    receiptActionsUrl() = url;
}
