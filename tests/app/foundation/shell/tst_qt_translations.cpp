// Qt's own texts come out French once the program's start-up installs Qt's
// translations, and the dialogs Qt draws take the theme from the window
// (not the style's light defaults with its pink accent).

#include "foundation/shell/qt_translations.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_theme.h"

#include <QColor>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

// Proves that Qt's stock texts reach the user in French and that a Dialog drawn in the window's
// overlay follows the theme. The translations are installed once, before the other tests, because
// both kinds of test depend on them: one asks the translator directly, the other reads the labels
// of real buttons. This helper serves the second kind. It walks a dialog's footer depth first and
// adds to the caller's list, so the buttons are found however deeply the style nests them.
void collectButtons(QQuickItem *root, QList<QQuickItem *> &found)
{
    // A footer that is no QQuickItem casts to null; the list then stays empty and the comparison
    // of texts reports it.
    if (!root)
        return;
    // Naming the class as text avoids Qt's private header, and inherits() also accepts types built
    // on that class.
    if (root->inherits("QQuickAbstractButton"))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectButtons(child, found);
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first so that standard paths looked up later point at Qt's test folders, not the
        // user's own.
        QStandardPaths::setTestModeEnabled(true);
        // When this check fails, Qt Test runs none of the test functions below.
        QVERIFY2(QtTranslations::installFrench() > 0, "Qt's French translations (qt6-translations-l10n) are missing");
        // Once per process: a second call installs nothing more.
        QCOMPARE(QtTranslations::installFrench(), QtTranslations::installFrench());
    }

    void stockTextsAreFrench_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QString>("french");
        QTest::newRow("dialog button") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << QStringLiteral("Annuler");
        QTest::newRow("save button") << QByteArray("QPlatformTheme") << QByteArray("Save") << QStringLiteral("Enregistrer");
        // The mnemonic mark is part of the lookup key, and it moves: "&Copy" becomes "Cop&ier".
        QTest::newRow("context menu") << QByteArray("QWidgetTextControl") << QByteArray("&Copy") << QStringLiteral("Cop&ier");
    }
    void stockTextsAreFrench()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, english);
        QFETCH(QString, french);
        // translate() returns the English source when it finds no entry, so an absent translation
        // shows up here as a mismatch.
        QCOMPARE(QCoreApplication::translate(context.constData(), english.constData()), french);
    }

    // A dialog with stock buttons: French texts, and drawn in the theme's
    // mode and accent although it sits in the window's overlay.
    void stockDialogIsFrenchAndThemed_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void stockDialogIsFrenchAndThemed()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.loadInline(R"(import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
Item {
    property alias dialog: dialog
    Dialog {
        id: dialog
        objectName: "stock-dialog"
        parent: Overlay.overlay
        title: "Question"
        standardButtons: Dialog.Save | Dialog.Cancel
        property int shownTheme: Material.theme
        property color shownAccent: Material.accent
    }
})");
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 300));
        QObject *dialog = root->property("dialog").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        // The dialog counts as opened once its enter transition has ended, hence the wait.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QList<QQuickItem *> buttons;
        collectButtons(qvariant_cast<QQuickItem *>(dialog->property("footer")), buttons);
        QStringList texts;
        for (QQuickItem *button : buttons)
            texts.append(button->property("text").toString());
        // The order of a button box's buttons depends on the platform, so they are sorted before
        // comparing.
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("Annuler"), QStringLiteral("Enregistrer")}));
        ZorvaneTheme *theme = ZorvaneTheme::forEngine(&harness.engine());
        // Material.Light is 0 and Material.Dark is 1.
        QCOMPARE(dialog->property("shownTheme").toInt(), dark ? 1 : 0);
        QCOMPARE(dialog->property("shownAccent").value<QColor>(), theme->accent());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("stock-dialog-") + (dark ? "dark" : "light")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
