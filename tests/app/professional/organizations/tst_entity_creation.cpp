// The creation against a quoted fee, over the fake wallet service and the
// real Secret Service: the pending record written after the PIN and before
// the confirmation, resumed after a lost answer (same quote, same key, no
// second quote), removed only on a confirmed answer or an expired quote,
// bound to its paying account; the French messages of each failure.

#include "app/personal/payments/payments_fixture.h"

#include "professional/organizations/entity_creation.h"
#include "professional/organizations/organization_provider.h"
#include "platform/keychain_secure_store.h"
#include "platform/memory_secure_store.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "support/fake_wallet_service.h"
#include "support/faulty_secure_store.h"
#include "support/stamped_key.h"
#include "support/task_runner.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>

namespace {

// The service's answer to a quote request. The defaults agree with `Run`: `acc-1` is its active
// account, and `q-1` is the quote id that `keptKey()` puts in its body, so these values change
// together. Passing `acc-2` gives a quote bound to another account.
QJsonObject quote(const QString &fee = QStringLiteral("2.50"), const QString &account = QStringLiteral("acc-1"))
{
    return QJsonObject{{"success", true},
                       {"data", QJsonObject{{"quote_id", "q-1"}, {"source_account_id", account}, {"fee_amount", fee},
                                            {"currency", "USD"}, {"name", "Ecole Amani"},
                                            {"source_label", "Compte Money"}, {"source_number", "100000000000001"}}}};
}

// One attempt at a creation, with the user's answers set beforehand and what the user would see
// collected in lists. The store is borrowed and must outlive the run; a second `Run` on the same
// store plays the next start.
struct Run {
    PaymentsFixture &f;
    OrganizationProvider holder;
    SecureStore *store;
    // What the review answers. Without a value, it plays a review dismissed by the user.
    std::optional<QString> pin = QStringLiteral("1234");
    QStringList notices;
    // One entry for each review opened, so the list tells both how many there were and whether
    // each was a resumed one.
    QList<bool> resumed;
    std::optional<QString> account = QStringLiteral("acc-1");
    // A merchant's registration, through the run's own requests.
    bool merchant = false;

    Run(PaymentsFixture &fixture, SecureStore *secure)
        : f(fixture)
        , holder(fixture.session.client)
        , store(secure)
    {
    }

    // Drives the whole creation to its end before returning, so the tests can look at requests,
    // notices and the record straight afterwards. The tests read an empty result as "not
    // confirmed".
    std::optional<OrderedJson> go(const QString &name = QStringLiteral("Ecole Amani"))
    {
        EntityCreationParts parts;
        parts.store = store;
        OrganizationProvider *h = &holder;
        // A merchant's run gets only the client and leaves the four request and key callbacks
        // unset; an organization's run gets the callbacks and no client. The two kinds therefore
        // take different paths to the service.
        if (merchant) {
            parts.client = &f.session.client;
        } else {
            // These lambdas copy the pointer and hand back the provider's own task. The provider
            // belongs to this `Run`, so it is still there while the task runs.
            parts.quote = [h](OrderedJson body, QString user, QString acc) { return h->quoteCreation(body, user, acc); };
            parts.create = [h](OrderedJson body, QString user, QString acc) { return h->confirmCreation(body, user, acc); };
            parts.key = [h](OrderedJson body) { return h->creationKey(body); };
            parts.release = [h](OrderedJson body) { h->releaseCreationKey(body); };
        }
        Run *self = this;
        // The outer lambda is not a coroutine. The inner one captures nothing and takes the answer
        // as a parameter, because parameters are copied into the coroutine's frame while captures
        // stay in the closure object, which may be gone when the body runs.
        parts.review = [self](OrderedJson, bool isResumed) -> QCoro::Task<std::optional<QString>> {
            self->resumed.append(isResumed);
            std::optional<QString> answer = self->pin;
            return [](std::optional<QString> value) -> QCoro::Task<std::optional<QString>> { co_return value; }(answer);
        };
        // The screen stays shown and current throughout, so the endings tested here come only from
        // the account, the store, the PIN and the service.
        parts.shown = [] { return true; };
        parts.current = [] { return true; };
        parts.notice = [self](const QString &text) { self->notices.append(text); };
        parts.userId = QStringLiteral("user-1");
        parts.accountId = account;
        OrderedJson form = OrderedJson::object();
        form.set(QStringLiteral("name"), OrderedJson(name));
        form.set(QStringLiteral("organization_type"), OrderedJson(QStringLiteral("primary_school")));
        return runTask(EntityCreation::run(parts, form, merchant));
    }

