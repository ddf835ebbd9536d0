// The savings client over the fake wallet service: what each call sends
// (path, one encoded segment per id, query, body, schedule revision and
// key) and how answers, refusals and lost connections are read.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "personal/savings/savings_service.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// An unlocked session and a savings client built on it. The order of the members matters: savings
// takes session.client when it is constructed, so session must be declared before it.
struct SavingsServiceFixture {
    // A constructor cannot use QVERIFY usefully, so the result is kept and each test checks it
    // first.
    SavingsServiceFixture() { started = session.startUnlocked(QStringLiteral("user-1")); }
    FakeWalletService &service() { return session.service; }
    SessionHolderFixture session;
    SavingsService savings{session.client};
    bool started = false;
};

// Turns a thrown WalletException into a value that can be compared. A call that does not throw
// gives the text "no failure", which shows up in a failed comparison; an exception of another type
// passes through.
WalletException failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const WalletException &e) {
        return e;
    }
    return WalletException(QStringLiteral("no failure"));
}

} // namespace

class TestSavingsService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "message", "code" and "httpStatus" are what the exception carries, and "userText" what the
    // page tells. A status of -1 stands for none: a refusal inside a 200 carries no HTTP status,
    // while the 409 keeps its own.
    void refusalsAndAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("userText");
        QTest::newRow("refusal with its code")
            << 200 << QByteArray(R"({"success":false,"error":"Tirelire clôturée.","error_code":"goal_closed"})")
            << "Tirelire clôturée." << "goal_closed" << -1 << "Tirelire clôturée.";
        QTest::newRow("message when no error")
            << 200 << QByteArray(R"({"success":false,"message":"Refusé par le service."})") << "Refusé par le service."
            << "" << -1 << "Refusé par le service.";
        QTest::newRow("neither text")
            << 200 << QByteArray(R"({"success":false})") << "Action non confirmée. Actualisez pour vérifier." << ""
            << -1 << "Action non confirmée. Actualisez pour vérifier.";
        // The one row where the two texts differ: this code has its own page text, which tells the
        // user what to do in place of the service's short message.
        QTest::newRow("stale schedule in a 409")
            << 409
            << QByteArray(R"({"success":false,"error":"Version périmée","error_code":"savings_schedule_changed"})")
            << "Version périmée" << "savings_schedule_changed" << 409
            << "Cette programmation a été modifiée. Actualisez la tirelire, puis vérifiez ses réglages avant de "
               "réessayer.";
        QTest::newRow("not an object") << 200 << QByteArray("[1,2]") << "La réponse du serveur est incomplète." << ""
                                       << -1 << "La réponse du serveur est incomplète.";
        // Only a real false refuses. The text "false" passes that test, and the answer then fails
        // for another reason: its data is a list where a goal needs an object.
        QTest::newRow("success as a text is a success without detail")
            << 200 << QByteArray(R"({"success":"false","data":[]})") << "Le détail reçu est incomplet." << "" << -1
            << "Le détail reçu est incomplet.";
    }
    void refusalsAndAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(int, httpStatus);
        QFETCH(QString, userText);
        SavingsServiceFixture fx;
        QVERIFY(fx.started);
        fx.service().on("GET", "/v1/savings/goals/g-1", FakeResponse::raw(status, body));
        // The exception is kept as a pointer because it is read twice: rethrown below for its
        // fields, then given to savingsError() for the page's text.
        std::exception_ptr failure;
        try {
            runTask(fx.savings.goal(QStringLiteral("user-1"), QStringLiteral("g-1")));
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        const WalletException e = failureOf([&] { std::rethrow_exception(failure); });
        QCOMPARE(e.message(), message);
        // An absent code or status is mapped to the empty string or -1 used in the rows, so one
        // comparison covers both cases.
        QCOMPARE(e.errorCode().value_or(QString()), code);
        QCOMPARE(e.statusCode().value_or(-1), httpStatus);
        QCOMPARE(savingsError(failure), userText);
    }

    void answersWithoutSuccessAndLists()
    {
        SavingsServiceFixture fx;
        QVERIFY(fx.started);
        // This answer has no success field at all, and its data is still accepted: only an
        // explicit refusal counts as one.
        fx.service().on("GET", "/v1/savings/goals/g-1",
                        FakeResponse::json({{"data", QJsonObject{{"goal_id", "g-1"}, {"name", "Voiture"}}}}));
        const OrderedJson goal = runTask(fx.savings.goal(QStringLiteral("user-1"), QStringLiteral("g-1")));
        QCOMPARE(goal.value(u"name").toString(), QStringLiteral("Voiture"));

        fx.service().on("GET", "/v1/savings/goals",
                        FakeResponse::json({{"success", true},
                                            {"data", QJsonArray{"texte", QJsonObject{{"goal_id", "a"}},
                                                                QJsonObject{{"goal_id", "b"}}}}}));
        const QList<OrderedJson> goals = runTask(fx.savings.goals(QStringLiteral("user-1")));
        // Three entries came and the text among them is skipped, so two goals remain in their
        // order and "b" is at index 1. One bad entry does not cost the user the whole list.
        QCOMPARE(goals.size(), 2);
        QCOMPARE(goals.at(1).value(u"goal_id").toString(), QStringLiteral("b"));

        fx.service().on("GET", "/v1/savings/goals/g-1/schedule/history",
                        FakeResponse::json({{"success", true}, {"data", QJsonObject{{"runs", QJsonArray{}}}}}));
        // An empty list is a valid answer, that nothing ran yet. When the list itself is missing,
        // as in the next answer, the call must fail: an empty page would hide an incomplete
        // answer.
        QVERIFY(runTask(fx.savings.history(QStringLiteral("user-1"), QStringLiteral("g-1"))).isEmpty());
        fx.service().on("GET", "/v1/savings/goals/g-1/schedule/history",
                        FakeResponse::json({{"success", true}, {"data", QJsonObject{{"total", 0}}}}));
        const WalletException noRuns = failureOf(
            [&] { runTask(fx.savings.history(QStringLiteral("user-1"), QStringLiteral("g-1"))); });
        QCOMPARE(noRuns.message(), QStringLiteral("La liste reçue est incomplète."));

        fx.service().on("GET", "/v1/savings/goals/g-1/dealers",
                        FakeResponse::json({{"success", true}, {"data", QJsonObject{}}}));
        const WalletException noList = failureOf(
            [&] { runTask(fx.savings.dealers(QStringLiteral("user-1"), QStringLiteral("g-1"))); });
        QCOMPARE(noList.message(), QStringLiteral("La liste reçue est incomplète."));
    }

    // A page that goes takes its service with it while a read is on its
    // way: the read ends on what its own frame holds, never on the service
    // (its memory is scribbled over here, so any use of it shows).
    void aServiceGoneBeforeItsAnswer()
    {
        // The session stays alive to the end, as the read still needs its client; only the savings
        // service goes.
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("user-1")));
        session.service.on("GET", "/v1/savings/goals/g-1",
                           FakeResponse::json({{"data", QJsonObject{{"goal_id", "g-1"}, {"name", "Voiture"}}}}));
        // The service is built in a local buffer so that its memory still belongs to the test
        // after the destructor and may be overwritten. With new and delete it would return to the
        // heap, and a late use might go unnoticed.
        alignas(SavingsService) unsigned char place[sizeof(SavingsService)];
        auto *savings = new (place) SavingsService(session.client);
        // The coroutine starts at once and is suspended on its answer when the call returns, so
        // the service is destroyed in the middle of the read.
        QCoro::Task<OrderedJson> reading = savings->goal(QStringLiteral("user-1"), QStringLiteral("g-1"));
        // The destructor is called by hand because of the placement new. The buffer is plain
        // bytes, so nothing destroys the object a second time.
        savings->~SavingsService();
        std::memset(place, 0xA5, sizeof place);
        // The task can only be moved, and running it resumes the coroutine. From here on it may
        // use just its own copies and the client, not the members of the service.
        const OrderedJson goal = runTask(std::move(reading));
        QCOMPARE(goal.value(u"name").toString(), QStringLiteral("Voiture"));
    }

    void lostConnectionAndOwnRefusals()
    {
        SavingsServiceFixture fx;
        QVERIFY(fx.started);
        fx.service().on("GET", "/v1/savings/goals", FakeResponse::dropped());
        const WalletException lost = failureOf([&] { runTask(fx.savings.goals(QStringLiteral("user-1"))); });
        QCOMPARE(lost.message(),
                 QStringLiteral("Connexion interrompue. Actualisez pour vérifier le résultat avant de réessayer."));
        // No status, since no HTTP answer arrived. The message therefore asks the user to check
        // the result first, as the request may have been carried out.
        QVERIFY(!lost.statusCode());

        // Another actor than the signed-in user: refused before sending.
        fx.service().clearRequests();
        // The session belongs to user-1. The count of zero below shows that the refusal comes from
        // the client and not from the service.
        const WalletException other = failureOf([&] { runTask(fx.savings.goals(QStringLiteral("user-2"))); });
        QVERIFY(!other.message().isEmpty());
        QCOMPARE(fx.service().countOf("GET", "/v1/savings/goals"), 0);
    }

    void requestsSent()
    {
        SavingsServiceFixture fx;
        QVERIFY(fx.started);
        // One answer for all the routes below. It includes an empty "contributions" list because
        // movements() needs one; the other calls are checked only for what they send.
        fx.service().setFallback([](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"data", QJsonObject{{"contributions", QJsonArray{}}}}});
        });
        // An id with a slash and a question mark: unencoded, the slash would add a path segment
        // and the question mark would start the query. They must leave as %2F and %3F.
        const QString odd = QStringLiteral("g/1?x");
        // The last argument is the offset; the limit of 50 comes from the client itself.
        runTask(fx.savings.movements(QStringLiteral("user-1"), odd, 50));
        RecordedRequest sent = *fx.service().last();
        QCOMPARE(sent.path, QByteArray("/v1/savings/goals/g%2F1%3Fx/contributions"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("limit")), QStringLiteral("50"));
        QCOMPARE(sent.query().queryItemValue(QStringLiteral("offset")), QStringLiteral("50"));

        runTask(fx.savings.linkDealer(QStringLiteral("user-1"), QStringLiteral("g-1"), std::nullopt));
        sent = *fx.service().last();
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.path, QByteArray("/v1/savings/goals/g-1/dealer"));
        // No dealer is written as an explicit null. An empty body would not say that the link is
        // to be removed.
        QCOMPARE(sent.body, QByteArray(R"({"merchant_id":null})"));

        runTask(fx.savings.dealerQuote(QStringLiteral("user-1"), QStringLiteral("g-1")));
        QCOMPARE(fx.service().last()->body, QByteArray("{}"));

        // Schedule writes: the revision named, a fresh key every time.
        OrderedJson values = OrderedJson::object();
        values.set(QStringLiteral("frequency"), QStringLiteral("daily"));
        // Revision 0 is accepted here because saving may create the first schedule. pause()
        // refuses it at the end of this test, as there is nothing to pause.
        runTask(fx.savings.saveSchedule(QStringLiteral("user-1"), QStringLiteral("g-1"), values, 0));
        QJsonObject body = fx.service().last()->json();
        // With -1 as default, a missing field cannot pass for the revision 0 expected.
        QCOMPARE(body.value(QStringLiteral("expected_revision")).toInt(-1), 0);
        QCOMPARE(body.value(QStringLiteral("frequency")).toString(), QStringLiteral("daily"));
        // 48 lowercase hexadecimal digits, that is 24 bytes.
        static const QRegularExpression key(QStringLiteral("^[0-9a-f]{48}$"));
        QVERIFY(key.match(body.value(QStringLiteral("idempotency_key")).toString()).hasMatch());

        // The same pause is sent twice with the same arguments, so that the keys can be compared:
        // each call must make its own, or the service could take the second for a repeat of the
        // first.
        runTask(fx.savings.pause(QStringLiteral("user-1"), QStringLiteral("g-1"), 4));
        const QJsonObject first = fx.service().last()->json();
        runTask(fx.savings.pause(QStringLiteral("user-1"), QStringLiteral("g-1"), 4));
        const QJsonObject second = fx.service().last()->json();
        // QJsonObject returns its keys sorted, so this list must stay alphabetical. It also proves
        // that a pause carries no PIN, unlike the resume below.
        QCOMPARE(first.keys(), (QStringList{QStringLiteral("expected_revision"), QStringLiteral("idempotency_key")}));
        QCOMPARE(first.value(QStringLiteral("expected_revision")).toInt(), 4);
        QVERIFY(first.value(QStringLiteral("idempotency_key")) != second.value(QStringLiteral("idempotency_key")));

        runTask(fx.savings.resume(QStringLiteral("user-1"), QStringLiteral("g-1"), QStringLiteral("9173"), 4));
        QCOMPARE(fx.service().last()->path, QByteArray("/v1/savings/goals/g-1/schedule/resume"));
        QCOMPARE(fx.service().last()->json().value(QStringLiteral("pin")).toString(), QStringLiteral("9173"));

        // A pause on revision 0 is refused before anything leaves.
        fx.service().clearRequests();
        // A wrong argument is a std::invalid_argument and not a WalletException, so failureOf()
        // would not catch it. The exception comes out through the task when it is run.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 runTask(fx.savings.pause(QStringLiteral("user-1"), QStringLiteral("g-1"), 0)));
        QCOMPARE(fx.service().requests().size(), 0);
    }
};

// Supplies main() and the application whose event loop runs the tasks; the moc include below is
// needed for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestSavingsService)
#include "tst_savings_service.moc"
