// Root's central airtime catalog over the fake wallet service: the two
// lists, an offer saved once at its revision (a new one under a fresh
// version 4 id), the form's refusals, and a catalog that is not delivered by
// cash points, which cannot be edited.

#include "airtime_fixture.h"

#include "personal/airtime/root_airtime_catalog_screen_state.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace AirtimeFixture;

namespace {

// Offer saves go to this path plus the offer id and "/actions", so the same constant serves the
// read and, with a slash added, the filter in saves().
const QByteArray catalogPath = "/v1/admin/airtime/catalog";

// The model is the one value a test varies. The provider list holds a stray number 7 on purpose,
// so the list read from it must come out shorter than the one sent. The offer sits at revision 3
// and its price has four decimals, while a saved price is expected with two.
QJsonObject catalogAnswer(const QString &model = QStringLiteral("cabine"))
{
    return {{"success", true},
            {"fulfillment_model", model},
            {"has_more", false},
            {"providers", QJsonArray{"vodacom", "orange", 7}},
            {"product_types", QJsonArray{"free_credit", "internet_bundle"}},
            {"currencies", QJsonArray{"USD", "CDF"}},
            {"offers", QJsonArray{QJsonObject{{"offer_id", bundle}, {"name", "Forfait Vodacom 1 Go"},
                                              {"provider", "vodacom"}, {"product_type", "internet_bundle"},
                                              {"currency", "USD"}, {"price_amount", "2.5000"}, {"content", "1 Go"},
                                              {"validity_text", "7 jours"}, {"is_active", true}, {"revision", 3}}}}};
}

// Wires the fake service, a root session and the screen state together, and plays the user in the
// offer form. A test sets fill before it starts an edit; once the form opens, fill runs and the
// form is submitted, one time per Catalog. The fixture is declared before the state, so the state
// that was built from its holders is destroyed first.
struct Catalog {
    PaymentsFixture fixture;
    std::unique_ptr<RootAirtimeCatalogScreenState> state;
    std::function<void(RootAirtimeCatalogScreenState &)> fill;
    // Goes true when the fill is scheduled, not when it has run. A test that waits on it must
    // still give the event loop time for the submit itself.
    bool filled = false;

    // Both answers are registered before the state is built, and the constructor returns once
    // loading is over, so a test can look at the lists straight away.
    explicit Catalog(const QJsonObject &answer = catalogAnswer())
    {
        fixture.service().on("GET", catalogPath, FakeResponse::json(answer));
        // The authorisation is at revision 5 and the ownership at revision 2. Keeping the two
        // numbers different shows which of them a request carried.
        fixture.service().on("GET", "/v1/admin/airtime/cabines",
                             FakeResponse::json({{"success", true},
                                                 {"cabines", QJsonArray{QJsonObject{
                                                                 {"cabine_id", cabine}, {"cabine_name", "Cabine Matonge"},
                                                                 {"allowed_actions", QJsonArray{"authorize_cabine", "classify_ownership"}},
                                                                 {"settlement_accounts", QJsonArray{QJsonObject{{"account_id", "acc-9"}, {"account_number", "243000000000058"}}}},
                                                                 {"ownership", QJsonObject{{"is_zorvane_cabine", false}, {"ownership_revision", 2}}},
                                                                 {"authorization", QJsonObject{{"is_active", true}, {"revision", 5},
                                                                                               {"settlement_account_id", "acc-9"},
                                                                                               {"allowed_providers", QJsonArray{"vodacom"}},
                                                                                               {"allowed_types", QJsonArray{"internet_bundle"}},
                                                                                               {"allowed_currencies", QJsonArray{"USD"}}}}}}}}));
        // QVERIFY returns from the function it stands in when it fails. Inside this lambda it
        // leaves just the lambda, so the failure is recorded and the constructor still goes on to
        // build the state.
        [&] { QVERIFY(fixture.session.signInAs(QStringLiteral("user-1"), QStringLiteral("root"))); }();
        state = std::make_unique<RootAirtimeCatalogScreenState>(fixture.holders(), fixture.pinAsk());
        // The state is also the context object of the connection and of the timer, so neither can
        // run on a state that has been destroyed. Tests that set no fill pass through here without
        // a submit.
        QObject::connect(state.get(), &RootAirtimeCatalogScreenState::changed, state.get(), [this] {
            if (!state->formOpen() || filled || !fill)
                return;
            // Set before the timer is started, because changed may be emitted again while the form
            // is being filled, and a second pass would submit twice.
            filled = true;
            // A zero timer puts the fill off until the code that emitted changed has returned to
            // the event loop, so the form is not modified from within its own notification.
            QTimer::singleShot(0, state.get(), [this] {
                fill(*state);
                state->submitForm();
            });
        });
        // One pass of the event loop comes first, so that work queued by the construction can
        // begin before loading is polled.
        QTest::qWait(0);
        QTRY_VERIFY(!state->loading());
    }

