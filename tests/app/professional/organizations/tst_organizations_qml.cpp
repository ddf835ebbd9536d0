// The organization pages offscreen in light and dark with no QML warning
// and screenshots under the build folder: the list (loading, error, empty,
// cards and filters), the creation form per group with its refusals, the
// review of the quote and the confirmed creation, and the workspace (the
// route's organization only, its information tab, the other tabs), and the
// add-member dialog (personal QR only, the ordered permissions, the reload).

#include "app/personal/payments/payments_fixture.h"

#include "professional/organizations/create_organization_screen_state.h"
#include "professional/organizations/organization_detail_screen_state.h"
#include "professional/organizations/organization_provider.h"
#include "professional/organizations/organizations_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// The name is the QML file without its extension, so screen("OrganizationsScreen") gives
// qrc:/qt/qml/Zorvane/Organizations/OrganizationsScreen.qml. It must be plain Latin-1 text, as it
// is wrapped without decoding.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Organizations/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// Joins the payments fixture, the organization holder and the app, all on the same client. The
// member order matters: members are destroyed in reverse, so the app goes first, then the holder,
// and f last, because both others were built on the client inside f.
struct AppFixture {
    AppFixture()
    {
        holder = std::make_unique<OrganizationProvider>(f.session.client);
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->setStores(&f.memory, nullptr);
        // The providers capture this and hand out raw pointers to objects the fixture keeps, so
        // the fixture has to stay at one address and outlive whatever the app resolved through
        // these slots.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
        app->provide(HolderSlot::organizations, [this](WalletApp &) -> QObject * { return holder.get(); });
    }
    // The destructor body runs before any member is destroyed, so the holder is disposed while the
    // client and the app still exist.
    ~AppFixture() { holder->dispose(); }
    PaymentsFixture f;
    std::unique_ptr<OrganizationProvider> holder;
    std::unique_ptr<WalletApp> app;
};

// Builds one organization as the service would send it. An empty type, status or role leaves its
// key out altogether, which is how the tests reach the fallback labels for absent fields. The
// legal name is the name plus " SARL", so "Regideso Kin" can also be found as "Regideso Kin SARL".
QJsonObject organization(const QString &id, const QString &name, const QString &type, const QString &status,
                         const QString &role)
{
    QJsonObject o{{"organization_id", id}, {"name", name}, {"legal_name", name + " SARL"},
                  {"zorvane_account_number", "243100000000017"}};
    if (!type.isEmpty())
        o.insert("organization_type", type);
    if (!status.isEmpty())
        o.insert("status", status);
    if (!role.isEmpty())
        o.insert("my_role", role);
    return o;
}

// Each entry covers a different display case: o1 is complete, o2 has no status, o3 has a type that
// the list shows untranslated, and o4 has neither type nor role. The list test checks rows by
// position, so reordering these breaks it.
QJsonObject fourOrganizations()
{
    return {{"organizations", QJsonArray{organization("o1", "Ecole Amani", "primary_school", "active", "owner"),
                                         organization("o2", "Abc Boutique", "shop", "", "cashier"),
                                         organization("o3", "Regideso Kin", "water", "archived", "accountant"),
                                         organization("o4", "Sans type", "", "suspended", "")}}};
}

// The provider belongs to the harness's engine, so this is called before load() and the page is
// created in the wanted mode from the start.
void theme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// Reads one text out of a list of maps. The index must exist, as QList::at() does not tolerate one
// out of range. A missing key gives an empty string, so comparing with an empty string cannot tell
// an absent key from an empty value.
QString field(const QVariantList &rows, int index, const char *key)
{
    return rows.at(index).toMap().value(QLatin1String(key)).toString();
}

} // namespace

