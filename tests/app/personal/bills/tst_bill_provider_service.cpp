// The connected biller's calls over the fake wallet service: the lookup's
// body and guards, an answer refused as a whole for one bad invoice, the
// payment body's keys, the re-check's proof and the error mapping.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/bills/bill_provider_service.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The amounts add up (21.75 + 0.50 = 22.25). Reference and province can be varied, as the lookup
// compares both with what was sent.
QJsonObject invoice(const QString &reference = QStringLiteral("RG-00123456"),
                    const QString &province = QStringLiteral("kinshasa"))
{
    return QJsonObject{{"invoice_id", "inv-1"},           {"invoice_number", "RG-2026-12-0412"},
                       {"biller", "regideso"},            {"customer_reference", reference},
                       {"province", province},            {"customer_name", "Bintou Kalala"},
                       {"amount", "21.75"},               {"currency", "USD"},
                       {"fee_amount", "0.50"},            {"total_debited", "22.25"},
                       {"provider_quote", "quote-1"},     {"expires_at", "2026-12-17T10:15:00Z"}};
}

OrderedJson ordered(const QJsonObject &object)
{
    return OrderedJson::fromQJson(object);
}

// An empty result means that nothing was thrown. The "format: " prefix tells an entry that could
// not be read from a WalletException; other exceptions pass through to the caller.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const WalletException &error) {
        return error.message();
    } catch (const JsonFormatError &error) {
        return QStringLiteral("format: ") + error.message();
    }
    return QString();
}

} // namespace

// Each test that calls the service starts its own session and fake service, so nothing held for a
// payment carries over to the next test. Answers are set per method and path, and setting one
// again replaces the earlier one.
class TestBillProviderService : public QObject
{
    Q_OBJECT

