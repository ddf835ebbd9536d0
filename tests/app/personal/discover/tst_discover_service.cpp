// The directory client against the fake wallet service over loopback: what
// goes out on the public paths (never the session's headers, never a
// redirect followed), what is read back, and the follow calls through the
// wallet client with the actor check.

#include "personal/discover/discover_service.h"
#include "discover_fixture.h"

#include "../../foundation/auth/session_fixture.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using namespace DiscoverFixture;

// Calls the Discover client's coroutines one at a time through runTask() and checks both ends: the
// value or failure they give, and the request the fake service recorded. A test scripts an answer,
// makes the call, then reads last() or countOf() to see what really left. Public reads must go out
// without session headers even when signed in, while the follow calls need signIn() first and
// depend on the user named. Failures are compared as texts through failureOf(), or as HTTP
// statuses through failureStatus(). Service, stores and client are rebuilt for every data row, so
// counts and held follows start from nothing.
class TestDiscoverService : public QObject
{
    Q_OBJECT

private:
    // These are plain pointers because the order of release matters: the client points to both
    // stores, and api_ is built on a reference to the client.
    FakeWalletService *service_ = nullptr;
    MemorySecureStore *secure_ = nullptr;
    MemoryPreferencesStore *prefs_ = nullptr;
    HttpClient *client_ = nullptr;
    std::unique_ptr<DiscoverService> api_;

    void signIn(const QString &userId)
    {
        // runTask() waits for the save to finish, so the next call in the test already runs as
        // this user.
        runTask(client_->saveToken(AuthFixture::accessToken(userId, AuthFixture::jti('1')), userId,
                                   AuthFixture::refreshToken(AuthFixture::jti('1'))));
    }

    // Used for the public paths only; the follows path is expected to carry the bearer token.
    static void verifyPublicHeaders(const RecordedRequest &request)
    {
        QCOMPARE(request.header("accept"), QByteArray("application/json"));
        QVERIFY2(!request.hasHeader("authorization"), request.target.constData());
        // The prefix is compared with case, so this loop counts on header names being recorded in
        // lower case.
        for (const auto &[name, value] : request.headers)
            QVERIFY2(!name.startsWith("x-zorvane-"), name.constData());
    }

    // Gives one comparable text for whatever a call threw. An unexpected type gets the "other: "
    // prefix, so it can't match a message the tests expect.
    static QString failureText(std::exception_ptr error)
    {
        // Rethrowing lets the clauses sort the error by type. std::invalid_argument is also a
        // std::exception, so its clause has to come before the general one.
        try {
            std::rethrow_exception(error);
        } catch (const WalletException &e) {
            return e.message();
        } catch (const std::invalid_argument &e) {
            return QString::fromUtf8(e.what());
        } catch (const std::exception &e) {
            return QStringLiteral("other: ") + QString::fromUtf8(e.what());
        }
    }

