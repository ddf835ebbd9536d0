// The admin holder against the fake wallet service over real HTTP: one
// dashboard read at a time, its time limit and its silent form, the query
// each page read sends, the outcome of each change (its refusal text kept,
// a result to check holding its item until its list is read again) and
// every answer that comes back after a reset or the disposal dropped.

#include "operators/admin/admin_provider.h"

#include "client/core/http_client.h"
#include "client/outcomes/unsettled_items.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <stdexcept>

namespace {

// Two dashboards differ only in the users figure, so dashboard(3) sent twice is an equal answer
// and dashboard(4) a changed one.
QJsonObject dashboard(int users)
{
    return QJsonObject{{"success", true},
                       {"stats", QJsonObject{{"users", users}, {"banks", 2}}},
                       {"recent_users", QJsonArray{QJsonObject{{"email", "a@demo.cd"}}}}};
}

// The holder is declared last and so destroyed first, while the client it was built on and the
// service still exist.
struct ProviderFixture {
    FakeWalletService service;
    HttpClient client;
    std::unique_ptr<AdminProvider> admin;

    // Here the limit goes to the holder itself. Tests of failures by time pass a short one, the
    // others keep 20 seconds so that their delayed answers arrive in time.
    explicit ProviderFixture(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        service.start();
        client.init(service.baseUrl());
        admin = std::make_unique<AdminProvider>(client, nullptr, limit);
    }
    // Counts what reached the service, which is how a read dropped by the holder shows: the count
    // does not move.
    int dashboardReads() const { return service.countOf("GET", "/v1/admin/dashboard"); }
};

// The error text is what a test expects to find again in errorText() or in the outcome. Pass a
// status where the default 403 is not the case wanted.
FakeResponse refusal(const char *message, int status = 403)
{
    return FakeResponse::json(status, {{"success", false}, {"error", message}});
}

} // namespace

