// The cash point's withdrawal handover over the fake wallet service and a
// preferences file: the record is kept before every request and read back
// after a restart, one key serves the whole handover of a ticket, lost or
// unverifiable answers keep the record, and only a known outcome removes it.

#include "cabine_fixture.h"

#include "cabine/cabine_withdraw_screen_state.h"
#include "platform/preferences_store.h"
#include "wallet/wallet_desk.h"

#include <QTemporaryDir>
#include <QTest>

using namespace CabineFixture;

namespace {

// Drives one withdrawal screen state through its tasks against scripted service answers, then
// compares its phase, view and notice with the stored record and the requests received. Each test
// starts a payments fixture, serves the base answers and loads the cabine dashboard before it
// builds the state. The answer builders below share one ticket id, so a claim and its payment
// agree. Where a restart is played, the preferences file is the only thing handed from one state
// to the next.
const QString ticketId = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

QJsonObject claimed(const QJsonObject &extra = {})
{
    QJsonObject answer{{"success", true},          {"ticket_id", ticketId},       {"amount", "20.0000"},
                       {"fee_amount", "0.4000"},   {"total_debited", "20.4000"}, {"currency", "USD"},
                       {"cash_confirmation_required", true}};
    // Inserting an existing key replaces its value, so a row can spoil a single field: {"amount",
    // 20} turns the string "20.0000" into a number and leaves the rest intact.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// The receipt repeats the ticket id, amount and currency of the outer answer, so both halves
// describe the same payment.
QJsonObject paid()
{
    const QJsonObject receipt{{"operation_id", ticketId}, {"status", "completed"}, {"amount", "20.0000"},
                              {"currency", "USD"},        {"completed_at", "2026-03-07T10:00:00Z"}};
    return {{"success", true}, {"ticket_id", ticketId}, {"amount", "20.0000"}, {"currency", "USD"},
            {"receipt", receipt}};
}

// Reads the store directly, past the screen state, under the key of user-1 at this agency. An
// absent key and an empty value both come back as an empty string, so isEmpty() means that no
// record is kept.
QString stored(PreferencesStore &prefs)
{
    return prefs.stringValue(CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), matonge)).value_or(QString());
}

// The leading space belongs to the text: this is the tail of a longer notice, and the test
// compares only that tail.
const QString againText = QStringLiteral(" Ne remettez pas une seconde fois les espèces. Reprenez ce même ticket.");

} // namespace

