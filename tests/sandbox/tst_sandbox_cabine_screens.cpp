// The cash point desk through the real pages against the real sandbox
// program: cabine@ lands on the dashboard of Cabine Matonge, credits a cash
// deposit to Bintou identified by her QR (PIN, confirmation, receipt), then
// completes Bintou's announced deposit request and approves it, records
// the till's opening and closure, reads the revenue report, and hands over
// the cash of a withdrawal ticket Bintou made for Cabine Matonge, taken
// from the list of authorised withdrawals and reviewed by the manager, and
// releases a claim abandoned on another device.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_screens.h"

#include "professional/cashpointdesk/cabine_cash_closure_screen_state.h"
#include "professional/cashpointdesk/cabine_dashboard_screen_state.h"
#include "professional/cashpointdesk/cabine_deposit_screen_state.h"
#include "professional/cashpointdesk/cabine_revenue_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "sandbox/sandbox_client.h"
#include "foundation/shell/formatter.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using namespace sandbox_demo;

QString bintouBalance(const QString &baseUrl)
{
    SandboxClient client(baseUrl);
    client.signIn(bintou);
    client.bindMoneyContext();
    return client.exactBalance(QStringLiteral("USD"));
}

} // namespace

class TestSandboxCabineScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("cabine")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(cabine, QStringLiteral("/cabine")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void dashboardOfCabineMatonge()
    {
        auto *page = screens_.open<CabineDashboardScreenState>(QStringLiteral("/cabine"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->content() == CabineDashboardScreenState::Tabs && !page->loading(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QCOMPARE(page->displayName(), QStringLiteral("Cabine Matonge"));
        // The agent operates under the dashboard's mandate, never funds.
        QVERIFY(page->professionalAgent());
        QVERIFY(page->canOperate());
        QVERIFY(screens_.waitForText(QStringLiteral("Actions rapides")));
        QVERIFY(!screens_.showsText(QStringLiteral("Alimenter")));
        screens_.screenshot(QStringLiteral("dashboard"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void directDepositForBintou()
    {
        const QString before = bintouBalance(screens_.sandbox().baseUrl());
        auto *page = screens_.open<CabineDepositScreenState>(QStringLiteral("/cabine/cash-deposit"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return page->hasScope(); }, zorvane::testing::waitBudget(15000)));
        page->chooseCurrency(QStringLiteral("USD"));
        page->takeCustomer(bintouQr());
        // More than the cash point holds: refused at the quote, before any
        // review or PIN.
        page->setAmountText(QStringLiteral("100000"));
        QVERIFY(screens_.click(QStringLiteral("Valider le dépôt")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Solde de la cabine insuffisant pour ce dépôt")),
                 qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(!screens_.showsText(QStringLiteral("Confirmer le dépôt cash")));
        QVERIFY(!screens_.showsText(QStringLiteral("PIN Dépôt Cash")));
        screens_.screenshot(QStringLiteral("deposit-refused-at-quote"));

        page->setAmountText(QStringLiteral("12,5"));
        QVERIFY(screens_.click(QStringLiteral("Valider le dépôt")));
        // The review first, with exactly what is credited and the fee the
        // service charges (none at the counter); the PIN after it.
        QVERIFY(screens_.waitForText(QStringLiteral("Confirmer le dépôt cash"), 15000));
        QVERIFY(screens_.waitForText(QStringLiteral("12,50 USD")));
        for (const char *line : {"Frais", "0,00 USD", "Total débité", "Frais payés par", "Aucun frais sur ce dépôt"})
            QVERIFY2(screens_.showsText(QString::fromUtf8(line)), qPrintable(screens_.screenText()));
        QVERIFY(!screens_.showsText(QStringLiteral("PIN Dépôt Cash")));
        screens_.screenshot(QStringLiteral("deposit-confirm"));
        QVERIFY(screens_.click(QStringLiteral("Confirmer")));
        QVERIFY(screens_.waitForText(QStringLiteral("PIN Dépôt Cash")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->successText().isEmpty(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY(page->outcome()->hasReceipt());
        QVERIFY(screens_.waitForText(QStringLiteral("Dépôt confirmé")));
        QVERIFY(page->amountText().isEmpty());
        screens_.screenshot(QStringLiteral("deposit-done"));
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu Zorvane"), 10000));
        screens_.screenshot(QStringLiteral("deposit-receipt"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer")); }, zorvane::testing::waitBudget(10000)));
        const QString after = bintouBalance(screens_.sandbox().baseUrl());
        // What was quoted is what moved: 12,50 with no fee.
        QCOMPARE(after.toDouble() - before.toDouble(), 12.5);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou announced 20 USD at Cabine Matonge: the teller completes it
    // and forwards it; its control is another person's, so it is not his
    // to approve. Amani's 30 USD, completed by the morning teller, he
    // controls as the manager, with the PIN.
    void bintouRequestCompletedThenApproved()
    {
        const QString before = bintouBalance(screens_.sandbox().baseUrl());
        const QString amaniBefore = demoUsdBalance(screens_.sandbox().baseUrl(), amani);
        auto *page = screens_.open<CabineDepositScreenState>(QStringLiteral("/cabine/cash-deposit"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return page->hasScope(); }, zorvane::testing::waitBudget(15000)));
        auto choose = [&]() {
            page->openRequests();
            return QTest::qWaitFor([&] { return page->chooser()->content() == CashDepositRequestChooserState::Content::Rows; },
                                   zorvane::testing::waitBudget(15000));
        };
        QVERIFY(choose());
        QVERIFY(screens_.waitForText(QStringLiteral("À compléter")));
        screens_.screenshot(QStringLiteral("requests"));
        page->chooser()->choose(0);
        QVERIFY(QTest::qWaitFor([&] { return page->requestMode(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(page->amountText(), QStringLiteral("20"));
        QVERIFY(screens_.click(QStringLiteral("Transmettre au gérant")));
        // Reviewed before the PIN: the amount, the fee, who receives.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier la demande avant le PIN")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Bintou Kalala · 243 000000000025")));
        screens_.screenshot(QStringLiteral("forward-review"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(5000)));
        // The teller's own pad.
        QVERIFY(screens_.waitForText(QStringLiteral("PIN du guichetier")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->requestMode() && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        // Held for the control, told once on the page with its receipt.
        QVERIFY(screens_.waitForText(QStringLiteral("Demande transmise au gérant pour contrôle.")));
        QVERIFY(page->outcome()->hasReceipt());
        screens_.screenshot(QStringLiteral("forwarded"));

        QVERIFY(choose());
        QVERIFY(screens_.waitForText(QStringLiteral("À contrôler")));
        // Amani's first, and not Bintou's: the request he forwarded himself
        // waits for someone else.
        const QVariantList listed = page->chooser()->rows();
        QStringList titles;
        for (const QVariant &row : listed)
            titles << row.toMap().value(QStringLiteral("title")).toString();
        QCOMPARE(titles.value(0), QStringLiteral("Amani Mukendi"));
        QVERIFY2(!titles.contains(QStringLiteral("Bintou Kalala")), qPrintable(titles.join(u'|')));
        screens_.screenshot(QStringLiteral("requests-to-control"));
        page->chooser()->choose(0);
        QVERIFY(screens_.waitForText(QStringLiteral("Contrôler le dépôt de la cabine")));
        QVERIFY(screens_.showsText(QStringLiteral("Compte de la cabine")));
        screens_.screenshot(QStringLiteral("review"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(5000)));
        // The manager's own pad.
        QVERIFY(screens_.waitForText(QStringLiteral("PIN du gérant")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->successText().isEmpty() && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(page->outcome()->hasReceipt());
        QVERIFY2(screens_.waitForText(QStringLiteral("Dépôt confirmé : 30,00 USD crédités à Amani Mukendi.")),
                 qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Reçu")); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu Zorvane"), 10000));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer")); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(demoUsdBalance(screens_.sandbox().baseUrl(), amani).toDouble() - amaniBefore.toDouble(), 30.0);
        // Bintou's is credited once another member controls it.
        QCOMPARE(bintouBalance(screens_.sandbox().baseUrl()), before);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void tillOpenedAndClosed()
    {
        auto *page = screens_.open<CabineCashClosureScreenState>(QStringLiteral("/cabine/cash-closures"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return page->hasSummary() && !page->busy(); }, zorvane::testing::waitBudget(15000)));
        QSignalSpy notices(page, &CabineCashClosureScreenState::notice);
        page->setOpeningBalance(QStringLiteral("100"));
        QVERIFY(screens_.click(QStringLiteral("Enregistrer l ouverture")));
        QVERIFY(QTest::qWaitFor([&] { return !notices.isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(notices.last().first().toString(), QStringLiteral("Ouverture de caisse enregistree"));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(15000)));
        // The till expects the opening and the two deposits of the day.
        QString expected;
        for (const QVariant &metric : page->metrics())
            if (metric.toMap().value("label").toString() == u"Attendu")
                expected = metric.toMap().value("value").toString();
        QCOMPARE(expected, QStringLiteral("142,50 USD"));
        page->setDeclaredBalance(QStringLiteral("142,5"));
        QVERIFY(screens_.click(QStringLiteral("Enregistrer la cloture")));
        QVERIFY(QTest::qWaitFor([&] { return notices.size() == 2; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(notices.last().first().toString(), QStringLiteral("Cloture enregistree"));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && page->history().size() >= 2; }, zorvane::testing::waitBudget(15000)));
        QVERIFY(page->history().first().toMap().value("difference").toString().endsWith(QStringLiteral("equilibree")));
        screens_.screenshot(QStringLiteral("till"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void revenueReport()
    {
        auto *page = screens_.open<CabineRevenueScreenState>(QStringLiteral("/cabine/revenue"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !page->loading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(page->title(), QStringLiteral("Benefices - Cabine Matonge"));
        QVERIFY(!page->summaries().isEmpty());
        screens_.screenshot(QStringLiteral("revenue"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
    // Bintou makes a ticket for Cabine Matonge; cabine@ takes it over from
    // the list of authorised withdrawals, submits it to the manager, who
    // approves it from another device; cabine@ reads the decision, hands the
    // cash and confirms: the receipt can be printed.
    void withdrawalFromTheListReviewedThenHandedOver()
    {
        QString fee;
        const QString code = bintouTicketAtMatonge(screens_.sandbox().baseUrl(), &fee);
        QVERIFY(!code.isEmpty());
        QVERIFY2(balanceUnits(fee) > 0, qPrintable(fee));
        const QString cabineBefore = demoUsdBalance(screens_.sandbox().baseUrl(), cabine);
        // The ticket's QR names its holder to the cash point's scanner.
        SandboxClient desk(screens_.sandbox().baseUrl());
        desk.signIn(cabine);
        OrderedJson scan = OrderedJson::object();
        scan.set(QStringLiteral("qr_data"), QStringLiteral("zorvane:withdrawal:") + code);
        scan.set(QStringLiteral("agency_id"), cabine.id);
        const HttpResponse scanned = runTask(HttpClientTestAccess::post(desk.http, QStringLiteral("/v1/qr/scan"), scan));
        QCOMPARE(scanned.data.value(u"identity").value(u"display_name").toString(), QStringLiteral("Bintou Kalala"));

        auto *page = screens_.open<CabineWithdrawScreenState>(QStringLiteral("/cabine/cash-withdraw"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return page->view() == u"entry"; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Ticket : ") + code), qPrintable(page->listError()));
        QVERIFY(screens_.waitForText(QStringLiteral("Espèces à remettre : 10,00 USD")));
        screens_.screenshot(QStringLiteral("withdraw-list"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier ce retrait et prendre en charge")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->view() == u"summary" && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->notice()));
        QCOMPARE(page->code(), code);
        QVERIFY(screens_.waitForText(QStringLiteral("Récapitulatif du ticket")));

        QVERIFY(screens_.click(QStringLiteral("Soumettre au gérant")));
        // The cash desk's review dialog, reached by its name: its state
        // takes the note as typed.
        QObject *review = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QObject *dialog = page->parent()
                ? page->parent()->findChild<QObject *>(QStringLiteral("cash-withdrawal-review-dialog"))
                : nullptr;
            review = dialog && dialog->property("opened").toBool() ? dialog->property("reviewState").value<QObject *>()
                                                                   : nullptr;
            return review && page->dialog() == u"review";
        }, zorvane::testing::waitBudget(15000)));
        QVERIFY(review->setProperty("note", QStringLiteral("Pièce d’identité vue")));
        screens_.screenshot(QStringLiteral("withdraw-review"));
        QVERIFY(screens_.click(QStringLiteral("Soumettre")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->reviewStatus() == u"pending" && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->notice()));
        QVERIFY(screens_.waitForText(QStringLiteral("Le complément attend la décision du gérant.")));

        // The manager decides on his own device.
        SandboxClient &manager = desk;
        OrderedJson decision = OrderedJson::object();
        decision.set(QStringLiteral("ticket_id"), page->record()->value(u"ticket_id").toString());
        decision.set(QStringLiteral("agency_id"), cabine.id);
        decision.set(QStringLiteral("action"), QStringLiteral("approve_review"));
        decision.set(QStringLiteral("pin"), pin);
        // A money write carries its key, as the client's own sends do.
        decision.set(QStringLiteral("idempotency_key"),
                     QStringLiteral("walk-review-") + page->record()->value(u"ticket_id").toString());
        const HttpResponse approved =
            runTask(HttpClientTestAccess::post(manager.http, QStringLiteral("/v1/cabine/cash-withdrawal"), decision));
        QCOMPARE(approved.data.value(u"ticket").value(u"cash_review_status").toString(), QStringLiteral("approved"));

        QVERIFY(screens_.click(QStringLiteral("Vérifier la décision")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->reviewStatus() == u"approved" && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->notice()));
        QVERIFY(screens_.click(QStringLiteral("Commencer la remise des espèces")));
        QVERIFY(QTest::qWaitFor([&] { return page->phase() == u"handover_started"; }, zorvane::testing::waitBudget(15000)));
        page->setCashHanded(true);
        QVERIFY(screens_.click(QStringLiteral("Enregistrer les espèces remises")));
        // The review names the client, the cash handed, the fee and the
        // total his account pays, before the cashier's PIN.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer les espèces remises"), QStringLiteral("Espèces remises"),
             QStringLiteral("10,00 USD"), QStringLiteral("Bintou Kalala"), QStringLiteral("Total débité")},
            QStringLiteral("Continuer avec mon PIN"));
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->view() == u"completion" && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->outcome()->text()));
        QVERIFY(page->completionHasReceipt());
        QVERIFY(!page->hasRecord());
        screens_.screenshot(QStringLiteral("withdraw-done"));
        // The receipt the page offers opens.
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu Zorvane")));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
        QVERIFY(screens_.click(QStringLiteral("Traiter un autre ticket")));
        QVERIFY(QTest::qWaitFor([&] { return page->view() == u"entry"; }, zorvane::testing::waitBudget(15000)));
        // The cash point's balance got the amount and its commission, half
        // the fee rounded down to the cent (0,07 of 0,15); its latest
        // operation says so, with its direction.
        const qint64 credited = 10 * 10000 + balanceUnits(fee) / 2 / 100 * 100;
        QCOMPARE(balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), cabine)) - balanceUnits(cabineBefore), credited);
        auto *dashboard = screens_.open<CabineDashboardScreenState>(QStringLiteral("/cabine"));
        QVERIFY2(dashboard, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !dashboard->operations().isEmpty() && !dashboard->loading(); }, zorvane::testing::waitBudget(15000)));
        const QVariantMap latest = dashboard->operations().at(0).toMap();
        QCOMPARE(latest.value("amount").toString(),
                 QStringLiteral("+") + Formatter::formatCurrencyAmount(QString(), credited / 10000.0).trimmed());
        QVERIFY(latest.value("amount").toString() != QStringLiteral("+10,00"));
        QVERIFY(latest.value("incoming").toBool());
        QVERIFY2(latest.value("detail").toString().contains(QStringLiteral("Retrait d’espèces")),
                 qPrintable(latest.value("detail").toString()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // A ticket taken over on another device and abandoned: a responsible
    // person types its code, states that no cash was handed, gives his PIN,
    // and the ticket is open again for its holder.
    void abandonedClaimReleased()
    {
        const QString code = bintouTicketAtMatonge(screens_.sandbox().baseUrl());
        QVERIFY(!code.isEmpty());
        SandboxClient desk(screens_.sandbox().baseUrl());
        desk.signIn(cabine);
        OrderedJson claim = OrderedJson::object();
        claim.set(QStringLiteral("agency_id"), cabine.id);
        claim.set(QStringLiteral("transaction_pin"), pin);
        claim.set(QStringLiteral("idempotency_key"), QStringLiteral("walk-claim-") + code);
        claim.set(QStringLiteral("ticket_code"), code);
        const HttpResponse taken = runTask(HttpClientTestAccess::post(desk.http, QStringLiteral("/v1/cabine/cash-withdrawal"), claim));
        QVERIFY(taken.data.value(u"success").toBool());

        auto *page = screens_.open<CabineWithdrawScreenState>(QStringLiteral("/cabine/cash-withdraw"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return page->view() == u"entry" && !page->listLoading(); }, zorvane::testing::waitBudget(15000)));
        // The list as it is now (the page may have stayed open).
        page->refreshPending();
        QVERIFY(screens_.waitForText(QStringLiteral("Remise déjà prise en charge ou à vérifier : ne payez pas une seconde fois.")));
        page->setCode(code);
        QVERIFY(screens_.click(QStringLiteral("Responsable : contrôle d’une remise abandonnée")));
        QObject *check = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QObject *dialog = page->parent() ? page->parent()->findChild<QObject *>(QStringLiteral("cabine-release-dialog"))
                                             : nullptr;
            check = dialog && dialog->property("opened").toBool() ? dialog->property("check").value<QObject *>() : nullptr;
            return check != nullptr;
        }, zorvane::testing::waitBudget(15000)));
        QObject *reason = page->parent()->findChild<QObject *>(QStringLiteral("cabine-release-reason"));
        QVERIFY(reason && reason->setProperty("text", QStringLiteral("Caisse recomptée, aucune espèce remise")));
        QCOMPARE(check->property("canContinue").toBool(), false);
        QVERIFY(check->setProperty("confirmed", true));
        screens_.screenshot(QStringLiteral("withdraw-release"));
        QVERIFY(screens_.click(QStringLiteral("Continuer")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
            return page->notice() == u"La prise en charge est libérée après contrôle. Le titulaire peut annuler le "
                                     u"ticket sur son téléphone.";
        }, zorvane::testing::waitBudget(20000)), qPrintable(page->notice()));
        page->refreshPending();
        QVERIFY(QTest::qWaitFor([&] {
            for (const QVariant &row : page->pendingRows()) {
                const QVariantMap card = row.toMap();
                if (card.value("codeText").toString().endsWith(code))
                    return card.value("action").toString() == u"claim";
            }
            return false;
        }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCabineScreens)
#include "tst_sandbox_cabine_screens.moc"
