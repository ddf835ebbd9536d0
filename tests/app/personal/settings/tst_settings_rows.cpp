// The settings rows offscreen, in light and dark: dividers only between
// rows, the information button only for a section with an explanation, no
// chevron on an inert row, and external links opened through the
// application's link opener, with the copy fallback when opening fails.

#include "personal/settings/settings_external_link_state.h"

#include "../../foundation/signin/signin_fixture.h"
#include "../../foundation/signin/signin_qml.h"
#include "foundation/shell/wallet_app.h"
#include "support/scripted_platform_services.h"

#include <QDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>

namespace {

// Counts the items of that name in the whole subtree, the root included. isVisible() is false for
// an item inside a hidden parent, so only what can really show is counted. A null root counts as
// 0.
int visibleNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return 0;
    int count = root->objectName() == name && root->isVisible() ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += visibleNamed(child, name);
    return count;
}

int infoButtons(QQuickItem *root)
{
    if (!root)
        return 0;
    // The engine adds a generated suffix to the class names of QML types, so only the beginning of
    // the name can be compared.
    int count = QByteArray(root->metaObject()->className()).startsWith("ContextualInfoButton") && root->isVisible() ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += infoButtons(child);
    return count;
}

// Reads the state object that the row exposes as a property. The result is null when the item is
// missing or the property holds another type.
SettingsExternalLinkState *linkStateOf(QQuickItem *link)
{
    return link ? link->property("linkState").value<SettingsExternalLinkState *>() : nullptr;
}

} // namespace

class TestSettingsRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // For each address: the subtitle, the text put on the clipboard, and the notice and button
    // shown when opening fails.
    void linkTexts_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("action");
        QTest::newRow("mail") << "mailto:aide@zorvane.cd" << "aide@zorvane.cd" << "aide@zorvane.cd"
                              << "La messagerie n’a pas pu être ouverte." << "Copier l’adresse";
        // The part from "?" on belongs to the mail link, not to the address, so it is neither
        // shown nor copied.
        QTest::newRow("mail with subject") << "mailto:fraude@zorvane.cd?subject=Fraude" << "fraude@zorvane.cd"
                                           << "fraude@zorvane.cd" << "La messagerie n’a pas pu être ouverte."
                                           << "Copier l’adresse";
        // A web link shows only its host but is copied whole, with path and query.
        QTest::newRow("web") << "https://www.zorvane.cd/securite-assistance/?a=1" << "www.zorvane.cd"
                             << "https://www.zorvane.cd/securite-assistance/?a=1" << "Le navigateur n’a pas pu être ouvert."
                             << "Copier le lien";
    }
    // Without any link opener (a platform that has none) the row falls
    // back to copying.
    void linkTexts()
    {
        QFETCH(QString, uri);
        QFETCH(QString, subtitle);
        QFETCH(QString, copied);
        QFETCH(QString, notice);
        QFETCH(QString, action);
        SettingsExternalLinkState state;
        state.setLauncher(nullptr);
        state.setUri(uri);
        QCOMPARE(state.subtitle(), subtitle);
        state.open();
        // With no opener the attempt is over before open() returns, so there is nothing to wait
        // for.
        QVERIFY(!state.opening());
        QCOMPARE(state.noticeText(), notice);
        QCOMPARE(state.noticeActionLabel(), action);
        state.copyAddress();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // Copying also dismisses the notice.
        QVERIFY(state.noticeText().isEmpty());
    }

    void rows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Loads a sample page holding each kind of row and checks its layout, then a link that opens
    // and one that does not.
    void rows()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SigninFixture::Session session;
        // The application keeps a pointer to this launcher. Declared first, it is destroyed after
        // the application.
        RecordingUrlLauncher launcher;
        WalletApp app(nullptr, &session.client);
        app.setPlatformServices(nullptr, &launcher);
        SigninHarness harness(dark);
        // The sample is read from the source directory named by the environment variable, so the
        // test needs that variable to be set.
        QQuickItem *root = harness.load(QUrl::fromLocalFile(
            QDir(qEnvironmentVariable("ZORVANE_TEST_SOURCE_DIR")).filePath(QStringLiteral("SettingsRowsSample.qml"))));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        // Positions and heights are settled by rendering, so this comes before the geometry
        // checks.
        QVERIFY(harness.render(420, 900));

        // Each card lies inside its section, under the heading.
        for (const char *name : {"one-row", "three-rows"}) {
            QQuickItem *section = findNamed(root, QString::fromLatin1(name));
            QQuickItem *card = findNamed(section, "settings-section-card");
            // The top of the card has to leave room for the heading without drifting far below it,
            // and its bottom edge must stay inside the section.
            QVERIFY(card->y() >= 24 && card->y() <= 60);
            QVERIFY(card->y() + card->height() <= section->height());
        }
        // Dividers stand only between rows: none for one row, two for three.
        QCOMPARE(visibleNamed(findNamed(root, "one-row"), "settings-divider"), 0);
        QCOMPARE(visibleNamed(findNamed(root, "three-rows"), "settings-divider"), 2);
        QCOMPARE(infoButtons(findNamed(root, "one-row")), 0); // blank explanation
        QCOMPARE(infoButtons(findNamed(root, "three-rows")), 1);
        QVERIFY(shownOnScreen(findNamed(findNamed(root, "active-link"), "settings-link-chevron")));
        // The chevron item exists in the inert row too; it is only hidden, which is why visibility
        // is checked and not absence.
        QVERIFY(!findNamed(findNamed(root, "inert-link"), "settings-link-chevron")->isVisible());
        QQuickItem *active = findNamed(root, "active-link");
        // Emits the row's signal directly, so the check does not depend on pointer positions.
        QVERIFY(QMetaObject::invokeMethod(active, "clicked"));
        QVERIFY(active->property("tapped").toBool());

        QQuickItem *mail = findNamed(root, "mail-link");
        QQuickItem *web = findNamed(root, "web-link");
        QCOMPARE(findNamed(mail, "settings-external-link")->property("subtitle").toString(), QStringLiteral("aide@zorvane.cd"));
        QCOMPARE(findNamed(web, "settings-external-link")->property("subtitle").toString(), QStringLiteral("www.zorvane.cd"));

        // Opened: nothing more to show.
        launcher.opens = true;
        QVERIFY(QMetaObject::invokeMethod(findNamed(web, "settings-external-link"), "clicked"));
        // The launcher gets the full address although the row shows only its host.
        QCOMPARE(launcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.zorvane.cd/securite-assistance/"))}));
        QVERIFY(!findNamed(web, "settings-external-link-notice")->isVisible());

        // Not opened: the notice stays and offers to copy the bare address.
        launcher.opens = false;
        QVERIFY(QMetaObject::invokeMethod(findNamed(mail, "settings-external-link"), "clicked"));
        // The launcher records an attempt even when it reports failure, so the count goes from one
        // to two.
        QCOMPARE(launcher.opened.size(), 2);
        // The opener receives the subject as well; only the displayed and copied forms drop it.
        QCOMPARE(launcher.opened.last(), QUrl(QStringLiteral("mailto:aide@zorvane.cd?subject=Aide")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(mail, "settings-external-link-notice")->isVisible(); }, zorvane::testing::waitBudget(2000)));
        QCOMPARE(linkStateOf(mail)->noticeText(), QStringLiteral("La messagerie n’a pas pu être ouverte."));
        QCOMPARE(findNamed(mail, "settings-external-link-copy")->property("text").toString(), QStringLiteral("Copier l’adresse"));
        QVERIFY(harness.render(420, 900));
        // Taken while the notice is visible, so the picture shows the row in its failed state.
        QVERIFY(!harness.saveScreenshot("settings-rows-" + theme).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(findNamed(mail, "settings-external-link-copy"), "clicked"));
        // The subject is gone from the copied text, and copying hides the notice again.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("aide@zorvane.cd"));
        QVERIFY(!findNamed(mail, "settings-external-link-notice")->isVisible());
        // Warnings are checked before clear(), so they are those of the page in use.
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }
};

// Items, a window and the clipboard need a graphical application, unlike a test of state alone.
QTEST_MAIN(TestSettingsRows)
#include "tst_settings_rows.moc"
