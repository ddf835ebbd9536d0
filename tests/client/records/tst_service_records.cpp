/*
 * Checks how balances, transactions and dashboards are read from the service's JSON, how decimal
 * texts are ordered, and what balances and transactions write back with toJson. Most tests take
 * their bodies from a _data slot, parse them with json() and compare the getters of the record
 * that fromJson builds. Two policies run through the rows: lenient members turn an odd value into
 * a default or a text, while strict ones throw JsonFormatError, and the same member can be lenient
 * in one record and strict in another. The tests share only the small helpers at the top, not
 * state.
 */
#include "client/core/identifiers.h"
#include "client/records/agency_dashboard.h"
#include "client/records/balance.h"
#include "client/records/cabine_dashboard.h"
#include "client/records/dashboard_snapshot.h"
#include "client/records/record_readers.h"
#include "client/records/transaction.h"

#include <QTest>

#include <optional>

namespace {

// Takes a C string, so rows held as QByteArray are passed with constData(). Malformed JSON stops
// the run, which keeps it apart from the JsonFormatError that a record throws for well-formed JSON
// of the wrong shape.
OrderedJson json(const char *text)
{
    QString error;
    std::optional<OrderedJson> parsed = OrderedJson::parse(QByteArrayView(text), &error);
    if (!parsed)
        qFatal("bad test JSON: %s (%s)", text, qPrintable(error));
    return *parsed;
}

using OptText = std::optional<QString>;

// Rows and QCOMPARE deduce the type from their argument, so a bare std::nullopt would not fit an
// OptText column.
OptText none()
{
    return std::nullopt;
}

// A plain literal streamed into a row becomes a QString, which does not fit an OptText column. The
// result is always present, even for an empty text, unlike none().
OptText text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

#include "support/optional_metatypes.h" // OptText

// Fixes for each tested member whether a wrong type is tolerated or refused. A change to a shared
// reader can therefore fail tests of several records at once.
class TestServiceRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The dollar amount comes from usd_balance, then from balance, and is 0 if neither can be
    // used. Amounts are lenient; an odd type or text reads as 0.
    void balance_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("usd");
        QTest::addColumn<double>("cdf");
        QTest::addColumn<OptText>("accountCode");
        // Spaces group the digits and the comma is the decimal sign, so the text gives 1234.5.
        QTest::newRow("only balance, French text") << QByteArray(R"({"balance":"1 234,50"})") << 1234.5 << 0.0 << none();
        // Null counts as missing, so the 7 in balance is used. A present usd_balance would win, as
        // the next row shows.
        QTest::newRow("usd null falls back") << QByteArray(R"({"usd_balance":null,"balance":7,"cdf_balance":"2500"})")
                                             << 7.0 << 2500.0 << none();
        QTest::newRow("usd wins over balance") << QByteArray(R"({"usd_balance":"3.25","balance":7})") << 3.25 << 0.0
                                               << none();
        QTest::newRow("real and exponent numbers") << QByteArray(R"({"usd_balance":12.0,"cdf_balance":1e15})") << 12.0
                                                   << 1e15 << none();
        QTest::newRow("mistyped amounts read 0") << QByteArray(R"({"usd_balance":true,"cdf_balance":"abc"})") << 0.0
                                                 << 0.0 << none();
        QTest::newRow("account code") << QByteArray(R"({"account_code":"ACC-1"})") << 0.0 << 0.0 << text("ACC-1");
        QTest::newRow("account code null") << QByteArray(R"({"account_code":null})") << 0.0 << 0.0 << none();
        QTest::newRow("empty") << QByteArray("{}") << 0.0 << 0.0 << none();
    }

    void balance()
    {
        QFETCH(QByteArray, body);
        QFETCH(double, usd);
        QFETCH(double, cdf);
        QFETCH(OptText, accountCode);
        // The body goes through a C string, so it must not contain a zero byte.
        const Balance balance = Balance::fromJson(json(body.constData()));
        QCOMPARE(balance.usdBalance(), usd);
        QCOMPARE(balance.cdfBalance(), cdf);
        QCOMPARE(balance.accountCode(), accountCode);
        // What the offline cache writes reads back equal.
        QCOMPARE(Balance::fromJson(balance.toJson()), balance);
    }

    // The balances as the service wrote them, for the checks that compare
    // them exactly: numbers by their literal, plain decimal texts as they
    // are, anything else absent.
    void balanceExactTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OptText>("usd");
        QTest::addColumn<OptText>("cdf");
        // These 18 digits exceed what a double can hold, so the expected text can only come from
        // the number's literal.
        QTest::newRow("long number") << QByteArray(R"({"usd_balance":12345678901234.5679,"cdf_balance":0})")
                                     << text("12345678901234.5679") << text("0");
        // The exponent is written out, giving 1500, and the decimal comma becomes a point. The
        // fallback from usd_balance to balance holds for the exact text too.
        QTest::newRow("exponent") << QByteArray(R"({"balance":1.5e3,"cdf_balance":"2500,25"})") << text("1500")
                                  << text("2500.25");
        // The grouped text reads as 1234.5 through usdBalance() but has no exact text. An absent
        // exact text therefore does not mean that the balance is zero.
        QTest::newRow("grouped text, boolean") << QByteArray(R"({"usd_balance":"1 234,50","cdf_balance":true})")
                                               << none() << none();
        QTest::newRow("absent") << QByteArray("{}") << none() << none();
    }
    void balanceExactTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(OptText, usd);
        QFETCH(OptText, cdf);
        const Balance balance = Balance::fromJson(json(body.constData()));
        QCOMPARE(balance.exactUsdBalance(), usd);
        QCOMPARE(balance.exactCdfBalance(), cdf);
    }

    // The order is -1, 0 or 1 for a below, equal to or above b. The values are compared by their
    // digits, without going through a double.
    void decimalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Zeros at the front of the integer part and at the end of the fraction carry no value.
        QTest::newRow("equal, other zeros") << "0012.50" << "12.5" << 0;
        // Doubles of this size lie about 0.002 apart, so both texts would become the same double
        // and compare as equal.
        QTest::newRow("last of many digits") << "12345678901234.5678" << "12345678901234.5679" << -1;
        // A plain text comparison would put 100 first because 1 sorts before 9; the length of the
        // integer part has to decide.
        QTest::newRow("longer integer") << "100" << "99.9999" << 1;
        // The integer part may be left out. The shorter fraction is the larger one here, so
        // fractions are ordered digit by digit and not by length.
        QTest::newRow("fraction only") << ".5" << "0.49999" << 1;
        // Between two negative values the larger magnitude is the smaller number.
        QTest::newRow("negative") << "-2" << "-1.5" << -1;
        QTest::newRow("signs") << "-0.0001" << "0" << -1;
        // The sign counts only when some digit is not zero.
        QTest::newRow("minus zero") << "-0" << "0.000" << 0;
        QTest::newRow("comma") << "1,25" << "1.2500" << 0;
    }
    void decimalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(RecordReaders::compareDecimalTexts(a, b), std::optional<int>(order));
        // Swapping the arguments must flip the sign, which also covers the opposite case of each
        // row.
        QCOMPARE(RecordReaders::compareDecimalTexts(b, a), std::optional<int>(-order));
    }

    // A text that is not a plain decimal yields no order at all, so a caller can't confuse it with
    // equality.
    void decimalOrderRefusesOtherTexts()
    {
        // A point needs digits after it, though .5 is accepted without digits before it. Exponents
        // and grouping spaces are refused, and so are digits outside ASCII, which QChar::isDigit
        // would accept.
        for (const char *bad : {"", "-", "1.", "1e3", "1 000", "abc", "1.2.3", "١٢"})
            QVERIFY2(!RecordReaders::compareDecimalTexts(QString::fromUtf8(bad), u"1"), bad);
    }

    // Unlike the amounts, the account code is strict: a number is refused and not turned into
    // text. Null is allowed and gives no code.
    void balanceRefusesNonTextAccountCode()
    {
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, Balance::fromJson(json(R"({"account_code":12})")));
    }

    // Pins the member order and the short form of the doubles, so 0.1 is not written with rounding
    // digits. A missing account code is written as null and not left out.
    void balanceToJson()
    {
        const Balance balance(1234.5, 0.1, std::nullopt);
        QCOMPARE(balance.toJson().serialize(), QByteArray(R"({"usd_balance":1234.5,"cdf_balance":0.1,"account_code":null})"));
    }

    // The exact amount comes from amount_exact if that is a text. If it is missing or null, amount
    // supplies it, but only as a text or as an integer literal.
    void transactionAmounts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("amount");
        QTest::addColumn<OptText>("exact");
        QTest::newRow("real number has no exact amount") << QByteArray(R"({"amount":12.5})") << 12.5 << none();
        QTest::newRow("integer kept in decimal") << QByteArray(R"({"amount":12})") << 12.0 << text("12");
        QTest::newRow("text kept with its decimals") << QByteArray(R"({"amount":"12.50"})") << 12.5 << text("12.50");
        // The literal decides, not the value: 12 has an exact amount and 12.0 has none. The parser
        // must therefore keep the two apart.
        QTest::newRow("12.0 is a real number") << QByteArray(R"({"amount":12.0})") << 12.0 << none();
        QTest::newRow("1e15 is a real number") << QByteArray(R"({"amount":1e15})") << 1e15 << none();
        QTest::newRow("0.1 is a real number") << QByteArray(R"({"amount":0.1})") << 0.1 << none();
        // The value lies above the signed 64-bit maximum of 9223372036854775807, so the digits
        // must be kept as text.
        QTest::newRow("20-digit integer stays exact")
            << QByteArray(R"({"amount":12345678901234567890})") << 12345678901234567890.0 << text("12345678901234567890");
        QTest::newRow("20-digit text stays exact")
            << QByteArray(R"({"amount":"98765432109876543210.1234"})") << 98765432109876543210.1234
            << text("98765432109876543210.1234");
        QTest::newRow("amount_exact wins") << QByteArray(R"({"amount":12.5,"amount_exact":"12.5000"})") << 12.5
                                           << text("12.5000");
        // A number in amount_exact blocks the fallback, so the 3 in amount is not used. The null
        // in the next row does let it through.
        QTest::newRow("numeric amount_exact gives none") << QByteArray(R"({"amount":"3","amount_exact":12.5})") << 3.0
                                                         << none();
        QTest::newRow("null amount_exact falls back") << QByteArray(R"({"amount":"3","amount_exact":null})") << 3.0
                                                      << text("3");
        QTest::newRow("mistyped amount") << QByteArray(R"({"amount":[1]})") << 0.0 << none();
        QTest::newRow("missing amount") << QByteArray("{}") << 0.0 << none();
    }

    void transactionAmounts()
    {
        QFETCH(QByteArray, body);
        QFETCH(double, amount);
        QFETCH(OptText, exact);
        const Transaction t = Transaction::fromJson(json(body.constData()));
        QCOMPARE(t.amount(), amount);
        QCOMPARE(t.exactAmount(), exact);
    }

    // The id is entry_id, then transaction_id, then an empty text. The ledger id is
    // ledger_transaction_id, then transaction_id, then absent, so one transaction_id can serve as
    // both.
    void transactionIds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("id");
        QTest::addColumn<OptText>("ledgerId");
        QTest::newRow("entry id number and transaction id")
            << QByteArray(R"({"entry_id":42,"transaction_id":"T-9"})") << "42" << text("T-9");
        QTest::newRow("only transaction id") << QByteArray(R"({"transaction_id":"T-9"})") << "T-9" << text("T-9");
        QTest::newRow("neither") << QByteArray("{}") << "" << none();
        QTest::newRow("ledger id wins") << QByteArray(R"({"transaction_id":"T-9","ledger_transaction_id":"L-1"})")
                                        << "T-9" << text("L-1");
    }

    void transactionIds()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, id);
        QFETCH(OptText, ledgerId);
        const Transaction t = Transaction::fromJson(json(body.constData()));
        QCOMPARE(t.id(), id);
        QCOMPARE(t.ledgerTransactionId(), ledgerId);
    }

    void transactionDefaultsAndKinds()
    {
        const Transaction empty = Transaction::fromJson(json("{}"));
        QCOMPARE(empty.entryType(), QStringLiteral("credit"));
        QVERIFY(empty.isCredit());
        QCOMPARE(empty.currency(), QStringLiteral("USD"));
        QCOMPARE(empty.description(), QString());
        QCOMPARE(empty.reference(), none());
        // Without created_at the transaction gets the time of reading. Only closeness can be
        // checked, and five seconds leaves room for a slow run.
        QVERIFY(qAbs(empty.createdAt().secsTo(QDateTime::currentDateTime())) < 5);

        // An entry type may be neither credit nor debit, so code must not take "not a credit" to
        // mean a debit.
        const Transaction reversal = Transaction::fromJson(json(R"({"entry_type":"reversal"})"));
        QVERIFY(!reversal.isCredit());
        QVERIFY(!reversal.isDebit());
        QVERIFY(Transaction::fromJson(json(R"({"entry_type":"debit"})")).isDebit());

        // Numbers and booleans in these members become text, while null stays absent and does not
        // become the word null.
        const Transaction tolerant = Transaction::fromJson(
            json(R"({"operation_id":77,"operation_type":null,"operation_status":true,"counterparty_user_id":"u-2"})"));
        QCOMPARE(tolerant.operationId(), text("77"));
        QCOMPARE(tolerant.operationType(), none());
        QCOMPARE(tolerant.operationStatus(), text("true"));
        QCOMPARE(tolerant.counterpartyUserId(), text("u-2"));

        // Numbers read as text keep their exact digits, written without exponent.
        const Transaction numeric = Transaction::fromJson(json(
            R"({"operation_id":1e15,"operation_type":1.5E-3,"operation_status":12.0,"counterparty_user_id":12345678901234567890})"));
        // The exponent is written out as fifteen zeros after the 1, and 1.5E-3 becomes 0.0015. In
        // contrast 12.0 keeps its .0, as the digits are not reduced to the shortest form.
        QCOMPARE(numeric.operationId(), text("1000000000000000"));
        QCOMPARE(numeric.operationType(), text("0.0015"));
        QCOMPARE(numeric.operationStatus(), text("12.0"));
        QCOMPARE(numeric.counterpartyUserId(), text("12345678901234567890"));
    }

    // A wrong type in any of these members refuses the whole transaction, where amounts and
    // operation members would only fall back or be converted.
    void transactionStrictMembers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("entry type number") << QByteArray(R"({"entry_type":1})");
        QTest::newRow("description number") << QByteArray(R"({"description":5})");
        QTest::newRow("reference object") << QByteArray(R"({"reference":{}})");
        QTest::newRow("currency boolean") << QByteArray(R"({"currency":false})");
        QTest::newRow("created at number") << QByteArray(R"({"created_at":1700000000})");
        // A text that can't be read as a date is refused too. The time of reading is used for a
        // missing created_at, not for a bad one.
        QTest::newRow("created at unreadable") << QByteArray(R"({"created_at":"hier soir"})");
    }

    void transactionStrictMembers()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, Transaction::fromJson(json(body.constData())));
    }

    // A time without a zone is kept as local and written without a suffix, so it stays local when
    // read again. Times with Z or an offset end up in UTC.
    void transactionCreatedAt_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QString>("written");
        const QDateTime local(QDate(2025, 3, 4), QTime(10, 30, 15));
        const QDateTime utc(QDate(2025, 3, 4), QTime(10, 30, 15), Qt::UTC);
        QTest::newRow("space instead of T is local") << "2025-03-04 10:30:15" << local << "2025-03-04T10:30:15.000";
        QTest::newRow("UTC") << "2025-03-04T10:30:15Z" << utc << "2025-03-04T10:30:15.000Z";
        // 11:30:15 at one hour ahead is 10:30:15 in UTC; the original offset is not kept.
        QTest::newRow("offset becomes UTC") << "2025-03-04T11:30:15+01:00" << utc << "2025-03-04T10:30:15.000Z";
    }

    void transactionCreatedAt()
    {
        QFETCH(QString, createdAt);
        QFETCH(QDateTime, expected);
        QFETCH(QString, written);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("created_at"), OrderedJson(createdAt));
        const Transaction t = Transaction::fromJson(body);
        QCOMPARE(t.createdAt(), expected);
        // QDateTime compares moments, so on a machine running in UTC the local and UTC values
        // would be equal. Only this check tells the two kinds apart there.
        QCOMPARE(t.createdAt().timeSpec(), expected.timeSpec());
        QCOMPARE(t.toJson().value(u"created_at").toString(), written);
    }

    // Uses two different ids and an exact amount with extra zeros, so that a mix-up of the members
    // on the way out or back would show.
    void transactionRoundTrip()
    {
        const Transaction t = Transaction::fromJson(json(
            R"({"entry_id":"E1","transaction_id":"T1","entry_type":"debit","amount":"20.5","amount_exact":"20.5000",)"
            R"("description":"Achat","reference":"R-1","currency":"CDF","created_at":"2025-01-02T03:04:05Z",)"
            R"("operation_id":"op","operation_type":"transfer","operation_status":"completed","counterparty_user_id":"u9"})"));
        const OrderedJson written = t.toJson();
        QStringList keys;
        for (const OrderedJson::Member &member : written.members())
            keys.append(member.first);
        // The order is part of what is pinned. There is no entry_id in the output; the record's id
        // takes the transaction_id place.
        QCOMPARE(keys, (QStringList{"transaction_id", "ledger_transaction_id", "entry_type", "amount", "amount_exact",
                                    "description", "reference", "currency", "created_at", "operation_id",
                                    "operation_type", "operation_status", "counterparty_user_id"}));
        // The id E1 came from entry_id. Written as transaction_id it is found again as the id,
        // while T1 comes back through ledger_transaction_id, which wins over transaction_id.
        QCOMPARE(written.value(u"transaction_id").toString(), QStringLiteral("E1"));
        // The amount text 20.5 is written as a number; the text with its zeros travels in
        // amount_exact.
        QCOMPARE(written.value(u"amount").numberText(), QStringLiteral("20.5"));
        const Transaction back = Transaction::fromJson(written);
        QCOMPARE(back.id(), QStringLiteral("E1"));
        QCOMPARE(back.ledgerTransactionId(), text("T1"));
        QCOMPARE(back, t);
        // Equal transactions must hash alike or a QHash or QSet would fail to find them.
        QCOMPARE(qHash(back), qHash(t));

        // Without a ledger id the id is written alone and comes back as both.
        const Transaction bare = Transaction::fromJson(json(R"({"entry_id":"E2","created_at":"2025-01-02T03:04:05Z"})"));
        QVERIFY(!bare.toJson().contains(u"ledger_transaction_id"));
        QVERIFY(!bare.toJson().contains(u"amount_exact"));
        // A missing reference is written as null, whereas the two optional members above are left
        // out.
        QCOMPARE(bare.toJson().value(u"reference").type(), OrderedJson::Type::Null);
        QCOMPARE(Transaction::fromJson(bare.toJson()).ledgerTransactionId(), text("E2"));
    }

    // Lists are found under several names and read leniently. Here accounts stands in for balances
    // and history for transactions, elements that are not objects are skipped, and a list member
    // of another type gives an empty list.
    void dashboardLists()
    {
        const DashboardSnapshot fromAccounts = DashboardSnapshot::fromJson(json(
            R"({"accounts":[{"currency":"cdf","balance":"1 000"},5,{"currency":"USD"}],"history":[{"entry_id":1}],)"
            R"("total_recent":"9","limits":[{"a":1},"x"],"account_tiers":{"a":1},"generated_at":"hier"})"));
        // The 5 between the two accounts is dropped without failing the dashboard.
        QCOMPARE(fromAccounts.balances().size(), 2);
        QCOMPARE(fromAccounts.balances().at(0).currency(), QStringLiteral("CDF"));
        QCOMPARE(fromAccounts.balances().at(0).balance(), 1000.0);
        // The account has no name or symbol of its own, so the currency code, already in upper
        // case, stands in for both.
        QCOMPARE(fromAccounts.balances().at(0).displayName(), QStringLiteral("CDF"));
        QCOMPARE(fromAccounts.balances().at(0).symbol(), QStringLiteral("CDF"));
        QCOMPARE(fromAccounts.transactions().size(), 1);
        QCOMPARE(fromAccounts.transactions().at(0).id(), QStringLiteral("1"));
        QCOMPARE(fromAccounts.recentTotal(), 9);
        QCOMPARE(fromAccounts.limits().size(), 1);
        QVERIFY(fromAccounts.accountTiers().isEmpty());
        // An unreadable generated_at is simply absent here, while a transaction refuses an
        // unreadable created_at.
        QVERIFY(!fromAccounts.generatedAt());
        QVERIFY(!fromAccounts.profile());

        // A balances member of the wrong type ends the search, so the accounts next to it are not
        // used.
        const DashboardSnapshot objectBalances =
            DashboardSnapshot::fromJson(json(R"({"balances":{"currency":"USD"},"accounts":[{"currency":"CDF"}]})"));
        QVERIFY(objectBalances.balances().isEmpty());

        // Null counts as missing, so the search goes on and finds wallets.
        const DashboardSnapshot nullFirst =
            DashboardSnapshot::fromJson(json(R"({"balances":null,"wallets":[{"currency":"USD"}]})"));
        QCOMPARE(nullFirst.balances().size(), 1);

        const DashboardSnapshot withStats = DashboardSnapshot::fromJson(json(
            R"({"stats":{"users_count":"17","asset_balances":[{"currency":"cdf","total_balance":"12,5"}]},)"
            R"("generated_at":"2025-01-02T03:04:05Z","user":{"user_id":5}})"));
        QCOMPARE(withStats.platformStats().usersCount(), 17);
        QVERIFY(withStats.platformStats().usersCountReported());
        QCOMPARE(withStats.platformStats().assetBalances().at(0).currency(), QStringLiteral("CDF"));
        QCOMPARE(withStats.platformStats().assetBalances().at(0).totalBalance(), 12.5);
        QCOMPARE(*withStats.generatedAt(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
        // The profile is found under user as well, and its numeric id is read as text.
        QCOMPARE(withStats.profile()->userId(), QStringLiteral("5"));
        // An empty answer equals a default snapshot, so reading must not fill in anything that
        // varies, such as the current time.
        QCOMPARE(DashboardSnapshot::fromJson(json("{}")), DashboardSnapshot());
        // Two readings of one answer are equal and hash alike.
        const DashboardSnapshot again = DashboardSnapshot::fromJson(json(
            R"({"stats":{"users_count":"17","asset_balances":[{"currency":"cdf","total_balance":"12,5"}]},)"
            R"("generated_at":"2025-01-02T03:04:05Z","user":{"user_id":5}})"));
        QCOMPARE(again, withStats);
        QCOMPARE(qHash(again), qHash(withStats));
        QVERIFY(!(again == fromAccounts));
    }

    // Puts one value into two counts that follow different rules. users_count accepts only whole
    // numbers from zero up and says whether it was reported; asset_accounts_count is a plain
    // integer reading.
    void dashboardCounts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("users");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<qint64>("assetAccounts");
        // For users, -1 is rejected and reads as an unreported 0, while the plain count passes it
        // on.
        QTest::newRow("negative") << QByteArray("-1") << qint64(0) << false << qint64(-1);
        QTest::newRow("non-numeric text") << QByteArray(R"("beaucoup")") << qint64(0) << false << qint64(0);
        QTest::newRow("text integer") << QByteArray(R"("17")") << qint64(17) << true << qint64(17);
        QTest::newRow("text real") << QByteArray(R"("3.5")") << qint64(0) << false << qint64(0);
        // The plain count cuts 3.9 down to 3. The same kind of value as a text, such as "3.5"
        // above, gives 0.
        QTest::newRow("real number") << QByteArray("3.9") << qint64(0) << false << qint64(3);
        QTest::newRow("null") << QByteArray("null") << qint64(0) << false << qint64(0);
        QTest::newRow("boolean") << QByteArray("true") << qint64(0) << false << qint64(0);
        // A reported zero must stay distinct from a missing count; both read as 0 and only the
        // flag differs.
        QTest::newRow("zero") << QByteArray("0") << qint64(0) << true << qint64(0);
    }

    void dashboardCounts()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, users);
        QFETCH(bool, reported);
        QFETCH(qint64, assetAccounts);
        // The value is spliced in as raw JSON, so rows that stand for a text carry their own
        // quotes.
        const QByteArray body = "{\"users_count\":" + value + ",\"asset_accounts_count\":" + value + "}";
        const DashboardPlatformStats stats = DashboardPlatformStats::fromJson(json(body.constData()));
        QCOMPARE(stats.usersCount(), users);
        QCOMPARE(stats.usersCountReported(), reported);
        QCOMPARE(stats.assetAccountsCount(), assetAccounts);
        // The body has no journal entries count, so nothing may claim that it was reported.
        QVERIFY(!stats.journalEntriesReported());
    }

    // Tier codes are matched without regard to case and mapped to a fixed set; an unknown or
    // missing code becomes basic. The name follows from the mapped code unless the service sends
    // its own.
    void dashboardTiers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("Premium") << QByteArray(R"({"account_tier_code":"PreMium"})") << "gold" << "Gold";
        // This alias leads to platinum, while premium and business lead to gold, so the mapping
        // can't be derived from the words.
        QTest::newRow("or is platinum") << QByteArray(R"({"account_tier_code":"or"})") << "platinum" << "Platinum";
        QTest::newRow("courant") << QByteArray(R"({"account_tier_code":"Courant"})") << "silver" << "Silver";
        // The display name is not always the code with a capital letter, so it needs its own table
        // entry.
        QTest::newRow("diamond") << QByteArray(R"({"account_tier_code":"diamond"})") << "diamond" << "Diamant";
        QTest::newRow("unknown") << QByteArray(R"({"account_tier_code":"bronze"})") << "basic" << "Basic";
        QTest::newRow("missing") << QByteArray("{}") << "basic" << "Basic";
        // The service's name replaces the display name only; the code is still mapped to gold.
        QTest::newRow("own name") << QByteArray(R"({"account_tier_code":"business","tier_name":"Pro"})") << "gold"
                                  << "Pro";
        QTest::newRow("empty name") << QByteArray(R"({"account_tier_code":"elite","tier_name":""})") << "elite"
                                    << "Elite";
    }

    void dashboardTiers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, name);
        const DashboardProfile profile = DashboardProfile::fromJson(json(body.constData()));
        QCOMPARE(profile.tierCode(), code);
        QCOMPARE(profile.tierName(), name);
    }

    void dashboardProfile()
    {
        const DashboardProfile profile = DashboardProfile::fromJson(json(
            R"({"zorvane_account_number":" 123-456789012345 ","is_verified":"TRUE","onboarding_step":"2","phone":243})"));
        // Outer spaces and the hyphen are removed, which leaves the 15 digits.
        QCOMPARE(profile.accountNumber(), text("123456789012345"));
        QVERIFY(profile.verified());
        QCOMPARE(profile.onboardingStep(), 2);
        QCOMPARE(profile.phone(), text("243"));
        QCOMPARE(profile.userType(), QStringLiteral("individual"));
        QCOMPARE(profile.kycStatus(), QStringLiteral("unstarted"));
        // The account number must be a text, although the phone above is accepted as a number.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 DashboardProfile::fromJson(json(R"({"zorvane_account_number":123456789012345})")));
        // The error passes through the snapshot, so a bad account number in the profile refuses
        // the entire dashboard and does not just drop the profile.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, DashboardSnapshot::fromJson(json(R"({"profile":{"zorvane_account_number":1}})")));
    }

    // Only a missing member means enabled by default. Once it is present, it must be true, a
    // nonzero number such as 1, or the text true in any case.
    void dashboardBalanceEnabled_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("missing") << QByteArray("{}") << true;
        // Null does not count as missing here, unlike in the balance amounts and lists.
        QTest::newRow("null") << QByteArray(R"({"is_enabled":null})") << false;
        QTest::newRow("text TRUE") << QByteArray(R"({"is_enabled":"TRUE"})") << true;
        QTest::newRow("number 1") << QByteArray(R"({"is_enabled":1})") << true;
        QTest::newRow("number 0") << QByteArray(R"({"is_enabled":0})") << false;
        QTest::newRow("text yes") << QByteArray(R"({"is_enabled":"yes"})") << false;
        QTest::newRow("false") << QByteArray(R"({"is_enabled":false})") << false;
    }

    void dashboardBalanceEnabled()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, enabled);
        QCOMPARE(DashboardBalance::fromJson(json(body.constData())).enabled(), enabled);
    }

    // Compares the two structure dashboards, which read much the same shape but differ in their
    // fallbacks, defaults and strictness.
    void structureDashboards()
    {
        const OrderedJson body = json(
            R"({"agency":{"name":"A"},"summary":{"total_transfers":4.9,"total_amount":"12.5","agency_fees":"x",)"
            R"("zorvane_fees":2,"pending_amount":null},"balances":[{"currency":"USD"}],)"
            R"("recent_transfers":[{"amount":"7","recipient_name":"Awa"}]})");
        // The body names its structure agency, and the cabine dashboard accepts that in place of
        // cabine.
        const CabineDashboard cabine = CabineDashboard::fromJson(body);
        QCOMPARE(cabine.structure().value(u"name").toString(), QStringLiteral("A"));
        // A fractional count is cut, not rounded, so 4.9 gives 4.
        QCOMPARE(cabine.summary().totalTransfers(), 4);
        QCOMPARE(cabine.summary().totalAmount(), 12.5);
        QCOMPARE(cabine.summary().fees(), 0.0);
        QCOMPARE(cabine.summary().platformFees(), 2.0);
        QCOMPARE(cabine.summary().pendingAmount(), 0.0);
        QCOMPARE(cabine.balances().size(), 1);
        QVERIFY(cabine.routes().isEmpty());
        QCOMPARE(cabine.recentTransfers().at(0).amount(), 7.0);
        // The default kind differs between the two: cash_operation here and agency_transfer for an
        // agency.
        QCOMPARE(cabine.recentTransfers().at(0).operationKind(), QStringLiteral("cash_operation"));
        QCOMPARE(cabine.recentTransfers().at(0).currency(), QStringLiteral("USD"));

        // The agency dashboard does not look at cabine, so the 5 neither fails nor fills the
        // structure.
        const AgencyDashboard agency = AgencyDashboard::fromJson(json(R"({"cabine":5,"recent_transfers":[{}]})"));
        QVERIFY(agency.structure().members().empty());
        QCOMPARE(agency.recentTransfers().at(0).operationKind(), QStringLiteral("agency_transfer"));

        // A null cabine_fees lets agency_fees supply the 3. The fallback goes one way only: the
        // agency summary below ignores cabine_fees.
        const CabineSummary fees = CabineSummary::fromJson(json(R"({"cabine_fees":null,"agency_fees":"3"})"));
        QCOMPARE(fees.fees(), 3.0);
        QCOMPARE(AgencySummary::fromJson(json(R"({"cabine_fees":5})")).fees(), 0.0);

        const CabineTransfer numeric = CabineTransfer::fromJson(json(R"({"recipient_name":5})"));
        QCOMPARE(numeric.recipientName(), QStringLiteral("5"));
        // The same number that the cabine transfer turns into text is refused by the agency
        // transfer.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, AgencyTransfer::fromJson(json(R"({"recipient_name":5})")));

        // An international transfer's detail is read leniently: a value of
        // another kind is left out, never a reason to refuse the dashboard.
        const AgencyTransfer detailed = AgencyTransfer::fromJson(
            json(R"({"reference":" 3F2A9C01 ","fee_amount":0.75,"destination_country":"BE","destination_city":"Bruxelles"})"));
        QCOMPARE(detailed.referenceText(), QStringLiteral("3F2A9C01"));
        // A fee sent as a number gives its digits as text, and a fee sent as text keeps its zeros.
        QCOMPARE(detailed.feeText(), QStringLiteral("0.75"));
        QCOMPARE(detailed.destinationCountryText(), QStringLiteral("BE"));
        QCOMPARE(detailed.destinationCityText(), QStringLiteral("Bruxelles"));
        QCOMPARE(AgencyTransfer::fromJson(json(R"({"fee_amount":"2.5000"})")).feeText(), QStringLiteral("2.5000"));
        // A numeric reference is left out, though a numeric fee is accepted. A city of spaces
        // counts as empty after trimming.
        const AgencyTransfer odd = AgencyTransfer::fromJson(
            json(R"({"reference":5,"fee_amount":{"v":1},"destination_country":[],"destination_city":" "})"));
        QVERIFY(odd.referenceText().isEmpty() && odd.feeText().isEmpty());
        QVERIFY(odd.destinationCountryText().isEmpty() && odd.destinationCityText().isEmpty());
    }

    // The expected outcome is given for each dashboard separately, as some shapes are refused by
    // only one of them.
    void structureDashboardShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cabineFails");
        QTest::addColumn<bool>("agencyFails");
        // Counts must be numbers here, while amounts in the same summary may be texts such as
        // "12.5".
        QTest::newRow("total transfers text") << QByteArray(R"({"summary":{"total_transfers":"4"}})") << true << true;
        QTest::newRow("summary list") << QByteArray(R"({"summary":[]})") << true << true;
        // Only the cabine dashboard reads this member, so only it can refuse it.
        QTest::newRow("cabine not an object") << QByteArray(R"({"cabine":"x"})") << true << false;
        QTest::newRow("balances object") << QByteArray(R"({"balances":{}})") << true << true;
        // A single bad element refuses the dashboard, whereas DashboardSnapshot skips such
        // elements.
        QTest::newRow("location not an object") << QByteArray(R"({"locations":[1]})") << true << true;
        // A numeric status is tolerated in a cabine transfer but not in an agency transfer.
        QTest::newRow("agency transfer number text") << QByteArray(R"({"recent_transfers":[{"status":3}]})") << false
                                                     << true;
        QTest::newRow("nulls are missing") << QByteArray(R"({"summary":null,"routes":null,"cabine":null})") << false
                                           << false;
    }

    void structureDashboardShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, cabineFails);
        QFETCH(bool, agencyFails);
        const OrderedJson value = json(body.constData());
        bool cabineThrew = false;
        bool agencyThrew = false;
        // The outcome varies by row, so the throw is recorded in a flag and compared later.
        // Another type of exception is not caught and so can't pass as a refusal.
        try {
            CabineDashboard::fromJson(value);
        } catch (const JsonFormatError &) {
            cabineThrew = true;
        }
        try {
            AgencyDashboard::fromJson(value);
        } catch (const JsonFormatError &) {
            agencyThrew = true;
        }
        QCOMPARE(cabineThrew, cabineFails);
        QCOMPARE(agencyThrew, agencyFails);
    }
};

// The class is defined in this source, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestServiceRecords)
#include "tst_service_records.moc"
