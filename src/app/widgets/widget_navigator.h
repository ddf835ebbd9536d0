#pragma once

// What the shared frames ask of the router: the current location, whether
// there is a page to go back to, and the requests to go, push or pop. The
// router host answers the requests and keeps `location` and `canPop` up to
// date; the frames never hold routing logic of their own.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class WidgetNavigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop WRITE setCanPop NOTIFY canPopChanged)
    Q_PROPERTY(bool routerReachable READ routerReachable WRITE setRouterReachable NOTIFY routerReachableChanged)

public:
    // No default argument: Qt 6.4 makes a default-constructible singleton
    // with its constructor and never calls create(), so QML would talk to
    // a navigator of its own that no router listens to.
    explicit WidgetNavigator(QObject *parent);
    ~WidgetNavigator() override;

    // The navigator of the running application (the last one made).
    static WidgetNavigator *current();
    // QML's instance: the running application's navigator, made when none
    // exists yet. It stays owned by C++.
    static WidgetNavigator *create(QQmlEngine *engine, QJSEngine *script);

    QString location() const { return location_; }
    void setLocation(const QString &location);
    bool canPop() const { return canPop_; }
    void setCanPop(bool canPop);
    bool routerReachable() const { return routerReachable_; }
    void setRouterReachable(bool reachable);

    // Back: pop when there is history, else go to the fallback.
    Q_INVOKABLE void back(const QString &fallback);
    Q_INVOKABLE void go(const QString &route);
    Q_INVOKABLE void push(const QString &route);
    // The same, handing the next page a value of its route (a scanned
    // payload, a chosen contact).
    Q_INVOKABLE void goWith(const QString &route, const QVariant &extra);
    Q_INVOKABLE void pushWith(const QString &route, const QVariant &extra);

Q_SIGNALS:
    void locationChanged();
    void canPopChanged();
    void routerReachableChanged();
    void goRequested(const QString &route);
    void pushRequested(const QString &route);
    void popRequested();
    void goWithRequested(const QString &route, const QVariant &extra);
    void pushWithRequested(const QString &route, const QVariant &extra);

private:
    QString location_;
    bool canPop_ = false;
    bool routerReachable_ = false;
};
