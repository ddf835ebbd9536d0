// The merchant extras over the fake wallet service: what a list accepts and
// refuses as a whole, the service's refusals, and a purchase whose answer
// is lost sent again under the same key, a new key after a complete one.

#include "merchant_fixture.h"

#include "client/core/wallet_exception.h"
#include "merchant/merchant_extras_screen_state.h"
#include "merchant/merchant_extras_service.h"

#include <QStandardPaths>

using namespace MerchantFixture;

namespace {

// Runs the merchant extras service and its screen state against scripted HTTP answers, and checks
// both the resulting state and the requests the fake service recorded. Tests that need the service
// build their own Fixture and register answers before the call that uses them; registering a route
// again changes the answer for the next call. Work that returns a task is run to its end with
// runTask, while work started by a plain call is awaited by polling the state. A thread through
// several tests is the idempotency key, which must survive a failure and be replaced after a
// success.
QJsonObject offer(const QString &id)
{
    return {{"offer_id", id},
            {"title", "Panier de fruits"},
            {"amount", "15.0000"},
            {"currency", "USD"},
            {"remaining", 19},
            {"pickup_starts_at", "2030-01-04T08:00:00Z"},
            {"pickup_ends_at", "2030-01-04T12:00:00Z"}};
}

} // namespace

class TestMerchantExtras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty error column means that list() must return normally; otherwise it holds the exact
    // message of the expected WalletException.
    void listAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty list") << 200 << QJsonObject{{"success", true}, {"offers", QJsonArray{}}} << 0 << "";
        QTest::newRow("two deals") << 200 << QJsonObject{{"success", true}, {"offers", QJsonArray{offer("o1"), offer("o2")}}}
                                   << 2 << "";
        // A success without the offers key is an error, not an empty list: only an array that is
        // present and empty counts as no offers.
        QTest::newRow("no key") << 200 << QJsonObject{{"success", true}} << 0 << "Liste marchande incomplète.";
        // One valid offer stands next to a text, and still no record comes back: a single wrong
        // element refuses the whole list.
        QTest::newRow("a text among objects") << 200
                                              << QJsonObject{{"success", true}, {"offers", QJsonArray{offer("o1"), "x"}}}
                                              << 0 << "Liste marchande incomplète.";
        QTest::newRow("success false with text") << 200 << QJsonObject{{"success", false}, {"error", "Commerce suspendu."}}
                                                 << 0 << "Commerce suspendu.";
        // The error field is used as a message only when it is text; the number 4 gives way to the
        // general sentence.
        QTest::newRow("success false with number") << 200 << QJsonObject{{"success", false}, {"error", 4}} << 0
                                                   << "Service marchand indisponible. Réessayez.";
        // An HTTP refusal has its error text passed on too, even with no success field in the
        // body.
        QTest::newRow("refused") << 403 << QJsonObject{{"error", "Accès refusé."}} << 0 << "Accès refusé.";
    }
    void listAnswers()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(int, records);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant-extras/offers", FakeResponse::json(status, answer));
        MerchantExtrasService service(f.session.client);
        QString failure;
        QList<OrderedJson> list;
        // When list() throws, the assignment does not happen and list stays empty, which is why
        // the failing rows expect 0 records.
        try {
            list = runTask(service.list(QStringLiteral("user-1"), QStringLiteral("offers"), true));
        } catch (const WalletException &e) {
            failure = e.message();
        }
        QCOMPARE(failure, error);
        QCOMPARE(list.size(), records);
        // The call asks with true, and the request must carry mine=1. This holds for the failing
        // rows as well, since the request goes out before its answer is judged.
        QCOMPARE(f.service().requestsTo("GET", "/v1/merchant-extras/offers").last().query().queryItemValue("mine"),
                 QStringLiteral("1"));
    }

    void lostPurchaseKeepsItsKey()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant-extras/offers",
                       FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}}));
        // The connection is dropped without an answer, so the client cannot know whether the order
        // was recorded.
        f.service().on("POST", "/v1/merchant-extras/offers/o1/prepare", FakeResponse::dropped());
        MerchantExtrasScreenState state(f.context());
        QStringList opened;
        QStringList notices;
        connect(&state, &MerchantExtrasScreenState::openRequested, this, [&opened](const QString &r) { opened.append(r); });
        connect(&state, &MerchantExtrasScreenState::noticeRequested, this,
                [&notices](const QString &t, bool) { notices.append(t); });
        runTask(state.load());
        QCOMPARE(state.items().size(), 1);
        QVERIFY(state.items().first().toMap().value("canBuy").toBool());
        // The failure ends in one notice and a released busy flag, so the same purchase can be
        // tried again at once.
        runTask(state.prepare(0));
        QCOMPARE(notices.size(), 1);
        QVERIFY(!state.busy());
        // Keys are kept per action and offer: the name is prepare- followed by the offer id.
        const QString kept = state.keptKey(QStringLiteral("prepare-o1"));
        QCOMPARE(kept.size(), 48);

        // Takes over from the dropped answer for the same route, so the second attempt succeeds.
        f.service().on("POST", "/v1/merchant-extras/offers/o1/prepare",
                       FakeResponse::json({{"success", true},
                                           {"order", QJsonObject{{"order_id", "ord-1"}, {"status", "pending"},
                                                                 {"payment_code", "MP0FFE00A1B2"}}}}));
        runTask(state.prepare(0));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/prepare");
        QCOMPARE(sent.size(), 2);
        // Both requests must carry the kept key: that is what lets a service recognise the second
        // as a repeat and not create a second order.
        QCOMPARE(sent.at(0).json().value("idempotency_key").toString(), kept);
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString(), kept);
        // The payment code of the order becomes the last part of the checkout path, and the lost
        // attempt has opened nothing.
        QCOMPARE(opened, QStringList{QStringLiteral("/checkout/MP0FFE00A1B2")});
        // A complete answer ends the life of the key; if it stayed, the next purchase of this
        // offer would pass for a repeat of this one.
        QVERIFY(state.keptKey(QStringLiteral("prepare-o1")).isEmpty());

        // The third call is a purchase of its own, so its key must differ from the one used twice
        // before.
        runTask(state.prepare(0));
        const QList<RecordedRequest> again = f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/prepare");
        QVERIFY(again.last().json().value("idempotency_key").toString() != kept);
    }

    void handOffCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // 64 hexadecimal digits, the exact length a code needs; the rows below change one thing at
        // a time around it.
        const QString hex = QString(64, u'a');
        QTest::newRow("pick-up, trimmed") << QStringLiteral("  ZORVANE:PICKUP:V1:") + hex + QStringLiteral("\n") << true;
        QTest::newRow("reward") << QStringLiteral("ZORVANE:REWARD:V1:") + hex << true;
        QTest::newRow("lower-case prefix") << QStringLiteral("zorvane:pickup:v1:") + hex << false;
        QTest::newRow("63 hex") << QStringLiteral("ZORVANE:PICKUP:V1:") + hex.left(63) << false;
        // One digit too many must fail too, so the pattern has to cover the whole text and not
        // just its beginning.
        QTest::newRow("65 hex") << QStringLiteral("ZORVANE:PICKUP:V1:") + hex + u'a' << false;
        QTest::newRow("capital hex") << QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'A') << false;
        // The X after the newline keeps trimmed() from removing it, so the newline itself reaches
        // the check.
        QTest::newRow("trailing newline inside") << QStringLiteral("ZORVANE:PICKUP:V1:") + hex + QStringLiteral("\nX") << false;
    }
    void handOffCodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // The check itself gets trimmed text, so the blanks of the first row are gone before the
        // pattern is applied.
        QCOMPARE(MerchantExtrasScreenState::isHandOffCode(text.trimmed()), accepted);
    }

    // The hand-off: previewed, confirmed, then recorded inside the PIN step;
    // a refused PIN keeps the last preview, whose resumption sends the same key.
    void handOffResumesWithItsKey()
    {
        Fixture f;
        QVERIFY(f.started);
        const QString code = QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'b');
        f.service().on("GET", "/v1/merchant-extras/offers", FakeResponse::json({{"success", true}, {"offers", QJsonArray{}}}));
        f.service().on("POST", "/v1/merchant-extras/scan/preview",
                       FakeResponse::json({{"success", true}, {"subject_id", "ord-1"}, {"label", "Panier — Amani"},
                                           {"type", "pickup"}}));
        f.service().on("POST", "/v1/merchant-extras/scan/confirm",
                       FakeResponse::json(403, {{"success", false}, {"error", "PIN incorrect."}}));
        MerchantExtrasScreenState state(f.context());
        state.setManage(true);
        QStringList refusals;
        // Stands in for the PIN dialog: it sends a fixed PIN at once and returns true only if the
        // service accepted. An empty optional from send means success, a text is the refusal. The
        // parameter send is taken by value, so it lives in the coroutine frame across the
        // suspension.
        state.setPinStep([&refusals](QString, std::function<QCoro::Task<std::optional<QString>>(QString)> send)
                             -> QCoro::Task<bool> {
            QCoro::Task<std::optional<QString>> sending = send(QStringLiteral("1234"));
            const std::optional<QString> refusal = co_await std::move(sending);
            if (refusal)
                refusals.append(*refusal);
            co_return !refusal;
        });
        // The leading space is accepted here and must be gone from the qr field sent later. The
        // call returns true as soon as the code is taken; the preview follows through the event
        // loop.
        QVERIFY(state.handOff(QStringLiteral(" ") + code));
        QTRY_VERIFY(state.confirmOpen());
        QCOMPARE(state.confirmText(), QStringLiteral("Panier — Amani"));
        // Only this answer leads on to the PIN step and the confirm request, which the service
        // refuses with 403.
        state.answerConfirm(true);
        QTRY_VERIFY(!state.busy());
        QCOMPARE(refusals, QStringList{QStringLiteral("PIN incorrect.")});
        QVERIFY(state.hasLastPreview());

        f.service().on("POST", "/v1/merchant-extras/scan/confirm", FakeResponse::json({{"success", true}, {"status", "delivered"}}));
        // Resuming goes back to the confirm request with the kept preview; no new scan or question
        // comes in between.
        state.resumeHandOff();
        QTRY_VERIFY(!state.busy());
        QVERIFY(!state.hasLastPreview());
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/merchant-extras/scan/confirm");
        QCOMPARE(sent.size(), 2);
        // Code and subject are the same hand-off, so the key has to be the same too, or the
        // service could record it twice.
        QCOMPARE(sent.at(0).json().value("idempotency_key").toString(), sent.at(1).json().value("idempotency_key").toString());
        QCOMPARE(sent.at(1).json().value("qr").toString(), code);
        QCOMPARE(sent.at(1).json().value("subject_id").toString(), QStringLiteral("ord-1"));
        // Still one preview after two confirm requests: the resumption did not ask for another.
        QCOMPARE(f.service().requestsTo("POST", "/v1/merchant-extras/scan/preview").size(), 1);
        QVERIFY(!state.handOff(code.toLower()));
    }

    // The pick-up code shows at most 90 seconds and vanishes at its expiry.
    void pickupCodeCountdown_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<bool>("withExpiry");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("text");
        // The service grants 300 seconds, the display starts at 90. Being far above the cap, 300
        // also keeps the result exact despite the time the request takes.
        QTest::newRow("capped at 90 s") << 300 << true << 90 << "Présentez ce code au marchand. Il expire dans 90 s.";
        QTest::newRow("already expired") << -5 << true << 0
                                         << "Code expiré. Fermez cette fenêtre pour en demander un nouveau.";
        // A remaining value of -1 marks the case where the code window must not open at all;
        // expiresIn is not used then.
        QTest::newRow("no expiry") << 0 << false << -1 << "Code QR incomplet.";
    }
    void pickupCodeCountdown()
    {
        QFETCH(int, expiresIn);
        QFETCH(bool, withExpiry);
        QFETCH(int, remaining);
        QFETCH(QString, text);
        Fixture f;
        QVERIFY(f.started);
        QJsonObject order{{"order_id", "ord-1"}, {"status", "completed"}, {"can_pick_up", true}, {"title", "Panier"}};
        f.service().on("GET", "/v1/merchant-extras/orders", FakeResponse::json({{"success", true}, {"orders", QJsonArray{order}}}));
        const QString payload = QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'c');
        QJsonObject answer{{"success", true}, {"qr_payload", payload}};
        if (withExpiry)
            answer.insert("expires_at", QDateTime::currentDateTimeUtc().addSecs(expiresIn).toString(Qt::ISODate));
        f.service().on("POST", "/v1/merchant-extras/orders/ord-1/pickup-code", FakeResponse::json(answer));
        MerchantExtrasScreenState state(f.context());
        QStringList notices;
        connect(&state, &MerchantExtrasScreenState::noticeRequested, this,
                [&notices](const QString &t, bool) { notices.append(t); });
        state.selectSection(QStringLiteral("orders"));
        QTRY_VERIFY(!state.loading() && state.records().size() == 1);
        QVERIFY(state.items().first().toMap().value("canShowCode").toBool());
        runTask(state.requestCode(QStringLiteral("orders/ord-1/pickup-code")));
        // Without expires_at the code is refused as incomplete: one notice, no window, and busy is
        // released.
        if (remaining < 0) {
            QVERIFY(!state.codeOpen());
            QCOMPARE(notices, QStringList{text});
            QVERIFY(!state.busy());
            return;
        }
        QVERIFY(state.codeOpen());
        // The state stays busy for as long as the code window is open, unlike after the refusal
        // above.
        QVERIFY(state.busy());
        QCOMPARE(state.codeRemaining(), remaining);
        QCOMPARE(state.codeText(), text);
        // An expired code still opens the window to explain itself, but its payload is withheld,
        // so no QR code can be drawn from it.
        QCOMPARE(state.codePayload(), remaining > 0 ? payload : QString());
        state.closeCode();
        QVERIFY(!state.codeOpen());
        // Closing must also clear the payload, so that the code does not linger in the state.
        QVERIFY(state.codePayload().isEmpty());
    }

    // A change of session drops the answer of the old one without a word.
    void sessionChangeStopsSilently()
    {
        Fixture f;
        QVERIFY(f.started);
        FakeResponse slow = FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}});
        // Long enough for the lock below to fall while the request is still under way.
        slow.delayMs = 200;
        f.service().on("GET", "/v1/merchant-extras/offers", slow);
        MerchantExtrasScreenState state(f.context());
        state.reload();
        f.session.auth->lock();
        // Nothing visible is expected, so there is no condition to poll for. 350 ms outlast the
        // 200 ms delay, and qWait keeps the event loop running so that a late answer would be
        // delivered.
        QTest::qWait(350);
        QVERIFY(state.records().isEmpty());
        QVERIFY(state.errorText().isEmpty());
        // Dropping the answer must still end the loading state, or the page would show its
        // progress forever.
        QVERIFY(!state.loading());
    }
};

QTEST_MAIN(TestMerchantExtras)
#include "tst_merchant_extras.moc"