// Each page test builds its AppFixture before its QmlHarness. Locals are destroyed in reverse
// order, so the QML engine and its page go away while the holder and the app they use are still
// alive; swapping the two declarations would break that.
class TestOrganizationsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests. Qt's test mode moves the standard locations to separate
    // test folders, so a run does not read or write the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void listScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The 300 ms delay keeps the request pending long enough for the loading state to be seen
        // and drawn; the 500 then turns the same request into the error state.
        fixture.f.service().on("GET", "/v1/organizations", FakeResponse::json(500, {{"error", "x"}}).withDelay(300));
        // The public directory holds a single entry, and that is the number expected in the "1
        // actives" subtitle further down.
        fixture.f.service().on("GET", "/v1/public/organizations",
                               FakeResponse::json({{"organizations", QJsonArray{QJsonObject{{"organization_id", "p1"}}}}}));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("OrganizationsScreen"));
        // When the page fails to load, the collected QML warnings become the failure message, as
        // they are what explains a null page.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationsScreenState *>();
        QVERIFY(state);
        // The QTRY macros run the event loop while they poll, which lets the delayed answer arrive
        // between this check and the error check.
        QTRY_VERIFY(state->showLoading());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organizations-loading") + suffix).isEmpty());
        QTRY_VERIFY(state->showError());
        QCOMPARE(state->errorText(), QStringLiteral("Erreur de connexion"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organizations-error") + suffix).isEmpty());

        // "Réessayer" reloads only the user's organizations.
        fixture.f.service().on("GET", "/v1/organizations", FakeResponse::json({{"organizations", QJsonArray{}}}));
        // The directory count is taken just before the retry and compared once the empty state
        // shows, so a retry that also asked for the directory again would make the two differ.
        const int directory = fixture.f.service().countOf("GET", "/v1/public/organizations");
        state->retry();
        QTRY_VERIFY(state->showEmpty());
        QCOMPARE(fixture.f.service().countOf("GET", "/v1/public/organizations"), directory);
        // The fourth public action takes its count from the directory, which is loaded even though
        // the user's own list is empty.
        QCOMPARE(field(state->publicActions(), 3, "subtitle"), QStringLiteral("1 actives"));
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organizations-empty") + suffix).isEmpty());

        // Registering the same route again replaces the answer for later requests; the rows change
        // only once load() asks again.
        fixture.f.service().on("GET", "/v1/organizations", FakeResponse::json(fourOrganizations()));
        state->load();
        // The size is awaited before the rows are copied, so the fixed indexes below are known to
        // exist.
        QTRY_COMPARE(state->rows().size(), 4);
        const QVariantList rows = state->rows();
        QCOMPARE(field(rows, 0, "line"), QStringLiteral("Ecole primaire  ·  Rôle : Owner"));
        // The first three digits are set apart: 243100000000017 becomes "243 100000000017".
        QCOMPARE(field(rows, 0, "accountNumber"), QStringLiteral("243 100000000017"));
        // o2 was sent without a status, and an absent status reads as pending. The status filter
        // below has to agree with this label.
        QCOMPARE(field(rows, 1, "statusLabel"), QStringLiteral("En attente"));
        // "water" has no label of its own in this list, so the raw type is shown, with the general
        // business icon. The role is only capitalized, from "accountant" to "Accountant".
        QCOMPARE(field(rows, 2, "line"), QStringLiteral("water  ·  Rôle : Accountant"));
        QCOMPARE(field(rows, 2, "icon"), QStringLiteral("business_outlined"));
        QCOMPARE(field(rows, 2, "statusRole"), QStringLiteral("secondary400"));
        // With neither type nor role in the answer, the line falls back to "Société" and "Member"
        // rather than leaving gaps.
        QCOMPARE(field(rows, 3, "line"), QStringLiteral("Société  ·  Rôle : Member"));
        QVERIFY(harness.render(440, 1300));
        // The wait gives the entrance animation time to end, and the second render then draws the
        // cards where they settle, so the screenshot does not catch them halfway.
        QTest::qWait(700); // the cards slide in
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organizations-list") + suffix).isEmpty());

        // The filters.
        state->chooseType(QStringLiteral("institution"));
        QCOMPARE(state->rows().size(), 2);
        // Choosing the type that is already chosen clears the filter: the rows go from four to two
        // on the first call and back to four on the second.
        state->chooseType(QStringLiteral("institution"));
        QCOMPARE(state->rows().size(), 4);
        // Finds o2 although its JSON carries no status, so the filter works on the defaulted
        // status and not on the raw field.
        state->chooseStatus(QStringLiteral("pending"));
        QCOMPARE(field(state->rows(), 0, "organizationId"), QStringLiteral("o2"));
        // The status is cleared by choosing "all", so the searches below run on all four rows
        // again.
        state->chooseStatus(QStringLiteral("all"));
        // The search is trimmed and ignores case: "  AB " is looked up as "ab" and matches only
        // "Abc Boutique".
        state->setSearch(QStringLiteral("  AB "));
        QCOMPARE(state->rows().size(), 1);
        // "kin sarl" appears in no name, only in the legal name "Regideso Kin SARL", so this
        // proves that the legal name is searched too.
        state->setSearch(QStringLiteral("kin sarl"));
        QCOMPARE(field(state->rows(), 0, "organizationId"), QStringLiteral("o3"));
        state->setSearch(QString());
        // None of the four has this role, which gives the no-match state, distinct from the empty
        // state of a user without organizations. The filter is left on, and the last check of this
        // test depends on it.
        state->chooseRole(QStringLiteral("manager"));
        QVERIFY(state->showNoMatch());
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organizations-no-match") + suffix).isEmpty());

        // A card opens its workspace with the id as one segment.
        QSignalSpy routes(state, &OrganizationsScreenState::navigate);
        QSignalSpy notices(state, &OrganizationsScreenState::notice);
        // The slash in the id must be encoded as %2F. Left as it is, the route would be
        // /organizations/x/payroll, which is the payroll page of organization x.
        state->open(QStringLiteral("x/payroll"));
        QCOMPARE(routes.takeFirst().at(0).toString(), QStringLiteral("/organizations/x%2Fpayroll"));
        // An empty id is refused with a notice, since a route built from it would name no
        // organization.
        state->open(QString());
        QCOMPARE(notices.takeFirst().at(0).toString(), QStringLiteral("Organisation invalide"));
        QCOMPARE(OrganizationsScreenState::createRoute(QStringLiteral("primary_school")),
                 QStringLiteral("/organizations/create?type=primary_school"));

        // A reset while the page shows: it loads again by itself.
        const int before = fixture.f.service().countOf("GET", "/v1/organizations");
        // The test calls neither load() nor retry() after the reset, so the one extra request can
        // only come from the page's side reacting to it.
        fixture.holder->reset();
        QTRY_COMPARE(fixture.f.service().countOf("GET", "/v1/organizations"), before + 1);
        QTRY_COMPARE(state->rows().size(), 0); // the role filter still holds
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void createScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("type");
        // "type" is what the route passes in and "shown" is what the form settles on. They differ
        // only for a type the form does not know.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("icon");
        QTest::newRow("water light") << false << "water" << "water" << "water_drop";
        QTest::newRow("school dark") << true << "primary_school" << "primary_school" << "school";
        // "casino" is not a known type, so the form falls back to "company" with the storefront
        // icon instead of showing an empty page.
        QTest::newRow("unknown light") << false << "casino" << "company" << "storefront";
        QTest::newRow("institution dark") << true << "public_institution" << "public_institution" << "account_balance";
    }
    void createScreen()
    {
        QFETCH(bool, dark);
        QFETCH(QString, type);
        QFETCH(QString, shown);
        QFETCH(QString, icon);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        theme(harness, dark);
        // The type is given as an initial property, as a route would do, so the form is already
        // set for its group when the page is first checked.
        QQuickItem *page = harness.load(screen("CreateOrganizationScreen"), {{"type", type}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CreateOrganizationScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->type(), shown);
        QCOMPARE(state->config().value("bannerIcon").toString(), icon);
        // The screenshot is named after the type passed in, not the one shown, so the fallback
        // case is saved as create-casino-light and stays recognizable.
        const QString name = QStringLiteral("create-") + type + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(harness.render(440, 1800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        // Nothing has been typed, so the submit must stop at the local check: the error is set by
        // the time the call returns and no quote is requested.
        state->submit();
        QCOMPARE(state->errors().value("name").toString(), QStringLiteral("Champ requis"));
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/organizations/creation-quote"), 0);
        QVERIFY(harness.render(440, 1800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(name + QStringLiteral("-refused")).isEmpty());
    }

    // The rules of the form groups, and the body handed to the creation.
    void formRules()
    {
        AppFixture fixture;
        // The state is built alone, without a page or an engine, because these rules depend only
        // on the type and the typed texts. It is declared after the fixture, so it is destroyed
        // before the holder it uses.
        CreateOrganizationScreenState state(fixture.holder.get(), nullptr, nullptr, nullptr);
        state.setType(QStringLiteral("company"));
        // The selection is an index into the legal form choices, and it follows the type: 1 for a
        // company, 0 once the type becomes a shop.
        QCOMPARE(state.profileSelection().value("legal_form").toInt(), 1); // Societe privee
        state.chooseType(QStringLiteral("shop"));
        QCOMPARE(state.profileSelection().value("legal_form").toInt(), 0); // Etablissement individuel
        state.setText(QStringLiteral("legal_name"), QStringLiteral("Amani SARL"));
        state.setText(QStringLiteral("name"), QStringLiteral("  Amani  "));
        // Changing the type keeps what was typed before. The body is read after the change to show
        // that both names survive, with the outer spaces removed: "  Amani  " becomes "Amani".
        state.chooseType(QStringLiteral("ngo"));
        OrderedJson body = state.creationBody();
        QCOMPARE(body.value(u"legal_name").toString(), QStringLiteral("Amani SARL"));
        QCOMPARE(body.value(u"name").toString(), QStringLiteral("Amani"));
        // With no service area typed, the body uses the type itself, "water". The "profile."
        // prefix in the key below sends a typed value into profile_data, where it replaces this
        // default.
        state.chooseType(QStringLiteral("water"));
        QCOMPARE(state.creationBody().value(u"profile_data").value(u"service_area").toString(), QStringLiteral("water"));
        state.setText(QStringLiteral("profile.service_area"), QStringLiteral("Distribution"));
        QCOMPARE(state.creationBody().value(u"profile_data").value(u"service_area").toString(),
                 QStringLiteral("Distribution"));
        // The education level is derived from the type without anything being typed, so each
        // school type has to produce one.
        for (const char *school : {"preschool", "primary_school", "secondary_school", "university"}) {
            state.chooseType(QString::fromLatin1(school));
            QVERIFY(!state.creationBody().value(u"profile_data").value(u"education_level").toString().isEmpty());
        }
        // The loop ends on "university", so this submit is checked against the rules for schools,
        // where the registration number is required.
        state.submit();
        QCOMPARE(state.errors().value("registration_number").toString(), QStringLiteral("Champ requis"));
        state.chooseType(QStringLiteral("public_institution"));
        state.submit();
        QCOMPARE(state.errors().value("legal_name").toString(), QString()); // typed earlier, kept
        // Errors use the same keys as setText(), with the "profile." prefix kept, so a field finds
        // its message under the key it writes to.
        QCOMPARE(state.errors().value("profile.administrative_level").toString(), QStringLiteral("Champ requis"));
        // The body is an ordered JSON value and its order is part of what is checked: the name
        // comes first and the profile data closes it, whatever the type.
        QCOMPARE(state.creationBody().members().front().first, QStringLiteral("name"));
        QCOMPARE(state.creationBody().members().back().first, QStringLiteral("profile_data"));
    }

    // The whole creation from the page: the quote, its review (a bad PIN
    // refused there, nothing sent), the confirmation, the page closing.
    void creationFromThePage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void creationFromThePage()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The quote's id, fee and currency come back later in the test: the first in the creation
        // request, the other two in the review text.
        fixture.f.service().on("POST", "/v1/organizations/creation-quote",
                               FakeResponse::json({{"success", true},
                                                   {"data", QJsonObject{{"quote_id", "q-1"}, {"source_account_id", "acc-1"},
                                                                        {"fee_amount", "0.50"}, {"currency", "USD"},
                                                                        {"name", "Boutique Amani"},
                                                                        {"source_label", "Compte Money"},
                                                                        {"source_number", "243100000000001"}}}}));
        fixture.f.service().on("POST", "/v1/organizations", FakeResponse::json({{"success", true}, {"organization_id", "o9"}}));
        fixture.f.service().on("GET", "/v1/organizations", FakeResponse::json({{"organizations", QJsonArray{}}}));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("CreateOrganizationScreen"), {{"type", "shop"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CreateOrganizationScreenState *>();
        // Only the name and the activity are typed. The legal form sent at the end comes from the
        // preset for a shop.
        state->setText(QStringLiteral("name"), QStringLiteral("Boutique Amani"));
        state->setText(QStringLiteral("profile.business_activity"), QStringLiteral("Pagne"));
        // The spy is connected before the submit, so the signal cannot be missed however fast the
        // answers come.
        QSignalSpy created(state, &CreateOrganizationScreenState::created);
        state->submit();
        // The first call must already block the second while its quote is pending. The count of
        // one is read after the review has opened, when a second request would have been recorded.
        state->submit(); // a double press starts one creation
        QTRY_VERIFY(state->review().value("open").toBool());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/organizations/creation-quote"), 1);
        QCOMPARE(state->review().value("fee").toString(), QStringLiteral("Prix de la prestation : 0.50 USD"));
        QCOMPARE(state->review().value("title").toString(), QStringLiteral("Confirmer la création"));
        // "12a4" has the right length but one character is not a digit, so it is refused by
        // content. The review stays open with the error, and the zero count below shows that no
        // creation was sent.
        state->confirmReview(QStringLiteral("12a4"));
        QCOMPARE(state->pinError(), QStringLiteral("Saisissez votre PIN à 4 chiffres."));
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("create-review") + (dark ? "-dark" : "-light")).isEmpty());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/organizations"), 0);
        // The same review accepts a second attempt, so a wrong PIN does not cost the user a new
        // quote.
        state->confirmReview(QStringLiteral("1234"));
        QTRY_COMPARE(created.size(), 1);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/organizations"), 1);
        // The creation must carry the id of the quote that was reviewed. The legal form is sent as
        // its code, sole_proprietorship, and not as the index that the form holds.
        const QJsonObject sent = fixture.f.service().requestsTo("POST", "/v1/organizations").first().json();
        QCOMPARE(sent.value("quote_id").toString(), QStringLiteral("q-1"));
        QCOMPARE(sent.value("profile_data").toObject().value("legal_form").toString(), QStringLiteral("sole_proprietorship"));
        // A successful creation makes the list load again. That request may go out after the
        // created signal, so it is awaited rather than read at once.
        QTRY_COMPARE(fixture.f.service().countOf("GET", "/v1/organizations"), 1);
        QVERIFY(!state->submitting());
        QTRY_VERIFY(!state->busy());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void workspace_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void workspace()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The status is left out on purpose: the information tab must then show the organization
        // as waiting for validation.
        QJsonObject school = organization("o1", "Ecole Amani", "primary_school", "", "owner");
        school.insert("city", "Kinshasa");
        school.insert("balance_usd", "120.5000");
        // The principal and the manager are the same person, so the profile should show a single
        // "Responsable" row. With the category, the level and the school code that makes the four
        // rows expected below.
        school.insert("profile", QJsonObject{{"profile_type", "education"}, {"education_level", "primary"},
                                             {"profile_data", QJsonObject{{"principal_name", "Mme Neema"},
                                                                          {"manager_name", "Mme Neema"},
                                                                          {"school_code", "EP-042"}}}});
        // The delay leaves time to look at the page before its own organization arrives. An
        // immediate answer could hide the check that the other one is not shown.
        fixture.f.service().on("GET", "/v1/organizations/o1", FakeResponse::json({{"organization", school}}).withDelay(200));
        fixture.f.service().on("GET", "/v1/organizations/o1/staff",
                               FakeResponse::json({{"staff", QJsonArray{QJsonObject{{"display_name", "Bintou"}, {"role", "cashier"}}}}}));
        // The tabs ask for more than the routes set above, and an empty object answers those
        // requests so they do not fail.
        fixture.f.service().setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{}); });
        // The holder still holds another organization.
        fixture.f.service().on("GET", "/v1/organizations/o2",
                               FakeResponse::json({{"organization", organization("o2", "Autre", "shop", "active", "owner")}}));
        // Puts o2 in the holder before the page for o1 exists. Until o1 arrives, the page must
        // keep the neutral title and the money actions disabled, so that nothing can be done on
        // the wrong organization.
        runTask(fixture.holder->getOrganization(QStringLiteral("o2")));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("OrganizationDetailScreen"), {{"orgId", "o1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationDetailScreenState *>();
        QVERIFY(state);
        QVERIFY(!state->hasOrganization());
        QVERIFY(!state->moneyActionsEnabled());
        QCOMPARE(state->title(), QStringLiteral("Organisation"));
        QTRY_VERIFY(state->hasOrganization());
        QTRY_VERIFY(!fixture.holder->isLoading());
        // Idle is awaited on both sides of this request. The loading flag alone could be read
        // before the request has gone out, and the rows below should be checked only once the
        // holder has settled.
        QTRY_COMPARE(fixture.f.service().countOf("GET", "/v1/organizations/o1/education-counter-payments"), 1);
        QTRY_VERIFY(!fixture.holder->isLoading());
        const QVariantList rows = state->infoRows();
        QCOMPARE(field(rows, 0, "value"), QStringLiteral("Ecole primaire"));
        QCOMPARE(field(rows, 1, "value"), QStringLiteral("En attente de validation"));
        QCOMPARE(field(rows, 2, "value"), QStringLiteral("243 100000000017"));
        // The address is missing and the city is known, so the two parts are joined as "-,
        // Kinshasa".
        QCOMPARE(field(rows, 6, "label"), QStringLiteral("Adresse"));
        QCOMPARE(field(rows, 6, "value"), QStringLiteral("-, Kinshasa"));
        QCOMPARE(field(rows, 7, "value"), QStringLiteral("-"));
        const QVariantList profile = state->profileRows();
        QCOMPARE(profile.size(), 4); // category, level, school code, one "Responsable"
        // The amount is rounded to two decimals with a comma: "120.5000" becomes "120,50 USD". The
        // answer has no balance in CDF, which shows as zero and not as a blank.
        QCOMPARE(state->balanceUsd(), QStringLiteral("120,50 USD"));
        QCOMPARE(state->balanceCdf(), QStringLiteral("0,00 CDF"));
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organization-infos") + suffix).isEmpty());
        // The tabs are drawn on the header's colour, with no box of their own
        // over what stands above them.
        {
            QQuickItem *tabs = QmlHarness::findNamed(page, QStringLiteral("organization-tabs"));
            QVERIFY(tabs);
            auto *box = tabs->property("background").value<QQuickItem *>();
            // Three cases are accepted: no background at all, one without a colour property, or
            // one whose colour is fully transparent.
            QVERIFY(!box || !box->property("color").isValid() || box->property("color").value<QColor>().alpha() == 0);
        }
        page->setProperty("tab", 1);
        QVERIFY(harness.render(440, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organization-staff") + suffix).isEmpty());
        page->setProperty("tab", 4);
        QVERIFY(harness.render(440, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organization-counter") + suffix).isEmpty());

        // The edit body: every base key, and every profile key.
        const QVariantList fields = state->editFields();
        QCOMPARE(fields.size(), 13);
        // The fields are passed back unedited, so the body must repeat the loaded values. The
        // school code has to return inside profile_data, next to the base keys and not among them.
        const OrderedJson body = state->editBody(fields);
        QCOMPARE(body.value(u"name").toString(), QStringLiteral("Ecole Amani"));
        QCOMPARE(body.value(u"tax_id").toString(), QString());
        QCOMPARE(body.value(u"profile_data").value(u"school_code").toString(), QStringLiteral("EP-042"));
        page->setProperty("tab", 0);
        QMetaObject::invokeMethod(state, "act", Q_ARG(QString, QStringLiteral("edit")));
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organization-edit") + suffix).isEmpty());

        // The menu's routes keep the id as one segment.
        QSignalSpy routes(state, &OrganizationDetailScreenState::navigate);
        // The id changes on the live state while the holder still has o1. The state must stop
        // reporting an organization, as what is held no longer matches its id.
        state->setOrgId(QStringLiteral("x/y"));
        state->act(QStringLiteral("payroll"));
        QCOMPARE(routes.takeFirst().at(0).toString(), QStringLiteral("/organizations/x%2Fy/payroll"));
        QVERIFY(!state->hasOrganization());
    }

    // The add-member dialog from the header action: "Ajouter" waits for a
    // personal QR, a cash-point QR is refused and keeps nothing, the
    // permissions go in the order they were ticked, and the list is loaded
    // again only after a success.
    void addMember_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("status");
        // An empty message means that the expected text is the holder's own error, which is read
        // at the end of the test.
        QTest::addColumn<QString>("message");
        QTest::newRow("light-added") << false << 201 << QStringLiteral("Staff ajoute");
        QTest::newRow("dark-refused") << true << 403 << QString();
    }
    void addMember()
    {
        QFETCH(bool, dark);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/organizations/o1",
                               FakeResponse::json({{"organization", organization("o1", "Ecole Amani", "shop", "active", "owner")}}));
        fixture.f.service().on("GET", "/v1/organizations/o1/staff",
                               FakeResponse::json({{"staff", QJsonArray{QJsonObject{{"display_name", "Amani"}, {"role", "owner"}}}}}));
        fixture.f.service().on("POST", "/v1/organizations/o1/staff",
                               FakeResponse::json(status, {{"success", status < 300}, {"detail", "Droits insuffisants"}}));
        fixture.f.service().setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{}); });
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("OrganizationDetailScreen"), {{"orgId", "o1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationDetailScreenState *>();
        QTRY_VERIFY(state->hasOrganization());
        QTRY_VERIFY(!fixture.holder->isLoading());
        // Opening the page already loads the staff. The count is taken once the holder is idle, so
        // the final check measures only what adding a member causes.
        const int staffLoads = fixture.f.service().countOf("GET", "/v1/organizations/o1/staff");
        QSignalSpy notices(state, &OrganizationDetailScreenState::notice);

        QQuickItem *headerAction = QmlHarness::findNamed(page, QStringLiteral("organization-add-staff"));
        QVERIFY(headerAction);
        // The signal is emitted by name, which runs the page's handler without simulating a mouse
        // press at a position.
        QVERIFY(QMetaObject::invokeMethod(headerAction, "clicked"));
        auto *dialog = page->findChild<QObject *>(QStringLiteral("organization-staff-dialog"));
        QVERIFY(dialog);
        // The dialog is looked up as a plain QObject because a popup is not an item. Its controls
        // are searched from its contentItem, after it has fully opened.
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto *content = dialog->property("contentItem").value<QQuickItem *>();
        QQuickItem *add = QmlHarness::findNamed(content, QStringLiteral("organization-staff-add"));
        QVERIFY(add);
        QVERIFY(!add->isEnabled());
        QQuickItem *role = QmlHarness::findNamed(content, QStringLiteral("organization-staff-role"));
        QVERIFY(role);
        QCOMPARE(role->property("currentIndex").toInt(), 2); // "Caissier"
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organization-add-staff") + suffix).isEmpty());

        // A cash point is no member.
        const auto scan = [dialog](QStringView text) {
            // The parse result is dereferenced without a check, so the helper takes only texts
            // that parse. The cash-point text does parse; it is the dialog that refuses it by
            // kind. The argument is a QVariant because untyped QML function parameters are called
            // that way.
            return QMetaObject::invokeMethod(dialog, "acceptScan", Q_ARG(QVariant, QVariant::fromValue(*ZorvaneQrPayload::parse(text))));
        };
        QVERIFY(scan(u"ZORVANE:CABINE:ag-1"));
        QCOMPARE(dialog->property("scanError").toString(), QStringLiteral("Scannez un QR ZORVANE utilisateur valide."));
        QVERIFY(!add->isEnabled());
        QCOMPARE(OrganizationDetailScreenState::staffScanRefusal(QStringLiteral("ZORVANE:CABINE:ag-1")),
                 QStringLiteral("Scannez un QR ZORVANE utilisateur valide."));
        // Goes past the disabled button and asks the state directly, which must refuse on its own.
        // Taking the notice out leaves the spy empty for the single notice awaited after the real
        // request.
        state->addStaffMember(QStringLiteral("ZORVANE:CABINE:ag-1"), QStringLiteral("cashier"), {});
        QCOMPARE(notices.takeFirst().at(0).toString(), QStringLiteral("Scannez un QR ZORVANE utilisateur valide."));

        const QString personal = QStringLiteral("+243810000000");
        QVERIFY(scan(personal));
        // A valid scan clears the earlier refusal as well as enabling the button.
        QVERIFY(dialog->property("scanError").toString().isEmpty());
        QVERIFY(add->isEnabled());
        // Untick the preset permission, then tick two in an order unlike the list's.
        for (const char *key : {"receive_payments", "withdraw", "manage_staff"}) {
            QQuickItem *box = QmlHarness::findNamed(content, QStringLiteral("organization-staff-permission-") + QLatin1String(key));
            QVERIFY(box);
            // toggle() changes only the tick; Qt Quick Controls emits toggled for a user's action.
            // It is emitted by hand here so the handler that updates the permissions runs.
            QVERIFY(QMetaObject::invokeMethod(box, "toggle"));
            QVERIFY(QMetaObject::invokeMethod(box, "toggled"));
        }
        // "receive_payments" was preset, so its toggle removes it, and the other two are added in
        // the order they were ticked.
        QCOMPARE(dialog->property("permissions").toStringList(), (QStringList{"withdraw", "manage_staff"}));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organization-add-staff-scanned") + suffix).isEmpty());

        QVERIFY(QMetaObject::invokeMethod(add, "clicked"));
        // The dialog closes in both rows, added or refused, so the outcome is told by the notice
        // alone.
        QTRY_VERIFY(!dialog->property("opened").toBool());
        QTRY_COMPARE(notices.size(), 1);
        const QList<RecordedRequest> posted = fixture.f.service().requestsTo("POST", "/v1/organizations/o1/staff");
        QCOMPARE(posted.size(), 1);
        const QJsonObject body = posted.first().json();
        // Two forms of the same scan are sent: user_id is the value parsed from the text, and
        // qr_payload is the scanned text itself.
        QCOMPARE(body.value("user_id").toString(), ZorvaneQrPayload::parse(personal)->value());
        QCOMPARE(body.value("qr_payload").toString(), personal);
        QCOMPARE(body.value("role").toString(), QStringLiteral("cashier"));
        QCOMPARE(body.value("permissions").toArray(), (QJsonArray{"withdraw", "manage_staff"}));
        const QList<QVariant> told = notices.takeFirst();
        // The second argument of the notice marks an error: false for 201, true for 403.
        QCOMPARE(told.at(1).toBool(), status >= 300);
        if (message.isEmpty())
            QCOMPARE(told.at(0).toString(), fixture.holder->errorText());
        else
            QCOMPARE(told.at(0).toString(), message);
        // Without this, the refused row could pass by comparing two empty texts.
        QVERIFY(!told.at(0).toString().isEmpty());
        // One more staff request after a 201 and none after a 403. It is read without waiting, so
        // the reload must already have gone out when the notice arrives.
        QCOMPARE(fixture.f.service().countOf("GET", "/v1/organizations/o1/staff"), staffLoads + (status < 300 ? 1 : 0));
        QVERIFY(!state->addingStaff());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void workspaceError()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // No route is registered, so every request gets a 500 with an empty object. The error text
        // must therefore come from the app, as the answer offers none.
        fixture.f.service().setFallback([](const RecordedRequest &) { return FakeResponse::json(500, QJsonObject{}); });
        QmlHarness harness;
        QQuickItem *page = harness.load(screen("OrganizationDetailScreen"), {{"orgId", "o1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationDetailScreenState *>();
        QTRY_VERIFY(state->showInfoError());
        QVERIFY(!state->errorText().isEmpty());
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("organization-error-light")).isEmpty());
    }
};

// Supplies main() with the Qt application object and runs the private slots as tests. The moc file
// is included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestOrganizationsQml)
#include "tst_organizations_qml.moc"
