// The wallet, transfer, quote, withdrawal and QR operations over real HTTP:
// what each sends, and that its answer is read.

#include "money_fault_rows.h"
#include "wallet_operation_probe.h"

namespace {

// The empty set of expected headers that closes the rows of sends_data.
const ExpectedHeaders none;

// Wraps an operation that answers with a JSON object as a table row. The task is run to its end
// inside the call, and the answer must carry a true "success", so a row passes on what the client
// read back as well as on what it sent. Rows whose answer has another type build their ProbeCall
// directly.
ProbeCall object(std::function<QCoro::Task<OrderedJson>(OperationProbe &)> op)
{
    return [op](OperationProbe &p) {
        const OrderedJson answer = runTask(op(p));
        QVERIFY(answer.value(u"success").toBool());
    };
}

// A recipient in this form is sent as recipient_id, where a run of digits goes as recipient_phone.
const QString uuid = QStringLiteral("3f2b8c1e-9a4d-4e7b-8c2d-1a2b3c4d5e6f");

} // namespace

// One table, sends_data, feeds three tests: Qt Test pairs a slot with the slot of the same name
// ending in _data, and the short _data slots forward to it. A row added there is therefore also
// run under the money faults and the refusals, so its call must hold up in those tests too.
// Fixtures are local to the test functions, and no state passes from one row to the next.
class TestWalletTransferOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of the table whose request the classification calls money,
    // under every money fault: uncertain, and resent under the same key.
    void moneyFaults_data() { sends_data(); }
    void moneyFaults()
    {
        QFETCH(ProbeCall, call);
        const ProbeCall row = call;
        // The session is opened for the same "actor-1" that the QR privacy rows pass as their
        // argument.
        const auto signIn = [](HttpClient &http) {
            runTask(http.saveToken(probeJwt(QStringLiteral("actor-1")), QStringLiteral("actor-1")));
        };
        // The probe is built anew on the client handed in for the call, so nothing a probe holds
        // carries over between sends. The one answer serves rows of different kinds: "success"
        // satisfies the check in object(), and the empty "transactions" list reads as an empty
        // page.
        checkMoneyFaults([row](HttpClient &http) {
            OperationProbe probe(http);
            row(probe);
        }, R"({"success":true,"data":{"id":"x"},"transactions":[],"platform_stats":{}})", signIn);
    }

    // After the call, a row gives the method, path, raw query, body and headers expected at the
    // service. Query and body are compared as written text, so the order of parameters and members
    // in a row matters to whoever edits it.
    void sends_data()
    {
        // The columns must exist before the first newRow, since Qt Test fills a row by column
        // position.
        addProbeColumns();
        // The id "a/b c" as one path segment: its slash becomes %2F and its space %20. Left bare,
        // the slash would split the id into two segments and name another route.
        const QByteArray path = "/v1/withdrawals/tickets/a%2Fb%20c";
        QTest::newRow("getBalance") << ProbeCall([](OperationProbe &p) { runTask(p.getBalance()); })
                                    << QByteArray("GET") << QByteArray("/wallet/balance") << QByteArray() << QByteArray("-") << none;
        QTest::newRow("getDashboard full") << ProbeCall([](OperationProbe &p) { runTask(p.getDashboard()); })
                                           << QByteArray("GET") << QByteArray("/wallet/dashboard") << QByteArray() << QByteArray("-") << none;
        QTest::newRow("getDashboardCounters") << ProbeCall([](OperationProbe &p) { runTask(p.getDashboardCounters()); })
                                              << QByteArray("GET") << QByteArray("/wallet/dashboard-stats") << QByteArray() << QByteArray("-") << none;
        QTest::newRow("getTransactions plain") << ProbeCall([](OperationProbe &p) {
            const TransactionPage page = runTask(p.getTransactions(20, 40));
            QVERIFY(page.transactions.isEmpty());
            // The pagination stays an empty object here; it is not filled in from the limit and
            // offset of the call, unlike in ledgerWithoutTransactions.
            QVERIFY(page.pagination.isObject() && page.pagination.members().empty());
        }) << QByteArray("GET") << QByteArray("/wallet/transactions") << QByteArray("limit=20&offset=40") << QByteArray("-") << none;
        QTest::newRow("getTransactions cursor and dates") << ProbeCall([](OperationProbe &p) {
            TransactionPageOptions o;
            o.cursorMode = true;
            o.cursor = QStringLiteral("c1");
            // Setting the currency, even to an empty string, puts "currency=" in the query. The
            // other ledger rows leave it unset and the parameter is absent.
            o.currency = QString();
            // The times sit at the edges of the day to show that the local calendar date is what
            // goes out. Converted to UTC first, 23:59 on 1 March would become 2 March west of
            // Greenwich, and 00:01 on 31 March would become 30 March east of it.
            o.fromDate = QDateTime(QDate(2025, 3, 1), QTime(23, 59));
            o.toDate = QDateTime(QDate(2025, 3, 31), QTime(0, 1));
            runTask(p.getTransactions(10, 0, o));
        }) << QByteArray("GET") << QByteArray("/wallet/transactions")
           << QByteArray("limit=10&offset=0&pagination_mode=cursor&cursor=c1&currency=&from_date=2025-03-01&to_date=2025-03-31")
           << QByteArray("-") << none;
        // A cursor without cursorMode is dropped: neither pagination_mode nor cursor reaches the
        // query, and the page goes by limit and offset.
        QTest::newRow("getTransactions cursor without cursor mode") << ProbeCall([](OperationProbe &p) {
            TransactionPageOptions o;
            o.cursor = QStringLiteral("c1");
            runTask(p.getTransactions(10, 0, o));
        }) << QByteArray("GET") << QByteArray("/wallet/transactions") << QByteArray("limit=10&offset=0") << QByteArray("-") << none;
        // The spaces and the hyphen are stripped, so " 123 456-789012345 " leaves as
        // "123456789012345". The number 12.5 becomes the text "12.5000", with four decimals. With
        // no account bound, the /wallet route is used, without source_account_id, and the empty
        // note is left out.
        QTest::newRow("quoteTransfer account number, unbound") << object([](OperationProbe &p) {
            return p.quoteTransfer(12.5, QStringLiteral("USD"), QStringLiteral(" 123 456-789012345 "), QString());
        }) << QByteArray("POST") << QByteArray("/wallet/transfer/quote") << QByteArray()
           << QByteArray(R"({"amount":"12.5000","recipient_phone":"123456789012345","currency":"USD"})") << none;
        QTest::newRow("quoteTransfer bound account") << object([](OperationProbe &p) {
            // The binding has to come before the quote, which takes from the client both its route
            // (/v1/money instead of /wallet) and its source_account_id. The account number then
            // goes twice, as recipient_account and as recipient_phone.
            p.http().bindBusinessAccount(QStringLiteral("acc-9"), 1);
            return p.quoteTransfer(3, QStringLiteral("CDF"), QStringLiteral("123456789012345"), QStringLiteral("loyer"));
        }) << QByteArray("POST") << QByteArray("/v1/money/transfer/quote") << QByteArray()
           << QByteArray(R"({"amount":"3.0000","source_account_id":"acc-9","recipient_account":"123456789012345","recipient_phone":"123456789012345","currency":"CDF","note":"loyer"})") << none;
        QTest::newRow("quoteTransfer uuid recipient") << object([](OperationProbe &p) {
            return p.quoteTransfer(1, QStringLiteral("USD"), uuid);
        }) << QByteArray("POST") << QByteArray("/wallet/transfer/quote") << QByteArray()
           << QByteArray(R"({"amount":"1.0000","recipient_id":")" + uuid.toUtf8() + R"(","currency":"USD"})") << none;
        // An amount given as text goes out as it came: "10.25" is not padded to "10.2500" as
        // quoteTransfer does with a number.
        QTest::newRow("exchangeQuoteExact unbound") << object([](OperationProbe &p) {
            return p.exchangeQuoteExact(QStringLiteral("10.25"), QStringLiteral("USD"), QStringLiteral("CDF"));
        }) << QByteArray("POST") << QByteArray("/wallet/exchange/quote") << QByteArray()
           << QByteArray(R"({"amount":"10.25","from_currency":"USD","to_currency":"CDF"})") << none;
        QTest::newRow("exchangeQuoteExact bound") << object([](OperationProbe &p) {
            p.http().bindBusinessAccount(QStringLiteral("acc-9"), 1);
            return p.exchangeQuoteExact(QStringLiteral("10.25"), QStringLiteral("USD"), QStringLiteral("CDF"));
        }) << QByteArray("POST") << QByteArray("/v1/money/exchange/quote") << QByteArray()
           << QByteArray(R"({"amount":"10.25","source_account_id":"acc-9","from_currency":"USD","to_currency":"CDF"})") << none;
        // Here a bound account adds source_account_id but leaves the route under /wallet, unlike
        // the transfer and exchange quotes.
        QTest::newRow("accountMigrationQuote bound") << object([](OperationProbe &p) {
            p.http().bindBusinessAccount(QStringLiteral("acc-9"), 1);
            return p.accountMigrationQuote(QStringLiteral("USD"), QStringLiteral("T2"));
        }) << QByteArray("POST") << QByteArray("/wallet/account-migration/quote") << QByteArray()
           << QByteArray(R"({"to_tier_code":"T2","source_account_id":"acc-9","currency":"USD"})") << none;
        // The empty operation id gives no parameter at all, and the space of "R 1" is sent as %20,
        // not as a plus sign.
        QTest::newRow("getTransferReceipt reference only") << object([](OperationProbe &p) {
            return p.getTransferReceipt(QString(), QStringLiteral("R 1"));
        }) << QByteArray("GET") << QByteArray("/wallet/transfer/receipt") << QByteArray("reference=R%201") << QByteArray("-") << none;
        // This body is a multipart form; disputeFormParts looks at its parts one by one.
        QTest::newRow("createTransferDispute") << object([](OperationProbe &p) {
            return p.createTransferDispute(QString(), QStringLiteral("op-1"), std::nullopt, QByteArray("JPEG"));
        }) << QByteArray("POST") << QByteArray("/wallet/transfer/dispute") << QByteArray() << QByteArray("*") << none;
        // The reason is left empty by the call, and the body carries "Mauvais destinataire" in its
        // place.
        QTest::newRow("cancelTransfer with pin") << object([](OperationProbe &p) {
            return p.cancelTransfer(QStringLiteral("op-1"), QString(), QStringLiteral("1234"));
        }) << QByteArray("POST") << QByteArray("/wallet/transfer/cancel") << QByteArray()
           << QByteArray(R"({"operation_id":"op-1","reason":"Mauvais destinataire","transaction_pin":"1234"})") << none;
        // An empty agency is still sent, as "agency_id":"", where other operations drop an empty
        // argument.
        QTest::newRow("withdrawalQuote empty agency") << object([](OperationProbe &p) {
            return p.withdrawalQuote(QStringLiteral("50.0000"), QStringLiteral("USD"), QStringLiteral("acc-1"),
                                     QStringLiteral("cabine"), QString());
        }) << QByteArray("POST") << QByteArray("/v1/withdrawals/quote") << QByteArray()
           << QByteArray(R"({"amount":"50.0000","currency":"USD","source_account_id":"acc-1","channel":"cabine","agency_id":""})") << none;
        // The arguments come in another order than the members of the body: agency, amount,
        // beneficiary, currency, account. All are strings, so two swapped ones would compile; the
        // distinct values of this row reveal it. The method itself supplies the channel "cabine"
        // and the payout_kind.
        QTest::newRow("beneficiaryWithdrawalQuote") << object([](OperationProbe &p) {
            return p.beneficiaryWithdrawalQuote(QStringLiteral("ag-1"), QStringLiteral("5.5000"), QStringLiteral("Awa"),
                                                QStringLiteral("CDF"), QStringLiteral("acc-1"));
        }) << QByteArray("POST") << QByteArray("/v1/withdrawals/quote") << QByteArray()
           << QByteArray(R"({"amount":"5.5000","currency":"CDF","source_account_id":"acc-1","channel":"cabine","agency_id":"ag-1","payout_kind":"beneficiary","beneficiary_name":"Awa"})") << none;
        QTest::newRow("withdrawalTicket encoded id") << object([](OperationProbe &p) {
            return p.withdrawalTicket(QStringLiteral("a/b c"));
        }) << QByteArray("GET") << path << QByteArray() << QByteArray("-") << none;
        // Without a PIN the body is an empty object, not an absent body. The "/cancel" suffix
        // follows the encoded id, so its own slash stays a separator.
        QTest::newRow("cancelWithdrawalTicket without pin") << object([](OperationProbe &p) {
            return p.cancelWithdrawalTicket(QStringLiteral("a/b c"));
        }) << QByteArray("POST") << path + "/cancel" << QByteArray() << QByteArray("{}") << none;
        QTest::newRow("generateQr") << object([](OperationProbe &p) { return p.generateQr(); })
                                    << QByteArray("POST") << QByteArray("/v1/qr/generate") << QByteArray()
                                    << QByteArray(R"({"qr_type":"transfer_recipient"})") << none;
        // The scanned text keeps its surrounding spaces, unlike the recipient of quoteTransfer,
        // and the cabine's id goes as agency_id.
        QTest::newRow("scanQr with cabine") << object([](OperationProbe &p) {
            return p.scanQr(QStringLiteral(" ZORVANE:x "), QStringLiteral("cab-1"));
        }) << QByteArray("POST") << QByteArray("/v1/qr/scan") << QByteArray()
           << QByteArray(R"({"qr_data":" ZORVANE:x ","agency_id":"cab-1"})") << none;
        QTest::newRow("generateZorvaneShareCode") << object([](OperationProbe &p) { return p.generateZorvaneShareCode(); })
                                                  << QByteArray("POST") << QByteArray("/v1/qr/share-code") << QByteArray()
                                                  << QByteArray(R"({"purpose":"payment"})") << none;
        // The actor id given to the call appears in neither the path, the query nor the body.
        QTest::newRow("qrPhotoPrivacy") << object([](OperationProbe &p) { return p.qrPhotoPrivacy(QStringLiteral("actor-1")); })
                                        << QByteArray("GET") << QByteArray("/v1/profile/qr-privacy") << QByteArray()
                                        << QByteArray("-") << none;
        QTest::newRow("saveQrPhotoPrivacy") << object([](OperationProbe &p) {
            return p.saveQrPhotoPrivacy(QStringLiteral("actor-1"), false);
        }) << QByteArray("PUT") << QByteArray("/v1/profile/qr-privacy") << QByteArray()
           << QByteArray(R"({"show_profile_photo":false})") << none;
    }
    void sends() { checkProbeRow(); }
    // Each write of the table refused inside a 2xx: thrown as the
    // service's refusal, never handed back as an answer.
    void refusedInA2xx_data() { sends_data(); }
    void refusedInA2xx() { checkProbeRefusalInA2xx(); }

    // An empty expectedFile means that the form must have no proof part.
    void disputeFormParts_data()
    {
        QTest::addColumn<QByteArray>("proof");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("expectedFile");
        QTest::newRow("default name") << QByteArray("JPEG") << QString() << QByteArray("filename=\"preuve.jpg\"");
        QTest::newRow("given name") << QByteArray("PNG") << QStringLiteral("scan.png") << QByteArray("filename=\"scan.png\"");
        // Empty bytes count as no proof: the part is left out instead of being sent as an empty
        // file.
        QTest::newRow("empty bytes") << QByteArray() << QString() << QByteArray();
    }
    void disputeFormParts()
    {
        QFETCH(QByteArray, proof);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, expectedFile);
        ProbeFixture f;
        QVERIFY(f.ready);
        OperationProbe probe(f.http);
        runTask(probe.createTransferDispute(QString(), QStringLiteral("op-1"), QStringLiteral("ref-1"), proof, fileName));
        const RecordedRequest r = f.service.requests().first();
        // Only the start is compared, because the multipart boundary follows it in the header.
        QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
        // The blank line ends the part's headers and the last line break ends its value, so the
        // match covers the whole value: "op-12" would fail.
        QVERIFY(r.body.contains("name=\"operation_id\"\r\n\r\nop-1\r\n"));
        QVERIFY(r.body.contains("name=\"reference\"\r\n\r\nref-1\r\n"));
        // An empty reason is sent as a part with an empty value, in contrast to the default text
        // of cancelTransfer.
        QVERIFY(r.body.contains("name=\"reason\"\r\n\r\n\r\n"));
        QVERIFY(r.body.contains("name=\"dispute_type\"\r\n\r\nwrong_recipient\r\n"));
        QCOMPARE(r.body.contains("name=\"proof\""), !expectedFile.isEmpty());
        if (!expectedFile.isEmpty())
            QVERIFY(r.body.contains(expectedFile));
    }

    void compactDashboardAndUnwrapping_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("recentTotal");
        // Both levels carry a recent_total, 7 inside and 1 outside, so the value read tells which
        // object was used. An object under "data" replaces the outer one; a list there does not.
        QTest::newRow("inner data object") << true << QByteArray(R"({"data":{"recent_total":7},"recent_total":1})") << qint64(7);
        QTest::newRow("data list keeps outer") << false << QByteArray(R"({"data":[1],"recent_total":1})") << qint64(1);
    }
    void compactDashboardAndUnwrapping()
    {
        QFETCH(bool, compact);
        QFETCH(QByteArray, answer);
        QFETCH(qint64, recentTotal);
        ProbeFixture f(answer);
        QVERIFY(f.ready);
        OperationProbe probe(f.http, compact);
        const DashboardSnapshot snapshot = runTask(probe.getDashboard());
        QCOMPARE(snapshot.recentTotal(), recentTotal);
        // The compact choice made when the probe is built shows up as "view=compact"; the full
        // view sends no query at all.
        QCOMPARE(f.service.requests().first().rawQuery, compact ? QByteArray("view=compact") : QByteArray());
    }

    void failures_data()
    {
        QTest::addColumn<ProbeCall>("call");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message"); // empty: a data-format failure
        // How many requests the service must have received: 0 for a call refused before sending, 1
        // when the answer itself is at fault.
        QTest::addColumn<int>("sent");
        // Amounts are sent with four decimals, so 0.12345 cannot be written exactly. It is refused
        // before sending, not rounded.
        QTest::newRow("quote amount with five decimals")
            << ProbeCall([](OperationProbe &p) { runTask(p.quoteTransfer(0.12345, QStringLiteral("USD"), uuid)); })
            << QByteArray("{}") << QStringLiteral("*") << 0;
        QTest::newRow("quote amount zero")
            << ProbeCall([](OperationProbe &p) { runTask(p.quoteTransfer(0, QStringLiteral("USD"), uuid)); })
            << QByteArray("{}") << QStringLiteral("*") << 0;
        QTest::newRow("dashboard not an object")
            << ProbeCall([](OperationProbe &p) { runTask(p.getDashboard()); })
            << QByteArray("[1]") << QStringLiteral("Format de reponse inattendu du serveur") << 1;
        // This "success":false has to surface as WalletDataFormatError, not as WalletException.
        QTest::newRow("counters without success")
            << ProbeCall([](OperationProbe &p) { runTask(p.getDashboardCounters()); })
            << QByteArray(R"({"success":false})") << QString() << 1;
        QTest::newRow("ledger not an object")
            << ProbeCall([](OperationProbe &p) { runTask(p.getTransactions(5, 0)); })
            << QByteArray("[]") << QStringLiteral("Format de réponse inattendu du serveur") << 1;
        QTest::newRow("ledger item not an object")
            << ProbeCall([](OperationProbe &p) { runTask(p.getTransactions(5, 0)); })
            << QByteArray(R"({"transactions":[1]})")
            << QStringLiteral("Erreur de format des données reçues : chaque transaction doit être un objet.") << 1;
        // What a user sees of a record that cannot be read is French, to the end.
        QTest::newRow("ledger date of the wrong kind")
            << ProbeCall([](OperationProbe &p) { runTask(p.getTransactions(5, 0)); })
            << QByteArray(R"({"transactions":[{"id":"t1","created_at":5}]})")
            << QStringLiteral("Erreur de format des données reçues : created_at doit être un texte, pas un nombre.") << 1;
        QTest::newRow("ledger date that does not parse")
            << ProbeCall([](OperationProbe &p) { runTask(p.getTransactions(5, 0)); })
            << QByteArray(R"({"transactions":[{"id":"t1","created_at":"hier"}]})")
            << QStringLiteral("Erreur de parsing : created_at n’est pas une date et heure ISO 8601 : hier") << 1;
        // An absent pagination is accepted, but one of the wrong kind is refused even when the
        // list of transactions is empty.
        QTest::newRow("ledger pagination of the wrong kind")
            << ProbeCall([](OperationProbe &p) { runTask(p.getTransactions(5, 0)); })
            << QByteArray(R"({"transactions":[],"pagination":[]})")
            << QStringLiteral("Erreur de format des données reçues : pagination doit être un objet.") << 1;
    }
    void failures()
    {
        QFETCH(ProbeCall, call);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(int, sent);
        ProbeFixture f(answer);
        QVERIFY(f.ready);
        OperationProbe probe(f.http);
        // If the call returns without throwing, the three flags stay false and each branch below
        // fails, so an accepted bad answer cannot pass unnoticed.
        bool walletError = false, formatError = false, other = false;
        QString text;
        try {
            call(probe);
        } catch (const WalletException &e) {
            walletError = true;
            text = e.message();
        } catch (const WalletDataFormatError &) {
            // The general std::exception handler comes last; placed earlier, it would take the
            // exceptions derived from it and hide which kind was thrown.
            formatError = true;
        } catch (const std::exception &) {
            other = true;
        }
        QCOMPARE(f.service.requests().size(), sent);
        // "*" accepts whichever exception came; for those rows the count of requests above is the
        // stricter check.
        if (message == u"*") {
            QVERIFY(walletError || formatError || other);
        } else if (message.isEmpty()) {
            QVERIFY(formatError);
        } else {
            QVERIFY(walletError);
            // A prefix is enough, so details may follow the message, but accents must match: the
            // dashboard row expects "reponse" and the ledger row "réponse".
            QVERIFY2(text.startsWith(message), qPrintable(text));
        }
    }

    void ledgerWithoutTransactions()
    {
        ProbeFixture f(R"({"success":true})");
        QVERIFY(f.ready);
        OperationProbe probe(f.http);
        const TransactionPage page = runTask(probe.getTransactions(25, 50));
        QVERIFY(page.transactions.isEmpty());
        // The limit and offset are those of the call, 25 and 50, with a total of 0. The comparison
        // is on serialized bytes, so the order of the members counts too.
        QCOMPARE(page.pagination.serialize(), QByteArray(R"({"total":0,"limit":25,"offset":50})"));
    }
};

// The guiless main creates a QCoreApplication, which gives the event loop needed for the HTTP
// exchanges without a display. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestWalletTransferOperations)
#include "tst_wallet_transfer_operations.moc"
