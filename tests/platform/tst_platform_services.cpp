// The desktop file picker and link launcher as the platform registers them:
// a real file dialog (offscreen) that keeps a preset name when saving and
// ends empty when cancelled, and a launcher that hands over only web, mail,
// phone and map links.

#include "platform/file_selector.h"
#include "platform/platform_plugins.h"
#include "platform/plugin_registry.h"
#include "platform/url_launcher.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include "support/wait_budget.h"

#include <optional>

class TestPlatformServices : public QObject
{
    Q_OBJECT

    PluginRegistry registry_;

    // Looks the picker up by name at each call, so it works only after initTestCase has filled the
    // registry.
    FileSelector *selector() const
    {
        return registry_.instanceAs<FileSelector>(QLatin1String(PluginNames::fileSelector));
    }

    static QFileDialog *shownDialog()
    {
        // The top-level list also holds hidden widgets, so visibility is checked as well as type;
        // a dialog that is already closed but not yet destroyed is passed over.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Runs one choice to its end while `answer` plays the user on the dialog.
    QString choose(bool saving, const FileSelectorRequest &request, const std::function<void(QFileDialog *)> &answer)
    {
        // Declared before the task and its continuation because the continuation writes through a
        // reference to it. The optional also tells "not finished" from a finished choice with an
        // empty path, which is what cancelling gives.
        std::optional<QString> result;
        auto task = saving ? selector()->saveFile(request) : selector()->openFile(request);
        auto done = task.then([&result](QString path) { result = path; });
        QFileDialog *dialog = nullptr;
        // QTRY_VERIFY leaves its function with a plain return on failure, which does not compile
        // in one returning QString, so it sits in a void lambda. The failure is recorded but
        // control comes back here, hence the null check that follows.
        [&] { QTRY_VERIFY((dialog = shownDialog()) != nullptr); }();
        if (!dialog)
            return QStringLiteral("<no dialog>");
        answer(dialog);
        [&] { QTRY_VERIFY(result.has_value()); }();
        // The placeholder texts are not empty, so a choice that never ended cannot pass for a
        // cancelled one.
        return result.value_or(QStringLiteral("<no answer>"));
    }

private Q_SLOTS:
    void initTestCase() { registerPlatformPlugins(registry_); }

    void pluginsArePickerAndLauncher()
    {
        QVERIFY(selector());
        QVERIFY(registry_.instanceAs<UrlLauncher>(QLatin1String(PluginNames::urlLauncher)));
    }

    void saveOffersThePresetName()
    {
        QTemporaryDir folder;
        FileSelectorRequest request;
        request.title = QStringLiteral("Enregistrer le relevé");
        request.nameFilters = {QStringLiteral("PDF (*.pdf)")};
        request.suggestedName = QStringLiteral("releve-2026-11.pdf");
        request.startFolder = folder.path();
        QStringList offered;
        const QString path = choose(true, request, [&offered](QFileDialog *dialog) {
            // Read before accepting, to see what the dialog itself proposes rather than what the
            // finished choice returns.
            offered = dialog->selectedFiles();
            // QFileDialog declares accept() protected while QDialog has it public; the call
            // through the base is virtual and still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(offered.size(), 1);
        QCOMPARE(QFileInfo(offered.first()).fileName(), request.suggestedName);
        QCOMPARE(QFileInfo(path).fileName(), request.suggestedName);
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder.path()).absolutePath());
    }

    void openReturnsTheChosenFileAndCancelReturnsNothing()
    {
        QTemporaryDir folder;
        QFile proof(folder.filePath(QStringLiteral("preuve.png")));
        QVERIFY(proof.open(QIODevice::WriteOnly));
        proof.write("\x89PNG\r\n\x1a\n", 8);
        proof.close();
        FileSelectorRequest request;
        request.title = QStringLiteral("Choisir une preuve");
        request.startFolder = folder.path();

        const QString chosen = choose(false, request, [&proof](QFileDialog *dialog) {
            dialog->selectFile(proof.fileName());
            static_cast<QDialog *>(dialog)->accept();
        });
        // Canonical paths resolve symbolic links, so a temporary folder reached through a link
        // still compares equal.
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(proof.fileName()).canonicalFilePath());

        const QString cancelled = choose(false, request, [](QFileDialog *dialog) { dialog->reject(); });
        QVERIFY(cancelled.isEmpty());
    }

    void launcherRefusesWhatIsNoExternalLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("empty") << QString();
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)");
        // The scheme alone would be accepted; the three slashes leave the host empty, and that is
        // what must be refused.
        QTest::newRow("no host") << QStringLiteral("https:///chemin");
        QTest::newRow("custom handler") << QStringLiteral("ssh://exemple.cd");
    }
    void launcherRefusesWhatIsNoExternalLink()
    {
        QFETCH(QString, link);
        auto *launcher = registry_.instanceAs<UrlLauncher>(QLatin1String(PluginNames::urlLauncher));
        QVERIFY(!launcher->openUrl(QUrl(link)));
    }
};

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // real application object is needed because the file dialog is a widget.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Created after the application, so the registry it owns is destroyed first.
    TestPlatformServices test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform_services.moc"
