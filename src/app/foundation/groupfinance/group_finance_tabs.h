#pragma once

// The three tabs of a group-finance list page: each tab's rows and its
// "more" flag, the first page of all three read at once under the page's
// guard, and one more page of one tab. The page gives how a tab is fetched
// and how its service reads a page (rows under a key, the "more" flag, the
// merge of a later page by id).

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <array>
#include <functional>

class GroupFinanceGuard;

class GroupFinanceTabs : public QObject
{
    Q_OBJECT

public:
    static constexpr int count = 3;
    using Fetch = std::function<QCoro::Task<OrderedJson>(int tab, QString actor, int offset)>;
    struct Reading {
        QList<OrderedJson> (*rows)(const OrderedJson &page, QStringView key);
        bool (*hasMore)(const OrderedJson &page);
        void (*merge)(QList<OrderedJson> &held, const QList<OrderedJson> &page, QStringView idKey);
    };
    using Keys = std::array<QStringView, count>;

    // `itemKeys`: where each tab's rows stand in its pages; `idKeys`: what
    // identifies a row of each tab.
    GroupFinanceTabs(GroupFinanceGuard *guard, Keys itemKeys, Keys idKeys, Reading reading, Fetch fetch,
                     QObject *parent);

    const QList<OrderedJson> &items(int tab) const { return lists_.at(tab); }
    bool hasMore(int tab) const { return more_.at(tab); }
    QVariantList hasMoreFlags() const { return {more_[0], more_[1], more_[2]}; }
    bool loadingMore() const { return loadingMore_; }

    // Forgets the rows and flags.
    void clear();
    // The page's load: false when nobody is signed in or the page is not
    // `ready` (the page then forgets its private rows).
    bool load(bool ready);
    void loadMore(int tab, bool ready);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> doLoad(qint64 generation, QString actor);

    QPointer<GroupFinanceGuard> guard_;
    Keys itemKeys_;
    Keys idKeys_;
    Reading reading_;
    Fetch fetch_;
    std::array<QList<OrderedJson>, count> lists_;
    std::array<bool, count> more_{false, false, false};
    bool loadingMore_ = false;
};
