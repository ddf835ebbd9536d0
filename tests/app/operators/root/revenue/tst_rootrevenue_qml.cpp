// The five revenue pages offscreen in light and dark, 1280 and 480 wide,
// over the fake service, with no QML warning and with screenshots; and the
// refusal a locked viewer sees.

#include "root_revenue_fixture.h"

#include "operators/root/revenue/root_revenue_accounts_screen_state.h"
#include "operators/root/revenue/root_revenue_management_screen_state.h"
#include "operators/root/revenue/root_zorvane_revenue_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace RootRevenueFixture;

namespace {

// One page to load: its QML file, the stem of its screenshot's name and the properties it needs at
// creation. The two detail pages need an accountId.
struct Page {
    const char *file;
    const char *shot;
    QVariantMap properties;
};

// A function-local static is built at the first call, after account21 has been initialised, and
// then shared by the tests that walk through the pages.
const QList<Page> &pages()
{
    static const QList<Page> all{
        {"RootRevenueAccountsScreen.qml", "root-revenue-accounts", {}},
        {"RootRevenueAccountDetailScreen.qml", "root-revenue-account-detail", {{"accountId", account21}}},
        {"RootRevenueAccountManagementScreen.qml", "root-revenue-management", {}},
        {"RootRevenueAccountManagementDetailScreen.qml", "root-revenue-management-detail", {{"accountId", account21}}},
        {"RootZorvaneRevenueScreen.qml", "root-zorvane-revenue", {}}};
    return all;
}

// The page's content is loaded: its state holds its data.
bool loaded(QQuickItem *page)
{
    // Each page exposes its state object as the property screenState; a null one counts as not
    // loaded yet, so callers can simply retry.
    QObject *state = page->property("screenState").value<QObject *>();
    if (!state || state->property("loading").toBool())
        return false;
    // The states do not share one name for "has data". The loop tries the four names and lets the
    // first one that the state has decide.
    for (const char *flag : {"hasOverview", "hasSheet", "hasAnswer", "hasReport"}) {
        // QObject::property gives an invalid QVariant for a name the object does not have, which
        // tells "no such flag" from a flag that is false.
        const QVariant value = state->property(flag);
        // The account sheet also has a journal, read separately, so it must be finished too. On a
        // state without journalLoading the invalid value converts to false and changes nothing.
        if (value.isValid())
            return value.toBool() && !state->property("journalLoading").toBool();
    }
    return false;
}

// The values of the facts drawn under an item.
void factValues(const QQuickItem *item, QStringList &out)
{
    // A hidden item ends the walk for its whole subtree, so texts that are not drawn are left out.
    if (!item->isVisible())
        return;
    if (item->objectName() == u"revenue-fact-value")
        out << item->property("text").toString();
    // childItems follows the visual tree, and the values are therefore collected parent before
    // child in drawing structure, not by QObject ownership.
    for (const QQuickItem *child : item->childItems())
        factValues(child, out);
}

} // namespace

