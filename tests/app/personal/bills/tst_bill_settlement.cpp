// The officers' bill settlement back office over the fake wallet service:
// who may open it, the officer's own payment, each action's request (its
// fresh 48-hex key, the PIN, the officer's scope), the proof uploaded once
// and the attestation of a restitution, the review that needs the proof
// first, an answer lost after sending; then the page offscreen in light
// and dark.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/bills/bill_settlement_screen_state.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

namespace {

// The user who signs in; payment rows use the same id to mark a payment as the officer's own or as
// handled by them.
const QString officer = QStringLiteral("officer-1");
const QByteArray queuePath = "/v1/services/bills/payments";

QByteArray pngBytes()
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One row of the payments list, with a payer other than the officer and no customer_name, so the
// client line falls back to the reference: Client : CP-88451200. The reserved total is the amount
// plus a fee of 0.50 (25.0000 + 0.5000 = 25.5000).
QJsonObject payment(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    QJsonObject p{{"bill_payment_id", id},          {"user_id", "payer-1"},
                  {"settlement_status", status},    {"bill_label", "Canal+"},
                  {"amount", "25.0000"},            {"currency", "USD"},
                  {"total_reserved", "25.5000"},    {"customer_reference", "CP-88451200"},
                  {"bill_period", "2026-12"}};
    // Extras are inserted last and replace a default under the same key: p-own passes user_id and
    // so becomes officer-1's payment.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Holds the signed-in officer, the scripted service and a log of the PIN requests and notices.
// page() makes the screen state that works on them. That state calls back into the fixture, so the
// fixture must outlive it.
struct SettlementFixture {
    explicit SettlementFixture(const QString &userType = QStringLiteral("admin"))
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // user-0 signs in first, then the officer with the role under test; && stops at the first
        // failure, so ok is true only if both worked and the session is unlocked.
        ok = session.startUnlocked(QStringLiteral("user-0")) && session.signInAs(officer, userType)
             && !session.auth->isLocked();
        runTask(session.auth->refreshTransactionPinStatus());
        // The flags say what the service offers on each row. p-own may be claimed by its flag but
        // is paid by the officer; p-review carries a proof and p-blind does not, both handled by
        // officer-2. p-old stands last, where opensOnlyForOfficers looks for it.
        setQueue({payment("p-claim", "pending", {{"can_claim", true}, {"can_reject", true}}),
                  payment("p-own", "pending", {{"user_id", officer}, {"can_claim", true}}),
                  payment("p-propose", "processing", {{"can_propose", true}, {"processor_user_id", officer}}),
                  payment("p-review", "awaiting_review",
                          {{"can_review", true}, {"evidence_id", "ev-1"}, {"proposed_outcome", "rejected"},
                           {"settlement_reference", "SNEL-ACQ-0077"}, {"processor_user_id", "officer-2"}}),
                  payment("p-blind", "awaiting_review", {{"can_review", true}, {"processor_user_id", "officer-2"}}),
                  payment("p-old", "legacy_unverified")});
        session.service.on("GET", "/v1/funding-evidence/ev-1", FakeResponse::raw(200, pngBytes(), "image/png"));
        session.service.on("POST", "/v1/funding-evidence",
                           FakeResponse::json({{"evidence_id", "ev-new"}, {"purpose", "bill_payment"}}));
        // One handler per action. The lambda copies the pointer action, which stays valid because
        // it points to a string literal; a reference to the loop variable would not outlive the
        // loop.
        for (const char *action : {"claim", "propose", "review", "reject"})
            session.service.onMatch("POST",
                                    QRegularExpression(QStringLiteral("^/v1/services/bills/payments/[^/]+/") + action + u'$'),
                                    [this, action](const RecordedRequest &) {
                                        // dropped and refusal are read at each request, so a test
                                        // can change them between two submissions. The drop is
                                        // checked first and wins when both are set.
                                        if (dropped == QLatin1String(action))
                                            return FakeResponse::dropped();
                                        if (!refusal.isEmpty())
                                            return FakeResponse::json(422, {{"success", false}, {"error", refusal}});
                                        return FakeResponse::json({{"success", true}, {"settlement_status", "processing"},
                                                                   {"message", "Dossier pris en charge."}});
                                    });
    }

    // Replaces the list for the reads that follow. The list does not change by itself after an
    // action: a claimed payment still comes back as pending with can_claim.
    void setQueue(const QJsonArray &rows)
    {
        session.service.on("GET", queuePath, FakeResponse::json({{"success", true}, {"payments", rows}}));
    }

    // The page starts reading on its own; a test sets its queue before this call and then waits
    // with loaded().
    std::unique_ptr<BillSettlementScreenState> page()
    {
        auto state = std::make_unique<BillSettlementScreenState>(
            session.auth.get(), &session.client,
            [this](QString title, QString subtitle, std::function<bool()> stillCurrent) -> QCoro::Task<std::optional<QString>> {
                pinTitles.append(title);
                pinSubtitles.append(subtitle);
                std::optional<QString> answer = pin;
                // No PIN is given when pin is nullopt or when the step is no longer current; the
                // title and subtitle are logged in both cases.
                if (!answer || (stillCurrent && !stillCurrent()))
                    co_return std::nullopt;
                co_return answer;
            });
        // The state is also the context of the connection, so the notices stop when the page is
        // destroyed. Text and tone are appended together: the last of tones belongs to the last of
        // notices.
        QObject::connect(state.get(), &BillSettlementScreenState::notice, state.get(),
                         [this](const QString &text, int tone, const QString &) {
                             notices.append(text);
                             tones.append(tone);
                         });
        return state;
    }

    // Needs at least one card: with an empty queue it waits out its time and returns false.
    static bool loaded(const BillSettlementScreenState &state)
    {
        return QTest::qWaitFor([&] { return !state.loading() && !state.cards().isEmpty(); }, zorvane::testing::waitBudget(10000));
    }

    // The position among the cards, or -1 when no card shows the payment. act() takes this
    // position together with the id.
    static int indexOf(const BillSettlementScreenState &state, const QString &id)
    {
        const QVariantList cards = state.cards();
        for (int i = 0; i < cards.size(); ++i)
            if (cards.at(i).toMap().value(QStringLiteral("paymentId")).toString() == id)
                return i;
        return -1;
    }

    // Counts requests that reached the service, including those whose answer was dropped or was a
    // refusal.
    int posts(const QString &id, const char *action) const
    {
        return session.service.countOf("POST", QStringLiteral("/v1/services/bills/payments/%1/%2").arg(id, QLatin1String(action)).toUtf8());
    }

    SessionHolderFixture session;
    bool ok = false;
    // The action whose answer is lost after it was carried out.
    QString dropped;
    // The service's refusal of every action, when set.
    QString refusal;
    std::optional<QString> pin = QStringLiteral("1234");
    QStringList pinTitles;
    QStringList pinSubtitles;
    QStringList notices;
    QList<int> tones;
};

// Waits for the action and for the read of the list that follows it. With nothing running it
// returns true at once, so it is called right after a step that may have started something.
bool settled(const BillSettlementScreenState &state)
{
    return QTest::qWaitFor([&] { return !state.busy() && state.processingId().isEmpty() && !state.loading(); }, zorvane::testing::waitBudget(10000));
}

} // namespace

