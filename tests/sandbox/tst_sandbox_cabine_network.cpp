// The cash-point network against the real sandbox program through its one
// client: Bintou asks Cabine Matonge whether it holds an amount and sees
// its answer; Matonge's teller publishes its hours, quotes a sending to
// Cabine Lemba, collects the cash twice under one key (one transfer),
// verifies it and recovers its pickup code; he then hands over the cash
// Lemba sent for Bintou Lukusa. Refusals: another key on a used quote, his
// own cash point as destination, a wrong pickup code or counted amount, a
// step the transfer's state does not allow, another cash point's staff.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/core/wallet_exception.h"
#include "client/services/cabine_network_api.h"

#include <QUuid>
#include <QTest>

namespace {

using namespace sandbox_demo;

// These identifiers must equal those the sandbox program holds. The tests act for Cabine Matonge,
// so matongePoint is the teller's own point, lembaTerminus the destination of his sending, and
// incoming a transfer that already waits for payout at Matonge.
const QString matongePoint = QStringLiteral("c4b10000-0101-4a00-8000-000000000101");
const QString lembaTerminus = QStringLiteral("c4b10000-0102-4a00-8000-000000000102");
const QString incoming = QStringLiteral("c4b10000-0301-4a00-8000-000000000301");

// Builds a request body that starts with the agency_id of the cash point, then adds the given
// members in order. body({}) therefore sends agency_id alone, which is what the plain list
// requests use.
OrderedJson body(std::initializer_list<std::pair<QString, OrderedJson>> members)
{
    OrderedJson object = OrderedJson::object();
    object.set(QStringLiteral("agency_id"), OrderedJson(cabine.id));
    for (const auto &member : members)
        object.set(member.first, member.second);
    return object;
}

// Runs the task to its end and returns the refusal as "code message", or an empty string when the
// call succeeds. Callers test startsWith on the code, so an unexpected success fails the check.
// Exceptions of other types are not caught here and reach the test.
QString refusalOf(QCoro::Task<OrderedJson> task)
{
    try {
        runTask(std::move(task));
    } catch (const WalletException &error) {
        // A refusal without a code still gives a non-empty text, so it cannot be taken for a
        // success.
        return error.errorCode().value_or(QStringLiteral("(no code)")) + u' ' + error.message();
    }
    return QString();
}

// Returns the first row whose value under key, read as a string, equals the text exactly. Amounts
// must be given as the sandbox writes them: "75.5" would not find "75.5000". With no match the
// result is a default OrderedJson, so the comparisons that follow fail on its value.
OrderedJson findRow(const std::vector<OrderedJson> &rows, QStringView key, const QString &value)
{
    for (const OrderedJson &row : rows) {
        if (row.value(key).toString() == value)
            return row;
    }
    return OrderedJson();
}

} // namespace

