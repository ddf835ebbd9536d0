#pragma once

// What the router tells a page about where it stands: whether its branch
// and stack are on screen, whether it is the top-most route of its
// navigator, and whether it lies inside a route at all. The router owns one
// per page and keeps it up to date; the page's state reads it.
//
// A page whose money step has succeeded is spent: the router builds it anew
// the next time it is opened (a new operation starts on an empty form),
// instead of showing the kept page with what was typed for the last one.
// While it stays on screen (its outcome, its receipt), and when it is only
// shown again (a page pushed over it closed, a refresh), it stays as it is.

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
    // The page's money step has succeeded: its next opening builds it anew.
    Q_PROPERTY(bool spent READ spent NOTIFY spentChanged)

public:
    explicit RoutePageState(QObject *parent = nullptr);

    // The state of the page `inPage` lies in (the screen the router attached,
    // or anything inside it: its items, its state object and what that
    // owns), or null outside any page.
    static RoutePageState *of(const QObject *inPage);
    // The name of the screen's property that holds its page's state.
    static constexpr const char *screenProperty = "zorvaneRoutePageState";

    bool shown() const { return shown_; }
    bool current() const { return current_; }
    bool insideRoute() const { return insideRoute_; }
    bool spent() const { return spent_; }

    void setShown(bool shown);
    void setCurrent(bool current);
    void setInsideRoute(bool insideRoute);
    Q_INVOKABLE void markSpent();

Q_SIGNALS:
    void shownChanged();
    void currentChanged();
    void insideRouteChanged();
    void spentChanged();

private:
    bool shown_ = false;
    bool current_ = false;
    bool insideRoute_ = true;
    bool spent_ = false;
};
