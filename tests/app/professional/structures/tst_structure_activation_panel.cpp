// The structure activation panel over the fake wallet service: the quote
// and its checks, the record written and read back before the activation
// leaves, what becomes of it after each kind of answer, the resume and the
// verification under the same key, and the stores that fail.

#include "structures_fixture.h"

#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"

#include <QSignalSpy>
#include <QTest>

using namespace StructuresFixture;

namespace {

// What the card says at its foot, as the person reads it: its own line
// or the activation's told outcome (both at once would be a fault, and
// read as such).
QString said(const StructureActivationPanelState &state)
{
    // Both sources are joined rather than one preferred, so a comparison with a single expected
    // sentence also fails when the panel speaks in two places. An empty result means neither place
    // says anything.
    QStringList texts;
    if (!state.message().isEmpty())
        texts << state.message();
    if (state.outcome()->shown())
        texts << state.outcome()->text();
    return texts.join(QStringLiteral(" | "));
}

// Runs the event loop until the panel is no longer busy and returns false when the time is up,
// which callers turn into a failure with QVERIFY. A panel that is already idle returns true at
// once, so this also serves after a call refused on the spot.
bool waitIdle(StructureActivationPanelState &state)
{
    return QTest::qWaitFor([&state] { return !state.busy(); }, zorvane::testing::waitBudget(15000));
}

// Quote, consent; the panel is then ready to confirm.
bool quoted(Fixture &f, StructureActivationPanelState &state, const QJsonObject &answer = quoteAnswer())
{
    // The answer is registered before the calculation starts, because the request may go out as
    // soon as the event loop turns.
    f.service().on("POST", "/v1/agency/activation-quote", FakeResponse::json(answer));
    state.calculate();
    // A quote that did not arrive or is not shown stops here with false, so a case never goes on
    // to confirm with a consent that has no quote behind it.
    if (!waitIdle(state) || !state.quoteShown())
        return false;
    state.setConsent(true);
    return true;
}

} // namespace

