/*
 * Reads the first pages of three tabs together and later pages one tab at a time, through the
 * fetch and reading functions given by the page. The guard supplies the actor and the generation,
 * and load results are stored only while that generation is current. Rows and flags change before
 * changed() is emitted, so listeners read the new state.
 */
#include "foundation/groupfinance/group_finance_tabs.h"

#include "foundation/groupfinance/group_finance_guard.h"

GroupFinanceTabs::GroupFinanceTabs(GroupFinanceGuard *guard, Keys itemKeys, Keys idKeys, Reading reading, Fetch fetch,
                                   QObject *parent)
    : QObject(parent)
    , guard_(guard)
    , itemKeys_(itemKeys)
    , idKeys_(idKeys)
    , reading_(reading)
    , fetch_(std::move(fetch))
{
}

void GroupFinanceTabs::clear()
{
    for (QList<OrderedJson> &list : lists_)
        list.clear();
    more_ = {false, false, false};
}

bool GroupFinanceTabs::load(bool ready)
{
    const qint64 generation = guard_->beginLoad();
    if (!guard_->signedIn() || !ready) {
        // A refused load never reaches endLoad, so the loading flag is cleared here.
        guard_->setLoading(false);
        return false;
    }
    guard_->setLoading(true);
    guard_->setError(std::nullopt);
    // The task is not awaited, so doLoad catches every failure itself and hands it to the guard.
    doLoad(generation, guard_->actorIdText());
    return true;
}

QCoro::Task<> GroupFinanceTabs::doLoad(qint64 generation, QString actor)
{
    // The tabs or the guard may be destroyed during the awaits below; both are tested before use.
    QPointer<GroupFinanceTabs> self(this);
    QPointer<GroupFinanceGuard> guard = guard_;
    std::exception_ptr failure;
    try {
        // QCoro tasks start when called, so creating all three before the first await lets the
        // fetches overlap.
        QCoro::Task<OrderedJson> firstTab = fetch_(0, actor, 0);
        QCoro::Task<OrderedJson> secondTab = fetch_(1, actor, 0);
        QCoro::Task<OrderedJson> thirdTab = fetch_(2, actor, 0);
        const OrderedJson first = co_await std::move(firstTab);
        const OrderedJson second = co_await std::move(secondTab);
        const OrderedJson third = co_await std::move(thirdTab);
        if (self && guard && guard->current(generation)) {
            const OrderedJson *pages[] = {&first, &second, &third};
            // Every page is read before any list is replaced: if one fetch or `rows` throws, the
            // three tabs keep their old rows.
            std::array<QList<OrderedJson>, count> read;
            for (int tab = 0; tab < count; ++tab)
                read[tab] = reading_.rows(*pages[tab], itemKeys_[tab]);
            for (int tab = 0; tab < count; ++tab) {
                lists_[tab] = read[tab];
                more_[tab] = reading_.hasMore(*pages[tab]);
            }
            Q_EMIT changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && guard)
        guard->endLoad(generation, failure);
}

void GroupFinanceTabs::loadMore(int tab, bool ready)
{
    // One flag serves all tabs: while tab 0 reads a page, a request for tab 1 is dropped, not
    // queued.
    if (tab < 0 || tab >= count || !guard_->signedIn() || loadingMore_ || !ready)
        return;
    loadingMore_ = true;
    Q_EMIT changed();
    const QString actor = guard_->actorIdText();
    // Counts the rows held after merging: 20 rows, then a page of 20 with 2 repeats, make the next
    // offset 38.
    const int offset = int(lists_[tab].size());
    guard_->loadMore<OrderedJson>(
        guard_->generation(), [this, actor, tab, offset] { return fetch_(tab, actor, offset); },
        [this, tab](const OrderedJson &page) {
            const QList<OrderedJson> items = reading_.rows(page, itemKeys_[tab]);
            reading_.merge(lists_[tab], items, idKeys_[tab]);
            more_[tab] = reading_.hasMore(page);
        },
        [this] {
            // Until this runs, every further loadMore is refused.
            loadingMore_ = false;
            Q_EMIT changed();
        });
}
