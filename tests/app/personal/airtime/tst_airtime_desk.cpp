// The airtime desk of a cash point over the fake wallet service: what it
// offers for an order, the delivery declared with its proof and then paid
// under one PIN, the checks that stop a submission, the delivered copy that
// never falls back, availabilities, and root's review mode.

#include "airtime_fixture.h"

#include "personal/airtime/airtime_cabine_screen_state.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>

using namespace AirtimeFixture;

namespace {

// The recorded path holds no query string, so these compare exactly with request.path in posts()
// even though the lists are read with limit and offset.
const QByteArray ordersPath = "/v1/cabine/airtime/" + cabine.toUtf8() + "/orders";
const QByteArray offersPath = "/v1/cabine/airtime/" + cabine.toUtf8() + "/offers";
const QByteArray actionPath = "/v1/services/airtime/orders/" + order.toUtf8() + "/actions";
const QByteArray evidencePath = "/v1/funding-evidence";
// Twelve bytes: the eight of the PNG signature, then four characters '0'. It is not a decodable
// picture; the tests only need a file that can be attached and uploaded.
const QByteArray png("\x89PNG\r\n\x1a\n0000", 12);

// Builds the order both as a row of the list and as the service's answer to an action, so the two
// share their order and cabine ids and differ only by what the test passes. The revision goes out
// as a JSON number, the amount as a string with four decimals.
QJsonObject deskOrder(const QString &status, int revision, const QJsonArray &actions,
                      const QString &delivery = QStringLiteral("none"), const QString &payout = QStringLiteral("none"))
{
    return {{"order_id", order},         {"cabine_id", cabine},     {"fulfillment_model", "cabine"},
            {"status", status},          {"revision", revision},    {"allowed_actions", actions},
            {"delivery_status", delivery}, {"payout_status", payout}, {"phone_number", "+243810000001"},
            {"amount", "2.5000"},        {"currency", "USD"},       {"cabine_name", "Cabine Matonge"}};
}

// Wraps the rows of a list read under the key the endpoint uses. has_more is false, so one page is
// the whole list and no second offset is asked for.
QJsonObject page(const char *key, const QJsonArray &rows)
{
    return {{"success", true}, {"has_more", false}, {key, rows}};
}

// The envelope of an action's answer: the object sits under "data", whereas page() puts its rows
// at the top level.
QJsonObject answer(const QJsonObject &data) { return {{"success", true}, {"data", data}}; }

struct Desk {
    PaymentsFixture fixture;
    std::unique_ptr<AirtimeCabineScreenState> state;
    // What the decision dialog answers: the reference, the note, a proof and
    // the attestation, then "Continuer".
    QString reference = QStringLiteral("VOD-2026-0042");
    // Long enough for the minimum of ten characters; checksThatStopTheSubmission compares the
    // state's note with it to tell whether the typed decision was kept.
    QString note = QStringLiteral("Livré au comptoir ce matin.");
    bool withProof = true;
    bool attest = true;
    bool submit = true;
    // Counts the decision dialogs answered. The slot answers the first one only, so a second
    // dialog opened in the same Desk would stay open.
    int decisions = 0;

