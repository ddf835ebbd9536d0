/*
 * Sends requests through HttpClient to a FakeWalletService and checks what OperationOutcomes then
 * reports: status, message, feedback key and scope generation. The client is hooked to the
 * outcomes object and pointed at the service once, before the first test. A typical test sets a
 * route, attaches a signal spy, runs the request coroutine to its end in a nested event loop, and
 * delivers queued events before it reads the spy. That order matters, because the outcome is
 * published after the request has returned to its caller. Other tests follow the feedback key
 * itself, across suspended coroutines and across repeated attempts at one intent.
 */
#include "client/core/http_client.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/outcomes/operation_outcomes.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Declared before the first use in a data table (a release build refuses a
// late declaration).

namespace {

// Expected for both the dropped connection and the 500 row, so the server's own error text must
// not show through in either case.
const QString httpUncertain =
    QStringLiteral("Le résultat n’a pas pu être confirmé. Vérifiez l’historique ou les tickets avant de recommencer.");

// The text must be valid JSON, since the parse result is dereferenced directly.
OrderedJson body(const QByteArray &text)
{
    return *OrderedJson::parse(text);
}

// Once run() returns, a completed task has filled value and a failed one has filled error. Callers
// that ignore the result also ignore the failure, as run() does not rethrow it.
template <typename T>
struct Finished {
    std::optional<T> value;
    std::exception_ptr error;
};

// Runs a task to its end in a nested loop, keeping its failure.
template <typename T>
Finished<T> run(QCoro::Task<T> task)
{
    Finished<T> out;
    bool done = false;
    QEventLoop loop;
    // A coroutine lambda reads its captures from the closure object, so the closure is kept in a
    // named local that outlives the coroutine.
    auto runner = [&]() -> QCoro::Task<> {
        try {
            out.value.emplace(co_await std::move(task));
        } catch (...) {
            out.error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    // The task starts at once and runs up to its first suspension, so done may already be true on
    // the next line. The handle is kept until the function ends.
    auto started = runner();
    // For a task that is already finished, quit() was called before exec() and would not stop a
    // loop started later. Entering the loop then would wait for the full timer.
    if (!done) {
        // The loop is the timer's context object, so a timer still pending when run() returns dies
        // with the loop.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Ends the process instead of returning, because the suspended coroutine still refers to out,
    // done and loop on this stack frame.
    if (!done)
        qFatal("request did not finish");
    return out;
}

// Queued outcomes are delivered by the event loop; no waiting on a clock.
void deliverQueued()
{
    QCoreApplication::processEvents();
    // The second pass gives events queued by handlers during the first one their turn.
    QCoreApplication::processEvents();
}

} // namespace

// The tests share one service, one client and one outcomes object. Routes and recorded requests
// are reset between tests, but the scope generation and intent keys carry over, so tests compare
// generations relatively and use distinct intents.
class TestOperationOutcomesHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before the client is initialised, so that any standard path looked up from there
        // on is a test location and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(service_.start());
        client_.setOperationOutcomeHooks(&outcomes_);
        client_.init(service_.baseUrl());
    }

    // Qt Test calls this before each test function and again before each data row.
    void init()
    {
        service_.clearRoutes();
        service_.clearRequests();
    }

    void oneOutcomeWithItsKey()
    {
        service_.on("POST", "/v1/contacts", FakeResponse::json({{"success", true}, {"contact_id", "c-1"}}));
        // The spy records only signals emitted after it is built, so it has to exist before the
        // request runs.
        QSignalSpy spy(&outcomes_, &OperationOutcomes::operationOutcomes);
        const Finished<HttpResponse> response = run(OperationOutcomes::withOperationFeedbackKey(
            QStringLiteral("contact-key"), [&] { return HttpClientTestAccess::post(client_, QStringLiteral("/v1/contacts"), body(R"({"name":"Awa"})")); }));
        QCOMPARE(response.value->statusCode, 200);
        // Published after the hook, not during the request.
        deliverQueued();
        QCOMPARE(spy.count(), 1);
        const auto outcome = spy.at(0).at(0).value<OperationOutcome>();
        QCOMPARE(outcome.presentationKey(), std::optional<QString>(QStringLiteral("contact-key")));
        QCOMPARE(outcome.status(), OperationOutcome::Status::Confirmed);
        QCOMPARE(outcome.message(), QStringLiteral("Contact ajouté."));
        QCOMPARE(outcome.method(), QStringLiteral("POST"));
        QCOMPARE(outcome.path(), QStringLiteral("/v1/contacts"));
        QVERIFY(!outcome.requestId().isEmpty());
        QCOMPARE(outcome.outcomeScopeGeneration(), outcomes_.outcomeScopeGeneration());
        // The key stays on the client.
        const RecordedRequest sent = *service_.last();
        QVERIFY(!sent.body.contains("contact-key"));
        for (const auto &header : sent.headers)
            QVERIFY(!header.second.contains("contact-key"));
        // The key is current only for the operation; once run() has returned, nothing is left for
        // the next request to pick up.
        QVERIFY(!OperationFeedbackKey::current());
    }

    void noOutcomeForReadsAndSuppressed()
    {
        service_.on("POST", "/wallet/transfer", FakeResponse::json({{"success", true}, {"transaction_id", "t-1"}}));
        service_.on("GET", "/wallet/balance", FakeResponse::json({{"usd_balance", "1"}}));
        service_.on("POST", "/wallet/exchange/quote", FakeResponse::json({{"success", true}}));
        QSignalSpy spy(&outcomes_, &OperationOutcomes::operationOutcomes);
        RequestOptions suppressed;
        // The same route does produce an outcome in the failure table below, so this option alone
        // accounts for the silence here.
        suppressed.extras.suppressOperationOutcome = true;
        run(HttpClientTestAccess::post(client_, QStringLiteral("/wallet/transfer"), body("{}"), suppressed));
        run(client_.get(QStringLiteral("/wallet/balance")));
        // A quote is a POST too, so the HTTP method alone does not decide whether an outcome is
        // published.
        run(HttpClientTestAccess::post(client_, QStringLiteral("/wallet/exchange/quote"), body("{}")));
        deliverQueued();
        // Shows that all three requests reached the service; otherwise a spy count of zero would
        // prove nothing.
        QCOMPARE(service_.requests().size(), 3);
        QCOMPARE(spy.count(), 0);
    }

    // A 403 or 422 with an error text is a refusal and shows that text. A dropped connection or a
    // 500 leaves open whether the transfer happened, so it must be Uncertain, not failed.
    void failuresAreNeverFailedWhenOpen_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<OperationOutcome::Status>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("dropped after sending") << FakeResponse::dropped() << OperationOutcome::Status::Uncertain
                                               << httpUncertain;
        QTest::newRow("server error") << FakeResponse::json(500, {{"error", "Erreur interne"}})
                                      << OperationOutcome::Status::Uncertain << httpUncertain;
        QTest::newRow("stated refusal") << FakeResponse::json(403, {{"error", "Solde insuffisant."}})
                                        << OperationOutcome::Status::Rejected << QStringLiteral("Solde insuffisant.");
        QTest::newRow("stated refusal 422") << FakeResponse::json(422, {{"error", "Montant invalide."}})
                                            << OperationOutcome::Status::Rejected << QStringLiteral("Montant invalide.");
        // The receipt repeats the operation id and reference of the outer answer, and the expected
        // message quotes that reference, ZR-9.
        QTest::newRow("proven transfer")
            << FakeResponse::json({{"success", true}, {"operation_id", "op-9"}, {"reference", "ZR-9"},
                                   {"receipt", QJsonObject{{"status", "completed"}, {"operation_id", "op-9"}, {"reference", "ZR-9"}}}})
            << OperationOutcome::Status::Confirmed
            << QStringLiteral("Transfert confirmé. Référence : ZR-9. Retrouvez le détail dans l’historique.");
    }

