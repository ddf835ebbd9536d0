// The cash-point network page offscreen in light and dark: the loaded
// page with its form, requests and transfers, a quote, a collection to
// reconcile, the receipt card with its pickup code, both dialogs, and the
// page without a cash point. No QML warning; screenshots stay under the
// build folder.

#include "cabine_network_fixture.h"

#include "foundation/auth/pin_dialog_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state.h"

#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/wallet/wallet_desk.h"

#include <QClipboard>
#include <QMimeData>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace CabineNetworkFixture;

// The tests drive the page mostly through its CabineNetworkScreenState and read the QML side back
// by object name, so renaming an object in the QML breaks the lookups here. The state is taken
// from the page's "screenState" property, which makes it the very object the QML is bound to.
class TestCabineNetworkQml : public QObject
{
    Q_OBJECT

    struct World {
        // Declared ahead of app so that it is destroyed after it: app is built on this fixture's
        // client, keeps a pointer to its memory store, and its slots return objects that live
        // here.
        PaymentsFixture f;
        Network network;
        std::unique_ptr<WalletApp> app;
        MemoryPreferencesStore prefs;

        // With withCabine false the dashboard is left unloaded, which is how withoutCabine() gets
        // a wallet that knows no cash point.
        explicit World(bool withCabine = true)
        {
            CabineFixture::serve(f.service());
            serveNetwork(f.service(), &network);
            // page() waits for four transfers, these two rows included, so adding or removing one
            // here changes that count and may shift the index its reveal step uses.
            network.transfers.append(transferRow("T2", "origin", "funded", {{"issued_by_me", true}}));
            network.transfers.append(transferRow("T3", "destination", "payout_claimed"));
            f.service().on("POST", "/v1/cabine-network/operator/transfer-quote", FakeResponse::json(networkQuoteAnswer()));
            // The connection breaks instead of answering, so the collection in page() ends with an
            // unknown result. The action route below does answer, which lets the later reveal
            // succeed in the same World.
            f.service().on("POST", "/v1/cabine-network/operator/transfers", FakeResponse::dropped());
            f.service().on("POST", "/v1/cabine-network/operator/transfer-action", FakeResponse::json(issuedTransfer()));
            app = std::make_unique<WalletApp>(nullptr, &f.session.client);
            // The slots hand out the fixture's own objects, so what the test loads or changes
            // through f is what the page sees.
            app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
            app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
            app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
            app->setStores(&f.memory, &prefs);
            if (withCabine)
                runTask(f.wallet->desk()->loadCabineDashboard(true));
        }
    };

    // Types the demo PIN into the shared dialog once it shows.
    static void answerPin(QmlHarness &harness)
    {
        PinDialogState *dialog = nullptr;
        // The search is repeated at each poll because the dialog may not exist yet when the helper
        // is called, and one that exists may not be shown yet.
        QVERIFY(QTest::qWaitFor([&] {
            dialog = harness.window().contentItem()->findChild<PinDialogState *>();
            return dialog && dialog->shown();
        }, zorvane::testing::waitBudget(5000)));
        // No confirmation follows the digits: the fourth one has to complete the entry by itself.
        for (const char *digit : {"9", "1", "7", "3"})
            dialog->addDigit(QString::fromLatin1(digit));
    }

    static QObject *openReview(QmlHarness &harness)
    {
        const QList<QObject *> found =
            harness.window().contentItem()->findChildren<QObject *>(QStringLiteral("operation-review"));
        // Several objects may carry this name, so the open one is picked. The result is null until
        // one opens, which is why the caller polls.
        for (QObject *dialog : found)
            if (dialog->property("opened").toBool())
                return dialog;
        return nullptr;
    }

