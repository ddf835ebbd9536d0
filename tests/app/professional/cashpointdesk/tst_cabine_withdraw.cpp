// The cash point's withdrawal handover over the fake wallet service and a
// preferences file: the record is kept before every request and read back
// after a restart, one key serves the whole handover of a ticket, lost or
// unverifiable answers keep the record, and only a known outcome removes it.

#include "cabine_fixture.h"

#include "professional/cashpointdesk/cabine_handover_checks.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "platform/preferences_store.h"
#include "foundation/wallet/wallet_desk.h"
#include "support/stamped_key.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace CabineFixture;

namespace {

// One id is shared by the claim's answer, the receipt and the review answer, so a later request
// can be checked against the ticket that the claim returned.
const QString ticketId = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

QJsonObject claimed(const QJsonObject &extra = {})
{
    QJsonObject answer{{"success", true},          {"ticket_id", ticketId},       {"amount", "20.0000"},
                       {"fee_amount", "0.4000"},   {"total_debited", "20.4000"}, {"currency", "USD"},
                       {"cash_confirmation_required", true}, {"customer_name", "Bintou Kalala"},
                       {"customer_account_number", "243000000000025"}};
    // insert() replaces a key that already exists, so claimed({{"amount", 20}}) changes that one
    // member and keeps the rest of a valid answer.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// The answer that settles a confirmation. Its receipt repeats the ticket id, amount and currency
// of claimed(), so the two describe the same handover.
QJsonObject paid()
{
    const QJsonObject receipt{{"operation_id", ticketId}, {"status", "completed"}, {"amount", "20.0000"},
                              {"currency", "USD"},        {"completed_at", "2026-03-07T10:00:00Z"}};
    return {{"success", true}, {"ticket_id", ticketId}, {"amount", "20.0000"}, {"currency", "USD"},
            {"receipt", receipt}};
}

// Reads the record straight from the store, without going through the state, for the actor and
// cash point used by most tests. A missing value comes back as an empty text, so isEmpty() means
// that no record is kept.
QString stored(PreferencesStore &prefs)
{
    return prefs.stringValue(CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), matonge)).value_or(QString());
}

// The leading space belongs to the text: it is appended directly to a message, and the expected
// values are built the same way.
const QString againText = QStringLiteral(" Ne remettez pas une seconde fois les espèces. Reprenez ce même ticket.");
const QByteArray cashPath = "/v1/cabine/cash-withdrawal";
const QByteArray listPath = "/v1/cabine/withdrawal-tickets";

