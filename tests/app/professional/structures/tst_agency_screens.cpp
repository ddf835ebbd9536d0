// The agency onboarding and administration states over the fake wallet
// service: what the page selects and asks, the bodies it sends, the
// capital figures, the dialogs' checks and bodies, and the staff read's
// stamp.

#include "structures_fixture.h"

#include "professional/structures/agency_admin_screen_state.h"
#include "professional/structures/agency_onboarding_screen_state.h"

#include "foundation/wallet/wallet_desk.h"

#include <QSignalSpy>
#include <QTest>

using namespace StructuresFixture;

namespace {

// Gives the last body sent, so after a refused and a repeated request it is the repeated one that
// is compared. With no request it gives an empty string, and the comparison fails with a readable
// message where last() on an empty list would abort.
QString bodyOf(const FakeWalletService &service, const QByteArray &method, const QByteArray &path)
{
    const QList<RecordedRequest> sent = service.requestsTo(method, path);
    return sent.isEmpty() ? QString() : QString::fromUtf8(sent.last().body);
}

} // namespace

// Each test that needs a service builds its own Fixture, so answers and request counts never carry
// over from one test to the next. The page or dialog is declared after the fixture and thus
// destroyed before it, which its pointers into the wallet need.
class TestAgencyScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and moves the standard locations to test directories, so that
    // nothing is read from or written to the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The holder's selection names no agency the page shows (a cash point):
    // the page selects the agency it shows, then asks one quote for it.
    void selectsTheShownAgencyBeforeAskingAQuote()
    {
        Fixture f;
        QVERIFY(f.started);
        // The answers are registered before the page exists, because the page starts asking by
        // itself once it is built.
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
        f.service().on("GET", "/v1/agency/activation-quote", FakeResponse::json(quoteAnswer()));
        runTask(f.wallet->desk()->loadMyAgencies());
        f.wallet->desk()->chooseAgency(QStringLiteral("cb-1"));
        // Makes sure the cash point really is the selection first; without it the later move to
        // ag-1 would prove nothing.
        QTRY_COMPARE(f.wallet->desk()->selectedAgencyIdText(), QStringLiteral("cb-1"));
        AgencyOnboardingScreenState page(f.wallet.get());
        QTRY_COMPARE(f.wallet->desk()->selectedAgencyIdText(), QStringLiteral("ag-1"));
        QTRY_VERIFY(page.activationQuote().has_value());
        // Gives a surplus second request time to show up before the count is taken.
        QTest::qWait(300);
        QCOMPARE(f.service().countOf("GET", "/v1/agency/activation-quote"), 1);
        const RecordedRequest asked = f.service().requestsTo("GET", "/v1/agency/activation-quote").last();
        QCOMPARE(asked.query().queryItemValue("agency_id"), QStringLiteral("ag-1"));
        // The test chooses no tier, so gold is the page's own starting choice.
        QCOMPARE(asked.query().queryItemValue("agency_tier_code"), QStringLiteral("gold"));
        QCOMPARE(page.tiles().size(), 2); // the cash point is left out
        QVERIFY(page.tiles().first().toMap().value("selected").toBool());
    }

    // The wallet moves to another context while the page's first list is
    // on its way (the accounts read after a sign-in settle the active
    // one): the late answer is dropped, and the page reads the list again
    // instead of saying there is no agency.
    void aListDroppedByAContextChangeIsReadAgain()
    {
        Fixture f;
        QVERIFY(f.started);
        // The delay leaves a window in which the request is out and its answer is not yet back.
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()).withDelay(300));
        f.service().on("GET", "/v1/agency/activation-quote", FakeResponse::json(quoteAnswer()));
        AgencyOnboardingScreenState page(f.wallet.get());
        // The reset has to come after the request was sent. Earlier, there would be no answer to
        // drop and the test would pass for the wrong reason.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/agency/my-agencies"), 1);
        f.wallet->reset();
        QTRY_COMPARE(page.tiles().size(), 2);
        // Exactly two: the read whose answer was dropped and the one that filled the tiles.
        QCOMPARE(f.service().countOf("GET", "/v1/agency/my-agencies"), 2);
    }

    // A tier changed while the previous quote is on its way: only the
    // answer for the new tier is kept.
    void onlyTheLatestQuoteIsKept()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
        // The handler answers by the tier asked. The quote inside stays the same for both tiers,
        // so the added requirements tell the answers apart: 2500 for diamond, 500 for the others.
        f.service().on("GET", "/v1/agency/activation-quote", [](const RecordedRequest &request) {
            const QString tier = request.query().queryItemValue("agency_tier_code");
            QJsonObject answer = quoteAnswer();
            answer.insert("requirements", QJsonObject{{"minimum_capital_amount", tier == u"diamond" ? "2500" : "500"}});
            // Gold takes 400 ms and diamond 50, so the answer to the older question arrives last,
            // the order in which a page that keeps whatever comes last would show the wrong tier.
            return FakeResponse::json(answer).withDelay(tier == u"gold" ? 400 : 50);
        });
        runTask(f.wallet->desk()->loadMyAgencies());
        // With ag-1 selected beforehand the page has no selection to move, and the first quote
        // request is the gold one.
        runTask(f.wallet->desk()->selectAgency(QStringLiteral("ag-1")));
        AgencyOnboardingScreenState page(f.wallet.get());
        // Waits until the gold request has gone out; a tier changed before that could leave only
        // one request and no race.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/agency/activation-quote"), 1);
        page.chooseTier(QStringLiteral("diamond"));
        QTRY_VERIFY(page.activationQuote().has_value());
        QTest::qWait(600); // the gold answer arrives late
        QCOMPARE(f.service().countOf("GET", "/v1/agency/activation-quote"), 2);
        // Checked after the late gold answer had time to arrive; 500 here would mean that it
        // replaced the diamond one.
        QCOMPARE(page.effectiveRequirements()->value(u"minimum_capital_amount").scalarText(), QStringLiteral("2500"));
        // The requirements in the quote answer win over those of the agency record. They carry no
        // current balance, so the covered part reads 0,00 and not the record's 120.
        QCOMPARE(page.capitalPanel().value("capitalLine").toString(), QStringLiteral("Capital requis: 2 500,00 USD. Deja couvert: 0,00 USD."));
    }

    // Follows one agency through the page in order: a registration refused locally, one that is
    // accepted, a dossier refused by the service, then the same dossier accepted. The steps build
    // on each other, as the dossier reuses the legal name typed for the registration.
    void registrationAndDossierBodies()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
        f.service().on("GET", "/v1/agency/activation-quote", FakeResponse::json(quoteAnswer()));
        f.service().on("POST", "/v1/agency/register", FakeResponse::json({{"success", true}, {"agency_id", "ag-1"}}));
        f.service().on("POST", "/v1/agency/complete", FakeResponse::json({{"success", true}}));
        AgencyOnboardingScreenState page(f.wallet.get());
        page.setRequestedView(QStringLiteral("create"));
        QCOMPARE(page.currentView(), QStringLiteral("create"));
        // Lets the first list arrive before the buttons are pressed, so that the page works on
        // known agencies.
        QTRY_COMPARE(page.tiles().size(), 2);

        // The refusal is set before the call returns, so the checks below need no wait.
        page.createAgency(); // no public name: nothing sent
        // Said once, under the button pressed: no dialog.
        QCOMPARE(page.refusal(), QStringLiteral("Le nom de l agence est requis."));
        QCOMPARE(page.refusalPlace(), QStringLiteral("create"));
        QCOMPARE(page.message(), QString());
        QCOMPARE(f.service().countOf("POST", "/v1/agency/register"), 0);

        // The surrounding spaces must be gone in the body sent, both here and in the city.
        page.setProperty("publicName", QStringLiteral("  Agence Limete "));
        page.setProperty("legalName", QStringLiteral("Limete SARL"));
        // The page turns the three-letter COD into CD. The location dialog, tested further down,
        // refuses the same text.
        page.setProperty("country", QStringLiteral("COD"));
        page.setProperty("city", QStringLiteral(" Kinshasa"));
        page.setDepositCurrency(QString()); // a cleared choice falls back to USD
        page.createAgency();
        QTRY_COMPARE(page.message(), QStringLiteral("Agence creee. Completez les conditions pour l activation."));
        // The whole text is compared, so the order of the members counts too, and address fields
        // left blank must be sent as empty strings, not left out.
        QCOMPARE(bodyOf(f.service(), "POST", "/v1/agency/register"),
                 QStringLiteral(R"({"agency_name":"Agence Limete","agency_type":"agency","legal_name":"Limete SARL",)"
                                R"("security_deposit_currency":"USD","country_code":"CD","city":"Kinshasa","province":"",)"
                                R"("commune":"","avenue":"","address_line":""})"));
        QCOMPARE(page.currentView(), QStringLiteral("details"));
        // Success clears the public name but keeps the legal name, which the dossier below sends
        // again.
        QCOMPARE(page.property("publicName").toString(), QString());
        QCOMPARE(page.property("legalName").toString(), QStringLiteral("Limete SARL"));

        // Clears the registration message, so that the empty message expected after the refusal is
        // not hidden by an old one.
        page.dismissMessage();
        page.chooseTier(QStringLiteral("diamond"));
        // Lower case with a trailing space; the dossier must still carry CD.
        page.setProperty("country", QStringLiteral("cd "));
        // A refused dossier is said under "Envoyer le dossier", once.
        f.service().enqueue("POST", "/v1/agency/complete",
                            FakeResponse::json(422, {{"success", false},
                                                     {"error", "Nom légal et ville requis pour le dossier."},
                                                     {"error_code", "dossier_incomplete"}}));
        page.completeAgency();
        QTRY_COMPARE(page.refusal(), QStringLiteral("Nom légal et ville requis pour le dossier."));
        QCOMPARE(page.refusalPlace(), QStringLiteral("complete"));
        QCOMPARE(page.message(), QString());
        // The queued 422 was used up by the first attempt, so this one gets the standing success
        // answer.
        page.completeAgency();
        // The agency's record says Root approved the dossier: the message
        // says so too, as the activation panel beside it does.
        QTRY_COMPARE(page.message(),
                     QStringLiteral("Dossier enregistré gratuitement et approuvé par Root. Choisissez le compte qui finance"
                                    " l’activation."));
        // Two dossiers were sent by now; this reads the second.
        const QString dossier = bodyOf(f.service(), "POST", "/v1/agency/complete");
        // The start is compared as a block, which fixes the order of the members. The tier is the
        // diamond chosen above, not the gold of the registration's quote.
        QVERIFY2(dossier.startsWith(QStringLiteral(R"({"agency_id":"ag-1","agency_tier_code":"diamond","legal_name":"Limete SARL","country_code":"CD")")),
                 qPrintable(dossier));
        // Sending the dossier must not ask for any payment, as the message above says that it is
        // free.
        QVERIFY(dossier.endsWith(QStringLiteral(R"("pay_opening_fee":false,"pay_required_fees":false})")));
    }

    // What remains is the minimum capital less the current balance. canPay means that the personal
    // wallet holds at least that, and it is false once the capital is covered, since nothing is
    // left to pay.
    void capitalFigures_data()
    {
        QTest::addColumn<QJsonObject>("requirements");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<bool>("canPay");
        QTest::addColumn<QString>("remaining");
        // 500 - 120.10 = 379.90, and the wallet holds exactly that: equal counts as enough.
        QTest::newRow("balance exactly enough") << QJsonObject{{"minimum_capital_amount", "500.0000"}, {"current_balance", "120.1"},
                                                               {"personal_wallet_balance", "379.9"}}
                                                << false << true << QStringLiteral("379,90 USD");
        // The same remainder against 379.89. This is the only row where the capital is neither
        // covered nor payable, so the only one that expects the warning.
        QTest::newRow("one cent short") << QJsonObject{{"minimum_capital_amount", "500.0000"}, {"current_balance", "120.1"},
                                                       {"personal_wallet_balance", "379.89"}}
                                        << false << false << QStringLiteral("379,90 USD");
        // The capital_paid flag covers the capital even with a balance of 0, and the remainder is
        // still worked out as 500.
        QTest::newRow("capital paid") << QJsonObject{{"minimum_capital_amount", "500"}, {"current_balance", "0"},
                                                     {"capital_paid", true}, {"personal_wallet_balance", "0"}}
                                      << true << false << QStringLiteral("500,00 USD");
        // The amount comes as a JSON number without decimals and must still be shown with two. The
        // currency is read from fee_currency; the rows without one expect USD.
        QTest::newRow("cdf without decimals") << QJsonObject{{"fee_currency", "CDF"}, {"minimum_capital_amount", 1500000},
                                                             {"current_balance", "0"}, {"personal_wallet_balance", "2000000"}}
                                              << false << true << QStringLiteral("1 500 000,00 CDF");
        // An empty object stands for no requirements at all: the test passes nullopt, and nothing
        // required counts as covered.
        QTest::newRow("none") << QJsonObject{} << true << false << QStringLiteral("0,00 USD");
    }
    void capitalFigures()
    {
        QFETCH(QJsonObject, requirements);
        QFETCH(bool, covered);
        QFETCH(bool, canPay);
        QFETCH(QString, remaining);
        // The function is static and works on its argument alone, so no fixture or service is
        // needed.
        const QVariantMap figures = AgencyOnboardingScreenState::capitalFigures(
            requirements.isEmpty() ? std::nullopt : std::optional<OrderedJson>(OrderedJson::fromQJson(requirements)));
        QCOMPARE(figures.value("covered").toBool(), covered);
        QCOMPARE(figures.value("canPay").toBool(), canPay);
        QCOMPARE(figures.value("remainingText").toString(), remaining);
        // The warning belongs to the case where the capital is missing and the wallet cannot
        // supply it.
        QCOMPARE(figures.value("personalWarning").toBool(), !(covered || canPay));
    }

    // The last column serves two kinds of rows: text that starts with a double quote is a piece of
    // the expected body, other text is the expected error. A new row must keep to this, as the
    // test chooses its branch by that first character.
    void routeDialog_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("sent"); // the fee and bound members, or the error
        const QString feeError = QStringLiteral("Indiquez des frais positifs (au plus 100 %) et des bornes valides : maximum ≥ minimum.");
        // The fee is typed in percent and sent as a fraction with six decimals: 2,5 / 100 =
        // 0.025000. The comma is read as a decimal sign, and the lower-case be must reach the body
        // as BE.
        QTest::newRow("2,5 percent") << "percent" << "2,5" << "0" << "999999999" << "be"
                                     << R"("agency_fee_percent":"0.025000","agency_fee_fixed":"0.0000","min_amount":"0.0000","max_amount":"999999999.0000")";
        // Both limits are allowed: a fee of exactly 100 percent gives 1.000000, and a maximum
        // equal to the minimum is a valid range.
        QTest::newRow("100 percent") << "percent" << "100" << "5" << "5" << "BE"
                                     << R"("agency_fee_percent":"1.000000","agency_fee_fixed":"0.0000","min_amount":"5.0000","max_amount":"5.0000")";
        // The space groups thousands and is dropped: 1 500,50 becomes 1500.5000. The percent
        // member is still sent, as zero.
        QTest::newRow("fixed 1 500,50") << "fixed" << "1 500,50" << "0" << "10" << "BE"
                                        << R"("agency_fee_percent":"0.000000","agency_fee_fixed":"1500.5000","min_amount":"0.0000","max_amount":"10.0000")";
        // Just over the limit that the row with 100 percent reaches.
        QTest::newRow("100.01 percent") << "percent" << "100.01" << "0" << "10" << "BE" << feeError;
        QTest::newRow("zero fee") << "percent" << "0" << "0" << "10" << "BE" << feeError;
        // 1,23456 percent is the fraction 0.0123456, which needs seven decimals where the body has
        // six. It is refused, not rounded.
        QTest::newRow("five decimals") << "percent" << "1,23456" << "0" << "10" << "BE" << feeError;
        QTest::newRow("letters") << "percent" << "abc" << "0" << "10" << "BE" << feeError;
        QTest::newRow("max below min") << "percent" << "2" << "10" << "5" << "BE" << feeError;
        // An empty maximum is an error and does not mean that there is no upper bound.
        QTest::newRow("empty max") << "percent" << "2" << "0" << "" << "BE" << feeError;
        // The country has its own message, so fee and bounds are valid here to let that one show.
        QTest::newRow("three-letter country") << "percent" << "2" << "0" << "10" << "BEL"
                                              << "Indiquez les codes pays sur deux lettres.";
    }
    // Fills the dialog from one row, submits it, then checks either the error or the request.
    // Agency ag-2 is selected first because the body takes its agency_id from the selection, not
    // from the dialog's fields.
    void routeDialog()
    {
        QFETCH(QString, mode);
        QFETCH(QString, fee);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, destination);
        QFETCH(QString, sent);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/agency/routes", FakeResponse::json({{"success", true}}));
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
        f.service().on("GET", "/v1/agency/dashboard", FakeResponse::json(dashboard()));
        f.service().on("GET", "/v1/agency/routes", FakeResponse::json({{"success", true}, {"routes", QJsonArray()}}));
        runTask(f.wallet->desk()->loadMyAgencies());
        runTask(f.wallet->desk()->selectAgency(QStringLiteral("ag-2")));
        AgencyRouteDialogState dialog(f.wallet.get());
        QSignalSpy done(&dialog, &AgencyRouteDialogState::done);
        dialog.setFeeMode(mode);
        // The fields are set by property name, the way the QML form binds to them.
        dialog.setProperty(mode == u"percent" ? "percentFee" : "fixedFee", fee);
        dialog.setProperty(mode == u"percent" ? "fixedFee" : "percentFee", QStringLiteral("7")); // the other mode's text is not read
        dialog.setProperty("minAmount", minimum);
        dialog.setProperty("maxAmount", maximum);
        dialog.setProperty("destinationCountry", destination);
        dialog.submit();
        // Error rows end here. The refusal is immediate, so the error is compared without waiting,
        // and the dialog must be neither busy nor have sent anything.
        if (!sent.startsWith(u'"')) {
            QCOMPARE(dialog.error(), sent);
            QVERIFY(!dialog.busy());
            QCOMPARE(f.service().countOf("POST", "/v1/agency/routes"), 0);
            return;
        }
        // The signal comes after the service has answered, so the request is certain to be
        // recorded by then.
        QTRY_COMPARE(done.count(), 1);
        const QString body = bodyOf(f.service(), "POST", "/v1/agency/routes");
        // The test sets no origin country; CD comes from the dialog itself.
        QVERIFY2(body.startsWith(QStringLiteral(R"({"agency_id":"ag-2","origin_country":"CD","destination_country":"BE",)")), qPrintable(body));
        // The four fee and bound members are searched as one piece, so they must stand next to
        // each other in this order.
        QVERIFY2(body.contains(sent), qPrintable(body));
        QVERIFY(body.endsWith(QStringLiteral(R"("is_active":true})")));
    }

    void locationDialog()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
        f.service().on("GET", "/v1/agency/dashboard", FakeResponse::json(dashboard()));
        f.service().on("GET", "/v1/agency/routes", FakeResponse::json({{"success", true}, {"routes", QJsonArray()}}));
        f.service().on("POST", "/v1/agency/locations", FakeResponse::json({{"success", true}}));
        runTask(f.wallet->desk()->loadMyAgencies());
        runTask(f.wallet->desk()->selectAgency(QStringLiteral("ag-2")));

        AgencyLocationDialogState location(f.wallet.get());
        // The city is valid, so the three-letter country alone causes this refusal.
        location.setProperty("country", QStringLiteral("COD"));
        location.setProperty("city", QStringLiteral("Kinshasa"));
        location.submit();
        QCOMPARE(location.error(), QStringLiteral("Ville et code pays sur deux lettres requis."));
        location.setProperty("country", QStringLiteral("cd"));
        // Now the country is valid and the city is only a space, which counts as empty. Both
        // mistakes share one message.
        location.setProperty("city", QStringLiteral(" "));
        location.submit();
        QCOMPARE(location.error(), QStringLiteral("Ville et code pays sur deux lettres requis."));
        // Counted after both refusals, to show that neither reached the service.
        QCOMPARE(f.service().countOf("POST", "/v1/agency/locations"), 0);
        QSignalSpy saved(&location, &AgencyLocationDialogState::done);
        location.setProperty("city", QStringLiteral(" Kinshasa "));
        location.submit();
        QTRY_COMPARE(saved.count(), 1);
        // The name may stay empty, unlike the city. The three flags were not set by the test, so a
        // new location starts as active and open for both origin and destination.
        QCOMPARE(bodyOf(f.service(), "POST", "/v1/agency/locations"),
                 QStringLiteral(R"({"agency_id":"ag-2","country_code":"CD","location_name":"","city":"Kinshasa","province":"",)"
                                R"("commune":"","avenue":"","address_line":"","is_origin":true,"is_destination":true,"is_active":true})"));
        // The payout dialog's look-up, review and PIN are tested with the
        // agency desk (tests/app/professional/agencydesk).
    }

    // Only the JSON boolean true gives the right to manage. The text true, the number 1 and a
    // missing member all leave the page read-only, so an unclear answer never grants more.
    void staffRead_data()
    {
        QTest::addColumn<QJsonValue>("canManage");
        QTest::addColumn<bool>("manages");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("text true") << QJsonValue(QStringLiteral("true")) << false;
        QTest::newRow("one") << QJsonValue(1) << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void staffRead()
    {
        QFETCH(QJsonValue, canManage);
        QFETCH(bool, manages);
        Fixture f;
        QVERIFY(f.started);
        QJsonObject answer = staff(canManage);
        // Takes the member out altogether, so that the page meets an answer without the key and
        // not one with a null in it.
        if (canManage.isUndefined())
            answer.remove("can_manage");
        f.service().on("GET", "/v1/agency/staff", FakeResponse::json(answer));
        AgencyAdminScreenState admin(f.wallet.get(), &f.session.client);
        admin.loadStaff();
        QTRY_VERIFY(!admin.syncing());
        QCOMPARE(admin.canManage(), manages);
        // This test registers no agency list, so the name and status are what the line shows
        // without a record; only its last part follows the staff answer.
        QCOMPARE(admin.headerLine(), manages ? QStringLiteral("Agence internationale - active - Gestion active")
                                             : QStringLiteral("Agence internationale - active - Lecture seule"));
        const QVariantList rows = admin.staffRows();
        // The inactive member stays in the list; he only loses the ban action.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toMap().value("canBan").toBool(), false); // the owner
        // The active cashier is the one row whose ban depends on the right to manage. His
        // is_active is the number 1, which does count as true here, unlike for can_manage.
        QCOMPARE(rows[1].toMap().value("canBan").toBool(), manages);
        // The role code is shown as a label, followed by the name of the member's location.
        QCOMPARE(rows[1].toMap().value("line").toString(), QStringLiteral("Caissier - Gombe"));
        QCOMPARE(rows[2].toMap().value("canBan").toBool(), false); // inactive
        // st-3 has no role and no location, so the line falls back to the operator label and to
        // all points.
        QCOMPARE(rows[2].toMap().value("line").toString(), QStringLiteral("Opérateur - Tous points"));
        // The staff answer's counters win over the dashboard's.
        QCOMPARE(admin.locationRows().size(), 2);
        // loc-2 has neither name nor country in the answer, so both parts of this title are
        // fallbacks; its city is not used.
        QCOMPARE(admin.locationRows()[1].toMap().value("title").toString(), QStringLiteral("Point - CD"));
        // Both locations count, although loc-2 has is_active as the text 0.
        QCOMPARE(admin.stats()[2].toMap().value("value").toString(), QStringLiteral("2"));
        // The money figures carry their currency, in the shared form.
        for (const int money : {1, 3})
            QVERIFY2(admin.stats()[money].toMap().value("value").toString().endsWith(QStringLiteral(",00 USD")),
                     qPrintable(admin.stats()[money].toMap().value("value").toString()));
    }

    // Adding a staff member sends the scanned person, the counter and the
    // role in order; a refusal keeps the dialog's text; a ban removes by id
    // and reads the staff again.
    void staffAddAndBan()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
        runTask(f.wallet->desk()->loadMyAgencies());
        runTask(f.wallet->desk()->selectAgency(QStringLiteral("ag-1")));
        f.service().on("GET", "/v1/agency/staff", FakeResponse::json(staff()));
        AgencyAdminScreenState admin(f.wallet.get(), &f.session.client);
        admin.loadStaff();
        QTRY_VERIFY(!admin.syncing());
        // The first choice carries the location's id as its value, which is what addStaff() takes
        // as its counter.
        QCOMPARE(admin.counterChoices().first().toMap().value("value").toString(), QStringLiteral("loc-1"));
        // loc-2 has no name, so the choice shows its city, where the location row above shows a
        // generic title.
        QCOMPARE(admin.counterChoices().last().toMap().value("text").toString(), QStringLiteral("Lubumbashi"));

        QSignalSpy added(&admin, &AgencyAdminScreenState::staffAdded);
        QSignalSpy failed(&admin, &AgencyAdminScreenState::staffAddFailed);
        // Queued for one request only, so the second attempt below can succeed without the refusal
        // being removed.
        f.service().enqueue("POST", "/v1/agency/staff",
                            FakeResponse::json(409, {{"success", false}, {"error", "Cet agent fait déjà partie de l’agence."}}));
        // The empty counter must leave location_id out of the body, not send it as an empty
        // string.
        admin.addStaff(QStringLiteral("ZORVANE:USER:u-9"), QStringLiteral("u-9"), QStringLiteral("cashier"), QString());
        QTRY_COMPARE(failed.count(), 1);
        // The signal carries the service's own text, so the dialog can show the reason as it came.
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Cet agent fait déjà partie de l’agence."));
        QCOMPARE(bodyOf(f.service(), "POST", "/v1/agency/staff"),
                 QStringLiteral(R"({"agency_id":"ag-1","user_id":"u-9","qr_payload":"ZORVANE:USER:u-9","role":"cashier"})"));

        f.service().on("POST", "/v1/agency/staff", FakeResponse::json({{"success", true}}));
        // Taken before the second attempt, so that the comparison below counts only the read which
        // follows a successful add.
        const int reads = f.service().countOf("GET", "/v1/agency/staff");
        // An empty role is sent as operator, and the counter now appears in the body, ahead of the
        // role.
        admin.addStaff(QStringLiteral("ZORVANE:USER:u-9"), QStringLiteral("u-9"), QString(), QStringLiteral("loc-1"));
        QTRY_COMPARE(added.count(), 1);
        QCOMPARE(bodyOf(f.service(), "POST", "/v1/agency/staff"),
                 QStringLiteral(R"({"agency_id":"ag-1","user_id":"u-9","qr_payload":"ZORVANE:USER:u-9","location_id":"loc-1","role":"operator"})"));
        QTRY_COMPARE(f.service().countOf("GET", "/v1/agency/staff"), reads + 1);

        f.service().on("POST", "/v1/agency/staff/remove",
                       FakeResponse::json(403, {{"success", false}, {"error", "Seul le propriétaire gère cette agence."}}));
        admin.removeStaff(QStringLiteral("st-2"));
        // A refused removal is reported through staffError() and not through the signals for
        // adding.
        QTRY_COMPARE(admin.staffError(), QStringLiteral("Seul le propriétaire gère cette agence."));
        // The staff id alone identifies the member; the agency is not sent.
        QCOMPARE(bodyOf(f.service(), "POST", "/v1/agency/staff/remove"), QStringLiteral(R"({"staff_id":"st-2"})"));
    }

    // A staff answer read for one agency is dropped when the selection
    // moved meanwhile.
    void staleStaffAnswerDropped()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
        runTask(f.wallet->desk()->loadMyAgencies());
        runTask(f.wallet->desk()->selectAgency(QStringLiteral("ag-1")));
        // The delay keeps the answer away until the selection has moved.
        f.service().on("GET", "/v1/agency/staff", FakeResponse::json(staff()).withDelay(300));
        AgencyAdminScreenState admin(f.wallet.get(), &f.session.client);
        admin.loadStaff();
        // Called right after loadStaff(), with no wait between, so the request is already made for
        // ag-1 when the selection changes.
        f.wallet->desk()->chooseAgency(QStringLiteral("ag-2"));
        QTRY_VERIFY(!admin.syncing());
        // Leaves some extra time, so that an answer applied late would still be caught by the
        // checks below.
        QTest::qWait(100);
        QVERIFY(admin.staffRows().isEmpty());
        // staff() grants the right to manage by default, so false here shows that the rights were
        // dropped along with the rows.
        QVERIFY(!admin.canManage());
        // Confirms that the request was for ag-1. Had it been for ag-2, the answer would not have
        // been stale and the test would prove nothing.
        QCOMPARE(f.service().requestsTo("GET", "/v1/agency/staff").last().query().queryItemValue("agency_id"), QStringLiteral("ag-1"));
    }
};

// Creates the application object and runs the private slots as tests, each _data slot feeding the
// test of the same name. The class with its Q_OBJECT stands in a source file, so the moc output
// has to be included after it; without that the program does not link.
QTEST_MAIN(TestAgencyScreens)
#include "tst_agency_screens.moc"
