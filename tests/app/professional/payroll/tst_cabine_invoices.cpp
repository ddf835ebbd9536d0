// An organization's cash-point invoices over the fake wallet service: the
// amount rule of each currency, the form sent with the PIN and the list
// read again in the same run, the cancellation offered only while an
// invoice is to be paid, no PIN set, a PIN dialog left, a refusal shown as
// the service wrote it, and a list that arrives after the organization
// changed.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/payroll/organization_cabine_invoices_screen_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// A signed-in session, fake answers for two organizations and the screen under test, already
// pointed at org-ecole when the constructor returns. The handlers read refuse, listDelay and
// invoices when a request arrives, so a test can change these fields after construction. hasPin is
// different: the PIN status is asked for inside the constructor, so it has to be passed in.
struct InvoicesFixture {
    explicit InvoicesFixture(bool hasPin = true)
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", hasPin}}));
        session.service.on("GET", "/v1/organizations/org-ecole/cabine-invoices", [this](const RecordedRequest &) {
            ++lists;
            return FakeResponse::json({{"success", true}, {"data", QJsonObject{{"invoices", invoices}}}}).withDelay(listDelay);
        });
        session.service.on("GET", "/v1/organizations/org-autre/cabine-invoices",
                           FakeResponse::json({{"success", true}, {"data", QJsonObject{{"invoices", QJsonArray()}}}}));
        // The body is recorded before refuse is looked at, so a refused POST still counts in
        // issued. An accepted one joins invoices, which is what makes the next list answer one row
        // longer.
        session.service.on("POST", "/v1/organizations/org-ecole/cabine-invoices", [this](const RecordedRequest &r) {
            issued.append(r.json());
            if (refuse)
                return FakeResponse::json(409, {{"success", false}, {"error", "Cette référence existe déjà."}});
            QJsonObject invoice = r.json();
            // The stored invoice is built from the sent body, so the PIN is taken out before the
            // invoice is listed or returned.
            invoice.remove("transaction_pin");
            invoice.insert("reference", "FAC-NEW");
            invoice.insert("status", "issued");
            invoices.append(invoice);
            return FakeResponse::json({{"success", true}, {"invoice", invoice}});
        });
        // Records the cancellation but leaves invoices as it is, so a list read afterwards would
        // still give FAC-0001 as issued.
        session.service.on("POST", "/v1/organizations/org-ecole/cabine-invoices/FAC-0001/cancel", [this](const RecordedRequest &r) {
            cancelled.append(r.json());
            return FakeResponse::json({{"success", true}, {"invoice", QJsonObject{{"reference", "FAC-0001"}, {"status", "cancelled"}}}});
        });
        // One row still to be paid and one already claimed, which cancelOnlyWhileToPay() needs
        // side by side.
        invoices = QJsonArray{QJsonObject{{"reference", "FAC-0001"}, {"status", "issued"}, {"description", "Frais"},
                                          {"external_reference", "EA-1"}, {"amount", "1500"}, {"currency", "CDF"}},
                              QJsonObject{{"reference", "FAC-0002"}, {"status", "claimed"}, {"description", "Examen"},
                                          {"external_reference", "EA-2"}, {"amount", "12.5"}, {"currency", "USD"}}};
        started = session.start() && session.signInAs(QStringLiteral("amani-1"));
        if (session.auth->isLocked())
            session.auth->unlock();
        if (started)
            runTask(session.auth->refreshTransactionPinStatus());
        screen = std::make_unique<OrganizationCabineInvoicesScreenState>(session.auth.get(), &session.client);
        // Stands in for the PIN dialog and notes each title and subtitle joined by a bar. With
        // givePin false it returns an empty optional, which is how a dialog left without a PIN
        // looks to the screen.
        screen->setPinAsk([this](QString title, QString subtitle) -> QCoro::Task<std::optional<QString>> {
            titles.append(title + u'|' + subtitle);
            std::optional<QString> pin;
            if (givePin)
                pin = QStringLiteral("2468");
            co_return pin;
        });
        // Comes after the PIN callback and the PIN status, because giving the organization leads
        // to the first list read with no further call from the test.
        screen->setOrgId(QStringLiteral("org-ecole"));
    }
    // Waits for listed() as well as for the end of busy(), since a screen that has not begun its
    // first read is not busy either.
    bool idle() { return QTest::qWaitFor([this] { return !screen->busy() && screen->listed(); }, zorvane::testing::waitBudget(15000)); }

    // Declared before screen so that it is destroyed after it: the screen is built on raw pointers
    // to this session's auth and client.
    SessionHolderFixture session;
    std::unique_ptr<OrganizationCabineInvoicesScreenState> screen;
    bool started = false;
    bool givePin = true;
    bool refuse = false;
    int lists = 0;
    int listDelay = 0;
    QJsonArray invoices;
    QList<QJsonObject> issued;
    QList<QJsonObject> cancelled;
    QStringList titles;
};

} // namespace

class TestCabineInvoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to test locations, so a run does not touch the files of the user's own
    // account.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void amountRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("currency");
        // An empty text means the amount is refused: amountRule() turns an empty optional into an
        // empty string before it compares.
        QTest::addColumn<QString>("sent");
        QTest::newRow("CDF whole") << "1500" << "CDF" << "1500";
        QTest::newRow("CDF with decimals") << "1500,5" << "CDF" << "";
        QTest::newRow("CDF two decimals") << "1500.50" << "CDF" << "";
        // Outer blanks are dropped and the comma becomes a point, so " 12,5 " is sent as "12.5".
        QTest::newRow("USD comma") << " 12,5 " << "USD" << "12.5";
        QTest::newRow("USD three decimals") << "12.345" << "USD" << "";
        QTest::newRow("zero") << "0" << "CDF" << "";
        QTest::newRow("zeros") << "000" << "USD" << "";
        QTest::newRow("zero with decimals") << "0,00" << "USD" << "";
        QTest::newRow("fourteen digits") << "12345678901234" << "CDF" << "";
        // Thirteen digits are the longest amount accepted here; the row above has one more and is
        // refused.
        QTest::newRow("thirteen digits") << "1234567890123" << "CDF" << "1234567890123";
        QTest::newRow("blank inside") << "1 500" << "CDF" << "";
        QTest::newRow("thousands comma CDF") << "1,500" << "CDF" << "";
        // A comma is read as the decimal mark, so "1,500" has three decimals and is refused in
        // USD. It is taken neither for 1500 nor for 1.5.
        QTest::newRow("thousands comma USD") << "1,500" << "USD" << "";
        QTest::newRow("other currency") << "10" << "EUR" << "";
    }
    void amountRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, currency);
        QFETCH(QString, sent);
        QCOMPARE(OrganizationCabineInvoicesScreenState::amountFor(text, currency).value_or(QString()), sent);
    }

    void issueSendsTheFormAndListsAgain()
    {
        InvoicesFixture f;
        QVERIFY(f.started);
        QVERIFY(f.idle());
        QCOMPARE(f.screen->invoiceRows().size(), 2);
        f.screen->setCurrency(QStringLiteral("USD"));
        // The blanks around the reference and the description are deliberate: the body must carry
        // them trimmed while the form keeps them as typed.
        f.screen->setForm(QStringLiteral(" EA-30 "), QStringLiteral(" Cantine "), QString(), QStringLiteral("12,5"));
        f.screen->issue();
        // The third row is the FAC-NEW invoice that the POST handler added to the two initial
        // ones.
        QVERIFY(QTest::qWaitFor([&] { return !f.screen->busy() && f.screen->invoiceRows().size() == 3; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.titles, QStringList{QStringLiteral("Émettre la facture|Confirmez 12.5 USD pour le dossier EA-30.")});
        const QJsonObject body = f.issued.value(0);
        QCOMPARE(body.value("external_reference").toString(), QStringLiteral("EA-30"));
        QCOMPARE(body.value("description").toString(), QStringLiteral("Cantine"));
        // toString() also gives an empty string for a missing key, so isString() is what proves
        // that the blank student identifier was really sent.
        QVERIFY(body.value("student_identifier").isString());
        QCOMPARE(body.value("student_identifier").toString(), QString());
        QCOMPARE(body.value("amount").toString(), QStringLiteral("12.5"));
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("2468"));
        // One read when the organization was set and one after the invoice was accepted.
        QCOMPARE(f.lists, 2);
        // The form keeps what was typed.
        QCOMPARE(f.screen->property("fileReference").toString(), QStringLiteral(" EA-30 "));
        QVERIFY(f.screen->error().isEmpty());
    }

    // Only an invoice still to be paid can be cancelled from here.
    void cancelOnlyWhileToPay()
    {
        InvoicesFixture f;
        QVERIFY(f.started);
        QVERIFY(f.idle());
        // FAC-0002 is claimed, so the call must end at once: no busy state and no PIN question,
        // checked without waiting.
        f.screen->cancel(QStringLiteral("FAC-0002"));
        QVERIFY(!f.screen->busy());
        QVERIFY(f.titles.isEmpty());
        f.screen->cancel(QStringLiteral("FAC-0001"));
        QVERIFY(QTest::qWaitFor([&] { return !f.screen->busy() && f.cancelled.size() == 1; }, zorvane::testing::waitBudget(15000)));
        // The subtitle names the row's external_reference, EA-1, and not the FAC-0001 passed to
        // cancel().
        QCOMPARE(f.titles, QStringList{QStringLiteral("Annuler cette facture|Annulez la facture du dossier EA-1.")});
        QCOMPARE(f.cancelled.value(0).value("transaction_pin").toString(), QStringLiteral("2468"));
    }

    // Nothing is sent: the form's own checks, no PIN set, a PIN dialog left,
    // and a refusal shown as the service wrote it (the list stays).
    void nothingSent_data()
    {
        QTest::addColumn<bool>("hasPin");
        QTest::addColumn<bool>("givePin");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("posts");
        // A refused amount is reported through fieldErrors(), so the general error stays empty and
        // no POST leaves.
        QTest::newRow("refused amount") << true << true << false << "1500,5" << "" << 0;
        QTest::newRow("no transaction PIN") << false << true << false << "1500" << OrganizationCabineInvoicesScreenState::noPinText << 0;
        QTest::newRow("PIN dialog left") << true << false << false << "1500" << "" << 0;
        QTest::newRow("service refusal") << true << true << true << "1500" << "Cette référence existe déjà." << 1;
    }
    void nothingSent()
    {
        QFETCH(bool, hasPin);
        QFETCH(bool, givePin);
        QFETCH(bool, refuse);
        QFETCH(QString, amount);
        QFETCH(QString, error);
        QFETCH(int, posts);
        InvoicesFixture f(hasPin);
        QVERIFY(f.started);
        QVERIFY(f.idle());
        f.givePin = givePin;
        f.refuse = refuse;
        f.screen->setForm(QStringLiteral("EA-30"), QStringLiteral("Cantine"), QString(), amount);
        f.screen->issue();
        QVERIFY(QTest::qWaitFor([&] { return !f.screen->busy(); }, zorvane::testing::waitBudget(15000)));
        // busy() may already be false when the wait above begins, so a short extra turn of the
        // event loop lets a request sent by mistake show up in the counts.
        QTest::qWait(20);
        QCOMPARE(f.screen->error(), error);
        QCOMPARE(int(f.issued.size()), posts);
        QCOMPARE(f.screen->invoiceRows().size(), 2);
        // Without an accepted invoice there is no second read of the list, even after the service
        // refusal.
        QCOMPARE(f.lists, 1);
        if (amount == u"1500,5")
            QCOMPARE(f.screen->fieldErrors().value("amount").toString(), OrganizationCabineInvoicesScreenState::amountText);
    }

    // A list read for one organization and answered after the page moved to
    // another one changes nothing; the other one's list is read then.
    void lateListDropped()
    {
        InvoicesFixture f;
        QVERIFY(f.started);
        // Set before the event loop runs again, so the handler applies it to the list request that
        // setOrgId() caused in the constructor.
        f.listDelay = 300;
        QVERIFY(QTest::qWaitFor([&] { return f.screen->busy(); }, zorvane::testing::waitBudget(5000)));
        f.screen->setOrgId(QStringLiteral("org-autre"));
        // The other organization's own list follows the dropped one.
        QVERIFY(QTest::qWaitFor([&] { return !f.screen->busy() && f.screen->listed(); }, zorvane::testing::waitBudget(15000)));
        // Longer than the 300 ms delay, so the answer for org-ecole has had time to arrive before
        // the checks. The list of org-autre is empty, so a row seen below could only come from
        // that late answer.
        QTest::qWait(400);
        QVERIFY(f.screen->invoiceRows().isEmpty());
        QVERIFY(f.session.service.requestsTo("GET", "/v1/organizations/org-autre/cabine-invoices").size() == 1);
        QVERIFY(!f.screen->receiptCurrent(QStringLiteral("FAC-0001")));
    }
};

// The class with Q_OBJECT lives in this source file, so the moc output has to be included here for
// its slots to be known to the test runner.
QTEST_MAIN(TestCabineInvoices)
#include "tst_cabine_invoices.moc"