// Loads the real QML pages through a harness and a fake service. Tests wait with loaded() before
// they render, and check for warnings after rendering, so that warnings from layout count as well.
class TestRootRevenueQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to test locations, so a run leaves the user's own
    // settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Supplies the columns "dark" and "width" that screens() fetches.
    void screens_data() { addThemeAndWidthRows(); }
    void screens()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        // Keeps the screenshots of the rows apart, for example "root-revenue-accounts-dark-1280".
        const QString suffix = QStringLiteral("%1-%2").arg(dark ? "-dark" : "-light").arg(width);
        World world;
        QVERIFY(world.app.started);
        for (const Page &entry : pages()) {
            // A new harness for each page gives it a fresh engine and its own list of warnings,
            // while the world is shared within the row.
            QmlHarness harness;
            // The mode is set before the page is loaded, so its first bindings already see the
            // right theme.
            ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootRevenue/") + QString::fromLatin1(entry.file)),
                                            entry.properties);
            QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
            // On a timeout the message is the file name, since one data row goes through five
            // pages.
            QTRY_VERIFY2_WITH_TIMEOUT(loaded(page), entry.file, 10000);
            // Open every collapsible part, so that the screenshot shows it.
            for (QQuickItem *item : page->findChildren<QQuickItem *>())
                if (item->metaObject()->indexOfProperty("expanded") >= 0 && item->property("title").isValid())
                    item->setProperty("expanded", true);
            // The height of 2400 leaves room for the parts that were just opened.
            QVERIFY(harness.render(width, 2400));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QString::fromLatin1(entry.shot) + suffix).isEmpty());
        }
    }

    // Key texts of the pages as drawn. The first frame that shows the
    // amounts shows them in the French money form, never as the service
    // wrote them ("1234.5000") nor as "1234.50 USD".
    void texts()
    {
        World world;
        QVERIFY(world.app.started);
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootRevenue/RootRevenueAccountsScreen.qml")));
        QVERIFY(page);
        QTRY_VERIFY(loaded(page));
        QVERIFY(harness.render(1280, 1600));
        QStringList amounts;
        factValues(page, amounts);
        // Made from "1234.5000": the thousands are grouped, the comma replaces the point and the
        // surplus zeros go, leaving two decimals.
        QVERIFY2(amounts.contains(QStringLiteral("1 234,50 USD")), qPrintable(amounts.join(u'|')));
        // Made from "2500000.125": a third decimal that is not zero is kept, and CDF is written
        // FC.
        QVERIFY2(amounts.contains(QStringLiteral("2 500 000,125 FC")), qPrintable(amounts.join(u'|')));
        // A point between two digits betrays an unformatted amount; "1234.5000" matches and "1
        // 234,50 USD" does not.
        static const QRegularExpression written(QStringLiteral("\\d\\.\\d"));
        for (const QString &amount : amounts)
            QVERIFY2(!written.match(amount).hasMatch(), qPrintable(amount));
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("revenue-accounts-counts"))->property("text").toString(),
                 QStringLiteral("2 comptes · 1 actif · 1 à vérifier"));
        // The raw id, with its slash and space, is part of the item's name.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("open-revenue-account-acc/22 b")));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A section's information button keeps its room when the section was
    // laid out hidden (the sheet shows once loaded).
    void headingKeepsItsButton()
    {
        World world;
        QVERIFY(world.app.started);
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootRevenue/RootRevenueAccountDetailScreen.qml")),
                                        {{"accountId", account21}});
        QVERIFY(page);
        QTRY_VERIFY(loaded(page));
        QVERIFY(harness.render(1280, 1600));
        QQuickItem *journal = QmlHarness::findNamed(page, QStringLiteral("revenue-detail-journal"));
        QVERIFY(journal);
        QQuickItem *button = nullptr;
        // The engine may add a suffix to the class name of a QML type, so the name is compared by
        // its beginning.
        for (QQuickItem *item : journal->findChildren<QQuickItem *>())
            if (QByteArray(item->metaObject()->className()).startsWith("ContextualInfoButton"))
                button = item;
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->width(), 30.0);
        // The button's right edge in the journal's coordinates. It must stay inside a margin of
        // 16, with half a pixel for rounding: in a journal 1000 wide, up to 984.5 passes.
        const QPointF right = button->mapToItem(journal, QPointF(button->width(), 0));
        QVERIFY2(right.x() <= journal->width() - 16 + 0.5, qPrintable(QString::number(right.x())));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The report's cards get their columns' width (a section first laid
    // out hidden once gave them none: nothing showed).
    void reportCardsHaveRoom()
    {
        World world;
        QVERIFY(world.app.started);
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootRevenue/RootZorvaneRevenueScreen.qml")));
        QVERIFY(page);
        QTRY_VERIFY(loaded(page));
        QVERIFY(harness.render(1280, 2400));
        // The names are built from the kind of card, its identifier if it has one, and the
        // currency, all taken from the fixture's report. The five keys cover the four lists of the
        // report.
        for (const char *key : {"summary-USD", "summary-CDF", "operation-transfer_internal-USD", "entity-cab-1-CDF", "recent-sh-1-USD"}) {
            QQuickItem *card = QmlHarness::findNamed(page, QString::fromLatin1(key));
            // A card that exists but was given no room would pass a plain null check, hence the
            // test of its width.
            QVERIFY2(card && card->isVisible() && card->width() > 250, key);
        }
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A locked root sees only the refusal, and nothing is asked.
    void lockedViewer()
    {
        World world;
        QVERIFY(world.app.started);
        // Locked before a page is created, so that not even the first read may start.
        world.app.session.auth->lock();
        // Drops what signing in and unlocking have sent, so that the final count of 0 concerns the
        // pages alone.
        world.app.service().clearRequests();
        for (const Page &entry : pages()) {
            QmlHarness harness;
            QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootRevenue/") + QString::fromLatin1(entry.file)),
                                            entry.properties);
            QVERIFY(page);
            // Lets the event loop run, so that a request started by the page would reach the
            // service and be counted. loaded() cannot serve here, because a refused page holds no
            // data.
            QTest::qWait(50);
            QVERIFY(harness.render(480, 800));
            QQuickItem *refusal = QmlHarness::findNamed(page, QStringLiteral("revenue-refusal"));
            QVERIFY(refusal && refusal->isVisible());
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QString::fromLatin1(entry.shot) + QStringLiteral("-locked")).isEmpty());
        }
        // Checked after the loop, so it covers the requests of the five pages together.
        QCOMPARE(world.app.service().requests().size(), 0);
    }
};

// The test class is declared in this source file, so its moc output has to be included below.
QTEST_MAIN(TestRootRevenueQml)
#include "tst_rootrevenue_qml.moc"
