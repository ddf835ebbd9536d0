// The root network, finance and catalog operations of the facade, over real
// HTTP against the fake wallet service: what each one sends and what it
// hands back.

#include "support/http_client_test_access.h"
#include "client/wallet/wallet_root_network_operations.h"
#include "money_fault_rows.h"
#include "write_outcome_rows.h"
#include "operation_rows.h"

namespace {

// Runs a table of calls against a fake HTTP service and checks both directions of each: the
// request that went out and the answer or error that came back. A row pairs a callable on this
// probe with the expected method, path, query, body and outcome, and the fault and outcome tests
// reuse the same rows through their own data slots. operations() builds a new service, client,
// session and probe for its row, so no recorded request carries over. Order matters there: the
// service starts before the client takes its address, and the token is saved before the call.
class RootNetworkProbe : public WalletRootNetworkOperations
{
public:
    // WalletServiceBase is not a direct base, and C++ lets a constructor name an indirect one just
    // when it is virtual. The most derived class has to construct it, and an initialiser for it
    // further down the hierarchy is ignored for this object. Without this entry the HttpClient
    // given here would not reach the base.
    explicit RootNetworkProbe(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

using RootNetworkCall = OperationCall<RootNetworkProbe>;

// The same id goes into jwtFor() and saveToken(), so the token and the saved session name one
// user.
const QString rootNetworkRootUser = QStringLiteral("root-1");

// A text that OrderedJson::number() does not accept becomes a default OrderedJson through
// value_or(), so a typing slip does not stop the table from being built. It shows up later, as a
// body that differs from the expected one.
OrderedJson amount(const char *exactText) { return OrderedJson::number(s(exactText)).value_or(OrderedJson()); }

// A draw game as its editor builds it: amounts as JSON numbers from exact
// decimal texts, never through a double.
OrderedJson tirageGame()
{
    // The fields are set in the order in which the row "create tirage game" spells them in its
    // expected body. Keep the two in step when a field is added or moved.
    OrderedJson body = OrderedJson::object();
    body.set(s("title"), OrderedJson(s("Grand tirage")));
    body.set(s("description"), OrderedJson(s("Noël")));
    body.set(s("currency"), OrderedJson(s("USD")));
    body.set(s("status"), OrderedJson(s("draft")));
    // The trailing zero is part of the check: "100.50" is expected in the request as 100.50,
    // without quotes and not shortened to 100.5.
    body.set(s("base_amount"), amount("100.50"));
    body.set(s("base_bubbles"), OrderedJson::integer(10));
    body.set(s("token_price"), amount("0.25"));
    body.set(s("shuffle_per_token"), amount("1"));
    body.set(s("prize_rate"), amount("0.7"));
    body.set(s("extra_bubbles_per_dollar"), amount("2"));
    body.set(s("max_collected_amount"), amount("5000"));
    body.set(s("final_estimated_prize_amount"), amount("3500.00"));
    return body;
}

// Stands for both the answer and the expected result when a row gives neither, so such a row also
// checks that a plain success comes back unchanged.
const QByteArray rootNetworkOk = R"({"success":true})";
// A success that still asks for a second approval. Rows using it expect the whole object back,
// message and flag included, because the caller needs the flag to tell a proposal from a change
// already made.
const QByteArray rootNetworkProposal = R"({"success":true,"message":"Proposition enregistrée","requires_second_approval":true})";

} // namespace

// addColumn and QFETCH carry the callable through QVariant, which needs this declaration. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace and before the
// first use of the type as a column.
Q_DECLARE_METATYPE(RootNetworkCall)

class TestWalletRootNetworkOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { operations_data(); }
    // Qt Test pairs this slot with moneyFaults_data by name and runs it once per row. The helper
    // gets no argument but the probe type, so the row reaches it through the current test data.
    void moneyFaults() { checkMoneyFaultsOfRow<RootNetworkProbe>(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { operations_data(); }
    // Goes through the same table, so a write added to operations_data() is put before this check
    // without further code here.
    void refusedInA2xx() { checkRefusalInA2xxOfRow<RootNetworkProbe>(); }
    // Each write of the table under every kind of answer: the one outcome
    // the client gives the screens.
    void writeOutcomes_data() { operations_data(); }
    // The probe type is given explicitly because the call column holds a callable on that exact
    // type.
    void writeOutcomes() { checkWriteOutcomesOfRow<RootNetworkProbe>(); }

    // Fills the one table shared by the four tests of this class. A new or changed row therefore
    // affects all of them, not just operations().
    void operations_data()
    {
        // The call column comes first because row() streams the call first. Qt Test matches
        // streamed values to columns by position and type, so the columns added next have to
        // follow the order of the rest of that stream.
        QTest::addColumn<RootNetworkCall>("call");
        addOperationColumns();
        // A reversal is done only with the operation that gave the money back.
        const QByteArray reversed = R"({"success":true,"reversal_operation_id":"rev1"})";
        // The last three parameters have defaults, so a short row means "answer success, hand it
        // back, no error". A row that gives its own answer has to give the result too, or it would
        // still expect the plain success.
        const auto row = [&](const char *name, RootNetworkCall call, QByteArray method, QByteArray path, QByteArray query,
                             QByteArray body, QByteArray answer = rootNetworkOk, QByteArray result = rootNetworkOk, QString error = {}) {
            QTest::newRow(name) << call << method << path << query << body << answer << result << error;
        };
        // Parses a literal into the JSON object that a caller would pass in. The row lambdas
        // capture it by value, since they are stored in the table and run after this function has
        // returned; a reference would dangle.
        const auto caller = [](const char *json) { return parsed(QByteArray(json)); };

        // Agencies, cash points and agency rules.
        row("agencies empty search", [](RootNetworkProbe &p) { return p.rootListAgencies(20, 40, s("active"), s("cabine"), s("")); },
            "GET", "/v1/root/agencies", "limit=20&offset=40&status=active&agency_type=cabine", "");
        // nullopt filters stay out of the query while a non-empty search goes in. The row before
        // shows the other half: an empty search string is left out as well.
        row("agencies with search", [](RootNetworkProbe &p) { return p.rootListAgencies(20, 0, std::nullopt, std::nullopt, s("Kin")); },
            "GET", "/v1/root/agencies", "limit=20&offset=0&search=Kin", "",
            R"({"agencies":[{"id":"a1"}],"total":1})", R"({"agencies":[{"id":"a1"}],"total":1})");
        // The call passes no paging, so limit=50 and offset=0 are the defaults of the operation
        // and are still written out in the query.
        row("pending agencies", [](RootNetworkProbe &p) { return p.rootListPendingAgencies(); },
            "GET", "/v1/root/agencies/pending", "limit=50&offset=0", "");
        row("approve agency", [](RootNetworkProbe &p) { return p.rootApproveAgency(s("a1")); },
            "POST", "/v1/root/agencies/approve", "", R"({"agency_id":"a1"})");
        row("reject agency", [](RootNetworkProbe &p) { return p.rootRejectAgency(s("a1")); },
            "POST", "/v1/root/agencies/reject", "", R"({"agency_id":"a1"})");
        row("agency status", [](RootNetworkProbe &p) { return p.rootUpdateAgencyStatus(s("a1"), s("suspended")); },
            "PUT", "/v1/root/agencies/status", "", R"({"agency_id":"a1","status":"suspended"})");
        row("create agency", [caller](RootNetworkProbe &p) {
                return p.rootCreateAgency(caller(R"({"owner_user_id":"u1","agency_name":"A","legal_name":"A SARL","partner_bank_id":"b1","status":"active"})"));
            }, "POST", "/v1/root/agencies", "",
            R"({"owner_user_id":"u1","agency_name":"A","legal_name":"A SARL","partner_bank_id":"b1","status":"active"})");
        row("agency rules", [](RootNetworkProbe &p) { return p.rootListAgencyRules(); }, "GET", "/v1/root/agency-rules", "", "");
        // With no ruleId the body has no rule_id at all. The empty description and currency are
        // left out too, whereas is_active is sent even when false: dropping it would hide that the
        // rule was created inactive.
        row("new agency rule", [](RootNetworkProbe &p) {
                RootAgencyRule rule;
                rule.ruleKey = s("max_float");
                rule.ruleName = s("Plafond");
                rule.description = s("");
                rule.valueType = s("decimal");
                // The value is a JSON string, so its four decimals reach the service exactly as
                // typed.
                rule.value = OrderedJson(s("1500.0000"));
                rule.currency = s("");
                rule.isActive = false;
                return p.rootSaveAgencyRule(rule);
            }, "POST", "/v1/root/agency-rules", "",
            R"({"rule_key":"max_float","rule_name":"Plafond","value_type":"decimal","value":"1500.0000","is_active":false})",
            rootNetworkProposal, rootNetworkProposal);
        // A rule with an id goes through the same POST as a new one, and rule_id at the head of
        // the body is what sets them apart. isActive is left untouched here, so the expected true
        // also pins the default of RootAgencyRule.
        row("edited agency rule", [](RootNetworkProbe &p) {
                RootAgencyRule rule;
                rule.ruleId = OrderedJson::integer(7);
                rule.ruleKey = s("max_float");
                rule.ruleName = s("Plafond");
                rule.description = s("Par jour");
                rule.valueType = s("decimal");
                rule.value = OrderedJson(s("10"));
                rule.currency = s("USD");
                return p.rootSaveAgencyRule(rule);
            }, "POST", "/v1/root/agency-rules", "",
            R"({"rule_id":7,"rule_key":"max_float","rule_name":"Plafond","description":"Par jour","value_type":"decimal","value":"10","currency":"USD","is_active":true})");

        // Entities and banks.
        row("entities", [](RootNetworkProbe &p) { return p.rootEntities(); }, "GET", "/v1/root/entities", "", "",
            R"({"entities":[]})", R"({"entities":[]})");
        // A 200 alone is not enough: the registry has to be a JSON object. An array answer must
        // end in the error text below, with nothing handed back.
        row("entities array answer", [](RootNetworkProbe &p) { return p.rootEntities(); }, "GET", "/v1/root/entities", "", "",
            "[]", "", s("Le registre des entités reçu est invalide."));
        // The id holds three characters that would change the URL. Encoded, "a/1 ?" becomes
        // a%2F1%20%3F and stays one path segment; left raw, the slash would add a segment and the
        // question mark would start a query.
        row("entity detail encoded", [](RootNetworkProbe &p) { return p.rootEntityDetail(s("agency"), s("a/1 ?")); },
            "GET", "/v1/root/entities/agency/a%2F1%20%3F", "", "");
        row("entity creation rules", [](RootNetworkProbe &p) { return p.rootEntityCreationRules(); },
            "GET", "/v1/root/entity-creation-rules", "", "");
        row("save entity creation rule", [caller](RootNetworkProbe &p) {
                return p.rootSaveEntityCreationRule(caller(R"({"role":"agent","entity_type":"agency","can_create":false})"));
            }, "POST", "/v1/root/entity-creation-rules", "", R"({"role":"agent","entity_type":"agency","can_create":false})");
        // Padding is cut from both ends of the reason, but the space between its two words stays.
        row("entity request status trimmed", [](RootNetworkProbe &p) {
                return p.rootUpdateEntityRequestStatus(s("bank"), s("e1"), s("rejected"), s("  Pièces manquantes "));
            }, "PUT", "/v1/root/entity-requests/status", "",
            R"({"entity_type":"bank","entity_id":"e1","status":"rejected","reason":"Pièces manquantes"})");
        // A reason made of spaces alone is empty once trimmed, and the key is then left out
        // instead of being sent as an empty string.
        row("entity request status blank reason", [](RootNetworkProbe &p) {
                return p.rootUpdateEntityRequestStatus(s("bank"), s("e1"), s("approved"), s("   "));
            }, "PUT", "/v1/root/entity-requests/status", "", R"({"entity_type":"bank","entity_id":"e1","status":"approved"})");
        row("create bank", [caller](RootNetworkProbe &p) {
                return p.rootCreateBank(caller(R"({"bank_name":"B","legal_name":"B SA","contact_phone":"+243","contact_email":"b@b.cd"})"));
            }, "POST", "/v1/root/banks", "", R"({"bank_name":"B","legal_name":"B SA","contact_phone":"+243","contact_email":"b@b.cd"})");
        // The two flags are easy to swap: the first is the state the operator saw and the second
        // the state wanted. Here true, false becomes expected.is_active true and is_active false.
        row("bank status deactivate", [](RootNetworkProbe &p) { return p.rootUpdateBankStatus(s("b1"), true, false, s("  ")); },
            "PUT", "/v1/root/banks/status", "", R"({"bank_id":"b1","is_active":false,"expected":{"is_active":true}})",
            rootNetworkProposal, rootNetworkProposal);
        // The opposite change, which proves that neither flag is fixed. The trimmed reason comes
        // last, after the expected state.
        row("bank status with reason", [](RootNetworkProbe &p) { return p.rootUpdateBankStatus(s("b1"), false, true, s(" Réouverture ")); },
            "PUT", "/v1/root/banks/status", "",
            R"({"bank_id":"b1","is_active":true,"expected":{"is_active":false},"reason":"Réouverture"})");

        // Partner banks.
        row("partner banks without filters", [](RootNetworkProbe &p) { return p.rootListPartnerBanks(); },
            "GET", "/v1/root/partner-banks", "", "", R"({"banks":[{"id":"b1"}]})", R"({"banks":[{"id":"b1"}]})");
        // The arguments are search, then status, but the query puts status first. Both are
        // strings, so a swap would compile and just this row would show it.
        row("partner banks filtered", [](RootNetworkProbe &p) { return p.rootListPartnerBanks(s("rawbank"), s("active")); },
            "GET", "/v1/root/partner-banks", "status=active&search=rawbank", "");
        // In a path a space has to become %20; a plus sign there would be read as a literal plus.
        row("partner bank encoded", [](RootNetworkProbe &p) { return p.rootGetPartnerBank(s("b 1")); },
            "GET", "/v1/root/partner-banks/b%201", "", "");
        // The fees and the percentage stay strings from caller to request, so "250.00" keeps both
        // decimals.
        row("create partner bank", [caller](RootNetworkProbe &p) {
                return p.rootCreatePartnerBank(caller(R"({"bank_name":"B","country_code":"CD","swift_bic":"ABCDCDKI","subscription_fee_monthly":"0","onboarding_fee_amount":"250.00","zorvane_revenue_share_pct":"12.5","save_as_draft":true})"));
            }, "POST", "/v1/root/partner-banks", "",
            R"({"bank_name":"B","country_code":"CD","swift_bic":"ABCDCDKI","subscription_fee_monthly":"0","onboarding_fee_amount":"250.00","zorvane_revenue_share_pct":"12.5","save_as_draft":true})");
        // The expected block comes from the caller and carries the old value next to the new one,
        // which lets the service notice that the bank changed in between. The proposal answer has
        // to come back whole.
        row("edit partner bank", [caller](RootNetworkProbe &p) {
                return p.rootUpdatePartnerBank(caller(R"({"bank_id":"b1","bank_name":"Nouveau","expected":{"bank_name":"Ancien"}})"));
            }, "PUT", "/v1/root/partner-banks", "", R"({"bank_id":"b1","bank_name":"Nouveau","expected":{"bank_name":"Ancien"}})",
            rootNetworkProposal, rootNetworkProposal);
        row("partner bank status", [](RootNetworkProbe &p) { return p.rootTogglePartnerBankStatus(s("b1"), s("suspended")); },
            "PUT", "/v1/root/partner-banks/status", "", R"({"bank_id":"b1","subscription_status":"suspended"})");
        row("certify partner bank", [caller](RootNetworkProbe &p) {
                return p.rootCertifyPartnerBank(caller(R"({"bank_id":"b1","certification_status":"certified","notes":"OK"})"));
            }, "POST", "/v1/root/partner-banks/certify", "", R"({"bank_id":"b1","certification_status":"certified","notes":"OK"})");
        // The amount stays the string "250.0000", and the PIN and source account travel in the
        // body, not in the path or query.
        row("onboarding payment", [caller](RootNetworkProbe &p) {
                return p.rootRecordBankOnboardingPayment(caller(R"({"bank_id":"b1","source_account_id":"m1","transaction_pin":"1234","payment_method":"wallet","amount":"250.0000","currency":"USD"})"));
            }, "POST", "/v1/root/partner-banks/onboarding-payment", "",
            R"({"bank_id":"b1","source_account_id":"m1","transaction_pin":"1234","payment_method":"wallet","amount":"250.0000","currency":"USD"})");
        row("branches", [](RootNetworkProbe &p) { return p.rootListPartnerBankBranches(s("b/1")); },
            "GET", "/v1/root/partner-banks/b%2F1/branches", "", "", R"({"branches":[]})", R"({"branches":[]})");
        // The bank id is a separate argument that goes into the path. It is not copied into the
        // body, which stays as the caller built it.
        row("create branch", [caller](RootNetworkProbe &p) {
                return p.rootCreatePartnerBankBranch(s("b1"), caller(R"({"branch_name":"Gombe","city":"Kinshasa","province":"Kinshasa","address_line":"Bd 30 Juin","is_active":true})"));
            }, "POST", "/v1/root/partner-banks/b1/branches", "",
            R"({"branch_name":"Gombe","city":"Kinshasa","province":"Kinshasa","address_line":"Bd 30 Juin","is_active":true})");
        // Both ids are encoded separately, so "br 2" becomes br%202 while the slash between the
        // segments remains a separator.
        row("edit branch", [caller](RootNetworkProbe &p) {
                return p.rootUpdatePartnerBankBranch(s("b1"), s("br 2"), caller(R"({"branch_name":"Gombe","city":"Kinshasa","province":"Kinshasa","address_line":"Av. X","expected":{"address_line":"Bd 30 Juin","is_active":true}})"));
            }, "PUT", "/v1/root/partner-banks/b1/branches/br%202", "",
            R"({"branch_name":"Gombe","city":"Kinshasa","province":"Kinshasa","address_line":"Av. X","expected":{"address_line":"Bd 30 Juin","is_active":true}})");

        // Reconciliation, finance, limits, fees and rates.
        row("reconciliations without filter", [](RootNetworkProbe &p) { return p.rootListBankReconciliations(); },
            "GET", "/v1/root/bank-reconciliations", "", "");
        row("reconciliations filtered", [](RootNetworkProbe &p) { return p.rootListBankReconciliations(s("open")); },
            "GET", "/v1/root/bank-reconciliations", "status=open", "");
        // The empty notes field is sent as it is. The body belongs to the caller here, so the
        // dropping of empty values seen with agency rules does not apply.
        row("create reconciliation", [caller](RootNetworkProbe &p) {
                return p.rootCreateBankReconciliation(caller(R"({"bank_id":"b1","recon_date":"2026-12-15","pool_balance_bank":"1000.0000","pool_balance_ledger":"999.5000","notes":""})"));
            }, "POST", "/v1/root/bank-reconciliations", "",
            R"({"bank_id":"b1","recon_date":"2026-12-15","pool_balance_bank":"1000.0000","pool_balance_ledger":"999.5000","notes":""})");
        // One total is a string and the other a number. Both have to come back in the form
        // received, since turning "12.5000" into a number would lose its decimals.
        row("finance", [](RootNetworkProbe &p) { return p.rootFinance(); }, "GET", "/v1/root/finance", "", "",
            R"({"total_usd":"12.5000","total_cdf":1000})", R"({"total_usd":"12.5000","total_cdf":1000})");
        // The limit of 120 comes from the operation, as the call passes nothing.
        row("revenue report", [](RootNetworkProbe &p) { return p.rootRevenueReport(); }, "GET", "/v1/root/revenue-report", "limit=120", "");
        row("accounting consolidation", [](RootNetworkProbe &p) { return p.rootAccountingConsolidation(); },
            "GET", "/v1/root/accounting-consolidation", "", "");
        // An empty reason leaves the key out. The row cannot use the default answer, because a
        // bare success without the reversal id does not count as a reversal.
        row("reverse without reason", [](RootNetworkProbe &p) { return p.rootReverseOperation(s("op1"), s("")); },
            "POST", "/v1/root/operations/reverse", "", R"({"operation_id":"op1"})", reversed, reversed);
        row("reverse with reason", [](RootNetworkProbe &p) { return p.rootReverseOperation(s("op1"), s("Erreur")); },
            "POST", "/v1/root/operations/reverse", "", R"({"operation_id":"op1","reason":"Erreur"})", reversed, reversed);
        row("save limit", [caller](RootNetworkProbe &p) {
                return p.rootSaveLimit(caller(R"({"tier_code":"T1","operation_type":"transfer","currency":"USD","min_amount":"1","max_per_transaction":"500","max_daily":"1000","max_monthly":"5000","max_daily_count":"10","requires_kyc_level":"1"})"));
            }, "POST", "/v1/root/limits", "",
            R"({"tier_code":"T1","operation_type":"transfer","currency":"USD","min_amount":"1","max_per_transaction":"500","max_daily":"1000","max_monthly":"5000","max_daily_count":"10","requires_kyc_level":"1"})",
            rootNetworkProposal, rootNetworkProposal);
        // Zero is a value here, not an absence: fee_rule_id 0 has to reach the service and must
        // not be dropped as if it were empty.
        row("fee rule with zero id", [caller](RootNetworkProbe &p) {
                return p.rootSaveFeeRule(caller(R"({"fee_rule_id":0,"operation_type":"transfer","currency":"CDF","fee_mode":"percent","percentage_rate":"0.015000","is_active":true})"));
            }, "POST", "/v1/root/fee-rules", "",
            R"({"fee_rule_id":0,"operation_type":"transfer","currency":"CDF","fee_mode":"percent","percentage_rate":"0.015000","is_active":true})");
        row("exchange rate", [caller](RootNetworkProbe &p) {
                return p.rootSaveExchangeRate(caller(R"({"base_currency":"USD","quote_currency":"CDF","reference_rate":"2850.5","margin_percent":"1.5","source":"BCC"})"));
            }, "POST", "/v1/root/exchange-rates", "",
            R"({"base_currency":"USD","quote_currency":"CDF","reference_rate":"2850.5","margin_percent":"1.5","source":"BCC"})",
            rootNetworkProposal, rootNetworkProposal);

        // Tontines and draw games.
        row("tontines all filters", [](RootNetworkProbe &p) {
                // All four filters are strings, so the order of the arguments decides their
                // meaning: status, root visibility, root status, type. Four different words make
                // any swap visible in the query.
                return p.rootListTontines(1, s("active"), s("hidden"), s("frozen"), s("rotating"));
            }, "GET", "/v1/root/tontines", "limit=1&status=active&root_visibility=hidden&root_status=frozen&tontine_type=rotating", "");
        // The empty status is dropped and the filters not passed are absent, which leaves just the
        // limit.
        row("tontines no filter", [](RootNetworkProbe &p) { return p.rootListTontines(60, s("")); },
            "GET", "/v1/root/tontines", "limit=60", "");
        row("tontine detail", [](RootNetworkProbe &p) { return p.rootTontineDetail(s("t?1")); },
            "GET", "/v1/root/tontines/t%3F1", "", "");
        // Both ways of saying "no change" are covered: nullopt for the root status and an empty
        // string for the status. Neither key may appear in the body.
        row("tontine status neither", [](RootNetworkProbe &p) { return p.rootUpdateTontineStatus(s("t1"), std::nullopt, s("")); },
            "PUT", "/v1/root/tontines/status", "", R"({"tontine_id":"t1"})");
        // The second argument is root_status and the third is status. They are separate fields,
        // and both can be set in one request.
        row("tontine status both", [](RootNetworkProbe &p) { return p.rootUpdateTontineStatus(s("t1"), s("frozen"), s("paused")); },
            "PUT", "/v1/root/tontines/status", "", R"({"tontine_id":"t1","root_status":"frozen","status":"paused"})");
        row("tontine visibility", [](RootNetworkProbe &p) { return p.rootUpdateTontineVisibility(s("t1"), s("hidden")); },
            "PUT", "/v1/root/tontines/visibility", "", R"({"tontine_id":"t1","root_visibility":"hidden"})");
        // The caller passes nothing, yet the body is not empty: the operation supplies the limit
        // of 800 itself.
        row("tontine maintenance", [](RootNetworkProbe &p) { return p.rootRunTontineMaintenance(); },
            "POST", "/v1/root/tontines/maintenance", "", R"({"limit":800})");
        row("tontine report", [](RootNetworkProbe &p) { return p.rootExportTontinesReport(); }, "GET", "/v1/root/tontines/export", "", "",
            R"({"rows":[{"id":"t1"}]})", R"({"rows":[{"id":"t1"}]})");
        row("tirage games", [](RootNetworkProbe &p) { return p.rootTirageGames(); }, "GET", "/v1/root/tirages", "", "");
        // The amounts are expected as bare JSON numbers with their decimals kept, such as 100.50
        // and 3500.00. A trip through a double would give 100.5 and 3500.
        row("create tirage game", [](RootNetworkProbe &p) { return p.rootCreateTirageGame(tirageGame()); },
            "POST", "/v1/root/tirages", "",
            R"({"title":"Grand tirage","description":"Noël","currency":"USD","status":"draft","base_amount":100.50,"base_bubbles":10,"token_price":0.25,"shuffle_per_token":1,"prize_rate":0.7,"extra_bubbles_per_dollar":2,"max_collected_amount":5000,"final_estimated_prize_amount":3500.00})");
        row("tirage status", [](RootNetworkProbe &p) { return p.rootUpdateTirageGameStatus(s("g1"), s("closed")); },
            "PUT", "/v1/root/tirages/status", "", R"({"game_id":"g1","status":"closed"})");
        // operations() recognises this row by its name and answers 409 with a fixed body, so the
        // answer column stays empty. Renaming the row here means changing the comparison there
        // too. The request is still expected to go out in full before the refusal comes back.
        row("refusal mapped", [](RootNetworkProbe &p) { return p.rootApproveAgency(s("a1")); },
            "POST", "/v1/root/agencies/approve", "", R"({"agency_id":"a1"})", "", "", s("Valeur périmée"));
    }

    // Checks one row from start to end: one call through a fresh session, then the request, the
    // outcome and the headers.
    void operations()
    {
        QFETCH(RootNetworkCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);

        FakeWalletService service;
        // QVERIFY leaves the slot on failure, so a service that did not start is not asked for its
        // address.
        QVERIFY(service.start());
        const bool refusal = QByteArray(QTest::currentDataTag()) == "refusal mapped";
        // The handler is set before the call and captures by value, so it keeps its own copy of
        // the answer for as long as the service holds it.
        service.setFallback([answer, refusal](const RecordedRequest &) {
            if (refusal)
                return FakeResponse::raw(409, R"({"error":"Valeur périmée","error_code":"stale_expected"})");
            return FakeResponse::raw(200, answer);
        });
        HttpClient http;
        http.init(service.baseUrl());
        const QString token = jwtFor(rootNetworkRootUser);
        // The session has to be in place before the call, because the authorization header is
        // compared with this very token further down.
        runTask(http.saveToken(token, rootNetworkRootUser));
        RootNetworkProbe probe(http);
        const OperationRun run = runOperation(probe, call);
        checkRequest(service, run, method, path, query, body, result, error);
        // The message is already compared through the error column. This adds the machine code,
        // which has to be taken from error_code in the 409 body.
        if (refusal)
            QCOMPARE(run.code, s("stale_expected"));
        // An empty method in a row means that no request is expected, and first() needs a list
        // that is not empty.
        if (!method.isEmpty()) {
            const RecordedRequest &request = service.requests().first();
            // Signing in is proved by the header itself: it has to carry the exact token saved
            // above, not just any bearer value.
            QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + token.toUtf8());
            QCOMPARE(request.header("accept"), QByteArray("application/json"));
        } else if (error.startsWith(s("La session"))) {
            QCOMPARE(run.code, s("intent_actor_changed"));
        }
    }
};

// Starts the tests on a QCoreApplication, which gives the network code an event loop without a
// display. The moc output is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestWalletRootNetworkOperations)
#include "tst_wallet_root_network_operations.moc"
