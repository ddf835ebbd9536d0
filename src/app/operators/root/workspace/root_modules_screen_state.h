#pragma once

// "Tous les outils" (root): the 47 tools of the catalog (root_modules.h),
// and any other tool a module declares for root's menus, under the eight
// tabs, narrowed by a search that survives tab changes. Each tool with an
// indicator shows a known count, or says that its indicators are loading,
// unavailable or the last known ones: the thirteen sources load each on
// their own, with their own request number, time limit and failure record,
// so one slow or failing source never hides another nor shows as zero. A
// tool whose screen no module holds yet stays listed, greyed, and opens
// nothing. A new root session empties the search, returns to "Tout" and
// drops every answer still under way.

#include "root_modules.h"
#include "foundation/shell/workspace_entries.h"

#include <QMap>
#include "root_holder_link.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <memory>

class BackgroundPageRefresh;
class RootProvider;

class RootModulesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    // The shown sections: {category, description, heading (bool), rows:
    // [{label, route, icon, description, available, hasIndicators,
    // unavailable, refreshing, stale, retrySource, count, countsText}]}.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The very first load: something is loading and nothing answered yet.
    Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY changed)
    Q_PROPERTY(bool hasFailures READ hasFailures NOTIFY changed)
    Q_PROPERTY(qint64 epoch READ epoch NOTIFY changed)
    // How long one source may take before it counts as failed.
    Q_PROPERTY(int sourceLimitMs READ sourceLimitMs WRITE setSourceLimitMs NOTIFY changed)

public:
    static inline const QString allTab = RootModules::allTab;
    static inline const QString otherCategory = QStringLiteral("Pilotage et réglages");
    static inline const QString unavailableText = QStringLiteral("Indicateurs indisponibles");

    // The catalog with the other tools the linked modules declare for root.
    explicit RootModulesScreenState(QObject *parent = nullptr);
    // The catalog with `declared` as the other tools (those whose route is
    // one of the catalog's are already listed).
    RootModulesScreenState(QList<WorkspaceEntry> declared, QObject *parent = nullptr);
    ~RootModulesScreenState() override;

    const QString &query() const { return query_; }
    void setQuery(const QString &query);
    const QString &category() const { return category_; }
    void setCategory(const QString &category);
    static QStringList tabs();
    QVariantList sections() const;
    QString countText() const;
    bool empty() const { return matchCount(category_) == 0; }
    bool loading() const { return !pending_.isEmpty(); }
    bool firstLoad() const { return loading() && loaded_.isEmpty(); }
    bool hasFailures() const { return !failures_.isEmpty(); }
    qint64 epoch() const { return epoch_; }
    int sourceLimitMs() const { return sourceLimitMs_; }
    void setSourceLimitMs(int ms);

    // The tab a declared category falls in: one of the seven, else the last.
    static QString categoryOf(const QString &declared);
    static QString searchable(const QString &text) { return RootModules::searchable(text); }

    // Binds the running application's holder when none is bound.
    Q_INVOKABLE void start();
    // Every source, not silent (the first load and the refresh action).
    Q_INVOKABLE void load();
    // One failed source again, not silent (a row's retry action).
    Q_INVOKABLE void retry(const QString &source);
    void setHolder(RootProvider *holder);
    // Starts the sources (all when `source` is empty) and completes when
    // every request it started has settled.
    QCoro::Task<void> loadSources(QString source, bool silent);

Q_SIGNALS:
    void changed();
    // A new root session emptied the search: the field follows.
    void searchCleared();

private:
    struct Row {
        RootModules::Tool tool;
        QString category;
    };
    QCoro::Task<void> loadSource(QString source, bool silent);
    void settle(const QString &source, qint64 number);
    void fail(const QString &source, bool silent);
    void holderChanged();
    int matchCount(const QString &tab) const;
    QVariantMap rowOf(const Row &row) const;

    QList<Row> rows_;
    QString query_;
    QString category_ = allTab;
    RootHolderLink link_;
    qint64 epoch_ = 0;
    int sourceLimitMs_ = 20000;
    RootModules::Answers answers_;
    QMap<QString, QString> failures_;
    QSet<QString> pending_;
    QSet<QString> loaded_;
    QMap<QString, qint64> requests_;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
};