// The tests follow the page's own path: act() with a card's index, id and action opens the
// decision, submit() on it leads to the PIN and the request, settled() waits for the end, and then
// the recorded requests and notices are read.
class TestBillSettlement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnlyForOfficers_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("root") << "root" << true;
        QTest::newRow("individual") << "individual" << false;
        QTest::newRow("bank staff") << "bank_staff" << false;
    }
    void opensOnlyForOfficers()
    {
        QFETCH(QString, userType);
        QFETCH(bool, allowed);
        SettlementFixture f(userType);
        QVERIFY(f.ok);
        auto state = f.page();
        if (allowed) {
            QVERIFY(f.loaded(*state));
            const QList<RecordedRequest> reads = f.session.service.requestsTo("GET", queuePath);
            QVERIFY(!reads.isEmpty());
            QCOMPARE(reads.last().query().queryItemValue(QStringLiteral("review_queue")), QStringLiteral("1"));
            // The last card is p-old, as the page keeps the order of the queue. Its 25.0000 is
            // shown with a comma and two decimals: 25,00 USD.
            const QVariantMap old = state->cards().last().toMap();
            QCOMPARE(old.value("statusLabel").toString(), QStringLiteral("Ancien suivi non vérifié"));
            QCOMPARE(old.value("amount").toString(), QStringLiteral("25,00 USD"));
        } else {
            QTest::qWait(50);
            QVERIFY(!state->allowed());
            QCOMPARE(f.session.service.countOf("GET", queuePath), 0);
        }
        // A lock empties the list at once.
        if (allowed) {
            f.session.auth->lock();
            QVERIFY(state->cards().isEmpty());
        }
    }

    // What a payment moves, on its card and in the check an officer signs:
    // the client by the name on the bill beside the biller's reference, the
    // bill's amount and the payer's total with the fee as the status says it
    // (reserved, debited once settled, given back once refused); never a
    // dash for an amount.
    void cardAndCheckNameWhatMoves_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("total");
        // Has no status and no total, so that a row adds its own; 40.0000 plus a fee of 0.50 gives
        // the 40,50 of the expected lines.
        const QJsonObject snel{{"bill_payment_id", "p-snel"}, {"user_id", "payer-1"}, {"bill_label", "SNEL Électricité"},
                               {"amount", "40.0000"}, {"currency", "USD"}, {"customer_reference", "SN-44120987"},
                               {"customer_name", "Amani Mukendi"}, {"bill_period", "2027-12"}};
        const auto with = [&snel](const QJsonObject &extra) {
            QJsonObject row = snel;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                row.insert(it.key(), it.value());
            return row;
        };
        // The status picks the word: réservé while the payment is open, débité once settled,
        // restitué once rejected. The settled and rejected rows carry total_debited, the open ones
        // total_reserved.
        QTest::newRow("reserved") << with({{"settlement_status", "awaiting_review"}, {"total_reserved", "40.5000"}})
                                  << "Client : Amani Mukendi · SN-44120987" << "Total réservé avec frais : 40,50 USD";
        QTest::newRow("settled") << with({{"settlement_status", "settled"}, {"total_debited", "40.5000"}})
                                 << "Client : Amani Mukendi · SN-44120987" << "Total débité avec frais : 40,50 USD";
        QTest::newRow("given back") << with({{"settlement_status", "rejected"}, {"total_debited", "40.5000"}})
                                    << "Client : Amani Mukendi · SN-44120987" << "Total restitué avec frais : 40,50 USD";
        QJsonObject nameless = with({{"settlement_status", "pending"}, {"total_reserved", "40.5000"}});
        nameless.remove("customer_name");
        QTest::newRow("no name") << nameless << "Client : SN-44120987" << "Total réservé avec frais : 40,50 USD";
        // Without a total the line is left out, not shown with a zero or a dash.
        QTest::newRow("no total") << with({{"settlement_status", "settled"}}) << "Client : Amani Mukendi · SN-44120987"
                                  << QString();
    }
    void cardAndCheckNameWhatMoves()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, client);
        QFETCH(QString, total);
        SettlementFixture f;
        QVERIFY(f.ok);
        f.setQueue({row});
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        const QStringList lines = state->cards().first().toMap().value("lines").toStringList();
        QVERIFY2(total.isEmpty() ? !lines.join(u'|').contains(QStringLiteral("Total")) : lines.contains(total),
                 qPrintable(lines.join(u'|')));
        // The comparison works both ways: the name line is there when the row has a customer_name,
        // and missing when it has none. The card gives the name alone; the check below joins it
        // with the reference.
        QVERIFY2(lines.contains(QStringLiteral("Client : Amani Mukendi")) == row.contains("customer_name"),
                 qPrintable(lines.join(u'|')));
        QVERIFY2(!lines.join(u'|').contains(QStringLiteral("—")), qPrintable(lines.join(u'|')));

        // A decision state built without the page, from the same row. claim is passed whatever the
        // row's status, since only the lines about the client and the money are read.
        BillDecisionState check(f.session.auth.get());
        check.begin(OrderedJson::fromQJson(row), QStringLiteral("claim"), [] { return true; });
        QCOMPARE(check.clientLine(), client);
        QCOMPARE(check.amountLine(), QStringLiteral("Montant : 40,00 USD"));
        QCOMPARE(check.totalLine(), total);
    }

    // The officer's own payment, or a step the service does not offer,
    // opens nothing and sends nothing.
    void ownPaymentAndUnofferedStepsDoNothing()
    {
        SettlementFixture f;
        QVERIFY(f.ok);
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        // p-own has can_claim set, so it is the payer's id, equal to the officer's, that stops
        // this step. p-claim in the next one lacks can_review.
        state->act(f.indexOf(*state, "p-own"), "p-own", "claim");
        QVERIFY(!state->decision()->isOpen());
        state->act(f.indexOf(*state, "p-claim"), "p-claim", "review");
        QVERIFY(!state->decision()->isOpen());
        // An index of another payment (the list moved) takes no action.
        state->act(f.indexOf(*state, "p-propose"), "p-claim", "claim");
        QVERIFY(!state->decision()->isOpen());
        QVERIFY(!state->busy());
    }

    void claimSendsTheOfficersScopeUnderAFreshKey()
    {
        SettlementFixture f;
        QVERIFY(f.ok);
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        QStringList keys;
        // The second claim can start since the service still lists p-claim as claimable. Two
        // answered claims are two intents, hence two keys; lostRefusalHoldsThePaymentUntilRead
        // shows when a key is kept.
        for (int round = 0; round < 2; ++round) {
            state->act(f.indexOf(*state, "p-claim"), "p-claim", "claim");
            QVERIFY(state->decision()->isOpen());
            QCOMPARE(state->decision()->title(), QStringLiteral("Prendre ce dossier en charge"));
            QVERIFY(!state->decision()->noteShown());
            state->decision()->submit();
            QVERIFY(settled(*state));
            const RecordedRequest sent = f.session.service.requestsTo("POST", "/v1/services/bills/payments/p-claim/claim").last();
            const QJsonObject body = sent.json();
            keys.append(body.value("idempotency_key").toString());
            QCOMPARE(body.value("pin").toString(), QStringLiteral("1234"));
            // The scope of the request travels in headers: the actor is the officer, not the payer
            // of the bill.
            QCOMPARE(QString::fromUtf8(sent.header("x-zorvane-intent-actor")), officer);
            QCOMPARE(QString::fromUtf8(sent.header("x-zorvane-intent-role")), QStringLiteral("admin"));
        }
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(keys.first()).hasMatch());
        QVERIFY(keys.first() != keys.last());
        QCOMPARE(f.pinTitles.first(), QStringLiteral("PIN du responsable"));
        // The card says what it confirms: the step, then the decision as
        // its dialog showed it.
        QCOMPARE(f.pinSubtitles.first(), QStringLiteral("Confirmer cette étape du traitement de la facture\n"
                                                        "Prendre ce dossier en charge · Client : CP-88451200 · "
                                                        "Montant : 25,00 USD · Total réservé avec frais : 25,50 USD"));
        // The text is the service's own message. The answer's settlement_status is processing, and
        // the tone is Pending rather than a success.
        QCOMPARE(f.notices.last(), QStringLiteral("Dossier pris en charge."));
        QCOMPARE(f.tones.last(), int(OperationFeedbackTone::Pending));
    }

    // A restitution needs the attestation; the proof is uploaded once and
    // its id goes with the proposal.
    void proposalUploadsTheProofOnceAndAttestsARestitution()
    {
        SettlementFixture f;
        QVERIFY(f.ok);
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        state->act(f.indexOf(*state, "p-propose"), "p-propose", "propose");
        BillDecisionState *d = state->decision();
        QVERIFY(d->isOpen() && d->proofWanted());
        // A submit on empty fields sets both field errors at once. The errors that follow come one
        // after the other: the attestation first, then the missing proof.
        d->submit();
        QCOMPARE(d->referenceError(), QStringLiteral("Référence vérifiable de 8 à 160 caractères."));
        QCOMPARE(d->noteError(), QStringLiteral("Précisez au moins 10 caractères."));
        d->setReference(QStringLiteral("SNEL-NR-2026-0001"));
        d->setNote(QStringLiteral("Le fournisseur confirme n’avoir rien reçu."));
        d->setOutcome(QStringLiteral("rejected"));
        QVERIFY(d->restitution());
        d->submit();
        QCOMPARE(d->errorText(), QStringLiteral("Attestez l’absence de règlement fournisseur avant de demander une restitution."));
        // The attestation belongs to the outcome it was given for. Going to settled clears it, and
        // it is given anew after the return to rejected.
        d->setAttested(true);
        d->setOutcome(QStringLiteral("settled"));
        QVERIFY(!d->attested()); // a new choice asks again
        d->setOutcome(QStringLiteral("rejected"));
        d->setAttested(true);
        d->submit();
        QCOMPARE(d->errorText(), QStringLiteral("Joignez une preuve lisible de règlement ou de non-règlement."));
        d->setProof(FundingProofFile(QStringLiteral("recu.png"), pngBytes()));
        d->submit();
        QVERIFY(!d->isOpen());
        QVERIFY(settled(*state));
        QCOMPARE(f.session.service.countOf("POST", "/v1/funding-evidence"), 1);
        const QJsonObject body = f.session.service.requestsTo("POST", "/v1/services/bills/payments/p-propose/propose").last().json();
        // ev-new comes only from the upload handler, so this shows that the upload was finished
        // before the proposal was sent.
        QCOMPARE(body.value("evidence_id").toString(), QStringLiteral("ev-new"));
        QCOMPARE(body.value("outcome").toString(), QStringLiteral("rejected"));
        QCOMPARE(body.value("settlement_reference").toString(), QStringLiteral("SNEL-NR-2026-0001"));
        QCOMPARE(body.value("confirm_no_supplier_payment").toBool(), true);
    }

    // The second check opens only after the proof was shown; without a
    // proof it ends without a word.
    void reviewShowsTheProofFirst()
    {
        SettlementFixture f;
        QVERIFY(f.ok);
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        // p-blind may be reviewed by its flag but has no evidence_id, so there is no proof to show
        // and the decision does not open.
        state->act(f.indexOf(*state, "p-blind"), "p-blind", "review");
        QVERIFY(settled(*state));
        QVERIFY(!state->decision()->isOpen());
        QCOMPARE(f.posts("p-blind", "review"), 0);

        state->act(f.indexOf(*state, "p-review"), "p-review", "review");
        QVERIFY(QTest::qWaitFor([&] { return state->preview()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        // With the proof on screen the decision must still be closed; closing the preview is what
        // opens it.
        QVERIFY(!state->decision()->isOpen());
        state->preview()->close();
        QVERIFY(QTest::qWaitFor([&] { return state->decision()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        BillDecisionState *d = state->decision();
        // Restitution is on before a choice is made, because p-review's proposed_outcome is
        // rejected. Choosing return drops it, so no attestation is asked and the submit goes
        // through.
        QVERIFY(d->restitution()); // validating a proposed restitution
        QVERIFY(d->explanation().startsWith(QStringLiteral("Proposition : absence de règlement et remboursement")));
        d->setNote(QStringLiteral("Preuve de non-règlement conforme."));
        d->setOutcome(QStringLiteral("return"));
        QVERIFY(!d->restitution());
        d->submit();
        QVERIFY(settled(*state));
        const QJsonObject body = f.session.service.requestsTo("POST", "/v1/services/bills/payments/p-review/review").last().json();
        QCOMPARE(body.value("decision").toString(), QStringLiteral("return"));
        QVERIFY(!body.contains("confirm_no_supplier_payment"));
    }

    // A refusal whose answer is lost is not confirmed, and never sent again
    // by the page; the list is read again.
    void lostAnswerIsUnconfirmedAndReloads()
    {
        SettlementFixture f;
        QVERIFY(f.ok);
        // The service records the request and then loses the answer, so the page cannot know
        // whether the refusal was carried out.
        f.dropped = QStringLiteral("reject");
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        const int reads = f.session.service.countOf("GET", queuePath);
        state->act(f.indexOf(*state, "p-claim"), "p-claim", "reject");
        state->decision()->setNote(QStringLiteral("Abonnement résilié chez le fournisseur."));
        state->decision()->submit();
        QVERIFY(settled(*state));
        QCOMPARE(f.posts("p-claim", "reject"), 1);
        QCOMPARE(f.notices.last(), QStringLiteral("Résultat non confirmé. Actualisez le dossier avant de recommencer."));
        QCOMPARE(f.tones.last(), int(OperationFeedbackTone::Warning));
        QVERIFY(f.session.service.countOf("GET", queuePath) > reads);
    }

    // A lost refusal whose reading fails holds the payment: it shows
    // "Résultat à vérifier", offers only "Vérifier le résultat", sends
    // nothing more; once read, the same refusal goes under the same key, and
    // the service's refusal of it ends that key.
    void lostRefusalHoldsThePaymentUntilRead()
    {
        SettlementFixture f;
        QVERIFY(f.ok);
        f.dropped = QStringLiteral("reject");
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        const QJsonArray queue{payment("p-claim", "pending", {{"can_claim", true}, {"can_reject", true}})};
        // Set once the first list is on screen. From here the read after the lost answer fails
        // too, and the page has no way to learn the result.
        f.session.service.on("GET", queuePath, FakeResponse::json(503, {{"success", false}}));
        // False when the dialog did not open, the sign of a held payment. The note is the same
        // each time, so a repeat is the same refusal.
        const auto refuse = [&] {
            state->act(f.indexOf(*state, "p-claim"), "p-claim", "reject");
            if (!state->decision()->isOpen())
                return false;
            state->decision()->setNote(QStringLiteral("Abonnement résilié chez le fournisseur."));
            state->decision()->submit();
            return settled(*state);
        };
        const auto lastKey = [&] {
            return f.session.service.requestsTo("POST", "/v1/services/bills/payments/p-claim/reject").last().json()
                .value("idempotency_key").toString();
        };
        QVERIFY(refuse());
        QCOMPARE(f.posts("p-claim", "reject"), 1);
        const QString key = lastKey();
        QCOMPARE(f.notices.last(), QStringLiteral("Résultat non confirmé. Actualisez le dossier avant de recommencer."));
        // The failed read leaves its error text, but the old cards stay, so p-claim can still be
        // found and shown as held.
        QVERIFY(!state->errorText().isEmpty());
        const QVariantMap card = state->cards().at(f.indexOf(*state, "p-claim")).toMap();
        QCOMPARE(card.value("statusLabel").toString(), QStringLiteral("Résultat à vérifier"));
        QCOMPARE(card.value("verifyText").toString(), QStringLiteral("Vérifier le résultat"));
        // The last row read had can_claim and can_reject set; the hold overrides them.
        for (const char *flag : {"canClaim", "canPropose", "canReview", "canReject"})
            QVERIFY2(!card.value(QLatin1String(flag)).toBool(), flag);
        QVERIFY(!refuse());
        QCOMPARE(f.posts("p-claim", "reject"), 1);

        // Read again: the service's flags are offered, and the same refusal
        // goes under its first key.
        f.setQueue(queue);
        state->load();
        QVERIFY(settled(*state));
        QVERIFY(state->cards().first().toMap().value("canReject").toBool());
        QCOMPARE(state->cards().first().toMap().value("statusLabel").toString(), BillSettlementScreenState::statusLabel("pending"));
        f.dropped.clear();
        f.refusal = QStringLiteral("Ce paiement a déjà été refusé.");
        QVERIFY(refuse());
        QCOMPARE(f.posts("p-claim", "reject"), 2);
        // The key of the lost request is used again: if the service did carry out the first
        // refusal, it can recognise this one as its repeat and not as a second.
        QCOMPARE(lastKey(), key);
        QCOMPARE(f.notices.last(), QStringLiteral("Ce paiement a déjà été refusé."));
        QCOMPARE(f.tones.last(), int(OperationFeedbackTone::Error));
        QVERIFY(!state->cards().first().toMap().value("unsettled").toBool());
        // Settled by the service: a new refusal is a new intent.
        QVERIFY(refuse());
        // A third request with a new key, though payment and note are unchanged: the key follows
        // the intent, not the content.
        QCOMPARE(f.posts("p-claim", "reject"), 3);
        QVERIFY(lastKey() != key);
    }

    // A session change while the dialog is open: the dialog cannot submit
    // and nothing is sent.
    void sessionChangeWhileTheDialogIsOpenSendsNothing()
    {
        SettlementFixture f;
        QVERIFY(f.ok);
        auto state = f.page();
        QVERIFY(f.loaded(*state));
        state->act(f.indexOf(*state, "p-claim"), "p-claim", "claim");
        QVERIFY(state->decision()->isOpen());
        // The dialog was opened under a valid session and the lock comes after it, so the check
        // has to be made again at submit.
        f.session.auth->lock();
        QVERIFY(!state->decision()->sessionCurrent());
        state->decision()->submit();
        QVERIFY(state->decision()->isOpen());
        state->decision()->cancel();
        // Leaves time for a late request before the count of 0 is taken. The empty PIN log shows
        // that the stop comes before the PIN.
        QTest::qWait(20);
        QCOMPARE(f.posts("p-claim", "claim"), 0);
        QVERIFY(f.pinTitles.isEmpty());
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("userType");
        QTest::newRow("admin-light") << false << "admin";
        QTest::newRow("admin-dark") << true << "admin";
        QTest::newRow("individual-dark") << true << "individual";
    }
    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(QString, userType);
        SettlementFixture f(userType);
        QVERIFY(f.ok);
        WalletApp app(nullptr, &f.session.client);
        // The page builds its own state from the app, so the session goes in through the auth slot
        // before the QML is loaded.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Bills/BillSettlementScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // This state was made by the page, not by f.page(): the fixture's PIN callback and its
        // notice log are not connected to it.
        auto *state = page->property("screenState").value<BillSettlementScreenState *>();
        QVERIFY(state);
        const bool allowed = userType == u"admin";
        if (allowed)
            QVERIFY(f.loaded(*state));
        QVERIFY(harness.render(520, allowed ? 2400 : 700));
        QML_VERIFY_NO_WARNINGS(harness);
        if (allowed) {
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bill-settlement-card-0")));
            // The claim dialog over the page.
            state->act(SettlementFixture::indexOf(*state, "p-propose"), "p-propose", "propose");
            // The dialog is the proposal for p-propose. It is rendered in a lower window, then
            // cancelled so that the last screenshot shows the page alone.
            QVERIFY(harness.render(520, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("bill-settlement-dialog-") + QString::fromUtf8(QTest::currentDataTag())).isEmpty());
            state->decision()->cancel();
            QVERIFY(settled(*state));
            QVERIFY(harness.render(520, 2400));
        } else {
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bill-settlement-reserved"))->isVisible());
        }
        // The data tag goes into the name, so the pictures of the three rows do not overwrite each
        // other.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bill-settlement-") + QString::fromUtf8(QTest::currentDataTag())).isEmpty());
    }
};

// Q_OBJECT stands in a .cpp here, so the generated .moc has to be included after the class for it
// to link.
QTEST_MAIN(TestBillSettlement)
#include "tst_bill_settlement.moc"
