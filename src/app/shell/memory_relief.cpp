#include "memory_relief.h"

#include "shell/app_router.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int completedReliefs = 0;

} // namespace

void MemoryRelief::watch(QQmlEngine *engine, AppRouter *router)
{
    if (!engine || !router)
        return;
    auto *quiet = new QTimer(router);
    quiet->setSingleShot(true);
    quiet->setInterval(quietMs);
    QObject::connect(router, &AppRouter::locationChanged, quiet, qOverload<>(&QTimer::start));
    QPointer<QQmlEngine> watched(engine);
    QObject::connect(quiet, &QTimer::timeout, router, [router, watched] {
        if (watched && !router->canPop())
            relieve(watched);
    });
}

void MemoryRelief::relieve(QQmlEngine *engine)
{
    if (!engine)
        return;
    engine->collectGarbage();
    QPointer<QQmlEngine> watched(engine);
    // A moment later, from the event loop: the objects the collection let
    // go are deleted there first (their deferred deletes), and only then are
    // their types unused.
    QTimer::singleShot(50, engine, [watched] {
        if (!watched)
            return;
        watched->trimComponentCache();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        ++completedReliefs;
    });
}

int MemoryRelief::completed()
{
    return completedReliefs;
}
