// The admin pages offscreen in light and dark: the dashboard with its tools,
// counters and recent users, the users list with its role sheet, the
// confirmation and the information sheet, the identity review with an open
// dossier and the rejection reason; no QML warning, screenshots under the
// build folder.

#include "admin_fixture.h"

#include "operators/admin/admin_agencies_screen_state.h"
#include "operators/admin/admin_banks_screen_state.h"
#include "operators/admin/admin_billing_screen_state.h"
#include "operators/admin/admin_dashboard_screen_state.h"
#include "operators/admin/admin_kyc_screen_state.h"
#include "operators/admin/admin_page_controller.h"
#include "operators/admin/admin_prompt.h"
#include "operators/admin/admin_transactions_screen_state.h"
#include "operators/admin/admin_users_screen_state.h"

#include "platform/preferences_store.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QAccessible>
#include <QImage>
#include <QQuickWindow>
#include <QSet>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace AdminFixture;

// Loads the admin QML pages one after another in a harness, over canned answers of a fake wallet
// service, and drives each through the object held in its screenState property. The two tests
// repeat one path: register the answers, hand the fixture's holders to a WalletApp, load a page,
// wait for its data, render it, check it and save a screenshot, then clear it for the next one.
// Answers must be registered before the page is loaded, because no explicit load call follows and
// the waits rely on reads that the page starts itself. Both tests run once in light and once in
// dark, and the suffix keeps their screenshots apart.
class TestAdminQml : public QObject
{
    Q_OBJECT

    // How many entries under `page` a reader is told are open ("Développé")
    // or closed ("Réduit").
    static int entriesTold(QQuickItem *item, const QString &state)
    {
        // Through the items drawn (a list's rows need not be its page's
        // QObject children).
        if (!item || !item->isVisible())
            return 0;
        // The query can give null for an item that has no accessible interface, so the pointer is
        // tested before the description is read. The comparison is exact: a description with more
        // words than the state alone counts as 0.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(item);
        int count = reader && reader->text(QAccessible::Description) == state ? 1 : 0;
        // The search goes on below an item that matched, so a nested entry is counted on its own.
        // A hidden item has already returned 0, which leaves out its whole branch.
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            count += entriesTold(child, state);
        return count;
    }
    // The French words must equal what the pages give as accessible description. If the wording
    // changes there, this count falls to 0 and the tests fail, although the rows may still open.
    static int openEntries(QQuickItem *page) { return entriesTold(page, QStringLiteral("Développé")); }
    static int closedEntries(QQuickItem *page) { return entriesTold(page, QStringLiteral("Réduit")); }

    // The controls under `item` that draw the style's press ripple, which
    // the software renderer (machines without a graphics device) leaves as
    // a grey band at the window's top: every admin control draws its own.
    static QStringList ripplesUnder(QQuickItem *item)
    {
        // Walks the visible item tree and returns one text for each ripple found, so a failing
        // check can name the controls at fault instead of giving only a number.
        QStringList found;
        if (!item || !item->isVisible())
            return found;
        // inherits() compares class names through the meta-object, so the private type of the
        // Material style need not be included here, and types derived from it match as well.
        if (item->inherits("QQuickMaterialRipple")) {
            // Climbs the QObject parents, not the visual ones, to the nearest object with a name.
            // A ripple whose nearest named ancestor is admin-user-role is reported as
            // "admin-user-role/" and the class of its visual parent; with no named ancestor the
            // first part is "?".
            QObject *owner = item;
            while (owner && owner->objectName().isEmpty())
                owner = owner->parent();
            found << (owner ? owner->objectName() : QStringLiteral("?")) + u'/'
                    + QString::fromLatin1(item->parentItem() ? item->parentItem()->metaObject()->className() : "");
        }
        for (QQuickItem *child : item->childItems())
            found << ripplesUnder(child);
        return found;
    }
    // The colours of the right border of the dialog card named `name`,
    // from below its top corner to above its bottom one: a single colour
    // when nothing is drawn over the border (the style's title band drew
    // the card's top without it: a seam at the card's right edge).
    static QSet<QRgb> rightEdgeColours(QmlHarness &harness, const QString &name)
    {
        // Stays empty when no visible card has the name, or when the card is too short to sample.
        // The macro below asks for exactly one colour, so a missing card fails the test instead of
        // passing unseen.
        QSet<QRgb> colours;
        QQuickItem *card = nullptr;
        // A std::function rather than a plain lambda, because the body calls itself by name. The
        // first visible match in depth-first order wins, and once card is set the remaining calls
        // return at once.
        const std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
            if (card || !item->isVisible())
                return;
            if (item->objectName() == name)
                card = item;
            for (QQuickItem *child : item->childItems())
                find(child);
        };
        // Starts at the window's content item and not at the page: an open dialog is drawn in the
        // window's overlay, outside the page's own item tree.
        find(harness.window().contentItem());
        if (!card)
            return colours;
        // The card's scene rectangle is used directly as pixel positions in the grabbed image,
        // which holds as long as the window has a device pixel ratio of 1.
        const QRectF shown = QmlHarness::sceneRect(card);
        const QImage image = harness.window().grabWindow();
        // QRectF::right() is x plus width, one past the last column drawn: a card ending at 420 is
        // sampled at x = 419.
        const int x = qRound(shown.right()) - 1;
        // Twenty pixels are left out at both ends to keep the corners away from the sample. A card
        // from 100 to 400 is read on rows 120 to 379; one of 40 pixels or less gives no row at
        // all.
        for (int y = qRound(shown.top()) + 20; y < qRound(shown.bottom()) - 20; ++y)
            colours.insert(image.pixel(x, y));
        return colours;
    }