// A listed withdrawal that passes the checks of the list. The code is derived from the id, so
// row("t1") carries "RT-t1"; extra adds or replaces members as in claimed().
QJsonObject row(const QString &id, const QJsonObject &extra = {})
{
    QJsonObject r{{"ticket_id", id}, {"ticket_code", "RT-" + id}, {"amount", "20.0000"}, {"currency", "USD"},
                  {"customer_name", "Bintou Kalala"}, {"customer_account_number", "243000000000025"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// An undefined total leaves the key out of the answer, which differs from sending null. That is
// how the "no total" row is made.
QJsonObject page(const QJsonArray &rows, const QJsonValue &total = QJsonValue::Undefined)
{
    QJsonObject answer{{"success", true}, {"tickets", rows}};
    if (!total.isUndefined())
        answer.insert("total", total);
    return answer;
}

// Answers every dialog the state opens, once, on the next turn of the loop
// (as a person would, after the dialog showed).
void answerDialogs(CabineWithdrawScreenState &state, std::function<void(CabineWithdrawScreenState &)> answer)
{
    // The state is also the receiver of the connection, so the connection ends with it, and a test
    // can remove it by disconnecting the state from itself.
    QObject::connect(&state, &CabineWithdrawScreenState::changed, &state,
                     [&state, answer, shown = QString()]() mutable {
                         // Forgetting the name once the dialog closes lets the same dialog be
                         // answered again when it opens a second time, as the two releases of one
                         // test need.
                         if (state.dialog().isEmpty()) {
                             shown.clear();
                             return;
                         }
                         // The signal may come several times while one dialog stays open. Without
                         // this check each of them would queue another answer.
                         if (shown == state.dialog())
                             return;
                         shown = state.dialog();
                         // Answering inside the signal would call back into the state while it is
                         // still announcing the change. The zero timer lets it return to the event
                         // loop first.
                         QTimer::singleShot(0, &state, [&state, answer] { answer(state); });
                     });
}

// QJsonObject sorts its keys, so the order on the wire can only be read from the raw body through
// OrderedJson. A body that cannot be parsed gives an empty list, which fails the comparison in the
// calling test.
QStringList keysOf(const RecordedRequest &request)
{
    // The body's keys in the order sent.
    QStringList keys;
    const std::optional<OrderedJson> body = OrderedJson::parse(request.body);
    if (body)
        for (const auto &member : body->members())
            keys.append(member.first);
    return keys;
}

} // namespace

// The handover tests share one pattern: prepare the fake service's answers, load the dashboard,
// build a state over a preferences store, then drive its tasks. They check three things that must
// agree: what the state shows, what the store keeps and what was sent. Queued answers are used in
// order, so a step that sends one request too many or too few shifts those that follow.
class TestCabineWithdraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. Test mode sends QStandardPaths to separate locations, so a
    // run does not touch the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Claim lost, claim again, start, confirm lost, restart, confirm again:
    // one key throughout, the record in the file at every step.
    void handoverKeepsOneKeyAcrossLostAnswersAndARestart()
    {
        // The directory and file outlive the two blocks below, each of which stands for one run of
        // the application. Only what was written to this file can pass from the first screen state
        // to the second.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.ini"));
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        const QByteArray path = "/v1/cabine/cash-withdrawal";
        // The queue must hold the four answers in the order of the requests: two for the claim and
        // two for the confirmation. A dropped answer leaves the state unable to tell whether the
        // service acted.
        f.service().enqueue("POST", path, FakeResponse::dropped());
        f.service().enqueue("POST", path, FakeResponse::json(claimed()));
        f.service().enqueue("POST", path, FakeResponse::dropped());
        f.service().enqueue("POST", path, FakeResponse::json(paid()));
        // Loading the dashboard first gives the state its cash point as soon as it is built:
        // cabineName() is checked below without any further load.
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        // Read before the key is drawn, so that stampedKeyFault() can hold the time inside the key
        // against it.
        const qint64 before = microsNow();

        {
            // The store is declared before the state that receives its address, so it is destroyed
            // after it.
            SettingsPreferencesStore prefs(file);
            CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
            QCOMPARE(state.view(), QStringLiteral("entry"));
            QCOMPARE(state.cabineName(), QStringLiteral("Cabine Matonge"));
            // Spaces alone count as no code. The error stands on the code's line, the notice stays
            // empty and no request leaves, so none of the queued answers is used up.
            state.setCode(QStringLiteral("   "));
            runTask(state.claimTask());
            QCOMPARE(state.codeError(), QStringLiteral("Scannez ou saisissez le code du ticket autorisé par le client."));
            QVERIFY(state.notice().isEmpty());
            QCOMPARE(f.service().countOf("POST", path), 0);

            // The surrounding spaces must not reach the service: the requests checked at the end
            // carry "RT-4821".
            state.setCode(QStringLiteral("  RT-4821  "));
            runTask(state.claimTask());
            QCOMPARE(f.pin.title, QStringLiteral("Prendre en charge le ticket"));
            // With the answer lost, the ticket may already be claimed at the service. The phase
            // stays at "claim", so pressing again repeats that claim under the same key and does
            // not start another.
            QCOMPARE(state.phase(), QStringLiteral("claim"));
            QVERIFY(!state.notice().isEmpty());
            // A lost answer must also release the screen, otherwise the cashier could not try
            // again.
            QVERIFY(!state.busy());
            runTask(state.claimTask());
            QCOMPARE(state.phase(), QStringLiteral("claimed"));
            QCOMPARE(state.view(), QStringLiteral("summary"));
            QVERIFY(!state.amountRows().isEmpty());

            // Starting the handover changes the phase locally and sends nothing: the count below
            // still stands at the two claims.
            runTask(state.beginHandoverTask());
            QCOMPARE(state.phase(), QStringLiteral("handover_started"));
            // Nothing is confirmed before the box is ticked.
            runTask(state.finishTask());
            // Both requests so far are claims. finishTask() returned without asking the service
            // because the box was not ticked.
            QCOMPARE(f.service().countOf("POST", path), 2);
            state.setCashHanded(true);
            runTask(state.finishTask());
            QCOMPARE(f.pin.title, QStringLiteral("Confirmer les espèces remises"));
            // The confirmation may have been recorded although its answer was lost, so the phase
            // does not go back to "handover_started". From here the only step is to repeat this
            // same confirmation.
            QCOMPARE(state.phase(), QStringLiteral("payment_submitted"));
            // Not confirmed: to verify, never a refusal, said once by the step.
            QVERIFY2(state.outcome()->text().endsWith(againText), qPrintable(state.outcome()->text()));
            QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Warning);
            QVERIFY(state.notice().isEmpty());
            // The cashier's PIN card restated the ticket's amount and client.
            QVERIFY2(f.pin.subtitle.contains(QStringLiteral("20,00 USD")), qPrintable(f.pin.subtitle));
            QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Bintou Kalala")), qPrintable(f.pin.subtitle));
            // The record holds no PIN.
            QVERIFY(!stored(prefs).contains(QStringLiteral("9173")));
        }
        {
            // The application closed before the answer: the same confirmation.
            SettingsPreferencesStore prefs(file);
            // Only the store and the screen state are new; the fixture's wallet session goes on.
            // The phase, the ticked box and the code checked next can therefore only come from the
            // file.
            CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
            QCOMPARE(state.phase(), QStringLiteral("payment_submitted"));
            QVERIFY(state.cashHanded());
            QCOMPARE(state.code(), QStringLiteral("RT-4821"));
            // One call is enough after the restart: no claim, no start and no ticking again. The
            // PIN card's title changes because this repeats a confirmation already sent.
            runTask(state.finishTask());
            QCOMPARE(f.pin.title, QStringLiteral("Vérifier ce même règlement"));
            QCOMPARE(state.view(), QStringLiteral("completion"));
            QCOMPARE(state.completionTitle(), QStringLiteral("Remise enregistrée"));
            QCOMPARE(state.completionAmount(), QStringLiteral("20,00 USD"));
            QVERIFY(state.completionHasReceipt());
            // Told once by the step, with its receipt; the form is empty.
            QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
            QVERIFY(state.outcome()->hasReceipt());
            QVERIFY(!state.completionDialogOpen());
            QVERIFY(!state.busy());
            QVERIFY(!state.cashHanded());
            // Both sides are checked, since a record left in the file would bring the paid ticket
            // back at the next start.
            QVERIFY(!state.hasRecord());
            QVERIFY(stored(prefs).isEmpty());
        }

        const QList<RecordedRequest> sent = f.service().requestsTo("POST", path);
        QCOMPARE(sent.size(), 4);
        // The first request's key is the reference. It was drawn before the lost claim, so the
        // later requests, including the one after the restart, can match only if the key was kept
        // in the record.
        const QString key = sent.at(0).json().value("idempotency_key").toString();
        // "cash-", the time it was drawn in microseconds, "-" and a 32-bit
        // number in lowercase hexadecimal without leading zeros.
        const QString fault = stampedKeyFault(key, QStringLiteral("cash-"), QStringLiteral("0|[1-9a-f][0-9a-f]{0,7}"), before);
        // An empty result means that the key has the expected form; otherwise the text says what
        // is wrong and is printed with the failure. Eight hexadecimal digits are the most a 32-bit
        // number takes, hence one digit plus up to seven.
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (const RecordedRequest &request : sent) {
            const QJsonObject body = request.json();
            QCOMPARE(body.value("idempotency_key").toString(), key);
            QCOMPARE(body.value("agency_id").toString(), matonge);
            QCOMPARE(body.value("ticket_code").toString(), QStringLiteral("RT-4821"));
            QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("9173"));
        }
        // The repeated claim cannot carry a ticket id, because the answer that would have brought
        // it was lost. The confirmation names the id received with the second answer.
        QVERIFY(!sent.at(1).json().contains("ticket_id"));
        QCOMPARE(sent.at(3).json().value("ticket_id").toString(), ticketId);
        QCOMPARE(sent.at(3).json().value("cash_handed").toBool(), true);
    }

    // The confirmation of the cash handed, as the step tells it: a refusal
    // keeps the ticket and the box ticked, said once; a first confirmation
    // refused goes back to the cash handed (nothing was recorded), one that
    // repeats an unsettled confirmation stays to verify; the key is the
    // handover's throughout.
    void confirmationOutcomes_data()
    {
        // resend puts a lost confirmation before the one under test. That alone separates the
        // first two rows: the same 403 leads to a different phase depending on whether an earlier
        // confirmation is still unsettled.
        QTest::addColumn<bool>("resend");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("told");
        const QJsonObject wrongPin{{"success", false}, {"error", "PIN de transaction incorrect."},
                                   {"error_code", "invalid_pin"}};
        // Tones pass through the table as plain int, and the state's tone is cast the same way
        // before it is compared.
        const int refused = int(OperationFeedbackTone::Error);
        const int toVerify = int(OperationFeedbackTone::Warning);
        QTest::newRow("wrong PIN at the first confirmation")
            << false << 403 << wrongPin << "handover_started" << refused << "PIN de transaction incorrect." + againText;
        QTest::newRow("wrong PIN when verifying the same one")
            << true << 403 << wrongPin << "payment_submitted" << refused << "PIN de transaction incorrect." + againText;
        // The service answers the confirmation with a success that is still a claim: no receipt,
        // and confirmation still required. That settles nothing, so the tone is a warning and the
        // phase stays at "payment_submitted".
        QTest::newRow("a manager must check it")
            << false << 200 << claimed() << "payment_submitted" << toVerify
            << "La remise doit être vérifiée par un responsable avant une nouvelle confirmation." + againText;
    }

    void confirmationOutcomes()
    {
        QFETCH(bool, resend);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, phase);
        QFETCH(int, tone);
        QFETCH(QString, told);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().enqueue("POST", cashPath, FakeResponse::json(claimed()));
        // The lost answer has to be queued between the claim and the answer under test, because
        // the first confirmation takes whichever comes next.
        if (resend)
            f.service().enqueue("POST", cashPath, FakeResponse::dropped());
        f.service().enqueue("POST", cashPath, FakeResponse::json(status, answer));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        // A store in memory is enough where no restart is played; the record is still written and
        // read through the same interface.
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        // This carries the handover through its first confirmation. Without resend, the answer
        // under test has therefore already been used when it returns.
        handOverTicket(state);
        if (resend) {
            // The lost confirmation must have left this phase, otherwise the next call would not
            // be the repeat that the row describes.
            QCOMPARE(state.phase(), QStringLiteral("payment_submitted"));
            runTask(state.finishTask());
        }
        QCOMPARE(state.phase(), phase);
        QVERIFY(state.hasRecord());
        QVERIFY(state.cashHanded());
        QCOMPARE(state.view(), QStringLiteral("summary"));
        QCOMPARE(int(state.outcome()->tone()), tone);
        QCOMPARE(state.outcome()->text(), told);
        QCOMPARE(state.outcome()->stepName(), MoneyStepNames::cashWithdrawal);
        QVERIFY(state.notice().isEmpty());
        QVERIFY(!state.busy());
        // The same handover, under its one key.
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", cashPath);
        // One claim and one confirmation, plus the repeated confirmation when the first was lost.
        QCOMPARE(sent.size(), resend ? 3 : 2);
        for (const RecordedRequest &request : sent)
            QCOMPARE(request.json().value("idempotency_key"), sent.first().json().value("idempotency_key"));
        // The phase is looked for in the stored text as well, for example
        // "phase":"handover_started". If the screen and the record disagreed, a restart would
        // resume at the wrong step.
        QVERIFY(stored(prefs).contains(QStringLiteral("\"phase\":\"") + phase + u'"'));
    }

    // An empty phase means that the claim is over and its record removed; "claim" means that it is
    // still open and can be repeated. A notice beginning with "code:" is expected on the code's
    // line instead of under the buttons.
    void claimOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("view");
        const QJsonObject refusal{{"success", false}, {"error", "Ticket introuvable"}};
        // Without an error_code the refusal is shown as a general notice. The next row has the
        // same status, but its code ties the message to what was typed.
        QTest::newRow("404 refuses the claim") << 404 << refusal << "" << "Ticket introuvable" << "entry";
        // Said of the code typed: on the code's line, not under the buttons.
        QTest::newRow("unknown ticket")
            << 404
            << QJsonObject{{"success", false}, {"error", "Ticket introuvable pour cette cabine."},
                           {"error_code", "ticket_not_found"}}
            << "" << "code:Ticket introuvable pour cette cabine." << "entry";
        // A time-out or a server error says nothing of what was done: the
        // record stays and the ticket is to be checked, whatever the body.
        const QString unconfirmed = QStringLiteral(
            "Réponse non confirmée. Consultez ou reprenez ce même ticket avant toute autre remise d’espèces.");
        QTest::newRow("408 is temporary") << 408 << refusal << "claim" << unconfirmed << "entry";
        // The record stays here too, but the service's own words are shown, unlike for 408 and
        // 500, where the body is set aside.
        QTest::newRow("429 is temporary") << 429 << refusal << "claim" << "Ticket introuvable" << "entry";
        QTest::newRow("500 is open") << 500 << refusal << "claim" << unconfirmed << "entry";
        // A claim is accepted only if the service still asks for the cash to be confirmed. An
        // approved review does not replace that, so the summary stays closed and the claim open.
        QTest::newRow("approved without confirmation")
            << 200 << claimed({{"cash_confirmation_required", false}, {"cash_review_status", "approved"}}) << "claim"
            << "Le récapitulatif n’est pas confirmé. Ne remettez aucune espèce." << "entry";
        // Success alone is not enough: without an id, the confirmation would have no ticket to
        // name.
        QTest::newRow("without ticket id") << 200 << QJsonObject{{"success", true}, {"cash_review_status", "pending"}}
                                           << "claim" << "Le récapitulatif n’est pas confirmé. Ne remettez aucune espèce."
                                           << "entry";
        // A review still pending does not undo the claim: the summary opens without a notice.
        QTest::newRow("pending review") << 200 << claimed({{"cash_review_status", "pending"}}) << "claimed" << ""
                                        << "summary";
        // The ticket was settled earlier, so there is nothing to hand over. The screen goes
        // straight to the completion and the record is removed.
        QTest::newRow("already paid") << 200 << claimed({{"already_completed", true}}) << "" << "" << "completion";
        // The amount is the JSON number 20 where the text "20.0000" is expected. It is refused
        // even though its value is the same, and the claim stays open.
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
        // Said once, in one place.
        if (notice.startsWith(u"code:")) {
            // mid(5) drops the five characters of "code:" and leaves the message itself.
            QCOMPARE(state.codeError(), notice.mid(5));
            QCOMPARE(state.notice(), QString());
        } else {
            QCOMPARE(state.notice(), notice);
            QCOMPARE(state.noticePlace(), QStringLiteral("action"));
            QCOMPARE(state.codeError(), QString());
        }
        QCOMPARE(state.view(), view);
        // This holds in both directions: a claim that is over leaves nothing in the store, and an
        // open one must be there to survive a restart.
        QCOMPARE(stored(prefs).isEmpty(), phase.isEmpty());
        // The title tells this case apart from a payment made just now, which reads "Remise
        // enregistrée".
        if (view == u"completion")
            QCOMPARE(state.completionTitle(), QStringLiteral("Ce ticket était déjà payé"));
        else
            QVERIFY(!state.busy());
    }

    // A refusal that comes back after the cashier moved to another cash
    // point belongs to the first one: neither record is touched.
    void staleRefusalKeepsBothRecords()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        const QString otherKey = CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), other);
        const QString otherRecord =
            QStringLiteral(R"({"actor_id":"user-1","agency_id":"%1","ticket_code":"RT-9","phase":"claim","key":"cash-1-ab"})")
                .arg(other);
        // The second cash point already has an open claim with its own ticket and key, so a
        // refusal applied to the wrong place would visibly change or remove it.
        QVERIFY(prefs.setString(otherKey, otherRecord));
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        state.setCode(QStringLiteral("RT-4821"));
        // The delay leaves time to change cash point while the request is still on its way.
        f.service().on("POST", cashPath,
                       FakeResponse::json(404, {{"success", false}, {"error", "Ticket introuvable"}}).withDelay(400));
        // The task is kept in a variable instead of being run to its end, so the test can act in
        // the middle of it. It is completed by runTask() further down, once the other cash point
        // is selected.
        QCoro::Task<void> claiming = state.claimTask();
        // Waiting for the service to have the request ensures that the claim really left. The
        // record must exist by then, and its text is taken as the reference for the final check.
        QTRY_COMPARE(f.service().countOf("POST", cashPath), 1);
        const QString first = stored(prefs);
        QVERIFY(!first.isEmpty());
        runTask(f.wallet->desk()->selectCabine(other));
        QTRY_COMPARE(state.phase(), QStringLiteral("claim"));
        runTask(std::move(claiming));
        // The whole text is compared, so even a changed phase or key inside the record would be
        // noticed.
        QCOMPARE(stored(prefs), first);
        QCOMPARE(prefs.stringValue(otherKey).value_or(QString()), otherRecord);
        // The state now shows the second cash point with its record. The late refusal is not
        // displayed there, because it speaks of another ticket.
        QVERIFY(state.hasRecord());
        QVERIFY(state.notice().isEmpty());
    }

    void storedRecordChecks()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        const QString key = CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), matonge);
        // A record that cannot be read might belong to a handover under way, so the state must
        // warn the cashier instead of starting as if there were none.
        prefs.setString(key, QStringLiteral("{pas du json"));
        {
            CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
            QCOMPARE(state.notice(), QStringLiteral("Le suivi de la remise ne peut pas être relu. Contactez un "
                                                    "responsable avant de remettre des espèces."));
            // The state does not take the damaged text for a record, yet leaves it in the store
            // unchanged. Clearing it would also make the warning disappear at the next start.
            QVERIFY(!state.hasRecord());
            QCOMPARE(stored(prefs), QStringLiteral("{pas du json"));
        }
        // Another actor's record under this key is left alone.
        prefs.setString(key, QStringLiteral("{\"actor_id\":\"user-9\",\"agency_id\":\"%1\",\"phase\":\"claim\"}")
                                 .arg(matonge));
        // A state reads the record when it is built, so a new one is needed after the stored text
        // changed. Here the actor inside the record differs from the one in the key; it is ignored
        // without any warning, since it is readable.
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        QVERIFY(!state.hasRecord());
        QVERIFY(state.notice().isEmpty());

        // A personal QR is no ticket; a ticket QR in any letter case is.
        const ZorvaneQrPayload personal = *ZorvaneQrPayload::parse(
            QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3"));
        // The QR is valid, since parse() returned a payload, but of the wrong kind. The error goes
        // to the code's line and no ticket counts as scanned.
        state.takeScan(personal);
        QCOMPARE(state.codeError(), QStringLiteral("Scannez le ticket de retrait, pas le QR personnel du client."));
        QVERIFY(!state.hasScannedTicket());
        // The prefix is accepted in small letters and the spaces around the code are removed, so "
        // RT-7 " gives "RT-7".
        QCOMPARE(CabineWithdrawScreenState::ticketCodeOf(*ZorvaneQrPayload::parse(QStringLiteral("zorvane:withdrawal: RT-7 "))),
                 std::optional<QString>(QStringLiteral("RT-7")));
        QCOMPARE(CabineWithdrawScreenState::ticketCodeOf(personal), std::nullopt);
    }

    void lockBetweenPinAndRequestSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/cabine/cash-withdrawal", FakeResponse::json(claimed()));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        state.setCode(QStringLiteral("RT-4821"));
        // The hook runs while the PIN card is open and makes another account active. The PIN was
        // then given for an account that is no longer the current one, so the claim must stop
        // there.
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        runTask(state.claimTask());
        QCOMPARE(f.service().countOf("POST", "/v1/cabine/cash-withdrawal"), 0);
        QVERIFY(!state.busy());
        // Nothing was sent, so there is nothing to resume. A record left behind would announce a
        // claim that the service never received.
        QVERIFY(!state.hasRecord());
    }

    // The last three columns belong together: a page is either accepted with its rows and total,
    // or refused with no rows, a total of zero and an error.
    void pendingPages_data()
    {
        QTest::addColumn<QJsonObject>("first");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("error");
        QTest::newRow("valid, total as text") << page({row("t1"), row("t2")}, "5") << 2 << 5 << "";
        QTest::newRow("no total") << page({row("t1")}) << 1 << 1 << "";
        // A total that is no whole number is ignored, not treated as a fault of the page: the
        // count falls back to the one row received, as when no total is sent.
        QTest::newRow("total not whole") << page({row("t1")}, "2.5") << 1 << 1 << "";
        // One unacceptable row refuses the whole page. Showing only the valid "t1" would hide from
        // the cashier that part of the list could not be checked.
        QTest::newRow("euro row refuses the page")
            << page({row("t1"), row("t2", {{"currency", "EUR"}})}, 2) << 0 << 0
            << "La liste des retraits ne peut pas être vérifiée.";
        QTest::newRow("numeric amount refuses the page")
            << page({row("t1", {{"amount", 20}})}, 1) << 0 << 0 << "La liste des retraits ne peut pas être vérifiée.";
        QTest::newRow("tickets not a list") << QJsonObject{{"success", true}, {"tickets", "t1"}} << 0 << 0
                                            << "La liste des retraits ne peut pas être vérifiée.";
    }

    // The list loads once the record is read, and a page that fails its
    // checks shows no row at all.
    void pendingPages()
    {
        QFETCH(QJsonObject, first);
        QFETCH(int, rows);
        QFETCH(int, total);
        QFETCH(QString, error);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("GET", listPath, FakeResponse::json(first));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        // The state asks for the list by itself. Both conditions are needed: the request is
        // counted before its answer has been read, and the rows are ready only when loading has
        // ended.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", listPath) == 1 && !state.listLoading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(int(state.pending().size()), rows);
        QCOMPARE(state.pendingTotal(), total);
        QCOMPARE(state.listError(), error);
        // The first request asks for twenty rows from the start, for the cash point selected in
        // the dashboard.
        const QUrlQuery query = f.service().requestsTo("GET", listPath).at(0).query();
        QCOMPARE(query.queryItemValue("agency_id"), matonge);
        QCOMPARE(query.queryItemValue("limit"), QStringLiteral("20"));
        QCOMPARE(query.queryItemValue("offset"), QStringLiteral("0"));
    }

    // A second page repeating a row keeps one card at its place with the
    // newer content; the next offset counts distinct rows; the cards show
    // what the cashier may do with each row.
    void pendingMergeAndCards()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The service announces four withdrawals. This page brings two and the next brings three,
        // of which "t2" is a repeat: 2 + 3 - 1 = 4 distinct rows.
        f.service().enqueue("GET", listPath, FakeResponse::json(page({row("t1"), row("t2")}, 4)));
        f.service().enqueue("GET", listPath,
                            FakeResponse::json(page({row("t2", {{"payout_state", "claimed"}}),
                                                     row("t3", {{"payout_kind", "beneficiary"},
                                                                {"beneficiary_name", "Amani Mukendi"}}),
                                                     row("t4", {{"payout_state", "claimed"},
                                                                {"can_approve_cash_review", true},
                                                                {"customer_name", QJsonValue::Null}})},
                                                    4)));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        QVERIFY(QTest::qWaitFor([&] { return state.pending().size() == 2 && !state.listLoading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(state.hasMorePending());
        // The argument asks for the following page to be added to the rows already there.
        runTask(state.loadPendingTask(true));
        QCOMPARE(f.service().requestsTo("GET", listPath).at(1).query().queryItemValue("offset"), QStringLiteral("2"));
        QCOMPARE(int(state.pending().size()), 4);
        // Four distinct rows out of a total of four end the paging. Had the repeat been counted as
        // a fifth row, the size checked above would be wrong as well.
        QVERIFY(!state.hasMorePending());
        const QVariantList cards = state.pendingRows();
        QCOMPARE(cards.at(0).toMap().value("amountText").toString(), QStringLiteral("Espèces à remettre : 20,00 USD"));
        // The first three digits of the account number are set apart for reading.
        QCOMPARE(cards.at(0).toMap().value("accountText").toString(), QStringLiteral("Compte : 243 000000000025"));
        QCOMPARE(cards.at(0).toMap().value("codeText").toString(), QStringLiteral("Ticket : RT-t1"));
        QCOMPARE(cards.at(0).toMap().value("action").toString(), QStringLiteral("claim"));
        // This is "t2" at its first place, but with the content of the second page: it is now
        // claimed, and this cashier may not approve it, so its card offers no step.
        QCOMPARE(cards.at(1).toMap().value("action").toString(), QStringLiteral("blocked"));
        QCOMPARE(cards.at(2).toMap().value("whoText").toString(), QStringLiteral("Retrait par un proche · Amani Mukendi"));
        // A card for a relative names the person who collects the cash and leaves out the
        // customer's account number.
        QCOMPARE(cards.at(2).toMap().value("accountText").toString(), QString());
        // The row is claimed like "t2", but can_approve_cash_review turns the blocked card into
        // one that can be reviewed.
        QCOMPARE(cards.at(3).toMap().value("action").toString(), QStringLiteral("review"));
        // A null customer name falls back to a general wording, so the card does not show an empty
        // line.
        QCOMPARE(cards.at(3).toMap().value("whoText").toString(), QStringLiteral("Client Zorvane"));

        // While a handover is under way the timer asks nothing.
        f.service().on("POST", cashPath, FakeResponse::json(claimed()));
        // claimRow() is not awaited by the test, hence the wait for the phase. The PIN is answered
        // by the fixture in the meantime.
        state.claimRow(0);
        QVERIFY(QTest::qWaitFor([&] { return state.phase() == u"claimed"; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.service().requestsTo("POST", cashPath).at(0).json().value("ticket_code").toString(),
                 QStringLiteral("RT-t1"));
        // Counted once the handover has begun, so only a request caused by the tick could change
        // the number.
        const int asked = f.service().countOf("GET", listPath);
        state.refreshTick();
        // A request would take a moment to reach the service. Comparing at once would pass even if
        // the tick had sent one.
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("GET", listPath), asked);
    }

    // A relative collects the cash: the beneficiary check comes first, its
    // values go only into the claim, the confirmation says "confirm_handover".
    void beneficiaryHandover()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The same relative is named in the list and in the claim's answer. They have to agree: an
        // answer of another kind is refused in beneficiaryRefusals().
        const QJsonObject listed = row("t9", {{"payout_kind", "beneficiary"}, {"beneficiary_name", "Amani Mukendi"}});
        f.service().on("GET", listPath, FakeResponse::json(page({listed}, 1)));
        f.service().enqueue("POST", cashPath, FakeResponse::json(claimed({{"payout_kind", "beneficiary"},
                                                                          {"beneficiary_name", "Amani Mukendi"}})));
        f.service().enqueue("POST", cashPath, FakeResponse::json(paid()));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        QVERIFY(QTest::qWaitFor([&] { return state.pending().size() == 1; }, zorvane::testing::waitBudget(15000)));

        // Closed without result: nothing sent, no notice.
        answerDialogs(state, [](CabineWithdrawScreenState &s) { s.dialogClosed(); });
        state.claimRow(0);
        QVERIFY(QTest::qWaitFor([&] { return !state.busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.service().countOf("POST", cashPath), 0);
        QVERIFY(state.notice().isEmpty());
        // The PIN card was never opened, which shows that the beneficiary check comes before it.
        QCOMPARE(f.pin.asked, 0);
        // The first answerer must go before the second is connected. Otherwise both would react to
        // the next dialog, and the earlier one would close it.
        QObject::disconnect(&state, &CabineWithdrawScreenState::changed, &state, nullptr);

        // A failed check in here leaves only the lambda, but Qt Test still records the failure.
        // The dialog then stays unanswered and the wait below runs out.
        answerDialogs(state, [](CabineWithdrawScreenState &s) {
            QCOMPARE(s.beneficiaryName(), QStringLiteral("Amani Mukendi"));
            QVERIFY(s.checkingBeneficiary());
            s.answerBeneficiary(QStringLiteral("0123456789ABCDEF"), QStringLiteral("passport"), QStringLiteral("K7Q2"));
        });
        state.claimRow(0);
        QVERIFY(QTest::qWaitFor([&] { return state.phase() == u"claimed" && !state.busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(state.beneficiaryLine(), QStringLiteral("Bénéficiaire vérifié : Amani Mukendi"));
        // The record needs the name in order to show it again after a restart. The secret code,
        // the document type and its last four characters must not be written to the device, so
        // each is looked for in the stored text.
        const QString kept = stored(prefs);
        QVERIFY(kept.contains(QStringLiteral("\"beneficiary_name\":\"Amani Mukendi\"")));
        QVERIFY(!kept.contains(QStringLiteral("0123456789ABCDEF")));
        QVERIFY(!kept.contains(QStringLiteral("K7Q2")));
        QVERIFY(!kept.contains(QStringLiteral("passport")));
        runTask(state.beginHandoverTask());
        state.setCashHanded(true);
        runTask(state.finishTask());
        QCOMPARE(state.view(), QStringLiteral("completion"));

        const QList<RecordedRequest> sent = f.service().requestsTo("POST", cashPath);
        QCOMPARE(sent.size(), 2);
        // The exact list and order of keys is checked, so an added, missing or moved member fails.
        // The beneficiary members come after the ticket code, and ticket_id is absent because the
        // claim's answer brings it.
        QCOMPARE(keysOf(sent.at(0)),
                 QStringList({"agency_id", "transaction_pin", "idempotency_key", "action", "ticket_code",
                              "beneficiary_code", "beneficiary_identity_checked", "beneficiary_document_type",
                              "beneficiary_document_last4"}));
        QCOMPARE(sent.at(0).json().value("beneficiary_code").toString(), QStringLiteral("0123456789ABCDEF"));
        QCOMPARE(sent.at(0).json().value("ticket_code").toString(), QStringLiteral("RT-t9"));
        // None of the beneficiary members is repeated here. The confirmation rests on the ticket
        // id returned by the claim and on the cash_handed statement.
        QCOMPARE(keysOf(sent.at(1)), QStringList({"agency_id", "transaction_pin", "idempotency_key", "action",
                                                  "ticket_id", "ticket_code", "cash_handed"}));
        QCOMPARE(sent.at(1).json().value("action").toString(), QStringLiteral("confirm_handover"));
        // The check of the relative does not split the handover: claim and confirmation still
        // share one key.
        QCOMPARE(sent.at(1).json().value("idempotency_key"), sent.at(0).json().value("idempotency_key"));
    }

    void beneficiaryRefusals_data()
    {
        QTest::addColumn<QJsonObject>("listed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("notice");
        const QJsonObject relative{{"payout_kind", "beneficiary"}, {"beneficiary_name", "Amani Mukendi"}};
        // The answer is a success, but for a standard withdrawal, while the cashier checked a
        // relative. Accepting it would show a summary that does not match the check, so it is
        // refused like an unconfirmed one.
        QTest::newRow("answer of another kind")
            << row("t9", relative) << 200 << claimed({{"payout_kind", "standard"}})
            << "Le récapitulatif n’est pas confirmé. Ne remettez aucune espèce.";
        // The name is missing from the listed row itself, so the notice asks for the list to be
        // refreshed although the service's answer is an ordinary success.
        QTest::newRow("name missing") << row("t9", {{"payout_kind", "beneficiary"}}) << 200 << claimed()
                                      << "Le nom du bénéficiaire est indisponible. Actualisez les tickets.";
        QTest::newRow("wrong code keeps the service's word")
            << row("t9", relative) << 422
            << QJsonObject{{"success", false}, {"error", "Code secret invalide."},
                           {"error_code", "withdrawal_beneficiary_code_invalid"}}
            << "Code secret invalide.";
    }

    void beneficiaryRefusals()
    {
        QFETCH(QJsonObject, listed);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, notice);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("GET", listPath, FakeResponse::json(page({listed}, 1)));
        f.service().on("POST", cashPath, FakeResponse::json(status, answer));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        QVERIFY(QTest::qWaitFor([&] { return state.pending().size() == 1; }, zorvane::testing::waitBudget(15000)));
        // The values given here pass the form's own rules, so the refusals come from the list or
        // from the service and not from the dialog.
        answerDialogs(state, [](CabineWithdrawScreenState &s) {
            s.answerBeneficiary(QStringLiteral("0123456789ABCDEF"), QStringLiteral("national_id"), QStringLiteral("1234"));
        });
        state.claimRow(0);
        QVERIFY(QTest::qWaitFor([&] { return !state.busy() && !state.notice().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(state.notice(), notice);
        // In the listed withdrawal that was pressed.
        QCOMPARE(state.noticePlace(), QStringLiteral("row"));
        // The notice carries the code of the row that was pressed, "RT-t9", which lets the screen
        // place it beside that withdrawal.
        QCOMPARE(state.noticeTicket(), state.pendingRows().first().toMap().value("ticketCode").toString());
        // Without this check, two empty texts would satisfy the comparison above.
        QVERIFY(!state.noticeTicket().isEmpty());
        QCOMPARE(state.phase() == u"claimed", false);
    }

    // A typed code refused for a missing beneficiary check points to the list.
    void typedCodeOfABeneficiaryTicket()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", cashPath,
                       FakeResponse::json(422, {{"success", false}, {"error", "Identité requise."},
                                                {"error_code", "withdrawal_beneficiary_identity_required"}}));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        // A typed code brings no listed row, so nothing tells the state beforehand that a relative
        // collects the cash. It learns this from the error_code of the refusal and replaces the
        // service's words with the way to proceed.
        state.setCode(QStringLiteral("RT-9"));
        runTask(state.claimTask());
        QCOMPARE(state.notice(), QStringLiteral("Choisissez ce retrait dans la liste pour vérifier l’identité du "
                                                "bénéficiaire et son code secret."));
        // The refused claim must not stay open, since the cashier is sent to the list to begin it
        // there.
        QVERIFY(!state.hasRecord());
    }

    // Continuing takes four things at once: a code of sixteen characters from 0 to 9 and A to F, a
    // document type, four last characters and the ticked box. Each refused row breaks just one of
    // them.
    void beneficiaryCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("last4");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("canContinue");
        QTest::newRow("complete") << "0123456789ABCDEF" << "passport" << "K7Q2" << true << true;
        // The spelling is evened out on entry: "0123-4567 89ab cdef" becomes "0123456789ABCDEF"
        // and "k7q2" becomes "K7Q2".
        QTest::newRow("groups, hyphens, small letters") << "0123-4567 89ab cdef" << "other" << "k7q2" << true << true;
        QTest::newRow("15 characters") << "0123456789ABCDE" << "passport" << "K7Q2" << true << false;
        // A code that is too long must be refused. Cutting it to sixteen characters would turn a
        // typing mistake into a code that looks complete.
        QTest::newRow("17 characters") << "0123456789ABCDEF0" << "passport" << "K7Q2" << true << false;
        QTest::newRow("letter after F") << "0123456789ABCDEG" << "passport" << "K7Q2" << true << false;
        QTest::newRow("three last characters") << "0123456789ABCDEF" << "passport" << "K7Q" << true << false;
        QTest::newRow("no document type") << "0123456789ABCDEF" << "" << "K7Q2" << true << false;
        QTest::newRow("unticked") << "0123456789ABCDEF" << "voter_card" << "K7Q2" << false << false;
        // The hyphen is dropped before counting, so "K-7Q" leaves the three characters "K7Q" and
        // is one short.
        QTest::newRow("symbols dropped from last four") << "0123456789ABCDEF" << "national_id" << "K-7Q" << true << false;
    }

    void beneficiaryCheck()
    {
        QFETCH(QString, code);
        QFETCH(QString, type);
        QFETCH(QString, last4);
        QFETCH(bool, ticked);
        QFETCH(bool, canContinue);
        CabineBeneficiaryCheckState check;
        check.setCode(code);
        check.setDocumentType(type);
        check.setLast4(last4);
        check.setConfirmed(ticked);
        QCOMPARE(check.canContinue(), canContinue);
        // These checks run on the refused rows too: the fields are cleaned when they are set, not
        // only when the form is complete.
        QVERIFY(!check.code().contains(u' ') && !check.code().contains(u'-'));
        QCOMPARE(check.code(), check.code().toUpper());
        QVERIFY(check.last4().size() <= 4);
    }

    void releaseCheck()
    {
        CabineReleaseCheckState check;
        // The spaces around the reason do not count: eleven characters typed leave seven, which is
        // too short, while " Vu caisse " leaves nine and is accepted.
        check.setReason(QStringLiteral("  1234567  "));
        check.setConfirmed(true);
        QVERIFY(!check.canContinue());
        check.setReason(QStringLiteral(" Vu caisse "));
        QVERIFY(check.canContinue());
        check.setConfirmed(false);
        QVERIFY(!check.canContinue());
        // A reason that is too long is cut at the limit as it is set, so the length sent can never
        // exceed it.
        check.setReason(QString(400, u'x'));
        QCOMPARE(check.reason().size(), CabineReleaseCheckState::reasonLimit);
    }

    // The release: a code first, the responsible person's statement, his
    // PIN; the record goes once the service released the claim.
    void releaseOfAnAbandonedClaim()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // Three answers in order: the claim, a first release refused and a second one granted. The
        // release tried without a code must not use one up, or the claim would receive the
        // refusal.
        f.service().enqueue("POST", cashPath, FakeResponse::json(claimed()));
        f.service().enqueue("POST", cashPath,
                            FakeResponse::json(403, {{"success", false}, {"error", "Un autre responsable doit contrôler."}}));
        f.service().enqueue("POST", cashPath, FakeResponse::json({{"success", true}}));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        // Without a code there is no ticket to release, so the error stands on the code's line and
        // neither the dialog nor the PIN is needed.
        runTask(state.releaseTask());
        QCOMPARE(state.codeError(), QStringLiteral("Saisissez le ticket à contrôler."));

        state.setCode(QStringLiteral(" RT-4821 "));
        runTask(state.claimTask());
        QCOMPARE(state.phase(), QStringLiteral("claimed"));
        // One connection serves both releases, because the dialog closes in between. Its name is
        // checked so that no other dialog gets this answer.
        answerDialogs(state, [](CabineWithdrawScreenState &s) {
            if (s.dialog() == u"release")
                s.answerRelease(QStringLiteral("  Caisse comptée, rien remis  "));
        });
        runTask(state.releaseTask());
        QCOMPARE(f.pin.title, QStringLiteral("Contrôle de non-remise"));
        QCOMPARE(state.notice(), QStringLiteral("Un autre responsable doit contrôler."));
        QCOMPARE(state.noticePlace(), QStringLiteral("release"));
        QVERIFY(!state.noticeIsInfo());
        // A refused release changes nothing about the claim: the ticket is still held here, and
        // its record has to stay.
        QCOMPARE(state.phase(), QStringLiteral("claimed"));
        runTask(state.releaseTask());
        // A result to read beside the control, not a refusal.
        QCOMPARE(state.notice(), QStringLiteral("La prise en charge est libérée après contrôle. Le titulaire peut "
                                                "annuler le ticket sur son téléphone."));
        QCOMPARE(state.noticePlace(), QStringLiteral("release"));
        QVERIFY(state.noticeIsInfo());
        // With the claim released there is nothing left to resume, so the record leaves both the
        // state and the store and the screen returns to the entry.
        QVERIFY(!state.hasRecord());
        QVERIFY(stored(prefs).isEmpty());
        QCOMPARE(state.view(), QStringLiteral("entry"));
        const RecordedRequest last = f.service().requestsTo("POST", cashPath).last();
        // The release carries no idempotency_key: it does not belong to the handover's series of
        // claim and confirmation. The reason is sent without the spaces typed around it.
        QCOMPARE(keysOf(last), QStringList({"agency_id", "ticket_code", "transaction_pin", "action", "no_cash_paid",
                                            "reason"}));
        QCOMPARE(last.json().value("reason").toString(), QStringLiteral("Caisse comptée, rien remis"));
        QCOMPARE(last.json().value("ticket_code").toString(), QStringLiteral("RT-4821"));

        // Released: the same ticket taken over again is another handover,
        // under a key of its own.
        f.service().enqueue("POST", cashPath, FakeResponse::json(claimed()));
        state.setCode(QStringLiteral("RT-4821"));
        runTask(state.claimTask());
        QCOMPARE(state.phase(), QStringLiteral("claimed"));
        // The list also holds the two releases, so first() is the original claim and last() the
        // new one.
        const QList<RecordedRequest> claims = f.service().requestsTo("POST", cashPath);
        const QString firstKey = claims.first().json().value("idempotency_key").toString();
        const QString againKey = claims.last().json().value("idempotency_key").toString();
        // The prefix is checked on both before comparing them. A missing key would read as an
        // empty text and would otherwise pass as a different one.
        QVERIFY(firstKey.startsWith(QStringLiteral("cash-")));
        QVERIFY(againKey.startsWith(QStringLiteral("cash-")));
        QVERIFY(againKey != firstKey);
    }

    // Submitting a note may only lead to "pending". Any other status in the answer, even a
    // favourable one, is not taken over and produces the notice.
    void cashierReview_data()
    {
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("pending") << "pending" << "pending" << "";
        QTest::newRow("approved instead of pending")
            << "approved" << "" << "Décision non confirmée. Actualisez le ticket avant toute remise.";
    }

    // "Soumettre au gérant": the note goes with the PIN, the stored answer
    // takes the status the service confirmed, and only that one.
    void cashierReview()
    {
        QFETCH(QString, answered);
        QFETCH(QString, status);
        QFETCH(QString, notice);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().enqueue("POST", cashPath,
                            FakeResponse::json(claimed({{"ticket_code", "RT-4821"}, {"customer_name", "Bintou Kalala"}})));
        // The answer to a review nests the ticket in an object of its own, unlike the answer to a
        // claim, whose members stand at the top level.
        f.service().enqueue("POST", cashPath,
                            FakeResponse::json({{"success", true},
                                                {"ticket", QJsonObject{{"ticket_id", ticketId},
                                                                       {"cash_review_status", answered}}}}));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        state.setCode(QStringLiteral("RT-4821"));
        runTask(state.claimTask());
        // The dialog opens with the cashier's role and the ticket's own amount and code. The
        // spaces around the note are removed before it is sent.
        answerDialogs(state, [](CabineWithdrawScreenState &s) {
            QVERIFY(!s.reviewManager());
            QCOMPARE(s.reviewAmount(), QStringLiteral("20,00 USD"));
            QCOMPARE(s.reviewTicketCode(), QStringLiteral("RT-4821"));
            s.answerReview(QStringLiteral("submit_review"), QStringLiteral(" Pièce vue "));
        });
        state.submitReview();
        // submitReview() returns at once, so the test waits for the second request and for the
        // work to end; the count alone would be reached before the answer is read.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", cashPath) == 2 && !state.busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.pin.title, QStringLiteral("PIN du guichetier"));
        // The PIN says which ticket, how much and for whom.
        for (const char *shown : {"RT-4821", "20,00 USD", "Bintou Kalala"})
            QVERIFY2(f.pin.subtitle.contains(QString::fromUtf8(shown)), qPrintable(f.pin.subtitle));
        QCOMPARE(state.reviewStatus(), status);
        QCOMPARE(state.notice(), notice);
        // Whatever the service answers, the claim itself stays as it was: the review changes only
        // its status beside it.
        QCOMPARE(state.phase(), QStringLiteral("claimed"));
        const RecordedRequest sent = f.service().requestsTo("POST", cashPath).at(1);
        // A review has its own form of request: the PIN travels as "pin" and not
        // "transaction_pin", and there is no idempotency_key.
        QCOMPARE(keysOf(sent), QStringList({"ticket_id", "agency_id", "action", "pin", "review_note"}));
        QCOMPARE(sent.json().value("review_note").toString(), QStringLiteral("Pièce vue"));
        // Only the confirmed status may enter the record, since it would be shown again after a
        // restart.
        if (!status.isEmpty())
            QVERIFY(stored(prefs).contains(QStringLiteral("\"cash_review_status\":\"pending\"")));
    }

    // The manager decides from his list: a snack bar, then the list again.
    void managerReview()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        const QJsonObject listed = row("t4", {{"payout_state", "claimed"}, {"can_approve_cash_review", true},
                                              {"cash_review_note", "Pièce vue"}});
        // A standing answer is needed because the list is asked for twice: once at the start and
        // once after the decision.
        f.service().on("GET", listPath, FakeResponse::json(page({listed}, 1)));
        f.service().on("POST", cashPath,
                       FakeResponse::json({{"success", true},
                                           {"ticket", QJsonObject{{"ticket_id", "t4"}, {"cash_review_status", "approved"}}}}));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        QVERIFY(QTest::qWaitFor([&] { return state.pending().size() == 1 && !state.listLoading(); }, zorvane::testing::waitBudget(15000)));
        // The spy must be connected before the review starts, as a signal sent earlier is not
        // recorded.
        QSignalSpy snack(&state, &CabineWithdrawScreenState::snack);
        answerDialogs(state, [](CabineWithdrawScreenState &s) {
            QVERIFY(s.reviewManager());
            QCOMPARE(s.reviewNote(), QStringLiteral("Pièce vue"));
            s.answerReview(QStringLiteral("approve_review"), QString());
        });
        state.reviewRow(0);
        // The second request for the list is the proof that it was reloaded after the decision, so
        // the manager does not go on working from the old row.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", listPath) == 2 && !state.listLoading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.pin.title, QStringLiteral("PIN du gérant"));
        QCOMPARE(snack.size(), 1);
        QCOMPARE(snack.at(0).at(0).toString(), QStringLiteral("Complément approuvé. Le guichetier peut reprendre le retrait."));
        const RecordedRequest sent = f.service().requestsTo("POST", cashPath).at(0);
        // An empty note is left out of the request instead of being sent as an empty review_note.
        QCOMPARE(keysOf(sent), QStringList({"ticket_id", "agency_id", "action", "pin"}));
        // Deciding on a colleague's ticket is not a handover, so the manager's own screen must not
        // start a record for it.
        QVERIFY(!state.hasRecord());
    }

};

// The state is driven without any window, so a QCoreApplication is enough for its tasks, timers
// and requests.
QTEST_GUILESS_MAIN(TestCabineWithdraw)
#include "tst_cabine_withdraw.moc"