// Every test slot builds its own fixture and store, so no record, queued answer or PIN title
// passes from one to another.
class TestCabineWithdraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Claim lost, claim again, start, confirm lost, restart, confirm again:
    // one key throughout, the record in the file at every step.
    void handoverKeepsOneKeyAcrossLostAnswersAndARestart()
    {
        // Declared before both stores, so the folder outlives them and the second block reopens
        // the file the first one wrote.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.ini"));
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        const QByteArray path = "/v1/cabine/cash-withdrawal";
        // The four answers are used in order: the first two meet the claims, the last two the
        // confirmations. An extra request anywhere would shift the later answers and break the
        // phases checked below.
        f.service().enqueue("POST", path, FakeResponse::dropped());
        f.service().enqueue("POST", path, FakeResponse::json(claimed()));
        f.service().enqueue("POST", path, FakeResponse::dropped());
        f.service().enqueue("POST", path, FakeResponse::json(paid()));
        runTask(f.wallet->desk()->loadCabineDashboard(true));

        {
            SettingsPreferencesStore prefs(file);
            // The state keeps a pointer to the store, so it is declared after it and destroyed
            // before it.
            CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
            QCOMPARE(state.view(), QStringLiteral("entry"));
            QCOMPARE(state.cabineName(), QStringLiteral("Cabine Matonge"));
            // Three spaces count as no code: the user gets a notice and the queue of answers stays
            // untouched.
            state.setCode(QStringLiteral("   "));
            runTask(state.claimTask());
            QCOMPARE(state.notice(), QStringLiteral("Scannez ou saisissez le code du ticket autorisé par le client."));
            QCOMPARE(f.service().countOf("POST", path), 0);

            state.setCode(QStringLiteral("  RT-4821  "));
            runTask(state.claimTask());
            QCOMPARE(f.pin.title, QStringLiteral("Prendre en charge le ticket"));
            // The dropped answer leaves the claim open. The phase stays at claim so that it can be
            // repeated, and busy is released so that the user can do it.
            QCOMPARE(state.phase(), QStringLiteral("claim"));
            QVERIFY(!state.notice().isEmpty());
            QVERIFY(!state.busy());
            runTask(state.claimTask());
            QCOMPARE(state.phase(), QStringLiteral("claimed"));
            QCOMPARE(state.view(), QStringLiteral("summary"));
            QVERIFY(!state.amountRows().isEmpty());

            // Starting the handover moves the phase without a request: the count below is still
            // the two claims.
            runTask(state.beginHandoverTask());
            QCOMPARE(state.phase(), QStringLiteral("handover_started"));
            // Nothing is confirmed before the box is ticked.
            runTask(state.finishTask());
            QCOMPARE(f.service().countOf("POST", path), 2);
            state.setCashHanded(true);
            // The third request is the first confirmation, and its answer is dropped. The cash may
            // already be recorded as paid, hence the notice against handing it over twice.
            runTask(state.finishTask());
            QCOMPARE(f.pin.title, QStringLiteral("Confirmer les espèces remises"));
            QCOMPARE(state.phase(), QStringLiteral("payment_submitted"));
            QVERIFY2(state.notice().endsWith(againText), qPrintable(state.notice()));
            // The record holds no PIN.
            QVERIFY(!stored(prefs).contains(QStringLiteral("9173")));
        }
        {
            // The application closed before the answer: the same confirmation.
            SettingsPreferencesStore prefs(file);
            // No setter is called on this new state: the phase, the ticked box and the trimmed
            // code can only come from the file.
            CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
            QCOMPARE(state.phase(), QStringLiteral("payment_submitted"));
            QVERIFY(state.cashHanded());
            QCOMPARE(state.code(), QStringLiteral("RT-4821"));
            runTask(state.finishTask());
            // The PIN title differs from the first confirmation's, because this attempt checks a
            // payment already submitted.
            QCOMPARE(f.pin.title, QStringLiteral("Vérifier ce même règlement"));
            QCOMPARE(state.view(), QStringLiteral("completion"));
            QCOMPARE(state.completionTitle(), QStringLiteral("Remise enregistrée"));
            QCOMPARE(state.completionAmount(), QStringLiteral("20.0000 USD"));
            QVERIFY(state.completionHasReceipt());
            // The screen stays busy while the completion is shown. Closing it releases the screen,
            // and by then the record is gone from both memory and file.
            QVERIFY(state.busy());
            state.completionClosed();
            QVERIFY(!state.busy());
            QVERIFY(!state.hasRecord());
            QVERIFY(stored(prefs).isEmpty());
        }

        const QList<RecordedRequest> sent = f.service().requestsTo("POST", path);
        // Two claims and two confirmations. The blank code, the start of the handover and the
        // attempt with the box unticked added nothing.
        QCOMPARE(sent.size(), 4);
        const QString key = sent.at(0).json().value("idempotency_key").toString();
        QVERIFY(key.startsWith(QStringLiteral("cash-")));
        // The PIN is in every body though the record never holds it, so it has to be asked for
        // again before each request, after a restart too.
        for (const RecordedRequest &request : sent) {
            const QJsonObject body = request.json();
            QCOMPARE(body.value("idempotency_key").toString(), key);
            QCOMPARE(body.value("agency_id").toString(), matonge);
            QCOMPARE(body.value("ticket_code").toString(), QStringLiteral("RT-4821"));
            QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("9173"));
        }
        // The second claim cannot name the ticket, since the answer that would have given its id
        // was lost. The last confirmation can, with the id from the second answer read back from
        // the record.
        QVERIFY(!sent.at(1).json().contains("ticket_id"));
        QCOMPARE(sent.at(3).json().value("ticket_id").toString(), ticketId);
        QCOMPARE(sent.at(3).json().value("cash_handed").toBool(), true);
    }

    void claimOutcomes_data()
    {
        // An empty phase column also means that no record may remain: the test derives that check
        // from it.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("view");
        // The four refusal rows share this body, so only the HTTP status can explain their
        // different phases.
        const QJsonObject refusal{{"success", false}, {"error", "Ticket introuvable"}};
        QTest::newRow("404 refuses the claim") << 404 << refusal << "" << "Ticket introuvable" << "entry";
        // 408 and 429 are 4xx codes like 404, yet they do not settle the claim: the phase stays at
        // claim and the record is kept for another attempt.
        QTest::newRow("408 is temporary") << 408 << refusal << "claim" << "Ticket introuvable" << "entry";
        QTest::newRow("429 is temporary") << 429 << refusal << "claim" << "Ticket introuvable" << "entry";
        QTest::newRow("500 is open") << 500 << refusal << "claim" << "Ticket introuvable" << "entry";
        QTest::newRow("approved without confirmation")
            << 200 << claimed({{"cash_confirmation_required", false}, {"cash_review_status", "approved"}}) << "claim"
            << "Le récapitulatif n’est pas confirmé. Ne remettez aucune espèce." << "entry";
        // The review is pending, as in the accepted row below, but the answer carries neither
        // ticket id nor amounts, so no summary can be shown.
        QTest::newRow("without ticket id") << 200 << QJsonObject{{"success", true}, {"cash_review_status", "pending"}}
                                           << "claim" << "Le récapitulatif n’est pas confirmé. Ne remettez aucune espèce."
                                           << "entry";
        QTest::newRow("pending review") << 200 << claimed({{"cash_review_status", "pending"}}) << "claimed" << ""
                                        << "summary";
        // A known outcome on the very first request: it goes straight to the completion and leaves
        // no record.
        QTest::newRow("already paid") << 200 << claimed({{"already_completed", true}}) << "" << "" << "completion";
        QTest::newRow("numeric amount") << 200 << claimed({{"amount", 20}}) << "claim"
                                        << "Les montants du ticket ne peuvent pas être vérifiés. Aucune nouvelle "
                                           "remise d’espèces ne doit être effectuée."
                                        << "entry";
    }

    void claimOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, phase);
        QFETCH(QString, notice);
        QFETCH(QString, view);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/cabine/cash-withdrawal", FakeResponse::json(status, answer));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        state.setCode(QStringLiteral("RT-4821"));
        runTask(state.claimTask());
        QCOMPARE(state.phase(), phase);
        QCOMPARE(state.notice(), notice);
        QCOMPARE(state.view(), view);
        // The record exists exactly when a phase is expected: the 404 and already paid rows end
        // without one, the others keep it.
        QCOMPARE(stored(prefs).isEmpty(), phase.isEmpty());
        // A completion holds the screen busy until it is closed, so the busy check applies to the
        // other views only.
        if (view == u"completion")
            QCOMPARE(state.completionTitle(), QStringLiteral("Ce ticket était déjà payé"));
        else
            QVERIFY(!state.busy());
    }

    void storedRecordChecks()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        const QString key = CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), matonge);
        prefs.setString(key, QStringLiteral("{pas du json"));
        {
            // The text is not JSON, so the state reports it on construction and leaves it in the
            // store unchanged. Erasing it would lose the only trace of a handover that may be
            // under way.
            CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
            QCOMPARE(state.notice(), QStringLiteral("Le suivi de la remise ne peut pas être relu. Contactez un "
                                                    "responsable avant de remettre des espèces."));
            QVERIFY(!state.hasRecord());
            QCOMPARE(stored(prefs), QStringLiteral("{pas du json"));
        }
        // Another actor's record under this key is left alone.
        prefs.setString(key, QStringLiteral("{\"actor_id\":\"user-9\",\"agency_id\":\"%1\",\"phase\":\"claim\"}")
                                 .arg(matonge));
        // The agency matches and only the actor differs. Unlike unreadable text, such a record is
        // passed over without a notice.
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        QVERIFY(!state.hasRecord());
        QVERIFY(state.notice().isEmpty());

        // A personal QR is no ticket; a ticket QR in any letter case is.
        const ZorvaneQrPayload personal = *ZorvaneQrPayload::parse(
            QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3"));
        state.takeScan(personal);
        QCOMPARE(state.notice(), QStringLiteral("Scannez le ticket de retrait, pas le QR personnel du client."));
        QVERIFY(!state.hasScannedTicket());
        // The prefix is matched in lower case and the spaces around the code are dropped:
        // "zorvane:withdrawal: RT-7 " gives "RT-7".
        QCOMPARE(CabineWithdrawScreenState::ticketCodeOf(*ZorvaneQrPayload::parse(QStringLiteral("zorvane:withdrawal: RT-7 "))),
                 std::optional<QString>(QStringLiteral("RT-7")));
        QCOMPARE(CabineWithdrawScreenState::ticketCodeOf(personal), std::nullopt);
    }

    void lockBetweenPinAndRequestSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // A successful answer stands ready, so a count of zero shows that the screen itself held
        // the request back.
        f.service().on("POST", "/v1/cabine/cash-withdrawal", FakeResponse::json(claimed()));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        state.setCode(QStringLiteral("RT-4821"));
        // Runs while the PIN is being asked and switches to acc-2, so the PIN is given after the
        // context it was asked for has changed.
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        runTask(state.claimTask());
        QCOMPARE(f.service().countOf("POST", "/v1/cabine/cash-withdrawal"), 0);
        QVERIFY(!state.busy());
        // Nothing was sent, so there is no open outcome to follow and no record may stay behind.
        QVERIFY(!state.hasRecord());
    }
};

// The screen state needs no window, so a core application without GUI is enough.
QTEST_GUILESS_MAIN(TestCabineWithdraw)
#include "tst_cabine_withdraw.moc"