// A macro and not a function, because QVERIFY2 returns from the function it stands in: here that
// has to be the test itself, or the test would run on after the failure. The name must be a string
// literal, as QStringLiteral accepts nothing else.
#define VERIFY_EVEN_EDGE(harness, name)                                                                    \
    do {                                                                                                 \
        const QSet<QRgb> edge__ = rightEdgeColours((harness), QStringLiteral(name));                     \
        QVERIFY2(edge__.size() == 1, qPrintable(QStringLiteral(name) + QStringLiteral(": %1 colours on the right edge").arg(edge__.size()))); \
    } while (false)
// Looks through the whole window, so the ripples of an open sheet or dialog are found along with
// those of the page. Only visible items are walked, hence its place after the render of the state
// to be checked.
#define VERIFY_NO_RIPPLE(harness)                                                                          \
    do {                                                                                                 \
        const QStringList ripples__ = ripplesUnder((harness).window().contentItem());                    \
        QVERIFY2(ripples__.isEmpty(), qPrintable(ripples__.join(u'\n')));                                 \
    } while (false)

    // The factories capture the fixture by reference and hand out raw pointers that it keeps
    // owning. The fixture must therefore outlive the app: the tests declare it first, so it is
    // destroyed last.
    static void provide(WalletApp &app, Fixture &f)
    {
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::admin, [&f](WalletApp &) -> QObject * { return f.admin.get(); });
        app.provide(HolderSlot::adminPermissions, [&f](WalletApp &) -> QObject * { return f.permissions.get(); });
    }

    // Registers the answers shared by both tests. The row counts are tied to the waits in pages():
    // six users, two agencies, two operations and two dossiers. Only reads are answered here, so a
    // flow that would write has to be dismissed before it sends.
    static void serve(Fixture &f)
    {
        QJsonArray users;
        // User 4 alone is a bank administrator, which is why the role texts checked in pages()
        // differ at index 3. The total of 64 exceeds the six rows sent; the list's count is
        // expected to be 6, the rows received.
        for (int i = 1; i <= 6; ++i)
            users.append(user(i, i == 4 ? QStringLiteral("bank_admin") : QStringLiteral("individual")));
        f.service().on("GET", "/v1/admin/users", FakeResponse::json({{"users", users}, {"total", 64}}));
        f.service().on("GET", "/v1/admin/dashboard",
                       FakeResponse::json({{"stats", QJsonObject{{"users", 64}, {"banks", 2}, {"agencies", 5},
                                                                 {"bank_staff", 3}, {"withdrawal_tickets", 12},
                                                                 {"financial_operations", 240}}},
                                           {"recent_users", users}}));
        f.service().on("GET", "/v1/admin/permissions", FakeResponse::json({{"permissions", QJsonObject{}}}));
        // The two agencies carry different optional fields: the first has an owner, locations,
        // staff and a cash volume, the second a bank, routes and a transfer volume. The check for
        // QML warnings thus covers rows with either set missing.
        f.service().on("GET", "/v1/admin/agencies",
                       FakeResponse::json({{"agencies",
                                            QJsonArray{QJsonObject{{"agency_id", "c4b1"}, {"agency_name", "Cabine Kintambo"},
                                                                   {"agency_type", "cabine"}, {"status", "pending_deposit"},
                                                                   {"owner_email", "amani@demo.zorvane.cd"},
                                                                   {"location_count", 1}, {"staff_count", 2},
                                                                   {"cash_volume", "350.0000"}},
                                                       QJsonObject{{"agency_id", "a9e1"}, {"agency_name", "Agence Gombe"},
                                                                   {"agency_type", "agency"}, {"status", "active"},
                                                                   {"bank_name", "Rawbank"}, {"route_count", 2},
                                                                   {"transfer_volume", "2500.0000"}}}},
                                           {"total", 2}}));
        // The second operation has no fee, user or date, so the page is also drawn with these
        // absent. Amounts are sent as text, with and without decimals.
        f.service().on("GET", "/v1/admin/transactions",
                       FakeResponse::json({{"transactions",
                                            QJsonArray{QJsonObject{{"operation_id", "op-1"}, {"operation_type", "transfer"},
                                                                   {"status", "completed"}, {"amount", "250.0000"},
                                                                   {"fee_amount", "2.5000"}, {"currency", "USD"},
                                                                   {"user_email", "amani@demo.zorvane.cd"},
                                                                   {"created_at", "2026-12-16T08:00:00Z"}},
                                                       QJsonObject{{"operation_id", "op-2"}, {"operation_type", "exchange"},
                                                                   {"status", "pending"}, {"amount", "50000"},
                                                                   {"currency", "CDF"}}}},
                                           {"summary", QJsonArray{QJsonObject{{"currency", "USD"}, {"status", "completed"},
                                                                              {"volume", "250.0000"}, {"fees", "2.5000"}}}}}));
        f.service().on("GET", "/v1/admin/kyc",
                       FakeResponse::json({{"items", QJsonArray{dossier("d-1", "submitted"), dossier("d-2", "rejected")}}}));
    }

