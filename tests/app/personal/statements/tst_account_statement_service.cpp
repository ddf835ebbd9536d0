// The statement service against the fake wallet service and the Secret
// Service: strict records, the history and quote rules, the purchase
// remembered before its confirmation leaves and resent under the same key
// after a lost answer and a restart, and the PDF checks.

#include "client/wallet/write_door.h"
#include "statements_fixture.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"

#include <QStandardPaths>
#include <QTest>

using namespace StatementsFixture;

namespace {

// Text that does not parse gives a default OrderedJson instead of a failure, so a mistyped row
// shows up later as a wrong result in the test that uses it.
OrderedJson parsed(const QByteArray &json)
{
    // The parse result is optional, and value_or keeps the helper free of a branch for the empty
    // case.
    return OrderedJson::parse(json).value_or(OrderedJson());
}

// The message of what `call` throws, or empty when it returns.
template<typename F>
QString failureOf(F &&call)
{
    // Only these two exception types are turned into text. Anything else leaves the helper and
    // fails the running test. An empty result stands for a normal return, which lets data rows use
    // QString() to mean that no failure is expected.
    try {
        call();
    } catch (const WalletException &error) {
        return error.message();
    } catch (const JsonFormatError &error) {
        return error.message();
    }
    return {};
}

// Every set of terms covers January 2025 and differs only by its quote id. Passing another id
// therefore makes a second, distinct purchase for the same period.
StatementTerms terms(const QString &quote = quoteId)
{
    QJsonObject reply = termsReply(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"));
    reply.insert("quote_id", quote);
    return StatementTerms::parse(OrderedJson::fromQJson(reply));
}

// The period matches the one in terms(), so a test can pair the two without a mismatch. Only the
// currency varies.
StatementPeriod january(const QString &currency = QStringLiteral("USD"))
{
    return {currency, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")};
}

} // namespace

// Each test builds its own Fixture, so answers and request counts start afresh. Tests that store a
// purchase hand the fixture a keychain and are skipped when there is none; the others pass nullptr
// and run in any session.
class TestAccountStatementService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode redirects QStandardPaths to separate test directories, so a run does not read or
    // write the user's real application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pricing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("accountLimit"); // -1: none; 0: no pricing at all
        QTest::addColumn<QString>("rate");
        // The fragment has no braces: each row opens the object, adds its own fields and closes
        // it. Both tiers are equal here, so the limit rule for equal tiers applies wherever it is
        // used.
        const QByteArray tiers = R"("account_tier_code":"silver","pricing_tier_code":"silver","fee_usd":"1.5")";
        // A missing pricing_month_limit means no pricing at all, decided before the other fields
        // are judged. The fee "x" and the rate "0" would each be refused otherwise, yet this row
        // expects no exception.
        QTest::newRow("no month limit, whatever else") << QByteArray(R"({"fee_usd":"x","exchange_rate":"0"})") << QString() << 0 << QString();
        QTest::newRow("equal tiers take the pricing limit") << ("{" + tiers + R"(,"pricing_month_limit":12})") << QString() << 12 << QString();
        // The pricing itself is valid with a limit of 24, but it belongs to tier gold while the
        // account is basic. The account limit stays unset, which the test reads as -1.
        QTest::newRow("other tiers keep none")
            << QByteArray(R"({"account_tier_code":"basic","pricing_tier_code":"gold","fee_usd":"3","pricing_month_limit":24})")
            << QString() << -1 << QString();
        // In the rows that expect a failure, the last two columns are placeholders: the test
        // returns after comparing the message.
        QTest::newRow("limit 0") << ("{" + tiers + R"(,"pricing_month_limit":0})") << QStringLiteral("La durée couverte par le tarif est invalide.") << 0 << QString();
        QTest::newRow("limit 121") << ("{" + tiers + R"(,"pricing_month_limit":121})") << QStringLiteral("La durée couverte par le tarif est invalide.") << 0 << QString();
        // The limit must be a JSON number. The text "12" is refused, although a fee or a rate may
        // be given as text.
        QTest::newRow("limit as text") << ("{" + tiers + R"(,"pricing_month_limit":"12"})") << QStringLiteral("La durée couverte par le tarif est invalide.") << 0 << QString();
        // A valid pricing limit does not excuse a bad account limit: 12 passes, then the explicit
        // 0 is refused with the same message.
        QTest::newRow("account limit 0") << ("{" + tiers + R"(,"pricing_month_limit":12,"account_month_limit":0})") << QStringLiteral("La durée couverte par le tarif est invalide.") << 0 << QString();
        // Once a month limit is present, both tiers are required. An absent account tier is an
        // error and is not taken as a tier that differs.
        QTest::newRow("tier missing") << QByteArray(R"({"pricing_tier_code":"gold","fee_usd":"3","pricing_month_limit":24})") << QStringLiteral("Le niveau du tarif du relevé est incomplet.") << 0 << QString();
        QTest::newRow("rate 0") << ("{" + tiers + R"(,"pricing_month_limit":12,"exchange_rate":0})") << QStringLiteral("Taux Zorvane invalide.") << 0 << QString();
        // Zero is recognised by value and not by spelling, so "0.000" is refused just like the
        // number 0.
        QTest::newRow("rate 0.000") << ("{" + tiers + R"(,"pricing_month_limit":12,"exchange_rate":"0.000"})") << QStringLiteral("Taux Zorvane invalide.") << 0 << QString();
        // A rate sent as a JSON number comes out as text with the same digits, 2850.5, and so does
        // not pick up rounding noise.
        QTest::newRow("rate 2850.5") << ("{" + tiers + R"(,"pricing_month_limit":12,"exchange_rate":2850.5})") << QString() << 12 << QStringLiteral("2850.5");
        // Eight decimals are the most a rate may have. This row keeps all of them, and the next
        // adds a ninth digit and is refused, not rounded.
        QTest::newRow("rate eight decimals") << ("{" + tiers + R"(,"pricing_month_limit":12,"exchange_rate":"2850.12345678"})") << QString() << 12 << QStringLiteral("2850.12345678");
        QTest::newRow("rate nine decimals") << ("{" + tiers + R"(,"pricing_month_limit":12,"exchange_rate":"2850.123456789"})") << QStringLiteral("Taux Zorvane invalide.") << 0 << QString();
        // A fee is plain digits with an optional fraction. "1.5" and "3" pass above, while a sign
        // or five decimals is refused.
        QTest::newRow("fee with a sign") << QByteArray(R"({"account_tier_code":"a","pricing_tier_code":"a","fee_usd":"-1","pricing_month_limit":12})") << QStringLiteral("Montant du relevé invalide.") << 0 << QString();
        QTest::newRow("fee five decimals") << QByteArray(R"({"account_tier_code":"a","pricing_tier_code":"a","fee_usd":"1.00001","pricing_month_limit":12})") << QStringLiteral("Montant du relevé invalide.") << 0 << QString();
    }
    void pricing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QFETCH(int, accountLimit);
        QFETCH(QString, rate);
        std::optional<StatementPricing> pricing;
        // The assignment happens inside the call, so a parse that throws leaves `pricing` empty
        // and the message alone decides the row.
        QCOMPARE(failureOf([&] { pricing = StatementPricing::parse(parsed(json)); }), failure);
        if (!failure.isEmpty())
            return;
        // An expected limit of 0 means the parser returned nothing. Both 12 and -1 require a
        // pricing, the latter one without an account limit.
        QCOMPARE(pricing.has_value(), accountLimit != 0);
        if (!pricing)
            return;
        QCOMPARE(pricing->accountMonthLimit.value_or(-1), accountLimit);
        QCOMPARE(pricing->exchangeRate.value_or(QString()), rate);
        // What is stored with a pending purchase reads back the same.
        OrderedJson written = OrderedJson::object();
        pricing->writeTo(written);
        // Both sides are optionals, so a written form that lost its month limit would parse to
        // nothing and fail here. A rate such as 2850.12345678 has to survive the trip as well.
        QCOMPARE(StatementPricing::parse(written), pricing);
    }

    void lastDay_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The expected day is ten years after the first, less one day: 15 March 2015 leads to 15
        // March 2025, hence 14 March. Both ends count, so the span is exactly ten years.
        QTest::newRow("mid-month") << QDate(2015, 3, 15) << QDate(2025, 3, 14);
        QTest::newRow("first of the year") << QDate(2016, 1, 1) << QDate(2025, 12, 31);
        QTest::newRow("31 May") << QDate(2015, 5, 31) << QDate(2025, 5, 30);
        // 2026 has no 29 February, so ten years later falls on the 28th, and one day less gives
        // the 27th. Taking the day off first would give the 28th instead.
        QTest::newRow("29 February") << QDate(2016, 2, 29) << QDate(2026, 2, 27);
        QTest::newRow("10 January") << QDate(2010, 1, 10) << QDate(2020, 1, 9);
    }
    void lastDay()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QCOMPARE(accountStatementLastDay(first), last);
    }

    // What is sent, and the page rules of the answer.
    void history()
    {
        Fixture f(nullptr);
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        f.fake().on("GET", statementsPath,
                    FakeResponse::json(historyReply(QJsonArray{statement(1), statement(2)}, true)));
        const StatementHistory page =
            runTask(service.history(f.scope(), QStringLiteral("USD"), std::nullopt, 40));
        // The request is copied out of the fake, so the checks below do not depend on what it
        // records later.
        const RecordedRequest sent = *f.fake().last();
        QCOMPARE(sent.query().queryItemValue("currency"), QStringLiteral("USD"));
        // The page size is set by the service: the caller passes only the offset 40, and the limit
        // of 20 is added to the request.
        QCOMPARE(sent.query().queryItemValue("limit"), QStringLiteral("20"));
        QCOMPARE(sent.query().queryItemValue("offset"), QStringLiteral("40"));
        // Without an exact period the request must not carry the parameter at all, not even an
        // empty one.
        QVERIFY(!sent.query().hasQueryItem("period_from"));
        QCOMPARE(page.statements.size(), 2);
        // The next offset counts the statements received: 40 plus 2 gives 42, not 40 plus the
        // limit of 20. A short page therefore skips nothing.
        QCOMPARE(page.nextOffset, std::optional<int>(42));
        QCOMPARE(page.statements.at(0).entryCount, 13);
        QVERIFY(page.pricing);

        // An exact period replaces the currency and must hold only itself.
        f.fake().on("GET", statementsPath, FakeResponse::json(historyReply(QJsonArray{statement(3, "2025-01-01", "2025-01-31", "CDF")})));
        // The currency argument says USD and the period says CDF. The period wins, both in the
        // request and in the check of the returned statement, which is in CDF.
        const StatementHistory exact = runTask(service.history(f.scope(), QStringLiteral("USD"), january(QStringLiteral("CDF")), 0));
        QCOMPARE(f.fake().last()->query().queryItemValue("currency"), QStringLiteral("CDF"));
        QCOMPARE(f.fake().last()->query().queryItemValue("period_to"), QStringLiteral("2025-01-31"));
        QCOMPARE(exact.statements.size(), 1);
        // The returned statement ends one day before the requested 31 January. It is refused,
        // since a caller asking for an exact period would otherwise take a neighbouring statement
        // for it.
        f.fake().on("GET", statementsPath, FakeResponse::json(historyReply(QJsonArray{statement(3, "2025-01-01", "2025-01-30")})));
        QCOMPARE(failureOf([&] { runTask(service.history(f.scope(), QStringLiteral("USD"), january(), 0)); }),
                 QStringLiteral("Période du relevé incohérente."));
    }

    void malformedHistory_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("failure");
        // Each row starts from a valid reply and spoils one thing, so the message can be tied to
        // that one rule.
        QJsonObject noAvailable = historyReply(QJsonArray{statement(1)});
        noAvailable.remove("available");
        QTest::newRow("available missing") << noAvailable << QStringLiteral("Historique du relevé incomplet.");
        QJsonObject notArray = historyReply({});
        notArray.insert("statements", "none");
        QTest::newRow("statements not a list") << notArray << QStringLiteral("Historique du relevé incomplet.");
        // The first statement is valid, but one record of another account refuses the whole page.
        // Dropping just that record would hide a mixed-up answer.
        QTest::newRow("other account") << historyReply(QJsonArray{statement(1), statement(2, "2025-01-01", "2025-01-31", "USD", "acc-2")})
                                       << QStringLiteral("Les informations du relevé sont incomplètes.");
        // Ids are compared and put into paths as they stand, so only the lower-case form is
        // accepted.
        QJsonObject upper = statement(1);
        upper.insert("statement_id", "0000000A-AAAA-4BBB-8CCC-0123456789AB");
        QTest::newRow("upper-case id") << historyReply(QJsonArray{upper}) << QStringLiteral("Les informations du relevé sont incomplètes.");
        // The history was asked for in USD, so a CDF statement does not belong in it, though CDF
        // itself is a known currency.
        QTest::newRow("other currency") << historyReply(QJsonArray{statement(1, "2025-01-01", "2025-01-31", "CDF")})
                                        << QStringLiteral("Les informations du relevé sont incomplètes.");
        QJsonObject badDay = statement(1);
        badDay.insert("period_from", "01/01/2025");
        QTest::newRow("day form") << historyReply(QJsonArray{badDay}) << QStringLiteral("Date du relevé invalide.");
        // The amount is set along with the currency, so the fee is complete and EUR is what gets
        // refused.
        QJsonObject fee = statement(1);
        fee.insert("fee_amount", 1.5);
        fee.insert("fee_currency", "EUR");
        QTest::newRow("fee currency") << historyReply(QJsonArray{fee}) << QStringLiteral("Devise du relevé invalide.");
        QTest::newRow("not a statement") << historyReply(QJsonArray{QStringLiteral("x")}) << QStringLiteral("Réponse de relevé incomplète.");
        // A refusal that carries text reaches the caller word for word.
        QTest::newRow("refused") << QJsonObject{{"success", false}, {"error", "Compte suspendu."}} << QStringLiteral("Compte suspendu.");
        // Success must be the JSON boolean. The text "true" counts as a refusal, and with no error
        // text to show, the general message takes its place.
        QTest::newRow("refused without text") << QJsonObject{{"success", "true"}}
                                              << AccountStatementService::unavailableText;
    }
    void malformedHistory()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, failure);
        Fixture f(nullptr);
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        f.fake().on("GET", statementsPath, FakeResponse::json(reply));
        // The call asks for USD without a period, so the period rule of an exact request plays no
        // part in these rows.
        QCOMPARE(failureOf([&] { runTask(service.history(f.scope(), QStringLiteral("USD"), std::nullopt, 0)); }), failure);
    }

    void pagingEnds()
    {
        Fixture f(nullptr);
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        // The page is empty although the reply is built with the same true argument that gave a
        // next offset in history(). Going on would compute 20 plus 0 and ask for the same page
        // again without end.
        f.fake().on("GET", statementsPath, FakeResponse::json(historyReply({}, true)));
        QVERIFY(!runTask(service.history(f.scope(), QStringLiteral("USD"), std::nullopt, 20)).nextOffset);
    }

    // The error answers of the service, and the client's own refusals.
    void failures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        // A JSON error body gives all three parts: its text, its code and the HTTP status.
        QTest::newRow("service error") << FakeResponse::raw(409, R"({"error":"Devis expiré.","error_code":"quote_expired"})")
                                       << QStringLiteral("Devis expiré.") << QStringLiteral("quote_expired") << 409;
        // A code that is not text is dropped, and the message and status are still kept.
        QTest::newRow("numeric code") << FakeResponse::raw(400, R"({"error":"Non.","error_code":7})")
                                      << QStringLiteral("Non.") << QString() << 400;
        // A quote is a read: one that could not be done is to be asked again.
        QTest::newRow("HTML page") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html")
                                   << WalletReader::unavailableText() << QStringLiteral("service_unavailable") << 502;
        // The body looks like a JSON error, but the bytes FF FE are not valid UTF-8. The whole
        // body is then set aside, and no damaged text reaches the user.
        QTest::newRow("not UTF-8") << FakeResponse::raw(500, "{\"error\":\"\xff\xfe\"}")
                                   << WalletReader::unavailableText() << QStringLiteral("service_unavailable") << 500;
        // A dropped connection has no HTTP status, which the test writes as -1, but it carries the
        // same message and code as an unusable answer.
        QTest::newRow("dropped") << FakeResponse::dropped() << WalletReader::unavailableText() << QStringLiteral("service_unavailable") << -1;
    }
    void failures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(int, status);
        Fixture f(nullptr);
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        f.fake().on("POST", statementsPath + "/quote", answer);
        try {
            // Each row must throw. A quote that returned normally would reach QFAIL.
            runTask(service.quote(f.scope(), january()));
            QFAIL("no failure");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), message);
            QCOMPARE(error.errorCode().value_or(QString()), code);
            QCOMPARE(error.statusCode().value_or(-1), status);
        }
        // Under another account the client refuses before sending.
        const int sent = f.fake().countOf("POST", statementsPath + "/quote");
        // The count is taken just before this call and compared after it, so the test shows that
        // nothing left, however many requests the first part made.
        const StatementScope other{QStringLiteral("user-1"), QStringLiteral("acc-2")};
        try {
            runTask(service.quote(other, january()));
            QFAIL("sent under another account");
        } catch (const WalletException &error) {
            // The caller can tell this refusal from a service error by its code, without reading
            // the message.
            QCOMPARE(error.errorCode().value_or(QString()), QStringLiteral("account_context_changed"));
        }
        QCOMPARE(f.fake().countOf("POST", statementsPath + "/quote"), sent);
    }

    void quote_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("issued");
        QTest::newRow("terms") << termsReply("2025-01-01", "2025-01-31") << QStringLiteral("USD") << QString() << false;
        QTest::newRow("francs with a rate") << termsReply("2025-01-01", "2025-01-31", "CDF") << QStringLiteral("CDF") << QString() << false;
        // An already issued period has no quote to pay: the reply holds the finished statement and
        // none of the quote fields.
        QJsonObject issued{{"success", true}, {"currency", "USD"}, {"period_from", "2025-01-01"}, {"period_to", "2025-01-31"},
                           {"already_issued", true}, {"statement", statement(4)}};
        QTest::newRow("already issued") << issued << QStringLiteral("USD") << QString() << true;
        // The outer period still matches the request, and only the nested statement starts on 2
        // January. Both levels have to be checked.
        QJsonObject issuedOther = issued;
        issuedOther.insert("statement", statement(4, "2025-01-02", "2025-01-31"));
        QTest::newRow("issued for another period") << issuedOther << QStringLiteral("USD") << QStringLiteral("La période du relevé a changé.") << false;
        QTest::newRow("another period") << termsReply("2025-01-01", "2025-01-30") << QStringLiteral("USD") << QStringLiteral("Le devis concerne une autre période.") << false;
        QJsonObject account = termsReply("2025-01-01", "2025-01-31");
        account.insert("account_id", "acc-2");
        QTest::newRow("another account") << account << QStringLiteral("USD") << QStringLiteral("Le devis concerne un autre compte.") << false;
        // Without the month limit the pricing parses to nothing. History tolerates that, but a
        // quote must not be offered for purchase without its pricing.
        QJsonObject noPricing = termsReply("2025-01-01", "2025-01-31");
        noPricing.remove("pricing_month_limit");
        QTest::newRow("no pricing") << noPricing << QStringLiteral("USD") << QStringLiteral("Le tarif du relevé est incomplet. Demandez un nouveau devis.") << false;
        QJsonObject feeCurrency = termsReply("2025-01-01", "2025-01-31");
        feeCurrency.insert("fee_currency", "CDF");
        QTest::newRow("fee in another currency") << feeCurrency << QStringLiteral("USD") << QStringLiteral("Le tarif du relevé est incomplet. Demandez un nouveau devis.") << false;
        // A rate is needed only to explain a charge in francs. With a total of 0.00 there is
        // nothing to convert, so its absence is accepted.
        QJsonObject free = termsReply("2025-01-01", "2025-01-31", "CDF");
        free.remove("exchange_rate");
        free.insert("total_debited", "0.00");
        free.insert("fee_usd", "0");
        QTest::newRow("free francs without rate") << free << QStringLiteral("CDF") << QString() << false;
        // The same reply with 1500 to debit needs the rate again. The total makes the difference
        // here, since the fee still reads 0.
        QJsonObject paid = free;
        paid.insert("total_debited", "1500");
        QTest::newRow("paid francs without rate") << paid << QStringLiteral("CDF") << QStringLiteral("Le tarif du relevé est incomplet. Demandez un nouveau devis.") << false;
        // One character short: ids of 64 characters are accepted elsewhere in these tests, 63 are
        // not.
        QJsonObject shortId = termsReply("2025-01-01", "2025-01-31");
        shortId.insert("quote_id", QString(63, QLatin1Char('a')));
        QTest::newRow("quote id") << shortId << QStringLiteral("USD") << QStringLiteral("Le devis du relevé est incomplet.") << false;
        QJsonObject noExpiry = termsReply("2025-01-01", "2025-01-31");
        noExpiry.insert("expires_at", "demain");
        QTest::newRow("expiry") << noExpiry << QStringLiteral("USD") << QStringLiteral("Le devis du relevé est incomplet.") << false;
        // Amounts use a decimal point. A comma is refused rather than read as 1 or 150.
        QJsonObject total = termsReply("2025-01-01", "2025-01-31");
        total.insert("total_debited", "1,50");
        QTest::newRow("total") << total << QStringLiteral("USD") << QStringLiteral("Montant du relevé invalide.") << false;
    }
    void quote()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, currency);
        QFETCH(QString, failure);
        QFETCH(bool, issued);
        Fixture f(nullptr);
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        f.fake().on("POST", statementsPath + "/quote", FakeResponse::json(reply));
        StatementQuote quote;
        QCOMPARE(failureOf([&] { quote = runTask(service.quote(f.scope(), january(currency))); }), failure);
        const QJsonObject sent = f.fake().last()->json();
        // The whole object is compared, so an extra field would fail too. This runs before the
        // early return because even a refused quote was sent properly; the refusal comes from
        // reading its answer.
        QCOMPARE(sent, (QJsonObject{{"currency", currency}, {"period_from", "2025-01-01"}, {"period_to", "2025-01-31"}}));
        if (!failure.isEmpty())
            return;
        // Exactly one of the two is set: either a statement that exists already or terms that can
        // be bought.
        QCOMPARE(quote.issued.has_value(), issued);
        QCOMPARE(quote.terms.has_value(), !issued);
        // The amount is kept as the service wrote it. In the free row "0.00" must not become "0".
        if (quote.terms)
            QCOMPARE(quote.terms->totalDebited, reply.value("total_debited").toString());
    }

    // One entry per scope on the Secret Service, with its own key; a
    // second purchase cannot start while another is remembered.
    void rememberAndForget()
    {
        const auto store = keychain(QStringLiteral("statement-remember"));
        if (!store)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        Fixture f(store.get());
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        QVERIFY(!runTask(service.pending(f.scope())));
        const PendingStatement first = runTask(service.remember(f.scope(), terms()));
        QVERIFY(PendingStatement::isKey(first.key));
        // The prefix "statement-" has 10 characters and is followed by 32 more, which gives 42.
        QCOMPARE(first.key.size(), 42);
        // Remembering the same quote again returns the stored key. A fresh key would turn a retry
        // into a second purchase.
        QCOMPARE(runTask(service.remember(f.scope(), terms())).key, first.key);
        QCOMPARE(runTask(service.pending(f.scope())), std::optional<PendingStatement>(first));
        // These terms cover the same period under another quote id, and that alone makes them
        // another purchase.
        QCOMPARE(failureOf([&] { runTask(service.remember(f.scope(), terms(QString(64, QLatin1Char('b'))))); }),
                 AccountStatementService::otherPendingText);

        // Two writers of one scope: the second is refused at once.
        auto one = service.remember(f.scope(), terms());
        // The first task has been started but not yet awaited, so it still holds the scope.
        // Forgetting fails instead of waiting, which keeps the two writes from crossing.
        QCOMPARE(failureOf([&] { runTask(service.forget(f.scope(), first)); }), AccountStatementService::busyText);
        // The refused writer must not disturb the first one, which still finishes with the known
        // key.
        QCOMPARE(runTask(std::move(one)).key, first.key);

        // The terms are equal and only the key differs. Forgetting it raises no error and removes
        // nothing, so an outdated caller cannot delete a purchase it does not own.
        PendingStatement stranger = first;
        stranger.key = QStringLiteral("statement-") + QString(32, QLatin1Char('0'));
        runTask(service.forget(f.scope(), stranger));
        QVERIFY(runTask(service.pending(f.scope())));
        runTask(service.forget(f.scope(), first));
        QVERIFY(!runTask(service.pending(f.scope())));
        // The terms are the same as before, so a differing key shows that it is made anew for each
        // purchase and not derived from the quote.
        QVERIFY(runTask(service.remember(f.scope(), terms())).key != first.key);
    }

    void unreadableEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("failure");
        // The terms alone carry no key, so `good` is already an incomplete entry. It serves as the
        // "no key" row and as the base for the others.
        OrderedJson good = terms().toJson();
        OrderedJson upper = good;
        upper.set(QStringLiteral("key"), QStringLiteral("statement-") + QString(32, QLatin1Char('A')));
        QTest::newRow("upper-case key") << QString::fromUtf8(upper.serialize()) << AccountStatementService::unreadablePendingText;
        QTest::newRow("no key") << QString::fromUtf8(good.serialize()) << AccountStatementService::unreadablePendingText;
        QTest::newRow("not JSON") << QStringLiteral("{statement") << AccountStatementService::unreadablePendingText;
        // The key is valid here, so reading gets as far as the terms. Their own message then comes
        // through instead of the general one for unreadable entries.
        OrderedJson badTerms = good;
        badTerms.set(QStringLiteral("key"), QStringLiteral("statement-") + QString(32, QLatin1Char('c')));
        badTerms.remove(u"quote_id");
        QTest::newRow("terms without quote") << QString::fromUtf8(badTerms.serialize()) << QStringLiteral("Le devis du relevé est incomplet.");
    }
    void unreadableEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, failure);
        const auto store = keychain(QStringLiteral("statement-unreadable"));
        if (!store)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        Fixture f(store.get());
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        // The entry is written straight to the store under the service's own storage key, since
        // the service would not write such content itself.
        QVERIFY(runTask(store->write(AccountStatementService::storageKey(f.scope()), entry)).ok());
        QCOMPARE(failureOf([&] { runTask(service.pending(f.scope())); }), failure);
        // Nothing new is remembered over an entry that cannot be read.
        QCOMPARE(failureOf([&] { runTask(service.remember(f.scope(), terms())); }), failure);
        // The entry is still there unchanged after both failures. It may stand for a purchase
        // already sent, and overwriting it would lose the key needed to resend it.
        QCOMPARE(runTask(store->read(AccountStatementService::storageKey(f.scope()))).value, entry);
    }

    // The answer of the confirmation is lost after it was sent; a new
    // service object over the same Secret Service (the program restarted)
    // finds the purchase and sends the same quote and key again.
    void lostAnswerResendsTheSameKey()
    {
        const auto store = keychain(QStringLiteral("statement-restart"));
        if (!store)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        const QByteArray confirmPath = statementsPath + "/confirm";
        // This lives outside the block because the handler fills it there, and the check after the
        // restart compares it with the resumed key.
        QString storedWhenSent;
        {
            // The end of this block destroys the fixture and the service. Only the store outlives
            // it, so whatever the second service knows must come from there.
            Fixture f(store.get());
            QVERIFY(f.started);
            AccountStatementService service = f.service();
            SecureStore *secure = store.get();
            const QString key = AccountStatementService::storageKey(f.scope());
            f.fake().on("POST", confirmPath, [&storedWhenSent, secure, key](const RecordedRequest &) {
                // What the store holds once the confirmation has left.
                storedWhenSent = runTask(secure->read(key)).value;
                return FakeResponse::dropped();
            });
            const PendingStatement pending = runTask(service.remember(f.scope(), terms()));
            // The request arrived but its answer did not, so the client cannot know whether the
            // purchase went through. It reports a failure and leaves the entry to settle the
            // matter later.
            QCOMPARE(failureOf([&] { runTask(service.confirm(f.scope(), pending, QStringLiteral("4821"))); }),
                     AccountStatementService::unavailableText);
            // The store was read while the request was being handled, so the key was already saved
            // by then. Saving after sending would leave a gap in which a crash loses it.
            QVERIFY(storedWhenSent.contains(pending.key));
            // One confirmation only: the client does not resend by itself after a dropped answer.
            QCOMPARE(f.fake().countOf("POST", confirmPath), 1);
            // A failure never deletes the entry.
            QVERIFY(runTask(service.pending(f.scope())));
        }
        Fixture f(store.get());
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        const std::optional<PendingStatement> resumed = runTask(service.pending(f.scope()));
        QVERIFY(resumed);
        f.fake().on("POST", confirmPath, FakeResponse::json({{"success", true}, {"statement", statement(5)}}));
        // The PIN is passed again by the caller, while the quote and the key come from the resumed
        // entry.
        const AccountStatement issued = runTask(service.confirm(f.scope(), *resumed, QStringLiteral("4821")));
        QCOMPARE(issued.statementId, statementId(5));
        const QJsonObject sent = f.fake().last()->json();
        QCOMPARE(sent.value("quote_id").toString(), quoteId);
        // The same key is what lets the service recognise a repeat of the first attempt instead of
        // charging a second time.
        QCOMPARE(sent.value("idempotency_key").toString(), resumed->key);
        QVERIFY(storedWhenSent.contains(resumed->key));
        QCOMPARE(sent.value("transaction_pin").toString(), QStringLiteral("4821"));
        // The purchase is forgotten only after the issued statement has been received. Doing it
        // earlier would drop the key while the outcome is still open.
        runTask(service.forget(f.scope(), *resumed));
        QVERIFY(!runTask(service.pending(f.scope())));
    }

    void confirmedPeriodChanged()
    {
        Fixture f(nullptr);
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        // The pending purchase is built by hand, with a key of the accepted form, so confirming
        // needs no store here.
        PendingStatement pending{terms(), QStringLiteral("statement-") + QString(32, QLatin1Char('1'))};
        f.fake().on("POST", statementsPath + "/confirm",
                    FakeResponse::json({{"success", true}, {"statement", statement(5, "2025-01-01", "2025-02-28")}}));
        // The answer reports success, but its statement runs to 28 February while the terms end on
        // 31 January. It must not be taken for the statement that was bought.
        QCOMPARE(failureOf([&] { runTask(service.confirm(f.scope(), pending, QStringLiteral("4821"))); }),
                 QStringLiteral("La période du relevé confirmé a changé."));
    }

    void download_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("accepted");
        const QByteArray pdf = realPdf();
        QTest::newRow("real PDF") << pdf << QByteArray("application/pdf") << true;
        // Only the media type counts: letter case, the space before the semicolon and the
        // parameter are ignored.
        QTest::newRow("type in capitals with a parameter") << pdf << QByteArray("Application/PDF ; charset=binary") << true;
        QTest::newRow("HTML page") << QByteArray("<!doctype html><html>Connexion</html>") << QByteArray("text/html") << false;
        // The declared type is right and the content is not, as when a login page is served under
        // the wrong label. The next row turns this around, so both checks are needed.
        QTest::newRow("HTML labelled PDF") << QByteArray("<!doctype html><html>Connexion</html>") << QByteArray("application/pdf") << false;
        QTest::newRow("PDF labelled HTML") << pdf << QByteArray("text/html") << false;
        // A PDF begins with "%PDF-", so these four bytes stop one short of the signature despite
        // the right type.
        QTest::newRow("four bytes") << QByteArray("%PDF") << QByteArray("application/pdf") << false;
        QTest::newRow("no type") << pdf << QByteArray() << false;
    }
    void download()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(bool, accepted);
        Fixture f(nullptr);
        QVERIFY(f.started);
        AccountStatementService service = f.service();
        const AccountStatement issued =
            AccountStatement::parse(OrderedJson::fromQJson(statement(6)), QStringLiteral("acc-1"), QStringLiteral("USD"));
        const QByteArray path = statementsPath + "/" + statementId(6).toLatin1() + "/pdf";
        FakeResponse answer = FakeResponse::raw(200, body, type);
        // Clearing the headers makes the type truly absent, which is a different case from one
        // sent with an empty value.
        if (type.isEmpty())
            answer.headers.clear();
        f.fake().on("GET", path, answer);
        QByteArray bytes;
        const QString failure = failureOf([&] { bytes = runTask(service.download(f.scope(), issued)); });
        // Every refused row gives the same text, whether the type or the content was at fault.
        QCOMPARE(failure, accepted ? QString() : AccountStatementService::notPdfText);
        if (accepted)
            QCOMPARE(bytes, body);
        // A refused body is not fetched a second time.
        QCOMPARE(f.fake().countOf("GET", path), 1);

        // A statement of another account is not even asked for.
        AccountStatement foreign = issued;
        foreign.accountId = QStringLiteral("acc-2");
        // The check comes before the request, so the count for this path stays at 1.
        QCOMPARE(failureOf([&] { runTask(service.download(f.scope(), foreign)); }), QStringLiteral("Le compte du relevé a changé."));
        QCOMPARE(f.fake().countOf("GET", path), 1);
    }
};

// QTEST_MAIN supplies main() and runs the private slots. The moc include has to follow because the
// Q_OBJECT class is defined in this .cpp; without it the generated code would not be compiled in.
QTEST_MAIN(TestAccountStatementService)
#include "tst_account_statement_service.moc"