// Both test functions use the one sandbox process started in initTestCase, so what the first
// changes is still there for the second. Each signs in with clients of its own, and nothing but
// sandbox_ is carried over in the class.
class TestSandboxCabineNetwork : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void customerAsksAndTheCashPointAnswers()
    {
        // Customer and teller each have their own client, so both sessions stay open side by side.
        // Bintou's is used again after the teller has answered.
        SandboxClient customer(sandbox_.baseUrl());
        customer.signIn(bintou);
        CabineNetworkApi asking(customer.http);
        OrderedJson search = OrderedJson::object();
        search.set(QStringLiteral("search"), OrderedJson(QStringLiteral("Matonge")));
        search.set(QStringLiteral("offset"), OrderedJson::integer(0));
        const std::vector<OrderedJson> points =
            CabineNetworkApi::rows(runTask(asking.get(bintou.id, QStringLiteral("directory"), search)), u"locations");
        // QCOMPARE leaves the function on a mismatch, so front() is never reached with an empty
        // list.
        QCOMPARE(points.size(), std::size_t(1));
        QCOMPARE(points.front().value(u"location_id").toString(), matongePoint);
        OrderedJson ask = OrderedJson::object();
        ask.set(QStringLiteral("location_id"), OrderedJson(matongePoint));
        // The amount travels as a decimal string and is listed with four decimals: "75.5" sent
        // here is "75.5000" in the teller's list.
        ask.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("75.5")));
        ask.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        runTask(asking.post(bintou.id, QStringLiteral("availability"), ask));

        SandboxClient teller(sandbox_.baseUrl());
        teller.signIn(cabine);
        CabineNetworkApi desk(teller.http);
        const std::vector<OrderedJson> requests = CabineNetworkApi::rows(
            runTask(desk.get(cabine.id, QStringLiteral("operator/availability"), body({}))), u"requests");
        // The amount is what tells this request from others in the list, since no identifier is
        // kept from Bintou's post. The request_id used from here on comes from this row.
        const OrderedJson asked = findRow(requests, u"amount", QStringLiteral("75.5000"));
        QCOMPARE(asked.value(u"state").toString(), QStringLiteral("pending"));
        // Confirming carries the statement that the cash was checked and how long the answer
        // holds, here 60 minutes.
        runTask(desk.post(cabine.id, QStringLiteral("operator/availability"),
                          body({{QStringLiteral("request_id"), asked.value(u"request_id")},
                                {QStringLiteral("decision"), OrderedJson(QStringLiteral("confirmed"))},
                                {QStringLiteral("cash_checked"), OrderedJson(true)},
                                {QStringLiteral("valid_minutes"), OrderedJson::integer(60)}})));
        // The second answer differs from the first, yet it is refused because the request has one
        // already. Bintou's view below still reads "confirmed", so the refused answer changed
        // nothing.
        QVERIFY(refusalOf(desk.post(cabine.id, QStringLiteral("operator/availability"),
                                    body({{QStringLiteral("request_id"), asked.value(u"request_id")},
                                          {QStringLiteral("decision"), OrderedJson(QStringLiteral("unavailable"))}})))
                    .startsWith(QStringLiteral("request_already_answered")));

        const std::vector<OrderedJson> mine = CabineNetworkApi::rows(
            runTask(asking.get(bintou.id, QStringLiteral("availability"), OrderedJson::object())), u"requests");
        // Looked up by the identifier the teller saw, which ties the customer's view and the
        // teller's to one request.
        const OrderedJson answered = findRow(mine, u"request_id", asked.value(u"request_id").toString());
        QCOMPARE(answered.value(u"state").toString(), QStringLiteral("confirmed"));
        QVERIFY(answered.value(u"expires_at").isString());
        // Only the cash point's own staff acts for it.
        QVERIFY(refusalOf(asking.get(bintou.id, QStringLiteral("operator/availability"), body({})))
                    .startsWith(QStringLiteral("cabine_staff_required")));
    }

    void cashSentToAnotherCashPointOncePerKey()
    {
        SandboxClient teller(sandbox_.baseUrl());
        teller.signIn(cabine);
        CabineNetworkApi desk(teller.http);
        // Nothing is read from the answer to this post. The new hours are checked by reading the
        // directory back.
        runTask(desk.post(cabine.id, QStringLiteral("operator/hours"),
                          body({{QStringLiteral("location_id"), OrderedJson(matongePoint)},
                                {QStringLiteral("opening_hours"), OrderedJson(QStringLiteral("Lun-Dim 7h-21h"))}})));
        // The own member is the string "1", not a boolean. With it the directory answers one
        // point, the teller's, while Bintou searched the directory by name.
        OrderedJson own = body({{QStringLiteral("own"), OrderedJson(QStringLiteral("1"))}});
        const std::vector<OrderedJson> points =
            CabineNetworkApi::rows(runTask(desk.get(cabine.id, QStringLiteral("operator/directory"), own)), u"locations");
        QCOMPARE(points.size(), std::size_t(1));
        QCOMPARE(points.front().value(u"opening_hours").toString(), QStringLiteral("Lun-Dim 7h-21h"));

        // Returns the task without running it to its end, so the same body can go to refusalOf or
        // to runTask. Only the destination varies, so the two outcomes below differ for that
        // reason alone.
        const auto quoteTo = [&](const QString &destination) {
            return desk.post(cabine.id, QStringLiteral("operator/transfer-quote"),
                             body({{QStringLiteral("origin_location_id"), OrderedJson(matongePoint)},
                                   {QStringLiteral("destination_location_id"), OrderedJson(destination)},
                                   {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
                                   {QStringLiteral("amount"), OrderedJson(QStringLiteral("100"))},
                                   {QStringLiteral("sender_name"), OrderedJson(QStringLiteral("Amani Kabongo"))},
                                   {QStringLiteral("recipient_name"), OrderedJson(QStringLiteral("Grâce Mbala"))},
                                   {QStringLiteral("document_type"), OrderedJson(QStringLiteral("passport"))},
                                   {QStringLiteral("document_number"), OrderedJson(QStringLiteral("OP0042"))}}));
        };
        QVERIFY(refusalOf(quoteTo(matongePoint)).startsWith(QStringLiteral("destination_same_cabine")));
        const OrderedJson quote = runTask(quoteTo(lembaTerminus));
        // The fee is added on top of the amount sent: 100 + 1.5 = 101.5. The later steps must
        // count total_cash, not amount.
        QCOMPARE(quote.value(u"amount").toString(), QStringLiteral("100.0000"));
        QCOMPARE(quote.value(u"fee").toString(), QStringLiteral("1.5000"));
        QCOMPARE(quote.value(u"total_cash").toString(), QStringLiteral("101.5000"));

        // The Id128 form is 32 hexadecimal digits without braces or hyphens. One key serves the
        // three collections that follow, and their results depend on it being the same.
        const QString key = QStringLiteral("cash-") + QUuid::createUuid().toString(QUuid::Id128);
        // Each attempt names the same quote and differs only in its key and in the cash counted.
        // The captures are references, so quote must stay alive while collect is used.
        const auto collect = [&](const QString &idempotency, const QString &counted) {
            return desk.post(cabine.id, QStringLiteral("operator/transfers"),
                             body({{QStringLiteral("quote_id"), quote.value(u"quote_id")},
                                   {QStringLiteral("idempotency_key"), OrderedJson(idempotency)},
                                   {QStringLiteral("cash_amount"), OrderedJson(counted)},
                                   {QStringLiteral("cash_collected"), OrderedJson(true)},
                                   {QStringLiteral("identity_checked"), OrderedJson(true)},
                                   {QStringLiteral("pin"), OrderedJson(pin)}}));
        };
        // "100" leaves out the fee of 1.50, so the count does not match. The next call succeeds
        // with the same key and quote, which shows that a refused count uses up neither.
        QVERIFY(refusalOf(collect(key, QStringLiteral("100"))).startsWith(QStringLiteral("cash_amount_mismatch")));
        const OrderedJson first = runTask(collect(key, QStringLiteral("101.50")));
        // The quote is already used by now, but the key is the one that used it, so the answer is
        // the first transfer again and no refusal. The equal transfer_id below shows that the cash
        // was recorded once.
        const OrderedJson again = runTask(collect(key, QStringLiteral("101.50")));
        QCOMPARE(first.value(u"state").toString(), QStringLiteral("funded"));
        QCOMPARE(again.value(u"transfer_id"), first.value(u"transfer_id"));
        QCOMPARE(first.value(u"destination_name").toString(), QStringLiteral("Lemba Terminus"));
        QVERIFY(first.value(u"pickup_code").isString());
        // This key has the same form as the real one, "cash-" and 32 digits, and the amount is
        // right. What is refused is a second key on a quote that is already used.
        QVERIFY(refusalOf(collect(QStringLiteral("cash-") + QString(32, u'0'), QStringLiteral("101.50")))
                    .startsWith(QStringLiteral("quote_already_used")));

        // Looks the sending up by its quote_id, which is known before any transfer_id exists. The
        // answer holds issue_state for the collection and the transfer itself nested under
        // "transfer".
        const OrderedJson verified = runTask(desk.get(
            cabine.id, QStringLiteral("operator/transfers"), body({{QStringLiteral("quote_id"), quote.value(u"quote_id")}})));
        QCOMPARE(verified.value(u"issue_state").toString(), QStringLiteral("completed"));
        QCOMPARE(verified.value(u"transfer").value(u"transfer_id"), first.value(u"transfer_id"));

        // Sends one action on a transfer. The members common to the actions are set first, then
        // the extra ones are copied into the same object, so the list passed in need only live
        // until the call returns.
        const auto step = [&](const QString &transfer, const QString &action,
                              std::initializer_list<std::pair<QString, OrderedJson>> extra) {
            OrderedJson sent = body({{QStringLiteral("transfer_id"), OrderedJson(transfer)},
                                     {QStringLiteral("action"), OrderedJson(action)},
                                     {QStringLiteral("pin"), OrderedJson(pin)}});
            for (const auto &member : extra)
                sent.set(member.first, member.second);
            return desk.post(cabine.id, QStringLiteral("operator/transfer-action"), sent);
        };
        // The code can be read again with the PIN after the collection. It must equal the one
        // given then, or the recipient would hold a code that no longer matches.
        const OrderedJson revealed = runTask(step(first.value(u"transfer_id").toString(), QStringLiteral("reveal"), {}));
        QCOMPARE(revealed.value(u"pickup_code"), first.value(u"pickup_code"));
        // The sending side cannot hand over the cash itself.
        QVERIFY(refusalOf(step(first.value(u"transfer_id").toString(), QStringLiteral("claim"), {}))
                    .startsWith(QStringLiteral("transfer_step_refused")));

        // Lemba's sending for Bintou Lukusa, handed over at Matonge.
        const std::initializer_list<std::pair<QString, OrderedJson>> identity{
            {QStringLiteral("document_type"), OrderedJson(QStringLiteral("national_id"))},
            {QStringLiteral("document_number"), OrderedJson(QStringLiteral("CD-0042117"))},
            {QStringLiteral("pickup_code"), OrderedJson(QStringLiteral("000000"))},
            {QStringLiteral("identity_checked"), OrderedJson(true)},
            {QStringLiteral("cash_checked"), OrderedJson(true)}};
        // These members equal those of the accepted claim below except for the code, so the
        // refusal concerns "000000" alone. The claim that follows succeeds, so one wrong code does
        // not close the transfer.
        QVERIFY(refusalOf(step(incoming, QStringLiteral("claim"), identity)).startsWith(QStringLiteral("pickup_code_invalid")));
        const OrderedJson claimed = runTask(step(incoming, QStringLiteral("claim"),
                                                 {{QStringLiteral("document_type"), OrderedJson(QStringLiteral("national_id"))},
                                                  {QStringLiteral("document_number"), OrderedJson(QStringLiteral("CD-0042117"))},
                                                  {QStringLiteral("pickup_code"), OrderedJson(QStringLiteral("482913"))},
                                                  {QStringLiteral("identity_checked"), OrderedJson(true)},
                                                  {QStringLiteral("cash_checked"), OrderedJson(true)}}));
        // The claim only reserves the payout for this teller and no cash is recorded as handed
        // over yet. That is the pay step, which follows with its own counted amount.
        QCOMPARE(claimed.value(u"state").toString(), QStringLiteral("payout_claimed"));
        QVERIFY(claimed.value(u"claimed_by_me").toBool());
        // The transfer is for 40, so a count of 41 is refused. The state is left as it was,
        // because the same action passes right after with "40.00".
        QVERIFY(refusalOf(step(incoming, QStringLiteral("pay"),
                               {{QStringLiteral("cash_amount"), OrderedJson(QStringLiteral("41"))},
                                {QStringLiteral("cash_handed"), OrderedJson(true)}}))
                    .startsWith(QStringLiteral("cash_amount_mismatch")));
        const OrderedJson paid = runTask(step(incoming, QStringLiteral("pay"),
                                              {{QStringLiteral("cash_amount"), OrderedJson(QStringLiteral("40.00"))},
                                               {QStringLiteral("cash_handed"), OrderedJson(true)}}));
        QCOMPARE(paid.value(u"state").toString(), QStringLiteral("paid"));
        // The settlement time is checked for presence only, since its value depends on when the
        // test runs.
        QVERIFY(paid.value(u"settled_at").isString());

        // The same route as the verification above, but without quote_id it answers a list under
        // "transfers".
        const std::vector<OrderedJson> transfers = CabineNetworkApi::rows(
            runTask(desk.get(cabine.id, QStringLiteral("operator/transfers"), body({}))), u"transfers");
        // The side is told from the asking cash point: Matonge is the destination of Lemba's
        // sending and the origin of its own. One list therefore holds both directions.
        QCOMPARE(findRow(transfers, u"transfer_id", incoming).value(u"side").toString(), QStringLiteral("destination"));
        QCOMPARE(findRow(transfers, u"transfer_id", first.value(u"transfer_id").toString()).value(u"side").toString(),
                 QStringLiteral("origin"));
        // The list never discloses a pickup code.
        for (const OrderedJson &row : transfers)
            QVERIFY(!row.contains(u"pickup_code"));
    }
};

// Runs with a QCoreApplication and no window, since everything here goes through the HTTP client.
// Qt Test calls the slots in the order they are declared.
QTEST_GUILESS_MAIN(TestSandboxCabineNetwork)
#include "tst_sandbox_cabine_network.moc"
