#include "shell_slots.h"

namespace {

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

} // namespace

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
