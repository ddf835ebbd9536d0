// The home page's state over the fake wallet service: the greeting by the
// local clock, the scope rules (first load after the first frame, seeded
// from the account positions, older answers dropped, no background refresh
// during a foreground load, none while in the background), the offline
// banner and the refused card actions, and the priority order per owner.

#include "home_fixture.h"

#include "client/core/wallet_exception.h"

#include "personal/home/dashboard_service_editor_state.h"
#include "personal/home/home_priorities.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/background_page_sync.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The exact notice expected from each refused card action while offline.
const QString offlineRefusal = QStringLiteral("Connexion indisponible. Réessayez avant de lancer une opération.");

// The number ends in 999 where the fake accounts' default ends in 123, which keeps the two sources
// apart.
QJsonObject profile(const QString &userId, const QString &firstName)
{
    return QJsonObject{{"user_id", userId}, {"first_name", firstName}, {"kyc_status", "pending"},
                       {"zorvane_account_number", "243000000000999"}};
}

// A tile without an id yields an empty string instead of being skipped, so the list's size equals
// the number of tiles.
QStringList tileIds(const QVariantList &tiles)
{
    QStringList ids;
    for (const QVariant &tile : tiles)
        ids.append(tile.toMap().value("id").toString());
    return ids;
}

// A preferences store whose writes all fail.
class RefusingPreferences : public MemoryPreferencesStore
{
public:
    // Reads are inherited and still answer from values, so a seeded order loads normally and only
    // saving or removing it fails.
    bool setString(const QString &, const QString &) override { return false; }
    bool remove(const QString &) override { return false; }
};

} // namespace

