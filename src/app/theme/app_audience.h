#pragma once

// The three kinds of space a route belongs to. The audience of the current
// route picks the presentation's font and a few theme settings, and it is
// carried in the theme so components can tell whether they draw a workspace.

#include <QString>

class AppTheme;

enum class AppAudience { PublicSpace, Admin, Root };

namespace AppAudiences {
// The audience's word in the presentation record: "public", "admin", "root".
QString key(AppAudience audience);
// The audience of a location (its path; query and fragment are dropped).
AppAudience forRoute(const QString &location);
} // namespace AppAudiences

// The audience marker a theme carries.
struct AppAudienceTheme {
    AppAudience audience = AppAudience::PublicSpace;

    // True when the theme's marker is root or admin; false without a marker.
    static bool isWorkspace(const AppTheme *theme);
    // The other marker from t = 0.5 on, when there is one.
    AppAudienceTheme lerp(const AppAudienceTheme *other, double t) const;

    bool operator==(const AppAudienceTheme &) const = default;
};
