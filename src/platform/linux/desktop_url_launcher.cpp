/*
 * Hands a link to the desktop only once its scheme has passed a fixed list.
 */
#include "desktop_url_launcher.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::isLaunchable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("geo");
}

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return isLaunchable(url) && QDesktopServices::openUrl(url);
}
