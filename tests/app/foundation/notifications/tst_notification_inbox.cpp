// The inbox as the user meets it: where a tapped notification leads (for
// the user the sheet was opened for only), the badge and the tile dates,
// and the bell with its sheet offscreen in light and dark.

#include "../signin/signin_fixture.h"

#include "foundation/notifications/notification_inbox_state.h"
#include "foundation/notifications/notification_provider.h"
#include "foundation/notifications/notification_rules.h"
#include "foundation/notifications/notification_service.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// Used by the rows below as debt id, change id and vote reference. The upper-case row calls
// toUpper() on it, so it must keep a lower-case letter, or that row would be the same as the
// accepted one.
const QString debt = QStringLiteral("0b6c0b8e-7c39-4a4e-9d3f-3c1d2e5f6a70");

// Lets the tests write an entry as a brace list and still hand the rules the OrderedJson they
// take.
OrderedJson entryOf(const QJsonObject &object)
{
    return OrderedJson::fromQJson(object);
}

// A signed-in session with the whole notification chain on top. The order of the members matters:
// the provider is built on the service, and the state, declared last, is destroyed before the
// provider it is bound to.
struct Inbox : SigninFixture::Session {
    NotificationService notes{client};
    NotificationProvider provider{notes};
    NotificationInboxState state;

    // Bound without an auth holder at first; signIn binds again once there is one.
    Inbox() { state.bind(&provider, nullptr); }
    // Can be called again with another id: the session, service and state are kept and only the
    // user changes, which is how a test switches users under an open sheet.
    bool signIn(const QString &userId, const QString &userType = QStringLiteral("individual"))
    {
        // The session is started on the first call only; later calls find auth set and go straight
        // to the login.
        if (!auth && !start())
            return false;
        QJsonObject profile = AuthFixture::profileReply(userId, userType);
        profile.insert(QStringLiteral("has_pin"), true);
        // Both answers have to be in place before login runs, since the fake service answers its
        // requests.
        service.on("POST", "/auth/login", FakeResponse::json(SigninFixture::signInAnswer(userId, userType)));
        service.on("GET", "/auth/profile", FakeResponse::json(profile));
        const bool ok = runTask(auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123")));
        // Comes after the login, when auth surely exists, and replaces the null holder given by
        // the constructor.
        state.bind(&provider, auth.get());
        runTask(notes.activateForAuthenticatedUser(userId));
        return ok && auth->isAuthenticated() && !auth->isLocked();
    }
    FakeWalletService &wallet() { return SigninFixture::Session::service; }
};

} // namespace

