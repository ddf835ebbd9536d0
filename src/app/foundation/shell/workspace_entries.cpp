/*
 * Collects the workspace entries that modules declare in JSON, drops the unusable ones with a note
 * of why, and serves them in a fixed order. The set is loaded once, on first use, and shared by
 * the queries. Whether a route is known is checked at load; whether it opens a screen is asked
 * anew at each query, so an entry can be declared and still not be offered.
 */
#include "workspace_entries.h"

#include "module_index.h"
#include "route_table.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace {

const QString entriesFile = QStringLiteral("workspace_entries.json");

// Within one workspace, order 10 comes before 20, and equal orders go by label, compared by
// character code and not by locale.
bool entryBefore(const WorkspaceEntry &a, const WorkspaceEntry &b)
{
    if (a.workspace != b.workspace)
        return a.workspace < b.workspace;
    if (a.order != b.order)
        return a.order < b.order;
    return a.label < b.label;
}

struct Declared {
    QList<WorkspaceEntry> entries;
    QStringList problems;
};

const Declared &declaredEntries()
{
    static const Declared found = [] {
        Declared result;
        // The modules that declare entries, from the build's index of the
        // linked modules; else every module folder of the resources.
        const std::optional<QStringList> indexed = ModuleIndex::withWorkspaceEntries();
        // An index that is present but empty counts as an answer: nothing is loaded and the
        // resource folders are not searched.
        const QStringList folders = indexed ? *indexed : ModuleIndex::resourceFolders();
        for (const QString &folder : std::as_const(folders)) {
            QFile file(folder + QLatin1Char('/') + entriesFile);
            if (!file.exists())
                continue;
            const QString module = QDir(folder).dirName();
            if (!file.open(QIODevice::ReadOnly)) {
                result.problems.append(module + QStringLiteral(": ") + file.errorString());
                continue;
            }
            result.entries.append(WorkspaceEntries::read(file.readAll(), module, &result.problems));
        }
        // Each module's list is already sorted, but the joined one is not; full ties keep the
        // order of the folders.
        std::stable_sort(result.entries.begin(), result.entries.end(), entryBefore);
        return result;
    }();
    return found;
}

} // namespace

namespace WorkspaceEntries {

// A faulty document gives an empty list, a faulty entry loses only itself; pass null for problems
// to drop the messages.
QList<WorkspaceEntry> read(const QByteArray &json, const QString &module, QStringList *problems)
{
    QList<WorkspaceEntry> entries;
    const auto problem = [&](const QString &text) {
        if (problems)
            problems->append(module + QStringLiteral(": ") + text);
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value(QStringLiteral("entries")).isArray()) {
        problem(QStringLiteral("no list of entries"));
        return entries;
    }
    const QJsonArray list = document.object().value(QStringLiteral("entries")).toArray();
    for (const QJsonValue &value : list) {
        // An element that is not an object becomes an empty one and so fails the check for
        // required texts below.
        const QJsonObject o = value.toObject();
        const auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString().trimmed(); };
        WorkspaceEntry entry;
        entry.workspace = text("workspace");
        entry.label = text("label");
        entry.route = text("route");
        entry.icon = text("icon");
        entry.category = text("category");
        entry.description = text("description");
        // A missing or non-integer order counts as 1000, which puts the entry after one with order
        // 20.
        entry.order = o.value(QStringLiteral("order")).toInt(1000);
        entry.module = module;
        if (entry.workspace.isEmpty() || entry.label.isEmpty() || !entry.route.startsWith(QLatin1Char('/'))) {
            problem(QStringLiteral("an entry without workspace, label or route: ")
                    + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            continue;
        }
        if (RouteTable::instance().match(entry.route).kind == RouteMatch::Kind::NotFound) {
            problem(QStringLiteral("no route for ") + entry.route);
            continue;
        }
        entries.append(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), entryBefore);
    return entries;
}

const QList<WorkspaceEntry> &declared()
{
    return declaredEntries().entries;
}

QList<WorkspaceEntry> opening(const QString &workspace)
{
    QList<WorkspaceEntry> result;
    for (const WorkspaceEntry &entry : declared()) {
        if (entry.workspace == workspace && ScreenCatalogue::opens(entry.route))
            result.append(entry);
    }
    return result;
}

QStringList problems()
{
    // A copy is extended, so the cached load problems do not grow with each call.
    QStringList result = declaredEntries().problems;
    for (const WorkspaceEntry &entry : declared()) {
        if (!ScreenCatalogue::opens(entry.route))
            result.append(entry.module + QStringLiteral(": ") + entry.route + QStringLiteral(" opens nothing"));
    }
    return result;
}

} // namespace WorkspaceEntries
