// The presentation holder against the fake wallet service, its sync on a
// controlled clock and life cycle, the personal appearance holder, both on
// the real preferences store, and the theme chain that follows them.

#include "app/foundation/auth/manual_timer.h"
#include "foundation/appearance/app_presentation_provider.h"
#include "foundation/appearance/app_presentation_sync_host.h"
#include "foundation/appearance/personal_appearance_provider.h"
#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "foundation/shell/app_frame.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/wallet_app.h"
#include "presentation_documents.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "theme/app_font_catalogue.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_theme.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Declared by hand, as it comes from no header included here. The signature has to match the
// definition, or the test will not link. themeFollowsTheHolders() calls it to register the
// holders.
void zorvaneProvideHolders_appearance(WalletApp &app);


using namespace PresentationDocuments;

namespace {

// Written out again here and not taken from the code under test, so a change of wording makes the
// saves below fail until this text is changed too.
const QString presentationSavedText = QStringLiteral("La présentation des trois espaces est enregistrée.");
// Stands for the outcomes in which nobody can tell whether the service has saved: a lost
// connection, a server error, an unreadable answer or one that does not match what was sent.
const QString genericText =
    QStringLiteral("L’enregistrement n’a pas pu être confirmé. Actualisez les réglages avant de réessayer.");
// The style in force, as it is shown to users. The root path below it serves two purposes: GET
// reads the full document with its schedule, POST saves a change to it.
const QByteArray publicStylePath = "/v1/presentation/style";
const QByteArray rootStylePath = "/v1/root/presentation/style";

// The real preferences file of the test user, emptied of our keys.
std::shared_ptr<PreferencesStore> realStore()
{
    // Makes a new store object at every call. Tests write through one and read through another,
    // and rely on both reaching the same settings. The holders are given the function itself and
    // obtain their store from it.
    return std::make_shared<SettingsPreferencesStore>();
}

// Counts the reads of the real store.
class CountingStore : public SettingsPreferencesStore
{
public:
    // Counts the attempt, whether or not the key exists, and then answers as the real store does.
    std::optional<QString> stringValue(const QString &key) const override
    {
        ++reads;
        return SettingsPreferencesStore::stringValue(key);
    }
    // Mutable because stringValue() is const and still has to count.
    mutable int reads = 0;
};

// Passed to root's reads and saves as the question whether the caller still serves the session.
// saveExclusions() passes one that answers false.
bool always()
{
    return true;
}

// The client is given bare pointers to the two memory stores, so it is declared after them and
// destroyed before them. These stores belong to the client; the holders under test use realStore()
// instead.
struct Service {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore clientPrefs;
    HttpClient client;

    Service()
    {
        // The service has to be running before its address is asked for, and the client gets its
        // storage before it is initialised.
        service.start();
        client.setStorage(&secure, &clientPrefs);
        client.init(service.baseUrl());
    }
};

} // namespace

