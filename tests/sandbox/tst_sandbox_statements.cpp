// Paid account statements against the real sandbox program through the
// app's statement service and its strict readers: the history of an
// account, quotes priced by the tier that covers the period, a purchase
// refused for a wrong PIN, bought under its remembered key with the answer
// lost and the same key sent again (the fee debited once), the period then
// answered as already issued, and the PDF accepted by the client's check.

#include "sandbox/dropping_proxy.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/core/wallet_exception.h"
#include "personal/statements/account_statement_service.h"

#include <QTimeZone>
#include <QTest>

namespace {

using namespace sandbox_demo;

QDate kinshasaToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(3600)).date();
}

StatementPeriod lastDays(const QString &currency, int days)
{
    const QDate today = kinshasaToday();
    return {currency, today.addDays(-days).toString(Qt::ISODate), today.toString(Qt::ISODate)};
}

} // namespace

class TestSandboxStatements : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
    }

    void quotesArePricedByTheTierThatCoversThePeriod_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("total");
        QTest::newRow("a month in dollars") << "USD" << 30 << "silver" << "2.0000";
        QTest::newRow("eighteen months in dollars") << "USD" << 548 << "gold" << "3.5000";
        QTest::newRow("eighteen months in francs") << "CDF" << 548 << "gold" << "9975.0000";
        QTest::newRow("nine years in francs") << "CDF" << 9 * 365 << "diamond" << "22800.0000";
    }

    void quotesArePricedByTheTierThatCoversThePeriod()
    {
        QFETCH(QString, currency);
        QFETCH(int, days);
        QFETCH(QString, tier);
        QFETCH(QString, total);
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(bintou);
        client.bindMoneyContext();
        AccountStatementService service(client.http, &client.secure);
        const StatementScope scope{bintou.id, client.accountId};

        const StatementPeriod period = lastDays(currency, days);
        const StatementQuote quote = runTask(service.quote(scope, period));
        QVERIFY(!quote.issued);
        QVERIFY(quote.terms);
        QVERIFY(quote.terms->period == period);
        QCOMPARE(quote.terms->feeCurrency, currency);
        QCOMPARE(quote.terms->totalDebited, total);
        QVERIFY(quote.terms->expiresAt > QDateTime::currentDateTimeUtc());
        QCOMPARE(quote.terms->pricing->accountTierCode, QStringLiteral("silver"));
        QCOMPARE(quote.terms->pricing->pricingTierCode, tier);
        QCOMPARE(quote.terms->pricing->longerPeriod(), tier != u"silver");
    }

    void aStatementIsBoughtOnceUnderItsKeyAndItsPdfDownloads()
    {
        DroppingProxy proxy(sandbox_.port());
        QVERIFY(proxy.start());
        SandboxClient client(proxy.baseUrl());
        client.signIn(amani);
        client.bindMoneyContext();
        AccountStatementService service(client.http, &client.secure);
        const StatementScope scope{amani.id, client.accountId};
        const StatementPeriod period = lastDays(QStringLiteral("USD"), 30);

        const StatementHistory empty = runTask(service.history(scope, QStringLiteral("USD"), std::nullopt, 0));
        QVERIFY(empty.statements.isEmpty());
        QVERIFY(empty.available && empty.canIssue);
        QVERIFY(!empty.nextOffset);
        QCOMPARE(empty.pricing->pricingMonthLimit, 12);

        const StatementQuote quote = runTask(service.quote(scope, period));
        QVERIFY(quote.terms);
        const PendingStatement pending = runTask(service.remember(scope, *quote.terms));

        // A wrong PIN is refused and leaves the key free.
        try {
            runTask(service.confirm(scope, pending, QStringLiteral("0000")));
            QFAIL("a wrong PIN bought a statement");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), QStringLiteral("PIN de transaction incorrect."));
            QVERIFY(error.hasErrorCode(u"transaction_pin_invalid"));
        }
        QCOMPARE(client.exactBalance(QStringLiteral("USD")), QStringLiteral("1250.0000"));

        // The answer is lost after the purchase; the remembered key goes again.
        proxy.dropAnswerOnce("/statements/confirm ");
        bool lost = false;
        try {
            runTask(service.confirm(scope, pending, pin));
        } catch (const WalletException &) {
            lost = true;
        }
        QVERIFY(lost);
        QCOMPARE(proxy.dropped(), 1);
        const std::optional<PendingStatement> kept = runTask(service.pending(scope));
        QVERIFY(kept);
        QCOMPARE(kept->key, pending.key);
        const AccountStatement issued = runTask(service.confirm(scope, *kept, pin));
        runTask(service.forget(scope, *kept));
        QVERIFY(issued.period == period);
        QCOMPARE(issued.feeAmount, QStringLiteral("2.0000"));
        QCOMPARE(client.exactBalance(QStringLiteral("USD")), QStringLiteral("1248.0000"));
        QVERIFY(issued.entryCount >= 3); // the seeded history of the last days

        // Listed once, found by its exact period, and the period is now
        // answered as already issued instead of quoted again.
        const StatementHistory listed = runTask(service.history(scope, QStringLiteral("USD"), std::nullopt, 0));
        QCOMPARE(listed.statements.size(), 1);
        QVERIFY(listed.statements.first() == issued);
        const StatementHistory exact = runTask(service.history(scope, QStringLiteral("USD"), period, 0));
        QCOMPARE(exact.statements.size(), 1);
        QVERIFY(runTask(service.history(scope, QStringLiteral("CDF"), std::nullopt, 0)).statements.isEmpty());
        const StatementQuote again = runTask(service.quote(scope, period));
        QVERIFY(!again.terms);
        QVERIFY(again.issued == std::optional(issued));

        // The spent quote cannot buy a second statement under a new key.
        PendingStatement other = pending;
        other.key = QStringLiteral("statement-") + QString(32, u'b');
        try {
            runTask(service.confirm(scope, other, pin));
            QFAIL("a spent quote bought again");
        } catch (const WalletException &error) {
            QVERIFY(error.hasErrorCode(u"quote_expired"));
        }
        QCOMPARE(client.exactBalance(QStringLiteral("USD")), QStringLiteral("1248.0000"));

        // The PDF passes the client's check and lists the period.
        const QByteArray pdf = runTask(service.download(scope, issued));
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        const QString from = QDate::fromString(period.from, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
        QVERIFY(pdf.contains(QStringLiteral("du %1 au").arg(from).toLatin1()));
        QVERIFY(pdf.contains(QStringLiteral("Opérations : %1").arg(issued.entryCount).toLatin1()));
    }
};

QTEST_GUILESS_MAIN(TestSandboxStatements)
#include "tst_sandbox_statements.moc"
