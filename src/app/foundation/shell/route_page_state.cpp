#include "route_page_state.h"

RoutePageState::RoutePageState(QObject *parent)
    : QObject(parent)
{
}

void RoutePageState::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

void RoutePageState::setCurrent(bool current)
{
    if (current_ == current)
        return;
    current_ = current;
    Q_EMIT currentChanged();
}

void RoutePageState::setInsideRoute(bool insideRoute)
{
    if (insideRoute_ == insideRoute)
        return;
    insideRoute_ = insideRoute;
    Q_EMIT insideRouteChanged();
}
