// The cash point screen's state over the fake wallet service: which records
// are listed and how, the fields a record fills, the registration and
// dossier bodies and refusals, the route's selection, the finalization
// tasks, the quote kept for the latest tier only, and the bank references.

#include "cabines_fixture.h"

#include "professional/cashpointnetwork/cabine_list_rules.h"
#include "professional/cashpointnetwork/cabine_onboarding_screen_state.h"

#include "foundation/wallet/wallet_desk.h"

#include <QTest>

using namespace StructuresFixture;
using namespace CabinesFixture;

namespace {

// Returns the raw text of the last matching request, so comparisons also cover the order of the
// keys. With no request sent it is empty, and the comparison fails instead of reading past the
// list.
QString bodyOf(const FakeWalletService &service, const QByteArray &method, const QByteArray &path)
{
    const QList<RecordedRequest> sent = service.requestsTo(method, path);
    return sent.isEmpty() ? QString() : QString::fromUtf8(sent.last().body);
}

// Calling it again replaces the list served from then on. Tests use that to change what the next
// reading returns, and must do so before the action that triggers it.
void serveList(Fixture &f, const QJsonObject &list = myCabines())
{
    f.service().on("GET", "/v1/cabine/my-cabines", FakeResponse::json(list));
    // The dashboard answers that no cash point was found, so what the screen shows has to come
    // from the list above.
    f.service().on("GET", "/v1/cabine/dashboard", FakeResponse::json(404, {{"error", "Cabine introuvable."}}));
}

// Flattens each task to "status/button", with "/done" added when it is finished, for instance
// "Payes/Voir/done". A whole task list can then be compared in one go, order included.
QStringList taskTexts(const CabineOnboardingScreenState &page)
{
    QStringList out;
    for (const QVariant &row : page.tasks()) {
        const QVariantMap map = row.toMap();
        out << map.value("status").toString() + u'/' + map.value("button").toString()
                + (map.value("done").toBool() ? QStringLiteral("/done") : QString());
    }
    return out;
}

} // namespace

