#pragma once

// What the router tells a page about where it stands: whether its branch
// and stack are on screen, whether it is the top-most route of its
// navigator, and whether it lies inside a route at all. The router owns one
// per page and keeps it up to date; the page's state reads it.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class RoutePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The page's branch is the current one and nothing covers its stack:
    // its animations run. False until the router says otherwise.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // The page's route is the top-most one of its navigator (no dialog or
    // pushed page above it). False until the router says otherwise.
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged)
    // The page lies inside a route; a context outside any route has no
    // "current" to check.
    Q_PROPERTY(bool insideRoute READ insideRoute WRITE setInsideRoute NOTIFY insideRouteChanged)

public:
    explicit RoutePageState(QObject *parent = nullptr);

    bool shown() const { return shown_; }
    bool current() const { return current_; }
    bool insideRoute() const { return insideRoute_; }

    void setShown(bool shown);
    void setCurrent(bool current);
    void setInsideRoute(bool insideRoute);

Q_SIGNALS:
    void shownChanged();
    void currentChanged();
    void insideRouteChanged();

private:
    bool shown_ = false;
    bool current_ = false;
    bool insideRoute_ = true;
};
