// The enterprise revenue screen's state over the fake wallet service: root
// only, the four reads at once and applied together or not at all, late
// answers of another scope dropped, every write one confirmed action (the
// PIN in the dialog, one POST with its body, waiting for another root read
// from 202 or the answer), and the FX record written before sending, kept
// when the outcome is open and resumed with the same body and key after a
// restart (QSettings on a temporary file).

#include "revenue_fixture.h"

#include "platform/preferences_store.h"
#include "client/core/http_types.h"
#include "operators/root/enterpriseaccounts/enterprise_revenue_service.h"
#include "operators/root/enterpriseaccounts/revenue_rules.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace RevenueFixture;

namespace {

// The four write paths are constants because each is used twice or more: to register an answer,
// then to count or read the requests.
const QByteArray routesPath = "/v1/root/revenue-accounts/routes";
// Two actions post here and only the body tells them apart: a route is published with its
// `route_id`, the circuit with `enabled` and the hash of the check.
const QByteArray activatePath = "/v1/root/revenue-accounts/activate";
const QByteArray proposalPath = "/v1/root/revenue-accounts/activation-proposals";
const QByteArray fundPath = "/v1/root/money/fx-inventory/fund";
// The key contains the operator's identifier, so the pending movement of one root is not stored
// under the key of another.
const QString fxKey = RevenueRules::fxPendingKeyPrefix + rootId;

// Keeps the order of the panels, so a comparison with a full list also shows an extra panel or a
// wrong order.
QStringList panelTitles(const QVariantList &panels)
{
    QStringList titles;
    for (const QVariant &p : panels)
        titles.append(p.toMap().value("title").toString());
    return titles;
}

// An unknown key gives an empty map. The tests use that to show that a panel is gone, but a text
// read from it would simply be empty.
QVariantMap panelByKey(const QVariantList &panels, const QString &key)
{
    for (const QVariant &p : panels)
        if (p.toMap().value("key").toString() == key)
            return p.toMap();
    return {};
}

QStringList buttonTexts(const QVariantMap &panel)
{
    QStringList texts;
    for (const QVariant &b : panel.value("buttons").toList())
        texts.append(b.toMap().value("text").toString());
    return texts;
}

// Looks the field up by key, as its position may change with the form.
QString fieldError(const EnterpriseRevenueScreenState &state, const QString &key)
{
    for (const QVariant &f : state.formFields())
        if (f.toMap().value("key").toString() == key)
            return f.toMap().value("error").toString();
    // A distinct text, because an empty one would look like a field that exists and has no error.
    return QStringLiteral("(no field)");
}

// Types the PIN and confirms.
void confirmPin(EnterpriseRevenueScreenState &state, const QString &pin = QStringLiteral("1234"))
{
    // A check that fails in this helper marks the test as failed but returns from the helper only;
    // the calling test goes on to its next line.
    QVERIFY(state.formOpen());
    // The label shows that the PIN dialog is really open, and not the account choice or reason
    // form that may come before it.
    QCOMPARE(state.formFields().first().toMap().value("label").toString(), "Votre PIN transactionnel");
    state.setFormValue("pin", pin);
    state.acceptForm();
}

// A store whose writes fail.
class FailingPreferences : public MemoryPreferencesStore
{
public:
    // Only the string write is replaced. Reading and removing behave as in the memory store, so
    // the failure is limited to recording a movement.
    bool setString(const QString &, const QString &) override { return false; }
};

} // namespace

