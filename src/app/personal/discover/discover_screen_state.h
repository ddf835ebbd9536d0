/*
 * Declares what QML binds to for the two tabs, mostly read-only properties, with invokable methods
 * as the way to change them. The catalogue and the saved tab keep separate fields and announce
 * changes through separate signals, `changed` and `savedChanged`; a change that emits the wrong
 * one leaves bindings with old values. Loads are coroutines whose answers may come late, so
 * generation counters and the scope checked through the base class tell whether an answer still
 * belongs to the page. A filter that is not set is an empty optional here and an empty text in
 * QML.
 */
#pragma once

// The state of the Discover page: the public catalogue with its search,
// filters and paging, and the "À revoir" tab of saved and followed
// publications with their verification in batches.

#include "personal/discover/discover_page_base.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>

class DiscoverScreenState : public DiscoverPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool routeCurrent READ routeCurrent WRITE setRouteCurrent NOTIFY routeCurrentChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool restoring READ restoring NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList items READ itemCards NOTIFY changed)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY changed)
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY changed)
    Q_PROPERTY(int filterCount READ filterCount NOTIFY changed)
    Q_PROPERTY(QString filterButtonText READ filterButtonText NOTIFY changed)
    Q_PROPERTY(QStringList filterChips READ filterChips NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString kindFilter READ kindFilter NOTIFY changed)
    Q_PROPERTY(QString locationFilter READ locationFilter NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY changed)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(QVariantList kindChoices READ kindChoices CONSTANT)
    Q_PROPERTY(QVariantList statusChoices READ statusChoices CONSTANT)
    Q_PROPERTY(QVariantList sortChoices READ sortChoices CONSTANT)
    Q_PROPERTY(QVariantList placeChoices READ placeChoices NOTIFY changed)
    Q_PROPERTY(bool savedTab READ savedTab NOTIFY savedChanged)
    Q_PROPERTY(bool savedLoading READ savedLoading NOTIFY savedChanged)
    Q_PROPERTY(bool savedError READ savedError NOTIFY savedChanged)
    Q_PROPERTY(bool removing READ removing NOTIFY savedChanged)
    Q_PROPERTY(QVariantList savedEntries READ savedEntries NOTIFY savedChanged)
    Q_PROPERTY(bool savedEmpty READ savedEmpty NOTIFY savedChanged)

public:
    static constexpr int debounceMs = 350;
    static constexpr int detailGroup = 6;

    explicit DiscoverScreenState(QObject *parent = nullptr);
    ~DiscoverScreenState() override;

    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    bool routeCurrent() const { return routeCurrent_; }
    void setRouteCurrent(bool current);
    bool loading() const { return loading_; }
    bool restoring() const { return restoring_; }
    QString errorText() const { return errorText_; }
    QVariantList itemCards() const;
    // Another page may be asked for while a cursor is held, no load is running and no error is
    // shown. The error test keeps a list scrolled to its end from asking again and again after a
    // failure.
    bool canLoadMore() const { return nextCursor_.has_value() && !loading_ && errorText_.isEmpty(); }
    bool hasFilters() const;
    int filterCount() const;
    QString filterButtonText() const;
    QStringList filterChips() const;
    QString emptyText() const;
    // Unset reads as empty text, and applyFilters takes empty text as unset, so the filter sheet
    // can hand back what it read without setting a filter by accident.
    QString kindFilter() const { return kind_.value_or(QString()); }
    QString locationFilter() const { return location_.value_or(QString()); }
    QString statusFilter() const { return status_.value_or(QString()); }
    QString sort() const { return sort_; }
    // Declared CONSTANT with the next two: QML does not watch them for changes, so these lists
    // must not depend on anything that varies during the object's life.
    QVariantList kindChoices() const;
    QVariantList statusChoices() const;
    QVariantList sortChoices() const;
    QVariantList placeChoices() const;
    // A reference to the live list: copy it before any wait, since a load may change the rows
    // meanwhile.
    const QList<DiscoverItem> &items() const { return items_; }

    bool savedTab() const { return savedTab_; }
    bool savedLoading() const { return savedLoading_; }
    bool savedError() const { return savedError_; }
    bool removing() const { return removing_; }
    QVariantList savedEntries() const;
    bool savedEmpty() const;

    // Catalogue.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    // The filter sheet opens: its answer counts only for the scope of now.
    Q_INVOKABLE void openFilters();
    // Empty texts clear a filter; an unknown kind, status or sort is ignored.
    Q_INVOKABLE void applyFilters(const QString &kind, const QString &location, const QString &status,
                                  const QString &sort);
    Q_INVOKABLE void resetFilters();
    Q_INVOKABLE void open(const QString &kind, const QString &reference);

    // "À revoir".
    Q_INVOKABLE void selectPublications();
    Q_INVOKABLE void selectSaved();
    Q_INVOKABLE void reloadSaved();
    Q_INVOKABLE void removeSaved(const QString &kind, const QString &reference);

Q_SIGNALS:
    void changed();
    void savedChanged();
    void routeCurrentChanged();

protected:
    void onScopeChanged() override;

private:
    void load(bool append);
    void reloadWithNewFilters();
    QCoro::Task<> doLoad(bool append);
    // Scope and generation are passed by value, as a coroutine's reference parameters may dangle
    // once it is suspended. The other coroutines that take texts or references follow the same
    // rule.
    QCoro::Task<> restore(QString scope, quint64 generation);
    QCoro::Task<> rememberFilters();
    QCoro::Task<> loadSaved();
    QCoro::Task<> doRemoveSaved(DiscoverReference pair);
    QCoro::Task<> verifyOneByOne(QList<DiscoverReference> slice, std::optional<QString> scope, quint64 generation);
    bool savedCurrent(const std::optional<QString> &scope, quint64 generation) const
    {
        // Both tests are needed. The scope can be the same while a newer request has moved the
        // counter: an answer captured at generation 4 is dropped when savedGeneration_ is 5.
        return stillScoped(scope) && savedGeneration_ == generation;
    }
    QList<DiscoverReference> entries() const;
    void onLifecycle();

    OneShotTimer *debounce_ = nullptr;
    QString searchText_;
    QList<DiscoverItem> items_;
    QStringList locations_;
    std::optional<QString> kind_;
    std::optional<QString> location_;
    std::optional<QString> status_;
    QString sort_ = QStringLiteral("recent");
    std::optional<QString> nextCursor_;
    QString errorText_;
    // Loading and restoring start true, so bindings read before the first request show a page at
    // work and not an empty catalogue.
    bool loading_ = true;
    bool restoring_ = true;
    quint64 loadGeneration_ = 0;
    std::optional<quint64> runningGeneration_;
    bool routeCurrent_ = true;
    bool openedDetail_ = false;
    bool lifecycleConnected_ = false;
    // Two levels: the outer optional tells whether a scope was recorded at all, the inner one is
    // the scope itself, which may be absent. An absent scope can thus be recorded and compared
    // like any other.
    std::optional<std::optional<QString>> filterSheetScope_;

    bool savedTab_ = false;
    QList<DiscoverReference> savedRefs_;
    DiscoverFollows follows_;
    QHash<DiscoverReference, DiscoverItem> resolved_;
    QSet<DiscoverReference> unavailable_;
    bool savedLoading_ = false;
    bool savedError_ = false;
    bool removing_ = false;
    quint64 savedGeneration_ = 0;
};
