// The admin pages' states over the fake wallet service: the dashboard's
// tools by role and capability, its counters and recent users; the users
// page's debounced, trimmed search, its role change (nothing sent for the
// current role, a dismissed confirmation or a session that moved) and the
// user number rule; the identity review's filter always sent, a rejection
// only with a reason, one decision at a time, documents opened by address.

#include "admin_fixture.h"

#include "operators/admin/admin_dashboard_screen_state.h"
#include "operators/admin/admin_kyc_screen_state.h"
#include "operators/admin/admin_page_controller.h"
#include "operators/admin/admin_prompt.h"
#include "operators/admin/admin_users_screen_state.h"

#include "client/outcomes/unsettled_items.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/shell/access_redirect.h"
#include "support/scripted_platform_services.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace AdminFixture;

namespace {

// Keeps the order of the tools, so the comparisons also check their order on the page. A tool
// without a title adds an empty text and so shows up as a difference.
QStringList titles(const QVariantList &tools)
{
    QStringList list;
    for (const QVariant &tool : tools)
        list.append(tool.toMap().value(QStringLiteral("title")).toString());
    return list;
}

// Puts each group on one line, such as "Comptes et réseau:Utilisateurs,Agences", so a single
// comparison covers the groups, their order and the tools inside them.
QStringList groupTitles(const QVariantList &groups)
{
    QStringList list;
    for (const QVariant &group : groups)
        list.append(group.toMap().value(QStringLiteral("title")).toString() + u':'
                    + titles(group.toMap().value(QStringLiteral("tools")).toList()).join(u','));
    return list;
}

} // namespace

