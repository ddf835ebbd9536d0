// The agency and cash-point operations of the facade, over real HTTP against
// the fake wallet service: what each one sends and what it hands back.

#include "support/http_client_test_access.h"
#include "client/wallet/wallet_agency_operations.h"
#include "money_fault_rows.h"
#include "write_outcome_rows.h"
#include "operation_rows.h"

namespace {

// As the most derived class, the probe must construct the virtual base WalletServiceBase itself.
// The rows also use it to reach http() and bind a business account before a call.
class AgencyProbe : public WalletAgencyOperations
{
public:
    explicit AgencyProbe(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

using AgencyCall = OperationCall<AgencyProbe>;

// A free function, so the row lambdas can use it without capturing anything.
OrderedJson agencyJson(const QByteArray &text) { return parsed(text); }

// The dashboards return typed records, while the table holds calls that yield OrderedJson. This
// reduces a record to a single field read through its accessors: a summary with 4 transfers
// becomes {"total_transfers":4}, which can be compared like any other result. It is a template so
// that the agency and cabine dashboards can share it.
template<typename Record>
OrderedJson summaryOf(const Record &record)
{
    return OrderedJson::object({{s("total_transfers"), OrderedJson::integer(record.summary().totalTransfers())}});
}

// Turns the vector returned by getAgencyRoutes() into one JSON array, so that the number of routes
// and their order are compared together.
OrderedJson listOf(std::vector<OrderedJson> elements) { return OrderedJson::array(std::move(elements)); }

// Served and expected by default, so rows without an answer of their own check that the object is
// handed back unchanged.
const QByteArray agencyOk = R"({"success":true,"agency_id":"ag 1"})";

} // namespace

Q_DECLARE_METATYPE(AgencyCall)

class TestWalletAgencyOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { operations_data(); }
    void moneyFaults() { checkMoneyFaultsOfRow<AgencyProbe>(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { operations_data(); }
    void refusedInA2xx() { checkRefusalInA2xxOfRow<AgencyProbe>(); }
    // Each write of the table under every kind of answer: the one outcome
    // the client gives the screens.
    void writeOutcomes_data() { operations_data(); }
    void writeOutcomes() { checkWriteOutcomesOfRow<AgencyProbe>(); }

    // Feeds operations() and, through their _data functions, the three tests above, so a new row
    // is run by all four. An empty method means that no request may leave. If the error is empty
    // too, operations() only requires that the call threw.
    void operations_data()
    {
        QTest::addColumn<AgencyCall>("call");
        addOperationColumns();
        const QString noError;
        // Every call has to yield OrderedJson. Operations that already do so are returned
        // directly; those returning a record or a vector are wrapped in a coroutine that awaits
        // and converts the value.
        const auto row = [&](const char *name, AgencyCall call, QByteArray method, QByteArray path, QByteArray query,
                             QByteArray body, QByteArray answer = agencyOk, QByteArray result = agencyOk, QString error = {}) {
            QTest::newRow(name) << call << method << path << query << body << answer << result << error;
        };

        // Agencies
        row("agency dashboard with id", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                // A coroutine's return type cannot be deduced, so these lambdas state it. They
                // capture nothing, which matters because captures live in the lambda object and
                // not in the coroutine frame. The id shows the query encoding: "ag/1?x" becomes
                // "ag%2F1%3Fx".
                co_return summaryOf(co_await p.getAgencyDashboard(s("ag/1?x")));
            }, "GET", "/v1/agency/dashboard", "agency_id=ag%2F1%3Fx", "",
            R"({"summary":{"total_transfers":4}})", R"({"total_transfers":4})");
        row("agency dashboard without id sends no query", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                // An empty id counts as no id, so the query is empty rather than "agency_id=".
                co_return summaryOf(co_await p.getAgencyDashboard(s("")));
            }, "GET", "/v1/agency/dashboard", "", "", R"({"summary":{"total_transfers":0}})", R"({"total_transfers":0})");
        row("agency dashboard array answer", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                // The answer is valid JSON but not an object, so it fails before a record is read,
                // with the message for an unexpected format.
                co_return summaryOf(co_await p.getAgencyDashboard());
            }, "GET", "/v1/agency/dashboard", "", "", "[1]", "", s("Format de reponse inattendu du serveur"));
        row("agency dashboard unreadable record", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                // The answer is an object this time, so it gets past the failure of the row above.
                // Its summary is a list, which cannot be read as a record, and the error is the
                // dashboard's own message.
                co_return summaryOf(co_await p.getAgencyDashboard());
            }, "GET", "/v1/agency/dashboard", "", "", R"({"summary":[]})", "",
            s("Erreur de traitement du tableau de bord agence: "));
        row("my agencies", [](AgencyProbe &p) { return p.getMyAgencies(); }, "GET", "/v1/agency/my-agencies", "", "");
        row("register agency", [](AgencyProbe &p) {
                return p.registerAgency(agencyJson(R"({"agency_name":"Kin","agency_type":"agency","country_code":"CD"})"));
            }, "POST", "/v1/agency/register", "", R"({"agency_name":"Kin","agency_type":"agency","country_code":"CD"})");
        row("activation quote", [](AgencyProbe &p) { return p.getAgencyActivationQuote(s("ag1"), s("T1")); },
            "GET", "/v1/agency/activation-quote", "agency_id=ag1&agency_tier_code=T1", "");
        // A missing id and an empty tier are both dropped, leaving no query at all.
        row("activation quote without tier", [](AgencyProbe &p) { return p.getAgencyActivationQuote(std::nullopt, s("")); },
            "GET", "/v1/agency/activation-quote", "", "");
        // The false value must stay in the body: leaving the key out would not tell the service
        // the same thing.
        row("complete activation", [](AgencyProbe &p) {
                return p.completeAgencyActivation(agencyJson(R"({"agency_id":"ag1","pay_opening_fee":false})"));
            }, "POST", "/v1/agency/complete", "", R"({"agency_id":"ag1","pay_opening_fee":false})");
        row("staff without id sends no query", [](AgencyProbe &p) { return p.getAgencyStaff(); },
            "GET", "/v1/agency/staff", "", "");
        row("create staff", [](AgencyProbe &p) {
                return p.createAgencyStaff(agencyJson(R"({"agency_id":"ag1","user_id":"u1","qr_payload":"Q","role":"teller"})"));
            }, "POST", "/v1/agency/staff", "", R"({"agency_id":"ag1","user_id":"u1","qr_payload":"Q","role":"teller"})");
        row("remove staff", [](AgencyProbe &p) { return p.removeAgencyStaff(s("st1")); },
            "POST", "/v1/agency/staff/remove", "", R"({"staff_id":"st1"})");
        // Elements of "routes" that are not objects are skipped without an error: of {"id":"r1"},
        // 3 and {"id":"r2"}, the two objects remain in their order. The query has currency before
        // agency_id, the reverse of the arguments.
        row("routes keep only maps", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                co_return listOf(co_await p.getAgencyRoutes(s("ag1"), s("USD")));
            }, "GET", "/v1/agency/routes", "currency=USD&agency_id=ag1", "",
            R"({"routes":[{"id":"r1"},3,{"id":"r2"}]})", R"([{"id":"r1"},{"id":"r2"}])");
        // A missing "routes" key reads as an empty list.
        row("routes without routes key", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                co_return listOf(co_await p.getAgencyRoutes());
            }, "GET", "/v1/agency/routes", "", "", R"({"success":true})", "[]");
        // Even an answer that is not an object gives an empty list here, where the dashboard
        // operations throw for the same shape.
        row("routes on an array answer", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                co_return listOf(co_await p.getAgencyRoutes());
            }, "GET", "/v1/agency/routes", "", "", "[]", "[]");
        // The fee percentage is a string in the caller's body and stays one, with its trailing
        // zeros. Only operations that build their own body turn amount text into numbers.
        row("save route", [](AgencyProbe &p) {
                return p.saveAgencyRoute(agencyJson(R"({"agency_id":"ag1","fee_mode":"percent","agency_fee_percent":"0.015000"})"));
            }, "POST", "/v1/agency/routes", "", R"({"agency_id":"ag1","fee_mode":"percent","agency_fee_percent":"0.015000"})");
        row("save location", [](AgencyProbe &p) {
                return p.saveAgencyLocation(agencyJson(R"({"agency_id":"ag1","is_origin":true})"));
            }, "POST", "/v1/agency/locations", "", R"({"agency_id":"ag1","is_origin":true})");
        // The caller passes no limit: the operation adds limit=60 itself, ahead of the filters.
        row("cash closures", [](AgencyProbe &p) { return p.agencyCashClosures(s("ag1"), s("CDF")); },
            "GET", "/v1/agency/cash-closures", "limit=60&agency_id=ag1&currency=CDF", "");
        row("cash closures without currency", [](AgencyProbe &p) { return p.agencyCashClosures(std::nullopt, s("")); },
            "GET", "/v1/agency/cash-closures", "limit=60", "");
        // In the arguments the notes come before the balance, in the body after it. Both are text,
        // so exchanging them would compile. The balance "1250.75" is sent as a number.
        row("create closure", [](AgencyProbe &p) {
                return p.agencyCreateCashClosure(s("ag1"), s("2026-12-15"), s("USD"), s("RAS"), s("1250.75"));
            }, "POST", "/v1/agency/cash-closures", "",
            R"({"agency_id":"ag1","closure_date":"2026-12-15","currency":"USD","declared_balance":1250.75,"notes":"RAS"})");
        // Opening uses its own route and the key opening_balance instead of declared_balance. The
        // absent agency and the empty notes leave no key behind.
        row("open closure without notes", [](AgencyProbe &p) {
                return p.agencyOpenCashClosure(std::nullopt, s("2026-12-15"), s("CDF"), s(""), s("50000"));
            }, "POST", "/v1/agency/cash-closures/open", "",
            R"({"closure_date":"2026-12-15","currency":"CDF","opening_balance":50000})");
        // Amount text needs a dot as its decimal separator. "1,5" is refused with a message before
        // any request is made.
        row("closure amount that is not a number", [](AgencyProbe &p) {
                return p.agencyCreateCashClosure(s("ag1"), s("2026-12-15"), s("USD"), s(""), s("1,5"));
            }, "", "", "", "", agencyOk, "", s("Montant invalide."));
        row("revenue report", [](AgencyProbe &p) { return p.agencyRevenueReport(s("ag1")); },
            "GET", "/v1/agency/revenue-report", "limit=120&agency_id=ag1", "");
        // Shows what happens to fields left alone or empty: sender_user_id goes out as an empty
        // string and currency as USD although the row sets neither, while the empty recipientPhone
        // is dropped. The idempotency key is the caller's own, and "100.5" becomes a number.
        row("international transfer", [](AgencyProbe &p) {
                AgencyInternationalTransferRequest r;
                r.agencyId = s("ag1");
                r.sourceIdentifier = s("ZORVANE:U:V1:x");
                r.idempotencyKey = s("k1");
                r.recipientName = s("Awa");
                r.recipientPhone = s("");
                r.recipientDocument = s("P123");
                r.originCity = s("Kinshasa");
                r.destinationCity = s("Paris");
                r.destinationCountry = s("FR");
                r.amount = s("100.5");
                r.pin = s("1234");
                return p.agencyInternationalTransfer(r);
            }, "POST", "/v1/agency/international-transfer", "",
            R"({"agency_id":"ag1","source_identifier":"ZORVANE:U:V1:x","idempotency_key":"k1","sender_user_id":"","recipient_name":"Awa","recipient_document":"P123","origin_city":"Kinshasa","destination_city":"Paris","destination_country":"FR","amount":100.5,"currency":"USD","pin":"1234"})");
        // The transfer id comes last in the arguments and travels in the body, so its slash needs
        // no encoding. The operation adds "status":"paid" itself.
        row("confirm international", [](AgencyProbe &p) { return p.agencyConfirmInternational(s("ag1"), s("PK9"), s("1234"), s("t/1")); },
            "POST", "/v1/agency/confirm-international", "",
            R"({"agency_id":"ag1","transfer_id":"t/1","status":"paid","pickup_code":"PK9","pin":"1234"})");
        // An empty PIN counts as none: it is left out and the request goes ahead. The four-digit
        // rule of the next two rows applies once something has been entered.
        row("confirm international empty pickup and pin", [](AgencyProbe &p) {
                return p.agencyConfirmInternational(std::nullopt, s(""), s(""), s("t1"));
            }, "POST", "/v1/agency/confirm-international", "", R"({"transfer_id":"t1","status":"paid"})");
        row("confirm international three-digit pin", [](AgencyProbe &p) {
                return p.agencyConfirmInternational(std::nullopt, s("PK"), s("123"), s("t1"));
            }, "", "", "", "", agencyOk, "", s("Un PIN de quatre chiffres est requis."));
        // The length is right, so this row covers the other half of the rule: "12a4" has four
        // characters but only three digits.
        row("confirm international pin with a letter", [](AgencyProbe &p) {
                return p.agencyConfirmInternational(std::nullopt, s("PK"), s("12a4"), s("t1"));
            }, "", "", "", "", agencyOk, "", s("Un PIN de quatre chiffres est requis."));
        row("fund agency", [](AgencyProbe &p) {
                return p.fundAgencyFromWallet(agencyJson(R"({"agency_id":"ag1","amount":20.25,"currency":"USD","pin":"1234"})"));
            }, "POST", "/v1/agency/fund-from-wallet", "", R"({"agency_id":"ag1","amount":20.25,"currency":"USD","pin":"1234"})");
        // The account is bound inside the lambda because operations() creates a new client for
        // each row. The bound account and the request's source are both acc-1, so the transfer
        // leaves. The request is filled by position, so a change in the order of its fields would
        // silently shift these values. The last two, an empty string and nullopt, add no key to
        // the body.
        row("agency transfer under the bound account", [](AgencyProbe &p) {
                p.http().bindBusinessAccount(s("acc-1"), 1);
                AgencyTransferRequest r{s("r1"), s("acc-1"), s("k2"), s("ag1"), s("Jo"), s("75"), s("CDF"), s(""), std::nullopt};
                return p.createAgencyTransfer(r);
            }, "POST", "/v1/agency/transfer", "",
            R"({"route_id":"r1","source_account_id":"acc-1","idempotency_key":"k2","agency_id":"ag1","recipient_name":"Jo","amount":75,"currency":"CDF"})");
        // The request still names acc-1 while the client is now bound to acc-2, so the transfer
        // must not leave. Method and error are both empty, which sends the row to the branch of
        // operations() that checks for an exception and for no recorded request.
        row("agency transfer after the account changed", [](AgencyProbe &p) {
                p.http().bindBusinessAccount(s("acc-2"), 2);
                AgencyTransferRequest r{s("r1"), s("acc-1"), std::nullopt, std::nullopt, s("Jo"), s("75"), s("CDF"), s("1234"), std::nullopt};
                return p.createAgencyTransfer(r);
            }, "", "", "", "", agencyOk, "", QString());

        // Cash points
        row("cabine dashboard", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                co_return summaryOf(co_await p.getCabineDashboard(s("cb1")));
            }, "GET", "/v1/cabine/dashboard", "agency_id=cb1", "", R"({"summary":{"total_transfers":2}})",
            R"({"total_transfers":2})");
        // The raw string holds "oops" with its quotes, which is valid JSON text, so this tests the
        // shape of the answer and not a parse failure.
        row("cabine dashboard text answer", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                co_return summaryOf(co_await p.getCabineDashboard());
            }, "GET", "/v1/cabine/dashboard", "", "", R"("oops")", "", s("Format de reponse inattendu du serveur"));
        row("cabine dashboard unreadable record", [](AgencyProbe &p) -> QCoro::Task<OrderedJson> {
                co_return summaryOf(co_await p.getCabineDashboard());
            }, "GET", "/v1/cabine/dashboard", "", "", R"({"summary":"x"})", "",
            s("Erreur de traitement du tableau de bord cabine: "));
        row("my cabines", [](AgencyProbe &p) { return p.getMyCabines(); }, "GET", "/v1/cabine/my-cabines", "", "");
        // The body follows the operation's own key order, not the order of these assignments.
        // "10.0001" keeps its four decimals as a number, whereas the fifteen-digit target
        // identifier stays a string. The nested receipt in the answer must come back whole.
        row("cash deposit", [](AgencyProbe &p) {
                CabineCashDepositRequest r;
                r.agencyId = s("cb1");
                r.currency = s("USD");
                r.customerUserId = s("u9");
                r.idempotencyKey = s("k3");
                r.amount = s("10.0001");
                r.notes = s("guichet");
                r.pin = s("4321");
                r.targetIdentifier = s("123456789012345");
                return p.cabineCashDeposit(r);
            }, "POST", "/v1/cabine/cash-deposit", "",
            R"({"agency_id":"cb1","customer_user_id":"u9","target_identifier":"123456789012345","idempotency_key":"k3","amount":10.0001,"currency":"USD","notes":"guichet","pin":"4321"})",
            R"({"success":true,"operation_id":"op1","receipt":{"operation_id":"op1"}})",
            R"({"success":true,"operation_id":"op1","receipt":{"operation_id":"op1"}})");
        // Agency, idempotency key and PIN are never set and the notes are empty: none of them may
        // appear in the body, not even as an empty value or null.
        row("cash deposit minimal", [](AgencyProbe &p) {
                CabineCashDepositRequest r;
                r.currency = s("CDF");
                r.customerUserId = s("u9");
                r.amount = s("5000");
                r.notes = s("");
                r.targetIdentifier = s("t");
                return p.cabineCashDeposit(r);
            }, "POST", "/v1/cabine/cash-deposit", "",
            R"({"customer_user_id":"u9","target_identifier":"t","amount":5000,"currency":"CDF"})");
        // The caller's "agency" is replaced by "cabine" in place, so the key keeps its position
        // between agency_name and city.
        row("register cabine forces the type", [](AgencyProbe &p) {
                return p.registerCabine(agencyJson(R"({"agency_name":"C","agency_type":"agency","city":"Goma"})"));
            }, "POST", "/v1/cabine/register", "", R"({"agency_name":"C","agency_type":"cabine","city":"Goma"})");
        // The tier comes first here and the id second, the reverse of getAgencyActivationQuote().
        // Both are strings, so a mix-up would compile; the query shows which value went where.
        row("cabine quote", [](AgencyProbe &p) { return p.getCabineActivationQuote(s("T2"), s("cb1")); },
            "GET", "/v1/cabine/activation-quote", "agency_id=cb1&agency_tier_code=T2", "");
        // When the body has no agency_type, the operation appends it at the end.
        row("complete cabine adds the type", [](AgencyProbe &p) {
                return p.completeCabineActivation(agencyJson(R"({"agency_id":"cb1"})"));
            }, "POST", "/v1/cabine/complete", "", R"({"agency_id":"cb1","agency_type":"cabine"})");
        row("cabine closures", [](AgencyProbe &p) { return p.cabineCashClosures(s("cb1"), s("USD")); },
            "GET", "/v1/cabine/cash-closures", "limit=60&agency_id=cb1&currency=USD", "");
        // Zero is a real balance and must be sent as 0, while the empty notes are dropped: only
        // empty text counts as absent.
        row("cabine create closure", [](AgencyProbe &p) {
                return p.cabineCreateCashClosure(s("cb1"), s("2026-12-15"), s("USD"), s(""), s("0"));
            }, "POST", "/v1/cabine/cash-closures", "",
            R"({"agency_id":"cb1","closure_date":"2026-12-15","currency":"USD","declared_balance":0})");
        row("cabine open closure", [](AgencyProbe &p) {
                return p.cabineOpenCashClosure(s("cb1"), s("2026-12-16"), s("USD"), s("matin"), s("12.5"));
            }, "POST", "/v1/cabine/cash-closures/open", "",
            R"({"agency_id":"cb1","closure_date":"2026-12-16","currency":"USD","opening_balance":12.5,"notes":"matin"})");
        row("cabine revenue report", [](AgencyProbe &p) { return p.cabineRevenueReport(); },
            "GET", "/v1/cabine/revenue-report", "limit=120", "");
        // Unlike registration and completion, funding adds no agency_type and forwards the
        // caller's body as it is.
        row("fund cabine", [](AgencyProbe &p) {
                return p.fundCabineFromWallet(agencyJson(R"({"agency_id":"cb1","amount":3,"currency":"CDF"})"));
            }, "POST", "/v1/cabine/fund-from-wallet", "", R"({"agency_id":"cb1","amount":3,"currency":"CDF"})");
    }

    // Service, client and probe are created anew for each row, so neither a bound account nor a
    // recorded request can carry over to the next one. No token is saved here.
    void operations()
    {
        QFETCH(AgencyCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);

        FakeWalletService service;
        QVERIFY(service.start());
        // Every answer is served with status 200, so the failures expected after a request come
        // from the shape of the body and not from the HTTP status.
        service.setFallback([answer](const RecordedRequest &) { return FakeResponse::raw(200, answer); });
        HttpClient http;
        http.init(service.baseUrl());
        AgencyProbe probe(http);
        const OperationRun run = runOperation(probe, call);
        // Only the transfer after an account change has both cells empty. Refusals that carry a
        // message, such as "Montant invalide.", go on to checkRequest() with their expected text.
        if (method.isEmpty() && error.isEmpty()) {
            // Refused by the client's guards: nothing leaves, and the
            // caller is told.
            QVERIFY(run.threw);
            QVERIFY(service.requests().isEmpty());
            return;
        }
        checkRequest(service, run, method, path, query, body, result, error);
    }

    // registerCabine() has to send "cabine" whatever the caller wrote, so it must change a copy.
    // The body is kept in a named variable and compared once the task has finished: it still has
    // to say "agency", or a caller reusing it would find its own data altered.
    void registerCabineLeavesCallerBodyUnchanged()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(200, agencyOk); });
        HttpClient http;
        http.init(service.baseUrl());
        AgencyProbe probe(http);
        const OrderedJson body = agencyJson(R"({"agency_type":"agency"})");
        runTask(probe.registerCabine(body));
        QCOMPARE(body.serialize(), QByteArray(R"({"agency_type":"agency"})"));
    }
};

// The fake service and the client exchange real HTTP, so the tests need the event loop of a
// QCoreApplication but no GUI.
QTEST_GUILESS_MAIN(TestWalletAgencyOperations)
#include "tst_wallet_agency_operations.moc"
