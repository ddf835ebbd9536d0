#include "app_frame.h"

#include "app_router.h"
#include "auth/auth_provider.h"
#include "theme/app_appearance.h"
#include "theme/app_audience.h"
#include "theme/zorvane_theme.h"

#include <QEvent>
#include <QWindow>

namespace {
// The presentation's font for every audience until the server presentation
// is followed.
const QString defaultFontId = QStringLiteral("inter");
} // namespace

AppFrame::AppFrame(AppRouter *router, AuthProvider *auth, ZorvaneTheme *theme, QWindow *window, QObject *parent)
    : QObject(parent)
    , router_(router)
    , auth_(auth)
    , theme_(theme)
{
    if (router)
        connect(router, &AppRouter::locationChanged, this, &AppFrame::applyAudience);
    if (window)
        window->installEventFilter(this);
    applyAudience();
}

void AppFrame::applyAudience()
{
    if (!theme_ || !router_)
        return;
    theme_->setThemeInputs(defaultFontId, AppAppearance(), AppAudiences::forRoute(router_->location()));
}

bool AppFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        if (auth_)
            auth_->resetInactivityTimer();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
