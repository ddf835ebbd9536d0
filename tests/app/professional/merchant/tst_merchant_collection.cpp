// The point of sale over the fake wallet service: what a load reads and
// drops, what a payment request sends (the amount as a JSON number written
// from the typed text, the PIN only for a user who has one), the links and
// QR texts, the receipt's confirmed actions tied to the load and session,
// and the test that a refusal means "no merchant profile yet".

#include "merchant_fixture.h"

#include "client/core/wallet_exception.h"
#include "professional/merchant/merchant_collection_screen_state.h"
#include "foundation/receipts/confirmed_receipt.h"

#include <QStandardPaths>
#include <QUrl>

using namespace MerchantFixture;

class TestMerchantCollection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The status must be 404. Then the error code decides if there is one, and the message counts
    // only without a code: "payment_not_found" wins over "marchand introuvable". The message is
    // matched without regard to capitals or outer spaces.
    void profileRequired_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("required");
        QTest::newRow("404 with its code") << 404 << "merchant_profile_required" << "Introuvable" << true;
        QTest::newRow("404 with another code") << 404 << "payment_not_found" << "marchand introuvable" << false;
        QTest::newRow("404, no code, message with capital and spaces") << 404 << "" << "  Marchand introuvable " << true;
        QTest::newRow("404, no code, other wording") << 404 << "" << "Marchand non trouvé" << true;
        QTest::newRow("404, no code, another message") << 404 << "" << "Page introuvable" << false;
        QTest::newRow("400 with the message") << 400 << "" << "marchand introuvable" << false;
        QTest::newRow("no status") << 0 << "merchant_profile_required" << "" << false;
    }
    void profileRequired()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, required);
        // The table's 0 and empty text stand for an absent status and an absent code, since its
        // columns hold plain values.
        const WalletException error(message, status ? std::optional<int>(status) : std::nullopt,
                                    code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        QCOMPARE(isMerchantProfileRequired(error), required);
    }

    void paymentLinks_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("qr");
        const QString desktop = QUrl::fromLocalFile(QStringLiteral("/home/amani/")).toString();
        QTest::newRow("no url, desktop") << QJsonObject{{"payment_code", "MP0A1B2C3D4E"}} << desktop
                                         << "/zorvane/checkout/MP0A1B2C3D4E" << "ZORVANE:MERCHANT:MP0A1B2C3D4E";
        // Only the scheme and host of the base are kept. Its own path "/app/" is dropped, so the
        // link starts at the root of the host.
        QTest::newRow("no url, http base") << QJsonObject{{"payment_code", "MP0A1B2C3D4E"}} << "https://pay.example.cd/app/"
                                           << "https://pay.example.cd/zorvane/checkout/MP0A1B2C3D4E"
                                           << "ZORVANE:MERCHANT:MP0A1B2C3D4E";
        // A QR text sent by the service is used as it is, with its "?v=2"; the other rows have it
        // built from the payment code.
        QTest::newRow("path, desktop") << QJsonObject{{"payment_code", "MP1"}, {"payment_url", "/zorvane/checkout/MP1"},
                                                      {"qr_data", "ZORVANE:MERCHANT:MP1?v=2"}}
                                       << desktop << "/zorvane/checkout/MP1" << "ZORVANE:MERCHANT:MP1?v=2";
        QTest::newRow("path, http base") << QJsonObject{{"payment_code", "MP1"}, {"payment_url", "/zorvane/checkout/MP1"}}
                                         << "http://127.0.0.1:8080/x" << "http://127.0.0.1:8080/zorvane/checkout/MP1"
                                         << "ZORVANE:MERCHANT:MP1";
        // A complete address passes through untouched, even when the base names another host.
        QTest::newRow("full address") << QJsonObject{{"payment_code", "MP1"}, {"payment_url", "https://z.cd/c/MP1"}}
                                      << "http://127.0.0.1:8080/" << "https://z.cd/c/MP1" << "ZORVANE:MERCHANT:MP1";
        // Without a code or address the link is empty, but the QR text still has its prefix. A
        // caller can't tell from an empty QR text that the code is missing.
        QTest::newRow("nothing") << QJsonObject{} << desktop << "" << "ZORVANE:MERCHANT:";
    }
    void paymentLinks()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QString, base);
        QFETCH(QString, link);
        QFETCH(QString, qr);
        const OrderedJson answer = OrderedJson::fromQJson(request);
        QCOMPARE(MerchantCollectionScreenState::normalizedPaymentUrl(answer, QUrl(base)), link);
        QCOMPARE(MerchantCollectionScreenState::qrTextOf(answer), qr);
    }

    void loadReadsRowsAndFilter_data()
    {
        QTest::addColumn<QJsonValue>("payments");
        QTest::addColumn<int>("rows");
        QTest::newRow("two rows") << QJsonValue(QJsonArray{paidRow(), pendingRow()}) << 2;
        // Of the four elements only the first is an object; the number, the text and the nested
        // list are dropped without failing the load.
        QTest::newRow("not objects skipped") << QJsonValue(QJsonArray{paidRow(), 4, "x", QJsonArray{}}) << 1;
        // A "payments" value of the wrong kind counts as no rows, and the load still succeeds.
        QTest::newRow("not a list") << QJsonValue(QJsonObject{{"a", 1}}) << 0;
        QTest::newRow("absent") << QJsonValue() << 0;
    }
    void loadReadsRowsAndFilter()
    {
        QFETCH(QJsonValue, payments);
        QFETCH(int, rows);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant/payments", paymentsAnswer(payments));
        MerchantCollectionScreenState state(f.context());
        runTask(state.load());
        QVERIFY(state.loaded());
        QVERIFY(!state.loading());
        QCOMPARE(state.payments().size(), rows);
        // The count stays 2 even in the cases that keep one row or none, so it comes from the
        // service's totals and not from the rows. The gross and net texts do as well.
        QCOMPARE(state.countText(), QStringLiteral("2"));
        QCOMPARE(state.grossText(), QStringLiteral("25,50 USD"));
        QCOMPARE(state.netText(), QStringLiteral("25,25 USD"));
        const RecordedRequest first = f.service().requestsTo("GET", "/v1/merchant/payments").last();
        QCOMPARE(first.query().queryItemValue("limit"), QStringLiteral("60"));
        QCOMPARE(first.query().queryItemValue("offset"), QStringLiteral("0"));
        // Without a filter the status key is left out of the query altogether, not sent empty.
        QVERIFY(!first.query().hasQueryItem("status"));

        // Changing the filter starts a load by itself. The wait on the next line works only if
        // loading() is already true when the setter returns; otherwise it would pass at once and
        // last() would find the earlier request.
        state.setHistoryFilter(2);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(f.service().requestsTo("GET", "/v1/merchant/payments").last().query().queryItemValue("status"),
                 QStringLiteral("completed"));
        // Going back to 0 must remove the status again, not keep the former one.
        state.setHistoryFilter(0);
        QTRY_VERIFY(!state.loading());
        QVERIFY(!f.service().requestsTo("GET", "/v1/merchant/payments").last().query().hasQueryItem("status"));
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("error");
        // A missing profile is a state of its own and leaves the error text empty; the service's
        // message is shown only for other refusals.
        QTest::newRow("no profile") << 404
                                    << QJsonObject{{"error", "Marchand introuvable"}, {"error_code", "merchant_profile_required"}}
                                    << true << "";
        QTest::newRow("refused") << 403 << QJsonObject{{"error", "Accès refusé."}, {"error_code", "forbidden"}} << false
                                 << "Accès refusé.";
    }
    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(bool, missing);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant/payments", FakeResponse::json(status, body));
        MerchantCollectionScreenState state(f.context());
        runTask(state.load());
        // Both failures end the load the same way: not loaded, yet no longer loading, so the page
        // isn't left waiting.
        QVERIFY(!state.loaded());
        QVERIFY(!state.loading());
        QCOMPARE(state.profileMissing(), missing);
        QCOMPARE(state.errorText(), error);
    }

    // An older load that answers after a newer one started changes nothing.
    void staleLoadDropped()
    {
        Fixture f;
        QVERIFY(f.started);
        FakeResponse slow = paymentsAnswer(QJsonArray{paidRow(), pendingRow()});
        slow.delayMs = 300;
        f.service().on("GET", "/v1/merchant/payments", slow);
        MerchantCollectionScreenState state(f.context());
        // Starts the first load and returns without waiting for it, so that the load() below
        // overlaps it as the newer one.
        state.reload();
        f.service().on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{pendingRow()}));
        runTask(state.load());
        QCOMPARE(state.payments().size(), 1);
        // 450 ms outlasts the 300 ms delay, so a late answer with two rows has had time to arrive.
        // The count must still be 1, and the older load must not leave loading() raised.
        QTest::qWait(450);
        QCOMPARE(state.payments().size(), 1);
        QVERIFY(!state.loading());
    }

    void badAmountsSendNothing_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "USD" << "Montant requis";
        QTest::newRow("zero") << "0" << "USD" << "Montant requis";
        QTest::newRow("letters") << "abc" << "USD" << "Montant requis";
        // The comma is read as a decimal sign, so the amount is valid as a number and fails only
        // because francs take no decimals. That is why its message differs from the other three.
        QTest::newRow("cents in francs") << "12,5" << "CDF"
                                         << "Utilisez deux décimales en USD et un montant entier en CDF.";
    }
    void badAmountsSendNothing()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{}));
        MerchantCollectionScreenState state(f.context());
        runTask(state.load());
        state.setCurrency(currency);
        state.setAmount(amount);
        runTask(state.create());
        QCOMPARE(state.amountError(), error);
        // The amount is checked before the PIN dialog, so the user isn't asked to confirm
        // something that can't be sent.
        QVERIFY(f.asked.isEmpty());
        QVERIFY(f.service().requestsTo("POST", "/v1/merchant/payment-request").isEmpty());
    }

    // The typed amount goes out as the JSON number of its exact text; the PIN
    // only for a user who has one; the form keeps its label afterwards.
    void createSendsExactNumber_data()
    {
        QTest::addColumn<bool>("withPin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QByteArray>("sentAmount");
        QTest::addColumn<QString>("subtitle");
        // The grouping and the decimal comma are gone from the number, and so is the last zero: "1
        // 234,50" is sent as 1234.5. The PIN dialog still shows two decimals.
        QTest::newRow("grouped French text, PIN") << true << "1 234,50" << "USD" << QByteArray("\"amount\":1234.5")
                                                  << "1 234,50 USD";
        QTest::newRow("francs, no PIN") << false << "5000" << "CDF" << QByteArray("\"amount\":5000") << "";
        // This is 2 to the power 53 plus 1, which a double can't hold: it would become
        // 9007199254740992. The row fails if the amount passes through a double on its way to the
        // request or to the dialog.
        QTest::newRow("long exact amount") << true << "9007199254740993" << "CDF"
                                           << QByteArray("\"amount\":9007199254740993") << "9 007 199 254 740 993,00 FC";
    }
    void createSendsExactNumber()
    {
        QFETCH(bool, withPin);
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QByteArray, sentAmount);
        QFETCH(QString, subtitle);
        Fixture f(withPin);
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{}));
        f.service().on("POST", "/v1/merchant/payment-request",
                       FakeResponse::json({{"success", true}, {"request_id", "req-9"}, {"payment_code", "MP9A9A9A9A9A"},
                                           {"amount", "12.5"}, {"currency", currency}}));
        MerchantCollectionScreenState state(f.context());
        runTask(state.load());
        state.setCurrency(currency);
        state.setAmount(typed);
        // The outer spaces are trimmed only in what is sent ("Boissons"); the field keeps the text
        // as typed.
        state.setLabel(QStringLiteral("  Boissons "));
        // A reference of spaces alone counts as none, so its key must be missing from the body.
        state.setReference(QStringLiteral("   "));
        runTask(state.create());
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/merchant/payment-request");
        QCOMPARE(sent.size(), 1);
        // Searches the raw bytes, because reading the amount back through a JSON parser could
        // round it and hide the very loss this test is after.
        QVERIFY2(sent.first().body.contains(sentAmount), sent.first().body.constData());
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("currency").toString(), currency);
        QCOMPARE(body.value("description").toString(), QStringLiteral("Boissons"));
        QVERIFY(!body.contains("reference"));
        // A user without a PIN sends no "pin" key at all, and the dialog isn't opened for them.
        QCOMPARE(body.contains("pin"), withPin);
        if (withPin) {
            QCOMPARE(body.value("pin").toString(), QStringLiteral("1234"));
            QCOMPARE(f.asked, QStringList{QStringLiteral("Confirmer l encaissement|") + subtitle});
        } else {
            QVERIFY(f.asked.isEmpty());
        }
        QVERIFY(state.hasRequest());
        // The code comes from the service's answer, and the QR text is built from it because the
        // answer carries no qr_data.
        QCOMPARE(state.requestCode(), QStringLiteral("MP9A9A9A9A9A"));
        QCOMPARE(state.qrText(), QStringLiteral("ZORVANE:MERCHANT:MP9A9A9A9A9A"));
        // A successful request clears the amount and the reference, which belong to one sale, and
        // leaves the label for the next.
        QCOMPARE(state.amount(), QString());
        QCOMPARE(state.reference(), QString());
        QCOMPARE(state.label(), QStringLiteral("  Boissons "));
        QVERIFY(!state.creating());
        // One read from load() and one after the request was created, which brings the new payment
        // into the history.
        QCOMPARE(f.service().requestsTo("GET", "/v1/merchant/payments").size(), 2);
    }

    void createFailures_data()
    {
        QTest::addColumn<bool>("cancelPin");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("error");
        // The status and body of this row go unused: dismissing the dialog stops the call before
        // anything is sent, and it isn't reported as an error.
        QTest::newRow("PIN dialog dismissed") << true << 200 << QJsonObject{} << 0 << false << "";
        QTest::newRow("wrong PIN") << false << 400
                                   << QJsonObject{{"error", "PIN incorrect."}, {"error_code", "transaction_pin_invalid"}}
                                   << 1 << false << "PIN incorrect.";
        // No error code here, so the missing profile is recognised by its message alone.
        QTest::newRow("no profile") << false << 404 << QJsonObject{{"error", "Marchand introuvable"}} << 1 << true << "";
    }
    void createFailures()
    {
        QFETCH(bool, cancelPin);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(int, sent);
        QFETCH(bool, missing);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.started);
        // Must come before create(), which asks for the PIN. An empty pin is how the scripted
        // dialog says that it was cancelled.
        if (cancelPin)
            f.pin.reset();
        f.service().on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{}));
        f.service().on("POST", "/v1/merchant/payment-request", FakeResponse::json(status, answer));
        MerchantCollectionScreenState state(f.context());
        runTask(state.load());
        state.setAmount(QStringLiteral("12.5"));
        state.setReference(QStringLiteral("CMD-7"));
        runTask(state.create());
        QCOMPARE(f.service().requestsTo("POST", "/v1/merchant/payment-request").size(), sent);
        QCOMPARE(state.profileMissing(), missing);
        // A missing profile found while creating also undoes the earlier successful load. After a
        // wrong PIN or a dismissed dialog the page stays loaded.
        QCOMPARE(state.loaded(), !missing);
        QCOMPARE(state.errorText(), error);
        QVERIFY(!state.hasRequest());
        QVERIFY(!state.creating());
        // Nothing typed is lost.
        QCOMPARE(state.amount(), QStringLiteral("12.5"));
        QCOMPARE(state.reference(), QStringLiteral("CMD-7"));
    }

    void showRequestAgain()
    {
        Fixture f;
        QVERIFY(f.started);
        // Without a payment code there is nothing to build a link or QR text from, so showing this
        // row must do nothing.
        QJsonObject noCode = pendingRow();
        noCode.remove("payment_code");
        QJsonObject own = paidRow();
        // The row brings its own QR text and address. The checks below expect both to be ignored
        // and rebuilt from the payment code, unlike the values in a fresh answer to a payment
        // request.
        own.insert("qr_data", "ZORVANE:OTHER");
        own.insert("payment_url", "https://elsewhere.example/x");
        f.service().on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{own, noCode}));
        MerchantCollectionScreenState state(f.context());
        runTask(state.load());
        // Tried before the good row, while no request is shown yet. In the other order a request
        // left open would blur the result.
        state.showRequestFromPayment(1);
        QVERIFY(!state.hasRequest());
        state.showRequestFromPayment(0);
        QVERIFY(state.hasRequest());
        QCOMPARE(state.qrText(), QStringLiteral("ZORVANE:MERCHANT:MP0A1B2C3D4E"));
        // The link is a bare path here, as in the desktop cases of the link table.
        QCOMPARE(state.paymentLink(), QStringLiteral("/zorvane/checkout/MP0A1B2C3D4E"));
        QCOMPARE(state.requestAmountText(), QStringLiteral("25,50 USD"));
        state.copyText(state.paymentLink(), QStringLiteral("Lien copie"));
        QCOMPARE(f.clipboard.texts, QStringList{QStringLiteral("/zorvane/checkout/MP0A1B2C3D4E")});
    }

    // The receipt keeps its lines, but its confirmed actions serve only for
    // a completed row with a valid reference, while its load and session hold.
    // A payment received names on its tile what the customer paid, the fee
    // kept and what was credited, exactly as the service sent them.
    void tileNamesTheFeeKept_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("shown");
        QJsonObject paidCdf = pendingRow();
        // The status is the only change, and it turns the empty text of the pending case into the
        // full line. 15000, sent as a number, reads "15 000,00 FC".
        paidCdf.insert("status", "completed");
        QTest::newRow("paid in CDF")
            << paidCdf << QStringLiteral("Payé par le client : 15 000,00 FC · Frais retenus : 150,00 FC · Net crédité : 14 850,00 FC");
        QTest::newRow("paid in USD, four decimals")
            << paidRow() << QStringLiteral("Payé par le client : 25,50 USD · Frais retenus : 0,25 USD · Net crédité : 25,25 USD");
        QJsonObject noNet = paidRow();
        // The net isn't worked out when the service leaves it out. 25.50 less 0.25 would be easy
        // to compute, but that part of the line is simply absent.
        noNet.remove("net_settlement");
        QTest::newRow("no net sent")
            << noNet << QStringLiteral("Payé par le client : 25,50 USD · Frais retenus : 0,25 USD");
        QJsonObject amountOnly = paidRow();
        amountOnly.remove("net_settlement");
        amountOnly.remove("fee_amount");
        // With neither a fee nor a net the text is empty, not reduced to what the customer paid.
        QTest::newRow("amount only") << amountOnly << QString();
        // This row does carry a fee and a net, yet shows nothing because it isn't completed.
        QTest::newRow("pending") << pendingRow() << QString();
    }
    void tileNamesTheFeeKept()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, shown);
        const QString text = MerchantCollectionScreenState::settlementTextOf(OrderedJson::fromQJson(row));
        // The formatted amounts may hold narrow or ordinary no-break spaces, which are turned into
        // plain ones to match the table. replace() changes its string in place, hence the copy of
        // the const text.
        QCOMPARE(QString(text).replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' '), shown);
    }

    void receiptTiedToLoadAndSession()
    {
        Fixture f;
        QVERIFY(f.started);
        QJsonObject badReference = paidRow();
        // Spaces and a semicolon make this no valid transaction reference, while the row is
        // otherwise a completed payment.
        badReference.insert("transaction_id", "tx 1; DROP");
        // The order fixes the indexes used below: 0 is paid, 1 is pending, 2 has the bad
        // reference.
        f.service().on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{paidRow(), pendingRow(), badReference}));
        MerchantCollectionScreenState state(f.context());
        runTask(state.load());

        // A payment that isn't completed opens no receipt at all.
        state.showReceipt(1);
        QVERIFY(!state.receiptOpen());

        // Here the receipt opens for reading, but the confirmed receipt is an invalid QVariant, so
        // there is nothing for the confirmed actions to work on.
        state.showReceipt(2);
        QVERIFY(state.receiptOpen());
        QVERIFY(!state.confirmedReceipt().isValid());
        state.closeReceipt();

        state.showReceipt(0);
        QVERIFY(state.receiptOpen());
        // Checked before the value is taken, since value() on a variant of another type would give
        // a default receipt without complaint.
        QVERIFY(state.confirmedReceipt().canConvert<ConfirmedReceipt>());
        QCOMPARE(state.confirmedReceipt().value<ConfirmedReceipt>().reference(), transactionUuid);
        QVERIFY(state.receiptCurrent());
        const QString text = MerchantCollectionScreenState::receiptTextOf(OrderedJson::fromQJson(paidRow()));
        // The pieces are joined by line breaks with none at the end, so seven parts mean seven
        // lines.
        QCOMPARE(text.split(u'\n').size(), 7);
        QVERIFY(text.startsWith(QStringLiteral("Code: MP0A1B2C3D4E\nReference: CMD-1042\nMontant: 25,50 USD\n")));
        QVERIFY(text.endsWith(QStringLiteral("Statut: Payé")));
        // Fails only when the text holds both a capital T and "2026-12", as an unformatted
        // 2026-12-15T09:02:00Z would.
        QVERIFY(!text.contains(u'T') || !text.contains(QStringLiteral("2026-12")));

        // Locking suspends the receipt without closing it. Unlocking the same session makes it
        // current again, with no new load.
        f.session.auth->lock();
        QVERIFY(!state.receiptCurrent());
        f.session.auth->unlock();
        QVERIFY(state.receiptCurrent());

        // Any newer load, even one still under way, ends it.
        FakeResponse slow = paymentsAnswer(QJsonArray{paidRow()});
        // The delay keeps the new load under way long enough for the first check after reload() to
        // fall in the middle of it.
        slow.delayMs = 200;
        f.service().on("GET", "/v1/merchant/payments", slow);
        state.reload();
        QVERIFY(!state.receiptCurrent());
        QTRY_VERIFY(!state.loading());
        // Still not current after the load has ended, although the answer holds the same payment:
        // the receipt belongs to the load it was opened from, not to the row's content.
        QVERIFY(!state.receiptCurrent());
        // Copying the text isn't one of the confirmed actions, so it still works on a receipt that
        // is no longer current.
        state.copyReceipt();
        QCOMPARE(f.clipboard.texts.size(), 1);
    }
};

QTEST_MAIN(TestMerchantCollection)
#include "tst_merchant_collection.moc"