    // Registers the lists before the state exists, since the first load starts without the test
    // asking for it, and returns once that load is over. A test may then replace an answer to
    // change what the next read finds.
    explicit Desk(const QJsonObject &orderRow, bool review = false)
    {
        FakeWalletService &s = fixture.service();
        s.on("GET", "/v1/cabine/airtime/cabines",
             FakeResponse::json(page("cabines", {QJsonObject{{"cabine_id", cabine}, {"cabine_name", "Cabine Matonge"}}})));
        // A single offer, at index 0, with availability revision 3. That number differs from the
        // order revision 1 used in the availability test, so sending the wrong one would show.
        QJsonObject offers = page("offers",
                                  {QJsonObject{{"offer_id", bundle}, {"offer_name", "Forfait Vodacom 1 Go"},
                                               {"product_type", "internet_bundle"}, {"price_amount", "2.5000"},
                                               {"currency", "USD"}, {"is_available", true}, {"is_active", true},
                                               {"availability_revision", 3}}});
        // What the cash point may do travels beside the rows, not in them; set_availability is the
        // action availabilityCarriesItsRevision relies on.
        offers.insert("cabine", QJsonObject{{"is_authorized", true}, {"allowed_actions", QJsonArray{"set_availability"}}});
        s.on("GET", offersPath, FakeResponse::json(offers));
        s.on("GET", ordersPath, FakeResponse::json(page("orders", {orderRow})));
        state = std::make_unique<AirtimeCabineScreenState>(fixture.holders(), fixture.pinAsk());
        // Set before the event loop runs again, so that work deferred to it already sees the
        // chosen mode.
        state->setReview(review);
        // The changed signal can come several times while one decision is open, the setters below
        // possibly causing some of them, so the guard lets a single answer through.
        QObject::connect(state.get(), &AirtimeCabineScreenState::changed, state.get(), [this] {
            if (!state->decisionOpen() || decisions > 0)
                return;
            // Counted before the timer is armed: another changed signal arriving before the timer
            // fires then finds decisions at 1 and does not schedule a second answer.
            ++decisions;
            // Answers from the event loop, once the code that emitted the signal has returned,
            // rather than re-entering the state in the middle of its own change. With the state as
            // context, the timer is dropped if the state is destroyed first.
            QTimer::singleShot(0, state.get(), [this] {
                state->setDecisionReference(reference);
                state->setDecisionNote(note);
                // A file is given only when this decision asks for a proof, so the same slot can
                // serve decisions that need none.
                if (withProof && state->decisionProof())
                    state->setDecisionFile(FundingProofFile(QStringLiteral("preuve.png"), png));
                state->setDecisionAttested(attest);
                // Submitting comes last because the checks read the reference, note, file and
                // attestation set just above.
                if (submit)
                    state->submitDecision();
            });
        });
        // One turn of the event loop lets a deferred load begin; without it loading() could still
        // be false and the wait below would end before anything was read.
        QTest::qWait(0);
        QTRY_VERIFY(!state->loading());
    }

    // Returns the matching requests in the order they were recorded, which lets a test read the
    // delivery at 0 and the payment at 1.
    QList<RecordedRequest> posts(const QByteArray &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fixture.session.service.requests())
            if (request.method == "POST" && request.path == path)
                found.append(request);
        return found;
    }

    // Labels of the first order, in the order the state offers them. With no order listed,
    // value(0) is an invalid variant that converts to an empty map, so the result is an empty list
    // and not an out-of-range access.
    QStringList labels() const
    {
        QStringList list;
        for (const QVariant &action : state->orders().value(0).toMap().value("actions").toList())
            list.append(action.toMap().value("label").toString());
        return list;
    }
};

} // namespace

