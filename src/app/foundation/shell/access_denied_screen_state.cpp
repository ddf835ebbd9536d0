/*
 * Holds the two texts the refused page is given and turns them into one line to show and one way
 * out. The setters signal only on a real change, and routeLine() is computed from from_ at each
 * read. goBack() takes the user type as it stands at the call, so the type has to be set before
 * it.
 */
#include "access_denied_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "widgets/widget_navigator.h"

#include <QDebug>
#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace {

// The navigator of the engine that shows the page, else the running one.
WidgetNavigator *navigatorFor(const QObject *state)
{
    if (QQmlEngine *engine = qmlEngine(state)) {
        // qmlTypeId() answers with a negative number when no such type is registered; the lookup
        // then falls through to current().
        const int typeId = qmlTypeId("Zorvane.Widgets", 1, 0, "WidgetNavigator");
        if (typeId >= 0) {
            if (auto *navigator = engine->singletonInstance<WidgetNavigator *>(typeId))
                return navigator;
        }
    }
    return WidgetNavigator::current();
}

} // namespace

AccessDeniedScreenState::AccessDeniedScreenState(QObject *parent)
    : QObject(parent)
{
}

void AccessDeniedScreenState::setFrom(const QString &from)
{
    if (from_ == from)
        return;
    from_ = from;
    Q_EMIT fromChanged();
}

void AccessDeniedScreenState::setUserType(const QString &userType)
{
    if (userType_ == userType)
        return;
    userType_ = userType;
    Q_EMIT userTypeChanged();
}

QString AccessDeniedScreenState::routeLine() const
{
    if (from_.isEmpty())
        return {};
    return QStringLiteral("Route demandée : ") + from_;
}

void AccessDeniedScreenState::goBack()
{
    const QString home = AppPermissions::defaultHomeRouteForRole(AppPermissions::parseRole(userType_));
    if (WidgetNavigator *navigator = navigatorFor(this))
        navigator->go(home);
    else
        qWarning().noquote() << "[Navigation] no navigator for" << home;
}
