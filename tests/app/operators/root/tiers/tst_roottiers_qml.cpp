// The tier page offscreen in light and dark with no QML warning, with
// screenshots: each tab with its rows, the proposal dialog, the approval
// dialog's review and PIN steps, and the page of a locked session.

#include "root_tiers_fixture.h"

#include "operators/root/tiers/root_account_tiers_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace RootTiersFixture;

// The single slot runs once per theme row and walks one page instance from the account list to the
// locked notice. The steps share that page and its state object, so their order matters: each
// dialog is closed before the next one opens, and the lock comes last because it takes the content
// away.
class TestRootTiersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends QStandardPaths to separate test folders, so a run leaves the user's own
    // settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // The world is declared before the harness and so destroyed after it: the page and its
        // engine are gone before the services they use.
        World world;
        QVERIFY(world.app.started);
        world.approvals = {approval("ap-1", "a1", "root-2"), approval("ap-2", "a2", "root-1")};
        QmlHarness harness;
        // The mode is set before the page loads, so bindings read the right theme from the first
        // frame.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootTiers/RootAccountTiersScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootAccountTiersScreenState *>();
        QVERIFY(state);
        // Loading is asynchronous. Both lists and the end of loading are awaited together, because
        // a screenshot taken between two answers would differ from run to run.
        QTRY_VERIFY(state->accounts().size() == 2 && state->approvals().size() == 2 && !state->loadingAccounts());
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-tiers-accounts") + suffix).isEmpty());
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("tier-account-count"))->property("text").toString(),
                 QStringLiteral("2 comptes affichés sur 2"));
        // An account row draws its own press shade (a tile, no style
        // ripple) and is named by what it shows.
        {
            QQuickItem *list = QmlHarness::findNamed(page, QStringLiteral("root-tier-account-list"));
            QVERIFY(list);
            QQuickItem *row = nullptr;
            QList<QQuickItem *> items{list};
            // A breadth-first walk: the list grows while it is read, so the size is checked again
            // at each turn and items are reached by index, since appending can invalidate
            // iterators. The first matching row is kept, but the walk goes on so that the ripple
            // check covers the whole tree.
            for (qsizetype i = 0; i < items.size(); ++i) {
                QQuickItem *item = items.at(i);
                items += item->childItems();
                QVERIFY2(!QByteArray(item->metaObject()->className()).contains("Ripple"), item->metaObject()->className());
                if (item->objectName().startsWith(u"tier-account-") && !row)
                    row = item;
            }
            QVERIFY(row);
            QVERIFY(row->metaObject()->indexOfProperty("tileColor") >= 0);
            QVERIFY2(row->property("text").toString().contains(QStringLiteral("Niveau actuel")), qPrintable(row->property("text").toString()));
        }

        for (const char *tab : {"tier-approvals-tab", "tier-migrations-tab", "tier-premium-requests-tab"}) {
            QQuickItem *button = QmlHarness::findNamed(page, QString::fromLatin1(tab));
            QVERIFY2(button, tab);
            QMetaObject::invokeMethod(button, "clicked");
            // The click gives no single condition to poll for the three tabs, so a short wait lets
            // the event loop run before the picture.
            QTest::qWait(60);
            QVERIFY(harness.render(1100, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-") + QString::fromLatin1(tab) + suffix).isEmpty());
        }
        // Both names are looked up after the loop has ended on the premium tab, so the migration
        // row must still be findable once its tab was left.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tier-migration-op-1")));
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("review-premium-tier-") + premiumId));

        // The proposal dialog over the first account.
        state->openProposal(QStringLiteral("a1"));
        // The search starts at the window's content item and not at the page, since a dialog's
        // content need not sit under the page's own item.
        QQuickItem *proposal = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("tier-propose"));
        QTRY_VERIFY(proposal && proposal->isEnabled());
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-tier-proposal") + suffix).isEmpty());
        QObject *proposalDialog = nullptr;
        // The dialog object is sought among the page's QObject children, because it is closed
        // through its own method and not through an item drawn on screen.
        for (QObject *child : page->findChildren<QObject *>())
            if (child->objectName() == u"tier-proposal-dialog")
                proposalDialog = child;
        QVERIFY(proposalDialog);
        // A QML function with untyped parameters takes QVariant, so the empty map is wrapped in
        // one; passed as a bare QVariantMap the call would not match.
        QMetaObject::invokeMethod(proposalDialog, "closeWith", Q_ARG(QVariant, QVariantMap()));
        QTRY_VERIFY(!state->openingProposal());

        // The approval dialog: review, then the PIN step.
        state->review(QStringLiteral("ap-1"));
        QQuickItem *approve = nullptr;
        // The lookup is part of the polled condition and is repeated at each try, because the
        // button may not exist yet when review() returns.
        QTRY_VERIFY((approve = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("approve-tier-approval")))
                    && approve->isVisible() && approve->isEnabled());
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-tier-approval-review") + suffix).isEmpty());
        QMetaObject::invokeMethod(approve, "clicked");
        QTest::qWait(30);
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-tier-approval-pin") + suffix).isEmpty());

        // A lock closes the dialog and leaves only the notice.
        world.app.session.auth->lock();
        // The dialog is expected to close by itself here: the test only locks the session and does
        // not touch the dialog.
        QTRY_VERIFY(!state->reviewing());
        QVERIFY(!state->allowed());
        QVERIFY(harness.render(1100, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-tiers-locked") + suffix).isEmpty());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included at the end,
// after the class is complete.
QTEST_MAIN(TestRootTiersQml)
#include "tst_roottiers_qml.moc"