// Slots ending in _data fill the rows for the slot of the same name, which reads them with QFETCH
// by column name and type, so the two must be changed together. Every case builds its own Fixture,
// so stores, recorded requests and counters start fresh for each row.
class TestStructureActivationPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first case. Test mode sends the standard paths to separate
    // locations, so a run does not touch the settings of the person who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Follows one activation from quote to confirmed result, with the order of the steps checked
    // as well as their effect: quote request, card, PIN, record, request, clean-up.
    void quoteAndConfirm()
    {
        Fixture f;
        // Cases that confirm need the fixture's PIN as well as its service; those that stop at the
        // quote check only started.
        QVERIFY(f.started && f.pinReady);
        auto state = f.panel();
        QCOMPARE(state->title(), QStringLiteral("Activer le compte de la structure"));
        QVERIFY(state->approved());
        QCOMPARE(state->accountChoices().size(), 2); // the account without spending right is left out
        QCOMPARE(state->accountIndex(), 0);
        // An account is already selected at this point, yet the button stays off until there is a
        // quote and, for a monthly amount, a consent.
        QVERIFY(!state->mainButtonEnabled());
        QVERIFY(quoted(f, *state));

        const RecordedRequest quoteRequest = f.service().requestsTo("POST", "/v1/agency/activation-quote").last();
        // The comparison is on the raw bytes, so it fixes the order of the fields and the absence
        // of any other field, which a comparison of parsed objects would not do for the order.
        QCOMPARE(quoteRequest.body, QByteArray(R"({"agency_id":"ag-1","agency_tier_code":"gold","source_account_id":"acc-1","currency":"USD"})"));
        const QVariantList lines = state->quoteLines();
        // The lines are read by position below, so adding or moving a line in the quote shifts
        // these indexes: 0 is the first amount, 7 the funding fee and 8 the total to debit.
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0].toMap().value("value").toString(), QStringLiteral("50,00 USD"));
        QCOMPARE(lines[7].toMap().value("value").toString(), QStringLiteral("0,00 USD")); // funding fee absent
        QCOMPARE(lines[8].toMap().value("value").toString(), QStringLiteral("455,00 USD"));
        QVERIFY(state->consentVisible());
        QCOMPARE(state->consentTitle(), QStringLiteral("J’accepte 25,00 USD par mois sur le compte de cette structure."));

        // The record is in the store, equal to what is sent, before the
        // confirmation reaches the service.
        QString storedWhileSending;
        // This handler runs when the service receives the activation, so what it reads is the
        // store at that very moment. Reading after the confirmation would prove nothing, since the
        // record is removed once the activation is confirmed.
        f.service().on("POST", "/v1/agency/complete", [&](const RecordedRequest &) {
            storedWhileSending = f.settings->stringValue(f.recordKey()).value_or(QString());
            return FakeResponse::json({{"success", true}, {"status", "completed"}});
        });
        state->confirm();
        QVERIFY(waitIdle(*state));
        // One confirmation asks for the PIN exactly once.
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.pin.title, QStringLiteral("Activer l’agence"));
        // The panel's words first, then what the review stated.
        QVERIFY2(f.pin.subtitle.startsWith(QStringLiteral("Compte courant\nDébit annoncé : 455,00 USD\nMensualité : 25,00 USD\n")),
                 qPrintable(f.pin.subtitle));
        QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Total débité 455,00 USD")), qPrintable(f.pin.subtitle));
        QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Compte bénéficiaire Agence Gombe · niveau gold")), qPrintable(f.pin.subtitle));
        const RecordedRequest sent = f.service().requestsTo("POST", "/v1/agency/complete").last();
        const QJsonObject body = sent.json();
        QVERIFY(!storedWhileSending.isEmpty());
        // The key in the record has to be the one in the request: a later resume takes it from the
        // record, and a different key would make the resend a new activation.
        const QJsonObject stored = QJsonDocument::fromJson(storedWhileSending.toUtf8()).object();
        QCOMPARE(stored.value("idempotency_key").toString(), body.value("idempotency_key").toString());
        QCOMPARE(stored.value("actor_id").toString(), QStringLiteral("user-1"));
        QCOMPARE(stored.value("quote").toObject().value("quote_id").toString(), QStringLiteral("aq-1"));
        QVERIFY(!body.value("idempotency_key").toString().isEmpty());
        // The key travels in the body alone; the header of that name must stay absent.
        QVERIFY(sent.header("idempotency-key").isEmpty());
        // The expected order of the fields in the body. It is checked on the raw text, because a
        // parsed QJsonObject does not keep the order in which the fields were sent.
        const QStringList keys{"agency_id", "source_account_id", "quote_id", "idempotency_key", "agency_tier_code", "pin",
                               "consent_monthly_billing", "monthly_amount", "monthly_currency"};
        // Position 1 is right after the opening brace, so agency_id comes first and no space
        // precedes it.
        QCOMPARE(QString::fromUtf8(sent.body).indexOf("\"agency_id\""), 1);
        // Starting at -1 lets one strict comparison catch two errors. The first key is found at 1,
        // which passes; a missing key gives -1, which is never greater than the last position; a
        // key out of order gives a smaller position than the one before.
        int last = -1;
        for (const QString &key : keys) {
            // The quotation marks are part of the search, so a short name such as pin cannot match
            // inside a longer word.
            const int at = QString::fromUtf8(sent.body).indexOf(u'"' + key + u'"');
            QVERIFY2(at > last, qPrintable(key));
            last = at;
        }
        QCOMPARE(body.value("pin").toString(), QStringLiteral("9173"));
        // The monthly amount is sent as text with the four decimals of the quote, while the card
        // and the PIN dialog show it as 25,00.
        QCOMPARE(body.value("monthly_amount").toString(), QStringLiteral("25.0000"));
        QCOMPARE(body.value("consent_monthly_billing").toBool(), true);
        QCOMPARE(sent.header("x-zorvane-account"), QByteArray("acc-1"));

        // A confirmed activation leaves nothing to resume: the record is gone, the quote is
        // cleared so that it cannot be confirmed again, and the host is asked to refresh once.
        QVERIFY(!f.settings->contains(f.recordKey()));
        QVERIFY(!state->pending());
        QCOMPARE(f.host.refreshes, 1);
        QVERIFY(!state->quote());
        QCOMPARE(said(*state), QStringLiteral("Activation confirmée. Le capital restant est disponible pour les opérations de la structure."));
    }

    // What the client can see is refused before the PIN, told at its
    // place once, and nothing leaves: the quote and its consent stay.
    void refusedBeforeThePin_data()
    {
        // An empty expiresAt keeps the expiry of the fixture's quote. Of atAccount and atAction,
        // one is filled in each row and the other is empty, so a text that appears in the wrong
        // place fails as well as one that is missing.
        QTest::addColumn<QByteArray>("balance");
        QTest::addColumn<QString>("expiresAt");
        QTest::addColumn<QString>("atAccount");
        QTest::addColumn<QString>("atAction");
        // The balance of 400,00 is below the debit of 455,00, and both figures must appear in the
        // text. The quote keeps its own expiry, so the balance is the only ground for refusal.
        QTest::newRow("source short of its debit")
            << QByteArray(R"({"usd_balance":"400.00","cdf_balance":0})") << QString()
            << QStringLiteral("Solde insuffisant : 400,00 USD disponibles pour 455,00 USD à débiter.") << QString();
        // The balance of 9000,00 covers the debit of 455,00 many times, which leaves the past
        // expiry as the only ground for refusal.
        QTest::newRow("quote over") << QByteArray(R"({"usd_balance":"9000.00","cdf_balance":0})")
                                    << QStringLiteral("2020-01-01T00:00:00Z") << QString()
                                    << MoneyStepOutcome::expiredText;
    }
    void refusedBeforeThePin()
    {
        QFETCH(QByteArray, balance);
        QFETCH(QString, expiresAt);
        QFETCH(QString, atAccount);
        QFETCH(QString, atAction);
        Fixture f;
        QVERIFY(f.started && f.pinReady);
        // The balance is loaded before the panel is built, so the confirmation checks the amount
        // of this row.
        f.service().on("GET", "/wallet/balance", FakeResponse::raw(200, balance));
        runTask(f.wallet->loadBalance(true));
        auto state = f.panel();
        QJsonObject answer = quoteAnswer();
        if (!expiresAt.isEmpty()) {
            // QJsonObject::value returns a copy, so the changed quote has to be inserted back into
            // the answer to take effect.
            QJsonObject quote = answer.value("quote").toObject();
            quote.insert("expires_at", expiresAt);
            answer.insert("quote", quote);
        }
        QVERIFY(quoted(f, *state, answer));
        bool reviewed = false;
        // The review is replaced by one that notes the call and accepts. Had the check let the
        // confirmation through, the flow would go on past the review, so the counts below show a
        // refusal made before it and not a review that declined.
        state->setStepReview([&reviewed](QObject *, OperationReview, QString) -> QCoro::Task<bool> {
            reviewed = true;
            co_return true;
        });
        state->confirm();
        QVERIFY(waitIdle(*state));
        QVERIFY(!reviewed);
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", "/v1/agency/complete"), 0);
        // The refusal is told through the outcome while the panel's own message stays empty, which
        // keeps it from being said twice.
        QVERIFY(state->outcome()->refused());
        QCOMPARE(state->outcome()->amountText(), atAccount);
        QCOMPARE(state->outcome()->actionText(), atAction);
        QVERIFY(state->message().isEmpty());
        QVERIFY(!f.settings->contains(f.recordKey()));
        QVERIFY(state->quoteShown());
        QVERIFY(state->consent());
        // The button stays on, so the person can try again once the cause is gone without asking
        // for consent a second time.
        QVERIFY(state->mainButtonEnabled());
    }

    void confirmationFailure_data()
    {
        // When drop is true the connection is cut and status and body are not used. The value of
        // recordKept is expected of both the stored record and the panel's pending flag, which
        // must agree.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("recordKept");
        QTest::addColumn<QString>("message");
        const QString unconfirmed = StructureActivationPanelState::unconfirmedText;
        const QString refused = WriteOutcome::refusedText();
        // A refusal the service stated ends the request and its record.
        QTest::newRow("409 with error") << 409 << QByteArray(R"({"error":"Devis expiré."})") << false << false
                                        << QStringLiteral("Devis expiré.");
        // A refusal without an error text falls back to the general refusal text.
        QTest::newRow("403 without error") << 403 << QByteArray(R"({"success":false})") << false << false << refused;
        // The status alone makes this a refusal; the body need not be readable JSON.
        QTest::newRow("400 not an object") << 400 << QByteArray("refus") << false << false << refused;
        // A 200 is not a confirmation by itself: success set to false ends the request just as a
        // 409 does.
        QTest::newRow("200 success false") << 200 << QByteArray(R"({"success":false,"error":"Solde insuffisant."})") << false
                                           << false << QStringLiteral("Solde insuffisant.");
        QTest::newRow("200 success false, no error") << 200 << QByteArray(R"({"success":false})") << false << false << refused;
        // No result yet, or none the client can rely on: the record and
        // its key stay for the verification and the same resend.
        QTest::newRow("502") << 502 << QByteArray(R"({"error":"Passerelle"})") << false << true << unconfirmed;
        QTest::newRow("500") << 500 << QByteArray() << false << true << unconfirmed;
        // Although 408 is in the 4xx range, it says nothing about the activation, so it is handled
        // like a 5xx, and its error text is not shown.
        QTest::newRow("408") << 408 << QByteArray(R"({"error":"Délai dépassé"})") << false << true << unconfirmed;
        QTest::newRow("no answer") << 0 << QByteArray() << true << true << unconfirmed;
        // A success status with a body of the wrong shape neither confirms nor refuses, so the
        // payment may have gone through and the key must be kept.
        QTest::newRow("200 a list") << 200 << QByteArray("[1,2,3]") << false << true << unconfirmed;
        // A valid object without a success field is as uncertain as an unreadable body; a missing
        // field is not read as false.
        QTest::newRow("200 an empty object") << 200 << QByteArray("{}") << false << true << unconfirmed;
        // Here success is true, but the pending status means there is no result yet. The record
        // stays and the person is told that it is being processed, not that it is unconfirmed.
        QTest::newRow("202 pending") << 202 << QByteArray(R"({"success":true,"status":"pending"})") << false << true
                                     << WriteOutcome::processingText();
    }
    void confirmationFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, recordKept);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.started && f.pinReady);
        auto state = f.panel();
        QVERIFY(quoted(f, *state));
        f.service().on("POST", "/v1/agency/complete", drop ? FakeResponse::dropped() : FakeResponse::raw(status, body));
        state->confirm();
        QVERIFY(waitIdle(*state));
        // The panel does not resend by itself, whatever the answer; a repeat is up to the person.
        QCOMPARE(f.service().countOf("POST", "/v1/agency/complete"), 1);
        QCOMPARE(said(*state), message);
        QCOMPARE(f.settings->contains(f.recordKey()), recordKept);
        QCOMPARE(state->pending(), recordKept);
        // The host is not refreshed, since none of these answers says that the structure was
        // activated.
        QCOMPARE(f.host.refreshes, 0);
        if (recordKept)
            QCOMPARE(state->mainButtonText(), QStringLiteral("Reprendre la même activation"));
        // The key is taken from the request that was really sent, and then serves both for the
        // address of the verification and for comparison with the resend.
        const QString key = f.service().requestsTo("POST", "/v1/agency/complete").last().json().value("idempotency_key").toString();
        const QByteArray check = "/v1/agency/activation-requests/" + QUrl::toPercentEncoding(key);
        // The 202 row is left out here because it has its own verification further down.
        if (recordKept && status != 202) {
            // Held until its state is read; then the same activation goes
            // again under the same key, and only then is it confirmed.
            QVERIFY(UnsettledItems::of(f.session.client).holds(QStringLiteral("agency:ag-1")));
            // This confirmation is stopped by the hold: the count stays at 1 and the person is
            // told to verify the result first.
            state->confirm();
            QVERIFY(waitIdle(*state));
            QCOMPARE(f.service().countOf("POST", "/v1/agency/complete"), 1);
            QCOMPARE(said(*state), UnsettledItems::resultToVerify());
            QVERIFY(state->pending());
            // Reading a state of pending is enough to lift the hold, although the activation is
            // not settled. The record stays, so that the next confirmation can use the same key.
            f.service().on("GET", check, FakeResponse::json({{"success", true}, {"state", "pending"}}));
            state->reconcile();
            QVERIFY(waitIdle(*state));
            QVERIFY(!UnsettledItems::of(f.session.client).holds(QStringLiteral("agency:ag-1")));
            f.service().on("POST", "/v1/agency/complete", FakeResponse::json({{"success", true}, {"status", "completed"}}));
            state->confirm();
            QVERIFY(waitIdle(*state));
            QCOMPARE(f.service().countOf("POST", "/v1/agency/complete"), 2);
            // Two requests went out, but under one key, which is what lets the service treat the
            // second as the same activation and not as another payment.
            QCOMPARE(f.service().requestsTo("POST", "/v1/agency/complete").last().json().value("idempotency_key").toString(), key);
            QCOMPARE(said(*state), QStringLiteral("Activation confirmée. Le capital restant est disponible pour les "
                                                      "opérations de la structure."));
            QVERIFY(!state->pending());
        }
        if (status == 202) {
            // The verification settles what the service left pending.
            f.service().on("GET", check, FakeResponse::json({{"success", true}, {"state", "completed"}}));
            state->reconcile();
            QVERIFY(waitIdle(*state));
            // The text differs from that of a direct confirmation, because the verification found
            // a result that was already there and sent no activation.
            QCOMPARE(said(*state), QStringLiteral("Activation déjà confirmée. Aucun second paiement effectué."));
            QVERIFY(!f.settings->contains(f.recordKey()));
            QVERIFY(!state->pending());
        }
    }

    // A record left behind is found again by a new panel for the same user
    // and structure; resuming sends the same key and quote, and nothing else.
    // Also when its quote has run out since: the kept activation goes again
    // as it was sent, under its key, and the service answers it.
    void resumeAfterLostAnswer_data()
    {
        QTest::addColumn<bool>("quoteOver");
        QTest::newRow("quote still valid") << false;
        QTest::newRow("quote over since") << true;
    }
    void resumeAfterLostAnswer()
    {
        QFETCH(bool, quoteOver);
        Fixture f;
        QVERIFY(f.started && f.pinReady);
        // A fixed time is used, so the expiry set below at 10:15 lies fifteen minutes ahead
        // whatever day the test runs.
        const QDateTime sent = QDateTime::fromString(QStringLiteral("2026-03-02T10:00:00Z"), Qt::ISODate);
        QDateTime now = sent;
        // The lambda holds now by reference, so changing the variable later moves the time that
        // the fixture's clock gives.
        f.clock = [&now] { return now; };
        QJsonObject answer = quoteAnswer();
        QJsonObject quote = answer.value("quote").toObject();
        quote.insert("expires_at", QStringLiteral("2026-03-02T10:15:00Z"));
        answer.insert("quote", quote);
        QString firstKey;
        {
            // This panel lives only inside the block. The one built after it has to find the
            // activation in what was stored, as after a restart.
            auto state = f.panel();
            QVERIFY(quoted(f, *state, answer));
            f.service().on("POST", "/v1/agency/complete", FakeResponse::dropped());
            state->confirm();
            QVERIFY(waitIdle(*state));
            firstKey = f.service().requestsTo("POST", "/v1/agency/complete").last().json().value("idempotency_key").toString();
        }
        // Clearing the list makes the counts below concern the second panel alone: the single
        // activation expected at the end is the resend, not the first attempt.
        f.service().clearRequests();
        // An hour later it is 11:00, 45 minutes past the expiry of 10:15. In the other row the
        // time stays at 10:00 and the quote is still valid.
        if (quoteOver)
            now = sent.addSecs(3600);
        auto state = f.panel();
        // The panel restores its record after it is built, so the flag is polled rather than read
        // once.
        QTRY_VERIFY(state->pending());
        QVERIFY(state->quoteShown());
        QCOMPARE(state->mainButtonText(), QStringLiteral("Reprendre la même activation"));
        QVERIFY(state->mainButtonEnabled());
        state->setConsent(false); // refused while a record is pending
        QVERIFY(!state->consent());
        state->calculate();        // no new quote either
        QCOMPARE(f.service().countOf("POST", "/v1/agency/activation-quote"), 0);

        // Held until its state was read again.
        f.service().on("GET", "/v1/agency/activation-requests/" + QUrl::toPercentEncoding(firstKey),
                       FakeResponse::json({{"success", true}, {"state", "pending"}}));
        state->reconcile();
        QVERIFY(waitIdle(*state));
        // This answer has no status field, so success set to true is enough for a confirmation; it
        // is an explicit pending that holds it back.
        f.service().on("POST", "/v1/agency/complete", FakeResponse::json({{"success", true}}));
        state->confirm();
        QVERIFY(waitIdle(*state));
        QCOMPARE(f.service().countOf("POST", "/v1/agency/complete"), 1);
        const QJsonObject again = f.service().requestsTo("POST", "/v1/agency/complete").last().json();
        QCOMPARE(again.value("idempotency_key").toString(), firstKey);
        QCOMPARE(again.value("quote_id").toString(), QStringLiteral("aq-1"));
        QVERIFY(!f.settings->contains(f.recordKey()));
        QCOMPARE(said(*state), QStringLiteral("Activation confirmée. Le capital restant est disponible pour les opérations "
                                              "de la structure."));
    }

    // The source account changes while an activation is unsettled. Resuming needs the original
    // account, but verifying does not, and both possible answers to the verification are tried.
    void resumeFromAnotherAccountAndVerify_data()
    {
        QTest::addColumn<QString>("answeredState");
        QTest::addColumn<bool>("settled");
        QTest::newRow("completed") << QStringLiteral("completed") << true;
        QTest::newRow("pending") << QStringLiteral("pending") << false;
    }
    void resumeFromAnotherAccountAndVerify()
    {
        QFETCH(QString, answeredState);
        QFETCH(bool, settled);
        Fixture f;
        QVERIFY(f.started && f.pinReady);
        auto state = f.panel();
        QVERIFY(quoted(f, *state));
        // An answer of 502 leaves the result unknown, which is what keeps the record needed for
        // the rest of the case.
        f.service().on("POST", "/v1/agency/complete", FakeResponse::raw(502, {}));
        state->confirm();
        QVERIFY(waitIdle(*state));
        const QString key = f.service().requestsTo("POST", "/v1/agency/complete").last().json().value("idempotency_key").toString();

        // Another source account: the binding starts over and restores the
        // record; resuming from there sends nothing.
        f.session.client.bindBusinessAccount(QStringLiteral("acc-2"), 2);
        f.accounts.activate(QStringLiteral("acc-2"));
        // The record belongs to the user and the structure, not to the source account, so it comes
        // back although another account is now active.
        QTRY_VERIFY(state->pending());
        f.service().clearRequests();
        // There is no wait after this call: the refusal is told at once, before the PIN. The count
        // of 1 below comes from the first confirmation.
        state->confirm();
        QCOMPARE(said(*state), QStringLiteral("Sélectionnez le compte source de la demande précédente pour la reprendre. "
                                                  "Vous pouvez d’abord vérifier son résultat."));
        QCOMPARE(f.pin.asked, 1);
        // All requests are counted and not only activations, so a quote or a verification sent on
        // the side would fail here too.
        QCOMPARE(f.service().requests().size(), 0);

        const QByteArray path = "/v1/agency/activation-requests/" + QUrl::toPercentEncoding(key);
        f.service().on("GET", path, FakeResponse::json({{"success", true}, {"state", answeredState}}));
        state->reconcile();
        QVERIFY(waitIdle(*state));
        const RecordedRequest asked = f.service().requestsTo("GET", path).last();
        // The verification names the account of the record, acc-1, although acc-2 is active; the
        // request has to be looked up where it was made.
        QCOMPARE(asked.query().queryItemValue("source_account_id"), QStringLiteral("acc-1"));
        QCOMPARE(asked.query().queryItemValue("agency_id"), QStringLiteral("ag-1"));
        // A completed state removes the record and refreshes the host once; a pending one changes
        // neither and tells the person to resume the same quote.
        QCOMPARE(f.settings->contains(f.recordKey()), !settled);
        QCOMPARE(state->pending(), !settled);
        QCOMPARE(f.host.refreshes, settled ? 1 : 0);
        QCOMPARE(said(*state), settled ? QStringLiteral("Activation déjà confirmée. Aucun second paiement effectué.")
                                           : QStringLiteral("Résultat non confirmé. Reprenez seulement ce même devis et "
                                                            "cette même référence ; aucun nouvel ordre ne sera créé."));
    }

    void quoteRefused_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString unavailable = StructureActivationPanelState::unavailableText;
        // The first three rows are well-formed 200 answers in which one value differs from what
        // was asked: the source account, then the structure, then the tier. The panel compares
        // them with its request and does not show a quote made for something else.
        QTest::newRow("another source") << quoteAnswer(QStringLiteral("acc-9")) << 200 << unavailable;
        QTest::newRow("another structure") << quoteAnswer(QStringLiteral("acc-1"), QStringLiteral("ag-9")) << 200 << unavailable;
        QTest::newRow("another tier") << quoteAnswer(QStringLiteral("acc-1"), QStringLiteral("ag-1"), QStringLiteral("diamond"))
                                      << 200 << unavailable;
        // An error text from the service is shown as it is; without one, as in the next row, the
        // general text is used.
        QTest::newRow("409 with error") << QJsonObject{{"error", "Dossier non approuvé."}} << 409
                                        << QStringLiteral("Dossier non approuvé.");
        QTest::newRow("502 without error") << QJsonObject{{"success", false}} << 502 << unavailable;
    }
    void quoteRefused()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.started);
        auto state = f.panel();
        f.service().on("POST", "/v1/agency/activation-quote", FakeResponse::json(status, answer));
        state->calculate();
        QVERIFY(waitIdle(*state));
        // A refused quote is not kept at all, so nothing is left that a later confirmation could
        // send.
        QVERIFY(!state->quote());
        QVERIFY(!state->quoteShown());
        QCOMPARE(said(*state), message);
        QVERIFY(!state->mainButtonEnabled());
    }

    // A store that refuses the write, or keeps something else than what it
    // was given: the unconfirmed text and nothing sent, and no key left in
    // the client's store for a record that was never kept.
    void storeFailure_data()
    {
        // Kind 0 uses the store that refuses the write and kind 1 the one that returns something
        // else than it was given.
        QTest::addColumn<int>("kind");
        QTest::newRow("refused") << 0;
        QTest::newRow("read back different") << 1;
    }
    void storeFailure()
    {
        QFETCH(int, kind);
        Fixture f;
        QVERIFY(f.started && f.pinReady);
        // Both stores are declared before the panel that receives a pointer to one of them, so
        // they are destroyed after it.
        RefusingPreferences refusing;
        GarblingPreferences garbling;
        // One branch needs the cast because the conditional operator finds no common type for
        // pointers to two different derived classes.
        PreferencesStore *store = kind == 0 ? static_cast<PreferencesStore *>(&refusing) : &garbling;
        auto state = f.panel(store);
        QVERIFY(quoted(f, *state));
        state->confirm();
        QVERIFY(waitIdle(*state));
        QCOMPARE(said(*state), StructureActivationPanelState::unconfirmedText);
        // The activation may leave only once its record has been read back unchanged. Otherwise a
        // lost answer would leave a payment whose key nobody has.
        QCOMPARE(f.service().countOf("POST", "/v1/agency/complete"), 0);
        QVERIFY(!state->pending());
        // Looks in the client's own secure store, which is separate from the preferences that fail
        // here. An entry that cannot be read counts as no key kept.
        const auto keyKept = [&f] {
            const SecureStoreResult entry =
                runTask(f.session.secure.read(UnsettledItems::storageKey(QStringLiteral("user-1"))));
            return entry.ok() && entry.value.contains(QStringLiteral("\"key\""));
        };
        // What the client's store writes lands within a few turns of the loop.
        QTest::qWait(200);
        QVERIFY(!keyKept());
    }

    void unreadableRecordIgnored_data()
    {
        // The rows fail at different points: the text is not JSON, the actor or the structure is
        // not the current one, or the quote is a string where an object is expected.
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << QStringLiteral("{pas du json");
        QTest::newRow("another actor") << QStringLiteral(R"({"actor_id":"user-2","agency_id":"ag-1","quote":{}})");
        QTest::newRow("another structure") << QStringLiteral(R"({"actor_id":"user-1","agency_id":"ag-2","quote":{}})");
        QTest::newRow("no quote map") << QStringLiteral(R"({"actor_id":"user-1","agency_id":"ag-1","quote":"aq-1"})");
    }
    void unreadableRecordIgnored()
    {
        QFETCH(QString, stored);
        Fixture f;
        QVERIFY(f.started);
        // The record is written before the panel is built, so that it is there when the panel
        // looks for one to restore.
        f.settings->setString(f.recordKey(), stored);
        auto state = f.panel();
        // Ignoring a record gives no signal to wait for, and the restore does not happen at once,
        // so checking without this pause could pass before the record was even read.
        QTest::qWait(50);
        QVERIFY(!state->pending());
        QVERIFY(!state->quote());
        QCOMPARE(f.settings->stringValue(f.recordKey()).value_or(QString()), stored); // left in place
    }

    // Covers when consent is required and what a dismissed PIN leaves behind. The PIN counter
    // belongs to the fixture and runs on across both panels.
    void consentAndPin()
    {
        Fixture f;
        QVERIFY(f.started && f.pinReady);
        // A zero monthly amount needs no consent: no check box, the PIN at once.
        {
            auto state = f.panel();
            // The last argument sets the monthly amount to zero, while the other three repeat the
            // usual account, structure and tier.
            f.service().on("POST", "/v1/agency/activation-quote",
                           FakeResponse::json(quoteAnswer(QStringLiteral("acc-1"), QStringLiteral("ag-1"), QStringLiteral("gold"),
                                                          QStringLiteral("0.0000"))));
            state->calculate();
            QVERIFY(waitIdle(*state));
            QVERIFY(state->quoteShown());
            QVERIFY(!state->consentVisible());
            QVERIFY(state->mainButtonEnabled());
            // A dismissed PIN dialog: no record, no message, nothing sent.
            f.pin.answer.reset();
            state->confirm();
            QVERIFY(waitIdle(*state));
            QCOMPARE(f.pin.asked, 1);
            // The record is written only after a PIN is given, so a dismissed dialog leaves
            // nothing to resume.
            QVERIFY(!f.settings->contains(f.recordKey()));
            QVERIFY(said(*state).isEmpty());
            QCOMPARE(f.service().countOf("POST", "/v1/agency/complete"), 0);
        }
        // A monthly amount: no PIN until the consent is given.
        auto state = f.panel();
        f.service().on("POST", "/v1/agency/activation-quote", FakeResponse::json(quoteAnswer()));
        state->calculate();
        QVERIFY(waitIdle(*state));
        QVERIFY(state->consentVisible());
        QVERIFY(!state->mainButtonEnabled());
        // Calling confirm directly goes past the disabled button, so the panel itself must refuse
        // it. The count stays at the 1 from the first panel.
        state->confirm();
        QCOMPARE(f.pin.asked, 1);
    }

    // The terms' times are written in UTC as the service keeps them (one
    // with no zone is UTC), a time sent in another zone brought to UTC; a
    // text that is no time shows as sent. The due date is a month from the
    // day the test runs, as the service's would be.
    void termsTimes_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        const QDate due = QDate::currentDate().addMonths(1);
        const QString day = due.toString(QStringLiteral("yyyy-MM-dd"));
        const QString shownDay = due.toString(QStringLiteral("dd/MM/yyyy"));
        QTest::newRow("UTC") << day + QStringLiteral("T04:14:00Z") << shownDay + QStringLiteral(" 04:14 UTC");
        // 05:14 at one hour ahead of UTC is 04:14 UTC, so this row must show the same text as the
        // one before it.
        QTest::newRow("Kinshasa") << day + QStringLiteral("T05:14:00+01:00") << shownDay + QStringLiteral(" 04:14 UTC");
        QTest::newRow("no zone: UTC") << day + QStringLiteral(" 09:00") << shownDay + QStringLiteral(" 09:00 UTC");
        // The text cannot be parsed and is shown unchanged, but the UTC suffix is still added
        // after it.
        QTest::newRow("no time") << "mi-janvier" << "mi-janvier UTC";
    }
    void termsTimes()
    {
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        Fixture f;
        QVERIFY(f.started);
        auto state = f.panel();
        QJsonObject answer = quoteAnswer();
        // Each level is a copy, so the changes are put back from the inside out: the date into the
        // terms, the terms into the quote, the quote into the answer.
        QJsonObject quote = answer.value("quote").toObject();
        QJsonObject terms = quote.value("monthly_terms").toObject();
        terms.insert("next_due_at", sent);
        quote.insert("monthly_terms", terms);
        answer.insert("quote", quote);
        f.service().on("POST", "/v1/agency/activation-quote", FakeResponse::json(answer));
        state->calculate();
        QVERIFY(waitIdle(*state));
        QVERIFY(state->consentVisible());
        QVERIFY2(state->consentSubtitle().contains(QStringLiteral("Prochaine échéance : ") + shown + u'.'),
                 qPrintable(state->consentSubtitle()));
    }

    // An answer that arrives after the binding moved is dropped.
    void staleQuoteDropped()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.panel();
        // The delay of 300 ms leaves time to change the tier while the request is under way.
        f.service().on("POST", "/v1/agency/activation-quote", FakeResponse::json(quoteAnswer()).withDelay(300));
        state->calculate();
        QVERIFY(state->busy());
        // Changing the tier moves the binding, so the quote on its way is for gold while the panel
        // now stands for platinum.
        state->setTierCode(QStringLiteral("platinum"));
        // Makes sure that the request really reached the service; otherwise the case would pass
        // without any late answer.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", "/v1/agency/activation-quote") == 1; }, zorvane::testing::waitBudget(5000)));
        // The wait of 500 ms outlasts the delay of 300 ms, so the answer has had time to arrive
        // and be dropped before the checks.
        QTest::qWait(500);
        QVERIFY(!state->quote());
        // The late answer is dropped in silence, without an error, since the person has already
        // moved on.
        QVERIFY(said(*state).isEmpty());
    }

    void wordings_data()
    {
        // The title and the two flags depend on the structure's record and the tier chosen in the
        // panel together, so the rows vary both.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("completedOnly");
        QTest::addColumn<bool>("approved");
        QJsonObject active = agency(QStringLiteral("ag-1"), QStringLiteral("active"));
        active.insert("agency_tier_code", "gold");
        // Copies of a QJsonObject are independent, so each variant starts from the active gold
        // record and leaves the earlier ones unchanged.
        QJsonObject enrolling = active;
        QJsonObject requirements = enrolling.value("requirements").toObject();
        requirements.insert("monthly_contract_required", true);
        enrolling.insert("requirements", requirements);
        QJsonObject enrollingText = enrolling;
        // The same field as text instead of a boolean. Only a real true counts, so this record
        // gives the same result as the active one of the same tier.
        requirements.insert("monthly_contract_required", "true");
        enrollingText.insert("requirements", requirements);
        QTest::newRow("pending approval") << agency(QStringLiteral("ag-1"), QStringLiteral("pending_approval"), false)
                                          << "gold" << "Activer le compte de la structure" << false << false;
        QTest::newRow("approved") << agency() << "gold" << "Activer le compte de la structure" << false << true;
        // The structure is active, already has the chosen tier and has no contract to sign, so
        // there is nothing left to activate and completedOnly is true.
        QTest::newRow("active same tier") << active << "gold" << "Activer le compte de la structure" << true << true;
        // Choosing another tier for an active structure makes it a change of level, so there is
        // something to do again.
        QTest::newRow("active other tier") << active << "diamond" << "Changer le niveau de la structure" << false << true;
        QTest::newRow("monthly contract") << enrolling << "gold" << "Activer l’abonnement de la structure" << false << true;
        QTest::newRow("monthly contract as text") << enrollingText << "gold" << "Activer le compte de la structure" << true << true;
    }
    void wordings()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, tier);
        QFETCH(QString, title);
        QFETCH(bool, completedOnly);
        QFETCH(bool, approved);
        Fixture f;
        QVERIFY(f.started);
        auto state = f.panel(nullptr, record);
        // The tier is set after the panel is built, so the title and flags must follow a later
        // choice and not only the initial one.
        state->setTierCode(tier);
        QCOMPARE(state->title(), title);
        QCOMPARE(state->completedOnly(), completedOnly);
        QCOMPARE(state->approved(), approved);
    }
};

// Supplies main with an application object and its event loop, which the waits above rely on. The
// moc file is included after it because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestStructureActivationPanel)
#include "tst_structure_activation_panel.moc"
