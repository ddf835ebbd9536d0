// Manual Mobile Money and airtime through the real pages against the real
// sandbox program. Amani asks a 10 USD withdrawal from /mobile-money: its
// answer is lost, the amount and its fee are reserved once, and the same
// request is refused while that outcome is open. admin@ claims the request
// and approves it with the operator's reference; Amani's history shows it
// done. Amani then buys credit at the platform's own cash point and admin@
// delivers it from /admin/airtime with a PNG proof, uploaded once and read
// back from the service.

#include "sandbox/sandbox_screens.h"

#include "personal/airtime/airtime_buyer_screen_state.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog_state.h"
#include "client/services/financial_funding_service.h"
#include "operators/manualfulfillment/manual_fulfillment_admin_screen_state.h"
#include "personal/deposit/manual_service_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/http_client_test_access.h"
#include "support/solid_png.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

namespace {

using namespace sandbox_demo;

const QString manualGombeCabine = QStringLiteral("c4b1e000-0006-4a00-9000-000000000006");
const QString manualVodacomCredit = QStringLiteral("a17e0000-0003-4a00-9000-000000000003");
const Demo manualOperator{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"), QString()};

qint64 manualUnitsOf(const QString &exact)
{
    QString digits = exact;
    digits.remove(u'.');
    return digits.toLongLong();
}

// A small real PNG image, as a phone's camera roll would hand it over.
QByteArray manualProofPng()
{
    return solidPng(24, 16, QColor(0x2e, 0x7d, 0x32));
}

} // namespace

class TestSandboxManualScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("manual")};

    bool switchTo(const Demo &who, const QString &home = QStringLiteral("/dashboard"))
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        if (!auth)
            return false;
        runTask(auth->logout());
        return screens_.signIn(who, home);
    }

    static QVariantMap rowWith(const QVariantList &rows, const QString &key, const QString &text)
    {
        for (const QVariant &row : rows) {
            if (SandboxScreens::squeezed(row.toMap().value(key).toString()) == SandboxScreens::squeezed(text))
                return row.toMap();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    // The first answer is lost: the reservation is made once, and the same
    // request is refused until its outcome is known.
    void amaniAsksAWithdrawal()
    {
        SandboxClient wallet(screens_.sandbox().baseUrl());
        wallet.signIn(amani);
        wallet.bindMoneyContext();
        const qint64 before = manualUnitsOf(wallet.exactBalance(QStringLiteral("USD")));

        auto *page = screens_.open<ManualServiceScreenState>(QStringLiteral("/mobile-money"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->available() && !page->loading(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->bannerText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Traitement manuel")));
        QCOMPARE(page->provider(), QStringLiteral("orange_money"));
        page->setPhone(QStringLiteral("+243810000001"));
        page->setAmount(QStringLiteral("10"));
        page->setTermsAccepted(true);
        screens_.screenshot(QStringLiteral("form"));
        QVERIFY(page->canSubmit());

        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/mobile-money/requests HTTP");
        QVERIFY(screens_.click(QStringLiteral("Vérifier la demande manuelle")));
        // The shared review of the quote: its fee, the total reserved, the
        // number paid out to and the account debited.
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Frais : 0,50 USD"), QStringLiteral("Total débité : 10,50 USD"),
             QStringLiteral("Numéro Mobile Money : Orange Money · +243810000001"), QStringLiteral("Compte débité")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        // The lost answer is followed up by its key: the request is found
        // registered, told once on the page with the receipt of what it
        // reserved, and the form starts again empty.
        QVERIFY2(QTest::qWaitFor([&] {
            return !page->outcome()->busy() && page->outcome()->tone() == OperationFeedbackTone::Pending;
        }, zorvane::testing::waitBudget(60000)), qPrintable(page->outcome()->text()));
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY(screens_.waitForText(QStringLiteral("Demande enregistrée")));
        QVERIFY(page->outcome()->hasReceipt());
        QVERIFY(page->amount().isEmpty());
        screens_.screenshot(QStringLiteral("registered"));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(15000)));
        // Reserved once: 10 USD and its fee of 0,50 USD.
        QCOMPARE(before - manualUnitsOf(wallet.exactBalance(QStringLiteral("USD"))), qint64(105000));
        page->load();
        QVERIFY(QTest::qWaitFor([&] {
            return !page->loading()
                   && !rowWith(page->requests(), QStringLiteral("amountText"), QStringLiteral("10,00 USD")).isEmpty();
        }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Mes demandes")));
        screens_.screenshot(QStringLiteral("requested"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The service's side of a resend: the same key answers the same request,
    // another key for a used quote is refused; one reservation either way.
    void aResentRequestReservesOnce()
    {
        SandboxClient wallet(screens_.sandbox().baseUrl());
        wallet.signIn(amani);
        wallet.bindMoneyContext();
        const qint64 before = manualUnitsOf(wallet.exactBalance(QStringLiteral("USD")));
        const OrderedJson quote = runTask(HttpClientTestAccess::post(wallet.http, QStringLiteral("/v1/mobile-money/quote"),
                                                           *OrderedJson::parse(QStringLiteral(
                                                               R"({"operation_type":"withdrawal","provider":"vodacom_m_pesa",)"
                                                               R"("contact_phone":"+243810000001","amount":"5.00","currency":"USD",)"
                                                               R"("source_account_id":"%1","accept_terms":true,)"
                                                               R"("terms_version":"mobile-money-manual-v1"})").arg(wallet.accountId).toUtf8())))
                                      .data.value(u"data");
        const auto submit = [&](const QString &key) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
            body.set(QStringLiteral("idempotency_key"), OrderedJson(key));
            body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            return runTask(HttpClientTestAccess::post(wallet.http, QStringLiteral("/v1/mobile-money/requests"), body)).data.value(u"data");
        };
        const QString key = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718");
        const QString first = submit(key).value(u"request_id").toString();
        QVERIFY(!first.isEmpty());
        QCOMPARE(submit(key).value(u"request_id").toString(), first);
        bool refused = false;
        try {
            submit(QStringLiteral("f1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718"));
        } catch (const TransportFailure &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(before - manualUnitsOf(wallet.exactBalance(QStringLiteral("USD"))), qint64(55000));
    }

    void adminPaysItOut()
    {
        QVERIFY2(switchTo(manualOperator), qPrintable(screens_.location()));
        QVERIFY2(screens_.open<ManualFulfillmentAdminScreenState>(QStringLiteral("/admin/mobile-money")), qPrintable(screens_.location()));
        const auto amanisIn = [](ManualFulfillmentAdminScreenState *shown) {
            for (const QVariant &value : shown ? shown->rows() : QVariantList()) {
                const QVariantMap row = value.toMap();
                if (row.value("title").toString() == u"Retrait · Orange Money"
                    && SandboxScreens::squeezed(row.value("amountText").toString()) == u"10,00USD")
                    return row;
            }
            return QVariantMap();
        };
        // The page settles once the operator's session is bound.
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<ManualFulfillmentAdminScreenState>();
            return shown && !shown->loading() && !amanisIn(shown).isEmpty();
        }, zorvane::testing::waitBudget(15000)));
        auto *queue = screens_.shown<ManualFulfillmentAdminScreenState>();
        const auto amanis = [&] { return amanisIn(queue); };
        const QString id = amanis().value("requestId").toString();
        queue->decide(id, QStringLiteral("claim"));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
            return !queue->busy() && !queue->loading()
                   && amanis().value("statusLabel").toString() == u"Prise en charge · livraison non confirmée";
        }, zorvane::testing::waitBudget(15000)), qPrintable(queue->noticeText()));
        // The operator types the payout he made at the operator in the
        // dialog; Escape at its PIN leaves the dialog as it was typed.
        queue->openDecision(id, QStringLiteral("approve"));
        queue->setReference(QStringLiteral("OM-OUT-20261217"));
        queue->setAttested(true);
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        // Reviewed before the PIN: what goes out, to whom, from what.
        QString reviewed = screens_.continueReview(
            {QStringLiteral("Montant versé : 10,00 USD"), QStringLiteral("Total débité"), QStringLiteral("Orange Money")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        // Watched: Escape closes the dialog, which deletes its state.
        QPointer<PinDialogState> asked;
        QVERIFY(QTest::qWaitFor([&] { return (asked = screens_.shown<PinDialogState>()) && asked->shown(); }, zorvane::testing::waitBudget(15000)));
        QTest::keyClick(screens_.window(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return (!asked || !asked->shown()) && !queue->busy(); }, zorvane::testing::waitBudget(10000)));
        QTest::qWait(500);
        QVERIFY(queue->decisionOpen());
        QCOMPARE(queue->reference(), QStringLiteral("OM-OUT-20261217"));
        QVERIFY(screens_.showsText(QStringLiteral("Continuer puis saisir mon PIN")));
        QVERIFY(!queue->outcome()->shown());
        screens_.screenshot(QStringLiteral("pin-left"));
        // A double click on "Continuer puis saisir mon PIN" with the mouse:
        // its second press, on the review shown by the first (its
        // confirmation under the pointer at worst), confirms nothing; the
        // PIN pad comes only once the review is confirmed, and types
        // nothing it did not get. The double click is given a wide
        // interval, so that the review is on screen within it.
        QStyleHints *hints = QGuiApplication::styleHints();
        const int interval = hints->mouseDoubleClickInterval();
        hints->setMouseDoubleClickInterval(zorvane::testing::waitBudget(2000));
        QQuickWindow *window = screens_.window();
        QQuickItem *decisionConfirm = SandboxScreens::itemNamed(window->contentItem(), QStringLiteral("manual-decision-confirm"));
        QVERIFY(decisionConfirm && decisionConfirm->isVisible() && decisionConfirm->isEnabled());
        QElapsedTimer since;
        since.start();
        QTest::mouseClick(window, Qt::LeftButton, {},
                          decisionConfirm->mapToScene(QPointF(decisionConfirm->width() / 2, decisionConfirm->height() / 2)).toPoint());
        QQuickItem *reviewConfirm = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QObject *review = nullptr;
            for (QObject *shown : window->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (shown->property("opened").toBool())
                    review = shown;
            reviewConfirm = SandboxScreens::itemNamed(window->contentItem(), QStringLiteral("company-summary-confirm"));
            return review && reviewConfirm && reviewConfirm->isVisible();
        }, zorvane::testing::waitBudget(1500)));
        QVERIFY2(since.elapsed() < zorvane::testing::waitBudget(1500), qPrintable(QString::number(since.elapsed())));
        QTest::mouseClick(window, Qt::LeftButton, {},
                          reviewConfirm->mapToScene(QPointF(reviewConfirm->width() / 2, reviewConfirm->height() / 2)).toPoint());
        QTest::qWait(300);
        const auto pinShown = [this] {
            PinDialogState *shown = screens_.shown<PinDialogState>();
            return shown && shown->shown() ? shown : nullptr;
        };
        QVERIFY(!pinShown());
        QVERIFY(screens_.showsText(QStringLiteral("Référence externe")));
        hints->setMouseDoubleClickInterval(interval);
        QTest::qWait(2000);
        reviewed = screens_.continueReview({QStringLiteral("Référence externe : OM-OUT-20261217")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(QTest::qWaitFor([&] { return (asked = pinShown()) != nullptr; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(asked->digitCount(), 0);
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
            return !queue->busy() && !queue->loading() && amanis().value("statusLabel").toString() == u"Traitement manuel confirmé";
        }, zorvane::testing::waitBudget(15000)), qPrintable(queue->noticeText()));
        QVERIFY(queue->outcome()->hasReceipt());
        screens_.screenshot(QStringLiteral("paid-out"));
    }

    void amaniSeesItDone()
    {
        QVERIFY(switchTo(amani));
        QVERIFY2(screens_.open<ManualServiceScreenState>(QStringLiteral("/mobile-money")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *page = screens_.shown<ManualServiceScreenState>();
            const QVariantMap row = page ? rowWith(page->requests(), QStringLiteral("referenceLine"),
                                                   QStringLiteral("Référence externe déclarée : OM-OUT-20261217"))
                                         : QVariantMap();
            return page && !page->loading() && row.value("status").toString() == u"Traitement manuel confirmé";
        }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Traitement manuel confirmé")));
        screens_.screenshot(QStringLiteral("done"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Credit bought at the platform's own cash point is delivered by an
    // operator from the airtime queue, its proof uploaded once.
    void anOperatorDeliversAirtime()
    {
        auto *buyer = screens_.open<AirtimeBuyerScreenState>(QStringLiteral("/airtime"));
        QVERIFY2(buyer, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return buyer->enabled() && !buyer->loading(); }, zorvane::testing::waitBudget(15000)));
        buyer->chooseCabine(manualGombeCabine);
        QVERIFY(QTest::qWaitFor([&] { return !buyer->occupied() && !buyer->offers().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        buyer->chooseCurrency(QStringLiteral("CDF"));
        buyer->chooseOffer(manualVodacomCredit);
        buyer->setAmountText(QStringLiteral("2 000"));
        buyer->setPhoneText(QStringLiteral("+243810000001"));
        buyer->setTermsAccepted(true);
        QVERIFY2(buyer->purchaseAllowed(), qPrintable(buyer->selectedAccountId()));
        QVERIFY(screens_.click(QStringLiteral("Vérifier l’offre et la cabine")));
        const QString reviewed = screens_.reviewBeforePin({QStringLiteral("Vérifier la réservation auprès de la cabine")},
                                                          QStringLiteral("Confirmer puis saisir mon PIN"));
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !buyer->busy() && buyer->outcome()->hasReceipt(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(buyer->outcome()->text() + u' ' + buyer->failure()));

        QVERIFY2(switchTo(manualOperator), qPrintable(screens_.location()));
        QVERIFY2(screens_.open<ManualFulfillmentAdminScreenState>(QStringLiteral("/admin/airtime")), qPrintable(screens_.location()));
        const auto orderIn = [](ManualFulfillmentAdminScreenState *shown) {
            return shown ? rowWith(shown->rows(), QStringLiteral("title"), QStringLiteral("Crédit ou forfait · Vodacom · Crédit Vodacom"))
                         : QVariantMap();
        };
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<ManualFulfillmentAdminScreenState>();
            return shown && shown->airtime() && !shown->loading() && !orderIn(shown).isEmpty();
        }, zorvane::testing::waitBudget(15000)));
        auto *queue = screens_.shown<ManualFulfillmentAdminScreenState>();
        const auto order = [&] { return orderIn(queue); };
        QVERIFY(screens_.waitForText(QStringLiteral("Crédit téléphonique · traitement manuel")));
        screens_.screenshot(QStringLiteral("airtime-queue"));
        const QString id = order().value("requestId").toString();
        queue->decide(id, QStringLiteral("claim"));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
            return !queue->busy() && !queue->loading()
                   && order().value("statusLabel").toString() == u"Prise en charge · livraison non confirmée";
        }, zorvane::testing::waitBudget(15000)), qPrintable(queue->noticeText()));

        // Without the proof, nothing leaves; with it, the delivery is declared.
        queue->setAttested(true);
        queue->decide(id, QStringLiteral("confirm_delivery"), QStringLiteral("VOD-2026-7781"), QStringLiteral("Crédit transféré au client."));
        QVERIFY(QTest::qWaitFor([&] { return !queue->outcome()->busy() && queue->outcome()->refused(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(queue->outcome()->text(), ManualFulfillmentAdminScreenState::proofMissingText);
        queue->setProof(FundingProofFile(QStringLiteral("recu.png"), manualProofPng()));
        queue->decide(id, QStringLiteral("confirm_delivery"), QStringLiteral("VOD-2026-7781"), QStringLiteral("Crédit transféré au client."));
        // The order's reserved price pays the network: reviewed, then the PIN.
        const QString delivery = screens_.reviewBeforePin({QStringLiteral("Montant versé"), QStringLiteral("Fonds réservés de la commande")},
                                                          MoneyStepReview::confirmText);
        QVERIFY2(delivery.isEmpty(), qPrintable(delivery));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
            return !queue->busy() && !queue->loading()
                   && order().value("statusLabel").toString() == u"Livraison déclarée manuellement";
        }, zorvane::testing::waitBudget(15000)), qPrintable(queue->noticeText()));
        const QString evidence = order().value("evidenceId").toString();
        QVERIFY(!evidence.isEmpty());
        screens_.screenshot(QStringLiteral("airtime-delivered"));

        // The proof reads back as it was sent.
        SandboxClient operatorClient(screens_.sandbox().baseUrl());
        operatorClient.signIn(manualOperator);
        FinancialFundingService funding(operatorClient.http);
        QCOMPARE(runTask(funding.evidence(evidence)), manualProofPng());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxManualScreens)
#include "tst_sandbox_manual_screens.moc"
