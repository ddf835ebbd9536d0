#pragma once

// The state of the root home ("Tableau de bord"): the eight tabs, the status
// band of the dashboard answer and what the statistics and recent-activity
// tabs show, all read from the root holder's one dashboard answer (the
// screen makes no request of its own). A new root session returns to the
// first tab and rebuilds every page.

#include "root_holder_link.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BackgroundPageRefresh;
class RootProvider;

class RootDashboardScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY changed)
    Q_PROPERTY(qint64 epoch READ epoch NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    // The status band: "none", "loading" (first load, a thin bar),
    // "unavailable" (failed before any data) or "stale" (failed over data).
    Q_PROPERTY(QString band READ band NOTIFY changed)
    Q_PROPERTY(QString bandText READ bandText NOTIFY changed)
    Q_PROPERTY(QVariantList statistics READ statistics NOTIFY changed)
    Q_PROPERTY(QVariantList recent READ recent NOTIFY changed)
    Q_PROPERTY(QString recentEmptyText READ recentEmptyText NOTIFY changed)
    Q_PROPERTY(QVariantMap dailyActivity READ dailyActivity NOTIFY changed)

public:
    explicit RootDashboardScreenState(QObject *parent = nullptr);
    ~RootDashboardScreenState() override;

    QStringList tabs() const;
    int currentTab() const { return currentTab_; }
    void setCurrentTab(int tab);
    qint64 epoch() const { return epoch_; }
    bool isLoading() const;
    QString band() const;
    QString bandText() const;
    QVariantList statistics() const;
    QVariantList recent() const;
    QString recentEmptyText() const;
    QVariantMap dailyActivity() const;

    // The links of one of the six sections.
    Q_INVOKABLE QVariantList sectionLinks(const QString &section) const;
    // Whether a route opens a screen some module holds.
    Q_INVOKABLE bool opens(const QString &route) const;
    // Binds the running application's holder when none is bound.
    Q_INVOKABLE void start();
    // A visible load (after the first frame, refresh and retry).
    Q_INVOKABLE void load();
    void setHolder(RootProvider *holder);

Q_SIGNALS:
    void changed();

private:
    void holderChanged();
    QVariantMap dashboard() const;

    RootHolderLink link_;
    qint64 epoch_ = 0;
    int currentTab_ = 0;
    bool loaded_ = false;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
};
