// The partner-bank operations of the facade, over real HTTP against the fake
// wallet service: what each one sends and what it hands back.

#include "support/http_client_test_access.h"
#include "client/wallet/wallet_bank_operations.h"
#include "money_fault_rows.h"
#include "write_outcome_rows.h"
#include "operation_rows.h"

namespace {

// WalletServiceBase is named in the initializer list although it is not a direct base here, which
// C++ allows only for a virtual base. The most derived class has to construct such a base, so this
// class exists to do that and make the bank operations callable on their own.
class BankProbe : public WalletBankOperations
{
public:
    explicit BankProbe(HttpClient &http) : WalletServiceBase(http, false, HttpClientTestAccess::part()) {}
};

using BankCall = OperationCall<BankProbe>;

// Flattens a parsed ticket list into one object that a row can spell as its expected result. The
// count comes from the tickets actually parsed and the total from the list's own field, so a row
// can tell the two apart. The tickets' contents are not carried over.
OrderedJson pageOf(const BankTicketList &list)
{
    // Members are set in the same order as the expected results of the ticket rows spell them;
    // keep both in step.
    OrderedJson out = OrderedJson::object();
    out.set(s("count"), OrderedJson::integer(list.tickets.size()));
    out.set(s("total"), OrderedJson::integer(list.total));
    out.set(s("limit"), OrderedJson::integer(list.limit));
    out.set(s("offset"), OrderedJson::integer(list.offset));
    out.set(s("bank_staff"), list.bankStaff);
    return out;
}

// Default for both the answer and the result of a row: an operation whose row gives neither is
// expected to hand back the service's object as it came.
const QByteArray bankOk = R"({"success":true})";

} // namespace

// Lets Qt Test store the callable in a data column. The macro has to stand at global scope, hence
// after the anonymous namespace is closed.
Q_DECLARE_METATYPE(BankCall)

class TestWalletBankOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { operations_data(); }
    // Qt Test fills the table from the function of the same name ending in _data, which here
    // forwards to operations_data. A row added there therefore runs in this test and in the other
    // three that share the table.
    void moneyFaults() { checkMoneyFaultsOfRow<BankProbe>(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { operations_data(); }
    void refusedInA2xx() { checkRefusalInA2xxOfRow<BankProbe>(); }
    // Each write of the table under every kind of answer: the one outcome
    // the client gives the screens.
    void writeOutcomes_data() { operations_data(); }
    void writeOutcomes() { checkWriteOutcomesOfRow<BankProbe>(); }

    void operations_data()
    {
        // The call column is registered before the shared ones, and the row helper streams its
        // values in that same order. Changing one order without the other breaks every row.
        QTest::addColumn<BankCall>("call");
        addOperationColumns();
        // The defaults describe a plain success: the service answers bankOk, the operation returns
        // it, and an empty error means no failure is expected. Failure rows pass an empty result
        // and the message instead.
        const auto row = [&](const char *name, BankCall call, QByteArray method, QByteArray path, QByteArray query,
                             QByteArray body, QByteArray answer = bankOk, QByteArray result = bankOk, QString error = {}) {
            QTest::newRow(name) << call << method << path << query << body << answer << result << error;
        };
        const auto tickets = [](std::optional<QString> status) {
            // The status lives in the closure, not in the coroutine frame, so the callable must
            // outlive the task it returns. The test keeps it in a local variable until the run is
            // over.
            return [status](BankProbe &p) -> QCoro::Task<OrderedJson> { co_return pageOf(co_await p.getBankTickets(status)); };
        };

        // A null list counts as empty: count and total are both 0. The answer has no limit or
        // offset, so the 50 and 0 in the result are those of the request, while bank_staff passes
        // through as received.
        row("tickets with null list", tickets(s("pending")), "GET", "/v1/bank/tickets", "limit=50&offset=0&status=pending", "",
            R"({"tickets":null,"bank_staff":{"id":"s1"}})",
            R"({"count":0,"total":0,"limit":50,"offset":0,"bank_staff":{"id":"s1"}})");
        // Without a total in the answer, the number of tickets received takes its place: three
        // tickets give a total of 3. The absent bank_staff becomes null.
        row("tickets without total", tickets(std::nullopt), "GET", "/v1/bank/tickets", "limit=50&offset=0", "",
            R"({"tickets":[{"id":"a"},{"id":"b"},{"id":"c"}]})",
            R"({"count":3,"total":3,"limit":50,"offset":0,"bank_staff":null})");
        row("tickets array answer", tickets(std::nullopt), "GET", "/v1/bank/tickets", "limit=50&offset=0", "", "[]", "",
            s("Format de réponse inattendu du serveur"));
        // An empty bank id is left out of the query altogether rather than sent as an empty
        // bank_id.
        row("dashboard without bank id", [](BankProbe &p) { return p.getBankDashboard(s("")); },
            "GET", "/v1/bank/dashboard", "", "");
        row("dashboard array answer", [](BankProbe &p) { return p.getBankDashboard(s("b1")); },
            "GET", "/v1/bank/dashboard", "bank_id=b1", "", "[]", "", s("Format de réponse inattendu du serveur"));
        // The expected text has no accent on "reponse", unlike the ticket and dashboard messages,
        // so the constants cannot be merged.
        row("partner portal array answer", [](BankProbe &p) { return p.getBankPartnerPortal(); },
            "GET", "/v1/bank/partner-portal", "", "", "[]", "", s("Format de reponse inattendu du serveur"));
        // The nullopt argument adds nothing to the query, and the limit defaults to 80 here, not
        // to the 50 of the tickets.
        row("transactions", [](BankProbe &p) { return p.getBankTransactions(s("USD"), std::nullopt, s("deposit"), s("done")); },
            "GET", "/v1/bank/transactions", "limit=80&offset=0&operation_type=deposit&status=done&currency=USD", "");
        row("staff without bank id", [](BankProbe &p) { return p.getBankStaff(); }, "GET", "/v1/bank/staff", "", "");
        row("create staff", [](BankProbe &p) { return p.createBankStaff(parsed(R"({"user_id":"u1","role":"teller"})")); },
            "POST", "/v1/bank/staff", "", R"({"user_id":"u1","role":"teller"})");
        row("remove staff", [](BankProbe &p) { return p.removeBankStaff(s("s1")); },
            "POST", "/v1/bank/staff/remove", "", R"({"staff_id":"s1"})");
        // An empty reference is still sent as an empty string, whereas the evidence and the PIN,
        // which the call does not give, are absent from the body.
        row("pay ticket with empty reference", [](BankProbe &p) { return p.payBankTicket(s("t1"), false, s("")); },
            "POST", "/v1/bank/pay", "", R"({"ticket_id":"t1","bank_reference":"","bank_receipt_checked":false})");
        row("pay ticket full", [](BankProbe &p) { return p.payBankTicket(s("t1"), true, s("R1"), s("e1"), s("1234")); },
            "POST", "/v1/bank/pay", "",
            R"({"ticket_id":"t1","evidence_id":"e1","bank_reference":"R1","bank_receipt_checked":true,"pin":"1234"})");
        // Here an empty fourth argument is dropped, unlike the empty reference of a ticket
        // payment, so the body is reduced to the ticket id.
        row("complete cash ticket minimal", [](BankProbe &p) { return p.completeBankCashTicket(s("t1"), std::nullopt, std::nullopt, s("")); },
            "POST", "/v1/bank/cash/complete", "", R"({"ticket_id":"t1"})");
        row("complete cash ticket full", [](BankProbe &p) {
                // The amount travels as text and keeps its trailing zeros. An empty evidence id
                // and a false receipt flag are both sent once given; only the reference is dropped
                // when empty.
                return p.completeBankCashTicket(s("t1"), s("100.5000"), s("USD"), s("R"), s(""), false, s("1234"));
            }, "POST", "/v1/bank/cash/complete", "",
            R"({"ticket_id":"t1","counted_amount":"100.5000","currency":"USD","bank_reference":"R","evidence_id":"","bank_receipt_checked":false,"pin":"1234"})");
        row("resolve target without scan", [](BankProbe &p) { return p.resolveBankCashTarget(s("CDF"), s("123"), s("")); },
            "POST", "/v1/bank/cash/resolve-target", "", R"({"target_type":"auto","currency":"CDF","target_identifier":"123"})");
        // No target type is set on the request, yet "auto" is sent, and the empty notes are left
        // out of the body.
        row("deposit credit", [](BankProbe &p) {
                BankDepositCreditRequest r;
                r.amount = s("250.0000");
                r.currency = s("USD");
                r.sourceKind = s("cash");
                r.sourceReference = s("SR");
                r.depositorName = s("Léa");
                r.bankReceivedOn = s("2026-12-15");
                r.expectedBankAccountLabel = s("Compte A");
                r.bankId = s("b1");
                r.targetIdentifier = s("123");
                r.notes = s("");
                return p.bankDepositCredit(r);
            }, "POST", "/v1/bank/cash/initiate-deposit", "",
            R"({"amount":"250.0000","currency":"USD","target_type":"auto","source_kind":"cash","source_reference":"SR","depositor_name":"Léa","bank_received_on":"2026-12-15","expected_bank_account_label":"Compte A","bank_id":"b1","target_identifier":"123"})");
        row("public banks", [](BankProbe &p) { return p.listBanksPublic(); }, "GET", "/v1/banks", "", "");
        row("user accounts", [](BankProbe &p) { return p.listUserBankAccounts(); }, "GET", "/v1/user/bank-accounts", "", "");
        // The currency falls back to USD and the empty user adds no member.
        row("create user account without user", [](BankProbe &p) { return p.createUserBankAccount(s("b1"), s("")); },
            "POST", "/v1/user/bank-accounts", "", R"({"bank_id":"b1","currency":"USD"})");
    }

    void operations()
    {
        QFETCH(BankCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, error);

        FakeWalletService service;
        QVERIFY(service.start());
        // No route is registered, so a request to a wrong path still gets the row's answer and the
        // mismatch shows up in checkRequest. The answer is captured by value because the service
        // keeps the callback.
        service.setFallback([answer](const RecordedRequest &) { return FakeResponse::raw(200, answer); });
        HttpClient http;
        http.init(service.baseUrl());
        BankProbe probe(http);
        const OperationRun run = runOperation(probe, call);
        checkRequest(service, run, method, path, query, body, result, error);
    }

    // A sign-out or another sign-in while the ticket list is on its way: the
    // list read for the earlier session is not handed to the new one.
    void ticketListOfAnEndedSessionIsDropped_data()
    {
        QTest::addColumn<bool>("anotherUser");
        QTest::newRow("signed out") << false;
        QTest::newRow("another user signed in") << true;
    }

    void ticketListOfAnEndedSessionIsDropped()
    {
        QFETCH(bool, anotherUser);
        FakeWalletService service;
        QVERIFY(service.start());
        // The 300 ms delay leaves time for the session to change between the arrival of the
        // request and its answer.
        service.on("GET", "/v1/bank/tickets",
                   FakeResponse::raw(200, R"({"tickets":[{"id":"t-1"}],"bank_staff":null})").withDelay(300));
        HttpClient http;
        http.init(service.baseUrl());
        service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
        // Completed before the list is requested, so that the read starts under banker-1.
        runTask(http.saveToken(jwtFor(s("banker-1")), s("banker-1")));
        std::optional<QCoro::Task<void>> change;
        // Starting the change on arrival of the request guarantees that the read is already under
        // way. The signal can fire again, for instance for the logout request, and the check on
        // the optional keeps that from starting a second change.
        connect(&service, &FakeWalletService::requestReceived, this, [&](const RecordedRequest &) {
            if (!change)
                change.emplace(anotherUser ? http.saveToken(jwtFor(s("banker-2")), s("banker-2")) : http.signOut());
        });
        BankProbe probe(http);
        try {
            runTask(probe.getBankTickets(std::nullopt));
            QFAIL("the list of the ended session was handed back");
        } catch (const WalletException &e) {
            // The error code is what tells this case from an ordinary failure; the text is
            // compared as well because it is a separate part of the exception.
            QVERIFY(e.hasErrorCode(u"session_changed"));
            QCOMPARE(e.message(), s("La session a changé pendant la consultation des tickets."));
        }
        // Ends the test before the dereference below if no change was ever started. The task is
        // then run to completion while the service and the client still exist.
        QVERIFY(change);
        runTask(std::move(*change));
        // One request only: the list is not silently read again for the new session.
        QCOMPARE(service.countOf("GET", "/v1/bank/tickets"), 1);
    }
};

QTEST_GUILESS_MAIN(TestWalletBankOperations)
#include "tst_wallet_bank_operations.moc"
