// What the program loads before its first page: only the shell's own QML
// modules (the shell, its widgets and theme, the session's and the sign-in
// pages), both for a fresh user on the sign-in page and for a returning one
// on the lock page. A feature module's QML is imported the first time one
// of its screens opens, so that start-up does not grow with the number of
// screens. What was loaded is the program's own load trace
// (foundation/shell/qml_load_trace.h, switched on by its environment variable): the
// QML files the engine fetched, the modules it imported, at the first
// frame and once the first page is shown.

#include "sandbox/sandbox_screens.h"
#include "foundation/shell/qml_load_trace.h"
#include "support/mapped_libraries.h"
#include "widgets/shell_slots.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The application's QML modules start-up may load (their folder names).
const QStringList startUpModules{QStringLiteral("Shell"), QStringLiteral("Widgets"), QStringLiteral("Theme"),
                                 QStringLiteral("Auth"), QStringLiteral("Signin")};

// The reports of the trace file, by label.
QHash<QString, QmlLoadTrace::Snapshot> startUpReports(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QmlLoadTrace::readReports(file.readAll())
                                          : QHash<QString, QmlLoadTrace::Snapshot>();
}

// Why `snapshot` holds more than the shell's modules, empty when it does not.
QString beyondTheShell(const QmlLoadTrace::Snapshot &snapshot)
{
    QStringList modules = QmlLoadTrace::applicationModules(snapshot);
    modules.removeIf([](const QString &module) { return startUpModules.contains(module); });
    const QStringList files = QmlLoadTrace::filesOutside(snapshot, startUpModules);
    if (modules.isEmpty() && files.isEmpty())
        return {};
    return QStringLiteral("modules ") + modules.join(u", ") + QStringLiteral("; files ") + files.join(u", ");
}

} // namespace

class TestSandboxStartUpModules : public QObject
{
    Q_OBJECT

    QTemporaryDir traceFolder_;
    QString traceFile_ = traceFolder_.filePath(QStringLiteral("loads.txt"));
    SandboxScreens screens_{QStringLiteral("start-up")};

    // Waits for the first page and checks both what the first frame had
    // loaded and what the page has loaded once shown.
    void checkFirstPage(const QString &route, const QString &shownText)
    {
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == route; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(shownText), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return startUpReports(traceFile_).contains(QStringLiteral("first-frame")); },
                                zorvane::testing::waitBudget(15000)));
        const QmlLoadTrace::Snapshot firstFrame = startUpReports(traceFile_).value(QStringLiteral("first-frame"));
        // The trace sees the shell itself: an empty report would pass anything.
        QVERIFY2(QmlLoadTrace::applicationModules(firstFrame).contains(QStringLiteral("Shell")),
                 qPrintable(QmlLoadTrace::report(QStringLiteral("first-frame"), firstFrame)));
        QVERIFY2(firstFrame.files.contains(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/Main.qml")),
                 qPrintable(firstFrame.files.join(u'\n')));
        const QString atFirstFrame = beyondTheShell(firstFrame);
        QVERIFY2(atFirstFrame.isEmpty(), qPrintable(QStringLiteral("loaded by the first frame: ") + atFirstFrame));

        QTest::qWait(300);
        const QmlLoadTrace::Snapshot shown = QmlLoadTrace::snapshot();
        QVERIFY2(QmlLoadTrace::applicationModules(shown).contains(QStringLiteral("Signin")),
                 qPrintable(QmlLoadTrace::applicationModules(shown).join(u", ")));
        const QString onFirstPage = beyondTheShell(shown);
        QVERIFY2(onFirstPage.isEmpty(), qPrintable(QStringLiteral("loaded for ") + route + QStringLiteral(": ") + onFirstPage));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(traceFolder_.isValid());
        qputenv(QmlLoadTrace::environmentVariable, traceFile_.toUtf8());
        QVERIFY(screens_.start());
        QVERIFY(QmlLoadTrace::installed());
    }

    void cleanupTestCase()
    {
        screens_.stop();
        QmlLoadTrace::uninstall();
        qunsetenv(QmlLoadTrace::environmentVariable);
    }

    // The sign-in page, and none of the libraries of the scanner, the QR
    // codes and printing mapped: they come with the first screen that needs
    // them. (Checked here only: the pages opened below may load them, and a
    // library once loaded stays.)
    void aFreshUserOnTheSignInPageLoadsOnlyTheShell()
    {
        checkFirstPage(QStringLiteral("/login"), QStringLiteral("Mot de passe oublié ?"));
        const QStringList onDemand{QStringLiteral("libzorvane_qr_codec.so"), QStringLiteral("libZXing.so"),
                                   QStringLiteral("libzorvane_qr_camera.so"), QStringLiteral("libQt6Multimedia.so"),
                                   QStringLiteral("libzorvane_print.so"), QStringLiteral("libQt6PrintSupport.so")};
        QCOMPARE(test_support::mappedLibraries(onDemand), QStringList{});
        // The app library itself is mapped: the check reads this process.
        QCOMPARE(test_support::mappedLibraries({QStringLiteral("app.so")}), QStringList{QStringLiteral("app.so")});
    }

    // The trace sees a module as soon as one of its screens opens, and not
    // before: home does not bring the tontines in.
    void aFeatureLoadsWithItsFirstScreen()
    {
        QVERIFY(!QmlLoadTrace::applicationModules(QmlLoadTrace::snapshot()).contains(QStringLiteral("Tontines")));
        QVERIFY2(screens_.signIn(sandbox_demo::amani), qPrintable(screens_.location()));
        QVERIFY(!QmlLoadTrace::applicationModules(QmlLoadTrace::snapshot()).contains(QStringLiteral("Tontines")));
        screens_.open<QObject>(QStringLiteral("/tontines"), 1);
        QVERIFY(QTest::qWaitFor(
            [&] { return QmlLoadTrace::applicationModules(QmlLoadTrace::snapshot()).contains(QStringLiteral("Tontines")); },
            zorvane::testing::waitBudget(15000)));
    }

    // The update banner's module comes with an offer, and the banner shows
    // above the page; it goes again with the offer.
    void theUpdateBannerLoadsWithAnOffer()
    {
        auto banner = [&] { return screens_.window()->findChild<QQuickItem *>(QStringLiteral("app-update-banner")); };
        QVERIFY(!banner());
        QVERIFY(!QmlLoadTrace::applicationModules(QmlLoadTrace::snapshot()).contains(QStringLiteral("Support")));
        ShellSlots::setUpdateOffered(true);
        QVERIFY(QTest::qWaitFor([&] { return banner() != nullptr; }, zorvane::testing::waitBudget(15000)));
        QVERIFY(QmlLoadTrace::applicationModules(QmlLoadTrace::snapshot()).contains(QStringLiteral("Support")));
        ShellSlots::setUpdateOffered(false);
        QVERIFY(QTest::qWaitFor([&] { return banner() == nullptr; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Amani, signed in above, starts the program again: her saved session
    // opens on the lock page, which needs nothing of home nor of a feature.
    void aReturningUserOnTheLockPageLoadsOnlyTheShell()
    {
        QFile::remove(traceFile_);
        QVERIFY(screens_.restart());
        checkFirstPage(QStringLiteral("/security"), QStringLiteral("PIN oublié ?"));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxStartUpModules)
#include "tst_sandbox_start_up_modules.moc"
