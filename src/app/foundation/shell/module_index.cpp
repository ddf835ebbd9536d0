/*
 * Answers which module folders exist, hold a given screen or have workspace entries, from a table
 * handed over once through publish instead of by searching the resources. Queries filter a sorted
 * list built from that table on first use, so publish has to run before them. disagreements
 * compares the table with the resources actually present.
 */
#include "module_index.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace {

// Constant-initialised: published from static initialisers of other
// translation units, whatever their order.
const ModuleIndex::Module *published = nullptr;
std::size_t publishedCount = 0;

// One published module with its folder as a full resource path, the form resourceFolders also
// returns, so the two compare directly.
struct Entry {
    QString folder;
    QStringList screens;
    bool workspaceEntries = false;
};

const QList<Entry> &entries()
{
    // Built once and kept: a table published after this point does not change the list.
    static const QList<Entry> all = [] {
        QList<Entry> result;
        for (std::size_t i = 0; i < publishedCount; ++i) {
            const ModuleIndex::Module &m = published[i];
            result.append({QStringLiteral(":/qt/qml/Zorvane/") + QString::fromLatin1(m.folder),
                           QString::fromLatin1(m.screens).split(u' ', Qt::SkipEmptyParts), m.workspaceEntries});
        }
        // The table may come in any order; sorting lets folders() be compared with the sorted
        // resource listing.
        std::sort(result.begin(), result.end(), [](const Entry &a, const Entry &b) { return a.folder < b.folder; });
        return result;
    }();
    return all;
}

// No value means nothing was published, while an empty list means no module matched. Returning
// early also avoids fixing an empty list in entries() before publish has run.
template<typename Keep>
std::optional<QStringList> foldersWhere(Keep keep)
{
    if (publishedCount == 0)
        return std::nullopt;
    QStringList result;
    for (const Entry &e : entries()) {
        if (keep(e))
            result.append(e.folder);
    }
    return result;
}

} // namespace

namespace ModuleIndex {

// Keeps the pointer without copying, so the array must outlive the first query. The constant
// result lets a static initialiser make the call.
bool publish(const Module *modules, std::size_t count)
{
    published = modules;
    publishedCount = count;
    return true;
}

std::optional<QStringList> folders()
{
    return foldersWhere([](const Entry &) { return true; });
}

std::optional<QStringList> holders(const QString &screen)
{
    return foldersWhere([&screen](const Entry &e) { return e.screens.contains(screen); });
}

std::optional<QStringList> withWorkspaceEntries()
{
    return foldersWhere([](const Entry &e) { return e.workspaceEntries; });
}

QStringList resourceFolders()
{
    QStringList listed;
    QDirIterator modules(QStringLiteral(":/qt/qml/Zorvane"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (modules.hasNext())
        listed.append(modules.next());
    listed.sort(); // the same order on every run
    return listed;
}

QStringList disagreements()
{
    QStringList result;
    if (publishedCount == 0)
        return result;
    const QStringList listed = resourceFolders();
    // folders() has a value here, because the zero count returned above.
    if (listed != *folders())
        result.append(QStringLiteral("module folders: the index has ") + folders()->join(u' ')
                      + QStringLiteral(", the resources ") + listed.join(u' '));
    for (const Entry &e : entries()) {
        QStringList held = QDir(e.folder).entryList({QStringLiteral("*Screen.qml")}, QDir::Files, QDir::Name);
        // Drops `.qml`, so `HomeScreen.qml` compares as `HomeScreen`.
        for (QString &file : held)
            file.chop(4);
        QStringList indexed = e.screens;
        indexed.sort();
        if (held != indexed)
            result.append(e.folder + QStringLiteral(": the index has the screens ") + indexed.join(u' ')
                          + QStringLiteral(", the resources ") + held.join(u' '));
        if (QFileInfo::exists(e.folder + QStringLiteral("/workspace_entries.json")) != e.workspaceEntries)
            result.append(e.folder + QStringLiteral(": the index and the resources differ on its workspace entries"));
    }
    return result;
}

} // namespace ModuleIndex
