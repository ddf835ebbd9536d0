// The tontine operations of the facade, over real HTTP against the fake
// wallet service: what each one sends, the bid amount rule, and the
// attachments (multipart upload, raw-byte download).

#include "support/http_client_test_access.h"
#include "client/wallet/wallet_tontine_operations.h"
#include "money_fault_rows.h"
#include "write_outcome_rows.h"
#include "operation_rows.h"

namespace {

// Makes the tontine operations constructible for a test. The constructor names WalletServiceBase
// although it is not a direct base: that is allowed because it is a virtual base, which the most
// derived class has to initialise itself. The client is passed on by reference, so it must outlive
// the probe.
class TontineProbe : public WalletTontineOperations
{
public:
    explicit TontineProbe(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

using TontineCall = OperationCall<TontineProbe>;

// Serves twice in each row: as the body the fake sends and as the result the call must hand back
// unchanged.
const QByteArray tontineOk = R"({"success":true,"tontine":{"id":"t1"}})";

} // namespace

Q_DECLARE_METATYPE(TontineCall)

class TestWalletTontineOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { operations_data(); }
    // The row's call is read from the shared table by the helper, so the table's TontineCall
    // column must match the probe type given here.
    void moneyFaults() { checkMoneyFaultsOfRow<TontineProbe>(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { operations_data(); }
    void refusedInA2xx() { checkRefusalInA2xxOfRow<TontineProbe>(); }
    // Each write of the table under every kind of answer: the one outcome
    // the client gives the screens.
    void writeOutcomes_data() { operations_data(); }
    void writeOutcomes() { checkWriteOutcomesOfRow<TontineProbe>(); }

    // One table feeds four tests, since the other _data functions delegate to it. A row added here
    // is therefore also run under money faults, refusals inside a 2xx and the write outcomes, not
    // just by operations().
    void operations_data()
    {
        QTest::addColumn<TontineCall>("call");
        addOperationColumns();
        const auto row = [&](const char *name, TontineCall call, QByteArray method, QByteArray path, QByteArray body,
                             QString error = {}) {
            // The query column is blank in this table, as no operation here is expected to send
            // one. Rows that expect a refusal before sending pass an error text and leave method,
            // path and body blank.
            QTest::newRow(name) << call << method << path << QByteArray() << body << tontineOk << tontineOk << error;
        };
        // Two separate texts: this one for an amount that is badly written, the next for one that
        // is missing or well written but zero. The bid rows below depend on which of them applies.
        const QString invalid = s("Montant invalide : utilisez au plus quatre décimales.");
        const QString notPositive = s("Le montant doit être supérieur à zéro.");

        row("list", [](TontineProbe &p) { return p.listTontines(); }, "GET", "/v1/tontines", "");
        // The id "../a/b?c" becomes "..%2Fa%2Fb%3Fc": both slashes and the question mark are
        // encoded, so it can neither climb out of the path nor start a query. Its dots stay, being
        // part of a longer id.
        row("detail keeps the id in one segment", [](TontineProbe &p) { return p.tontineDetail(s("../a/b?c")); },
            "GET", "/v1/tontines/..%2Fa%2Fb%3Fc", "");
        // A bare ".." has no character to encode, so it is refused instead.
        row("detail of a dot id is refused", [](TontineProbe &p) { return p.tontineDetail(s("..")); }, "", "", "",
            s("Identifiant invalide."));
        // The second id is checked like the first. Left empty, it would turn the removal of one
        // member into a DELETE on the members path itself.
        row("empty member id is refused", [](TontineProbe &p) { return p.removeTontineMember(s("t1"), s("")); }, "", "", "",
            s("Identifiant invalide."));
        row("report", [](TontineProbe &p) { return p.tontineReport(s("t 1")); }, "GET", "/v1/tontines/t%201/report", "");
        row("create", [](TontineProbe &p) { return p.createTontine(parsed(R"({"name":"Famille","amount":"10.0000"})")); },
            "POST", "/v1/tontines", R"({"name":"Famille","amount":"10.0000"})");
        // An empty body is not the same as "{}": join, pause and resume send nothing, while
        // mark-late and remind below send the empty object. The rows fix which form each one uses.
        row("join posts no body", [](TontineProbe &p) { return p.joinTontine(s("t1")); }, "POST", "/v1/tontines/t1/join", "");
        // The scanned text goes out as it was read, outer spaces included; nothing is trimmed on
        // the way.
        row("join by qr", [](TontineProbe &p) { return p.joinTontineByQr(s(" ZORVANE:T:V1:x ")); },
            "POST", "/v1/tontines/join-by-qr", R"({"qr_payload":" ZORVANE:T:V1:x "})");
        row("activate", [](TontineProbe &p) { return p.activateTontine(s("t1"), parsed(R"({"start_date":"2026-12-20"})")); },
            "POST", "/v1/tontines/t1/activate", R"({"start_date":"2026-12-20"})");
        row("pause posts no body", [](TontineProbe &p) { return p.pauseTontine(s("t1")); }, "POST", "/v1/tontines/t1/pause", "");
        row("resume posts no body", [](TontineProbe &p) { return p.resumeTontine(s("t1")); }, "POST", "/v1/tontines/t1/resume", "");
        // Here the tontine id travels in the body and not in the path, as it does for payout-cycle
        // and pay-request, so it needs no percent-encoding.
        row("cancel with pin", [](TontineProbe &p) { return p.cancelTontine(s("t1"), s("1234")); },
            "POST", "/v1/tontines/cancel", R"({"tontine_id":"t1","transaction_pin":"1234"})");
        // With an empty PIN the key is left out altogether, not sent as an empty string.
        row("cancel with empty pin", [](TontineProbe &p) { return p.cancelTontine(s("t1"), s("")); },
            "POST", "/v1/tontines/cancel", R"({"tontine_id":"t1"})");
        row("mark late posts the empty object", [](TontineProbe &p) { return p.markTontineLate(s("t1")); },
            "POST", "/v1/tontines/t1/mark-late", "{}");
        row("remind posts the empty object", [](TontineProbe &p) { return p.remindTontineMembers(s("t1")); },
            "POST", "/v1/tontines/t1/remind", "{}");
        row("add member", [](TontineProbe &p) { return p.addTontineMember(s("t1"), parsed(R"({"user_id":"u2"})")); },
            "POST", "/v1/tontines/t1/members", R"({"user_id":"u2"})");
        // Both ids go into the path, each encoded by itself: "m/2" becomes "m%2F2".
        row("update member", [](TontineProbe &p) { return p.updateTontineMember(s("t1"), s("m/2"), parsed(R"({"position":3})")); },
            "PUT", "/v1/tontines/t1/members/m%2F2", R"({"position":3})");
        row("remove member", [](TontineProbe &p) { return p.removeTontineMember(s("t1"), s("m2")); },
            "DELETE", "/v1/tontines/t1/members/m2", "");
        // The list order is the payload: m3 must stay ahead of m1, so the ids may not be sorted on
        // the way.
        row("reorder", [](TontineProbe &p) { return p.reorderTontineMembers(s("t1"), {s("m3"), s("m1")}); },
            "POST", "/v1/tontines/t1/reorder", R"({"members":["m3","m1"]})");
        row("payout", [](TontineProbe &p) { return p.payoutTontineCycle(s("t1"), s("c1"), s("1234")); },
            "POST", "/v1/tontines/payout-cycle", R"({"tontine_id":"t1","cycle_id":"c1","transaction_pin":"1234"})");
        // An absent cycle and an empty PIN are both dropped, which leaves the tontine id alone in
        // the body.
        row("payout without cycle or pin", [](TontineProbe &p) { return p.payoutTontineCycle(s("t1"), std::nullopt, s("")); },
            "POST", "/v1/tontines/payout-cycle", R"({"tontine_id":"t1"})");
        // The amount is brought to one form: "007.5" loses its leading zeros, giving "7.5", and is
        // padded to four decimals, "7.5000".
        row("bid drops leading zeros", [](TontineProbe &p) { return p.createTontineBid(s("t1"), s("c1"), s("007.5")); },
            "POST", "/v1/tontines/t1/bids", R"({"cycle_id":"c1","bid_amount":"7.5000"})");
        row("bid whole number, no cycle", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("12")); },
            "POST", "/v1/tontines/t1/bids", R"({"bid_amount":"12.0000"})");
        // The upper limit: sixteen digits before the point and four after. These twenty digits are
        // more than a double can hold, so the exact match shows that the amount is not rounded
        // through one.
        row("bid of sixteen digits", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("1234567890123456.1234")); },
            "POST", "/v1/tontines/t1/bids", R"({"bid_amount":"1234567890123456.1234"})");
        // Zero is well written, so it passes the format rule and fails the second one, with the
        // other text. "0.0000" below must end the same way.
        row("bid zero", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("0")); }, "", "", "", notPositive);
        row("bid zero with decimals", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("0.0000")); },
            "", "", "", notPositive);
        // A missing amount is treated like zero and not like a badly written one.
        row("bid without amount", [](TontineProbe &p) { return p.createTontineBid(s("t1"), s("c1"), std::nullopt); },
            "", "", "", notPositive);
        row("bid with comma", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("1,5")); }, "", "", "", invalid);
        // Unlike the QR text, which is passed on with its spaces, an amount with a space is
        // refused, not trimmed.
        row("bid with leading space", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s(" 15")); },
            "", "", "", invalid);
        // Guards the end of the format check: in many regular expression dialects "$" also matches
        // before a final newline, which would let "15\n" through.
        row("bid with trailing newline", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("15\n")); },
            "", "", "", invalid);
        // A fifth decimal is refused, not rounded: the bidder never offers an amount other than
        // the one typed.
        row("bid with five decimals", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("1.23456")); },
            "", "", "", invalid);
        // One digit more than the accepted row of sixteen, so the two rows pin the limit from both
        // sides.
        row("bid of seventeen digits", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("12345678901234567")); },
            "", "", "", invalid);
        // The minus sign already breaks the format, so the text is the one for invalid amounts,
        // not the one for amounts that are not above zero.
        row("bid negative", [](TontineProbe &p) { return p.createTontineBid(s("t1"), std::nullopt, s("-5")); }, "", "", "", invalid);
        row("resolve bid", [](TontineProbe &p) { return p.resolveTontineBid(s("t1"), s("c1"), s("b1")); },
            "POST", "/v1/tontines/t1/bids/resolve", R"({"cycle_id":"c1","bid_id":"b1"})");
        // An empty bid id is left out of the body, and the cycle id is sent alone.
        row("resolve bid without bid id", [](TontineProbe &p) { return p.resolveTontineBid(s("t1"), s("c1"), s("")); },
            "POST", "/v1/tontines/t1/bids/resolve", R"({"cycle_id":"c1"})");
        row("reopen contribution", [](TontineProbe &p) { return p.reopenTontineContribution(s("t1"), s("k1")); },
            "POST", "/v1/tontines/t1/contributions/reopen", R"({"contribution_id":"k1"})");
        row("waive contribution", [](TontineProbe &p) { return p.waiveTontineContribution(s("t1"), s("k1")); },
            "POST", "/v1/tontines/t1/contributions/waive", R"({"contribution_id":"k1"})");
        row("create request", [](TontineProbe &p) { return p.createTontineRequest(s("t1"), parsed(R"({"amount":"5.0000"})")); },
            "POST", "/v1/tontines/t1/requests", R"({"amount":"5.0000"})");
        // The request id is encoded as well: a raw "#" would cut the path after "r" and lose
        // "/vote".
        row("vote", [](TontineProbe &p) { return p.voteTontineRequest(s("t1"), s("r#1"), s("approve")); },
            "POST", "/v1/tontines/t1/requests/r%231/vote", R"({"decision":"approve"})");
        row("request status", [](TontineProbe &p) { return p.updateTontineRequestStatus(s("t1"), s("r1"), s("closed")); },
            "PUT", "/v1/tontines/t1/requests/r1/status", R"({"status":"closed"})");
        // "0000" must arrive as the text it is; read as a number it would shrink to 0.
        row("pay request", [](TontineProbe &p) { return p.payTontineRequest(s("t1"), s("r1"), s("0000")); },
            "POST", "/v1/tontines/pay-request", R"({"tontine_id":"t1","request_id":"r1","transaction_pin":"0000"})");
        row("pay request with empty pin", [](TontineProbe &p) { return p.payTontineRequest(s("t1"), s("r1"), s("")); },
            "POST", "/v1/tontines/pay-request", R"({"tontine_id":"t1","request_id":"r1"})");
    }

    void operations()
    {
        QFETCH(TontineCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);

        FakeWalletService service;
        QVERIFY(service.start());
        // The fallback gives the same 200 whatever is asked, so a wrong method or path shows up
        // when checkRequest compares the recorded request, not as a failed call.
        service.setFallback([answer](const RecordedRequest &) { return FakeResponse::raw(200, answer); });
        HttpClient http;
        http.init(service.baseUrl());
        TontineProbe probe(http);
        // runOperation keeps the outcome in a value, so rows that succeed and rows that are
        // refused go through the same check below.
        const OperationRun run = runOperation(probe, call);
        checkRequest(service, run, method, path, query, body, result, error);
    }

    void uploadSendsOneMultipartFilePart()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(201, R"({"attachment_id":"a1"})"); });
        HttpClient http;
        http.init(service.baseUrl());
        TontineProbe probe(http);
        // A NUL and a control byte amid text: the upload must carry them as they are.
        const QByteArray bytes = QByteArray("%PDF-1.4") + '\0' + '\x01' + QByteArray("binary");
        // 8 + 1 + 1 + 6 bytes: confirms that the NUL did not cut the sample short before it is
        // used for the comparison.
        QCOMPARE(bytes.size(), 16);
        const OrderedJson answer = runTask(probe.uploadTontineRequestAttachment(
            s("t/1"), s("r1"), bytes, s("reçu.pdf"), "application/pdf"));
        QCOMPARE(answer.value(u"attachment_id").toString(), s("a1"));
        QCOMPARE(service.requests().size(), 1);
        const RecordedRequest &request = service.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/tontines/t%2F1/requests/r1/attachments"));
        // Only the start is compared, because the boundary that follows it is not fixed.
        QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
        QVERIFY(request.body.contains("name=\"attachment\""));
        // The value is not compared: the name contains a "ç", which can be written in more than
        // one way in a part header.
        QVERIFY(request.body.contains("filename="));
        QVERIFY(request.body.contains("application/pdf"));
        // QByteArray searches by length, so the match runs past the NUL and covers the whole
        // sample.
        QVERIFY(request.body.contains(bytes));
    }

    void downloadReturnsRawBytes()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        // The length is given because the data holds a NUL: without it the array would stop after
        // eight bytes and the last two would go untested.
        const QByteArray bytes("\x89PNG\r\n\x1a\n\x00\xff", 10);
        service.setFallback([bytes](const RecordedRequest &) { return FakeResponse::raw(200, bytes, "image/png"); });
        HttpClient http;
        http.init(service.baseUrl());
        TontineProbe probe(http);
        const QByteArray got = runTask(probe.tontineAttachmentBytes(s("t1"), s("r 1"), s("a/b")));
        QCOMPARE(got, bytes);
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests().first().method, QByteArray("GET"));
        // The request and attachment ids are encoded separately: "r 1" gives "r%201" and "a/b"
        // gives "a%2Fb".
        QCOMPARE(service.requests().first().path, QByteArray("/v1/tontines/t1/requests/r%201/attachments/a%2Fb"));
    }

    // A download returns bytes instead of JSON, yet a failed one must still have its body read as
    // JSON, so that the service's own text and the status reach the caller.
    void downloadFailureIsMapped()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([](const RecordedRequest &) {
            return FakeResponse::raw(404, R"({"error":"Pièce introuvable","error_code":"not_found"})");
        });
        HttpClient http;
        http.init(service.baseUrl());
        TontineProbe probe(http);
        try {
            runTask(probe.tontineAttachmentBytes(s("t1"), s("r1"), s("a1")));
            QFAIL("the download must fail");
        } catch (const WalletException &e) {
            QCOMPARE(e.statusCode(), std::optional<int>(404));
            QCOMPARE(e.message(), s("Pièce introuvable"));
        }
    }
};

QTEST_GUILESS_MAIN(TestWalletTontineOperations)
#include "tst_wallet_tontine_operations.moc"
