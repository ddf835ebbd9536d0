/*
 * Records which files, modules and types a QML engine loads and writes them out as text reports.
 * Three hooks feed one process-wide state: a URL interceptor adds fetched files, a logging filter
 * switches the import category on, and a message handler parses that category's debug lines into
 * the sets. snapshot copies the sets into sorted lists, on which the reports and folder queries
 * work. uninstall puts the previous handler and filter back.
 */
#include "qml_load_trace.h"

#include "foundation/shell/app_router.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <memory>

namespace {

constexpr char qmlImportCategory[] = "qt.qml.import";

// Every file the type loader fetches passes through here on its way.
class LoadTraceInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &path, DataType type) override;
};

// The mutex guards the three sets, since Qt may call the interceptor and the message handler from
// several threads. The other members are used without it.
struct LoadTraceState {
    QMutex mutex;
    QSet<QString> files;
    QSet<QString> modules;
    QSet<QString> types;
    // Turns null when the engine is destroyed, so a later install or uninstall does not call into
    // a dead engine.
    QPointer<QQmlEngine> engine;
    // Owned here because the engine keeps only a plain pointer to it; it is reused from one engine
    // to the next and survives uninstall.
    std::unique_ptr<LoadTraceInterceptor> interceptor;
    QtMessageHandler previousHandler = nullptr;
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
    bool installed = false;
    QString reportFile;
};

LoadTraceState &loadTrace()
{
    static LoadTraceState state;
    return state;
}

QUrl LoadTraceInterceptor::intercept(const QUrl &path, DataType type)
{
    // Other kinds of address, such as qmldir files, pass through unrecorded.
    if (type == QmlFile || type == JavaScriptFile) {
        LoadTraceState &state = loadTrace();
        QMutexLocker lock(&state.mutex);
        state.files.insert(path.toString());
    }
    return path;
}

// The import trace's lines, as Qt 6 writes them:
//   addLibraryImport: <file> "<module>" version ...
//   resolveType: <file> "<Name>"  =>  "<C++ name>"   QUrl("<address>")  TYPE/URL
void readImportTrace(const QString &message)
{
    static const QRegularExpression libraryImport(QStringLiteral("^addLibraryImport: (\\S+) \"([^\"]+)\""));
    static const QRegularExpression resolvedType(
        QStringLiteral("^resolveType: (\\S+) \"[^\"]*\"\\s+=>\\s+\"([^\"]*)\"(?:\\s+QUrl\\(\"([^\"]*)\"\\))?"));
    LoadTraceState &state = loadTrace();
    if (const QRegularExpressionMatch match = libraryImport.match(message); match.hasMatch()) {
        QMutexLocker lock(&state.mutex);
        state.files.insert(match.captured(1));
        state.modules.insert(match.captured(2));
        return;
    }
    if (const QRegularExpressionMatch match = resolvedType.match(message); match.hasMatch()) {
        const QString address = match.captured(3);
        // A type written in QML comes with an address, which serves as its name and also counts as
        // a loaded file. A C++ type has none and is recorded by its C++ name.
        const QString type = address.isEmpty() ? match.captured(2) : address;
        QMutexLocker lock(&state.mutex);
        state.files.insert(match.captured(1));
        if (!address.isEmpty())
            state.files.insert(address);
        if (!type.isEmpty())
            state.types.insert(type);
    }
}

void loadTraceMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LoadTraceState &state = loadTrace();
    // Only debug lines of the import category are kept from the log; its warnings still reach the
    // previous handler.
    if (type == QtDebugMsg && context.category && qstrcmp(context.category, qmlImportCategory) == 0) {
        readImportTrace(message);
        return;
    }
    if (state.previousHandler)
        state.previousHandler(type, context, message);
}

