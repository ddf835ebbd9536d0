// The operators' queue over the fake wallet service, for airtime orders and
// Mobile Money requests: what a decision sends (its proof uploaded first,
// then its body once under a key), a proof uploaded for a decision whose
// outcome is open reused instead of sent again, the inputs and rows refused
// before anything leaves, and a service not in the manual mode.

#include "../../personal/payments/payments_fixture.h"

#include "operators/manualfulfillment/admin_mobile_money_screen_state.h"
#include "operators/manualfulfillment/manual_fulfillment_admin_screen_state.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/operation_feedback_notice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

namespace {

// The same id is spelled out inside actionsPath just below, so the two have to change together;
// otherwise the stubbed route and the POST counts would look at another order. It also has to keep
// the shape of a UUID, because ignoredRows shows that a row with any other id does nothing.
const QString orderId = QStringLiteral("3eaf5c71-4d60-4f81-8c93-adbecf304152");
const QByteArray actionsPath = "/v1/services/airtime/orders/3eaf5c71-4d60-4f81-8c93-adbecf304152/actions";

// Both enabled flags stay true whatever the mode, so a test that passes another mode proves that
// the mode alone closes the queue.
QJsonObject capabilities(const char *mode)
{
    return {{"success", true}, {"enabled", true}, {"availability", QJsonObject{{"enabled", true}, {"mode", mode}}}};
}

// One page holding a single order, with the fields at the top level of the answer. The revision
// given here is what a decision must send back as expected_revision, and a processor other than
// the signed-in user-1 makes the row inert. The amount 2000.0000 with a fee of 0.0000 is what
// moneyDecisions reads back on its receipt as 2 000,00 CDF.
QJsonObject airtimeQueue(const QString &id, int revision, const char *status, const char *processor, QJsonArray allowed)
{
    return {{"success", true},
            {"has_more", false},
            {"orders", QJsonArray{QJsonObject{{"order_id", id}, {"revision", revision}, {"status", status},
                                              {"processor_user_id", processor}, {"provider_label", "Vodacom · Crédit Vodacom"},
                                              {"phone_number", "+243810000001"}, {"amount", "2000.0000"},
                                              {"fee_amount", "0.0000"}, {"currency", "CDF"}, {"allowed_actions", allowed}}}}};
}

// Stands in for the PIN prompt. As this is a coroutine, title is taken by value so that its frame
// owns a copy, while asked is a bare pointer that must outlive the task. The second callback is
// accepted to match the expected signature and is not called.
QCoro::Task<std::optional<QString>> givePin(int *asked, QString title, std::function<bool()>)
{
    // Counted before the title is looked at, so a prompt under an unexpected title still shows in
    // the pin count even though it is answered like a dismissal.
    ++*asked;
    // Every manual step asks the responsible operator's PIN.
    if (title != u"PIN du responsable")
        co_return std::nullopt;
    std::optional<QString> pin = QStringLiteral("9173");
    co_return pin;
}

// Member order matters: members are destroyed in reverse, so state goes first, while the client,
// auth and intents it points to in fixture still exist. The PIN callback holds the address of
// pins, so a Queue has to stay where it was built.
struct Queue {
    PaymentsFixture fixture;
    int pins = 0;
    std::unique_ptr<ManualFulfillmentAdminScreenState> state;

    // Stubs both routes before the state exists, then runs the first load to its end, so a test
    // can read rows() or errorText() as soon as the object is built. A test that wants later
    // readings to fail must replace the queue stub after construction.
    explicit Queue(const QJsonObject &page, const char *mode = "manual")
    {
        fixture.service().on("GET", "/v1/services/airtime/capabilities", FakeResponse::json(capabilities(mode)));
        fixture.service().on("GET", "/v1/services/airtime/queue", FakeResponse::json(page));
        // The callback captures this plain pointer by value instead of the whole struct. The
        // lambda is not a coroutine itself: it hands its arguments to givePin, whose frame keeps
        // its own copies.
        int *asked = &pins;
        state = std::make_unique<ManualFulfillmentAdminScreenState>(
            &fixture.session.client, fixture.session.auth.get(), fixture.intents.get(),
            [asked](QString title, std::function<bool()> current) { return givePin(asked, title, current); });
        // Must come before the load, since the kind decides which routes are read.
        // MobileMoneyQueue makes no such call and still reads the Mobile Money routes, which shows
        // that Mobile Money is the kind a new state starts with.
        state->setServiceKind(QStringLiteral("airtime"));
        runTask(state->loadPage(false));
    }

    // The count runs over the whole life of the fixture and is not reset between decisions, so an
    // unchanged count after a second attempt means that attempt sent nothing.
    int posts(const QByteArray &path) const { return fixture.session.service.countOf("POST", path); }
};

const QString mmRequestId = QStringLiteral("6d3a0000-0002-4a00-8000-000000000002");
// Repeats mmRequestId literally, with the action as the last path segment. Mobile Money has one
// route per action, whereas airtime posts each action to a single route and names it in the body.
const QByteArray mmApprovePath = "/v1/admin/mobile-money/6d3a0000-0002-4a00-8000-000000000002/approve";

// The Mobile Money counterpart of airtimeQueue: the page sits under data, and the holder is
// claimed_by_user_id instead of processor_user_id. Revision 3 is checked later as
// expected_revision, and 10.0000 plus the fee of 0.5000 gives the 10,50 USD on the receipt of a
// refused withdrawal.
QJsonObject mobileMoneyQueue(const char *status, QJsonArray allowed, const char *type = "deposit")
{
    return {{"success", true},
            {"data", QJsonObject{{"has_more", false},
                                 {"requests", QJsonArray{QJsonObject{
                                                  {"request_id", mmRequestId}, {"revision", 3}, {"workflow_version", 2},
                                                  {"operation_type", type}, {"status", status},
                                                  {"claimed_by_user_id", "user-1"}, {"provider_label", "Orange Money"},
                                                  {"contact_phone", "+243810000001"}, {"amount", "10.0000"},
                                                  {"fee_amount", "0.5000"}, {"currency", "USD"},
                                                  {"allowed_actions", allowed}}}}}}};
}

// The Mobile Money queue of user-1, who holds the request being processed.
struct MobileMoneyQueue {
    // Declared before state for the same reason as in Queue: the state holds raw pointers into it
    // and has to be destroyed first.
    PaymentsFixture fixture;
    int pins = 0;
    std::unique_ptr<ManualFulfillmentAdminScreenState> state;

