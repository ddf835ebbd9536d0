// The root control-center, settings and export operations of the facade,
// over real HTTP against the fake wallet service: what each one sends and
// what it hands back.

#include "support/http_client_test_access.h"
#include "client/wallet/wallet_root_control_operations.h"
#include "money_fault_rows.h"
#include "write_outcome_rows.h"
#include "operation_rows.h"

namespace {

// Makes the root control operations constructible on their own, around a client supplied by the
// test.
class RootControlProbe : public WalletRootControlOperations
{
public:
    // WalletServiceBase is initialised here although it is not a direct base. That is legal only
    // for a virtual base, whose construction falls to the most derived class, so each concrete
    // class has to pass these arguments itself.
    explicit RootControlProbe(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

using RootControlCall = OperationCall<RootControlProbe>;

// The token, the saved session and the "signed-in root" row all use this id. Changing it in just
// one of them would make the actor check refuse calls that should go through.
const QString rootUser = QStringLiteral("root-1");

// An export's text as JSON, so that it fits the table.
using Export = QCoro::Task<QString> (WalletRootControlOperations::*)() const;
// Adapts an export, which yields a QString, to the JSON-returning call type of the table. Taking a
// member pointer lets one adapter serve all the exports.
RootControlCall exportCall(Export method)
{
    // This lambda is itself a coroutine: the captured method stays in the closure and the probe is
    // held by reference, neither being copied into the coroutine frame. Both must therefore stay
    // alive until the task has finished.
    return [method](RootControlProbe &p) -> QCoro::Task<OrderedJson> { co_return OrderedJson(co_await (p.*method)()); };
}

// Gives the serialized form of a text, for the result column. An empty text becomes two quote
// characters, which keeps "returned an empty string" distinct from an empty column.
QByteArray textJson(const char *text) { return OrderedJson(s(text)).serialize(); }

// Default for both the answer and the expected result of a row, so a row that names neither
// expects the service's object back unchanged.
const QByteArray rootControlOk = R"({"success":true})";
// The trailing zeros of 12.5000 and the final newline are part of the expectation: an export must
// come back as text, not parsed and written anew.
const QByteArray csv = "id,montant\n1,12.5000\n";

} // namespace

// Lets Qt Test store the call type in a column and fetch it again. The macro has to stand at
// global scope, hence its place after the anonymous namespace closes.
Q_DECLARE_METATYPE(RootControlCall)

class TestWalletRootControlOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { operations_data(); }
    void moneyFaults() { checkMoneyFaultsOfRow<RootControlProbe>(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { operations_data(); }
    void refusedInA2xx() { checkRefusalInA2xxOfRow<RootControlProbe>(); }
    // Each write of the table under every kind of answer: the one outcome
    // the client gives the screens.
    void writeOutcomes_data() { operations_data(); }
    void writeOutcomes() { checkWriteOutcomesOfRow<RootControlProbe>(); }

    // One table for four tests: the plain check in operations() and the three shared checks above.
    // A new row is therefore also run under faults and refusals wherever they apply to its
    // request.
    void operations_data()
    {
        QTest::addColumn<RootControlCall>("call");
        addOperationColumns();
        // Streams the values in column order, the call first and then those of
        // addOperationColumns, so the two must change together. A row that overrides the answer
        // usually has to override the result as well, or it is still compared with the default. An
        // empty error means that the call should succeed.
        const auto row = [&](const char *name, RootControlCall call, QByteArray method, QByteArray path, QByteArray query,
                             QByteArray body, QByteArray answer = rootControlOk, QByteArray result = rootControlOk, QString error = {}) {
            QTest::newRow(name) << call << method << path << query << body << answer << result << error;
        };
        // Builds the body a screen would pass in. Rows capture this helper by value, because their
        // calls run after this function has returned and its locals are gone.
        const auto caller = [](const char *json) { return parsed(QByteArray(json)); };

        // Dashboard, search and centers.
        row("dashboard", [](RootControlProbe &p) { return p.rootDashboard(); }, "GET", "/v1/root/dashboard", "", "",
            R"({"users":{"total":12},"volume_usd":"10.5000"})", R"({"users":{"total":12},"volume_usd":"10.5000"})");
        row("module dashboard", [](RootControlProbe &p) { return p.rootModuleDashboard(); }, "GET", "/v1/root/module-dashboard", "", "");
        // Text is encoded as UTF-8 before it is escaped: the é of "Léa K" is two bytes, giving
        // %C3%A9, and the blank becomes %20.
        row("global search", [](RootControlProbe &p) { return p.rootGlobalSearch(s("Léa K"), 25); },
            "GET", "/v1/root/global-search", "q=L%C3%A9a%20K&limit=25", "");
        row("alerts", [](RootControlProbe &p) { return p.rootAlerts(1); }, "GET", "/v1/root/alerts", "limit=1", "");
        row("data quality", [](RootControlProbe &p) { return p.rootDataQuality(); }, "GET", "/v1/root/data-quality", "", "");
        row("entity health", [](RootControlProbe &p) { return p.rootEntityHealth(); }, "GET", "/v1/root/entity-health", "", "");
        row("support center", [](RootControlProbe &p) { return p.rootSupportCenter(); }, "GET", "/v1/root/support-center", "", "");
        row("support action", [caller](RootControlProbe &p) {
                return p.rootSupportAction(caller(R"({"target_type":"dispute","target_id":"d1","action":"close"})"));
            }, "POST", "/v1/root/support-action", "", R"({"target_type":"dispute","target_id":"d1","action":"close"})");
        // With no status argument the key is absent from the query; the next row adds it after the
        // limit.
        row("validation center without status", [](RootControlProbe &p) { return p.rootValidationCenter(160); },
            "GET", "/v1/root/validation-center", "limit=160", "");
        row("validation center with status", [](RootControlProbe &p) { return p.rootValidationCenter(1, s("pending")); },
            "GET", "/v1/root/validation-center", "limit=1&status=pending", "");
        row("validation action", [caller](RootControlProbe &p) {
                return p.rootValidationAction(caller(R"({"target_type":"kyc","target_id":"k1","action":"reject","reason":"Flou"})"));
            }, "POST", "/v1/root/validation-action", "", R"({"target_type":"kyc","target_id":"k1","action":"reject","reason":"Flou"})");
        row("document center", [](RootControlProbe &p) { return p.rootDocumentCenter(); }, "GET", "/v1/root/document-center", "", "");
        row("document reminder", [caller](RootControlProbe &p) {
                return p.rootSendDocumentReminder(caller(R"({"entity_type":"agency","entity_id":"a1","document_type":"rccm"})"));
            }, "POST", "/v1/root/document-center/reminder", "", R"({"entity_type":"agency","entity_id":"a1","document_type":"rccm"})");
        row("business rules", [](RootControlProbe &p) { return p.rootBusinessRules(); }, "GET", "/v1/root/business-rules", "", "");
        // "allowed": false inside a 200 is a result to hand back, not a refusal to throw. The
        // amounts are strings on both sides, so "25.0000" and "0.5000" keep their four decimals.
        row("simulate business rule", [caller](RootControlProbe &p) {
                return p.rootSimulateBusinessRule(caller(R"({"operation_type":"transfer","currency":"USD","value":"25.0000"})"));
            }, "POST", "/v1/root/business-rules/simulate", "", R"({"operation_type":"transfer","currency":"USD","value":"25.0000"})",
            R"({"allowed":false,"fee":"0.5000"})", R"({"allowed":false,"fee":"0.5000"})");

        // Approvals, settings, queues, receipts and notes.
        row("sensitive approvals", [](RootControlProbe &p) { return p.rootSensitiveApprovals(s("pending"), 1); },
            "GET", "/v1/root/sensitive-approvals", "status=pending&limit=1", "");
        // Without an actor argument the decision is sent for whoever is signed in, and the body
        // goes out exactly as the caller built it.
        row("decide without actor", [caller](RootControlProbe &p) {
                return p.rootDecideSensitiveApproval(caller(R"({"approval_id":"ap1","action":"approve","notes":"OK","transaction_pin":"1234"})"));
            }, "POST", "/v1/root/sensitive-approvals/decide", "",
            R"({"approval_id":"ap1","action":"approve","notes":"OK","transaction_pin":"1234"})",
            R"({"success":true,"approval_id":"ap1","approval_status":"applied"})",
            R"({"success":true,"approval_id":"ap1","approval_status":"applied"})");
        // The actor matches the session, so the request leaves. Its id is not added to the body.
        row("decide as the signed-in root", [caller](RootControlProbe &p) {
                return p.rootDecideSensitiveApproval(caller(R"({"approval_id":"ap2","action":"reject","notes":"Non"})"), rootUser);
            }, "POST", "/v1/root/sensitive-approvals/decide", "", R"({"approval_id":"ap2","action":"reject","notes":"Non"})");
        // The session belongs to root-1 and the decision to root-2, so the call stops on the
        // client and the PIN in the body never leaves. The empty method, path and body mean that
        // no request is expected; operations() uses the empty method to choose its last checks.
        row("decide under another user", [caller](RootControlProbe &p) {
                return p.rootDecideSensitiveApproval(caller(R"({"approval_id":"ap2","action":"approve","pin":"1234"})"), s("root-2"));
            }, "", "", "", "", rootControlOk, rootControlOk, s("La session a changé avant l’envoi du paiement."));
        // Called without arguments: the limit of 160 is the operation's own default. The work
        // queue and the cash closures below default to 140 instead.
        row("decision history", [](RootControlProbe &p) { return p.rootDecisionHistory(); }, "GET", "/v1/root/decision-history", "limit=160", "");
        row("system settings", [](RootControlProbe &p) { return p.rootGetSystemSettings(); }, "GET", "/v1/root/settings", "", "");
        row("update system settings", [caller](RootControlProbe &p) {
                return p.rootUpdateSystemSettings(caller(R"({"max_sessions":3,"maintenance_message":"Bientôt"})"));
            }, "PUT", "/v1/root/settings", "", R"({"max_sessions":3,"maintenance_message":"Bientôt"})");
        row("work queue", [](RootControlProbe &p) { return p.rootWorkQueue(); }, "GET", "/v1/root/work-queue", "limit=140", "");
        row("cash closures", [](RootControlProbe &p) { return p.rootCashClosures(); }, "GET", "/v1/root/cash-closures", "limit=140", "");
        row("review cash closure", [caller](RootControlProbe &p) {
                return p.rootReviewCashClosure(caller(R"({"closure_id":"c1","action":"approve"})"));
            }, "POST", "/v1/root/cash-closures/review", "", R"({"closure_id":"c1","action":"approve"})");
        row("receipt journal default query", [](RootControlProbe &p) { return p.rootReceiptProofJournal(160); },
            "GET", "/v1/root/receipt-proofs", "limit=160", "");
        // The "&" must be escaped or it would end the value: "R-1&2" becomes R-1%262, that is %26
        // followed by the 2, and not an escape of three digits.
        row("receipt journal with query", [](RootControlProbe &p) { return p.rootReceiptProofJournal(1, s("R-1&2")); },
            "GET", "/v1/root/receipt-proofs", "limit=1&q=R-1%262", "");
        // The slash in the id is escaped to keep it a single path segment, and the amount comes
        // back as the same string, zeros included.
        row("receipt detail encoded", [](RootControlProbe &p) { return p.rootReceiptProofDetail(s("r/1")); },
            "GET", "/v1/root/receipt-proofs/r%2F1", "", "",
            R"({"receipt_number":"R-1","amount":"12.5000","currency":"USD","ledger_entries":[]})",
            R"({"receipt_number":"R-1","amount":"12.5000","currency":"USD","ledger_entries":[]})");
        // The only write here that takes separate arguments instead of a finished object; the
        // operation builds the body itself, with the keys in this order.
        row("internal note", [](RootControlProbe &p) { return p.rootAddInternalNote(s("user"), s("u1"), s("À suivre")); },
            "POST", "/v1/root/internal-notes", "", R"({"entity_type":"user","entity_id":"u1","note":"À suivre"})");
        row("view as user", [](RootControlProbe &p) { return p.rootViewAsUser(s("u 1")); }, "GET", "/v1/root/view-as-user/u%201", "", "");
        // operations() recognises this row by its name and answers it with a 403, so renaming it
        // here alone would break it. The empty answer column is not used there.
        row("refusal mapped", [](RootControlProbe &p) { return p.rootWorkQueue(); }, "GET", "/v1/root/work-queue", "limit=140", "", "",
            "", s("Accès refusé"));

        // CSV exports.
        const QByteArray csvText = OrderedJson(QString::fromUtf8(csv)).serialize();
        // The service sends raw CSV, while the expected result is that text as a JSON string,
        // which is what exportCall produces. The path must end in "/export" for operations() to
        // answer with the CSV content type.
        row("compliance export", exportCall(&WalletRootControlOperations::rootExportComplianceCsv),
            "GET", "/v1/root/compliance/export", "", "", csv, csvText);
        row("audit export", exportCall(&WalletRootControlOperations::rootExportAuditCsv),
            "GET", "/v1/root/audit/export", "", "", csv, csvText);
        // A 200 with no body is a valid, empty export: the expected result is the empty string and
        // no error.
        row("audit export without body", exportCall(&WalletRootControlOperations::rootExportAuditCsv),
            "GET", "/v1/root/audit/export", "", "", "", textJson(""));
        row("revenue export", exportCall(&WalletRootControlOperations::rootExportZorvaneRevenueCsv),
            "GET", "/v1/root/zorvane-revenue-shares/export", "", "", csv, csvText);
        row("agencies export", exportCall(&WalletRootControlOperations::rootExportAgenciesCsv),
            "GET", "/v1/root/agencies/export", "", "", csv, csvText);
        row("transactions export", exportCall(&WalletRootControlOperations::rootExportTransactionsCsv),
            "GET", "/v1/root/transactions/export", "", "", csv, csvText);
        row("users export", exportCall(&WalletRootControlOperations::rootExportUsersCsv),
            "GET", "/v1/root/users/export", "", "", csv, csvText);
    }

    // Plays one row against a real local server: sign in, run the call, compare the single request
    // and the outcome with the columns, then check the session headers or the refusal code.
    void operations()
    {
        QFETCH(RootControlCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);

        FakeWalletService service;
        // The service is started before the client is given its address.
        QVERIFY(service.start());
        const bool refusal = QByteArray(QTest::currentDataTag()) == "refusal mapped";
        const bool isExport = path.endsWith("/export");
        // The fallback gives the same answer whatever path is requested, so a wrong URL does not
        // show up as a failed call; it is found by the comparison in checkRequest.
        service.setFallback([answer, refusal, isExport](const RecordedRequest &) {
            if (refusal)
                return FakeResponse::raw(403, R"({"error":"Accès refusé","error_code":"root_only"})");
            return FakeResponse::raw(200, answer, isExport ? QByteArray("text/csv") : QByteArray("application/json"));
        });
        HttpClient http;
        http.init(service.baseUrl());
        const QString token = jwtFor(rootUser);
        // Must come before the call: the saved user id is what the actor rows are compared with,
        // and the token is what the Authorization check below expects.
        runTask(http.saveToken(token, rootUser));
        RootControlProbe probe(http);
        // Collects the outcome, including an exception's message and code, so that a refusal can
        // be compared like any other result.
        const OperationRun run = runOperation(probe, call);
        checkRequest(service, run, method, path, query, body, result, error);
        if (refusal)
            QCOMPARE(run.code, s("root_only"));
        // Only rows that name a method reach the service. The test also guards first(), which may
        // not be called on an empty list.
        if (!method.isEmpty()) {
            const RecordedRequest &request = service.requests().first();
            QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + token.toUtf8());
            // Holds for the exports too: they ask for JSON although a successful answer is CSV,
            // and a refused one does come back as JSON.
            QCOMPARE(request.header("accept"), QByteArray("application/json"));
        } else if (error.startsWith(s("La session"))) {
            // The message alone is text for the screen; the code is what tells a changed session
            // from other refusals.
            QCOMPARE(run.code, s("intent_actor_changed"));
        }
    }

    // A refused export keeps the service's own text and code.
    void exportRefusalKeepsTheServiceText()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        // The code is the same as in the "refusal mapped" row but the text differs, so a client
        // that derived its message from root_only would fail here.
        service.setFallback([](const RecordedRequest &) {
            return FakeResponse::raw(403, R"({"error":"Export réservé aux root actifs","error_code":"root_only"})");
        });
        HttpClient http;
        http.init(service.baseUrl());
        runTask(http.saveToken(jwtFor(rootUser), rootUser));
        RootControlProbe probe(http);
        // The temporary closure lives until the end of this statement, long enough for the export
        // coroutine that reads its capture.
        const OperationRun run = runOperation(probe, exportCall(&WalletRootControlOperations::rootExportAuditCsv));
        // Checked first, since message and code describe a refusal only if the call threw.
        QVERIFY(run.threw);
        QCOMPARE(run.message, s("Export réservé aux root actifs"));
        QCOMPARE(run.code, s("root_only"));
    }
};

QTEST_GUILESS_MAIN(TestWalletRootControlOperations)
#include "tst_wallet_root_control_operations.moc"