// Runs the holders' coroutines to their end with runTask, or starts one and keeps its task when
// the state in between is to be seen. A single expected answer is queued with enqueue(); on() sets
// a standing one where several requests may come. The holders write to the real store, so init()
// clears their keys between tests, while time in the sync tests moves by a variable and timers
// fired by hand.
class TestPresentationHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Has to come before the first realStore() call, as init() already removes keys from that
    // store.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Runs before each test and each data row. The store outlives a test, so without this a
        // presentation or overrides saved by one would be restored by the next.
        auto store = realStore();
        store->remove(AppPresentationProvider::cacheKey());
        store->remove(PersonalAppearanceProvider::keyFor(QStringLiteral("u-1")));
        store->remove(PersonalAppearanceProvider::keyFor(QStringLiteral("u-2")));
    }

    void restoreThenRefreshAdoptsAndCaches()
    {
        Service s;
        // The cache is filled with the text the presentation itself produces, so restore() has to
        // read back the very form that is written.
        realStore()->setString(AppPresentationProvider::cacheKey(),
                               QString::fromUtf8(AppPresentation::fromJson(QJsonValue(style(2))).toJson().serialize()));
        // Takes the function and not a store, which lets the holder ask for its store when it
        // needs one.
        AppPresentationProvider holder(s.client, realStore);
        holder.restore();
        QCOMPARE(holder.revision(), 2);

        QJsonObject three = style(3);
        three.insert("fonts", fonts(QStringLiteral("lato")));
        s.service.enqueue("GET", publicStylePath, answer(three));
        // Revision 3 is above the restored 2, so the answer is adopted; it is then looked for in
        // the cache too, where it must have replaced the old one.
        QVERIFY(runTask(holder.refresh()));
        QCOMPARE(holder.revision(), 3);
        QCOMPARE(holder.fontFor(AppAudience::PublicSpace), QStringLiteral("lato"));
        QVERIFY(!holder.isRefreshing());
        const std::optional<QString> cached = realStore()->stringValue(AppPresentationProvider::cacheKey());
        QVERIFY(cached);
        QCOMPARE(AppPresentation::fromJson(*OrderedJson::parse(cached->toUtf8())).revision(), 3);

        // A lower revision is refused and changes nothing.
        s.service.enqueue("GET", publicStylePath, answer(style(1)));
        QVERIFY(!runTask(holder.refresh()));
        QCOMPARE(holder.revision(), 3);
    }

    void unreadableCache_data()
    {
        QTest::addColumn<QString>("cached");
        // Three stages at which reading can fail: text that does not parse, an object that parses
        // but has an empty set of palettes, and valid JSON that is not an object.
        QTest::newRow("not JSON") << QStringLiteral("{revision");
        QTest::newRow("wrong palettes") << QStringLiteral(
            R"({"schema_version":1,"catalogue_version":1,"revision":0,"fonts":{"public":"inter","admin":"inter","root":"inter"},"persisted":false,"updated_at":null,"palettes":{}})");
        QTest::newRow("a list") << QStringLiteral("[]");
    }

    void unreadableCache()
    {
        QFETCH(QString, cached);
        Service s;
        realStore()->setString(AppPresentationProvider::cacheKey(), cached);
        AppPresentationProvider holder(s.client, realStore);
        // Watched from before restore(), so that a signal sent while reading would be counted. A
        // cache that cannot be read must leave the default in place without telling the listeners
        // of a change.
        QSignalSpy changed(&holder, &AppPresentationProvider::changed);
        holder.restore();
        QVERIFY(holder.presentation() == AppPresentation::defaultPresentation());
        QCOMPARE(changed.count(), 0);
    }

    void answerEnvelope_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("adopted");
        // The style may stand at the top or inside "data", and a read does not need "success" to
        // be present. But a false "success" or an "error" refuses the answer even when a good
        // style comes with it, and a false "success" inside "data" does the same. Saves are
        // stricter: see the row "no word of success" in saveOutcomes_data().
        QTest::newRow("style") << answer(style(4)) << true;
        QTest::newRow("style without success") << FakeResponse::json(QJsonObject{{"style", style(4)}}) << true;
        QTest::newRow("style inside data")
            << FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"style", style(4)}}}}) << true;
        QTest::newRow("success false")
            << FakeResponse::json(QJsonObject{{"success", false}, {"style", style(4)}}) << false;
        QTest::newRow("error set") << FakeResponse::json(QJsonObject{{"error", "x"}, {"style", style(4)}}) << false;
        QTest::newRow("data refused")
            << FakeResponse::json(QJsonObject{{"data", QJsonObject{{"success", false}, {"style", style(4)}}}}) << false;
        QTest::newRow("no style") << FakeResponse::json(QJsonObject{{"success", true}}) << false;
        // The document contradicts itself: it has revision 4 and says that it was not persisted.
        QTest::newRow("bad document") << answer(style(4, {{"persisted", false}})) << false;
        QTest::newRow("status 500") << FakeResponse::json(500, QJsonObject{{"style", style(4)}}) << false;
        QTest::newRow("dropped") << FakeResponse::dropped() << false;
    }

    void answerEnvelope()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, adopted);
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        s.service.enqueue("GET", publicStylePath, response);
        QCOMPARE(runTask(holder.refresh()), adopted);
        // A refused answer leaves the default presentation, whose revision is 0. The return value
        // and the holder's state are both checked, because either could be wrong alone.
        QCOMPARE(holder.revision(), adopted ? 4 : 0);
        QVERIFY(!holder.isRefreshing());
    }

    void saveAppearanceWithoutSchedule()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        // Built from the same JSON the service will answer with. The save is confirmed when the
        // answer holds the appearance that was sent, so the two must agree.
        const AppAppearance sent = AppAppearance::fromJson(appearance(QStringLiteral("ocean")));
        s.service.enqueue("POST", rootStylePath, answer(style(5, {{"appearance", appearance(QStringLiteral("ocean"))}})));
        const PresentationSaveResult result = runTask(holder.saveAppearance(sent, 4, always));
        QVERIFY(result.ok());
        QCOMPARE(result.message(), std::optional<QString>(presentationSavedText));
        // Without a schedule the saved appearance is also the one in force, so the answer to the
        // save serves as the public presentation and no further read is needed.
        QCOMPARE(holder.revision(), 5);
        QVERIFY(holder.publishedAppearance() == sent);
        QVERIFY(holder.hasRootStyle());
        QVERIFY(!holder.isSaving());
        const RecordedRequest request = s.service.requestsTo("POST", rootStylePath).first();
        // Compared as raw text because the order of the keys counts. A QJsonObject would sort them
        // and put "appearance" before "expected_revision".
        QVERIFY(request.body.startsWith(R"({"expected_revision":4,"appearance":{)"));
        QCOMPARE(AppPresentation::fromJson(*OrderedJson::parse(
                     realStore()->stringValue(AppPresentationProvider::cacheKey())->toUtf8())).revision(), 5);
        // Gives an unwanted refresh time to reach the service. Without the wait the count below
        // could be 0 because the request had not arrived yet.
        QTest::qWait(50);
        QCOMPARE(s.service.countOf("GET", publicStylePath), 0);
    }

    void saveAppearanceWithScheduleRefreshes()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        const AppAppearance sent = AppAppearance::fromJson(appearance(QStringLiteral("ocean")));
        // The answer has a rule in its schedule, so the palette in force may differ from the one
        // just saved. The service is asked for it, and its answer, "lagoon", differs from the
        // "ocean" that was sent to show which of the two was adopted.
        s.service.enqueue("POST", rootStylePath,
                          answer(style(5, {{"appearance", appearance(QStringLiteral("ocean"))},
                                           {"appearance_schedule", QJsonArray{rule()}}})));
        s.service.enqueue("GET", publicStylePath,
                          answer(style(5, {{"appearance", appearance(QStringLiteral("lagoon"))}})).withDelay(300));
        // The save ends before the refresh it sets off. The delay of 300 ms on the public answer
        // holds that moment open, so that the old revision can be seen.
        const PresentationSaveResult result = runTask(holder.saveAppearance(sent, 4, always));
        QVERIFY(result.ok());
        // The public presentation waits for the one in force.
        QCOMPARE(holder.revision(), 0);
        // Both answers have revision 5; it is the theme in the next check that shows the public
        // one was taken.
        QTRY_COMPARE(holder.revision(), 5);
        QCOMPARE(holder.publishedAppearance().themeId(), QStringLiteral("lagoon"));
        // The root document keeps its schedule although the public presentation now comes from
        // another answer.
        QCOMPARE(holder.rootStyle()->appearanceSchedule().size(), 1);
    }

    void saveFontsWithSchedule()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        QMap<QString, QString> sent{{"public", "lato"}, {"admin", "inter"}, {"root", "inter"}};
        QJsonObject saved = style(6, {{"appearance_schedule", QJsonArray{rule()}}});
        saved.insert("fonts", fonts(QStringLiteral("lato")));
        s.service.enqueue("POST", rootStylePath, answer(saved));
        // The public read fails throughout, so what is adopted below can have come from the answer
        // to the save alone.
        s.service.on("GET", publicStylePath, FakeResponse::json(500, QJsonObject()));
        QVERIFY(runTask(holder.saveFonts(sent, 5, always)).ok());
        // Checked without a wait: unlike an appearance, saved fonts are adopted at once even when
        // a schedule exists.
        QCOMPARE(holder.revision(), 6);
        QCOMPARE(holder.fontFor(AppAudience::PublicSpace), QStringLiteral("lato"));
        // The schedule in the saved document belongs to root's style and must not pass into the
        // public presentation.
        QVERIFY(holder.presentation().appearanceSchedule().isEmpty());
        QVERIFY(holder.presentation().persisted());
    }

    void saveEmptyScheduleRefreshes()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        s.service.enqueue("POST", rootStylePath, answer(style(2)));
        s.service.on("GET", publicStylePath, answer(style(2)));
        QVERIFY(runTask(holder.saveSchedule({}, 1, always)).ok());
        // Unlike an appearance saved without a schedule, a schedule saved empty is followed by a
        // public read: taking rules away can change the palette in force.
        QTRY_COMPARE(s.service.countOf("GET", publicStylePath), 1);
        QCOMPARE(QJsonDocument::fromJson(s.service.requestsTo("POST", rootStylePath).first().body).object()
                     .value("appearance_schedule").toArray().size(), 0);
    }

    void saveFontsNotEmbeddedSendsNothing()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        // "comic_sans" is not an embedded font. One bad entry of three is enough to refuse the
        // save, and it happens before a request is made, which the empty request list confirms.
        const PresentationSaveResult result =
            runTask(holder.saveFonts({{"public", "comic_sans"}, {"admin", "inter"}, {"root", "inter"}}, 1, always));
        QVERIFY(!result.ok());
        QCOMPARE(result.message(), std::optional<QString>(QStringLiteral("Choisissez une police embarquée pour chaque espace.")));
        QCOMPARE(s.service.requests().size(), 0);
    }

    void saveOutcomes_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("ok");
        // Empty: the text of a save that could not be confirmed.
        QTest::addColumn<QString>("message");
        const QString stale = QStringLiteral("La présentation a changé depuis votre lecture. Actualisez avant de réessayer.");
        // With 4 as the expected revision, an answer of 4 still counts as saved, while the 3 of a
        // later row does not.
        QTest::newRow("expected revision itself") << answer(style(4)) << true << presentationSavedText;
        // The service's refusal is shown as it said it.
        QTest::newRow("stale revision refused (409)")
            << FakeResponse::json(409, QJsonObject{{"success", false}, {"error", stale},
                                                   {"error_code", "presentation_revision_conflict"}})
            << false << stale;
        // The service's "boom" is not shown, whereas the text of the 409 above is: a refusal says
        // that nothing was saved, a server error leaves it open.
        QTest::newRow("server error") << FakeResponse::json(500, QJsonObject{{"message", "boom"}}) << false << QString();
        QTest::newRow("connection lost") << FakeResponse::dropped() << false << QString();
        QTest::newRow("lower revision") << answer(style(3)) << false << QString();
        // Revision 0 is that of a presentation that has not been saved, so it cannot confirm a
        // save.
        QTest::newRow("not persisted") << answer(style(0)) << false << QString();
        // The revision is high enough, but the appearance in the answer is not the default one
        // that saveOutcomes() sends.
        QTest::newRow("other appearance") << answer(style(5, {{"appearance", appearance(QStringLiteral("ocean"))}}))
                                          << false << QString();
        QTest::newRow("unreadable") << FakeResponse::json(QJsonObject{{"success", true}}) << false << QString();
        QTest::newRow("no word of success") << FakeResponse::json(QJsonObject{{"style", style(4)}}) << false << QString();
    }

    void saveOutcomes()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        s.service.enqueue("POST", rootStylePath, response);
        // The default appearance is sent so that style(4), which names no appearance, matches it
        // in the rows meant to succeed.
        const PresentationSaveResult result =
            runTask(holder.saveAppearance(AppAppearance::defaultAppearance(), 4, always));
        QCOMPARE(result.ok(), ok);
        QCOMPARE(result.message(), std::optional<QString>(message.isEmpty() ? genericText : message));
        // An unconfirmed save must leave no trace: no root document, revision still at 0 and the
        // saving flag down, so that another attempt is possible.
        QCOMPARE(holder.hasRootStyle(), ok);
        QCOMPARE(holder.revision(), ok ? 4 : 0);
        QVERIFY(!holder.isSaving());
    }

    void offlineRefusalShowsGenericText()
    {
        Service s;
        // The reader tells the client that it is offline. The save then ends without a request,
        // and its message is the same as for a lost connection. The number returned is needed to
        // take the reader out again.
        const quint64 reader = s.client.setOfflineReader([] { return true; });
        AppPresentationProvider holder(s.client, realStore);
        const PresentationSaveResult result =
            runTask(holder.saveAppearance(AppAppearance::defaultAppearance(), 1, always));
        QCOMPARE(result.message(), std::optional<QString>(genericText));
        QCOMPARE(s.service.countOf("POST", rootStylePath), 0);
        s.client.clearOfflineReader(reader);
    }

    void saveExclusions()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        // A screen that no longer serves the session sends nothing.
        const PresentationSaveResult stale =
            runTask(holder.saveAppearance(AppAppearance::defaultAppearance(), 1, [] { return false; }));
        // The silent result stands apart from a failure with a message: the screen that asked no
        // longer serves the session, so there is nobody to tell.
        QVERIFY(stale == PresentationSaveResult::silent());
        QCOMPARE(s.service.requests().size(), 0);

        // While saving, a refresh is refused at once.
        s.service.enqueue("POST", rootStylePath, answer(style(1)).withDelay(300));
        // Calling the coroutine already starts it, so isSaving() is true before anyone awaits the
        // task. The delayed answer keeps the save open while the refresh is tried.
        QCoro::Task<PresentationSaveResult> saving =
            holder.saveAppearance(AppAppearance::defaultAppearance(), 1, always);
        QVERIFY(holder.isSaving());
        // Refused at once and not queued for later; the count at the end shows that the public
        // path was never asked.
        QVERIFY(!runTask(holder.refresh()));
        QVERIFY(!holder.isRefreshing());
        // The task cannot be copied, so it is moved into runTask, which waits for the save to end.
        // The refused refresh must not have disturbed it.
        QVERIFY(runTask(std::move(saving)).ok());
        QVERIFY(!holder.isSaving());
        QCOMPARE(s.service.countOf("GET", publicStylePath), 0);
    }

    void rootRead()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        // Root reads the schedule itself, with both rules, where the public presentation holds the
        // outcome of it.
        s.service.enqueue("GET", rootStylePath, answer(style(7, {{"appearance_schedule", QJsonArray{rule(), rule()}}})));
        QVERIFY(runTask(holder.refreshForRoot(always)));
        QCOMPARE(holder.rootStyle()->revision(), 7);
        QCOMPARE(holder.rootStyle()->appearanceSchedule().size(), 2);

        // A failed read keeps the document and says so.
        s.service.enqueue("GET", rootStylePath, FakeResponse::json(503, QJsonObject()));
        // The save tests show that a failed attempt adopts nothing; here a document is already
        // held, and revision 7 must survive the 503 so that root can go on working with it.
        QVERIFY(!runTask(holder.refreshForRoot(always)));
        QCOMPARE(holder.rootErrorText(), QStringLiteral("Les réglages Root n’ont pas pu être actualisés."));
        QCOMPARE(holder.rootStyle()->revision(), 7);

        // Root changes during a read: its answer is dropped.
        s.service.enqueue("GET", rootStylePath, answer(style(8)).withDelay(200));
        // The answer is held back for 200 ms so that the document can be cleared while the request
        // is under way. Loading ends with the clearing and not with the late answer.
        QCoro::Task<bool> reading = holder.refreshForRoot(always);
        QVERIFY(holder.isRootLoading());
        holder.clearRootStyle();
        QVERIFY(!holder.isRootLoading());
        // Revision 8 does arrive, but the read that asked for it no longer counts, so it gives
        // false and is not stored. Nor is it reported as an error, since nothing failed.
        QVERIFY(!runTask(std::move(reading)));
        QVERIFY(!holder.hasRootStyle());
        QVERIFY(!holder.isRootLoading());
        QVERIFY(holder.rootError() == std::nullopt);
    }

    void disposedDropsAnswers()
    {
        Service s;
        AppPresentationProvider holder(s.client, realStore);
        s.service.enqueue("GET", publicStylePath, answer(style(3)).withDelay(150));
        // Started before the spy is attached, so that signals sent at the start of a refresh are
        // not counted.
        QCoro::Task<bool> refreshing = holder.refresh();
        QSignalSpy changed(&holder, &AppPresentationProvider::changed);
        // The holder still exists after this, but its work is over. The coroutine resumes on a
        // living object when the answer comes, and must then neither adopt it nor send a signal.
        holder.dispose();
        QVERIFY(!runTask(std::move(refreshing)));
        QCOMPARE(holder.revision(), 0);
        QCOMPARE(changed.count(), 0);
    }

    // --- sync --------------------------------------------------------------

    void syncAtStartAndEveryFiveMinutes()
    {
        Service s;
        s.service.on("GET", publicStylePath, answer(style(1)));
        AppPresentationProvider holder(s.client, realStore);
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        // These timers do not run by themselves: the test sees their interval and fires them, so
        // five minutes pass at once.
        ManualTimers timers;
        QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        AppPresentationSyncHost host(holder, lifecycle, timers.factory(), [&now] { return now; });
        // The first fetch comes with the creation of the host; no timer has been fired yet.
        QTRY_COMPARE(s.service.countOf("GET", publicStylePath), 1);
        QTRY_VERIFY(!holder.isRefreshing());
        // Timers are numbered in the order in which the host creates them: 0 is the periodic
        // refresh, 1 waits for the announced palette change. The other sync tests rely on the same
        // order.
        ManualTimer *periodic = timers.at(0);
        QVERIFY(periodic->isActive());
        // Five minutes: 5 × 60 × 1000 = 300000 ms.
        QCOMPARE(periodic->interval(), std::chrono::milliseconds(300000));
        QVERIFY(periodic->fire());
        QTRY_COMPARE(s.service.countOf("GET", publicStylePath), 2);
        QVERIFY(periodic->isActive());
    }

    void syncAfterAnnouncedChange_data()
    {
        QTest::addColumn<qint64>("aheadMs");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<qint64>("waitMs");
        // The wait is the time left plus one second, so that the fetch comes after the change and
        // not on its edge: 10000 + 1000 = 11000 ms. A change due now still gets its second; one
        // already past arms nothing.
        QTest::newRow("10 s ahead") << qint64(10000) << true << qint64(11000);
        QTest::newRow("now") << qint64(0) << true << qint64(1000);
        QTest::newRow("past") << qint64(-5000) << false << qint64(0);
    }

    void syncAfterAnnouncedChange()
    {
        QFETCH(qint64, aheadMs);
        QFETCH(bool, armed);
        QFETCH(qint64, waitMs);
        Service s;
        const QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        const QString change = now.addMSecs(aheadMs).toString(Qt::ISODateWithMs);
        s.service.on("GET", publicStylePath, answer(style(1, {{"next_palette_change_at", change}})));
        AppPresentationProvider holder(s.client, realStore);
        AppLifecycle lifecycle;
        ManualTimers timers;
        AppPresentationSyncHost host(holder, lifecycle, timers.factory(), [&now] { return now; });
        // The host learns of the change from its first fetch, so both the value and the end of the
        // refresh are awaited before the timer is looked at.
        QTRY_VERIFY(holder.presentation().nextPaletteChangeAt().has_value());
        QTRY_VERIFY(!holder.isRefreshing());
        ManualTimer *palette = timers.at(1);
        QCOMPARE(palette->isActive(), armed);
        if (!armed)
            return;
        QCOMPARE(palette->interval(), std::chrono::milliseconds(waitMs));
        QVERIFY(palette->fire());
        QTRY_COMPARE(s.service.countOf("GET", publicStylePath), 2);
    }

    void farChangeIsWaitedForInSteps()
    {
        Service s;
        QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        const QDateTime change = now.addDays(30);
        s.service.on("GET", publicStylePath,
                     answer(style(1, {{"next_palette_change_at", change.toString(Qt::ISODateWithMs)}})));
        AppPresentationProvider holder(s.client, realStore);
        AppLifecycle lifecycle;
        ManualTimers timers;
        AppPresentationSyncHost host(holder, lifecycle, timers.factory(), [&now] { return now; });
        QTRY_VERIFY(holder.presentation().nextPaletteChangeAt().has_value());
        QTRY_VERIFY(!holder.isRefreshing());
        ManualTimer *palette = timers.at(1);
        // Thirty days are 2,592,000,000 ms, more than the 2,147,483,647 an int can hold. The wait
        // is therefore capped, and the check below holds the cap itself to that range.
        QCOMPARE(palette->interval(), AppPresentationSyncHost::longestWait);
        QVERIFY(palette->interval().count() <= std::numeric_limits<int>::max());
        // The capped wait ends without a fetch and waits for the rest.
        now = now.addMSecs(AppPresentationSyncHost::longestWait.count());
        // The clock was moved first because the host works out from it what is left. The change is
        // still ahead, so the timer is armed again for the remainder plus one second.
        QVERIFY(palette->fire());
        QVERIFY(palette->isActive());
        QCOMPARE(palette->interval(), std::chrono::milliseconds(now.msecsTo(change) + 1000));
        // Leaves time for a fetch that should not come; the count must stay at the one made at the
        // start.
        QTest::qWait(30);
        QCOMPARE(s.service.countOf("GET", publicStylePath), 1);
        // One second after the change, which is when the last step of the wait would end. Now
        // firing does fetch.
        now = change.addSecs(1);
        QVERIFY(palette->fire());
        QTRY_COMPARE(s.service.countOf("GET", publicStylePath), 2);
    }

    void backgroundAndResume()
    {
        Service s;
        QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        const QString first = now.addSecs(60).toString(Qt::ISODateWithMs);
        const QString second = now.addSecs(120).toString(Qt::ISODateWithMs);
        s.service.enqueue("GET", publicStylePath, answer(style(1, {{"next_palette_change_at", first}})));
        AppPresentationProvider holder(s.client, realStore);
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        ManualTimers timers;
        AppPresentationSyncHost host(holder, lifecycle, timers.factory(), [&now] { return now; });
        QTRY_VERIFY(host.paletteArmed());
        QTRY_VERIFY(!holder.isRefreshing());

        // Leaving the foreground has to stop both timers at once; the checks that follow do not
        // wait.
        lifecycle.setState(AppLifecycle::State::Hidden);
        QVERIFY(!host.refreshArmed());
        QVERIFY(!host.paletteArmed());
        // A change announced meanwhile is remembered, not armed.
        s.service.enqueue("GET", publicStylePath, answer(style(2, {{"next_palette_change_at", second}})));
        // The fetch is asked for by the test, since in the background no timer would do it. It
        // brings a new change time to a host that is not in front.
        QVERIFY(runTask(holder.refresh()));
        QVERIFY(!host.paletteArmed());
        QCOMPARE(host.armedChangeAt(), holder.presentation().nextPaletteChangeAt());

        // Back in front: a fetch at once, both timers armed again.
        s.service.on("GET", publicStylePath, answer(style(2, {{"next_palette_change_at", second}})));
        // Taken just before the return to the front, so that the check at the end measures that
        // one fetch and not those made earlier.
        const int before = s.service.countOf("GET", publicStylePath);
        lifecycle.setState(AppLifecycle::State::Resumed);
        QVERIFY(host.refreshArmed());
        QVERIFY(host.paletteArmed());
        // The clock has not moved, so the second change is still 120 s away: 120000 + 1000 =
        // 121000 ms. The first change, at 60 s, must be forgotten.
        QCOMPARE(timers.at(1)->interval(), std::chrono::milliseconds(121000));
        QTRY_COMPARE(s.service.countOf("GET", publicStylePath), before + 1);
    }

    void tearDownLeavesNoTimer()
    {
        Service s;
        const QDateTime now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        s.service.on("GET", publicStylePath,
                     answer(style(1, {{"next_palette_change_at", now.addSecs(30).toString(Qt::ISODateWithMs)}})));
        AppPresentationProvider holder(s.client, realStore);
        AppLifecycle lifecycle;
        ManualTimers timers;
        // Held by pointer so that it can be destroyed while the holder and the life cycle it
        // listens to live on.
        auto host = std::make_unique<AppPresentationSyncHost>(holder, lifecycle, timers.factory(),
                                                              [&now] { return now; });
        QTRY_VERIFY(host->paletteArmed());
        host.reset();
        // Reads as null once the timer is destroyed, which shows that the host took both of its
        // timers with it. The change of state afterwards must then find no listener.
        QVERIFY(!timers.at(0));
        QVERIFY(!timers.at(1));
        // Nothing listens any more.
        lifecycle.setState(AppLifecycle::State::Resumed);
    }

    // --- personal appearance ---------------------------------------------

    void personalStoredRecords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("empty");
        QTest::newRow("good") << QStringLiteral(R"({"font_id":"lato","graphic":"dots","glass":true})") << false;
        QTest::newRow("every field bad")
            << QStringLiteral(R"({"font_id":"comic_sans","graphic":"stars","glass":"oui"})") << true;
        // The font would be good by itself, yet the whole record counts as empty: a header that is
        // refused takes the other fields down with it.
        QTest::newRow("header too large")
            << QStringLiteral(R"({"font_id":"lato","header":{"layout":"banner","image_position":"left","text_position":"left","image_shape":"circle","image_size":200,"banner_height":128}})")
            << true;
        QTest::newRow("not JSON") << QStringLiteral("{font") << true;
        QTest::newRow("a list") << QStringLiteral("[]") << true;
    }

    void personalStoredRecords()
    {
        QFETCH(QString, stored);
        QFETCH(bool, empty);
        // Written before the actor is bound, because binding is what reads the record.
        realStore()->setString(PersonalAppearanceProvider::keyFor(QStringLiteral("u-1")), stored);
        PersonalAppearanceProvider holder(realStore);
        holder.bindActor(QStringLiteral("u-1"));
        QCOMPARE(holder.current().isEmpty(), empty);
        if (!empty)
            QCOMPARE(holder.current().graphic(), std::optional<AppearanceGraphic>(AppearanceGraphic::Dots));
    }

    void personalBindAndSave()
    {
        // The factory hands out this one store, so the test can see how often the holder reads.
        auto counting = std::make_shared<CountingStore>();
        PersonalAppearanceProvider holder([counting] { return counting; });
        QSignalSpy changed(&holder, &PersonalAppearanceProvider::changed);
        holder.bindActor(QStringLiteral("u-1"));
        // Binding the actor who is already bound must not read the store again, hence the count of
        // 1.
        holder.bindActor(QStringLiteral("u-1"));
        QCOMPARE(counting->reads, 1);

        // Two fields are left unset. They are absent from the saved text below and not written as
        // null, so what is not overridden keeps following the application.
        const PersonalAppearance overrides(QStringLiteral("lato"), AppearanceGraphic::Grid, std::nullopt, std::nullopt);
        // Only the bound actor's overrides are saved.
        QVERIFY(!holder.save(overrides, QStringLiteral("u-2")));
        QVERIFY(!realStore()->contains(PersonalAppearanceProvider::keyFor(QStringLiteral("u-2"))));
        QVERIFY(holder.save(overrides, QStringLiteral("u-1")));
        QVERIFY(holder.current() == overrides);
        QCOMPARE(*realStore()->stringValue(PersonalAppearanceProvider::keyFor(QStringLiteral("u-1"))),
                 QStringLiteral(R"({"font_id":"lato","graphic":"grid"})"));

        // Drops the signals from binding and saving, so that the count below belongs to the
        // unbinding alone.
        changed.clear();
        // Takes the overrides out of force but leaves them in the store, where the second holder
        // finds them.
        holder.bindActor(std::nullopt);
        QVERIFY(holder.current().isEmpty());
        QCOMPARE(changed.count(), 1);

        // Another holder (a restart) reads the saved overrides back.
        PersonalAppearanceProvider again(realStore);
        again.bindActor(QStringLiteral("u-1"));
        QVERIFY(again.current() == overrides);
        again.dispose();
        // The actor is the right one; it is the disposed holder that refuses.
        QVERIFY(!again.save(overrides, QStringLiteral("u-1")));
    }

    // --- the theme chain -------------------------------------------------

    void themeFollowsTheHolders()
    {
        Service s;
        QJsonObject published = style(3, {{"appearance", appearance(QStringLiteral("ocean"), QStringLiteral("waves"))}});
        published.insert("fonts", fonts(QStringLiteral("lato")));
        s.service.on("GET", publicStylePath, answer(published));

        // The light or dark choice is kept in memory, apart from the real store that the two
        // appearance holders use.
        ThemeProvider modes([] { return std::make_shared<MemoryPreferencesStore>(); });
        ZorvaneTheme theme(&modes);
        WalletApp app(&modes, &s.client);
        zorvaneProvideHolders_appearance(app);
        // The holders are looked up by slot and cast to their type. The checks that follow catch
        // both a slot left empty and one filled with another type.
        auto *presentation = app.holderAs<AppPresentationProvider>(HolderSlot::appPresentation);
        auto *personal = app.holderAs<PersonalAppearanceProvider>(HolderSlot::personalAppearance);
        QVERIFY(presentation);
        QVERIFY(personal);
        // The holders exist, but no sync has started, so the theme still shows the default. This
        // is the state the published "waves" must change.
        QCOMPARE(theme.backgroundGraphic(), QStringLiteral("none"));

        // The frame starts the sync: the published font and graphic follow.
        AppFrame frame(app, &theme, nullptr);
        QTRY_COMPARE(presentation->revision(), 3);
        // The service sends the font's identifier; the theme has to turn it into a family name,
        // which the catalogue gives for comparison.
        QCOMPARE(theme.fontFamily(), AppFontCatalogue::face(QStringLiteral("lato")).family);
        QCOMPARE(theme.backgroundGraphic(), QStringLiteral("waves"));

        // The actor's overrides apply at once; glass needs a diamond account.
        personal->bindActor(QStringLiteral("u-1"));
        // The font is left unset and the graphic overrides the published one. Glass is asked for
        // and saved as well, but this test provides no diamond account, so it must not take
        // effect.
        QVERIFY(personal->save(PersonalAppearance(std::nullopt, AppearanceGraphic::Dots, true, std::nullopt),
                               QStringLiteral("u-1")));
        // Read directly after the save, with no turn of the event loop: the theme must have
        // followed the holder's signal at once.
        QCOMPARE(theme.backgroundGraphic(), QStringLiteral("dots"));
        QVERIFY(!theme.glass());
    }
};

QTEST_MAIN(TestPresentationHolders)
#include "tst_presentation_holders.moc"