    void failuresAreNeverFailedWhenOpen()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(OperationOutcome::Status, status);
        QFETCH(QString, message);
        service_.on("POST", "/wallet/transfer", answer);
        QSignalSpy spy(&outcomes_, &OperationOutcomes::operationOutcomes);
        // The caller gets its own answer or failure; the outcome is read apart.
        run(HttpClientTestAccess::post(client_, QStringLiteral("/wallet/transfer"), body(R"({"amount":"12.0"})")));
        deliverQueued();
        QCOMPARE(spy.count(), 1);
        const auto outcome = spy.at(0).at(0).value<OperationOutcome>();
        QCOMPARE(outcome.status(), status);
        QCOMPARE(outcome.message(), message);
        // The request was sent outside withOperationFeedbackKey, so its outcome has no key.
        QVERIFY(!outcome.presentationKey());
        // The exact amount text went out as written.
        QVERIFY(service_.last()->body.contains(R"("amount":"12.0")"));
    }

    // An intent's notice key lasts while its result is open: a resend after
    // a result not confirmed goes under it, a settled one ends it.
    void intentKeyEndsWithAnAnswer_data() { failuresAreNeverFailedWhenOpen_data(); }
    void intentKeyEndsWithAnAnswer()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(OperationOutcome::Status, status);
        // The row's tag makes the intent unique, for example "transfer|12.0|server error". Keys
        // outlive a row, so a shared intent would let one row's open result affect the next.
        const QString intent = QStringLiteral("transfer|12.0|") + QString::fromLatin1(QTest::currentDataTag());
        const QString key = OperationFeedbackKey::forIntent(intent);
        QCOMPARE(key.size(), 48);
        QCOMPARE(OperationFeedbackKey::forIntent(intent), key);
        // One extra character makes a different intent, which must get a different key.
        QVERIFY(OperationFeedbackKey::forIntent(intent + u'|') != key);
        service_.on("POST", "/wallet/transfer", answer);
        run(OperationOutcomes::withOperationFeedbackKey(key, [&] {
            return HttpClientTestAccess::post(client_, QStringLiteral("/wallet/transfer"), body(R"({"amount":"12.0"})"));
        }));
        deliverQueued();
        const QString next = OperationFeedbackKey::forIntent(intent);
        // The two rows with an Uncertain status get the same key back; the refusals and the proven
        // transfer get a new one.
        QCOMPARE(next == key, status == OperationOutcome::Status::Uncertain);
        // A result left open later in the same operation opens it again.
        OperationFeedbackKey::noteOutcome(next, true);
        // The later call decides: the true just before marks the result as settled, and this false
        // reopens it, so the intent must still give next.
        OperationFeedbackKey::noteOutcome(next, false);
        QCOMPARE(OperationFeedbackKey::forIntent(intent), next);
        // Ends the key explicitly, even though the last noted result was left open.
        OperationFeedbackKey::settleIntent(intent);
        QVERIFY(OperationFeedbackKey::forIntent(intent) != next);
    }

    void keyCarriedAcrossAnAnswer()
    {
        service_.on("GET", "/v1/contacts", FakeResponse::json({{"success", true}}));
        service_.on("POST", "/v1/contacts", FakeResponse::json({{"success", true}}));
        QSignalSpy spy(&outcomes_, &OperationOutcomes::operationOutcomes);
        auto action = [this]() -> QCoro::Task<HttpResponse> {
            // The GET suspends until its answer arrives from the event loop. carry() makes the key
            // current again on resumption, so the POST that follows is sent under "two-step".
            co_await OperationFeedbackKey::carry(client_.get(QStringLiteral("/v1/contacts")));
            // Resumed after the answer, still inside the operation.
            co_return co_await HttpClientTestAccess::post(client_, QStringLiteral("/v1/contacts"), OrderedJson::object());
        };
        run(OperationOutcomes::withOperationFeedbackKey(QStringLiteral("two-step"), action));
        QVERIFY(!OperationFeedbackKey::current());
        deliverQueued();
        // Two requests but one outcome: the GET publishes none, so this one belongs to the POST.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<OperationOutcome>().presentationKey(),
                 std::optional<QString>(QStringLiteral("two-step")));

        // A request started outside the operation afterwards has no key.
        run(HttpClientTestAccess::post(client_, QStringLiteral("/v1/contacts"), OrderedJson::object()));
        deliverQueued();
        QCOMPARE(spy.count(), 2);
        QVERIFY(!spy.at(1).at(0).value<OperationOutcome>().presentationKey());
    }

    void carryThroughVoidAndFinishedTasks()
    {
        std::optional<QString> seenAfterVoid;
        std::optional<QString> seenAfterValue;
        auto action = [&]() -> QCoro::Task<int> {
            // Tasks that are already done resume the caller at once.
            co_await OperationFeedbackKey::carry([]() -> QCoro::Task<> { co_return; }());
            seenAfterVoid = OperationFeedbackKey::current();
            const int value = co_await OperationFeedbackKey::carry([]() -> QCoro::Task<int> { co_return 7; }());
            seenAfterValue = OperationFeedbackKey::current();
            co_return value;
        };
        const Finished<int> result = run(OperationOutcomes::withOperationFeedbackKey(QStringLiteral("k"), action));
        QCOMPARE(*result.value, 7);
        QCOMPARE(seenAfterVoid, std::optional<QString>(QStringLiteral("k")));
        QCOMPARE(seenAfterValue, std::optional<QString>(QStringLiteral("k")));
        QVERIFY(!OperationFeedbackKey::current());

        // A failure reaches the awaiting code, which still runs under the key.
        std::optional<QString> seenInCatch;
        auto failing = [&]() -> QCoro::Task<int> {
            try {
                co_await OperationFeedbackKey::carry([]() -> QCoro::Task<int> {
                    throw std::runtime_error("refus");
                    // Never reached, but its presence makes the lambda a coroutine. The throw is
                    // therefore stored in the task and surfaces at the co_await, not at the call
                    // that creates the task.
                    co_return 0;
                }());
            } catch (const std::runtime_error &) {
                seenInCatch = OperationFeedbackKey::current();
            }
            co_return 1;
        };
        // The value 1 shows that the operation went on normally after its catch block.
        QCOMPARE(*run(OperationOutcomes::withOperationFeedbackKey(QStringLiteral("f"), failing)).value, 1);
        QCOMPARE(seenInCatch, std::optional<QString>(QStringLiteral("f")));
        QVERIFY(!OperationFeedbackKey::current());
    }

    void scopeGeneration()
    {
        // The delay keeps the first request unanswered while the scope is invalidated.
        service_.on("POST", "/v1/contacts", FakeResponse::json({{"success", true}}).withDelay(50));
        QSignalSpy spy(&outcomes_, &OperationOutcomes::operationOutcomes);
        const qint64 before = outcomes_.outcomeScopeGeneration();
        // The task starts when it is created, so the request takes its generation here, before the
        // invalidation below, even though it is only awaited later.
        auto sending = HttpClientTestAccess::post(client_, QStringLiteral("/v1/contacts"), OrderedJson::object());
        outcomes_.invalidateOperationOutcomeScope();
        // Finishing the first request before starting the second fixes the order of the two
        // outcomes in the spy.
        run(std::move(sending));
        run(HttpClientTestAccess::post(client_, QStringLiteral("/v1/contacts"), OrderedJson::object()));
        deliverQueued();
        QCOMPARE(spy.count(), 2);
        const auto first = spy.at(0).at(0).value<OperationOutcome>();
        const auto second = spy.at(1).at(0).value<OperationOutcome>();
        // The request sent before the change still arrives, with its old generation.
        QCOMPARE(first.outcomeScopeGeneration(), before);
        // If before is 3, the first outcome carries 3 and the second carries 4.
        QCOMPARE(second.outcomeScopeGeneration(), before + 1);
        QVERIFY(first.requestId() != second.requestId());
    }

private:
    // Members are destroyed in reverse order, so the client goes first, while the outcomes object
    // it holds hooks to and the service still exist.
    FakeWalletService service_;
    OperationOutcomes outcomes_;
    HttpClient client_;
};

QTEST_GUILESS_MAIN(TestOperationOutcomesHttp)
#include "tst_operation_outcomes_http.moc"
