// The daily activity of the root home: which rows of the service's
// `daily_activity` are drawn (real UTC days inside the period, USD or CDF,
// exact decimal texts, integer counts, the first of a repeated date) and
// which are announced as rejected; the chart's scale, points and abbreviated
// labels; and the panel offscreen in light and dark, wide and narrow.

#include "root_app_fixture.h"

#include "operators/root/workspace/root_daily_activity.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace RootDailyActivity;

namespace {

QVariantMap row(const QString &date, const QString &currency, const QJsonValue &volume, const QJsonValue &operations = 3)
{
    return QJsonObject{{"date", date}, {"currency", currency}, {"volume", volume}, {"fees", "1.5"}, {"operations", operations}}
        .toVariantMap();
}

QVariantMap activity(const QVariantList &rows, const QString &from = "2024-02-01", const QString &to = "2024-03-31")
{
    return QVariantMap{{"from", from}, {"to", to}, {"timezone", "Africa/Kinshasa"}, {"rows", rows}};
}

// Thirty days of USD with a gap, and a shorter CDF series, as the service
// sends them (through JSON).
QVariantMap month()
{
    QJsonArray rows;
    const QDate start(2026, 11, 18);
    for (int i = 0; i < 30; ++i) {
        if (i == 12)
            continue; // a day without completed operations
        const QString date = start.addDays(i).toString(Qt::ISODate);
        rows << QJsonObject{{"date", date}, {"currency", "USD"}, {"volume", QString::number(1200 + 37 * i) + ".25"},
                            {"fees", QString::number(12 + i) + ".5"}, {"operations", 4 + i % 5}};
        if (i % 3 == 0)
            rows << QJsonObject{{"date", date}, {"currency", "CDF"}, {"volume", QString::number(2500000 + 100000 * i)},
                                {"fees", "25000"}, {"operations", 2}};
    }
    const QJsonObject object{{"from", "2026-11-18"}, {"to", "2026-12-17"}, {"timezone", "UTC"}, {"rows", rows}};
    return QJsonDocument(object).object().toVariantMap();
}

QStringList texts(const QVariantList &rows, const char *key)
{
    QStringList out;
    for (const QVariant &r : rows)
        out << r.toMap().value(QLatin1String(key)).toString();
    return out;
}

} // namespace

