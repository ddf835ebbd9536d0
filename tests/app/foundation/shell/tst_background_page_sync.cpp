// The shared page ticker: the comparison of silently refreshed data, the
// test that says whether a page may refresh now, and a page state following
// the ticker (one refresh at a time, errors swallowed, nothing after it is
// gone).

#include "session_holder_fixture.h"

#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/route_page_state.h"

#include "client/core/wallet_exception.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Holds a refresh open until the test releases it.
class Gate : public QObject
{
    Q_OBJECT
public:
    // A release is not remembered: the signal wakes only coroutines already suspended on it. A
    // test must therefore start the refresh first and release afterwards, and release again for
    // each later refresh.
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

// Takes the gate by pointer, so the gate has to outlive the wait. The tests declare it before the
// helper that uses it.
QCoro::Task<void> waitFor(Gate *gate)
{
    co_await qCoro(gate, &Gate::released);
}

// Throws only after it has been suspended, so the error sits in the task and surfaces when that
// task is awaited. This is a different path from a callback that throws before it has returned a
// task.
QCoro::Task<void> failAfter(Gate *gate)
{
    co_await qCoro(gate, &Gate::released);
    throw WalletException(QStringLiteral("Service indisponible."), 503);
}

// The text is wrapped in brackets because a JSON document is parsed from an array or an object,
// while some rows need a bare number: "12.0" is parsed as "[12.0]" and element 0 is taken out.
// Text that does not parse gives an empty array, and so an undefined value rather than an error.
QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return document.array().at(0);
}

// The result is sorted by key, so the order in which entries are listed leaves no trace in it. If
// a key is given twice, the last value wins.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap result;
    for (const auto &entry : entries)
        result.insert(entry.first, entry.second);
    return result;
}

} // namespace

// The ticker is one instance for the whole process, so a helper still alive from one test would
// react to notifications sent by another. Each test therefore keeps its helpers, owners, pages and
// lifecycle local; only the three session fixtures are shared.
class TestBackgroundPageSync : public QObject
{
    Q_OBJECT

    // Signed out, signed in and locked, signed in and unlocked.
    SessionHolderFixture signedOut_;
    SessionHolderFixture locked_;
    SessionHolderFixture unlocked_;

    // Turns the session name of a data row into its auth holder. A name outside the three, such as
    // "none", gives null, which stands for having no holder; a mistyped name would silently be
    // tested as that case too.
    const AuthProvider *authFor(const QString &name) const
    {
        if (name == QLatin1String("signed out"))
            return signedOut_.auth.get();
        if (name == QLatin1String("locked"))
            return locked_.auth.get();
        if (name == QLatin1String("unlocked"))
            return unlocked_.auth.get();
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before the fixtures start, so that standard paths resolved from then on point to
        // Qt's test locations and not to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(signedOut_.start());
        QVERIFY(locked_.start(QStringLiteral("u-1")));
        // The "locked" rows and the helper tests rely on this: a session started with a user but
        // not unlocked must report itself locked.
        QVERIFY(locked_.auth->isLocked());
        QVERIFY(unlocked_.startUnlocked(QStringLiteral("u-2")));
    }

    void sameSyncData_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");

