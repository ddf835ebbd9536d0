// The network screens offscreen in light and dark, wide and narrow, with
// no QML warning, with screenshots: the register with its cards and the
// details sheet, the queue with its file sheet and decision dialog, the
// rules with a refused value, the registry's tabs, its dialogs and its
// rules sheet.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "operators/root/network/root_agencies_pending_screen_state.h"
#include "operators/root/network/root_agencies_screen_state.h"
#include "operators/root/network/root_agency_rules_screen_state.h"
#include "operators/root/network/root_entities_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"
#include "support/wait_budget.h"

#include <QJsonArray>
#include <QQuickWindow>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Only the id, name, type and status vary; every structure shares the rest. The amounts are texts
// with four decimals while the counts are numbers, so the screens have to read both forms.
QJsonObject structure(const QString &id, const QString &name, const QString &type, const QString &status)
{
    return {{"agency_id", id},
            {"agency_name", name},
            {"agency_type", type},
            {"status", status},
            {"owner_name", "Bintou Kasongo Mwamba Ilunga"},
            {"city", "Lubumbashi"},
            {"province", "Haut-Katanga"},
            {"country_code", "CD"},
            {"zorvane_account_number", "243100000000211"},
            {"current_balance", "1500.0000"},
            {"balance_currency", "USD"},
            {"minimum_capital_amount", "2500.0000"},
            {"capital_currency", "USD"},
            {"opening_fee_amount", "100.0000"},
            {"bank_name", "Rawbank"},
            {"location_count", 2},
            {"staff_count", 5}};
}

// Registers one canned reply for each method and path. It has to run before a screen is loaded,
// because the tests then wait for the data without asking for it themselves.
void serve(FakeWalletService &service)
{
    const QJsonArray structures{structure("a1", "Agence Lubumbashi Transferts Internationaux du Katanga", "agency", "pending_approval"),
                                structure("c1", "Cabine Matonge", "cabine", "active"),
                                structure("c2", "Cabine Kintambo", "cabine", "suspended")};
    // The summary agrees with the list: two cabines and one agency make the total of 3, with one
    // active and one pending. The suspended cabine is counted in neither of these last two, so
    // they do not add up to the total.
    service.on("GET", "/v1/root/agencies",
               FakeResponse::json({{"agencies", structures},
                                   {"summary", QJsonObject{{"cabines_total", 2}, {"agencies_total", 1}, {"active_total", 1},
                                                           {"pending_total", 1}}},
                                   {"total", 3}}));
    // The queue holds only the first structure, a1, the one whose status is pending_approval;
    // screens() relies on that id when it opens the file sheet.
    service.on("GET", "/v1/root/agencies/pending", FakeResponse::json({{"agencies", QJsonArray{structures.at(0)}}, {"total", 1}}));
    // The refusal is carried by the body, with success false and a message, which screens()
    // expects to see turned into the dialog "Rejet impossible".
    service.on("POST", "/v1/root/agencies/reject", FakeResponse::json({{"success", false}, {"error", "Ce dossier n’attend plus de décision."}}));
    // One rule of each type, each with its value in the field named after that type. The ids
    // matter: screens() edits "id:2", the integer rule about counters.
    service.on("GET", "/v1/root/agency-rules",
               FakeResponse::json({{"rules", QJsonArray{
                   QJsonObject{{"rule_id", 1}, {"rule_key", "open"}, {"rule_name", "Création d’agences ouverte"},
                               {"description", "Les titulaires peuvent déposer un dossier d’agence."},
                               {"value_type", "boolean"}, {"value_boolean", true}, {"is_active", true}},
                   QJsonObject{{"rule_id", 2}, {"rule_key", "counters"}, {"rule_name", "Guichets par cabine"},
                               {"value_type", "integer"}, {"value_integer", 3}, {"is_active", true}},
                   QJsonObject{{"rule_id", 3}, {"rule_key", "capital"}, {"rule_name", "Capital minimum d’agence"},
                               {"value_type", "decimal"}, {"value_decimal", 500}, {"currency", "USD"}, {"is_active", true}}}}}));
    // One array for each tab of the registry, and each kind has its own id and name keys: bank_id,
    // merchant_id, organization_id, and agency_id for the structures. The second bank leaves out
    // its counts and subscription, so a card also has to be drawn from a sparse record.
    QJsonObject registry{
        {"banks", QJsonArray{QJsonObject{{"bank_id", "b1"}, {"bank_name", "Rawbank"}, {"is_active", true}, {"branch_count", 2},
                                         {"staff_count", 3}, {"subscription_status", "active"}, {"certification_status", "certified"}},
                             QJsonObject{{"bank_id", "b2"}, {"bank_name", "Equity BCDC"}, {"is_active", false},
                                         {"operational_change_pending", true}}}},
        {"agencies", structures},
        {"commerces", QJsonArray{QJsonObject{{"merchant_id", "m1"}, {"business_name", "Kin Market"}, {"status", "pending"},
                                             {"owner_email", "boutique@demo.zorvane.cd"}, {"business_type", "commerce"},
                                             {"document_count", 3}, {"verified_document_count", 2}}}},
        {"institutions", QJsonArray{QJsonObject{{"organization_id", "o1"}, {"name", "État civil de la Gombe"},
                                                {"status", "suspended"}, {"organization_type", "public_institution"},
                                                {"validation_notes", "Arrêté reçu."}}}}};
    service.on("GET", "/v1/root/entities", FakeResponse::json(registry));
    // The rule for agencies leaves out the approval, deposit and fee fields that the one for banks
    // fills in, so the sheet shows both a full and a partial rule.
    service.on("GET", "/v1/root/entity-creation-rules",
               FakeResponse::json({{"rules", QJsonArray{QJsonObject{{"entity_type", "bank"}, {"tier_code", "gold"}, {"can_create", false},
                                                                    {"max_owned", 1}, {"requires_root_approval", true},
                                                                    {"requires_bank_deposit", true},
                                                                    {"creation_fee_amount", "500.0000"}},
                                                        QJsonObject{{"entity_type", "agency"}, {"tier_code", "diamond"},
                                                                    {"can_create", true}, {"max_owned", 5}}}}}));
}

} // namespace

