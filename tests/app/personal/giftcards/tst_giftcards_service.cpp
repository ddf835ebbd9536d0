// The gift card service over the fake wallet service: what each operation
// sends (paths with ids as one encoded segment, paging only where it
// belongs, `own` only for the merchant's catalogue, bodies), how envelopes
// and failures read (a lost connection never as a refusal), how list values
// are read and merged, and which texts are gift QR codes.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/scanner/qr_code_forms.h"

#include <QJsonArray>

namespace {

// The envelope of a success: success has to be the boolean true, since the same word as a text is
// read as a failure (see the row "success as a text").
FakeResponse giftServiceOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// The service is built from session.client, so session has to be declared before it. The default
// of started is applied before the constructor's body, which then overwrites it with the real
// result of the sign-in as user-1.
struct ServiceFixture {
    ServiceFixture() { started = session.startUnlocked(QStringLiteral("user-1")); }
    SessionHolderFixture session;
    GiftCardService service{session.client};
    bool started = false;
};

// Sixteen digits four times, so 64, with the case of the letters alternating: the rows can then
// show that the token comes out in lower case.
const QString hex64 = QStringLiteral("0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF");

} // namespace

class TestGiftCardsService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The operation column is an index into the calls array of requests(), so the rows and that
    // array have to keep the same order. A call inserted in the middle shifts the numbers after
    // it. The body column counts for the POST rows alone.
    void requests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("operation");
        const QByteArray none;
        QTest::newRow("received") << QByteArray("GET") << QByteArray("/v1/gift-cards/mine") << QByteArray("role=received&offset=0&limit=100") << none << 0;
        // Offset 100 with limit 100 is the second page of the sent gifts; the role follows from
        // the boolean argument of mine().
        QTest::newRow("sent") << QByteArray("GET") << QByteArray("/v1/gift-cards/mine") << QByteArray("role=sent&offset=100&limit=100") << none << 1;
        QTest::newRow("merchant requests") << QByteArray("GET") << QByteArray("/v1/gift-card-requests/mine") << QByteArray("offset=7&limit=100") << none << 2;
        QTest::newRow("partners") << QByteArray("GET") << QByteArray("/v1/gift-cards/partners") << QByteArray("offset=0&limit=100") << none << 3;
        QTest::newRow("catalogue") << QByteArray("GET") << QByteArray("/v1/gift-cards/products") << QByteArray("offset=0&limit=100") << none << 4;
        // The same path as the row before: the third argument of products() adds own=1, and
        // leaving it out sends no own parameter at all.
        QTest::newRow("own catalogue") << QByteArray("GET") << QByteArray("/v1/gift-cards/products") << QByteArray("own=1&offset=0&limit=100") << none << 5;
        // The id is "g/1?x". Its slash becomes %2F and its question mark %3F; unencoded, they
        // would split the path in two and begin a query string.
        QTest::newRow("detail") << QByteArray("GET") << QByteArray("/v1/gift-cards/g%2F1%3Fx") << none << none << 6;
        QTest::newRow("requests") << QByteArray("GET") << QByteArray("/v1/gift-cards/g%2F1%3Fx/requests") << QByteArray("offset=0&limit=100") << none << 7;
        QTest::newRow("movements") << QByteArray("GET") << QByteArray("/v1/gift-cards/g%2F1%3Fx/movements") << QByteArray("offset=0&limit=100") << none << 8;
        QTest::newRow("beneficiary") << QByteArray("GET") << QByteArray("/v1/gift-cards/beneficiary") << QByteArray("account=243000000000025&currency=CDF") << none << 9;
        QTest::newRow("preview") << QByteArray("POST") << QByteArray("/v1/gift-card-requests/preview") << none << QByteArray("{\"gift_token\":\"abc\"}") << 10;
        // Compared byte for byte, so the order of the keys counts, and so does the amount
        // travelling as the text "10.50" and not as a number.
        QTest::newRow("request quote") << QByteArray("POST") << QByteArray("/v1/gift-card-requests/quote") << none << QByteArray("{\"gift_token\":\"abc\",\"amount\":\"10.50\"}") << 11;
        QTest::newRow("redeem quote") << QByteArray("POST") << QByteArray("/v1/gift-cards/g%2F1%3Fx/requests/r%2F2/quote") << none << QByteArray("{}") << 12;
        QTest::newRow("return quote") << QByteArray("POST") << QByteArray("/v1/gift-cards/g%2F1%3Fx/return/quote") << none << QByteArray("{}") << 13;
        // Two ids in one path, each encoded by itself: "r/2" becomes r%2F2. With nothing to send,
        // the body is an empty object and not an empty string.
        QTest::newRow("reauthorize") << QByteArray("POST") << QByteArray("/v1/gift-cards/g%2F1%3Fx/reauthorize") << none << QByteArray("{\"transaction_pin\":\"1234\"}") << 14;
        QTest::newRow("close product") << QByteArray("POST") << QByteArray("/v1/gift-cards/products/p%2F3/close") << none << QByteArray("{}") << 15;
    }

    void requests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(int, operation);
        ServiceFixture fx;
        QVERIFY(fx.started);
        // One answer serves all the rows, since the test looks at what was sent. It is registered
        // for the expected method and path; a request sent elsewhere is not counted there, and the
        // size check below fails.
        fx.session.service.on(method, path, giftServiceOk(QJsonObject{{"gifts", QJsonArray{}}}));
        const QString actor = QStringLiteral("user-1");
        const QString id = QStringLiteral("g/1?x");
        GiftCardService &s = fx.service;
        // Stores the calls without starting them, so a row sends its own request and no other.
        const std::function<QCoro::Task<OrderedJson>()> calls[] = {
            [&] { return s.mine(actor, 0, false); },
            [&] { return s.mine(actor, 100, true); },
            [&] { return s.merchantRequests(actor, 7); },
            [&] { return s.partners(actor, 0); },
            [&] { return s.products(actor, 0); },
            [&] { return s.products(actor, 0, true); },
            [&] { return s.detail(actor, id); },
            [&] { return s.requests(actor, id); },
            [&] { return s.movements(actor, id); },
            [&] { return s.beneficiary(actor, QStringLiteral("243000000000025"), QStringLiteral("CDF")); },
            [&] { return s.preview(actor, QStringLiteral("abc")); },
            [&] { return s.requestQuote(actor, QStringLiteral("abc"), QStringLiteral("10.50")); },
            [&] { return s.redeemQuote(actor, id, QStringLiteral("r/2")); },
            [&] { return s.returnQuote(actor, id); },
            [&]() -> QCoro::Task<OrderedJson> {
                // This lambda is a coroutine of its own, to turn the task of reauthorize into one
                // that yields an object. Captures of such a lambda live in the closure and not in
                // the coroutine frame; the calls array keeps the closure alive until runTask
                // returns.
                co_await s.reauthorize(actor, QStringLiteral("g/1?x"), QStringLiteral("1234"));
                co_return OrderedJson::object();
            },
            [&] { return s.closeProduct(actor, QStringLiteral("p/3")); },
        };
        const OrderedJson data = runTask(calls[operation]());
        QVERIFY(data.isObject());
        const QList<RecordedRequest> sent = fx.session.service.requestsTo(method, path);
        // Exactly one request: a repeat would fail here. The query is compared raw, so encoding
        // and parameter order are covered too.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().rawQuery, query);
        if (method == "POST")
            QCOMPARE(sent.first().body, body);
    }

    // Another signed-in user's request is never sent.
    void expectedActor()
    {
        // The session belongs to user-1 and the call names user-2. The route would answer with a
        // success, so the exception can't come from the wallet service: it has to be thrown before
        // the request leaves, as the count of 0 confirms.
        ServiceFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("GET", "/v1/gift-cards/mine", giftServiceOk(QJsonObject{}));
        bool failed = false;
        try {
            runTask(fx.service.mine(QStringLiteral("user-2"), 0, false));
        } catch (const WalletException &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(fx.session.service.countOf("GET", "/v1/gift-cards/mine"), 0);
    }

    // A status of -1 stands for an exception without a status code. Envelopes refused under HTTP
    // 200 have none, whereas the 409 and 502 rows keep theirs.
    void envelopes_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        const QString generic = QStringLiteral("Cette action n’a pas été confirmée.");
        const QString incomplete = QStringLiteral("Les informations du bon cadeau sont incomplètes.");
        const QString unreadable = QStringLiteral("La réponse du serveur est incomplète.");
        QTest::newRow("success false") << FakeResponse::json({{"success", false}}) << generic << -1;
        QTest::newRow("success as a text") << FakeResponse::json({{"success", "true"}, {"data", QJsonObject{}}}) << generic << -1;
        QTest::newRow("message only") << FakeResponse::json({{"success", false}, {"message", "Bon épuisé."}})
                                      << QStringLiteral("Bon épuisé.") << -1;
        QTest::newRow("data a list") << FakeResponse::json({{"success", true}, {"data", QJsonArray{1}}}) << incomplete << -1;
        QTest::newRow("list body") << FakeResponse::raw(200, "[1]") << unreadable << -1;
        // The service's own error text wins over the generic sentence, and the HTTP status is
        // kept.
        QTest::newRow("409 envelope") << FakeResponse::json(409, {{"success", false}, {"error", "Demande déjà payée."}, {"error_code", "x"}})
                                      << QStringLiteral("Demande déjà payée.") << 409;
        // A preview only reads: without an answer it is "try again".
        QTest::newRow("HTML 502") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html")
                                  << WalletReader::unavailableText() << 502;
        // A dropped connection reads like the HTML 502, with the same "unavailable" text, and
        // differs in having no status.
        QTest::newRow("no answer") << FakeResponse::dropped() << WalletReader::unavailableText() << -1;
    }

    void envelopes()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        QFETCH(int, status);
        ServiceFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("POST", "/v1/gift-card-requests/preview", response);
        // Stays empty if nothing is thrown. Since the expected messages are not empty, a call that
        // wrongly succeeds fails at the first comparison.
        QString read;
        std::optional<int> readStatus;
        std::optional<QString> code;
        try {
            runTask(fx.service.preview(QStringLiteral("user-1"), QStringLiteral("abc")));
        } catch (const WalletException &e) {
            read = e.message();
            readStatus = e.statusCode();
            code = e.errorCode();
        }
        QCOMPARE(read, message);
        QCOMPARE(readStatus.value_or(-1), status);
        // Holds for the 409 row as well, whose body carries an error_code: the exception from a
        // preview does not pass it on.
        QVERIFY(!code);
    }

    // Four entries, of which the number 7 is dropped and the repeated "a" is kept, so rows() gives
    // 3: it filters by type and leaves duplicates to merge(). A missing list is empty, and
    // has_more given as the text "true" does not count as true.
    void lists()
    {
        const OrderedJson page = *OrderedJson::parse(
            R"({"gifts":[{"gift_id":"a"},7,{"gift_id":"b"},{"gift_id":"a"}],"has_more":"true","single":{"gift_id":"x"}})");
        QCOMPARE(GiftCardService::rows(page, u"gifts").size(), 3);
        QVERIFY(GiftCardService::rows(page, u"absent").isEmpty());
        QVERIFY(!GiftCardService::hasMore(page));
        bool failed = false;
        try {
            GiftCardService::rows(page, u"single");
        } catch (const WalletException &) {
            // The order of the handlers matters: a WalletException would be read as a refusal by
            // the service, so it is caught first and fails the test. A malformed list has to throw
            // something else.
            QFAIL("a single object is not a refusal of the service");
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        QList<OrderedJson> held = GiftCardService::rows(*OrderedJson::parse(R"({"g":[{"gift_id":"a"}]})"), u"g");
        // Merging a, b, a into a held list of a leaves a, b: ids already held are skipped, and so
        // are repeats inside the new page.
        GiftCardService::merge(held, GiftCardService::rows(page, u"gifts"), u"gift_id");
        QCOMPARE(held.size(), 2);
        QCOMPARE(held.last().value(u"gift_id").toString(), QStringLiteral("b"));
    }

    // Two questions are kept apart. The code column says whether the text presents itself as a
    // gift QR, the token column whether it can be read. A damaged gift QR is true with an empty
    // token, so it can be told apart from some other code.
    void giftCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("code");
        QTest::addColumn<QString>("token");
        QTest::newRow("exact") << QStringLiteral("ZORVANE:GIFT:V1:") + hex64 << true << hex64.toLower();
        QTest::newRow("spaces and lines") << QStringLiteral("  \nZORVANE:GIFT:V1:") + hex64 + QStringLiteral("\n ") << true
                                          << hex64.toLower();
        // The prefix is recognised in lower case, yet no token is read from it: reading asks for
        // the exact prefix.
        QTest::newRow("prefix in lower case") << QStringLiteral("zorvane:gift:v1:") + hex64 << true << QString();
        QTest::newRow("63 digits") << QStringLiteral("ZORVANE:GIFT:V1:") + hex64.left(63) << true << QString();
        // 64 digits and one more. The token is not cut to its first 64.
        QTest::newRow("65 digits") << QStringLiteral("ZORVANE:GIFT:V1:") + hex64 + u'a' << true << QString();
        QTest::newRow("text after") << QStringLiteral("ZORVANE:GIFT:V1:") + hex64 + QStringLiteral(" merci") << true << QString();
        QTest::newRow("text before") << QStringLiteral("code ZORVANE:GIFT:V1:") + hex64 << false << QString();
        QTest::newRow("a ticket") << QStringLiteral("ZORVANE:TICKET:V1:") + hex64 << false << QString();
    }

    void giftCodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, code);
        QFETCH(QString, token);
        QCOMPARE(GiftCardQr::isGiftCode(text), code);
        // No token and an empty one compare alike here, which is why an empty cell means "none".
        QCOMPARE(GiftCardQr::tokenFrom(text).value_or(QString()), token);
    }

    // The cells hold JSON text, quotes included, so that a row can pass a bare number. Matching is
    // exact: "ACTIVE" and 3 both fall to the label asking to check the state.
    void labels_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("active") << R"("active")" << "Disponible chez le partenaire";
        QTest::newRow("exhausted") << R"("exhausted")" << "Entièrement utilisé";
        QTest::newRow("refunded") << R"("refunded")" << "Solde retourné au donateur";
        QTest::newRow("pending") << R"("pending")" << "À confirmer par le bénéficiaire";
        QTest::newRow("paid") << R"("paid")" << "Paiement confirmé";
        QTest::newRow("rejected") << R"("rejected")" << "Demande refusée";
        QTest::newRow("cancelled") << R"("cancelled")" << "Demande annulée";
        QTest::newRow("expired") << R"("expired")" << "Demande expirée";
        QTest::newRow("upper case") << R"("ACTIVE")" << "État à vérifier";
        QTest::newRow("a number") << "3" << "État à vérifier";
    }

    void labels()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QCOMPARE(GiftTexts::status(*OrderedJson::parse(json.toUtf8())), label);
    }
};

QTEST_MAIN(TestGiftCardsService)
#include "tst_giftcards_service.moc"
