/*
 * Resolves entry points in libraries that are loaded on first use. `entry` locks one process-wide
 * table, finds or loads the library, then looks the symbol up in it. A failed load is remembered,
 * so that library is not tried again in the same run.
 */
#include "platform/on_demand_library.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#if !defined(Q_OS_WIN)
#include <dlfcn.h>
#endif

namespace {

// The folder of this platform library: the program's data folder (on
// Windows, the data folder beside the program).
QString ownFolder()
{
#if defined(Q_OS_WIN)
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
#else
    // Asking the dynamic linker which file holds this very function gives the platform library's
    // own path, wherever the executable lies.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&ownFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
}

struct Loaded {
    QLibrary *library = nullptr;
    bool failed = false;
};

} // namespace

namespace OnDemandLibrary {

void *entry(const QString &name, const char *entryName)
{
    static QMutex mutex;
    static QHash<QString, Loaded> loaded;
    QMutexLocker lock(&mutex);
    // Indexing inserts an empty slot for a new name; the reference stays good because nothing else
    // is added while the lock is held.
    Loaded &slot = loaded[name];
    if (slot.failed)
        return nullptr;
    if (!slot.library) {
        const QString folder = ownFolder();
#if defined(Q_OS_WIN)
        const QString file = folder + u'/' + name;
#else
        const QString file = folder + QStringLiteral("/lib") + name;
#endif
        auto *library = new QLibrary(file);
        // Its code is used for the rest of the run: never unloaded.
        library->setLoadHints(QLibrary::PreventUnloadHint);
        // With an empty folder the path would become `/lib` plus the name, at the root of the file
        // system, so it is refused before loading.
        if (folder.isEmpty() || !library->load()) {
            qWarning().noquote() << "[ZORVANE] library" << name << "not loaded:" << library->errorString();
            delete library;
            slot.failed = true;
            return nullptr;
        }
        slot.library = library;
    }
    void *found = reinterpret_cast<void *>(slot.library->resolve(entryName));
    if (!found)
        qWarning().noquote() << "[ZORVANE] library" << name << "has no" << entryName;
    return found;
}

} // namespace OnDemandLibrary
