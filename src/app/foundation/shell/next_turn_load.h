#pragma once

// A page's load on the next turn of the event loop, once its scope was set
// again: it runs only while the page lives and is still at `generation`
// (its own `isCurrent`), so that a newer scope's load is never doubled by an
// older one's.

#include <QObject>
#include <QTimer>

template<typename Page>
void loadOnNextTurn(Page *page, qint64 generation, bool (Page::*isCurrent)(qint64) const, void (Page::*load)())
{
    QTimer::singleShot(0, page, [page, generation, isCurrent, load] {
        if ((page->*isCurrent)(generation))
            (page->*load)();
    });
}
