// The real zorvane program, copied into a temporary folder with a stub app
// library as data/app.so, run on the X display the test is given (Xvfb):
// one window titled "Zorvane" at 10,10 with 1280 × 720, shown only after
// its first frame, the arguments passed on exactly, the seven plug-ins in
// order, and a clean exit code 1 with a message when the app library is
// missing, broken or fails to start.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/wait_budget.h"

namespace {

// The tests call run(), which lays out a throwaway program folder, starts the copied program there
// as a child process and returns an Outcome with the exit code, the error output and a JSON
// report. The report's path goes to the child in an environment variable, so window, arguments and
// plug-ins are judged from what was written there, not by looking at the display. The AppLibrary
// value decides what stands at data/app.so; a failing entry routine is asked for separately,
// because it needs the stub in place. Runs share no files, since each one gets its own folder.
enum class AppLibrary { Stub, Missing, Garbage, WithoutEntry };

// The defaults describe a run that did not end properly. When run() gives up early, -1 and
// CrashExit match none of the expected results, so the calling test fails.
struct Outcome {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString errorOutput;
    QJsonObject report;
};

} // namespace

// Lets the enum travel through the test table as a QVariant. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(AppLibrary)

class TestLinuxRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other test functions and skips them when it fails, so a bad
    // setup gives one clear message instead of a failure in every test.
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "the program tests need an X display (run under xvfb-run)");
        QVERIFY(QFile::exists(QStringLiteral(ZORVANE_PROGRAM)));
        QVERIFY(QFile::exists(QStringLiteral(ZORVANE_STUB_APP)));
    }

    void opensOneWindowAfterItsFirstFrame()
    {
        const Outcome outcome = run(AppLibrary::Stub, {QStringLiteral("un argument avec espace"),
                                                       QStringLiteral("é😀")});
        QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 0);

        const QJsonObject atStart = outcome.report.value(QStringLiteral("atStart")).toObject();
        // The default of true makes a report without this key fail; with the usual default of
        // false, a missing value would pass as a hidden window.
        QCOMPARE(atStart.value(QStringLiteral("visible")).toBool(true), false);
        QCOMPARE(outcome.report.value(QStringLiteral("framesBeforeShown")).toInt(), 1);
        // The app's QML engine writes nothing to the network.
        QCOMPARE(outcome.report.value(QStringLiteral("qmlWriteRefused")).toBool(), true);

        const QJsonObject shown = outcome.report.value(QStringLiteral("whenShown")).toObject();
        QCOMPARE(shown.value(QStringLiteral("visible")).toBool(), true);
        QCOMPARE(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Zorvane"));
        // Holds because run() removes QT_SCALE_FACTOR from the environment. At a ratio of 1 the
        // geometry below is the same in logical and in device pixels.
        QCOMPARE(shown.value(QStringLiteral("devicePixelRatio")).toDouble(), 1.0);
        QCOMPARE(QRect(shown.value(QStringLiteral("x")).toInt(), shown.value(QStringLiteral("y")).toInt(),
                       shown.value(QStringLiteral("width")).toInt(), shown.value(QStringLiteral("height")).toInt()),
                 QRect(10, 10, 1280, 720));

        // The bytes are compared, not decoded text: é must arrive as c3 a9 and the emoji as its
        // four UTF-8 bytes, with the spaces in the first argument not splitting it.
        QCOMPARE(arguments(outcome), QList<QByteArray>({QByteArrayLiteral("un argument avec espace"),
                                                        QByteArrayLiteral("\xc3\xa9\xf0\x9f\x98\x80")}));
        QCOMPARE(outcome.report.value(QStringLiteral("plugins")).toVariant().toStringList(),
                 QStringList({QStringLiteral("camera"), QStringLiteral("file_selector"),
                              QStringLiteral("secure_storage"), QStringLiteral("local_auth"),
                              QStringLiteral("printing"), QStringLiteral("share"),
                              QStringLiteral("url_launcher")}));
    }

    // Goes through the shell because a QStringList holds Unicode text and cannot carry a stray
    // byte. printf turns \377 into the byte 0xff, which never occurs in UTF-8. Four arguments go
    // in and four must come out: the second was empty from the start, the third becomes empty, and
    // the last keeps its position.
    void invalidArgumentArrivesEmpty()
    {
        // Raw bytes that are not UTF-8, between two good arguments; the
        // shell passes them as they are.
        const Outcome outcome = run(AppLibrary::Stub, {}, QStringLiteral("avant '' \"$(printf 'a\\377b')\" après"));
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(arguments(outcome), QList<QByteArray>({QByteArrayLiteral("avant"), QByteArray(), QByteArray(),
                                                        QByteArrayLiteral("apr\xc3\xa8s")}));
    }

    // Each row breaks a later step: finding the file, loading it, finding the entry routine,
    // running it. The last row therefore uses the good stub and sets only failingEntry.
    void appLibraryFailures_data()
    {
        QTest::addColumn<AppLibrary>("library");
        QTest::addColumn<bool>("failingEntry");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << AppLibrary::Missing << false << QStringLiteral("application library not found");
        QTest::newRow("not a library") << AppLibrary::Garbage << false
                                       << QStringLiteral("application library cannot be loaded");
        QTest::newRow("no entry routine") << AppLibrary::WithoutEntry << false
                                          << QStringLiteral("application entry routine not found");
        QTest::newRow("entry routine fails") << AppLibrary::Stub << true
                                             << QStringLiteral("the application did not start");
    }
    void appLibraryFailures()
    {
        QFETCH(AppLibrary, library);
        QFETCH(bool, failingEntry);
        QFETCH(QString, message);
        const Outcome outcome = run(library, {}, {}, failingEntry);
        // NormalExit together with code 1 tells a reported failure from a crash, which could also
        // leave a nonzero code.
        QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.errorOutput.contains(message), qPrintable(outcome.errorOutput));
        // An empty object means that no readable report was written.
        QVERIFY(outcome.report.isEmpty());
    }

