// The merchant extras over the fake wallet service: what a list accepts and
// refuses as a whole, the service's refusals, and a purchase whose answer
// is lost sent again under the same key, a new key after a complete one;
// the publication form's rules and its key per content, a deal withdrawn
// and an order cancelled after their confirmation, the counter's scanner.

#include "merchant_fixture.h"

#include "client/core/wallet_exception.h"
#include "professional/merchant/merchant_extras_screen_state.h"
#include "professional/merchant/merchant_extras_service.h"

#include <QStandardPaths>
#include <QTimeZone>

using namespace MerchantFixture;

namespace {

// A deal record as the list route returns it: the amount is text with four decimals, the remaining
// stock a plain number. lostPurchaseKeepsItsKey relies on this record being offered as buyable, so
// its stock stays above zero and its window lies in 2030.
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

// A PIN step that types `pins` in turn and records each refusal, as the PIN
// dialog does: it stays open while the validation refuses.
MerchantExtrasScreenState::PinStep typing(QStringList pins, QStringList &refusals, QStringList &titles)
{
    // The pins are copied, but both lists are held by reference and must outlive the step. The
    // captures live in the closure and not in the coroutine, so the closure itself must also stay
    // alive while a send is awaited; title and send are taken by value for the same reason.
    return [pins, &refusals, &titles](QString title, std::function<QCoro::Task<std::optional<QString>>(QString)> send)
               -> QCoro::Task<bool> {
        titles.append(title);
        for (const QString &pin : pins) {
            QCoro::Task<std::optional<QString>> sending = send(pin);
            const std::optional<QString> refusal = co_await std::move(sending);
            // An empty optional means the validation accepted the PIN, a text is the refusal to
            // show. With the single pin "1111" and an answer "PIN incorrect.", the text is
            // recorded, the loop runs out and the step ends false.
            if (!refusal)
                co_return true;
            refusals.append(*refusal);
        }
        // Reached when each pin was refused, and also for an empty list, in which case nothing was
        // sent.
        co_return false;
    };
}

// An extras page of one face with a PIN step typing `pin`, and what it told.
struct Page {
    // The PIN step is installed before a test can start an action, and it types one pin, so an
    // attempt that is refused sends exactly one request and then gives up.
    Page(Fixture &f, bool manage, const QString &pin)
        : state(f.context())
    {
        state.setManage(manage);
        state.setPinStep(typing({pin}, refusals, titles));
        // The state is also the context object, so the connection ends with it. The second
        // argument of the signal is dropped, the tests compare texts only.
        QObject::connect(&state, &MerchantExtrasScreenState::noticeRequested, &state,
                         [this](const QString &t, bool) { notices.append(t); });
    }
    // These lists stay declared above the state: the PIN step and the notice handler write into
    // them, and members are destroyed in reverse order, so they outlive it.
    QStringList refusals;
    QStringList titles;
    QStringList notices;
    MerchantExtrasScreenState state;
};

// A clock at 10:00 Kinshasa on 15/06/2030.
QDateTime nineUtc()
{
    // Fixed, so that default dates and the past or future checks give the same result whatever day
    // the tests run. It is passed as a function to setClock().
    return QDateTime(QDate(2030, 6, 15), QTime(9, 0), QTimeZone::utc());
}

// Types the fields of a valid deal, with spaces around the title and a local-style amount to show
// how the form normalises them. Dates keep the defaults of start(), and a challenge still needs
// its reward, which the callers add.
void fillDeal(MerchantPublicationForm &form)
{
    form.setText(QStringLiteral("title"), QStringLiteral("  Panier du dimanche "));
    form.setText(QStringLiteral("details"), QStringLiteral("Fruits de saison"));
    form.setText(QStringLiteral("location"), QStringLiteral("Avenue du Commerce 12"));
    form.setText(QStringLiteral("amount"), QStringLiteral("1 500,5"));
    form.setText(QStringLiteral("count"), QStringLiteral("10"));
}

} // namespace

