// Contacts, merchants, escrow, group purchases, mobile money and draws over
// real HTTP: what each operation sends, and that its answer is read.

#include "money_fault_rows.h"
#include "wallet_operation_probe.h"

namespace {

// Empty header expectation that ends each row of sends_data, so no row there asks for a header of
// its own.
const ExpectedHeaders contactNone;

// Turns an operation that returns a task into a ProbeCall: the task is run to its end and the
// answer must be a JSON object. What the request looked like is left to the other columns of the
// row, so a row built this way checks nothing about the fields of its answer.
ProbeCall contactObject(std::function<QCoro::Task<OrderedJson>(OperationProbe &)> op)
{
    // The operation is captured by copy because the call is stored in the test table and runs long
    // after the row's own temporary is gone.
    return [op](OperationProbe &p) {
        const OrderedJson answer = runTask(op(p));
        // QVERIFY returns from this lambda only. A failure is recorded, but the code that invoked
        // the call carries on after it.
        QVERIFY(answer.isObject());
    };
}

// Parses a literal and dereferences the result without a check, so the text passed in has to be
// well-formed JSON.
OrderedJson body(const char *json)
{
    return *OrderedJson::parse(QByteArray(json));
}

// Four digits, the form the PIN check accepts. The refusals table shows the opposite case, where
// "12a4" is turned down before anything is sent.
const QString contactPin = QStringLiteral("1234");
// Has to stay equal to the user that signIn stores in moneyFaults. Operations that take an actor
// compare it with the session, and a different one, such as "actor-2" in the refusals table, stops
// the call before any request.
const QString actor = QStringLiteral("actor-1");

} // namespace

