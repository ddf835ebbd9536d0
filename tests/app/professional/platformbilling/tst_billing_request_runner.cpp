// The billing request runner over the fake wallet service and a preferences
// store: the record written (never the PIN) before the one POST, settled by
// an applied answer or a stated refusal, kept by every answer that is not
// confirmed (no answer, a 408, a 5xx, a list, an empty object) with its key
// and its invoice held; "Vérifier" and "Reprendre la même demande" under
// the same key; one record per user.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/platformbilling/billing_request_runner.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tests rely on the id in this path: the item that the client holds for it is named
// "invoice:inv-1", and the same path is used to count the POSTs.
const QString path = QStringLiteral("/v1/billing/invoices/inv-1/pay");

// A signed-in session over the fake service, with the runner's PIN prompt answered from the fields
// below. A test sets `whilePin` before it calls `pay()`. The session and the store are declared
// before the runner, so they are destroyed after it and the references it was given stay valid.
struct World {
    World()
    {
        // Kept in a field because a QVERIFY here would leave the constructor and not the test.
        // Tests check `started` first.
        started = session.startUnlocked(QStringLiteral("user-1"));
        runner = std::make_unique<BillingRequestRunner>(
            session.client, &prefs,
            [this](QString title, QString) -> QCoro::Task<std::optional<QString>> {
                ++pinAsked;
                pinTitle = title;
                // Runs after the runner has asked for the PIN and before it gets one, so a test
                // can change the scope in exactly that gap.
                if (whilePin)
                    whilePin();
                // A copy is returned, so the field still answers the next prompt with the same
                // PIN.
                std::optional<QString> typed = pin;
                co_return typed;
            },
            [this] { return session.auth->userIdText(); });
        // The third text ends with the account and the number that the client is bound to on the
        // next line. A test that moves the scope and comes back has to repeat all three values as
        // they stand here.
        runner->setScope(QStringLiteral("user-1"), QStringLiteral("acc-01"), QStringLiteral("user-1|individual|acc-01|3"));
        session.client.bindBusinessAccount(QStringLiteral("acc-01"), 3);
    }

    // Gives the same fields in the same order on each call, so two payments differ in their bodies
    // by what the runner adds. The amount is a text with four decimals, not a number.
    OrderedJson data() const
    {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("source_account_id"), QStringLiteral("acc-01"));
        body.set(QStringLiteral("expected_amount"), QStringLiteral("12.0000"));
        body.set(QStringLiteral("currency"), QStringLiteral("USD"));
        return body;
    }

    // Runs the coroutine to its end before returning, so a test can read the error, the store and
    // the request counts on the next line without waiting.
    void pay() { runTask(runner->perform(data(), QStringLiteral("billing_invoice_pay"), path, QStringLiteral("Résumé"),
                                         QStringLiteral("Régler la facture"))); }

    // Reads the raw text from the preferences store, not the runner's `pending()`. The two are
    // compared separately because a record may be in one and gone from the other.
    std::optional<QString> stored() const { return prefs.stringValue(BillingRequestRunner::storageKey(QStringLiteral("user-1"))); }

    SessionHolderFixture session;
    MemoryPreferencesStore prefs;
    std::unique_ptr<BillingRequestRunner> runner;
    bool started = false;
    // The value is looked for in the stored record and in the body sent, so the literal in
    // `outcomes` must change along with it.
    std::optional<QString> pin = QStringLiteral("9173");
    std::function<void()> whilePin;
    // Counts the prompts, which shows whether a refused action stopped before or after the PIN was
    // asked.
    int pinAsked = 0;
    QString pinTitle;
};

} // namespace