    // The slash after the catalog path keeps the posts about one offer and leaves out those to the
    // cabines, which have their own tests below.
    QList<RecordedRequest> saves() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &r : fixture.session.service.requests())
            if (r.method == "POST" && r.path.startsWith(catalogPath + "/"))
                found.append(r);
        return found;
    }
};

} // namespace

// No test shares anything with another: each one builds its own Catalog, with a new service,
// session and state.
class TestAirtimeRootCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothListsAreRead()
    {
        Catalog catalog;
        QCOMPARE(catalog.state->offers().size(), 1);
        QCOMPARE(catalog.state->cabines().size(), 1);
        // Three providers were sent, "vodacom", "orange" and 7; the number is dropped and two
        // choices remain.
        QCOMPARE(catalog.state->providerChoices().size(), 2);
        // The first line joins the product type in words, the provider and the currency; the last
        // one gives the publication status, here for an offer with is_active true.
        const QStringList lines = catalog.state->offers().first().toMap().value("lines").toStringList();
        QCOMPARE(lines.first(), QStringLiteral("Forfait internet · vodacom · USD"));
        QCOMPARE(lines.last(), QStringLiteral("Publiée"));
        QVERIFY(catalog.state->cabines().first().toMap().value("reviewable").toBool());
    }

    // Index -1 stands for a new offer. The fill is in place before the task starts, since the
    // opening of the form is what triggers it.
    void aNewOfferIsSavedOnce()
    {
        Catalog catalog;
        catalog.fill = [](RootAirtimeCatalogScreenState &s) {
            s.setProperty("formName", QStringLiteral("Crédit Orange"));
            s.setProperty("formProvider", QStringLiteral("orange"));
            s.setProperty("formType", QStringLiteral("free_credit"));
            s.setProperty("formCurrency", QStringLiteral("CDF"));
            // The minimum is typed with a grouping space and the maximum without. Both are sent as
            // "1500.00", which also shows that a maximum equal to the minimum is accepted.
            s.setProperty("formMin", QStringLiteral("1 500"));
            s.setProperty("formMax", QStringLiteral("1500"));
            s.setProperty("formActive", true);
        };
        // The id of a new offer is made on the client during the save, so its path cannot be known
        // here and the answer is registered on a pattern.
        catalog.fixture.service().onMatch("POST", QRegularExpression(QStringLiteral("^/v1/admin/airtime/catalog/.*/actions$")),
                                          [](const RecordedRequest &) {
                                              return FakeResponse::json({{"success", true}, {"data", QJsonObject{}}});
                                          });
        runTask(catalog.state->editOfferTask(-1));
        QCOMPARE(catalog.state->failure(), QString());
        QCOMPARE(catalog.saves().size(), 1);
        const QJsonObject body = catalog.saves().first().json();
        // A version 4 id has a 4 at the head of its third group and 8, 9, a or b at the head of
        // the fourth. The pattern also insists on lower case.
        static const QRegularExpression v4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY2(v4.match(body.value("offer_id").toString()).hasMatch(), qPrintable(body.value("offer_id").toString()));
        // The id in the path and the one in the body must be the same; two separately generated
        // ids would fail here.
        QCOMPARE(catalog.saves().first().path, catalogPath + "/" + body.value("offer_id").toString().toUtf8() + "/actions");
        // A new offer has no earlier state to be compared with, so it is sent at revision 0.
        QCOMPARE(body.value("expected_revision").toInt(), 0);
        QCOMPARE(body.value("min_amount").toString(), QStringLiteral("1500.00"));
        QCOMPARE(body.value("max_amount").toString(), QStringLiteral("1500.00"));
        // isNull() is true for an explicit JSON null and false for an absent key, so a credit
        // offer must send price_amount as null rather than leave it out.
        QVERIFY(body.value("price_amount").isNull());
        QCOMPARE(body.value("content").toString(), QString());
        QCOMPARE(catalog.fixture.pin.title, QStringLiteral("PIN du catalogue Zorvane"));
    }

    // The fill touches nothing but the price, so whatever else is needed to pass the form's checks
    // comes from the offer that was loaded. The comma is read as a decimal mark: "2,5" becomes
    // "2.50".
    void anEditCarriesTheRevision()
    {
        Catalog catalog;
        catalog.fill = [](RootAirtimeCatalogScreenState &s) { s.setProperty("formPrice", QStringLiteral("2,5")); };
        // An existing offer keeps its id, so the exact path can be registered this time.
        catalog.fixture.service().on("POST", catalogPath + "/" + bundle.toUtf8() + "/actions",
                                     FakeResponse::json({{"success", true}, {"data", QJsonObject{}}}));
        runTask(catalog.state->editOfferTask(0));
        QCOMPARE(catalog.saves().size(), 1);
        const QJsonObject body = catalog.saves().first().json();
        // The revision is the 3 read with the catalog; sending it back lets the service notice an
        // offer that has changed in the meantime.
        QCOMPARE(body.value("expected_revision").toInt(), 3);
        QCOMPARE(body.value("price_amount").toString(), QStringLiteral("2.50"));
        QVERIFY(body.value("min_amount").isNull());
    }

    // Each row breaks one rule and leaves the other fields acceptable. A bundle fills the price
    // column and a credit the minimum and maximum. An empty field column means the message belongs
    // to the whole form and is looked up in formError instead of formErrors.
    void formRefusals_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        const QString amount = QStringLiteral("Montant exact : 2 décimales USD, francs CDF entiers.");
        // CDF amounts are whole francs, so 1500,5 is refused, although the same single decimal
        // would be fine in USD.
        QTest::newRow("half a franc") << "internet_bundle" << "CDF" << "1500,5" << "" << "" << "1 Go" << "price" << amount;
        QTest::newRow("zero") << "internet_bundle" << "USD" << "0" << "" << "" << "1 Go" << "price" << amount;
        // The content is one space, which counts as empty once trimmed.
        QTest::newRow("bundle without content") << "internet_bundle" << "USD" << "2" << "" << "" << " " << "content"
                                                << "Décrivez le contenu réel.";
        // 4.99 against 5.00 is the smallest step under the minimum. Both amounts are valid by
        // themselves, so the error sits on the form and not on a field.
        QTest::newRow("maximum under the minimum") << "free_credit" << "USD" << "" << "5.00" << "4.99" << "" << ""
                                                   << "Le montant maximal doit être supérieur ou égal au minimum.";
    }
    void formRefusals()
    {
        QFETCH(QString, type);
        QFETCH(QString, currency);
        QFETCH(QString, price);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, content);
        QFETCH(QString, field);
        QFETCH(QString, message);
        Catalog catalog;
        // The lambda takes the row's values by reference. That holds because it runs from the
        // event loop while this function is still waiting below.
        catalog.fill = [&](RootAirtimeCatalogScreenState &s) {
            s.setProperty("formName", QStringLiteral("Offre"));
            s.setProperty("formProvider", QStringLiteral("vodacom"));
            s.setProperty("formType", type);
            s.setProperty("formCurrency", currency);
            s.setProperty("formPrice", price);
            s.setProperty("formMin", min);
            s.setProperty("formMax", max);
            s.setProperty("formContent", content);
            s.setProperty("formValidity", QStringLiteral("7 jours"));
        };
        // Started without runTask, because a refused form stays open and the edit goes on until
        // cancelForm is called further down.
        catalog.state->editOffer(-1);
        QTRY_VERIFY(catalog.filled);
        // filled is already true before the zero timer has fired, so this wait is what lets the
        // fill and the submit take place.
        QTest::qWait(20);
        QVERIFY(catalog.state->formOpen());
        if (field.isEmpty())
            QCOMPARE(catalog.state->formError(), message);
        else
            QCOMPARE(catalog.state->formErrors().value(field).toString(), message);
        // Cancelling ends the edit. After it, no request and no PIN question may have been
        // recorded, which proves that the form is checked before the PIN is asked for.
        catalog.state->cancelForm();
        QTRY_VERIFY(!catalog.state->busy());
        QCOMPARE(catalog.saves().size(), 0);
        QCOMPARE(catalog.fixture.pin.asked, 0);
    }

    // A suspension keeps the fixed account and sends the sets sorted, at the
    // authorisation's revision; a missing reason keeps the dialog open.
    void anAuthorisationKeepsItsAccount()
    {
        Catalog catalog;
        const QByteArray path = "/v1/admin/airtime/cabines/" + cabine.toUtf8() + "/actions";
        catalog.fixture.service().on("POST", path, FakeResponse::json({{"success", true}, {"data", QJsonObject{}}}));
        // Plays the part that filled has for the offer form: one pass through the dialog, even
        // though each change emits the signal again.
        bool refused = false;
        QObject::connect(catalog.state.get(), &RootAirtimeCatalogScreenState::changed, catalog.state.get(), [&] {
            if (!catalog.state->authOpen() || refused)
                return;
            refused = true;
            QTimer::singleShot(0, catalog.state.get(), [&] {
                // The first submit is made with the dialog as it opened, without a reason. It must
                // set the error and leave the dialog open for the second attempt.
                catalog.state->submitAuth();
                // A failed comparison leaves just this lambda, so the steps after it are then
                // skipped.
                QCOMPARE(catalog.state->authError(),
                         QStringLiteral("Choisissez un compte réel, les réseaux, les produits et les devises ; indiquez le motif."));
                // The cabine already allows "vodacom", so "orange" is added second. The body is
                // expected as orange, vodacom, which is alphabetical order and not the order of
                // choice.
                catalog.state->toggleAuthValue(QStringLiteral("providers"), QStringLiteral("orange"), true);
                catalog.state->setProperty("authActive", false);
                catalog.state->setProperty("authReason", QStringLiteral("  Contrôle  "));
                catalog.state->submitAuth();
            });
        });
        runTask(catalog.state->authorizeTask(0));
        // Without this check, a dialog that never opened would be harder to tell from a request
        // that was not sent.
        QVERIFY(refused);
        const QList<RecordedRequest> sent = catalog.fixture.service().requestsTo("POST", path);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        // 5 is the authorisation's revision; a 2 here would mean the ownership's had been taken.
        QCOMPARE(body.value("expected_revision").toInt(), 5);
        QCOMPARE(body.value("settlement_account_id").toString(), QStringLiteral("acc-9"));
        // The extra parentheses keep the comma inside the braces from being read by the macro as
        // an argument separator.
        QCOMPARE(body.value("allowed_providers").toArray(), (QJsonArray{"orange", "vodacom"}));
        QCOMPARE(body.value("is_active").toBool(), false);
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Contrôle"));
        QCOMPARE(catalog.fixture.pin.title, QStringLiteral("PIN d’autorisation de la cabine"));
    }

    // Three submits are made in one open dialog: without the tick, with a reason that is too
    // short, and complete. Just the last may reach the service.
    void aClassificationNeedsItsTickAndItsReason()
    {
        Catalog catalog;
        const QByteArray path = "/v1/admin/airtime/cabines/" + cabine.toUtf8() + "/ownership";
        catalog.fixture.service().on("POST", path, FakeResponse::json({{"success", true}, {"data", QJsonObject{}}}));
        bool tried = false;
        QObject::connect(catalog.state.get(), &RootAirtimeCatalogScreenState::changed, catalog.state.get(), [&] {
            if (!catalog.state->ownOpen() || tried)
                return;
            tried = true;
            QTimer::singleShot(0, catalog.state.get(), [&] {
                catalog.state->setProperty("ownReference", QStringLiteral("CTR-2026-0007"));
                // Nine characters, one below the minimum of ten, so the reason is refused at the
                // very edge of the rule.
                catalog.state->setProperty("ownReason", QStringLiteral("123456789"));
                catalog.state->submitOwn(); // not ticked: nothing
                QVERIFY(catalog.state->ownOpen());
                catalog.state->setOwnKind(QStringLiteral("zorvane"));
                catalog.state->setProperty("ownConfirmed", true);
                catalog.state->submitOwn();
                QCOMPARE(catalog.state->ownErrors().value("reason").toString(),
                         QStringLiteral("Précisez au moins 10 caractères."));
                catalog.state->setProperty("ownReason", QStringLiteral("Cabine du siège, contrat 7."));
                catalog.state->submitOwn();
            });
        });
        runTask(catalog.state->classifyTask(0));
        const QList<RecordedRequest> sent = catalog.fixture.service().requestsTo("POST", path);
        // One request for three submits shows that neither refused attempt was sent.
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("ownership_kind").toString(), QStringLiteral("zorvane"));
        // 2 is the ownership's own revision, kept apart from the 5 of the authorisation.
        QCOMPARE(body.value("expected_revision").toInt(), 2);
        QCOMPARE(body.value("reference").toString(), QStringLiteral("CTR-2026-0007"));
    }

    void anotherFulfilmentCannotBeEdited()
    {
        // The answer differs from the usual one in its model alone and still holds the offer at
        // index 0, so the refusal comes from the model and not from a missing offer.
        Catalog catalog(catalogAnswer(QStringLiteral("agent")));
        QVERIFY(!catalog.state->canCreate());
        runTask(catalog.state->editOfferTask(0));
        QVERIFY(!catalog.filled);
        QCOMPARE(catalog.saves().size(), 0);
    }
};

// The state needs an event loop but no window, so a core application without the GUI is enough.
QTEST_GUILESS_MAIN(TestAirtimeRootCatalog)
#include "tst_airtime_root_catalog.moc"
