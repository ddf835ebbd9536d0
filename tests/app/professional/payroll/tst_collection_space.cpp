// The collection space over the fake wallet service: the dashboard read
// through the organizations holder for "org/1" (one encoded segment), its
// reading rules and limits, never another organization's dashboard, the
// copy forgotten at a reset; then the page offscreen in light and dark.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/organizations/organization_provider.h"
#include "professional/payroll/organization_collection_space_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// The id "org/1" holds a slash that would split the path in two, so it must travel as org%2F1. The
// fake service answers on this encoded path, and a request with a bare slash would miss the
// handler.
const QByteArray dashboardPath = "/v1/organizations/org%2F1/collection-dashboard";
const QByteArray otherPath = "/v1/organizations/org-2/collection-dashboard";

// Builds n rows counted from 1, so the numbers in the rows match their position: 13 payers run
// from P-1 to P-13.
QJsonArray numbered(int n, const std::function<QJsonObject(int)> &row)
{
    QJsonArray out;
    for (int i = 1; i <= n; ++i)
        out.append(row(i));
    return out;
}

// Mixes good rows with missing keys, nulls, blanks and wrong types, so that one answer exercises
// the fallback of every panel. The checks in panels() are tied to these values and their order, so
// a change here has to be followed there.
QJsonObject schoolDashboard()
{
    return QJsonObject{
        {"organization", QJsonObject{{"name", "École Lumière"}, {"organization_type", "school"}, {"status", "active"}}},
        {"qr", QJsonObject{{"payload", "ZORVANE:INSTITUTION:org/1"}, {"account_number", "001000000003001"}}},
        {"summary", QJsonArray{QJsonObject{{"currency", "USD"}, {"completed_volume", "1500"}, {"payments_count", 3}},
                               QJsonObject{{"completed_volume", "pas un nombre"}}, "pas un objet"}},
        {"definitions", QJsonArray{QJsonObject{{"title", "Minerval"}, {"payment_category", "tuition"},
                                               {"fixed_amount", "150"}, {"currency", "CDF"}},
                                   QJsonObject{{"title", "Don"}, {"fixed_amount", QJsonValue::Null}, {"min_amount", 5}},
                                   QJsonObject{}}},
        {"payers", numbered(13, [](int i) {
             // No payment count, last date or currency, so the row shows the defaults. There are
             // 13 rows because the panel stops at 12.
             return QJsonObject{{"payer_key", QStringLiteral("P-%1").arg(i)}, {"total_paid", "12.345"}};
         })},
        {"recent_payments",
         QJsonArray{QJsonObject{{"definition_title", "Minerval"}, {"status", "completed"}, {"payer_first_name", " Amani "},
                                {"payer_last_name", "Mukendi"}, {"receipt_number", "R-1"}, {"amount", 150}, {"currency", "CDF"}},
                    QJsonObject{{"payer_first_name", ""}, {"payer_last_name", " "}, {"student_name", " "},
                                {"payer_phone", "+243810000001"}},
                    QJsonObject{{"student_name", QJsonValue::Null}, {"payer_phone", "+243810000002"}}}},
        {"reports", QJsonObject{{"by_definition", QJsonArray{QJsonObject{{"title", "Minerval"}, {"payments_count", 2},
                                                                         {"total_amount", "300"}}}},
                                {"by_day", numbered(7, [](int i) {
                                     // The zero before the number is fixed text, so this gives a
                                     // valid date for days 1 to 9; seven are built to go past the
                                     // limit of six.
                                     return QJsonObject{{"payment_date", QStringLiteral("2026-12-0%1").arg(i)},
                                                        {"total_amount", "1"}};
                                 })}}}};
}

// Gives an empty map for an index past the end, so a list that is too short fails a comparison
// instead of stopping the whole run.
QVariantMap rowAt(const QVariantList &rows, int i)
{
    return i < rows.size() ? rows.at(i).toMap() : QVariantMap();
}

// An unlocked session, the organizations holder on its client, and answers for two organizations.
// Pages made by page() work on the raw holder pointer, so a test must let go of them before the
// fixture; declaring the page after the fixture does this.
struct CollectionFixture {
    CollectionFixture()
    {
        started = session.startUnlocked(QStringLiteral("user-7"));
        session.service.on("GET", dashboardPath, FakeResponse::json(schoolDashboard()));
        session.service.on("GET", otherPath,
                           FakeResponse::json({{"organization", QJsonObject{{"name", "Autre organisation"}}}}));
        holder = std::make_unique<OrganizationProvider>(session.client);
    }

    std::unique_ptr<OrganizationCollectionSpaceScreenState> page(const QString &id = QStringLiteral("org/1"))
    {
        auto state = std::make_unique<OrganizationCollectionSpaceScreenState>(holder.get());
        // Setting the organization is enough to start the read: panels() gets its dashboard
        // without calling load().
        state->setOrgId(id);
        return state;
    }