// suffix_ is set by screens() for each row and added by shoot() to each image's name, so that the
// shots of one theme and width do not replace those of another.
class TestRootNetworkQml : public QObject
{
    Q_OBJECT

    QString suffix_;

    // Gives back a bool instead of using QVERIFY inside, because QVERIFY returns only from the
    // function it stands in: the test would carry on after a failed shot. Callers therefore wrap
    // each call in QVERIFY.
    bool shoot(QmlHarness &harness, int width, const QString &name)
    {
        if (!harness.render(width, 900))
            return false;
        // An empty path means that the image was not saved.
        return !harness.saveScreenshot(name + suffix_).isEmpty();
    }

private Q_SLOTS:
    // Qt Test runs this before any other test here, so the standard paths already point to Qt's
    // test locations when the first app starts, and the user's own settings and data are left
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Decided on from its menu with the keyboard alone, a structure leaves
    // the queue: once its outcome is closed, the keys are on the decide
    // button of the structure now in its place, and once none is left, on
    // the list's heading; never on the sidebar or the page around.
    void decisionHandsTheKeysOn()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        serve(app.service());
        // The list is shared by the two handlers below: approving removes a structure from it, and
        // the next reading of the queue answers with what is left. The shared pointer lets the
        // handlers and the test see the same array.
        auto waiting = std::make_shared<QJsonArray>(QJsonArray{
            structure("a1", "Agence Lubumbashi Centre", "agency", "pending_approval"),
            structure("a2", "Cabine Likasi", "cabine", "pending_approval")});
        // Takes the place of the fixed reply set by serve(), so this must come after that call.
        // The reply is built at each request, which keeps "total" in step with the list.
        app.service().on("GET", "/v1/root/agencies/pending", [waiting](const RecordedRequest &) {
            return FakeResponse::json({{"agencies", *waiting}, {"total", waiting->size()}});
        });
        app.service().on("POST", "/v1/root/agencies/approve", [waiting](const RecordedRequest &request) {
            const QString id = request.json().value("agency_id").toString();
            for (qsizetype i = 0; i < waiting->size(); ++i) {
                if (waiting->at(i).toObject().value("agency_id").toString() == id) {
                    // Removing shifts the later positions, so the loop stops at once; ids are
                    // unique here, and there is nothing more to find.
                    waiting->removeAt(i);
                    break;
                }
            }
            return FakeResponse::json({{"success", true}, {"message", "Dossier approuvé."}});
        });
        QmlHarness harness;
        QQuickItem *pending = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootNetwork/RootAgenciesPendingScreen.qml")));
        QVERIFY2(pending, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(1100, 900));
        QQuickWindow *window = &harness.window();
        auto *queue = pending->property("screenState").value<RootAgenciesPendingScreenState *>();
        // An idle state alone could be the one before the first load, so the number of cards is
        // awaited too. Two cards also show that the handler above answered, since the reply of
        // serve() holds only one.
        QTRY_VERIFY_WITH_TIMEOUT(!queue->loading() && queue->cards().size() == 2, zorvane::testing::waitBudget(10000));
        // Looks the item up afresh at each call, from the root of the window, because the reload
        // after a decision may replace the items and a kept pointer could then dangle.
        auto named = [window](const QString &name) { return QmlHarness::findNamed(window->contentItem(), name); };

