// The draw games page loaded offscreen in light and dark with no QML
// warning, with screenshots: a game with its vault, counters, a won draw
// and the last draws; the empty list; the unavailable list; and the dialog
// that offers to create a transaction PIN.

#include "app/personal/payments/payments_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/draws/tirage_games_screen_state.h"

#include <QJsonArray>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

namespace {

// The qrc address points into the Qt resources built into the test binary, so no QML file is read
// from the source tree.
const QUrl page(QStringLiteral("qrc:/qt/qml/Zorvane/Tirages/TirageGamesScreen.qml"));

// Two titles are told apart by the id: "g-1" gets the first one, another id gets the second. Money
// travels as text with four decimals and counts as numbers, as the page has to read them.
QJsonObject game(const char *id, const char *status)
{
    // Wrapping one side in QByteArray compares the characters. Comparing two const char pointers
    // would compare addresses, and equal ids could then differ.
    return QJsonObject{{"game_id", id},      {"title", id == QByteArray("g-1") ? "Grand tirage du Fleuve" : "Tirage de la rentrée"},
                       {"status", status},   {"currency", "USD"},
                       {"prize_amount", "250.0000"}, {"token_price", "1.0000"},
                       {"bubble_count", 500}, {"participants_count", 2},
                       {"active_viewers", 1}, {"draw_count", 3}};
}

// One shape serves both the GET of a game and the answer to its shuffle. `tokens` goes into the
// player's part, not into the game.
QJsonObject payload(const QJsonObject &g, int tokens)
{
    QJsonArray draws;
    // The comparison with 412 makes the first draw won and the two others lost, so the list of
    // last draws shows both looks.
    for (const int bubble : {412, 17, 233})
        draws.append(QJsonObject{{"drawn_bubble", bubble}, {"is_winner", bubble == 412}});
    return QJsonObject{{"success", true},
                       {"game", g},
                       {"player", QJsonObject{{"tokens_available", tokens}, {"shuffles_remaining", 3}}},
                       {"recent_draws", draws}};
}

// The order of the members matters: `f` is declared first and so destroyed last. The app holds a
// pointer to its client, and the provider lambdas reach into it through `this`.
struct AppFixture {
    // The providers hand out raw pointers to holders that `f` keeps, so the app must not outlive
    // `f`. The routes registered here are the defaults; a test registers its own answer for the
    // same route afterwards, before the page loads.
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        f.service().on("GET", "/wallet/dashboard", FakeResponse::json(QJsonObject{{"success", true}}));
        // The list has an open game and a draft one, but just g-1 has a detail route, as it is the
        // game the page is opened on.
        f.service().on("GET", "/v1/tirages/games",
                       FakeResponse::json(QJsonObject{{"success", true},
                                                      {"games", QJsonArray{game("g-1", "open"), game("g-2", "draft")}}}));
        f.service().on("GET", "/v1/tirages/games/g-1", FakeResponse::json(payload(game("g-1", "open"), 3)));
    }
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

} // namespace

class TestTiragesQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends Qt's standard paths to separate test folders, so a run does not touch the
    // user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void screens_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dark");
        // Two themes by five kinds give ten rows, named like "game-light" or
        // "purchase-review-dark".
        for (const bool dark : {false, true}) {
            const char *suffix = dark ? "-dark" : "-light";
            for (const char *kind : {"game", "empty", "unavailable", "pin-setup", "purchase-review"})
                QTest::addRow("%s%s", kind, suffix) << QString::fromLatin1(kind) << dark;
        }
    }

    void screens()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // These overrides come after the fixture's constructor and before the page is loaded, so
        // the page's first request already meets them.
        if (kind == u"empty")
            fixture.f.service().on("GET", "/v1/tirages/games",
                                   FakeResponse::json(QJsonObject{{"success", true}, {"games", QJsonArray{}}}));
        if (kind == u"unavailable")
            fixture.f.service().on("GET", "/v1/tirages/games",
                                   FakeResponse::json(503, QJsonObject{{"error", "Service des tirages en maintenance."}}));
        if (kind == u"pin-setup")
            fixture.f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        // The PIN status is read to its end before the page exists. In the pin-setup case the
        // session therefore already knows that there is no PIN when the buy button is pressed.
        runTask(fixture.f.session.auth->refreshTransactionPinStatus());
        fixture.f.service().on("POST", "/v1/tirages/games/g-1/shuffle",
                               FakeResponse::json(payload(game("g-1", "open"), 3)));

        QmlHarness harness;
        // The theme is set on the engine before the page is loaded, so the page is built in the
        // colours under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.load(page, {{QStringLiteral("game"), QStringLiteral("g-1")}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        auto *state = root->property("screenState").value<TirageGamesScreenState *>();
        QVERIFY(state);
        // This case ends with its own screenshot, warning check and return, so it does not reach
        // the common ending below.
        if (kind == u"purchase-review") {
            // A purchase shows what it debits before the PIN; going back
            // sends nothing.
            QTRY_VERIFY(state->hasGame());
            QVERIFY(harness.render(520, 1500));
            QQuickItem *buy = QmlHarness::findNamed(root, QStringLiteral("tirage-buy"));
            QVERIFY(buy && buy->isEnabled());
            // Invoking the signal runs its QML handlers without a mouse position, so the layout
            // may move without breaking the test.
            QVERIFY(QMetaObject::invokeMethod(buy, "clicked"));
            QObject *review = nullptr;
            // The lookup sits inside the retried condition because the dialog may not exist yet at
            // the first try. A null result stops at the && before the property is read.
            QTRY_VERIFY((review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                        && review->property("opened").toBool());
            QTest::qWait(400);
            // One token at a price of 1.0000 without a fee gives a total of 1,00 USD, written with
            // a decimal comma.
            const QString shown = review->property("summaryText").toString();
            for (const char *part : {"Achat : 1 jeton", "Frais : 0,00 USD", "Total débité : 1,00 USD", "Bénéficiaire : Cagnotte du tirage",
                                     "Compte débité"})
                QVERIFY2(shown.contains(QString::fromUtf8(part)), qPrintable(shown));
            QVERIFY(harness.render(520, 1500));
            QVERIFY(!harness.saveScreenshot(QStringLiteral("tirages-purchase-review") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                         .isEmpty());
            // The argument is passed as a QVariant because an untyped parameter of a QML function
            // has that type. False stands for going back.
            QVERIFY(QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, false)));
            // The count of purchases is read once both states are idle; read earlier, a zero could
            // just mean that the request had not left yet.
            QTRY_VERIFY(!state->outcome()->busy());
            QTRY_VERIFY(!state->busy());
            QCOMPARE(fixture.f.service().countOf("POST", "/v1/tirages/games/g-1/buy"), 0);
            QML_VERIFY_NO_WARNINGS(harness);
            return;
        }
        if (kind == u"game" || kind == u"pin-setup") {
            QTRY_VERIFY(state->hasGame());
            QVERIFY(harness.render(520, 1500));
            QQuickItem *hero = QmlHarness::findNamed(root, QStringLiteral("tirage-hero"));
            QVERIFY(hero && hero->isVisible());
            if (kind == u"game") {
                QQuickItem *shuffle = QmlHarness::findNamed(root, QStringLiteral("tirage-shuffle"));
                QVERIFY(shuffle && shuffle->isEnabled());
                QVERIFY(QMetaObject::invokeMethod(shuffle, "clicked"));
                QTRY_COMPARE(state->resultText(), QStringLiteral("Bulles melangees."));
                QVERIFY(QmlHarness::findNamed(root, QStringLiteral("tirage-result"))->isVisible());
            } else {
                // The button stays enabled without a PIN. Pressing it must end with no purchase
                // sent, and the picture taken further down shows what the page offers instead.
                QQuickItem *buy = QmlHarness::findNamed(root, QStringLiteral("tirage-buy"));
                QVERIFY(buy && buy->isEnabled());
                QVERIFY(QMetaObject::invokeMethod(buy, "clicked"));
                QTRY_VERIFY(!state->busy());
                QCOMPARE(fixture.f.service().countOf("POST", "/v1/tirages/games/g-1/buy"), 0);
            }
        } else {
            // The kind doubles as the expected body, the end of the item's name and part of the
            // screenshot's name, so renaming a row means renaming the QML item too.
            QTRY_COMPARE(state->body(), kind);
            QVERIFY(QmlHarness::findNamed(root, QStringLiteral("tirage-") + kind)->isVisible());
        }
        QTest::qWait(300);
        QVERIFY(harness.render(520, 1500));
        // The prize and the bubble count read on their own cards: no bubble
        // of the vault drawn over them, frame after frame.
        if (kind == u"game") {
            QQuickItem *prize = QmlHarness::findNamed(root, QStringLiteral("tirage-hero-prize"));
            QVERIFY(prize);
            const QColor card = prize->property("color").value<QColor>();
            // Scene coordinates are needed because the pixels are read from a grab of the whole
            // window.
            const QRectF box = prize->mapRectToScene(QRectF(0, 0, prize->width(), prize->height()));
            // The vault moves, so one grab could miss a bubble that crosses the card a moment
            // later; four are taken 120 ms apart.
            for (int frame = 0; frame < 4; ++frame) {
                const QImage shot = harness.window().grabWindow();
                // The probes lie just inside the left, right and bottom edges. For a box at (10,
                // 20) of 200 by 80 they are (16, 60), (204, 60) and (110, 97).
                for (const QPointF at : {box.topLeft() + QPointF(6, box.height() / 2), box.topRight() + QPointF(-6, box.height() / 2),
                                         box.bottomLeft() + QPointF(box.width() / 2, -3)}) {
                    const QColor seen = shot.pixelColor(at.toPoint());
                    // The three channel differences are added up: 7 on each gives 21 and passes, 8
                    // on each gives 24 and fails.
                    QVERIFY2(qAbs(seen.red() - card.red()) + qAbs(seen.green() - card.green()) + qAbs(seen.blue() - card.blue()) < 24,
                             qPrintable(seen.name() + QStringLiteral(" on the card ") + card.name()));
                }
                QTest::qWait(120);
            }
        }
        // Checked after the clicks and grabs, so warnings raised by them count as well as those of
        // the loading.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tirages-") + kind + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                     .isEmpty());
    }
};

QTEST_MAIN(TestTiragesQml)
#include "tst_tirages_qml.moc"
