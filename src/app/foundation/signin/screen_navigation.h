#pragma once

#include <QString>
#include <QVariant>

// How the sign-in screens leave: through the running application's router.
// Without one (tests) nothing happens; the states also announce each request.
namespace ScreenNavigation {

// Replaces the page with `route`, carrying `extra` as the navigation's value.
void go(const QString &route, const QVariant &extra = QVariant());
// Opens `route` above the page.
void push(const QString &route);

} // namespace ScreenNavigation