// The table tests call the rules directly on hand-built entries, the tap test drives the state
// against scripted replies, and the last test puts the same provider behind the real QML.
class TestNotificationInbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to its test locations before any session is made, so that a run leaves
    // the user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty route means that the tap leads nowhere; the replace column is then not compared.
    void destinations_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("replace");
        auto with = [](const QString &type, const QJsonObject &data) {
            return QJsonObject{{"id", "n1"}, {"type", type}, {"data", data}};
        };
        QTest::newRow("debt") << with("transaction", {{"event", "debt_accepted"}, {"debt_id", debt}}) << true << false
                              << "/debts/" + debt << false;
        // The id is refused and the entry does not fall back to its type: "transaction" alone
        // would give /transactions, yet the expected route is empty.
        QTest::newRow("debt upper case") << with("transaction", {{"event", "debt_accepted"}, {"debt_id", debt.toUpper()}})
                                         << true << false << QString() << false;
        // A debt is opened only when the user flag is set; here too the type gives no fallback.
        QTest::newRow("debt for another user") << with("transaction", {{"event", "debt_proposed"}, {"debt_id", debt}})
                                               << false << false << QString() << false;
        QTest::newRow("root review") << with("administratif", {{"event", "root_self_profile_review"}}) << true << true
                                     << "/root/sensitive-approvals" << false;
        // A refused root event does not fall back either, although "securite" without an event
        // leads to /settings.
        QTest::newRow("root review, not root") << with("securite", {{"event", "root_self_profile_review"}}) << true << false
                                               << QString() << false;
        QTest::newRow("critical change") << with("securite", {{"event", "root_critical_account_change"}, {"change_id", debt}})
                                         << true << true << "/root/audit?critical_change=" + debt << false;
        QTest::newRow("critical change, not root")
            << with("securite", {{"event", "root_critical_account_change"}, {"change_id", debt}}) << true << false << QString()
            << false;
        // Leads on with both flags false, unlike the debt and root rows.
        QTest::newRow("phone protection") << with("securite", {{"event", "account_critical_change"}}) << false << false
                                          << "/settings/phone-protection" << false;
        // The event decides before the type: "administratif" alone leads nowhere. The reference,
        // ZRV- and sixteen characters, goes into the query as it is.
        QTest::newRow("ticket") << with("administratif", {{"event", "transaction_support_update"}, {"reference", "ZRV-0123456789ABCDEF"}})
                                << true << false << "/support-tickets?dossier=ZRV-0123456789ABCDEF" << false;
        // With only two characters after ZRV- the ticket route is dropped, and the type then gives
        // /transactions. This is the opposite of a refused debt id, which stops there.
        QTest::newRow("bad ticket falls through") << with("transaction", {{"event", "transaction_support_update"}, {"reference", "ZRV-12"}})
                                                  << true << false << "/transactions" << false;
        // The kind becomes a segment of the path, so it is checked as well as the reference.
        QTest::newRow("vote reminder") << with("rappel", {{"event", "discover_deadline_reminder"}, {"kind", "vote"}, {"reference", debt}})
                                       << true << false << "/discover/vote/" + debt << false;
        // Same valid reference as the vote row: the kind alone makes the difference.
        QTest::newRow("tontine reminder") << with("rappel", {{"event", "discover_deadline_reminder"}, {"kind", "tontine"}, {"reference", debt}})
                                          << true << false << QString() << false;
        QTest::newRow("transfer event") << with("administratif", {{"event", "wallet_transfer_done"}}) << true << false
                                        << "/transactions" << false;
        // The two chat rows are the ones that expect replace to be true.
        QTest::newRow("message") << with("message", {}) << true << false << "/chat" << true;
        QTest::newRow("chat event") << with("administratif", {{"event", "chat_message"}}) << true << false << "/chat" << true;
        QTest::newRow("mobile money") << with("administratif", {{"event", "mobile_money_payout"}}) << true << false
                                      << "/mobile-money" << false;
        QTest::newRow("security") << with("securite", {}) << true << false << "/settings" << false;
        QTest::newRow("other") << with("administratif", {}) << true << false << QString() << false;
    }
    void destinations()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(bool, user);
        QFETCH(bool, root);
        QFETCH(QString, route);
        QFETCH(bool, replace);
        const auto destination = NotificationRules::destinationOf(entryOf(entry), user, root);
        // A missing destination is read as an empty string, so one column covers both outcomes.
        QCOMPARE(destination ? destination->route : QString(), route);
        if (destination)
            QCOMPARE(destination->replace, replace);
    }

    void badgesTitlesAndDates()
    {
        // Nothing unread gives no text at all, 99 is the last count written out, and from 100 on
        // the text stays short.
        QCOMPARE(NotificationRules::badgeText(0), QString());
        QCOMPARE(NotificationRules::badgeText(99), QStringLiteral("99"));
        QCOMPARE(NotificationRules::badgeText(100), QStringLiteral("99+"));
        QCOMPARE(NotificationRules::titleOf(entryOf({{"title", QJsonValue::Null}})), QStringLiteral("Notification"));
        // Kinshasa time on any device: a time without zone is shown as
        // written, an instant is converted to UTC+1.
        QCOMPARE(NotificationRules::dateOf(entryOf({{"sent_at", "2025-03-01 14:05:00"}})), QStringLiteral("01/03 14:05"));
        // 14:05 UTC is 15:05 in Kinshasa.
        QCOMPARE(NotificationRules::dateOf(entryOf({{"sent_at", "2025-03-01T14:05:00Z"}})), QStringLiteral("01/03 15:05"));
        // A space instead of the T still counts as an instant because of the Z. One hour after
        // 23:30 on 31 December is 00:30 on 1 January, so the day and month must roll over too.
        QCOMPARE(NotificationRules::dateOf(entryOf({{"sent_at", "2025-12-31 23:30:00Z"}})), QStringLiteral("01/01 00:30"));
        // 14:05 at five hours behind UTC is 19:05 UTC, hence 20:05 in Kinshasa; the fraction of a
        // second is ignored.
        QCOMPARE(NotificationRules::dateOf(entryOf({{"sent_at", "2025-03-01T14:05:00.250-05:00"}})), QStringLiteral("01/03 20:05"));
        // Text that is no date is shown unchanged, and a missing one gives an empty string.
        QCOMPARE(NotificationRules::dateOf(entryOf({{"sent_at", "hier"}})), QStringLiteral("hier"));
        QCOMPARE(NotificationRules::dateOf(entryOf({})), QString());
    }

    void aTapLeadsOnlyForTheUserTheSheetWasOpenedFor()
    {
        Inbox f;
        QVERIFY(f.signIn(QStringLiteral("user-1")));
        const QJsonArray entries{QJsonObject{{"id", "n1"}, {"type", "transaction"}, {"is_read", false},
                                             {"data", QJsonObject{{"event", "debt_accepted"}, {"debt_id", debt}}}}};
        f.wallet().on("GET", "/v1/notifications",
                      FakeResponse::json({{"notifications", entries}, {"snapshot", "s1"}, {"unread_count", 1}}));
        f.wallet().on("PUT", "/v1/notifications/n1/read", FakeResponse::json({{"unread_count", 0}}));
        // The spies are connected before the first opening, so their counts run over both halves
        // of the test.
        QSignalSpy opened(&f.state, &NotificationInboxState::sheetRequested);
        QSignalSpy closed(&f.state, &NotificationInboxState::sheetClosed);
        QSignalSpy routed(&f.state, &NotificationInboxState::navigationRequested);
        runTask(f.state.openInboxNow());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(f.state.badgeText(), QStringLiteral("1"));
        QVERIFY(f.state.canReadAll());
        // One tap marks the entry read, closes the sheet and asks for the route. The reply's
        // unread_count of 0 is what leaves nothing to read.
        runTask(f.state.tapNow(0));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(routed.count(), 1);
        QCOMPARE(routed.at(0).at(0).toString(), "/debts/" + debt);
        QVERIFY(!f.state.canReadAll());

        // Opened for user-1, tapped once user-2 is signed in: marked read,
        // closed, and led nowhere.
        runTask(f.state.openInboxNow());
        // The user changes while the sheet is still open: it is not opened again before the next
        // tap.
        QVERIFY(f.signIn(QStringLiteral("user-2")));
        // The entry keeps the id n1, so the second tap hits the same read route and can be counted
        // with the first.
        f.wallet().on("GET", "/v1/notifications",
                      FakeResponse::json({{"notifications", entries}, {"snapshot", "s2"}, {"unread_count", 1}}));
        // Loads the list for user-2 without opening the sheet, so that row 0 exists for the tap.
        runTask(f.notes.refresh(false));
        runTask(f.state.tapNow(0));
        QCOMPARE(closed.count(), 2);
        QCOMPARE(routed.count(), 1);
        // One request for each tap: the second still marks the entry read although it leads
        // nowhere.
        QCOMPARE(f.wallet().countOf("PUT", "/v1/notifications/n1/read"), 2);
    }

    void bellAndSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void bellAndSheet()
    {
        QFETCH(bool, dark);
        Inbox f;
        QVERIFY(f.signIn(QStringLiteral("user-1")));
        QJsonArray entries;
        const QStringList types{"transaction", "securite", "administratif", "message", "rappel", "autre"};
        for (int i = 0; i < types.size(); ++i) {
            // Rows 0, 2 and 4 are unread. The 120 in the reply below is the server's own count and
            // need not match the six rows.
            entries.append(QJsonObject{{"id", QStringLiteral("n%1").arg(i)}, {"type", types.at(i)}, {"is_read", i % 2 == 1},
                                       {"title", QStringLiteral("Notification <b>%1</b>").arg(types.at(i))},
                                       {"message", "Un message assez long pour passer sur deux lignes dans la feuille des notifications."},
                                       {"sent_at", "2026-12-15 09:30:00"}});
        }
        f.wallet().on("GET", "/v1/notifications",
                      FakeResponse::json({{"notifications", entries}, {"snapshot", "s1"}, {"unread_count", 120}}));
        // Loaded before any QML exists, so the bell has a count to show from the start.
        runTask(f.notes.refresh(false));

        WalletApp app(nullptr, &f.client);
        // The factories hand out the fixture's own objects, so the QML shows the very provider the
        // test refreshes.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        app.provide(HolderSlot::notifications, [&f](WalletApp &) -> QObject * { return &f.provider; });
        QmlHarness harness;
        // Set on the harness's engine before the page is loaded, so that the page is built in the
        // wanted mode.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Zorvane.Notifications
import Zorvane.Theme
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    NotificationBell { x: parent.width - width - 16; y: 16 }
})");
        QVERIFY(root);
        QVERIFY(harness.render(420, 760));
        QQuickItem *bell = QmlHarness::findNamed(root, QStringLiteral("notification-bell"));
        QVERIFY(bell);
        QQuickItem *badge = QmlHarness::findNamed(bell, QStringLiteral("icon-button-badge"));
        QVERIFY(badge && badge->isVisible());
        QMetaObject::invokeMethod(bell, "clicked");
        // Being found is not enough: the list must also be visible and taller than 100. The search
        // starts at the window's content item, which also takes in a sheet shown outside the page.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *list = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("notification-list"));
            return list && list->isVisible() && list->height() > 100;
        }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(400);
        harness.saveScreenshot(QStringLiteral("notification-inbox") + (dark ? "-dark" : "-light"));

        // All read: "Tout lire" goes, then the empty state once deleted.
        f.wallet().on("PUT", "/v1/notifications/read-all", FakeResponse::json({{"unread_count", 0}}));
        QQuickItem *readAll = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("notification-read-all"));
        QVERIFY(readAll && readAll->isVisible());
        QMetaObject::invokeMethod(readAll, "clicked");
        QVERIFY(QTest::qWaitFor([&] { return !readAll->isVisible(); }, zorvane::testing::waitBudget(5000)));
        // The count goes with the last unread notice (its badge is built
        // only while there is one).
        badge = QmlHarness::findNamed(bell, QStringLiteral("icon-button-badge"));
        QVERIFY(!badge || !badge->isVisible());
        // The empty list reaches the open sheet through the refresh; the sheet is not closed and
        // opened again.
        f.wallet().on("GET", "/v1/notifications", FakeResponse::json({{"notifications", QJsonArray{}}, {"snapshot", "s2"}, {"unread_count", 0}}));
        runTask(f.notes.refresh(false));
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *empty = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("notification-empty"));
            return empty && empty->isVisible();
        }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(300);
        harness.saveScreenshot(QStringLiteral("notification-inbox-empty") + (dark ? "-dark" : "-light"));
        // Checked last, so that it covers loading, opening, reading all and the empty state.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies the application object the Quick window needs. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestNotificationInbox)
#include "tst_notification_inbox.moc"
