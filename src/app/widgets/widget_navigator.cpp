/*
 * Holds the navigation state that QML reads and turns navigation calls into signals. The setters
 * record what they are told and emit only on a change; go, push and back ask through a signal and
 * leave the location and canPop untouched. A file-wide pointer lets C++ and QML share one
 * navigator.
 */
#include "widget_navigator.h"

#include <QDebug>
#include <QQmlEngine>

namespace {
WidgetNavigator *currentNavigator = nullptr;
}

WidgetNavigator::WidgetNavigator(QObject *parent)
    : QObject(parent)
{
    currentNavigator = this;
}

WidgetNavigator::~WidgetNavigator()
{
    // A navigator replaced by a newer one must not clear the newer one's entry when it dies.
    if (currentNavigator == this)
        currentNavigator = nullptr;
}

WidgetNavigator *WidgetNavigator::current()
{
    return currentNavigator;
}

WidgetNavigator *WidgetNavigator::create(QQmlEngine *engine, QJSEngine *)
{
    WidgetNavigator *navigator = currentNavigator;
    // The constructor records the new object as current, so later calls find it. The engine is its
    // parent and deletes it at its own end.
    if (!navigator)
        navigator = new WidgetNavigator(engine);
    // Keeps the QML engine from taking ownership of a navigator that C++ may have made.
    QQmlEngine::setObjectOwnership(navigator, QQmlEngine::CppOwnership);
    return navigator;
}

void WidgetNavigator::setLocation(const QString &location)
{
    if (location_ == location)
        return;
    location_ = location;
    Q_EMIT locationChanged();
}

void WidgetNavigator::setCanPop(bool canPop)
{
    if (canPop_ == canPop)
        return;
    canPop_ = canPop;
    Q_EMIT canPopChanged();
}

void WidgetNavigator::setRouterReachable(bool reachable)
{
    if (routerReachable_ == reachable)
        return;
    routerReachable_ = reachable;
    Q_EMIT routerReachableChanged();
}

void WidgetNavigator::back(const QString &fallback)
{
    if (canPop_)
        Q_EMIT popRequested();
    else
        go(fallback);
}

void WidgetNavigator::go(const QString &route)
{
    qDebug().noquote() << "[Navigation] go" << route;
    Q_EMIT goRequested(route);
}

void WidgetNavigator::push(const QString &route)
{
    qDebug().noquote() << "[Navigation] push" << route;
    Q_EMIT pushRequested(route);
}

void WidgetNavigator::goWith(const QString &route, const QVariant &extra)
{
    // The log names the route only; the extra's value stays out of it.
    qDebug().noquote() << "[Navigation] go" << route << "with its extra";
    Q_EMIT goWithRequested(route, extra);
}

void WidgetNavigator::pushWith(const QString &route, const QVariant &extra)
{
    qDebug().noquote() << "[Navigation] push" << route << "with its extra";
    Q_EMIT pushWithRequested(route, extra);
}