// Each test that pays builds its own World, so no record, key or held item passes from one test or
// data row to the next.
class TestBillingRequestRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so a run does not touch the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void invoicePaymentIsMoney()
    {
        // Asks the client's own rule about this method and path, without the runner: once sent,
        // such a request may have been applied even when no answer says so.
        QVERIFY(OperationSpec::uncertainAfterSending("POST", path, std::nullopt));
    }

    // `kept` stands for both the stored record and the one in memory. An empty `error` means that
    // the runner reports none.
    void outcomes_data()
    {
        QTest::addColumn<int>("kind"); // 0 answer, 1 dropped
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("error");
        QTest::newRow("201") << 0 << 201 << QJsonObject{{"success", true}} << false << QString();
        QTest::newRow("409 with a text") << 0 << 409 << QJsonObject{{"success", false}, {"error", "Facture déjà réglée."}}
                                         << false << QStringLiteral("Facture déjà réglée.");
        // The status does not settle it alone: this 200 is a refusal because `success` is false,
        // and the service's own sentence becomes the error.
        QTest::newRow("200 saying no") << 0 << 200 << QJsonObject{{"success", false}, {"error", "Solde insuffisant."}}
                                       << false << QStringLiteral("Solde insuffisant.");
        // A 503 does not tell whether the payment was applied, so its text "Maintenance" is not
        // shown and the record stays.
        QTest::newRow("503") << 0 << 503 << QJsonObject{{"error", "Maintenance"}} << true << BillingRequestRunner::unconfirmedText;
        // With kind 1 the handler ignores the status and the answer. The status 0 still serves the
        // reload check at the end, where it falls outside 200 to 299.
        QTest::newRow("answer lost") << 1 << 0 << QJsonObject() << true << BillingRequestRunner::unconfirmedText;
    }
    void outcomes()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, kept);
        QFETCH(QString, error);
        World w;
        QVERIFY(w.started);
        // Filled by the handler at the moment the POST arrives. It stays empty if no record was
        // stored by then, which is what proves the order of writing before sending.
        std::optional<QString> storedWhenSent;
        w.session.service.on("POST", path.toUtf8(), [&](const RecordedRequest &) {
            storedWhenSent = w.stored();
            return kind == 1 ? FakeResponse::dropped() : FakeResponse::json(status, answer);
        });
        QSignalSpy reload(w.runner.get(), &BillingRequestRunner::reloadRequested);
        w.pay();
        QCOMPARE(w.pinTitle, QStringLiteral("Régler la facture"));
        // One POST in every row: a lost answer or a 503 does not make the runner send again by
        // itself.
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);
        // The record was there before the request, without the PIN.
        QVERIFY(storedWhenSent);
        QVERIFY(!storedWhenSent->contains(QStringLiteral("9173")));
        const QJsonObject record = QJsonDocument::fromJson(storedWhenSent->toUtf8()).object();
        // An exact count, so that any field added to the record fails here and has to be looked
        // at, since the record must not carry the PIN under any name.
        QCOMPARE(record.keys().size(), 8);
        const QJsonObject sent = w.session.service.last()->json();
        QCOMPARE(sent.value("idempotency_key").toString(), record.value("key").toString());
        // The PIN travels in the body of the request although the record written just before does
        // not hold it.
        QCOMPARE(sent.value("transaction_pin").toString(), QStringLiteral("9173"));
        // "billing-", the time in microseconds, "-", 20 lowercase hexadecimal digits.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("billing-[0-9]+-[0-9a-f]{20}")))
                     .match(record.value("key").toString())
                     .hasMatch(),
                 qPrintable(record.value("key").toString()));
        QCOMPARE(w.stored().has_value(), kept);
        QCOMPARE(w.runner->pending().has_value(), kept);
        // `value_or` makes "no error" compare equal to the empty text of the settled row.
        QCOMPARE(w.runner->error().value_or(QString()), error);
        // The whole chain of `&&` is the condition of the `?:`. The 201 row gives 1; the 200 with
        // `success` false, the 409, the 503 and the dropped answer give 0.
        QCOMPARE(reload.size(), status >= 200 && status < 300 && answer.value("success").toBool() ? 1 : 0);
        QVERIFY(!w.runner->busy());
    }

    // The client's offline guard stops the payment before it leaves: no
    // answer and no status, so the runner's own words, and the record stays
    // for "Vérifier" and the same resend, which goes under its key once
    // the client is online again.
    void offlineGuardKeepsTheRequest()
    {
        World w;
        QVERIFY(w.started);
        w.session.service.on("POST", path.toUtf8(), FakeResponse::json({{"success", true}}));
        // The number returned identifies this reader and is needed below to take it away again.
        const quint64 reader = w.session.client.setOfflineReader([] { return true; });
        w.pay();
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 0);
        QCOMPARE(w.runner->error().value_or(QString()), BillingRequestRunner::unconfirmedText);
        QVERIFY(w.stored());
        QVERIFY(w.runner->pending());
        // Read before the resend, because a successful one removes the record and its key with it.
        const QString key = w.runner->pending()->value(u"key").toString();
        w.session.client.clearOfflineReader(reader);
        // The resend goes without a "Vérifier" before it, and the one POST counted below is the
        // first that reaches the service.
        runTask(w.runner->retry());
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);
        QCOMPARE(w.session.service.last()->json().value("idempotency_key").toString(), key);
        QVERIFY(!w.stored());
    }

    void verifyAndResend()
    {
        World w;
        QVERIFY(w.started);
        w.session.service.on("POST", path.toUtf8(), FakeResponse::dropped());
        w.pay();
        QVERIFY(w.runner->pending());
        const QString key = w.runner->pending()->value(u"key").toString();
        // Kept whole to be compared byte for byte with the resend at the end of the test.
        const QByteArray firstBody = w.session.service.last()->body;

        // A new action waits for the pending one.
        QSignalSpy notices(w.runner.get(), &BillingRequestRunner::noticeRequested);
        w.pay();
        // `takeFirst` also empties the spy, so the next notice expected is again the first one in
        // it.
        QCOMPARE(notices.takeFirst().first().toString(), BillingRequestRunner::pendingFirstText);
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);

        // The service knows nothing of it: the record stays.
        const QByteArray check = "/v1/billing/requests/" + key.toUtf8();
        w.session.service.on("GET", check, FakeResponse::json({{"success", true}, {"state", "not_found"}}));
        runTask(w.runner->reconcile());
        // "not_found" settles the doubt but not the request: the error changes to the "not done"
        // text, while the record stays so that the same payment can be sent again.
        QCOMPARE(w.runner->error().value_or(QString()), BillingRequestRunner::notDoneText);
        QVERIFY(w.stored());
        QCOMPARE(w.session.service.last()->query().queryItemValue(QStringLiteral("operation")),
                 QStringLiteral("billing_invoice_pay"));

        // From another account: nothing sent.
        w.runner->setScope(QStringLiteral("user-1"), QStringLiteral("acc-02"), QStringLiteral("user-1|individual|acc-02|4"));
        // Loads the record from the store again after the change of scope. It is found because it
        // belongs to the same user; the account is compared later, by `retry()`, which refuses it.
        w.runner->setPending(w.runner->storedRecord(QStringLiteral("user-1")));
        runTask(w.runner->retry());
        QCOMPARE(notices.takeFirst().first().toString(), BillingRequestRunner::otherAccountText);
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);

        // The same request again, same key, same body.
        w.runner->setScope(QStringLiteral("user-1"), QStringLiteral("acc-01"), QStringLiteral("user-1|individual|acc-01|3"));
        w.runner->setPending(w.runner->storedRecord(QStringLiteral("user-1")));
        w.session.service.on("POST", path.toUtf8(), FakeResponse::json({{"success", true}}));
        runTask(w.runner->retry());
        // Two prompts: the first payment and this resend. The PIN is not stored, so a resend has
        // to ask for it, while the payment held back and the try from the other account stopped
        // before asking.
        QCOMPARE(w.pinAsked, 2);
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 2);
        // Equal bytes mean the same key, the same data and the same field order, so the service
        // can recognise the request as the one it may already have.
        QCOMPARE(w.session.service.last()->body, firstBody);
        QVERIFY(!w.stored());
        QVERIFY(!w.runner->pending());
    }

    void verifiedAsDone()
    {
        World w;
        QVERIFY(w.started);
        // A 502 leaves the payment in doubt, as the 503 does, so there is a record left to verify.
        w.session.service.on("POST", path.toUtf8(), FakeResponse::json(502, {{"error", "Passerelle"}}));
        w.pay();
        const QString key = w.runner->pending()->value(u"key").toString();
        w.session.service.on("GET", "/v1/billing/requests/" + key.toUtf8(),
                             FakeResponse::json({{"success", true}, {"state", "completed"}}));
        QSignalSpy notices(w.runner.get(), &BillingRequestRunner::noticeRequested);
        // "completed" ends the request by reading alone: the notice says it was already done, the
        // record goes, and the count of POSTs stays at 1.
        runTask(w.runner->reconcile());
        QCOMPARE(notices.first().first().toString(), BillingRequestRunner::alreadyDoneText);
        QVERIFY(!w.stored());
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);
    }

    // An answer that does not confirm the payment (a 408, a list, an empty
    // object, `success` as a text) is never "Opération confirmée.": the
    // record and its key stay, the invoice is held until "Vérifier" read
    // it, and the payment goes again only under the same key, by
    // "Reprendre la même demande" or by "Régler la facture" itself.
    void notConfirmedKeepsTheKey_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // A 408 is in the 4xx range like the 409 above but is no refusal: the request may have
        // been received, so its text is not shown and the key is kept.
        QTest::newRow("408") << 408 << QByteArray(R"({"error":"Délai dépassé"})");
        QTest::newRow("a list") << 200 << QByteArray("[1,2,3]");
        QTest::newRow("an empty object") << 200 << QByteArray("{}");
        // The same status as the confirmed row of `outcomes`, but "true" here is a text and not
        // the boolean, so it confirms nothing.
        QTest::newRow("success as a text") << 201 << QByteArray(R"({"success":"true"})");
    }
    void notConfirmedKeepsTheKey()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        World w;
        QVERIFY(w.started);
        // The name that the client gives to the invoice, taken from the id in the path. The hold
        // belongs to the client, apart from the page's record.
        const QString item = QStringLiteral("invoice:inv-1");
        w.session.service.on("POST", path.toUtf8(), FakeResponse::raw(status, answer));
        QSignalSpy notices(w.runner.get(), &BillingRequestRunner::noticeRequested);
        QSignalSpy reload(w.runner.get(), &BillingRequestRunner::reloadRequested);
        w.pay();
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);
        const QJsonObject first = w.session.service.last()->json();
        const QString key = first.value("idempotency_key").toString();
        QVERIFY(!key.isEmpty());
        QCOMPARE(w.runner->error().value_or(QString()), BillingRequestRunner::unconfirmedText);
        // No notice at all, so the confirmation text was not announced for an answer that confirms
        // nothing.
        QVERIFY(notices.isEmpty());
        QCOMPARE(reload.size(), 0);
        QVERIFY(w.stored());
        QCOMPARE(w.runner->pending()->value(u"key").toString(), key);
        QVERIFY(UnsettledItems::of(w.session.client).holds(item));

        // Pressed again: nothing new goes.
        w.pay();
        QCOMPARE(notices.takeFirst().first().toString(), BillingRequestRunner::pendingFirstText);
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);

        // Read: not done. The same request goes again under the same key.
        w.session.service.on("GET", "/v1/billing/requests/" + key.toUtf8(),
                             FakeResponse::json({{"success", true}, {"state", "not_found"}}));
        runTask(w.runner->reconcile());
        // Reading the state frees the invoice even though the record stays. The hold and the
        // record therefore end at different moments.
        QVERIFY(!UnsettledItems::of(w.session.client).holds(item));
        w.session.service.on("POST", path.toUtf8(), FakeResponse::raw(status, answer));
        runTask(w.runner->retry());
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 2);
        QCOMPARE(w.session.service.last()->json().value("idempotency_key").toString(), key);
        // The header may be absent, but if it is sent it must carry the same key as the body, or
        // the request would have two identities.
        QVERIFY(w.session.service.last()->header("idempotency-key").isEmpty()
                || w.session.service.last()->header("idempotency-key") == key.toUtf8());
        QCOMPARE(w.runner->error().value_or(QString()), BillingRequestRunner::unconfirmedText);
        QVERIFY(notices.isEmpty());

        // Even with the page's record gone, "Régler la facture" keeps the
        // key of the open payment, and a confirmed answer ends it.
        runTask(w.runner->reconcile());
        // Both copies have to go, the stored one and the one in memory, or `pay()` would stop at
        // the pending request as it did above.
        w.prefs.remove(BillingRequestRunner::storageKey(QStringLiteral("user-1")));
        w.runner->setPending(std::nullopt);
        w.session.service.on("POST", path.toUtf8(), FakeResponse::json({{"success", true}}));
        w.pay();
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 3);
        // With no record left to read it from, the key can only come from the payment that the
        // client still counts as open.
        QCOMPARE(w.session.service.last()->json().value("idempotency_key").toString(), key);
        QCOMPARE(notices.takeFirst().first().toString(), BillingRequestRunner::confirmedText);
        QVERIFY(!w.stored());
        w.pay();
        // The fourth POST, after the first payment, the resend and the confirmed one. The
        // confirmation closed the old payment, so this is a new one and must have a key of its
        // own.
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 4);
        QVERIFY(w.session.service.last()->json().value("idempotency_key").toString() != key);
    }

    // The key is the door's, in the billing service's form: after a lost
    // answer, a sign-out and sign-in of the same person, the payment
    // pressed again (its page record gone) goes under it; once applied, the
    // next payment has a new key of the same form.
    void keyKeptAcrossSignIn()
    {
        World w;
        QVERIFY(w.started);
        // At least 16 digits, the length of a present time since 1970 in microseconds. A time in
        // milliseconds has 13 and would fail here.
        const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("billing-[0-9]{16,}-[0-9a-f]{20}")));
        w.session.service.on("POST", path.toUtf8(), FakeResponse::dropped());
        w.pay();
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 1);
        const QString key = w.session.service.last()->json().value("idempotency_key").toString();
        QVERIFY2(form.match(key).hasMatch(), qPrintable(key));
        QCOMPARE(w.runner->error().value_or(QString()), BillingRequestRunner::unconfirmedText);

        w.session.signOut();
        QVERIFY(w.session.signInAs(QStringLiteral("user-1")));
        // The client's account and the runner's scope are set again after the sign-in, with the
        // same values as in World, so the payment is recognised as the same one.
        w.session.client.bindBusinessAccount(QStringLiteral("acc-01"), 3);
        w.runner->setScope(QStringLiteral("user-1"), QStringLiteral("acc-01"), QStringLiteral("user-1|individual|acc-01|3"));
        // Waited for because the hold may come back a little after the sign-in, not within the
        // call itself.
        QTRY_VERIFY(UnsettledItems::of(w.session.client).holds(QStringLiteral("invoice:inv-1")));
        w.runner->setPending(w.runner->storedRecord(QStringLiteral("user-1")));
        w.session.service.on("GET", "/v1/billing/requests/" + key.toUtf8(),
                             FakeResponse::json({{"success", true}, {"state", "not_found"}}));
        runTask(w.runner->reconcile());
        QVERIFY(!UnsettledItems::of(w.session.client).holds(QStringLiteral("invoice:inv-1")));
        w.prefs.remove(BillingRequestRunner::storageKey(QStringLiteral("user-1")));
        w.runner->setPending(std::nullopt);
        w.session.service.on("POST", path.toUtf8(), FakeResponse::json({{"success", true}}));
        // Sent with no record in the store or in memory, so the old key below shows that the
        // client kept it across the sign-out.
        w.pay();
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 2);
        QCOMPARE(w.session.service.last()->json().value("idempotency_key").toString(), key);
        w.pay();
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 3);
        const QString next = w.session.service.last()->json().value("idempotency_key").toString();
        QVERIFY(next != key);
        QVERIFY2(form.match(next).hasMatch(), qPrintable(next));
    }

    void scopeAndOtherUsers()
    {
        World w;
        QVERIFY(w.started);
        // The scope moves while the PIN is typed: nothing stored or sent.
        w.whilePin = [&] {
            w.runner->setScope(QStringLiteral("user-1"), QStringLiteral("acc-02"), QStringLiteral("user-1|individual|acc-02|4"));
        };
        QSignalSpy notices(w.runner.get(), &BillingRequestRunner::noticeRequested);
        w.pay();
        // The runner compares the scope again after the PIN. Otherwise a payment started for
        // acc-01 would go out while acc-02 is the account in use.
        QCOMPARE(notices.first().first().toString(), BillingRequestRunner::scopeChangedText);
        QVERIFY(!w.stored());
        QCOMPARE(w.session.service.countOf("POST", path.toUtf8()), 0);

        // A record of another user is never this user's.
        w.prefs.setString(BillingRequestRunner::storageKey(QStringLiteral("user-2")),
                          QStringLiteral(R"({"actor_id":"user-2","account_id":"acc-9","key":"billing-1-00"})"));
        QVERIFY(!w.runner->storedRecord(QStringLiteral("user-1")));
        // The record now lies under user-1's own storage key but names user-2 inside. The actor in
        // the record must match too, not just the key it is stored under.
        w.prefs.setString(BillingRequestRunner::storageKey(QStringLiteral("user-1")),
                          QStringLiteral(R"({"actor_id":"user-2","account_id":"acc-9","key":"billing-1-00"})"));
        QVERIFY(!w.runner->storedRecord(QStringLiteral("user-1")));
        // A text that is not JSON counts as no record.
        w.prefs.setString(BillingRequestRunner::storageKey(QStringLiteral("user-1")), QStringLiteral("pas du JSON"));
        QVERIFY(!w.runner->storedRecord(QStringLiteral("user-1")));
        QCOMPARE(BillingRequestRunner::itemOf(QStringLiteral("billing_invoice_pay"), path), QStringLiteral("invoice:inv-1"));
        // Root's path for the same invoice gives the same item as the payment does, so one hold
        // covers both actions.
        QCOMPARE(BillingRequestRunner::itemOf(QStringLiteral("billing_invoice_void"),
                                              QStringLiteral("/v1/root/billing/invoices/inv-1/void")),
                 QStringLiteral("invoice:inv-1"));
        QCOMPARE(BillingRequestRunner::itemOf(QStringLiteral("billing_contract_consent"),
                                              QStringLiteral("/v1/billing/subscriptions/sub-1/consent")),
                 QStringLiteral("subscription:sub-1"));
        // A creation has no id in its path yet, so the item is named after the operation.
        QCOMPARE(BillingRequestRunner::itemOf(QStringLiteral("billing_invoice_create"), QStringLiteral("/v1/root/billing/invoices")),
                 QStringLiteral("billing-request:billing_invoice_create"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output is included at the end of
// it.
QTEST_MAIN(TestBillingRequestRunner)
#include "tst_billing_request_runner.moc"