    static void shoot(QmlHarness &harness, const QString &name, int height = 1400)
    {
        // Rendering comes first, so that warnings raised while laying out or painting at this size
        // are caught before the picture is saved. The height is the caller's choice: long page
        // views need far more than the dialogs.
        QVERIFY(harness.render(520, height));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
    }

private Q_SLOTS:
    // Test mode points the standard paths at separate test locations, away from the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One continuous scenario on one page: the steps share the state and the evidence dialog, so
    // each waits until the state is idle before the next begins.
    void page()
    {
        QFETCH(bool, dark);
        World w;
        QVERIFY(w.f.started);
        QmlHarness harness;
        // Set before the page loads, so its bindings start out in the wanted theme.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/CashPoints/CabineNetworkScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CabineNetworkScreenState *>();
        QVERIFY(state);
        // The origin is filled in once the network data has arrived. Waiting for it first keeps
        // the idle check below from passing before any loading has begun.
        QTRY_COMPARE(state->originId(), QStringLiteral("L1"));
        QTRY_VERIFY(!state->busy());
        QCOMPARE(state->message(), QString());
        QTRY_COMPARE(state->transfers().size(), 4);
        shoot(harness, QStringLiteral("cabine-network") + suffix, 2600);

        // The evidence dialog of a claim.
        state->transferAction(0, QStringLiteral("claim"));
        QTRY_COMPARE(state->dialog(), QStringLiteral("evidence"));
        auto *evidence = page->findChild<QObject *>(QStringLiteral("cabine-network-evidence-dialog"));
        QVERIFY(evidence);
        QTRY_VERIFY(evidence->property("opened").toBool());
        shoot(harness, QStringLiteral("cabine-network-claim-dialog") + suffix, 1000);
        // Closing without an answer has to release the state. If it stayed busy, the availability
        // step could not start.
        QMetaObject::invokeMethod(evidence, "close");
        QTRY_VERIFY(!state->busy());

        // The availability dialog.
        state->answerRequest(0, true);
        QTRY_COMPARE(state->dialog(), QStringLiteral("availability"));
        auto *availability = page->findChild<QObject *>(QStringLiteral("cabine-network-availability-dialog"));
        QVERIFY(availability);
        QTRY_VERIFY(availability->property("opened").toBool());
        // The second click of the double click that opened it, landing on
        // its confirmation, confirms nothing.
        auto *confirm = qobject_cast<QQuickItem *>(
            availability->findChild<QObject *>(QStringLiteral("cabine-network-availability-confirm")));
        QVERIFY(confirm);
        // Until it is laid out the button has no width, and the computed middle would fall on its
        // edge instead of inside it.
        QTRY_VERIFY(confirm->width() > 0);
        const QPointF middle = confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::KeyboardModifiers(), middle.toPoint());
        // Gives a wrongly accepted click time to take effect; checked at once, the dialog name
        // would still be unchanged and prove nothing.
        QTest::qWait(50);
        QCOMPARE(state->dialog(), QStringLiteral("availability"));
        shoot(harness, QStringLiteral("cabine-network-availability-dialog") + suffix, 900);
        QMetaObject::invokeMethod(availability, "close");
        QTRY_VERIFY(!state->busy());

        // A quote, then a collection whose answer was lost.
        state->selectDestination(QStringLiteral("D1"));
        state->setSenderName(QStringLiteral("Amani Kabila"));
        state->setRecipientName(QStringLiteral("Bintou Lukusa"));
        state->setAmountText(QStringLiteral("100"));
        state->prepare();
        QTRY_COMPARE(state->sendingView(), QStringLiteral("quote"));
        QTRY_VERIFY(!state->busy());
        shoot(harness, QStringLiteral("cabine-network-quote") + suffix, 2600);

