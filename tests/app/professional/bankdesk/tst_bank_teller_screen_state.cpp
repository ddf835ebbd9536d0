// The bank desk's state over the fake wallet service: what the header, the
// tiles and the ticket list show for a teller, an unassigned administrator
// and root, the actor epoch moved by a change of user, the error banner,
// the silent tick that waits for a visible page, and the age and amount
// texts of the ticket list.

#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_teller_screen_state.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/wallet/wallet_desk.h"

#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Staff record of an assigned teller, used by both answers below. The header texts come from it:
// "Rawbank" is bank_name, "Gombe" is branch_name, and branch_qr comes back unchanged from
// deskQr(). roles() overwrites "role" alone, so a changed value here shifts the expectations of
// several tests.
QJsonObject tellerStaff()
{
    return {{"user_id", "bank-1"},   {"role", "teller"},         {"desk_type", "both"},
            {"bank_id", "bk-raw"},   {"bank_name", "Rawbank"},   {"branch_id", "br-gombe"},
            {"branch_name", "Gombe"}, {"branch_qr", "ZORVANE:BANK_BRANCH:br-gombe"}};
}

// The staff is taken as a QJsonValue rather than an object so that a test can send JSON null,
// meaning an account with no desk. Amounts mix strings and numbers on purpose, since both must
// format alike. The bare string in recent_operations must be skipped, and the last entry has no
// type, phone or currency, to exercise the defaults.
QJsonObject dashboardOf(const QJsonValue &staff)
{
    return {{"success", true},
            {"bank_staff", staff},
            {"summary", QJsonObject{{"pending_tickets", 2}, {"total_deposits", "1250.5"}, {"total_withdrawals", 300}}},
            {"recent_operations",
             QJsonArray{QJsonObject{{"operation_type", "deposit"}, {"customer_phone", "+243810000004"},
                                    {"amount", "150.0000"}, {"currency", "USD"}},
                        "not a map", QJsonObject{{"amount", 20}}}}};
}

QJsonObject ticketsOf(const QJsonValue &staff)
{
    // Ninety seconds sits in the middle of the "1 min" range (60 to 119 s), so a slow run has
    // about 29 s of slack before the text would become 2 min.
    const QString created = QDateTime::currentDateTimeUtc().addSecs(-90).toString(Qt::ISODate);
    // The two tickets differ where the list must tell them apart: the first has a user, an age and
    // a live status, while the second has neither user nor created_at, is expired, and names its
    // creator under deposit_control.
    return {{"success", true},
            {"bank_staff", staff},
            {"total", 2},
            {"tickets",
             QJsonArray{QJsonObject{{"ticket_id", "bt-1"}, {"ticket_code", "BK-1"}, {"operation_type", "withdrawal"},
                                    {"status", "validated"}, {"amount", 5000}, {"currency", "CDF"},
                                    {"created_at", created},
                                    {"user", QJsonObject{{"user_id", "u-9"}, {"first_name", "Bintou"},
                                                         {"last_name", "Diallo"}}}},
                        QJsonObject{{"ticket_id", "bt-2"}, {"cash_ticket_id", "ct-2"}, {"operation_type", "deposit"},
                                    {"status", "expired"}, {"amount", "150.0000"}, {"currency", "USD"},
                                    {"deposit_control", QJsonObject{{"created_by_label", "Agnès Mbuyi"}}}}}}};
}

