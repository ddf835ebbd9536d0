// A cash withdrawal against the real sandbox program through the app's own
// withdrawal data source, the wallet and financial-intent holders and the
// cash ticket service: the cash points offered and a scanned point
// resolved, a quote read as the withdraw page reads it, the confirmation
// under its key whose answer is lost after the service made the ticket,
// the same key sent again, the ticket read, listed and cancelled. Any
// shape the client reads differently from what the sandbox answers fails
// here.

#include "sandbox/dropping_proxy.h"
#include "sandbox/sandbox_holders.h"
#include "sandbox/sandbox_process.h"

#include "personal/withdrawal/withdrawal_data_source.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/wallet_exception.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

const QString cabineId = QStringLiteral("5a1c0d2e-0005-4a00-8000-000000000005");
const QString bankBranchId = QStringLiteral("7b2e0000-0006-4a00-9000-000000000006");

OrderedJson firstOf(const OrderedJson &list)
{
    return list.isArray() && !list.elements().empty() ? list.elements().front() : OrderedJson();
}

} // namespace

class TestSandboxWithdrawals : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase()
    {
        // Every operation on the console: a replayed answer is counted there.
        QVERIFY2(sandbox_.start({QStringLiteral("--verbose")}), qPrintable(sandbox_.lines().join(u'\n')));
    }

    void pointsAreOfferedAndAScannedPointResolves_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("qr");
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("expectedId");
        QTest::newRow("cash point") << "cabine" << QStringLiteral("ZORVANE:CABINE:") + cabineId << "agency_id" << cabineId;
        QTest::newRow("bank desk") << "bank" << QStringLiteral("ZORVANE:BANK_BRANCH:") + bankBranchId << "branch_id"
                                   << bankBranchId;
    }

    void pointsAreOfferedAndAScannedPointResolves()
    {
        QFETCH(QString, channel);
        QFETCH(QString, qr);
        QFETCH(QString, idKey);
        QFETCH(QString, expectedId);
        SandboxHolders app(sandbox_.baseUrl());
        QVERIFY(app.signIn(amani));
        ApiWithdrawalDataSource source(app.holders(), false);

        const OrderedJson options = runTask(source.destinations(QStringLiteral("USD")));
        const OrderedJson cabine = firstOf(options.value(u"cabines"));
        QCOMPARE(Withdrawal::field(cabine, u"agency_id"), cabineId);
        QCOMPARE(Withdrawal::field(cabine, u"agency_name"), QStringLiteral("Cabine Matonge"));
        QVERIFY(Withdrawal::flag(cabine, u"ready"));
        const OrderedJson bank = firstOf(options.value(u"banks"));
        QVERIFY(Withdrawal::flag(bank, u"ready"));
        QVERIFY(Withdrawal::flag(firstOf(bank.value(u"branches")), u"ready"));

        const OrderedJson destination = runTask(source.resolveDestination(channel, QStringLiteral("USD"), qr));
        QCOMPARE(Withdrawal::field(destination, idKey), expectedId);

        // The resolved point is quoted as the withdraw page selects it.
        const bool bankDesk = channel == u"bank";
        const auto optional = [&](QStringView key) {
            const QString value = Withdrawal::field(destination, key);
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        };
        source.selectDestination(optional(u"agency_id"), optional(u"bank_id"), optional(u"branch_id"), channel);
        const OrderedJson quote = Withdrawal::member(runTask(source.quote(QStringLiteral("20.0000"), QStringLiteral("USD"))), u"quote");
        QCOMPARE(Withdrawal::field(quote, u"channel"), channel);
        QCOMPARE(Withdrawal::field(quote, u"total_debited"), QStringLiteral("20.3000"));
        QCOMPARE(Withdrawal::amountRows(quote).at(3).label,
                 bankDesk ? QStringLiteral("Part de la banque payeuse") : QStringLiteral("Commission de la cabine"));

        // A QR of no point is refused with the client's own text.
        try {
            runTask(source.resolveDestination(channel, QStringLiteral("USD"), QStringLiteral("ZORVANE:CABINE:inconnu")));
            QFAIL("an unknown point was accepted");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), QStringLiteral("Ce QR ne correspond à aucun point de retrait."));
        }
    }

    void aLostConfirmationEndsInOneTicketThatCanBeCancelled()
    {
        DroppingProxy proxy(sandbox_.port());
        QVERIFY(proxy.start());
        SandboxHolders app(proxy.baseUrl());
        QVERIFY(app.signIn(bintou));
        const QString before = app.client.exactBalance(QStringLiteral("USD"));
        QCOMPARE(before, QStringLiteral("300.0000"));
        ApiWithdrawalDataSource source(app.holders(), false);
        QVERIFY(runTask(source.requiresPin()));

        // The quote, as the withdraw page checks it.
        source.selectDestination(cabineId, std::nullopt, std::nullopt, QStringLiteral("cabine"));
        const Withdrawal::AmountCheck typed = Withdrawal::checkAmount(QStringLiteral("12,50"), QStringLiteral("USD"));
        QVERIFY(typed.amount);
        const OrderedJson reply = runTask(source.quote(*typed.amount, QStringLiteral("USD")));
        const OrderedJson quote = Withdrawal::member(reply, u"quote");
        QCOMPARE(Withdrawal::field(quote, u"amount"), QStringLiteral("12.5000"));
        QCOMPARE(Withdrawal::field(quote, u"fee_amount"), QStringLiteral("0.1900"));
        QCOMPARE(Withdrawal::field(quote, u"total_debited"), QStringLiteral("12.6900"));
        QVERIFY(Withdrawal::instant(quote.value(u"expires_at")) > QDateTime::currentDateTimeUtc());
        const QString quoteId = Withdrawal::field(quote, u"quote_id");

        // The answer of the confirmation is lost once the ticket exists:
        // the client asks the service by the key and gets the ticket.
        const QString key = runTask(source.confirmationKey(quoteId));
        proxy.dropAnswerOnce("POST /zorvane/api/v1/withdrawals/tickets ");
        const OrderedJson confirmed = runTask(source.confirm(quoteId, key, pin));
        QCOMPARE(proxy.dropped(), 1);
        const OrderedJson ticket = Withdrawal::member(confirmed, u"ticket");
        const QString ticketId = Withdrawal::field(ticket, u"ticket_id");
        QVERIFY(!ticketId.isEmpty());
        QCOMPARE(app.client.exactBalance(QStringLiteral("USD")), QStringLiteral("287.3100"));

        // The intent the client journaled, sent again under its key: the
        // same ticket, never a second one, nothing debited again.
        std::optional<FinancialIntent> recorded;
        for (const FinancialIntent &intent : runTask(app.journal->activeForActor(bintou.id)))
            recorded = intent.key() == key ? std::optional(intent) : recorded;
        for (const FinancialIntent &intent : runTask(app.journal->archivedForActor(bintou.id)).intents)
            recorded = intent.key() == key ? std::optional(intent) : recorded;
        QVERIFY(recorded);
        const OrderedJson resent = runTask(app.client.wallet.submitFinancialIntent(*recorded, pin));
        const OrderedJson replayed = Withdrawal::member(resent.value(u"_client_intent_raw_response"), u"ticket");
        QCOMPARE(Withdrawal::field(replayed, u"ticket_id"), ticketId);
        QCOMPARE(sandbox_.lines().filter(QStringLiteral("réponse rejouée")).size(), 1);
        QCOMPARE(app.client.exactBalance(QStringLiteral("USD")), QStringLiteral("287.3100"));
        const QString code = Withdrawal::field(ticket, u"ticket_code");
        QCOMPARE(sandbox_.lines().filter(code).size(), 1);

        // Read back as the ticket page shows it.
        const OrderedJson read = runTask(source.ticket(ticketId));
        const OrderedJson shown = Withdrawal::member(read, u"ticket");
        QVERIFY(Withdrawal::ticketUsable(shown, QDateTime::currentDateTimeUtc()));
        QCOMPARE(Withdrawal::statusLabel(shown), QStringLiteral("Prêt à présenter"));
        QCOMPARE(Withdrawal::field(shown, u"source_account_id"), app.client.accountId);
        QCOMPARE(Withdrawal::field(shown, u"qr_string"), QStringLiteral("ZORVANE:WITHDRAWAL:") + code);
        QVERIFY(Withdrawal::flag(shown, u"can_cancel"));
        QCOMPARE(Withdrawal::amountRows(shown).last().value, Withdrawal::amountRows(quote).last().value);

        // Listed once among the active tickets, then cancelled with the PIN.
        const OrderedJson active = runTask(source.tickets(QStringLiteral("active"), 0));
        QCOMPARE(Withdrawal::field(active, u"total"), QStringLiteral("1"));
        QCOMPARE(Withdrawal::field(firstOf(active.value(u"tickets")), u"ticket_id"), ticketId);
        const OrderedJson cancelled = Withdrawal::member(runTask(source.cancel(ticketId, pin)), u"ticket");
        QCOMPARE(Withdrawal::statusLabel(cancelled), QStringLiteral("Annulé"));
        QCOMPARE(Withdrawal::field(cancelled, u"funds_status"), QStringLiteral("released"));
        QVERIFY(!Withdrawal::ticketUsable(cancelled, QDateTime::currentDateTimeUtc()));
        QCOMPARE(app.client.exactBalance(QStringLiteral("USD")), before);
        QCOMPARE(Withdrawal::field(runTask(source.tickets(QStringLiteral("active"), 0)), u"total"), QStringLiteral("0"));
        const OrderedJson finalized = runTask(source.tickets(QStringLiteral("finalized"), 0));
        QCOMPARE(Withdrawal::field(firstOf(finalized.value(u"tickets")), u"ticket_id"), ticketId);

        // A cancelled ticket stays cancelled.
        try {
            runTask(source.cancel(ticketId, pin));
            QFAIL("a cancelled ticket was cancelled again");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), QStringLiteral("Ce ticket ne peut plus être annulé."));
        }
        QCOMPARE(app.client.exactBalance(QStringLiteral("USD")), before);
    }
};

QTEST_GUILESS_MAIN(TestSandboxWithdrawals)
#include "tst_sandbox_withdrawals.moc"