    explicit MobileMoneyQueue(const char *type = "deposit")
    {
        // The mode comes from the instructions route here, nested under data and availability, and
        // not from a capabilities route as for airtime. Without this stub saying manual, the queue
        // below would not be read.
        fixture.service().on("GET", "/v1/mobile-money/instructions",
                             FakeResponse::json({{"success", true},
                                                 {"data", QJsonObject{{"availability", QJsonObject{{"enabled", true}, {"mode", "manual"}}}}}}));
        // The three actions offered are the ones the tests run or open in the dialog; an action
        // left out of this list would be ignored before the PIN, as ignoredRows shows for airtime.
        fixture.service().on("GET", "/v1/admin/mobile-money",
                             FakeResponse::json(mobileMoneyQueue("processing", {"reject", "approve", "verification"}, type)));
        int *asked = &pins;
        state = std::make_unique<ManualFulfillmentAdminScreenState>(
            &fixture.session.client, fixture.session.auth.get(), fixture.intents.get(),
            [asked](QString title, std::function<bool()> current) { return givePin(asked, title, current); });
        runTask(state->loadPage(false));
    }

    int posts(const QByteArray &path) const { return fixture.session.service.countOf("POST", path); }
};

// The length is explicit: the eight signature bytes of a PNG file plus the five letters of the
// last word make 13. Changing the text means changing the number, or the array is cut short or
// reads past the literal. No image data follows the signature.
FundingProofFile pngProof()
{
    return FundingProofFile(QStringLiteral("recu.png"), QByteArray("\x89PNG\r\n\x1a\nproof", 13));
}

} // namespace

