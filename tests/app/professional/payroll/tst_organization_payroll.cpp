// The payroll page's state over the fake wallet service: the options and
// batches of a currency with the account kept or replaced, a real file
// imported and quoted, the confirmation keyed by its quote (the same key
// again after a lost answer), the service's refusals shown unchanged, a
// batch followed with its cash ticket copied and cancelled, and answers
// dropped after a session change.

#include "payroll_fixture.h"

#include "professional/payroll/payroll_rules.h"
#include "foundation/moneystep/money_step.h"

#include <QFile>
#include <QTemporaryDir>


using namespace PayrollFixture;

namespace {

// Returns the full path, or an empty string when the file cannot be opened or is written short.
// The file is closed as the function returns, so its bytes are in place before the import reads
// them. Empty bytes still give a path, since 0 written equals 0 asked.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

} // namespace

// Each test that talks to the service builds its own Fixture and page state, so the exact request
// counts below start from nothing and answers scripted in one test do not reach the next. on()
// sets the standing answer of a route; enqueue() puts one answer ahead of it. Many waits pair a
// visible result or a request count with !busy(), since a state that has not started yet is idle
// too.
class TestOrganizationPayroll : public QObject
{
    Q_OBJECT

    // A state with the options loaded and a file imported.
    static bool prepared(Fixture &f, OrganizationPayrollScreenState &state, const QTemporaryDir &dir)
    {
        // Failures are returned rather than asserted, because QVERIFY leaves its function with a
        // plain return and this one returns a bool; callers wrap the call in QVERIFY.
        if (!Fixture::settled(state))
            return false;
        // The answer is queued before importFile() asks for it. The file starts with the UTF-8
        // byte order mark and uses CRLF line ends; importsQuotesAndConfirms checks that the mark
        // is gone from the text sent and that the line ends are kept.
        f.files.openAnswers.append(writeFile(dir, QStringLiteral("paie-decembre.csv"),
                                             "\xEF\xBB\xBF" "mode;beneficiaire;montant;compte;cabine\r\nportefeuille;;50000;001000000001001;\r\n"));
        state.importFile();
        return Fixture::idle(state) && state.csvText().has_value();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadsOptionsAndKeepsAnOfferedAccount()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.makeState();
        QVERIFY(Fixture::settled(*state));
        QCOMPARE(state->mode(), QStringLiteral("form"));
        QCOMPARE(state->selectedAccount().value_or(QString()), QStringLiteral("acc-cdf"));
        // The non-object element of the list is dropped.
        QCOMPARE(state->batchRows().size(), 1);
        QCOMPARE(state->batchRows().first().toMap().value("subtitle").toString(), QStringLiteral("80 000,00 CDF"));
        QCOMPARE(state->cabines().size(), 1);
        QVERIFY(state->formatText().startsWith(QStringLiteral("CSV UTF-8 de 120 versements")));
        const auto first = f.service().requestsTo("GET", base + "/options");
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().query().queryItemValue("currency"), QStringLiteral("CDF"));

        // Another account than the default is chosen, so finding it again after the refresh shows
        // that the choice was kept and not made anew.
        state->selectAccount(1);
        state->refresh();
        QVERIFY(Fixture::idle(*state));
        QCOMPARE(state->selectedAccount().value_or(QString()), QStringLiteral("acc-shared"));

        // Not offered in USD: the first account of USD.
        state->setCurrency(QStringLiteral("USD"));
        // Three option requests by now: the first load, the refresh and the change of currency.
        // The count keeps the wait from ending before the new request has gone out.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", base + "/options") == 3 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state->selectedAccount().value_or(QString()), QStringLiteral("acc-usd"));
        QCOMPARE(state->accountItems().first().toMap().value("text").toString(),
                 QStringLiteral("École Lumière USD · 001 000000002001"));

