#include "memory_relief.h"

#include "shell/app_router.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <cstddef>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__)
struct ReadOnlySearch {
    std::uintptr_t inside = 0; // an address of this code
    std::size_t released = 0;
};

bool tracedByDebugger()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

int releaseReadOnlySegments(dl_phdr_info *info, size_t, void *data)
{
    auto &search = *static_cast<ReadOnlySearch *>(data);
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum && !holds; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
        holds = segment.p_type == PT_LOAD && search.inside >= from && search.inside < from + segment.p_memsz;
    }
    if (!holds)
        return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        // Only what was never written: a writable segment (relocated
        // pointers, data) would come back as the file holds it.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0)
            continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t from = (start + page - 1) / page * page;
        const std::uintptr_t to = (start + segment.p_filesz) / page * page;
        if (to > from && madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED) == 0)
            search.released += to - from;
    }
    return 1;
}
#endif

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
        releaseReadOnlyPages();
        ++completedReliefs;
    });
}

std::size_t MemoryRelief::releaseReadOnlyPages()
{
#if defined(__linux__)
    // A debugger's breakpoints live in private copies of these pages, which
    // dropping them would undo.
    if (tracedByDebugger())
        return 0;
    ReadOnlySearch search;
    search.inside = reinterpret_cast<std::uintptr_t>(&releaseReadOnlySegments);
    dl_iterate_phdr(releaseReadOnlySegments, &search);
    return search.released;
#else
    return 0;
#endif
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
