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