        state->issue();
        QTRY_COMPARE(state->dialog(), QStringLiteral("evidence"));
        // The dialog found for the claim serves the collection too, so the earlier pointer is used
        // again.
        QTRY_VERIFY(evidence->property("opened").toBool());
        shoot(harness, QStringLiteral("cabine-network-collect-dialog") + suffix, 900);
        // A count that is not the quote's total is said at its field.
        auto *counted = evidence->findChild<QObject *>(QStringLiteral("cabine-network-evidence-amount"));
        auto *proceed = evidence->findChild<QObject *>(QStringLiteral("cabine-network-evidence-continue"));
        QVERIFY(counted && proceed);
        // The quote is 100 plus a fee of 2,50, so 102,50 is the one accepted count and 41 must be
        // refused.
        counted->setProperty("text", QStringLiteral("41"));
        QTRY_COMPARE(counted->property("errorText").toString(),
                     QStringLiteral("Le montant compté doit être exactement 102,50 USD."));
        QVERIFY(!proceed->property("enabled").toBool());
        // The sending's own refusal, before any review or PIN.
        QVERIFY(state->sendingOutcome()->refused());
        QCOMPARE(state->sendingOutcome()->stepName(), MoneyStepNames::cabineCashSending);
        shoot(harness, QStringLiteral("cabine-network-collect-miscounted") + suffix, 900);
        // The field takes the French decimal comma, while the answer sent below carries the same
        // sum with a point. Correcting the count must also withdraw the refusal, not just the text
        // at the field.
        counted->setProperty("text", QStringLiteral("102,50"));
        QTRY_COMPARE(counted->property("errorText").toString(), QString());
        QVERIFY(!state->sendingOutcome()->shown());
        state->answerEvidence(QVariantMap{{QStringLiteral("cash_amount"), QStringLiteral("102.50")}});
        // The shared review, then the PIN.
        QObject *review = nullptr;
        // The inner parentheses hold an assignment: each retry searches again and keeps the dialog
        // it finds for the steps below.
        QTRY_VERIFY((review = openReview(harness)));
        const QString summary = review->property("toldSummary").toString();
        // The recipient's family name is cut to its initial, whereas the sender appears in full.
        for (const QString &part : {QStringLiteral("Destinataire : Bintou L."), QStringLiteral("Frais : 2,50"),
                                    QStringLiteral("Total débité : 102,50"), QStringLiteral("Expéditeur : Amani Kabila")})
            QVERIFY2(summary.contains(part), qPrintable(summary));
        shoot(harness, QStringLiteral("cabine-network-collect-review") + suffix, 900);
        // A QML function with untyped parameters takes QVariant arguments, hence the wrapped true.
        QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, QVariant(true)));
        answerPin(harness);
        QTRY_VERIFY(!state->busy());
        // A lost answer does not tell whether the service recorded the transfer, so the view must
        // be "pending" and ask for a check, neither a success nor a refusal.
        QTRY_COMPARE(state->sendingView(), QStringLiteral("pending"));
        QCOMPARE(state->sendingOutcome()->text(), QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre."));
        shoot(harness, QStringLiteral("cabine-network-pending") + suffix, 2600);

        // A step's answer with its pickup code, as the receipt card.
        state->transferAction(2, QStringLiteral("reveal"));
        answerPin(harness);
        QTRY_VERIFY(state->hasReceipt());
        QTRY_VERIFY(!state->busy());
        shoot(harness, QStringLiteral("cabine-network-receipt") + suffix, 2800);
        // "Copier le code" puts exactly the code on the clipboard and says
        // so, as a secret that clipboard managers keep no copy of.
        state->copyPickupCode();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("483920"));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
        // Copying happens after the last screenshot, so the warnings are checked once more.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void withoutCabine()
    {
        World w(false);
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/CashPoints/CabineNetworkScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CabineNetworkScreenState *>();
        QVERIFY(state);
        // Leaves the page time to send the directory request it must not send; without the pause
        // the zero count at the end could pass too early.
        QTest::qWait(50);
        QVERIFY(!state->hasCabine());
        shoot(harness, QStringLiteral("cabine-network-no-cabine-light"), 600);
        QCOMPARE(w.f.service().countOf("GET", "/v1/cabine-network/operator/directory"), 0);
    }
};

// Quick items, the window and the clipboard need a GUI application, which this macro creates.
QTEST_MAIN(TestCabineNetworkQml)
#include "tst_cabine_network_qml.moc"