void loadTraceFilter(QLoggingCategory *category)
{
    LoadTraceState &state = loadTrace();
    // Null during the pass that installFilter makes itself, as the old filter is known only once
    // that call returns; the other categories then keep the setting they had.
    if (state.previousFilter)
        state.previousFilter(category);
    // Comes after the previous filter so that its choice for this category is overridden.
    if (qstrcmp(category->categoryName(), qmlImportCategory) == 0)
        category->setEnabled(QtDebugMsg, state.installed);
}

QStringList sortedList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

void appendReport(const QString &label)
{
    const QString path = loadTrace().reportFile;
    QFile file(path);
    // Append mode keeps the reports of earlier runs in the file. Without a path, or when the file
    // does not open, the report is skipped silently.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(QmlLoadTrace::report(label, QmlLoadTrace::snapshot()));
}

const QString applicationQmlRoot = QStringLiteral("qrc:/qt/qml/Zorvane/");

} // namespace

void QmlLoadTrace::install(QQmlEngine *engine)
{
    LoadTraceState &state = loadTrace();
    clear();
    // Detaching first keeps the interceptor from being added twice when install is called again
    // for the same engine.
    if (state.engine && state.interceptor)
        state.engine->removeUrlInterceptor(state.interceptor.get());
    if (!state.interceptor)
        state.interceptor = std::make_unique<LoadTraceInterceptor>();
    state.engine = engine;
    if (engine)
        engine->addUrlInterceptor(state.interceptor.get());
    // A second installation would make loadTraceMessages its own previous handler, and the first
    // forwarded message would then recurse without end.
    if (state.installed)
        return;
    // Must be set before installFilter, which at once runs loadTraceFilter over the known
    // categories, and that reads this flag.
    state.installed = true;
    state.previousHandler = qInstallMessageHandler(loadTraceMessages);
    state.previousFilter = QLoggingCategory::installFilter(loadTraceFilter);
}

void QmlLoadTrace::uninstall()
{
    LoadTraceState &state = loadTrace();
    if (!state.installed)
        return;
    // The recorded sets are left alone, so a snapshot can still be taken after uninstall.
    if (state.engine && state.interceptor)
        state.engine->removeUrlInterceptor(state.interceptor.get());
    state.engine = nullptr;
    state.installed = false;
    // The filter runs once more over every category: the import trace goes
    // back off.
    QLoggingCategory::installFilter(state.previousFilter);
    qInstallMessageHandler(state.previousHandler);
    state.previousFilter = nullptr;
    state.previousHandler = nullptr;
}

bool QmlLoadTrace::installed()
{
    return loadTrace().installed;
}

QmlLoadTrace::Snapshot QmlLoadTrace::snapshot()
{
    LoadTraceState &state = loadTrace();
    // One lock covers the three copies, so they show the same moment.
    QMutexLocker lock(&state.mutex);
    return {sortedList(state.files), sortedList(state.modules), sortedList(state.types)};
}

void QmlLoadTrace::clear()
{
    LoadTraceState &state = loadTrace();
    QMutexLocker lock(&state.mutex);
    state.files.clear();
    state.modules.clear();
    state.types.clear();
}

QStringList QmlLoadTrace::applicationModules(const Snapshot &snapshot)
{
    QSet<QString> folders;
    // Imports and file addresses are merged, so a folder counts even if only one of the two named
    // it. The prefix "Zorvane." has 8 characters: "Zorvane.Shell.Controls" gives "Shell".
    for (const QString &module : snapshot.modules) {
        if (module.startsWith(u"Zorvane."))
            folders.insert(module.mid(8).section(u'.', 0, 0));
    }
    for (const QString &file : snapshot.files) {
        if (file.startsWith(applicationQmlRoot))
            folders.insert(file.mid(applicationQmlRoot.size()).section(u'/', 0, 0));
    }
    return sortedList(folders);
}