// Each test builds its own fixture, so request counts, PIN counts and stubs do not leak from one
// to the next, and the rows of a _data function each start from a fresh state.
class TestManualQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the writable QStandardPaths locations to test directories before the first fixture is
    // built, so nothing stored through them lands in the real user's data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The delivery's proof is uploaded, then the decision sent with it; its
    // answer lost, the same decision again uploads nothing and sends nothing.
    void deliveryProofUploadedOnce()
    {
        // Revision 4 and user-1 matter below: the first must come back as expected_revision, the
        // second makes this operator the holder, without which the decision would not run.
        Queue queue(airtimeQueue(orderId, 4, "processing", "user-1", {"confirm_delivery", "confirm_failure", "mark_uncertain"}));
        QCOMPARE(queue.state->rows().size(), 1);
        QCOMPARE(queue.state->title(), QStringLiteral("Crédit téléphonique · traitement manuel"));
        queue.fixture.service().on("POST", "/v1/funding-evidence",
                                   FakeResponse::json({{"success", true}, {"evidence_id", "ev-1"}}));
        // Only the decision's answer is lost; the upload above succeeds. That leaves an evidence
        // id already obtained for a decision whose outcome is open, which is the state the second
        // attempt starts from.
        queue.fixture.service().on("POST", actionsPath, FakeResponse::dropped());
        queue.state->setProof(pngProof());
        queue.state->setAttested(true);
        const QString note = QStringLiteral("Crédit transféré au client.");
        // The reference is typed with a space on each side, and the body checked below must carry
        // it without them.
        runTask(queue.state->runDecision(orderId, QStringLiteral("confirm_delivery"), QStringLiteral(" VOD-2026-7781 "), note));
        QCOMPARE(queue.posts("/v1/funding-evidence"), 1);
        QCOMPARE(queue.posts(actionsPath), 1);
        // A delivery pays the order's reserved price: told once, by its money step.
        QCOMPARE(queue.state->outcome()->stepName(), MoneyStepNames::manualDecision);
        QCOMPARE(queue.state->outcome()->text(), ManualFulfillmentAdminScreenState::unconfirmedText);
        QVERIFY(queue.state->noticeText().isEmpty());
        // Keeps the last matching request; the count checked above makes it the only one. Had none
        // matched, the body would parse to an empty object and the comparisons below would fail.
        RecordedRequest sent;
        for (const RecordedRequest &r : queue.fixture.session.service.requests())
            if (r.method == "POST" && r.path == actionsPath)
                sent = r;
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(body.value("order_id").toString(), orderId);
        QCOMPARE(body.value("action").toString(), QStringLiteral("confirm_delivery"));
        QCOMPARE(body.value("expected_revision").toInt(), 4);
        QCOMPARE(body.value("external_reference").toString(), QStringLiteral("VOD-2026-7781"));
        QCOMPARE(body.value("evidence_id").toString(), QStringLiteral("ev-1"));
        QCOMPARE(body.value("note").toString(), note);
        // Comes from the attestation set before the decision, which a delivery needs before it may
        // leave.
        QCOMPARE(body.value("confirm_delivered").toBool(), true);

        // The operator tries the same decision again: the proof is reused and
        // the open decision is not sent a second time.
        QTRY_VERIFY(!queue.state->busy() && !queue.state->loading());
        // The same reference, this time without the surrounding spaces, still counts as the same
        // decision. If the trimming came after the comparison with the open decision, this would
        // look like a new one and be posted again.
        runTask(queue.state->runDecision(orderId, QStringLiteral("confirm_delivery"), QStringLiteral("VOD-2026-7781"), note));
        // Two prompts for one POST: the PIN is asked again here because the queue could be read,
        // and the open decision is recognised only afterwards. Compare
        // lostDecisionHoldsTheOrderUntilRead, where the held row stops the attempt before the PIN.
        QCOMPARE(queue.pins, 2);
        QCOMPARE(queue.posts("/v1/funding-evidence"), 1);
        QCOMPARE(queue.posts(actionsPath), 1);
        QVERIFY(!queue.state->outcome()->text().isEmpty());
    }

    // A decision whose answer was lost, and whose queue cannot be read
    // again, holds its order: the row offers only "Vérifier le résultat",
    // and no other decision leaves for it; once the queue was read, the
    // service's actions are offered again.
    void lostDecisionHoldsTheOrderUntilRead()
    {
        Queue queue(airtimeQueue(orderId, 4, "processing", "user-1", {"confirm_delivery", "confirm_failure", "mark_uncertain"}));
        QCOMPARE(queue.state->rows().size(), 1);
        queue.fixture.service().on("POST", actionsPath, FakeResponse::dropped());
        // Replaced only after the constructor has read the good page, so there is a row to hold.
        // From here each reading of the queue fails, until the stub is changed again further down.
        queue.fixture.service().on("GET", "/v1/services/airtime/queue", FakeResponse::json(503, {{"success", false}}));
        const QString note = QStringLiteral("Le client ne répond pas au numéro.");
        // This action needs only a note, with no reference, proof or attestation, so the
        // decision's POST is the one request that matters and no upload is stubbed.
        runTask(queue.state->runDecision(orderId, QStringLiteral("mark_uncertain"), QString(), note));
        QCOMPARE(queue.posts(actionsPath), 1);
        QTRY_VERIFY(!queue.state->busy() && !queue.state->loading());
        QVERIFY(!queue.state->errorText().isEmpty());
        // The failed reading must leave the earlier rows in place: first() on an empty list is not
        // allowed, and without the row the operator would have nothing to verify.
        const QVariantMap row = queue.state->rows().first().toMap();
        QCOMPARE(row.value("statusLabel").toString(), QStringLiteral("Résultat à vérifier"));
        QCOMPARE(row.value("verifyLabel").toString(), QStringLiteral("Vérifier le résultat"));
        QVERIFY(row.value("actions").toList().isEmpty());

        // Taken as a baseline because the lost decision already asked for a PIN. Neither of the
        // two attempts that follow, another decision and then the lost one again, may raise it.
        const int pins = queue.pins;
        runTask(queue.state->runDecision(orderId, QStringLiteral("confirm_failure"), QStringLiteral("VOD-2026-7781"),
                                         QStringLiteral("Numéro injoignable chez l’opérateur.")));
        runTask(queue.state->runDecision(orderId, QStringLiteral("mark_uncertain"), QString(), note));
        QCOMPARE(queue.posts(actionsPath), 1);
        QCOMPARE(queue.pins, pins);
        QCOMPARE(queue.state->rows().first().toMap().value("statusLabel").toString(), QStringLiteral("Résultat à vérifier"));

        // A readable page that has moved on: revision 5, an uncertain status and one allowed
        // action. The row must now show what this page says, so one action is expected instead of
        // the empty list of the held row.
        queue.fixture.service().on("GET", "/v1/services/airtime/queue",
                                   FakeResponse::json(airtimeQueue(orderId, 5, "uncertain", "user-1", {"confirm_failure"})));
        runTask(queue.state->loadPage(false));
        const QVariantMap read = queue.state->rows().first().toMap();
        QVERIFY(!read.value("unsettled").toBool());
        QCOMPARE(read.value("actions").toList().size(), 1);
    }

    // An approval read through the client's one reading: what the operator
    // reads, in which tone, and whether the request then waits for a reading.
    void mobileMoneyApproval_data()
    {
        QTest::addColumn<int>("answerStatus"); // 0: the answer is lost
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("host"); // a notice host listens to the intents
        // This answer carries its own message, which must be shown word for word. The next one
        // leaves the message out, so that the state has to fall back on its own wording.
        const QJsonObject approved{{"success", true},
                                   {"data", QJsonObject{{"request_id", mmRequestId}, {"status", "approved"}, {"revision", 4},
                                                        {"message", "Traitement confirmé par l’opérateur."}}}};
        QTest::newRow("applied") << 200 << approved << QStringLiteral("Traitement confirmé par l’opérateur.")
                                 << int(OperationFeedbackTone::Success) << false << false;
        const QJsonObject quiet{{"success", true}, {"data", QJsonObject{{"request_id", mmRequestId}, {"status", "approved"}}}};
        QTest::newRow("applied without a text") << 200 << quiet << QStringLiteral("Traitement manuel confirmé")
                                                << int(OperationFeedbackTone::Success) << false << false;
        // The answer is a success, yet the status says that nothing was credited so far: the tone
        // is pending and there is no receipt. The row is not held either, because the outcome is
        // known and does not need to be read again.
        const QJsonObject held{{"success", true},
                               {"data", QJsonObject{{"request_id", mmRequestId}, {"status", "pending_approval"},
                                                    {"requires_second_approval", true},
                                                    {"message", "Montant élevé : un second responsable doit valider ce crédit."}}}};
        QTest::newRow("held for a second approval") << 200 << held
                                                    << QStringLiteral("Montant élevé : un second responsable doit valider ce crédit.")
                                                    << int(OperationFeedbackTone::Pending) << false << false;
        // One body serves both the 422 and the 409 rows, so the HTTP status alone makes the
        // difference. With 422 the refusal is final and its text is shown; with 409 the outcome
        // stays open, the text is set aside and the row is held.
        const QJsonObject stale{{"success", false}, {"error", "La demande a changé depuis votre lecture."},
                                {"error_code", "revision_conflict"}};
        QTest::newRow("refused") << 422 << stale << QStringLiteral("La demande a changé depuis votre lecture.")
                                 << int(OperationFeedbackTone::Error) << false << false;
        // A conflict whose record cannot be read says nothing of what was done.
        QTest::newRow("conflict not read back") << 409 << stale << ManualFulfillmentAdminScreenState::unconfirmedText
                                                << int(OperationFeedbackTone::Warning) << true << false;
        // Same answer and same expectations as the row above. A listener on the intents must not
        // change what the page's own outcome tells.
        QTest::newRow("conflict not read back, a host told it") << 409 << stale << ManualFulfillmentAdminScreenState::unconfirmedText
                                                                << int(OperationFeedbackTone::Warning) << true << true;
        QTest::newRow("lost") << 0 << QJsonObject() << ManualFulfillmentAdminScreenState::unconfirmedText
                              << int(OperationFeedbackTone::Warning) << true << false;
    }
    void mobileMoneyApproval()
    {
        QFETCH(int, answerStatus);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, notice);
        QFETCH(int, tone);
        QFETCH(bool, held);
        QFETCH(bool, host);
        // Built with the defaults, so it is a deposit at revision 3, held by user-1 and already
        // loaded once when the new stubs are set below.
        MobileMoneyQueue queue;
        // Serves as the context object of the connection. Declared after queue, it is destroyed
        // first, which drops the connection before the provider goes away.
        QObject notices;
        // The slot does nothing on purpose: what counts is that the signal has a receiver at all.
        if (host)
            QObject::connect(queue.fixture.intents.get(), &FinancialIntentProvider::feedbackPublished, &notices,
                             [](const FinancialIntentFeedback &) {});
        QCOMPARE(queue.state->rows().size(), 1);
        // An answerStatus of 0 is not an HTTP status but the mark for a lost answer, in which case
        // the answer column is not used.
        queue.fixture.service().on("POST", mmApprovePath,
                                   answerStatus ? FakeResponse::json(answerStatus, answer) : FakeResponse::dropped());
        // The queue cannot be read again at once: a lost approval keeps its row held.
        queue.fixture.service().on("GET", "/v1/admin/mobile-money", FakeResponse::json(503, {{"success", false}}));
        // An approval is refused before the PIN without this attestation. No proof is set, since a
        // Mobile Money approval does not ask for one.
        queue.state->setAttested(true);
        runTask(queue.state->runDecision(mmRequestId, QStringLiteral("approve"), QStringLiteral(" OM-IN-20261217 "), QString()));
        QTRY_VERIFY(!queue.state->busy() && !queue.state->loading());
        QCOMPARE(queue.posts(mmApprovePath), 1);
        // Told once, by the approval's outcome: the page's notice says nothing besides.
        QCOMPARE(queue.state->outcome()->text(), notice);
        QCOMPARE(int(queue.state->outcome()->tone()), tone);
        QVERIFY(queue.state->noticeText().isEmpty());
        QVERIFY(!queue.state->outcome()->text().contains(u"en attente"));
        // A receipt goes with the success tone and with no other: an approval waiting for a second
        // one, a refusal and a lost answer must all leave the operator without a document claiming
        // that money moved.
        QCOMPARE(queue.state->outcome()->hasReceipt(), tone == int(OperationFeedbackTone::Success));
        const QVariantMap row = queue.state->rows().first().toMap();
        // The queue answers 503 in all the cases, so the failed reading alone does not hold a row.
        // It takes an unknown outcome as well: the 409 and the lost answer are held, the 422 is
        // not.
        QCOMPARE(row.value("unsettled").toBool(), held);
        if (held) {
            QCOMPARE(row.value("statusLabel").toString(), QStringLiteral("Résultat à vérifier"));
            QVERIFY(row.value("actions").toList().isEmpty());
        }
        RecordedRequest sent;
        for (const RecordedRequest &r : queue.fixture.session.service.requests())
            if (r.method == "POST" && r.path == mmApprovePath)
                sent = r;
        const QJsonObject sentBody = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(sentBody.value("external_reference").toString(), QStringLiteral("OM-IN-20261217"));
        QCOMPARE(sentBody.value("external_verified").toBool(), true);
        QCOMPARE(sentBody.value("verification_method").toString(), QStringLiteral("operator_statement"));
        // The revision of the row as it was loaded, not one from an answer, so the service can
        // refuse a decision taken on an outdated reading.
        QCOMPARE(sentBody.value("expected_revision").toInt(), 3);
    }

    // The decisions that give back or pay out what a request reserved take
    // the money step (told by its outcome, with a receipt of what moved);
    // those that move nothing are told by the page. Each under one PIN.
    void moneyDecisions_data()
    {
        // The type column is read only for Mobile Money, and the amount only where step is true,
        // which is why both are empty elsewhere. The step column decides whether the money step's
        // outcome or the page's notice must speak.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("step");
        QTest::addColumn<QString>("status"); // the row's, in the answer
        QTest::addColumn<QString>("amount"); // the receipt's
        // What goes back to the customer is the amount and its fee: 10.0000 + 0.5000 is shown as
        // 10,50 USD. The deposit on the next row is refused with the same action but had nothing
        // reserved, so it has no money step and no receipt.
        QTest::newRow("withdrawal refused") << "mobile_money" << "withdrawal" << "reject" << "" << true << "rejected" << "10,50 USD";
        QTest::newRow("deposit refused") << "mobile_money" << "deposit" << "reject" << "" << false << "rejected" << "";
        QTest::newRow("verification asked") << "mobile_money" << "withdrawal" << "verification" << "" << false
                                            << "verification_required" << "";
        // A failure gives the reserved price back and a delivery pays it out, so both show the
        // same 2 000,00 CDF, from 2000.0000 with no fee.
        QTest::newRow("not delivered") << "airtime" << "" << "confirm_failure" << "VOD-2026-7781" << true << "failed"
                                       << "2 000,00 CDF";
        QTest::newRow("delivered") << "airtime" << "" << "confirm_delivery" << "VOD-2026-7781" << true << "delivered"
                                   << "2 000,00 CDF";
    }
    void moneyDecisions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(QString, action);
        QFETCH(QString, reference);
        QFETCH(bool, step);
        QFETCH(QString, status);
        QFETCH(QString, amount);
        const bool airtime = kind == u"airtime";
        // Only one of the two is built per row. They are declared ahead of the raw pointers that
        // borrow from them, and they keep the fixture alive until the function ends, so the checks
        // below can be shared by both kinds.
        std::unique_ptr<Queue> orders;
        std::unique_ptr<MobileMoneyQueue> requests;
        PaymentsFixture *fixture = nullptr;
        ManualFulfillmentAdminScreenState *state = nullptr;
        int *pins = nullptr;
        QString id = mmRequestId;
        // The action is part of the path here, for example a last segment of reject; the airtime
        // branch replaces the whole path.
        QByteArray path = "/v1/admin/mobile-money/" + mmRequestId.toLatin1() + '/' + action.toLatin1();
        if (airtime) {
            orders = std::make_unique<Queue>(
                airtimeQueue(orderId, 4, "processing", "user-1", {"confirm_delivery", "confirm_failure", "mark_uncertain"}));
            fixture = &orders->fixture;
            state = orders->state.get();
            pins = &orders->pins;
            id = orderId;
            path = actionsPath;
            // Both airtime decisions in the table need a proof, and it is uploaded before the
            // decision goes out. Without this answer there would be no evidence id to send with
            // it.
            fixture->service().on("POST", "/v1/funding-evidence", FakeResponse::json({{"success", true}, {"evidence_id", "ev-1"}}));
            state->setProof(pngProof());
        } else {
            // The temporary byte array lives until the end of this statement, which is long enough
            // because the constructor copies the type into its JSON before returning.
            requests = std::make_unique<MobileMoneyQueue>(type.toLatin1().constData());
            fixture = &requests->fixture;
            state = requests->state.get();
            pins = &requests->pins;
        }
        state->setAttested(true);
        const QString done = QStringLiteral("Décision enregistrée.");
        // Set after the queue was built and just before the decision. Both kinds accept the same
        // answer shape, with status and message under data.
        fixture->service().on("POST", path, FakeResponse::json({{"success", true},
                                                                {"data", QJsonObject{{"status", status}, {"message", done}}}}));
        runTask(state->runDecision(id, action, reference, QStringLiteral("Vérifié sur le relevé de l’opérateur.")));
        QTRY_VERIFY(!state->busy() && !state->loading());
        QCOMPARE(fixture->session.service.countOf("POST", path), 1);
        // One PIN covers the whole decision, even for airtime, where an upload and a decision are
        // two separate POSTs.
        QCOMPARE(*pins, 1);
        QCOMPARE(state->outcome()->stepName(), step ? MoneyStepNames::manualDecision : QString());
        QCOMPARE(step ? state->outcome()->text() : state->noticeText(), done);
        // The other half of the check above: whichever of the two places did not tell the result
        // must be empty, so the operator does not read it twice.
        QVERIFY((step ? state->noticeText() : state->outcome()->text()).isEmpty());
        QCOMPARE(state->outcome()->hasReceipt(), step);
        if (step) {
            const ConfirmedReceipt receipt = state->outcome()->receipt().value<ConfirmedReceipt>();
            // The amount is formatted with no-break spaces, narrow (U+202F) or normal (U+00A0).
            // Both are turned into plain spaces, so that the expected text can be typed as 2
            // 000,00 CDF in the table.
            QCOMPARE(receipt.amountText().replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' '), amount);
        }
    }

    // The decision dialog of a Mobile Money request: its fields' messages in
    // its order, the operator's attestation before an approval or a refusal
    // leaves, and "Session modifiée" once the operator changed.
    void mobileMoneyDecisionDialog()
    {
        MobileMoneyQueue queue;
        ManualFulfillmentAdminScreenState &state = *queue.state;
        // Goes through the dialog, whereas most other tests call runDecision directly. The dialog
        // keeps the typed fields and sorts each refusal to the field it belongs to.
        state.openDecision(mmRequestId, QStringLiteral("approve"));
        QVERIFY(state.decisionOpen());
        QCOMPARE(state.decisionTitle(), QStringLiteral("Confirmer après vérification opérateur"));
        QCOMPARE(state.decisionSubject(), QStringLiteral("Orange Money · +243810000001"));
        QVERIFY(state.referenceAsked() && !state.noteAsked() && !state.proofAsked());
        // Too short whichever way it is counted: six characters, five of them letters or digits.
        // The attestation is missing as well, but the field's message comes first.
        state.setReference(QStringLiteral("OM-123"));
        state.confirmDecision();
        QCOMPARE(state.referenceError(), ManualFulfillmentAdminScreenState::referenceRefusedText);
        QCOMPARE(state.referenceError(), QStringLiteral("Référence vérifiable de 8 à 160 caractères."));
        // With a valid reference the next rule is reached: the missing attestation is told by the
        // dialog as a whole, not beside a field, and the dialog stays open with no PIN asked.
        state.setReference(QStringLiteral("OM-IN-20261217"));
        state.confirmDecision();
        QVERIFY(state.decisionOpen());
        QCOMPARE(state.decisionError(), QStringLiteral("Vérifiez et cochez l’attestation correspondant au résultat réel."));
        QCOMPARE(queue.pins, 0);
        state.closeDecision();

        state.openDecision(mmRequestId, QStringLiteral("reject"));
        QVERIFY(state.noteAsked() && !state.referenceAsked());
        QCOMPARE(state.attestationOf(QStringLiteral("reject")),
                 QStringLiteral("J’atteste qu’aucune livraison ni sortie de fonds externe n’a eu lieu."));
        // Eleven characters as typed but nine once trimmed, so it falls short of the ten required.
        // Counting before trimming would let it through.
        state.setNote(QStringLiteral(" 123456789 "));
        state.confirmDecision();
        QCOMPARE(state.noteError(), QStringLiteral("Précisez au moins 10 caractères."));
        QCOMPARE(queue.posts("/v1/admin/mobile-money/6d3a0000-0002-4a00-8000-000000000002/reject"), 0);

        // Another operator signs in while the dialog is open: it only says so.
        QVERIFY(queue.fixture.session.signInAs(QStringLiteral("user-2"), QStringLiteral("admin")));
        QVERIFY(state.decisionSessionChanged());
        QCOMPARE(state.decisionTitle(), QStringLiteral("Session modifiée"));
        // The note is now long enough and the attestation is given, so the changed session is the
        // only thing left to stop the confirmation.
        state.setNote(QStringLiteral("Aucun transfert reçu sur le compte."));
        state.setAttested(true);
        state.confirmDecision();
        QVERIFY(state.decisionOpen());
        QCOMPARE(queue.pins, 0);
        state.closeDecision();
        QVERIFY(!state.decisionOpen());
        QCOMPARE(queue.posts("/v1/admin/mobile-money/6d3a0000-0002-4a00-8000-000000000002/reject"), 0);
    }

    // The PIN of a decision typed in its dialog: dismissed (Escape), the
    // dialog is left as it was typed; refused, it stays with the service's
    // reason beside its fields, told once (not on the page too); applied,
    // it closes.
    void mobileMoneyDecisionKeptUntilItGoes()
    {
        MobileMoneyQueue queue;
        // The scripted answers to three prompts in turn: dismissed, a PIN the service refuses,
        // then one it accepts. The list is shared through a pointer, so copies of the callback
        // take from the same script instead of each starting over.
        auto answers = std::make_shared<QList<std::optional<QString>>>(
            QList<std::optional<QString>>{std::nullopt, QStringLiteral("0000"), QStringLiteral("9173")});
        // A second state over the same fixture, because the one in queue has a callback that gives
        // its PIN at each manual step. It has made no reading of its own yet, hence the load that
        // follows. Being declared after queue, it is destroyed before the client it points to.
        ManualFulfillmentAdminScreenState state(
            &queue.fixture.session.client, queue.fixture.session.auth.get(), queue.fixture.intents.get(),
            [answers](QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
                // Once the script is used up, a further prompt is answered as dismissed instead of
                // taking from an empty list, which is not allowed.
                std::optional<QString> pin = answers->isEmpty() ? std::nullopt : answers->takeFirst();
                co_return pin;
            });
        runTask(state.loadPage(false));
        state.openDecision(mmRequestId, QStringLiteral("approve"));
        state.setReference(QStringLiteral("OM-IN-20261217"));
        state.setAttested(true);
        // Returns without a task to wait on, so the end of the work is seen through busy(). The
        // first scripted answer is a dismissal: nothing may be sent, and the reference and
        // attestation must remain as typed.
        state.confirmDecision();
        QTRY_VERIFY(!state.busy());
        QVERIFY(state.decisionOpen());
        QCOMPARE(state.reference(), QStringLiteral("OM-IN-20261217"));
        QVERIFY(state.attested());
        QCOMPARE(queue.posts(mmApprovePath), 0);

        // No answer was needed for this route before now, as the dismissed prompt sent nothing.
        // The 403 is a definite refusal, so the request is not held and may be sent again.
        queue.fixture.service().enqueue("POST", mmApprovePath,
                                        FakeResponse::json(403, {{"success", false}, {"error", "PIN de transaction incorrect."},
                                                                 {"error_code", "invalid_transaction_pin"}}));
        state.confirmDecision();
        QTRY_VERIFY(!state.busy());
        QCOMPARE(queue.posts(mmApprovePath), 1);
        QVERIFY(state.decisionOpen());
        QCOMPARE(state.decisionError(), QStringLiteral("PIN de transaction incorrect."));
        QVERIFY(state.noticeText().isEmpty());
        QCOMPARE(state.reference(), QStringLiteral("OM-IN-20261217"));

        queue.fixture.service().enqueue(
            "POST", mmApprovePath,
            FakeResponse::json({{"success", true},
                                {"data", QJsonObject{{"request_id", mmRequestId}, {"status", "approved"}, {"revision", 4},
                                                     {"message", "Traitement confirmé par l’opérateur."}}}}));
        // Nothing is typed again before this confirmation: the reference and the attestation kept
        // through the refusal are what goes out.
        state.confirmDecision();
        QTRY_VERIFY(!state.busy());
        // Two POSTs in all, the refused one and this one. A refused PIN allows a new sending,
        // unlike a lost answer, which keeps the decision open.
        QCOMPARE(queue.posts(mmApprovePath), 2);
        QVERIFY(!state.decisionOpen());
        QCOMPARE(state.outcome()->text(), QStringLiteral("Traitement confirmé par l’opérateur."));
        QVERIFY(state.noticeText().isEmpty());
        QVERIFY(state.outcome()->hasReceipt());
    }

    // Paging replaces the rows: the next page instead of the first, then the
    // first again.
    void pagesReplaceTheRows()
    {
        // Starts as an unclaimed order, with a pending status, an empty processor and claim as its
        // only action, and serves as the model for the fifty rows below.
        QJsonObject first = airtimeQueue(orderId, 2, "pending", "", {"claim"});
        QJsonArray orders;
        for (int i = 0; i < 50; ++i) {
            QJsonObject row = first.value("orders").toArray().first().toObject();
            // Pads the index to twelve decimal digits, the length of a UUID's last group: 7 gives
            // 000000000007. The ids are therefore distinct and keep a valid shape; insert replaces
            // the id already in the copied row.
            row.insert("order_id", QStringLiteral("3eaf5c71-4d60-4f81-8c93-%1").arg(i, 12, 10, QLatin1Char('0')));
            orders.append(row);
        }
        first.insert("orders", orders);
        first.insert("has_more", true);
        Queue queue(first);
        QCOMPARE(queue.state->rows().size(), 50);
        QVERIFY(queue.state->hasMore() && !queue.state->hasEarlier());
        // The fake answers this page whatever the offset, so the rows alone would not prove which
        // page was asked for. That is why the query of the last request is checked as well.
        queue.fixture.service().on("GET", "/v1/services/airtime/queue",
                                   FakeResponse::json(airtimeQueue(orderId, 2, "pending", "", {"claim"})));
        // With true the reading moves on by the fifty rows already shown, hence offset=50; with
        // false it starts again from offset=0.
        runTask(queue.state->loadPage(true));
        QVERIFY(queue.fixture.service().requestsTo("GET", "/v1/services/airtime/queue").last().rawQuery.contains("offset=50"));
        QCOMPARE(queue.state->rows().size(), 1);
        QVERIFY(queue.state->hasEarlier() && !queue.state->hasMore());
        // The one-row stub still answers here, so the row count would prove nothing; the offset
        // and the absence of an earlier page are what is checked.
        runTask(queue.state->loadPage(false));
        QVERIFY(queue.fixture.service().requestsTo("GET", "/v1/services/airtime/queue").last().rawQuery.contains("offset=0"));
        QVERIFY(!queue.state->hasEarlier());
    }

    // Inputs refused before the PIN, in the dialog's order of rules.
    void refusedDecisions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("proof");
        QTest::addColumn<bool>("attested");
        QTest::addColumn<QString>("message");
        // Eight characters long, but only seven of them are letters or digits: the hyphen does not
        // count towards the minimum.
        QTest::newRow("seven letters or digits") << "confirm_delivery" << "ABC-DEFG" << "Crédit transféré." << true << true
                                                 << ManualFulfillmentAdminScreenState::referenceRefusedText;
        QTest::newRow("note of nine characters") << "confirm_failure" << "VOD-2026-7781" << " 123456789 " << true << true
                                                 << ManualFulfillmentAdminScreenState::reasonRefusedText;
        // Breaks two rules at once, and the message must be the one about the proof. This fixes
        // the order: the proof is checked before the attestation.
        QTest::newRow("no proof before no attestation") << "confirm_failure" << "VOD-2026-7781" << "Aucun crédit reçu." << false
                                                        << false << ManualFulfillmentAdminScreenState::proofMissingText;
        QTest::newRow("no attestation") << "confirm_delivery" << "VOD-2026-7781" << "Crédit transféré." << true << false
                                        << ManualFulfillmentAdminScreenState::attestationText;
        // Proof and attestation are missing here too, but an uncertainty does not need them; the
        // note is the one rule it breaks.
        QTest::newRow("uncertain without a note") << "mark_uncertain" << "" << "" << false << false
                                                  << ManualFulfillmentAdminScreenState::reasonRefusedText;
    }
    void refusedDecisions()
    {
        QFETCH(QString, action);
        QFETCH(QString, reference);
        QFETCH(QString, note);
        QFETCH(bool, proof);
        QFETCH(bool, attested);
        QFETCH(QString, message);
        Queue queue(airtimeQueue(orderId, 4, "processing", "user-1", {"confirm_delivery", "confirm_failure", "mark_uncertain"}));
        if (proof)
            queue.state->setProof(pngProof());
        queue.state->setAttested(attested);
        runTask(queue.state->runDecision(orderId, action, reference, note));
        // Told once: a delivery or its absence moves the order's money and
        // is refused by its money step; an uncertainty by the page.
        const bool step = action != u"mark_uncertain";
        QCOMPARE(step ? queue.state->outcome()->text() : queue.state->noticeText(), message);
        QVERIFY((step ? queue.state->noticeText() : queue.state->outcome()->text()).isEmpty());
        QCOMPARE(queue.pins, 0);
        // Counts cannot be negative, so a sum of zero means that neither the upload nor the
        // decision left. The upload matters most: a proof sent for a refused decision would be
        // left behind on the service.
        QCOMPARE(queue.posts("/v1/funding-evidence") + queue.posts(actionsPath), 0);
    }

    // Rows and actions that do nothing when pressed: no PIN, nothing sent.
    void ignoredRows_data()
    {
        QTest::addColumn<QString>("id");
        // Kept as a JSON value and not an int, so that a fractional revision can reach the row as
        // the service would send it.
        QTest::addColumn<QJsonValue>("revision");
        QTest::addColumn<QString>("processor");
        QTest::addColumn<QString>("action");
        // The action used in the first four rows needs only a note, and the test gives a valid
        // one. The id, revision or holder under test is thus the only reason left for nothing to
        // happen.
        QTest::newRow("not a UUID") << "order-1" << QJsonValue(3) << "user-1" << "mark_uncertain";
        QTest::newRow("revision 0") << orderId << QJsonValue(0) << "user-1" << "mark_uncertain";
        QTest::newRow("revision 1.5") << orderId << QJsonValue(1.5) << "user-1" << "mark_uncertain";
        QTest::newRow("held by another operator") << orderId << QJsonValue(3) << "user-9" << "mark_uncertain";
        // The row itself is in order; the action is missing from the two that the page allows.
        QTest::newRow("not allowed by the service") << orderId << QJsonValue(3) << "user-1" << "takeover";
    }
    void ignoredRows()
    {
        QFETCH(QString, id);
        QFETCH(QJsonValue, revision);
        QFETCH(QString, processor);
        QFETCH(QString, action);
        // The builder takes an int revision, which could not carry 1.5, so the value is
        // overwritten below. JSON containers are copied on reading, hence the way back up: the row
        // into the array, then the array into the page.
        QJsonObject page = airtimeQueue(id, 1, "processing", processor.toUtf8().constData(),
                                        {"mark_uncertain", "confirm_delivery"});
        QJsonArray orders = page.value("orders").toArray();
        QJsonObject row = orders.first().toObject();
        row.insert("revision", revision);
        orders[0] = row;
        page.insert("orders", orders);
        Queue queue(page);
        runTask(queue.state->runDecision(id, action, QString(), QStringLiteral("Résultat à vérifier auprès du réseau.")));
        QCOMPARE(queue.pins, 0);
        // The path is built from the row's own id, because one case does not use orderId and
        // actionsPath would then count the wrong route.
        QCOMPARE(queue.posts("/v1/services/airtime/orders/" + id.toUtf8() + "/actions"), 0);
    }

    // Without the manual mode the queue is unavailable and nothing runs.
    void notManual()
    {
        // The page is a good one with an order to claim, so the mode is the only reason for the
        // empty list.
        Queue queue(airtimeQueue(orderId, 2, "pending", "", {"claim"}), "cabine");
        QCOMPARE(queue.state->errorText(), ManualFulfillmentAdminScreenState::notManualText);
        QVERIFY(queue.state->rows().isEmpty());
        // The mode is asked first and ends the load, so the queue route is not even called,
        // although it has an answer ready.
        QCOMPARE(queue.fixture.session.service.countOf("GET", "/v1/services/airtime/queue"), 0);
        runTask(queue.state->runDecision(orderId, QStringLiteral("claim"), QString(), QString()));
        QCOMPARE(queue.pins, 0);
    }

    // Only root is offered the collection channels, and only from the Mobile Money queue.
    void channelsForRootOnly_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("offered");
        QTest::newRow("root, Mobile Money") << "root" << "mobile_money" << true;
        QTest::newRow("root, airtime") << "root" << "airtime" << false;
        QTest::newRow("admin, Mobile Money") << "admin" << "mobile_money" << false;
    }
    void channelsForRootOnly()
    {
        QFETCH(QString, role);
        QFETCH(QString, kind);
        QFETCH(bool, offered);
        SessionHolderFixture session;
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), role));
        // No intents and no PIN callback are passed: this test only reads channelsOffered() and
        // runs neither a load nor a decision.
        ManualFulfillmentAdminScreenState state(&session.client, session.auth.get(), nullptr, nullptr);
        state.setServiceKind(kind);
        QCOMPARE(state.channelsOffered(), offered);
    }

    // Which view the admin Mobile Money entry shows: the queue only for a
    // manual mode, whatever `enabled` says and wherever `mode` stands; a
    // failed question, or an answer that comes after a lock, leaves the
    // history.
    void mobileMoneyEntryMode_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("lockMeanwhile");
        QTest::addColumn<bool>("manual");
        const auto ok = [](QJsonObject data) { return FakeResponse::json({{"success", true}, {"data", data}}); };
        // The mode decides alone: an enabled flag of false beside a manual mode still shows the
        // queue.
        QTest::newRow("availability manual, not enabled")
            << ok({{"availability", QJsonObject{{"enabled", false}, {"mode", "manual"}}}}) << false << true;
        QTest::newRow("top-level manual") << ok({{"enabled", true}, {"mode", "manual"}}) << false << true;
        QTest::newRow("another mode") << ok({{"availability", QJsonObject{{"enabled", true}, {"mode", "provider"}}}}) << false
                                      << false;
        QTest::newRow("failed question") << FakeResponse::json(503, {{"success", false}}) << false << false;
        // The delay leaves time to lock between the question and its answer. The answer says
        // manual, so the lock is the only reason for the history to stay.
        QTest::newRow("answer after a lock")
            << ok({{"availability", QJsonObject{{"mode", "manual"}}}}).withDelay(300) << true << false;
    }
    void mobileMoneyEntryMode()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, lockMeanwhile);
        QFETCH(bool, manual);
        SessionHolderFixture session;
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), QStringLiteral("admin")));
        session.auth->unlock();
        session.service.on("GET", "/v1/mobile-money/instructions", answer);
        AdminMobileMoneyScreenState entry(&session.client, session.auth.get());
        entry.follow();
        QVERIFY(!entry.manualMode()); // the history shows until the answer
        // Done straight after follow(), so that the delayed answer arrives in a locked session.
        if (lockMeanwhile)
            session.auth->lock();
        QTRY_COMPARE(session.service.countOf("GET", "/v1/mobile-money/instructions"), 1);
        // That nothing changed can only be checked after a fixed wait. With the lock it is 500 ms,
        // longer than the 300 ms delay, so the late answer had time to arrive; a shorter wait
        // would pass without testing anything.
        QTest::qWait(lockMeanwhile ? 500 : 100);
        QCOMPARE(entry.manualMode(), manual);
    }

    // Mobile Money without the manual mode either: the queue is not read.
    void mobileMoneyNeedsTheManualMode()
    {
        PaymentsFixture fixture;
        // The mode stands directly under data here, without an availability object, and the
        // enabled flag is true: only the mode differs from a queue that would open.
        fixture.service().on("GET", "/v1/mobile-money/instructions",
                             FakeResponse::json({{"success", true}, {"data", QJsonObject{{"enabled", true}, {"mode", "legacy"}}}}));
        // The PIN callback is null because the test stops at the load and runs no decision.
        ManualFulfillmentAdminScreenState state(&fixture.session.client, fixture.session.auth.get(), fixture.intents.get(),
                                                nullptr);
        runTask(state.loadPage(false));
        QCOMPARE(state.errorText(), ManualFulfillmentAdminScreenState::notManualText);
        QCOMPARE(fixture.session.service.countOf("GET", "/v1/admin/mobile-money"), 0);
    }
};

// Provides the main function that creates the application object and runs the slots. The class
// carries Q_OBJECT inside a .cpp file, so the moc output has to be included after it for the
// program to link.
QTEST_MAIN(TestManualQueue)
#include "tst_manual_queue.moc"
