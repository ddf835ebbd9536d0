// The administrators' operations of the facade, over real HTTP against the
// fake wallet service: what each one sends and what it hands back.

#include "support/http_client_test_access.h"
#include "client/wallet/wallet_admin_operations.h"
#include "money_fault_rows.h"
#include "write_outcome_rows.h"
#include "operation_rows.h"

namespace {

// The constructor initialises WalletServiceBase itself, which the language allows here only
// because that class is a virtual base: the most derived class has to construct it, and any
// initialiser for it in WalletAdminOperations is skipped for a Probe.
class Probe : public WalletAdminOperations
{
public:
    explicit Probe(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

using Call = OperationCall<Probe>;

// Varies only the percentage, so the rows using it differ in percentage_rate alone. Amounts are
// given as text, which lets a row show that "0.5000" reaches the body as the number 0.5000 with
// its zeros kept. The three shares add up to 100 (60 + 30 + 10), and isActive is false so that the
// body has to carry an explicit false.
AdminFeeRuleEdit feeEdit(const char *percentage)
{
    AdminFeeRuleEdit edit;
    edit.feeRuleId = s("fr1");
    edit.feeMode = s("mixed");
    edit.percentage = s(percentage);
    edit.fixedAmount = s("0.5000");
    edit.minFee = s("1");
    edit.maxFee = s("250.75");
    edit.zorvaneSharePercent = s("60");
    edit.partnerSharePercent = s("30");
    edit.agencySharePercent = s("10");
    edit.isActive = false;
    return edit;
}

// Default for both the served answer and the expected result. A row that names neither checks the
// request and that this object comes back unchanged.
const QByteArray ok = R"({"success":true})";
// The amount is a string with trailing zeros, so a list operation that turned it into a number and
// back would no longer match.
const QByteArray pageAnswer = R"({"items":[{"id":"a","amount":"12.5000"}],"total":1,"limit":20,"offset":0})";

} // namespace

// QTest stores each row's cells by meta type, so Call must be declared as one before addColumn and
// QFETCH use it. The macro has to stand at global scope, hence its place after the anonymous
// namespace.
Q_DECLARE_METATYPE(Call)

class TestWalletAdminOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { operations_data(); }
    // Qt Test pairs a slot with the function of the same name plus _data. All the _data functions
    // here lead to operations_data(), so a row added there also runs in this test and in the two
    // below.
    void moneyFaults() { checkMoneyFaultsOfRow<Probe>(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { operations_data(); }
    void refusedInA2xx() { checkRefusalInA2xxOfRow<Probe>(); }
    // Each write of the table under every kind of answer: the one outcome
    // the client gives the screens.
    void writeOutcomes_data() { operations_data(); }
    void writeOutcomes() { checkWriteOutcomesOfRow<Probe>(); }

    // One row per case: the call, the request it must produce, the answer served, then the result
    // or error expected. An empty method marks a call that is refused before anything is sent.
    void operations_data()
    {
        // Cells are matched to columns by position, so "call" must be added before the columns of
        // addOperationColumns(), in the order in which row streams them. Method, path, query,
        // body, answer and result are all QByteArray, so swapping two of them would still compile.
        QTest::addColumn<Call>("call");
        addOperationColumns();
        // The last three parameters have defaults, so a row expecting an error must also spell out
        // its answer and an empty result to reach the error position.
        const auto row = [&](const char *name, Call call, QByteArray method, QByteArray path, QByteArray query,
                             QByteArray body, QByteArray answer = ok, QByteArray result = ok, QString error = {}) {
            QTest::newRow(name) << call << method << path << query << body << answer << result << error;
        };
        // Rows that use this helper capture it by value. Their lambdas are stored in the table and
        // run after operations_data() has returned, when a reference to this local would dangle.
        const auto body = [](const char *json) { return parsed(QByteArray(json)); };

        row("dashboard", [](Probe &p) { return p.adminDashboard(); }, "GET", "/v1/admin/dashboard", "", "",
            R"({"stats":{"users":3}})", R"({"stats":{"users":3}})");
        row("effective permissions", [](Probe &p) { return p.adminEffectivePermissions(); }, "GET", "/v1/admin/permissions",
            "", "", R"({"permissions":{"kyc.review":true,"fees.edit":false}})",
            R"({"permissions":{"kyc.review":true,"fees.edit":false}})");
        // This list puts its filter before limit and offset in the expected query; the other lists
        // below put the paging first.
        row("kyc list", [](Probe &p) { return p.adminListKyc(20, 40, s("pending")); }, "GET", "/v1/admin/kyc",
            "status=pending&limit=20&offset=40", "", pageAnswer, pageAnswer);
        // An empty status is still sent, as "status=", while the mobile money and transaction
        // lists drop their empty filters.
        row("kyc list with empty status", [](Probe &p) { return p.adminListKyc(20, 0, s("")); }, "GET", "/v1/admin/kyc",
            "status=&limit=20&offset=0", "");
        row("kyc decision", [](Probe &p) { return p.adminUpdateKyc(s("u1"), s("rejected"), s("Photo floue")); },
            "PUT", "/v1/admin/kyc/status", "", R"({"user_id":"u1","status":"rejected","reason":"Photo floue"})");
        // An empty reason is left out of a KYC decision. The mobile money rejection below does the
        // opposite and sends "reason":"".
        row("kyc decision with empty reason", [](Probe &p) { return p.adminUpdateKyc(s("u1"), s("approved"), s("")); },
            "PUT", "/v1/admin/kyc/status", "", R"({"user_id":"u1","status":"approved"})");
        row("mobile money list minimal", [](Probe &p) { return p.adminListMobileMoneyRequests(10, 0, s(""), std::nullopt); },
            "GET", "/v1/admin/mobile-money", "limit=10&offset=0", "", pageAnswer, pageAnswer);
        row("mobile money list full", [](Probe &p) { return p.adminListMobileMoneyRequests(10, 5, s("cash_in"), s("pending")); },
            "GET", "/v1/admin/mobile-money", "limit=10&offset=5&operation_type=cash_in&status=pending", "");
        // The id is part of the path, so its slash must be encoded: "r/1" becomes "r%2F1" and
        // stays one segment instead of adding a level to the route.
        row("mobile money reject with slash id", [](Probe &p) { return p.adminRejectMobileMoneyRequest(s("r/1"), s("")); },
            "POST", "/v1/admin/mobile-money/r%2F1/reject", "", R"({"reason":""})");
        // Percent-encoding leaves dots as they are, so ".." would remain a parent-directory
        // segment in the path. The id is therefore refused with a message and no request is
        // expected.
        row("mobile money reject refuses dots id", [](Probe &p) { return p.adminRejectMobileMoneyRequest(s(".."), s("x")); },
            "", "", "", "", ok, "", s("Identifiant invalide."));
        row("transactions all filters", [](Probe &p) {
                return p.adminListTransactions(50, 100, s("transfer"), s("completed"), s("CDF"));
            }, "GET", "/v1/admin/transactions", "limit=50&offset=100&operation_type=transfer&status=completed&currency=CDF", "",
            pageAnswer, pageAnswer);
        row("transactions empty filters", [](Probe &p) { return p.adminListTransactions(50, 0, s(""), s(""), s("")); },
            "GET", "/v1/admin/transactions", "limit=50&offset=0", "");
        row("agencies", [](Probe &p) { return p.adminListAgencies(20, 0, s("active"), s("cabine")); },
            "GET", "/v1/admin/agencies", "limit=20&offset=0&status=active&agency_type=cabine", "");
        row("agency status", [](Probe &p) { return p.adminUpdateAgencyStatus(s("ag1"), s("suspended")); },
            "PUT", "/v1/admin/agencies/status", "", R"({"agency_id":"ag1","status":"suspended"})");
        row("staff without bank", [](Probe &p) { return p.adminListStaff(20, 0); },
            "GET", "/v1/admin/staff", "limit=20&offset=0", "");
        // An omitted bank and an empty one differ: the row above sends no bank_id, this one sends
        // "bank_id=".
        row("staff with empty bank", [](Probe &p) { return p.adminListStaff(20, 0, s("")); },
            "GET", "/v1/admin/staff", "limit=20&offset=0&bank_id=", "");
        row("create staff", [body](Probe &p) {
                return p.adminCreateStaff(body(R"({"user_id":"u1","qr_payload":"ZRV:1 2","bank_id":"b1","branch_id":"br1","role":"teller"})"));
            }, "POST", "/v1/admin/staff", "",
            R"({"user_id":"u1","qr_payload":"ZRV:1 2","bank_id":"b1","branch_id":"br1","role":"teller"})");
        row("remove staff", [](Probe &p) { return p.adminRemoveStaff(s("st1")); },
            "POST", "/v1/admin/staff/remove", "", R"({"staff_id":"st1"})");
        row("branches with bank", [](Probe &p) { return p.adminListBranches(20, 20, s("b 1")); },
            "GET", "/v1/admin/branches", "limit=20&offset=20&bank_id=b%201", "");
        row("create branch", [body](Probe &p) {
                return p.adminCreateBranch(body(R"({"bank_id":"b1","branch_name":"Gombe","city":"Kinshasa","province":"Kinshasa","address_line":"Av. 1"})"));
            }, "POST", "/v1/admin/branches", "",
            R"({"bank_id":"b1","branch_name":"Gombe","city":"Kinshasa","province":"Kinshasa","address_line":"Av. 1"})");
        row("banks", [](Probe &p) { return p.adminListBanks(20, 0); }, "GET", "/v1/admin/banks", "limit=20&offset=0", "",
            pageAnswer, pageAnswer);
        row("create bank", [body](Probe &p) {
                return p.adminCreateBank(body(R"({"bank_name":"BK","legal_name":"Banque K","contact_phone":"+243810000000","contact_email":"a@b.cd"})"));
            }, "POST", "/v1/admin/banks", "",
            R"({"bank_name":"BK","legal_name":"Banque K","contact_phone":"+243810000000","contact_email":"a@b.cd"})");
        // Here the empty string is dropped, unlike the empty bank_id of the staff list, so the
        // rule for empty values belongs to each operation.
        row("users with empty search", [](Probe &p) { return p.adminListUsers(20, 0, s(""), s("merchant")); },
            "GET", "/v1/admin/users", "limit=20&offset=0&role=merchant", "");
        row("users with search", [](Probe &p) { return p.adminListUsers(20, 0, s("awa b")); },
            "GET", "/v1/admin/users", "limit=20&offset=0&search=awa%20b", "");
        // The role argument travels under the key user_type, although the route ends in "role".
        row("user role", [](Probe &p) { return p.adminUpdateUserRole(s("u1"), s("agency_admin")); },
            "PUT", "/v1/admin/users/role", "", R"({"user_id":"u1","user_type":"agency_admin"})");
        row("billing summary", [](Probe &p) { return p.adminBillingSummary(); }, "GET", "/v1/admin/billing", "", "",
            R"({"fee_rules":[{"id":"fr1","percentage_rate":0.025}]})", R"({"fee_rules":[{"id":"fr1","percentage_rate":0.025}]})");
        // Text fields become JSON numbers, and the percentage becomes a rate: "2.5" is divided by
        // 100 and sent as 0.025. The three shares are not converted, so "60" stays 60.
        row("fee rule with typed numbers", [](Probe &p) { return p.adminUpdateFeeRule(Probe::adminFeeRuleBody(feeEdit("2.5"))); },
            "PUT", "/v1/admin/billing/fee-rules", "",
            R"({"fee_rule_id":"fr1","fee_mode":"mixed","percentage_rate":0.025,"fixed_amount":0.5000,"min_fee":1,"max_fee":250.75,"zorvane_share_percent":60,"partner_share_percent":30,"agency_share_percent":10,"is_active":false})");
        // A percentage without decimals still needs the fractional rate: "150" gives 1.5, where
        // whole-number division would give 1. It also shows that a value above 100 is passed on.
        row("fee rule whole percentage", [](Probe &p) { return p.adminUpdateFeeRule(Probe::adminFeeRuleBody(feeEdit("150"))); },
            "PUT", "/v1/admin/billing/fee-rules", "",
            R"({"fee_rule_id":"fr1","fee_mode":"mixed","percentage_rate":1.5,"fixed_amount":0.5000,"min_fee":1,"max_fee":250.75,"zorvane_share_percent":60,"partner_share_percent":30,"agency_share_percent":10,"is_active":false})");
        // A body built by the caller goes out as given, and the fields it lacks are not filled in.
        row("fee rule caller's body", [body](Probe &p) { return p.adminUpdateFeeRule(body(R"({"fee_rule_id":"fr2","is_active":true})")); },
            "PUT", "/v1/admin/billing/fee-rules", "", R"({"fee_rule_id":"fr2","is_active":true})");
        // The body is built inside the lambda, so the refusal of "2,5" arises while the row runs
        // and can be caught there, not while the table is being filled.
        row("fee rule refuses a comma amount", [](Probe &p) { return p.adminUpdateFeeRule(Probe::adminFeeRuleBody(feeEdit("2,5"))); },
            "", "", "", "", ok, "", s("Montant invalide."));
        // The "error" key in this answer makes operations() serve it with status 403 and then also
        // compare the error code.
        row("refusal of the service", [](Probe &p) { return p.adminDashboard(); }, "GET", "/v1/admin/dashboard", "", "",
            R"({"error":"Accès refusé","error_code":"forbidden"})", "", s("Accès refusé"));
        // operations() recognises this row by its answer "[]" and returns before checkRequest(),
        // so the result and error cells are not compared there.
        row("answer that is not an object", [](Probe &p) { return p.adminListBanks(20, 0); }, "GET", "/v1/admin/banks",
            "limit=20&offset=0", "", "[]", "[]", {});
    }

    void operations()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);

        FakeWalletService service;
        QVERIFY(service.start());
        // The status is derived from the answer's text. The search includes the quotes, so the key
        // "error" gives 403, while "error_code" alone would still give 200.
        const int status = answer.contains("\"error\"") ? 403 : 200;
        service.setFallback([answer, status](const RecordedRequest &) { return FakeResponse::raw(status, answer); });
        HttpClient http;
        http.init(service.baseUrl());
        const QString token = jwtFor(s("admin-1"));
        // The token must be stored before the call runs, because the Authorization check further
        // down compares the header with this same token.
        runTask(http.saveToken(token, s("admin-1")));
        Probe probe(http);

        // This case needs the type of the exception, so it runs the call directly instead of going
        // through runOperation().
        if (answer == "[]") {
            bool formatFailure = false;
            try {
                runTask(call(probe));
            } catch (const WalletDataFormatError &) {
                // Only a data-format failure sets the flag. The second handler absorbs other
                // wallet exceptions, so a wrong type ends in the message below rather than in an
                // uncaught exception.
                formatFailure = true;
            } catch (const WalletException &) {
            }
            QVERIFY2(formatFailure, "an answer that is not an object is a data-format failure");
            // The request did go out, and once only: an unreadable answer does not make the client
            // ask again.
            QCOMPARE(service.requests().size(), 1);
            return;
        }

        const OperationRun run = runOperation(probe, call);
        checkRequest(service, run, method, path, query, body, result, error);
        // Rows with an empty method send nothing, so there is no recorded request whose headers
        // could be read.
        if (!method.isEmpty()) {
            const RecordedRequest &request = service.requests().first();
            QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + token.toUtf8());
            QCOMPARE(request.header("accept"), QByteArray("application/json"));
            // No business account is bound in this test, so the request must not name one.
            QVERIFY(!request.hasHeader("x-zorvane-account"));
        }
        if (status == 403) {
            QCOMPARE(run.code, s("forbidden"));
        }
    }
};

// The generated main creates a QCoreApplication: the HTTP exchange needs an event loop but no
// display. The moc include after it is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestWalletAdminOperations)
#include "tst_wallet_admin_operations.moc"
