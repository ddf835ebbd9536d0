#include "memory_relief.h"

#include "foundation/shell/app_router.h"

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

// Whether [from, from + size) lies in one segment of the object that is
// loaded from its file and never written.
bool inReadOnlySegment(const dl_phdr_info &info, std::uintptr_t from, std::size_t size)
{
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info.dlpi_phdr[i];
        const std::uintptr_t start = info.dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_W) == 0 && from >= start
            && from + size <= start + segment.p_filesz)
            return true;
    }
    return false;
}

int releaseRelocationTables(dl_phdr_info *info, size_t, void *data)
{
    auto &released = *static_cast<std::size_t *>(data);
    // The kernel's own object is no file.
    const QByteArray name(info->dlpi_name ? info->dlpi_name : "");
    if (name.startsWith("linux-vdso") || name.startsWith("linux-gate"))
        return 0;
    const ElfW(Dyn) *dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum && !dynamic; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn) *>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    }
    if (!dynamic)
        return 0;
    struct Table {
        std::uintptr_t at = 0;
        std::size_t size = 0;
    } relocations, relative, calls;
    bool boundAtLoad = false;
    for (const ElfW(Dyn) *entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_RELA: relocations.at = entry->d_un.d_ptr; break;
        case DT_RELASZ: relocations.size = entry->d_un.d_val; break;
        case DT_RELR: relative.at = entry->d_un.d_ptr; break;
        case DT_RELRSZ: relative.size = entry->d_un.d_val; break;
        case DT_JMPREL: calls.at = entry->d_un.d_ptr; break;
        case DT_PLTRELSZ: calls.size = entry->d_un.d_val; break;
        case DT_FLAGS: boundAtLoad = boundAtLoad || (entry->d_un.d_val & DF_BIND_NOW) != 0; break;
        case DT_FLAGS_1: boundAtLoad = boundAtLoad || (entry->d_un.d_val & DF_1_NOW) != 0; break;
        default: break;
        }
    }
    // A function bound at its first call is looked up in the call table
    // then: it stays unless every call was bound at load.
    if (!boundAtLoad)
        calls = {};
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (Table table : {relocations, relative, calls}) {
        if (table.at == 0 || table.size == 0)
            continue;
        // The loader turns these entries into addresses where it may, an
        // object's own offsets elsewhere.
        if (table.at < info->dlpi_addr)
            table.at += info->dlpi_addr;
        if (!inReadOnlySegment(*info, table.at, table.size))
            continue;
        const std::uintptr_t from = (table.at + page - 1) / page * page;
        const std::uintptr_t to = (table.at + table.size) / page * page;
        if (to > from && madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED) == 0)
            released += to - from;
    }
    return 0;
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
        releaseRelocationTables();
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

std::size_t MemoryRelief::releaseRelocationTables()
{
#if defined(__linux__)
    std::size_t released = 0;
    dl_iterate_phdr(::releaseRelocationTables, &released);
    return released;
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