class TestRootDailyActivity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rows_data()
    {
        QTest::addColumn<QVariant>("row");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QVariant(row("2024-02-10", "USD", "12.5")) << true;
        QTest::newRow("tiny") << QVariant(row("2024-02-10", "CDF", "0.0001")) << true;
        QTest::newRow("zero") << QVariant(row("2024-02-10", "USD", "0", 0)) << true;
        QTest::newRow("leap day") << QVariant(row("2024-02-29", "USD", "1")) << true;
        QTest::newRow("no such day") << QVariant(row("2025-02-29", "USD", "1")) << false;
        QTest::newRow("month 13") << QVariant(row("2025-13-01", "USD", "1")) << false;
        QTest::newRow("time in date") << QVariant(row("2024-02-10T00:00:00Z", "USD", "1")) << false;
        QTest::newRow("five decimals") << QVariant(row("2024-02-10", "USD", "12.50000")) << false;
        QTest::newRow("negative") << QVariant(row("2024-02-10", "USD", "-3")) << false;
        QTest::newRow("leading zero") << QVariant(row("2024-02-10", "USD", "012")) << false;
        QTest::newRow("comma") << QVariant(row("2024-02-10", "USD", "1,5")) << false;
        QTest::newRow("json number") << QVariant(row("2024-02-10", "USD", 12.5)) << false;
        QTest::newRow("trailing blank") << QVariant(row("2024-02-10", "USD", "12 ")) << false;
        QTest::newRow("euro") << QVariant(row("2024-02-10", "EUR", "12")) << false;
        QTest::newRow("lower case currency") << QVariant(row("2024-02-10", "usd", "12")) << false;
        QTest::newRow("negative count") << QVariant(row("2024-02-10", "USD", "12", -1)) << false;
        QTest::newRow("fractional count") << QVariant(row("2024-02-10", "USD", "12", 2.5)) << false;
        QTest::newRow("count as text") << QVariant(row("2024-02-10", "USD", "12", "3")) << false;
        QTest::newRow("not an object") << QVariant(QStringLiteral("2024-02-10")) << false;
    }
    void rows()
    {
        QFETCH(QVariant, row);
        QFETCH(bool, accepted);
        QCOMPARE(read(row).has_value(), accepted);
        // Inside a valid period a rejected row is announced, never drawn.
        const Reading reading = readActivity(activity({row}, "2024-01-01", "2025-12-31"));
        QVERIFY(reading.valid);
        QCOMPARE(reading.observations.size(), accepted ? 1 : 0);
        QCOMPARE(reading.incomplete, !accepted);
    }

    void periodAndRepeatedDates()
    {
        // `to` before `from`, missing bounds, rows that are not a list.
        QVERIFY(!readActivity(activity({}, "2024-03-02", "2024-03-01")).valid);
        QVERIFY(readActivity(activity({}, "2024-03-01", "2024-03-01")).valid);
        QVERIFY(!readActivity(QVariantMap{{"from", "2024-03-01"}, {"to", "2024-03-05"}}).valid);
        QVERIFY(!readActivity(QVariantMap{{"from", "2024-03-01"}, {"rows", QVariantList{}}}).valid);
        QVERIFY(!readActivity({}).valid);

        // Out of the period, the second row of a date and currency: rejected;
        // the same date in the other currency stays; sorted by day.
        const Reading reading = readActivity(activity({row("2024-03-05", "USD", "5"), row("2024-02-01", "USD", "1"),
                                                       row("2024-03-05", "USD", "99"), row("2024-03-05", "CDF", "7"),
                                                       row("2024-04-01", "USD", "2"), row("2024-01-31", "CDF", "2")}));
        QVERIFY(reading.valid && reading.incomplete);
        QStringList seen;
        for (const Observation &o : reading.observations)
            seen << o.date + u' ' + o.currency + u' ' + o.volume;
        QCOMPARE(seen, (QStringList{"2024-02-01 USD 1", "2024-03-05 USD 5", "2024-03-05 CDF 7"}));
        QCOMPARE(reading.observations.first().day, QDateTime(QDate(2024, 2, 1), QTime(0, 0), Qt::UTC));
    }

    void axisLabels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("one") << 1.0 << "1";
        QTest::newRow("half") << 0.5 << "0,5";
        QTest::newRow("fraction") << 617.25 << "617,25";
        QTest::newRow("tiny") << 0.00001 << "0,00001";
        QTest::newRow("below five decimals") << 0.000001 << "0";
        QTest::newRow("thousand keeps its decimal") << 1000.0 << "1,0\u00A0k";
        QTest::newRow("thousands") << 1234.5 << "1,2\u00A0k";
        QTest::newRow("millions") << 2500000.0 << "2,5\u00A0M";
        QTest::newRow("billions") << 3.25e9 << "3,3\u00A0Md";
        QTest::newRow("just under a million") << 999999.0 << "1000,0\u00A0k";
    }
    void axisLabels()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(axisText(value), text);
    }

    void chartGeometry()
    {
        const QSizeF size(376, 140); // plot 300 × 124
        const qint64 dayMs = 86400000;
        // One observation: the horizontal middle.
        Geometry g = geometry({0}, {5}, size);
        QCOMPARE(g.points.size(), 1);
        QCOMPARE(g.points.first(), QPointF(68 + 150, 8));
        // All zero: the scale tops at 1, every point on the bottom line.
        g = geometry({0, dayMs}, {0, 0}, size);
        QCOMPARE(g.top, 1.0);
        QCOMPARE(g.points.at(0).y(), 8 + 124.0);
        QCOMPARE(g.points.at(1), QPointF(68 + 300, 8 + 124));
        // The 1st, 2nd and 10th: the second point a ninth of the way.
        g = geometry({0, dayMs, 9 * dayMs}, {3, 6, 6}, size);
        QCOMPARE(g.points.at(1).x(), 68 + 300.0 / 9);
        // Counts 3 and 6: the first at mid-height.
        QCOMPARE(g.points.at(0).y(), 8 + 62.0);
        // A canvas narrower than its gutters plots on zero width.
        g = geometry({0, dayMs}, {1, 2}, QSizeF(40, 10));
        QCOMPARE(g.points.at(1).x(), 68.0);
        QCOMPARE(g.points.at(0).y(), 8.0);
    }

    // The cards: USD then CDF, exact values listed, the chosen metric
    // surviving a new answer.
    void panel()
    {
        RootDailyActivityPanelState state;
        QVERIFY(!state.available());
        state.setActivity(activity({row("2024-02-10", "CDF", "2500000"), row("2024-02-11", "CDF", "12.5", 7),
                                    row("2025-02-29", "USD", "3")}));
        QVERIFY(state.available());
        QVERIFY(state.incomplete());
        QCOMPARE(state.periodText(), QStringLiteral("01/02/2024 – 31/03/2024 · Heure de Kinshasa (UTC+1)"));
        QVariantList series = state.series();
        QCOMPARE(texts(series, "currency"), (QStringList{"USD", "CDF"}));
        // Only a rejected row for USD: its data is unavailable, not absent.
        QCOMPARE(series.at(0).toMap().value("emptyText").toString(), QStringLiteral("Données USD indisponibles."));
        QVariantMap cdf = series.at(1).toMap();
        QCOMPARE(cdf.value("countText").toString(), QStringLiteral("2 journée(s) observée(s)"));
        QCOMPARE(cdf.value("accessibleName").toString(),
                 QStringLiteral("Volume CDF, 2 dates observées, du 10/02/2024 au 11/02/2024"));
        QCOMPARE(QString(texts(cdf.value("rows").toList(), "value").at(1)).remove(u' '), QStringLiteral("12,50CDF"));

        state.setMetric(2);
        cdf = state.series().at(1).toMap();
        QCOMPARE(texts(cdf.value("rows").toList(), "value"), (QStringList{"3", "7"}));
        QCOMPARE(cdf.value("metricLabel").toString(), QStringLiteral("Opérations"));
        // A new answer keeps the metric; without rejected rows the missing
        // currency has no observation.
        state.setActivity(activity({row("2024-02-10", "CDF", "4")}));
        QCOMPARE(state.metric(), 2);
        QVERIFY(!state.incomplete());
        QCOMPARE(state.series().at(0).toMap().value("emptyText").toString(),
                 QStringLiteral("Aucune observation USD sur cette période."));
        QCOMPARE(state.series().at(1).toMap().value("lastDate").toString(), QString());

        state.setActivity(activity({}, "2024-02-01", "2024-02-02"));
        QVERIFY(state.series().isEmpty());
        QCOMPARE(state.emptyText(), QStringLiteral("Aucune opération terminée observée sur cette période."));
        state.setActivity(activity({row("2024-02-01", "USD", "-1")}, "2024-02-01", "2024-02-02"));
        QCOMPARE(state.emptyText(), QStringLiteral("Observations journalières indisponibles."));
        state.setActivity(QVariantMap{{"from", "2024-02-02"}, {"to", "2024-02-01"}, {"rows", QVariantList{}}});
        QVERIFY(!state.available());
        QVERIFY(state.series().isEmpty());
    }

    void drawn_data() { addThemeAndWidthRows(); }
    void drawn()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *panel = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootDailyActivityPanel.qml")),
                                         {{QStringLiteral("dailyActivity"), month()}});
        QVERIFY2(panel, qPrintable(harness.warnings().join(u'\n')));
        auto *state = panel->property("panelState").value<RootDailyActivityPanelState *>();
        QVERIFY(state);
        state->toggleObservations(QStringLiteral("daily-observations-CDF-volume"));
        QVERIFY(harness.render(width, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        auto *usd = qobject_cast<RootDailyChart *>(QmlHarness::findNamed(panel, QStringLiteral("root-daily-chart-USD")));
        auto *cdf = qobject_cast<RootDailyChart *>(QmlHarness::findNamed(panel, QStringLiteral("root-daily-chart-CDF")));
        QVERIFY(usd && cdf);
        QCOMPARE(usd->height(), 140.0);
        QCOMPARE(usd->points().size(), 29);
        QCOMPARE(cdf->axisLabels(), (QStringList{QStringLiteral("5,2\u00A0M"), QStringLiteral("2,6\u00A0M"), QStringLiteral("0")}));
        // The gap is a wider step, not a point at zero.
        const QVariantList points = usd->points();
        const double step = points.at(1).toPointF().x() - points.at(0).toPointF().x();
        QVERIFY(qAbs(points.at(12).toPointF().x() - points.at(11).toPointF().x() - 2 * step) < 0.01);
        QVERIFY(QmlHarness::findNamed(panel, QStringLiteral("root-daily-metric-fees")));
        // A card's title keeps the metric's whole name beside its currency.
        for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
            QQuickItem *title = QmlHarness::findNamed(panel, QStringLiteral("root-daily-title-") + currency);
            QVERIFY(title);
            QCOMPARE(title->property("text").toString(), QStringLiteral("Volume ·"));
            QVERIFY2(title->width() >= title->implicitWidth(), qPrintable(currency));
        }
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-daily-activity-") + tag).isEmpty());

        state->setMetric(2);
        QVERIFY(harness.render(width, 1400));
        // The cards are drawn anew for the new metric.
        usd = qobject_cast<RootDailyChart *>(QmlHarness::findNamed(panel, QStringLiteral("root-daily-chart-USD")));
        QVERIFY(usd);
        QCOMPARE(usd->axisLabels(), (QStringList{"8", "4", "0"}));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-daily-activity-operations-") + tag).isEmpty());

        // One currency with a rejected row, a single date.
        state->setActivity(activity({row("2024-02-10", "CDF", "2500000"), row("2024-02-31", "USD", "1")}));
        QVERIFY(harness.render(width, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(panel, QStringLiteral("root-daily-incomplete"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-daily-activity-single-") + tag).isEmpty());
        state->setActivity({});
        QVERIFY(harness.render(width, 400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(panel, QStringLiteral("root-daily-unavailable"))->isVisible());
    }
};

QTEST_MAIN(TestRootDailyActivity)
#include "tst_root_daily_activity.moc"