    // The key the door keeps for the creation of the first quote, if any.
    QString keptKey(const QString &name = QStringLiteral("Ecole Amani")) const
    {
        // The body has to describe the same creation as the one sent, or the lookup finds no key.
        // Rows that expect no key would then pass for the wrong reason; the "answer lost" rows,
        // which expect one, guard against that.
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("name"), OrderedJson(name));
        body.set(QStringLiteral("organization_type"), OrderedJson(QStringLiteral("primary_school")));
        body.set(QStringLiteral("source_account_id"), OrderedJson(QStringLiteral("acc-1")));
        body.set(QStringLiteral("quote_id"), OrderedJson(QStringLiteral("q-1")));
        const QString intent = WriteDoor::intentOf(
            "POST", merchant ? QStringLiteral("/v1/merchant/register") : QStringLiteral("/v1/organizations"), body);
        return UnsettledItems::of(f.session.client).keptKey(QString(), intent);
    }

    // Empty when the store gives nothing back, whether the record is absent or the read failed.
    // Text that is not JSON gives an empty object instead, so a value here does not prove a usable
    // record.
    std::optional<QJsonObject> record() const
    {
        const SecureStoreResult read = runTask(store->read(EntityCreation::storageKey(QStringLiteral("user-1"), merchant)));
        if (!read.ok())
            return std::nullopt;
        return QJsonDocument::fromJson(read.value.toUtf8()).object();
    }
};

} // namespace