private:
    // The report carries each argument as hexadecimal text, so bytes pass through JSON unchanged.
    // A report without the list gives an empty result.
    static QList<QByteArray> arguments(const Outcome &outcome)
    {
        QList<QByteArray> result;
        for (const QJsonValue &value : outcome.report.value(QStringLiteral("arguments")).toArray())
            result.append(QByteArray::fromHex(value.toString().toLatin1()));
        return result;
    }

    // Lays out program/zorvane and program/data/, then runs the copy with
    // `arguments`, or through the shell with `shellArguments` when given.
    Outcome run(AppLibrary library, const QStringList &arguments, const QString &shellArguments = {},
                bool failingEntry = false)
    {
        Outcome outcome;
        // Deleted with its contents when run() returns, so the report has to be read into outcome
        // before that.
        QTemporaryDir folder;
        if (!folder.isValid())
            return outcome;
        const QDir root(folder.path());
        root.mkpath(QStringLiteral("data"));
        const QString program = root.filePath(QStringLiteral("zorvane"));
        const QString appLibrary = root.filePath(QStringLiteral("data/app.so"));
        QFile::copy(QStringLiteral(ZORVANE_PROGRAM), program);
        QFile::copy(QStringLiteral(ZORVANE_PLATFORM_LIBRARY_FILE),
                    root.filePath(QStringLiteral("data/") + QFileInfo(QStringLiteral(ZORVANE_PLATFORM_LIBRARY_FILE)).fileName()));
        switch (library) {
        case AppLibrary::Stub:
            QFile::copy(QStringLiteral(ZORVANE_STUB_APP), appLibrary);
            break;
        case AppLibrary::Missing:
            break;
        // The file exists but is no library: its first byte matches the ELF signature, and the
        // following ones should spell ELF but are 0x7f too.
        case AppLibrary::Garbage: {
            QFile file(appLibrary);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(4096, '\x7f'));
            break;
        }
        // A real shared library that loads but is not an app, so the failure comes at the entry
        // routine and not at loading.
        case AppLibrary::WithoutEntry:
            QFile::copy(QStringLiteral(ZORVANE_PLATFORM_LIBRARY_FILE), appLibrary);
            break;
        }

        const QString reportPath = root.filePath(QStringLiteral("report.json"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set here so that the caller's own platform or renderer settings cannot change the
        // result. The software backend draws without a GPU.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("ZORVANE_STUB_APP_REPORT"), reportPath);
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
        if (failingEntry)
            environment.insert(QStringLiteral("ZORVANE_STUB_APP_FAIL"), QStringLiteral("1"));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(root.path());
        // With sh -c, the first word after the command text becomes $0, so the program's path
        // needs no quoting of its own. The shell arguments are pasted in as they are, for the
        // shell to expand. exec replaces the shell, so the exit code, the error output and a kill
        // concern the program itself.
        if (shellArguments.isEmpty())
            process.start(program, arguments);
        else
            process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + shellArguments, program});
        // Also false when the program could not be started. After kill() the second wait collects
        // the ended process before its error output is read; outcome keeps its failing defaults.
        if (!process.waitForFinished(zorvane::testing::waitBudget(60000))) {
            process.kill();
            process.waitForFinished();
            qWarning() << "[Test] the program did not end:" << process.readAllStandardError();
            return outcome;
        }
        outcome.exitCode = process.exitCode();
        outcome.exitStatus = process.exitStatus();
        outcome.errorOutput = QString::fromUtf8(process.readAllStandardError());
        QFile report(reportPath);
        if (report.open(QIODevice::ReadOnly))
            outcome.report = QJsonDocument::fromJson(report.readAll()).object();
        return outcome;
    }
};

// The test process opens no window itself, only its child does, so it needs no GUI application
// object.
QTEST_GUILESS_MAIN(TestLinuxRunner)
#include "tst_linux_runner.moc"