// One signed-in desk per test. The members are destroyed in reverse order of declaration, so the
// state goes before the fixture whose holders it was built on; keep state declared after f.
struct Desk {
    explicit Desk(const QString &userType, const QJsonValue &staff)
    {
        // The outcome is kept in ok instead of being asserted here: a failing QVERIFY merely
        // returns from the function it stands in, so inside the constructor the test would carry
        // on. Tests therefore check ok first.
        ok = f.started && f.session.signInAs(QStringLiteral("bank-1"), userType);
        f.service().on("GET", "/v1/bank/dashboard", FakeResponse::json(dashboardOf(staff)));
        f.service().on("GET", "/v1/bank/tickets", FakeResponse::json(ticketsOf(staff)));
        state = std::make_unique<BankTellerScreenState>(f.holders());
    }
    // Runs one non-silent refresh to its end. The result says that a load has finished, not that
    // it succeeded: it is true as well when both routes answer 503.
    bool refresh()
    {
        runTask(state->refreshBankData(true, false));
        return state->loadedOnce();
    }
    // Counts the requests recorded so far under the bank routes, leaving out whatever else the
    // session sends. A refresh that really runs adds two, the dashboard and the tickets, so tests
    // compare against an earlier count.
    int deskRequests() const
    {
        int n = 0;
        for (const RecordedRequest &r : f.session.service.requests())
            n += r.path.startsWith("/v1/bank/") ? 1 : 0;
        return n;
    }
    PaymentsFixture f;
    bool ok = false;
    std::unique_ptr<BankTellerScreenState> state;
};

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the _data slot of the same name,
// calling it once per row. Tests that need a desk build their own, so answers and recorded
// requests don't carry over.
class TestBankTellerScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots and points QStandardPaths at test locations, which keeps
    // the run away from the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The rows sit on both sides of the unit changes, and units are cut down, never rounded up: 59
    // min 59 s is 3599 s and still reads 59 min, 23 h 59 reads 23h, and 3 days 2 h reads 3j. A
    // time in the future, as from a clock running ahead, counts as just now instead of giving a
    // negative age.
    void timeAgo_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("90 s") << qint64(90) << "Il y a 1 min";
        QTest::newRow("59 s") << qint64(59) << "À l'instant";
        QTest::newRow("future") << qint64(-600) << "À l'instant";
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << "Il y a 59 min";
        QTest::newRow("23 h 59") << qint64(23 * 3600 + 59 * 60) << "Il y a 23h";
        QTest::newRow("24 h") << qint64(24 * 3600) << "Il y a 1j";
        QTest::newRow("3 days") << qint64(3 * 86400 + 7200) << "Il y a 3j";
    }
    void timeAgo()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // The same instant builds the text and is passed to timeAgo, so time spent between the two
        // can't push a boundary row over. ISODate drops the milliseconds, which makes the real age
        // up to a second longer: the 59 s row may be 59.9 s and must still be under a minute.
        const QDateTime now = QDateTime::currentDateTime();
        const QString at = now.toUTC().addSecs(-secondsAgo).toString(Qt::ISODate);
        QCOMPARE(BankTellerScreenState::timeAgo(at, now), text);
    }
    // A missing or unparsable time gives an empty text, not an age counted from some default date.
    void unreadableTimes()
    {
        QVERIFY(BankTellerScreenState::timeAgo(QString()).isEmpty());
        QVERIFY(BankTellerScreenState::timeAgo(QStringLiteral("hier")).isEmpty());
    }

    void tellerDesk()
    {
        Desk desk(QStringLiteral("bank_staff"), tellerStaff());
        QVERIFY(desk.ok);
        BankTellerScreenState &s = *desk.state;
        // Before the first refresh the header shows a loading text rather than an empty bank name
        // or the unassigned wording.
        QCOMPARE(s.headerTitle(), QStringLiteral("Chargement du guichet"));
        QVERIFY(s.headerLoading());
        QVERIFY(desk.refresh());
        QCOMPARE(s.title(), QStringLiteral("Guichet Banque"));
        QCOMPARE(s.headerTitle(), QStringLiteral("Rawbank"));
        QCOMPARE(s.headerSubtitle(), QStringLiteral("Gombe - Caissier"));
        QVERIFY(s.hasBankAssignment());
        QVERIFY(!s.canReviewBankDeposits());
        QCOMPARE(s.deskQr(), QStringLiteral("ZORVANE:BANK_BRANCH:br-gombe"));
        QCOMPARE(s.pendingCount(), QStringLiteral("2"));
        // The summary carries no currency, so USD is the default. The string "1250.5" gains its
        // second decimal and the number 300 gets the same form.
        QCOMPARE(s.depositsTotal(), QStringLiteral("1 250,50 USD"));
        QCOMPARE(s.withdrawalsTotal(), QStringLiteral("300,00 USD"));
        QVERIFY(!s.showErrorBanner());

        const QVariantList items = s.pendingTickets();
        QCOMPARE(items.size(), 2);
        const QVariantMap first = items.at(0).toMap();
        QCOMPARE(first.value("title").toString(), QStringLiteral("Retrait à vérifier"));
        // Name and age are joined in one text. The second ticket has neither, so its text is just
        // "Client", with no trailing separator.
        QCOMPARE(first.value("customer").toString(), QStringLiteral("Bintou Diallo • Il y a 1 min"));
        // A CDF ticket in francs, in the French form, never after a "$".
        QCOMPARE(first.value("amount").toString(), QStringLiteral("5 000,00 CDF"));
        QVERIFY(!first.value("urgent").toBool());
        const QVariantMap second = items.at(1).toMap();
        QCOMPARE(second.value("title").toString(), QStringLiteral("Dépôt à contrôler"));
        QCOMPARE(second.value("customer").toString(), QStringLiteral("Client"));
        QCOMPARE(second.value("creator").toString(), QStringLiteral("Créé par Agnès Mbuyi"));
        QVERIFY(second.value("urgent").toBool());
        QCOMPARE(s.tabs().first().toMap().value("badge").toString(), QStringLiteral("2"));
        // ticketRecord gives the service's own fields by row, including cash_ticket_id, which the
        // display rows checked above don't show.
        QCOMPARE(s.ticketRecord(1).value("cash_ticket_id").toString(), QStringLiteral("ct-2"));

        const QVariantList recent = s.recentOperations();
        // Three entries were sent and two remain: the one that isn't an object is dropped, without
        // leaving a blank row or losing the entry after it.
        QCOMPARE(recent.size(), 2);
        QCOMPARE(recent.at(0).toMap().value("label").toString(), QStringLiteral("Dépôt • +243810000004"));
        QCOMPARE(recent.at(0).toMap().value("amount").toString(), QStringLiteral("150,00 USD"));
        QCOMPARE(recent.at(1).toMap().value("label").toString(), QStringLiteral("Opération • Client"));
        QCOMPARE(recent.at(1).toMap().value("amount").toString(), QStringLiteral("20,00 USD"));
    }

    // A pressed row opens its own ticket, whatever the list read again
    // between the press and the opening: a new ticket at the top moves the
    // rows, and the row pressed is found by its key, not by its place.
    void aPressedRowOpensItsOwnTicket()
    {
        Desk desk(QStringLiteral("bank_staff"), tellerStaff());
        QVERIFY(desk.ok);
        BankTellerScreenState &s = *desk.state;
        QVERIFY(desk.refresh());
        // The press: Bintou's withdrawal, first of the list.
        const QVariantMap pressed = s.pendingTickets().at(0).toMap();
        QCOMPARE(pressed.value("customer").toString(), QStringLiteral("Bintou Diallo • Il y a 1 min"));
        // The key joins the operation type and the ticket id, as in "deposit:bt-2" at the end of
        // this test. The index is kept as well, to show that it goes stale.
        const QString key = pressed.value("key").toString();
        const int index = pressed.value("index").toInt();
        QVERIFY(!key.isEmpty());

        // The list read again under the press: a ticket came in on top.
        QJsonObject again = ticketsOf(tellerStaff());
        QJsonArray rows = again.value("tickets").toArray();
        rows.prepend(QJsonObject{{"ticket_id", "bt-3"}, {"ticket_code", "BK-3"}, {"operation_type", "withdrawal"},
                                 {"status", "validated"}, {"amount", "150.0000"}, {"currency", "USD"},
                                 {"user", QJsonObject{{"user_id", "u-7"}, {"first_name", "Jean"}, {"last_name", "Mulumba"}}}});
        again.insert("tickets", rows);
        again.insert("total", 3);
        // Registering the route again replaces the earlier answer, so the next refresh reads three
        // tickets.
        desk.f.service().on("GET", "/v1/bank/tickets", FakeResponse::json(again));
        QVERIFY(desk.refresh());
        QCOMPARE(s.pendingTickets().size(), 3);
        // Its place now holds another ticket…
        QCOMPARE(s.ticketRecord(index).value("ticket_id").toString(), QStringLiteral("bt-3"));
        // …the row pressed opens its own.
        const QVariantMap opened = s.ticketRecordOf(key);
        // The key still leads to bt-1, now in second place, and the amount 5000 confirms that it
        // is that ticket's record and not the new one's 150.
        QCOMPARE(opened.value("ticket_id").toString(), QStringLiteral("bt-1"));
        QCOMPARE(opened.value("amount").toInt(), 5000);

        // Gone meanwhile: nothing opens.
        QJsonObject without = ticketsOf(tellerStaff());
        QJsonArray kept = without.value("tickets").toArray();
        kept.removeFirst();
        without.insert("tickets", kept);
        without.insert("total", 1);
        desk.f.service().on("GET", "/v1/bank/tickets", FakeResponse::json(without));
        QVERIFY(desk.refresh());
        QCOMPARE(s.pendingTickets().size(), 1);
        // A key with no match gives an empty map; there is no falling back to the row that took
        // its place.
        QVERIFY(s.ticketRecordOf(key).isEmpty());
        // A deposit and a withdrawal of the same id are two rows.
        QVERIFY(s.ticketRecordOf(QStringLiteral("withdrawal:bt-2")).isEmpty());
        QCOMPARE(s.ticketRecordOf(QStringLiteral("deposit:bt-2")).value("cash_ticket_id").toString(), QStringLiteral("ct-2"));
    }

    // userType is the type of the account and role the one inside the staff record. The first two
    // rows have no assignment, so their role is never sent. With an empty role the subtitle is the
    // branch alone, without the " - " separator.
    void roles_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("admin without assignment")
            << "bank_admin" << QString() << "Guichet Banque" << "Mode supervision banque"
            << "Aucune affectation guichet pour ce compte. Les admins voient les tickets disponibles.";
        QTest::newRow("root") << "root" << QString() << "Guichet Banque · Root" << "Dépôts root par banque partenaire"
                              << "Consultez les tickets ou proposez un dépôt documenté par banque et guichet. Un "
                                 "contrôle indépendant est requis avant le crédit.";
        QTest::newRow("manager") << "bank_staff" << "manager" << "Gérant Banque" << "Rawbank" << "Gombe - Manager";
        QTest::newRow("empty role") << "bank_staff" << "" << "Guichet Banque" << "Rawbank" << "Gombe";
        QTest::newRow("auditor") << "bank_staff" << "auditor" << "Guichet Banque" << "Rawbank" << "Gombe - Auditeur";
    }
    void roles()
    {
        QFETCH(QString, userType);
        QFETCH(QString, role);
        QFETCH(QString, title);
        QFETCH(QString, header);
        QFETCH(QString, subtitle);
        QJsonObject staff = tellerStaff();
        staff.insert("role", role);
        // The expected header doubles as the switch: rows expecting "Rawbank" get the staff
        // record, the others JSON null. A new assigned row must therefore keep that bank name.
        const bool assigned = header == u"Rawbank";
        Desk desk(userType, assigned ? QJsonValue(staff) : QJsonValue(QJsonValue::Null));
        QVERIFY(desk.ok);
        QVERIFY(desk.refresh());
        QCOMPARE(desk.state->title(), title);
        QCOMPARE(desk.state->headerTitle(), header);
        QCOMPARE(desk.state->headerSubtitle(), subtitle);
        QCOMPARE(desk.state->hasBankAssignment(), assigned);
        // Review is open to root even without an assignment, and to a manager through the staff
        // role; a bank_admin with no desk doesn't get it.
        QCOMPARE(desk.state->canReviewBankDeposits(), userType == u"root" || role == u"manager");
        // Both sides are booleans, so this reads as: the QR text is empty exactly when there is no
        // assignment.
        QVERIFY(desk.state->deskQr().isEmpty() != assigned);
    }

    void errorBannerWhenNothingLoaded()
    {
        Desk desk(QStringLiteral("bank_staff"), tellerStaff());
        QVERIFY(desk.ok);
        // These replace the good answers set by Desk, and must come before the first refresh,
        // since the banner is tested with nothing loaded. Both routes carry the same text, so the
        // check doesn't depend on which failure is reported.
        desk.f.service().on("GET", "/v1/bank/dashboard",
                            FakeResponse::json(503, {{"success", false}, {"error", "Guichet en maintenance."}}));
        desk.f.service().on("GET", "/v1/bank/tickets",
                            FakeResponse::json(503, {{"success", false}, {"error", "Guichet en maintenance."}}));
        QVERIFY(desk.refresh());
        QVERIFY(desk.state->showErrorBanner());
        QCOMPARE(desk.state->errorText(), QStringLiteral("Guichet en maintenance."));
        QCOMPARE(desk.state->headerTitle(), QStringLiteral("Guichet indisponible"));
        QCOMPARE(desk.state->headerSubtitle(),
                 QStringLiteral("Impossible de charger votre affectation. Actualisez pour réessayer."));
    }

    // Another user signs in while the page stays: a new epoch, the old one
    // no longer current, the loading state back until the next refresh.
    void actorChangeMovesTheEpoch()
    {
        Desk desk(QStringLiteral("bank_staff"), tellerStaff());
        QVERIFY(desk.ok);
        QVERIFY(desk.refresh());
        const qint64 before = desk.state->actorEpoch();
        QVERIFY(desk.state->actorIsCurrent(before));
        // A tab other than the first is chosen so that the later check proves something: the
        // change of user drops the loaded data but leaves the tab where it was.
        desk.state->setTab(BankTellerScreenState::ActivityTab);
        QVERIFY(desk.f.session.signInAs(QStringLiteral("bank-2"), QStringLiteral("bank_staff")));
        // Compared with the earlier value, not with a fixed number, because the steps that sign-in
        // takes may move the epoch more than once.
        QVERIFY(desk.state->actorEpoch() > before);
        QVERIFY(!desk.state->actorIsCurrent(before));
        QVERIFY(desk.state->actorIsCurrent(desk.state->actorEpoch()));
        QCOMPARE(desk.state->actorId(), QStringLiteral("bank-2"));
        QVERIFY(!desk.state->loadedOnce());
        QCOMPARE(desk.state->tab(), int(BankTellerScreenState::ActivityTab));
        const qint64 afterSignIn = desk.state->actorEpoch();
        desk.f.session.auth->lock();
        // While locked, even the newest epoch isn't current, so equality of numbers isn't enough.
        // The lock moves the epoch too, which keeps work begun before it from becoming current
        // again under its old number.
        QVERIFY(!desk.state->actorIsCurrent(desk.state->actorEpoch()));
        QVERIFY(desk.state->actorEpoch() > afterSignIn);
    }

    // The wallet holder reset under the open page (a new account context):
    // what it held is gone, so the page loads again by itself.
    void walletResetLoadsAgain()
    {
        Desk desk(QStringLiteral("bank_staff"), tellerStaff());
        QVERIFY(desk.ok);
        desk.state->start();
        // Waiting for refreshing() to end as well matters for the count taken next: a request
        // still to come from the first load would be mistaken for the reload.
        QVERIFY(QTest::qWaitFor([&] { return desk.state->loadedOnce() && !desk.state->refreshing(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(desk.state->hasBankAssignment());
        const int before = desk.deskRequests();
        desk.f.wallet->reset();
        // Two more requests prove that a second load was sent, without the test calling refresh.
        // Checking loadedOnce() alone could pass on the state left by the first load.
        QVERIFY(QTest::qWaitFor([&] { return desk.deskRequests() >= before + 2; }, zorvane::testing::waitBudget(15000)));
        QVERIFY(QTest::qWaitFor([&] { return desk.state->loadedOnce() && !desk.state->refreshing(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(desk.state->headerTitle(), QStringLiteral("Rawbank"));
    }

    // The silent tick works only for a visible page; one refresh at a time.
    void silentTickNeedsTheVisiblePage()
    {
        Desk desk(QStringLiteral("bank_staff"), tellerStaff());
        QVERIFY(desk.ok);
        desk.state->setPageCurrent(false);
        const int before = desk.deskRequests();
        // The second argument marks the silent tick. With the page not current it ends without a
        // request, and it leaves loadedOnce() false, so a skipped tick isn't taken for an empty
        // desk.
        runTask(desk.state->refreshBankData(false, true));
        QCOMPARE(desk.deskRequests(), before);
        QVERIFY(!desk.state->loadedOnce());
        // In the background nothing either; back in the foreground it loads.
        desk.state->setPageCurrent(true);
        AppLifecycle *lifecycle = AppLifecycle::application();
        QVERIFY(lifecycle);
        // The page is current here, so the pause alone must stop the tick. The lifecycle object is
        // the application's, shared beyond this desk, hence the return to Resumed below.
        lifecycle->setState(AppLifecycle::State::Paused);
        runTask(desk.state->refreshBankData(false, true));
        QCOMPARE(desk.deskRequests(), before);
        lifecycle->setState(AppLifecycle::State::Resumed);
        runTask(desk.state->refreshBankData(false, true));
        QCOMPARE(desk.deskRequests(), before + 2);
        QCOMPARE(desk.state->timer()->interval(), 8000);

        // A QCoro task starts running when called, so this refresh is already under way, waiting
        // for its answers, before anything drives it to the end.
        QCoro::Task<void> first = desk.state->refreshBankData(true, false);
        QVERIFY(desk.state->refreshing());
        // Called while the first is in flight, this one must send nothing of its own. The total is
        // 2 from the resumed tick plus 2 from the first refresh, so before + 4; a second run would
        // make it before + 6.
        runTask(desk.state->refreshBankData(true, false));
        // The task can be moved but not copied, so it is handed over to be run to its end before
        // the count is read.
        runTask(std::move(first));
        QCOMPARE(desk.deskRequests(), before + 4);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp: its
// generated code has to be compiled in this same unit.
QTEST_MAIN(TestBankTellerScreenState)
#include "tst_bank_teller_screen_state.moc"
