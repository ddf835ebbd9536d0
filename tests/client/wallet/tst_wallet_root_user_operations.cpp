// The root operator's operations on users, risk, personnel, admin
// capabilities and audit, over real HTTP against the fake wallet service:
// what each one sends and what it hands back.

#include "support/http_client_test_access.h"
#include "client/wallet/wallet_root_user_operations.h"
#include "money_fault_rows.h"
#include "write_outcome_rows.h"
#include "operation_rows.h"

namespace {

// Drives the user, risk, audit and personnel calls of the root operator from a table, and compares
// each request and answer with the row. One session, signed in as root, serves the whole table;
// personnel rows also name the operator they act for, and a name that differs from the session has
// to stop the call before anything is sent. A second, smaller table repeats that check from the
// other side, with another user signed in. The probe builds the shared virtual base itself, as the
// most derived class must.
class RootUserOpsProbe : public WalletRootUserOperations
{
public:
    explicit RootUserOpsProbe(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

using RootUserOpsCall = OperationCall<RootUserOpsProbe>;

// Both the user signed in by operations() and the operator passed to the personnel calls. The two
// have to match for a request to leave, so changing one use alone would break those rows.
const QString root = QStringLiteral("root-1");
const QByteArray rootUserOpsOk = R"({"success":true})";
// The null error next to success is deliberate: a key that is present but null must not be read as
// a refusal, and the whole object has to come back.
const QByteArray proposal = R"({"success":true,"error":null,"message":"Proposition enregistrée","requires_second_approval":true})";
// Mixes numbers, a nested object and a decimal kept as a string, so any rewriting of the answer on
// its way back would show.
const QByteArray activity = R"({"user_number":42,"period":"week","timezone":"Africa/Kinshasa","metrics":{"operations":7,"volume":"120.5000"}})";

} // namespace

// Lets the callable travel through the QVariant columns of Qt Test. It has to stay outside the
// unnamed namespace and ahead of the first addColumn.
Q_DECLARE_METATYPE(RootUserOpsCall)

class TestWalletRootUserOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { operations_data(); }
    // Runs once per row of the shared table, which the data slot of the same stem fills
    // beforehand.
    void moneyFaults() { checkMoneyFaultsOfRow<RootUserOpsProbe>(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { operations_data(); }
    void refusedInA2xx() { checkRefusalInA2xxOfRow<RootUserOpsProbe>(); }
    // Each write of the table under every kind of answer: the one outcome
    // the client gives the screens.
    void writeOutcomes_data() { operations_data(); }
    void writeOutcomes() { checkWriteOutcomesOfRow<RootUserOpsProbe>(); }

    // Feeds operations() and the three checks above, so each row has to make sense for all four.
    void operations_data()
    {
        QTest::addColumn<RootUserOpsCall>("call");
        addOperationColumns();
        // Rows that give no answer expect the plain success back. The RootUserOpsCall parameter
        // also turns each lambda into the exact type of the call column.
        const auto row = [&](const char *name, RootUserOpsCall call, QByteArray method, QByteArray path, QByteArray query,
                             QByteArray body, QByteArray answer = rootUserOpsOk, QByteArray result = rootUserOpsOk, QString error = {}) {
            QTest::newRow(name) << call << method << path << query << body << answer << result << error;
        };
        // Captured by value in the rows that use it, because those lambdas run long after this
        // function has ended.
        const auto body = [](const char *json) { return parsed(QByteArray(json)); };

        // An empty search, an empty role and a nullopt status all leave the query, so limit and
        // offset remain alone.
        row("list users minimal", [](RootUserOpsProbe &p) { return p.rootListUsers(25, 0, s(""), s(""), std::nullopt); },
            "GET", "/v1/root/users", "limit=25&offset=0", "");
        row("list users full", [](RootUserOpsProbe &p) { return p.rootListUsers(25, 50, s("awa"), s("merchant"), s("blocked")); },
            "GET", "/v1/root/users", "limit=25&offset=50&search=awa&role=merchant&status=blocked", "",
            R"({"users":[{"id":"u1"}],"total":1})", R"({"users":[{"id":"u1"}],"total":1})");
        // The slash inside the id becomes %2F in the path, while the answer still holds the id as
        // u/1.
        row("user detail with slash id", [](RootUserOpsProbe &p) { return p.rootUserDetail(s("u/1")); },
            "GET", "/v1/root/users/u%2F1", "", "", R"({"user":{"id":"u/1"}})", R"({"user":{"id":"u/1"}})");
        row("email normalised", [](RootUserOpsProbe &p) { return p.rootUpdateUserEmail(s("u1"), s("  Awa.B@Mail.CD "), s(" OLD@mail.cd")); },
            "PUT", "/v1/root/users/email", "", R"({"user_id":"u1","email":"awa.b@mail.cd","expected_email":"old@mail.cd"})",
            proposal, proposal);
        // The first object is the change and the second the values seen before it. A reason of
        // blanks is trimmed to nothing and its key is left out.
        row("details with blank reason", [body](RootUserOpsProbe &p) {
                return p.rootUpdateUserDetails(s("u1"), body(R"({"first_name":"Awa"})"), body(R"({"first_name":"Ava"})"), s("   "));
            }, "PUT", "/v1/root/users/details", "",
            R"({"user_id":"u1","changes":{"first_name":"Awa"},"expected":{"first_name":"Ava"}})");
        // The null city has to survive in the expected block: it says that the field was empty
        // before, which is different from not mentioning the field.
        row("details with padded reason", [body](RootUserOpsProbe &p) {
                return p.rootUpdateUserDetails(s("u1"), body(R"({"city":"Goma"})"), body(R"({"city":null})"), s("  Correction  "));
            }, "PUT", "/v1/root/users/details", "",
            R"({"user_id":"u1","changes":{"city":"Goma"},"expected":{"city":null},"reason":"Correction"})", proposal, proposal);
        // The new role comes first and the expected one second. Both are strings, so a swap would
        // compile and ask for the reverse change.
        row("role", [](RootUserOpsProbe &p) { return p.rootUpdateUserRole(s("u1"), s("bank_admin"), s("bank_staff")); },
            "PUT", "/v1/root/users/role", "", R"({"user_id":"u1","user_type":"bank_admin","expected_user_type":"bank_staff"})");
        row("status with empty reason", [](RootUserOpsProbe &p) { return p.rootUpdateUserStatus(s("u1"), false, 80, s("")); },
            "PUT", "/v1/root/users/status", "", R"({"user_id":"u1","is_active":false,"risk_score":80})");
        // A score of 0 is a real score and is sent, unlike an empty reason, which the row before
        // leaves out.
        row("status with reason", [](RootUserOpsProbe &p) { return p.rootUpdateUserStatus(s("u1"), true, 0, s("Vérifié")); },
            "PUT", "/v1/root/users/status", "", R"({"user_id":"u1","is_active":true,"risk_score":0,"reason":"Vérifié"})");
        // The evaluation is a GET with the id in the path, and its answer comes back with the
        // false flag still present.
        row("evaluate risk", [](RootUserOpsProbe &p) { return p.rootEvaluateUserRisk(s("u 1")); },
            "GET", "/v1/root/users/u%201/risk", "", "", R"({"success":true,"risk_score":35,"requires_second_approval":false})",
            R"({"success":true,"risk_score":35,"requires_second_approval":false})");
        row("risk score", [](RootUserOpsProbe &p) { return p.rootUpdateUserRiskScore(s("u1"), 55); },
            "PUT", "/v1/root/users/risk-score", "", R"({"user_id":"u1","risk_score":55})", proposal, proposal);
        row("risk report", [](RootUserOpsProbe &p) { return p.rootRiskReport(); }, "GET", "/v1/root/risk", "", "");
        // Called with no level, the operation sends its own limit of 100 and no risk key.
        row("audit without level", [](RootUserOpsProbe &p) { return p.rootAudit(); }, "GET", "/v1/root/audit", "limit=100", "",
            R"({"entries":[{"id":1,"risk":"high"}]})", R"({"entries":[{"id":1,"risk":"high"}]})");
        row("audit with level", [](RootUserOpsProbe &p) { return p.rootAudit(s("high")); },
            "GET", "/v1/root/audit", "limit=100&risk=high", "");
        row("admin permissions", [](RootUserOpsProbe &p) { return p.rootAdminPermissions(); }, "GET", "/v1/root/admin-permissions", "", "",
            R"({"matrix":{"admin":{"kyc.review":true}}})", R"({"matrix":{"admin":{"kyc.review":true}}})");
        row("save admin permission", [body](RootUserOpsProbe &p) {
                return p.rootSaveAdminPermission(body(R"({"role_name":"superadmin","capability_key":"fees.edit","is_enabled":true})"));
            }, "PUT", "/v1/root/admin-permissions", "",
            R"({"role_name":"superadmin","capability_key":"fees.edit","is_enabled":true})");
        // The arguments are limit 30, then offset 60, but the query writes the offset first. The
        // empty search and the nullopt role are absent.
        row("personnel page minimal", [](RootUserOpsProbe &p) { return p.rootPersonnelPage(root, 30, 60, s(""), std::nullopt, s("active")); },
            "GET", "/v1/root/personnel", "offset=60&limit=30&status=active", "",
            R"({"staff":[{"id":"p1"}]})", R"({"staff":[{"id":"p1"}]})");
        // An empty role differs from no role: "" is sent as role= with no value, while nullopt
        // leaves the key out. The user list does not make this difference and drops an empty role.
        row("personnel page empty role", [](RootUserOpsProbe &p) { return p.rootPersonnelPage(root, 30, 0, s("jean"), s(""), std::nullopt); },
            "GET", "/v1/root/personnel", "offset=0&limit=30&search=jean&role=", "", rootUserOpsOk, rootUserOpsOk);
        row("personnel person", [](RootUserOpsProbe &p) { return p.rootPersonnelPerson(root, s("p/1")); },
            "GET", "/v1/root/personnel/p%2F1", "", "", R"({"person":{"id":"p/1"}})", R"({"person":{"id":"p/1"}})");
        row("personnel activity without date", [](RootUserOpsProbe &p) { return p.rootPersonnelActivity(root, 42, s("week")); },
            "GET", "/v1/root/personnel/42/activity", "period=week", "", activity, activity);
        // Month and day are padded to two digits, so month 3 and day 7 are written 03 and 07.
        row("personnel activity with date", [](RootUserOpsProbe &p) {
                return p.rootPersonnelActivity(root, 42, s("day"), QDate(2026, 3, 7));
            }, "GET", "/v1/root/personnel/42/activity", "period=day&date=2026-03-07", "", rootUserOpsOk, rootUserOpsOk);
        // The person goes into the path, and scope and entity into the body. The changes come
        // before the expected values, in the arguments as in the request.
        row("personnel assignment proposal", [body](RootUserOpsProbe &p) {
                return p.rootPersonnelProposeAssignment(root, s("p 1"), s("agency"), s("ag1"), body(R"({"role":"manager"})"),
                                                        body(R"({"role":"cashier"})"), s("Promotion"));
            }, "POST", "/v1/root/personnel/p%201/assignment-proposals", "",
            R"({"scope":"agency","entity_id":"ag1","changes":{"role":"manager"},"expected":{"role":"cashier"},"reason":"Promotion"})",
            proposal, proposal);
        row("personnel assignment without reason", [body](RootUserOpsProbe &p) {
                return p.rootPersonnelProposeAssignment(root, s("p1"), s("bank"), s("b1"), body(R"({"branch_id":"br2"})"),
                                                        body(R"({"branch_id":"br1"})"), s(""));
            }, "POST", "/v1/root/personnel/p1/assignment-proposals", "",
            R"({"scope":"bank","entity_id":"b1","changes":{"branch_id":"br2"},"expected":{"branch_id":"br1"}})", rootUserOpsOk, rootUserOpsOk);
        // The session belongs to root-1 and the call names root-2. The empty method, path and
        // query say that no request may be recorded, and the error is raised on the client.
        row("personnel read for another operator", [](RootUserOpsProbe &p) { return p.rootPersonnelPerson(s("root-2"), s("p1")); },
            "", "", "", "", rootUserOpsOk, "", s("La session a changé avant l’envoi du paiement."));
        row("personnel proposal for another operator", [body](RootUserOpsProbe &p) {
                return p.rootPersonnelProposeAssignment(s("root-2"), s("p1"), s("bank"), s("b1"), body("{}"), body("{}"));
            }, "", "", "", "", rootUserOpsOk, "", s("La session a changé avant l’envoi du paiement."));
        // This answer holds an error_code key, which makes operations() serve it with a 403.
        row("refusal of the service", [](RootUserOpsProbe &p) { return p.rootRiskReport(); }, "GET", "/v1/root/risk", "", "",
            R"({"error":"Réservé au root","error_code":"root_required"})", "", s("Réservé au root"));
    }

    void operations()
    {
        QFETCH(RootUserOpsCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);

        FakeWalletService service;
        QVERIFY(service.start());
        // The status is derived from the answer text: a row whose answer contains the quoted key
        // "error_code" gets 403, any other gets 200. A future row that needs this key inside a 200
        // would have to change this rule.
        const int status = answer.contains("\"error_code\"") ? 403 : 200;
        service.setFallback([answer, status](const RecordedRequest &) { return FakeResponse::raw(status, answer); });
        HttpClient http;
        http.init(service.baseUrl());
        const QString token = jwtFor(root);
        runTask(http.saveToken(token, root));
        RootUserOpsProbe probe(http);

        const OperationRun run = runOperation(probe, call);
        checkRequest(service, run, method, path, query, body, result, error);
        // Rows stopped on the client have no request whose headers could be read.
        if (!method.isEmpty()) {
            const RecordedRequest &request = service.requests().first();
            QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + token.toUtf8());
            QCOMPARE(request.header("accept"), QByteArray("application/json"));
        }
        // Each kind of failure has its own code: root_required is read from the 403 body, while
        // intent_actor_changed comes from the client, as no answer was received.
        if (status == 403)
            QCOMPARE(run.code, s("root_required"));
        else if (method.isEmpty() && error.startsWith(s("La session")))
            QCOMPARE(run.code, s("intent_actor_changed"));
    }

    // The personnel requests carry the operator as the expected actor: once
    // another user is signed in, nothing is sent.
    void personnel_bound_to_operator_data()
    {
        QTest::addColumn<RootUserOpsCall>("call");
        // The explicit RootUserOpsCall is needed because the stream operator stores the type it is
        // given, and a bare lambda would not match the column.
        QTest::newRow("page") << RootUserOpsCall([](RootUserOpsProbe &p) { return p.rootPersonnelPage(root, 10, 0); });
        QTest::newRow("activity") << RootUserOpsCall([](RootUserOpsProbe &p) { return p.rootPersonnelActivity(root, 7, s("month")); });
        QTest::newRow("proposal") << RootUserOpsCall([](RootUserOpsProbe &p) {
            return p.rootPersonnelProposeAssignment(root, s("p1"), s("bank"), s("b1"), OrderedJson::object(), OrderedJson::object());
        });
    }

    // Covers the case where the operator is right but the session has moved on to someone else.
    void personnel_bound_to_operator()
    {
        QFETCH(RootUserOpsCall, call);
        FakeWalletService service;
        QVERIFY(service.start());
        // The service would answer with success, so a request that slipped through would not throw
        // and the test would fail at once.
        service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(200, rootUserOpsOk); });
        HttpClient http;
        http.init(service.baseUrl());
        // The token and the saved id both belong to other-1, while the calls in the table name
        // root-1 as their operator.
        runTask(http.saveToken(jwtFor(s("other-1")), s("other-1")));
        RootUserOpsProbe probe(http);
        const OperationRun run = runOperation(probe, call);
        QVERIFY(run.threw);
        QCOMPARE(run.code, s("intent_actor_changed"));
        // The error alone does not prove that the call stopped in time: it could also be raised
        // after sending. The empty request list settles that.
        QVERIFY(service.requests().isEmpty());
    }
};

// No window is needed, just the event loop of a core application for the HTTP traffic.
QTEST_GUILESS_MAIN(TestWalletRootUserOperations)
#include "tst_wallet_root_user_operations.moc"
