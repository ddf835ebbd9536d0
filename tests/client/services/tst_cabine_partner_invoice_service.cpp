// CabinePartnerInvoiceService against the fake wallet service: what each
// side sends, which answers it accepts, and the text a failure becomes.

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/services/cabine_partner_invoice_service.h"
#include "client/outcomes/write_outcome.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QStandardPaths>
#include <QTest>

#include "../wallet/money_fault_rows.h"

namespace {

using Action = CabinePartnerInvoiceService::Action;

// Only the middle part depends on the user, and nothing is signed, so equal user ids give equal
// tokens. The client is given the user id separately when the token is saved.
QString invoiceToken(const QString &userId)
{
    // The middle part must be URL-alphabet Base64 without padding, as token parts are.
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// The default reference of run(). It has no character that needs encoding, so rows can put it into
// expected paths as it stands; rows about encoding bring their own.
const QString reference = QStringLiteral("FAC-0123456789ABCDEF0123456789ABCDEF");
// A confirmed answer for the operations that return one invoice: success is the boolean true and
// invoice is a map. The list needs another shape, with the invoices under "data".
const QByteArray invoiceAnswer = R"({"success":true,"invoice":{"reference":"FAC-0123456789ABCDEF0123456789ABCDEF","status":"claimed","claim_id":"c-9"}})";

// Unscoped so that a value converts to the int that test columns carry. Claim, Collect and Release
// have no case of their own in runOn: a new value without a case would be sent as a release.
enum InvoiceOp { List, Issue, Cancel, Lookup, Claim, Collect, Release };

// A signed-in client and the service under test. Invoices is built from client, which is handed
// pointers to the two stores; declared in this order, they are destroyed only after it.
struct InvoiceFixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    CabinePartnerInvoiceService invoices{client};
    // Storage is attached before the token is saved, and the base address is read from a started
    // service. The session is u-1's, which the actor checks depend on.
    InvoiceFixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        runTask(client.saveToken(invoiceToken(QStringLiteral("u-1")), QStringLiteral("u-1")));
    }

    // Runs one operation and gives its result as JSON text (the list as an
    // array, cancel as null).
    QByteArray run(int op, const QString &actor = QStringLiteral("u-1"), const QString &ref = reference,
                   const std::optional<QString> &claimId = std::nullopt)
    {
        return runOn(invoices, op, actor, ref, claimId);
    }

    // Static and given its service, so that the money faults can run the same operations on a
    // client other than the fixture's. Every result becomes text, which lets one column hold a
    // list, an invoice or nothing.
    static QByteArray runOn(CabinePartnerInvoiceService &invoices, int op, const QString &actor, const QString &ref,
                            const std::optional<QString> &claimId)
    {
        // Holds a space, a slash and an accented letter, so each organization request also tests
        // the path encoding.
        const QString org = QStringLiteral("org 7/é");
        switch (op) {
        case List: {
            // The list comes back as separate objects and is wrapped into an array again to be
            // compared as one text. Like the lookup, it takes no actor.
            OrderedJson rows = OrderedJson::array(runTask(invoices.list(org)));
            return rows.serialize();
        }
        case Issue: {
            // The PIN is left out on purpose: issue() takes it as an argument and adds it. The
            // empty student_identifier shows that empty fields are still sent.
            OrderedJson fields = *OrderedJson::parse(
                R"({"external_reference":"D-12","description":"Frais scolaires","student_identifier":"","amount":"150.50","currency":"USD"})");
            return runTask(invoices.issue(actor, fields, org, QStringLiteral("1234"))).serialize();
        }
        case Cancel:
            // There is no result to serialize. The word null stands for success, because an empty
            // text means a refusal in the tables.
            runTask(invoices.cancel(actor, org, QStringLiteral("1234"), ref));
            return "null";
        case Lookup:
            return runTask(invoices.lookup(QStringLiteral("cab-1"), ref)).serialize();
        default: {
            // What is neither Claim nor Collect becomes Release.
            const Action action = op == Claim ? Action::Claim : op == Collect ? Action::Collect : Action::Release;
            return runTask(invoices.atCabine(action, actor, QStringLiteral("cab-1"), claimId, QStringLiteral("1234"), ref))
                .serialize();
        }
        }
    }
};

// Keeps the exception itself, not a copy cut down to a base type, so its real type can still be
// told apart when it is thrown again or given to message(). Catches every type; a null pointer
// means the call completed.
std::exception_ptr failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

