// The root control-center components loaded offscreen in light and dark
// with no QML warning, with screenshots: the generic page with its intro,
// record sections and compact lists (and its error panel before data), and
// the review rows in their wide and narrow forms.

#include "app/foundation/shell/session_holder_fixture.h"

#include "operators/root/workspace/root_data_screen_state.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QColor>
#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>

using namespace std::chrono_literals;

namespace {

// The members are destroyed in reverse order: the app first, then the holder, and last the session
// whose client both were built with. Keep that declaration order. The two provider lambdas capture
// this, so the fixture must stay at the address where it was built.
struct AppFixture {
    AppFixture()
    {
        // The result is kept rather than checked here, since a failed check in a constructor would
        // not stop the test. Each test that uses the fixture verifies started before anything
        // else.
        started = session.startUnlocked(QStringLiteral("root-1"));
        holder = std::make_unique<RootProvider>(session.client, nullptr, 500ms);
        app = std::make_unique<WalletApp>(nullptr, &session.client);
        // The lambdas hand out plain pointers, and ownership stays with the unique_ptr members.
        // The root one reads holder when it is called, so it gives whatever holder points to at
        // that moment.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return session.auth.get(); });
        app->provide(HolderSlot::root, [this](WalletApp &) -> QObject * { return holder.get(); });
    }
    SessionHolderFixture session;
    bool started = false;
    std::unique_ptr<RootProvider> holder;
    std::unique_ptr<WalletApp> app;
};

// The day feeds both the id and the date, padded to two digits in the date only: 3 gives "r3" and
// "2026-12-03 09:30", 12 gives "r12" and "2026-12-12 09:30". Use a different day for each record
// of a list, or two of them share an id.
QJsonObject record(const QString &title, const QString &priority, const QString &status, int day)
{
    return QJsonObject{{"id", QStringLiteral("r%1").arg(day)}, {"title", title}, {"priority", priority},
                       {"status", status}, {"created_at", QStringLiteral("2026-12-%1 09:30").arg(day, 2, 10, QLatin1Char('0'))},
                       {"entity_type", "user"}};
}

// The sections read everything from pageData, which starts as an empty object; that is why the
// summary falls back to an empty map and the width copes with a null parent. The second section is
// bound to a fixed empty list, so its empty text is drawn even when the first section has records.
const QByteArray workQueuePage = R"qml(
import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Root
RootDataScreen {
    title: "File de travail"
    source: "workQueue"
    sections: Component {
        RootSections {
            property var pageData: ({})
            signal reloadRequested()
            width: parent ? parent.width : 0
            head: Component {
                RootIntroPanel {
                    iconName: "assignment"
                    color: ZorvaneTheme.palette.warning
                    title: "File de travail"
                    text: "Les dossiers à traiter, les plus urgents d’abord."
                    chip: String(RootRecords.listOfMaps(pageData.tasks).length) + " dossiers"
                }
            }
            RootRecordsSection {
                title: "À traiter"
                emptyText: "Aucun dossier à traiter."
                items: RootRecords.listOfMaps(pageData.tasks)
                route: "/root/work-queue"
            }
            RootRecordsSection {
                title: "Alertes"
                emptyText: "Aucune alerte."
                items: []
            }
            RootDetailsSection {
                title: "Résumé"
                values: pageData.summary || ({})
            }
        }
    }
}
)qml";

} // namespace

