/*
 * Sorts a route into the root, admin or public audience by its path prefix, and tells from the
 * audience attached to a theme whether it is a workspace.
 */
#include "theme/app_audience.h"

#include "theme/app_theme.h"

#include <QUrl>

namespace {

bool atOrUnder(const QString &path, const QString &prefix)
{
    // The added slash stops at a segment boundary: "/admin/users" falls under "/admin",
    // "/administrator" does not.
    return path == prefix || path.startsWith(prefix + QLatin1Char('/'));
}

} // namespace

namespace AppAudiences {

QString key(AppAudience audience)
{
    switch (audience) {
    case AppAudience::PublicSpace: return QStringLiteral("public");
    case AppAudience::Admin: return QStringLiteral("admin");
    case AppAudience::Root: return QStringLiteral("root");
    }
    return QStringLiteral("public");
}

AppAudience forRoute(const QString &location)
{
    const QUrl url(location, QUrl::StrictMode);
    // Dropping query and fragment lets "/admin?tab=1" match as "/admin"; text that strict parsing
    // rejects is compared whole.
    const QString path = url.isValid() ? url.path(QUrl::FullyEncoded) : location;
    if (atOrUnder(path, QStringLiteral("/root")) || atOrUnder(path, QStringLiteral("/company-treasury")))
        return AppAudience::Root;
    if (atOrUnder(path, QStringLiteral("/admin")) || atOrUnder(path, QStringLiteral("/superadmin"))
        || atOrUnder(path, QStringLiteral("/account-security/cases")))
        return AppAudience::Admin;
    return AppAudience::PublicSpace;
}

} // namespace AppAudiences

bool AppAudienceTheme::isWorkspace(const AppTheme *theme)
{
    if (!theme || !theme->audienceTheme())
        return false;
    return theme->audienceTheme()->audience != AppAudience::PublicSpace;
}

AppAudienceTheme AppAudienceTheme::lerp(const AppAudienceTheme *other, double t) const
{
    // Switches without blending: t = 0.49 keeps this one, 0.5 takes the other, and a null other
    // keeps this one at any t.
    return (other && t >= 0.5) ? *other : *this;
}