// Each test builds its own fixture, so requests, preferences and answers do not carry over. Most
// follow one pattern: open, wait for the load, trigger an action, fill in the dialogs, then read
// the recorded request and the notice.
class TestEnterpriseRevenue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard locations of Qt to test directories, away from the settings of whoever
    // runs the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Even the nearby administrator roles are kept out; the right to this screen belongs to root
    // alone.
    void rootOnly_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("admin") << "admin";
        QTest::newRow("superadmin") << "superadmin";
        QTest::newRow("individual") << "individual";
    }
    void rootOnly()
    {
        QFETCH(QString, role);
        Fixture f(role);
        QVERIFY(f.started);
        // Requests made while signing in are forgotten, so the zero expected below counts only
        // what the screen does.
        f.service().clearRequests();
        auto state = f.open();
        // There is no event to wait for when nothing should happen. The pause gives an unwanted
        // read the time to show up.
        QTest::qWait(200);
        QVERIFY(!state->rootRole());
        QVERIFY(!state->loading());
        QVERIFY(state->headPanels().isEmpty());
        // Opening the screen is not the only way to a request: an explicit refresh and an action
        // have to be stopped as well.
        state->refresh();
        state->trigger("fund", QString());
        QTest::qWait(100);
        QCOMPARE(f.service().requests().size(), 0);
        QVERIFY(!state->formOpen());
    }

    void loadsFourReadsTogether()
    {
        Fixture f;
        QVERIFY(f.started);
        // The first read is held: the three others must arrive meanwhile.
        f.service().on("GET", "/v1/root/revenue-accounts", FakeResponse::json(revenue()).withDelay(1500));
        auto state = f.open();
        QVERIFY(QTest::qWaitFor([&] {
            return f.service().countOf("GET", "/v1/money/accounts") == 1 && f.service().countOf("GET", "/v1/root/money/fx-inventory") == 1
                && f.service().countOf("GET", "/v1/root/revenue-accounts/activation-preview") == 1;
        }, zorvane::testing::waitBudget(10000)));
        // Some answers may already be in by now, yet the screen holds them back until the last of
        // the four arrives.
        QVERIFY(!state->loaded());
        QVERIFY(state->loading());
        QVERIFY(Fixture::loaded(*state));
        // The load asks for the routes once, although that answer took the longest.
        QCOMPARE(f.service().countOf("GET", "/v1/root/revenue-accounts"), 1);

        // Two versions of transfer_internal in CDF: version 5 is shown, with FC.
        const QVariantList panels = state->headPanels();
        const QStringList titles = panelTitles(panels);
        // Two rows of the answer become a single panel, so the title must appear exactly once.
        QCOMPARE(titles.count("Transferts internes · FC"), 1);
        // A panel key is made of the revenue code and the currency, without the version; a new
        // version keeps the same panel.
        const QVariantMap transfer = panelByKey(panels, "route-transfer_internal-CDF");
        QCOMPARE(transfer.value("text").toString(), "001 000000000021\nVersion 5 · Brouillon");
        // A draft that has a target account can be published, which is why the third button is
        // there.
        QCOMPARE(buttonTexts(transfer), (QStringList{"Consulter ce compte", "Affecter", "Publier"}));
        // A draft without target account has no "Publier".
        const QVariantMap statement = panelByKey(panels, "route-account_statement_fee-USD");
        // The statement route can still be assigned: what it lacks is the target, not a version.
        QCOMPARE(statement.value("text").toString(), "Aucun compte affecté\nVersion 1 · Brouillon");
        QCOMPARE(buttonTexts(statement), (QStringList{"Affecter"}));
        // The fixture's circuit is off unless a test asks for it on.
        QCOMPARE(panelByKey(panels, "circuit").value("text").toString(), "Préparation · aucun nouveau circuit activé");

        // The FX tab: one line per currency, no total.
        state->setTabIndex(4);
        // The panels depend on the selected tab, so they have to be read again after the switch.
        const QVariantMap fx = panelByKey(state->headPanels(), "fx");
        QCOMPARE(fx.value("rows").toList().size(), 2);
        QVERIFY(!state->pendingFx());
    }

    void oneFailingReadFailsTheLoad()
    {
        Fixture f;
        QVERIFY(f.started);
        // One read of the four fails, and the others keep their good answers, so the empty lists
        // below cannot come from the service.
        f.service().on("GET", "/v1/root/money/fx-inventory",
                       FakeResponse::json(503, {{"success", false}, {"error", "Inventaire indisponible."}}));
        auto state = f.open();
        // Both conditions are needed: the error text alone could be seen while the load is still
        // being closed.
        QVERIFY(QTest::qWaitFor([&] { return !state->loading() && !state->errorText().isEmpty(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state->errorText(), "Inventaire indisponible.");
        QVERIFY(!state->loaded());
        // The routes and accounts were answered correctly but are not shown, since a partial load
        // would mix known and unknown data.
        QVERIFY(state->routes().isEmpty());
        QVERIFY(state->moneyAccounts().isEmpty());

        // A later success clears the error; a silent refresh that fails
        // afterwards changes nothing and shows nothing.
        f.answerAll();
        state->refresh();
        QVERIFY(Fixture::loaded(*state));
        QVERIFY(state->errorText().isEmpty());
        // Neither the status nor the body is usable here, and there is no text from the service to
        // show.
        f.service().on("GET", "/v1/money/accounts", FakeResponse::raw(500, "oops", "text/plain"));
        // The task is run to its end, so the notice can be checked at once without waiting.
        runTask(state->refreshPageInBackground());
        QVERIFY(state->notice().isEmpty());
        // The five accounts of the last good load are still there.
        QCOMPARE(state->moneyAccounts().size(), 5);
        // The same failure, this time asked for by the operator, who has to be told that the data
        // shown is not fresh.
        state->refresh();
        QVERIFY(QTest::qWaitFor([&] { return !state->notice().isEmpty(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state->notice(), "Actualisation impossible. Les dernières affectations restent affichées.");
        // The notice changes, the data does not: a failed refresh never empties a loaded screen.
        QCOMPARE(state->moneyAccounts().size(), 5);
    }

    void scopeChangeDropsTheLoad()
    {
        Fixture f;
        QVERIFY(f.started);
        // Only this read is slow, which keeps the first load open long enough to change the scope
        // in the middle of it.
        f.service().on("GET", "/v1/money/accounts", FakeResponse::json(moneyAccounts()).withDelay(800));
        auto state = f.open();
        // The tab the screen was opened on and the tab chosen later differ, so the return to tab 2
        // after the scope change can be seen.
        state->setInitialTab(2);
        state->setTabIndex(4);
        // The first request has to be recorded before its answer is replaced. Otherwise the first
        // load could receive the one-account list and the test would no longer tell the scopes
        // apart.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", "/v1/money/accounts") == 1; }, zorvane::testing::waitBudget(10000)));
        // The bound account changes while the reads are out: their answers
        // are dropped and the new scope loads on its own.
        f.service().on("GET", "/v1/money/accounts", FakeResponse::json(moneyAccounts(QJsonArray{companyAccounts().at(0)})));
        // The listeners run inside this call, so the two checks that follow need no wait.
        f.accounts.activate("acc-other");
        QCOMPARE(state->tabIndex(), 2);
        QVERIFY(!state->loaded());
        QVERIFY(Fixture::loaded(*state));
        QTest::qWait(1000); // the first scope's answers have all come back by now
        QCOMPARE(state->moneyAccounts().size(), 1);
        // One read for each scope; the dropped load was not repeated.
        QCOMPARE(f.service().countOf("GET", "/v1/money/accounts"), 2);
    }

    void assignIsOneConfirmedAction()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        // A 202 means the request was recorded and now waits for the approval of another root;
        // nothing has been changed yet.
        f.service().on("POST", routesPath, FakeResponse::json(202, {{"success", true}}));
        // Kept to check later that the action is followed by exactly one new read of the routes.
        const int readsBefore = f.service().countOf("GET", "/v1/root/revenue-accounts");
        // The argument is a position among the routes the screen shows. Position 0 is
        // `transfer_internal` in CDF, at version 5.
        state->trigger("assign", "0");
        QVERIFY(state->formOpen());
        QCOMPARE(state->formTitle(), "Affecter la recette");
        QCOMPARE(state->formDescription(),
                 "Transferts internes · CDF\nUne nouvelle version sera préparée sans déplacer les anciennes recettes.");
        const QVariantMap choice = state->formFields().first().toMap();
        QCOMPARE(choice.value("label").toString(), "Compte Enterprise");
        // One account is offered out of five, and the request below shows that it is `acc-21`,
        // whose purpose code is the revenue code of the route.
        QCOMPARE(choice.value("items").toList().size(), 1);
        // Accepting the choice sends nothing yet; it opens the PIN dialog, the second step.
        state->acceptForm();

        // The PIN: three digits, nothing, letters.
        QCOMPARE(state->formTitle(), "Préparer l’affectation");
        QCOMPARE(state->formDescription(), "Transferts internes · CDF");
        // A short PIN can be typed and is judged only on acceptance, with a text of its own that
        // differs from the one for an empty field.
        state->setFormValue("pin", "123");
        state->acceptForm();
        QCOMPARE(fieldError(*state, "pin"), "Saisissez votre PIN à 4 chiffres.");
        state->setFormValue("pin", "");
        state->acceptForm();
        QCOMPARE(fieldError(*state, "pin"), "Champ requis");
        // A letter or a fifth digit is not taken into the field. It was emptied just before and
        // stays so, and the error is therefore "Champ requis" and not the one about four digits.
        state->setFormValue("pin", "12a4");
        state->setFormValue("pin", "12345");
        state->acceptForm();
        QCOMPARE(fieldError(*state, "pin"), "Champ requis");
        // Four acceptances with an unusable PIN or none have sent nothing.
        QCOMPARE(f.service().countOf("POST", routesPath), 0);
        confirmPin(*state, "9173");
        // The request is counted when it arrives, before its answer has been handled. Waiting for
        // the end of `busy` as well makes the notice and the new read visible.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", routesPath) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        const QJsonObject body = f.service().requestsTo("POST", routesPath).first().json();
        // The expected version is that of the route shown, sent as the number 5 although the
        // service gave it as a string. It lets the service notice that the route has changed
        // meanwhile.
        QCOMPARE(body, (QJsonObject{{"revenue_code", "transfer_internal"}, {"currency", "CDF"},
                                    {"target_account_id", "acc-21"}, {"expected_version", 5}, {"pin", "9173"}}));
        QCOMPARE(state->notice(), "Demande enregistrée, en attente d’un autre root. La modification n’est pas encore appliquée.");
        // A notice with a link to follow belongs to the mandates; an assignment has none.
        QVERIFY(!state->noticeFollow());
        QCOMPARE(f.service().countOf("GET", "/v1/root/revenue-accounts"), readsBefore + 1);
    }

    // One row for each kind of answer. Together they show that a 200 alone does not mean applied,
    // since the body may say that a second approval is needed.
    void answersOfConfirmedActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QString>("notice");
        const QString waiting =
            QStringLiteral("Demande enregistrée, en attente d’un autre root. La modification n’est pas encore appliquée.");
        // The route identifier came as the string "5" and is sent as a number.
        QTest::newRow("publish, applied with a message")
            << "publish" << "0" << activatePath << 200 << QJsonObject{{"success", true}, {"message", "Affectation publiée."}}
            << QJsonObject{{"route_id", 5}, {"pin", "1234"}} << "Affectation publiée.";
        // With nothing to quote from the service, the screen uses its own short confirmation.
        QTest::newRow("publish, no message")
            << "publish" << "0" << activatePath << 200 << QJsonObject{{"success", true}}
            << QJsonObject{{"route_id", 5}, {"pin", "1234"}} << "Action confirmée.";
        // The pending status sits inside `data` and comes with a 200. Reading only the HTTP status
        // would announce this as done.
        QTest::newRow("publish, pending in data")
            << "publish" << "0" << activatePath << 200
            << QJsonObject{{"success", true}, {"data", QJsonObject{{"approval_status", "pending"}}}}
            << QJsonObject{{"route_id", 5}, {"pin", "1234"}} << waiting;
        // The service's own words are shown when it gives a reason.
        QTest::newRow("publish, refused")
            << "publish" << "0" << activatePath << 409 << QJsonObject{{"success", false}, {"error", "Version dépassée."}}
            << QJsonObject{{"route_id", 5}, {"pin", "1234"}} << "Version dépassée.";
        // Without a reason the generic text is used, so the notice is never left empty.
        QTest::newRow("publish, refused without text")
            << "publish" << "0" << activatePath << 500 << QJsonObject{{"success", false}}
            << QJsonObject{{"route_id", 5}, {"pin", "1234"}} << RevenueRules::genericFailure;
        // Here the wait is announced by a flag at the top level, another form of the same outcome.
        // The bank's organization goes into the body.
        QTest::newRow("bank commission waits")
            << "bank" << "0" << QByteArray("/v1/root/revenue-accounts/commissions") << 200
            << QJsonObject{{"success", true}, {"requires_second_approval", true}}
            << QJsonObject{{"partner_type", "bank"}, {"partner_id", "bank-1"}, {"account_id", "acc-bank"},
                           {"organization_id", "org-bank"}, {"pin", "1234"}}
            << waiting;
        // A cash point has a person as owner, so the body has no `organization_id` key at all, not
        // an empty one.
        QTest::newRow("cash point commission, no organization")
            << "agency" << "0" << QByteArray("/v1/root/revenue-accounts/commissions") << 200 << QJsonObject{{"success", true}}
            << QJsonObject{{"partner_type", "agency"}, {"partner_id", "ag-1"}, {"account_id", "acc-cabine"}, {"pin", "1234"}}
            << "Action confirmée.";
    }
    void answersOfConfirmedActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, argument);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, notice);
        Fixture f;
        QVERIFY(f.started);
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        f.service().on("POST", path, FakeResponse::json(status, answer));
        state->trigger(action, argument);
        // Publishing goes straight to the PIN, as its target is already fixed. Commissions ask for
        // an account first.
        if (action != u"publish") {
            QVERIFY(state->formOpen()); // the account choice
            // Accepted as it opens: the account that matches the partner is already selected.
            state->acceptForm();
        }
        confirmPin(*state);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", path) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // The whole body is compared, so an additional key fails the row too.
        QCOMPARE(f.service().requestsTo("POST", path).first().json(), sent);
        QCOMPARE(state->notice(), notice);
    }

    // The same check result is used for both rows; only the state of the circuit differs.
    void preflightAndCircuit_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("circuit off") << false;
        QTest::newRow("circuit already on") << true;
    }
    void preflightAndCircuit()
    {
        QFETCH(bool, enabled);
        Fixture f;
        QVERIFY(f.started);
        // Replaced before the screen is opened, so that the first load already knows whether the
        // circuit is on.
        f.service().on("GET", "/v1/root/revenue-accounts", FakeResponse::json(revenue(enabled)));
        f.service().on("GET", "/v1/root/revenue-accounts/preflight",
                       FakeResponse::json({{"success", true},
                                           {"data", QJsonObject{{"valid_routes", 35}, {"configured_routes", "36"},
                                                                {"problems", QJsonArray{QJsonObject{{"currency", "USD"},
                                                                                                    {"message", "aucun compte"}}}},
                                                                {"ready", true},
                                                                {"preflight_hash", "hash-1"}}}}));
        f.service().on("POST", activatePath, FakeResponse::json({{"success", true}}));
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        state->trigger("preflight", QString());
        QVERIFY(QTest::qWaitFor([&] { return state->preflight().has_value(); }, zorvane::testing::waitBudget(10000)));
        const QVariantMap panel = panelByKey(state->headPanels(), "preflight");
        // The counts are read from a number and from the string "36". The problem has no revenue
        // code, which leaves the second line starting with a space.
        QCOMPARE(panel.value("text").toString(), "35 / 36 affectations prêtes\n USD · aucun compte");
        // The check says `ready` in both rows. The button is withheld only because the circuit is
        // already on.
        QCOMPARE(buttonTexts(panel), enabled ? QStringList() : QStringList{"Activer après contrôle"});
        // With the circuit on there is nothing left to activate.
        if (enabled)
            return;
        state->trigger("circuit", QString());
        QCOMPARE(state->formTitle(), "Publier le circuit");
        confirmPin(*state);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", activatePath) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // The hash given by the check goes back with the request and ties the activation to the
        // result the operator has seen.
        QCOMPARE(f.service().requestsTo("POST", activatePath).first().json(),
                 (QJsonObject{{"enabled", true}, {"preflight_hash", "hash-1"}, {"pin", "1234"}}));
        // A confirmed action clears the check.
        QVERIFY(!state->preflight());
        // A check made before the change no longer describes the current state, so its panel goes
        // with it.
        QVERIFY(panelByKey(state->headPanels(), "preflight").isEmpty());
    }

    void partnersStopBeforeTheDialog()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        state->setTabIndex(3);
        // The agency of another type is not listed.
        QCOMPARE(panelTitles(state->headPanels()),
                 (QStringList{"Commissions des retraits", "Banque Lumumba", "Banque sans liaison", "Cabine Matonge"}));
        // Position 1 is the bank without an organization. The action ends with a notice before an
        // account or a PIN is asked for.
        state->trigger("bank", "1");
        QVERIFY(!state->formOpen());
        QCOMPARE(state->notice(), "Faites d’abord valider l’organisation liée à cette banque dans sa fiche partenaire. "
                                  "La destination historique reste inchangée.");
    }

    // One row passes and each of the two others breaks a single condition: the eligibility flag or
    // the number of accounts.
    void activationProposal_data()
    {
        QTest::addColumn<QJsonObject>("preview");
        QTest::addColumn<bool>("offered");
        QTest::newRow("complete and eligible") << plan() << true;
        QTest::newRow("not eligible") << plan(QStringLiteral("draft"), false) << false;
        QJsonObject short_ = plan();
        QJsonArray accounts = short_.value("accounts").toArray();
        // Index 29 is account 50, the last one; the plan keeps accounts 21 to 49.
        accounts.removeAt(29);
        // The array taken out above is a copy, so the shortened list has to be put back into the
        // plan.
        short_.insert("accounts", accounts);
        // This plan still says it is eligible. The screen counts the accounts itself and does not
        // rely on that flag alone.
        QTest::newRow("29 accounts") << short_ << false;
    }
    void activationProposal()
    {
        QFETCH(QJsonObject, preview);
        QFETCH(bool, offered);
        Fixture f;
        QVERIFY(f.started);
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        // The screen was loaded with the complete plan. The tested preview is put in place only
        // afterwards, so the rows that expect no offer pass only if opening the review reads the
        // plan again.
        f.answerAll(preview);
        f.service().on("POST", proposalPath, FakeResponse::json(202, {{"success", true}}));
        state->trigger("activation", QString());
        QVERIFY(QTest::qWaitFor([&] { return state->activationOpen(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state->activationCanPropose(), offered);
        // Asks to propose in all rows. Where the plan does not allow it, closing the review must
        // not lead to the PIN dialog.
        state->closeActivation(true);
        if (!offered) {
            QVERIFY(!state->formOpen());
            return;
        }
        QCOMPARE(state->formTitle(), "Proposer l’activation");
        confirmPin(*state);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", proposalPath) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // The reason is the screen's fixed sentence, not the one in the plan, while the hash is
        // taken from the plan that was reviewed.
        QCOMPARE(f.service().requestsTo("POST", proposalPath).first().json(),
                 (QJsonObject{{"preflight_hash", "hash-activation"},
                              {"reason", "Activation des comptes recettes Zorvane 21–50 et de leurs circuits USD/CDF."},
                              {"pin", "1234"}}));
    }

    // A PIN typed under one account must not confirm anything under another.
    void scopeChangeClosesTheDialog()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        state->trigger("publish", "0");
        QVERIFY(state->formOpen());
        // Typed but not accepted: the value is ready to be sent if the dialog survives the switch.
        state->setFormValue("pin", "1234");
        f.accounts.activate("acc-elsewhere");
        // The dialog is closed within the call to `activate`, before any event is processed.
        QVERIFY(!state->formOpen());
        // An acceptance that comes late, after the dialog has gone, must have no effect.
        state->acceptForm();
        QVERIFY(Fixture::loaded(*state));
        // Leaves a request sent by mistake the time to arrive before the zero is checked.
        QTest::qWait(100);
        QCOMPARE(f.service().countOf("POST", activatePath), 0);
    }

    // Follows a mandate from the list of members to the request, then the withdrawal of another
    // one. Both go through a reason of at least 8 characters and the PIN, and both wait for a
    // second root.
    void mandates()
    {
        Fixture f;
        QVERIFY(f.started);
        // The list is read and the new mandate posted on the same path; a withdrawal adds the
        // person and the action to it.
        const QByteArray members = "/v1/money/accounts/acc-21/members";
        // The rights come as booleans, as "1" and as 0. The second member is expected to be read
        // as able to view and as revoked.
        f.service().on("GET", members,
                       FakeResponse::json({{"success", true},
                                           {"members", QJsonArray{QJsonObject{{"user_id", "u-owner"}, {"display_name", "Zorvane"},
                                                                              {"role", "owner"}, {"can_view", true},
                                                                              {"is_active", true}},
                                                                  QJsonObject{{"user_id", "u-2"}, {"display_name", " "},
                                                                              {"email", "agent@zorvane.cd"},
                                                                              {"can_view", "1"}, {"can_spend", true},
                                                                              {"is_active", 0}}}}}));
        // Two users are returned but one can be chosen: the root is left out of the choice. The
        // other's identifier is a number here and a string in the request.
        f.service().on("GET", "/v1/root/users",
                       FakeResponse::json({{"success", true},
                                           {"users", QJsonArray{QJsonObject{{"user_id", "u-root"}, {"user_type", "root"}},
                                                                QJsonObject{{"user_id", 42}, {"user_type", "admin"},
                                                                            {"first_name", "Admin"}, {"last_name", "Zorvane"},
                                                                            {"email", "admin@demo.zorvane.cd"}}}}}));
        f.service().on("POST", members, FakeResponse::json({{"success", true}, {"requires_second_approval", true}}));
        auto state = f.open();
        state->setInitialTab(2);
        QVERIFY(Fixture::loaded(*state));
        // Only the two converted accounts of the company appear; the candidates and the operator's
        // own account do not.
        QCOMPARE(panelTitles(state->headPanels()), (QStringList{"Accès nominatifs", "Transferts internes", "Relevés"}));
        state->trigger("members", "acc-21");
        QVERIFY(QTest::qWaitFor([&] { return state->sheetOpen(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state->sheetTitle(), "Mandats · Transferts internes");
        const QVariantList rows = state->sheetRows();
        QCOMPARE(rows.size(), 2);
        // The owner's mandate is not one that can be withdrawn.
        QCOMPARE(rows.at(0).toMap().value("removable").toBool(), false);
        // The name is a single space, and in the list the e-mail takes its place.
        QCOMPARE(rows.at(1).toMap().value("title").toString(), "agent@zorvane.cd");
        // Revoked is added to the rights and does not replace them.
        QCOMPARE(rows.at(1).toMap().value("subtitle").toString(), "Consultation · Opérations · révoqué");

        // The sheet closes before the form opens, so the two are never shown together.
        state->sheetPropose();
        QVERIFY(!state->sheetOpen());
        QCOMPARE(state->formTitle(), "Mandat nominatif");
        state->setFormValue("search", "admin");
        state->setFormValue("access", "spend_approve");
        state->setFormValue("access", "owner"); // not one of the choices: ignored
        // Nine characters as typed but five without the spaces around them. The minimum of 8
        // applies to the trimmed text.
        state->setFormValue("reason", "  court  ");
        state->acceptForm();
        QCOMPARE(fieldError(*state, "reason"), "Précisez le motif en 8 caractères minimum");
        state->setFormValue("reason", "  Suivi des recettes  ");
        // Accepting now starts a search for the person, so the next dialog comes only after the
        // answer.
        state->acceptForm();
        QVERIFY(QTest::qWaitFor([&] { return state->formTitle() == u"Choisir la personne"; }, zorvane::testing::waitBudget(10000)));
        // The typed text is passed on to the service, which is asked for active users and at most
        // 50 of them.
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/users").first().query().toString(QUrl::FullyDecoded),
                 "search=admin&status=active&limit=50");
        const QVariantList people = state->formFields().first().toMap().value("items").toList();
        QCOMPARE(people.size(), 1);
        QCOMPARE(people.first().toMap().value("text").toString(), "Admin Zorvane · admin@demo.zorvane.cd");
        state->acceptForm();
        // Before the PIN, the operator sees the account, the person, the access and the trimmed
        // reason together, with the reminder that nothing changes yet.
        QCOMPARE(state->formDescription(), "001000000000021\nadmin@demo.zorvane.cd · spend_approve\nMotif : Suivi des "
                                           "recettes\nLes accès restent inchangés avant la seconde validation.");
        confirmPin(*state);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", members) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // No expiry typed: none sent.
        QCOMPARE(f.service().requestsTo("POST", members).first().json(),
                 (QJsonObject{{"user_id", "42"}, {"role", "manager"}, {"can_view", true}, {"can_spend", true},
                              {"can_approve", true}, {"can_manage_members", false}, {"reason", "Suivi des recettes"},
                              {"pin", "1234"}}));
        QCOMPARE(state->notice(), "Demande de mandat enregistrée, en attente d’un autre root. Les accès ne sont pas encore modifiés.");
        // Here the operator can follow the request, unlike after an assignment.
        QVERIFY(state->noticeFollow());

        // The withdrawal of the second mandate; the owner's cannot be asked.
        const QByteArray revoke = members + "/u-2/revoke";
        // Registered under the path of the second member; a withdrawal sent for someone else would
        // not be counted here.
        f.service().on("POST", revoke, FakeResponse::json(202, {{"success", true}}));
        state->trigger("members", "acc-21");
        QVERIFY(QTest::qWaitFor([&] { return state->sheetOpen(); }, zorvane::testing::waitBudget(10000)));
        // Row 0 is the owner. The sheet closes but no dialog follows, even though the call does
        // not go through a button.
        state->sheetRevoke(0);
        QVERIFY(!state->sheetOpen());
        QVERIFY(!state->formOpen());
        // The refused attempt closed the sheet, so it has to be opened again for the second
        // member.
        state->trigger("members", "acc-21");
        QVERIFY(QTest::qWaitFor([&] { return state->sheetOpen(); }, zorvane::testing::waitBudget(10000)));
        state->sheetRevoke(1);
        QCOMPARE(state->formTitle(), "Proposer le retrait du mandat");
        state->setFormValue("reason", "Départ de l’agent");
        state->acceptForm();
        // The blank name is shown as it is (the e-mail only when it is absent).
        QCOMPARE(state->formDescription(), "001000000000021\n \nMotif : Départ de l’agent\nLes accès restent inchangés "
                                           "avant la seconde validation.");
        confirmPin(*state);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", revoke) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // The person is named by the path, so the body holds only the reason and the PIN.
        QCOMPARE(f.service().requestsTo("POST", revoke).first().json(),
                 (QJsonObject{{"reason", "Départ de l’agent"}, {"pin", "1234"}}));
        QVERIFY(state->noticeFollow());
    }

    void writesAreSentForTheirOperatorOnly()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("POST", routesPath, FakeResponse::json({{"success", true}}));
        // The service is called directly, without the screen, to show that the check on the
        // operator does not depend on the dialogs.
        EnterpriseRevenueService service(f.session.client);
        // The third argument names the operator for whom the write was prepared. It is not the
        // signed-in one, and the write is refused.
        const WriteOutcome refused = runTask(
            service.send(QString::fromLatin1(routesPath), {{"revenue_code", "transfer"}}, QStringLiteral("someone-else"), QString()));
        QVERIFY(refused.isRefused());
        // The refusal is decided on this side: nothing reached the service, which would have
        // accepted the request.
        QCOMPARE(f.service().countOf("POST", routesPath), 0);
        // The same path and body with the right operator go through, so the operator was the only
        // reason for the refusal.
        const WriteOutcome answer =
            runTask(service.send(QString::fromLatin1(routesPath), {{"revenue_code", "transfer"}}, rootId, QString()));
        QVERIFY(answer.isApplied());
        QCOMPARE(f.service().countOf("POST", routesPath), 1);
    }

    // A number that cannot be read must not turn into 0 or another value in a request. The route
    // stays visible, but neither of its actions starts.
    void unreadableRouteNumbers()
    {
        Fixture f;
        QVERIFY(f.started);
        QJsonObject answer = revenue();
        QJsonObject data = answer.value("data").toObject();
        // Identifier and version are both unreadable, and each blocks a different action:
        // publishing needs the first, assigning the second.
        data.insert("routes", QJsonArray{QJsonObject{{"route_id", "r-9"}, {"revenue_code", "bill_payment"}, {"currency", "USD"},
                                                     {"version", "v2"}, {"target_account_id", "acc-21"},
                                                     {"public_number", "001000000000021"}, {"status", "draft"}}});
        // The inner object is a copy, so the changed routes reach the answer only when it is put
        // back.
        answer.insert("data", data);
        f.service().on("GET", "/v1/root/revenue-accounts", FakeResponse::json(answer));
        QJsonArray rows = companyAccounts();
        // A converted account with the right purpose is available, so the assignment cannot stop
        // for want of an account and the unreadable version is the only cause left.
        rows.append(account("acc-bill", "001000000000024", "Factures", "converted", "bill_payment"));
        f.service().on("GET", "/v1/money/accounts", FakeResponse::json(moneyAccounts(rows)));
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        QCOMPARE(panelByKey(state->headPanels(), "route-bill_payment-USD").value("text").toString(),
                 "001 000000000021\nVersion illisible · Brouillon");
        // The action ends before the PIN, with a text that speaks of the identifier.
        state->trigger("publish", "0");
        QVERIFY(!state->formOpen());
        QCOMPARE(state->notice(), "Cette affectation n’a pas d’identifiant valide. Actualisez les données.");
        // The text now speaks of the version, so the two checks do not stand in for each other.
        state->trigger("assign", "0");
        QVERIFY(!state->formOpen());
        QCOMPARE(state->notice(), "La version de cette affectation est illisible. Actualisez les données.");
        QTest::qWait(100);
        // One sum for both paths: neither action has sent a request.
        QCOMPARE(f.service().countOf("POST", activatePath) + f.service().countOf("POST", routesPath), 0);
    }

    void mandateOfAnIneligibleAccount()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = f.open();
        state->setInitialTab(2);
        // Chosen before the load has finished, so the screen has to keep the choice until it knows
        // the accounts. `acc-39` is a candidate and not a converted account.
        state->setAccount("acc-39");
        QVERIFY(Fixture::loaded(*state));
        const QVariantList panels = state->headPanels();
        // The selected account takes the place of the list of converted ones, even though it
        // cannot receive a mandate.
        QCOMPARE(panelTitles(panels), (QStringList{"Accès nominatifs", "Compte sélectionné depuis le registre des recettes"}));
        // Only the end of the text is compared, as the explanation follows other details of the
        // account.
        QVERIFY(panelByKey(panels, "selected").value("text").toString().endsWith(
            "Le compte choisi n’est pas encore actif ou disponible dans ce contexte. Vérifiez son activation dans le "
            "registre des comptes recettes."));
    }

    void reservesPageByFifty()
    {
        Fixture f;
        QVERIFY(f.started);
        QJsonArray rows;
        // Padding i + 1000 to five digits gives full numbers of 15 digits: the first is
        // 001000000001001. They stay clear of the numbers of accounts 21 to 50.
        for (int i = 1; i <= 120; ++i)
            rows.append(account(QStringLiteral("r-%1").arg(i), QStringLiteral("0010000000%1").arg(i + 1000, 5, 10, QChar(u'0')),
                                QStringLiteral("Réserve %1").arg(i), "candidate"));
        f.service().on("GET", "/v1/money/accounts", FakeResponse::json(moneyAccounts(rows)));
        auto state = f.open();
        state->setTabIndex(1);
        QVERIFY(Fixture::loaded(*state));
        // A first page of 50 out of 120 leaves 70, the figure in the text below.
        QCOMPARE(state->tailPanels().size(), 50);
        QCOMPARE(state->reserveMoreText(), "Afficher la suite (70)");
        state->showMoreReserves();
        // The next page is added to the first, which stays on screen; 20 remain.
        QCOMPARE(state->tailPanels().size(), 100);
        QCOMPARE(state->reserveMoreText(), "Afficher la suite (20)");
        state->showMoreReserves();
        // The last step adds only the 20 that are left, and the empty text says that there is
        // nothing more to show.
        QCOMPARE(state->tailPanels().size(), 120);
        QVERIFY(state->reserveMoreText().isEmpty());
        QCOMPARE(state->reserveCountLine(), "120 emplacement(s) visible(s) correspondant à la recherche");
        // A new search starts from the first page: the limit is back at 50 after having been
        // extended twice. The text is in capitals, while the labels are not.
        state->setReserveSearch("RÉSERVE 1");
        QCOMPARE(state->visibleReserves(), 50);
        // A company-owned enterprise candidate opens its dialog without a request.
        f.service().clearRequests();
        // The cleared requests make the zero below cover this action alone.
        state->trigger("inspect", "r-1");
        QCOMPARE(state->formTitle(), "Compte entreprise réservé");
        QCOMPARE(state->formMainText(), "Fermer");
        QCOMPARE(f.service().requests().size(), 0);
    }

    // One accepted amount and one row for each reason to refuse: zero, a leading zero, a fifth
    // decimal, a minus sign and too many digits before the decimal point.
    void fxAmountRule_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("sent");
        QTest::newRow("12.5") << "12.5" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("012") << "012" << false;
        QTest::newRow("1.23456") << "1.23456" << false;
        QTest::newRow("-5") << "-5" << false;
        QTest::newRow("15 digits") << "123456789012345" << false;
    }
    void fxAmountRule()
    {
        QFETCH(QString, amount);
        QFETCH(bool, sent);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("POST", fundPath, FakeResponse::json({{"success", true}}));
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        state->trigger("fund", QString());
        QCOMPARE(state->formTitle(), "Liquidité de change");
        state->setFormValue("currency", "CDF");
        state->setFormValue("amount", amount);
        state->acceptForm();
        // A refused amount closes the form and never reaches the PIN. No record is left either,
        // which would otherwise block the next movement.
        if (!sent) {
            QVERIFY(!state->formOpen());
            QCOMPARE(state->notice(), "Saisissez un montant positif avec au plus quatre décimales.");
            QVERIFY(!f.session.prefs.contains(fxKey));
            return;
        }
        // The amount is repeated exactly as typed, with its currency, before the PIN is asked for.
        QCOMPARE(state->formDescription(), amount + " CDF\nFinancement de la réserve de change");
        confirmPin(*state);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", fundPath) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        const QJsonObject body = f.service().requestsTo("POST", fundPath).first().json();
        // Sent as the string that was typed, so no rounding can change it.
        QCOMPARE(body.value("amount").toString(), amount);
        // This route expects the PIN under another name than the revenue routes do, and only under
        // that one.
        QCOMPARE(body.value("transaction_pin").toString(), "1234");
        QVERIFY(!body.contains("pin"));
        // The key lets the service recognise the same movement if it is sent again.
        QVERIFY(body.value("idempotency_key").toString().startsWith("fx-"));
        // An applied movement has a known outcome, so its record is removed from the store and
        // from the screen.
        QVERIFY(!f.session.prefs.contains(fxKey));
        QVERIFY(!state->pendingFx());
    }

    void fxLostAnswerIsResumedAfterARestart()
    {
        // Declared first and so destroyed last, after the stores that write to a file inside it.
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        Fixture f;
        QVERIFY(f.started);
        QByteArray storedWhenSent;
        auto prefs = std::make_unique<SettingsPreferencesStore>(file);
        // The handler below needs to read the store that is in use when the request arrives. It
        // goes through this pointer because the owner is replaced at the restart.
        SettingsPreferencesStore *held = prefs.get();
        // Reads the store at the moment the request comes in, then drops the connection. The
        // sender cannot know whether the movement was made.
        f.service().on("POST", fundPath, [&](const RecordedRequest &) {
            storedWhenSent = held ? held->stringValue(fxKey).value_or(QString()).toUtf8() : QByteArray();
            return FakeResponse::dropped();
        });
        auto state = f.open(prefs.get());
        QVERIFY(Fixture::loaded(*state));
        state->trigger("fund", QString());
        state->setFormValue("amount", "250.75");
        state->acceptForm();
        confirmPin(*state);
        // Waits for one request or more, so that an automatic second attempt would be caught by
        // the exact count that follows.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", fundPath) >= 1 && !state->busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(f.service().countOf("POST", fundPath), 1);
        const QJsonObject first = f.service().requestsTo("POST", fundPath).first().json();
        // The record was there before the request left, without the PIN.
        const QJsonObject record = QJsonDocument::fromJson(storedWhenSent).object();
        QCOMPARE(record.value("actor_id").toString(), rootId);
        // The stored payload has to equal the request without its PIN. This proves both that the
        // record can be replayed and that the PIN was not written to disk.
        QJsonObject withoutPin = first;
        withoutPin.remove("transaction_pin");
        QCOMPARE(record.value("payload").toObject(), withoutPin);
        // A lost answer is not a refusal, so the movement stays pending.
        QVERIFY(state->pendingFx());
        state->setTabIndex(4);
        QCOMPARE(panelByKey(state->headPanels(), "fx-pending").value("title").toString(), "Résultat à vérifier");
        // The first button of the panel starts a new movement and is disabled while the other is
        // unresolved.
        QCOMPARE(panelByKey(state->headPanels(), "fx").value("buttons").toList().first().toMap().value("enabled").toBool(),
                 false);
        // The action is refused even when it is called without the button, so a second movement
        // cannot overtake the first.
        state->trigger("fund", QString());
        QCOMPARE(state->notice(), "Vérifiez ou reprenez d’abord l’affectation en attente.");
        QVERIFY(!state->formOpen());

        // A restart: a new screen over the same file.
        state.reset();
        // Cleared before the old store is destroyed by the next line, so the handler cannot reach
        // a store that is gone. The screen was released first because it uses that store too.
        held = nullptr;
        prefs = std::make_unique<SettingsPreferencesStore>(file);
        f.service().on("POST", fundPath, FakeResponse::json({{"success", true}, {"message", "Mouvement enregistré."}}));
        // Nothing is handed over in memory: what the new screen knows of the movement comes from
        // the file.
        state = f.open(prefs.get());
        QVERIFY(Fixture::loaded(*state));
        QVERIFY(state->pendingFx());
        state->trigger("resume", QString());
        QCOMPARE(state->formTitle(), "Reprendre la demande");
        // Another PIN than the first time, to show that it is asked for again and not remembered.
        confirmPin(*state, "4321");
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", fundPath) == 2 && !state->busy(); }, zorvane::testing::waitBudget(15000)));
        QJsonObject second = f.service().requestsTo("POST", fundPath).at(1).json();
        QCOMPARE(second.value("transaction_pin").toString(), "4321");
        second.remove("transaction_pin");
        // Amount, currency and idempotency key are the same as before the restart, so a movement
        // that was in fact made the first time can be recognised and not made twice.
        QCOMPARE(second, withoutPin);
        QVERIFY(!state->pendingFx());
        // Once the answer is known the record has no further use and is removed from the file as
        // well.
        QVERIFY(!prefs->contains(fxKey));
        QCOMPARE(state->notice(), "Mouvement enregistré.");
    }

    // The movement's key is the write door's, in the route's form: after a
    // lost answer, a sign-out and sign-in of the same root, the same
    // movement asked again (its record gone) goes under it; once applied,
    // the same movement asked once more is a new one, under a new key.
    void fxKeyIsKeptByTheDoorAcrossASignIn()
    {
        Fixture f;
        QVERIFY(f.started);
        // Two groups of digits after the prefix, at least 16 in the first and 1 to 10 in the
        // second. The pattern is anchored, so nothing may stand around them.
        const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("fx-([0-9]{16,})-([0-9]{1,10})")));
        // The queued answer is used once, for the first request. The standing one on the next line
        // serves those after it.
        f.service().enqueue("POST", fundPath, FakeResponse::dropped());
        f.service().on("POST", fundPath, FakeResponse::json({{"success", true}, {"message", "Mouvement enregistré."}}));
        // Returns the notice, or a text that matches no expected one if a step fails. The usual
        // check macros return without a value and cannot be used in a function that returns one.
        const auto fund = [&f] {
            // A new screen for each movement, so a key that comes back cannot have been kept by
            // the screen.
            auto state = f.open();
            if (!Fixture::loaded(*state))
                return QStringLiteral("not loaded");
            // Requests add up over the three calls, so each waits for one more than before.
            const int before = f.service().countOf("POST", fundPath);
            state->trigger("fund", QString());
            state->setFormValue("amount", "250.75");
            state->acceptForm();
            confirmPin(*state);
            if (!QTest::qWaitFor([&] { return f.service().countOf("POST", fundPath) == before + 1 && !state->busy(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("not sent");
            return state->notice();
        };
        const auto sentKey = [&f](int at) {
            return f.service().requestsTo("POST", fundPath).at(at).json().value("idempotency_key").toString();
        };
        // The connection was dropped, so the screen gives the generic text and the outcome stays
        // open.
        QCOMPARE(fund(), RevenueRules::genericFailure);
        const QString key = sentKey(0);
        const QRegularExpressionMatch shape = form.match(key);
        QVERIFY2(shape.hasMatch(), qPrintable(key));
        // The second group has to stay below 2 to the power of 30, that is 1,073,741,824, a limit
        // the ten digits of the pattern do not enforce.
        QVERIFY(shape.captured(2).toLongLong() < (qint64(1) << 30));

        f.session.signOut();
        QVERIFY(f.session.signInAs(rootId, QStringLiteral("root")));
        // With the record gone, the movement is no longer pending and can be asked for again, and
        // the key cannot come from the preferences.
        f.session.prefs.remove(fxKey);
        QCOMPARE(fund(), QStringLiteral("Mouvement enregistré."));
        // The same movement by the same root goes out under the key of the unanswered attempt.
        QCOMPARE(sentKey(1), key);
        QCOMPARE(fund(), QStringLiteral("Mouvement enregistré."));
        // The second request was applied and closed that key. Keeping it would make the service
        // take a new movement for the old one.
        QVERIFY(sentKey(2) != key);
        QVERIFY2(form.match(sentKey(2)).hasMatch(), qPrintable(sentKey(2)));
    }

    void fxRecordOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        // Only the 400 settles the matter: the movement was refused and can be forgotten. After a
        // conflict, a limit or a server error it might still exist, so the record stays.
        QTest::newRow("refused 400") << 400 << false;
        QTest::newRow("conflict 409") << 409 << true;
        QTest::newRow("too many 429") << 429 << true;
        QTest::newRow("server 502") << 502 << true;
    }
    void fxRecordOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, kept);
        Fixture f;
        QVERIFY(f.started);
        // The same body for all statuses, so the status alone decides whether the record is kept.
        f.service().on("POST", fundPath, FakeResponse::json(status, {{"success", false}, {"error", "Refusé."}}));
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        state->trigger("fund", QString());
        state->setFormValue("amount", "10");
        state->acceptForm();
        confirmPin(*state);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", fundPath) == 1 && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        // A 5xx says nothing of what was done: to check, never a refusal.
        QCOMPARE(state->notice(), status >= 500 ? RevenueRules::genericFailure : QStringLiteral("Refusé."));
        // The record in the store and the pending movement on the screen have to agree; if they
        // differed, a restart would change what the operator sees.
        QCOMPARE(f.session.prefs.contains(fxKey), kept);
        QCOMPARE(state->pendingFx().has_value(), kept);
    }

    // A movement that cannot be recorded is not sent, because a lost answer could then not be
    // resumed.
    void fxRefusedWriteSendsNothing()
    {
        Fixture f;
        QVERIFY(f.started);
        // Declared before the state, which uses it through a pointer until it is destroyed.
        FailingPreferences prefs;
        auto state = f.open(&prefs);
        QVERIFY(Fixture::loaded(*state));
        state->trigger("fund", QString());
        state->setFormValue("amount", "10");
        state->acceptForm();
        confirmPin(*state);
        // No request is expected, so the end of the action is the only thing to wait for; the
        // short pause after it would let a late one arrive.
        QVERIFY(QTest::qWaitFor([&] { return !state->busy(); }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(100);
        QCOMPARE(f.service().countOf("POST", fundPath), 0);
        QCOMPARE(state->notice(), RevenueRules::genericFailure);
        // Nothing was sent, so nothing remains to be checked and the next attempt is not blocked.
        QVERIFY(!state->pendingFx());
    }

    void storedValuesOfOthersAreIgnored_data()
    {
        QTest::addColumn<QString>("stored");
        // Cannot be read at all, and has to be treated like no record.
        QTest::newRow("not JSON") << "not json {";
        QTest::newRow("another operator")
            << QString::fromUtf8(QJsonDocument(QJsonObject{{"actor_id", "someone"}, {"payload", QJsonObject{{"amount", "1"}}}})
                                     .toJson());
        // The operator is the right one, but a list cannot be sent again as the body of a
        // movement.
        QTest::newRow("payload not a map")
            << QString::fromUtf8(QJsonDocument(QJsonObject{{"actor_id", rootId}, {"payload", QJsonArray{}}}).toJson());
    }
    void storedValuesOfOthersAreIgnored()
    {
        QFETCH(QString, stored);
        Fixture f;
        QVERIFY(f.started);
        // Written under the signed-in root's own key before the screen opens, so only the content
        // can lead to its being ignored.
        f.session.prefs.setString(fxKey, stored);
        auto state = f.open();
        QVERIFY(Fixture::loaded(*state));
        QVERIFY(!state->pendingFx());
        // An unusable record does not disturb the load: the five accounts are there as usual.
        QCOMPARE(state->moneyAccounts().size(), 5);
    }
};

// Starts a full application object before the tests run, whereas the approvals test needs only a
// core one.
QTEST_MAIN(TestEnterpriseRevenue)
#include "tst_enterprise_revenue.moc"
