// The statements page offscreen in light and dark, with no QML warning:
// issued statements, a quote under review, the day picker and a purchase
// to resume, with screenshots under the build folder.

#include "statements_fixture.h"

#include "platform/preferences_store.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "support/scripted_platform_services.h"
#include "theme/theme_provider.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

using namespace StatementsFixture;

class TestStatementsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        const auto store = keychain(QStringLiteral("statements-qml"));
        if (!store)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        Fixture f(store.get());
        QVERIFY(f.started);
        MemoryPreferencesStore prefs;
        ScriptedFileSelector files;
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return f.accounts.get(); });
        app.setStores(store.get(), &prefs);
        app.setPlatformServices(&files, nullptr);
        f.fake().on("GET", statementsPath, [](const RecordedRequest &request) {
            if (request.query().hasQueryItem("period_from"))
                return FakeResponse::json(historyReply({}));
            return FakeResponse::json(historyReply(
                QJsonArray{statement(1), statement(2, "2024-06-01", "2024-12-31")}, true));
        });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Statements/AccountStatementScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AccountStatementScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->ready());
        QVERIFY(!state->busy());
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("statements-list") + suffix).isEmpty());

        f.fake().on("POST", statementsPath + "/quote",
                    FakeResponse::json(termsReply(state->firstDay().toString(Qt::ISODate),
                                                  state->lastDay().toString(Qt::ISODate), QStringLiteral("CDF"))));
        f.fake().on("GET", statementsPath, FakeResponse::json(historyReply({})));
        state->setCurrency(QStringLiteral("CDF"));
        QTRY_VERIFY(!state->busy());
        state->requestQuote();
        QTRY_VERIFY(state->hasTerms());
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("statements-quote") + suffix).isEmpty());

        // The first day is chosen on the shared day picker, a year at a
        // time back from its month: no day is typed.
        state->pickDay(false);
        QVERIFY(state->pickerOpen());
        auto *picker = page->findChild<QObject *>(QStringLiteral("statements-day-picker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("firstDay").toDateTime().date(), QDate(2000, 1, 1));
        QCOMPARE(picker->property("lastDay").toDateTime().date(), state->pickerMaximum());
        QCOMPARE(picker->property("initialDay").toDateTime().date(), state->firstDay());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("statements-picker") + suffix).isEmpty());
        const int shownYear = picker->property("year").toInt();
        auto *previousYear = picker->findChild<QQuickItem *>(QStringLiteral("date-picker-previous-year"));
        QVERIFY(previousYear && previousYear->isVisible());
        QMetaObject::invokeMethod(previousYear, "clicked");
        QCOMPARE(picker->property("year").toInt(), shownYear - 1);
        const QDate earlier(shownYear - 1, picker->property("month").toInt() + 1, 10);
        QVERIFY(QMetaObject::invokeMethod(picker, "chosen", Q_ARG(QDateTime, QDateTime(earlier, QTime(12, 0)))));
        QCOMPARE(state->firstDay(), earlier);
        QVERIFY(!state->pickerOpen());
        // Escape closes it with no day chosen.
        state->pickDay(true);
        QTRY_VERIFY(picker->property("opened").toBool());
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!state->pickerOpen());
        QCOMPARE(state->firstDay(), earlier);
        QML_VERIFY_NO_WARNINGS(harness);

        // A purchase whose answer was lost, found at the next load.
        OrderedJson entry = OrderedJson::fromQJson(termsReply(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"),
                                                              QStringLiteral("CDF")));
        entry.set(QStringLiteral("key"), QStringLiteral("statement-") + QString(32, QLatin1Char('e')));
        QVERIFY(runTask(store->write(AccountStatementService::storageKey(f.scope()), QString::fromUtf8(entry.serialize()))).ok());
        state->refresh();
        QTRY_VERIFY(state->hasPending() && !state->busy());
        QCOMPARE(state->noticeText(), AccountStatementScreenState::notYetIssuedText);
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("statements-pending") + suffix).isEmpty());
    }

    // A page only a little taller than the window, as the statements page
    // is on a laptop: scrolled to its end, its account banner has gone
    // wholly under the shrunk header, never left cut in two by it.
    void aShortPageScrollsItsBannerWhollyAway_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::newRow("a little taller than the window") << 560;
        QTest::newRow("much taller") << 1400;
    }
    void aShortPageScrollsItsBannerWhollyAway()
    {
        QFETCH(int, contentHeight);
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(R"(
import QtQuick
import Zorvane.Widgets
ZorvaneSliverScaffold {
    id: page
    property int bodyHeight: 0
    title: "Relevés de compte"
    contextBanner: Component { Rectangle { objectName: "test-banner"; implicitHeight: 50; color: "steelblue" } }
    Rectangle { width: parent.width; height: page.bodyHeight; color: "transparent" }
})", {{QStringLiteral("bodyHeight"), contentHeight}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 640));
        QQuickItem *scroll = QmlHarness::findNamed(page, QStringLiteral("sliver-scroll"));
        QQuickItem *banner = QmlHarness::findNamed(page, QStringLiteral("test-banner"));
        QQuickItem *header = QmlHarness::findNamed(page, QStringLiteral("sliver-header"));
        QVERIFY(scroll && banner && header);
        const qreal last = scroll->property("contentHeight").toReal() - scroll->height()
            + scroll->property("bottomMargin").toReal();
        scroll->setProperty("contentY", last);
        QVERIFY(harness.render(440, 640));
        const qreal bannerBottom = banner->mapToItem(page, QPointF(0, banner->height())).y();
        QVERIFY2(bannerBottom <= header->height() + 0.5,
                 qPrintable(QStringLiteral("banner ends at %1 under a header of %2 (banner %3 high, scrolled %4 of %5 in %6)")
                                .arg(bannerBottom).arg(header->height()).arg(banner->height())
                                .arg(scroll->property("contentY").toReal()).arg(scroll->property("contentHeight").toReal())
                                .arg(scroll->height())));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestStatementsQml)
#include "tst_statements_qml.moc"