// The screen state is built directly on the fixture's wallet, without QML. It starts reading the
// list on its own once constructed, so the routes are set up before it in every test that uses
// one.
class TestCabineOnboarding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void whichRecordsAreCashPoints_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("listed");
        QTest::newRow("cabine") << QByteArray(R"({"agency_type":"cabine"})") << true;
        // Type names are compared without regard to case or surrounding blanks, and "cabinet" and
        // "cabin" count as well as "cabine".
        QTest::newRow("cabinet any case") << QByteArray(R"({"agency_type":" Cabinet"})") << true;
        QTest::newRow("structure type when no agency type") << QByteArray(R"({"structure_type":"CABIN "})") << true;
        // The structure type is a fallback for a missing agency type. Here "agency" is present, so
        // the "cabine" beside it changes nothing.
        QTest::newRow("agency type wins") << QByteArray(R"({"agency_type":"agency","structure_type":"cabine"})") << false;
        // An internationally enabled record is left out even when its type fits. The flag is read
        // loosely: the word "oui" and the number 1 both switch it on, while "non" leaves it off.
        QTest::newRow("international oui") << QByteArray(R"({"agency_type":"cabine","is_international_enabled":"oui"})") << false;
        QTest::newRow("international one") << QByteArray(R"({"agency_type":"cabine","is_international_enabled":1})") << false;
        QTest::newRow("international no") << QByteArray(R"({"agency_type":"cabine","is_international_enabled":"non"})") << true;
        QTest::newRow("no type") << QByteArray(R"({"agency_id":"x"})") << false;
    }
    void whichRecordsAreCashPoints()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, listed);
        // The parse result is dereferenced unchecked, so every row above has to be valid JSON.
        QCOMPARE(CabineListRules::isCabine(*OrderedJson::parse(record)), listed);
    }

    // The list shows the two cash points in the service's order, the form
    // is filled from the selected one, and the quote is asked for it.
    void listsFillsAndQuotes()
    {
        Fixture f;
        QVERIFY(f.started);
        serveList(f);
        f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(quote("gold", QJsonObject{{"missing", QJsonArray{"Capital"}}})));
        CabineOnboardingScreenState page(f.wallet.get());
        // The list and the quote arrive in separate answers, and the quote is asked for a record
        // of the list, so both are awaited before anything is read.
        QTRY_COMPARE(page.tiles().size(), 2);
        QTRY_VERIFY(page.activationQuote().has_value());
        const QVariantMap first = page.tiles().at(0).toMap();
        const QVariantMap second = page.tiles().at(1).toMap();
        QCOMPARE(first.value("status").toString(), QStringLiteral("DÉPÔT ATTENDU"));
        QCOMPARE(first.value("tier").toString(), QStringLiteral("TIER À CHOISIR"));
        // The cash point still awaiting its deposit has no account number to show and cannot
        // operate; the active one has both.
        QCOMPARE(first.value("accountNumber").toString(), QString());
        QVERIFY(!first.value("canOperate").toBool());
        QCOMPARE(second.value("status").toString(), QStringLiteral("ACTIVE"));
        QCOMPARE(second.value("tier").toString(), QStringLiteral("PLATINUM"));
        QCOMPARE(second.value("accountNumber").toString(), QStringLiteral("243 000000000033"));
        QVERIFY(second.value("canOperate").toBool());

        QCOMPARE(page.property("legalName").toString(), QStringLiteral("Limete Cash SARL"));
        QCOMPARE(page.property("country").toString(), QStringLiteral("CD"));
        QCOMPARE(page.property("city").toString(), QStringLiteral("Kinshasa"));
        QCOMPARE(page.property("commune").toString(), QStringLiteral("Limete"));
        QCOMPARE(page.property("address").toString(), QStringLiteral("12, avenue Kasa-Vubu"));
        // The public name belongs to the registration form and is not filled from the selected
        // record, unlike the legal name and the address.
        QCOMPARE(page.property("publicName").toString(), QString());
        const RecordedRequest asked = f.service().requestsTo("GET", "/v1/cabine/activation-quote").last();
        // The first record is selected by default. Its tile still says the tier is to be chosen,
        // yet the quote is asked with "gold", the tier assumed until another is picked.
        QCOMPARE(asked.query().queryItemValue("agency_id"), QStringLiteral("cb-1"));
        QCOMPARE(asked.query().queryItemValue("agency_tier_code"), QStringLiteral("gold"));
        QCOMPARE(page.helpMissing(), QStringList{QStringLiteral("Capital")});
    }

    void registrationBodiesAndRefusals_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("sentCountry");
        // A country code that is not two letters falls back to "CD", so "F" is not sent as typed.
        // Usable codes are trimmed and put in upper case: " cd " becomes "CD".
        QTest::newRow("one letter") << QStringLiteral("F") << QStringLiteral("CD");
        QTest::newRow("lower case between blanks") << QStringLiteral(" cd ") << QStringLiteral("CD");
        QTest::newRow("fr") << QStringLiteral("fr") << QStringLiteral("FR");
    }
    void registrationBodiesAndRefusals()
    {
        QFETCH(QString, country);
        QFETCH(QString, sentCountry);
        Fixture f;
        QVERIFY(f.started);
        serveList(f, QJsonObject{{"success", true}, {"cabines", QJsonArray()}});
        f.service().on("POST", "/v1/cabine/register", FakeResponse::json({{"success", true}, {"agency_id", "cb-1"}}));
        f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(quote("gold", QJsonObject{})));
        CabineOnboardingScreenState page(f.wallet.get());
        page.setRequestedView(QStringLiteral("create"));
        QCOMPARE(page.currentView(), QStringLiteral("create"));
        QCOMPARE(page.title(), QStringLiteral("Nouvelle Cabine"));
        // The first, empty list has to be in before another is served below; the new record can
        // then come from nothing but the reading that follows the registration.
        QTRY_VERIFY(!page.loading());

        // Blanks alone count as no name. The refusal is decided locally, so no request may leave.
        page.setProperty("publicName", QStringLiteral("   "));
        page.createCabine();
        // Under the button pressed, no dialog.
        QCOMPARE(page.refusal(), QStringLiteral("Le nom de la cabine est requis."));
        QCOMPARE(page.refusalPlace(), QStringLiteral("create"));
        QCOMPARE(page.message(), QString());
        QCOMPARE(f.service().countOf("POST", "/v1/cabine/register"), 0);

        page.setProperty("publicName", QStringLiteral(" Cabine Limete "));
        page.setProperty("country", country);
        // An empty currency is not sent as such: the body below carries "USD".
        page.setDepositCurrency(QString());
        // The list after the registration holds the new cash point.
        serveList(f, QJsonObject{{"success", true}, {"cabines", QJsonArray{pending()}}});
        page.createCabine();
        QTRY_COMPARE(page.message(), QStringLiteral("Cabine creee. Completez les conditions pour l activation."));
        QCOMPARE(page.refusal(), QString());
        // The name goes out trimmed, and fields left blank are sent as empty strings instead of
        // being dropped. Since the text is compared as a whole, a reordered key fails here too.
        QCOMPARE(bodyOf(f.service(), "POST", "/v1/cabine/register"),
                 QStringLiteral(R"({"agency_name":"Cabine Limete","agency_type":"cabine","legal_name":"",)"
                                R"("security_deposit_currency":"USD","country_code":"%1","city":"","province":"",)"
                                R"("commune":"","avenue":"","address_line":""})").arg(sentCountry));
        QCOMPARE(page.currentView(), QStringLiteral("details"));
        // Success empties the name typed for the registration, so a later one does not start with
        // it.
        QCOMPARE(page.property("publicName").toString(), QString());
        // The new record fills the address fields.
        QTRY_COMPARE(page.property("city").toString(), QStringLiteral("Kinshasa"));
        QCOMPARE(page.property("legalName").toString(), QStringLiteral("Limete Cash SARL"));
    }

    void aRefusedRegistrationShowsTheServiceText()
    {
        Fixture f;
        QVERIFY(f.started);
        serveList(f, QJsonObject{{"success", true}, {"cabines", QJsonArray()}});
        f.service().on("POST", "/v1/cabine/register", FakeResponse::json(409, {{"error", "Une cabine porte déjà ce nom."}}));
        CabineOnboardingScreenState page(f.wallet.get());
        page.setRequestedView(QStringLiteral("create"));
        QTRY_VERIFY(!page.loading());
        page.setProperty("publicName", QStringLiteral("Cabine Limete"));
        page.setProperty("city", QStringLiteral("Kinshasa"));
        page.createCabine();
        // The service's own wording is shown unchanged, at the button pressed. The view and the
        // typed fields stay as they were, so the user can correct the name and send again without
        // retyping the rest.
        QTRY_COMPARE(page.refusal(), QStringLiteral("Une cabine porte déjà ce nom."));
        QCOMPARE(page.refusalPlace(), QStringLiteral("create"));
        QCOMPARE(page.message(), QString());
        QCOMPARE(page.currentView(), QStringLiteral("create"));
        QCOMPARE(page.property("publicName").toString(), QStringLiteral("Cabine Limete"));
        QCOMPARE(page.property("city").toString(), QStringLiteral("Kinshasa"));
    }

    void theRouteSelectsItsCashPoint_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("shown");
        // The id from the route is trimmed before it is looked up, so " cb-2 " finds "cb-2".
        QTest::newRow("listed id") << QStringLiteral(" cb-2 ") << QStringLiteral("cb-2");
        // An id that matches no listed cash point falls back to the first one, "cb-1", and leaves
        // the screen with a selection.
        QTest::newRow("unknown id") << QStringLiteral("cb-404") << QStringLiteral("cb-1");
        QTest::newRow("an id the list leaves out") << QStringLiteral("ag-9") << QStringLiteral("cb-1");
    }
    void theRouteSelectsItsCashPoint()
    {
        QFETCH(QString, requested);
        QFETCH(QString, shown);
        Fixture f;
        QVERIFY(f.started);
        serveList(f);
        f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(quote("gold", QJsonObject{})));
        CabineOnboardingScreenState page(f.wallet.get());
        page.setRequestedView(QStringLiteral("details"));
        // Set before any answer can have arrived, so the state has to remember the id and apply it
        // once the list is there.
        page.setRequestedId(requested);
        QTRY_VERIFY(page.hasSelected() && !page.loading());
        QTRY_COMPARE(page.selectedCabine()->value(u"agency_id").scalarText(), shown);
        QCOMPARE(page.currentView(), QStringLiteral("details"));
        // The title follows the state of the selected record: "cb-2" is active and can be managed,
        // while "cb-1" still has its activation to finish.
        QCOMPARE(page.detailsTitle(), shown == u"cb-2" ? QStringLiteral("Gerer cabine") : QStringLiteral("Finaliser cabine"));
    }

    void finalizationTasks_data()
    {
        QTest::addColumn<QJsonObject>("requirements");
        // The rows come in a fixed order: the form, the tier, the fees, the capital and the
        // approval by Root.
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("nothing done")
            << QJsonObject{{"agency_tier_fee_paid", false}}
            << QStringList{"A completer/Ouvrir", "A verifier/Ouvrir", "A payer/Payer", "A deposer/Ouvrir", "En attente/Root"};
        // One due fee is enough to keep the fees row at "A payer", even with the tier fee paid.
        // The bare 7 is not a fee object and must be passed over without stopping the walk through
        // the list.
        QTest::newRow("a fee due though the tier fee is paid")
            << QJsonObject{{"agency_tier_fee_paid", true},
                           {"payable_fees", QJsonArray{7, QJsonObject{{"is_due", "true"}}, QJsonObject{{"is_due", true}}}}}
            << QStringList{"A completer/Ouvrir", "A verifier/Ouvrir", "A payer/Payer", "A deposer/Ouvrir", "En attente/Root"};
        // Finished tasks change their button as well as their status, for example "Payer" to
        // "Voir", except for the Root row, whose button stays the same.
        QTest::newRow("all done")
            << QJsonObject{{"activation_form_completed", true}, {"agency_tier_ok", true}, {"agency_tier_fee_paid", true},
                           {"payable_fees", QJsonArray{QJsonObject{{"is_due", false}}}}, {"capital_paid", true},
                           {"root_approved", true}}
            << QStringList{"Valide/Corriger/done", "Choisi/Ouvrir/done", "Payes/Voir/done", "Couverte/Voir/done", "Validee/Root/done"};
        // These flags need a real JSON true: the text "true" and the number 1 leave the tasks
        // open. That is stricter than the international flag of the list, where 1 is enough.
        QTest::newRow("flags as texts count for nothing")
            << QJsonObject{{"activation_form_completed", "true"}, {"root_approved", 1}}
            << QStringList{"A completer/Ouvrir", "A verifier/Ouvrir", "A payer/Payer", "A deposer/Ouvrir", "En attente/Root"};
    }
    void finalizationTasks()
    {
        QFETCH(QJsonObject, requirements);
        QFETCH(QStringList, rows);
        Fixture f;
        QVERIFY(f.started);
        serveList(f);
        f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(quote("gold", requirements)));
        CabineOnboardingScreenState page(f.wallet.get());
        // Before the quote arrives the tasks would be worked out from the record's own
        // requirements, not from those of the row under test.
        QTRY_VERIFY(page.activationQuote().has_value());
        QCOMPARE(taskTexts(page), rows);
    }

    // A tier chosen while the quote of the former one is on its way: the
    // late answer is dropped, and until the new one comes the record's own
    // requirements count.
    void onlyTheLatestQuoteIsKept()
    {
        Fixture f;
        QVERIFY(f.started);
        serveList(f);
        // The answer depends on the tier asked for. Gold takes 500 ms and diamond 200 ms, so the
        // quote asked first arrives last.
        f.service().on("GET", "/v1/cabine/activation-quote", [](const RecordedRequest &request) {
            const QString tier = request.query().queryItemValue("agency_tier_code");
            const QJsonObject requirements{{"minimum_capital_amount", tier == u"diamond" ? "2500" : "500"}};
            return FakeResponse::json(quote(tier, requirements)).withDelay(tier == u"gold" ? 500 : 200);
        });
        CabineOnboardingScreenState page(f.wallet.get());
        // The gold request must already be on its way when the tier changes; otherwise there would
        // be no late answer to drop.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/cabine/activation-quote"), 1);
        page.chooseTier(QStringLiteral("diamond"));
        // Until the diamond answer: the record's own requirements.
        QCOMPARE(page.effectiveRequirements()->value(u"minimum_capital_amount").scalarText(), QStringLiteral("100"));
        QTRY_VERIFY(page.activationQuote().has_value());
        // The diamond quote ends the wait above while gold is still pending. 600 ms outlasts
        // gold's 500, so its answer has come by the final check; had it been kept, the amount
        // would read 500 instead of 2500.
        QTest::qWait(600);
        QCOMPARE(f.service().countOf("GET", "/v1/cabine/activation-quote"), 2);
        QCOMPARE(page.effectiveRequirements()->value(u"minimum_capital_amount").scalarText(), QStringLiteral("2500"));
    }

    void theDossierChecksItsFieldsThenSends()
    {
        Fixture f;
        QVERIFY(f.started);
        serveList(f);
        f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(quote("gold", QJsonObject{})));
        f.service().on("POST", "/v1/cabine/complete", FakeResponse::json({{"success", true}}));
        CabineOnboardingScreenState page(f.wallet.get());
        page.setRequestedView(QStringLiteral("details"));
        // The fields are filled from the record when the list arrives. Emptying them earlier would
        // let that filling put the values back.
        QTRY_COMPARE(page.property("city").toString(), QStringLiteral("Kinshasa"));
        page.setTask(QStringLiteral("form"));
        page.setProperty("city", QStringLiteral(" "));
        page.setProperty("address", QString());
        page.completeCabine();
        // A city of blanks counts as missing just like an empty address, and the message names the
        // missing fields together instead of stopping at the first.
        QCOMPARE(page.refusal(), QStringLiteral("Completez le formulaire complementaire: ville, adresse physique."));
        QCOMPARE(page.refusalPlace(), QStringLiteral("complete"));
        QCOMPARE(page.message(), QString());
        QCOMPARE(f.service().countOf("POST", "/v1/cabine/complete"), 0);

        page.setProperty("city", QStringLiteral("Kinshasa "));
        page.setProperty("address", QStringLiteral("12, avenue Kasa-Vubu"));
        // The tier picked on the screen goes into the body, in place of the assumed gold.
        page.chooseTier(QStringLiteral("platinum"));
        page.completeCabine();
        QTRY_COMPARE(page.message(),
                     QStringLiteral("Dossier enregistré gratuitement. Root doit l’approuver avant votre paiement d’activation."));
        QCOMPARE(page.refusal(), QString());
        QCOMPARE(page.messageTitle(), QStringLiteral("Message Zorvane"));
        // Once the dossier is saved the form task closes, and the user is back at the task list.
        QCOMPARE(page.activeTask(), QString());
        // Both payment flags are false: saving the dossier pays nothing, as the message says. The
        // trailing blank typed after the city is gone.
        QCOMPARE(bodyOf(f.service(), "POST", "/v1/cabine/complete"),
                 QStringLiteral(R"({"agency_id":"cb-1","agency_tier_code":"platinum","legal_name":"Limete Cash SARL",)"
                                R"("country_code":"CD","city":"Kinshasa","province":"","commune":"Limete","avenue":"",)"
                                R"("address_line":"12, avenue Kasa-Vubu","pay_opening_fee":false,"pay_required_fees":false,)"
                                R"("agency_type":"cabine"})"));
    }

    // A reset of the wallet holder (another account) drops the list: the
    // open screen reads it again instead of staying empty.
    void aResetHolderIsReadAgain()
    {
        Fixture f;
        QVERIFY(f.started);
        serveList(f);
        f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(quote("gold", QJsonObject{})));
        CabineOnboardingScreenState page(f.wallet.get());
        QTRY_COMPARE(page.tiles().size(), 2);
        // Served before the reset, because the screen reads the list again as soon as the holder
        // is emptied.
        serveList(f, QJsonObject{{"success", true}, {"cabines", QJsonArray{pending(QStringLiteral("cb-7"))}}});
        // The arrow calls the holder's own reset(). With a dot the call would go to the smart
        // pointer instead, while the page still points to the holder.
        f.wallet->reset();
        QTRY_COMPARE(page.tiles().size(), 1);
        QCOMPARE(page.tiles().first().toMap().value("agencyId").toString(), QStringLiteral("cb-7"));
        // One reading at the start and one after the reset; a higher count would mean the screen
        // repeats itself.
        QCOMPARE(f.service().countOf("GET", "/v1/cabine/my-cabines"), 2);
    }

    void summaryCapitalAndBank()
    {
        Fixture f;
        QVERIFY(f.started);
        serveList(f);
        // The quote fails throughout this test, so every amount below comes from the record.
        f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(404, {{"error", "Devis indisponible."}}));
        CabineOnboardingScreenState page(f.wallet.get());
        QTRY_VERIFY(page.hasSelected() && !page.loading());
        QTRY_COMPARE(f.service().countOf("GET", "/v1/cabine/activation-quote"), 1);
        QCOMPARE(page.summaryPills(), (QStringList{"Dépôt attendu", "Solde 40,00 USD", "Capital requis 100,00 USD", "ID ZORVANE auto", "Frais à payer"}));
        // A failed quote: the record's own requirements, and no second ask.
        const QVariantMap capital = page.capitalPanel();
        // The required capital of 100,00 less the balance of 40,00 leaves 60,00 to pay in.
        QCOMPARE(capital.value("remainingText").toString(), QStringLiteral("60,00 USD"));
        QVERIFY(capital.value("walletButtonEnabled").toBool());
        page.showBankInstructions();
        // With no account number yet, a text says the account is being created, and the agency id
        // serves as the transfer reference.
        QCOMPARE(page.bankInstructions().value("account").toString(), QStringLiteral("Compte en cours de creation"));
        QCOMPARE(page.bankInstructions().value("reference").toString(), QStringLiteral("cb-1"));
        // Without a quote the capital and fees are not known, so no deposit is started: the screen
        // turns to the fees task and explains why.
        page.depositFromWallet();
        QCOMPARE(page.activeTask(), QStringLiteral("fees"));
        QVERIFY(page.message().startsWith(QStringLiteral("Le devis d’activation calcule le capital initial et les frais.")));
        // Time for a repeated request to show up; the failed quote must not be asked again, not
        // even after the deposit attempt.
        QTest::qWait(200);
        QCOMPARE(f.service().countOf("GET", "/v1/cabine/activation-quote"), 1);
    }
};

// No window or clipboard is involved here, so an application without a GUI is enough to run the
// event loop the waits depend on.
QTEST_GUILESS_MAIN(TestCabineOnboarding)
#include "tst_cabine_onboarding.moc"