    QString lookupFailure(SessionHolderFixture &f, const QJsonArray &invoices, const QString &province = QStringLiteral("kinshasa"))
    {
        f.service.on("POST", "/v1/services/bills/provider/lookup",
                     FakeResponse::json({{"success", true}, {"invoices", invoices}}));
        BillProviderService provider(f.client);
        return failureOf([&] {
            runTask(provider.lookup(QStringLiteral("user-1"), QStringLiteral("regideso"), province,
                                    QStringLiteral("RG-00123456"), std::nullopt));
        });
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row changes one key of a valid invoice; a null value removes the key. An empty error
    // means the invoice is accepted.
    void invoiceFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");
        // The first text is for a value that is missing, empty, of the wrong JSON type or an
        // unreadable date; the second for an amount or currency that is text but not in the
        // accepted form.
        const QString incomplete = QStringLiteral("format: Facture fournisseur incomplète.");
        const QString invalid = QStringLiteral("format: Montants du fournisseur invalides.");
        // The digits are counted, not the value: 21.75000 equals 21.75 and is still refused, since
        // at most four decimals pass.
        QTest::newRow("five decimals") << "amount" << QJsonValue("21.75000") << invalid;
        QTest::newRow("minus sign") << "amount" << QJsonValue("-21.75") << invalid;
        QTest::newRow("grouping space") << "amount" << QJsonValue("1 021.75") << invalid;
        QTest::newRow("decimal comma") << "fee_amount" << QJsonValue("0,50") << invalid;
        // 14 integer digits are refused while the next row's 13 with four decimals pass, so the
        // pair marks the upper limit.
        QTest::newRow("14 integer digits") << "total_debited" << QJsonValue("12345678901234") << invalid;
        QTest::newRow("13 digits, 4 decimals") << "total_debited" << QJsonValue("1234567890123.1234") << QString();
        // An amount must arrive as text; 21.75 as a JSON number is refused although its value is
        // right.
        QTest::newRow("number, not text") << "amount" << QJsonValue(21.75) << incomplete;
        QTest::newRow("lower-case currency") << "currency" << QJsonValue("usd") << invalid;
        // EUR has the right shape, so this row shows that the code is checked against accepted
        // currencies and not only for upper case.
        QTest::newRow("other currency") << "currency" << QJsonValue("EUR") << invalid;
        QTest::newRow("no currency") << "currency" << QJsonValue() << incomplete;
        QTest::newRow("empty invoice id") << "invoice_id" << QJsonValue("") << incomplete;
        QTest::newRow("no quote") << "provider_quote" << QJsonValue() << incomplete;
        QTest::newRow("unreadable expiry") << "expires_at" << QJsonValue("demain") << incomplete;
        // The name is the one field in this table that may be absent; it then reads as an empty
        // string.
        QTest::newRow("no customer name") << "customer_name" << QJsonValue() << QString();
    }
    void invoiceFields()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        QJsonObject entry = invoice();
        // A default QJsonValue is null, which marks removal here; a row therefore cannot put an
        // explicit JSON null into the invoice.
        if (value.isNull())
            entry.remove(key);
        else
            entry.insert(key, value);
        QCOMPARE(failureOf([&] { ProviderInvoice::fromJson(ordered(entry)); }), error);
        if (error.isEmpty() && key == u"customer_name")
            QCOMPARE(ProviderInvoice::fromJson(ordered(entry)).customerName(), QString());
    }

    // Compares the serialized text, because a QJsonObject comparison would not see the key order.
    // The amount goes back as the text received, while the fee, the total and the expiry are not
    // sent.
    void paymentBodyKeysInOrder()
    {
        const ProviderInvoice parsed = ProviderInvoice::fromJson(ordered(invoice()));
        const OrderedJson plain = parsed.paymentBody(std::nullopt);
        QCOMPARE(QString::fromUtf8(plain.serialize()),
                 QStringLiteral(R"({"biller":"regideso","customer_reference":"RG-00123456","provider_invoice_id":"inv-1",)"
                                R"("amount":"21.75","currency":"USD","provider_quote":"quote-1"})"));
        // The source account comes as a seventh key after the six above; without one the key is
        // absent rather than null or empty.
        const OrderedJson sourced = parsed.paymentBody(QStringLiteral("acc-01"));
        QCOMPARE(sourced.members().size(), std::size_t(7));
        QCOMPARE(sourced.members().back().first, QStringLiteral("source_account_id"));
    }

    void lookupSendsItsBodyAndKeepsTheOrder()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        QJsonObject second = invoice();
        second.insert(QStringLiteral("invoice_id"), QStringLiteral("inv-2"));
        second.insert(QStringLiteral("invoice_number"), QStringLiteral("RG-2026-11-0412"));
        f.service.on("POST", "/v1/services/bills/provider/lookup",
                     FakeResponse::json({{"success", true}, {"invoices", QJsonArray{invoice(), second}}}));
        BillProviderService provider(f.client);
        const QList<ProviderInvoice> found = runTask(provider.lookup(
            QStringLiteral("user-1"), QStringLiteral("regideso"), QStringLiteral("kinshasa"),
            QStringLiteral("RG-00123456"), std::nullopt));
        QCOMPARE(found.size(), 2);
        // inv-2 in second place shows that the service's order is kept, although its invoice
        // number sorts before the first one's.
        QCOMPARE(found.at(1).invoiceId(), QStringLiteral("inv-2"));
        QCOMPARE(found.at(0).amount(), QStringLiteral("21.75"));
        const RecordedRequest sent = *f.service.last();
        // The equality covers the whole body: an extra key, such as the user id or a null for the
        // last argument, would fail here.
        QCOMPARE(sent.json(), (QJsonObject{{"biller", "regideso"}, {"customer_reference", "RG-00123456"},
                                           {"province", "kinshasa"}}));

        // An empty list is a valid answer with no invoice in it; answersAndFailures shows that a
        // missing list is an error.
        f.service.on("POST", "/v1/services/bills/provider/lookup",
                     FakeResponse::json({{"success", true}, {"invoices", QJsonArray{}}}));
        QVERIFY(runTask(provider.lookup(QStringLiteral("user-1"), QStringLiteral("regideso"), QStringLiteral("kinshasa"),
                                        QStringLiteral("RG-00123456"), std::nullopt))
                    .isEmpty());
    }

    void oneBadEntryRefusesTheWholeAnswer_data()
    {
        QTest::addColumn<QJsonArray>("invoices");
        QTest::addColumn<QString>("province");
        QJsonObject five = invoice();
        five.insert(QStringLiteral("amount"), QStringLiteral("21.75001"));
        QJsonObject lower = invoice();
        lower.insert(QStringLiteral("currency"), QStringLiteral("usd"));
        // In the rows with two entries the first invoice is good, so a lookup that skipped the bad
        // one and kept the rest would return a list and fail the test.
        QTest::newRow("second names another reference")
            << QJsonArray{invoice(), invoice(QStringLiteral("RG-00999999"))} << QStringLiteral("kinshasa");
        // The province is compared both ways: an empty one does not pass when kinshasa was sent,
        // and in the next row kinshasa does not pass when none was sent.
        QTest::newRow("empty province while one was sent")
            << QJsonArray{invoice(), invoice(QStringLiteral("RG-00123456"), QString())} << QStringLiteral("kinshasa");
        QTest::newRow("province while none was sent") << QJsonArray{invoice()} << QString();
        QTest::newRow("five decimals") << QJsonArray{invoice(), five} << QStringLiteral("kinshasa");
        QTest::newRow("lower-case currency") << QJsonArray{lower} << QStringLiteral("kinshasa");
        QTest::newRow("not an object") << QJsonArray{invoice(), QStringLiteral("inv")} << QStringLiteral("kinshasa");
    }
    void oneBadEntryRefusesTheWholeAnswer()
    {
        QFETCH(QJsonArray, invoices);
        QFETCH(QString, province);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        // The lookup turns the reading errors of an entry into this one text, so the message about
        // invalid amounts does not come through.
        QCOMPARE(lookupFailure(f, invoices, province), BillProviderService::incompleteText);
    }

    void answersAndFailures()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        BillProviderService provider(f.client);
        const auto lookup = [&] {
            return failureOf([&] {
                runTask(provider.lookup(QStringLiteral("user-1"), QStringLiteral("regideso"), QString(),
                                        QStringLiteral("RG-00123456"), std::nullopt));
            });
        };
        // Success without the list is an incomplete answer. The three cases after it end in the
        // unavailable text instead: success false without a message, a JSON array in place of an
        // object, and a 503 in plain text, whose words are not shown.
        f.service.on("POST", "/v1/services/bills/provider/lookup", FakeResponse::json({{"success", true}}));
        QCOMPARE(lookup(), BillProviderService::incompleteText);
        f.service.on("POST", "/v1/services/bills/provider/lookup", FakeResponse::json({{"success", false}}));
        QCOMPARE(lookup(), BillProviderService::unavailableText);
        f.service.on("POST", "/v1/services/bills/provider/lookup", FakeResponse::raw(200, "[]"));
        QCOMPARE(lookup(), BillProviderService::unavailableText);
        f.service.on("POST", "/v1/services/bills/provider/lookup", FakeResponse::raw(503, "indisponible", "text/plain"));
        QCOMPARE(lookup(), BillProviderService::unavailableText);

        // A refusal keeps the service's text and status, not its code.
        f.service.on("POST", "/v1/services/bills/provider/lookup",
                     FakeResponse::json(422, {{"success", false}, {"error", "Contrat inconnu chez REGIDESO."},
                                              {"error_code", "provider_reference_unknown"}}));
        // A try block of its own, since failureOf returns only the message, and the status and
        // code are checked here too.
        try {
            runTask(provider.lookup(QStringLiteral("user-1"), QStringLiteral("regideso"), QString(),
                                    QStringLiteral("RG-00123456"), std::nullopt));
            QFAIL("the refusal was not raised");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), QStringLiteral("Contrat inconnu chez REGIDESO."));
            QCOMPARE(error.statusCode(), std::optional<int>(422));
            QVERIFY(!error.errorCode());
        }

        // Another actor than the signed-in one: the client's own refusal, nothing sent.
        const int before = f.service.requests().size();
        const QString guarded = failureOf([&] {
            runTask(provider.lookup(QStringLiteral("user-2"), QStringLiteral("regideso"), QString(),
                                    QStringLiteral("RG-00123456"), std::nullopt));
        });
        QVERIFY(!guarded.isEmpty());
        QVERIFY(guarded != BillProviderService::unavailableText);
        QCOMPARE(f.service.requests().size(), before);
    }

    void recheckNeedsItsPaymentAndTheProvider()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        BillProviderService provider(f.client);
        // The slash in pay/1 is encoded as %2F; left as it is, it would split the id into two path
        // segments.
        const QByteArray path = "/v1/services/bills/payments/pay%2F1/provider-recheck";
        f.service.on("POST", path,
                     FakeResponse::json({{"success", true}, {"bill_payment_id", "pay/1"}, {"provider_connected", true},
                                         {"settlement_status", "settled"}}));
        const OrderedJson answer = runTask(provider.recheck(QStringLiteral("pay/1"), QStringLiteral("user-1")));
        QCOMPARE(answer.value(u"settlement_status").toString(), QStringLiteral("settled"));
        QCOMPARE(f.service.last()->body, QByteArray("{}"));

        // Success alone settles nothing: the answer must also say that the provider was connected
        // and name the same payment. Here the first is missing; in the next case pay-2 answers for
        // pay/1.
        f.service.on("POST", path,
                     FakeResponse::json({{"success", true}, {"bill_payment_id", "pay/1"}, {"provider_connected", false}}));
        QCOMPARE(failureOf([&] { runTask(provider.recheck(QStringLiteral("pay/1"), QStringLiteral("user-1"))); }),
                 BillProviderService::recheckOpenText);
        f.service.on("POST", path,
                     FakeResponse::json({{"success", true}, {"bill_payment_id", "pay-2"}, {"provider_connected", true}}));
        QCOMPARE(failureOf([&] { runTask(provider.recheck(QStringLiteral("pay/1"), QStringLiteral("user-1"))); }),
                 BillProviderService::recheckOpenText);
    }

    // A recheck is a write: an answer that proves nothing is a result to
    // check, not a settlement; the payment takes no new action until the
    // payments were read again.
    void recheckAnswersThatProveNothing_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("empty object") << FakeResponse::json(QJsonObject{});
        // The text "false" is neither a success nor a stated refusal, so the outcome stays open.
        QTest::newRow("success as text")
            << FakeResponse::json({{"success", "false"}, {"bill_payment_id", "pay-1"}, {"provider_connected", true}});
        QTest::newRow("html") << FakeResponse::raw(200, "<html>ok</html>", "text/html");
        QTest::newRow("dropped") << FakeResponse::dropped();
    }
    void recheckAnswersThatProveNothing()
    {
        QFETCH(FakeResponse, answer);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        BillProviderService provider(f.client);
        const QByteArray path = "/v1/services/bills/payments/pay-1/provider-recheck";
        f.service.on("POST", path, answer);
        // Set only by WriteNotConfirmedException. Another WalletException is caught below without
        // a word and leaves it false, so the check after the block fails.
        bool unconfirmed = false;
        try {
            runTask(provider.recheck(QStringLiteral("pay-1"), QStringLiteral("user-1")));
        } catch (const WriteNotConfirmedException &error) {
            unconfirmed = true;
            // Not confirmed, told as the provider that could not be asked.
            QCOMPARE(error.message(), BillProviderService::unavailableText);
        } catch (const WalletException &) {
        }
        QVERIFY(unconfirmed);
        // The hold is looked up through the client, under the payment's item, and not in the
        // provider object.
        QVERIFY(UnsettledItems::of(f.client).holds(BillProviderService::item(QStringLiteral("pay-1"))));
        QCOMPARE(failureOf([&] { runTask(provider.recheck(QStringLiteral("pay-1"), QStringLiteral("user-1"))); }),
                 UnsettledItems::resultToVerify());
        // Still one request: the second recheck was refused on this side, before sending.
        QCOMPARE(f.service.requestsTo("POST", path).size(), 1);
        // A refusal stated by the service is a refusal.
        f.service.on("POST", "/v1/services/bills/payments/pay-2/provider-recheck",
                     FakeResponse::json(409, {{"success", false}, {"error", "Paiement clôturé."}}));
        // pay-2 has no hold, so it is sent although pay-1 still waits. The 409 states an outcome,
        // so its text is kept and no hold is left behind.
        QCOMPARE(failureOf([&] { runTask(provider.recheck(QStringLiteral("pay-2"), QStringLiteral("user-1"))); }),
                 QStringLiteral("Paiement clôturé."));
        QVERIFY(!UnsettledItems::of(f.client).holds(BillProviderService::item(QStringLiteral("pay-2"))));
    }
};

QTEST_MAIN(TestBillProviderService)
#include "tst_bill_provider_service.moc"
