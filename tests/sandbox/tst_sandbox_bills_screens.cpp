// Bills against the real sandbox program: Bintou sees her Canal+
// reservation, pays a REGIDESO invoice whose answer is lost once (one
// payment, verified by its key), has its settlement re-checked with the
// provider (the follow-up page and her history then read it as paid),
// then pays her electricity bill by hand, each bill earning its loyalty
// points. Then the officers'
// back office: admin@ claims her Canal+ bill, root@ checks the proof of
// admin@'s documented SNEL settlement and validates it.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "personal/bills/bill_settlement_screen_state.h"
#include "personal/bills/bills_screen_state.h"
#include "personal/bills/connected_bill_sheet_state.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "personal/history/financial_intents_screen_state.h"
#include "personal/history/transactions_screen_state.h"
#include "personal/loyalty/loyalty_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/operation_feedback_notice.h"
#include "support/http_client_test_access.h"
#include "support/task_runner.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

using namespace sandbox_demo;

const Demo officer{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                   QStringLiteral("243000000000074")};

int cardOf(const BillSettlementScreenState &page, const QString &id)
{
    const QVariantList cards = page.cards();
    for (int i = 0; i < cards.size(); ++i)
        if (cards.at(i).toMap().value(QStringLiteral("paymentId")).toString() == id)
            return i;
    return -1;
}

QString statusOf(const BillSettlementScreenState &page, const QString &id)
{
    const int i = cardOf(page, id);
    return i < 0 ? QString() : page.cards().at(i).toMap().value(QStringLiteral("statusLabel")).toString();
}

int billerIndex(const QVariantList &cards, const QString &label)
{
    for (int i = 0; i < cards.size(); ++i) {
        if (cards.at(i).toMap().value(QStringLiteral("label")).toString() == label)
            return i;
    }
    return -1;
}

} // namespace

class TestSandboxBillsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("bills")};

    void signOut()
    {
        if (auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth))
            runTask(auth->logout());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }


    void connectedThenManual()
    {
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), bintou);
        auto *page = screens_.open<BillsScreenState>(QStringLiteral("/bills"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Réservé · à traiter")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Connexion fournisseur")));
        screens_.screenshot(QStringLiteral("billers"));

        // REGIDESO: the contract looked up, the November invoice paid; its answer is lost once.
        page->openBiller(billerIndex(page->billers(), QStringLiteral("REGIDESO")));
        ConnectedBillSheetState *sheet = page->connected();
        QVERIFY(sheet);
        sheet->setReference(QStringLiteral("RG-00123456"));
        // The provinces REGIDESO serves, their list long enough to read.
        QQuickItem *provinces = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                          QStringLiteral("bills-connected-province"));
        QVERIFY(provinces);
        QCOMPARE(provinces->property("count").toInt(), 12);
        auto *list = provinces->property("popup").value<QObject *>();
        QVERIFY(list && QMetaObject::invokeMethod(list, "open"));
        QTRY_VERIFY(list->property("opened").toBool());
        QVERIFY2(list->property("height").toReal() > 5 * 40, qPrintable(QString::number(list->property("height").toReal())));
        screens_.screenshot(QStringLiteral("provinces"));
        QVERIFY(QMetaObject::invokeMethod(list, "close"));
        QTRY_VERIFY(!list->property("visible").toBool());
        sheet->setProvince(QStringLiteral("kinshasa"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier la référence")));
        QVERIFY2(QTest::qWaitFor([&] { return sheet->invoiceChoices().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(sheet->errorText()));
        sheet->setSelectedIndex(0);
        QVERIFY2(screens_.waitForText(QStringLiteral("Total 18,90 USD")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("connected-invoice"));
        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/services/bills/pay HTTP");
        QVERIFY2(screens_.showsText(QStringLiteral("Compte débité Compte principal")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Confirmer avec mon PIN")));
        // The review first: who receives, the account debited, the total
        // with its fee; it can be cancelled.
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Bénéficiaire : REGIDESO"), QStringLiteral("Frais : 0,50 USD"),
             QStringLiteral("Total débité : 18,90 USD"), QStringLiteral("Compte débité : Compte principal")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->connected() == nullptr; }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY2(screens_.waitForText(QStringLiteral("Confirmation du fournisseur en cours")),
                 qPrintable(screens_.screenText()));
        QTRY_COMPARE_WITH_TIMEOUT(page->payments().size(), 2, 15000);
        const QString afterConnected = demoUsdBalance(screens_.sandbox().baseUrl(), bintou);
        QCOMPARE(before.toDouble() - afterConnected.toDouble(), 18.90);

        // The provider confirms the payment.
        QVERIFY(screens_.click(QStringLiteral("Vérifier le règlement")));
        QVERIFY2(QTest::qWaitFor([&] { return page->receiptOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QCOMPARE(page->receiptHeading(), QStringLiteral("Paiement confirmé par le fournisseur"));
        QVERIFY(page->receiptConfirmed());
        // Dated, and each identifier of the service once.
        QStringList labels;
        QStringList values;
        for (const QVariant &line : page->receiptLines()) {
            labels << line.toMap().value(QStringLiteral("label")).toString();
            values << line.toMap().value(QStringLiteral("value")).toString();
        }
        QVERIFY2(labels.contains(QStringLiteral("Date")), qPrintable(labels.join(u',')));
        QCOMPARE(QSet<QString>(values.begin(), values.end()).size(), values.size());
        screens_.screenshot(QStringLiteral("connected-receipt"));
        QVERIFY(screens_.click(QStringLiteral("Terminer")));
        QTRY_VERIFY_WITH_TIMEOUT(!page->receiptOpen(), 15000);

        // Electricity, by hand.
        page->openBiller(billerIndex(page->billers(), QStringLiteral("SNEL Électricité")));
        QVERIFY(page->manualOpen());
        page->setCustomerReference(QStringLiteral("SNEL-4410021"));
        page->setAmount(QStringLiteral("12,5"));
        screens_.screenshot(QStringLiteral("manual-form"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier le paiement")));
        // The shared review: the biller, the fee read for this bill, the
        // total and the account debited, and the record is no supplier's
        // confirmation.
        QVERIFY2(screens_.waitForText(QStringLiteral("Cet enregistrement Zorvane ne constitue pas une confirmation du fournisseur.")),
                 qPrintable(screens_.screenText()));
        const QString reviewedByHand = screens_.continueReview(
            {QStringLiteral("Fournisseur : SNEL Électricité"), QStringLiteral("Référence client : SNEL-4410021"),
             QStringLiteral("Frais : 0,50 USD"), QStringLiteral("Total débité : 13,00 USD"),
             QStringLiteral("Compte débité : Compte principal")});
        QVERIFY2(reviewedByHand.isEmpty(), qPrintable(reviewedByHand));
        QVERIFY(screens_.typePin(pin));
        // The sheet closes; the reservation is told once on the page, with
        // its receipt.
        QVERIFY2(QTest::qWaitFor([&] { return !page->manualOpen(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Montant réservé. Le règlement sera documenté par Zorvane.")),
                 qPrintable(screens_.screenText()));
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Pending);
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu Zorvane")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Frais · 0,50 USD")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("manual-receipt"));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
        QTRY_COMPARE_WITH_TIMEOUT(page->payments().size(), 3, 15000);
        const QString after = demoUsdBalance(screens_.sandbox().baseUrl(), bintou);
        QCOMPARE(afterConnected.toDouble() - after.toDouble(), 13.0);

        // The follow-up page reads the REGIDESO payment again: the provider
        // settled it, so it no longer says the funds are reserved; the
        // history line says the bill was paid.
        auto *recovery = screens_.open<FinancialIntentsScreenState>(QStringLiteral("/payment-recovery"));
        QVERIFY2(recovery, qPrintable(screens_.location()));
        const auto regidesoLabel = [&] {
            for (const QVariant &card : recovery->cards()) {
                const QVariantMap map = card.toMap();
                if (map.value(QStringLiteral("amountText")).toString().startsWith(QStringLiteral("18,40")))
                    return map.value(QStringLiteral("stateLabel")).toString();
            }
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(regidesoLabel(), QStringLiteral("Résultat confirmé"), 15000);
        QVERIFY2(!screens_.showsText(QStringLiteral("Vérification du règlement auprès du fournisseur en cours")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("recovery-settled"));
        QVERIFY(screens_.open<TransactionsScreenState>(QStringLiteral("/transactions")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Facture réglée")), qPrintable(screens_.screenText()));

        // Each bill earned its points as it left the wallet, the reserved one
        // by hand too: 18 for 18,40 USD, 12 for 12,50 USD (1 240 seeded).
        auto *loyalty = screens_.open<LoyaltyScreenState>(QStringLiteral("/loyalty"));
        QVERIFY2(loyalty && QTest::qWaitFor([&] { return loyalty->hasBalance(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.location()));
        QCOMPARE(SandboxScreens::squeezed(loyalty->pointsText()).toInt(), 1240 + 18 + 12);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void officersSettleByHand()
    {
        const QString canal = QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-00000000b111");
        const QString snel = QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-00000000b222");
        signOut();
        QVERIFY2(screens_.signIn(officer), qPrintable(screens_.location()));
        auto *page = screens_.open<BillSettlementScreenState>(QStringLiteral("/admin/bill-settlements"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Un règlement, deux responsables")), qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(*page, canal) >= 0, 15000);
        QCOMPARE(statusOf(*page, snel), QStringLiteral("Second contrôle"));
        // admin@ documented the SNEL bill: the second check is not his.
        QVERIFY(!page->cards().at(cardOf(*page, snel)).toMap().value(QStringLiteral("canReview")).toBool());
        // A back-office page: the administration's header, no personal
        // account strip over the queue.
        QVERIFY2(screens_.showsText(QStringLiteral("ADMINISTRATION")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Compte actif")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("settlement-queue"));

        page->act(cardOf(*page, canal), canal, QStringLiteral("claim"));
        QVERIFY(QTest::qWaitFor([&] { return page->decision()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.click(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(*page, canal), QStringLiteral("Pris en charge"), 15000);
        screens_.screenshot(QStringLiteral("settlement-claimed"));
        QVERIFY(page->cards().at(cardOf(*page, canal)).toMap().value(QStringLiteral("canPropose")).toBool());

        // root@ sees the proof first, then validates: the bill is settled.
        signOut();
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        page = screens_.open<BillSettlementScreenState>(QStringLiteral("/admin/bill-settlements"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(*page, snel) >= 0, 15000);
        page->act(cardOf(*page, snel), snel, QStringLiteral("review"));
        QVERIFY(QTest::qWaitFor([&] { return page->preview()->isOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(page->preview()->drawable());
        // The proof is shown whole in the viewer, at its own proportions.
        QQuickItem *proof = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((proof = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                    QStringLiteral("funding-proof-preview-image")))
                                     && proof->width() > 0,
                                 5000);
        QTest::qWait(300);
        {
            // The receipt's photo (360 × 540) is drawn whole, at its own
            // proportions and its own size: not blown up to the window nor
            // cut at its edges (the bounds of what is not the viewer's black).
            const QImage shown = screens_.window()->grabWindow();
            QRect paper;
            for (int y = 80; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) > 60)
                        paper |= QRect(x, y, 1, 1);
            QVERIFY2(qAbs(paper.width() - 360) <= 4, qPrintable(QString::number(paper.width())));
            QVERIFY2(qAbs(paper.height() * 2 - paper.width() * 3) <= 12,
                     qPrintable(QStringLiteral("%1 × %2").arg(paper.width()).arg(paper.height())));
            QVERIFY(paper.left() > 0 && paper.right() < shown.width() - 1 && paper.bottom() < shown.height() - 1);
        }
        screens_.screenshot(QStringLiteral("settlement-proof"));
        page->preview()->close();
        QVERIFY(QTest::qWaitFor([&] { return page->decision()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        page->decision()->setNote(QStringLiteral("Reçu SNEL conforme au montant réservé."));
        // The check names the client and what it moves.
        QVERIFY2(screens_.waitForText(QStringLiteral("Client : Amani Mukendi · SN-44120987")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Montant : 40,00 USD")));
        QVERIFY(screens_.showsText(QStringLiteral("Total réservé avec frais : 40,50 USD")));
        screens_.screenshot(QStringLiteral("settlement-review"));
        QVERIFY(screens_.click(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(*page, snel), QStringLiteral("Réglé manuellement"), 15000);
        // Settled: the total the payer was debited, never a dash.
        QVERIFY2(screens_.waitForText(QStringLiteral("Total débité avec frais : 40,50 USD")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.screenText().contains(QStringLiteral("— USD")), qPrintable(screens_.screenText()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou's balance no longer covers her other REGIDESO invoice: the
    // sheet says so beside its button, keeps the invoice, and asks neither
    // a review nor a PIN.
    void aShortBalanceIsToldBeforeTheReview()
    {
        signOut();
        // All but 10 USD go to Amani from another device.
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(bintou);
        phone.bindMoneyContext();
        const qint64 units = balanceUnits(phone.exactBalance(QStringLiteral("USD")));
        QVERIFY(units > 10 * 10000);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("amount"), QString::number(units / 10000 - 10));
        body.set(QStringLiteral("currency"), QStringLiteral("USD"));
        body.set(QStringLiteral("recipient_id"), amani.id);
        body.set(QStringLiteral("transaction_pin"), pin);
        body.set(QStringLiteral("idempotency_key"), QStringLiteral("bills-drain-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
        const HttpResponse sent = runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/wallet/transfer"), body));
        QVERIFY2(sent.statusCode == 200, qPrintable(QString::fromUtf8(sent.rawBody)));
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
        // Home has read the balance left.
        QVERIFY(screens_.waitForText(QStringLiteral("Solde disponible"), 20000));
        QTest::qWait(1500);

        auto *page = screens_.open<BillsScreenState>(QStringLiteral("/bills"));
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return billerIndex(page->billers(), QStringLiteral("REGIDESO")) >= 0; }, zorvane::testing::waitBudget(15000)));
        page->openBiller(billerIndex(page->billers(), QStringLiteral("REGIDESO")));
        ConnectedBillSheetState *sheet = page->connected();
        QVERIFY(sheet);
        sheet->setReference(QStringLiteral("RG-00123456"));
        sheet->setProvince(QStringLiteral("kinshasa"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier la référence")));
        QVERIFY2(QTest::qWaitFor([&] { return !sheet->invoiceLines().isEmpty(); }, zorvane::testing::waitBudget(15000)), qPrintable(sheet->errorText()));
        QVERIFY(screens_.click(QStringLiteral("Confirmer avec mon PIN")));
        // Told once, beside the invoice, as the payment's refusal.
        QVERIFY2(QTest::qWaitFor([&] {
            return sheet->outcome()->refused() && sheet->outcome()->amountText().startsWith(QStringLiteral("Solde insuffisant"));
        }, zorvane::testing::waitBudget(10000)), qPrintable(sheet->outcome()->text() + u' ' + sheet->errorText()));
        QCOMPARE(int(SandboxScreens::squeezed(screens_.screenText()).count(SandboxScreens::squeezed(sheet->outcome()->text()))), 1);
        const PinDialogState *pinDialog = screens_.shown<PinDialogState>();
        QVERIFY(!pinDialog || !pinDialog->shown());
        QVERIFY(page->connected() == sheet);
        QVERIFY(!sheet->invoiceLines().isEmpty());
        screens_.screenshot(QStringLiteral("connected-short"));
        // "Annuler" leaves the invoice unpaid, and the refusal goes with
        // the sheet.
        const QString refusal = sheet->outcome()->text();
        QVERIFY(screens_.click(QStringLiteral("Annuler")));
        QTRY_VERIFY(!page->connected());
        QVERIFY(!page->outcome()->shown());
        QVERIFY(!screens_.showsText(refusal));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxBillsScreens)
#include "tst_sandbox_bills_screens.moc"
