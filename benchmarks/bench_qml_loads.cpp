// How much QML the program has loaded: at its first frame and once its first
// page is shown, for a fresh user (the sign-in page) and for a returning one
// (the lock page), and after signing in and opening home. The app library
// runs in this process, offscreen, against the real sandbox (the in-process
// start of the screens tests), with the program's own load trace
// (foundation/shell/qml_load_trace.h) switched on by its environment variable.
//
//   QT_QPA_PLATFORM=offscreen bench_qml_loads     (inside a keyring session)
//
// Prints one row per moment: the QML and JavaScript files the engine
// fetched, the types it resolved, the modules it imported and the
// application's own modules among them. Exits non-zero, with no figure,
// when the sandbox, the app or a page does not come.

#include "sandbox/sandbox_screens.h"
#include "foundation/shell/qml_load_trace.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool qmlLoadsFailed(const char *why, const SandboxScreens &screens)
{
    std::fprintf(stderr, "bench_qml_loads: %s (at %s)\n", why, qPrintable(screens.location()));
    return false;
}

void printQmlLoads(const char *moment, const QmlLoadTrace::Snapshot &snapshot)
{
    std::printf("%-34s %7lld %7lld %8lld   %s\n", moment, static_cast<long long>(snapshot.files.size()),
                static_cast<long long>(snapshot.types.size()), static_cast<long long>(snapshot.modules.size()),
                qPrintable(QmlLoadTrace::applicationModules(snapshot).join(u' ')));
}

std::optional<QmlLoadTrace::Snapshot> firstFrameReport(const QString &path)
{
    std::optional<QmlLoadTrace::Snapshot> found;
    const bool reported = QTest::qWaitFor([&] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const auto reports = QmlLoadTrace::readReports(file.readAll());
            if (const auto it = reports.constFind(QStringLiteral("first-frame")); it != reports.cend())
                found = *it;
        }
        return found.has_value();
    }, 15000);
    return reported ? found : std::nullopt;
}

// The first page of a start: the first frame's report and, once the page
// shows `text`, what it has loaded.
bool measureFirstPage(SandboxScreens &screens, const QString &traceFile, const QString &route, const QString &text,
                      const char *firstFrameRow, const char *shownRow)
{
    if (!QTest::qWaitFor([&] { return screens.location() == route; }, 15000) || !screens.waitForText(text))
        return qmlLoadsFailed("the first page did not show", screens);
    const std::optional<QmlLoadTrace::Snapshot> firstFrame = firstFrameReport(traceFile);
    if (!firstFrame)
        return qmlLoadsFailed("no report of the first frame", screens);
    QTest::qWait(500);
    printQmlLoads(firstFrameRow, *firstFrame);
    printQmlLoads(shownRow, QmlLoadTrace::snapshot());
    return true;
}

bool measureQmlLoads(const QString &traceFile)
{
    SandboxScreens screens(QStringLiteral("bench"));
    if (!screens.start())
        return qmlLoadsFailed("the sandbox or the app did not start", screens);
    std::printf("%-34s %7s %7s %8s   %s\n", "QML loaded", "files", "types", "modules", "application modules");
    if (!measureFirstPage(screens, traceFile, QStringLiteral("/login"), QStringLiteral("Mot de passe oublié ?"),
                          "fresh user, first frame", "fresh user, sign-in page"))
        return false;
    if (!screens.signIn(sandbox_demo::amani))
        return qmlLoadsFailed("the demo user could not sign in", screens);
    QTest::qWait(1500);
    printQmlLoads("after opening home", QmlLoadTrace::snapshot());
    QFile::remove(traceFile);
    if (!screens.restart())
        return qmlLoadsFailed("the app did not start again", screens);
    const bool measured = measureFirstPage(screens, traceFile, QStringLiteral("/security"), QStringLiteral("PIN oublié ?"),
                                           "returning user, first frame", "returning user, lock page");
    screens.stop();
    return measured;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useOwnHome(home.path());
    const QString traceFile = home.filePath(QStringLiteral("qml-loads.txt"));
    qputenv(QmlLoadTrace::environmentVariable, traceFile.toUtf8());
    QApplication application(argc, argv);
    const bool measured = measureQmlLoads(traceFile);
    QmlLoadTrace::uninstall();
    return measured ? 0 : 1;
}
