#include "memory_relief.h"

#include "shell/app_router.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

int completedReliefs = 0;
int trimsUnderWay = 0;
// Resident memory after the last relief; -1 before the first one.
qint64 residentAfterLast = -1;

// The process's resident memory in KiB; -1 where it cannot be read (then
// every pause relieves).
qint64 residentKiB()
{
#if defined(__linux__)
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    bool ok = false;
    const qint64 pages = fields.size() > 1 ? fields.at(1).toLongLong(&ok) : 0;
    return ok ? pages * (qint64(sysconf(_SC_PAGESIZE)) / 1024) : -1;
#else
    return -1;
#endif
}

bool grown(qint64 growth)
{
    if (residentAfterLast < 0)
        return true;
    const qint64 now = residentKiB();
    return now < 0 || now - residentAfterLast >= growth;
}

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
    qint64 growth = MemoryRelief::growthKiB;
};
Watched watched;

} // namespace

void MemoryRelief::watch(QQmlEngine *engine, AppRouter *router, qint64 growth)
{
    if (!engine || !router)
        return;
    auto *quiet = new QTimer(router);
    quiet->setSingleShot(true);
    quiet->setInterval(quietMs);
    QObject::connect(router, &AppRouter::locationChanged, quiet, qOverload<>(&QTimer::start));
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(new PauseWatch(quiet, quiet));
    watched = {quiet, router, growth};
    QPointer<QQmlEngine> engineWatched(engine);
    QObject::connect(quiet, &QTimer::timeout, router, [router, engineWatched, growth] {
        if (engineWatched && !router->canPop() && grown(growth))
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
        residentAfterLast = residentKiB();
        ++completedReliefs;
    });
}

bool MemoryRelief::pending()
{
    if (trimsUnderWay > 0)
        return true;
    return watched.quiet && watched.router && watched.quiet->isActive() && !watched.router->canPop()
        && grown(watched.growth);
}

int MemoryRelief::completed()
{
    return completedReliefs;
}
