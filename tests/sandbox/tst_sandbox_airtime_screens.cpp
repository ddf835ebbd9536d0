// Buying airtime through the real pages against the real sandbox program:
// Amani chooses Cabine Matonge, the Vodacom 1 Go bundle in USD and a number,
// reviews the quote and gives the PIN in the real PIN dialog; the price is
// reserved once. cabine@ then takes the order on the airtime desk, declares
// the delivery with a proof and is paid exactly the reserved price under the
// same PIN; a second order, declared delivered from another device and left
// unpaid, is paid on its own from the desk; cabine@ stops offering one
// bundle and pays a period of public visibility; root then sets a new period length and its prices, and raises
// the price of a bundle.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_screens.h"

#include "personal/airtime/airtime_buyer_screen_state.h"
#include "foundation/moneystep/money_step.h"
#include "personal/airtime/airtime_cabine_screen_state.h"
#include "personal/airtime/airtime_listing_screen_state.h"
#include "personal/airtime/root_airtime_catalog_screen_state.h"
#include "personal/airtime/root_airtime_listing_screen_state.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "client/core/identifiers.h"
#include "client/services/financial_funding_service.h"

#include <QQuickItem>
#include <QTest>

namespace {

using namespace sandbox_demo;

const QString matonge = QStringLiteral("c4b1e000-0005-4a00-9000-000000000005");
const QString vodacomGigabyte = QStringLiteral("a17e0000-0001-4a00-9000-000000000001");

// A four-decimal balance text raised by `units` ten-thousandths.
QString plusUnits(const QString &balance, qint64 units)
{
    QString digits = balance;
    digits.remove(u'.');
    const qint64 total = digits.toLongLong() + units;
    return QString::number(total / 10000) + u'.' + QStringLiteral("%1").arg(total % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace

class TestSandboxAirtimeScreens : public QObject
{
    Q_OBJECT

    // Opens the form of the offer titled `title`; its row, or -1.
    int editOffer(RootAirtimeCatalogScreenState &page, const QString &title)
    {
        int index = -1;
        for (const QVariant &offer : page.offers())
            if (offer.toMap().value("title").toString() == title)
                index = offer.toMap().value("index").toInt();
        if (index < 0)
            return -1;
        page.editOffer(index);
        if (!QTest::qWaitFor([&] { return page.formOpen(); }, zorvane::testing::waitBudget(10000))
            || !screens_.waitForText(QStringLiteral("Modifier l’offre Zorvane")))
            return -1;
        return index;
    }

    // The text a person sees in the visible field named `name`.
    QString fieldText(const QString &name) const
    {
        QQuickItem *field = nullptr;
        (void)QTest::qWaitFor([&] { return (field = SandboxScreens::itemNamed(screens_.window()->contentItem(), name)); }, zorvane::testing::waitBudget(5000));
        return field ? field->property("text").toString() : QStringLiteral("(no field %1)").arg(name);
    }

    SandboxScreens screens_{QStringLiteral("airtime")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void buyingABundleAtCabineMatonge()
    {
        AirtimeBuyerScreenState *page = screens_.open<AirtimeBuyerScreenState>(QStringLiteral("/airtime"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->enabled() && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->statusText() + u' ' + page->failure()));
        page->chooseCabine(matonge);
        QVERIFY(QTest::qWaitFor([&] { return !page->occupied() && !page->offers().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.showsText(QStringLiteral("Cabine partenaire · visibilité payée vérifiée par Zorvane")));
        page->chooseOffer(vodacomGigabyte);
        QVERIFY(page->offerSelected());
        page->setPhoneText(QStringLiteral("+243810000001"));
        page->setTermsAccepted(true);
        QVERIFY2(page->purchaseAllowed(), qPrintable(page->selectedAccountId()));
        QVERIFY(screens_.waitForText(QStringLiteral("Prix Zorvane : 2,50 USD")));
        screens_.screenshot(QStringLiteral("form"));

        QVERIFY(screens_.click(QStringLiteral("Vérifier l’offre et la cabine")));
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier la réservation auprès de la cabine"), QStringLiteral("Cabine Matonge"),
             QStringLiteral("Forfait Vodacom 1 Go"), QStringLiteral("Total débité"), QStringLiteral("2,50 USD")},
            QStringLiteral("Confirmer puis saisir mon PIN"));
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed + u' ' + page->outcome()->text()));
        QVERIFY(screens_.typePin(pin));
        // Told beside the button, with its receipt; the form is empty again.
        QVERIFY2(QTest::qWaitFor([&] { return !page->outcome()->busy() && page->outcome()->shown(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(page->failure()));
        QVERIFY(screens_.waitForText(QStringLiteral("Demande enregistrée · fonds réservés.")));
        QVERIFY(page->outcome()->hasReceipt());
        QVERIFY(page->phoneText().isEmpty());
        screens_.screenshot(QStringLiteral("reserved"));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && page->orders().size() == 1; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(page->orders().first().toMap().value("status").toString(),
                 QStringLiteral("Demande enregistrée · fonds réservés"));
        QCOMPARE(page->failure(), QString());

        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // cabine@ signs in, opens the airtime desk of Cabine Matonge, takes the
    // order in charge, declares the delivery with its reference, a proof and
    // the attestation, and is paid the reserved price under that one PIN.
    void theCashPointDeliversAndIsPaid()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        // A cash point's home is its dashboard.
        QVERIFY2(screens_.signIn(cabine, QStringLiteral("/cabine")), qPrintable(screens_.location()));
        SandboxClient desk(screens_.sandbox().baseUrl());
        desk.signIn(cabine);
        desk.bindMoneyContext();
        const QString deskBefore = desk.exactBalance(QStringLiteral("USD"));

        AirtimeCabineScreenState *page = screens_.open<AirtimeCabineScreenState>(QStringLiteral("/cabine/airtime"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return !page->loading() && page->orders().size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->failure()));
        QCOMPARE(page->selectedCabineId(), matonge);
        QVERIFY(screens_.waitForText(QStringLiteral("Demande enregistrée · fonds réservés")));
        screens_.screenshot(QStringLiteral("desk"));

        QVERIFY(screens_.click(QStringLiteral("Prendre en charge")));
        QVERIFY(QTest::qWaitFor([&] { return page->decisionOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Attendez la confirmation de votre prise en charge exclusive avant "
                                                    "toute opération externe.")));
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->orders().size() == 1
                                              && page->orders().first().toMap().value("status").toString()
                                                     == QStringLiteral("Prise en charge · livraison non confirmée"); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure()));

        QVERIFY(screens_.click(QStringLiteral("Confirmer la livraison et encaisser")));
        QVERIFY(QTest::qWaitFor([&] { return page->decisionOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Référence réelle de livraison ou de non-livraison")));
        // What the reference field, the proof picker and the box hand over.
        page->setDecisionReference(QStringLiteral("VOD-2026-0042"));
        page->setDecisionNote(QStringLiteral("Forfait activé devant le client."));
        page->setDecisionFile(FundingProofFile(QStringLiteral("preuve.png"), QByteArray("\x89PNG\r\n\x1a\n0000", 12)));
        page->setDecisionAttested(true);
        screens_.screenshot(QStringLiteral("decision"));
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        // The shared review: what the reservation pays, to the cash point's
        // account, before the PIN.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer la livraison et encaisser"), QStringLiteral("Compte cabine crédité"),
             QStringLiteral("Cabine Matonge"), QStringLiteral("Total débité"), QStringLiteral("2,50 USD")},
            MoneyStepReview::confirmText);
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->orders().size() == 1
                                              && page->orders().first().toMap().value("status").toString()
                                                     == QStringLiteral("Livraison déclarée · cabine encaissée"); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure()));
        QCOMPARE(page->failure(), QString());
        QVERIFY(screens_.waitForText(QStringLiteral("Référence de livraison déclarée : VOD-2026-0042")));
        QCOMPARE(desk.exactBalance(QStringLiteral("USD")), plusUnits(deskBefore, 25000));
        // Delivered and paid: nothing on the page says it still waits.
        QTest::qWait(500);
        QVERIFY2(!screens_.screenText().contains(QStringLiteral("en attente"), Qt::CaseInsensitive),
                 qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Opération en attente")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("paid"));

        // The cash point stops offering the Orange 3 Go bundle.
        page->setOffersView(true);
        QVERIFY(screens_.waitForText(QStringLiteral("Disponible dans ma cabine")));
        int orange = -1;
        for (const QVariant &offer : page->offers())
            if (offer.toMap().value("name").toString() == u"Forfait Orange 3 Go")
                orange = offer.toMap().value("index").toInt();
        QVERIFY(orange >= 0);
        page->setAvailability(orange, false);
        QVERIFY(QTest::qWaitFor([&] { return page->dialogOpen(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(page->dialogTitle(), QStringLiteral("Suspendre cette disponibilité ?"));
        QVERIFY(screens_.waitForText(QStringLiteral("Cette offre ne pourra plus être choisie pour de nouvelles "
                                                    "commandes dans votre cabine. Les commandes existantes restent "
                                                    "suivies.")));
        QVERIFY(screens_.click(QStringLiteral("Continuer")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->loading()
                                              && !page->offers().value(orange).toMap().value("available").toBool(); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure()));
        screens_.screenshot(QStringLiteral("offers"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // A second order, reserved by Amani, taken and delivered by cabine@
    // from another device, whose payment was left to do: a newcomer at the
    // desk pays it on its own ("Encaisser sans nouvelle livraison"). Once
    // the service answers "Cabine encaissée.", everything on the page reads
    // the settled order: nothing is still shown waiting.
    void aDeliveredOrderIsSettledAlone()
    {
        SandboxClient buyer(screens_.sandbox().baseUrl());
        buyer.signIn(amani);
        buyer.bindMoneyContext();
        OrderedJson quoteBody = OrderedJson::object();
        quoteBody.set(QStringLiteral("accept_terms"), OrderedJson(true));
        quoteBody.set(QStringLiteral("terms_version"), QStringLiteral("airtime-cabine-v2"));
        quoteBody.set(QStringLiteral("cabine_id"), matonge);
        quoteBody.set(QStringLiteral("source_account_id"), buyer.accountId);
        quoteBody.set(QStringLiteral("phone_number"), QStringLiteral("+243810000002"));
        quoteBody.set(QStringLiteral("offer_id"), vodacomGigabyte);
        const HttpResponse quote = runTask(HttpClientTestAccess::post(buyer.http, QStringLiteral("/v1/services/airtime/purchase/quote"), quoteBody));
        OrderedJson confirmBody = OrderedJson::object();
        confirmBody.set(QStringLiteral("quote_id"), quote.data.value(u"data").value(u"quote_id"));
        confirmBody.set(QStringLiteral("transaction_pin"), pin);
        confirmBody.set(QStringLiteral("idempotency_key"), newIdempotencyKey());
        const OrderedJson reserved =
            runTask(HttpClientTestAccess::post(buyer.http, QStringLiteral("/v1/services/airtime/purchase/confirm"), confirmBody)).data.value(u"data");
        const QString orderId = reserved.value(u"order_id").toString();
        QVERIFY(!orderId.isEmpty());

        // The other device: the claim and the declared delivery, no payment.
        SandboxClient elsewhere(screens_.sandbox().baseUrl());
        elsewhere.signIn(cabine);
        elsewhere.bindMoneyContext();
        FinancialFundingService funding(elsewhere.http);
        const QString evidence = runTask(funding.uploadEvidence(QByteArray("\x89PNG\r\n\x1a\n0000", 12), QStringLiteral("preuve.png"),
                                                                QStringLiteral("airtime_order")))
                                     .value(u"evidence_id").toString();
        QVERIFY(!evidence.isEmpty());
        const QString actions = QStringLiteral("/v1/services/airtime/orders/%1/actions").arg(orderId);
        OrderedJson claim = OrderedJson::object();
        claim.set(QStringLiteral("action"), QStringLiteral("claim"));
        claim.set(QStringLiteral("expected_revision"), OrderedJson::integer(1));
        claim.set(QStringLiteral("transaction_pin"), pin);
        claim.set(QStringLiteral("idempotency_key"), newIdempotencyKey());
        runTask(HttpClientTestAccess::post(elsewhere.http, actions, claim));
        OrderedJson delivery = OrderedJson::object();
        delivery.set(QStringLiteral("action"), QStringLiteral("confirm_delivery"));
        delivery.set(QStringLiteral("expected_revision"), OrderedJson::integer(2));
        delivery.set(QStringLiteral("note"), QStringLiteral("Forfait activé devant le client."));
        delivery.set(QStringLiteral("external_reference"), QStringLiteral("VOD-2026-0043"));
        delivery.set(QStringLiteral("evidence_id"), evidence);
        delivery.set(QStringLiteral("confirm_delivered"), OrderedJson(true));
        delivery.set(QStringLiteral("transaction_pin"), pin);
        delivery.set(QStringLiteral("idempotency_key"), newIdempotencyKey());
        const OrderedJson declared = runTask(HttpClientTestAccess::post(elsewhere.http, actions, delivery)).data.value(u"data");
        QCOMPARE(declared.value(u"status").toString(), QStringLiteral("delivered_pending_settlement"));

        AirtimeCabineScreenState *page = screens_.waitForShown<AirtimeCabineScreenState>();
        QVERIFY(page);
        page->setOffersView(false);
        page->reload();
        const auto firstStatus = [page] { return page->orders().value(0).toMap().value("status").toString(); };
        QVERIFY2(QTest::qWaitFor([&] { return !page->loading() && page->orders().size() == 2
                                              && firstStatus() == u"Livraison déclarée · encaissement en attente"; },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(page->failure()));
        QVERIFY(screens_.waitForText(QStringLiteral("Livraison déclarée · encaissement en attente")));
        screens_.screenshot(QStringLiteral("delivered-unpaid"));

        QVERIFY(screens_.click(QStringLiteral("Encaisser sans nouvelle livraison")));
        QVERIFY(QTest::qWaitFor([&] { return page->decisionOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(screens_.waitForText(QStringLiteral("La livraison est déjà enregistrée. Cette confirmation ne fait "
                                                    "qu’encaisser les fonds sur le compte cabine fixé ; aucune "
                                                    "nouvelle livraison et aucun changement de bénéficiaire.")));
        // From the moment the service's answer is shown (a notice more than
        // the earlier order's), nothing beside it still waits: the notice
        // and the page's row change in the same turn.
        const QString settled = QStringLiteral("Cabine encaissée.");
        const qsizetype before = screens_.timesShown(settled);
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Encaisser sans nouvelle livraison"), QStringLiteral("Compte cabine crédité"),
             QStringLiteral("Total débité")},
            MoneyStepReview::confirmText);
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QString shown;
        // The service's confirmation is what the agent reads. The page's own
        // line ("Encaissement confirmé, sans nouvelle livraison.") is a toast
        // that the feedback bar leaves out while that confirmation has just
        // been shown (one confirmation, not two), so it is not waited for.
        QVERIFY2(QTest::qWaitFor([&] { shown = screens_.screenText(); return shown.count(settled) > before; }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure() + u'\n' + shown));
        // Notices wait for the PIN dialog to go and are placed before they
        // show, so the row may follow the confirmation by a frame or two;
        // nothing beside it still waits once the page has settled (as
        // long as a loaded machine or a sanitizer run takes to get there).
        QVERIFY2(QTest::qWaitFor([&] {
                     shown = screens_.screenText();
                     return !shown.contains(QStringLiteral("en attente"), Qt::CaseInsensitive);
                 }, zorvane::testing::waitBudget(20000)),
                 qPrintable(shown));
        // The payment follow-up page is not a cash point agent's: its notice
        // offers no way there (it led to "Accès refusé").
        QVERIFY2(!shown.split(u'\n').contains(QStringLiteral("Suivi")), qPrintable(shown));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && firstStatus() == u"Livraison déclarée · cabine encaissée"; },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure() + u'\n' + screens_.screenText()));
        QCOMPARE(page->failure(), QString());
        QTest::qWait(500);
        screens_.screenshot(QStringLiteral("settled-alone"));
        QVERIFY2(!screens_.screenText().contains(QStringLiteral("en attente"), Qt::CaseInsensitive),
                 qPrintable(screens_.screenText()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // From the desk, cabine@ opens the visibility of Cabine Matonge and pays
    // one 30-day period of 10 USD from the cash point's account.
    void theCashPointPaysAListingPeriod()
    {
        SandboxClient desk(screens_.sandbox().baseUrl());
        desk.signIn(cabine);
        desk.bindMoneyContext();
        const QString before = desk.exactBalance(QStringLiteral("USD"));
        AirtimeCabineScreenState *deskPage = screens_.waitForShown<AirtimeCabineScreenState>();
        QVERIFY(deskPage);
        deskPage->setOffersView(false);
        QVERIFY(screens_.click(QStringLiteral("Visibilité et périodes payées")));
        AirtimeListingScreenState *page = screens_.waitForShown<AirtimeListingScreenState>();
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return !page->loading() && page->hasStatus(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->failure()));
        QCOMPARE(page->selectedCabineId(), matonge);
        QVERIFY(screens_.waitForText(QStringLiteral("Vous pouvez demander un devis et payer explicitement une période "
                                                    "pour cette cabine.")));
        QVERIFY(page->paymentAllowed());
        QCOMPARE(page->sources().size(), 1);
        // The cash point's only account is the one to debit, chosen already.
        QCOMPARE(page->payingAccountId(), page->sources().first().toMap().value("value").toString());
        screens_.screenshot(QStringLiteral("listing"));
        QVERIFY(screens_.click(QStringLiteral("Souscrire une période de visibilité")));
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier cette période de visibilité"), QStringLiteral("Cabine Matonge"),
             QStringLiteral("243000000000058"), QStringLiteral("Total débité"), QStringLiteral("10,00 USD"),
             QStringLiteral("30 jours")},
            QStringLiteral("Payer cette période puis saisir mon PIN"));
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed + u' ' + page->outcome()->text()));
        screens_.screenshot(QStringLiteral("listing-review"));
        QVERIFY(screens_.typePin(pin));
        // Told under the button, with the period's receipt.
        QVERIFY2(QTest::qWaitFor([&] { return !page->outcome()->busy() && page->outcome()->shown(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(page->failure()));
        QVERIFY2(page->outcome()->hasReceipt(), qPrintable(page->outcome()->text()));
        screens_.screenshot(QStringLiteral("listing-receipt"));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->loading() && page->invoices().size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->failure()));
        QCOMPARE(page->eligibilityTitle(), QStringLiteral("Visibilité publique autorisée"));
        QVERIFY(screens_.waitForText(QStringLiteral("Renouveler explicitement une période")));
        QCOMPARE(desk.exactBalance(QStringLiteral("USD")), plusUnits(before, -100000));
        QCOMPARE(page->failure(), QString());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // root signs in and sets a period of 60 days at 12,50 USD or 35 000 FC.
    void rootEditsTheListingPolicy()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        RootAirtimeListingScreenState *page =
            screens_.open<RootAirtimeListingScreenState>(QStringLiteral("/root/airtime-listing"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return !page->loading() && page->configureEnabled(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->failure()));
        QVERIFY(screens_.waitForText(QStringLiteral("Tarif USD : 10,00 USD")));
        QVERIFY(screens_.click(QStringLiteral("Configurer le mode, les tarifs et la durée")));
        QVERIFY(QTest::qWaitFor([&] { return page->formOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier les changements")));
        // The tariffs in the fields as a person types them, never the
        // service's "28000.0000".
        QCOMPARE(fieldText(QStringLiteral("root-airtime-listing-usd")), QStringLiteral("10"));
        QCOMPARE(fieldText(QStringLiteral("root-airtime-listing-cdf")), QStringLiteral("28000"));
        page->setFormUsd(QStringLiteral("12,50"));
        page->setFormCdf(QStringLiteral("35 000"));
        page->setFormDays(QStringLiteral("60"));
        screens_.screenshot(QStringLiteral("policy-form"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier les changements")));
        QVERIFY(QTest::qWaitFor([&] { return page->dialogOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Prix CDF : 35 000,00 CDF")));
        QVERIFY(screens_.click(QStringLiteral("Confirmer puis saisir mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->loading()
                                              && page->policyLines().contains(u"Durée d’une période : 60 jours"); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure()));
        QVERIFY(screens_.waitForText(QStringLiteral("Tarif USD : 12,50 USD")));
        screens_.screenshot(QStringLiteral("policy"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // root raises the price of the Orange 3 Go bundle to 6,50 USD.
    void rootEditsAPrice()
    {
        QVERIFY(screens_.click(QStringLiteral("Classification et autorisations des cabines")));
        RootAirtimeCatalogScreenState *page = screens_.waitForShown<RootAirtimeCatalogScreenState>();
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return !page->loading() && page->canCreate(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->failure()));
        const int orange = editOffer(*page, QStringLiteral("Forfait Orange 3 Go"));
        QVERIFY(orange >= 0);
        QCOMPARE(fieldText(QStringLiteral("airtime-offer-price")), QStringLiteral("6"));
        page->setProperty("formPrice", QStringLiteral("6,50"));
        screens_.screenshot(QStringLiteral("offer-form"));
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->loading()
                                              && page->offers().value(orange).toMap().value("lines").toStringList()
                                                     .contains(u"Prix fixé : 6,50 USD"); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure()));
        screens_.screenshot(QStringLiteral("catalog"));

        // A free credit's bounds read the same way; left as they are, the
        // exact amounts go back unchanged.
        const int credit = editOffer(*page, QStringLiteral("Crédit Orange"));
        QVERIFY(credit >= 0);
        QVERIFY(screens_.waitForText(QStringLiteral("Montant minimal")));
        QCOMPARE(fieldText(QStringLiteral("airtime-offer-min")), QStringLiteral("1"));
        QCOMPARE(fieldText(QStringLiteral("airtime-offer-max")), QStringLiteral("50"));
        screens_.screenshot(QStringLiteral("credit-form"));
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->loading() && !page->formOpen()
                                              && page->offers().value(credit).toMap().value("lines").toStringList()
                                                     .contains(u"Montant libre de 1,00 USD à 50,00 USD"); },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page->failure() + u'\n' + screens_.screenText()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxAirtimeScreens)
#include "tst_sandbox_airtime_screens.moc"
