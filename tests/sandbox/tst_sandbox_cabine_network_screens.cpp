// The cash-point network page through the real pages against the real
// sandbox program: cabine@ opens "Réseau des cabines" for Cabine Matonge,
// confirms the cash Bintou asked about, sends cash to Cabine Lemba through
// the quote, the evidence dialog and the PIN (the pickup code shows on the
// receipt card), then hands over the cash Lemba sent for Bintou Lukusa:
// claimed with her document and code, paid with the counted amount. A
// sending whose answer is lost is to verify, never failed; cabine@ signs out
// and in again and takes up the same quote: it goes under its key ("cash-"
// and 32 hexadecimal digits), the sandbox records one sending, and the next
// sending has a key of its own.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "support/task_runner.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

namespace {

using namespace sandbox_demo;

const QString lembaTerminus = QStringLiteral("c4b10000-0102-4a00-8000-000000000102");
// Used both to choose the answer to drop and to list the keys sent, so the two speak of the same
// request. The " HTTP" at the end closes the path right after "transfers", which keeps longer
// paths with the same beginning apart.
const QByteArray sendingRoute = "POST /zorvane/api/v1/cabine-network/operator/transfers HTTP";

} // namespace

// The two tests share one sandbox and one window, and run in the order declared. The second
// therefore meets what the first left behind, such as its recorded sendings and perhaps an open
// receipt.
class TestSandboxCabineNetworkScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("cabine-network")};

    // An item of the window by its name, dialogs of the overlay included.
    static QQuickItem *itemIn(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        // Walks the visual children, depth first. The items of an open dialog hang under the
        // window's overlay in that tree, while their QObject parents may lie elsewhere.
        const QList<QQuickItem *> children = root->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = itemIn(child, name))
                return found;
        }
        return nullptr;
    }
    // Searches anew at each call and returns null when the name is absent, so it can be polled
    // while a dialog is still being built. If a name occurs twice, the first one met is returned,
    // visible or not.
    QQuickItem *item(const char *name) const
    {
        return itemIn(screens_.window()->contentItem(), QString::fromLatin1(name));
    }

    // Fills the evidence dialog as the cashier does, then "Continuer";
    // what went wrong, else empty.
    QString fillEvidence(CabineNetworkScreenState *page, std::initializer_list<std::pair<const char *, QString>> fields)
    {
        // The page's state is awaited first, then the items on screen: the state can say
        // "evidence" before the dialog shows anything.
        if (!QTest::qWaitFor([&] { return page->dialog() == u"evidence"; }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no evidence dialog: ") + page->message();
        // Assigned inside the wait condition, so after the wait it holds the item found by the
        // last poll. The failure text ends in 0 if the item never existed and in 1 if it existed
        // but stayed hidden.
        QQuickItem *statement = nullptr;
        if (!QTest::qWaitFor([&] { return (statement = item("cabine-network-evidence-statement")) && statement->isVisible(); },
                             zorvane::testing::waitBudget(15000)))
            return QStringLiteral("statement not shown: ") + QString::number(statement != nullptr);
        // A field that is missing or hidden stops the filling with its name, so values are not set
        // on a field the cashier could not see. The dialog serves several steps, and callers name
        // just the fields their step needs.
        for (const auto &field : fields) {
            QQuickItem *input = item(field.first);
            if (!input || !input->isVisible())
                return QStringLiteral("field not shown: ") + QString::fromLatin1(field.first);
            input->setProperty("text", field.second);
        }
        statement->setProperty("checked", true);
        // Pressed once the dialog has finished opening.
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer")); }, zorvane::testing::waitBudget(5000)))
            return QStringLiteral("no Continuer: ") + screens_.screenText();
        // Empty means that "Continuer" was pressed, nothing more: the review and the PIN are left
        // to the caller. Callers compare with QString(), so a failure prints the reason.
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(cabine, QStringLiteral("/cabine")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void networkPageAnswersSendsAndHandsOver()
    {
        auto *page = screens_.open<CabineNetworkScreenState>(QStringLiteral("/cabine/network"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // An origin must be chosen and the loading finished before the page can be used. The
        // failure text tells apart no cash point, no origins and a page still busy.
        QVERIFY2(QTest::qWaitFor([&] { return !page->originId().isEmpty() && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->message() + QStringLiteral(" cabine=") + QString::number(page->hasCabine())
                            + QStringLiteral(" origins=") + QString::number(page->origins().size())
                            + QStringLiteral(" busy=") + QString::number(page->busy())));
        QCOMPARE(page->hoursText(), QStringLiteral("Lun-Sam 8h-18h"));
        QVERIFY(screens_.waitForText(QStringLiteral("Demandes de disponibilité")));
        screens_.screenshot(QStringLiteral("page"));

        // Bintou's request: the cash is there for 30 minutes.
        QCOMPARE(page->requests().size(), 1);
        // This opens a dialog and does not yet answer. The answer goes once the cashier states
        // that the cash was checked. Row 0 exists because the size was just compared with 1.
        page->answerRequest(0, true);
        QVERIFY(QTest::qWaitFor([&] { return page->dialog() == u"availability"; }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Avez-vous vérifié 50,00 USD à ce point ?")));
        QVERIFY(screens_.click(QStringLiteral("Espèces vérifiées")));
        // The requests are read again at each poll, so the label seen is the page's current one
        // and not that of an earlier copy.
        QVERIFY2(QTest::qWaitFor([&] {
            return !page->busy() && page->requests().at(0).toMap().value("stateLabel").toString() == QStringLiteral("Espèces confirmées");
        }, zorvane::testing::waitBudget(15000)), qPrintable(page->message()));

        // Cash sent to Lemba Terminus.
        page->selectDestination(lembaTerminus);
        QCOMPARE(page->destinationId(), lembaTerminus);
        // The fields are set on the page's state and not typed. The document type is not set, so
        // the page's own choice stands.
        page->setSenderName(QStringLiteral("Amani Kabongo"));
        page->setRecipientName(QStringLiteral("Grâce Mbala"));
        page->setDocumentNumber(QStringLiteral("OP0042"));
        page->setAmountText(QStringLiteral("100"));
        page->setCurrency(QStringLiteral("USD"));
        QVERIFY(screens_.click(QStringLiteral("Préparer le devis")));
        // The sending moves from "form" to "quote" and returns to "form" once it is confirmed. An
        // answer that is lost leaves it at "pending", as the second test shows.
        QVERIFY2(QTest::qWaitFor([&] { return page->sendingView() == u"quote" && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->message()));
        // 100,00 for the recipient and 1,50 of fee make 101,50 to collect. The evidence below must
        // state that total, written with a comma as the page shows it.
        QVERIFY(screens_.waitForText(QStringLiteral("Encaisser 101,50 USD, dont 1,50 de frais.")));
        screens_.screenshot(QStringLiteral("quote"));
        QVERIFY(screens_.click(QStringLiteral("Confirmer les espèces reçues")));
        QCOMPARE(fillEvidence(page, {{"cabine-network-evidence-amount", QStringLiteral("101,50")}}), QString());
        // The sending read once more in the shared review, then the PIN.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier l’envoi avant le PIN")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Grâce Mbala")));
        screens_.screenshot(QStringLiteral("send-review"));
        // The click is retried because it can fail while the review is still opening.
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(MoneyStepReview::confirmText); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasReceipt() && !page->busy(); }, zorvane::testing::waitBudget(20000)), qPrintable(page->message()));
        // A success leaves the page's message empty and is told through sendingOutcome, which has
        // a tone and a receipt of its own.
        QCOMPARE(page->message(), QString());
        QCOMPARE(page->sendingOutcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(page->sendingOutcome()->hasReceipt());
        QVERIFY(!page->pickupCode().isEmpty());
        QVERIFY(page->validityLine().endsWith(QStringLiteral("(Kinshasa).")));
        QVERIFY(screens_.waitForText(QStringLiteral("Code réservé au destinataire, point Lemba Terminus.")));
        // The form is back while the receipt card is still open, so the two are separate states.
        // The card has to be closed by its own button.
        QCOMPARE(page->sendingView(), QStringLiteral("form"));
        screens_.screenshot(QStringLiteral("sent"));
        QVERIFY(screens_.click(QStringLiteral("Fermer le reçu")));

        // The same sending given back to its sender, taken in charge: the
        // page tells the next instruction once, and the sending's earlier
        // outcome is no longer told beside it.
        QVERIFY(screens_.click(QStringLiteral("Préparer la restitution")));
        // This is the document number entered for the sender when the quote was prepared. The PIN
        // follows at once here, without the shared review that the sending and the handover go
        // through.
        QCOMPARE(fillEvidence(page, {{"cabine-network-evidence-document-number", QStringLiteral("OP0042")}}), QString());
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->messageIsInstruction() && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->message()));
        // A fixed pause, because the next check is for a text that must be absent. Polling would
        // stop at the first moment without it and miss one that appears late.
        QTest::qWait(600);
        QVERIFY2(!screens_.showsText(QStringLiteral("Opération confirmée")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Prise en charge enregistrée.")));

        // Lemba's sending for Bintou Lukusa, handed over here.
        QVERIFY(screens_.click(QStringLiteral("Vérifier et prendre en charge")));
        // Taking the sending in charge needs the recipient's document and the pickup code. No
        // amount is asked for yet, as the cash is counted in the next step.
        QCOMPARE(fillEvidence(page, {{"cabine-network-evidence-document-number", QStringLiteral("CD-0042117")},
                                    {"cabine-network-evidence-pickup-code", QStringLiteral("482913")}}), QString());
        // The shared review names the beneficiary before the PIN.
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier la remise avant le PIN")));
        QVERIFY(screens_.showsText(QStringLiteral("Bintou Lukusa")));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(MoneyStepReview::confirmText); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        // The handover reports through pickupOutcome, apart from the sendingOutcome used above.
        QVERIFY2(QTest::qWaitFor([&] { return page->pickupOutcome()->text().startsWith(QStringLiteral("Prise en charge")); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->message()));
        // The outcome's text was awaited without regard to busy, so the page may still be working.
        // The next button is pressed only when it has finished.
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Confirmer la remise effectuée")));
        // The amount of Lemba's sending, with no fee added: the fee is collected where the cash is
        // sent.
        QCOMPARE(fillEvidence(page, {{"cabine-network-evidence-amount", QStringLiteral("40")}}), QString());
        // The handover reviewed in full before the PIN.
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier la remise avant le PIN")));
        QVERIFY(screens_.showsText(QStringLiteral("Espèces remises par")));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(MoneyStepReview::confirmText); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        // The receipt's title carries the result of the payout, so this wait cannot be met by the
        // earlier claim, whose outcome reads "Prise en charge".
        QVERIFY2(QTest::qWaitFor([&] { return page->receiptTitle().startsWith(QStringLiteral("Remis ·")) && !page->busy(); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->message()));
        QVERIFY(page->receiptConfirmed());
        screens_.screenshot(QStringLiteral("paid"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void aLostSendingIsTakenUpUnderItsKeyAfterSigningIn()
    {
        // Returns null both when the page does not open and when it does not finish loading, so
        // callers check the pointer before anything else. It is called again after signing in, as
        // the page must then be opened anew.
        const auto openPage = [&]() -> CabineNetworkScreenState * {
            auto *page = screens_.open<CabineNetworkScreenState>(QStringLiteral("/cabine/network"));
            if (!page || !QTest::qWaitFor([&] { return !page->originId().isEmpty() && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                return nullptr;
            return page;
        };
        // The cash counted, the sending read once more, the PIN.
        const auto collect = [&](CabineNetworkScreenState *page) {
            // Goes from the open evidence dialog to the end of the PIN step and returns the stage
            // that failed, or an empty string. Each stage has its own text, so a failed comparison
            // tells where it stopped.
            const QString evidence = fillEvidence(page, {{"cabine-network-evidence-amount", QStringLiteral("101,50")}});
            if (!evidence.isEmpty())
                return evidence;
            if (!screens_.waitForText(QStringLiteral("Vérifier l’envoi avant le PIN")))
                return QStringLiteral("no review: ") + screens_.screenText();
            if (!QTest::qWaitFor([&] { return screens_.click(MoneyStepReview::confirmText); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no PIN step: ") + screens_.screenText();
            if (!screens_.typePin(pin))
                return QStringLiteral("no PIN dialog: ") + screens_.screenText();
            // Waits until the page is at rest with no dialog open, which holds both for a
            // confirmed sending and for one whose answer was lost. Callers must check the view or
            // the receipt to know which it was.
            if (!QTest::qWaitFor([&] { return !page->busy() && page->dialog().isEmpty(); }, zorvane::testing::waitBudget(20000)))
                return QStringLiteral("nothing told: ") + page->message();
            return QString();
        };
        // Fills the form, asks for the quote and presses the button that opens the evidence
        // dialog, which is where collect starts. The chain stops at the first step that fails and
        // returns false.
        const auto quote = [&](CabineNetworkScreenState *page) {
            page->selectDestination(lembaTerminus);
            page->setSenderName(QStringLiteral("Amani Kabongo"));
            page->setRecipientName(QStringLiteral("Neema Tshala"));
            page->setDocumentNumber(QStringLiteral("OP0077"));
            page->setAmountText(QStringLiteral("100"));
            page->setCurrency(QStringLiteral("USD"));
            return screens_.click(QStringLiteral("Préparer le devis"))
                && QTest::qWaitFor([&] { return page->sendingView() == u"quote" && !page->busy(); }, zorvane::testing::waitBudget(15000))
                && screens_.click(QStringLiteral("Confirmer les espèces reçues"));
        };
        // Anchored at both ends, so the whole key must fit: a 33rd digit, a capital letter or
        // anything before "cash-" is refused.
        const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("cash-[0-9a-f]{32}")));

        CabineNetworkScreenState *page = openPage();
        QVERIFY2(page, qPrintable(screens_.location()));
        // The test before this one may have left its receipt open. When this test runs alone there
        // is none, so the button is pressed only if a receipt shows.
        if (page->hasReceipt())
            QVERIFY(screens_.click(QStringLiteral("Fermer le reçu")));
        QVERIFY2(quote(page), qPrintable(page->message() + u'\n' + screens_.screenText()));
        // Taken before the sending, so the later check for one more proves that an answer was
        // really dropped. Without it, another cause could leave the sending pending and the test
        // would still pass.
        const int dropped = screens_.proxy().dropped();
        // Must be set before collect, which sends the request. The quote has its own route, and
        // this one names only the sending itself.
        screens_.proxy().dropAnswerOnce(sendingRoute);
        QCOMPARE(collect(page), QString());
        QCOMPARE(screens_.proxy().dropped(), dropped + 1);
        // The page cannot know whether the cash was recorded, so it neither returns to the form
        // nor speaks of a failure. It offers to verify the result.
        QCOMPARE(page->sendingView(), QStringLiteral("pending"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier le résultat")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("échec")) && !screens_.showsText(QStringLiteral("Échec")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("sending-lost"));

        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        // The logout has ended by now, but the window may reach the login page a little later.
        // Signing in waits for that.
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
        QVERIFY2(screens_.signIn(cabine, QStringLiteral("/cabine")), qPrintable(screens_.location()));
        // The pointer from before the sign-out is replaced here and must not be used again.
        page = openPage();
        QVERIFY2(page, qPrintable(screens_.location()));
        // Nothing was entered again, so the pending sending was kept across the sign-out and found
        // for the same cashier.
        QVERIFY2(QTest::qWaitFor([&] { return page->sendingView() == u"pending"; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // Leads back to the evidence dialog, so the cash is counted, reviewed and confirmed with
        // the PIN a second time. The quote is not prepared again.
        QVERIFY(screens_.click(QStringLiteral("Reprendre le même devis")));
        QCOMPARE(collect(page), QString());
        QVERIFY2(page->hasReceipt(), qPrintable(page->message()));
        QCOMPARE(page->sendingView(), QStringLiteral("form"));
        screens_.screenshot(QStringLiteral("sending-taken-up"));
        QList<QByteArray> keys = screens_.proxy().keysOf(sendingRoute);
        QVERIFY(keys.size() >= 2);
        // The last two entries are the lost attempt and its retry. With one earlier sending the
        // list reads K1, K2, K2, and at(3 - 2) is the lost attempt's K2. The size check before it
        // keeps the index from going below zero.
        const QByteArray key = keys.at(keys.size() - 2);
        QVERIFY2(form.match(QString::fromUtf8(key)).hasMatch(), key.constData());
        // The same key on both attempts is what lets the sandbox treat the retry as the sending it
        // already has. A new key on the used quote would be refused.
        QCOMPARE(keys.last(), key);
        QVERIFY(screens_.click(QStringLiteral("Fermer le reçu")));

        // The next sending is a new one, under a new key.
        QVERIFY2(quote(page), qPrintable(page->message() + u'\n' + screens_.screenText()));
        QCOMPARE(collect(page), QString());
        QVERIFY2(page->hasReceipt(), qPrintable(page->message()));
        // The list read earlier is a copy and does not grow, so it is fetched again to include the
        // sending just made.
        keys = screens_.proxy().keysOf(sendingRoute);
        QVERIFY(keys.last() != key);
        QVERIFY(form.match(QString::fromUtf8(keys.last())).hasMatch());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// The class is declared in a .cpp file, so its Q_OBJECT code comes from the .moc file included
// below. Without that include the program would not link.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCabineNetworkScreens)
#include "tst_sandbox_cabine_network_screens.moc"
