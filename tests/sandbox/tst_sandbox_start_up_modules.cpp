// What the program loads before its first page: only the shell's own QML
// modules (the shell, its widgets and theme, the session's and the sign-in
// pages, and the update banner above every page). A feature module's QML is
// imported the first time one of its screens opens, so that start-up does
// not grow with the number of screens. The imports are read from the QML
// engine's own trace.

#include "sandbox/sandbox_screens.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QSet<QString> &imported()
{
    static QSet<QString> modules;
    return modules;
}

QtMessageHandler previous = nullptr;

void traceImports(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.qml.import") == 0) {
        static const QRegularExpression import(QStringLiteral("addLibraryImport: .* \"Zorvane\\.([A-Za-z]+)\""));
        if (const QRegularExpressionMatch match = import.match(message); match.hasMatch())
            imported().insert(match.captured(1));
        return;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

class TestSandboxStartUpModules : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("start-up")};

private Q_SLOTS:
    void initTestCase()
    {
        previous = qInstallMessageHandler(traceImports);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.import.debug=true"));
        QVERIFY(screens_.start());
    }

    void cleanupTestCase()
    {
        QLoggingCategory::setFilterRules(QString());
        screens_.stop();
    }

    void theSignInPageLoadsOnlyTheShell()
    {
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, 15000), qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Mot de passe oublié ?")), qPrintable(screens_.screenText()));
        QTest::qWait(300);
        const QSet<QString> shell{QStringLiteral("Shell"), QStringLiteral("Widgets"), QStringLiteral("Theme"),
                                  QStringLiteral("Auth"), QStringLiteral("Signin"), QStringLiteral("Support")};
        QSet<QString> extra = imported();
        extra.subtract(shell);
        QStringList names(extra.cbegin(), extra.cend());
        names.sort();
        QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("loaded before the first page: ") + names.join(u", ")));
        QVERIFY(imported().contains(QStringLiteral("Signin")));
    }

    // The trace sees a module as soon as one of its screens opens.
    void aFeatureLoadsWithItsFirstScreen()
    {
        QVERIFY(!imported().contains(QStringLiteral("Tontines")));
        QVERIFY2(screens_.signIn(sandbox_demo::amani), qPrintable(screens_.location()));
        QVERIFY(!imported().contains(QStringLiteral("Tontines")));
        screens_.open<QObject>(QStringLiteral("/tontines"), 1);
        QVERIFY(QTest::qWaitFor([&] { return imported().contains(QStringLiteral("Tontines")); }, 15000));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxStartUpModules)
#include "tst_sandbox_start_up_modules.moc"