// Each test makes its fixture before its state, so the state goes first. Answers arrive through
// the event loop, hence the QTRY_ waits; a plain check right after a change covers what must hold
// at once.
class TestDashboardState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on both edges of the evening: 17:59 is still day, 18:00 to 23:59 is evening,
    // and 00:00 is day again.
    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("profileUser");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("expected");
        // Outer blanks go and each inner run becomes one space, so "  Jean   Pierre " is shown as
        // "Jean Pierre".
        QTest::newRow("17:59, blanks folded") << QTime(17, 59) << "user-1" << "  Jean   Pierre "
                                              << "Bonjour, Jean Pierre";
        QTest::newRow("18:00") << QTime(18, 0) << "user-1" << "Amani" << "Bonsoir, Amani";
        QTest::newRow("23:59") << QTime(23, 59) << "user-1" << "Amani" << "Bonsoir, Amani";
        QTest::newRow("00:00") << QTime(0, 0) << "user-1" << "Amani" << "Bonjour, Amani";
        QTest::newRow("blanks only") << QTime(9, 0) << "user-1" << "   " << "Bonjour";
        // The signed-in user is user-1, so a profile that belongs to user-2 lends no name and the
        // greeting stands alone.
        QTest::newRow("another user's profile") << QTime(9, 0) << "user-2" << "Amani" << "Bonjour";
    }

    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, profileUser);
        QFETCH(QString, firstName);
        QFETCH(QString, expected);
        HomeFixture f(false);
        QVERIFY(f.signIn());
        // Registered before the state is made, because the state's first load is the one that
        // takes this reply.
        f.session.service.on("GET", "/wallet/dashboard",
                             FakeResponse::json(dashboardReply(10, 2000, profile(profileUser, firstName))));
        // The page's clock is the computer's local time, whatever its zone.
        f.localClock.set(QDateTime(QDate(2026, 12, 15), time, Qt::LocalTime));
        auto state = f.makeState();
        // The name comes with the dashboard's profile, so the greeting is complete only once that
        // has landed.
        QTRY_VERIFY(f.wallet->hasDashboard());
        QCOMPARE(state->greeting(), expected);
        // Locking must take the name away at once. A comma appears in the greeting only before a
        // name, so its absence is enough, whatever the hour.
        f.session.auth->lock();
        QVERIFY(!state->greeting().contains(u','));
    }

    void firstLoadAfterTheFrameSeededFromPositions()
    {
        HomeFixture f;
        QVERIFY(f.signIn());
        // Set before activate(), whose signal and version bump then cover the positions too.
        f.accounts.setPositions("25.5", "1000");
        f.accounts.activate("acc-1", {}, &f.session.client);
        // The 300 ms delay opens a window in which the request has been sent and only the cached
        // amounts can show.
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardReply(30, 4000)).withDelay(300));
        auto state = f.makeState();
        // Loading is reported from the start, although no request has gone out yet.
        QVERIFY(state->loading());
        QVERIFY(state->scope().has_value());
        QCOMPARE(state->scope()->account, std::optional<QString>("acc-1"));
        // Nothing is asked before the first frame.
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 0);
        QTRY_COMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 1);
        // The cached positions show before the answer.
        QCOMPARE(state->usdBalance(), 25.5);
        // The page is still loading but the card is not: seeded with 25.5 USD it has an amount to
        // show, which the answer then replaces with 30.
        QVERIFY(!state->cardLoading());
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->usdBalance(), 30.0);
        QCOMPARE(state->cdfBalance(), 4000.0);
        // Still one request: seeding from positions and the first frame do not each start a load.
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 1);
        // The counters were asked for a person.
        QTRY_COMPARE(f.session.service.countOf("GET", "/wallet/dashboard-stats"), 1);
    }

    void noScopeWithoutSourceAccountOrSession()
    {
        HomeFixture f;
        QVERIFY(f.signIn());
        // An error and no source account: the page has nothing to load for, and shows the
        // accounts' own error text.
        f.accounts.error = QStringLiteral("Les comptes ne peuvent pas être chargés. Réessayez.");
        auto state = f.makeState();
        QVERIFY(!state->scope());
        // Lets the event loop run, since a count of zero taken at once would also hold for a load
        // merely queued.
        QTest::qWait(50);
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 0);
        QCOMPARE(state->errorCardText(), *f.accounts.error);
        QVERIFY(!state->showCard());
        // A retry asks the accounts again, not the wallet.
        runTask(state->loadData(true));
        // The visible refresh() is used here, as there is no account on show; with an active
        // account the reload is the silent one.
        QCOMPARE(f.accounts.refreshes, 1);
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 0);

        f.accounts.error.reset();
        // The event loop does not turn between this activation and the lock below, so the final
        // count of zero also covers a load the activation could have queued.
        f.accounts.activate("acc-1", {}, &f.session.client);
        QVERIFY(state->scope());
        f.session.auth->lock();
        QVERIFY(!state->scope());
        // With no scope the background refresh must finish without sending anything.
        runTask(state->refreshPageInBackground());
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 0);
    }

    void scopeChangeDuringALoadStartsItsOwn()
    {
        HomeFixture f;
        QVERIFY(f.signIn());
        f.accounts.activate("acc-1", {}, &f.session.client);
        // A refusal held back for 300 ms, so that the account changes while this first load is
        // still in flight.
        f.session.service.on("GET", "/wallet/dashboard",
                             FakeResponse::json(403, QJsonObject{{"success", false}, {"message", "Refusé"}}).withDelay(300));
        auto state = f.makeState();
        QTRY_COMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 1);
        // A copy taken before the switch, to compare with the scope that follows it.
        const auto first = state->loadingScope();
        QVERIFY(first);
        // The first request has already been counted and keeps its 403; only the load for acc-2
        // gets this reply.
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardReply(5, 500)));
        f.accounts.activate("acc-2", {}, &f.session.client);
        QVERIFY(state->scope() != first);
        // Loading may drop between the end of the older load and the start of the new one, so the
        // wait is repeated once the second request has been counted.
        QTRY_VERIFY(!state->loading());
        QTRY_COMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 2);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->scope()->account, std::optional<QString>("acc-2"));
        // The older load's failure brings no notice.
        QCOMPARE(state->noticeTitle(), QString());
    }

    void backgroundRefreshWaitsForTheForegroundLoad()
    {
        HomeFixture f;
        QVERIFY(f.signIn());
        f.accounts.activate("acc-1", {}, &f.session.client);
        // 400 ms is long enough for both refresh attempts and the 50 ms pause below to fall inside
        // the load.
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardReply(1, 1)).withDelay(400));
        auto state = f.makeState();
        QTRY_COMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 1);
        // Fixes the precondition: the load in flight is for the current scope, which is what holds
        // the refreshes back.
        QVERIFY(state->loadingScope() == state->scope());
        // Tries both ways in, the direct call and the shell's tick. Neither may send a second
        // request, nor wait for the first to end.
        runTask(state->refreshPageInBackground());
        BackgroundPageSync::instance()->notifyPages();
        QTest::qWait(50);
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 1);
        QTRY_VERIFY(!state->loading());

        // In the background the shell's ticks do nothing; back in front they refresh.
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardReply(2, 2)));
        // Nothing is in flight any more, so the count staying at 1 is due to the lifecycle alone.
        f.lifecycle.setState(AppLifecycle::State::Paused);
        BackgroundPageSync::instance()->notifyPages();
        QTest::qWait(100);
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 1);
        f.lifecycle.setState(AppLifecycle::State::Resumed);
        // Taken after the return to the front, so the differences below measure the tick and not
        // the resume.
        const int accountRefreshes = f.accounts.refreshes;
        const int silentRefreshes = f.accounts.silentRefreshes;
        BackgroundPageSync::instance()->notifyPages();
        QTRY_COMPARE(f.session.service.countOf("GET", "/wallet/dashboard"), 2);
        QTRY_COMPARE(state->usdBalance(), 2.0);
        // The accounts reload quietly: no loading state every 30 seconds.
        QCOMPARE(f.accounts.silentRefreshes, silentRefreshes + 1);
        QCOMPARE(f.accounts.refreshes, accountRefreshes);

        // Pull-to-refresh reloads them quietly as well.
        runTask(state->loadData(true));
        QCOMPARE(f.accounts.silentRefreshes, silentRefreshes + 2);
        QCOMPARE(f.accounts.refreshes, accountRefreshes);
    }

    void refreshFailureWithDataShowsANotice()
    {
        // No accounts holder: the scope comes from the session alone and the fixture's default
        // reply of 10 USD loads first.
        HomeFixture f(false);
        QVERIFY(f.signIn());
        auto state = f.makeState();
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->usdBalance(), 10.0);
        f.session.service.on("GET", "/wallet/dashboard",
                             FakeResponse::json(400, QJsonObject{{"success", false}, {"message", "Service en maintenance"}}));
        // The load fails after a success: the 10 USD stay on the card and the failure is told in a
        // notice. The same 400 on a first load gives the error card and no notice.
        runTask(state->loadData(true));
        QCOMPARE(state->noticeTitle(), QStringLiteral("Actualisation impossible"));
        QVERIFY(!state->noticeText().isEmpty());
        QVERIFY(state->showCard());
        QCOMPARE(state->usdBalance(), 10.0);
    }

    // A refusal on the quiet balance read leaves no balance known: the card
    // shows the placeholder, never a zero that was not read.
    void refusedQuietReadShowsNoZero_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    void refusedQuietReadShowsNoZero()
    {
        QFETCH(int, status);
        HomeFixture f(false);
        QVERIFY(f.signIn());
        auto state = f.makeState();
        QTRY_VERIFY(!state->loading());
        // The expected text comes from the formatter itself, so the test does not depend on its
        // separators.
        QCOMPARE(state->usdBalanceText(), Formatter::formatCurrencyAmount(u"USD", 10));
        // The quiet read has its own path; the dashboard reply registered by the fixture is left
        // as it was.
        f.session.service.on("GET", "/wallet/balance", FakeResponse::raw(status, R"({"error":"Accès refusé"})"));
        runTask(f.wallet->pollBalance());
        QVERIFY(!f.wallet->hasBalance());
        // The card stays in place although no balance is known; only its amounts turn into the
        // dash.
        QVERIFY(state->showCard());
        QCOMPARE(state->usdBalanceText(), QStringLiteral("\u2014 USD"));
        QCOMPARE(state->cdfBalanceText(), QStringLiteral("\u2014 CDF"));
    }

    void failureWithoutDataShowsTheErrorCard()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        // Set before makeState(), so the very first load fails and there is no earlier balance to
        // fall back on.
        f.session.service.on("GET", "/wallet/dashboard",
                             FakeResponse::json(400, QJsonObject{{"success", false}, {"message", "Service en maintenance"}}));
        auto state = f.makeState();
        QTRY_VERIFY(!state->loading());
        QVERIFY(!state->errorCardText().isEmpty());
        QVERIFY(!state->showCard());
        QCOMPARE(state->noticeTitle(), QString());
    }

    void offlineBannerAndRefusedActions()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        // Bound before the first load, so the 10 USD it brings are saved under acc-1 for the
        // banner and card to use later.
        f.offline->bind(OfflineWalletHolder::Identity{QStringLiteral("acc-1"), QStringLiteral("user-1")});
        auto state = f.makeState();
        QTRY_VERIFY(!state->loading());
        // The service stops answering.
        const auto ticket = f.offline->beginRead();
        const WalletException unreachable(QStringLiteral("Connexion impossible"), std::nullopt,
                                          QStringLiteral("network_unavailable"));
        // The failure is noted against a read begun just before. The network_unavailable exception
        // puts the holder offline, without a real request having to fail.
        f.offline->noteFailure(ticket, std::make_exception_ptr(unreachable));
        QVERIFY(f.offline->isOffline());
        QVERIFY(state->showBanner());
        QCOMPARE(state->bannerTitle(), QStringLiteral("Connexion indisponible"));
        // The answer read before was saved: the card shows it under the banner.
        QVERIFY(state->bannerText().startsWith(QStringLiteral("Solde enregistré le ")));
        QVERIFY(state->bannerText().endsWith(QStringLiteral(". Opérations indisponibles.")));
        QVERIFY(state->showCard());
        QCOMPARE(state->usdBalance(), 10.0);
        // Being offline with a saved balance is told by the banner alone; the error card would say
        // it twice.
        QVERIFY(state->errorCardText().isEmpty());

        // Placed before the actions, so a navigation from any of the four routes would be counted.
        QSignalSpy navigate(state.get(), &DashboardScreenState::navigate);
        for (const char *route : {"/deposit", "/withdraw", "/transfer", "/exchange"}) {
            state->runAction(QString::fromLatin1(route));
            QCOMPARE(state->noticeText(), offlineRefusal);
        }
        QCOMPARE(navigate.count(), 0);
        // Prepared now for the reload further down, which brings the page back online.
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardReply(3, 3)));
        // The refusal goes after four seconds.
        QTest::qWait(3500);
        QCOMPARE(state->noticeText(), offlineRefusal);
        // Together with the 3.5 s wait above, this places the notice's end between about 3.5 and 5
        // seconds after the last refusal.
        QTRY_COMPARE_WITH_TIMEOUT(state->noticeText(), QString(), 1500);

        // A load that succeeds clears the offline state by itself, and the route refused a moment
        // ago then navigates.
        runTask(state->loadData(true));
        QVERIFY(!f.offline->isOffline());
        state->runAction("/deposit");
        QCOMPARE(navigate.count(), 1);
        QCOMPARE(navigate.first().first().toString(), QStringLiteral("/deposit"));
    }

    void offlineWithoutSavedBalance()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        // The first load runs with no offline binding, so its 10 USD are not saved for acc-9,
        // which is bound afterwards.
        auto state = f.makeState();
        QTRY_VERIFY(!state->loading());
        // Another account's cache, with nothing saved yet, and the service gone.
        f.offline->bind(OfflineWalletHolder::Identity{QStringLiteral("acc-9"), QStringLiteral("user-1")});
        const auto ticket = f.offline->beginRead();
        const WalletException unreachable(QStringLiteral("Connexion impossible"), std::nullopt,
                                          QStringLiteral("network_unavailable"));
        f.offline->noteFailure(ticket, std::make_exception_ptr(unreachable));
        QVERIFY(f.offline->isOffline());
        QVERIFY(state->showBanner());
        QCOMPARE(state->bannerTitle(), QStringLiteral("Connexion indisponible"));
        QCOMPARE(state->bannerText(), QStringLiteral("Aucun solde disponible sans connexion pour ce compte."));
        // The 10 USD read earlier must not appear: with nothing saved for the bound account the
        // card is hidden and the banner explains why.
        QVERIFY(!state->showCard());
        QVERIFY(state->errorCardText().isEmpty());
    }

    void savedBalanceWhileVerifying()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        f.offline->bind(OfflineWalletHolder::Identity{QStringLiteral("acc-1"), QStringLiteral("user-1")});
        const auto ticket = f.offline->beginRead();
        f.offline->saveBalance(ticket, 42, 84000);
        // Waits for the write, so that the second bind below finds the amounts in the store.
        runTask(f.offline->flush());
        // A new binding: nothing answered since, so the saved amounts show.
        f.offline->bind(std::nullopt);
        // Unbinding first forces a fresh start for the same identity, with what is saved as its
        // only source.
        f.offline->bind(OfflineWalletHolder::Identity{QStringLiteral("acc-1"), QStringLiteral("user-1")});
        // The saved entry is read back asynchronously; a state made earlier could find no amount
        // yet.
        QTRY_VERIFY(f.offline->balanceAt().has_value());
        // Half a second keeps the verification open while the banner is checked.
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardReply(1, 1)).withDelay(500));
        auto state = f.makeState();
        QVERIFY(state->showBanner());
        QCOMPARE(state->bannerTitle(), QStringLiteral("Solde enregistré"));
        QVERIFY2(state->bannerText().endsWith(QStringLiteral("Vérification en cours.")), qPrintable(state->bannerText()));
        // The time is written at a fixed UTC+1, 3600 seconds, and not in the computer's zone: a
        // balance saved at 09:00 UTC reads 10:00.
        QVERIFY(state->bannerText().startsWith(QStringLiteral("Solde enregistré le ")
                                               + f.offline->balanceAt()->toOffsetFromUtc(3600).toString("dd/MM/yyyy HH:mm")));
        QVERIFY(state->showCard());
        // The saved 42 shows, not the 1 that the delayed reply will bring.
        QCOMPARE(state->usdBalance(), 42.0);
        QVERIFY(!state->cardLoading());
    }

    void tierAndIdentity()
    {
        HomeFixture f;
        QVERIFY(f.signIn());
        // The profile says basic while the account activated below has a tier of its own, so the
        // label shows which of the two wins.
        QJsonObject reply = dashboardReply(1, 1, QJsonObject{{"user_id", "user-1"}, {"account_tier_code", "basic"},
                                                             {"kyc_status", "rejected"}});
        reply.insert("account_tiers", QJsonArray{QJsonObject{{"tier_code", "gold"}, {"tier_name", "Or"}}});
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(reply));
        // The account's tier wins over the profile's. The reply's tier list has no row for it, so
        // the code itself is shown with its blanks trimmed: " Premium " becomes "Premium".
        f.accounts.activate("acc-1", {{"tier_code", " Premium "}, {"label", "Épargne"}}, &f.session.client);
        auto state = f.makeState();
        QTRY_VERIFY(f.wallet->hasDashboard());
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->tierLabel(), QStringLiteral("Premium"));
        QCOMPARE(state->statusLabel(), QStringLiteral("Rejeté"));
        // This is the number FakeMoneyAccounts gives the active account.
        QCOMPARE(state->accountNumber(), QStringLiteral("243000000000123"));
        QCOMPARE(state->accountLabel(), QStringLiteral("Épargne"));
        // Same account, new tier: gold is in the reply's tier list, so its name "Or" shows instead
        // of the code, with no new load needed.
        f.accounts.activate("acc-1", {{"tier_code", "gold"}}, &f.session.client);
        QCOMPARE(state->tierLabel(), QStringLiteral("Or"));
        const QVariantList items = state->summaryItems();
        QVERIFY(!items.isEmpty());
        QCOMPARE(items.first().toMap().value("label").toString(), QStringLiteral("Compte"));
        // The accessible name joins label and value, so a screen reader hears both for the one
        // tile.
        QCOMPARE(items.first().toMap().value("accessibleName").toString(), QStringLiteral("Compte : Or"));
        // A press on the level leads to its rules, offers and changes.
        QCOMPARE(items.first().toMap().value("route").toString(), QStringLiteral("/account-rules"));
        QSignalSpy navigated(state.get(), &DashboardScreenState::navigate);
        state->runAction(items.first().toMap().value("route").toString());
        QCOMPARE(navigated.size(), 1);
        QCOMPARE(navigated.first().first().toString(), QStringLiteral("/account-rules"));
    }

    // The identity tile is green with the verified glyph once the identity
    // is verified, whatever the profile's completion; otherwise it keeps the
    // completion's colour.
    void identityTileColour_data()
    {
        QTest::addColumn<QString>("kycStatus");
        QTest::addColumn<bool>("verified");
        QTest::newRow("verified") << "verified" << true;
        QTest::newRow("identity verified") << "identity_verified" << true;
        QTest::newRow("enhanced verified") << "enhanced_verified" << true;
        QTest::newRow("pending") << "pending" << false;
        QTest::newRow("rejected") << "rejected" << false;
    }
    void identityTileColour()
    {
        QFETCH(QString, kycStatus);
        QFETCH(bool, verified);
        HomeFixture f;
        QVERIFY(f.signIn());
        // The profile carries the signed-in user's id and the status, and no other details, so the
        // tile's colour can be put down to the status.
        f.session.service.on("GET", "/wallet/dashboard",
                             FakeResponse::json(dashboardReply(1, 1, QJsonObject{{"user_id", "user-1"},
                                                                                  {"kyc_status", kycStatus}})));
        f.accounts.activate("acc-1", {{"label", "Compte principal"}}, &f.session.client);
        auto state = f.makeState();
        QTRY_VERIFY(f.wallet->hasDashboard());
        QTRY_VERIFY(!state->loading());
        QVariantMap tile;
        // The tile is found by its label, so its place in the summary is free to change.
        for (const QVariant &item : state->summaryItems())
            if (item.toMap().value("label").toString() == u"KYC")
                tile = item.toMap();
        // Stops here with the status in the message; an empty map would otherwise fail on the icon
        // with no hint of the cause.
        QVERIFY2(!tile.isEmpty(), qPrintable(state->statusLabel()));
        QCOMPARE(tile.value("icon").toString(), QStringLiteral("verified_user"));
        // For the unverified rows this asks only that the colour is not success, since the actual
        // one depends on the profile's completion.
        QCOMPARE(tile.value("color").toString() == u"success", verified);
    }

    void rootSeesThePersonalKyc()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        // Replaces user-1 in the same session; the state is made afterwards and sees only the root
        // user.
        QVERIFY(f.session.signInAs("root-1", "root"));
        // The profile's id matches the new user.
        f.session.service.on("GET", "/wallet/dashboard",
                             FakeResponse::json(dashboardReply(1, 1, profile("root-1", "Kabila"))));
        auto state = f.makeState();
        QTRY_VERIFY(f.wallet->hasDashboard());
        QTRY_VERIFY(!state->loading());
        // For root the status carries the "KYC personnel" prefix, where an ordinary user's label
        // is the bare status.
        QCOMPARE(state->statusLabel(), QStringLiteral("KYC personnel · En attente"));
        QStringList labels;
        for (const QVariant &item : state->summaryItems())
            labels.append(item.toMap().value("label").toString());
        QVERIFY2(labels.contains("KYC personnel"), qPrintable(labels.join(u',')));
        // The root's tiles include the merchant and bank desks.
        const QStringList tiles = tileIds(state->priorityTiles()) + tileIds(state->otherTiles());
        QVERIFY(tiles.contains("bank-desk"));
        QVERIFY(tiles.contains("encaissement"));
    }

    void priorityOrderPerOwner()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        // Stored before the state is made. Of the five ids, the second "votes" is dropped as a
        // duplicate, and "exchange" and "nimbus" are not kept, which leaves votes and wallet in
        // their stored order.
        f.session.prefs.values.insert(HomePriorities::key("user-1"),
                                      QStringLiteral("[\"votes\",\"votes\",\"wallet\",\"exchange\",\"nimbus\"]"));
        auto state = f.makeState();
        // The order is read after the first frame; meanwhile the defaults show
        // and the editor cannot open.
        QVERIFY(!state->prioritiesLoaded());
        QVERIFY(!state->canOrganize());
        // The default order has eight tiles.
        QCOMPARE(tileIds(state->priorityTiles()).size(), 8);
        QTRY_VERIFY(state->prioritiesLoaded());
        QCOMPARE(tileIds(state->priorityTiles()), (QStringList{"votes", "wallet"}));
        // A tile in the priority list is not repeated among the others.
        QVERIFY(!tileIds(state->otherTiles()).contains("votes"));
        QVERIFY(state->canOrganize());

        // Another user signs in before the first one's read lands: the read is dropped.
        f.session.prefs.values.insert(HomePriorities::key("user-2"), QStringLiteral("[\"tontines\"]"));
        // The lock unloads the order at once, so the first user's choice is not shown to whoever
        // comes next.
        f.session.auth->lock();
        QVERIFY(!state->prioritiesLoaded());
        QVERIFY(!state->showOrganize());
        QVERIFY(f.session.signInAs("user-2"));
        QTRY_VERIFY(state->prioritiesLoaded());
        // A short order is taken as it is: one stored id gives one tile and is not filled up to
        // eight.
        QCOMPARE(tileIds(state->priorityTiles()), QStringList{"tontines"});
    }

    void editorSavesAndRestores()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        auto state = f.makeState();
        // Becomes true once the stored order has been read; organize() before that has no order to
        // edit.
        QTRY_VERIFY(state->canOrganize());
        state->organize();
        QVERIFY(state->organizing());
        QVERIFY(!state->canOrganize());
        DashboardServiceEditorState *editor = state->editor();
        QVERIFY(editor);
        // From eight tiles, the removal leaves seven, the addition puts organizations at index 7,
        // and the move by -1 brings it to index 6, the place checked below.
        editor->remove("escrow");
        editor->add("organizations");
        editor->move("organizations", -1);
        // Saving also closes the editor, so the local pointer must not be used after this line.
        state->saveEditor();
        QVERIFY(!state->organizing());
        QVERIFY(!state->editor());
        const QStringList saved = *HomePriorities::decode(f.session.prefs.stringValue(HomePriorities::key("user-1")));
        QCOMPARE(saved.size(), 8);
        QCOMPARE(saved.at(6), QStringLiteral("organizations"));
        QVERIFY(!saved.contains("escrow"));
        // The page takes the new order at once, without reading the store again.
        QCOMPARE(tileIds(state->priorityTiles()), saved);

        // Restore then save removes the entry.
        state->organize();
        // The default order is stored as the absence of an entry, so a user who restores it has
        // nothing left under the key.
        state->editor()->restoreDefaults();
        state->saveEditor();
        QVERIFY(!f.session.prefs.contains(HomePriorities::key("user-1")));
        QCOMPARE(tileIds(state->priorityTiles()).first(), QStringLiteral("wallet"));

        // Closing without saving keeps everything.
        state->organize();
        state->editor()->remove("wallet");
        // The removal lived only in the editor. The previous save left no entry, so any entry
        // found now would come from closing.
        state->closeEditor();
        QVERIFY(!f.session.prefs.contains(HomePriorities::key("user-1")));
    }

    void ownerChangeDropsTheEditorResult()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        auto state = f.makeState();
        QTRY_VERIFY(state->canOrganize());
        state->organize();
        // A QPointer because the lock below ends the editor; it turns null if the object is
        // deleted, where a plain pointer would dangle.
        QPointer<DashboardServiceEditorState> editor = state->editor();
        editor->remove("wallet");
        f.session.auth->lock();
        QVERIFY(!state->editor());
        QVERIFY(!state->organizing());
        // Saving with no editor open must be harmless and write nothing, under either the old
        // owner or the new one.
        state->saveEditor();
        QVERIFY(!f.session.prefs.contains(HomePriorities::key("user-1")));
    }

    void failedWriteShowsANotice()
    {
        HomeFixture f(false);
        // Declared after the fixture and before the state, so it outlives the state that holds a
        // pointer to it.
        RefusingPreferences refusing;
        refusing.values.insert(HomePriorities::key("user-1"), QStringLiteral("[\"votes\"]"));
        // Has to come before makeState(), which picks the store when it gathers the holders.
        f.preferences = &refusing;
        QVERIFY(f.signIn());
        auto state = f.makeState();
        QTRY_VERIFY(state->canOrganize());
        state->organize();
        state->editor()->add("wallet");
        state->saveEditor();
        QCOMPARE(state->noticeText(), QStringLiteral("Impossible de mémoriser l’ordre des services."));
        // The failed save changes nothing on the page: the tiles stay at the seeded "votes",
        // without the added wallet.
        QCOMPARE(tileIds(state->priorityTiles()), QStringList{"votes"});
        // The editor closes even though the write failed.
        QVERIFY(!state->organizing());
    }

    void professionalAgentAsksNoCounters()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        QVERIFY(f.session.signInAs("agent-1", "agency"));
        // Skips rather than fails, as the case means nothing unless the session marks the user as
        // a professional agent.
        if (!f.session.auth->isProfessionalAgent())
            QSKIP("the sign-in answer of the fixture does not mark a professional agent");
        auto state = f.makeState();
        QTRY_VERIFY(!state->loading());
        // For a person the counters may be asked for only after the load has ended, so a late
        // request gets time to show up.
        QTest::qWait(50);
        QCOMPARE(f.session.service.countOf("GET", "/wallet/dashboard-stats"), 0);
    }
};

// The class is declared in this source file, so its generated moc code has to be included below
// for the test to link.
QTEST_MAIN(TestDashboardState)
#include "tst_dashboard_state.moc"
