// Paying an approved salary of staff number 7 over the fake wallet service,
// with the record kept in the real Secret Service: the quote's rules, the
// record written (and read back) before the confirmation leaves, the
// outcome read from the dossier only, a lost answer left "to verify" and
// resumed after a restart with the very same quote and key, and every
// refusal that sends nothing.

#include "app/foundation/shell/session_holder_fixture.h"
#include "support/faulty_secure_store.h"
#include "support/test_keychain.h"

#include "professional/payroll/personnel_salary_panel_state.h"
#include "professional/payroll/personnel_salary_payment.h"
#include "platform/memory_secure_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "widgets/operation_feedback_notice.h"

#include <QTest>

namespace {

// The dossier entry, the quote's payroll_entry_id and the request paths share this id. A quote
// that names another entry ends in mismatchText, as a row of refused() shows.
const QString salaryId = QStringLiteral("5a1a7000-0007-4a00-8000-000000000011");
const QString quoteId = QString(64, u'a');
const QString bintou = QStringLiteral("243000000000025");
const QString company = QStringLiteral("243000000000901");

// Builds a valid quote: 450.0000 + 2.2500 = 452.2500 in USD, expiring 900 seconds after the call.
// The expiry is worked out at call time, so a quote built for a test is still open while that test
// runs.
QJsonObject quoteAnswer(const QJsonObject &changes = {})
{
    QJsonObject q{{"quote_id", quoteId},
                  {"payroll_entry_id", salaryId},
                  {"source_number", company},
                  {"recipient_number", bintou},
                  {"recipient_label", "Bintou Kalala · compte personnel"},
                  {"amount", "450.0000"},
                  {"fee", "2.2500"},
                  {"total_debited", "452.2500"},
                  {"currency", "USD"},
                  {"expires_at", QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate)}};
    // Inserting a key that is already there replaces its value, so a case names just the fields it
    // alters. A field can be changed or added this way, but not removed.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        q.insert(it.key(), it.value());
    return q;
}

// The same quote in the form fromQuote() takes, so the rules are tested on the fields that the
// fake service sends as JSON.
QVariantMap quoteMap(const QJsonObject &changes = {})
{
    return quoteAnswer(changes).toVariantMap();
}

// The ledger operation of the salary paid.
const QString paidOperation = QStringLiteral("5a1d0c3e-7b2f-4e8a-9c6d-1f0e2d3c4b5a");

// The fake service's dossier: one salary whose status the test moves.
struct Desk {
    // Read again at each dossier request. A confirmation answered as paid moves it, and a test can
    // also set it by hand to settle a payment whose answer was lost.
    QString status = QStringLiteral("approved");
    // Sent as it stands when a quote is asked for, so a test that needs a bad quote replaces it
    // before calling pay().
    QJsonObject quote = quoteAnswer();
    // What the next confirmations do: "drop" (the answer is lost), "paid",
    // "expired" (410 quote_expired), in order; "paid" once they run out.
    QStringList confirmations;
    // This list, confirmKeys and storeCallsAtConfirm grow together, so one index means the same
    // confirmation in all three. Dropped and expired confirmations are counted too.
    QList<QJsonObject> confirmBodies;
    QList<QByteArray> confirmKeys;
    // Store operations already made when each confirmation arrived.
    QList<int> storeCallsAtConfirm;
    // Borrowed from the fixture to read its call count. While it is null, a confirmation records
    // -1 instead.
    FaultySecureStore *store = nullptr;

    // Builds the answer from the current status, with paid_at and reference empty until the entry
    // is paid. The amount is written "450" here and "450.0000" in the quote, so the paid cases
    // also show that both spellings count as the same sum.
    QJsonObject dossier() const
    {
        return QJsonObject{{"success", true}, {"user_number", 7}, {"can_prepare", true}, {"source_configured", true},
                           {"staff_role", "support"}, {"pending_proposals", QJsonArray()},
                           {"beneficiary", QJsonObject{{"status", "active"}, {"staff_role", "support"},
                                                       {"personal_name", "Bintou Kalala"}, {"personal_number", bintou}}},
                           {"entries", QJsonArray{QJsonObject{{"payroll_id", salaryId}, {"status", status},
                                                              {"period_start", "2026-11-01"}, {"period_end", "2026-11-30"},
                                                              {"amount", "450"}, {"currency", "USD"},
                                                              {"paid_at", status == u"paid" ? "2026-12-16T10:00:00Z" : ""},
                                                              {"reference", status == u"paid" ? "SAL-7-1" : ""}}}}};
    }

