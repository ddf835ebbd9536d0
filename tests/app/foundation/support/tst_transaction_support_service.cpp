// The support-ticket client against the fake wallet service: the paths,
// queries, bodies and request extras it sends, how it reads answers, and
// the one French text every failure becomes.

#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "foundation/support/transaction_support_service.h"

#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>


namespace {

// The one accepted form: the upper-case prefix, a dash and exactly sixteen upper-case hexadecimal
// digits. The isReference rows each break one part of it.
const QString serviceTicketId = QStringLiteral("ZRV-0123456789ABCDEF");

// Builds a token of three parts joined by dots. Only the middle one is made here: JSON in URL-safe
// base64 without padding, as such tokens require. Its user_id is the same id that the fixture
// passes to saveToken().
QString token(const QString &userId)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// The revision is a JSON number, read back as the text "3" by the detail test.
QJsonObject serviceTicket(const QString &id = serviceTicketId)
{
    return QJsonObject{{"public_id", id}, {"status", "open"}, {"revision", 3}};
}

QJsonObject ticketAnswer(const QString &id = serviceTicketId)
{
    return QJsonObject{{"success", true}, {"ticket", serviceTicket(id)}};
}

// Members are destroyed in reverse order, so api and client go before the stores and the service
// they were given. Keep that order when adding a member.
struct Fixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    TransactionSupportService api{client};
    // The order counts: the service is started before its address is read, and the stores are set
    // before the token is saved. Every test then begins signed in as u-1, with no money account
    // bound.
    Fixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        runTask(client.saveToken(token(QStringLiteral("u-1")), QStringLiteral("u-1")));
    }

    // Runs a call that is expected to fail and returns the text the user would see. A call that
    // succeeds gives a marker that matches no real message, so the comparison fails instead of
    // passing unnoticed. The result type is a template parameter because only the failure matters
    // here.
    template<typename T>
    QString failureOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (const std::exception &e) {
            return TransactionSupportService::error(e);
        }
        return QStringLiteral("<no failure>");
    }
};

} // namespace

