#pragma once

// "Statistiques globales": the platform's figures of one period in five
// tabs. Each period keeps its last valid snapshot while another load runs
// or after one failed (the failure is marked, never shown as zero); only
// the newest load of the selected period, under an unchanged viewer, may
// apply its outcome. A viewer who is not an active root gets only the
// refusal text and no request is sent.

#include "client/json/ordered_json.h"
#include "platform_activity.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PlatformStatisticsService;
class SupervisionViewer;

class RootPlatformStatisticsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(QString period READ period NOTIFY changed)
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString failedTitle READ failedTitle NOTIFY changed)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY changed)
    Q_PROPERTY(bool nothingYet READ nothingYet NOTIFY changed)
    // The sections of the selected tab, top to bottom: {kind: heading |
    // tiles | panel | text | activity | catalog, ...}.
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY changed)
    Q_PROPERTY(QString catalogQuery READ catalogQuery WRITE setCatalogQuery NOTIFY changed)
    // The matching entries: {key, title, subtitle, rows: [{heading, label, value, depth}], unavailable}.
    Q_PROPERTY(QVariantList catalogEntries READ catalogEntries NOTIFY changed)
    Q_PROPERTY(QString catalogCount READ catalogCount NOTIFY changed)
    Q_PROPERTY(PlatformActivityModel *activity READ activity CONSTANT)
    Q_PROPERTY(QString scrollKey READ scrollKey NOTIFY changed)

public:
    static constexpr int timeLimitMs = 25000;
    static inline const QString mismatch = QStringLiteral("Période incohérente");

    explicit RootPlatformStatisticsScreenState(QObject *parent = nullptr);
    ~RootPlatformStatisticsScreenState() override;

    bool allowed() const;
    QString period() const { return period_; }
    int tab() const { return tab_; }
    bool loading() const { return loading_; }
    QString statusLine() const;
    bool failed() const { return failed_.contains(period_); }
    QString failedTitle() const;
    bool hasSnapshot() const { return snapshots_.contains(period_); }
    bool nothingYet() const { return !hasSnapshot() && !loading_ && !failed(); }
    QVariantList blocks() const;
    QString catalogQuery() const { return query_; }
    void setCatalogQuery(const QString &query);
    QVariantList catalogEntries() const;
    QString catalogCount() const;
    PlatformActivityModel *activity() const { return activity_; }
    QString scrollKey() const;

    Q_INVOKABLE void selectPeriod(const QString &key);
    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void refresh();

    // The load of the selected period, for the page and the tests.
    QCoro::Task<void> load();

Q_SIGNALS:
    void changed();

private:
    void viewerChanged();
    bool current(qint64 generation, const QString &scope, const QString &period) const;
    OrderedJson snapshot() const;
    void refreshActivity();

    std::unique_ptr<PlatformStatisticsService> service_;
    SupervisionViewer *viewer_ = nullptr;
    PlatformActivityModel *activity_ = nullptr;
    QHash<QString, OrderedJson> snapshots_;
    QSet<QString> failed_;
    QString query_;
    QString period_ = QStringLiteral("day");
    int tab_ = 0;
    qint64 generation_ = 0;
    bool loading_ = false;
    bool disposed_ = false;
};