// Each test that runs a creation builds its own fixture, so its request counts start from zero and
// cover every run made within that test.
class EntityCreationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A free creation is recognised by value, not by text: "0" and "0.0000" give the same line.
    // Other fees keep their digits as sent, so "0.50" does not become "0.5" and "10.12345" is not
    // rounded.
    void texts_data()
    {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("line");
        QTest::newRow("zero") << "0" << QStringLiteral("Création gratuite · 0 USD");
        QTest::newRow("zero with decimals") << "0.0000" << QStringLiteral("Création gratuite · 0 USD");
        QTest::newRow("half") << "0.50" << QStringLiteral("Prix de la prestation : 0.50 USD");
        QTest::newRow("as sent") << "10.12345" << QStringLiteral("Prix de la prestation : 10.12345 USD");
    }
    void texts()
    {
        QFETCH(QString, fee);
        QFETCH(QString, line);
        OrderedJson q = OrderedJson::object();
        q.set(QStringLiteral("fee_amount"), OrderedJson(fee));
        q.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        QCOMPARE(EntityCreation::feeLine(q), line);
        // The user and the kind are both part of the storage key, so a merchant's pending record
        // is kept apart from an organization's for the same user.
        QCOMPARE(EntityCreation::storageKey(QStringLiteral("u1"), true), QStringLiteral("zorvane_entity_creation_v1:u1:merchant"));
        // The door's form, and the one records of earlier versions name.
        QVERIFY(EntityCreation::isKey(QStringLiteral("entity-") + QString(32, QLatin1Char('a'))));
        // 1073741823 is 2^30 - 1, the largest final number a drawn key can carry.
        QVERIFY(EntityCreation::isKey(QStringLiteral("entity-1767000000000000-1073741823")));
        // The letters must be lower case and there must be exactly 32 of them; 31 is already
        // refused.
        QVERIFY(!EntityCreation::isKey(QStringLiteral("entity-") + QString(32, QLatin1Char('A'))));
        QVERIFY(!EntityCreation::isKey(QStringLiteral("entity-") + QString(31, QLatin1Char('a'))));
    }

    // The program stops after the PIN with the answer lost: the Secret
    // Service keeps form, quote and key; the next run asks no new quote,
    // shows the resumed review and sends the same key; the confirmed
    // answer removes the record.
    void lostAnswerResumesWithTheSameKey()
    {
        // The random suffix gives this test a name of its own in the keyring, so a record left by
        // another run cannot be resumed here.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-entity-creation-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // A key that was never written only has to be "not found"; `unavailable()` is the separate
        // case of no service to ask. The test is then skipped rather than failed.
        if (runTask(keychain.read(QStringLiteral("probe"))).unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/organizations/creation-quote", FakeResponse::json(quote()));
        f.service().on("POST", "/v1/organizations", FakeResponse::dropped());
        QString key;
        // Taken before the key is drawn, so that the time inside the key can be checked against
        // it.
        const qint64 before = microsNow();
        {
            // This scope ends the first run and its provider. The second run can learn of the
            // pending creation only through what was kept outside it, in the keychain and the
            // fixture.
            Run run(f, &keychain);
            QVERIFY(!run.go());
            QCOMPARE(run.notices, QStringList{EntityCreation::unconfirmedText});
            const std::optional<QJsonObject> stored = run.record();
            QVERIFY(stored);
            // The six are the actor, the kind, the paying account, the form, the quote and the
            // key. The PIN is not among them.
            QCOMPARE(stored->keys().size(), 6);
            QCOMPARE(QJsonDocument::fromJson(runTask(keychain.read(EntityCreation::storageKey("user-1", false))).value.toUtf8())
                         .object().value("quote").toObject().value("quote_id").toString(),
                     QStringLiteral("q-1"));
            key = stored->value("idempotency_key").toString();
            QVERIFY(EntityCreation::isKey(key));
            // "entity-", the time it was drawn in microseconds, "-" and a
            // number below 2^30.
            const QString fault = stampedKeyFault(key, QStringLiteral("entity-"), QStringLiteral("0|[1-9][0-9]{0,9}"), before);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            // The pattern above allows ten digits, so up to 9999999999; the bound needs its own
            // check. `section` with -1 takes what follows the last dash:
            // "entity-1767000000000000-1073741823" gives 1073741823, just below 1073741824.
            QVERIFY2(key.section(u'-', -1).toLongLong() < (qint64(1) << 30), qPrintable(key));
            // The key sent is the key recorded. Without that equality, a resumed creation could
            // not be matched with the request whose answer was lost.
            QCOMPARE(f.service().last()->json().value("idempotency_key").toString(), key);
            QCOMPARE(f.service().last()->json().value("source_account_id").toString(), QStringLiteral("acc-1"));
        }
        // A new start: a changed form is not sent, the stored one is.
        f.service().on("POST", "/v1/organizations",
                       FakeResponse::json(QJsonObject{{"success", true}, {"organization_id", "org-9"}}));
        Run again(f, &keychain);
        const std::optional<OrderedJson> answer = again.go(QStringLiteral("Autre nom"));
        QVERIFY(answer);
        QCOMPARE(again.resumed, QList<bool>{true});
        // The count spans both runs, so 1 means the resumed run asked for no quote.
        QCOMPARE(f.service().countOf("POST", "/v1/organizations/creation-quote"), 1);
        const QList<RecordedRequest> confirmations = f.service().requestsTo("POST", "/v1/organizations");
        QCOMPARE(confirmations.size(), 2);
        QCOMPARE(confirmations.last().json().value("idempotency_key").toString(), key);
        // The quote and the key were obtained for this name. Sending "Autre nom" with them would
        // put a different creation under the same key.
        QCOMPARE(confirmations.last().json().value("name").toString(), QStringLiteral("Ecole Amani"));
        // The PIN is not in the record, so it comes from the review shown again on resuming.
        QCOMPARE(confirmations.last().json().value("transaction_pin").toString(), QStringLiteral("1234"));
        QVERIFY(!again.record());
        QVERIFY(again.notices.isEmpty());
    }

    // What stays of the record after each answer of the confirmation.
    void recordLife_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("notice");
        // A wrong PIN leaves the quote usable, so the record stays and the user can try again with
        // the same quote and key.
        QTest::newRow("pin refused") << 403 << QByteArray(R"({"error":"PIN incorrect","error_code":"invalid_pin"})")
                                     << true << QStringLiteral("PIN incorrect");
        // Keeping this record would bring the expired quote back at the next start.
        QTest::newRow("quote expired") << 409 << QByteArray(R"({"error":"Devis expiré","error_code":"quote_expired"})")
                                       << false << QStringLiteral("Devis expiré");
        // With no `error` text to show, the general refusal text is used, and an unknown code is
        // no reason to drop the record.
        QTest::newRow("refusal without text") << 422 << QByteArray(R"({"error_code":"x"})") << true
                                              << WriteOutcome::refusedText();
        // `success` false is the service's refusal; an answer that proves
        // nothing is not confirmed, never "created".
        QTest::newRow("success false") << 200 << QByteArray(R"({"success":false})") << true << WriteOutcome::refusedText();
        QTest::newRow("not an object") << 200 << QByteArray(R"([1])") << true << EntityCreation::unconfirmedText;
        QTest::newRow("empty object") << 200 << QByteArray("{}") << true << EntityCreation::unconfirmedText;
        // A 408 is not taken as a refusal although it carries a text: a timeout does not tell
        // whether the creation went through. The notice is therefore the unconfirmed one, not
        // "Délai dépassé".
        QTest::newRow("408") << 408 << QByteArray(R"({"error":"Délai dépassé"})") << true << EntityCreation::unconfirmedText;
    }
    void recordLife()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, kept);
        QFETCH(QString, notice);
        PaymentsFixture f;
        QVERIFY(f.started);
        MemorySecureStore store;
        f.service().on("POST", "/v1/organizations/creation-quote", FakeResponse::json(quote()));
        f.service().on("POST", "/v1/organizations", FakeResponse::raw(status, body));
        Run run(f, &store);
        // This holds for the three rows with status 200 too: the status alone does not confirm a
        // creation.
        QVERIFY(!run.go());
        QCOMPARE(run.notices, QStringList{notice});
        QCOMPARE(run.record().has_value(), kept);
    }

    // The creation's key is drawn when it is sent: a review dismissed or a
    // record that cannot be written leaves no key in the door's store (nor
    // in the user's kept entry); a lost answer keeps the record's key there.
    void keyDrawnOnlyWhenSent_data()
    {
        QTest::addColumn<bool>("merchant");
        // 0 dismisses the review, 1 makes the record's write fail, 2 drops the answer. `sent` is
        // the number of creation requests expected, and `kept` applies to the record and to the
        // door's key alike.
        QTest::addColumn<int>("situation");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("kept");
        for (const bool merchant : {false, true}) {
            const QByteArray who = merchant ? "merchant, " : "organization, ";
            QTest::newRow(who + "review dismissed") << merchant << 0 << 0 << false;
            QTest::newRow(who + "record not written") << merchant << 1 << 0 << false;
            QTest::newRow(who + "answer lost") << merchant << 2 << 1 << true;
        }
    }
    void keyDrawnOnlyWhenSent()
    {
        QFETCH(bool, merchant);
        QFETCH(int, situation);
        QFETCH(int, sent);
        QFETCH(bool, kept);
        const QByteArray quotePath = merchant ? "/v1/merchant/register/quote" : "/v1/organizations/creation-quote";
        const QByteArray createPath = merchant ? "/v1/merchant/register" : "/v1/organizations";
        PaymentsFixture f;
        QVERIFY(f.started);
        MemorySecureStore inner;
        // `run.record()` later reads through this same wrapper. The fault is set for call 1 only,
        // so that read is not disturbed.
        FaultySecureStore store(&inner);
        // The run reads the pending record (call 0), then writes it (1).
        if (situation == 1)
            store.injectAt(1, FaultySecureStore::Fault::Fail);
        f.service().on("POST", quotePath, FakeResponse::json(quote()));
        f.service().on("POST", createPath, FakeResponse::dropped());
        Run run(f, &store);
        run.merchant = merchant;
        if (situation == 0)
            run.pin.reset();
        QVERIFY(!run.go());
        // The quote is asked for in every row, so each situation takes effect after it.
        QCOMPARE(f.service().countOf("POST", quotePath), 1);
        QCOMPARE(f.service().countOf("POST", createPath), sent);
        const std::optional<QJsonObject> record = run.record();
        QCOMPARE(record.has_value(), kept);
        QCOMPARE(run.keptKey().isEmpty(), !kept);
        // The record and the door must hold the same key, otherwise a resumed creation and the
        // door would disagree on which request is unsettled.
        if (record)
            QCOMPARE(run.keptKey(), record->value("idempotency_key").toString());
        // Looks in the session's own store, not in the one given to the run. The opening quotation
        // mark in the search ties the match to the start of a JSON string.
        const auto keptInTheEntry = [&f] {
            const SecureStoreResult entry =
                runTask(f.session.secure.read(UnsettledItems::storageKey(QStringLiteral("user-1"))));
            return entry.ok() && entry.value.contains(QStringLiteral("\"entity-"));
        };
        // What the client's store writes lands within a few turns of the loop.
        QTest::qWait(200);
        // The wait matters most for the rows that expect nothing: read at once, an entry still to
        // be written would look like one never written.
        QCOMPARE(keptInTheEntry(), kept);
    }

    // Failures before anything leaves: nothing is stored or sent after them.
    void nothingSent_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("quoted");
        // `quoted` tells how far the run got: false means it stopped before asking for a quote,
        // true means one request for a quote went out.
        QTest::newRow("no active account") << 0 << EntityCreation::noAccountText << false;
        QTest::newRow("record not JSON") << 1 << EntityCreation::preparationText << false;
        QTest::newRow("record of another account") << 2 << EntityCreation::otherAccountText << false;
        QTest::newRow("quote of another account") << 3 << EntityCreation::preparationText << true;
        // Dismissing is the user's own choice, so no notice is shown; the empty text stands for an
        // empty list of notices.
        QTest::newRow("review dismissed") << 4 << QString() << true;
        QTest::newRow("quote refused") << 5 << QStringLiteral("Type inconnu") << true;
    }
    void nothingSent()
    {
        QFETCH(int, situation);
        QFETCH(QString, notice);
        QFETCH(bool, quoted);
        PaymentsFixture f;
        QVERIFY(f.started);
        MemorySecureStore store;
        const QString key = EntityCreation::storageKey(QStringLiteral("user-1"), false);
        f.service().on("POST", "/v1/organizations/creation-quote",
                       FakeResponse::json(quote(QStringLiteral("2.50"), situation == 3 ? "acc-2" : "acc-1")));
        // No row should reach this route. It is answered all the same, so that a confirmation sent
        // by mistake shows up in the count below.
        f.service().on("POST", "/v1/organizations", FakeResponse::json(QJsonObject{{"success", true}}));
        Run run(f, &store);
        if (situation == 0)
            run.account.reset();
        if (situation == 1)
            runTask(store.write(key, QStringLiteral("pas du JSON")));
        // The actor and the kind match the run; the account does not, `acc-2` against the active
        // `acc-1`. The run must neither resume this record nor replace it with a new quote.
        if (situation == 2)
            runTask(store.write(key, QStringLiteral(R"({"actor":"user-1","kind":"organization","source_account_id":"acc-2","form":{},"quote":{"quote_id":"q","source_account_id":"acc-2","fee_amount":"1"},"idempotency_key":"entity-1-2"})")));
        if (situation == 4)
            run.pin.reset();
        // Registering the route again takes the place of the successful quote set above.
        if (situation == 5)
            f.service().on("POST", "/v1/organizations/creation-quote",
                           FakeResponse::json(422, QJsonObject{{"error", "Type inconnu"}, {"error_code", "invalid_type"}}));
        QVERIFY(!run.go());
        QCOMPARE(run.notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(f.service().countOf("POST", "/v1/organizations/creation-quote"), quoted ? 1 : 0);
        QCOMPARE(f.service().countOf("POST", "/v1/organizations"), 0);
        // A stored record that cannot be read stays as it was.
        const SecureStoreResult left = runTask(store.read(key));
        // Only situations 1 and 2 put a record there beforehand. In the others nothing may be
        // found, which for the dismissed review shows that the quote alone does not create a
        // record.
        QCOMPARE(left.ok(), situation == 1 || situation == 2);
    }
};

// Runs the tests with an event loop but no display. The generated `.moc` file is included below
// because the `Q_OBJECT` class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(EntityCreationTest)
#include "tst_entity_creation.moc"