// Each test builds its own harness, so the engine, its theme mode and the collected warnings do
// not carry over from one test or data row to the next.
class TestRootQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to separate test locations, so a run does not read or
    // write the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dataPage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // One page goes through its whole life here: loaded from the fake service, drawn wide, drawn
    // narrow without a new load, then emptied by a reset and drawn again. The warning check is
    // repeated after each stage because a binding may fail only at one width or only without data.
    void dataPage()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture f;
        QVERIFY(f.started);
        // The records are deliberately out of order in both priority and date, and one has an
        // empty priority, so the page has to cope with a record that carries none.
        QJsonArray tasks;
        tasks << record(QStringLiteral("Renouvellement d’agrément"), QStringLiteral("low"), QStringLiteral("pending"), 3)
              << record(QStringLiteral("Clôture de caisse avec écart"), QStringLiteral("critical"), QStringLiteral("pending"), 12)
              << record(QStringLiteral("Dossier d’identité à vérifier"), QStringLiteral("high"), QStringLiteral("pending_review"), 11)
              << record(QStringLiteral("Numéro de téléphone manquant"), QStringLiteral("medium"), QStringLiteral("pending"), 9)
              << record(QStringLiteral("Demande de relevé"), QString(), QStringLiteral("pending"), 8)
              << record(QStringLiteral("Volume inhabituel de retraits"), QStringLiteral("urgent"), QStringLiteral("under_review"), 10);
        // The answer is registered before the page is loaded, because the test never asks for the
        // load itself: the page starts it. The summary total of 6 matches the six tasks.
        f.session.service.on("GET", "/v1/root/work-queue",
                             FakeResponse::json({{"success", true},
                                                 {"summary", QJsonObject{{"total", 6}, {"en_retard", 2}}},
                                                 {"tasks", tasks}}));
        QmlHarness harness;
        // The mode is set on the engine before the page exists, so its colour bindings are first
        // evaluated in the theme under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.loadInline(workQueuePage);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // If the property is missing or of another type, the conversion gives a null pointer
        // instead of failing, hence the check that follows.
        auto *state = page->property("screenState").value<RootDataScreenState *>();
        QVERIFY(state);
        // The answer arrives through the event loop, which this macro keeps running until the
        // condition holds or its timeout ends.
        QTRY_VERIFY(state->isLoaded());
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-data-page") + suffix).isEmpty());
        QVERIFY(harness.render(480, 1400));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-data-page-narrow") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);

        // A new root session empties the page.
        f.holder->reset();
        // No event loop runs between the reset and this check, so the screen state has to drop its
        // data within the reset call itself.
        QVERIFY(state->data().isEmpty());
        // Drawing once more after the reset shows that the bindings also accept a page without
        // tasks or summary.
        QVERIFY(harness.render(1280, 700));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The first answer is already a failure, so there is no earlier data to keep on screen and the
    // error panel takes the place of the content.
    void errorPanelBeforeData()
    {
        AppFixture f;
        QVERIFY(f.started);
        f.session.service.on("GET", "/v1/root/work-queue",
                             FakeResponse::json(503, {{"error", "Service root indisponible."}}));
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(workQueuePage);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootDataScreenState *>();
        QTRY_VERIFY(state->showsErrorPanel());
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        // The visible flag of a Qt Quick item also depends on its ancestors, so this fails if the
        // panel exists but sits inside a hidden parent.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("root-error-panel"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-data-page-error")).isEmpty());
    }

    // The two widths sit on either side of the switch: 619 is still narrow and 620 is already
    // wide, so an off-by-one in the comparison fails one of the rows.
    void reviewRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("619") << 619 << true;
        QTest::newRow("620") << 620 << false;
    }

    void reviewRows()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        QmlHarness harness;
        QQuickItem *row = harness.loadInline(R"qml(
import QtQuick
import Zorvane.Root
RootReviewRow { title: "Changement d’adresse e-mail de Bintou"; dateText: "12/12/2026 09:30 (Kinshasa)"; level: "high" }
)qml");
        QVERIFY2(row, qPrintable(harness.warnings().join(u'\n')));
        // The row takes its form from the width it is given, so narrow can only be read after this
        // render.
        QVERIFY(harness.render(width, 120));
        QCOMPARE(row->property("narrow").toBool(), narrow);
        // The QML passes only level "high"; the row itself turns it into the French label.
        QCOMPARE(row->property("label").toString(), QStringLiteral("Élevée"));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-review-row-%1").arg(width)).isEmpty());
    }

    // The rows root presses draw their own press shade: no style ripple
    // (the software renderer could leave its band at the window's top after
    // a press), a shade of their own while held, none once released.
    void rowsDrawTheirOwnPressShade_data()
    {
        // Each data row gives a piece of QML and the object name of the item to press inside it.
        // Both components are 360 wide, to match a phone.
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("review row") << QByteArray(R"qml(
import QtQuick
import Zorvane.Root
RootReviewRow { width: 360; title: "Ouverture de la cabine Kintambo à Limete, dossier complet"; dateText: "31/12/2027 15:30 (Kinshasa)"; level: "medium" }
)qml") << QStringLiteral("root-review-title");
        QTest::newRow("settings group") << QByteArray(R"qml(
import QtQuick
import Zorvane.Root
RootSettingsGroup { width: 360; group: ({ key: "general", title: "Général", countText: "2 référence(s)", open: false, settings: [] }) }
)qml") << QStringLiteral("settings-toggle-general");
    }
    void rowsDrawTheirOwnPressShade()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, pressed);
        QmlHarness harness;
        QQuickItem *root = harness.loadInline(qml);
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        // Rendering first gives the items their final size and position, which the press point is
        // computed from. The window is 400 wide, so the 360 wide row fits in it entirely.
        QVERIFY(harness.render(400, 200));
        QQuickItem *row = nullptr;
        // The search goes through all descendants and skips hidden ones, so an invisible item with
        // the same name is not pressed by mistake. If several visible items match, the last one is
        // kept.
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->objectName() == pressed && item->isVisible())
                row = item;
        QVERIFY(row);
        // The mouse functions expect window coordinates, so the centre of the row is mapped from
        // its own coordinates to the scene.
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        // The button stays down until the release further below, because the shade and the absence
        // of a ripple must be checked while the row is held.
        QTest::mousePress(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(row->property("down").toBool());
        // This check cannot be dropped: a missing property would read as a default QColor, whose
        // alpha is 255, and the next line would pass without any shade.
        QVERIFY(row->metaObject()->indexOfProperty("tileColor") >= 0);
        QVERIFY(row->property("tileColor").value<QColor>().alpha() > 0);
        // The search runs during the press, when a ripple would be active. It looks for a part of
        // the class name because types defined in QML get a generated suffix.
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            QVERIFY2(!QByteArray(item->metaObject()->className()).contains("Ripple"), item->metaObject()->className());
        QTest::mouseRelease(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(!row->property("down").toBool());
        // A tile that opens something: a Tab stop, named by what it shows.
        QCOMPARE(row->property("focusPolicy").toInt(), int(Qt::StrongFocus));
        QVERIFY(!row->property("text").toString().isEmpty());
        // A title on two lines at phone width is read whole.
        for (QQuickItem *item : root->findChildren<QQuickItem *>())
            if (item->objectName() == u"root-review-title-text" && item->isVisible())
                QVERIFY2(!item->property("truncated").toBool(), qPrintable(item->property("text").toString()));
        // Checked last, so it covers the load, the press and the release together.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the generated .moc file has to be
// included after it.
QTEST_MAIN(TestRootQml)
#include "tst_root_qml.moc"
