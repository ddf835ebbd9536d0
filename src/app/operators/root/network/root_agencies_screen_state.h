#pragma once

// "Cabines et agences": the register of the network's structures by type,
// status and search, with the service's totals, a card per structure and
// its details, the approval of a file and the change of a status. Every
// read and write goes through the root holder; its error text shows in
// the page's error panel, whichever root screen set it.

#include "client/json/ordered_json.h"
#include "operators/root/workspace/root_holder_link.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootAgenciesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's raw `type`, read once by `start`.
    Q_PROPERTY(QString routeType READ routeType WRITE setRouteType NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QString introTitle READ introTitle NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // {text, tone} ×4: cabines, agences, actives, à valider.
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)

public:
    static const QString approvedText;
    static const QString statusSavedText;
    static const QString approveFallback;
    static const QString statusFallback;
    static const QString unreadableText;

    explicit RootAgenciesScreenState(QObject *parent = nullptr);
    ~RootAgenciesScreenState() override;

    QString routeType() const { return routeType_; }
    void setRouteType(const QString &type);
    QString typeFilter() const { return typeFilter_; }
    void setTypeFilter(const QString &type);
    QString statusFilter() const { return statusFilter_; }
    void setStatusFilter(const QString &status);
    bool loading() const { return loading_; }
    int total() const { return int(total_); }
    QString introTitle() const;
    QString totalText() const;
    QVariantList stats() const;
    QVariantList cards() const;
    QString emptyMessage() const;
    QString errorText() const;
    QString messageText() const { return message_; }
    static QVariantList typeOptions();
    static QVariantList statusOptions();

    // The type from the route, then the first read.
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    // Refused while a read runs (the search button then shows busy).
    Q_INVOKABLE bool submitSearch(const QString &text);
    Q_INVOKABLE bool clearSearch();
    // "approve" or a status word, for the structure the card showed.
    Q_INVOKABLE void act(const QString &agencyId, const QString &action);
    Q_INVOKABLE void dismissMessage();
    // The details sheet of a structure: name, owner, place, account, metrics.
    Q_INVOKABLE QVariantMap details(const QString &agencyId) const;

    const QList<OrderedJson> &structures() const { return structures_; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runAction(QString agencyId, QString action);
    void bindHolder();

    RootHolderLink link_;
    QString routeType_;
    QString typeFilter_ = QStringLiteral("all");
    QString statusFilter_ = QStringLiteral("all");
    QString search_;
    bool started_ = false;
    bool loading_ = false;
    qint64 total_ = 0;
    OrderedJson summary_ = OrderedJson::object();
    QList<OrderedJson> structures_;
    QString localError_;
    QString message_;
    QSet<QString> acting_;
};