class TestTransactionSupportService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void isReference_data()
    {
        // The column holds a QVariant, so that a number, a null and a byte array can be tried
        // beside texts.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("upper-case id") << QVariant(serviceTicketId) << true;
        QTest::newRow("lower-case digits") << QVariant(QStringLiteral("ZRV-0123456789abcdef")) << false;
        QTest::newRow("15 digits") << QVariant(QStringLiteral("ZRV-0123456789ABCDE")) << false;
        QTest::newRow("17 digits") << QVariant(QStringLiteral("ZRV-0123456789ABCDEF0")) << false;
        QTest::newRow("leading space") << QVariant(QStringLiteral(" ZRV-0123456789ABCDEF")) << false;
        QTest::newRow("trailing space") << QVariant(QStringLiteral("ZRV-0123456789ABCDEF ")) << false;
        QTest::newRow("other prefix") << QVariant(QStringLiteral("ZRW-0123456789ABCDEF")) << false;
        QTest::newRow("lower-case prefix") << QVariant(QStringLiteral("zrv-0123456789ABCDEF")) << false;
        QTest::newRow("non-hex letter") << QVariant(QStringLiteral("ZRV-0123456789ABCDEG")) << false;
        QTest::newRow("number") << QVariant(12345) << false;
        QTest::newRow("null") << QVariant() << false;
        // The characters are right but the type is not: a byte array is refused without being
        // converted.
        QTest::newRow("byte array of the form") << QVariant(serviceTicketId.toUtf8()) << false;
    }
    void isReference()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QCOMPARE(TransactionSupportService::isReference(value), expected);
        // The text and JSON overloads are tried only for real texts. Converting the byte array row
        // with toString() would give a valid id and contradict its expected false.
        if (value.typeId() == QMetaType::QString) {
            QCOMPARE(TransactionSupportService::isReference(value.toString()), expected);
            QCOMPARE(TransactionSupportService::isReference(OrderedJson(value.toString())), expected);
        }
        // The JSON overload refuses a number and a default-built value as well.
        QVERIFY(!TransactionSupportService::isReference(OrderedJson::integer(1)));
        QVERIFY(!TransactionSupportService::isReference(OrderedJson()));
    }

    void requestsCarryPathsQueriesBodiesAndExtras()
    {
        Fixture f;
        f.service.on("GET", "/v1/support/tickets", FakeResponse::json(QJsonObject{{"success", true}, {"tickets", QJsonArray{serviceTicket()}}, {"next_offset", 20}}));
        f.service.on("GET", "/v1/root/support-tickets", FakeResponse::json(QJsonObject{{"success", true}, {"tickets", QJsonArray{}}, {"next_offset", QJsonValue::Null}}));
        f.service.on("POST", "/v1/support/tickets", FakeResponse::json(ticketAnswer(QStringLiteral("ZRV-00000000000000AA"))));
        f.service.on("GET", "/v1/root/support-tickets/tools", FakeResponse::json(QJsonObject{{"success", true}, {"metrics", QJsonObject{}}}));
        f.service.on("GET", "/v1/root/support-tickets/audit", FakeResponse::json(QJsonObject{{"success", true}, {"events", QJsonArray{}}}));
        f.service.on("POST", "/v1/root/support-tickets/" + serviceTicketId.toUtf8() + "/actions", FakeResponse::json(ticketAnswer()));

        // The third argument chooses between the user's path and the operator's path, and the
        // status is an optional last one.
        const OrderedJson page = runTask(f.api.list(QStringLiteral("u-1"), 0, false));
        QCOMPARE(page.value(u"next_offset").numberText(), QStringLiteral("20"));
        auto req = *f.service.last();
        QCOMPARE(req.rawQuery, QByteArray("offset=0"));

        runTask(f.api.list(QStringLiteral("u-1"), 40, true, QStringLiteral("resolved")));
        req = *f.service.last();
        QCOMPARE(req.path, QByteArray("/v1/root/support-tickets"));
        // The two parameters are read by name, so their order in the query is left open.
        QCOMPARE(req.query().queryItemValue("offset"), QStringLiteral("40"));
        QCOMPARE(req.query().queryItemValue("status"), QStringLiteral("resolved"));

        // The id has nineteen digits, beyond the 2^53 up to which a double holds every integer
        // exactly. Sent as a text it keeps them all. With std::nullopt no money account is named,
        // so none has to be bound.
        const OrderedJson created = runTask(f.api.create(QStringLiteral("u-1"), std::nullopt, QStringLiteral("duplicate"), QStringLiteral("1234567890123456789")));
        // create() returns the inner ticket and not the whole answer, so public_id is found at the
        // top level.
        QCOMPARE(created.value(u"public_id").toString(), QStringLiteral("ZRV-00000000000000AA"));
        req = *f.service.last();
        QCOMPARE(req.body, QByteArray(R"({"entry_id":"1234567890123456789","category":"duplicate"})"));

        runTask(f.api.tools(QStringLiteral("u-1")));
        QCOMPARE(f.service.last()->path, QByteArray("/v1/root/support-tickets/tools"));
        runTask(f.api.audit(QStringLiteral("u-1"), 0));
        QCOMPARE(f.service.last()->rawQuery, QByteArray("offset=0"));

        // The last argument changes its name with the action: assignee_id for assign, note_code
        // for resolve. The revision goes out as the caller gave it, 3 here and 4 next.
        runTask(f.api.act(QStringLiteral("u-1"), serviceTicketId, 3, QStringLiteral("assign"), QStringLiteral("u-9")));
        QCOMPARE(f.service.last()->body, QByteArray(R"({"revision":3,"action":"assign","assignee_id":"u-9"})"));
        runTask(f.api.act(QStringLiteral("u-1"), serviceTicketId, 4, QStringLiteral("resolve"), QStringLiteral("fixed")));
        QCOMPARE(f.service.last()->body, QByteArray(R"({"revision":4,"action":"resolve","note_code":"fixed"})"));
    }

    // A staff action whose answer was lost may have been done: it says so,
    // the ticket takes no new action until its detail was read again, and
    // the same action goes again under the key of the first attempt.
    void actionLeftToCheckHoldsTheTicket()
    {
        Fixture f;
        const QByteArray actions = "/v1/root/support-tickets/" + serviceTicketId.toUtf8() + "/actions";
        // The connection breaks without an answer, so the client cannot know whether the action
        // was carried out.
        f.service.on("POST", actions, FakeResponse::dropped());
        QCOMPARE(f.failureOf(f.api.act(QStringLiteral("u-1"), serviceTicketId, 3, QStringLiteral("assign"), QStringLiteral("u-9"))),
                 WriteOutcome::notConfirmed().text());
        f.service.on("POST", actions, FakeResponse::json(ticketAnswer()));
        // A working answer is now registered, so this failure comes from the client itself, which
        // holds the ticket back. The count of 1 below confirms that nothing was sent.
        QCOMPARE(f.failureOf(f.api.act(QStringLiteral("u-1"), serviceTicketId, 3, QStringLiteral("assign"), QStringLiteral("u-9"))),
                 UnsettledItems::resultToVerify());
        QCOMPARE(f.service.countOf("POST", actions), 1);

        f.service.on("GET", "/v1/root/support-tickets/" + serviceTicketId.toUtf8(), FakeResponse::json(ticketAnswer()));
        // Reading the detail lifts the hold; without this call the next action would be refused
        // like the one before.
        runTask(f.api.detail(QStringLiteral("u-1"), serviceTicketId, true));
        runTask(f.api.act(QStringLiteral("u-1"), serviceTicketId, 3, QStringLiteral("assign"), QStringLiteral("u-9")));
        const QList<RecordedRequest> sent = f.service.requestsTo("POST", actions);
        QCOMPARE(sent.size(), 2);
        // Checked before the two keys are compared, since two missing headers would also be equal.
        QVERIFY(!sent.first().header("idempotency-key").isEmpty());
        QCOMPARE(sent.last().header("idempotency-key"), sent.first().header("idempotency-key"));

        // A 2xx refusal is the service's text.
        f.service.on("POST", actions, FakeResponse::json(QJsonObject{{"success", false}, {"error", "Révision dépassée."}}));
        // The earlier action has been settled by its repeat, so this one is sent, and its clear
        // refusal is not taken for a lost answer.
        QCOMPARE(f.failureOf(f.api.act(QStringLiteral("u-1"), serviceTicketId, 4, QStringLiteral("assign"), QStringLiteral("u-9"))),
                 QStringLiteral("Révision dépassée."));
    }

    void clientRefusalsAreNeverSentAndReadAsTheGenericText()
    {
        Fixture f;
        // Both paths would answer, so a call that slipped through would be counted in the requests
        // and not lost for want of a reply.
        f.service.on("GET", "/v1/support/tickets", FakeResponse::json(QJsonObject{{"success", true}}));
        f.service.on("POST", "/v1/support/tickets", FakeResponse::json(ticketAnswer()));
        // Another actor than the signed-in one.
        QCOMPARE(f.failureOf(f.api.list(QStringLiteral("u-2"), 0, false)), TransactionSupportService::unavailableText());
        // A money account that is not the bound one (none is bound here).
        QCOMPARE(f.failureOf(f.api.create(QStringLiteral("u-1"), QStringLiteral("acc-1"), QStringLiteral("duplicate"), QStringLiteral("7"))),
                 TransactionSupportService::unavailableText());
        // Counts requests to every path, which also shows that signing in by the fixture sends
        // none.
        QCOMPARE(f.service.requests().size(), 0);
        // The bound account goes through.
        f.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        // The same call as the refused one; only the binding has changed, so the binding alone
        // decides.
        runTask(f.api.create(QStringLiteral("u-1"), QStringLiteral("acc-1"), QStringLiteral("duplicate"), QStringLiteral("7")));
        QCOMPARE(f.service.requests().size(), 1);
    }

    void ticketIdIsOneEncodedPathSegment()
    {
        Fixture f;
        // A fallback is used because it answers whatever path arrives. A wrongly encoded id would
        // then show up in the path comparison.
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json(404, QJsonObject{{"success", false}, {"error", "Dossier inconnu."}}); });
        // The slash becomes %2F, the question mark %3F and the space %20. Left as they are, the
        // slash would add a path segment and the question mark would start a query.
        QCOMPARE(f.failureOf(f.api.detail(QStringLiteral("u-1"), QStringLiteral("a/b?c d"), false)), QStringLiteral("Dossier inconnu."));
        QCOMPARE(f.service.last()->path, QByteArray("/v1/support/tickets/a%2Fb%3Fc%20d"));
    }

    void answersAndFailures_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("expected");
        const QString ok = QStringLiteral("<ok>");
        QTest::newRow("ticket asked for") << FakeResponse::json(ticketAnswer()) << ok;
        // A well-formed id is not enough: detail() compares it with the one asked for and does not
        // return someone else's ticket.
        QTest::newRow("another valid ticket") << FakeResponse::json(ticketAnswer(QStringLiteral("ZRV-FFFFFFFFFFFFFFFF")))
                                              << TransactionSupportService::notFoundText();
        QTest::newRow("lower-case id") << FakeResponse::json(ticketAnswer(serviceTicketId.toLower())) << TransactionSupportService::notFoundText();
        QTest::newRow("no ticket") << FakeResponse::json(QJsonObject{{"success", true}}) << TransactionSupportService::notFoundText();
        // The ticket is good, but a success that is not a boolean makes the whole answer invalid,
        // which has its own text apart from "not found".
        QTest::newRow("success as a text")
            << FakeResponse::json(QJsonObject{{"success", "true"}, {"ticket", serviceTicket()}}) << TransactionSupportService::invalidAnswerText();
        QTest::newRow("not an object") << FakeResponse::raw(200, "[1]") << TransactionSupportService::invalidAnswerText();
        QTest::newRow("refusal with its text")
            << FakeResponse::json(409, QJsonObject{{"success", false}, {"error", "Révision dépassée."}}) << QStringLiteral("Révision dépassée.");
        // An error that is not a text gives way to the generic message, so the number 12 is never
        // shown.
        QTest::newRow("refusal with a number")
            << FakeResponse::json(400, QJsonObject{{"success", false}, {"error", 12}}) << TransactionSupportService::unavailableText();
        QTest::newRow("refusal without body") << FakeResponse::raw(503, QByteArray()) << TransactionSupportService::unavailableText();
        // A lost read gives the generic text, whereas a lost staff action above gives the
        // result-to-check text: a read leaves nothing to verify.
        QTest::newRow("dropped connection") << FakeResponse::dropped() << TransactionSupportService::unavailableText();
    }
    void answersAndFailures()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, expected);
        Fixture f;
        f.service.on("GET", "/v1/support/tickets/" + serviceTicketId.toUtf8(), response);
        // Starts as the success marker and is replaced only when an exception is caught, so one
        // comparison serves both kinds of row.
        QString got = QStringLiteral("<ok>");
        try {
            const OrderedJson t = runTask(f.api.detail(QStringLiteral("u-1"), serviceTicketId, false));
            QCOMPARE(t.value(u"public_id").toString(), serviceTicketId);
            QCOMPARE(t.value(u"revision").numberText(), QStringLiteral("3"));
        } catch (const std::exception &e) {
            got = TransactionSupportService::error(e);
        }
        QCOMPARE(got, expected);
        // An exception from outside the client is covered too: its own text, "x", does not reach
        // the user.
        QCOMPARE(TransactionSupportService::error(std::make_exception_ptr(std::runtime_error("x"))),
                 TransactionSupportService::unavailableText());
    }
};

// The guiless form creates a QCoreApplication: the network calls need an event loop, but nothing
// here needs a display.
QTEST_GUILESS_MAIN(TestTransactionSupportService)
#include "tst_transaction_support_service.moc"