        // An invalid QVariant, which plays the part of a missing value in the rows below.
        const QVariant absent;
        QTest::newRow("maps in another order")
            << QVariant(map({{"a", 1}, {"b", "x"}, {"c", true}}))
            << QVariant(map({{"c", true}, {"a", 1}, {"b", "x"}})) << true;
        // Both maps have one entry, and looking up "a" in the second gives an invalid value, equal
        // to the one stored in the first. Comparing sizes and looked-up values is not enough; the
        // key itself must be present.
        QTest::newRow("absent under another key")
            << QVariant(map({{"a", absent}})) << QVariant(map({{"b", absent}})) << false;
        QTest::newRow("lists in another order")
            << QVariant(QVariantList{1, 2}) << QVariant(QVariantList{2, 1}) << false;
        QTest::newRow("1 and 1.0") << QVariant(1) << QVariant(1.0) << true;
        QTest::newRow("1.0 and 1 (long long)") << QVariant(1.0) << QVariant(qint64(1)) << true;
        QTest::newRow("map and list") << QVariant(QVariantMap()) << QVariant(QVariantList()) << false;
        QTest::newRow("list and map")
            << QVariant(QVariantList{1}) << QVariant(map({{"0", 1}})) << false;
        QTest::newRow("two absent values") << absent << absent << true;
        // A variant holding nullptr is valid, unlike the absent one, yet both count as no value.
        // The next rows show that empty text, zero and an empty map do not.
        QTest::newRow("absent and JSON null") << absent << QVariant::fromValue(nullptr) << true;
        QTest::newRow("absent and empty text") << absent << QVariant(QString()) << false;
        QTest::newRow("absent and zero") << absent << QVariant(0) << false;
        QTest::newRow("absent and empty map") << absent << QVariant(QVariantMap()) << false;
        // The extra entry holds an absent value, so only the number of entries or the presence of
        // the key tells the maps apart.
        QTest::newRow("map with one more entry")
            << QVariant(map({{"a", 1}})) << QVariant(map({{"a", 1}, {"b", absent}})) << false;
        QTest::newRow("list one longer") << QVariant(QVariantList{1, 2}) << QVariant(QVariantList{1, 2, 3})
                                         << false;
        QTest::newRow("nested, equal")
            << QVariant(map({{"accounts", QVariantList{map({{"id", "A"}, {"balance", 12.5}})}}}))
            << QVariant(map({{"accounts", QVariantList{map({{"balance", 12.5}, {"id", "A"}})}}})) << true;
        QTest::newRow("nested, one leaf differs")
            << QVariant(map({{"accounts", QVariantList{map({{"id", "A"}, {"balance", 12.5}})}}}))
            << QVariant(map({{"accounts", QVariantList{map({{"id", "A"}, {"balance", 12.25}})}}})) << false;
        QTest::newRow("text and number") << QVariant("1") << QVariant(1) << false;
        // A bool converts to a number, so a comparison that converts first would take these for
        // equal.
        QTest::newRow("true and 1") << QVariant(true) << QVariant(1) << false;
        QTest::newRow("false and false") << QVariant(false) << QVariant(false) << true;
        QTest::newRow("texts by content") << QVariant(QStringLiteral("Frais réseau"))
                                          << QVariant(QString::fromUtf8("Frais r\xc3\xa9seau")) << true;
        QTest::newRow("texts differ in case") << QVariant("usd") << QVariant("USD") << false;
        QTest::newRow("1.5 and 1") << QVariant(1.5) << QVariant(1) << false;
        // By IEEE rules NaN differs from itself. Here it must count as the same, or unchanged data
        // containing a NaN would look new at every comparison.
        QTest::newRow("NaN and NaN") << QVariant(std::nan("")) << QVariant(std::nan("")) << true;
        QTest::newRow("0.0 and -0.0") << QVariant(0.0) << QVariant(-0.0) << true;
        // 9007199254740993 has no exact double and rounds to 9007199254740992, so comparing both
        // sides as doubles would wrongly find them equal. The next row has an integer that a
        // double holds exactly, and there the answer is true.
        QTest::newRow("2^53 + 1 and the double 2^53")
            << QVariant(qint64(9007199254740993LL)) << QVariant(9007199254740992.0) << false;
        QTest::newRow("large integer and its exact double")
            << QVariant(qint64(9007199254740992LL)) << QVariant(9007199254740992.0) << true;
        // Cast to a signed 64-bit integer, the largest unsigned value becomes -1, so the sign has
        // to be checked before the two types are compared.
        QTest::newRow("unsigned max and -1")
            << QVariant(std::numeric_limits<quint64>::max()) << QVariant(qint64(-1)) << false;
        QTest::newRow("unsigned and signed 7") << QVariant(7u) << QVariant(qint64(7)) << true;
        QTest::newRow("JSON object and variant map")
            << QVariant(json("{\"b\": [1, 2.5, null], \"a\": \"x\"}").toObject())
            << QVariant(map({{"a", "x"}, {"b", QVariantList{1, 2.5, absent}}})) << true;
        QTest::newRow("JSON 12.0 and 12") << QVariant(json("12.0")) << QVariant(12) << true;
        QTest::newRow("JSON arrays in another order")
            << QVariant(json("[1, 2]").toArray()) << QVariant(json("[2, 1]").toArray()) << false;
        QTest::newRow("JSON null and absent") << QVariant(QJsonValue(QJsonValue::Null)) << absent << true;
        QTest::newRow("JSON object and JSON array")
            << QVariant(QJsonObject()) << QVariant(QJsonArray()) << false;
        // JSON containers are compared by content at any depth, here an array inside a variant map
        // against a variant list, with the integer 1 against the double 1.0.
        QTest::newRow("JSON inside a map")
            << QVariant(map({{"rows", QVariant(json("[{\"id\": 1}]").toArray())}}))
            << QVariant(map({{"rows", QVariantList{map({{"id", 1.0}})}}})) << true;
        QTest::newRow("string list and variant list")
            << QVariant(QStringList{"a", "b"}) << QVariant(QVariantList{"a", "b"}) << true;
    }

    void sameSyncData()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        QCOMPARE(::sameSyncData(a, b), same);
        // The swapped call checks symmetry, so each row covers both orders of its two types.
        QCOMPARE(::sameSyncData(b, a), same);
    }

    void canRefreshPageInBackground_data()
    {
        QTest::addColumn<AppLifecycle::State>("state");
        QTest::addColumn<bool>("hasPage");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("insideRoute");
        QTest::addColumn<QString>("auth");
        QTest::addColumn<bool>("may");

        using S = AppLifecycle::State;
        const QString unlocked = QStringLiteral("unlocked");
        QTest::newRow("foreground, shown, current, unlocked") << S::Resumed << true << true << true << true << unlocked << true;
        // A state that has not been reported yet permits refreshing, like Resumed; the other four
        // states in this table forbid it.
        QTest::newRow("state not known yet") << S::Unknown << true << true << true << true << unlocked << true;
        QTest::newRow("inactive") << S::Inactive << true << true << true << true << unlocked << false;
        QTest::newRow("hidden") << S::Hidden << true << true << true << true << unlocked << false;
        QTest::newRow("paused") << S::Paused << true << true << true << true << unlocked << false;
        QTest::newRow("detached") << S::Detached << true << true << true << true << unlocked << false;
        QTest::newRow("branch not shown") << S::Resumed << true << false << true << true << unlocked << false;
        QTest::newRow("covered: route not current") << S::Resumed << true << true << false << true << unlocked << false;
        QTest::newRow("neither shown nor current") << S::Resumed << true << false << false << true << unlocked << false;
        // Outside a route the current flag is ignored, while shown still counts, as the next row
        // proves.
        QTest::newRow("outside a route, not current") << S::Resumed << true << true << false << false << unlocked << true;
        QTest::newRow("outside a route, not shown") << S::Resumed << true << false << false << false << unlocked << false;
        // With no page the position flags play no part and only the lifecycle and the session
        // decide.
        QTest::newRow("no page context") << S::Resumed << false << false << false << true << unlocked << true;
        QTest::newRow("no page context, paused") << S::Paused << false << false << false << true << unlocked << false;
        QTest::newRow("locked") << S::Resumed << true << true << true << true << "locked" << false;
        QTest::newRow("signed out") << S::Resumed << true << true << true << true << "signed out" << false;
        // A missing auth holder does not block a refresh, unlike a holder that is locked or signed
        // out. The page position is still checked, as the next row shows.
        QTest::newRow("no auth holder") << S::Resumed << true << true << true << true << "none" << true;
        QTest::newRow("no auth holder, hidden page") << S::Resumed << true << false << true << true << "none" << false;
        QTest::newRow("no page, locked") << S::Unknown << false << false << false << true << "locked" << false;
        QTest::newRow("background and locked") << S::Paused << true << true << true << true << "locked" << false;
    }

    void canRefreshPageInBackground()
    {
        QFETCH(AppLifecycle::State, state);
        QFETCH(bool, hasPage);
        QFETCH(bool, shown);
        QFETCH(bool, current);
        QFETCH(bool, insideRoute);
        QFETCH(QString, auth);
        QFETCH(bool, may);

        AppLifecycle lifecycle;
        lifecycle.setState(state);
        RoutePageState page;
        page.setShown(shown);
        page.setCurrent(current);
        page.setInsideRoute(insideRoute);
        // Without a page the function gets null, and the flags set on the local page state are
        // never seen.
        QCOMPARE(::canRefreshPageInBackground(hasPage ? &page : nullptr, authFor(auth), lifecycle), may);
    }

    void routePageStateNotifiesOnlyChanges()
    {
        RoutePageState page;
        QVERIFY(!page.shown());
        QVERIFY(!page.current());
        QVERIFY(page.insideRoute());
        QSignalSpy shown(&page, &RoutePageState::shownChanged);
        QSignalSpy current(&page, &RoutePageState::currentChanged);
        QSignalSpy inside(&page, &RoutePageState::insideRouteChanged);
        page.setShown(true);
        page.setShown(true);
        page.setCurrent(true);
        // Already true by default, so this call must stay silent; the single signal counted below
        // comes from the change to false.
        page.setInsideRoute(true);
        page.setInsideRoute(false);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(current.count(), 1);
        QCOMPARE(inside.count(), 1);
    }

    void walletBalanceCountsRequests()
    {
        BackgroundPageSync *sync = BackgroundPageSync::instance();
        QCOMPARE(BackgroundPageSync::instance(), sync);
        QSignalSpy balance(sync, &BackgroundPageSync::walletBalanceChanged);
        QSignalSpy pages(sync, &BackgroundPageSync::pagesRefreshRequested);
        // The value is a running request counter on the shared instance, not an amount, so the
        // test measures the difference from here instead of expecting a fixed number.
        const int before = sync->walletBalance();
        sync->refreshVisibleWalletBalance();
        sync->refreshVisibleWalletBalance();
        QCOMPARE(sync->walletBalance(), before + 2);
        QCOMPARE(balance.count(), 2);
        // The two channels are independent: balance requests do not wake the pages, and notifying
        // the pages below leaves the counter alone.
        QCOMPARE(pages.count(), 0);
        sync->notifyPages();
        QCOMPARE(pages.count(), 1);
        QCOMPARE(sync->walletBalance(), before + 2);
    }

    void aNotificationDuringARefreshIsDropped()
    {
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        RoutePageState page;
        page.setShown(true);
        page.setCurrent(true);
        QObject owner;
        Gate gate;
        int refreshes = 0;
        const AuthProvider *auth = unlocked_.auth.get();
        BackgroundPageRefresh follow(
            &owner, &page, [auth] { return auth; },
            [&] {
                ++refreshes;
                // The callback is a plain function that hands on the task of waitFor, so the
                // counter rises before anything is suspended.
                return waitFor(&gate);
            },
            &lifecycle);

        BackgroundPageSync::instance()->notifyPages();
        // Checked without running the event loop: the refresh starts inside notifyPages itself.
        QCOMPARE(refreshes, 1);
        QVERIFY(follow.isRunning());
        BackgroundPageSync::instance()->notifyPages();
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(refreshes, 1);

        gate.release();
        QCoreApplication::processEvents();
        QVERIFY(!follow.isRunning());
        // The two notifications that came during the first refresh were not queued. The count was
        // 1 before this call and becomes 2 from it alone, not 3 or 4.
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(refreshes, 2);
        // Lets the second refresh finish while the gate and the helper still exist.
        gate.release();
        QCoreApplication::processEvents();
    }

    void refreshFollowsWhereThePageIs()
    {
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        RoutePageState page;
        page.setShown(false); // another branch is on screen
        page.setCurrent(true);
        QObject owner;
        int refreshes = 0;
        const AuthProvider *auth = locked_.auth.get();
        // The reader captures the variable by reference, so reassigning auth changes what the
        // helper sees. It is built while the session is locked and switched before the first
        // notification, which shows that the session is read at each notification and not kept
        // from construction.
        BackgroundPageRefresh follow(
            &owner, &page, [&auth] { return auth; },
            [&]() -> QCoro::Task<void> {
                ++refreshes;
                co_return;
            },
            &lifecycle);

        auth = unlocked_.auth.get();
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(refreshes, 0);
        // Its branch is shown again: it refreshes at the next notification.
        page.setShown(true);
        // Becoming visible does not start a refresh by itself; it only lets the next notification
        // through.
        QCOMPARE(refreshes, 0);
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(refreshes, 1);
        // A page pushed above it.
        page.setCurrent(false);
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(refreshes, 1);
        page.setCurrent(true);
        // The session locks.
        auth = locked_.auth.get();
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(refreshes, 1);
        auth = unlocked_.auth.get();
        lifecycle.setState(AppLifecycle::State::Hidden);
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(refreshes, 1);
        lifecycle.setState(AppLifecycle::State::Resumed);
        BackgroundPageSync::instance()->notifyPages();
        // One refresh came after the page was shown and one comes from this notification, so
        // returning to Resumed added none of its own.
        QCOMPARE(refreshes, 2);
    }

    void errorsAreSwallowed()
    {
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        QObject owner;
        Gate gate;
        int calls = 0;
        // Outside any route and without an auth holder: always allowed.
        BackgroundPageRefresh follow(
            &owner, nullptr, {},
            [&]() -> QCoro::Task<void> {
                ++calls;
                // This lambda has no co_await or co_return, so it is not a coroutine and the
                // exception leaves the call directly, with no task to carry it. Adding one of
                // those keywords would turn this into the same case as the second call.
                if (calls == 1)
                    throw std::runtime_error("raised before any task exists");
                return failAfter(&gate);
            },
            &lifecycle);

        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(calls, 1);
        // The running flag must be cleared on this path too; left set, it would make the helper
        // drop every later notification.
        QVERIFY(!follow.isRunning());

        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(calls, 2);
        QVERIFY(follow.isRunning());
        gate.release(); // fails when awaited
        QCoreApplication::processEvents();
        QVERIFY(!follow.isRunning());

        BackgroundPageSync::instance()->notifyPages();
        // A third call shows that the helper keeps following the ticker after both kinds of
        // failure.
        QCOMPARE(calls, 3);
        gate.release();
        QCoreApplication::processEvents();
        QVERIFY(!follow.isRunning());
    }

    void nothingAfterTheHelperOrItsOwnerIsGone()
    {
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        int calls = 0;
        // Shared by the three helpers below, so the total must stay at 1 after the first
        // notification, whichever of them is still alive.
        auto count = [&]() -> QCoro::Task<void> {
            ++calls;
            co_return;
        };
        QObject owner;
        auto follow = std::make_unique<BackgroundPageRefresh>(&owner, nullptr, BackgroundPageRefresh::AuthReader(),
                                                              count, &lifecycle);
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(calls, 1);
        follow.reset();
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(calls, 1);

        // The owner goes first: the helper no longer reacts either.
        auto other = std::make_unique<QObject>();
        // Only the owner is destroyed here. The helper itself lives until the end of the test, so
        // it has to notice that its owner is gone.
        BackgroundPageRefresh orphan(other.get(), nullptr, {}, count, &lifecycle);
        other.reset();
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(calls, 1);

        // The page's position went away with its route.
        QObject third;
        auto page = std::make_unique<RoutePageState>();
        page->setShown(true);
        page->setCurrent(true);
        // A page that was destroyed must not be treated like one that was never given. The first
        // helper, built with a null page, was allowed to refresh, so this one has to remember that
        // it once had a page and stay quiet.
        BackgroundPageRefresh gone(&third, page.get(), {}, count, &lifecycle);
        page.reset();
        BackgroundPageSync::instance()->notifyPages();
        QCOMPARE(calls, 1);
    }

    void aRefreshOutlivingItsHelperEndsQuietly()
    {
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        // Declared outside the inner block because the release comes after the helper and its
        // owner have been destroyed.
        Gate gate;
        bool finished = false;
        {
            QObject owner;
            BackgroundPageRefresh follow(
                &owner, nullptr, {},
                [&]() -> QCoro::Task<void> {
                    co_await qCoro(&gate, &Gate::released);
                    finished = true;
                },
                &lifecycle);
            // Starts the refresh, which suspends at the gate; the end of the block then destroys
            // the helper while the refresh is still pending.
            BackgroundPageSync::instance()->notifyPages();
        }
        gate.release();
        QCoreApplication::processEvents();
        // Destroying the helper does not cancel a refresh already under way: it resumes and runs
        // to its end.
        QVERIFY(finished);
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop behind the processEvents
// calls without needing a display.
QTEST_GUILESS_MAIN(TestBackgroundPageSync)
#include "tst_background_page_sync.moc"
