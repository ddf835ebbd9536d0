// The organization holder over the fake wallet service: what it keeps of an
// answer, its fixed failure texts, ids as one path segment, stale answers
// dropped after a reset or a newer call, amounts sent as JSON numbers with
// the typed digits, money answers lost after sending read as interrupted,
// and the creation requests bound to the actor and the business account.

#include "app/personal/payments/payments_fixture.h"

#include "client/core/http_types.h"
#include "professional/organizations/organization_provider.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

using Op = std::function<QCoro::Task<void>(OrganizationProvider &)>;

// Answers 200 with the bytes as given, so that a test can hand the holder shapes the object-built
// answers cannot express, such as a list at the top level.
FakeResponse raw(const QByteArray &body)
{
    return FakeResponse::raw(200, body);
}

// One money post of the holder: a withdrawal (0), a counter payment (1)
// or an institution payment (2), all of 5 USD.
bool sendMoney(OrganizationProvider &holder, int kind, const QString &pin)
{
    // The withdrawal yields a plain bool, while the two other calls yield an optional reduced with
    // has_value. True therefore means an accepted post for each kind, and the tests can share
    // their checks.
    if (kind == 0)
        return runTask(holder.withdrawOrganization(QStringLiteral("o1"), QStringLiteral("5"), QStringLiteral("USD"),
                                                   QString(), QString(), QStringLiteral("u2"), QString(), pin));
    if (kind == 1) {
        OrderedJson form = OrderedJson::object();
        form.set(QStringLiteral("student_name"), OrderedJson(QStringLiteral("Neema")));
        form.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("150")));
        form.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        form.set(QStringLiteral("payment_channel"), OrderedJson(QStringLiteral("counter_cash")));
        return runTask(holder.createAcademicCounterPayment(QStringLiteral("o1"), form, pin)).has_value();
    }
    return runTask(holder.payInstitution(QStringLiteral("o1"), QStringLiteral("USD"), std::nullopt, std::nullopt, pin,
                                         QStringLiteral("5")))
        .has_value();
}

} // namespace

