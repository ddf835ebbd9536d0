// The bill operations over real HTTP: reads, and the five actions with their
// PIN rule, idempotency keys and intent scope.

#include "money_fault_rows.h"
#include "wallet_operation_probe.h"

#include <QRegularExpression>

namespace {

const ExpectedHeaders billNone;
// Both values match those built by scope(), so they must change together. The account and the
// number also given to that scope have no expected header here.
const ExpectedHeaders scoped{{"x-zorvane-intent-actor", "actor-1"}, {"x-zorvane-intent-role", "biller_desk"}};

// Every accepted action in these tests uses this scope. Its actor is also the user whom
// moneyFaults signs in; an action scoped to someone other than the signed-in user is refused.
FinancialIntentScope scope()
{
    return FinancialIntentScope(QStringLiteral("actor-1"), QStringLiteral("biller_desk"), QStringLiteral("acc-x"), 3);
}

// Turns a coroutine operation into a plain callable that runs it to its end and demands a true
// "success" member, so any answer served to these rows has to contain one. The operation is
// captured by value because the callable outlives this function. The lambda must return void, as
// QVERIFY leaves it with a bare return.
ProbeCall billObject(std::function<QCoro::Task<OrderedJson>(OperationProbe &)> op)
{
    return [op](OperationProbe &p) {
        const OrderedJson answer = runTask(op(p));
        QVERIFY(answer.value(u"success").toBool());
    };
}

const QString pin = QStringLiteral("1234");

} // namespace

class TestWalletBillOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { sends_data(); }
    void moneyFaults()
    {
        QFETCH(ProbeCall, call);
        const ProbeCall row = call;
        // The scoped actions need a signed-in actor-1, so the helper is handed this step along
        // with the call.
        const auto signIn = [](HttpClient &http) {
            runTask(http.saveToken(probeJwt(QStringLiteral("actor-1")), QStringLiteral("actor-1")));
        };
        // The probe is built inside the callable, on whichever client the helper passes in. The
        // answer combines the members that the different operations of the table may read, so one
        // body serves all rows.
        checkMoneyFaults([row](HttpClient &http) {
            OperationProbe probe(http);
            row(probe);
        }, R"({"success":true,"data":{"id":"x"},"transactions":[],"platform_stats":{}})", signIn);
    }

    // Values are streamed in column order: call, method, path, query, body, headers. The explicit
    // QByteArray wrapping matters, since Qt Test checks each value's type against its column.
    void sends_data()
    {
        addProbeColumns();
        // The slash in the id p/1 has to be encoded as %2F, otherwise it would split the id into
        // two path segments. The action rows append their suffix to this path.
        const QByteArray payment = "/v1/services/bills/payments/p%2F1";
        QTest::newRow("billers") << billObject([](OperationProbe &p) { return p.billers(); })
                                 << QByteArray("GET") << QByteArray("/v1/services/billers") << QByteArray() << QByteArray("-") << billNone;
        // The space in "C 12" is expected as %20, not as a plus sign.
        QTest::newRow("billBalance") << billObject([](OperationProbe &p) {
            return p.billBalance(QStringLiteral("snel"), QStringLiteral("C 12"), QStringLiteral("2025-03"), QStringLiteral("CDF"));
        }) << QByteArray("GET") << QByteArray("/v1/services/bills/balance")
           << QByteArray("biller=snel&customer_reference=C%2012&bill_period=2025-03&currency=CDF") << QByteArray("-") << billNone;
        QTest::newRow("billPayments") << billObject([](OperationProbe &p) { return p.billPayments(); })
                                      << QByteArray("GET") << QByteArray("/v1/services/bills/payments") << QByteArray() << QByteArray("-") << billNone;
        // Passing true adds review_queue=1; the row above, with the default, expects no query at
        // all.
        QTest::newRow("billPayments review queue") << billObject([](OperationProbe &p) { return p.billPayments(true); })
                                                   << QByteArray("GET") << QByteArray("/v1/services/bills/payments")
                                                   << QByteArray("review_queue=1") << QByteArray("-") << billNone;
        QTest::newRow("billPayment encoded") << billObject([](OperationProbe &p) { return p.billPayment(QStringLiteral("p/1")); })
                                             << QByteArray("GET") << payment << QByteArray() << QByteArray("-") << billNone;
        // The surrounding spaces are removed before sending: "  k-1 " goes out as "k-1".
        QTest::newRow("claim trims key") << billObject([](OperationProbe &p) {
            return p.claimBillPayment(QStringLiteral("p/1"), QStringLiteral("  k-1 "), pin, scope());
        }) << QByteArray("POST") << payment + "/claim" << QByteArray()
           << QByteArray(R"({"idempotency_key":"k-1","pin":"1234"})") << scoped;
        // A false flag is left out of the body instead of being sent as false, while a null note
        // is still sent as an empty string.
        QTest::newRow("review without flag") << billObject([](OperationProbe &p) {
            return p.reviewBillSettlement(QStringLiteral("p/1"), QStringLiteral("approve"), QString(), false,
                                          QStringLiteral("k-2"), pin, scope());
        }) << QByteArray("POST") << payment + "/review" << QByteArray()
           << QByteArray(R"({"decision":"approve","note":"","idempotency_key":"k-2","pin":"1234"})") << scoped;
        // With the flag true, confirm_no_supplier_payment appears in the body, between the note
        // and the key.
        QTest::newRow("propose with flag") << billObject([](OperationProbe &p) {
            return p.proposeBillSettlement(QStringLiteral("p/1"), QStringLiteral("paid"), QStringLiteral("ev-1"),
                                           QStringLiteral("SR-1"), QStringLiteral("ok"), true, QStringLiteral("k-3"), pin, scope());
        }) << QByteArray("POST") << payment + "/propose" << QByteArray()
           << QByteArray(R"({"outcome":"paid","evidence_id":"ev-1","settlement_reference":"SR-1","note":"ok","confirm_no_supplier_payment":true,"idempotency_key":"k-3","pin":"1234"})")
           << scoped;
        QTest::newRow("reject") << billObject([](OperationProbe &p) {
            return p.rejectPendingBillPayment(QStringLiteral("p/1"), QStringLiteral("doublon"), QStringLiteral("k-4"), pin, scope());
        }) << QByteArray("POST") << payment + "/reject" << QByteArray()
           << QByteArray(R"({"reason":"doublon","idempotency_key":"k-4","pin":"1234"})") << scoped;
        // The caller gives neither reason nor key. The key is built from the payment id,
        // "bill-cancel-" followed by p/1, and keeps the raw slash because only the path is
        // encoded.
        QTest::newRow("cancel fixed key") << billObject([](OperationProbe &p) {
            return p.cancelBillPayment(QStringLiteral("p/1"), pin, scope());
        }) << QByteArray("POST") << payment + "/cancel" << QByteArray()
           << QByteArray(R"({"reason":"Annulation demandée depuis le suivi Zorvane.","idempotency_key":"bill-cancel-p/1","pin":"1234"})")
           << scoped;
    }
    void sends() { checkProbeRow(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { sends_data(); }
    void refusedInA2xx() { checkProbeRefusalInA2xx(); }

    void refusesPinBeforeSending_data()
    {
        // Each value breaks the rule of four digits in its own way: nothing at all, one digit too
        // many, or the right length with a letter in it.
        QTest::addColumn<QString>("pin");
        QTest::newRow("empty") << QString();
        QTest::newRow("five digits") << QStringLiteral("12345");
        QTest::newRow("letter") << QStringLiteral("12a4");
    }
    void refusesPinBeforeSending()
    {
        // This local variable hides the valid PIN of the same name declared at the top of the
        // file.
        QFETCH(QString, pin);
        ProbeFixture f;
        QVERIFY(f.ready);
        OperationProbe probe(f.http);
        // Runs a cancel first and a claim second, so that both an action with a derived key and
        // one with a caller's key are covered. The claim's empty key is no reason for refusal, as
        // keysOfRepeatedActions shows.
        for (int action = 0; action < 2; ++action) {
            try {
                if (action == 0)
                    runTask(probe.cancelBillPayment(QStringLiteral("p1"), pin, scope()));
                else
                    runTask(probe.claimBillPayment(QStringLiteral("p1"), QString(), pin, scope()));
                QFAIL("an action with a malformed PIN was accepted");
            } catch (const WalletException &e) {
                QCOMPARE(e.message(), QStringLiteral("Un PIN de quatre chiffres est requis."));
                QCOMPARE(e.errorCode(), std::optional<QString>(QStringLiteral("pin_required")));
                // There is no HTTP status because the exception is raised locally, without any
                // answer from the service.
                QVERIFY(!e.statusCode().has_value());
            }
        }
        // Counted after both actions, this proves that neither of them reached the network.
        QCOMPARE(f.service.requests().size(), 0);
    }

    void keysOfRepeatedActions()
    {
        ProbeFixture f;
        QVERIFY(f.ready);
        OperationProbe probe(f.http);
        // A key of spaces only and a null key both count as no key, and the operation then
        // generates one.
        runTask(probe.claimBillPayment(QStringLiteral("p1"), QStringLiteral("   "), pin, scope()));
        runTask(probe.claimBillPayment(QStringLiteral("p1"), QString(), pin, scope()));
        runTask(probe.cancelBillPayment(QStringLiteral("p1"), pin, scope()));
        runTask(probe.cancelBillPayment(QStringLiteral("p1"), pin, scope()));
        const auto &r = f.service.requests();
        QCOMPARE(r.size(), 4);
        // Matches a whole lowercase version 4 UUID without braces: the third group starts with the
        // version digit 4, the fourth with a variant digit among 8, 9, a and b.
        static const QRegularExpression v4(QRegularExpression::anchoredPattern(
            QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
        const QString first = r[0].json().value(QStringLiteral("idempotency_key")).toString();
        const QString second = r[1].json().value(QStringLiteral("idempotency_key")).toString();
        QVERIFY2(v4.match(first).hasMatch(), qPrintable(first));
        QVERIFY2(v4.match(second).hasMatch(), qPrintable(second));
        // Two claims without a key are two separate intents, so they must not share a generated
        // one.
        QVERIFY(first != second);
        // Cancelling the same payment twice sends the same key, because it depends on the payment
        // id alone.
        QCOMPARE(r[2].json().value(QStringLiteral("idempotency_key")), r[3].json().value(QStringLiteral("idempotency_key")));
    }

    void actionRefusedForAnotherSignedInUser()
    {
        ProbeFixture f;
        QVERIFY(f.ready);
        OperationProbe probe(f.http);
        // The PIN passed below is well formed, so the refusal comes from the scope's actor and not
        // from the PIN rule. It also happens before anything is sent.
        const FinancialIntentScope other(QStringLiteral("actor-2"), QStringLiteral("payer"));
        QVERIFY_THROWS_EXCEPTION(WalletException, runTask(probe.cancelBillPayment(QStringLiteral("p1"), pin, other)));
        QCOMPARE(f.service.requests().size(), 0);
    }
};

// Runs the tests under a QCoreApplication, which provides the event loop for the network without
// needing a display.
QTEST_GUILESS_MAIN(TestWalletBillOperations)
#include "tst_wallet_bill_operations.moc"