// Exercises the admin screen states directly, without QML. Each page test signs in through the
// fixture, registers the fake service's answers, builds a page state on the shared admin provider
// and session, then acts as a user would and checks both what the page shows and which requests
// the service recorded. Role changes and identity decisions run in steps, from a sheet or decision
// to a confirmation, possibly a reason, then the request, and the row or dossier stays busy until
// they end. The tests therefore wait for busy and loading to clear before they start the next
// step.
class TestAdminScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The billing column says whether that capability is granted. Votes is expected for superadmin
    // and root but not for admin, Trésorerie for root alone, and Facturation in the root row,
    // where billing is granted.
    void toolsByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("billing");
        QTest::addColumn<QStringList>("tools");
        QTest::newRow("admin") << "admin" << false
                               << QStringList{"Factures", "Utilisateurs", "Agences", "Transactions", "Mobile Money",
                                              "Crédit téléphonique", "KYC", "Banques", "Diagnostic"};
        QTest::newRow("superadmin without billing")
            << "superadmin" << false
            << QStringList{"Factures", "Utilisateurs", "Agences", "Transactions", "Mobile Money", "Crédit téléphonique",
                           "KYC", "Banques", "Diagnostic", "Votes"};
        QTest::newRow("root") << "root" << true
                              << QStringList{"Factures", "Trésorerie", "Utilisateurs", "Agences", "Transactions",
                                             "Mobile Money", "Crédit téléphonique", "KYC", "Banques", "Diagnostic",
                                             "Facturation", "Votes"};
        // Billing is granted here too, yet nothing is offered: the capability callback below also
        // asks for an administrator role, which a merchant does not have.
        QTest::newRow("merchant") << "merchant" << true << QStringList{};
    }
    void toolsByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, billing);
        QFETCH(QStringList, tools);
        // The list is computed from a role and two callbacks, with no session or service. The
        // second callback accepts everything, so only role and capability decide here;
        // toolsThatOpen() adds the navigation guard.
        const QList<AdminTool> offered = AdminDashboardScreenState::offeredTools(
            AppPermissions::parseRole(role),
            [&](const QString &capability) {
                // An administrator has every capability except billing, which follows the column.
                // For the superadmin row, "users" gives true and "billing" gives false, so
                // Facturation is missing from the expected list.
                return AppPermissions::isAdmin(AppPermissions::parseRole(role)) && (billing || capability != u"billing");
            },
            [](const QString &) { return true; });
        QStringList seen;
        for (const AdminTool &tool : offered)
            seen.append(tool.title);
        QCOMPARE(seen, tools);
    }

    // The tools offered are those the navigation guard opens: a super
    // administrator who is a professional agent (the founder) is offered
    // only the users and the identity review, never a tool that leads to
    // "Accès refusé"; one who is not is offered every tool of his rights.
    void toolsThatOpen_data()
    {
        // An empty profile must give the same tools as professional_agent set to true: only an
        // explicit false opens the full list. The pending column holds the tools shown apart from
        // the groups.
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QStringList>("pending");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("professional agent") << QJsonObject{{"professional_agent", true}} << QStringList{"KYC"}
                                            << QStringList{"Comptes et réseau:Utilisateurs"};
        QTest::newRow("agent by default") << QJsonObject{} << QStringList{"KYC"}
                                          << QStringList{"Comptes et réseau:Utilisateurs"};
        QTest::newRow("not an agent")
            << QJsonObject{{"professional_agent", false}} << QStringList{"Factures", "KYC"}
            << QStringList{"Comptes et réseau:Utilisateurs,Agences,Banques", "Finance et contrôle:Transactions,Facturation",
                           "Services et réglages:Mobile Money,Crédit téléphonique,Diagnostic,Votes"};
    }
    void toolsThatOpen()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QStringList, pending);
        QFETCH(QStringList, groups);
        Fixture f(QStringLiteral("superadmin"), profile);
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/dashboard", FakeResponse::json({{"stats", QJsonObject{}}}));
        // The permissions answer names nothing, and that must not withhold tools from a super
        // administrator: Facturation is still expected when he is not an agent.
        f.service().on("GET", "/v1/admin/permissions", FakeResponse::json({{"permissions", QJsonObject{}}}));
        AdminDashboardScreenState page(f.admin.get(), f.session.auth.get(), f.permissions.get());
        page.start();
        // Both answers are awaited, because the tools depend on the permissions; compared earlier,
        // the lists could still be those of the loading state.
        QTRY_VERIFY(f.admin->hasStats() && !f.permissions->loading());
        QCOMPARE(page.roleChip(), QStringLiteral("Super admin"));
        QCOMPARE(titles(page.pendingTools()), pending);
        QCOMPARE(groupTitles(page.groups()), groups);
        // Every route offered passes the guard the router runs.
        const AccessState access = AccessState::of(*f.session.auth);
        // Joins the pending tools and those of the groups in one list, so no offered route escapes
        // the guard check.
        QVariantList offered = page.pendingTools();
        for (const QVariant &group : page.groups())
            offered += group.toMap().value(QStringLiteral("tools")).toList();
        for (const QVariant &tool : std::as_const(offered)) {
            const QString route = tool.toMap().value(QStringLiteral("route")).toString();
            // The guard gives a value when it would send the user elsewhere, so an empty result
            // means that the route opens. The failure message names the route.
            QVERIFY2(!AccessRedirect::processRedirect(access, true, false, false, false, false, false, false, false, route,
                                                      std::nullopt),
                     qPrintable(route));
        }
    }

    void dashboardPage()
    {
        Fixture f(QStringLiteral("admin"), {{"professional_agent", false}});
        QVERIFY(f.started);
        QJsonArray recent;
        // Seven users are sent to show that the page keeps five. The first carries nothing but its
        // type, which tests the texts used when name and contact are absent.
        for (int i = 0; i < 7; ++i)
            recent.append(i == 0 ? QJsonObject{{"user_type", "agency"}} : user(i, QStringLiteral("merchant")));
        // The counters come in mixed forms: a number, a number as text and, in place of the
        // agencies, a count of branches. The others are left out and must read as 0.
        f.service().on("GET", "/v1/admin/dashboard",
                       FakeResponse::json({{"stats", QJsonObject{{"users", 12345678}, {"banks", "3"}, {"branches", 4}}},
                                           {"recent_users", recent}}));
        // Denies the identity review, the transactions and the banks by name, grants users and
        // agencies, and leaves billing unmentioned.
        f.service().on("GET", "/v1/admin/permissions",
                       FakeResponse::json({{"permissions", QJsonObject{{"users", true}, {"kyc", false}, {"agencies", true},
                                                                       {"transactions", false}, {"banks", false}}}}));
        AdminDashboardScreenState page(f.admin.get(), f.session.auth.get(), f.permissions.get());
        // The six counters exist before anything is loaded and start at "0", so the page keeps its
        // layout while it waits.
        QCOMPARE(page.counters().size(), 6);
        QCOMPARE(page.counters().at(0).toMap().value("value").toString(), QStringLiteral("0"));
        page.start();
        QTRY_VERIFY(f.admin->hasStats() && !f.permissions->loading());
        const QVariantList counters = page.counters();
        // The number is shown as plain digits, with no thousands separator.
        QCOMPARE(counters.at(0).toMap().value("value").toString(), QStringLiteral("12345678"));
        QCOMPARE(counters.at(1).toMap().value("value").toString(), QStringLiteral("3"));
        QCOMPARE(counters.at(2).toMap().value("value").toString(), QStringLiteral("4")); // branches stand in
        QCOMPARE(counters.at(3).toMap().value("value").toString(), QStringLiteral("0"));
        QCOMPARE(page.counterMinWidth(), 145);
        // KYC is denied, so Factures is the only pending tool left. Diagnostic stays although the
        // answer does not name it, while Mobile Money and Crédit téléphonique, offered to an admin
        // in toolsByRole(), are not expected here.
        QCOMPARE(titles(page.pendingTools()), QStringList{QStringLiteral("Factures")});
        QCOMPARE(groupTitles(page.groups()),
                 (QStringList{QStringLiteral("Comptes et réseau:Utilisateurs,Agences"),
                              QStringLiteral("Services et réglages:Diagnostic")}));
        QCOMPARE(page.roleChip(), QStringLiteral("Admin"));
        const QVariantList users = page.recentUsers();
        QCOMPARE(users.size(), 5);
        // A missing contact becomes "-", whereas a missing name stays empty. The role is still
        // known from the type: "agency" reads as "Agent cabine".
        QCOMPARE(users.at(0).toMap().value("contact").toString(), QStringLiteral("-"));
        QCOMPARE(users.at(0).toMap().value("name").toString(), QString());
        QCOMPARE(users.at(0).toMap().value("role").toString(), QStringLiteral("Agent cabine"));
        QCOMPARE(users.at(1).toMap().value("role").toString(), QStringLiteral("Marchand"));
    }

    void usersSearchAndFilter()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/users", FakeResponse::json({{"users", QJsonArray{user(1), user(2), user(3)}}}));
        AdminUsersScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_COMPARE(page.list()->count(), 3);
        // With no search and no filter the request carries only the page limits; neither parameter
        // is sent empty.
        QCOMPARE(QString::fromUtf8(f.service().last()->rawQuery), QStringLiteral("limit=50&offset=0"));

        // Typing within 350 ms loads once, with the trimmed text.
        f.service().clearRequests();
        page.setSearch(QStringLiteral(" B"));
        page.setSearch(QStringLiteral(" Bi"));
        page.setSearch(QStringLiteral(" Bintou  "));
        // The search counts as pending from the first keystroke until the delay has run out,
        // before any request is made.
        QVERIFY(page.searchPending());
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/users"), 1);
        // QTRY_COMPARE stops at the first match and so cannot show that nothing follows. Waiting
        // past the delay once more proves that the three edits led to one request and not to a
        // late second one.
        QTest::qWait(AdminUsersScreenState::searchDelayMs + 50);
        QCOMPARE(f.service().countOf("GET", "/v1/admin/users"), 1);
        QCOMPARE(f.service().last()->query().queryItemValue("search"), QStringLiteral("Bintou"));

        f.service().clearRequests();
        // The log was cleared just before, so the single request counted is the one caused by the
        // filter.
        page.setRoleFilter(QStringLiteral("merchant"));
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/users"), 1);
        QCOMPARE(f.service().last()->query().queryItemValue("role"), QStringLiteral("merchant"));
        page.setRoleFilter(QStringLiteral("pirate")); // not a filter word
        QCOMPARE(page.roleFilter(), QStringLiteral("merchant"));

        // The rows: "00012" reads as 12, a user without name shows the contact.
        QTRY_VERIFY(!page.list()->isLoading());
        // Index 1 is user 2, whose number has leading zeros, and index 2 is user 3, who has no
        // name: the e-mail moves up to the main line and the phone number takes the second.
        const QVariantList rows = page.rows();
        QCOMPARE(rows.at(1).toMap().value("numberLine").toString(), QStringLiteral("Utilisateur n°12"));
        QCOMPARE(rows.at(2).toMap().value("main").toString(), QStringLiteral("u3@demo.zorvane.cd"));
        QCOMPARE(rows.at(2).toMap().value("second").toString(), QStringLiteral("+243810000002"));
        // The identifier is percent-encoded: without it, the "&" in "a b&c" would end the value
        // and start another parameter.
        QCOMPARE(page.protectionRoute(QStringLiteral("a b&c")),
                 QStringLiteral("/account-security/cases?user_id=a%20b%26c"));
    }

    // A user number is a whole number above zero, given as a number or as digits, with leading
    // zeros dropped. Anything else gives no number, written as -1 in the expected column.
    void userNumbers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << QJsonValue(41) << qint64(41);
        QTest::newRow("digits") << QJsonValue("00012") << qint64(12);
        QTest::newRow("zero") << QJsonValue(0) << qint64(-1);
        QTest::newRow("negative") << QJsonValue(-4) << qint64(-1);
        QTest::newRow("letter") << QJsonValue("4a") << qint64(-1);
        QTest::newRow("fraction") << QJsonValue(4.5) << qint64(-1);
        QTest::newRow("absent") << QJsonValue() << qint64(-1);
    }
    void userNumbers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        const std::optional<qint64> number = AdminUsersScreenState::publicUserNumber(OrderedJson::fromQJson(value));
        // An absent number is compared as -1. This cannot hide a wrong result, because a valid
        // number is always positive.
        QCOMPARE(number.value_or(-1), expected);
    }

    void roleChange()
    {
        Fixture f;
        QVERIFY(f.started);
        // The second user has a role the application does not know, used below for the labels and
        // for the sheet without a current row.
        f.service().on("GET", "/v1/admin/users", FakeResponse::json({{"users", QJsonArray{user(1), user(4, "wizard")}}}));
        f.service().on("PUT", "/v1/admin/users/role", FakeResponse::json({{"success", true}}));
        AdminUsersScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_COMPARE(page.list()->count(), 2);
        const QString first = user(1).value("user_id").toString();

        // The current role chosen again: nothing asked, nothing sent.
        page.changeRole(first);
        QVERIFY(page.roleSheet()->isOpen());
        // The row is busy from the moment the sheet opens, not only while a request runs. This is
        // what makes the second press harmless.
        QCOMPARE(page.rows().at(0).toMap().value("busy").toBool(), true);
        page.changeRole(first); // a second press while it runs does nothing
        page.roleSheet()->accept(QStringLiteral("individual"));
        QVERIFY(!page.confirmation()->isOpen());
        QTRY_VERIFY(!page.rows().at(0).toMap().value("busy").toBool());

        // A dismissed confirmation sends nothing.
        page.changeRole(first);
        page.roleSheet()->accept(QStringLiteral("admin"));
        // The confirmation is awaited because it need not open within the call that accepts the
        // sheet.
        QTRY_VERIFY(page.confirmation()->isOpen());
        QCOMPARE(page.confirmation()->change(), QStringLiteral("Client → Admin"));
        QCOMPARE(page.confirmation()->confirmLabel(), QStringLiteral("Changer le rôle"));
        page.confirmation()->dismiss();
        QTRY_VERIFY(!page.rows().at(0).toMap().value("busy").toBool());
        // Still 0 after both flows above: the one that chose the current role and the one whose
        // confirmation was dismissed.
        QCOMPARE(f.service().countOf("PUT", "/v1/admin/users/role"), 0);

        // An unknown word shows itself in the change line; confirmed, it is sent.
        const QString other = user(4).value("user_id").toString();
        // The row shows the unknown role in capitals, while the change line further down keeps the
        // word as the service sent it.
        QCOMPARE(page.rows().at(1).toMap().value("roleLabel").toString(), QStringLiteral("WIZARD"));
        page.changeRole(other);
        for (const QVariant &row : page.sheetRows())
            QVERIFY(!row.toMap().value("current").toBool());
        page.roleSheet()->accept(QStringLiteral("merchant"));
        QTRY_VERIFY(page.confirmation()->isOpen());
        QCOMPARE(page.confirmation()->change(), QStringLiteral("wizard → Marchand"));
        page.confirmation()->accept();
        // The message appears once the answer has been handled, so waiting for it also ensures
        // that the request is in the log when it is read next.
        QTRY_COMPARE(page.snackText(), QStringLiteral("Rôle changé en Marchand"));
        QCOMPARE(f.service().requestsTo("PUT", "/v1/admin/users/role").last().json(),
                 (QJsonObject{{"user_id", other}, {"user_type", "merchant"}}));

        // Refused: the service's message.
        f.service().on("PUT", "/v1/admin/users/role", FakeResponse::json(403, {{"error", "Changement refusé"}}));
        // Lets a list read that is still under way finish, so the rows do not change while the
        // next flow starts.
        QTRY_VERIFY(!page.list()->isLoading());
        page.changeRole(first);
        page.roleSheet()->accept(QStringLiteral("agency"));
        QTRY_VERIFY(page.confirmation()->isOpen());
        page.confirmation()->accept();
        QTRY_COMPARE(page.snackText(), QStringLiteral("Changement refusé"));

        // Confirmed after a sign-out: nothing sent, nothing shown.
        const int sent = f.service().countOf("PUT", "/v1/admin/users/role");
        QTRY_VERIFY(!page.rows().isEmpty() && !page.rows().at(0).toMap().value("busy").toBool());
        page.changeRole(first);
        page.roleSheet()->accept(QStringLiteral("agency"));
        QTRY_VERIFY(page.confirmation()->isOpen());
        // The session ends while the confirmation is open, and the provider is reset as well.
        // Accepting it afterwards acts for a session that is gone, which the flow has to notice
        // after the dialog and before sending.
        f.session.signOut();
        f.admin->reset();
        page.confirmation()->accept();
        // There is no event to wait for when nothing is sent, so a short pause gives a wrong
        // request the time to reach the service.
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("PUT", "/v1/admin/users/role"), sent);
    }

    // The sheet's guard tells whether what it shows still belongs to the running session. It is
    // current right after opening and must stop being so as soon as the session is locked, with no
    // wait between the two.
    void informationSheetTurnsEmpty()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/admin/users", FakeResponse::json({{"users", QJsonArray{user(3)}}}));
        AdminUsersScreenState page(f.admin.get(), f.session.auth.get());
        page.load();
        QTRY_COMPARE(page.list()->count(), 1);
        page.openInformation(user(3).value("user_id").toString());
        QVERIFY(page.infoOpen() && page.infoGuard()->isCurrent());
        const QVariantList rows = page.infoRows();
        QCOMPARE(rows.at(0).toMap().value("label").toString(), QStringLiteral("N° utilisateur"));
        // User 3 has no name, so that row says "Non disponible" instead of being left out, and the
        // rows keep their positions.
        QCOMPARE(rows.at(1).toMap().value("value").toString(), QStringLiteral("Non disponible"));
        QCOMPARE(rows.last().toMap().value("value").toString(), QStringLiteral("01/12/2026 10:30 (Kinshasa)"));
        f.session.auth->lock();
        QVERIFY(!page.infoGuard()->isCurrent());
    }

    void identityReview()
    {
        Fixture f;
        QVERIFY(f.started);
        const QString id = QStringLiteral("d-1");
        // A dossier with nothing but its user shows which texts stand in for a missing name,
        // status and city.
        QJsonObject bare{{"user_id", "d-2"}};
        f.service().on("GET", "/v1/admin/kyc", FakeResponse::json({{"items", QJsonArray{dossier(id, "submitted"), bare}}, {"total", 2}}));
        // The delay keeps the decision in flight long enough for a second one to be tried on the
        // same dossier further down.
        f.service().on("PUT", "/v1/admin/kyc/status", FakeResponse::json({{"success", true}}).withDelay(60));
        // Records the addresses it is asked to open instead of starting a viewer. It is declared
        // before the page, which holds a pointer to it, and so outlives it.
        RecordingUrlLauncher launcher;
        AdminKycScreenState page(f.admin.get(), f.session.auth.get(), &f.session.client, &launcher);
        page.load();
        QTRY_COMPARE(page.list()->count(), 2);
        // The page starts on the "pending" filter and sends it. The filter "all" is sent as a word
        // as well, rather than by leaving the parameter out.
        QCOMPARE(f.service().last()->query().queryItemValue("status"), QStringLiteral("pending"));
        page.chooseFilter(QStringLiteral("all"));
        QTRY_VERIFY(!page.list()->isLoading());
        QCOMPARE(f.service().last()->query().queryItemValue("status"), QStringLiteral("all"));

        const QVariantMap tile = page.rows().at(0).toMap();
        QCOMPARE(tile.value("title").toString(), QStringLiteral("Grâce Mbuyi"));
        QCOMPARE(tile.value("statusLabel").toString(), QStringLiteral("Soumis"));
        QCOMPARE(tile.value("documents").toList().size(), 1); // a blank path shows no button
        QCOMPARE(tile.value("chips").toStringList().at(1), QStringLiteral("Numéro: CD-KIN-204518"));
        const QVariantMap empty = page.rows().at(1).toMap();
        QCOMPARE(empty.value("title").toString(), QStringLiteral("Utilisateur"));
        QCOMPARE(empty.value("statusLabel").toString(), QStringLiteral("En attente"));
        QCOMPARE(empty.value("chips").toStringList().at(2), QStringLiteral("Ville: -"));

        // Documents open by their address, the base path not doubled: a
        // picture of the service is read and shown here; another origin is
        // never fetched, and a file that is no picture (a PDF) goes, like
        // it, to the computer's viewer.
        QImage scan(12, 8, QImage::Format_RGB32);
        scan.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && scan.save(&buffer, "PNG"));
        f.service().on("GET", "/uploads/identity/g/recto.jpg", FakeResponse::raw(200, png, "image/png"));
        f.service().on("GET", "/uploads/identity/g/passeport.pdf", FakeResponse::raw(200, "%PDF-1.4\n%%EOF\n", "application/pdf"));
        // The path already contains the base path "/zorvane/api". The service must receive
        // "/uploads/identity/g/recto.jpg", so the part both have in common is used once.
        page.openDocument(QStringLiteral("/zorvane/api/uploads/identity/g/recto.jpg"), QStringLiteral("Recto de la pièce"));
        // The viewer opens at once and fills in later, so it is checked as open both before and
        // after the loading ends.
        QVERIFY(page.documentOpen());
        QTRY_VERIFY(!page.documentLoading());
        QVERIFY(page.documentOpen());
        QCOMPARE(page.documentTitle(), QStringLiteral("Recto de la pièce"));
        QCOMPARE(page.documentImage().size(), QSize(12, 8));
        QCOMPARE(f.service().last()->path, QByteArray("/uploads/identity/g/recto.jpg"));
        page.closeDocument();
        QVERIFY(!page.documentOpen() && page.documentImage().isNull());
        page.openDocument(QStringLiteral("https://cdn.example.cd/a.jpg"));
        QTRY_COMPARE(launcher.opened.size(), 1);
        page.openDocument(QStringLiteral("/zorvane/api/uploads/identity/g/passeport.pdf"));
        QTRY_COMPARE(launcher.opened.size(), 2);
        // The PDF had to be read before it proved to be no picture, so the viewer is closed again
        // when the file is handed to the launcher.
        QVERIFY(!page.documentOpen());
        QCOMPARE(launcher.opened.at(0).toString(), QStringLiteral("https://cdn.example.cd/a.jpg"));
        QCOMPARE(launcher.opened.at(1).toString(), f.service().baseUrl() + QStringLiteral("/uploads/identity/g/passeport.pdf"));

        // A rejection: a blank reason is asked for at its field, the dialog
        // kept open; a cancelled one sends nothing.
        page.decide(QStringLiteral("d-2"), QStringLiteral("rejected"));
        // A dossier without a status shows a dash as the old value, although its row reads "En
        // attente": the change line uses the service's words, not the labels.
        QCOMPARE(page.confirmation()->change(), QStringLiteral("— → rejected"));
        page.confirmation()->accept();
        QTRY_VERIFY(page.reasonDialog()->isOpen());
        // Spaces alone count as no reason. The flow goes on waiting in the dialog, which is why
        // the dossier is still busy below.
        page.reasonDialog()->accept(QStringLiteral("   "));
        QTest::qWait(50);
        QVERIFY(page.reasonDialog()->isOpen());
        QCOMPARE(page.reasonDialog()->error(), AdminKycScreenState::reasonRequiredText);
        QVERIFY(page.isBusy(QStringLiteral("d-2")));
        page.reasonDialog()->clearError();
        QVERIFY(page.reasonDialog()->error().isEmpty());
        page.reasonDialog()->dismiss();
        QTRY_VERIFY(!page.isBusy(QStringLiteral("d-2")));
        // Cancels a second time, now without an error shown first, so both ways out of the dialog
        // are known to free the dossier and send nothing.
        page.decide(QStringLiteral("d-2"), QStringLiteral("rejected"));
        page.confirmation()->accept();
        QTRY_VERIFY(page.reasonDialog()->isOpen());
        page.reasonDialog()->dismiss();
        QTRY_VERIFY(!page.isBusy(QStringLiteral("d-2")));
        QCOMPARE(f.service().countOf("PUT", "/v1/admin/kyc/status"), 0);
        QCOMPARE(page.snackText(), QString());

        // One decision at a time per dossier; an approval reloads the list.
        page.decide(id, QStringLiteral("approved"));
        QCOMPARE(page.confirmation()->change(), QStringLiteral("submitted → approved"));
        page.confirmation()->accept();
        QVERIFY(page.isBusy(id));
        page.decide(id, QStringLiteral("under_review"));
        // The dossier is busy with the approval, so the second decision is ignored before it can
        // open a confirmation.
        QVERIFY(!page.confirmation()->isOpen());
        // Cleared before the event loop runs again, so the approval has not reached the log yet.
        // It is still found below, and the list read counted next can only be the reload.
        f.service().clearRequests();
        QTRY_COMPARE(page.snackText(), QStringLiteral("Statut KYC mis à jour"));
        QTRY_COMPARE(f.service().countOf("GET", "/v1/admin/kyc"), 1);
        QCOMPARE(f.service().requestsTo("PUT", "/v1/admin/kyc/status").first().json(),
                 (QJsonObject{{"user_id", id}, {"status", "approved"}}));

        // With a reason, it is sent trimmed.
        QTRY_VERIFY(!page.isBusy(id));
        page.decide(id, QStringLiteral("rejected"));
        page.confirmation()->accept();
        QTRY_VERIFY(page.reasonDialog()->isOpen());
        page.reasonDialog()->accept(QStringLiteral("  Document illisible "));
        // Two requests since the log was cleared: the approval and this rejection.
        QTRY_COMPARE(f.service().countOf("PUT", "/v1/admin/kyc/status"), 2);
        QCOMPARE(f.service().requestsTo("PUT", "/v1/admin/kyc/status").last().json().value("reason").toString(),
                 QStringLiteral("Document illisible"));

        // A refusal shows the service's text and does not reload.
        QTRY_VERIFY(!page.isBusy(id));
        f.service().on("PUT", "/v1/admin/kyc/status", FakeResponse::json(404, {{"error", "Dossier introuvable"}}));
        f.service().clearRequests();
        page.decide(id, QStringLiteral("under_review"));
        page.confirmation()->accept();
        QTRY_COMPARE(page.snackText(), QStringLiteral("Dossier introuvable"));
        // Only an applied decision reloads here. The log was cleared before the decision, so a
        // read counted at this point would be caused by the refusal.
        QCOMPARE(f.service().countOf("GET", "/v1/admin/kyc"), 0);
        QCOMPARE(f.admin->errorText(), QStringLiteral("Dossier introuvable"));
    }

    // What a decision shows is what its outcome is, whatever the HTTP
    // status: a 2xx `success:false` is the service's refusal, a held answer
    // its held text, and a 503 or a lost answer a result to check, the
    // dossier held until the list is read again and the same decision sent
    // again under the same key.
    void identityDecisionOutcomes_data()
    {
        // Each row gives the answer to the decision, the message expected for it and whether the
        // list is read again afterwards.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("reloaded");
        const QString toCheck = UnsettledItems::resultToVerify() + QStringLiteral(" · ") + AdminProvider::notConfirmedText;
        QTest::newRow("applied") << FakeResponse::json({{"success", true}}) << QStringLiteral("Statut KYC mis à jour") << true;
        // The HTTP status is a success, but the body decides: the service's text is shown, and
        // since nothing changed, the list is not read again.
        QTest::newRow("2xx success false")
            << FakeResponse::json({{"success", false}, {"error", "Pièce expirée : le dossier ne peut être approuvé."}})
            << QStringLiteral("Pièce expirée : le dossier ne peut être approuvé.") << false;
        QTest::newRow("held for a second approval")
            << FakeResponse::json({{"success", true}, {"status", "pending_approval"}, {"message", "Décision en attente d’un second admin."}})
            << QStringLiteral("Décision en attente d’un second admin.") << true;
        // The text sent with a 503 is not shown, because the decision may or may not have been
        // applied. It is treated like the lost answer in the next row.
        QTest::newRow("503") << FakeResponse::json(503, {{"error", "Service en maintenance"}}) << toCheck << true;
        QTest::newRow("lost answer") << FakeResponse::dropped() << toCheck << true;
    }

    void identityDecisionOutcomes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, shown);
        QFETCH(bool, reloaded);
        Fixture f;
        QVERIFY(f.started);
        const QString id = QStringLiteral("d-7");
        f.service().on("GET", "/v1/admin/kyc", FakeResponse::json({{"items", QJsonArray{dossier(id, "submitted")}}, {"total", 1}}));
        f.service().on("PUT", "/v1/admin/kyc/status", answer);
        RecordingUrlLauncher launcher;
        AdminKycScreenState page(f.admin.get(), f.session.auth.get(), &f.session.client, &launcher);
        page.load();
        QTRY_COMPARE(page.list()->count(), 1);
        // Drops the first load from the log, so that a list read counted later is a reload caused
        // by the decision.
        f.service().clearRequests();

        page.decide(id, QStringLiteral("approved"));
        page.confirmation()->accept();
        QTRY_COMPARE(page.snackText(), shown);
        QTRY_VERIFY(!page.isBusy(id));
        QTRY_VERIFY(!page.list()->isLoading());
        // Compared as a yes or no, and only once the page is neither busy nor loading, so a reload
        // that has just started is not missed.
        QCOMPARE(f.service().countOf("GET", "/v1/admin/kyc") > 0, reloaded);
        // True for the 503 and the lost answer, whose message begins with this text. The other
        // rows are settled and end here.
        const bool open = shown.startsWith(UnsettledItems::resultToVerify());
        if (!open)
            return;

        // The list was read again: the dossier takes the decision anew, and
        // the same decision goes under the key of the first attempt.
        QVERIFY(!f.admin->holds(AdminProvider::kycItem(id)));
        f.service().on("PUT", "/v1/admin/kyc/status", FakeResponse::json({{"success", true}}));
        page.decide(id, QStringLiteral("approved"));
        page.confirmation()->accept();
        QTRY_COMPARE(page.snackText(), QStringLiteral("Statut KYC mis à jour"));
        const QList<RecordedRequest> sent = f.service().requestsTo("PUT", "/v1/admin/kyc/status");
        QCOMPARE(sent.size(), 2);
        // The key must not be empty: two requests without a key would also compare as equal in the
        // next check.
        QVERIFY(!sent.first().header("idempotency-key").isEmpty());
        QCOMPARE(sent.last().header("idempotency-key"), sent.first().header("idempotency-key"));
        // The body has to match too, since the key stands for one and the same decision sent
        // twice.
        QCOMPARE(sent.last().json(), sent.first().json());
    }

    // Until the list is read again, a dossier left to check takes no new
    // decision: the page says so and nothing is sent.
    void identityDecisionHeldUntilRead()
    {
        Fixture f;
        QVERIFY(f.started);
        const QString id = QStringLiteral("d-8");
        f.service().on("GET", "/v1/admin/kyc", FakeResponse::json({{"items", QJsonArray{dossier(id, "submitted")}}, {"total", 1}}));
        RecordingUrlLauncher launcher;
        AdminKycScreenState page(f.admin.get(), f.session.auth.get(), &f.session.client, &launcher);
        page.load();
        QTRY_COMPARE(page.list()->count(), 1);
        // The reload after the lost answer fails too: the hold stays.
        f.service().on("GET", "/v1/admin/kyc", FakeResponse::json(503, QJsonObject{}));
        f.service().on("PUT", "/v1/admin/kyc/status", FakeResponse::dropped());
        page.decide(id, QStringLiteral("approved"));
        page.confirmation()->accept();
        // Only the beginning is compared, because the message for a lost answer continues with a
        // second part after this text.
        QTRY_VERIFY(page.snackText().startsWith(UnsettledItems::resultToVerify()));
        QTRY_VERIFY(!page.isBusy(id));
        QTRY_VERIFY(!page.list()->isLoading());
        // The loading has ended, but in failure. A read that failed says nothing about the
        // dossier, so the hold must not be lifted by it.
        QVERIFY(f.admin->holds(AdminProvider::kycItem(id)));
        // A different decision from the first one, to show that the hold covers the dossier as a
        // whole and not just a repeat of the approval.
        page.decide(id, QStringLiteral("under_review"));
        page.confirmation()->accept();
        // Now the text must match in full. The earlier message had more after it, so this one can
        // only come from the second attempt.
        QTRY_COMPARE(page.snackText(), UnsettledItems::resultToVerify());
        // The single request is the one whose answer was lost; the second decision did not reach
        // the service.
        QCOMPARE(f.service().countOf("PUT", "/v1/admin/kyc/status"), 1);
    }
};

QTEST_MAIN(TestAdminScreens)
#include "tst_admin_screens.moc"