        // No account at all: none selected, preview impossible.
        f.service().on("GET", base + "/options", FakeResponse::json({{"success", true}, {"available", true}, {"accounts", QJsonArray()}}));
        state->refresh();
        QVERIFY(Fixture::idle(*state));
        QCOMPARE(state->mode(), QStringLiteral("noAccount"));
        QVERIFY(!state->selectedAccount());
        QVERIFY(!state->canPreview());
        // This answer carries no limit, so the text falls back to 50 payments instead of keeping
        // the 120 told earlier.
        QVERIFY(state->formatText().startsWith(QStringLiteral("CSV UTF-8 de 50 versements")));
    }

    void importsQuotesAndConfirms()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.makeState();
        QTemporaryDir dir;
        QVERIFY(prepared(f, *state, dir));
        QCOMPARE(state->importLabel(), QStringLiteral("paie-decembre.csv"));
        QVERIFY(state->canPreview());
        // The spaces around the reference are there to be trimmed: the request below carries
        // PAIE-2026-12.
        state->setReference(QStringLiteral("  PAIE-2026-12 "));
        state->preview();
        QVERIFY(QTest::qWaitFor([&] { return state->mode() == u"quote" && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        const QJsonObject sentQuote = f.service().requestsTo("POST", base + "/quote").first().json();
        QCOMPARE(sentQuote, (QJsonObject{{"source_account_id", "acc-cdf"}, {"currency", "CDF"}, {"reference", "PAIE-2026-12"},
                                         {"csv", "mode;beneficiaire;montant;compte;cabine\r\nportefeuille;;50000;001000000001001;\r\n"}}));
        // The amounts in the French money form.
        QCOMPARE(state->quoteTotal(), QStringLiteral("Total à débiter 151 500,00 CDF"));
        // The figures come from the scripted quote, not from the imported file, whose one payment
        // is 50000: 150 000 + 1 500 = 151 500 debited.
        QCOMPARE(state->quoteAmounts(), QStringLiteral("Versements 150 000,00 CDF · Frais 1 500,00 CDF"));
        QCOMPARE(state->quoteLines().at(1).toMap().value("subtitle").toString(),
                 QStringLiteral("CSV ligne 3 · Espèces · Cabine Gombe"));

        state->confirm();
        QVERIFY(QTest::qWaitFor([&] { return state->hasDetail() && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // The PIN card restates what the lot moves, to whom and from which
        // account.
        QCOMPARE(f.pinTitles, QStringList{QStringLiteral("Confirmer les versements | Versements 150 000,00 CDF · Frais 1 500,00 CDF"
                                                         " · Total débité 151 500,00 CDF · Bénéficiaires Lot PAIE-2026-12"
                                                         " · 2 bénéficiaires · Compte débité École Lumière CDF · "
                                                         "001 000000002001")});
        // The quote's id is sent as the idempotency key too, which ties the key to the quote: no
        // separate key has to be kept for a retry.
        const RecordedRequest sent = f.service().requestsTo("POST", base + "/confirm").first();
        QCOMPARE(sent.json(), (QJsonObject{{"quote_id", "q-1"}, {"idempotency_key", "q-1"}, {"pin", "4821"}}));
        // Told once, by the confirmation's outcome.
        QCOMPARE(state->outcome()->text(), QStringLiteral("Lot PAIE-2026-12 confirmé."));
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(state->message().isEmpty());
        // Success empties the form as a whole; a file or reference left behind could slip into the
        // next lot.
        QVERIFY(!state->quote() && !state->csvText());
        QVERIFY(state->reference().isEmpty());
        QCOMPARE(state->mode(), QStringLiteral("form"));
        QCOMPARE(state->importLabel(), QStringLiteral("Importer le fichier CSV"));
        QCOMPARE(state->detailTitle(), QStringLiteral("Suivi PAIE-2026-12"));
        // One read when the page loaded and one after the confirmation, so the new lot can join
        // the list.
        QCOMPARE(f.service().countOf("GET", base + "/batches"), 2);
    }

    // Confirmed, and the lot's detail could not be read: one notice says
    // both, as the confirmation's outcome, with nothing else shown.
    void confirmedWithoutItsDetailIsOneNotice()
    {
        Fixture f;
        QVERIFY(f.started);
        // Replaced before the confirmation, because the detail is asked for as soon as the lot is
        // confirmed.
        f.service().on("GET", base + "/batches/b-1", FakeResponse::json(503, {{"success", false}}));
        auto state = f.makeState();
        QTemporaryDir dir;
        QVERIFY(prepared(f, *state, dir));
        state->setReference(QStringLiteral("PAIE-2026-12"));
        state->preview();
        QVERIFY(QTest::qWaitFor([&] { return state->mode() == u"quote" && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        state->confirm();
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", base + "/batches/b-1") == 1 && !state->busy(); },
                                zorvane::testing::waitBudget(15000)));
        QTRY_COMPARE_WITH_TIMEOUT(state->outcome()->text(),
                                  QStringLiteral("Lot PAIE-2026-12 confirmé. Actualisez pour afficher le détail."), 10000);
        // The tone follows the confirmation, which succeeded, and not the failed read that came
        // after it.
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(state->message().isEmpty());
        QVERIFY(!state->quote());
        QVERIFY(!state->hasDetail());
    }

    void confirmFailures_data()
    {
        // The refused column is true for one row, the answer with success false and an error text.
        // The 500 also has success false but gives no text, so its outcome stays open and is shown
        // like a lost answer.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("service refusal") << FakeResponse::json(422, {{"success", false}, {"error", "Solde insuffisant sur le compte."}})
                                         << QStringLiteral("Solde insuffisant sur le compte.") << true;
        QTest::newRow("lost answer") << FakeResponse::dropped() << PayrollRules::noAnswerText << false;
        QTest::newRow("error without text") << FakeResponse::json(500, {{"success", false}}) << PayrollRules::noAnswerText
                                            << false;
        // success is true and the batch id is a string, but the reference is not that of the lot,
        // so the answer does not prove which lot was confirmed.
        QTest::newRow("another reference")
            << FakeResponse::json({{"success", true}, {"batch_id", "b-9"}, {"reference", "AUTRE"}}) << PayrollRules::confirmUnclearText
            << false;
        // Here the reference fits and the id is the number 12; it is not turned into a string but
        // makes the answer unclear.
        QTest::newRow("numeric batch id")
            << FakeResponse::json({{"success", true}, {"batch_id", 12}, {"reference", "PAIE-2026-12"}}) << PayrollRules::confirmUnclearText
            << false;
        // An answer that does not say `success` proves nothing: to check.
        QTest::newRow("no success") << FakeResponse::json({{"batch_id", "b-1"}, {"reference", "PAIE-2026-12"}})
                                    << PayrollRules::noAnswerText << false;
    }
    void confirmFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("POST", base + "/confirm", answer);
        auto state = f.makeState();
        QTemporaryDir dir;
        QVERIFY(prepared(f, *state, dir));
        state->preview();
        QVERIFY(QTest::qWaitFor([&] { return state->mode() == u"quote" && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        state->confirm();
        QVERIFY(QTest::qWaitFor([&] { return !state->busy() && state->outcome()->shown(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(state->outcome()->text(), shown);
        // A refusal in the refusal tone; an answer that settles nothing is
        // one to check, never a refusal.
        QCOMPARE(state->outcome()->refused(), refused);
        QVERIFY(state->message().isEmpty());
        // The quote stays on screen after a failure, and that is what lets confirm() run again
        // without a new preview.
        QCOMPARE(state->mode(), QStringLiteral("quote"));
        QVERIFY(!state->hasDetail());
        // Sent again: the same key, so the service sees the same operation.
        state->confirm();
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", base + "/confirm") == 2 && !state->busy(); }, zorvane::testing::waitBudget(15000)));
        const auto sent = f.service().requestsTo("POST", base + "/confirm");
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString(), QStringLiteral("q-1"));
        // The whole bodies must match, not the key alone: a key reused with other content would no
        // longer stand for the same operation.
        QCOMPARE(sent.at(0).json(), sent.at(1).json());
    }

    // A cancelled picker keeps the file; a bad one removes it; no PIN set
    // sends nothing; a dismissed PIN sends nothing.
    void importAndPinRefusals()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.makeState();
        QTemporaryDir dir;
        QVERIFY(prepared(f, *state, dir));
        f.files.openAnswers.append(QString());
        state->importFile();
        QVERIFY(Fixture::idle(*state));
        QCOMPARE(state->importLabel(), QStringLiteral("paie-decembre.csv"));
        // A real but empty file: writeFile() still returns its path, so this is a bad file and not
        // a cancelled choice.
        f.files.openAnswers.append(writeFile(dir, QStringLiteral("vide.csv"), QByteArray()));
        state->importFile();
        QVERIFY(Fixture::idle(*state));
        QCOMPARE(state->message(), PayrollRules::badFileText);
        QVERIFY(!state->csvText());
        QCOMPARE(state->importLabel(), QStringLiteral("Importer le fichier CSV"));
        // The literal is split after the E8 escape because c and e are hexadecimal digits and
        // would be read as part of it. The byte E8 opens a three-byte UTF-8 sequence, and the c
        // after it cannot continue one, so the text is not valid UTF-8.
        f.files.openAnswers.append(writeFile(dir, QStringLiteral("latin.csv"), "esp\xe8" "ces;Jos\xe9;50000;;CAB-0001\n"));
        state->importFile();
        QVERIFY(Fixture::idle(*state));
        QCOMPARE(state->message(), PayrollRules::notUtf8Text);
        QVERIFY(!state->canPreview());

        QVERIFY(prepared(f, *state, dir));
        state->preview();
        QVERIFY(QTest::qWaitFor([&] { return state->mode() == u"quote" && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // An empty optional stands for a dismissed PIN. The quote survives it, as the confirm()
        // calls below need no new preview.
        f.pinAnswer.reset();
        state->confirm();
        QVERIFY(Fixture::idle(*state));
        QCOMPARE(f.service().countOf("POST", base + "/confirm"), 0);
        f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        f.pinAnswer = QStringLiteral("4821");
        state->confirm();
        QVERIFY(QTest::qWaitFor([&] { return !state->busy() && state->outcome()->refused(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state->outcome()->text(), PayrollRules::noPinText);
        QCOMPARE(f.service().countOf("POST", base + "/confirm"), 0);
    }

    void followsABatchAndItsTicket()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.makeState();
        QVERIFY(Fixture::settled(*state));
        state->openBatch(QStringLiteral("b-1"));
        QVERIFY(QTest::qWaitFor([&] { return state->hasDetail() && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        const QVariantList lines = state->detailLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toMap().value("subtitle").toString(), QStringLiteral("Portefeuille crédité"));
        QCOMPARE(lines.at(1).toMap().value("title").toString(), QStringLiteral("Bintou Kabila · 100 000,00 CDF"));
        QVERIFY(!lines.at(0).toMap().value("hasCode").toBool());
        QVERIFY(lines.at(1).toMap().value("hasCode").toBool());
        QVERIFY(lines.at(1).toMap().value("canCancel").toBool());

        state->copyCode(1);
        QCOMPARE(f.copied, QStringList{QStringLiteral("483920")});
        QCOMPARE(state->brief(), QStringLiteral("Code copié"));

        // Read again before the review (still to cancel), then after it.
        f.service().enqueue("GET", base + "/batches/b-1", FakeResponse::json(batchDetail()));
        // Takes over once the queued answer has been used. With true the ticket comes back as
        // taken in charge by the cash point, which is what the last checks read.
        f.service().on("GET", base + "/batches/b-1", FakeResponse::json(batchDetail(true)));
        state->cancelTicket(1);
        // Three reads: opening the batch, the check before the cancellation and the one after it.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", base + "/batches/b-1") == 3 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state->outcome()->text(), PayrollRules::cancelledText);
        QCOMPARE(state->outcome()->stepName(), MoneyStepNames::payrollCancel);
        // The slash of the ticket id is sent as %2F; left bare it would split the id into two path
        // segments.
        const RecordedRequest cancelled = f.service().requestsTo("POST", "/v1/withdrawals/tickets/t%2F1/cancel").first();
        QCOMPARE(cancelled.json(), (QJsonObject{{"pin", "4821"}}));
        // The cancellation goes under its intent's key.
        QVERIFY(!cancelled.header("idempotency-key").isEmpty());
        QTRY_COMPARE(state->detailLines().at(1).toMap().value("subtitle").toString(), QStringLiteral("Pris en charge par la cabine"));
        QVERIFY(!state->detailLines().at(1).toMap().value("canCancel").toBool());
    }

    // A cancellation whose answer is lost: told to be checked (never a
    // failure), the batch read again, and the same cancellation sent again
    // under the same key.
    void aLostCancellationGoesAgainUnderItsKey()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.makeState();
        QVERIFY(Fixture::settled(*state));
        state->openBatch(QStringLiteral("b-1"));
        QVERIFY(QTest::qWaitFor([&] { return state->hasDetail() && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        const QByteArray path = "/v1/withdrawals/tickets/t%2F1/cancel";
        f.service().on("POST", path, FakeResponse::dropped());
        state->cancelTicket(1);
        // The lost answer still leads to the third read, so the page shows what the service holds
        // rather than a guess.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", base + "/batches/b-1") == 3 && !state->busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(state->outcome()->text(), PayrollRules::noAnswerText);
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY(!state->outcome()->refused());
        QVERIFY(state->detailLines().at(1).toMap().value("canCancel").toBool());

        f.service().on("POST", path, FakeResponse::json({{"success", true}}));
        // The second try reads the batch before it cancels, so one still-cancellable answer is
        // queued ahead of the standing one that shows the ticket taken.
        f.service().enqueue("GET", base + "/batches/b-1", FakeResponse::json(batchDetail()));
        f.service().on("GET", base + "/batches/b-1", FakeResponse::json(batchDetail(true)));
        state->cancelTicket(1);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", path) == 2 && !state->busy(); }, zorvane::testing::waitBudget(15000)));
        const auto sent = f.service().requestsTo("POST", path);
        QVERIFY(!sent.at(0).header("idempotency-key").isEmpty());
        // The same key lets the service see one cancellation sent twice, even if the first had
        // reached it.
        QCOMPARE(sent.at(1).header("idempotency-key"), sent.at(0).header("idempotency-key"));
        QVERIFY(!state->messageIsError());
        QCOMPARE(state->outcome()->text(), PayrollRules::cancelledText);
        // The lot read again after the success: nothing left to cancel.
        QVERIFY(QTest::qWaitFor([&] { return !state->detailLines().at(1).toMap().value("canCancel").toBool(); }, zorvane::testing::waitBudget(10000)));
    }

    // A lock while the quote is on its way: the page is wiped and the late
    // quote changes nothing; a lock while the PIN is asked sends nothing.
    void lateAnswersChangeNothing()
    {
        Fixture f;
        QVERIFY(f.started);
        // The 600 ms delay leaves room to lock after the request has arrived and before its
        // answer.
        f.service().on("POST", base + "/quote", FakeResponse::json(quote()).withDelay(600));
        auto state = f.makeState();
        QTemporaryDir dir;
        QVERIFY(prepared(f, *state, dir));
        state->preview();
        QVERIFY(f.service().waitForRequests(f.service().requests().size() + 1, 5000));
        f.session.auth->lock();
        QVERIFY(!state->key());
        // The lock ends the busy state at once, without waiting for the answer under way.
        QVERIFY(!state->busy());
        // Longer than the 600 ms delay, so the late quote has had time to come before the checks
        // that nothing changed.
        QTest::qWait(900);
        QVERIFY(!state->quote());
        QVERIFY(!state->csvText());
        QVERIFY(state->message().isEmpty());

        f.session.auth->unlock();
        QVERIFY(Fixture::settled(*state));
        QVERIFY(prepared(f, *state, dir));
        f.service().on("POST", base + "/quote", FakeResponse::json(quote()));
        state->preview();
        QVERIFY(QTest::qWaitFor([&] { return state->mode() == u"quote" && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // Runs while the PIN is being asked, so the lock falls after confirm() has begun and
        // before its request would be sent.
        f.whilePin = [&f] { f.session.auth->lock(); };
        state->confirm();
        // Nothing marks a request that is not sent, so a fixed wait gives it the chance to appear
        // before the count.
        QTest::qWait(300);
        QCOMPARE(f.service().countOf("POST", base + "/confirm"), 0);
        QVERIFY(!state->quote());
    }

    void savesTheTemplate()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.makeState();
        QVERIFY(Fixture::settled(*state));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("modele.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Old content of 500 bytes: a save that did not cut the file first would leave a tail of z
        // after a shorter template.
        old.write(QByteArray(500, 'z'));
        // Closed before the save, so the buffered bytes reach the file first and cannot land on
        // top of the template.
        old.close();
        f.files.saveAnswers.append(path);
        state->saveTemplate();
        QVERIFY(Fixture::idle(*state));
        QCOMPARE(f.files.saveRequests.first().suggestedName, QStringLiteral("Modele-Paie-Zorvane.csv"));
        QCOMPARE(f.files.saveRequests.first().title, QStringLiteral("Enregistrer le modèle CSV"));
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), PayrollRules::templateBytes());
        QCOMPARE(state->message(), QStringLiteral("Modèle CSV enregistré."));
    }
};

QTEST_MAIN(TestOrganizationPayroll)
#include "tst_organization_payroll.moc"
