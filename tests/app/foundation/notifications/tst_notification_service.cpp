// The notification service against the fake wallet service: what a poll
// announces and when, the fingerprint and its "unchanged" answer, the
// back-off, the 401, a refresh joining the running sync, and mutations that
// run in order and win over a sync that was on the wire.

#include "foundation/notifications/notification_service.h"

#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a string with the three dot-separated parts of a JWT for the given user. The first and
// last parts are fixed text and nothing is computed from the payload, so two users' tokens differ
// only in the middle part.
QString token(const QString &userId)
{
    // The URL alphabet without the trailing "=" is the form JWT parts take; ordinary base64 could
    // put "+", "/" or padding into the token.
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// isRead is a QJsonValue rather than a bool so that a test can send 1, "1" or true exactly as
// written and see how the service reads it.
QJsonObject entry(const QString &id, const QJsonValue &isRead = false, const QString &type = QStringLiteral("transaction"))
{
    return {{"id", id}, {"title", "Titre " + id}, {"message", "Message " + id}, {"type", type}, {"is_read", isRead}};
}

// A full-list answer. The unread count is passed in by the caller, not counted from the entries,
// so the two may disagree and a test can tell which one the service used.
FakeResponse list(const QJsonArray &entries, const QString &snapshot, const QJsonValue &unread = 1)
{
    return FakeResponse::json({{"notifications", entries}, {"snapshot", snapshot}, {"unread_count", unread}});
}

// One service, one client and one inbox per test, so no queued answer or seen id passes from one
// test to the next. The order of the members matters: inbox is built from client, so client has to
// be declared before it.
struct Fixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    NotificationService inbox{client};
    QStringList announced;

    Fixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        // The storage is in place before the token is saved, and the token is saved before a test
        // can activate the inbox, so the first sync runs with a stored session for u-1.
        runTask(client.saveToken(token(QStringLiteral("u-1")), QStringLiteral("u-1")));
        // Registered before any sync, so announced holds the ids of the whole test in the order
        // they were announced, including any wrongly announced by the first list.
        inbox.addReceivedListener(this, [this](const ZorvaneNotification &n) { announced.append(n.id); });
    }
    // Activation itself makes the first sync, so a test has to queue the answer for it before this
    // call. It blocks until that sync is done.
    void activate(const QString &user = QStringLiteral("u-1")) { runTask(inbox.activateForAuthenticatedUser(user)); }
    // Silent is what a background poll does: it sends the stored fingerprint when there is one.
    // With false it acts as a refresh the user asked for, which asks for the full list.
    void sync(bool silent = true) { runTask(inbox.refresh(silent)); }
    // The list requests recorded so far, oldest first: last() is the latest poll, and the size
    // includes the one made by activation.
    QList<RecordedRequest> syncs() const { return service.requestsTo("GET", "/v1/notifications"); }
};

} // namespace

class TestNotificationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to test locations, so a run does not touch the real
    // settings or data of whoever starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void announcesOnlyWhatArrivesUnreadAfterTheFirstList()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/notifications", list({entry("a"), entry("b")}, "s1", 2));
        f.activate();
        QVERIFY2(f.announced.isEmpty(), "the first full list only fills the seen ids");
        QCOMPARE(int(f.inbox.notifications().size()), 2);
        QCOMPARE(f.syncs().last().query().queryItemValue("limit"), QStringLiteral("40"));
        QCOMPARE(f.syncs().last().query().queryItemValue("sync"), QStringLiteral("1"));

        // One more unread entry, one read as 1, one read as "1", one without id.
        f.service.enqueue("GET", "/v1/notifications",
                          list({entry("d", 1), entry("e", "1"), QJsonObject{{"title", "Sans id"}, {"is_read", false}},
                                entry("c"), entry("a"), entry("b"), QJsonValue(7)},
                               "s2", 3));
        f.sync();
        // Of the seven elements, d and e are already read, the id-less one has no id to remember,
        // a and b were seen in the first list, and 7 is no object. That leaves c.
        QCOMPARE(f.announced, QStringList{"c"});
        QCOMPARE(int(f.inbox.notifications().size()), 6); // the non-object dropped, the id-less one listed
        // Entries d and e came with 1 and "1"; both have to read back as true, so the rest of the
        // app need not know the other spellings.
        QCOMPARE(f.inbox.notifications().at(0).value(u"is_read").toBool(), true);
        QCOMPARE(f.inbox.notifications().at(1).value(u"is_read").toBool(), true);
        QCOMPARE(f.syncs().last().query().queryItemValue("snapshot"), QStringLiteral("s1"));

        f.service.enqueue("GET", "/v1/notifications", list({entry("c"), entry("a"), entry("b")}, "s3", 3));
        // The entry c is still unread here, but its id joined the seen ids in the previous sync,
        // so the list of announced ids must not grow.
        f.sync();
        QCOMPARE(f.announced, QStringList{"c"});
    }

    void unchangedIsValidOnlyForTheFingerprintSent()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/notifications", list({entry("a")}, "s1", 1));
        f.activate();
        // Created after the activation, so the change caused by the first list is not counted and
        // zero means that the "unchanged" answer emitted nothing.
        QSignalSpy changes(&f.inbox, &NotificationService::changed);
        f.service.enqueue("GET", "/v1/notifications", FakeResponse::json({{"unchanged", true}, {"snapshot", "s1"}, {"unread_count", 1}}));
        f.sync();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(f.inbox.status(), NotificationService::Status::ready);

        // A visible refresh sends no fingerprint: "unchanged" cannot answer it.
        f.service.enqueue("GET", "/v1/notifications", FakeResponse::json({{"unchanged", true}, {"snapshot", "s1"}}));
        // The answer is refused, yet the list loaded earlier stays: the error and the unavailable
        // status are set beside the one entry, not in place of it.
        f.sync(false);
        QVERIFY(!f.syncs().last().query().hasQueryItem("snapshot"));
        QCOMPARE(f.inbox.error().value_or(QString()), QStringLiteral("Impossible de charger les notifications Zorvane."));
        QCOMPARE(f.inbox.status(), NotificationService::Status::unavailable);
        QCOMPARE(int(f.inbox.notifications().size()), 1);
    }

    void failuresBackOffAndOneSuccessComesBack()
    {
        Fixture f;
        // A route set with on() answers again and again, unlike a queued answer, so the same
        // failure serves the activation and the three syncs below.
        f.service.on("GET", "/v1/notifications", FakeResponse::json(500, {{"error", "Panne."}}));
        f.activate();
        QCOMPARE(f.inbox.error().value_or(QString()), QStringLiteral("Panne."));
        // The delay doubles from the normal 15 s with each failure in a row: 30 s after the first,
        // 60 s after the second, 120 s after the third. The fourth stays at 120 s, which is the
        // ceiling.
        QCOMPARE(f.inbox.pendingPollDelay(), 30000);
        f.sync();
        QCOMPARE(f.inbox.pendingPollDelay(), 60000);
        f.sync();
        QCOMPARE(f.inbox.pendingPollDelay(), 120000);
        f.sync();
        QCOMPARE(f.inbox.pendingPollDelay(), 120000);
        f.service.clearRoutes();
        f.service.on("GET", "/v1/notifications", list({}, "s1", 0));
        f.sync();
        // One success goes straight back to 15 s rather than halving step by step, and it clears
        // the error too.
        QCOMPARE(f.inbox.pendingPollDelay(), 15000);
        QVERIFY(!f.inbox.error());
    }

    void aRefusedSessionForgetsTheUserAndStopsPolling()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/notifications", list({entry("a")}, "s1"));
        f.activate();
        f.service.enqueue("GET", "/v1/notifications", FakeResponse::json(401, {{"error", "expired"}}));
        f.sync();
        QVERIFY(!f.inbox.userId());
        QVERIFY(f.inbox.notifications().empty());
        // The service's own sentence is shown here, not the "expired" of the answer, whereas the
        // 500 in the test above passes its text through.
        QCOMPARE(f.inbox.error().value_or(QString()), QStringLiteral("Session expiree. Veuillez vous reconnecter."));
        // -1 means that no poll is scheduled. Without a user there is nobody to ask for, so a
        // back-off delay would be wrong here.
        QCOMPARE(f.inbox.pendingPollDelay(), -1);
        QCOMPARE(f.inbox.status(), NotificationService::Status::unavailable);
    }

    void aVisibleRefreshJoinsTheRunningSync()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/notifications", list({entry("a")}, "s1"));
        f.activate();
        f.service.enqueue("GET", "/v1/notifications", list({entry("b"), entry("a")}, "s2").withDelay(300));
        // A QCoro task starts running when it is called, so this request is already under way,
        // held by the 300 ms delay, when the visible refresh comes in.
        QCoro::Task<void> silent = f.inbox.refresh(true);
        QCoro::Task<void> visible = f.inbox.refresh(false);
        // The sync was started silently, and a visible refresh that joins it does not turn the
        // loading state on afterwards.
        QVERIFY(!f.inbox.isLoading());
        runTask(std::move(visible));
        runTask(std::move(silent));
        // One request from the activation and one shared by both refreshes. A third would mean
        // that the visible refresh had sent its own.
        QCOMPARE(f.syncs().size(), 2);
        QCOMPARE(f.announced, QStringList{"b"});
    }

    void aMutationWinsOverTheSyncOnTheWire()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/notifications", list({entry("a"), entry("b")}, "s1", 2));
        f.activate();
        f.service.enqueue("GET", "/v1/notifications", list({entry("c"), entry("a"), entry("b")}, "s2", 3).withDelay(300));
        f.service.on("PUT", "/v1/notifications/a/read", FakeResponse::json({{"unread_count", 1}}));
        // Started but not awaited: its answer takes 300 ms while the PUT answers without delay, so
        // the mutation ends with the older list still on its way.
        QCoro::Task<void> syncing = f.inbox.refresh(true);
        runTask(f.inbox.markRead(QStringLiteral("a")));
        // Awaited before the checks, so that the late answer has really arrived and had its chance
        // to overwrite the mutation.
        runTask(std::move(syncing));
        // The sync's answer was dropped: two entries, "a" read, the count of the mutation.
        QCOMPARE(int(f.inbox.notifications().size()), 2);
        QCOMPARE(f.inbox.notifications().at(0).value(u"is_read").toBool(), true);
        // The 1 comes from the answer to the PUT; the first list said 2 and the dropped one said
        // 3, so either of those would show up here.
        QCOMPARE(f.inbox.unreadCount(), 1);
        QVERIFY(f.announced.isEmpty());
        // The fingerprint is forgotten: the next poll asks for the full list.
        f.service.enqueue("GET", "/v1/notifications", list({entry("a", true), entry("b")}, "s3", 1));
        f.sync();
        QVERIFY(!f.syncs().last().query().hasQueryItem("snapshot"));
    }

    void mutationsRunInOrderAndAResetDropsTheQueued()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/notifications", list({entry("a"), entry("b"), entry("c")}, "s1", 3));
        f.activate();
        // The first mutation is slow and the second fast, so the DELETE would finish first if the
        // two were not queued.
        f.service.on("PUT", "/v1/notifications/a/read", FakeResponse::json({{"unread_count", 2}}).withDelay(200));
        f.service.on("DELETE", "/v1/notifications/b", FakeResponse::json({{"unread_count", 1}}));
        f.service.on("PUT", "/v1/notifications/read-all", FakeResponse::json({}));
        QCoro::Task<void> first = f.inbox.markRead(QStringLiteral("a"));
        QCoro::Task<void> second = f.inbox.deleteNotification(QStringLiteral("b"));
        // The second task is awaited first on purpose: it can end only after the first has made
        // way for it.
        runTask(std::move(second));
        runTask(std::move(first));
        QStringList order;
        for (const RecordedRequest &r : f.service.requests())
            order.append(QString::fromLatin1(r.method + ' ' + r.path));
        // mid(1) skips the GET of the activation, leaving the mutations in the order in which the
        // service received them.
        QCOMPARE(order.mid(1), (QStringList{"PUT /v1/notifications/a/read", "DELETE /v1/notifications/b"}));
        QCOMPARE(int(f.inbox.notifications().size()), 2);
        QCOMPARE(f.inbox.unreadCount(), 1);

        runTask(f.inbox.markAllRead());
        QCOMPARE(f.inbox.unreadCount(), 0); // an answer without unread_count
        QVERIFY(f.inbox.notifications().at(1).value(u"is_read").toBool());

        // Queued behind a slow one, then reset: it never goes out.
        f.service.on("PUT", "/v1/notifications/c/read", FakeResponse::json({{"unread_count", 0}}).withDelay(200));
        QCoro::Task<void> slow = f.inbox.markRead(QStringLiteral("c"));
        QCoro::Task<void> queued = f.inbox.deleteNotification(QStringLiteral("a"));
        // At this point the PUT is on the wire and the DELETE still waits behind it. The reset
        // must drop the waiting one, yet both tasks still have to end, or the two runTask calls
        // below would hang.
        f.inbox.reset();
        runTask(std::move(slow));
        runTask(std::move(queued));
        QCOMPARE(f.service.countOf("DELETE", "/v1/notifications/a"), 0);
        QVERIFY(f.inbox.notifications().empty());
    }

    void anotherUserStartsFromNothing()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/notifications", list({entry("a")}, "s1"));
        f.activate();
        // The same entry id comes back under another fingerprint, so any state kept from u-1 would
        // mix with an entry that looks familiar.
        f.service.enqueue("GET", "/v1/notifications", list({entry("a")}, "t1"));
        f.activate(QStringLiteral("u-2"));
        // For the new user the list is a first one again: nothing announced,
        // no fingerprint of the other user sent.
        QVERIFY(f.announced.isEmpty());
        QVERIFY(!f.syncs().last().query().hasQueryItem("snapshot"));
        // An id of blanks alone is refused with an exception, which runTask passes on to the
        // caller. The check after it shows that the refused call left u-2 active.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, runTask(f.inbox.activateForAuthenticatedUser(QStringLiteral("  "))));
        QCOMPARE(f.inbox.userId().value_or(QString()), QStringLiteral("u-2"));
    }

    // The French key wins when it holds a value, even as text: "7" beats 2. When it is null the
    // other key is read. Text such as "3.0", a negative number and a missing key all give 0, and
    // 99999999999 is capped at 2^31, that is 2147483648.
    void unreadCounts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("count");
        QTest::newRow("french key first") << QByteArray(R"({"notifications":[],"total_non_lues":"7","unread_count":2})") << qint64(7);
        QTest::newRow("french key null") << QByteArray(R"({"notifications":[],"total_non_lues":null,"unread_count":2})") << qint64(2);
        QTest::newRow("not an integer") << QByteArray(R"({"notifications":[],"unread_count":"3.0"})") << qint64(0);
        QTest::newRow("negative") << QByteArray(R"({"notifications":[],"unread_count":-4})") << qint64(0);
        QTest::newRow("huge") << QByteArray(R"({"notifications":[],"unread_count":99999999999})") << (qint64(1) << 31);
        QTest::newRow("missing") << QByteArray(R"({"notifications":[]})") << qint64(0);
    }
    void unreadCounts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, count);
        Fixture f;
        // Sent as raw bytes, so that the number or text reaches the service's reader exactly as
        // the row spells it.
        f.service.enqueue("GET", "/v1/notifications", FakeResponse::raw(200, answer));
        f.activate();
        QCOMPARE(f.inbox.unreadCount(), count);
    }
};

// No window is needed, so a plain core application runs the event loop and the test works without
// a display.
QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notification_service.moc"