        // Each structure decided on from its menu: Return opens it, the
        // keys go to "Approuver", Return approves; Escape closes the outcome.
        const QList<std::pair<QString, QString>> rounds{{QStringLiteral("a1"), QStringLiteral("pending-decide-a2")},
                                                        {QStringLiteral("a2"), QStringLiteral("pending-total")}};
        for (const auto &[id, next] : rounds) {
            QQuickItem *decide = named(QStringLiteral("pending-decide-") + id);
            QVERIFY(decide);
            // The Tab reason gives the button its focus as the keyboard would, and no mouse event
            // is sent anywhere in the round.
            decide->forceActiveFocus(Qt::TabFocusReason);
            QTRY_COMPARE(window->activeFocusItem(), decide);
            QTest::keyClick(window, Qt::Key_Return);
            QQuickItem *approve = nullptr;
            // The assignment inside the condition repeats the lookup at each try, as the menu's
            // entry may not exist yet. Waiting for its focus as well matters: the next Return goes
            // to whichever item has the keys.
            QTRY_VERIFY_WITH_TIMEOUT((approve = named(QStringLiteral("pending-approve-") + id)) && approve->hasActiveFocus(),
                                     zorvane::testing::waitBudget(5000));
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(queue->dialog().value("title").toString(), QStringLiteral("Validation terminée"),
                                      zorvane::testing::waitBudget(10000));
            // The outcome's dialog holds the keys.
            const auto inOverlay = [window] {
                // Walks up from the focused item to Qt Quick's overlay, under which open popups
                // are placed. The class is tested by name, which needs no private Qt header. With
                // no focused item the loop does not run and the answer is false.
                for (QQuickItem *up = window->activeFocusItem(); up; up = up->parentItem()) {
                    if (up->inherits("QQuickOverlay"))
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(inOverlay(), zorvane::testing::waitBudget(5000));
            // Lets the reload settle while the outcome is still open, so that Escape is sent to a
            // dialog over a list that is no longer loading.
            QTRY_VERIFY_WITH_TIMEOUT(!queue->loading(), zorvane::testing::waitBudget(10000));
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(queue->dialog().isEmpty(), zorvane::testing::waitBudget(5000));
            // The server's list gives the expected count: 1 after the first round and 0 after the
            // second.
            QTRY_VERIFY_WITH_TIMEOUT(!queue->loading() && queue->cards().size() == waiting->size(),
                                     zorvane::testing::waitBudget(10000));
            // The test for a focused item is needed: if nothing had focus and the expected item
            // did not exist, both sides would be null and would compare equal. On failure the
            // message names the class and object that hold the keys instead.
            QTRY_VERIFY2_WITH_TIMEOUT(window->activeFocusItem() && window->activeFocusItem() == named(next),
                                      qPrintable(QStringLiteral("the keys are on %1 “%2”")
                                                     .arg(QString::fromLatin1(window->activeFocusItem()
                                                                                  ? window->activeFocusItem()->metaObject()->className()
                                                                                  : "nothing"),
                                                          window->activeFocusItem() ? window->activeFocusItem()->objectName()
                                                                                    : QString())),
                                      zorvane::testing::waitBudget(5000));
        }
        // With the queue empty, the heading that received the keys must also show the total the
        // state now gives, not the one from before the decisions.
        QCOMPARE(named(QStringLiteral("pending-total"))->property("text").toString(), queue->totalText());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The shared helper provides the rows, with the columns "dark" and "width" that screens()
    // fetches.
    void screens_data() { addThemeAndWidthRows(); }
    void screens()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        // For example, a dark row of width 400 would end its images in "-dark-400".
        suffix_ = QStringLiteral("-%1-%2").arg(dark ? "dark" : "light").arg(width);
        RootAppFixture app;
        QVERIFY(app.started);
        serve(app.service());
        QmlHarness harness;
        // The theme belongs to the engine, so it is set before the first screen is loaded and
        // holds for all the screens loaded into this harness.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);

        // The register, then the details of the first structure.
        QQuickItem *agencies = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootNetwork/RootAgenciesScreen.qml")),
                                            {{"type", QStringLiteral("all")}});
        QVERIFY2(agencies, qPrintable(harness.warnings().join(u'\n')));
        // The state is the C++ object behind the screen. Taking it from the QML property lets the
        // test wait on real data and drive the same instance that the screen shows.
        auto *list = agencies->property("screenState").value<RootAgenciesScreenState *>();
        QTRY_VERIFY(list->structures().size() == 3 && !list->loading());
        QVERIFY(shoot(harness, width, QStringLiteral("root-agencies")));
        // Warnings are checked after each step rather than once at the end, so a failure points to
        // the screen or sheet that raised it.
        QML_VERIFY_NO_WARNINGS(harness);
        agencies->setProperty("detailsId", QStringLiteral("a1"));
        QVERIFY(shoot(harness, width, QStringLiteral("root-agency-details")));
        QML_VERIFY_NO_WARNINGS(harness);
        // Emptying the id closes the sheet again before the next screen is loaded.
        agencies->setProperty("detailsId", QString());

        // The queue, its file sheet and a refused decision.
        QQuickItem *pending = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootNetwork/RootAgenciesPendingScreen.qml")));
        QVERIFY2(pending, qPrintable(harness.warnings().join(u'\n')));
        auto *queue = pending->property("screenState").value<RootAgenciesPendingScreenState *>();
        QTRY_VERIFY(!queue->loading());
        QVERIFY(shoot(harness, width, QStringLiteral("root-agencies-pending")));
        pending->setProperty("fileId", QStringLiteral("a1"));
        QVERIFY(shoot(harness, width, QStringLiteral("root-agency-file")));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *reject = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("pending-sheet-reject"));
        QVERIFY(reject);
        // Emits the button's signal directly, so the click depends neither on the button's
        // position nor on the width under test.
        QMetaObject::invokeMethod(reject, "clicked");
        // A plain comparison with no waiting: the sheet has to be closed within the click itself,
        // before the server's answer opens the dialog. The title on the next line is awaited
        // because that answer comes later.
        QCOMPARE(pending->property("fileId").toString(), QString()); // the sheet closed first
        QTRY_COMPARE(queue->dialog().value("title").toString(), QStringLiteral("Rejet impossible"));
        QVERIFY(shoot(harness, width, QStringLiteral("root-agency-decision")));
        QML_VERIFY_NO_WARNINGS(harness);
        queue->closeDialog();