    bool idle(const OrganizationCollectionSpaceScreenState &state)
    {
        return QTest::qWaitFor([&] { return !state.loading() && session.service.requests().size() > 0; }, zorvane::testing::waitBudget(10000))
            && QTest::qWaitFor([&] { return !holder->isLoading(); }, zorvane::testing::waitBudget(10000));
    }

    // Declared before holder, which is built on this session's client and so has to be destroyed
    // first.
    SessionHolderFixture session;
    std::unique_ptr<OrganizationProvider> holder;
    bool started = false;
};

} // namespace

class TestCollectionSpace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every panel's rows from one dashboard with missing, blank, null and
    // malformed values.
    void panels()
    {
        CollectionFixture f;
        QVERIFY(f.started);
        auto page = f.page();
        QVERIFY(QTest::qWaitFor([&] { return page->hasDashboard(); }, zorvane::testing::waitBudget(10000)));
        // One page opened on one organization costs exactly one request.
        QCOMPARE(f.session.service.countOf("GET", dashboardPath), 1);

        QCOMPARE(page->organizationName(), QStringLiteral("École Lumière"));
        QCOMPARE(page->organizationLine(), QStringLiteral("school - active"));
        QCOMPARE(page->qrAccount(), QStringLiteral("001000000003001"));

        const QVariantList summary = page->summary();
        // Three entries come in and two remain: the plain string is dropped, while the object with
        // an unreadable amount is kept.
        QCOMPARE(summary.size(), 2);
        QCOMPARE(rowAt(summary, 0).value("value").toString(), QStringLiteral("1500.00 / 3 paiements"));
        QCOMPARE(rowAt(summary, 1).value("label").toString(), QStringLiteral("USD"));
        // The unreadable volume counts as 0.00 and the missing payment count as 0; the row above
        // shows that a missing currency becomes USD.
        QCOMPARE(rowAt(summary, 1).value("value").toString(), QStringLiteral("0.00 / 0 paiements"));

        const QVariantList definitions = page->definitions();
        QCOMPARE(rowAt(definitions, 0).value("amount").toString(), QStringLiteral("150.00 CDF"));
        // A null fixed_amount is treated as no fixed amount, so the minimum of 5 is shown with
        // "min" in front.
        QCOMPARE(rowAt(definitions, 1).value("amount").toString(), QStringLiteral("min 5.00 USD"));
        // This definition is an empty object, so its title, subtitle and amount are all defaults.
        QCOMPARE(rowAt(definitions, 2).value("title").toString(), QStringLiteral("Paiement"));
        QCOMPARE(rowAt(definitions, 2).value("subtitle").toString(), QStringLiteral("other"));
        QCOMPARE(rowAt(definitions, 2).value("amount").toString(), QStringLiteral("min 0.00 USD"));

        const QVariantList payers = page->payers();
        // The first 12 of the 13 payers are kept in the order received, so the last row is P-12.
        QCOMPARE(payers.size(), 12);
        QCOMPARE(rowAt(payers, 11).value("title").toString(), QStringLiteral("P-12"));
        QCOMPARE(rowAt(payers, 0).value("subtitle").toString(), QStringLiteral("0 paiements - dernier -"));
        // The text "12.345" is rounded to two decimals and gives 12.35.
        QCOMPARE(rowAt(payers, 0).value("amount").toString(), QStringLiteral("12.35 USD"));

        const QVariantList payments = page->payments();
        QCOMPARE(rowAt(payments, 0).value("title").toString(), QStringLiteral("Minerval - completed"));
        // The first name arrives as " Amani " and is trimmed before it is joined to the last name.
        QCOMPARE(rowAt(payments, 0).value("subtitle").toString(), QStringLiteral("Amani Mukendi - recu R-1"));
        QCOMPARE(rowAt(payments, 0).value("amount").toString(), QStringLiteral("150.00 CDF"));
        // A present but blank student name wins over the phone.
        QCOMPARE(rowAt(payments, 1).value("subtitle").toString(), QStringLiteral("Payeur - recu -"));
        // A null one does not count as present.
        QCOMPARE(rowAt(payments, 2).value("subtitle").toString(), QStringLiteral("+243810000002 - recu -"));

        const QVariantList reports = page->reports();
        // One row by definition, then six of the seven days. Index 6 is therefore the sixth day,
        // 2026-12-06, and the seventh is cut.
        QCOMPARE(reports.size(), 1 + 6);
        QCOMPARE(rowAt(reports, 0).value("subtitle").toString(), QStringLiteral("2 paiements"));
        QCOMPARE(rowAt(reports, 6).value("title").toString(), QStringLiteral("2026-12-06"));
    }

    // The page never shows what the holder read for another organization,
    // and keeps its own copy when a later read fails.
    void ownDashboardOnly()
    {
        CollectionFixture f;
        QVERIFY(f.started);
        // Takes the place of the fixture's good answer, so the page's first read of its own
        // organization fails.
        f.session.service.on("GET", dashboardPath, FakeResponse::json(500, {{"error", "Panne"}}));
        // A QCoro task starts running at the call, so it needs no await here; the wait on the next
        // line sees its result.
        QCoro::Task<void> other = f.holder->loadCollectionDashboard(QStringLiteral("org-2"));
        QVERIFY(QTest::qWaitFor([&] { return f.holder->collectionDashboard().has_value(); }, zorvane::testing::waitBudget(10000)));

        auto page = f.page();
        // loading() is also false before a read begins, so the request count is what shows that
        // the failed read has taken place.
        QVERIFY(QTest::qWaitFor([&] { return f.session.service.countOf("GET", dashboardPath) == 1 && !page->loading(); }, zorvane::testing::waitBudget(10000)));
        // The holder still has the dashboard of org-2, which makes the next check meaningful: the
        // page must not show it as its own.
        QVERIFY(f.holder->collectionDashboard().has_value());
        QVERIFY(!page->hasDashboard());
        QVERIFY(!page->errorText().isEmpty());
        // The name shown when the page has no dashboard.
        QCOMPARE(page->organizationName(), QStringLiteral("Organisation"));

        f.session.service.on("GET", dashboardPath, FakeResponse::json(schoolDashboard()));
        page->load();
        QVERIFY(QTest::qWaitFor([&] { return page->hasDashboard(); }, zorvane::testing::waitBudget(10000)));
        // A good read clears the error left by the failed one.
        QVERIFY(page->errorText().isEmpty());

        // Another page reads another organization: this one keeps its own.
        QCoro::Task<void> again = f.holder->loadCollectionDashboard(QStringLiteral("org-2"));
        // The first read of org-2 was at the top of this test, so the second request marks the end
        // of this one.
        QVERIFY(QTest::qWaitFor([&] { return f.session.service.countOf("GET", otherPath) == 2 && !f.holder->isLoading(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(page->organizationName(), QStringLiteral("École Lumière"));

        // A failed read shows the error above the page's last dashboard.
        f.session.service.on("GET", dashboardPath, FakeResponse::json(500, {{"error", "Panne"}}));
        page->load();
        QVERIFY(QTest::qWaitFor([&] { return !page->errorText().isEmpty() && !page->loading(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(page->organizationName(), QStringLiteral("École Lumière"));

        // A reset forgets it; the current page reads again.
        f.session.service.on("GET", dashboardPath, FakeResponse::json(schoolDashboard()));
        // Taken just before the reset, so the last check can ask for exactly one more request.
        const int before = f.session.service.countOf("GET", dashboardPath);
        f.holder->reset();
        // Checked before the event loop runs again: the page must drop its copy within reset()
        // itself and not when the new answer arrives.
        QVERIFY(!page->hasDashboard());
        QVERIFY(QTest::qWaitFor([&] { return page->hasDashboard(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(f.session.service.countOf("GET", dashboardPath), before + 1);
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("empty");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light-empty") << false << true;
        QTest::newRow("dark-empty") << true << true;
    }
    // Runs the real QML page over the same fake answers, once for each theme with a full and with
    // an almost empty dashboard.
    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, empty);
        CollectionFixture f;
        QVERIFY(f.started);
        // The answer has to be in place before the page is loaded, because loading it starts the
        // read. A payload of one blank must count as no QR code, and a summary that is a string
        // must count as no rows.
        if (empty)
            f.session.service.on("GET", dashboardPath,
                                 FakeResponse::json({{"qr", QJsonObject{{"payload", " "}}}, {"summary", "pas une liste"}}));
        WalletApp app(nullptr, &f.session.client);
        // The app gets the fixture's own auth object and holder, so the page reads through the
        // session prepared above. The fixture is declared first and outlives the app that points
        // to them.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::organizations, [&f](WalletApp &) -> QObject * { return f.holder.get(); });

        // Declared after the app, so the QML engine and its page are gone before the holders they
        // use.
        QmlHarness harness;
        // Set before the page is loaded, so that it is created in the theme under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payroll/OrganizationCollectionSpaceScreen.qml")),
                                        {{QStringLiteral("orgId"), QStringLiteral("org/1")}});
        // On a failed load the message carries the QML warnings, which name the cause.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationCollectionSpaceScreenState *>();
        QVERIFY(state);
        QVERIFY(QTest::qWaitFor([&] { return state->hasDashboard(); }, zorvane::testing::waitBudget(10000)));
        // The full dashboard needs a much taller view than the empty one for its rows to fit in
        // the picture.
        QVERIFY(harness.render(440, empty ? 1100 : 2600));
        // Placed after the render, so warnings raised while drawing count as well as those raised
        // while loading.
        QML_VERIFY_NO_WARNINGS(harness);
        // The code and the icon take each other's place: a usable payload shows the code, a blank
        // one the icon.
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("collection-space-qr-code"))->isVisible(), !empty);
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("collection-space-qr-icon"))->isVisible(), empty);
        // Gives each of the four rows its own picture, for example collection-space-empty-dark, so
        // that none overwrites another.
        const QString name = QStringLiteral("collection-space") + (empty ? QStringLiteral("-empty") : QString())
                             + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
    }
};

QTEST_MAIN(TestCollectionSpace)
#include "tst_collection_space.moc"
