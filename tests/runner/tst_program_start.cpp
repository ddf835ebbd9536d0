// The real zorvane program with the real app library on an Xvfb display and
// an empty home: with no session it shows the splash page while the
// session is restored, then the sign-in location, with and without a
// launch link among its arguments, and keeps running.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/wait_budget.h"

// The test starts the program as a child process and follows it through its error output alone. It
// waits for the redirect line or an early end, notes whether the program still runs, stops it, and
// then checks the collected text. The data rows differ only in the arguments, so a launch link has
// to lead to the same redirect as a plain start.
class TestProgramStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnSplashThenSignIn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no argument") << QStringList();
        QTest::newRow("checkout link") << QStringList{QStringLiteral("zorvane://app/checkout/MP0123456789")};
        QTest::newRow("pot invitation")
            << QStringList{QStringLiteral("zorvane://app/cagnottes/invite/") + QString(64, QLatin1Char('b'))};
    }
    void startsOnSplashThenSignIn()
    {
        QFETCH(QStringList, arguments);
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "the program tests need an X display (run under xvfb-run)");
        // A new home for each row, so nothing saved by an earlier row or by the user is found. The
        // XDG variables are set too, since inherited values would take precedence over HOME.
        QTemporaryDir home;
        QVERIFY(home.isValid());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // Enables debug messages of the default logging category, whatever the system's logging
        // rules say.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=true"));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(ZORVANE_PROGRAM), arguments);
        QVERIFY(process.waitForStarted(zorvane::testing::waitBudget(10000)));

        QString output;
        // Text is added up over the calls because a line can arrive in pieces. Watching the
        // process state ends the wait at once if the program quits, instead of using up the whole
        // budget.
        const bool redirected = QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(process.readAllStandardError());
                return output.contains(QLatin1String("[ZORVANE] Redirecting from / to /login"))
                    || process.state() == QProcess::NotRunning;
            },
            zorvane::testing::waitBudget(30000));
        // Must be read before terminate(), after which the program is expected to end.
        const bool stillRunning = process.state() == QProcess::Running;
        process.terminate();
        if (!process.waitForFinished(zorvane::testing::waitBudget(10000))) {
            process.kill();
            process.waitForFinished();
        }
        // Collects what was written between the last poll and the end, so that late errors count
        // in the checks below.
        output += QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(redirected && stillRunning, qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("[ZORVANE][RenderError]")), qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("qrc:/qt/qml/")), qPrintable(output)); // no QML warning
    }
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_program_start.moc"
