// The payment cards page against the fake wallet service: what a card line
// shows, which replies count as a list, a failure hiding the former list,
// answers of an older session dropped, and the page offscreen in light and
// dark.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/bankcards/payment_cards_screen_state.h"
#include "client/json/ordered_json.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

const QByteArray cardsPath = "/v1/virtual-cards";

// Flattens each card to "title|subtitle", in the order of the list, so one comparison checks the
// number of cards, their order and their text.
QStringList titles(const PaymentCardsScreenState &state)
{
    QStringList lines;
    for (const QVariant &card : state.cards())
        lines.append(card.toMap().value("title").toString() + u'|' + card.toMap().value("subtitle").toString());
    return lines;
}

// The data is pasted in as raw JSON text, so a test can send mixed or wrong types exactly as
// written.
FakeResponse cardsReply(const QByteArray &data)
{
    return FakeResponse::raw(200, R"({"success":true,"data":)" + data + "}");
}

} // namespace

class TestPaymentCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at separate test locations, so a run does not touch the
    // user's own settings and files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Two rules are at work. The title is the physical one for the exact text "physical" and the
    // virtual one for anything else. The subtitle shows the digits when last_four is a text of
    // exactly four ASCII digits, and otherwise says that the number is masked.
    void cardLine_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("physical") << QByteArray(R"({"card_type":"physical","last_four":"4242"})")
                                  << QStringLiteral("Carte physique") << QStringLiteral("•••• 4242");
        QTest::newRow("virtual") << QByteArray(R"({"card_type":"virtual","last_four":"0007"})")
                                 << QStringLiteral("Carte virtuelle") << QStringLiteral("•••• 0007");
        QTest::newRow("capitals are not physical") << QByteArray(R"({"card_type":"PHYSICAL","last_four":"1234"})")
                                                   << QStringLiteral("Carte virtuelle") << QStringLiteral("•••• 1234");
        QTest::newRow("no type") << QByteArray(R"({"last_four":"1234"})") << QStringLiteral("Carte virtuelle")
                                 << QStringLiteral("•••• 1234");
        // 1234 has four digits but is a JSON number; it is not converted to text.
        QTest::newRow("number instead of text") << QByteArray(R"({"card_type":"physical","last_four":1234})")
                                                << QStringLiteral("Carte physique") << QStringLiteral("Numéro masqué");
        // Five digits are not cut down to four: showing part of an unexpected value could reveal
        // more than was meant.
        QTest::newRow("five digits") << QByteArray(R"({"last_four":"12345"})") << QStringLiteral("Carte virtuelle")
                                     << QStringLiteral("Numéro masqué");
        QTest::newRow("not digits") << QByteArray(R"({"last_four":"12a4"})") << QStringLiteral("Carte virtuelle")
                                    << QStringLiteral("Numéro masqué");
        // These are four characters that Unicode classes as decimal digits, so a check with
        // QChar::isDigit would let them through. The rule accepts 0 to 9 alone.
        QTest::newRow("Arabic-Indic digits") << QByteArray(R"({"last_four":"١٢٣٤"})") << QStringLiteral("Carte virtuelle")
                                             << QStringLiteral("Numéro masqué");
    }
    void cardLine()
    {
        QFETCH(QByteArray, card);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        // A row that fails to parse becomes an empty value instead of stopping the test here; the
        // comparisons below then judge it.
        const OrderedJson value = OrderedJson::parse(card).value_or(OrderedJson());
        QCOMPARE(PaymentCardsScreenState::cardTitle(value), title);
        QCOMPARE(PaymentCardsScreenState::cardSubtitle(value), subtitle);
    }

    // listed tells whether the reply counts as a list. When it does not, the state must report a
    // failure and show no cards.
    void replies_data()
    {
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QStringList>("lines");
        // An empty list is still a success; it must not be confused with a failure that also shows
        // no cards.
        QTest::newRow("empty") << cardsReply("[]") << true << QStringList();
        // Of the six entries only the two maps become cards, in their original order. One odd
        // entry does not spoil the whole reply.
        QTest::newRow("maps among other values")
            << cardsReply(R"([{"card_type":"physical","last_four":"4242"},"x",7,null,[1],{"last_four":"9999"}])") << true
            << QStringList{QStringLiteral("Carte physique|•••• 4242"), QStringLiteral("Carte virtuelle|•••• 9999")};
        // The flag must be the JSON value true; the text "true" is refused even though the data is
        // a proper list.
        QTest::newRow("success as text") << FakeResponse::raw(200, R"({"success":"true","data":[]})") << false << QStringList();
        QTest::newRow("data not a list") << FakeResponse::raw(200, R"({"success":true,"data":{"cards":[]}})") << false << QStringList();
        QTest::newRow("service error") << FakeResponse::raw(500, R"({"error":"Indisponible"})") << false << QStringList();
        QTest::newRow("dropped") << FakeResponse::dropped() << false << QStringList();
    }
    void replies()
    {
        QFETCH(FakeResponse, reply);
        QFETCH(bool, listed);
        QFETCH(QStringList, lines);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        f.service.on("GET", cardsPath, reply);
        // The reply is registered and the session unlocked before this line, because the state
        // starts its first read without being told to.
        PaymentCardsScreenState state(f.auth.get(), &f.client);
        QVERIFY(state.shown());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.failed(), !listed);
        QCOMPARE(state.hasList(), listed);
        QCOMPARE(titles(state), lines);
    }

    // Goes through success, failure and success again on one state, to show that a failure clears
    // the old cards and that a later reload recovers from it.
    void failedRetryHidesTheFormerList()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        f.service.on("GET", cardsPath, cardsReply(R"([{"last_four":"4242"}])"));
        PaymentCardsScreenState state(f.auth.get(), &f.client);
        QTRY_VERIFY(state.hasList());
        // Registering the same path again changes the answer for the next request.
        f.service.on("GET", cardsPath, FakeResponse::raw(503, "{}"));
        state.reload();
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.failed());
        QVERIFY(state.cards().isEmpty());
        f.service.on("GET", cardsPath, cardsReply(R"([{"last_four":"1111"}])"));
        state.reload();
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.hasList());
        QCOMPARE(titles(state), QStringList{QStringLiteral("Carte virtuelle|•••• 1111")});
    }

    // An answer that arrives after the lock or another sign-in is dropped;
    // the new session loads its own list.
    void olderSessionDropped()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        // The delay keeps the first answer on its way while the session is locked below.
        f.service.on("GET", cardsPath, cardsReply(R"([{"last_four":"4242"}])").withDelay(300));
        PaymentCardsScreenState state(f.auth.get(), &f.client);
        QVERIFY(state.loading());
        f.auth->lock();
        QVERIFY(!state.shown());
        // 500 ms is longer than the 300 ms delay, so the late answer has had time to arrive and be
        // ignored; a shorter wait would prove nothing.
        QTest::qWait(500);
        QVERIFY(!state.hasList());
        f.auth->unlock();
        QVERIFY(state.shown());
        QTRY_VERIFY(state.hasList());
        // One request was dropped by the lock and one was made after the unlock.
        QCOMPARE(f.service.countOf("GET", cardsPath), 2);

        f.service.on("GET", cardsPath, cardsReply(R"([{"last_four":"7777"}])"));
        QVERIFY(f.signInAs(QStringLiteral("user-2")));
        f.auth->unlock();
        // Waits on the titles and not on hasList, which could not tell the new user's list from
        // the former one.
        QTRY_COMPARE(titles(state), QStringList{QStringLiteral("Carte virtuelle|•••• 7777")});
        // One more request for the second user, and none besides: a repeated load would raise the
        // count.
        QCOMPARE(f.service.countOf("GET", cardsPath), 3);
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Loads the real page with a session, checks it with cards and then after a failed reload, and
    // renders both without QML warnings.
    void screen()
    {
        QFETCH(bool, dark);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        WalletApp app(nullptr, &f.client);
        // The page builds its own state, so the session has to reach it through the app. The
        // function hands out a plain pointer; the fixture still owns the object and is declared
        // first, so it outlives the app and the page.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        f.service.on("GET", cardsPath,
                     cardsReply(R"([{"card_type":"physical","last_four":"4242"},{"card_type":"virtual","last_four":"12345"}])"));
        QmlHarness harness;
        // The theme is chosen before the page is loaded, so the page is built in the right colours
        // from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Keeps the pictures of the two runs under separate names.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Cards/PaymentCardsScreen.qml")));
        // A page that fails to load gives null; the harness's warnings are then printed as the
        // reason.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<PaymentCardsScreenState *>();
        QVERIFY(state);
        // Rendering waits for the list, otherwise the picture could show the loading view.
        QTRY_VERIFY(state->hasList());
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payment-cards") + suffix).isEmpty());

        // The same page is kept and its state reloaded, so the change from cards to the failure
        // view is tested too.
        f.service.on("GET", cardsPath, FakeResponse::raw(500, "{}"));
        state->reload();
        QTRY_VERIFY(state->failed());
        QVERIFY(harness.render(440, 700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payment-cards-failed") + suffix).isEmpty());
        // Checked again after the second rendering, since a binding may first warn when the
        // failure view appears.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// The page needs a window to be rendered in, so this test runs with a GUI application, unlike a
// test of plain state.
QTEST_MAIN(TestPaymentCards)
#include "tst_payment_cards.moc"