// Follows each operation from request to shown text: what is sent, whose session may send it,
// which answers count, and what a failure becomes. Each _data slot feeds the slot of the same
// name, and each row gets a fresh fixture or client.
class TestCabinePartnerInvoiceService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once before any other slot, so that standard paths lead to test directories and not to
    // the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void requestsAreSentAsAsked_data()
    {
        // The first three columns are the input to run(), the last four the exact request expected
        // from it.
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<std::optional<QString>>("claimId");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        // Typed optionals, so that the streamed values match the claimId column; a bare
        // std::nullopt or QString would not.
        const std::optional<QString> none;
        const std::optional<QString> claim = QStringLiteral("c-9");
        // The encoded form of "org 7/é": the space is %20, the slash %2F, and é its two UTF-8
        // bytes %C3%A9. An unencoded slash would split the id into two path segments.
        const QByteArray orgPath = "/v1/organizations/org%207%2F%C3%A9/cabine-invoices";
        QTest::newRow("list") << int(List) << reference << none << QByteArray("GET") << orgPath << QByteArray()
                              << QByteArray();
        // transaction_pin comes after currency, the last field given, and the caller's fields keep
        // their order.
        QTest::newRow("issue adds the pin after the fields")
            << int(Issue) << reference << none << QByteArray("POST") << orgPath << QByteArray()
            << QByteArray(R"({"external_reference":"D-12","description":"Frais scolaires","student_identifier":"","amount":"150.50","currency":"USD","transaction_pin":"1234"})");
        // Every character after FAC-1 would change the address if sent raw: "?" would start a
        // query and "#" a fragment. They become %20, %2F, %3F and %23, while the slash before
        // cancel stays a separator.
        QTest::newRow("cancel encodes the reference")
            << int(Cancel) << QStringLiteral("FAC-1 /?#") << none << QByteArray("POST")
            << orgPath + "/FAC-1%20%2F%3F%23/cancel" << QByteArray() << QByteArray(R"({"transaction_pin":"1234"})");
        // Here the reference travels in the query, after agency_id, and not in the path as it does
        // for the actions.
        QTest::newRow("lookup") << int(Lookup) << reference << none << QByteArray("GET")
                                << QByteArray("/v1/cabine/partner-invoices") << QByteArray("agency_id=cab-1&reference=") + reference.toLatin1()
                                << QByteArray();
        // Without a claim id the key is left out altogether; it is not sent as null or as an empty
        // text.
        QTest::newRow("claim without claim id sends only its two fields")
            << int(Claim) << reference << none << QByteArray("POST")
            << QByteArray("/v1/cabine/partner-invoices/") + reference.toLatin1() + "/claim" << QByteArray()
            << QByteArray(R"({"agency_id":"cab-1","transaction_pin":"1234"})");
        // cash_received is added by the service class for this action, as no argument of run()
        // carries it.
        QTest::newRow("collect confirms the cash")
            << int(Collect) << reference << claim << QByteArray("POST")
            << QByteArray("/v1/cabine/partner-invoices/") + reference.toLatin1() + "/collect" << QByteArray()
            << QByteArray(R"({"agency_id":"cab-1","transaction_pin":"1234","claim_id":"c-9","cash_received":true})");
        // The flag differs from the collection's, so the two actions cannot be confused by their
        // bodies. In the path only the slash inside the reference is encoded.
        QTest::newRow("release keeps no cash, action word unencoded")
            << int(Release) << QStringLiteral("FAC/é") << claim << QByteArray("POST")
            << QByteArray("/v1/cabine/partner-invoices/FAC%2F%C3%A9/release") << QByteArray()
            << QByteArray(R"({"agency_id":"cab-1","transaction_pin":"1234","claim_id":"c-9","no_cash_retained":true})");
    }
    void requestsAreSentAsAsked()
    {
        QFETCH(int, op);
        QFETCH(QString, ref);
        QFETCH(std::optional<QString>, claimId);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        InvoiceFixture f;
        // The answer must fit the operation, or run() would throw before the request is compared:
        // the list reads data.invoices, the others are given a single invoice.
        f.service.setFallback([op](const RecordedRequest &) {
            if (op == List)
                return FakeResponse::raw(200, R"({"success":true,"data":{"invoices":[]}})");
            return FakeResponse::raw(200, invoiceAnswer);
        });
        f.run(op, QStringLiteral("u-1"), ref, claimId);
        // One call makes one request. Checking this first also ensures that last() has something
        // to give.
        QCOMPARE(f.service.requests().size(), 1);
        const RecordedRequest sent = *f.service.last();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.rawQuery, query);
        QCOMPARE(sent.body, body);
    }

    // Only the actions made for the actor are refused under another session.
    void theActorIsChecked_data()
    {
        // List and Lookup have no row because they take no actor, so there is nobody to compare
        // with the session.
        QTest::addColumn<int>("op");
        QTest::newRow("issue") << int(Issue);
        QTest::newRow("cancel") << int(Cancel);
        QTest::newRow("claim") << int(Claim);
        QTest::newRow("collect") << int(Collect);
        QTest::newRow("release") << int(Release);
    }
    void theActorIsChecked()
    {
        QFETCH(int, op);
        InvoiceFixture f;
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(200, invoiceAnswer); });
        // The fixture is signed in as u-1, so every operation here asks for somebody else.
        const std::exception_ptr failure = failureOf([&] { f.run(op, QStringLiteral("u-2")); });
        QVERIFY(failure);
        QCOMPARE(f.service.requests().size(), 0);
        // The refusal must bring its own text. The general text sends the user to check a
        // reference, although no request has left the client.
        QVERIFY(CabinePartnerInvoiceService::message(failure) != QStringLiteral("Vérifiez la référence avant de recommencer."));
    }

    void onlyAConfirmedMapIsAccepted_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("result"); // empty: refused with the text
        QTest::addColumn<QString>("message");
        // Two texts for the list: this one when the answer is not a success or has no data, the
        // next when data is there but its invoices are not a list.
        const QString unavailable = QStringLiteral("La réponse de Zorvane est indisponible.");
        const QString noList = QStringLiteral("La liste des factures est indisponible.");
        // A write's answer is read by the client once: a stated refusal in
        // the service's words (its generic text when it gave none), an
        // answer that proves nothing as a result to check.
        const QString refused = WriteOutcome::refusedText();
        // Status 200 because every answer in this table arrives with it.
        const QString toCheck = CabinePartnerInvoiceService::notConfirmedText(200);
        QTest::newRow("invoice is a text") << int(Lookup) << QByteArray(R"({"success":true,"invoice":"FAC"})")
                                           << QByteArray() << unavailable;
        // An explicit false outweighs the invoice next to it. With no error text from the service,
        // the general refusal text is shown.
        QTest::newRow("refused with an invoice map")
            << int(Claim) << QByteArray(R"({"success":false,"invoice":{"status":"claimed"}})") << QByteArray() << refused;
        // The text "true" is neither a confirmation nor a refusal, so the teller is told to check
        // the result.
        QTest::newRow("success as a text") << int(Collect) << QByteArray(R"({"success":"true","invoice":{"status":"paid"}})")
                                           << QByteArray() << toCheck;
        QTest::newRow("no success") << int(Cancel) << QByteArray(R"({"invoice":{"status":"cancelled"}})") << QByteArray()
                                    << toCheck;
        QTest::newRow("answer is a list") << int(Issue) << QByteArray(R"([{"success":true}])") << QByteArray() << toCheck;
        // The invoice in the answer is ignored: for a cancel, the confirmation is the whole
        // result.
        QTest::newRow("cancel with invoice") << int(Cancel) << QByteArray(R"({"success":true,"invoice":{"status":"cancelled"}})")
                                             << QByteArray("null") << QString();
        // The invoice passes through with its unknown nested field and with 150.50 unrounded, so
        // the screens see just what the service sent.
        QTest::newRow("invoice copied whole")
            << int(Release) << QByteArray(R"({"success":true,"invoice":{"status":"issued","amount":150.50,"n":{"a":1}}})")
            << QByteArray(R"({"status":"issued","amount":150.50,"n":{"a":1}})") << QString();
        // Of five entries the number, the text and the null are dropped, leaving A and B in their
        // order.
        QTest::newRow("list keeps the maps only, in order")
            << int(List) << QByteArray(R"({"success":true,"data":{"invoices":[{"reference":"A"},7,"x",null,{"reference":"B"}]}})")
            << QByteArray(R"([{"reference":"A"},{"reference":"B"}])") << QString();
        // Invoices at the top level do not count: the list is looked for only under data.
        QTest::newRow("list without data") << int(List) << QByteArray(R"({"success":true,"invoices":[]})") << QByteArray()
                                           << unavailable;
        QTest::newRow("list data without list")
            << int(List) << QByteArray(R"({"success":true,"data":{"invoices":{"reference":"A"}}})") << QByteArray() << noList;
        // A read that says false gives the unavailable text, where a write gives the refusal text.
        QTest::newRow("list data refused") << int(List) << QByteArray(R"({"success":false,"data":{"invoices":[]}})")
                                           << QByteArray() << unavailable;
    }
    void onlyAConfirmedMapIsAccepted()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, result);
        QFETCH(QString, message);
        InvoiceFixture f;
        f.service.setFallback([answer](const RecordedRequest &) { return FakeResponse::raw(200, answer); });
        QByteArray got;
        const std::exception_ptr failure = failureOf([&] { got = f.run(op, QStringLiteral("u-1"), reference, QStringLiteral("c-9")); });
        // An empty result marks a refused row. Cancel's "null" and an empty list's "[]" are not
        // empty, so they count as results.
        if (result.isEmpty()) {
            QVERIFY(failure);
            QCOMPARE(CabinePartnerInvoiceService::message(failure), message);
        } else {
            QVERIFY(!failure);
            QCOMPARE(got, result);
        }
        // An answer that cannot be used must not make the client send the request a second time by
        // itself.
        QCOMPARE(f.service.requests().size(), 1);
    }

    void failuresBecomeTheirText_data()
    {
        // The operation is the same for every row, a claim, so only the answer and the text vary.
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        // A refusal is told in the service's words; a claim the service may
        // have recorded (a 5xx, no answer) is a result to check.
        const QString toCheck = CabinePartnerInvoiceService::notConfirmedText(500);
        QTest::newRow("service error text") << FakeResponse::json(409, {{"error", "Facture déjà encaissée."}})
                                            << QStringLiteral("Facture déjà encaissée.");
        // A 400 is still a refusal when its error cannot be shown, so the general refusal text
        // replaces it. It is not a result to check.
        QTest::newRow("error that is not a text") << FakeResponse::raw(400, R"({"error":{"code":1}})")
                                                  << WriteOutcome::refusedText();
        // The list holds a readable word, but it is not taken as an error text: after a 500, the
        // claim may have been recorded.
        QTest::newRow("error body is a list") << FakeResponse::raw(500, R"(["Facture"])") << toCheck;
        // A 502 gets the same text as a 500, which is why one constant serves both rows.
        QTest::newRow("plain text body") << FakeResponse::raw(502, "Bad gateway", "text/plain") << toCheck;
        // Without any answer the text speaks of the connection, and the failure still counts as
        // not confirmed.
        QTest::newRow("connection dropped") << FakeResponse::dropped() << CabinePartnerInvoiceService::interruptedText();
    }
    void failuresBecomeTheirText()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        InvoiceFixture f;
        f.service.setFallback([response](const RecordedRequest &) { return response; });
        // A claim moves no money: every failure reads as the service gave it
        // (the collection's uncertain ends are the money faults below).
        const std::exception_ptr failure = failureOf([&] { f.run(Claim, QStringLiteral("u-1"), reference, QStringLiteral("c-9")); });
        QVERIFY(failure);
        QCOMPARE(CabinePartnerInvoiceService::message(failure), message);
        // Not confirmed is never a refusal, nor the collection's money end.
        bool notConfirmed = false;
        // The shown text alone cannot prove the type, so the failure is thrown again and sorted by
        // its class. Refusals land in the last catch and leave both flags false.
        bool uncertain = false;
        try {
            std::rethrow_exception(failure);
        } catch (const FinancialIntentUncertainException &) {
            uncertain = true;
        } catch (const WriteNotConfirmedException &) {
            notConfirmed = true;
        } catch (...) {
        }
        QVERIFY(!uncertain);
        // Checks both directions: the two "check the result" texts must come with
        // WriteNotConfirmedException, and a refusal must not.
        QCOMPARE(notConfirmed, message == CabinePartnerInvoiceService::notConfirmedText(500)
                                   || message == CabinePartnerInvoiceService::interruptedText());
        // A claim that failed, even by a dropped connection, is not repeated on its own.
        QCOMPARE(f.service.requests().size(), 1);
    }

    // Every write under every money fault: the collection, the cash the
    // teller received, reads uncertain ("Connexion interrompue…") and is
    // sent again under the Idempotency-Key of its first attempt; the other
    // writes read as the service answered them.
    void moneyFaults_data()
    {
        // The path column is used only to question the operation table; the request itself is
        // built by runOn with its own organization.
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("money");
        const QByteArray at = "/v1/cabine/partner-invoices/" + reference.toLatin1();
        QTest::newRow("issue") << int(Issue) << QByteArray("/v1/organizations/o/cabine-invoices") << false;
        QTest::newRow("cancel") << int(Cancel) << QByteArray("/v1/organizations/o/cabine-invoices/r/cancel") << false;
        QTest::newRow("claim") << int(Claim) << at + "/claim" << false;
        // The only row marked as money: claiming or releasing an invoice changes who holds it,
        // while collecting records cash received.
        QTest::newRow("collect") << int(Collect) << at + "/collect" << true;
        QTest::newRow("release") << int(Release) << at + "/release" << false;
    }
    void moneyFaults()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, path);
        QFETCH(bool, money);
        // No body is given, so the path alone must be enough to tell the collection from the other
        // writes.
        QCOMPARE(OperationSpec::uncertainAfterSending("POST", QString::fromLatin1(path), std::nullopt), money);
        const int operation = op;
        // The client comes from checkMoneyFaults and not from the fixture, so it needs its own
        // session for u-1, the actor used below.
        const auto signIn = [](HttpClient &http) {
            runTask(http.saveToken(invoiceToken(QStringLiteral("u-1")), QStringLiteral("u-1")));
        };
        checkMoneyFaults([operation](HttpClient &http) {
            CabinePartnerInvoiceService invoices(http);
            try {
                InvoiceFixture::runOn(invoices, operation, QStringLiteral("u-1"), reference, QStringLiteral("c-9"));
            } catch (const FinancialIntentUncertainException &uncertain) {
                // Told as what happened (no connection was cut when an
                // answer came; each text is checked above by its fault),
                // and always as a result to check.
                const QStringList told{CabinePartnerInvoiceService::notConfirmedText(std::nullopt),
                                       CabinePartnerInvoiceService::notConfirmedText(200),
                                       CabinePartnerInvoiceService::notConfirmedText(500)};
                // The uncertain text depends on what came back: no status, a 200 that proves
                // nothing, or a server error. The second argument prints the text that matched
                // none of them.
                QVERIFY2(told.contains(uncertain.message()), qPrintable(uncertain.message()));
                // message() must not replace the text of an uncertain collection with a general
                // one. The current exception is available here because the handler is still
                // running.
                QCOMPARE(CabinePartnerInvoiceService::message(std::current_exception()), uncertain.message());
                // checkMoneyFaults must see the same exception, so checking its text does not end
                // it here.
                throw;
            }
        }, invoiceAnswer, signIn);
    }

    void messageOfOtherFailures()
    {
        // A WalletException carries words meant for the user, so they are shown as they are.
        QCOMPARE(CabinePartnerInvoiceService::message(std::make_exception_ptr(WalletException(QStringLiteral("PIN incorrect."), 403))),
                 QStringLiteral("PIN incorrect."));
        // The text of any other exception is internal: "boom" must not reach the screen, and the
        // general advice takes its place.
        QCOMPARE(CabinePartnerInvoiceService::message(std::make_exception_ptr(std::runtime_error("boom"))),
                 QStringLiteral("Vérifiez la référence avant de recommencer."));
        // A null pointer holds nothing to throw, and rethrowing it is undefined, so message() has
        // to answer this case without doing so.
        QCOMPARE(CabinePartnerInvoiceService::message(nullptr), QStringLiteral("Vérifiez la référence avant de recommencer."));
    }

    // References that would change the path itself are refused before sending. Percent-encoding
    // leaves dots alone, so ".." could turn partner-invoices/../claim into a different address.
    void dottedReferencesAreNotSent()
    {
        InvoiceFixture f;
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(200, invoiceAnswer); });
        QVERIFY(failureOf([&] { f.run(Claim, QStringLiteral("u-1"), QStringLiteral("..")); }));
        // An empty reference would leave an empty segment between the collection and cancel,
        // naming no invoice.
        QVERIFY(failureOf([&] { f.run(Cancel, QStringLiteral("u-1"), QString()); }));
        // The service would have confirmed both calls, so the zero shows that the client stopped
        // them.
        QCOMPARE(f.service.requests().size(), 0);
    }
};

// No GUI is needed, only a QCoreApplication. The .moc include must follow in this source file
// because the test class is declared here and not in a header.
QTEST_GUILESS_MAIN(TestCabinePartnerInvoiceService)
#include "tst_cabine_partner_invoice_service.moc"
