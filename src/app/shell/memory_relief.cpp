#include "memory_relief.h"

#include "shell/app_router.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int completedReliefs = 0;
int trimsUnderWay = 0;

// Restarts the wait on every sign of the user at the keyboard or pointer.
class PauseWatch : public QObject
{
public:
    PauseWatch(QTimer *quiet, QObject *parent) : QObject(parent), quiet_(quiet) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            if (quiet_->isActive())
                quiet_->start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QTimer *quiet_;
};

struct Watched {
    QPointer<QTimer> quiet;
    QPointer<AppRouter> router;
};
Watched watched;

} // namespace

void MemoryRelief::watch(QQmlEngine *engine, AppRouter *router)
{
    if (!engine || !router)
        return;
    auto *quiet = new QTimer(router);
    quiet->setSingleShot(true);
    // Never before the pause is over (a coarse timer may fire 5 % early).
    quiet->setTimerType(Qt::PreciseTimer);
    quiet->setInterval(quietMs);
    QObject::connect(router, &AppRouter::locationChanged, quiet, qOverload<>(&QTimer::start));
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(new PauseWatch(quiet, quiet));
    watched = {quiet, router};
    QPointer<QQmlEngine> engineWatched(engine);
    // Each page left lets its script objects go at once rather than at the
    // collector's own pace, so that the next page is built in the room they
    // held instead of above it: the heap's highest point is what stays
    // resident after a walk through the screens. Not before the first
    // relief: the start-up's first pages leave nothing behind.
    // One collection for a change and the redirects that follow it.
    auto *collect = new QTimer(router);
    collect->setSingleShot(true);
    collect->setInterval(0);
    QObject::connect(collect, &QTimer::timeout, router, [engineWatched] {
        if (engineWatched)
            engineWatched->collectGarbage();
    });
    QObject::connect(router, &AppRouter::locationChanged, collect, [collect] {
        if (completedReliefs > 0)
            collect->start();
    });
    QObject::connect(quiet, &QTimer::timeout, router, [router, engineWatched] {
        if (engineWatched && !router->canPop())
            relieve(engineWatched);
    });
}

void MemoryRelief::relieve(QQmlEngine *engine)
{
    if (!engine)
        return;
    engine->collectGarbage();
    ++trimsUnderWay;
    QPointer<QQmlEngine> engineWatched(engine);
    // A moment later, from the event loop: the objects the collection let
    // go are deleted there first (their deferred deletes), and only then are
    // their types unused.
    QTimer::singleShot(50, [engineWatched] {
        --trimsUnderWay;
        if (!engineWatched)
            return;
        engineWatched->trimComponentCache();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        ++completedReliefs;
    });
}

bool MemoryRelief::pending()
{
    if (trimsUnderWay > 0)
        return true;
    return watched.quiet && watched.router && watched.quiet->isActive() && !watched.router->canPop();
}

int MemoryRelief::completed()
{
    return completedReliefs;
}