    // Sets the fake service's routes. The handlers keep a pointer to this Desk, so it must stay at
    // the same address and outlive the service's use of them.
    void install(FakeWalletService &service)
    {
        service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // The dossier is built inside the handler, not once at installation. That is how a changed
        // status shows up at the panel's next read.
        service.on("GET", "/v1/root/personnel/7/payroll", [this](const RecordedRequest &) { return FakeResponse::json(dossier()); });
        const QByteArray base = "/v1/root/personnel/7/payroll/" + salaryId.toLatin1();
        service.on("POST", base + "/quote", [this](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"data", quote}});
        });
        // Records the request first and picks the answer afterwards, so a confirmation whose
        // answer is lost still leaves its body, its key and the store's call count for the test to
        // check.
        service.on("POST", base + "/confirm", [this](const RecordedRequest &r) {
            confirmBodies.append(r.json());
            confirmKeys.append(r.header("idempotency-key"));
            storeCallsAtConfirm.append(store ? store->callCount() : -1);
            // Scripted answers are used up in order. With {"drop", "drop"} the first two
            // confirmations are lost and a third would be paid.
            const QString next = confirmations.isEmpty() ? QStringLiteral("paid") : confirmations.takeFirst();
            if (next == u"drop")
                return FakeResponse::dropped();
            if (next == u"expired")
                return FakeResponse::json(410, {{"success", false}, {"error", "Devis expiré."}, {"error_code", "quote_expired"}});
            // Reached just for a paid answer. A drop or a 410 returns earlier and leaves the entry
            // approved, which is the state in which the panel must decide what to do with its
            // record.
            status = QStringLiteral("paid");
            return FakeResponse::json({{"success", true}, {"operation_id", paidOperation}});
        });
        service.on("POST", "/v1/root/personnel/7/payroll/proposals",
                   FakeResponse::json(202, {{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-1"}}));
    }
};

// Joins the fake service, a signed-in root operator and a store that counts its calls and can fail
// on demand. The caller owns the backing store and must declare it before the fixture, so that it
// is destroyed later. Panels keep pointers into the fixture and must go before it.
struct PaymentFixture {
    // The routes are in place before the session starts, so a request made while signing in finds
    // them. A QVERIFY here would leave just the constructor and let the test run on, so the result
    // is kept in started and each test that builds a fixture checks it.
    explicit PaymentFixture(SecureStore *backing)
        : store(backing)
    {
        desk.store = &store;
        desk.install(session.service);
        started = session.start() && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root"));
        if (session.auth->isLocked())
            session.auth->unlock();
    }
    // A panel, as opened on the staff member's page (again after a restart).
    std::unique_ptr<PersonnelSalaryPanelState> open(bool goOn = true)
    {
        // Panels opened on one fixture share its session, client and store. A panel destroyed and
        // opened again therefore keeps nothing of its own, and learns of an earlier payment from
        // the store and the dossier, as after a restart.
        auto panel = std::make_unique<PersonnelSalaryPanelState>(session.auth.get(), &session.client, &store);
        panel->setPinAsk([](QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> pin = QStringLiteral("2468");
            co_return pin;
        });
        // Stands in for the user at the summary: it notes the title and rows, then answers goOn.
        // The captures live in the lambda, not in the coroutine, so the body must not suspend
        // before it has finished with them; here it runs straight to co_return.
        panel->setSummaryAsk([this, goOn](QVariantList rows, QString, QString title) -> QCoro::Task<bool> {
            summaries.append(title);
            lastRows = rows;
            co_return goOn;
        });
        // The staff number comes last, so both callbacks are set before the panel has a staff
        // member to load or pay.
        panel->setStaffNumber(7);
        return panel;
    }
    // Waits for the first load. Not being busy is not enough, since a panel that has not begun
    // loading is not busy either; having a dossier shows that the load took place.
    static bool idle(PersonnelSalaryPanelState &panel)
    {
        return QTest::qWaitFor([&panel] { return !panel.busy() && panel.hasDossier(); }, zorvane::testing::waitBudget(15000));
    }
    // Reads the record as root-1 would find it for staff number 7. A missing record and a failed
    // read both give nullopt. The read goes through the counting store, so it adds to the count
    // and the log; check those first.
    std::optional<QString> stored()
    {
        const SecureStoreResult r = runTask(store.read(PersonnelSalaryPayment::storageKey(QStringLiteral("root-1"), 7)));
        return r.ok() ? std::optional<QString>(r.value) : std::nullopt;
    }
    int confirms() const { return int(desk.confirmBodies.size()); }

    // Members are destroyed in reverse order: the store, then the session with its service, then
    // the desk. The desk thus outlives the routes that point to it, so keep it declared ahead of
    // the session.
    Desk desk;
    SessionHolderFixture session;
    FaultySecureStore store;
    bool started = false;
    QStringList summaries;
    QVariantList lastRows;
};

} // namespace

// The lost answer, the settled outcomes and the proposal after a payment run on the real keyring
// and are skipped where there is none. The other panel tests use a memory store, and the rules of
// the quote and the record need no fixture at all.
class TestPersonnelSalaryPayment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at separate test directories, so the run does not touch
    // the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The rules a quote (or a stored record) must keep to become a payment.
    void quoteRules_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact sum") << QJsonObject{{"amount", "100.0000"}, {"fee", "1.5000"}, {"total_debited", "101.5000"}} << true;
        // 100.0000 + 1.5000 makes 101.5000, and the total is 0.0001 higher. One step in the fourth
        // decimal is enough to refuse, so the sum is checked exactly and without tolerance.
        QTest::newRow("sum off by one unit")
            << QJsonObject{{"amount", "100.0000"}, {"fee", "1.5000"}, {"total_debited", "101.5001"}} << false;
        // JSON numbers and strings without decimals are accepted beside four-decimal text, and a
        // fee of zero is allowed. A zero amount is not, although 0 + 0 = 0 adds up in the next
        // row.
        QTest::newRow("numbers and no fee") << QJsonObject{{"amount", 100}, {"fee", 0}, {"total_debited", "100"}} << true;
        QTest::newRow("zero amount") << QJsonObject{{"amount", "0"}, {"fee", "0"}, {"total_debited", "0"}} << false;
        // 9999999999999.9999 + 0.0001 is exactly 10000000000000. Counted in ten-thousandths that
        // is 10^17, which fits a signed 64-bit integer, while a double of this size moves in steps
        // of about 0.002 and cannot hold the fourth decimal.
        QTest::newRow("huge exact sum")
            << QJsonObject{{"amount", "9999999999999.9999"}, {"fee", "0.0001"}, {"total_debited", "10000000000000"}}
            << true;
        QTest::newRow("euro") << QJsonObject{{"currency", "EUR"}} << false;
        QTest::newRow("quote id in capitals") << QJsonObject{{"quote_id", QString(64, u'A')}} << false;
        QTest::newRow("short quote id") << QJsonObject{{"quote_id", QString(63, u'a')}} << false;
        // Fifteen digits like a valid number, but without the 243 at the start. The next row has
        // the 243 and is refused because zeros alone follow it.
        QTest::newRow("source not a current number") << QJsonObject{{"source_number", "000123456789012"}} << false;
        QTest::newRow("recipient of twelve zeros") << QJsonObject{{"recipient_number", "243000000000000"}} << false;
        // Two spaces are not an empty string, so the label has to be checked for content and not
        // just for length.
        QTest::newRow("no label") << QJsonObject{{"recipient_label", "  "}} << false;
        QTest::newRow("five decimals") << QJsonObject{{"amount", "450.00001"}} << false;
        QTest::newRow("unreadable expiry") << QJsonObject{{"expires_at", "bientôt"}} << false;
    }
    void quoteRules()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(bool, accepted);
        const std::optional<PersonnelSalaryPayment> p =
            PersonnelSalaryPayment::fromQuote(quoteMap(changes), salaryId, QStringLiteral(" Bintou Kalala "));
        QCOMPARE(p.has_value(), accepted);
        if (!p)
            return;
        // fromQuote() leaves the key empty. The key belongs to the client and is there by the time
        // a confirmation is sent, as lostAnswerResumedAfterRestart() checks.
        QVERIFY(p->idempotencyKey.isEmpty());
        // The name went in with a space at both ends and comes out trimmed, so the summary and the
        // record carry the clean form.
        QCOMPARE(p->recipientName, QStringLiteral("Bintou Kalala"));
        // What is stored comes back as the same payment, key and all.
        const std::optional<PersonnelSalaryPayment> back = PersonnelSalaryPayment::restore(p->encode());
        QVERIFY(back);
        // Comparing the two encoded texts covers all the encoded fields at once, so a field lost
        // or reformatted by restore() shows up here.
        QCOMPARE(back->encode(), p->encode());
        QCOMPARE(back->idempotencyKey, p->idempotencyKey);
    }

    // Pins the stored form: its field order, its text values, and what restore() takes back.
    // Records already in a keyring have to stay readable, so a change that breaks this test also
    // affects payments still waiting there.
    void storedRecord()
    {
        // A time without zone is UTC.
        QCOMPARE(PersonnelSalaryPayment::instant(QStringLiteral("2026-12-16T10:00:00")),
                 QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC));
        const std::optional<PersonnelSalaryPayment> p = PersonnelSalaryPayment::fromQuote(quoteMap(), salaryId, QStringLiteral("Bintou Kalala"));
        QVERIFY(p);
        const QJsonObject record = QJsonDocument::fromJson(p->encode().toUtf8()).object();
        const QStringList order{"payroll_id", "quote_id", "idempotency_key", "source_number", "recipient_number",
                                "recipient_name", "recipient_label", "amount", "fee", "total_debited", "currency", "expires_at"};
        QVERIFY(p->encode().startsWith(QStringLiteral("{\"payroll_id\":")));
        // The order is checked on the text, because a QJsonObject sorts its keys and would hide
        // it. payroll_id is found at 1, just after the brace, and each later key must lie further
        // on; a missing key gives -1 and fails.
        qsizetype at = 0;
        for (const QString &key : order) {
            const qsizetype found = p->encode().indexOf(u'"' + key + u'"');
            QVERIFY2(found > at || (at == 0 && found > 0), qPrintable(key));
            at = found;
            // Amounts are stored as strings too, so their four decimals come back as written and
            // do not pass through a JSON number.
            QVERIFY2(record.value(key).isString(), qPrintable(key));
        }
        QCOMPARE(record.value("total_debited").toString(), QStringLiteral("452.2500"));
        // The key is the client's: a record without one is complete; one of
        // an earlier version comes back with its key, and a malformed key or
        // a record that breaks a rule is refused as it would be from the
        // service.
        QJsonObject keyless = record;
        keyless.remove("idempotency_key");
        QVERIFY(PersonnelSalaryPayment::restore(QString::fromUtf8(QJsonDocument(keyless).toJson())));
        QJsonObject keyed = record;
        keyed.insert("idempotency_key", QString(48, u'a'));
        const std::optional<PersonnelSalaryPayment> earlier =
            PersonnelSalaryPayment::restore(QString::fromUtf8(QJsonDocument(keyed).toJson()));
        QVERIFY(earlier);
        QCOMPARE(earlier->idempotencyKey, QString(48, u'a'));
        // Too short and with a letter outside ASCII. A key that is present must be well formed,
        // even though a record without one is accepted.
        keyed.insert("idempotency_key", QStringLiteral("clé"));
        QVERIFY(!PersonnelSalaryPayment::restore(QString::fromUtf8(QJsonDocument(keyed).toJson())));
        QJsonObject tampered = record;
        // The amount and fee still make 452.2500, so a total of 999.0000 breaks the sum rule.
        // restore() applies that rule again and does not take a stored record on its word.
        tampered.insert("total_debited", "999.0000");
        QVERIFY(!PersonnelSalaryPayment::restore(QString::fromUtf8(QJsonDocument(tampered).toJson())));
        QVERIFY(!PersonnelSalaryPayment::restore(QStringLiteral("pas du json")));
        // Operator and staff number are both part of the key, so another operator, or the same one
        // on another staff member's page, has a separate record.
        QCOMPARE(PersonnelSalaryPayment::storageKey(QStringLiteral("root-1"), 7), QStringLiteral("personnel_salary_v1_root-1_7"));
    }

    // The answer of the confirmation is lost; the entry stays approved, the
    // record stays in the keyring, and a restart finds "to verify" and
    // resumes with the same quote and key until the dossier shows it paid.
    void lostAnswerResumedAfterRestart()
    {
        std::unique_ptr<KeychainSecureStore> keys = keychain(QStringLiteral("salary"));
        if (!keys)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        PaymentFixture f(keys.get());
        QVERIFY(f.started);
        // The first drop is for the original payment, the second for the resumed one. Both leave
        // the entry approved.
        f.desk.confirmations = {QStringLiteral("drop"), QStringLiteral("drop")};
        // Kept outside the block below, because the first panel is destroyed at its end and the
        // key must be compared with the one sent after reopening.
        QString firstKey;
        {
            auto panel = f.open();
            QVERIFY(PaymentFixture::idle(*panel));
            QVERIFY(panel->pendingLoaded());
            QVERIFY(panel->canAct());
            panel->pay(salaryId);
            QVERIFY(QTest::qWaitFor([&] { return f.confirms() == 1 && !panel->busy(); }, zorvane::testing::waitBudget(15000)));
            // One title means that the user was asked once, before the confirmation was sent.
            QCOMPARE(f.summaries, QStringList{QStringLiteral("Vérifier le versement du salaire")});
            QString total;
            for (const QVariant &row : std::as_const(f.lastRows))
                if (row.toMap().value("label").toString() == u"Total débité")
                    total = row.toMap().value("value").toString();
            QCOMPARE(total, QStringLiteral("452,25 USD"));
            // The record was written and read back before the confirmation left.
            QVERIFY(f.desk.storeCallsAtConfirm.value(0) >= 3);
            // Call 0 is the read at opening, so mid(1, 3) shows what the payment did: look for a
            // record already there, write its own, read it back. With the opening read that makes
            // four calls, above the minimum of three checked before.
            QCOMPARE(f.store.log().mid(1, 3), (QList<FaultySecureStore::Operation>{FaultySecureStore::Operation::Read,
                                                                                  FaultySecureStore::Operation::Write,
                                                                                  FaultySecureStore::Operation::Read}));
            QVERIFY(panel->hasPending());
            QCOMPARE(panel->pendingText(), QStringLiteral("Versement à vérifier · 450,00 USD"));
            // Not confirmed is no refusal: told to verify, never in red.
            QVERIFY(panel->errorText().isEmpty());
            QCOMPARE(panel->notice(), PersonnelSalaryPanelState::toVerifyText);
            QCOMPARE(panel->noticeTone(), int(OperationFeedbackTone::Warning));
            // While a payment waits, new actions stay closed. Otherwise a second salary payment
            // could start before the outcome of the first is known.
            QVERIFY(!panel->canAct());
            const QJsonObject body = f.desk.confirmBodies.value(0);
            QCOMPARE(body.value("quote_id").toString(), quoteId);
            QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("2468"));
            firstKey = body.value("idempotency_key").toString();
            QCOMPARE(firstKey.size(), 48);
            // Another payment of the same entry is refused while it waits.
            panel->pay(salaryId);
            // No waiting is needed, as pay() returns here without starting any work.
            QVERIFY(!panel->busy());
        }
        // The application is restarted: the record is found and the outcome
        // is still open, so nothing but verifying or resuming is possible.
        auto panel = f.open();
        QVERIFY(PaymentFixture::idle(*panel));
        QVERIFY(panel->hasPending());
        // On reopening, the same text comes through errorText, whereas the panel that lost the
        // answer showed it as a notice.
        QCOMPARE(panel->errorText(), PersonnelSalaryPanelState::toVerifyText);
        QVERIFY(!panel->canAct());
        // Still one: finding the record at opening sends nothing. A repeat takes an explicit
        // resume().
        QCOMPARE(f.confirms(), 1);
        panel->resume();
        QVERIFY(QTest::qWaitFor([&] { return f.confirms() == 2 && !panel->busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.summaries.last(), QStringLiteral("Reprendre le même versement"));
        // Sending the same idempotency key is what lets a service recognise a repeat of one
        // payment. A fresh key here could pay the salary twice.
        QCOMPARE(f.desk.confirmBodies.value(1).value("idempotency_key").toString(), firstKey);
        QCOMPARE(f.desk.confirmBodies.value(1).value("quote_id").toString(), quoteId);
        // The second answer was lost as well, so the record must survive a failed resume just as
        // it survived the first attempt.
        QVERIFY(panel->hasPending());
        // The service then settles it; "Vérifier le versement" reads it back.
        f.desk.status = QStringLiteral("paid");
        panel->reload();
        QVERIFY(QTest::qWaitFor([&] { return !panel->busy() && !panel->hasPending(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(panel->notice(), PersonnelSalaryPanelState::paidText);
        QVERIFY(panel->errorText().isEmpty());
        QVERIFY(!f.stored());
        QVERIFY(panel->canAct());
        // The reload settled the payment by reading the dossier, without a third confirmation.
        QCOMPARE(f.confirms(), 2);
    }

    // A confirmation that the service answers settles at once; a 410
    // quote_expired on an entry still approved clears the record.
    void settled_data()
    {
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("refused");
        QTest::newRow("paid") << QStringLiteral("paid") << PersonnelSalaryPanelState::paidText << false;
        QTest::newRow("quote expired") << QStringLiteral("expired") << PersonnelSalaryPanelState::quoteExpiredText << true;
    }
    void settled()
    {
        QFETCH(QString, confirmation);
        QFETCH(QString, notice);
        QFETCH(bool, refused);
        std::unique_ptr<KeychainSecureStore> keys = keychain(QStringLiteral("salary"));
        if (!keys)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        PaymentFixture f(keys.get());
        QVERIFY(f.started);
        f.desk.confirmations = {confirmation};
        auto panel = f.open();
        QVERIFY(PaymentFixture::idle(*panel));
        panel->pay(salaryId);
        QVERIFY(QTest::qWaitFor([&] { return f.confirms() == 1 && !panel->busy(); }, zorvane::testing::waitBudget(15000)));
        // A quote the service no longer takes is a refusal, told once, with
        // no receipt.
        QCOMPARE(refused ? panel->errorText() : panel->notice(), notice);
        QVERIFY(refused ? panel->notice().isEmpty() : panel->errorText().isEmpty());
        if (refused)
            QVERIFY(!panel->outcome()->hasReceipt());
        QVERIFY(!panel->hasPending());
        QVERIFY(!f.stored());
    }

    // A proposal after a salary paid: told held, for another root, with no
    // "Reçu" (the paid salary's receipt is no proof of the proposal).
    void aProposalOffersNoReceiptOfTheSalaryPaid()
    {
        std::unique_ptr<KeychainSecureStore> keys = keychain(QStringLiteral("salary-proposal"));
        if (!keys)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        PaymentFixture f(keys.get());
        QVERIFY(f.started);
        auto panel = f.open();
        QVERIFY(PaymentFixture::idle(*panel));
        panel->pay(salaryId);
        QVERIFY(QTest::qWaitFor([&] { return f.confirms() == 1 && !panel->busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(panel->notice(), PersonnelSalaryPanelState::paidText);
        QVERIFY(panel->outcome()->hasReceipt());
        // The receipt carries the operation_id from the confirmation's answer, not the "SAL-7-1"
        // reference that the dossier shows for the paid entry.
        QCOMPARE(panel->outcome()->receiptView()->reference, paidOperation);

        // This month, whatever the day the test runs.
        const QDate today = QDate::currentDate();
        const QDate monthStart(today.year(), today.month(), 1);
        // The last day is reached by going one month on and one day back: from 2026-02-01 to
        // 2026-03-01, then to 2026-02-28. Month lengths and leap years need no special case.
        panel->proposeSalary(monthStart.toString(Qt::ISODate), monthStart.addMonths(1).addDays(-1).toString(Qt::ISODate),
                             QStringLiteral("450"), QStringLiteral("USD"));
        // Waits for the proposal's own text, because the panel is idle with paidText still showing
        // when this begins.
        QVERIFY(QTest::qWaitFor([&] { return !panel->busy() && panel->notice() == PersonnelSalaryPanelState::proposedText; },
                                zorvane::testing::waitBudget(15000)));
        QCOMPARE(panel->noticeTone(), int(OperationFeedbackTone::Pending));
        QVERIFY(!panel->outcome()->hasReceipt());
        QVERIFY(panel->outcome()->reference().isEmpty());
    }

    // Refusals before anything is stored or sent.
    void refused_data()
    {
        // Two kinds of refusal. unverifiableText is for a quote that breaks the rules by itself;
        // mismatchText is for one that is sound but does not fit the approved entry, its recipient
        // or the present time.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("error");
        QTest::newRow("sum does not add up")
            << QJsonObject{{"total_debited", "452.2501"}} << PersonnelSalaryPayment::unverifiableText;
        QTest::newRow("euro") << QJsonObject{{"currency", "EUR"}} << PersonnelSalaryPayment::unverifiableText;
        QTest::newRow("another entry")
            << QJsonObject{{"payroll_entry_id", "5a1a7000-0007-4a00-8000-000000000099"}} << PersonnelSalaryPanelState::mismatchText;
        QTest::newRow("another recipient") << QJsonObject{{"recipient_number", "243000000000026"}}
                                          << PersonnelSalaryPanelState::mismatchText;
        // 400 + 0 = 400 satisfies the sum rule, so what refuses this quote is the comparison with
        // the 450 of the entry.
        QTest::newRow("another amount") << QJsonObject{{"amount", "400"}, {"fee", "0"}, {"total_debited", "400"}}
                                        << PersonnelSalaryPanelState::mismatchText;
        // CDF gets past the quote's own rules, unlike EUR, and is refused because the entry is in
        // USD.
        QTest::newRow("in CDF") << QJsonObject{{"currency", "CDF"}} << PersonnelSalaryPanelState::mismatchText;
        QTest::newRow("already expired")
            << QJsonObject{{"expires_at", QDateTime::currentDateTimeUtc().addSecs(-5).toString(Qt::ISODate)}}
            << PersonnelSalaryPanelState::mismatchText;
    }
    void refused()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, error);
        MemorySecureStore memory;
        PaymentFixture f(&memory);
        QVERIFY(f.started);
        f.desk.quote = quoteAnswer(changes);
        auto panel = f.open();
        QVERIFY(PaymentFixture::idle(*panel));
        panel->pay(salaryId);
        QVERIFY(QTest::qWaitFor([&] { return !panel->busy() && !panel->errorText().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(panel->errorText(), error);
        // No summary was shown, so the quote is checked before the user is asked to agree to
        // anything.
        QVERIFY(f.summaries.isEmpty());
        QCOMPARE(f.confirms(), 0);
        QVERIFY(!f.stored());
        // Nothing is pending after such a refusal, so the panel is free to try again.
        QVERIFY(panel->canAct());
    }

    // "Revenir" on the summary stores nothing and sends nothing.
    void summaryLeft()
    {
        MemorySecureStore memory;
        PaymentFixture f(&memory);
        QVERIFY(f.started);
        auto panel = f.open(false);
        QVERIFY(PaymentFixture::idle(*panel));
        panel->pay(salaryId);
        QVERIFY(QTest::qWaitFor([&] { return !panel->busy() && !f.summaries.isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.confirms(), 0);
        QVERIFY(!f.stored());
        QVERIFY(panel->errorText().isEmpty());
        QVERIFY(!panel->hasPending());
    }

    // A keyring that fails: unreadable, no payment can start; unwritable at
    // the payment, nothing is sent.
    void failingKeyring_data()
    {
        QTest::addColumn<int>("failedCall");
        QTest::addColumn<bool>("payable");
        // Calls count from 0: the read at opening, the read before the payment, then the write.
        // Failing call 0 blocks the panel from the start; failing call 2 strikes after the user
        // has agreed and before anything is sent.
        QTest::newRow("first read") << 0 << false;
        QTest::newRow("write before sending") << 2 << true;
    }
    void failingKeyring()
    {
        QFETCH(int, failedCall);
        QFETCH(bool, payable);
        MemorySecureStore memory;
        PaymentFixture f(&memory);
        QVERIFY(f.started);
        // Set before open(), since opening already makes call 0.
        f.store.injectAt(failedCall, FaultySecureStore::Fault::Fail);
        auto panel = f.open();
        QVERIFY(PaymentFixture::idle(*panel));
        QCOMPARE(panel->pendingLoaded(), payable);
        if (!payable) {
            QCOMPARE(panel->errorText(), PersonnelSalaryPanelState::localRecordText);
            panel->pay(salaryId);
            QVERIFY(!panel->busy());
            QVERIFY(f.summaries.isEmpty());
            return;
        }
        panel->pay(salaryId);
        QVERIFY(QTest::qWaitFor([&] { return !panel->busy() && !panel->errorText().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(panel->errorText(), PersonnelSalaryPanelState::localRecordText);
        QCOMPARE(f.confirms(), 0);
        QVERIFY(!panel->hasPending());
        // The opening read had succeeded, yet the failed write takes pendingLoaded() back to
        // false, so the panel no longer claims to know what the keyring holds.
        QVERIFY(!panel->pendingLoaded());
    }

    // A stored record that cannot be restored (no key of its own, not JSON)
    // reads as an incomplete salary record, and no payment can start.
    void unreadableRecord_data()
    {
        QTest::addColumn<QString>("stored");
        QJsonObject keyless = quoteAnswer();
        // A quote answer with payroll_id added. It also lacks the recipient_name that encode()
        // writes, so it is not a complete record.
        keyless.insert("payroll_id", salaryId);
        QTest::newRow("without its key") << QString::fromUtf8(QJsonDocument(keyless).toJson());
        QTest::newRow("not JSON") << QStringLiteral("pas du json");
    }
    void unreadableRecord()
    {
        QFETCH(QString, stored);
        MemorySecureStore memory;
        PaymentFixture f(&memory);
        QVERIFY(f.started);
        // Written before the panel opens and under the same key, so that the opening read finds
        // it.
        QVERIFY(runTask(f.store.write(PersonnelSalaryPayment::storageKey(QStringLiteral("root-1"), 7), stored)).ok());
        auto panel = f.open();
        QVERIFY(PaymentFixture::idle(*panel));
        QVERIFY(!panel->pendingLoaded());
        QCOMPARE(panel->errorText(), QStringLiteral("Suivi de paie incomplet."));
        panel->pay(salaryId);
        QVERIFY(!panel->busy());
        QVERIFY(f.summaries.isEmpty());
    }

    // A second panel of the same operator and staff member finds the first
    // one's record at the moment it would write its own.
    void secondPanelRefused()
    {
        MemorySecureStore memory;
        PaymentFixture f(&memory);
        QVERIFY(f.started);
        f.desk.confirmations = {QStringLiteral("drop")};
        auto first = f.open();
        // Both panels open before either pays, so both have read an empty store and both believe
        // that they may pay.
        auto second = f.open();
        QVERIFY(PaymentFixture::idle(*first));
        QVERIFY(PaymentFixture::idle(*second));
        first->pay(salaryId);
        QVERIFY(QTest::qWaitFor([&] { return f.confirms() == 1 && !first->busy(); }, zorvane::testing::waitBudget(15000)));
        second->pay(salaryId);
        QVERIFY(QTest::qWaitFor([&] { return !second->busy() && !second->errorText().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        // The read just before the write finds the first panel's record. Without it the second
        // panel would overwrite that record and its key.
        QCOMPARE(second->errorText(), PersonnelSalaryPanelState::alreadyPendingText);
        QCOMPARE(f.confirms(), 1);
        QVERIFY(!second->pendingLoaded());
        second->reload();
        QVERIFY(QTest::qWaitFor([&] { return !second->busy() && second->hasPending(); }, zorvane::testing::waitBudget(15000)));
        // After the reload both panels hold the same payment, so resuming from either repeats one
        // key and does not start another payment.
        QCOMPARE(second->pendingPayment()->idempotencyKey, first->pendingPayment()->idempotencyKey);
    }
};

QTEST_MAIN(TestPersonnelSalaryPayment)
#include "tst_personnel_salary_payment.moc"
