// The router over the route table and the access redirect, without a
// window: what each navigation puts on the page stacks, which pages keep
// their identity, branches kept alive, and the launch link surviving the
// sign-in redirect, and memory given back after a pause on a top page.

#include "foundation/shell/access_redirect.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/memory_relief.h"
#include "foundation/shell/route_page_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <stdexcept>

#if defined(__linux__)
namespace {

// The resident kB of this program's own mappings that are not writable
// (code, constants), from /proc/self/smaps; -1 when it cannot be read.
long readOnlyResidentKb()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
    long total = 0;
    bool counted = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
            counted = fields.size() >= 6 && fields[5] == program && fields[1].size() == 4 && fields[1][1] != 'w';
        else if (counted && fields.size() >= 2 && fields[0] == "Rss:")
            total += fields[1].toLong();
    }
    return total;
}

// The first mapping of Qt Core (its ELF header, symbol and relocation
// tables, read-only), every page of it read so that all are resident; its
// start address, 0 when it is not found.
std::uintptr_t qtCoreTablesResident()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields[5].contains("/libQt6Core.so") || fields[1] != "r--p" || fields[2].toULongLong(nullptr, 16) != 0)
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        const std::uintptr_t from = range[0].toULongLong(nullptr, 16);
        const std::uintptr_t to = range[1].toULongLong(nullptr, 16);
        unsigned sum = 0;
        for (std::uintptr_t at = from; at < to; at += 4096)
            sum += *reinterpret_cast<const volatile unsigned char *>(at);
        Q_UNUSED(sum);
        return from;
    }
    return 0;
}

// The resident kB of the mapping that starts at `start`, -1 when unknown.
long residentKbAt(std::uintptr_t start)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray head = QByteArray::number(qulonglong(start), 16) + '-';
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
            inside = fields[0].startsWith(head);
        else if (inside && fields.size() >= 2 && fields[0] == "Rss:")
            return fields[1].toLong();
    }
    return -1;
}

// Whether a debugger traces this test (the relief then keeps those pages).
bool traced()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("TracerPid:");
    return at >= 0 && text.mid(at + 10, text.indexOf('\n', at) - at - 10).trimmed() != "0";
}

} // namespace
#endif

namespace {

const QString inviteToken = QString(64, QLatin1Char('a'));

struct Session {
    AccessState state;

    static Session restoring() { return {}; }
    static Session signedOut()
    {
        Session s;
        s.state.restoreFinished = true;
        return s;
    }
    static Session signedIn(AppRole role, const QString &home = QStringLiteral("/dashboard"))
    {
        Session s = signedOut();
        s.state.signedIn = true;
        s.state.locked = false;
        s.state.pinStatus = TransactionPinStatus::present;
        s.state.role = role;
        s.state.homeRoute = home;
        return s;
    }
};

struct Fixture {
    Session session = Session::restoring();
    AppRouter router{[this] { return session.state; }, [] { return std::optional<QJsonObject>(); }};

    QStringList rootScreens() const
    {
        QStringList screens;
        for (RouterPage *page : router.rootPages()->pages())
            screens << (page->isShell() ? QStringLiteral("<shell>") : page->screen());
        return screens;
    }
    QStringList branchScreens(int index) const
    {
        QStringList screens;
        if (RouterPageStack *stack = router.branch(index)) {
            for (RouterPage *page : stack->pages())
                screens << page->screen();
        }
        return screens;
    }
};

} // namespace

class TestAppRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheSplashPageThenSignIn()
    {
        Fixture f;
        f.router.start(std::nullopt);
        QCOMPARE(f.router.location(), QStringLiteral("/"));
        QCOMPARE(f.rootScreens(), QStringList{QStringLiteral("SplashScreen")});
        QVERIFY(!f.router.currentPage()->notFound());

        f.session = Session::signedOut();
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/login"));
        QVERIFY(!f.router.shellShown());
    }

    void launchLinkSurvivesTheSignInRedirect()
    {
        Fixture f;
        const QString link = QStringLiteral("/cagnottes/invite/") + inviteToken;
        f.router.start(link);
        QCOMPARE(f.router.location(), QStringLiteral("/"));

        f.session = Session::signedOut();
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/login"));

        f.session = Session::signedIn(AppRole::individual);
        f.router.refresh();
        QCOMPARE(f.router.location(), link);
        // Released once: the next refresh keeps the user there.
        f.router.refresh();
        QCOMPARE(f.router.location(), link);
        QVERIFY(!f.router.pendingInvitation().pending());
    }

    void branchPagesStackParentsAndKeepTheirIdentity()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::admin, QStringLiteral("/dashboard"));
        f.router.go(QStringLiteral("/admin/debug"));
        QVERIFY(f.router.shellShown());
        QCOMPARE(f.router.currentBranch(), 6);
        QCOMPARE(f.branchScreens(6), (QStringList{QStringLiteral("AdminDashboardScreen"), QStringLiteral("DebugScreen")}));
        RouterPage *debug = f.router.currentPage();
        QCOMPARE(debug->gateCapability(), QStringLiteral("debug"));
        QVERIFY(!debug->notFound());
        QVERIFY(f.router.canPop());

        f.router.go(QStringLiteral("/admin/debug"));
        QCOMPARE(f.router.currentPage(), debug);

        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/admin"));
        QVERIFY(!f.router.canPop());
    }

    // A page whose money step succeeded (found from anything inside its
    // screen) is built anew when it is opened again: the next operation
    // starts on an empty form. On screen, and through a refresh, it stays;
    // a page that was not spent is kept between openings, and so are the
    // pages under a spent one.
    void aSpentPageIsBuiltAnewWhenOpenedAgain_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("form");
        // A top-level page goes with the shell's return; one of a branch is
        // kept while another branch or its parent is shown.
        QTest::newRow("top-level page") << int(AppRole::individual) << QString() << QStringLiteral("/transfer");
        QTest::newRow("page of a branch") << int(AppRole::admin) << QStringLiteral("/dashboard") << QStringLiteral("/admin/debug");
    }
    void aSpentPageIsBuiltAnewWhenOpenedAgain()
    {
        QFETCH(int, role);
        QFETCH(QString, away);
        QFETCH(QString, form);
        Fixture f;
        f.session = Session::signedIn(AppRole(role), QStringLiteral("/dashboard"));
        f.router.go(form);
        QPointer<RouterPage> page = f.router.currentPage();
        QVERIFY(page);
        QObject screen;
        page->attach(&screen);
        // The screen's state and what it owns find their page.
        QObject state(&screen);
        QObject outcome(&state);
        QCOMPARE(RoutePageState::of(&outcome), page->pageState());
        QObject elsewhere;
        QCOMPARE(RoutePageState::of(&elsewhere), nullptr);

        // Kept between openings while nothing was paid.
        f.router.go(form);
        QCOMPARE(f.router.currentPage(), page.data());
        RouterPage *under = nullptr;
        if (!away.isEmpty()) {
            f.router.go(away);
            under = f.router.currentPage();
            f.router.go(form);
            QCOMPARE(f.router.currentPage(), page.data());
        }

        // Paid: on screen it stays, through a refresh too.
        RoutePageState::of(&outcome)->markSpent();
        QVERIFY(page->pageState()->spent());
        f.router.refresh();
        QCOMPARE(f.router.currentPage(), page.data());

        // Opened again: a page of its own, not spent; the one under it kept.
        if (!away.isEmpty()) {
            f.router.go(away);
            QCOMPARE(f.router.currentPage(), under);
        }
        f.router.go(form);
        QVERIFY(f.router.currentPage() != page.data());
        QVERIFY(!f.router.currentPage()->pageState()->spent());
        QCOMPARE(f.router.location(), form);
    }

    void branchesStayAliveUntilATopLevelPage()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/dashboard"));
        RouterPage *home = f.router.currentPage();
        QCOMPARE(f.router.currentBranch(), 0);
        QVERIFY(home->pageState()->shown());

        f.router.go(QStringLiteral("/discover"));
        QCOMPARE(f.router.currentBranch(), 8);
        QVERIFY(f.router.branch(0));
        QCOMPARE(f.router.branch(0)->top(), home);
        QVERIFY(!home->pageState()->shown());
        QVERIFY(home->pageState()->current());

        f.router.go(QStringLiteral("/dashboard"));
        QCOMPARE(f.router.currentPage(), home);
        QVERIFY(home->pageState()->shown());

        // A top-level page replaces the shell and its branches.
        f.router.go(QStringLiteral("/about"));
        QVERIFY(!f.router.shellShown());
        for (int b = 0; b < AppRouter::branchCount; ++b)
            QVERIFY(!f.router.branch(b));
    }

    void pushAndPop()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/dashboard"));
        f.router.push(QStringLiteral("/about"));
        QCOMPARE(f.rootScreens(), (QStringList{QStringLiteral("<shell>"), QStringLiteral("AboutAppScreen")}));
        QCOMPARE(f.router.location(), QStringLiteral("/about"));
        QVERIFY(f.router.canPop());
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/dashboard"));

        f.router.go(QStringLiteral("/transactions"));
        QCOMPARE(f.router.currentBranch(), 1);
        QCOMPARE(f.router.location(), QStringLiteral("/transactions"));
        // Nothing beneath the only page of a branch gone to: pop does nothing.
        QVERIFY(!f.router.canPop());
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/transactions"));
    }

    // A push stacks onto the branch shown; into another branch it opens the
    // route as going there would, so that the pages an earlier visit left
    // there (out of sight, unreachable by the bar) never pile up.
    void aPushIntoAnotherBranchOpensItAsGoingThereWould()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/dashboard"));
        f.router.push(QStringLiteral("/transactions"));
        RouterPage *history = f.router.currentPage();
        f.router.push(QStringLiteral("/payment-recovery"));
        QCOMPARE(f.branchScreens(1), (QStringList{QStringLiteral("TransactionsScreen"), QStringLiteral("FinancialIntentsScreen")}));

        f.router.go(QStringLiteral("/dashboard"));
        QCOMPARE(f.router.currentBranch(), 0);
        f.router.push(QStringLiteral("/transactions/statements"));
        QCOMPARE(f.router.currentBranch(), 1);
        QCOMPARE(f.branchScreens(1), (QStringList{QStringLiteral("TransactionsScreen"), QStringLiteral("AccountStatementScreen")}));
        QCOMPARE(f.router.branch(1)->at(0), history);
        QVERIFY(f.router.canPop());
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/transactions"));
        QCOMPARE(f.router.currentPage(), history);
    }

    // Back from the first page a push opened in another branch returns to
    // the branch it was pushed from, on the very page left there (an
    // agent's transfer opened from his accounts returns to them, never to
    // the home of his role); a branch gone to from the bar has no way back.
    void backFromAnotherBranchReturnsWhereThePushCameFrom()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/dashboard"));
        RouterPage *home = f.router.currentPage();
        QVERIFY(!f.router.canPop());
        QCOMPARE(f.router.backPaths(), QStringList());
        f.router.push(QStringLiteral("/transactions/statements"));
        QCOMPARE(f.router.currentBranch(), 1);
        // The way back, nearest first: down the branch, then the branch
        // pushed from.
        QCOMPARE(f.router.backPaths(), (QStringList{QStringLiteral("/transactions"), QStringLiteral("/dashboard")}));
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/transactions"));
        QVERIFY(f.router.canPop());
        f.router.pop();
        QCOMPARE(f.router.currentBranch(), 0);
        QCOMPARE(f.router.location(), QStringLiteral("/dashboard"));
        QCOMPARE(f.router.currentPage(), home);
        QVERIFY(!f.router.canPop());

        // Gone to from the bar, the branch starts a way of its own.
        f.router.push(QStringLiteral("/transactions"));
        f.router.go(QStringLiteral("/dashboard"));
        f.router.go(QStringLiteral("/transactions"));
        QCOMPARE(f.router.currentBranch(), 1);
        QVERIFY(!f.router.canPop());
    }

    // The transfer a scanned QR leads to stacks over the scanner, which stacks
    // over "Mon QR": back walks them in turn, and the way back says so.
    void aScannedPaymentStacksOverTheScanner()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/receive"));
        f.router.push(QStringLiteral("/scan"));
        f.router.push(QStringLiteral("/transfer"));
        QCOMPARE(f.router.location(), QStringLiteral("/transfer"));
        QCOMPARE(f.router.backPaths(), (QStringList{QStringLiteral("/scan"), QStringLiteral("/receive")}));
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/scan"));
        QCOMPARE(f.router.backPaths(), QStringList{QStringLiteral("/receive")});
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/receive"));
        QCOMPARE(f.router.backPaths(), QStringList());
    }

    // Root's tools stack over the catalog they were opened from, and his
    // home's transfer over his home: back returns to the very page left
    // (the catalog with its search), never to the home above it nor to
    // the personal home.
    void rootPagesReturnWhereTheyWereOpened_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("screens");
        QTest::newRow("a tool from the catalog")
            << "/root/modules" << "/root/personnel"
            << QStringList{"RootDashboardScreen", "RootModulesScreen", "RootPersonnelScreen"};
        QTest::newRow("a tool with a query from the catalog")
            << "/root/modules" << "/root/agencies?type=cabine"
            << QStringList{"RootDashboardScreen", "RootModulesScreen", "RootAgenciesScreen"};
        QTest::newRow("the home's transfer") << "/root" << "/root/transfer"
                                             << QStringList{"RootDashboardScreen", "TransferScreen"};
    }
    void rootPagesReturnWhereTheyWereOpened()
    {
        QFETCH(QString, from);
        QFETCH(QString, opened);
        QFETCH(QStringList, screens);
        Fixture f;
        f.session = Session::signedIn(AppRole::root, QStringLiteral("/root"));
        f.router.go(from);
        RouterPage *left = f.router.currentPage();
        f.router.push(opened);
        QCOMPARE(f.router.currentBranch(), 7);
        QCOMPARE(f.router.location(), opened);
        QCOMPARE(f.branchScreens(7), screens);
        QVERIFY(f.router.canPop());
        f.router.pop();
        QCOMPARE(f.router.location(), from);
        QCOMPARE(f.router.currentPage(), left);
    }

    void keyedScreensAreReplacedAndOthersUpdated()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/withdraw?mode=beneficiary"));
        RouterPage *first = f.router.currentPage();
        f.router.go(QStringLiteral("/withdraw"));
        QVERIFY(f.router.currentPage() != first);

        f.router.go(QStringLiteral("/kyc?level=3"));
        RouterPage *kyc = f.router.currentPage();
        const QVariantMap before = kyc->arguments();
        f.router.go(QStringLiteral("/kyc"));
        QCOMPARE(f.router.currentPage(), kyc);
        QVERIFY(kyc->arguments() != before);
        QCOMPARE(kyc->location(), QStringLiteral("/kyc"));
    }

    void routeRedirectsAndUnknownLocations()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::agency, QStringLiteral("/agency"));
        f.router.go(QStringLiteral("/agency/deposit"));
        QCOMPARE(f.router.location(), QStringLiteral("/cabine/cash-deposit"));

        f.router.go(QStringLiteral("/nowhere/at/all"));
        QVERIFY(f.router.currentPage()->notFound());
        QVERIFY(!f.router.shellShown());
        QCOMPARE(f.router.location(), QStringLiteral("/nowhere/at/all"));

        // An individual on a root page is sent to the access-denied page.
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/root/users"));
        QCOMPARE(f.router.location(), QStringLiteral("/access-denied?from=%2Froot%2Fusers"));
        QCOMPARE(f.router.currentPage()->screen(), QStringLiteral("AccessDeniedScreen"));
        QVERIFY(!f.router.currentPage()->notFound());
    }

    // A redirect chain that never settles, and a session that cannot be
    // read, both end on the splash page, never on the location they left.
    void loopsAndFailuresEndOnTheSplashPage()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/dashboard"));
        QCOMPARE(f.router.location(), QStringLiteral("/dashboard"));

        // The lock flag flips at every read: /security, /dashboard, ...
        int reads = 0;
        AppRouter looping([&] {
            Session s = Session::signedIn(AppRole::individual);
            s.state.locked = (reads++ % 2) == 0;
            return s.state;
        }, [] { return std::optional<QJsonObject>(); });
        looping.go(QStringLiteral("/transactions"));
        QVERIFY(reads > 2);
        QCOMPARE(looping.location(), QStringLiteral("/"));
        QCOMPARE(looping.currentPage()->screen(), QStringLiteral("SplashScreen"));
        QVERIFY(!looping.currentPage()->notFound());
        QVERIFY(!looping.shellShown());

        bool failing = false;
        AppRouter throwing([&] {
            if (failing)
                throw std::runtime_error("profile unreadable");
            return Session::signedIn(AppRole::individual).state;
        }, [] { return std::optional<QJsonObject>(); });
        throwing.go(QStringLiteral("/transactions"));
        QCOMPARE(throwing.location(), QStringLiteral("/transactions"));
        failing = true;
        throwing.refresh();
        QCOMPARE(throwing.location(), QStringLiteral("/"));
        QCOMPARE(throwing.currentPage()->screen(), QStringLiteral("SplashScreen"));
        throwing.go(QStringLiteral("/root/users"));
        QCOMPARE(throwing.location(), QStringLiteral("/"));
    }

    void stateChangesUnderAShownPageMoveTheUser()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        f.router.go(QStringLiteral("/dashboard"));
        QSignalSpy moved(&f.router, &AppRouter::locationChanged);
        f.router.refresh();
        QCOMPARE(moved.count(), 0);

        f.session.state.locked = true;
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/security"));

        f.session.state.locked = false;
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/dashboard"));

        f.session = Session::signedOut();
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/login"));
    }

    // The lock covers the page the user was on; unlocking shows it again,
    // through the access rules. A sign-out while locked forgets it, and a
    // restored start (locked from the splash page) opens on the home page.
    void unlockingReturnsToThePageTheLockCovered()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::individual);
        const QString page = QStringLiteral("/settings/security");
        f.router.go(page);
        QCOMPARE(f.router.location(), page);

        f.session.state.locked = true;
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/security"));
        f.session.state.locked = false;
        f.router.refresh();
        QCOMPARE(f.router.location(), page);

        // Signed out on the lock page: the next session starts at home.
        f.session.state.locked = true;
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/security"));
        f.session = Session::signedOut();
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/login"));
        f.session = Session::signedIn(AppRole::individual);
        f.session.state.locked = true;
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/security"));
        f.session.state.locked = false;
        f.router.refresh();
        QCOMPARE(f.router.location(), QStringLiteral("/dashboard"));

        // Restored start: nothing was covered.
        Fixture restored;
        restored.router.start(std::nullopt);
        restored.session = Session::signedIn(AppRole::individual);
        restored.session.state.locked = true;
        restored.router.refresh();
        QCOMPARE(restored.router.location(), QStringLiteral("/security"));
        restored.session.state.locked = false;
        restored.router.refresh();
        QCOMPARE(restored.router.location(), QStringLiteral("/dashboard"));
    }
    // The page a lock covered belongs to the user who was on it: another
    // user who unlocks next starts at his own home. Signing out forgets it
    // wherever it happens, also on a page the redirect does not move (the
    // PIN recovery) before going straight to the sign-in page.
    void theCoveredPageIsOnlyGivenBackToItsOwnUser()
    {
        const auto as = [](const QString &user, AppRole role, const QString &home) {
            Session s = Session::signedIn(role, home);
            s.state.userId = user;
            return s;
        };
        const QString pinPage = QStringLiteral("/settings/security");
        const Session first = as(QStringLiteral("user-a"), AppRole::individual, QStringLiteral("/dashboard"));
        const Session other = as(QStringLiteral("user-b"), AppRole::admin, QStringLiteral("/admin"));

        // Covered while signed in; then unlocked by the same user, or by
        // another session that replaced it under the lock.
        const QList<std::pair<Session, QString>> unlocking{{first, pinPage}, {other, QStringLiteral("/admin")}};
        for (const auto &[who, expected] : unlocking) {
            Fixture f;
            f.session = first;
            f.router.go(pinPage);
            f.session.state.locked = true;
            f.router.refresh();
            QCOMPARE(f.router.location(), QStringLiteral("/security"));
            f.session = who;
            f.router.refresh();
            QCOMPARE(f.router.location(), expected);
        }

        // Signed out from the PIN recovery, the next user signs in.
        Fixture f;
        f.session = first;
        f.router.go(pinPage);
        f.session.state.locked = true;
        f.router.refresh();
        f.router.push(QStringLiteral("/recover-phone?mode=forgot-pin"));
        f.session = Session::signedOut();
        f.router.refresh();
        QVERIFY(f.router.location().startsWith(u"/recover-phone"));
        f.router.go(QStringLiteral("/login"));
        QCOMPARE(f.router.location(), QStringLiteral("/login"));
        for (const Session &next : {other, first}) {
            f.session = next;
            f.session.state.locked = true;
            f.router.refresh();
            QCOMPARE(f.router.location(), QStringLiteral("/security"));
            f.session.state.locked = false;
            f.router.refresh();
            QCOMPARE(f.router.location(), next.state.homeRoute);
            f.session = Session::signedOut();
            f.router.refresh();
            QCOMPARE(f.router.location(), QStringLiteral("/login"));
        }
    }

    // Memory is given back once the user has left a top page alone for a
    // moment: not on a pushed page, not while keys or the pointer are in
    // use, and once per arrival on the top page.
    void memoryIsGivenBackAfterAPauseOnATopPage()
    {
        Fixture f;
        f.session = Session::signedIn(AppRole::admin, QStringLiteral("/admin"));
        f.router.go(QStringLiteral("/admin"));
        QQmlEngine engine;
        MemoryRelief::watch(&engine, &f.router);
        const int before = MemoryRelief::completed();

        f.router.go(QStringLiteral("/admin/debug"));
        QVERIFY(f.router.canPop());
        QVERIFY(!MemoryRelief::pending());
        QTest::qWait(MemoryRelief::quietMs + 200);
        QCOMPARE(MemoryRelief::completed(), before);

        for (int arrival = 1; arrival <= 2; ++arrival) {
            f.router.pop();
            QVERIFY(MemoryRelief::pending());
            QElapsedTimer sincePress;
            for (int i = 0; i < 3; ++i) {
                QTest::qWait(MemoryRelief::quietMs / 2);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QCoreApplication::sendEvent(&f.router, &press);
                sincePress.start();
            }
            QCOMPARE(MemoryRelief::completed(), before + arrival - 1);
            QTRY_COMPARE_WITH_TIMEOUT(MemoryRelief::completed(), before + arrival, MemoryRelief::quietMs + 1000);
            QVERIFY(sincePress.elapsed() >= MemoryRelief::quietMs);
            QVERIFY(!MemoryRelief::pending());
            f.router.go(QStringLiteral("/admin/debug"));
        }
        // Staying on a page asks for nothing more.
        f.router.pop();
        QTRY_COMPARE_WITH_TIMEOUT(MemoryRelief::completed(), before + 3, MemoryRelief::quietMs + 1000);
        QTest::qWait(MemoryRelief::quietMs + 200);
        QCOMPARE(MemoryRelief::completed(), before + 3);

        // Once the first home has been relieved, every page left lets what
        // only scripts held go at once: nothing else would collect it here.
        QPointer<QObject> dropped;
        {
            auto *object = new QObject;
            dropped = object;
            QJSValue held = engine.newQObject(object);
            QVERIFY(held.isQObject());
        }
        QTest::qWait(50);
        QVERIFY(dropped);
        f.router.go(QStringLiteral("/admin/debug"));
        QTRY_VERIFY_WITH_TIMEOUT(!dropped, 2000);
    }
    // The relief drops the pages of the code and constants of what holds it
    // (here this test program), and the program runs on: each page comes
    // back from the file at its next use.
    void reliefDropsTheProgramsReadOnlyPages()
    {
#if defined(__linux__)
        if (traced()) {
            QCOMPARE(MemoryRelief::releaseReadOnlyPages(), std::size_t(0));
            QSKIP("under a debugger the relief keeps the program's pages");
        }
        Fixture f;
        f.session = Session::signedIn(AppRole::admin, QStringLiteral("/admin"));
        f.router.go(QStringLiteral("/admin"));
        const long before = readOnlyResidentKb();
        QVERIFY2(before > 0, "no resident page of this program's code was read");
        QVERIFY(MemoryRelief::releaseReadOnlyPages() > 0);
        const long after = readOnlyResidentKb();
        QVERIFY2(after >= 0 && after < before / 2,
                 qPrintable(QStringLiteral("%1 kB resident before, %2 kB after").arg(before).arg(after)));
        f.router.go(QStringLiteral("/admin/debug"));
        QVERIFY(f.router.canPop());
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/admin"));
        QVERIFY(readOnlyResidentKb() > after);

        // And through the relief itself, once the pause is over.
        QQmlEngine engine;
        MemoryRelief::watch(&engine, &f.router);
        const int completed = MemoryRelief::completed();
        f.router.go(QStringLiteral("/admin/debug"));
        f.router.pop();
        const long beforeRelief = readOnlyResidentKb();
        QTRY_COMPARE_WITH_TIMEOUT(MemoryRelief::completed(), completed + 1, MemoryRelief::quietMs + 1000);
        QVERIFY2(readOnlyResidentKb() < beforeRelief,
                 qPrintable(QStringLiteral("%1 kB before the relief").arg(beforeRelief)));
#else
        QSKIP("Linux only");
#endif
    }

    // The relief drops the relocation tables of the libraries loaded, which
    // the loader read whole and nothing reads again: Qt Core's (bound at
    // load, 144 kB) leave its first mapping, and Qt runs on.
    void reliefDropsTheLibrariesRelocationTables()
    {
#if defined(__linux__)
        const std::uintptr_t tables = qtCoreTablesResident();
        QVERIFY2(tables != 0, "Qt Core's first mapping not found");
        const long before = residentKbAt(tables);
        QVERIFY(MemoryRelief::releaseRelocationTables() > 0);
        const long after = residentKbAt(tables);
        QVERIFY2(before > 0 && after >= 0 && after <= before - 100,
                 qPrintable(QStringLiteral("%1 kB resident before, %2 kB after").arg(before).arg(after)));
        Fixture f;
        f.session = Session::signedIn(AppRole::admin, QStringLiteral("/admin"));
        f.router.go(QStringLiteral("/admin"));
        f.router.go(QStringLiteral("/admin/debug"));
        QVERIFY(f.router.canPop());
        f.router.pop();
        QCOMPARE(f.router.location(), QStringLiteral("/admin"));
#else
        QSKIP("Linux only");
#endif
    }
};

QTEST_GUILESS_MAIN(TestAppRouter)
#include "tst_app_router.moc"
