// The running build's version from the version file: the version line and
// its failures, reading from the assets folder or the file itself, and the
// version file shipped with the application.

#include "foundation/shell/app_build_info.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks AppBuildInfo from the text parser up to files on disk. The table rows go through
// fromVersionText, where an empty expected version means that AppBuildInfoError must be thrown.
// The build is compared as text there and as an optional number in a separate test. The last two
// tests go through load, first with a temporary folder and then with the assets folder named by a
// macro.
class TestAppBuildInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("plain") << "version: 2.4.0+57" << "2.4.0" << "57";
        QTest::newRow("no space after the colon") << "version:2.4.0+57\n" << "2.4.0" << "57";
        QTest::newRow("trailing spaces, Windows line end") << "version: 2.2.66+2137  \r\n" << "2.2.66" << "2137";
        QTest::newRow("among other lines") << "name: zorvane\nversion: 1.0.0-beta+3\nbuild: x\n" << "1.0.0-beta" << "3";
        // "version: 1.0" has no build, so it is passed over instead of ending the search; the next
        // line gives 1.1 and 4, and the third is ignored.
        QTest::newRow("first matching line wins") << "version: 1.0\nversion: 1.1+4\nversion: 1.2+5" << "1.1" << "4";
        // Twenty digits exceed a qint64, yet the text still parses because build() keeps the
        // digits as a string.
        QTest::newRow("build of many digits") << "version: 1+99999999999999999999" << "1" << "99999999999999999999";
        QTest::newRow("missing build") << "version: 2.4.0" << "" << "";
        QTest::newRow("empty build") << "version: 2.4.0+" << "" << "";
        QTest::newRow("letters in the build") << "version: 2.4.0+57a" << "" << "";
        QTest::newRow("two plus signs") << "version: 2.4.0+5+7" << "" << "";
        QTest::newRow("capital V") << "Version: 2.4.0+57" << "" << "";
        QTest::newRow("indented") << "  version: 2.4.0+57" << "" << "";
        QTest::newRow("empty file") << "" << "" << "";
    }

    void versionLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(QString, build);
        if (version.isEmpty()) {
            try {
                AppBuildInfo::fromVersionText(text);
                QFAIL("a version was read");
            } catch (const AppBuildInfoError &error) {
                QCOMPARE(error.message(), QStringLiteral("Version absente"));
            }
            // Failing rows stop here, since parsing the same text again below would throw outside
            // the try block.
            return;
        }
        const AppBuildInfo info = AppBuildInfo::fromVersionText(text);
        QCOMPARE(info.version(), version);
        QCOMPARE(info.build(), build);
    }

    void buildNumber()
    {
        // The leading zero is read as decimal: 057 gives 57, not octal 47.
        QCOMPARE(AppBuildInfo::fromVersionText(QStringLiteral("version: 2.4.0+057")).buildNumber(),
                 std::optional<qint64>(57));
        QCOMPARE(AppBuildInfo::fromVersionText(QStringLiteral("version: 1+9223372036854775807")).buildNumber(),
                 std::optional<qint64>(Q_INT64_C(9223372036854775807)));
        // One above the largest qint64 gives no number, neither a wrapped value nor an exception.
        QCOMPARE(AppBuildInfo::fromVersionText(QStringLiteral("version: 1+9223372036854775808")).buildNumber(),
                 std::nullopt);
    }

    void loadsFromTheFolderOrTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Has to run while the folder is still empty, before the version file is created.
        QVERIFY_THROWS_EXCEPTION(AppBuildInfoError, AppBuildInfo::load(dir.path()));
        QFile file(dir.filePath(QString::fromLatin1(AppBuildInfo::versionFileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("version: 3.1.4+15\n");
        // Closing flushes the buffered text, so that load finds it on disk.
        file.close();
        QCOMPARE(AppBuildInfo::load(dir.path()).version(), QStringLiteral("3.1.4"));
        QCOMPARE(AppBuildInfo::load(file.fileName()).build(), QStringLiteral("15"));
    }

    // The shipped file carries the version of the program's resources.
    void shippedVersionFile()
    {
        const AppBuildInfo info = AppBuildInfo::load(QStringLiteral(ZORVANE_SOURCE_ASSETS));
        QCOMPARE(info.version(), QStringLiteral(ZORVANE_PROJECT_VERSION));
        // The full version is a literal here, so a new version or build number in the shipped file
        // needs this line changed too.
        QCOMPARE(info.version() + u'+' + info.build(), QStringLiteral("2.2.66+2137"));
    }
};

QTEST_GUILESS_MAIN(TestAppBuildInfo)
#include "tst_app_build_info.moc"