QStringList QmlLoadTrace::filesOutside(const Snapshot &snapshot, const QStringList &allowedFolders)
{
    QStringList outside;
    for (const QString &file : snapshot.files) {
        // Files not under the application's root, such as Qt's own, are never listed. The first
        // path segment decides: "qrc:/qt/qml/Zorvane/Signin/LoginScreen.qml" belongs to "Signin".
        if (file.startsWith(applicationQmlRoot)
            && !allowedFolders.contains(file.mid(applicationQmlRoot.size()).section(u'/', 0, 0)))
            outside.append(file);
    }
    return outside;
}

QByteArray QmlLoadTrace::report(const QString &label, const Snapshot &snapshot)
{
    QString text = QStringLiteral("load %1 files %2 types %3 modules %4\n")
                       .arg(label)
                       .arg(snapshot.files.size())
                       .arg(snapshot.types.size())
                       .arg(snapshot.modules.size());
    for (const QString &file : snapshot.files)
        text += QStringLiteral("file ") + file + u'\n';
    for (const QString &module : snapshot.modules)
        text += QStringLiteral("module ") + module + u'\n';
    for (const QString &type : snapshot.types)
        text += QStringLiteral("type ") + type + u'\n';
    return text.toUtf8();
}

QHash<QString, QmlLoadTrace::Snapshot> QmlLoadTrace::readReports(const QByteArray &text)
{
    QHash<QString, Snapshot> reports;
    Snapshot *current = nullptr;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QString kind = line.section(u' ', 0, 0);
        // Takes all that follows the first space, so an address with spaces in it stays whole.
        const QString value = line.section(u' ', 1);
        if (kind == u"load") {
            // Only the word after "load" is used and the counts are ignored. Resetting the entry
            // lets the last report of a label win. The pointer into the hash is replaced by the
            // same lookup that could move its entries, so no stale one is used.
            current = &reports[value.section(u' ', 0, 0)];
            *current = {};
        } else if (current && kind == u"file") {
            current->files.append(value);
        } else if (current && kind == u"module") {
            current->modules.append(value);
        } else if (current && kind == u"type") {
            current->types.append(value);
        }
    }
    return reports;
}

bool QmlLoadTrace::startFromEnvironment(QQmlEngine *engine)
{
    const QString path = qEnvironmentVariable(environmentVariable);
    // On this path reportFile is left as it was, normally empty, and an empty one makes
    // reportFrames do nothing.
    if (path.isEmpty() || !engine)
        return false;
    loadTrace().reportFile = path;
    install(engine);
    return true;
}

void QmlLoadTrace::reportFrames(QQuickWindow *window, AppRouter *router)
{
    if (loadTrace().reportFile.isEmpty() || !window)
        return;
    // The connection lives on the heap and is shared with its own slot, which runs after this
    // function has returned and needs it to disconnect itself.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = QObject::connect(window, &QQuickWindow::frameSwapped, window, [firstFrame] {
        QObject::disconnect(*firstFrame);
        appendReport(QStringLiteral("first-frame"));
    });
    if (!router)
        return;
    // A page may load over a few frames: the report of a location waits for
    // a quiet spell after its change, then for the next frame.
    auto *settled = new QTimer(window);
    settled->setSingleShot(true);
    settled->setInterval(700);
    // Each change restarts the timer, so several quick changes give one report, for the location
    // current when it is written.
    QObject::connect(router, &AppRouter::locationChanged, settled, qOverload<>(&QTimer::start));
    // The router may be destroyed before the window, whose slots would otherwise use a dangling
    // pointer.
    QPointer<AppRouter> watched(router);
    QObject::connect(settled, &QTimer::timeout, window, [window, watched] {
        auto next = std::make_shared<QMetaObject::Connection>();
        *next = QObject::connect(window, &QQuickWindow::frameSwapped, window, [next, watched] {
            QObject::disconnect(*next);
            if (watched)
                appendReport(watched->location());
        });
        // Asks for a frame: a page at rest may draw none, and the report would wait for the next
        // repaint.
        window->update();
    });
}