// Most of the tests share one table, sends_data, and differ only in how the service behaves: a
// normal answer, a money fault, or a refusal inside a 2xx. A row added there therefore runs under
// all three. The refusals table stands apart because its calls must throw.
class TestWalletContactOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { sends_data(); }
    // Reads only the call column of the shared row. The expected method, path and body are not
    // fetched here, since this test is about how the call ends and not about the shape of its
    // request.
    void moneyFaults()
    {
        QFETCH(ProbeCall, call);
        const ProbeCall row = call;
        // Takes the client as a parameter, so the same sign-in can be applied to whichever client
        // the fault check uses. The token and the saved user id name the same actor, which the
        // rows that pass an actor depend on.
        const auto signIn = [](HttpClient &http) {
            runTask(http.saveToken(probeJwt(QStringLiteral("actor-1")), QStringLiteral("actor-1")));
        };
        // A fresh probe is built around the client received on each run, so no probe state passes
        // from one run to the next. The answer given here must suit each row it is used for: its
        // data.id of "x" is what the directory listing row compares against.
        checkMoneyFaults([row](HttpClient &http) {
            OperationProbe probe(http);
            row(probe);
        }, R"({"success":true,"data":{"id":"x"},"transactions":[],"platform_stats":{}})", signIn);
    }

    // Each row gives the call, then method, path, query, body and headers, in the order of the
    // columns. In the body column "-" stands for a request without a body, while "{}" is a body
    // that is an empty object; the two are different expectations.
    void sends_data()
    {
        addProbeColumns();
        // Typed as QByteArray on purpose: Qt Test stores a bare string literal streamed into a row
        // as a QString, which would not match a QByteArray column.
        const QByteArray G = "GET", P = "POST", U = "PUT", D = "DELETE", noQ;
        // Without a search text the whole query disappears; no empty "search=" is sent.
        QTest::newRow("listContacts empty search") << contactObject([](OperationProbe &p) { return p.listContacts(); }) << G << QByteArray("/v1/contacts") << noQ << QByteArray("-") << contactNone;
        // The blank in "awa b" becomes %20, not a plus sign.
        QTest::newRow("listContacts search") << contactObject([](OperationProbe &p) { return p.listContacts(QStringLiteral("awa b")); }) << G << QByteArray("/v1/contacts") << QByteArray("search=awa%20b") << QByteArray("-") << contactNone;
        QTest::newRow("listContactRequests") << contactObject([](OperationProbe &p) { return p.listContactRequests(); }) << G << QByteArray("/v1/contacts/requests") << noQ << QByteArray("-") << contactNone;
        // The keys are given as z then a and expected in that same order, so this row fails if the
        // body is ever sorted or rebuilt on its way out.
        QTest::newRow("createContact caller's body") << contactObject([](OperationProbe &p) { return p.createContact(body(R"({"z":1,"a":"x"})")); }) << P << QByteArray("/v1/contacts") << noQ << QByteArray(R"({"z":1,"a":"x"})") << contactNone;
        // An id is encoded as one path segment: in "../c?1" the slash becomes %2F and the question
        // mark %3F, giving "..%2Fc%3F1". Left raw, the slash would change the path and the
        // question mark would start a query.
        QTest::newRow("deleteContact") << contactObject([](OperationProbe &p) { return p.deleteContact(QStringLiteral("../c?1")); }) << D << QByteArray("/v1/contacts/..%2Fc%3F1") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("updateContactFavorite") << contactObject([](OperationProbe &p) { return p.updateContactFavorite(QStringLiteral("c1"), true); }) << U << QByteArray("/v1/contacts/favorite") << noQ << QByteArray(R"({"contact_id":"c1","is_favorite":true})") << contactNone;
        // The decision travels in the last path segment, false giving "reject" and true "accept",
        // and there is no body. The actor appears nowhere in the request; it only serves the check
        // made on the client.
        QTest::newRow("decideContactRequest reject") << contactObject([](OperationProbe &p) { return p.decideContactRequest(false, actor, QStringLiteral("r 1")); }) << P << QByteArray("/v1/contacts/requests/r%201/reject") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("decideContactRequest accept") << contactObject([](OperationProbe &p) { return p.decideContactRequest(true, actor, QStringLiteral("r1")); }) << P << QByteArray("/v1/contacts/requests/r1/accept") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("createContactInvite") << contactObject([](OperationProbe &p) { return p.createContactInvite(actor); }) << P << QByteArray("/v1/contacts/invites") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("previewContactInvite") << contactObject([](OperationProbe &p) { return p.previewContactInvite(QStringLiteral("AB12"), actor); }) << P << QByteArray("/v1/contacts/invites/preview") << noQ << QByteArray(R"({"code":"AB12"})") << contactNone;
        QTest::newRow("redeemContactInvite") << contactObject([](OperationProbe &p) { return p.redeemContactInvite(QStringLiteral("AB12"), actor); }) << P << QByteArray("/v1/contacts/invites/redeem") << noQ << QByteArray(R"({"code":"AB12"})") << contactNone;
        QTest::newRow("merchantPaymentCheckout") << contactObject([](OperationProbe &p) { return p.merchantPaymentCheckout(QStringLiteral("m/1")); }) << G << QByteArray("/v1/merchant/payment/m%2F1/checkout") << noQ << QByteArray("-") << contactNone;
        // One PIN argument is written under two keys, "pin" and "transaction_pin". Other
        // operations in this table use just one of them, so the names cannot be swapped between
        // rows.
        QTest::newRow("payMerchantPayment pin twice") << contactObject([](OperationProbe &p) { return p.payMerchantPayment(QStringLiteral("m1"), contactPin); }) << P << QByteArray("/v1/merchant/payment/m1/pay") << noQ << QByteArray(R"({"pin":"1234","transaction_pin":"1234"})") << contactNone;
        // An empty PIN removes both keys but still leaves an object as the body.
        QTest::newRow("payMerchantPayment no pin") << contactObject([](OperationProbe &p) { return p.payMerchantPayment(QStringLiteral("m1"), QString()); }) << P << QByteArray("/v1/merchant/payment/m1/pay") << noQ << QByteArray("{}") << contactNone;
        // Only the status is passed by the caller; limit=60 and offset=0 are added by the
        // operation.
        QTest::newRow("merchantPayments") << contactObject([](OperationProbe &p) { return p.merchantPayments(QStringLiteral("paid")); }) << G << QByteArray("/v1/merchant/payments") << QByteArray("limit=60&offset=0&status=paid") << QByteArray("-") << contactNone;
        // The amount is passed as text and written as a bare JSON number with its digits intact:
        // "12.50" stays 12.50, where a trip through a double would give 12.5. The blank third
        // argument leaves no key at all, and " F-1 " is trimmed to "F-1".
        QTest::newRow("createMerchantPaymentRequest") << contactObject([](OperationProbe &p) { return p.createMerchantPaymentRequest(QStringLiteral("12.50"), QStringLiteral("USD"), QStringLiteral("   "), QStringLiteral(" F-1 "), contactPin); }) << P << QByteArray("/v1/merchant/payment-request") << noQ << QByteArray(R"({"amount":12.50,"currency":"USD","reference":"F-1","pin":"1234"})") << contactNone;
        QTest::newRow("listMerchantApiKeys") << contactObject([](OperationProbe &p) { return p.listMerchantApiKeys(); }) << G << QByteArray("/v1/merchant-portal/api-keys") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("merchantPortalSettings") << contactObject([](OperationProbe &p) { return p.merchantPortalSettings(); }) << G << QByteArray("/v1/merchant-portal/settings") << noQ << QByteArray("-") << contactNone;
        // A blank expiry is left out, but an empty scope list is still sent as [].
        QTest::newRow("createMerchantApiKey blank expiry") << contactObject([](OperationProbe &p) { return p.createMerchantApiKey(QStringLiteral("k"), QStringLiteral("live"), {}, QStringLiteral("  ")); }) << P << QByteArray("/v1/merchant-portal/api-keys") << noQ << QByteArray(R"({"name":"k","environment":"live","scopes":[]})") << contactNone;
        QTest::newRow("revokeMerchantApiKey") << contactObject([](OperationProbe &p) { return p.revokeMerchantApiKey(QStringLiteral("k/1")); }) << D << QByteArray("/v1/merchant-portal/api-keys/k%2F1") << noQ << QByteArray("-") << contactNone;
        // The URL goes out with its surrounding blanks, unlike the trimmed reference of the
        // payment request, while a secret made of blanks is dropped from the body.
        QTest::newRow("updateMerchantWebhook blank secret") << contactObject([](OperationProbe &p) { return p.updateMerchantWebhook(QStringLiteral(" https://h/x "), QStringLiteral(" ")); }) << U << QByteArray("/v1/merchant-portal/webhook") << noQ << QByteArray("{\"webhook_url\":\" https://h/x \"}") << contactNone;
        QTest::newRow("listEscrows") << contactObject([](OperationProbe &p) { return p.listEscrows(); }) << G << QByteArray("/v1/escrow") << noQ << QByteArray("-") << contactNone;
        // The empty fifth argument leaves no key in the body, and the PIN is sent as
        // "transaction_pin" alone.
        QTest::newRow("createEscrow") << contactObject([](OperationProbe &p) { return p.createEscrow(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("100"), QStringLiteral("CDF"), QString(), contactPin); }) << P << QByteArray("/v1/escrow/create") << noQ << QByteArray(R"({"title":"t","beneficiary":"b","amount":100,"currency":"CDF","transaction_pin":"1234"})") << contactNone;
        QTest::newRow("disputeEscrow") << contactObject([](OperationProbe &p) { return p.disputeEscrow(QStringLiteral("e1"), QStringLiteral("retard")); }) << P << QByteArray("/v1/escrow/dispute") << noQ << QByteArray(R"({"escrow_id":"e1","reason":"retard"})") << contactNone;
        QTest::newRow("cancelEscrow") << contactObject([](OperationProbe &p) { return p.cancelEscrow(QStringLiteral("e1")); }) << P << QByteArray("/v1/escrow/cancel") << noQ << QByteArray(R"({"escrow_id":"e1"})") << contactNone;
        QTest::newRow("confirmEscrowDelivery") << contactObject([](OperationProbe &p) { return p.confirmEscrowDelivery(QStringLiteral("e1"), contactPin); }) << P << QByteArray("/v1/escrow/confirm-delivery") << noQ << QByteArray(R"({"escrow_id":"e1","transaction_pin":"1234"})") << contactNone;
        QTest::newRow("confirmEscrowReceipt") << contactObject([](OperationProbe &p) { return p.confirmEscrowReceipt(QStringLiteral("e1"), contactPin); }) << P << QByteArray("/v1/escrow/confirm-receipt") << noQ << QByteArray(R"({"escrow_id":"e1","transaction_pin":"1234"})") << contactNone;
        QTest::newRow("listGroupPurchases") << contactObject([](OperationProbe &p) { return p.listGroupPurchases(); }) << G << QByteArray("/v1/group-purchases") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("groupPurchaseDetail") << contactObject([](OperationProbe &p) { return p.groupPurchaseDetail(QStringLiteral("g 1")); }) << G << QByteArray("/v1/group-purchases/g%201") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("createGroupPurchase") << contactObject([](OperationProbe &p) { return p.createGroupPurchase(body(R"({"title":"riz"})")); }) << P << QByteArray("/v1/group-purchases/create") << noQ << QByteArray(R"({"title":"riz"})") << contactNone;
        // Amount and quantity both arrive as text and leave as numbers, in this key order. The
        // next row omits the last two arguments, and their keys vanish with them.
        QTest::newRow("contributeGroupPurchase quantity") << contactObject([](OperationProbe &p) { return p.contributeGroupPurchase(QStringLiteral("g1"), QStringLiteral("7.5"), QStringLiteral("2.5"), contactPin); }) << P << QByteArray("/v1/group-purchases/contribute") << noQ << QByteArray(R"({"campaign_id":"g1","amount":7.5,"quantity_requested":2.5,"transaction_pin":"1234"})") << contactNone;
        QTest::newRow("contributeGroupPurchase no quantity") << contactObject([](OperationProbe &p) { return p.contributeGroupPurchase(QStringLiteral("g1"), QStringLiteral("7.5")); }) << P << QByteArray("/v1/group-purchases/contribute") << noQ << QByteArray(R"({"campaign_id":"g1","amount":7.5})") << contactNone;
        QTest::newRow("orderGroupPurchase") << contactObject([](OperationProbe &p) { return p.orderGroupPurchase(QStringLiteral("g1")); }) << P << QByteArray("/v1/group-purchases/order") << noQ << QByteArray(R"({"campaign_id":"g1"})") << contactNone;
        QTest::newRow("completeGroupPurchase") << contactObject([](OperationProbe &p) { return p.completeGroupPurchase(QStringLiteral("g1")); }) << P << QByteArray("/v1/group-purchases/complete") << noQ << QByteArray(R"({"campaign_id":"g1"})") << contactNone;
        QTest::newRow("cancelGroupPurchase") << contactObject([](OperationProbe &p) { return p.cancelGroupPurchase(QStringLiteral("g1"), contactPin); }) << P << QByteArray("/v1/group-purchases/cancel") << noQ << QByteArray(R"({"campaign_id":"g1","transaction_pin":"1234"})") << contactNone;
        // Written without contactObject because the answer itself matters here: "id" is read at
        // the top level of the result, so the operation must hand back the inner "data" object and
        // not the whole envelope.
        QTest::newRow("setGroupPurchaseDirectoryListing") << ProbeCall([](OperationProbe &p) {
            const OrderedJson data = runTask(p.setGroupPurchaseDirectoryListing(actor, QStringLiteral("g/1"), true));
            QCOMPARE(data.value(u"id").toString(), QStringLiteral("x"));
        }) << P << QByteArray("/v1/group-purchases/g%2F1/directory") << noQ << QByteArray(R"({"listed":true})") << contactNone;
        QTest::newRow("mobileMoneyInstructions") << contactObject([](OperationProbe &p) { return p.mobileMoneyInstructions(); }) << G << QByteArray("/v1/mobile-money/instructions") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("mobileMoneyRequests") << contactObject([](OperationProbe &p) { return p.mobileMoneyRequests(); }) << G << QByteArray("/v1/mobile-money/requests") << QByteArray("limit=50") << QByteArray("-") << contactNone;
        QTest::newRow("tirageGames") << contactObject([](OperationProbe &p) { return p.tirageGames(); }) << G << QByteArray("/v1/tirages/games") << noQ << QByteArray("-") << contactNone;
        // A raw "#" would begin a URL fragment, which is not sent to a server, so the id would be
        // cut to "t"; encoded, it arrives as t%231.
        QTest::newRow("tirageGame") << contactObject([](OperationProbe &p) { return p.tirageGame(QStringLiteral("t#1")); }) << G << QByteArray("/v1/tirages/games/t%231") << noQ << QByteArray("-") << contactNone;
        QTest::newRow("tirageBuyTokens") << contactObject([](OperationProbe &p) { return p.tirageBuyTokens(QStringLiteral("t1"), 3, contactPin); }) << P << QByteArray("/v1/tirages/games/t1/buy") << noQ << QByteArray(R"({"token_count":3,"pin":"1234"})") << contactNone;
        QTest::newRow("tirageShuffle no body") << contactObject([](OperationProbe &p) { return p.tirageShuffle(QStringLiteral("t1")); }) << P << QByteArray("/v1/tirages/games/t1/shuffle") << noQ << QByteArray("-") << contactNone;
        // Compare with the shuffle row: a draw without a PIN still sends an empty object, whereas
        // a shuffle sends no body.
        QTest::newRow("tirageDraw no pin") << contactObject([](OperationProbe &p) { return p.tirageDraw(QStringLiteral("t1"), QString()); }) << P << QByteArray("/v1/tirages/games/t1/draw") << noQ << QByteArray("{}") << contactNone;
    }
    void sends() { checkProbeRow(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { sends_data(); }
    void refusedInA2xx() { checkProbeRefusalInA2xx(); }

    // Calls that must throw. The "sent" column tells where the refusal happens: 0 means the client
    // stopped before the network, so the row's answer is never used, and 1 means the service
    // answered and the answer was rejected.
    void refusals_data()
    {
        QTest::addColumn<ProbeCall>("call");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("sent");
        // "12a4" has the right length, so this row fails if the PIN check only counts characters.
        QTest::newRow("payment request pin with a letter")
            << ProbeCall([](OperationProbe &p) { runTask(p.createMerchantPaymentRequest(QStringLiteral("1"), QStringLiteral("USD"), QString(), QString(), QStringLiteral("12a4"))); })
            << QByteArray("{}") << QStringLiteral("Un PIN de quatre chiffres est requis.") << 0;
        // A decimal comma is refused, not read as a point: "1,5" must never become 1.5 or 15.
        QTest::newRow("escrow amount not a number")
            << ProbeCall([](OperationProbe &p) { runTask(p.createEscrow(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("1,5"), QStringLiteral("USD"), QString())); })
            << QByteArray("{}") << QStringLiteral("Montant invalide.") << 0;
        // "success" is true here, yet the missing data alone is enough to count the listing as
        // unconfirmed.
        QTest::newRow("listing with null data")
            << ProbeCall([](OperationProbe &p) { runTask(p.setGroupPurchaseDirectoryListing(actor, QStringLiteral("g1"), false)); })
            << QByteArray(R"({"success":true,"data":null})") << QStringLiteral("Le serveur n’a pas confirmé la publication.") << 1;
        // Here "success" is the text "true" and not the boolean, and the data object is empty.
        QTest::newRow("listing not confirmed")
            << ProbeCall([](OperationProbe &p) { runTask(p.setGroupPurchaseDirectoryListing(actor, QStringLiteral("g1"), false)); })
            << QByteArray(R"({"success":"true","data":{}})") << QStringLiteral("Le serveur n’a pas confirmé la publication.") << 1;
        // The empty message tells refusals() to skip the text comparison; the throw and the count
        // of zero requests are still checked.
        QTest::newRow("invite for another actor")
            << ProbeCall([](OperationProbe &p) { runTask(p.createContactInvite(QStringLiteral("actor-2"))); })
            << QByteArray("{}") << QString() << 0;
    }
    void refusals()
    {
        QFETCH(ProbeCall, call);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(int, sent);
        // Declared before the probe, which works on the fixture's client, so the client outlives
        // it.
        ProbeFixture f(answer);
        QVERIFY(f.ready);
        OperationProbe probe(f.http);
        // Set only in the catch block, so a call that returns normally is caught by the check
        // after it. An exception of another type is not handled here and does not pass for a
        // refusal.
        bool refused = false;
        try {
            call(probe);
        } catch (const WalletException &e) {
            refused = true;
            if (!message.isEmpty())
                QCOMPARE(e.message(), message);
        }
        QVERIFY(refused);
        // Checked after the call has ended. It proves that a local refusal sent nothing, and that
        // a rejected answer did not lead to a second request.
        QCOMPARE(f.service.requests().size(), sent);
    }
};

// Creates a QCoreApplication without a GUI, enough for networking and its event loop. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestWalletContactOperations)
#include "tst_wallet_contact_operations.moc"