// Each test builds its own Desk, so no answer, recorded request or PIN count passes from one to
// the next. Qt Test runs a slot once for each row added by the function of the same name ending in
// _data.
class TestAirtimeDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theOnlyCashPointIsChosenAndReadInPages()
    {
        // The service allows three actions here and only "claim" belongs to the cash point, hence
        // the single label expected below.
        Desk desk(deskOrder("pending", 1, {"claim", "cancel", "reauthorize"}));
        QCOMPARE(desk.state->selectedCabineId(), cabine);
        QCOMPARE(desk.state->offers().size(), 1);
        QCOMPARE(desk.state->orders().size(), 1);
        // The buyer's actions never reach the desk.
        QCOMPARE(desk.labels(), QStringList{"Prendre en charge"});
        for (const RecordedRequest &request : desk.fixture.service().requests()) {
            // The paging rule is checked on the cabine reads alone; the other requests recorded
            // during loading are passed over.
            if (request.method != "GET" || !request.path.startsWith("/v1/cabine/"))
                continue;
            QCOMPARE(request.query().queryItemValue("limit"), QStringLiteral("50"));
            QCOMPARE(request.query().queryItemValue("offset"), QStringLiteral("0"));
        }
    }

    void actionsOffered_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QStringList>("labels");
        // The service would still allow cancel and mark_uncertain, but once the airtime is
        // delivered the desk keeps only the payment.
        QTest::newRow("delivered offers only the payment")
            << deskOrder("delivered_pending_settlement", 3, {"settle", "cancel", "mark_uncertain"}, "delivered")
            << QStringList{"Encaisser sans nouvelle livraison"};
        QTest::newRow("in hand") << deskOrder("processing", 2, {"confirm_delivery", "confirm_failure", "mark_uncertain"})
                                 << QStringList{"Confirmer la livraison et encaisser", "Attester la non-livraison",
                                                "Signaler un résultat incertain"};
        // The row is listed by the service with an allowed claim; its fulfilment model "agent" is
        // what makes the desk leave it out.
        QJsonObject earlier = deskOrder("pending", 1, {"claim"});
        earlier.insert("fulfillment_model", "agent");
        QTest::newRow("another fulfilment is not the desk's") << earlier << QStringList{};
    }
    void actionsOffered()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QStringList, labels);
        Desk desk(row);
        // An empty label list would also come from a listed order without actions, so this case
        // checks the number of orders instead: the row must not be listed at all.
        if (labels.isEmpty()) {
            QCOMPARE(desk.state->orders().size(), 0);
            return;
        }
        QCOMPARE(desk.labels(), labels);
    }

    // Follows one decision through two submissions: the proof is uploaded and gives ev-77, the
    // delivery is sent at revision 2, the service answers revision 3 awaiting settlement, and the
    // payment is sent at revision 3.
    void deliveryThenPaymentUnderOnePin()
    {
        Desk desk(deskOrder("processing", 2, {"confirm_delivery", "confirm_failure", "mark_uncertain"}));
        desk.fixture.service().on("POST", evidencePath,
                                  FakeResponse::json({{"success", true}, {"evidence_id", "ev-77"}}));
        // The queued answer serves the first submission and the standing one below serves the
        // next. Both go to the same path, so a single standing answer could not show the two
        // states.
        desk.fixture.service().enqueue(
            "POST", actionPath,
            FakeResponse::json(answer(deskOrder("delivered_pending_settlement", 3, {"settle"}, "delivered"))));
        desk.fixture.service().on("POST", actionPath,
                                  FakeResponse::json(answer(deskOrder("delivered", 4, {}, "delivered", "completed"))));
        runTask(desk.state->orderActionTask(0, QStringLiteral("confirm_delivery")));
        QCOMPARE(desk.state->failure(), QString());
        // One prompt covers both submissions; the comparison of transaction_pin further down shows
        // that the same PIN is sent again.
        QCOMPARE(desk.fixture.pin.asked, 1);
        QCOMPARE(desk.fixture.pin.title, QStringLiteral("PIN de traitement de la commande"));
        QCOMPARE(desk.posts(evidencePath).size(), 1);
        // Only the start is compared, because a multipart content type goes on with a boundary.
        QVERIFY(desk.posts(evidencePath).first().header("content-type").startsWith("multipart/form-data"));
        const QList<RecordedRequest> sent = desk.posts(actionPath);
        QCOMPARE(sent.size(), 2);
        const QJsonObject delivery = sent.at(0).json();
        QCOMPARE(delivery.value("action").toString(), QStringLiteral("confirm_delivery"));
        QCOMPARE(delivery.value("expected_revision").toInt(), 2);
        QCOMPARE(delivery.value("evidence_id").toString(), QStringLiteral("ev-77"));
        QCOMPARE(delivery.value("external_reference").toString(), QStringLiteral("VOD-2026-0042"));
        QCOMPARE(delivery.value("note").toString(), QStringLiteral("Livré au comptoir ce matin."));
        QCOMPARE(delivery.value("confirm_delivered").toBool(), true);
        const QJsonObject settle = sent.at(1).json();
        QCOMPARE(settle.value("action").toString(), QStringLiteral("settle"));
        // The payment carries the revision returned by the delivery, not the 2 that was listed.
        QCOMPARE(settle.value("expected_revision").toInt(), 3);
        QCOMPARE(settle.value("transaction_pin").toString(), delivery.value("transaction_pin").toString());
        // The delivery and the payment are two operations, so each needs its own key; with a
        // shared one the second could be taken for a repeat of the first.
        QVERIFY(settle.value("idempotency_key").toString() != delivery.value("idempotency_key").toString());
        // Told once with its receipt; the decision typed is gone.
        QCOMPARE(desk.state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(desk.state->outcome()->hasReceipt());
        QCOMPARE(desk.state->decisionNote(), QString());
        QVERIFY(!desk.state->busy());
    }

    // The first answer already says delivered and payout completed, so there is nothing left to
    // settle and the second submission of the usual path must not be sent.
    void alreadyPaidStopsAfterOneSubmission()
    {
        Desk desk(deskOrder("processing", 2, {"confirm_delivery"}));
        desk.fixture.service().on("POST", evidencePath, FakeResponse::json({{"success", true}, {"evidence_id", "ev-1"}}));
        desk.fixture.service().on("POST", actionPath,
                                  FakeResponse::json(answer(deskOrder("delivered", 3, {}, "delivered", "completed"))));
        runTask(desk.state->orderActionTask(0, QStringLiteral("confirm_delivery")));
        QCOMPARE(desk.posts(actionPath).size(), 1);
        QCOMPARE(desk.state->failure(), QString());
    }

    void checksThatStopTheSubmission_data()
    {
        QTest::addColumn<QJsonObject>("evidence");
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<int>("submissions");
        // A proof not kept: nothing decided, refused; an answer that does
        // not prove the delivery: never refused, to verify (the decision
        // kept for another try) or, still processing, held.
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("kept");
        // The upload succeeds but names no evidence, so the decision stops before the order is
        // touched: 0 submissions. The empty result means that no answer is registered for the
        // action.
        QTest::newRow("no evidence id") << QJsonObject{{"success", true}} << QJsonObject{} << 0 << true << true;
        // The revision moves from 2 to 3, yet the status is still processing, so the move alone
        // does not prove a delivery.
        QTest::newRow("result still processing")
            << QJsonObject{{"success", true}, {"evidence_id", "ev-2"}}
            << answer(deskOrder("processing", 3, {"confirm_delivery"})) << 1 << false << false;
        // The opposite case: the status says delivered, but the revision is still the 2 that was
        // submitted, so the answer does not show that this submission changed the order.
        QTest::newRow("revision not moved")
            << QJsonObject{{"success", true}, {"evidence_id", "ev-2"}}
            << answer(deskOrder("delivered_pending_settlement", 2, {"settle"}, "delivered")) << 1 << false << true;
    }
    void checksThatStopTheSubmission()
    {
        QFETCH(QJsonObject, evidence);
        QFETCH(QJsonObject, result);
        QFETCH(int, submissions);
        QFETCH(bool, refused);
        QFETCH(bool, kept);
        Desk desk(deskOrder("processing", 2, {"confirm_delivery"}));
        desk.fixture.service().on("POST", evidencePath, FakeResponse::json(evidence));
        if (!result.isEmpty())
            desk.fixture.service().on("POST", actionPath, FakeResponse::json(result));
        runTask(desk.state->orderActionTask(0, QStringLiteral("confirm_delivery")));
        QCOMPARE(desk.posts(actionPath).size(), submissions);
        // Told once, by the step's outcome; the desk's own reasons stay
        // internal.
        QVERIFY(desk.state->outcome()->shown());
        QCOMPARE(desk.state->outcome()->refused(), refused);
        // These words belong to an internal reason of the desk, which must not reach the text
        // shown to the person.
        QVERIFY(!desk.state->outcome()->text().contains(QStringLiteral("livraison doit")));
        QCOMPARE(desk.state->failure(), QString());
        // A kept decision leaves the typed note in place for another try; otherwise the note is
        // emptied, as after a success.
        QCOMPARE(desk.state->decisionNote(), kept ? desk.note : QString());
        QVERIFY(!desk.state->busy());
    }

    // An order acted on elsewhere since it was listed (its revision moved,
    // or no longer open to the decision): refused before any review or PIN,
    // and the list shows it as it is now.
    void anOrderActedOnElsewhereIsRefusedBeforeThePin_data()
    {
        QTest::addColumn<QJsonObject>("now");
        QTest::newRow("revision moved") << deskOrder("processing", 3, {"confirm_failure"});
        QTest::newRow("reported uncertain") << deskOrder("uncertain", 3, {});
    }
    void anOrderActedOnElsewhereIsRefusedBeforeThePin()
    {
        QFETCH(QJsonObject, now);
        Desk desk(deskOrder("processing", 2, {"confirm_failure"}));
        // Replaces the list after the desk has loaded: the screen still holds revision 2 while the
        // next read returns the row under test.
        desk.fixture.service().on("GET", ordersPath, FakeResponse::json(page("orders", {now})));
        runTask(desk.state->orderActionTask(0, QStringLiteral("confirm_failure")));
        QCOMPARE(desk.fixture.pin.asked, 0);
        QCOMPARE(desk.posts(actionPath).size(), 0);
        QCOMPARE(desk.posts(evidencePath).size(), 0);
        QVERIFY(desk.state->outcome()->refused());
        QCOMPARE(desk.state->outcome()->text(),
                 QStringLiteral("Cette commande a changé depuis son affichage. Vérifiez-la dans la liste actualisée."));
        // The changed order stays in the list at index 0, so the person can check it as the
        // message asks.
        QCOMPARE(desk.state->orders().value(0).toMap().value("index").toInt(), 0);
        // Read from the refreshed list: the row still processing at revision 3 offers the decision
        // again, the uncertain one no longer does.
        QCOMPARE(desk.labels().contains(QStringLiteral("Attester la non-livraison")), now.value("status") == "processing");
        QVERIFY(!desk.state->busy());
    }

    void decisionRefusals_data()
    {
        QTest::addColumn<bool>("proof");
        QTest::addColumn<bool>("attest");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("noteError");
        const QString missing =
            QStringLiteral("Joignez un justificatif réel et cochez l’attestation correspondant au résultat.");
        QTest::newRow("attested without a proof") << false << true << "Livré au comptoir." << missing << "";
        QTest::newRow("proof without attestation") << true << false << "Livré au comptoir." << missing << "";
        // Twelve characters as typed, nine once the surrounding spaces are removed, so the length
        // is measured on the trimmed note. The general error stays empty because the proof and the
        // attestation are both given.
        QTest::newRow("note of nine characters") << true << true << "  123456789 " << ""
                                                 << "Précisez au moins 10 caractères.";
    }
    void decisionRefusals()
    {
        QFETCH(bool, proof);
        QFETCH(bool, attest);
        QFETCH(QString, note);
        QFETCH(QString, error);
        QFETCH(QString, noteError);
        Desk desk(deskOrder("processing", 2, {"confirm_failure"}));
        desk.withProof = proof;
        desk.attest = attest;
        desk.note = note;
        // Started without waiting for its end: a refused submission leaves the dialog open, so the
        // operation finishes only after cancelDecision below.
        desk.state->orderAction(0, QStringLiteral("confirm_failure"));
        QTRY_VERIFY(desk.decisions == 1);
        // The counter rises before the deferred answer runs, so this pause gives the slot time to
        // fill in and submit the decision before the errors are read.
        QTest::qWait(20);
        QVERIFY(desk.state->decisionOpen());
        QCOMPARE(desk.state->decisionError(), error);
        QCOMPARE(desk.state->decisionNoteError(), noteError);
        // Closing the dialog is what lets the waiting operation end and the busy flag fall.
        desk.state->cancelDecision();
        QTRY_VERIFY(!desk.state->busy());
        QCOMPARE(desk.fixture.pin.asked, 0);
        QCOMPARE(desk.posts(actionPath).size(), 0);
    }

    void revisionThatIsNotAnIntegerDoesNothing()
    {
        QJsonObject row = deskOrder("pending", 1, {"claim"});
        // The string "1" in place of the number 1: the revision is not converted, and without a
        // usable one the action ends without opening a decision.
        row.insert("revision", "1");
        Desk desk(row);
        runTask(desk.state->orderActionTask(0, QStringLiteral("claim")));
        QCOMPARE(desk.decisions, 0);
        QVERIFY(!desk.state->busy());
    }

    // Two stale reads against a held copy delivered at revision 5. Revision 6 is newer but back to
    // processing; revision 4 is delivered but older. Neither may replace the copy, so the payment
    // stays on offer both times.
    void deliveredCopyNeverFallsBack()
    {
        Desk desk(deskOrder("delivered_pending_settlement", 5, {"settle"}, "delivered"));
        desk.fixture.service().on("GET", ordersPath,
                                  FakeResponse::json(page("orders", {deskOrder("processing", 6, {"confirm_delivery"})})));
        runTask(desk.state->reloadTask());
        QCOMPARE(desk.labels(), QStringList{"Encaisser sans nouvelle livraison"});
        desk.fixture.service().on("GET", ordersPath,
                                  FakeResponse::json(page("orders", {deskOrder("delivered", 4, {}, "delivered")})));
        runTask(desk.state->reloadTask());
        QCOMPARE(desk.labels(), QStringList{"Encaisser sans nouvelle livraison"});
    }

    void availabilityCarriesItsRevision()
    {
        Desk desk(deskOrder("pending", 1, {"claim"}));
        // Availability is changed on the cash point itself, so this action path differs from
        // actionPath, which names an order.
        const QByteArray path = "/v1/cabine/airtime/" + cabine.toUtf8() + "/actions";
        desk.fixture.service().on("POST", path, FakeResponse::json(answer({{"offer_id", bundle}, {"is_available", false}})));
        // This confirmation is a plain dialog, which the slot of Desk does not answer. It is
        // accepted from the event loop, as the decisions are.
        QObject::connect(desk.state.get(), &AirtimeCabineScreenState::changed, desk.state.get(), [&] {
            if (desk.state->dialogOpen())
                QTimer::singleShot(0, desk.state.get(), [&] { desk.state->answerDialog(true); });
        });
        runTask(desk.state->availabilityTask(0, false));
        const QList<RecordedRequest> sent = desk.posts(path);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("action").toString(), QStringLiteral("set_availability"));
        QCOMPARE(body.value("is_available").toBool(), false);
        // The 3 is the availability_revision of the offer loaded by Desk; the order in the same
        // desk is at revision 1.
        QCOMPARE(body.value("expected_revision").toInt(), 3);
        QCOMPARE(body.value("offer_id").toString(), bundle);
        QCOMPARE(desk.fixture.pin.title, QStringLiteral("PIN de disponibilité"));
    }

    // The cash point, its offers and its order are all registered, but asking for review mode in
    // this session is not enough: the mode stays off and nothing is listed.
    void reviewModeIsRootOnly()
    {
        Desk desk(deskOrder("pending", 1, {"claim"}), true);
        QVERIFY(desk.state->cabines().isEmpty());
        QVERIFY(desk.state->orders().isEmpty());
        QVERIFY(!desk.state->reviewMode());
    }
};

// Runs on a QCoreApplication, with no display needed. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAirtimeDesk)
#include "tst_airtime_desk.moc"