// Each test has its own service, client and holder, so errors, held items and the session
// generation start afresh every time.
class TestAdminProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dashboardIsReadOnceAtATime()
    {
        ProviderFixture f;
        f.service.on("GET", "/v1/admin/dashboard", FakeResponse::json(dashboard(3)).withDelay(80));
        QSignalSpy notified(f.admin.get(), &AdminProvider::changed);
        // Not awaited yet: the call has already set the loading state when it returns, and the
        // answer is 80 ms away.
        QCoro::Task<void> first = f.admin->loadDashboard();
        QVERIFY(f.admin->isLoading());
        // With no dashboard held, a read is a first load and not a refresh.
        QVERIFY(!f.admin->isRefreshing());
        // A second read while one runs is dropped, not queued.
        runTask(f.admin->loadDashboard());
        runTask(std::move(first));
        // Both calls have ended, yet a single request went out. A queued second read would have
        // made it two.
        QCOMPARE(f.dashboardReads(), 1);
        QVERIFY(!f.admin->isLoading());
        QCOMPARE(f.admin->stats()->value(u"stats").value(u"users").numberText(), QStringLiteral("3"));
        QCOMPARE(notified.count(), 2); // the loading state, then the answer

        // A silent read that brings an equal dashboard keeps it and says nothing.
        notified.clear();
        f.service.on("GET", "/v1/admin/dashboard", FakeResponse::json(dashboard(3)));
        runTask(f.admin->refreshDashboardSilently());
        QCOMPARE(f.dashboardReads(), 2);
        QCOMPARE(notified.count(), 0);
        // A different one replaces it.
        f.service.on("GET", "/v1/admin/dashboard", FakeResponse::json(dashboard(4)));
        runTask(f.admin->refreshDashboardSilently());
        QCOMPARE(notified.count(), 1);
        QCOMPARE(f.admin->stats()->value(u"stats").value(u"users").numberText(), QStringLiteral("4"));
    }

    void dashboardFailures()
    {
        // The limit of 150 ms is well under the 600 ms of the delayed answer, and leaves the
        // immediate answers further down time to arrive.
        ProviderFixture f(std::chrono::milliseconds(150));
        // Nothing held: the time-out is shown.
        f.service.on("GET", "/v1/admin/dashboard", FakeResponse::json(dashboard(1)).withDelay(600));
        runTask(f.admin->loadDashboard());
        QCOMPARE(f.admin->errorText(), AdminProvider::timeoutText);
        QVERIFY(!f.admin->isLoading());
        QVERIFY(!f.admin->hasStats());

        // A silent read with nothing held shows its failure but keeps the earlier error until then.
        f.service.on("GET", "/v1/admin/dashboard", refusal("Accès refusé"));
        runTask(f.admin->refreshDashboardSilently());
        QCOMPARE(f.admin->errorText(), QStringLiteral("Accès refusé"));

        f.service.on("GET", "/v1/admin/dashboard", FakeResponse::json(dashboard(5)));
        runTask(f.admin->loadDashboard());
        // A good answer clears the refusal left by the silent read before it.
        QVERIFY(f.admin->error() == std::nullopt);
        QVERIFY(f.admin->hasStats());

        // Over a held dashboard: a silent failure changes nothing, a loud one keeps the figures and says why.
        QSignalSpy notified(f.admin.get(), &AdminProvider::changed);
        f.service.on("GET", "/v1/admin/dashboard", refusal("Service indisponible", 503));
        runTask(f.admin->refreshDashboardSilently());
        QCOMPARE(notified.count(), 0);
        QVERIFY(f.admin->error() == std::nullopt);
        runTask(f.admin->loadDashboard());
        QCOMPARE(f.admin->errorText(), QStringLiteral("Service indisponible"));
        // The refused read leaves the figure 5 of the last good answer in place, so error and
        // dashboard can both be set at once.
        QCOMPARE(f.admin->stats()->value(u"stats").value(u"users").numberText(), QStringLiteral("5"));
        QVERIFY(!f.admin->isRefreshing());
    }

    void resetDropsTheDashboardInFlight()
    {
        ProviderFixture f;
        f.service.on("GET", "/v1/admin/dashboard", FakeResponse::json(dashboard(9)).withDelay(120));
        QCoro::Task<void> read = f.admin->loadDashboard();
        // Read before the reset to check a step of exactly one. A list bound to the holder
        // compares this number to know that its session has ended.
        const qint64 before = f.admin->sessionGeneration();
        f.admin->reset();
        QCOMPARE(f.admin->sessionGeneration(), before + 1);
        // The loading state falls with the reset itself, not when the old read returns.
        QVERIFY(!f.admin->isLoading());
        // Lets the old read end after the reset. Its dashboard of 9 users must not be stored, and
        // no error may appear for it either.
        runTask(std::move(read));
        QVERIFY(!f.admin->hasStats());
        QVERIFY(!f.admin->isLoading());
        QVERIFY(f.admin->error() == std::nullopt);
    }

    void pageQueries_data()
    {
        QTest::addColumn<QString>("resource");
        // A map, so that a row can leave a filter out or give it as empty text. The two lead to
        // different queries for some resources.
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("query");
        const QVariantMap none;
        QTest::newRow("users, trimmed search and role") << "users" << QVariantMap{{"search", "Bintou"}, {"role", "admin"}}
                                                         << QByteArray("/v1/admin/users") << "limit=50&offset=0&search=Bintou&role=admin";
        // Empty search and role are left out of the query altogether, as if they had not been
        // given.
        QTest::newRow("users, empty search and role") << "users" << QVariantMap{{"search", ""}, {"role", ""}}
                                                       << QByteArray("/v1/admin/users") << "limit=50&offset=0";
        QTest::newRow("banks ignore filters") << "banks" << QVariantMap{{"status", "active"}} << QByteArray("/v1/admin/banks")
                                              << "limit=50&offset=0";
        // The bank id does not follow the rule for search and role: given as empty text, it is
        // still sent, as `bank_id=`.
        QTest::newRow("branches, empty bank sent") << "branches" << QVariantMap{{"bankId", ""}}
                                                    << QByteArray("/v1/admin/branches") << "limit=50&offset=0&bank_id=";
        QTest::newRow("staff without bank") << "staff" << none << QByteArray("/v1/admin/staff") << "limit=50&offset=0";
        QTest::newRow("agencies") << "agencies" << QVariantMap{{"status", "pending"}, {"agencyType", ""}}
                                  << QByteArray("/v1/admin/agencies") << "limit=50&offset=0&status=pending";
        // Three filters are given and two sent: the empty status falls out, and the operation type
        // travels under its snake case name.
        QTest::newRow("transactions") << "transactions"
                                      << QVariantMap{{"operationType", "transfer"}, {"status", ""}, {"currency", "CDF"}}
                                      << QByteArray("/v1/admin/transactions")
                                      << "limit=50&offset=0&operation_type=transfer&currency=CDF";
        QTest::newRow("requests") << "requests" << QVariantMap{{"status", "pending"}}
                                  << QByteArray("/v1/admin/mobile-money") << "limit=50&offset=0&status=pending";
        // This resource puts the status before limit and offset, and sends `pending` when the
        // caller gives none.
        QTest::newRow("dossiers default to pending") << "items" << none << QByteArray("/v1/admin/kyc")
                                                     << "status=pending&limit=50&offset=0";
        QTest::newRow("dossiers, all sent") << "items" << QVariantMap{{"status", "all"}} << QByteArray("/v1/admin/kyc")
                                            << "status=all&limit=50&offset=0";
        // Only an absent status becomes `pending`. Empty text is a value of its own here and goes
        // out as `status=`.
        QTest::newRow("dossiers, empty status sent") << "items" << QVariantMap{{"status", ""}}
                                                     << QByteArray("/v1/admin/kyc") << "status=&limit=50&offset=0";
    }
    void pageQueries()
    {
        QFETCH(QString, resource);
        QFETCH(QVariantMap, filters);
        QFETCH(QByteArray, path);
        QFETCH(QString, query);
        ProviderFixture f;
        // Answers any path, so a read sent to the wrong one still completes and then fails on the
        // path comparison, which names both.
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        AdminPageFilters given;
        // Keeps absent and empty apart: a key not in the map gives nullopt, a key with "" gives an
        // empty string. Merging them would make the dossier rows for no status and for an empty
        // one the same case.
        auto take = [&filters](const char *key) -> std::optional<QString> {
            if (!filters.contains(QLatin1String(key)))
                return std::nullopt;
            return filters.value(QLatin1String(key)).toString();
        };
        given.search = take("search");
        given.role = take("role");
        given.bankId = take("bankId");
        given.status = take("status");
        given.agencyType = take("agencyType");
        given.operationType = take("operationType");
        given.currency = take("currency");
        const OrderedJson answer = runTask(f.admin->readPage(resource, 50, 0, given));
        QVERIFY(answer.value(u"success").toBool());
        QCOMPARE(f.service.last()->path, path);
        // The raw text is compared, so the order of the parameters counts as well as their values.
        QCOMPARE(QString::fromUtf8(f.service.last()->rawQuery), query);
    }

    void pageReadsAfterTheSession()
    {
        ProviderFixture f;
        f.service.on("GET", "/v1/admin/users", FakeResponse::json({{"users", QJsonArray{}}}).withDelay(100));
        // An unknown resource is refused by an exception of its own type, while the session is
        // still open.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, runTask(f.admin->readPage(QStringLiteral("votes"), 50, 0)));
        QCoro::Task<OrderedJson> late = f.admin->readPage(QStringLiteral("users"), 50, 0);
        f.admin->reset();
        try {
            runTask(std::move(late));
            // QFAIL records the failure and returns from the test. It is reached only if the late
            // read gave a page instead of throwing.
            QFAIL("a page read across a reset must fail");
        } catch (const std::logic_error &failure) {
            // std::invalid_argument is also a std::logic_error, so the catch alone would accept
            // the wrong failure. The text settles that it is the end of the session.
            QCOMPARE(QString::fromUtf8(failure.what()), AdminProvider::sessionEndedText);
        }
        f.admin->dispose();
        // After the disposal each kind of call ends in its own way: a page read throws, a change
        // comes back refused, and the billing summary is an object without members.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(f.admin->readPage(QStringLiteral("users"), 50, 0)));
        QVERIFY(runTask(f.admin->updateUserRole(QStringLiteral("u1"), QStringLiteral("admin"))).isRefused());
        // The refusal was given by the holder: nothing was sent to the service.
        QCOMPARE(f.service.countOf("PUT", "/v1/admin/users/role"), 0);
        QCOMPARE(runTask(f.admin->billingSummary()).members().size(), size_t(0));
    }

    void changes()
    {
        ProviderFixture f;
        f.service.on("PUT", "/v1/admin/users/role", FakeResponse::json({{"success", true}}));
        QVERIFY(runTask(f.admin->updateUserRole(QStringLiteral("u-7"), QStringLiteral("agency"))).isApplied());
        // The role is sent as `user_type`. The extra parentheses keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(f.service.last()->json(), (QJsonObject{{"user_id", "u-7"}, {"user_type", "agency"}}));

        // A refusal: its text, kept, listeners told.
        QSignalSpy notified(f.admin.get(), &AdminProvider::changed);
        f.service.on("PUT", "/v1/admin/kyc/status", refusal("Dossier introuvable", 404));
        const WriteOutcome refused = runTask(f.admin->updateKyc(QStringLiteral("u-7"), QStringLiteral("approved"), QString()));
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.text(), QStringLiteral("Dossier introuvable"));
        // The whole body is compared, which shows that an empty reason is left out and not sent as
        // empty text.
        QCOMPARE(f.service.last()->json(), (QJsonObject{{"user_id", "u-7"}, {"status", "approved"}}));
        QCOMPARE(f.admin->errorText(), QStringLiteral("Dossier introuvable"));
        QCOMPARE(notified.count(), 1);
        // A later success does not clear it.
        f.service.on("PUT", "/v1/admin/kyc/status", FakeResponse::json({{"success", true}}));
        QVERIFY(runTask(f.admin->updateKyc(QStringLiteral("u-7"), QStringLiteral("rejected"), QStringLiteral("Flou")))
                    .isApplied());
        QCOMPARE(f.service.last()->json().value("reason").toString(), QStringLiteral("Flou"));
        QCOMPARE(f.admin->errorText(), QStringLiteral("Dossier introuvable"));

        // Staff: the answer's message, none without one; each starts clean.
        f.service.on("POST", "/v1/admin/staff", FakeResponse::json({{"success", true}, {"message", "Caissier ajouté"}}));
        QVERIFY(runTask(f.admin->createStaff(OrderedJson::object())).isApplied());
        QCOMPARE(f.admin->staffActionMessage(), std::optional<QString>(QStringLiteral("Caissier ajouté")));
        // The dossier refusal was still held up to this point, through a successful change. Adding
        // staff is what cleared it.
        QVERIFY(f.admin->error() == std::nullopt);
        f.service.on("POST", "/v1/admin/staff/remove", FakeResponse::json({{"success", true}}));
        QVERIFY(runTask(f.admin->removeStaff(QStringLiteral("s-1"))).isApplied());
        QCOMPARE(f.service.last()->json(), (QJsonObject{{"staff_id", "s-1"}}));
        // This answer has no message, so the one from the staff member added before must be gone
        // and not shown for the removal.
        QVERIFY(f.admin->staffActionMessage() == std::nullopt);
    }

    // Every change is read by the client's one reading, whatever its HTTP
    // status: a 2xx `success:false` is a refusal, a held answer is held, and
    // a 503, a time-out or a lost answer is a result to check that holds the
    // item until its list is read again.
    void changeOutcomes_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("kind");
        // The text the outcome must carry. An empty one, as in the applied row, means that it is
        // not compared.
        QTest::addColumn<QString>("text");
        using K = WriteOutcome::Kind;
        QTest::newRow("applied") << FakeResponse::json({{"success", true}}) << int(K::Applied) << QString();
        QTest::newRow("2xx success false") << FakeResponse::json({{"success", false}, {"error", "Rôle verrouillé"}})
                                           << int(K::Refused) << QStringLiteral("Rôle verrouillé");
        // `success` is true here as well, but the request for a second approval takes precedence,
        // so the change must not be reported as applied.
        QTest::newRow("held for a second approval")
            << FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"message", "En attente d’un second admin"}})
            << int(K::Held) << QStringLiteral("En attente d’un second admin");
        // The status decides: a 202 is held although the body says success. It has no message, so
        // the outcome gives its standard processing text.
        QTest::newRow("202 still processed") << FakeResponse::json(202, {{"success", true}}) << int(K::Held)
                                             << WriteOutcome::processingText();
        // An empty body neither confirms nor refuses, and a 2xx status alone is not taken as
        // success.
        QTest::newRow("2xx without a word") << FakeResponse::json(QJsonObject{}) << int(K::NotConfirmed)
                                            << AdminProvider::notConfirmedText;
        // Unlike a 403 or 404 refusal, the service's own text is not passed on: "Maintenance" does
        // not tell whether the change was made.
        QTest::newRow("503") << FakeResponse::json(503, {{"error", "Maintenance"}}) << int(K::NotConfirmed)
                             << AdminProvider::notConfirmedText;
        QTest::newRow("408") << FakeResponse::json(408, QJsonObject{}) << int(K::NotConfirmed)
                             << AdminProvider::notConfirmedText;
        // The request went out but no answer came back, so the change may or may not have been
        // made.
        QTest::newRow("lost answer") << FakeResponse::dropped() << int(K::NotConfirmed) << AdminProvider::notConfirmedText;
    }

    void changeOutcomes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(int, kind);
        QFETCH(QString, text);
        ProviderFixture f;
        const QString user = QStringLiteral("u-9");
        f.service.on("PUT", "/v1/admin/users/role", answer);
        const WriteOutcome outcome = runTask(f.admin->updateUserRole(user, QStringLiteral("merchant")));
        QCOMPARE(int(outcome.kind()), kind);
        if (!text.isEmpty())
            QCOMPARE(outcome.text(), text);
        const bool open = outcome.isNotConfirmed();
        // Compared for every row: only a result to check holds the item. A change waiting for a
        // second approval does not.
        QCOMPARE(f.admin->holds(AdminProvider::roleItem(user)), open);
        // A refusal alone leaves its text in `error`.
        QCOMPARE(f.admin->errorText(), outcome.isRefused() ? text : QString());
        // An applied change shows the caller's sentence, a result to check its own text after the
        // common prefix and " · ", and a refused or held one its text alone.
        QCOMPARE(AdminProvider::outcomeText(outcome, QStringLiteral("Rôle changé en Marchand")),
                 outcome.isApplied()        ? QStringLiteral("Rôle changé en Marchand")
                     : open                 ? UnsettledItems::resultToVerify() + QStringLiteral(" · ") + text
                                            : text);
        // The four rows with an unconfirmed result go on, the others have no held item to test.
        if (!open)
            return;

        // Held: no new decision on that user goes out, not even another one.
        f.service.on("PUT", "/v1/admin/users/role", FakeResponse::json({{"success", true}}));
        const WriteOutcome blocked = runTask(f.admin->updateUserRole(user, QStringLiteral("agency")));
        QVERIFY(blocked.isRefused());
        QCOMPARE(blocked.text(), UnsettledItems::resultToVerify());
        // Still the single request of the first change: the second decision was refused before
        // anything was sent.
        QCOMPARE(f.service.countOf("PUT", "/v1/admin/users/role"), 1);
        // Another user is not held.
        QVERIFY(runTask(f.admin->updateUserRole(QStringLiteral("u-10"), QStringLiteral("agency"))).isApplied());
        // The list read again, the same decision goes again under its key.
        f.service.on("GET", "/v1/admin/users", FakeResponse::json({{"success", true}, {"users", QJsonArray{}}}));
        runTask(f.admin->readPage(QStringLiteral("users"), 50, 0));
        // The answer listed no users at all. Reading the list is what releases the item, not
        // finding the user in it.
        QVERIFY(!f.admin->holds(AdminProvider::roleItem(user)));
        QVERIFY(runTask(f.admin->updateUserRole(user, QStringLiteral("merchant"))).isApplied());
        const QList<RecordedRequest> sent = f.service.requestsTo("PUT", "/v1/admin/users/role");
        // In order: merchant for u-9, agency for u-10, merchant for u-9 again. The blocked change
        // is not among them.
        QCOMPARE(sent.size(), 3);
        QVERIFY(!sent.first().header("idempotency-key").isEmpty());
        // The repeated decision carries its first key, so a service that had already applied it
        // can recognise the repeat. The other user's change has a key of its own.
        QCOMPARE(sent.last().header("idempotency-key"), sent.first().header("idempotency-key"));
        QVERIFY(sent.at(1).header("idempotency-key") != sent.first().header("idempotency-key"));
    }

    void changeAnsweredAfterAReset()
    {
        ProviderFixture f;
        f.service.on("PUT", "/v1/admin/agencies/status", refusal("Refusé").withDelay(100));
        QCoro::Task<WriteOutcome> change = f.admin->updateAgencyStatus(QStringLiteral("a-1"), QStringLiteral("suspended"));
        f.admin->reset();
        // The caller still gets an outcome for its change, but the late refusal must not appear as
        // an error of the session that follows.
        QVERIFY(runTask(std::move(change)).isRefused());
        // Nothing of it is kept for the new session.
        QVERIFY(f.admin->error() == std::nullopt);

        f.admin->dispose();
        QVERIFY(runTask(f.admin->updateAgencyStatus(QStringLiteral("a-1"), QStringLiteral("active"))).isRefused());
        // The one request is the change sent before the reset. After the disposal none goes out.
        QCOMPARE(f.service.countOf("PUT", "/v1/admin/agencies/status"), 1);
    }

    void billingSummary()
    {
        ProviderFixture f;
        f.service.on("GET", "/v1/admin/billing", refusal("Réservé au superadmin"));
        const OrderedJson fallback = runTask(f.admin->billingSummary());
        QVERIFY(fallback.value(u"fee_rules").isArray());
        QVERIFY(fallback.value(u"revenue_summary").isArray());
        QCOMPARE(f.admin->errorText(), QStringLiteral("Réservé au superadmin"));

        f.service.on("GET", "/v1/admin/billing", FakeResponse::json({{"fee_rules", QJsonArray{}}}).withDelay(100));
        QCoro::Task<OrderedJson> late = f.admin->billingSummary();
        f.admin->reset();
        // Across a reset the result has no members at all: neither the late answer's `fee_rules`
        // nor the two lists given on a refusal.
        QCOMPARE(runTask(std::move(late)).members().size(), size_t(0));
    }
};

// As the tasks wait on timers and real HTTP, they need the application object this macro creates
// before it runs the slots.
QTEST_MAIN(TestAdminProvider)
#include "tst_admin_provider.moc"