// Tests that reach the service build their own Fixture, so canned answers and recorded requests do
// not leak between rows. Calls returning a task are driven to their end by runTask(); calls that
// only start work, such as reload() or answerConfirm(), are followed by QTRY_VERIFY, which keeps
// the event loop turning until the state settles.
class TestMerchantExtras : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to separate test folders, so a run does not touch the
    // real settings or data of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty error means that no exception is expected. The refusing rows expect 0 records even
    // where part of the list was readable.
    void listAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty list") << 200 << QJsonObject{{"success", true}, {"offers", QJsonArray{}}} << 0 << "";
        QTest::newRow("two deals") << 200 << QJsonObject{{"success", true}, {"offers", QJsonArray{offer("o1"), offer("o2")}}}
                                   << 2 << "";
        // A missing list is not an empty one: the first row, with an empty array, is a valid
        // answer, this one is refused.
        QTest::newRow("no key") << 200 << QJsonObject{{"success", true}} << 0 << "Liste marchande incomplète.";
        // One bad element refuses the whole list: the result is 0 records and not the 1 that could
        // be read, so a list is never shown with a silent gap.
        QTest::newRow("a text among objects") << 200
                                              << QJsonObject{{"success", true}, {"offers", QJsonArray{offer("o1"), "x"}}}
                                              << 0 << "Liste marchande incomplète.";
        QTest::newRow("success false with text") << 200 << QJsonObject{{"success", false}, {"error", "Commerce suspendu."}}
                                                 << 0 << "Commerce suspendu.";
        // An error member that is not text cannot be shown, so the general sentence takes its
        // place.
        QTest::newRow("success false with number") << 200 << QJsonObject{{"success", false}, {"error", 4}} << 0
                                                   << "Service marchand indisponible. Réessayez.";
        // Here the HTTP status carries the refusal and the body has no success member; its text
        // still reaches the user.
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
        // The service is used without the screen state, so the exception and its message can be
        // seen directly.
        MerchantExtrasService service(f.session.client);
        QString failure;
        // Stays empty when the call throws, which is what the refusing rows compare with 0.
        QList<OrderedJson> list;
        try {
            list = runTask(service.list(QStringLiteral("user-1"), QStringLiteral("offers"), true));
        } catch (const WalletException &e) {
            // Only a WalletException counts as a refusal; an exception of another type is not
            // caught here and cannot pass for one.
            failure = e.message();
        }
        QCOMPARE(failure, error);
        QCOMPARE(list.size(), records);
        // The true passed to list() goes out as mine=1. It is checked for the refused rows too,
        // since the request was made in those as well.
        QCOMPARE(f.service().requestsTo("GET", "/v1/merchant-extras/offers").last().query().queryItemValue("mine"),
                 QStringLiteral("1"));
    }

    void lostPurchaseKeepsItsKey()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant-extras/offers",
                       FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}}));
        // The request is recorded but no answer comes back. The sender cannot know whether the
        // order was created, which is why the next attempt has to carry the same key.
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
        runTask(state.prepare(0));
        // A lost answer gives one notice and frees the page, otherwise the purchase could not be
        // tried again.
        QCOMPARE(notices.size(), 1);
        QVERIFY(!state.busy());
        // Read from the first recorded request, before the second attempt, and compared with both
        // requests below.
        const QString kept =
            f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/prepare").first().json().value("idempotency_key").toString();
        QCOMPARE(kept.size(), 48);

        // From here on the same route answers with a complete order. The requests already recorded
        // are kept, so the next count is 2 and not 1.
        f.service().on("POST", "/v1/merchant-extras/offers/o1/prepare",
                       FakeResponse::json({{"success", true},
                                           {"order", QJsonObject{{"order_id", "ord-1"}, {"status", "pending"},
                                                                 {"payment_code", "MP0FFE00A1B2"}}}}));
        runTask(state.prepare(0));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/prepare");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).json().value("idempotency_key").toString(), kept);
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString(), kept);
        // The checkout address is built from the payment_code of the answer, not from order_id,
        // and the lost first attempt opened nothing.
        QCOMPARE(opened, QStringList{QStringLiteral("/checkout/MP0FFE00A1B2")});

        // The previous purchase got its complete answer, so its key is spent. Keeping it would
        // make a second, intended purchase look like a repeat of the first.
        runTask(state.prepare(0));
        const QList<RecordedRequest> again = f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/prepare");
        QVERIFY(again.last().json().value("idempotency_key").toString() != kept);
    }

    void handOffCodes_data()
    {
        // A code is one of two capital prefixes followed by exactly 64 lower-case hex digits, with
        // nothing after them. The rows move one step away from that rule at a time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const QString hex = QString(64, u'a');
        QTest::newRow("pick-up, trimmed") << QStringLiteral("  ZORVANE:PICKUP:V1:") + hex + QStringLiteral("\n") << true;
        QTest::newRow("reward") << QStringLiteral("ZORVANE:REWARD:V1:") + hex << true;
        QTest::newRow("lower-case prefix") << QStringLiteral("zorvane:pickup:v1:") + hex << false;
        QTest::newRow("63 hex") << QStringLiteral("ZORVANE:PICKUP:V1:") + hex.left(63) << false;
        QTest::newRow("65 hex") << QStringLiteral("ZORVANE:PICKUP:V1:") + hex + u'a' << false;
        QTest::newRow("capital hex") << QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'A') << false;
        // Trimming works on the ends only, so this newline stays inside the text. A check that
        // looked at the first line alone would accept it.
        QTest::newRow("trailing newline inside") << QStringLiteral("ZORVANE:PICKUP:V1:") + hex + QStringLiteral("\nX") << false;
    }
    void handOffCodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // isHandOffCode() is given trimmed text, as the rule itself has no room for spaces; the
        // first row passes for that reason.
        QCOMPARE(MerchantExtrasScreenState::isHandOffCode(text.trimmed()), accepted);
    }

    // The hand-off: previewed, confirmed, then recorded inside the PIN step;
    // a refused PIN keeps the last preview, whose resumption sends the same key.
    void handOffResumesWithItsKey()
    {
        // The code runs through four stages: preview, confirmation, PIN step, record. The first
        // pass is stopped at the last stage, and the resumption starts again from the PIN step.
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
        // A step that sends one PIN and ends at once. Returning false on a refusal is what leaves
        // the hand-off unfinished and its preview kept.
        state.setPinStep([&refusals](QString, std::function<QCoro::Task<std::optional<QString>>(QString)> send)
                             -> QCoro::Task<bool> {
            QCoro::Task<std::optional<QString>> sending = send(QStringLiteral("1234"));
            const std::optional<QString> refusal = co_await std::move(sending);
            if (refusal)
                refusals.append(*refusal);
            co_return !refusal;
        });
        // The leading space shows that handOff() trims before it checks; the request compared
        // below carries the bare code. The return value tells at once whether the text was taken,
        // before the preview is answered.
        QVERIFY(state.handOff(QStringLiteral(" ") + code));
        // The preview is fetched in the background, and its label becomes the text to confirm.
        // Nothing is recorded before answerConfirm(true).
        QTRY_VERIFY(state.confirmOpen());
        QCOMPARE(state.confirmText(), QStringLiteral("Panier — Amani"));
        state.answerConfirm(true);
        QTRY_VERIFY(!state.busy());
        QCOMPARE(refusals, QStringList{QStringLiteral("PIN incorrect.")});
        // The refusal keeps the preview, so the merchant can go on without scanning the customer's
        // code again.
        QVERIFY(state.hasLastPreview());

        f.service().on("POST", "/v1/merchant-extras/scan/confirm", FakeResponse::json({{"success", true}, {"status", "delivered"}}));
        // Goes back to the PIN step without a new preview or a second confirmation: the test
        // answers none, and the preview count below stays at 1.
        state.resumeHandOff();
        QTRY_VERIFY(!state.busy());
        // Once the hand-off is recorded the preview is forgotten, so it cannot be resumed a second
        // time.
        QVERIFY(!state.hasLastPreview());
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/merchant-extras/scan/confirm");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).json().value("idempotency_key").toString().size(), 48);
        // The same key on both requests marks them as one hand-off. A new key on the resumption
        // would present it as a second one.
        QCOMPARE(sent.at(0).json().value("idempotency_key").toString(), sent.at(1).json().value("idempotency_key").toString());
        QCOMPARE(sent.at(1).json().value("qr").toString(), code);
        QCOMPARE(sent.at(1).json().value("subject_id").toString(), QStringLiteral("ord-1"));
        QCOMPARE(f.service().requestsTo("POST", "/v1/merchant-extras/scan/preview").size(), 1);
        // A text that is not a code is turned down by the return value itself, with no request
        // needed.
        QVERIFY(!state.handOff(code.toLower()));
    }

    // The pick-up code shows at most 90 seconds and vanishes at its expiry.
    void pickupCodeCountdown_data()
    {
        // A remaining value of -1 marks the row where the code window must not open at all; 0
        // means that it opens but shows an expired code.
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<bool>("withExpiry");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("text");
        QTest::newRow("capped at 90 s") << 300 << true << 90 << "Présentez ce code au marchand. Il expire dans 90 s.";
        QTest::newRow("already expired") << -5 << true << 0
                                         << "Code expiré. Fermez cette fenêtre pour en demander un nouveau.";
        // The 0 is not used here: withExpiry is false, so the answer has no expires_at.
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
        // A completed order with can_pick_up set is what makes canShowCode true below, the
        // condition for asking for a code.
        QJsonObject order{{"order_id", "ord-1"}, {"status", "completed"}, {"can_pick_up", true}, {"title", "Panier"}};
        f.service().on("GET", "/v1/merchant-extras/orders", FakeResponse::json({{"success", true}, {"orders", QJsonArray{order}}}));
        const QString payload = QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'c');
        QJsonObject answer{{"success", true}, {"qr_payload", payload}};
        // The ISO date has whole seconds, so up to a second is lost. 300 stays far above the cap
        // of 90 and -5 stays in the past, so neither row depends on how fast the test runs.
        if (withExpiry)
            answer.insert("expires_at", QDateTime::currentDateTimeUtc().addSecs(expiresIn).toString(Qt::ISODate));
        f.service().on("POST", "/v1/merchant-extras/orders/ord-1/pickup-code", FakeResponse::json(answer));
        MerchantExtrasScreenState state(f.context());
        QStringList notices;
        connect(&state, &MerchantExtrasScreenState::noticeRequested, this,
                [&notices](const QString &t, bool) { notices.append(t); });
        // Changing section starts a load in the background, and the order has to be there before
        // its code is requested.
        state.selectSection(QStringLiteral("orders"));
        QTRY_VERIFY(!state.loading() && state.records().size() == 1);
        QVERIFY(state.items().first().toMap().value("canShowCode").toBool());
        // The path is relative to /v1/merchant-extras/, and the request goes to the route
        // registered above.
        runTask(state.requestCode(QStringLiteral("orders/ord-1/pickup-code")));
        // Without an expiry the code is refused even though its payload is well formed: no window,
        // one notice, and the page is free again.
        if (remaining < 0) {
            QVERIFY(!state.codeOpen());
            QCOMPARE(notices, QStringList{text});
            QVERIFY(!state.busy());
            return;
        }
        QVERIFY(state.codeOpen());
        // The page stays busy as long as the code window is open, an expired code included.
        QVERIFY(state.busy());
        QCOMPARE(state.codeRemaining(), remaining);
        QCOMPARE(state.codeText(), text);
        // An expired code gives an empty payload, so a dead QR code cannot be drawn. For 300 s the
        // full payload is there with 90 s left.
        QCOMPARE(state.codePayload(), remaining > 0 ? payload : QString());
        // Closing also clears the payload, so the code does not linger in the state after its
        // window.
        state.closeCode();
        QVERIFY(!state.codeOpen());
        QVERIFY(state.codePayload().isEmpty());
    }

    // Each field's rule, and what a valid form sends, in its key order.
    void publicationRules_data()
    {
        // An empty field name leaves the form as filled, and an empty error means that it must be
        // accepted. The other rows replace one field of a valid form.
        QTest::addColumn<bool>("challenge");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("deal as typed") << false << "" << "" << "";
        QTest::newRow("challenge as typed") << true << "" << "" << "";
        QTest::newRow("blank title") << false << "title" << "   " << "Champ requis";
        QTest::newRow("blank reward") << true << "reward" << "" << "Champ requis";
        QTest::newRow("blank address") << false << "location" << " " << "Champ requis";
        QTest::newRow("amount 0") << false << "amount" << "0" << "Indiquez un montant positif valide";
        // The comma is read as the decimal mark, so this is a well-formed zero and is refused for
        // its value, unlike "abc", which is not a number.
        QTest::newRow("amount 0,00") << false << "amount" << "0,00" << "Indiquez un montant positif valide";
        QTest::newRow("amount abc") << true << "amount" << "abc" << "Indiquez un montant positif valide";
        QTest::newRow("amount empty") << false << "amount" << "" << "Indiquez un montant positif valide";
        QTest::newRow("stock 0") << false << "count" << "0" << "Indiquez un nombre de 1 à 1000";
        QTest::newRow("stock 1001") << false << "count" << "1001" << "Indiquez un nombre de 1 à 1000";
        // The upper bound itself is accepted, 1001 just above is not.
        QTest::newRow("stock 1000") << false << "count" << "1000" << "";
        QTest::newRow("days 1") << true << "days" << "1" << "Indiquez un nombre de 2 à 30";
        QTest::newRow("days 31") << true << "days" << "31" << "Indiquez un nombre de 2 à 30";
        // Within 2 to 30 but not whole, so it is refused with the same message as a value outside
        // the range.
        QTest::newRow("days 2,5") << true << "days" << "2,5" << "Indiquez un nombre de 2 à 30";
    }
    void publicationRules()
    {
        QFETCH(bool, challenge);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        MerchantPublicationForm form;
        // The clock is set before start(), which works out the default dates from it. In the other
        // order they would come from the real time.
        form.setClock(nineUtc);
        form.start(challenge);
        QCOMPARE(form.currency(), QStringLiteral("CDF"));
        // 09:00 UTC is 10:00 in Kinshasa. A deal starts half an hour later, at 10:30, and ends
        // three hours after now, at 13:00; a challenge ends 30 days later at the same hour, on
        // 15/07/2030 at 10:00.
        QCOMPARE(form.startText(), QStringLiteral("15/06/2030 10:30"));
        QCOMPARE(form.endText(), challenge ? QStringLiteral("15/07/2030 10:00") : QStringLiteral("15/06/2030 13:00"));
        fillDeal(form);
        // Set for both kinds. A deal ignores it, as the list of its members below shows.
        form.setText(QStringLiteral("reward"), QStringLiteral("Un sac de sucre"));
        // The replacement comes after a complete fill, so an error can only be due to this field.
        if (!field.isEmpty())
            form.setText(field, text);
        const std::optional<OrderedJson> body = form.submit();
        // In the rows without a field this looks up an empty name, finds nothing and compares two
        // empty texts.
        QCOMPARE(form.errors().value(field).toString(), error);
        QCOMPARE(body.has_value(), error.isEmpty());
        if (!body)
            return;
        // A valid submit() locks the form until the outcome of the publication is known; a refused
        // one returned above.
        QVERIFY(form.busy());
        // The members are collected in the order they are written. A QJsonObject would sort its
        // keys and hide a change of order.
        QStringList keys;
        for (const OrderedJson::Member &member : body->members())
            keys.append(member.first);
        if (challenge) {
            // No details, address or start date, although the first two were typed: a challenge
            // sends only the members of its own kind.
            QCOMPARE(keys, (QStringList{"title", "currency", "reward", "minimum_amount", "required_visits", "capacity",
                                        "ends_at", "idempotency_key"}));
            // Not typed by the test, so this 3 is the default that start() gives.
            QCOMPARE(body->value(u"required_visits").scalarText(), QStringLiteral("3"));
            QCOMPARE(body->value(u"ends_at").toString(), QStringLiteral("2030-07-15T09:00:00Z"));
        } else {
            QCOMPARE(keys, (QStringList{"title", "currency", "details", "pickup_location", "amount", "stock",
                                        "pickup_starts_at", "pickup_ends_at", "idempotency_key"}));
            // The spaces around the typed title are gone.
            QCOMPARE(body->value(u"title").toString(), QStringLiteral("Panier du dimanche"));
            // From "1 500,5": the space between thousands is dropped, the comma becomes a point
            // and the decimals are filled up to four. The amount goes as text, which keeps it
            // exact, while the stock goes as a number.
            QCOMPARE(body->value(u"amount").toString(), QStringLiteral("1500.5000"));
            QVERIFY(body->value(u"stock").isNumber());
            // The default times leave an hour earlier than shown: 10:30 becomes 09:30Z and 13:00
            // becomes 12:00Z.
            QCOMPARE(body->value(u"pickup_starts_at").toString(), QStringLiteral("2030-06-15T09:30:00Z"));
            QCOMPARE(body->value(u"pickup_ends_at").toString(), QStringLiteral("2030-06-15T12:00:00Z"));
        }
        // The member the route reads its key in, which the door fills.
        QVERIFY(body->find(u"idempotency_key") && body->value(u"idempotency_key").isNull());
    }

    // Kinshasa is UTC+1: its wall clock goes out an hour earlier, seconds 00.
    void apiDates_data()
    {
        // The wall times are tagged UTC only to hold their digits; apiDate() reads them as
        // Kinshasa time. So 15:30:42 goes out as 14:30:00Z.
        QTest::addColumn<QDateTime>("wall");
        QTest::addColumn<QString>("sent");
        QTest::newRow("afternoon") << QDateTime(QDate(2026, 1, 31), QTime(15, 30, 42), QTimeZone::utc())
                                   << "2026-01-31T14:30:00Z";
        // The hour taken off crosses midnight and a month end: 00:20 on 1 March becomes 23:20 on
        // 28 February, as 2026 is no leap year.
        QTest::newRow("past midnight") << QDateTime(QDate(2026, 3, 1), QTime(0, 20), QTimeZone::utc())
                                       << "2026-02-28T23:20:00Z";
    }
    void apiDates()
    {
        QFETCH(QDateTime, wall);
        QFETCH(QString, sent);
        QCOMPARE(MerchantPublicationForm::apiDate(wall), sent);
    }

    // Dates in the past or a window ending before it starts are refused
    // under the form; a challenge needs no start.
    void publicationDates_data()
    {
        // Both offsets are minutes from the form's own present, and may be negative.
        QTest::addColumn<bool>("challenge");
        QTest::addColumn<int>("startMinutes");
        QTest::addColumn<int>("endMinutes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("deal ends before it starts") << false << 10 << 5 << false;
        // A start equal to now is refused, it has to lie ahead.
        QTest::newRow("deal starts now") << false << 0 << 60 << false;
        QTest::newRow("deal in the future") << false << 10 << 70 << true;
        QTest::newRow("challenge ended") << true << 10 << -1 << false;
        // The start is ten hours back, yet the form is accepted, since a challenge is judged by
        // its end alone.
        QTest::newRow("challenge, start in the past") << true << -600 << 60 << true;
    }
    void publicationDates()
    {
        QFETCH(bool, challenge);
        QFETCH(int, startMinutes);
        QFETCH(int, endMinutes);
        QFETCH(bool, accepted);
        MerchantPublicationForm form;
        form.setClock(nineUtc);
        form.start(challenge);
        fillDeal(form);
        form.setText(QStringLiteral("reward"), QStringLiteral("Un sac de sucre"));
        // Taken from the form and not from the system, so the offsets apply to the same fixed
        // 10:00. With -600 minutes the start falls at 00:00 of the same day.
        const QDateTime now = form.kinshasaNow();
        const QDateTime start = now.addSecs(startMinutes * 60);
        const QDateTime end = now.addSecs(endMinutes * 60);
        // True sets the start and false the end. Hours and minutes are all that is passed, so
        // seconds cannot tip a comparison.
        form.choose(true, start.date(), start.time().hour(), start.time().minute());
        form.choose(false, end.date(), end.time().hour(), end.time().minute());
        const std::optional<OrderedJson> body = form.submit();
        QCOMPARE(body.has_value(), accepted);
        // The two dates share one message, whichever of them is at fault.
        QCOMPARE(form.dateError(), accepted ? QString() : QStringLiteral("Vérifiez les dates et heures choisies."));
        // The start was chosen above all the same, so this shows that it is left out and not
        // merely unset.
        if (body && challenge)
            QVERIFY(!body->contains(u"pickup_starts_at"));
    }

    // "Continuer" after a refused PIN step with unchanged fields sends the
    // same key; a changed stock sends a new one; a success closes the form.
    void publicationKeyFollowsContent()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant-extras/offers", FakeResponse::json({{"success", true}, {"offers", QJsonArray{}}}));
        // Same path as the list, told apart by the method. This answer refuses the PIN for the
        // first two attempts.
        f.service().on("POST", "/v1/merchant-extras/offers", FakeResponse::json(403, {{"success", false}, {"error", "PIN incorrect."}}));
        Page page(f, true, QStringLiteral("1111"));
        MerchantExtrasScreenState &state = page.state;
        const QStringList &refusals = page.refusals;
        const QStringList &titles = page.titles;
        const QStringList &notices = page.notices;
        // The list is loaded before the form opens, so the busy state checked below comes from the
        // form.
        runTask(state.load());
        state.openPublication();
        MerchantPublicationForm *form = state.publication();
        QVERIFY(form->isOpen());
        QVERIFY(!form->challenge());
        QVERIFY(state.busy());
        fillDeal(*form);
        // publish() takes the body from the form's submit(), then runs the PIN step, whose send
        // posts that body with the typed PIN.
        runTask(state.publish());
        QCOMPARE(titles, QStringList{QStringLiteral("Publier ce bon plan")});
        QCOMPARE(refusals, QStringList{QStringLiteral("PIN incorrect.")});
        // The refusal leaves the form open and unlocked with its fields as they were, which is
        // what lets the next call repeat the same content.
        QVERIFY(form->isOpen() && !form->busy());
        runTask(state.publish());
        // A stock of 11 makes it another publication. Under the old key it could be taken for a
        // repeat of the one with 10.
        form->setText(QStringLiteral("count"), QStringLiteral("11"));
        f.service().on("POST", "/v1/merchant-extras/offers", FakeResponse::json({{"success", true}, {"offer_id", "o9"}}));
        runTask(state.publish());
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/merchant-extras/offers");
        QCOMPARE(sent.size(), 3);
        // Two attempts with equal content share one key, so a publication recorded by the first
        // could not be doubled by the second.
        QCOMPARE(sent.at(0).json().value("idempotency_key"), sent.at(1).json().value("idempotency_key"));
        QVERIFY(sent.at(2).json().value("idempotency_key") != sent.at(1).json().value("idempotency_key"));
        QCOMPARE(sent.at(2).json().value("stock").toInt(), 11);
        // The PIN joins the body at sending time; the members checked in publicationRules() do not
        // include it.
        QCOMPARE(sent.at(2).json().value("transaction_pin").toString(), QStringLiteral("1111"));
        QVERIFY(!form->isOpen());
        // Success empties the fields as well as closing the form, so nothing carries over to the
        // next publication.
        QVERIFY(form->texts().isEmpty());
        // The list is loaded again after a success, so the test waits for both flags before it
        // reads the notices.
        QTRY_VERIFY(!state.busy() && !state.loading());
        // One notice for three attempts: the two refusals went to the PIN step and were not
        // repeated as notices.
        QCOMPARE(notices, QStringList{QStringLiteral("Bon plan publié.")});

        // Reopened: a new key even for the same content.
        state.openPublication();
        // The pointer taken at the first opening is still in use, the state keeps one form across
        // openings. The content is made equal to the last one sent, so only the reopening can
        // explain a new key.
        fillDeal(*form);
        form->setText(QStringLiteral("count"), QStringLiteral("11"));
        runTask(state.publish());
        const QList<RecordedRequest> again = f.service().requestsTo("POST", "/v1/merchant-extras/offers");
        QVERIFY(again.last().json().value("idempotency_key") != sent.at(2).json().value("idempotency_key"));
    }

    // Withdrawing a deal and cancelling an order wait for their
    // confirmation; "Retour" sends nothing. The withdrawal runs inside the
    // PIN step; a cancellation whose answer is not a cancelled order fails.
    void withdrawAndCancel_data()
    {
        // A false confirm stands for "Retour", and an empty notice means that nothing may be told.
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("notice");
        const QJsonObject closed{{"success", true}, {"closed", true}};
        const QJsonObject cancelled{{"success", true}, {"order", QJsonObject{{"order_id", "ord-1"}, {"status", "cancelled"}}}};
        // The call succeeds but the order is not cancelled. The status is what counts, so this
        // must not be announced as a cancellation.
        const QJsonObject stillPending{{"success", true}, {"order", QJsonObject{{"order_id", "ord-1"}, {"status", "pending"}}}};
        QTest::newRow("withdraw") << true << true << closed << "Offre retirée de la vente.";
        QTest::newRow("withdraw, back") << true << false << closed << "";
        QTest::newRow("cancel") << false << true << cancelled << "Commande annulée.";
        QTest::newRow("cancel, still pending") << false << true << stillPending << "Annulation incomplète.";
        QTest::newRow("cancel, back") << false << false << cancelled << "";
    }
    void withdrawAndCancel()
    {
        QFETCH(bool, manage);
        QFETCH(bool, confirm);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, notice);
        Fixture f;
        QVERIFY(f.started);
        // A pending order is one that can still be cancelled, which canCancel confirms below.
        const QJsonObject order{{"order_id", "ord-1"}, {"status", "pending"}, {"payment_code", "MP0A1B2C3D4E"},
                                {"title", "Panier"}, {"amount", "15.0000"}, {"currency", "USD"}};
        f.service().on("GET", "/v1/merchant-extras/offers", FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}}));
        f.service().on("GET", "/v1/merchant-extras/orders", FakeResponse::json({{"success", true}, {"orders", QJsonArray{order}}}));
        const QByteArray path = manage ? "/v1/merchant-extras/offers/o1/close" : "/v1/merchant-extras/orders/ord-1/cancel";
        f.service().on("POST", path, FakeResponse::json(answer));
        Page page(f, manage, QStringLiteral("2468"));
        MerchantExtrasScreenState &state = page.state;
        const QStringList &titles = page.titles;
        const QStringList &notices = page.notices;
        // Both branches start a load in the background; the merchant's face stays on its offers,
        // the buyer's moves to the orders.
        if (!manage)
            state.selectSection(QStringLiteral("orders"));
        else
            state.reload();
        QTRY_VERIFY(!state.loading() && state.records().size() == 1);
        const QVariantMap item = state.items().first().toMap();
        // The two faces do not share actions: a merchant's offer cannot be cancelled and a buyer's
        // order cannot be withdrawn.
        QVERIFY(item.value(manage ? "canWithdraw" : "canCancel").toBool());
        QVERIFY(!item.value(manage ? "canCancel" : "canWithdraw").toBool());
        if (manage)
            state.withdraw(0);
        else
            state.cancelOrder(0);
        // The question opens at once and holds the page busy, so no other action can start before
        // the answer.
        QVERIFY(state.confirmOpen());
        QVERIFY(state.busy());
        QCOMPARE(state.confirmTitle(), manage ? QStringLiteral("Retirer l’offre") : QStringLiteral("Annuler la commande"));
        QCOMPARE(state.confirmLabel(), manage ? QStringLiteral("Retirer") : QStringLiteral("Annuler la commande"));
        state.answerConfirm(confirm);
        QTRY_VERIFY(!state.busy());
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", path);
        // One request even in the row that ends in failure, and none after "Retour".
        QCOMPARE(sent.size(), confirm ? 1 : 0);
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        // Only a confirmed withdrawal opens the PIN step; a cancellation goes straight to the
        // service.
        QCOMPARE(titles, manage && confirm ? QStringList{QStringLiteral("Retirer cette offre")} : QStringList());
        // A cancellation has no PIN member, which reads as an empty text here.
        if (confirm)
            QCOMPARE(sent.first().json().value("transaction_pin").toString(), manage ? QStringLiteral("2468") : QString());
    }

    // Without a transaction PIN a withdrawal or a publication sends nothing.
    void noPinSendsNothing()
    {
        // The false gives an account with no transaction PIN configured.
        Fixture f(false);
        QVERIFY(f.started);
        f.service().on("GET", "/v1/merchant-extras/offers", FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}}));
        // The page could type a PIN if it were asked. The empty titles below therefore prove that
        // the step did not open, not that it was refused.
        Page page(f, true, QStringLiteral("2468"));
        MerchantExtrasScreenState &state = page.state;
        const QStringList &titles = page.titles;
        const QStringList &notices = page.notices;
        runTask(state.load());
        state.withdraw(0);
        state.answerConfirm(true);
        QTRY_VERIFY(!state.busy());
        state.openPublication();
        fillDeal(*state.publication());
        runTask(state.publish());
        // The form keeps its content and is unlocked, so it can be sent once a PIN exists.
        QVERIFY(state.publication()->isOpen() && !state.publication()->busy());
        const QString noPin = QStringLiteral("Configurez votre PIN dans les paramètres de sécurité.");
        // One notice from the withdrawal and one from the publication, with the same text.
        QCOMPARE(notices, (QStringList{noPin, noPin}));
        QVERIFY(titles.isEmpty());
        QCOMPARE(f.service().requestsTo("POST", "/v1/merchant-extras/offers").size(), 0);
        QCOMPARE(f.service().requestsTo("POST", "/v1/merchant-extras/offers/o1/close").size(), 0);
    }

    // The counter's scanner: texts that are not a pick-up or reward code of
    // this system are ignored and it stays open; the first one that is,
    // trimmed, closes it and is previewed once.
    void scannerTakesTheFirstHandOffCode()
    {
        Fixture f;
        QVERIFY(f.started);
        const QString code = QStringLiteral("ZORVANE:REWARD:V1:") + QString(64, u'e');
        f.service().on("POST", "/v1/merchant-extras/scan/preview",
                       FakeResponse::json({{"success", true}, {"subject_id", "card-1"}, {"label", "Sucre — Root"},
                                           {"type", "reward"}}));
        MerchantExtrasScreenState state(f.context());
        state.setManage(true);
        state.openScanner();
        QVERIFY(state.scannerOpen());
        // Several texts may come in one detection. The first has a prefix that is not a hand-off
        // one, the second is right but for its case.
        state.detected({QStringLiteral("ZORVANE:MERCHANT:MP0A1B2C3D4E"), code.toLower()});
        state.detected({QStringLiteral("ZORVANE:REWARD:V1:") + QString(64, u'E')});
        QVERIFY(state.scannerOpen());
        QCOMPARE(f.service().requestsTo("POST", "/v1/merchant-extras/scan/preview").size(), 0);
        // The texts are taken in order: the empty one and "autre" are passed over, the reward code
        // is kept, and the valid pick-up code behind it is ignored.
        state.detected({QString(), QStringLiteral("autre"), QStringLiteral(" \n") + code + QStringLiteral("\n"),
                        QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'f')});
        // Checked without waiting: the scanner closes as soon as the code is taken, before the
        // preview is answered.
        QVERIFY(!state.scannerOpen());
        QTRY_VERIFY(state.confirmOpen());
        QCOMPARE(state.confirmTitle(), QStringLiteral("Confirmer la remise"));
        QCOMPARE(state.confirmText(), QStringLiteral("Sucre — Root"));
        // A camera may report the same code again after closing. With the scanner shut this does
        // nothing, and the preview count stays at 1.
        state.detected({code});
        const QList<RecordedRequest> previews = f.service().requestsTo("POST", "/v1/merchant-extras/scan/preview");
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews.first().json().value("qr").toString(), code);
        // Declining ends the hand-off and frees the page; no confirm route was registered, as none
        // is needed.
        state.answerConfirm(false);
        QTRY_VERIFY(!state.busy());
    }

    // The address's reference comes first among deals or challenges; no
    // match or already first changes nothing; orders never reorder.
    void referenceComesFirst_data()
    {
        // The expected order is given by titles, which equal the ids in this test.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("third deal") << "offers" << "x3" << QStringList{"x3", "x1", "x2"};
        QTest::newRow("no such deal") << "offers" << "x9" << QStringList{"x1", "x2", "x3"};
        QTest::newRow("already first") << "offers" << "x1" << QStringList{"x1", "x2", "x3"};
        QTest::newRow("second challenge") << "challenges" << "x2" << QStringList{"x2", "x1", "x3"};
        // The reference x3 matches an order, yet the list stays as the service sent it.
        QTest::newRow("orders") << "orders" << "x3" << QStringList{"x1", "x2", "x3"};
    }
    void referenceComesFirst()
    {
        QFETCH(QString, section);
        QFETCH(QString, reference);
        QFETCH(QStringList, shown);
        Fixture f;
        QVERIFY(f.started);
        const QString idKey = section == u"challenges" ? QStringLiteral("challenge_id")
                            : section == u"orders"     ? QStringLiteral("order_id")
                                                       : QStringLiteral("offer_id");
        QJsonArray records;
        for (const QString &id : {QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x3")}) {
            // Starts from a deal and adds the id members of the other kinds, so one record fits
            // whichever section is loaded. The title repeats the id to make the order readable.
            QJsonObject record = offer(id);
            record.insert(idKey, id);
            record.insert("offer_id", id);
            record.insert("challenge_id", id);
            record.insert("title", id);
            records.append(record);
        }
        f.service().on("GET", "/v1/merchant-extras/" + section.toUtf8(), FakeResponse::json({{"success", true}, {section, records}}));
        // The challenge section also loads the cards. They are empty, so no challenge is replaced
        // by its card and three items remain.
        f.service().on("GET", "/v1/merchant-extras/cards", FakeResponse::json({{"success", true}, {"cards", QJsonArray{}}}));
        MerchantExtrasScreenState state(f.context());
        // Set before loading, so the first list received is already put in order.
        state.setReference(reference);
        state.setChallenges(section == u"challenges");
        if (section == u"orders")
            state.selectSection(section);
        else
            state.reload();
        QTRY_VERIFY(!state.loading() && state.records().size() == 3);
        QStringList titles;
        for (const QVariant &item : state.items())
            titles.append(item.toMap().value("title").toString());
        QCOMPARE(titles, shown);
    }

    // A joined challenge shows as its card only; a paid order whose window
    // has passed says whom to contact, an order without a window never does.
    void cardsAndPassedWindows()
    {
        Fixture f;
        QVERIFY(f.started);
        // c1 is also the challenge_id of the card below, which is how the two are matched; c2 has
        // no card and stays open to join.
        const QJsonObject joined{{"challenge_id", "c1"}, {"title", "Défi Gombe"}, {"required_visits", 5}, {"remaining", 3}};
        const QJsonObject open{{"challenge_id", "c2"}, {"title", "Défi Lingwala"}, {"required_visits", 3}, {"remaining", 9}};
        const QJsonObject card{{"card_id", "k1"}, {"challenge_id", "c1"}, {"title", "Défi Gombe"}, {"status", "counting"},
                               {"visits", 2}, {"required_visits", 5}};
        f.service().on("GET", "/v1/merchant-extras/challenges",
                       FakeResponse::json({{"success", true}, {"challenges", QJsonArray{joined, open}}}));
        f.service().on("GET", "/v1/merchant-extras/cards", FakeResponse::json({{"success", true}, {"cards", QJsonArray{card}}}));
        const QJsonObject passed{{"order_id", "o1"}, {"status", "completed"}, {"title", "Panier"}, {"amount", "15.0000"},
                                 {"currency", "USD"}, {"pickup_ends_at", "2020-01-04T12:00:00Z"}};
        // Has no pickup_ends_at. An unknown end must not be treated as a passed one.
        const QJsonObject unknownWindow{{"order_id", "o2"}, {"status", "completed"}, {"title", "Riz"}};
        f.service().on("GET", "/v1/merchant-extras/orders",
                       FakeResponse::json({{"success", true}, {"orders", QJsonArray{passed, unknownWindow}}}));
        MerchantExtrasScreenState state(f.context());
        state.setChallenges(true);
        state.reload();
        // Waits for the card as well as for loading, because two routes answer for this section.
        QTRY_VERIFY(!state.loading() && state.cards().size() == 1);
        QVariantList items = state.items();
        // Two challenges and one card make two items, not three: c1 appears through its card,
        // which comes first.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toMap().value("kind").toString(), QStringLiteral("card"));
        QVERIFY(items.at(0).toMap().value("lines").toStringList().contains(QStringLiteral("2 / 5 jours validés")));
        QCOMPARE(items.at(1).toMap().value("title").toString(), QStringLiteral("Défi Lingwala"));
        // For an open challenge the line is built from required_visits 3 and remaining 9, whereas
        // the card above shows its progress, 2 of 5.
        QVERIFY(items.at(1).toMap().value("lines").toStringList().contains(QStringLiteral("3 jours d’achat · 9 place(s)")));

        state.selectSection(QStringLiteral("orders"));
        QTRY_VERIFY(!state.loading() && state.records().size() == 2);
        items = state.items();
        const QString passedLine = QStringLiteral("Le créneau est passé. Contactez le marchand ou l’assistance Zorvane.");
        // The window ended in 2020, so it has passed whatever the day of the run.
        QVERIFY(items.at(0).toMap().value("lines").toStringList().contains(passedLine));
        // The lines are joined to search for part of the sentence, as contains() on the list would
        // find whole lines only.
        QVERIFY(!items.at(1).toMap().value("lines").toStringList().join(u'\n').contains(QStringLiteral("créneau est passé")));
    }

    // A change of session drops the answer of the old one without a word.
    void sessionChangeStopsSilently()
    {
        Fixture f;
        QVERIFY(f.started);
        // The delay leaves time to change the session while the request is under way.
        FakeResponse slow = FakeResponse::json({{"success", true}, {"offers", QJsonArray{offer("o1")}}});
        slow.delayMs = 200;
        f.service().on("GET", "/v1/merchant-extras/offers", slow);
        MerchantExtrasScreenState state(f.context());
        state.reload();
        // Locking ends the session after the request was started and before its answer, which is
        // due at 200 ms.
        f.session.auth->lock();
        // Longer than the delay, so the late answer has arrived by now and would show if it were
        // kept. A fixed wait is needed, since there is no event to wait for when nothing should
        // happen.
        QTest::qWait(350);
        QVERIFY(state.records().isEmpty());
        // No error either: the user did not cause a failure and has nothing to retry. Loading must
        // still end, or the page would wait for an answer that it has dropped.
        QVERIFY(state.errorText().isEmpty());
        QVERIFY(!state.loading());
    }
};

// Creates the application object, whose event loop the requests and timers need. The moc file is
// included below it because the test class, with its Q_OBJECT, is defined in this source file and
// not in a header.
QTEST_MAIN(TestMerchantExtras)
#include "tst_merchant_extras.moc"