private Q_SLOTS:
    // Test mode moves the standard paths to a separate location, so a run does not touch the
    // settings and data of whoever starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pages_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Takes five pages through one harness. A screen state pointer is read from its page after
    // each load and is not used again after harness.clear(), since it comes from the page just
    // removed.
    void pages()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        Fixture f;
        QVERIFY(f.started);
        serve(f);
        MemoryPreferencesStore prefs;
        // Declared after the fixture and before the harness. Destruction runs the other way round,
        // so the QML engine goes first, while the app and the objects it hands out still exist.
        WalletApp app(nullptr, &f.session.client);
        provide(app, f);

        QmlHarness harness;
        // The mode is set before the first page is loaded, so the pages are created in the theme
        // they are photographed in and no switch happens between load and render.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);

        QQuickItem *home = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Admin/AdminDashboardScreen.qml")));
        QVERIFY2(home, qPrintable(harness.warnings().join(u'\n')));
        auto *dashboard = home->property("screenState").value<AdminDashboardScreenState *>();
        QVERIFY(dashboard);
        // Without this wait the screenshot could show the dashboard before its answer has come.
        // The same reason holds for the count waited for after each later load.
        QTRY_VERIFY(f.admin->hasStats());
        QVERIFY(harness.render(900, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-dashboard") + suffix).isEmpty());
        harness.clear();

        QQuickItem *usersPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Admin/AdminUsersScreen.qml")));
        QVERIFY2(usersPage, qPrintable(harness.warnings().join(u'\n')));
        auto *users = usersPage->property("screenState").value<AdminUsersScreenState *>();
        QVERIFY(users);
        QTRY_COMPARE(users->list()->count(), 6);
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-users") + suffix).isEmpty());
        // Each role button shows the card's label, and tells a screen reader
        // whose role it is, in words (capitals are spelt out letter by letter).
        QList<QQuickItem *> roleButtons;
        // This walk also enters hidden branches, unlike the ripple search. isVisible() tells
        // whether the item is effectively shown, so a button inside a hidden parent is still left
        // out.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == u"admin-user-role" && item->isVisible())
                roleButtons.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        // The buttons are collected in tree order, and the checks below expect it to match the
        // order of the users served: index 0 is user 1, index 3 is user 4, the bank administrator.
        collect(usersPage);
        QCOMPARE(roleButtons.size(), 6);
        QStringList shownRoles;
        QStringList readRoles;
        for (QQuickItem *button : std::as_const(roleButtons)) {
            shownRoles << button->property("text").toString();
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(button);
            QVERIFY(reader);
            readRoles << reader->text(QAccessible::Name);
        }
        QCOMPARE(shownRoles, (QStringList{"CLIENT", "CLIENT", "CLIENT", "ADMIN BANQUE", "CLIENT", "CLIENT"}));
        QCOMPARE(readRoles.at(0), QStringLiteral("Rôle de Bintou Kalala 1 : Client"));
        QCOMPARE(readRoles.at(3), QStringLiteral("Rôle de Bintou Kalala 4 : Admin banque"));

        const QString first = user(1).value("user_id").toString();
        // Opens the role sheet for user 1, an individual. Choosing "admin" afterwards is a real
        // change and so leads on to the confirmation; the current role would end the flow without
        // one.
        users->changeRole(first);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-users-role-sheet") + suffix).isEmpty());
        users->roleSheet()->accept(QStringLiteral("admin"));
        QTRY_VERIFY(users->confirmation()->isOpen());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-users-confirm") + suffix).isEmpty());
        VERIFY_EVEN_EDGE(harness, "admin-confirm-background");
        // Ends the flow without sending, as no answer is registered for a role change. The row
        // stays busy until the flow is over, and the wait keeps the information sheet from opening
        // in the middle of it.
        users->confirmation()->dismiss();
        QTRY_VERIFY(!users->rows().at(0).toMap().value("busy").toBool());
        users->openInformation(first);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-users-info") + suffix).isEmpty());
        users->closeInformation();
        harness.clear();

        QQuickItem *kycPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Admin/AdminKycScreen.qml")));
        QVERIFY2(kycPage, qPrintable(harness.warnings().join(u'\n')));
        auto *kyc = kycPage->property("screenState").value<AdminKycScreenState *>();
        QVERIFY(kyc);
        QTRY_COMPARE(kyc->list()->count(), 2);
        // Opens d-1 and leaves d-2 as it is, which gives the one open and one closed entry counted
        // below.
        kyc->toggle(QStringLiteral("d-1"));
        QVERIFY(harness.render(440, 1100));
        // A row that opens in place tells a reader whether it is open (its
        // rows drawn once the page is).
        QTRY_COMPARE(openEntries(kycPage), 1);
        QCOMPARE(closedEntries(kycPage), 1);
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-kyc") + suffix).isEmpty());
        // A rejection passes through two dialogs: the confirmation has to be accepted before the
        // reason dialog opens.
        kyc->decide(QStringLiteral("d-1"), QStringLiteral("rejected"));
        kyc->confirmation()->accept();
        QTRY_VERIFY(kyc->reasonDialog()->isOpen());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-kyc-reason") + suffix).isEmpty());
        VERIFY_EVEN_EDGE(harness, "admin-dialog-background");
        // "Rejeter" with no reason: said under the reason's field, the dialog open.
        {
            // The dialog's items are drawn in the overlay but remain QObject descendants of the
            // page, so findChildren() reaches them where a walk over the page's childItems() would
            // not.
            QQuickItem *reject = nullptr;
            for (QQuickItem *item : kycPage->findChildren<QQuickItem *>())
                if (item->objectName() == u"admin-kyc-reason-reject" && item->isVisible())
                    reject = item;
            QVERIFY(reject);
            // Invoking the signal by name runs the button's handler without a mouse position. The
            // call returns false if the item has no such signal, which fails the test here.
            QVERIFY(QMetaObject::invokeMethod(reject, "clicked"));
            QTRY_COMPARE(kyc->reasonDialog()->error(), AdminKycScreenState::reasonRequiredText);
            QVERIFY(kyc->reasonDialog()->isOpen());
            QQuickItem *field = nullptr;
            for (QQuickItem *item : kycPage->findChildren<QQuickItem *>())
                if (item->objectName() == u"admin-kyc-reason")
                    field = item;
            QVERIFY(field);
            QCOMPARE(field->property("errorText").toString(), AdminKycScreenState::reasonRequiredText);
            QVERIFY(harness.render(440, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-kyc-reason-required") + suffix).isEmpty());
            // Writing the text stands for typing. The error must be gone as soon as the property
            // is set, so it is checked without a wait.
            field->setProperty("text", QStringLiteral("Photo floue"));
            QVERIFY(kyc->reasonDialog()->error().isEmpty());
        }
        // The decision must have ended before the page is cleared; otherwise it would still be
        // pending when the objects it works with are removed.
        kyc->reasonDialog()->dismiss();
        QTRY_VERIFY(!kyc->isBusy(QStringLiteral("d-1")));
        harness.clear();

        QQuickItem *agenciesPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Admin/AdminAgenciesScreen.qml")));
        QVERIFY2(agenciesPage, qPrintable(harness.warnings().join(u'\n')));
        auto *agencies = agenciesPage->property("screenState").value<AdminAgenciesScreenState *>();
        QVERIFY(agencies);
        QTRY_COMPARE(agencies->list()->count(), 2);
        agencies->toggle(QStringLiteral("c4b1"));
        QVERIFY(harness.render(440, 1300));
        QTRY_COMPARE(openEntries(agenciesPage), 1);
        QCOMPARE(closedEntries(agenciesPage), 1);
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-agencies") + suffix).isEmpty());
        // Opens the status sheet only for its picture. It is dismissed afterwards, because serve()
        // has no answer for a status change.
        agencies->changeStatus(QStringLiteral("c4b1"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-agencies-status") + suffix).isEmpty());
        agencies->statusSheet()->dismiss();
        harness.clear();

        QQuickItem *operationsPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Admin/AdminTransactionsScreen.qml")));
        QVERIFY2(operationsPage, qPrintable(harness.warnings().join(u'\n')));
        auto *operations = operationsPage->property("screenState").value<AdminTransactionsScreenState *>();
        QVERIFY(operations);
        QTRY_COMPARE(operations->list()->count(), 2);
        operations->toggle(QStringLiteral("op-1"));
        auto *summary = harness.findNamed(operationsPage, QStringLiteral("admin-transactions-summary"));
        QVERIFY(summary);
        summary->setProperty("open", true);
        QVERIFY(harness.render(440, 1300));
        // The summary and the operation opened, the other operation closed.
        QTRY_COMPARE(openEntries(operationsPage), 2);
        QCOMPARE(closedEntries(operationsPage), 1);
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-transactions") + suffix).isEmpty());
        harness.clear();
    }

    // Qt Test pairs a data function with its test by the _data suffix, so reusing the rows takes
    // this small forwarder.
    void billingAndBanks_data() { pages_data(); }
    void billingAndBanks()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        Fixture f(QStringLiteral("superadmin"));
        QVERIFY(f.started);
        serve(f);
        // Builds a fee rule from the five values that differ and keeps the rest equal. The three
        // shares add up to 100 (60, 25 and 15). The second rule below is inactive with a rate of
        // 0, so both states are drawn.
        const auto feeRule = [](const char *id, const char *type, const char *currency, double rate, bool active) {
            return QJsonObject{{"fee_rule_id", id}, {"operation_type", type}, {"currency", currency},
                               {"fee_mode", "mixed"}, {"tier_code", "all"}, {"percentage_rate", rate},
                               {"fixed_amount", 0.5}, {"min_fee", 0.5}, {"max_fee", 50},
                               {"zorvane_share_percent", 60}, {"partner_share_percent", 25},
                               {"agency_share_percent", 15}, {"is_active", active}};
        };
        f.service().on("GET", "/v1/admin/billing",
                       FakeResponse::json({{"fee_rules", QJsonArray{feeRule("r-1", "transfer", "USD", 0.015, true),
                                                                    feeRule("r-2", "exchange", "CDF", 0, false)}},
                                           {"revenue_summary", QJsonArray{QJsonObject{{"currency", "USD"}, {"fees", "124.5"}},
                                                                          QJsonObject{{"currency", "CDF"}, {"fees", "35000"}}}}}));
        f.service().on("GET", "/v1/admin/banks",
                       FakeResponse::json({{"banks", QJsonArray{QJsonObject{{"bank_id", "b-1"}, {"bank_name", "Rawbank"},
                                                                            {"is_active", true}, {"branch_count", 2},
                                                                            {"staff_count", 3}},
                                                                QJsonObject{{"bank_id", "b-2"}, {"bank_name", "Equity BCDC"},
                                                                            {"is_active", false}}}},
                                           {"total", 2}}));
        f.service().on("GET", "/v1/admin/branches",
                       FakeResponse::json({{"branches", QJsonArray{QJsonObject{{"branch_id", "br-1"}, {"bank_id", "b-1"},
                                                                               {"branch_name", "Gombe"}, {"city", "Kinshasa"},
                                                                               {"bank_name", "Rawbank"}}}}}));
        f.service().on("GET", "/v1/admin/staff",
                       FakeResponse::json({{"staff", QJsonArray{QJsonObject{{"staff_id", "s-1"}, {"first_name", "Bintou"},
                                                                            {"last_name", "Kalala"}, {"role", "teller"},
                                                                            {"bank_name", "Rawbank"}, {"branch_name", "Gombe"}}}}}));
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &f.session.client);
        provide(app, f);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);

        QQuickItem *billingPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Admin/AdminBillingScreen.qml")));
        QVERIFY2(billingPage, qPrintable(harness.warnings().join(u'\n')));
        auto *billing = billingPage->property("screenState").value<AdminBillingScreenState *>();
        QVERIFY(billing);
        QTRY_COMPARE(billing->rules().size(), 2);
        billing->toggle(0);
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-billing") + suffix).isEmpty());
        // "abc" is no number, and save() is called on it on purpose. The edge check after the
        // render needs the dialog's card to be visible, so the editor has to stay open after the
        // refused save.
        billing->edit(0);
        billing->editor()->setPercentage(QStringLiteral("abc"));
        billing->save();
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-billing-edit") + suffix).isEmpty());
        VERIFY_EVEN_EDGE(harness, "admin-dialog-background");
        billing->cancelEdit();
        harness.clear();

        QQuickItem *banksPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Admin/AdminBanksScreen.qml")));
        QVERIFY2(banksPage, qPrintable(harness.warnings().join(u'\n')));
        auto *banks = banksPage->property("screenState").value<AdminBanksScreenState *>();
        QVERIFY(banks);
        // One wait covers the three lists before any tab is chosen: the page is expected to read
        // banks, branches and staff on its own, not when their tab is first shown.
        QTRY_VERIFY(banks->bankList()->count() == 2 && banks->branchList()->count() == 1 && banks->staffList()->count() == 1);
        // The position in this list is the tab's index, used both for selectTab() and for the
        // screenshot's name, so its order must follow that of the page's tabs.
        const QStringList tabs = {QStringLiteral("banks"), QStringLiteral("branches"), QStringLiteral("staff")};
        for (int tab = 0; tab < 3; ++tab) {
            banks->selectTab(tab);
            QVERIFY(harness.render(440, 900));
            QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-banks-") + tabs.at(tab) + suffix).isEmpty());
            // Each tab is photographed first without and then with its dialog. The dialog is
            // closed at the end of the pass, so the next tab's picture and edge check do not meet
            // the previous card.
            banks->openAddDialog();
            if (tab == 2) {
                // The parsed payload is dereferenced directly, so the text must remain one the
                // parser accepts. Bank b-1, chosen next, is the one that the only served branch
                // belongs to.
                banks->acceptStaffScan(*ZorvaneQrPayload::parse(QStringLiteral("ZORVANE:CASH:TICKET:WD-7788")));
                banks->chooseStaffBank(QStringLiteral("b-1"));
            }
            QVERIFY(harness.render(440, 900));
            QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-banks-") + tabs.at(tab) + QStringLiteral("-dialog") + suffix).isEmpty());
            VERIFY_EVEN_EDGE(harness, "admin-dialog-background");
            banks->closeDialog();
        }
        // Opens the confirmation for the first staff member. It is dismissed after the picture,
        // since no answer is registered for a deactivation.
        banks->deactivateStaff(0);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        VERIFY_NO_RIPPLE(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-banks-deactivate") + suffix).isEmpty());
        banks->confirmation()->dismiss();
        harness.clear();
    }
};

// Supplies main() with the application object the tests need. The moc file is included after the
// class because a Q_OBJECT class defined in a .cpp file has its generated code compiled in that
// same file.
QTEST_MAIN(TestAdminQml)
#include "tst_admin_qml.moc"