// Every test builds its own fixture, fake service and holder, so no request count, list or error
// text passes from one to the next. Qt Test runs the private slots and feeds a test from the slot
// of the same name ending in _data.
class OrganizationProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        // Four entries go in and two are objects: the text "x" and the number 7 are skipped one by
        // one, so a bad entry does not cost the good ones around it.
        QTest::newRow("objects among texts and numbers")
            << QByteArray(R"({"organizations":[{"organization_id":"o1"},"x",7,{"organization_id":"o2"}]})") << 2;
        QTest::newRow("key missing") << QByteArray(R"({"other":[]})") << 0;
        QTest::newRow("key not a list") << QByteArray(R"({"organizations":{"a":1}})") << 0;
        // The list itself is well formed here, but it is not under its key in an object, so
        // nothing is read from it.
        QTest::newRow("answer not an object") << QByteArray(R"([{"organization_id":"o1"}])") << 0;
    }
    void readingRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        PaymentsFixture f;
        // QVERIFY leaves the test function when it fails, so nothing below runs against a service
        // that did not start.
        QVERIFY(f.started);
        f.service().on("GET", "/v1/organizations", raw(body));
        OrganizationProvider holder(f.session.client);
        runTask(holder.loadMyOrganizations());
        QCOMPARE(holder.myOrganizations().size(), count);
        // An answer of the wrong shape with status 200 counts as an empty list and not as a
        // failure: no error is kept, and busy is off again.
        QVERIFY(!holder.errorMessage());
        QVERIFY(!holder.isLoading());
    }

    void objectsAndSummaries()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // Success without an organization object: the load ends normally, but the current
        // organization stays unset instead of becoming an empty record.
        f.service().on("GET", "/v1/organizations/o1", raw(R"({"success":true})"));
        f.service().on("GET", "/v1/organizations/o1/documents", raw(R"({"documents":[{"document_id":"d1"}]})"));
        f.service().on("GET", "/v1/organizations/o1/collection-dashboard", raw(R"([1,2])"));
        OrganizationProvider holder(f.session.client);
        runTask(holder.getOrganization(QStringLiteral("o1")));
        QVERIFY(!holder.currentOrganization());
        QVERIFY(!holder.isLoading());
        runTask(holder.loadDocuments(QStringLiteral("o1")));
        QCOMPARE(holder.organizationDocuments().size(), 1);
        // The answer has documents but no summary. The summary must then read as an empty object,
        // so that readers can look up keys in it without testing for null first.
        QVERIFY(holder.documentSummary().isObject());
        QVERIFY(holder.documentSummary().members().empty());
        runTask(holder.loadCollectionDashboard(QStringLiteral("o1")));
        // The service answered the list [1,2], yet the dashboard is set and is an object. The
        // optional is checked first because the next line dereferences it.
        QVERIFY(holder.collectionDashboard());
        QVERIFY(holder.collectionDashboard()->isObject());
    }

    // Every load keeps one fixed text for any failure, and the data of
    // earlier loads stays.
    void failureTexts_data()
    {
        QTest::addColumn<QByteArray>("path");
        // The rows hold lambdas of different types, so each is wrapped in Op to fit one column. A
        // row's lambda only runs later, once failureTexts has fetched it.
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("text");
        // Captured by value in the lambdas below: they run after this function has returned, when
        // a reference to the local would dangle.
        const QString id = QStringLiteral("o1");
        QTest::newRow("mine") << QByteArray("/v1/organizations")
                              << Op([](OrganizationProvider &h) { return h.loadMyOrganizations(); })
                              << QStringLiteral("Erreur de connexion");
        QTest::newRow("documents") << QByteArray("/v1/organizations/o1/documents")
                                   << Op([id](OrganizationProvider &h) { return h.loadDocuments(id); })
                                   << QStringLiteral("Erreur de chargement des documents");
        QTest::newRow("events") << QByteArray("/v1/organizations/o1/validation-events")
                                << Op([id](OrganizationProvider &h) { return h.loadValidationEvents(id); })
                                << QStringLiteral("Erreur de chargement de l historique");
        QTest::newRow("counter") << QByteArray("/v1/organizations/o1/education-counter-payments")
                                 << Op([id](OrganizationProvider &h) { return h.loadAcademicCounterPayments(id); })
                                 << QStringLiteral("Erreur de chargement du guichet universitaire");
        QTest::newRow("staff") << QByteArray("/v1/organizations/o1/staff")
                               << Op([id](OrganizationProvider &h) { return h.loadStaff(id); })
                               << QStringLiteral("Erreur de connexion");
        QTest::newRow("public directory") << QByteArray("/v1/public/organizations")
                                          << Op([](OrganizationProvider &h) {
                                                 return h.loadPublicOrganizations(std::nullopt, std::nullopt);
                                             })
                                          << QStringLiteral("Erreur de connexion");
    }
    void failureTexts()
    {
        QFETCH(QByteArray, path);
        QFETCH(Op, op);
        QFETCH(QString, text);
        PaymentsFixture f;
        QVERIFY(f.started);
        // One body serves all the rows: each load finds its own key and ignores the others. The
        // user's own organizations and the public directory both read "organizations".
        f.service().on("GET", path,
                       raw(R"({"organizations":[{"organization_id":"o1"}],"documents":[{"document_id":"d"}],"events":[{}],"payments":[{}],"staff":[{}]})"));
        OrganizationProvider holder(f.session.client);
        runTask(op(holder));
        QVERIFY(!holder.errorMessage());
        // Registering the same path again replaces the good answer. The service's own words,
        // "Panne du service", must not reach errorText, which the next check compares with the
        // fixed text of the row.
        f.service().on("GET", path, FakeResponse::json(500, QJsonObject{{"error", "Panne du service"}}));
        runTask(op(holder));
        QCOMPARE(holder.errorText(), text);
        QVERIFY(!holder.isLoading());
        // The sum runs over six lists, of which only the one of this row was loaded. For staff it
        // is 0+0+0+0+1+0, so a total of 1 shows both that the failure kept the entry and that no
        // other list was filled.
        const qsizetype kept = holder.myOrganizations().size() + holder.organizationDocuments().size()
            + holder.validationEvents().size() + holder.academicCounterPayments().size() + holder.staffMembers().size()
            + holder.publicOrganizations().size();
        QCOMPARE(kept, qsizetype(1));
    }

    // An id is one encoded segment: "x/payroll" never reaches the payroll
    // path, and an empty id sends nothing.
    void idsStayOneSegment()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The fallback answers whatever path is asked, so a wrongly built path would not show as a
        // failed load. The recorded request has to be looked at instead.
        f.service().setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{{"staff", QJsonArray{}}}); });
        OrganizationProvider holder(f.session.client);
        runTask(holder.loadStaff(QStringLiteral("x/payroll")));
        QVERIFY(f.service().last());
        // The slash of the id travels as %2F. Left as it is, it would split the id in two and
        // address another resource.
        QCOMPARE(f.service().last()->path, QByteArray("/v1/organizations/x%2Fpayroll/staff"));
        // Taken after the one request that was sent. The two refused ids below must leave this
        // count unchanged, while each still sets the error text of its own call.
        const int sent = f.service().requests().size();
        runTask(holder.getOrganization(QString()));
        QCOMPARE(f.service().requests().size(), sent);
        QCOMPARE(holder.errorText(), QStringLiteral("Erreur de connexion"));
        // Percent-encoding leaves dots alone, so ".." would still read as the parent segment after
        // encoding. Such an id has to be refused before sending rather than encoded.
        QCOMPARE(runTask(holder.removeStaff(QStringLiteral("o1"), QStringLiteral(".."))), false);
        QCOMPARE(f.service().requests().size(), sent);
        QCOMPARE(holder.errorText(), QStringLiteral("Erreur lors du retrait"));
    }

    // A reset while a request waits: its answer is dropped, busy stays off,
    // the lists stay empty, a change in flight yields false.
    void resetDropsAnswersInFlight()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The delay of 300 ms on both answers leaves time to reset the holder while they are still
        // on their way.
        f.service().on("GET", "/v1/organizations",
                       FakeResponse::json(QJsonObject{{"organizations", QJsonArray{QJsonObject{{"organization_id", "o1"}}}}})
                           .withDelay(300));
        f.service().on("PUT", "/v1/organizations/o1", FakeResponse::json(QJsonObject{{"success", true}}).withDelay(300));
        OrganizationProvider holder(f.session.client);
        QSignalSpy resets(&holder, &OrganizationProvider::wasReset);
        // The tasks start running when they are called and stop at their first wait, which is why
        // the holder is already busy two lines below although nothing has awaited them.
        QCoro::Task<void> load = holder.loadMyOrganizations();
        QCoro::Task<bool> update = holder.updateOrganization(QStringLiteral("o1"), OrderedJson::object());
        QVERIFY(holder.isLoading());
        // Both requests must have reached the service before the reset. Otherwise the test could
        // pass because nothing was sent, and say nothing about late answers.
        QVERIFY(f.service().waitForRequests(2));
        holder.reset();
        QCOMPARE(resets.size(), 1);
        // Made after the reset so that signals of the reset itself are not counted. The zero at
        // the end then means that the two late answers changed nothing a view could see.
        QSignalSpy changes(&holder, &OrganizationProvider::changed);
        // Both tasks are run to their end even though their answers are unwanted: only then have
        // the late answers arrived, and no task outlives the holder it uses.
        runTask(std::move(load));
        QCOMPARE(runTask(std::move(update)), false);
        QVERIFY(holder.myOrganizations().isEmpty());
        QVERIFY(!holder.isLoading());
        QVERIFY(!holder.errorMessage());
        QCOMPARE(changes.size(), 0);
    }

    // Two quick directory searches answered in reverse order: only the
    // second is kept, and a failure of the first is dropped too.
    void directoryKeepsTheLatestSearch()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The answer depends on the search text: "a" fails after 400 ms, "ab" succeeds at once.
        // The older search is therefore sure to be answered last.
        f.service().on("GET", "/v1/public/organizations", [](const RecordedRequest &request) {
            const bool first = request.query().queryItemValue("search") == u"a";
            if (first)
                return FakeResponse::json(500, QJsonObject{{"error", "x"}}).withDelay(400);
            return FakeResponse::json(QJsonObject{{"organizations", QJsonArray{QJsonObject{{"organization_id", "ab"}}}}});
        });
        OrganizationProvider holder(f.session.client);
        QCoro::Task<void> first = holder.loadPublicOrganizations(std::nullopt, QStringLiteral("a"));
        QCoro::Task<void> second = holder.loadPublicOrganizations(std::nullopt, QStringLiteral("ab"));
        // The newer search is awaited first and fills the list. Awaiting the older one afterwards
        // lets its late 500 arrive, which must neither empty the list nor set an error.
        runTask(std::move(second));
        runTask(std::move(first));
        QCOMPARE(holder.publicOrganizations().size(), 1);
        QVERIFY(!holder.errorMessage());
    }

    // Definitions of another organization empty the list at once; the same
    // organization keeps its list until the answer replaces it.
    void definitionsFollowTheirOrganization()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        const auto definitions = FakeResponse::json(
            QJsonObject{{"definitions", QJsonArray{QJsonObject{{"definition_id", "d1"}}}}});
        f.service().on("GET", "/v1/organizations/A/payment-definitions", definitions);
        // The delay goes on a copy, so the shared answer used for A above stays immediate.
        f.service().on("GET", "/v1/organizations/B/payment-definitions", FakeResponse(definitions).withDelay(200));
        OrganizationProvider holder(f.session.client);
        runTask(holder.loadPaymentDefinitions(QStringLiteral("A")));
        QCOMPARE(holder.paymentDefinitions().size(), 1);
        // A's second answer is made slow to open a window in which the list can be looked at
        // between the request and its answer. With the immediate answer the check below could not
        // tell a kept list from a replaced one.
        f.service().on("GET", "/v1/organizations/A/payment-definitions", FakeResponse(definitions).withDelay(200));
        QCoro::Task<void> again = holder.loadPaymentDefinitions(QStringLiteral("A"));
        QCOMPARE(holder.paymentDefinitions().size(), 1);
        runTask(std::move(again));
        QCoro::Task<void> other = holder.loadPaymentDefinitions(QStringLiteral("B"));
        // Checked right after the call, with B's answer still 200 ms away: fees of A must never
        // stand under B's name, even for a moment.
        QVERIFY(holder.paymentDefinitions().isEmpty());
        runTask(std::move(other));
        QCOMPARE(holder.paymentDefinitionsOrganizationId(), std::optional<QString>(QStringLiteral("B")));
    }

    // Bodies as the service reads them: keys in order, empty texts left
    // out where the body says so, amounts as JSON numbers of the typed
    // digits.
    void bodiesAsSent()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // This answer holds both the success flag and an organization, so the different writes of
        // this test can all read it as done.
        f.service().setFallback([](const RecordedRequest &) {
            return FakeResponse::json(QJsonObject{{"success", true}, {"organization", QJsonObject{{"organization_id", "o1"}}}});
        });
        OrganizationProvider holder(f.session.client);
        QVERIFY(runTask(holder.addStaff(QStringLiteral("o1"), QString(), QString(), QStringLiteral("cashier"),
                                        {QStringLiteral("receive_payments")})));
        // The two empty texts passed to addStaff leave no key behind. The whole body is compared
        // as bytes, so a change in the order of the keys fails too.
        QCOMPARE(f.service().last()->body, QByteArray(R"({"role":"cashier","permissions":["receive_payments"]})"));

        OrderedJson document = OrderedJson::object();
        document.set(QStringLiteral("document_type"), OrderedJson(QStringLiteral("rccm")));
        QVERIFY(runTask(holder.addDocument(QStringLiteral("o1"), document)));
        // Picked by method and path rather than as the last request, so that a reload following
        // the post cannot be mistaken for it. The holder itself adds the empty title the caller
        // left out.
        const QList<RecordedRequest> posted = f.service().requestsTo("POST", "/v1/organizations/o1/documents");
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().body, QByteArray(R"({"document_type":"rccm","title":""})"));

        QVERIFY(runTask(holder.createPaymentDefinition(QStringLiteral("o1"), QStringLiteral("tuition"),
                                                       QStringLiteral("Minerval"), std::nullopt,
                                                       QStringLiteral("10.12345"), QStringLiteral("USD"), std::nullopt)));
        // The digits 10.12345 arrive as typed, without rounding and without quotes. The missing
        // minimum goes as 0.0, while the missing description is left out.
        QCOMPARE(f.service().last()->body,
                 QByteArray(R"({"payment_category":"tuition","title":"Minerval","fixed_amount":10.12345,"min_amount":0.0,"currency":"USD"})"));

        const int before = f.service().requests().size();
        // The holder took five decimals written with a point just above; this text differs by its
        // comma, and it is refused before anything is sent. Turning typed text into such digits is
        // up to the caller.
        QVERIFY(!runTask(holder.createPaymentDefinition(QStringLiteral("o1"), QStringLiteral("tuition"),
                                                        QStringLiteral("Minerval"), std::nullopt,
                                                        QStringLiteral("12,34567"), QStringLiteral("USD"), std::nullopt)));
        QCOMPARE(f.service().requests().size(), before);
        QCOMPARE(holder.errorText(), QStringLiteral("Montant invalide"));

        QVERIFY(runTask(holder.withdrawOrganization(QStringLiteral("o1"), QStringLiteral("12.5"), QStringLiteral("USD"),
                                                    QString(), QString(), QString(), QStringLiteral("ZORVANE:USER:u2"),
                                                    QStringLiteral("1234"))));
        const QList<RecordedRequest> withdrawals = f.service().requestsTo("POST", "/v1/organizations/o1/withdrawal");
        QCOMPARE(withdrawals.size(), 1);
        QCOMPARE(withdrawals.first().body,
                 QByteArray(R"({"amount":12.5,"currency":"USD","qr_payload":"ZORVANE:USER:u2","transaction_pin":"1234"})"));
        // The withdrawal reloads the organization, then its movements.
        QCOMPARE(f.service().countOf("GET", "/v1/organizations/o1"), 1);
        // Both counts cover the whole test, so they also show that the staff, document and fee
        // writes before the withdrawal reloaded neither of these.
        QCOMPARE(f.service().countOf("GET", "/v1/organizations/o1/transactions"), 1);
    }

    // A withdrawal, a counter payment or an institution payment whose
    // answer is lost after sending is interrupted, not refused; a plain
    // refusal keeps its fixed text. None carries a key of its own, and a
    // refused PIN form sends nothing.
    void moneyAnswersLost_data()
    {
        QTest::addColumn<QByteArray>("path");
        // The numbers are the kinds of sendMoney, and each must stand beside the path that kind
        // posts to, since the answers are registered by path.
        QTest::addColumn<int>("kind");
        QTest::newRow("withdrawal") << QByteArray("/v1/organizations/o1/withdrawal") << 0;
        QTest::newRow("counter") << QByteArray("/v1/organizations/o1/education-counter-payments") << 1;
        QTest::newRow("institution") << QByteArray("/v1/public/organizations/o1/payments") << 2;
    }
    void moneyAnswersLost()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, kind);
        PaymentsFixture f;
        QVERIFY(f.started);
        OrganizationProvider holder(f.session.client);
        const auto send = [&holder, kind](const QString &pin) { return sendMoney(holder, kind, pin); };
        f.service().on("POST", path, FakeResponse::dropped());
        QVERIFY(!send(QStringLiteral("1234")));
        // One post, and no second one: after a lost answer the holder does not send the money
        // request again by itself, as the first may have been carried out.
        QCOMPARE(f.service().countOf("POST", path), 1);
        QCOMPARE(holder.errorText(), OrganizationProvider::interruptedText);
        QVERIFY(holder.lastChangeUncertain());
        QVERIFY(!f.service().last()->json().contains("idempotency_key"));

        // A 422 is a definite answer: the service decided and no money moved. It must clear the
        // uncertain mark left by the dropped answer, or the user would be told to doubt a plain
        // refusal.
        f.service().on("POST", path, FakeResponse::json(422, QJsonObject{{"error", "Solde insuffisant"}}));
        QVERIFY(!send(QStringLiteral("1234")));
        QVERIFY(!holder.lastChangeUncertain());
        QVERIFY(holder.errorText() != OrganizationProvider::interruptedText);

        const int sent = f.service().requests().size();
        // A letter in the PIN is caught before sending. The call still fails, but it is not
        // uncertain, because nothing left the holder.
        QVERIFY(!send(QStringLiteral("12a4")));
        QCOMPARE(f.service().requests().size(), sent);
        QVERIFY(!holder.lastChangeUncertain());
    }

    // Each of these posts carries an Idempotency-Key header (the body holds
    // none): a resend after a lost answer carries the same key, and a
    // definite answer ends it, so that the next payment is a new one.
    void moneyPostsKeepTheirKeyUntilAnswered_data() { moneyAnswersLost_data(); }
    void moneyPostsKeepTheirKeyUntilAnswered()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, kind);
        PaymentsFixture f;
        QVERIFY(f.started);
        OrganizationProvider holder(f.session.client);
        // The queued answer is used once, before the standing one. The three posts below thus get
        // a 502, then a success, then a success.
        f.service().enqueue("POST", path, FakeResponse::raw(502, "<html>Bad Gateway</html>", "text/html"));
        f.service().on("POST", path, FakeResponse::json(QJsonObject{{"success", true}, {"payment_id", "p1"}}));
        QVERIFY(!sendMoney(holder, kind, QStringLiteral("1234")));
        // The 502 comes from a gateway, which cannot tell whether the service behind it already
        // took the payment. It counts as uncertain, like a dropped connection.
        QVERIFY(holder.lastChangeUncertain());
        // The results are left aside here: only the headers matter. With K1 for the first key, the
        // three posts must carry K1, K1 and then another key.
        sendMoney(holder, kind, QStringLiteral("1234"));
        sendMoney(holder, kind, QStringLiteral("1234"));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", path);
        QCOMPARE(sent.size(), 3);
        const QByteArray first = sent[0].header("idempotency-key");
        QVERIFY(!first.isEmpty());
        QCOMPARE(sent[1].header("idempotency-key"), first);
        QVERIFY(!sent[2].header("idempotency-key").isEmpty());
        // Were the key kept after the success, the service could take a second, wanted payment for
        // a repeat of the first and not carry it out.
        QVERIFY(sent[2].header("idempotency-key") != first);
        QVERIFY(!sent[1].json().contains("idempotency_key"));
    }

    // The creation requests carry the actor and the account they were made
    // for: under another bound account nothing is sent, and the refusal
    // reaches the caller unchanged.
    void creationRequestsAreBound()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/organizations/creation-quote",
                       FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"quote_id", "q1"}}}}));
        OrganizationProvider holder(f.session.client);
        const OrderedJson quote = runTask(holder.quoteCreation(OrderedJson::object(), QStringLiteral("user-1"),
                                                               QStringLiteral("acc-1")));
        // The service nests the quote under "data"; the caller gets it unwrapped, with quote_id at
        // the top.
        QCOMPARE(quote.value(u"quote_id").toString(), QStringLiteral("q1"));
        QVERIFY(!holder.isLoading());

        const int sent = f.service().requests().size();
        // Same actor, but acc-2 in place of the acc-1 that was accepted above. The account alone
        // is enough to refuse the request before it is sent.
        const WriteOutcome refused =
            runTask(holder.confirmCreation(OrderedJson::object(), QStringLiteral("user-1"), QStringLiteral("acc-2")));
        QVERIFY(refused.isRefused());
        QVERIFY(refused.hasErrorCode(u"account_context_changed"));
        QCOMPARE(f.service().requests().size(), sent);
        // The refusal travels in the returned outcome only. Setting the holder's error as well
        // would show it a second time through the common text.
        QVERIFY(!holder.errorMessage());
    }

    void disposedHolderSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        OrganizationProvider holder(f.session.client);
        // From here on each kind of call has its own quiet way out: a load just ends, a change
        // yields false, and a quote throws because its return value has no room for a failure.
        holder.dispose();
        const int sent = f.service().requests().size();
        runTask(holder.loadMyOrganizations());
        QVERIFY(!runTask(holder.closeOrganization(QStringLiteral("o1"))));
        holder.reset();
        bool failed = false;
        try {
            runTask(holder.quoteCreation(OrderedJson::object(), QStringLiteral("user-1"), QStringLiteral("acc-1")));
        } catch (const WalletException &error) {
            // The text is compared too, so a failure for some other reason does not pass for the
            // expected one.
            failed = error.message() == OrganizationProvider::sessionChangedText;
        }
        QVERIFY(failed);
        QCOMPARE(f.service().requests().size(), sent);
    }
};

// No window is needed, only an event loop for the network and the tasks. The moc file is included
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(OrganizationProviderTest)
#include "tst_organization_provider.moc"
