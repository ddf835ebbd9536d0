// The discovery pages' logic over the fake wallet service: preferences kept
// per visitor or user with bad stored values ignored, the search debounce on
// a manual timer, and the verification of "À revoir" in batches with the
// fallback to one-by-one reads.

#include "personal/discover/discover_detail_screen_state.h"
#include "personal/discover/discover_preferences.h"
#include "personal/discover/discover_screen_state.h"
#include "discover_fixture.h"
#include "foundation/shell/app_lifecycle.h"

#include "../../foundation/signin/signin_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QSignalSpy>
#include <QTimeZone>

#include "client/core/wallet_exception.h"

using namespace DiscoverFixture;

namespace {

// Drives the list and detail screens against a fake HTTP service, a preference store in memory,
// timers fired by hand and a lifecycle set by hand. A test first fills the store and adds routes,
// then calls makeState, because the list screen starts loading without a further call. It then
// waits for a loading flag to clear and checks the screen, the store and the recorded requests.
// The helpers here write the stored form of the saved list: savedTexts(50) names votes 0 to 49,
// and jsonList turns such texts into one JSON array.
QStringList savedTexts(int count, int first = 0)
{
    QStringList texts;
    for (int i = first; i < first + count; ++i)
        texts.append(vote(i).text());
    return texts;
}

QString jsonList(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

} // namespace

// One object runs all the tests, so its members outlive each of them and init() has to renew them.
// The screens are locals of the tests and are gone before cleanup() runs.
class TestDiscoverPages : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SigninFixture::Session> session_;
    // Outlives the screens, so a test can fill it before a screen exists and read it after a
    // change.
    MemoryPreferencesStore store_;
    std::unique_ptr<ManualTimers> timers_;
    std::unique_ptr<AppLifecycle> lifecycle_;

    // The state receives plain pointers into the members above, so it must not outlive the test
    // that made it. The context is set before the auth, so the client, store, timers and lifecycle
    // are in place when the state learns who the user is.
    template<typename State>
    std::unique_ptr<State> makeState()
    {
        auto state = std::make_unique<State>();
        DiscoverPageBase::Context context;
        context.client = &session_->client;
        context.preferences = &store_;
        // Timers that the state creates are collected in timers_, where a test finds them by index
        // and fires them without waiting.
        context.timers = timers_->factory();
        context.lifecycle = lifecycle_.get();
        state->setContext(context);
        state->setAuth(session_->auth.get());
        return state;
    }