        // The rules, one value refused.
        QQuickItem *rules = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootNetwork/RootAgencyRulesScreen.qml")));
        QVERIFY2(rules, qPrintable(harness.warnings().join(u'\n')));
        auto *ruleState = rules->property("screenState").value<RootAgencyRulesScreenState *>();
        QTRY_VERIFY(!ruleState->loading() && ruleState->cards().size() == 3);
        // The field expects whole numbers, and 1e3 is refused as one even though it equals 1000.
        // serve() has no reply for saving a rule, so the refusal has to be made before any
        // request.
        ruleState->edit(QStringLiteral("id:2"), QStringLiteral("1e3"));
        ruleState->save(QStringLiteral("id:2"));
        QVERIFY(shoot(harness, width, QStringLiteral("root-agency-rules")));
        QML_VERIFY_NO_WARNINGS(harness);

        // The registry: each tab, then its dialogs and its rules sheet.
        QQuickItem *entities = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootNetwork/RootEntitiesScreen.qml")),
                                            {{"tab", QStringLiteral("banks")}});
        QVERIFY2(entities, qPrintable(harness.warnings().join(u'\n')));
        auto *registry = entities->property("screenState").value<RootEntitiesScreenState *>();
        // An idle state is not enough here either: the mode "list" shows that the banks arrived
        // and that the tab is not in some other state.
        QTRY_VERIFY(!registry->loading() && registry->section(0).value("mode").toString() == u"list");
        // The names follow the order of the tab positions, 0 to 3, and serve only to name the
        // images; a new tab needs both a name here and a higher bound in the loop.
        const QStringList tabs{QStringLiteral("banks"), QStringLiteral("agencies"), QStringLiteral("commerces"),
                               QStringLiteral("institutions")};
        for (int tab = 0; tab < 4; ++tab) {
            registry->setSelectedTab(tab);
            QVERIFY(shoot(harness, width, QStringLiteral("root-entities-") + tabs.at(tab)));
            QML_VERIFY_NO_WARNINGS(harness);
        }
        registry->setSelectedTab(0);
        // The card is taken from the state as the screen receives it. Its "entry" is the record
        // that cardAction() expects back below.
        const QVariantMap bank = registry->section(0).value("cards").toList().first().toMap();
        entities->setProperty("overview", bank);
        QVERIFY(shoot(harness, width, QStringLiteral("root-entity-overview")));
        // A null pointer in a QVariant arrives in QML as null, whereas an empty QVariant would
        // arrive as undefined.
        entities->setProperty("overview", QVariant::fromValue(nullptr));
        registry->cardAction(0, bank.value("entry").toMap(), QStringLiteral("primary"));
        // The text is only a blank. The image is taken after this attempt, with the dialog still
        // there to be cancelled below.
        registry->submitBankProposal(QStringLiteral(" "));
        QVERIFY(shoot(harness, width, QStringLiteral("root-bank-proposal")));
        QML_VERIFY_NO_WARNINGS(harness);
        registry->cancelBankDialog();
        // The state changes tab before the action, so that the commerce's card, its position 2 and
        // the visible tab agree.
        registry->setSelectedTab(2);
        const QVariantMap commerce = registry->section(2).value("cards").toList().first().toMap();
        registry->cardAction(2, commerce.value("entry").toMap(), QStringLiteral("secondary"));
        // An empty note is submitted first, so the image shows the dialog as it stands after that
        // attempt; cancelNote() then clears it for the next step.
        registry->confirmNote(QString());
        QVERIFY(shoot(harness, width, QStringLiteral("root-entity-note")));
        QML_VERIFY_NO_WARNINGS(harness);
        registry->cancelNote();
        registry->setSelectedTab(1);
        entities->setProperty("creationKind", QStringLiteral("agency"));
        QVERIFY(shoot(harness, width, QStringLiteral("root-agency-create")));
        QML_VERIFY_NO_WARNINGS(harness);
        entities->setProperty("creationKind", QString());
        QQuickItem *rulesButton = nullptr;
        // The button is looked up again until it exists, and the assignment in the condition keeps
        // the pointer for the click that follows.
        QTRY_VERIFY((rulesButton = QmlHarness::findNamed(entities, QStringLiteral("entities-rules"))));
        QMetaObject::invokeMethod(rulesButton, "clicked");
        // A fixed pause, not a condition: it gives the sheet time to open before the image is
        // taken.
        QTest::qWait(200);
        QVERIFY(shoot(harness, width, QStringLiteral("root-entity-rules")));
        QML_VERIFY_NO_WARNINGS(harness);
        entities->setProperty("rulesOpen", false);
    }
};

// These tests open windows, so they need a full GUI application, unlike the tests of plain values,
// which run without one.
QTEST_MAIN(TestRootNetworkQml)
#include "tst_rootnetwork_qml.moc"