    // Runs a task for its failure alone and drops its value. An empty text means it finished
    // without throwing, which is why the success rows of the data tables expect QString().
    template<typename T>
    QString failureOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (...) {
            return failureText(std::current_exception());
        }
        return QString();
    }

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so an answer
    // scripted for one row is never seen by the next.
    void init()
    {
        service_ = new FakeWalletService;
        // The service must be listening before the client is given its base URL further down.
        QVERIFY(service_->start());
        secure_ = new MemorySecureStore;
        prefs_ = new MemoryPreferencesStore;
        client_ = new HttpClient;
        client_->setStorage(secure_, prefs_);
        client_->init(service_->baseUrl());
        api_ = std::make_unique<DiscoverService>(*client_);
    }

    void cleanup()
    {
        // Released from the user down to what it uses: first the API, then the client, then the
        // stores and the service. Deleting the client earlier would leave api_ with a dangling
        // reference.
        api_.reset();
        delete client_;
        delete prefs_;
        delete secure_;
        delete service_;
    }

    // The kind decides the reference's form: hexRef() for cagnotte and ticket_event, uuidRef() for
    // vote and neighborhood_challenge. A form that is right for one family is refused for the
    // other. The columns are QVariant so that a value that isn't text can be passed too.
    void referenceCheck_data()
    {
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<QVariant>("reference");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cagnotte hex") << QVariant(QStringLiteral("cagnotte")) << QVariant(hexRef(7)) << true;
        QTest::newRow("ticket hex") << QVariant(QStringLiteral("ticket_event")) << QVariant(hexRef(7)) << true;
        QTest::newRow("vote uuid") << QVariant(QStringLiteral("vote")) << QVariant(uuidRef(3)) << true;
        QTest::newRow("challenge uuid") << QVariant(QStringLiteral("neighborhood_challenge")) << QVariant(uuidRef(3)) << true;
        // Upper-casing changes only letters, hence a seed such as 0xab: a reference made of digits
        // alone would come out unchanged and be accepted.
        QTest::newRow("cagnotte upper hex") << QVariant(QStringLiteral("cagnotte")) << QVariant(hexRef(0xab).toUpper()) << false;
        QTest::newRow("cagnotte uuid") << QVariant(QStringLiteral("cagnotte")) << QVariant(uuidRef(3)) << false;
        QTest::newRow("vote hex") << QVariant(QStringLiteral("vote")) << QVariant(hexRef(3)) << false;
        QTest::newRow("upper uuid") << QVariant(QStringLiteral("vote"))
                                    << QVariant(QStringLiteral("ABCDEF00-0000-4000-8000-000000000001")) << false;
        QTest::newRow("unknown kind") << QVariant(QStringLiteral("lottery")) << QVariant(uuidRef(3)) << false;
        QTest::newRow("kind case") << QVariant(QStringLiteral("Vote")) << QVariant(uuidRef(3)) << false;
        // QVariant would willingly turn 42 into "42"; the rows with numbers require the type
        // itself to be text.
        QTest::newRow("number kind") << QVariant(42) << QVariant(uuidRef(3)) << false;
        QTest::newRow("number reference") << QVariant(QStringLiteral("vote")) << QVariant(42) << false;
        // In a regular expression a plain $ also matches just before a final newline, so this row
        // requires the match to cover the whole text.
        QTest::newRow("trailing newline") << QVariant(QStringLiteral("vote")) << QVariant(uuidRef(3) + u'\n') << false;
    }
    void referenceCheck()
    {
        QFETCH(QVariant, kind);
        QFETCH(QVariant, reference);
        QFETCH(bool, accepted);
        QCOMPARE(parseDiscoverReference(kind, reference).has_value(), accepted);
    }

    void listSendsOnlyWhatIsAsked()
    {
        signIn(QStringLiteral("u-1")); // a session exists: none of it may reach the public path
        service_->on("GET", "/v1/public/discover",
                     FakeResponse::json(listAnswer(QJsonArray{item("vote", uuidRef(1))}, QStringLiteral("c2"),
                                                   QJsonArray{"Gombe", "Limete"})));
        DiscoverListQuery query;
        // A null text means the search was not asked for: the parameter must be absent from the
        // query, not sent empty.
        query.q = QString();
        query.kind = QStringLiteral("vote");
        const DiscoverListResult result = runTask(api_->list(query));
        QCOMPARE(result.items.size(), 1);
        QCOMPARE(result.items.first().reference(), uuidRef(1));
        // The cursor is handed back as received; this first request had none to send, as checked
        // below.
        QCOMPARE(result.nextCursor, std::optional<QString>(QStringLiteral("c2")));
        QCOMPARE(result.locations, QStringList({"Gombe", "Limete"}));

        const RecordedRequest request = *service_->last();
        verifyPublicHeaders(request);
        QCOMPARE(request.query().queryItemValue("kind"), QStringLiteral("vote"));
        // The query object was given no sort, so "recent" is the default and is still sent
        // explicitly.
        QCOMPARE(request.query().queryItemValue("sort"), QStringLiteral("recent"));
        QVERIFY(!request.query().hasQueryItem("q"));
        QVERIFY(!request.query().hasQueryItem("cursor"));
        QVERIFY(!request.query().hasQueryItem("status"));
    }

    void redirectIsNotFollowed()
    {
        service_->on("GET", "/v1/public/discover", FakeResponse::redirect(302, service_->baseUrl().toUtf8() + "/elsewhere"));
        // The target has a valid list ready. If the redirect were followed the call would succeed,
        // and the flag below would stay false.
        service_->on("GET", "/elsewhere", FakeResponse::json(listAnswer({})));
        DiscoverListQuery query;
        // Without the flag, a call that throws nothing would skip the comparison in the catch
        // block and the test would pass.
        bool failed = false;
        try {
            runTask(api_->list(query));
        } catch (...) {
            failed = true;
            // The redirect surfaces as a failure carrying its own status, 302.
            QCOMPARE(DiscoverService::failureStatus(std::current_exception()), std::optional<int>(302));
        }
        QVERIFY(failed);
        QCOMPARE(service_->countOf("GET", "/elsewhere"), 0);
    }

    // Each body breaks one level of the answer: the envelope, the data object, a list or a single
    // item. One mistyped item is enough to fail the whole list, and success has to be a real
    // boolean, so "true" as text is refused.
    void envelopeFaults_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("success false") << QByteArray(R"({"success":false,"data":{"items":[],"locations":[]}})");
        QTest::newRow("success missing") << QByteArray(R"({"data":{"items":[],"locations":[]}})");
        QTest::newRow("success text") << QByteArray(R"({"success":"true","data":{"items":[],"locations":[]}})");
        QTest::newRow("data list") << QByteArray(R"({"success":true,"data":[]})");
        QTest::newRow("items missing") << QByteArray(R"({"success":true,"data":{"locations":[]}})");
        QTest::newRow("locations mistyped") << QByteArray(R"({"success":true,"data":{"items":[],"locations":"Gombe"}})");
        QTest::newRow("item title number")
            << QByteArray(R"({"success":true,"data":{"items":[{"kind":"vote","reference":"r","title":3,"status":"open"}],"locations":[]}})");
        // An optional field may be null, as itemDates() shows, but a value of the wrong type is a
        // fault.
        QTest::newRow("item description number")
            << QByteArray(R"({"success":true,"data":{"items":[{"kind":"vote","reference":"r","title":"t","status":"open","description":4}],"locations":[]}})");
        QTest::newRow("not json") << QByteArray("<html>");
    }
    void envelopeFaults()
    {
        QFETCH(QByteArray, body);
        // The status is 200 for every row, so the failure can only come from reading the body.
        service_->on("GET", "/v1/public/discover", FakeResponse::raw(200, body));
        DiscoverListQuery query;
        QCOMPARE(failureOf(api_->list(query)), QStringLiteral("Réponse du catalogue incomplète"));
    }

    // A date that can't be read is treated as absent and the item is kept, unlike a mistyped title
    // or description, which fails the list.
    void itemDates()
    {
        QJsonObject published = item("vote", uuidRef(1));
        published.insert("starts_at", "2026-12-20T08:30:00Z");
        published.insert("ends_at", "pas une date");
        published.insert("description", QJsonValue::Null);
        service_->on("GET", "/v1/public/discover", FakeResponse::json(listAnswer(QJsonArray{published})));
        DiscoverListQuery query;
        const DiscoverListResult result = runTask(api_->list(query));
        QVERIFY(result.items.first().startsAt());
        // Compared in UTC, so the result doesn't depend on the machine's time zone: 08:30Z has to
        // read back as 08:30.
        QCOMPARE(result.items.first().startsAt()->toUTC(), QDateTime(QDate(2026, 12, 20), QTime(8, 30), QTimeZone::utc()));
        QVERIFY(!result.items.first().endsAt());
        QVERIFY(!result.items.first().description());
    }

    // The answer must be about the publication asked for. Asking for vote 5 and receiving vote 6,
    // or a draw with the same reference, is refused even though the answer is well formed.
    void detailChecksThePair_data()
    {
        QTest::addColumn<QString>("answeredKind");
        QTest::addColumn<QString>("answeredReference");
        QTest::addColumn<QString>("failure");
        QTest::newRow("same") << "vote" << uuidRef(5) << QString();
        QTest::newRow("other reference") << "vote" << uuidRef(6) << QStringLiteral("Fiche inattendue");
        QTest::newRow("other kind") << "draw" << uuidRef(5) << QStringLiteral("Fiche inattendue");
    }
    void detailChecksThePair()
    {
        QFETCH(QString, answeredKind);
        QFETCH(QString, answeredReference);
        QFETCH(QString, failure);
        service_->on("GET", "/v1/public/discover/vote/" + uuidRef(5).toUtf8(),
                     FakeResponse::json(envelope(QJsonObject{{"item", item(answeredKind, answeredReference)}})));
        // In the "same" row the expected failure is empty, which is what failureOf() gives on
        // success.
        QCOMPARE(failureOf(api_->detail(QStringLiteral("vote"), uuidRef(5))), failure);
        verifyPublicHeaders(*service_->last());
    }

    void detailEncodesSegments()
    {
        // Answering every path with 404 lets the request be recorded whatever its path turns out
        // to be.
        service_->setFallback([](const RecordedRequest &) { return FakeResponse::json(404, QJsonObject{}); });
        bool failed = false;
        try {
            // detail() sends the pair as given, without first checking the kind: "a/b" still
            // reaches the service.
            runTask(api_->detail(QStringLiteral("a/b"), QStringLiteral("x y?")));
        } catch (...) {
            failed = true;
            QCOMPARE(DiscoverService::failureStatus(std::current_exception()), std::optional<int>(404));
        }
        QVERIFY(failed);
        // Each part stays one path segment. A bare "/" in "a/b" would add a segment, and the "?"
        // in "x y?" would start the query; encoded, they become a%2Fb and x%20y%3F.
        QCOMPARE(service_->last()->path, QByteArray("/v1/public/discover/a%2Fb/x%20y%3F"));
    }

    // A batch takes 1 to 24 references; the rows sit on both sides of each limit.
    void batchSizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("sent");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << true;
        QTest::newRow("24") << 24 << true;
        QTest::newRow("25") << 25 << false;
    }
    void batchSizes()
    {
        QFETCH(int, count);
        QFETCH(bool, sent);
        // An empty list is a valid answer even when references were asked, so the accepted sizes
        // succeed without any item.
        service_->on("GET", "/v1/public/discover/batch", FakeResponse::json(envelope(QJsonObject{{"items", QJsonArray{}}})));
        QList<DiscoverReference> refs;
        for (int i = 0; i < count; ++i)
            refs.append(vote(i));
        const QString failure = failureOf(api_->batch(refs));
        // A size out of range fails before any request leaves, so the service counts none.
        QCOMPARE(service_->countOf("GET", "/v1/public/discover/batch"), sent ? 1 : 0);
        if (sent) {
            QVERIFY(failure.isEmpty());
            const RecordedRequest request = *service_->last();
            verifyPublicHeaders(request);
            QStringList texts;
            for (const DiscoverReference &ref : refs)
                texts.append(ref.text());
            // The references travel as one comma-separated parameter in the order given. Full
            // decoding is needed because separators may be percent-encoded on the wire.
            QCOMPARE(request.query().queryItemValue("refs", QUrl::FullyDecoded), texts.join(','));
        } else {
            // The message names the argument and the size, for example "references: 25", and it
            // must start that way, so an error of an unforeseen type would not pass.
            QVERIFY2(failure.startsWith("references: " + QString::number(count)), qPrintable(failure));
        }
    }

    // An item may be missing, since a publication can disappear, but one that wasn't asked for or
    // that comes twice discards the whole batch, valid items included. The found column is read
    // only when no failure is expected.
    void batchAnswerFaults_data()
    {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("found");
        QTest::newRow("one missing") << QJsonArray{item("vote", uuidRef(1))} << QString() << 1;
        QTest::newRow("not asked") << QJsonArray{item("vote", uuidRef(1)), item("vote", uuidRef(9))}
                                   << QStringLiteral("Lot de publications inattendu") << 0;
        QTest::newRow("twice") << QJsonArray{item("vote", uuidRef(1)), item("vote", uuidRef(1))}
                               << QStringLiteral("Lot de publications inattendu") << 0;
    }
    void batchAnswerFaults()
    {
        QFETCH(QJsonArray, items);
        QFETCH(QString, failure);
        QFETCH(int, found);
        service_->on("GET", "/v1/public/discover/batch", FakeResponse::json(envelope(QJsonObject{{"items", items}})));
        const QList<DiscoverReference> refs{vote(1), vote(2)};
        if (failure.isEmpty()) {
            const auto result = runTask(api_->batch(refs));
            QCOMPARE(result.size(), found);
            // A reference with no item has no entry in the result, so callers have to test for it
            // before reading.
            QVERIFY(!result.contains(vote(2)));
        } else {
            QCOMPARE(failureOf(api_->batch(refs)), failure);
        }
    }

    void followsSkipsMalformedEntries()
    {
        signIn(QStringLiteral("u-1"));
        // Of these six entries the second has an unknown kind, the third a UUID where a cagnotte
        // needs hex, and the fourth is a text instead of an object: all three are skipped without
        // failing the call. The last repeats the first, which leaves two follows.
        const QJsonArray follows{
            QJsonObject{{"kind", "vote"}, {"reference", uuidRef(1)}, {"available", true}},
            QJsonObject{{"kind", "lottery"}, {"reference", uuidRef(2)}, {"available", true}},
            QJsonObject{{"kind", "cagnotte"}, {"reference", uuidRef(3)}, {"available", true}},
            QJsonValue(QStringLiteral("vote/") + uuidRef(4)),
            QJsonObject{{"kind", "cagnotte"}, {"reference", hexRef(5)}, {"available", "true"}},
            QJsonObject{{"kind", "vote"}, {"reference", uuidRef(1)}, {"available", false}},
        };
        service_->on("GET", "/v1/discover/follows", FakeResponse::json(envelope(QJsonObject{{"follows", follows}})));
        const DiscoverFollows result = runTask(api_->follows(QStringLiteral("u-1")));
        QCOMPARE(result.size(), 2);
        // The repeated vote keeps the place of its first entry and takes the value of its last.
        QCOMPARE(result.at(0).first, vote(1));
        QCOMPARE(result.at(0).second, false); // the later entry wins
        QCOMPARE(result.at(1).first, (DiscoverReference{QStringLiteral("cagnotte"), hexRef(5)}));
        QCOMPARE(result.at(1).second, false); // "true" as a text is not available
        QVERIFY(service_->last()->header("authorization").startsWith("Bearer "));
    }

    // The user named in the call must be the one signed in. This stops follows being read for one
    // account after the session has moved to another.
    void followsRefusedForAnotherActor()
    {
        signIn(QStringLiteral("u-1"));
        service_->on("GET", "/v1/discover/follows", FakeResponse::json(envelope(QJsonObject{{"follows", QJsonArray{}}})));
        QVERIFY(!failureOf(api_->follows(QStringLiteral("u-2"))).isEmpty());
        // An answer was ready, so a count of zero shows the refusal came before the request.
        QCOMPARE(service_->countOf("GET", "/v1/discover/follows"), 0);
    }

    // What a follow's answer tells, as the write door reads it: only an
    // answer that says so and echoes the follow asked is done.
    void setFollowOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // The outcome is carried as an int, so QtTest needs no metatype for the enum and can print
        // both values on a mismatch.
        QTest::addColumn<int>("kind");
        const auto body = [](const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); };
        const QString ref = hexRef(8);
        const int applied = int(WriteOutcome::Kind::Applied);
        const int refused = int(WriteOutcome::Kind::Refused);
        const int unknown = int(WriteOutcome::Kind::NotConfirmed);
        QTest::newRow("echoed") << 200 << body(envelope(QJsonObject{{"kind", "cagnotte"}, {"reference", ref}, {"follow", true}}))
                                << applied;
        // A 200 with success true is not enough: the echoed kind, reference and follow must match
        // what was sent, or the result stays unknown.
        QTest::newRow("follow differs")
            << 200 << body(envelope(QJsonObject{{"kind", "cagnotte"}, {"reference", ref}, {"follow", false}})) << unknown;
        QTest::newRow("reference differs")
            << 200 << body(envelope(QJsonObject{{"kind", "cagnotte"}, {"reference", hexRef(9)}, {"follow", true}})) << unknown;
        QTest::newRow("follow as text")
            << 200 << body(envelope(QJsonObject{{"kind", "cagnotte"}, {"reference", ref}, {"follow", "true"}})) << unknown;
        QTest::newRow("empty object") << 200 << QByteArray("{}") << unknown;
        // Only a boolean false counts as a refusal; the text "false" says nothing reliable.
        QTest::newRow("success as text")
            << 200 << QByteArray(R"({"success":"false","data":{"kind":"cagnotte","follow":true}})") << unknown;
        QTest::newRow("a list") << 200 << QByteArray("[]") << unknown;
        // A refusal is recognised by its body even under a 200, and reads the same as under the
        // 422 of the next row.
        QTest::newRow("success false") << 200 << QByteArray(R"({"success":false,"error":"Suivi fermé."})") << refused;
        QTest::newRow("refused") << 422 << QByteArray(R"({"success":false,"error":"Suivi fermé."})") << refused;
        // A server error may come after the change was applied, so it can't be reported as
        // refused.
        QTest::newRow("server error") << 502 << QByteArray(R"({"error":"bad gateway"})") << unknown;
    }
    void setFollowOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, kind);
        signIn(QStringLiteral("u-1"));
        service_->on("POST", "/v1/discover/follows", FakeResponse::raw(status, answer));
        const DiscoverReference ref{QStringLiteral("cagnotte"), hexRef(8)};
        const WriteOutcome outcome = runTask(api_->setFollow(QStringLiteral("u-1"), ref, true));
        QCOMPARE(int(outcome.kind()), kind);
        if (outcome.isRefused())
            QCOMPARE(outcome.text(), QStringLiteral("Suivi fermé."));
        const RecordedRequest request = *service_->last();
        // The whole body is compared, so an extra field would fail here as well as a missing one.
        QCOMPARE(request.json(), (QJsonObject{{"kind", "cagnotte"}, {"reference", hexRef(8)}, {"follow", true}}));
        // A follow left unconfirmed holds its publication until the follows
        // are read again.
        UnsettledItems &items = UnsettledItems::of(*client_);
        // Only an unknown result leaves a hold. After "echoed" or "refused" the item is free and
        // the test ends below; after "server error" it is held.
        QCOMPARE(items.holds(DiscoverService::followItem(ref)), outcome.isNotConfirmed());
        if (!outcome.isNotConfirmed())
            return;
        // Asking again while held is answered locally with the text to verify. The count of one
        // below covers both calls, so the second never left.
        const WriteOutcome again = runTask(api_->setFollow(QStringLiteral("u-1"), ref, true));
        QVERIFY(again.isRefused());
        QCOMPARE(again.text(), UnsettledItems::resultToVerify());
        QCOMPARE(service_->countOf("POST", "/v1/discover/follows"), 1);
        // The list read back is empty and doesn't mention the publication, yet the hold is lifted:
        // what matters is that the follows were read successfully, not what they contain.
        service_->on("GET", "/v1/discover/follows", FakeResponse::json(envelope(QJsonObject{{"follows", QJsonArray{}}})));
        runTask(api_->follows(QStringLiteral("u-1")));
        QVERIFY(!items.holds(DiscoverService::followItem(ref)));
    }

    void setFollowRefusedOffline()
    {
        signIn(QStringLiteral("u-1"));
        // The client asks this function whether it is offline; here it says so for the whole test,
        // although the fake service is still reachable.
        client_->setOfflineReader([] { return true; });
        service_->on("POST", "/v1/discover/follows", FakeResponse::json(envelope(QJsonObject{})));
        const DiscoverReference ref{QStringLiteral("vote"), uuidRef(1)};
        const WriteOutcome outcome = runTask(api_->setFollow(QStringLiteral("u-1"), ref, true));
        // Offline, the user must get a text and no success. Which other outcome kind is given is
        // left open.
        QVERIFY(!outcome.isApplied());
        QVERIFY(!outcome.text().isEmpty());
        QCOMPARE(service_->countOf("POST", "/v1/discover/follows"), 0);
    }
};

// These tests open no window, so a core application with an event loop is enough.
QTEST_GUILESS_MAIN(TestDiscoverService)
#include "tst_discover_service.moc"