    // Answers a batch by echoing what was asked: "vote/A,vote/B" gives two items with those kinds
    // and references, so each one counts as available. A reference without a slash would have no
    // second part to read.
    void answerBatches()
    {
        session_->service.on("GET", "/v1/public/discover/batch", [](const RecordedRequest &request) {
            QJsonArray items;
            // Decoded fully first, because the commas and slashes that separate the parts may
            // arrive percent-encoded.
            for (const QString &text : request.query().queryItemValue("refs", QUrl::FullyDecoded).split(',')) {
                const QStringList parts = text.split('/');
                items.append(item(parts.at(0), parts.at(1)));
            }
            return FakeResponse::json(envelope(QJsonObject{{"items", items}}));
        });
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so rows share
    // no stored values or requests.
    void init()
    {
        session_ = std::make_unique<SigninFixture::Session>();
        QVERIFY(session_->start());
        store_.values.clear();
        timers_ = std::make_unique<ManualTimers>();
        lifecycle_ = std::make_unique<AppLifecycle>();
        // Starts as resumed, so that a later pause and resume is a real change of state.
        lifecycle_->setState(AppLifecycle::State::Resumed);
        // An empty list by default lets the first load of a list screen finish. Tests that queue
        // their own lists clear this route first.
        session_->service.on("GET", "/v1/public/discover", FakeResponse::json(listAnswer({})));
    }
    void cleanup()
    {
        session_.reset();
    }

    // The scope decides whose preferences are read. A visitor has "guest", a signed-in but locked
    // user has none, and an unlocked one has "user." and the id, as signedInFollowsAndRemoval()
    // shows.
    void scopes()
    {
        QCOMPARE(DiscoverPreferences::scopeOf(session_->auth.get()), std::optional<QString>(QStringLiteral("guest")));
        QVERIFY(session_->signInLocked(QStringLiteral("42")));
        QCOMPARE(DiscoverPreferences::scopeOf(session_->auth.get()), std::nullopt);
        QCOMPARE(DiscoverPreferences::key(QStringLiteral("user.42"), QStringLiteral("filters")),
                 QStringLiteral("zorvane.discover.v1.user.42.filters"));
    }

    void savedLimit()
    {
        const DiscoverPreferences prefs(&store_);
        const QString key = DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved"));
        // Votes 0 to 49 fill the list to its limit, so vote 99 would be the 51st.
        store_.setString(key, jsonList(savedTexts(50)));
        // Checks the exception type; the same call is then repeated to read its message. It can be
        // repeated because the refusal leaves the list full.
        QVERIFY_THROWS_EXCEPTION(WalletException, prefs.setSaved(QStringLiteral("guest"), vote(99), true));
        try {
            prefs.setSaved(QStringLiteral("guest"), vote(99), true);
        } catch (const WalletException &e) {
            QCOMPARE(e.message(), QStringLiteral("Retirez une publication avant d’en enregistrer une autre (maximum 50)."));
        }
        // The refused calls must leave the stored text exactly as it was.
        QCOMPARE(*store_.stringValue(key), jsonList(savedTexts(50)));

        // Saving one that is already there moves it to the front.
        prefs.setSaved(QStringLiteral("guest"), vote(30), true);
        const QList<DiscoverReference> after = prefs.saved(QStringLiteral("guest"));
        QCOMPARE(after.size(), 50);
        QCOMPARE(after.first(), vote(30));
        // The user's list is its own.
        QVERIFY(prefs.saved(QStringLiteral("user.42")).isEmpty());
    }

    // Each row gives a stored value and the number of references that must survive reading. A bad
    // value costs its own entry or the list, but never an error.
    void storedSavedValues_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("boolean") << QVariant(true) << 0;
        QTest::newRow("object text") << QVariant(QStringLiteral("{\"a\":1}")) << 0;
        QTest::newRow("not json") << QVariant(QStringLiteral("vote/x")) << 0;
        // Of the three elements, only the string is a reference; the number and the null are
        // skipped.
        QTest::newRow("numbers mixed in")
            << QVariant(QStringLiteral("[1,\"%1\",null]").arg(vote(1).text())) << 1;
        // The extra "/x" makes the first text invalid, but the second is still read.
        QTest::newRow("three parts") << QVariant(jsonList({vote(1).text() + "/x", vote(2).text()})) << 1;
        // A "cagnotte" does not take this dashed form of reference (elsewhere here it has 64 hex
        // digits), and the kind is case-sensitive.
        QTest::newRow("wrong format") << QVariant(jsonList({"cagnotte/" + uuidRef(1), "Vote/" + uuidRef(2)})) << 0;
        // The limit also holds on reading: 60 stored texts give 50 references.
        QTest::newRow("beyond 50") << QVariant(jsonList(savedTexts(60))) << 50;
    }
    void storedSavedValues()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, read);
        // Inserted straight into the map, because a row may hold a boolean, which is not text.
        store_.values.insert(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved")), stored);
        QCOMPARE(DiscoverPreferences(&store_).saved(QStringLiteral("guest")).size(), read);
    }

    // Stored filters are read as a whole or not at all: one missing or wrongly typed field resets
    // the others too.
    void storedFilters_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sort");
        QTest::newRow("full") << QVariant(R"({"kind":"vote","location":null,"status":"open","sort":"upcoming"})") << "vote" << "upcoming";
        // The kind is valid here, yet it is dropped because the sort is missing.
        QTest::newRow("no sort") << QVariant(R"({"kind":"vote","location":null,"status":null})") << "" << "recent";
        // The other way round: the numeric kind also costs the valid "upcoming" sort.
        QTest::newRow("kind number") << QVariant(R"({"kind":3,"location":null,"status":null,"sort":"upcoming"})") << "" << "recent";
        QTest::newRow("sort number") << QVariant(R"({"kind":"vote","sort":1})") << "" << "recent";
        QTest::newRow("array") << QVariant(R"(["vote"])") << "" << "recent";
        QTest::newRow("not json") << QVariant("vote") << "" << "recent";
        QTest::newRow("boolean") << QVariant(false) << "" << "recent";
    }
    void storedFilters()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, kind);
        QFETCH(QString, sort);
        store_.values.insert(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("filters")), stored);
        const DiscoverFilterValues values = DiscoverPreferences(&store_).filters(QStringLiteral("guest"));
        // An unset kind is compared as empty text, which lets the rows use plain strings.
        QCOMPARE(values.kind.value_or(QString()), kind);
        QCOMPARE(values.sort, sort);
    }

    // Compares the stored text itself, so the order of the fields counts. A QJsonObject sorts its
    // keys and would put sort before status. Unset filters are written as null rather than left
    // out.
    void filtersRoundTripInOrder()
    {
        DiscoverFilterValues values;
        values.kind = QStringLiteral("vote");
        values.sort = QStringLiteral("upcoming");
        DiscoverPreferences(&store_).saveFilters(QStringLiteral("guest"), values);
        QCOMPARE(*store_.stringValue(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("filters"))),
                 QStringLiteral(R"({"kind":"vote","location":null,"status":null,"sort":"upcoming"})"));
        QCOMPARE(DiscoverPreferences(&store_).filters(QStringLiteral("guest")), values);
    }

    // The types are right here but some values are unknown, so the screen replaces them one by one
    // instead of dropping the whole set. The location has no fixed list and is kept.
    void unknownStoredFiltersRestoreAsDefaults()
    {
        store_.setString(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("filters")),
                         R"({"kind":"lottery","location":"Gombe","status":"paused","sort":"oldest"})");
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->kindFilter(), QString());
        QCOMPARE(state->statusFilter(), QString());
        QCOMPARE(state->sort(), QStringLiteral("recent"));
        QCOMPARE(state->locationFilter(), QStringLiteral("Gombe"));
        const RecordedRequest request = *session_->service.last();
        // An unset filter is left out of the request, while the sort is sent even when it is the
        // default.
        QVERIFY(!request.query().hasQueryItem("kind"));
        QCOMPARE(request.query().queryItemValue("sort"), QStringLiteral("recent"));
    }

    void filterCountAndChips()
    {
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        state->applyFilters(QStringLiteral("vote"), QString(), QString(), QStringLiteral("upcoming"));
        // Two, for the kind and the sort: a sort other than the default counts as a filter.
        QCOMPARE(state->filterButtonText(), QStringLiteral("Filtres (2)"));
        QCOMPARE(state->filterChips(), QStringList({"Votes", "Dates proches"}));
        // Three unknown values at once: each falls back to its default, so the earlier "vote" and
        // "upcoming" are gone as well.
        state->applyFilters(QStringLiteral("lottery"), QString(), QStringLiteral("paused"), QStringLiteral("oldest"));
        QCOMPARE(state->filterButtonText(), QStringLiteral("Filtres"));
        QVERIFY(!state->hasFilters());
        // Search text does not add to the count on the button, but hasFilters() takes it into
        // account, even when it is a single space.
        state->setSearchText(QStringLiteral(" "));
        QCOMPARE(state->filterButtonText(), QStringLiteral("Filtres"));
        QVERIFY(state->hasFilters());
    }

    // The sheet is opened as a visitor and answered after a user has signed in. The answer belongs
    // to the earlier scope, so it must neither change the screen nor be stored for the user.
    void filterSheetAnswerAfterScopeChange()
    {
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        state->openFilters();
        QVERIFY(session_->signInLocked(QStringLiteral("u-42")));
        session_->auth->unlock();
        // Lets the load for the new scope finish, so the checks below see a settled screen.
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        state->applyFilters(QStringLiteral("vote"), QString(), QString(), QStringLiteral("recent"));
        QCOMPARE(state->kindFilter(), QString());
        QVERIFY(!store_.contains(DiscoverPreferences::key(QStringLiteral("user.u-42"), QStringLiteral("filters"))));
    }

    void searchDebounce()
    {
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        // Forgets the first load, so the counts below cover the search alone.
        session_->service.clearRequests();
        // Three quick edits must end in one request that carries the last text.
        state->setSearchText(QStringLiteral("t"));
        state->setSearchText(QStringLiteral("to"));
        state->setSearchText(QStringLiteral(" ton "));
        ManualTimer *debounce = timers_->at(0);
        QVERIFY(debounce && debounce->isActive());
        QCOMPARE(debounce->interval(), std::chrono::milliseconds(350));
        // Real time passes, but a manual timer does not fire by itself, so nothing may be sent
        // yet.
        QTest::qWait(50);
        QCOMPARE(session_->service.requests().size(), 0);
        QVERIFY(debounce->fire());
        QVERIFY(session_->service.waitForRequests(1));
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.requests().size(), 1);
        // The spaces around " ton " are removed before sending.
        QCOMPARE(session_->service.last()->query().queryItemValue("q"), QStringLiteral("ton"));
    }

    // Two loads overlap and the older one answers last. Its list must not replace the newer one.
    void staleAnswerDropped()
    {
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        // Removes the standing empty answer from init(), so the two queued answers are the ones
        // used, in order.
        session_->service.clearRoutes();
        FakeResponse slow = FakeResponse::json(listAnswer(QJsonArray{item("vote", uuidRef(1), "Ancienne")}));
        slow.delayMs = 300;
        session_->service.enqueue("GET", "/v1/public/discover", slow);
        session_->service.enqueue("GET", "/v1/public/discover",
                                  FakeResponse::json(listAnswer(QJsonArray{item("vote", uuidRef(2), "Nouvelle")})));
        state->reload();
        // Waits until the first request has arrived and taken the slow answer; otherwise the
        // search could take it instead.
        QVERIFY(session_->service.waitForRequests(1));
        state->setSearchText(QStringLiteral("n"));
        QVERIFY(timers_->at(0)->fire());
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        // Longer than the 300 ms delay, so the late answer has had time to arrive before the list
        // is checked.
        QTest::qWait(400);
        QCOMPARE(state->items().size(), 1);
        QCOMPARE(state->items().first().title(), QStringLiteral("Nouvelle"));
    }

    // Repeats are dropped within a page and across pages: the first page gives vote 1 twice and
    // shows one item, the second gives votes 1 and 2 and adds one.
    void pagingDropsRepeats()
    {
        // Queued before the screen is made, because its first load takes the first answer.
        session_->service.clearRoutes();
        session_->service.enqueue("GET", "/v1/public/discover",
                                  FakeResponse::json(listAnswer(QJsonArray{item("vote", uuidRef(1)), item("vote", uuidRef(1))},
                                                                QStringLiteral("c1"))));
        session_->service.enqueue("GET", "/v1/public/discover",
                                  FakeResponse::json(listAnswer(QJsonArray{item("vote", uuidRef(1)), item("vote", uuidRef(2))},
                                                                QStringLiteral("c1"))));
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->items().size(), 1);
        QVERIFY(state->canLoadMore());
        state->loadMore();
        state->loadMore(); // under way: nothing more is sent
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        // One for the first page and one for the second; the second loadMore() sent nothing.
        QCOMPARE(session_->service.countOf("GET", "/v1/public/discover"), 2);
        QCOMPARE(session_->service.last()->query().queryItemValue("cursor"), QStringLiteral("c1"));
        QCOMPARE(state->items().size(), 2);
        QVERIFY(!state->canLoadMore()); // the same cursor again ends the paging
    }

    // The status returned by the batch route. With 404 or 405 the screen must fall back to reading
    // the publications one at a time.
    void savedInBatches_data()
    {
        QTest::addColumn<int>("batchStatus");
        QTest::newRow("batches") << 200;
        QTest::newRow("no batch reading 404") << 404;
        QTest::newRow("no batch reading 405") << 405;
    }
    void savedInBatches()
    {
        QFETCH(int, batchStatus);
        // Thirty references need two batches, since one request carries at most 24: 24 and then 6.
        store_.setString(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved")), jsonList(savedTexts(30)));
        if (batchStatus == 200) {
            answerBatches();
        } else {
            session_->service.on("GET", "/v1/public/discover/batch", FakeResponse::json(batchStatus, QJsonObject{}));
            // One pattern answers the individual reads, and the text after the last slash is the
            // reference asked for.
            session_->service.onMatch("GET", QRegularExpression("^/v1/public/discover/vote/.*"), [](const RecordedRequest &r) {
                const QString ref = QString::fromUtf8(r.path.mid(r.path.lastIndexOf('/') + 1));
                // One publication is missing, to show that a failed read marks its own entry and
                // leaves the rest of the list alone.
                if (ref == uuidRef(7))
                    return FakeResponse::json(404, QJsonObject{});
                return FakeResponse::json(envelope(QJsonObject{{"item", item("vote", ref)}}));
            });
        }
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        // Drops the requests of the first load, so the counts below start with the saved tab.
        session_->service.clearRequests();
        state->selectSaved();
        QVERIFY(QTest::qWaitFor([&] { return !state->savedLoading(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(!state->savedError());
        QCOMPARE(session_->service.countOf("GET", "/v1/discover/follows"), 0); // a visitor follows nothing
        const QList<RecordedRequest> batches = session_->service.requestsTo("GET", "/v1/public/discover/batch");
        const QVariantList entries = state->savedEntries();
        // The same number either way: an entry that cannot be read stays in the list.
        QCOMPARE(entries.size(), 30);
        if (batchStatus == 200) {
            QCOMPARE(batches.size(), 2);
            QCOMPARE(batches.at(0).query().queryItemValue("refs", QUrl::FullyDecoded).split(',').size(), 24);
            QCOMPARE(batches.at(1).query().queryItemValue("refs", QUrl::FullyDecoded).split(',').size(), 6);
        } else {
            QCOMPARE(batches.size(), 1); // the next slice never tries again
            int details = 0;
            for (const RecordedRequest &r : session_->service.requests())
                details += r.path.startsWith("/v1/public/discover/vote/") ? 1 : 0;
            // The references of the refused first batch are read again one by one, so all 30 are
            // covered.
            QCOMPARE(details, 30);
            // Entries keep the order of the stored list, so index 7 is vote 7, the one answered
            // with 404.
            QCOMPARE(entries.at(7).toMap().value("title").toString(), QStringLiteral("Publication indisponible"));
            QCOMPARE(entries.at(7).toMap().value("available").toBool(), false);
        }
        // Holds for the unavailable entry as well.
        for (const QVariant &entry : entries)
            QVERIFY(entry.toMap().contains("kind"));
    }

    // A batch may succeed and still omit a reference. Here it returns votes 0 and 2, and vote 1
    // must stay in its place, marked as unavailable.
    void batchLeavesOneOut()
    {
        store_.setString(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved")), jsonList(savedTexts(3)));
        session_->service.on("GET", "/v1/public/discover/batch",
                             FakeResponse::json(envelope(QJsonObject{{"items", QJsonArray{item("vote", uuidRef(0)), item("vote", uuidRef(2))}}})));
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        state->selectSaved();
        QVERIFY(QTest::qWaitFor([&] { return !state->savedLoading(); }, zorvane::testing::waitBudget(5000)));
        const QVariantList entries = state->savedEntries();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(1).toMap().value("title").toString(), QStringLiteral("Publication indisponible"));
        // The subtitle can still be given, because the kind is part of the stored reference.
        QCOMPARE(entries.at(1).toMap().value("subtitle").toString(), QStringLiteral("Votes"));

        // An unavailable entry can still be removed, which updates both the store and the list on
        // screen.
        state->removeSaved(QStringLiteral("vote"), uuidRef(1));
        QVERIFY(QTest::qWaitFor([&] { return !state->removing(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(DiscoverPreferences(&store_).saved(QStringLiteral("guest")).size(), 2);
        QCOMPARE(state->savedEntries().size(), 2);
    }

    // For a signed-in user the tab joins two sources: the list saved on the device and the follows
    // kept by the service.
    void signedInFollowsAndRemoval()
    {
        QVERIFY(session_->signInLocked(QStringLiteral("u-42")));
        session_->auth->unlock();
        QCOMPARE(DiscoverPreferences::scopeOf(session_->auth.get()), std::optional<QString>(QStringLiteral("user.u-42")));
        const DiscoverReference pot{QStringLiteral("cagnotte"), hexRef(5)};
        session_->service.on("GET", "/v1/discover/follows",
                             FakeResponse::json(envelope(QJsonObject{{"follows", QJsonArray{
                                 QJsonObject{{"kind", "vote"}, {"reference", uuidRef(1)}, {"available", false}},
                                 QJsonObject{{"kind", "cagnotte"}, {"reference", hexRef(5)}, {"available", true}}}}})));
        // Echoes the change that was sent, in the success form.
        session_->service.on("POST", "/v1/discover/follows",
                             [](const RecordedRequest &r) { return FakeResponse::json(envelope(r.json())); });
        answerBatches();
        // Both scopes are filled, so that reading the wrong one would show: vote 3 belongs to the
        // visitor.
        store_.setString(DiscoverPreferences::key(QStringLiteral("user.u-42"), QStringLiteral("saved")), jsonList({vote(2).text()}));
        store_.setString(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved")), jsonList({vote(3).text()}));

        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        // Clears the first load, leaving the requests made by the saved tab and the removal.
        session_->service.clearRequests();
        state->selectSaved();
        QVERIFY(QTest::qWaitFor([&] { return !state->savedLoading(); }, zorvane::testing::waitBudget(5000)));
        const QList<RecordedRequest> batches = session_->service.requestsTo("GET", "/v1/public/discover/batch");
        QCOMPARE(batches.size(), 1);
        // The followed publication reported gone is not asked for.
        QCOMPARE(batches.first().query().queryItemValue("refs", QUrl::FullyDecoded), vote(2).text() + "," + pot.text());
        QVariantList entries = state->savedEntries();
        // The saved vote 2 comes first, then the follows in the order given by the service: vote
        // 1, then the pot.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).toMap().value("reference").toString(), uuidRef(2));
        QCOMPARE(entries.at(1).toMap().value("available").toBool(), false);
        QCOMPARE(entries.at(2).toMap().value("kind").toString(), QStringLiteral("cagnotte"));

        // Vote 1 is followed but not saved, so removing it has to reach the service as a change
        // with follow set to false.
        state->removeSaved(QStringLiteral("vote"), uuidRef(1));
        QVERIFY(QTest::qWaitFor([&] { return !state->removing(); }, zorvane::testing::waitBudget(5000)));
        const QList<RecordedRequest> posts = session_->service.requestsTo("POST", "/v1/discover/follows");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json(), (QJsonObject{{"kind", "vote"}, {"reference", uuidRef(1)}, {"follow", false}}));
        QVERIFY(posts.first().header("authorization").startsWith("Bearer "));
        // The visitor's list is untouched.
        QCOMPARE(DiscoverPreferences(&store_).saved(QStringLiteral("guest")), QList<DiscoverReference>({vote(3)}));
    }

    void detailFollowToggle()
    {
        QVERIFY(session_->signInLocked(QStringLiteral("u-42")));
        session_->auth->unlock();
        const QString ref = hexRef(5);
        QJsonObject published = item("cagnotte", ref, "Cagnotte", "open");
        // Two days ahead of the real clock, since this test does not replace the state's clock.
        // With an end in the past, following would not be offered.
        published.insert("ends_at", QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODate));
        session_->service.on("GET", "/v1/public/discover/cagnotte/" + ref.toUtf8(),
                             FakeResponse::json(envelope(QJsonObject{{"item", published}})));
        session_->service.on("GET", "/v1/discover/follows",
                             FakeResponse::json(envelope(QJsonObject{{"follows", QJsonArray{
                                 QJsonObject{{"kind", "cagnotte"}, {"reference", ref}, {"available", false}}}}})));
        session_->service.on("POST", "/v1/discover/follows",
                             [](const RecordedRequest &r) { return FakeResponse::json(envelope(r.json())); });
        auto state = makeState<DiscoverDetailScreenState>();
        state->setKind(QStringLiteral("cagnotte"));
        state->setReference(ref);
        state->start();
        // Waits for both conditions, because the publication can be loaded before the follow state
        // is known.
        QVERIFY(QTest::qWaitFor([&] { return state->loadState() == DiscoverDetailScreenState::LoadState::Loaded
                                             && state->canToggleFollow(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state->following()); // followed, whatever its availability flag
        QCOMPARE(state->followButtonText(), QStringLiteral("Arrêter le suivi de l’échéance"));
        QCOMPARE(state->serviceButtonText(), QStringLiteral("Ouvrir dans le service"));
        state->followAction();
        state->followAction(); // one change at a time
        QVERIFY(QTest::qWaitFor([&] { return state->canToggleFollow(); }, zorvane::testing::waitBudget(5000)));
        // The second followAction() came while the first was under way, so a single change was
        // sent.
        QCOMPARE(session_->service.countOf("POST", "/v1/discover/follows"), 1);
        QVERIFY(!state->following());

        // Offline, the change is refused before it is sent and the state
        // stays; the refusal says so in the client's words.
        session_->client.setOfflineReader([] { return true; });
        // The button must become usable again after the refusal, with the count of sent changes
        // still at one.
        state->followAction();
        QVERIFY(QTest::qWaitFor([&] { return state->canToggleFollow(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.countOf("POST", "/v1/discover/follows"), 1);
        QVERIFY(!state->following());
        QVERIFY(state->messageText().contains(QStringLiteral("n’a pas été envoyée")));
    }

    // Counts the batch requests after each event: none while the list tab is shown, one when the
    // saved tab opens, two after a resume and three after coming back from a publication.
    void resumeReloadsOnlyTheSavedTab()
    {
        store_.setString(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved")), jsonList(savedTexts(2)));
        answerBatches();
        auto state = makeState<DiscoverScreenState>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        lifecycle_->setState(AppLifecycle::State::Paused);
        lifecycle_->setState(AppLifecycle::State::Resumed);
        // Gives an unwanted request time to show up before the count is checked.
        QTest::qWait(100);
        QCOMPARE(session_->service.countOf("GET", "/v1/public/discover/batch"), 0);

        state->selectSaved();
        QVERIFY(QTest::qWaitFor([&] { return !state->savedLoading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.countOf("GET", "/v1/public/discover/batch"), 1);
        lifecycle_->setState(AppLifecycle::State::Paused);
        lifecycle_->setState(AppLifecycle::State::Resumed);
        QVERIFY(QTest::qWaitFor([&] { return session_->service.countOf("GET", "/v1/public/discover/batch") == 2; }, zorvane::testing::waitBudget(5000)));

        // Back from a publication opened from the tab: read again.
        state->open(QStringLiteral("vote"), uuidRef(0));
        // Leaving and returning to the route stands for the visit to the publication.
        state->setRouteCurrent(false);
        state->setRouteCurrent(true);
        QVERIFY(QTest::qWaitFor([&] { return session_->service.countOf("GET", "/v1/public/discover/batch") == 3; }, zorvane::testing::waitBudget(5000)));
    }

    // The service answers a request for vote 1 with vote 2. The screen must fail and show no card
    // rather than present the wrong publication.
    void detailForAnotherPublication()
    {
        session_->service.on("GET", "/v1/public/discover/vote/" + uuidRef(1).toUtf8(),
                             FakeResponse::json(envelope(QJsonObject{{"item", item("vote", uuidRef(2))}})));
        auto state = makeState<DiscoverDetailScreenState>();
        state->setKind(QStringLiteral("vote"));
        state->setReference(uuidRef(1));
        state->start();
        QVERIFY(QTest::qWaitFor([&] { return state->loadState() != DiscoverDetailScreenState::LoadState::Loading; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->loadState(), DiscoverDetailScreenState::LoadState::Failed);
        QVERIFY(state->card().isEmpty());
    }

    // The guest list is full, so saving this publication from its page must be refused without
    // changing the button.
    void detailSave51st()
    {
        store_.setString(DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved")), jsonList(savedTexts(50)));
        auto state = makeState<DiscoverDetailScreenState>();
        state->setKind(QStringLiteral("cagnotte"));
        state->setReference(hexRef(1));
        QVERIFY(!state->savedKnown()); // nothing is read before the page starts
        state->start();
        // Checked with no wait after start(), so the saved list has to be read during that call.
        QVERIFY(state->savedKnown());
        QCOMPARE(state->saveButtonText(), QStringLiteral("Enregistrer dans À revoir"));
        state->toggleSaved();
        QCOMPARE(state->messageText(), QStringLiteral("Impossible d’enregistrer la publication. La liste peut contenir 50 publications."));
        QCOMPARE(state->saveButtonText(), QStringLiteral("Enregistrer dans À revoir"));
        // The refusal does not lock the button, so another try is possible.
        QVERIFY(state->canToggleSaved());
    }

    // The hours are counted from the fixed clock in detailButtons(). An empty service text means
    // that no label is given.
    void detailButtons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("endsInHours");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<QString>("serviceText");
        // A pot offers its service to a visitor without signing in, unlike the vote and draw rows.
        QTest::newRow("open pot") << "cagnotte" << "open" << 5 << true << "Ouvrir dans le service";
        QTest::newRow("vote") << "vote" << "upcoming" << 5 << true << "Se connecter pour ouvrir le service";
        // The end is still five hours away, but the closed status alone rules out following.
        QTest::newRow("closed vote") << "vote" << "closed" << 5 << false << "Se connecter pour ouvrir le service";
        // The status is open, but the end was an hour ago, which also rules it out.
        QTest::newRow("past vote") << "vote" << "open" << -1 << false << "Se connecter pour ouvrir le service";
        QTest::newRow("draw") << "draw" << "open" << 5 << false << "Se connecter pour ouvrir le service";
        // An unknown kind still loads as a page, with neither a follow button nor a service label.
        QTest::newRow("unknown kind") << "lottery" << "open" << 5 << false << "";
    }
    void detailButtons()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(int, endsInHours);
        QFETCH(bool, follow);
        QFETCH(QString, serviceText);
        // The reference must have the form that suits its kind; the unknown kind uses the dashed
        // form too.
        const QString ref = kind == u"cagnotte" ? hexRef(1) : uuidRef(1);
        const QDateTime now(QDate(2026, 12, 15), QTime(12, 0), QTimeZone::utc());
        QJsonObject published = item(kind, ref, "Fiche", status);
        published.insert("ends_at", now.addSecs(endsInHours * 3600).toString(Qt::ISODate));
        session_->service.on("GET", "/v1/public/discover/" + kind.toUtf8() + "/" + ref.toUtf8(),
                             FakeResponse::json(envelope(QJsonObject{{"item", published}})));
        auto state = makeState<DiscoverDetailScreenState>();
        // Set before start(), so the state compares ends_at with the same moment that was used to
        // compute it.
        state->setClock([now] { return now; });
        state->setKind(kind);
        state->setReference(ref);
        // The page's own path, which comes back below as the place to return to after signing in.
        state->setLocation("/discover/" + kind + "/" + ref);
        state->start();
        QVERIFY(QTest::qWaitFor([&] { return state->loadState() == DiscoverDetailScreenState::LoadState::Loaded; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->showFollow(), follow);
        QCOMPARE(state->serviceButtonText(), serviceText);
        if (follow) {
            QCOMPARE(state->followButtonText(), QStringLiteral("Se connecter pour suivre l’échéance"));
            QSignalSpy navigation(state.get(), &DiscoverPageBase::navigationRequested);
            // The test runs as a visitor, so the follow action asks for the sign-in page instead
            // of sending a change.
            state->followAction();
            QCOMPARE(navigation.size(), 1);
            // The return path is percent-encoded, slashes included, so that it stays a single
            // query value: "/discover/vote/" becomes "%2Fdiscover%2Fvote%2F".
            QCOMPARE(navigation.at(0).at(0).toString(),
                     "/login?return=" + QString::fromLatin1(QUrl::toPercentEncoding("/discover/" + kind + "/" + ref)));
        }
    }
};

QTEST_MAIN(TestDiscoverPages)
#include "tst_discover_pages.moc"
