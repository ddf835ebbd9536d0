// The creation of a collection pot over the fake wallet service: the body
// as sent, the key kept while the outcome is open and replaced after a plain
// refusal, the goal rule, the contact's account check, a session change
// while a request is out; and the dialog offscreen in light and dark, open
// and frozen.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/collectionpots/cagnotte_create_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QTimeZone>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// Used both as the reference typed into the form and as the number in the default beneficiary
// answer, so a lookup agrees with the form unless a test passes another number.
const QString contactNumber = QStringLiteral("243100000000017");

FakeResponse createOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

FakeResponse refusal(int status, const QString &text)
{
    return FakeResponse::json(status, {{"success", false}, {"error", text}});
}

// The account_id given here is what the creation body later carries as beneficiary_account_id; the
// number is what a contact's reference is checked against.
QJsonObject beneficiary(const QString &number = contactNumber)
{
    return {{"account_id", "acc-grace"}, {"display_name", "Grâce Mbuyi"}, {"zorvane_account_number", number}};
}

// A form of user-1 with a verified beneficiary, filled and accepted.
struct Form {
    // Declared before the state so that it is destroyed after it: the state is built on pointers
    // to this fixture's auth and client.
    SessionHolderFixture fx;
    std::unique_ptr<CagnotteCreateState> state;

    // Starts an unlocked session and an unverified form. The third argument of begin stays empty
    // and the reference is set afterwards, so the account counts as typed text and not as a
    // contact's. False means the session did not start and state is still null.
    bool open(const QString &eventTemplate = QString(), const QString &reference = contactNumber)
    {
        if (!fx.startUnlocked(QStringLiteral("user-1")))
            return false;
        fx.service.on("GET", "/v1/cagnottes/beneficiary", createOk(beneficiary()));
        state = std::make_unique<CagnotteCreateState>(fx.auth.get(), &fx.client);
        // The clock is fixed before begin, which derives the default closing day from it. It also
        // keeps 15 April 2026, chosen in fill, inside the permitted days whatever the real date
        // is.
        state->setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()));
        state->begin(QStringLiteral("user-1"), eventTemplate, QString());
        state->setReference(reference);
        return true;
    }

    // Enters the fields, looks the beneficiary up and accepts. The raw values are untidy on
    // purpose: the title has outer spaces and the goal is "10,5", so the body test can see them
    // turned into "Mariage de Grâce" and "10.50".
    bool fill()
    {
        state->setTitle(QStringLiteral("  Mariage de Grâce "));
        state->setDescription(QStringLiteral("Pour la fête."));
        state->setGoal(QStringLiteral("10,5"));
        state->chooseDay(QDate(2026, 4, 15));
        state->verify();
        // The end of the busy state also covers a failed lookup, hence the second check on
        // verified.
        if (!QTest::qWaitFor([this] { return !state->busy(); }, zorvane::testing::waitBudget(5000)) || !state->verified())
            return false;
        // Acceptance comes last because changing the goal or the rule clears it, and so does
        // changing the currency.
        state->setAccepted(true);
        return state->canSubmit();
    }
};

} // namespace

class TestCagnotteCreate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to separate locations, so a run does not touch the
    // settings or data of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void createsWithTheBodyShown()
    {
        Form f;
        QVERIFY(f.open());
        QVERIFY(f.fill());
        // The lookup carries the currency as well as the account, and USD is what a form has when
        // no currency was chosen.
        const QByteArray verifyQuery = f.fx.service.requestsTo("GET", "/v1/cagnottes/beneficiary").last().rawQuery;
        QCOMPARE(verifyQuery, QByteArray("account=") + contactNumber.toLatin1() + "&currency=USD");
        f.fx.service.on("POST", "/v1/cagnottes", createOk(QJsonObject{{"campaign_id", "c-new"}, {"title", "Mariage de Grâce"}}));
        // The spy is attached before submit so that the signal cannot be missed. The busy state
        // and the changed button text are checked straight after the call, before the event loop
        // delivers an answer.
        QSignalSpy created(f.state.get(), &CagnotteCreateState::created);
        f.state->submit();
        QVERIFY(f.state->busy());
        QCOMPARE(f.state->submitText(), QStringLiteral("Création…"));
        QVERIFY(created.wait(zorvane::testing::waitBudget(5000)));
        QCOMPARE(created.first().first().toMap().value("campaign_id").toString(), QStringLiteral("c-new"));

        const RecordedRequest sent = f.fx.service.requestsTo("POST", "/v1/cagnottes").last();
        const QString key = sent.json().value("idempotency_key").toString();
        QCOMPARE(key.size(), 48);
        // The body is compared byte for byte, order of members included. The closing time is the
        // last second of 15 April in Kinshasa, one hour ahead of UTC: 23:59:59 there is 22:59:59Z.
        // The key is random, so it is taken from the request and only its length is fixed, at 48.
        QCOMPARE(sent.body,
                 QByteArray(R"({"title":"Mariage de Grâce","description":"Pour la fête.","currency":"USD",)"
                            R"("mode":"target_required","target_amount":"10.50","closes_at":"2026-04-15T22:59:59.000Z",)"
                            R"("beneficiary_account_id":"acc-grace","idempotency_key":")")
                     + key.toLatin1() + "\"}");
    }

    // The refused column separates two kinds of failure. With false the pot may exist on the
    // server, so the form must freeze and keep its key; with true the server plainly said no and a
    // new attempt needs a new key. 408, 409, 425 and 429 belong to the first kind although they
    // are 4xx answers.
    void keyAfterAFailure_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("503") << refusal(503, "Service indisponible.") << false;
        QTest::newRow("500 HTML") << FakeResponse::raw(500, "<html>oops</html>", "text/html") << false;
        QTest::newRow("409") << refusal(409, "Création déjà en cours.") << false;
        QTest::newRow("408") << refusal(408, "Délai dépassé.") << false;
        QTest::newRow("425") << refusal(425, "Trop tôt.") << false;
        QTest::newRow("429") << refusal(429, "Trop de demandes.") << false;
        QTest::newRow("dropped") << FakeResponse::dropped() << false;
        // The text "true" is not the boolean true, so this answer confirms nothing even though it
        // has a campaign_id. It is no refusal either, and the outcome stays open.
        QTest::newRow("success as text") << FakeResponse::json({{"success", "true"}, {"data", QJsonObject{{"campaign_id", "c1"}}}}) << false;
        QTest::newRow("422") << refusal(422, "Date de clôture invalide.") << true;
        QTest::newRow("400") << refusal(400, "Titre trop long.") << true;
        QTest::newRow("403") << refusal(403, "Compte non autorisé.") << true;
    }

    void keyAfterAFailure()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, refused);
        Form f;
        QVERIFY(f.open());
        QVERIFY(f.fill());
        // Each attempt gets its own queued answer: this failure for the first, and the success
        // queued further down for the second.
        f.fx.service.enqueue("POST", "/v1/cagnottes", answer);
        QSignalSpy created(f.state.get(), &CagnotteCreateState::created);
        f.state->submit();
        QTRY_VERIFY(!f.state->busy());
        const QString key = f.fx.service.requestsTo("POST", "/v1/cagnottes").last().json().value("idempotency_key").toString();
        QCOMPARE(key.size(), 48);
        QVERIFY(created.isEmpty());
        QVERIFY(!f.state->errorText().isEmpty());
        // After a failure sent() means that an attempt with an unknown outcome is pending. It is
        // the opposite of fieldsEnabled(), and the button then offers to check with the same
        // reference instead of creating.
        QCOMPARE(f.state->sent(), !refused);
        QCOMPARE(f.state->fieldsEnabled(), refused);
        QCOMPARE(f.state->errorText().endsWith(CagnotteCreateState::openOutcomeText), !refused);
        QCOMPARE(f.state->submitText(), refused ? QStringLiteral("Créer la cagnotte")
                                                : QStringLiteral("Vérifier avec la même référence"));
        const QByteArray first = f.fx.service.requestsTo("POST", "/v1/cagnottes").last().body;

        // A frozen form takes no edit; the next attempt repeats or renews.
        f.state->setTitle(QStringLiteral("Autre titre"));
        f.state->chooseDay(QDate(2026, 5, 1));
        // The comparison yields true exactly when the edit went through, which must be the case
        // after a refusal and not on a frozen form.
        QCOMPARE(f.state->title() == QStringLiteral("Autre titre"), refused);
        f.fx.service.enqueue("POST", "/v1/cagnottes", createOk(QJsonObject{{"campaign_id", "c-new"}}));
        // Puts the first values back for the refused rows, where the edits took effect, and
        // accepts again. On a frozen form these calls change nothing, so one path serves both
        // kinds of row.
        f.state->setTitle(QStringLiteral("  Mariage de Grâce "));
        f.state->chooseDay(QDate(2026, 4, 15));
        f.state->setAccepted(true);
        f.state->submit();
        QVERIFY(created.wait(zorvane::testing::waitBudget(5000)));
        const QList<RecordedRequest> posts = f.fx.service.requestsTo("POST", "/v1/cagnottes");
        QCOMPARE(posts.size(), 2);
        if (refused) {
            QVERIFY(posts.last().json().value("idempotency_key").toString() != key);
        } else {
            // The repeat must be the same bytes and not just the same key, so that the server can
            // recognise one and the same creation.
            QCOMPARE(posts.last().body, first);
            QCOMPARE(posts.last().json().value("idempotency_key").toString(), key);
        }
    }

    // The sent column has three meanings: Undefined expects a goal error and no request, Null
    // expects a JSON null in target_amount, and a string is the exact amount expected.
    void goals_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QJsonValue>("sent");
        QTest::newRow("three decimals") << "target_required" << "10.555" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("zero") << "target_required" << "0" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("negative") << "target_required" << "-5" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("exponent") << "target_required" << "1e3" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("missing, goal required") << "target_required" << "  " << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("missing, free rule") << "flexible" << "" << QJsonValue(QJsonValue::Null);
        QTest::newRow("whole") << "flexible" << "250" << QJsonValue("250.00");
        // Zeros at the end do not count as extra decimals: "12.500" becomes "12.50", while
        // "10.555" above would lose value and is turned down.
        QTest::newRow("trailing zeros") << "target_required" << "12.500" << QJsonValue("12.50");
    }

    void goals()
    {
        QFETCH(QString, mode);
        QFETCH(QString, goal);
        QFETCH(QJsonValue, sent);
        Form f;
        QVERIFY(f.open());
        QVERIFY(f.fill());
        // The rule is set before the goal because it decides what an empty goal means: an error
        // under target_required, null under flexible.
        f.state->setMode(mode);
        f.state->setGoal(goal);
        QVERIFY(!f.state->canSubmit()); // a change of goal or rule clears the confirmation
        f.state->setAccepted(true);
        f.fx.service.on("POST", "/v1/cagnottes", createOk(QJsonObject{{"campaign_id", "c-new"}}));
        f.state->submit();
        if (sent.isUndefined()) {
            QCOMPARE(f.state->goalError(), QStringLiteral("Montant positif, avec deux décimales maximum."));
            QVERIFY(!f.state->busy());
            // The short wait gives a request sent by mistake the time to reach the service;
            // checking at once could miss it.
            QTest::qWait(50);
            QVERIFY(f.fx.service.requestsTo("POST", "/v1/cagnottes").isEmpty());
            return;
        }
        QVERIFY(f.state->goalError().isEmpty());
        // It is enough that the request arrived, since this test looks at the amount sent and not
        // at the answer.
        QTRY_COMPARE(f.fx.service.requestsTo("POST", "/v1/cagnottes").size(), 1);
        QCOMPARE(f.fx.service.requestsTo("POST", "/v1/cagnottes").last().json().value("target_amount"), sent);
    }

    // Three spaces count as no title. The fault is reported by submit on the title field, and
    // sent() stays false because no attempt began, so the form is not frozen.
    void emptyTitle()
    {
        Form f;
        QVERIFY(f.open());
        QVERIFY(f.fill());
        f.state->setTitle(QStringLiteral("   "));
        f.state->submit();
        QCOMPARE(f.state->titleError(), QStringLiteral("Indiquez le titre de votre collecte."));
        QVERIFY(!f.state->sent());
    }

    // Here the number goes in as the third argument of begin, which ties the form to a contact's
    // account. The service answers with an account ending in 099 instead of 017; the lookup
    // succeeds as a request and is still rejected.
    void contactAccountMismatch()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        fx.service.on("GET", "/v1/cagnottes/beneficiary", createOk(beneficiary(QStringLiteral("243100000000099"))));
        CagnotteCreateState state(fx.auth.get(), &fx.client);
        state.begin(QStringLiteral("user-1"), QString(), contactNumber);
        QCOMPARE(state.reference(), contactNumber);
        state.verify();
        QTRY_VERIFY(!state.busy());
        QCOMPARE(state.errorText(), QStringLiteral("Le compte identifié ne correspond pas au contact."));
        QVERIFY(!state.verified());
        // Accepting cannot replace the missing verification.
        state.setAccepted(true);
        QVERIFY(!state.canSubmit());
    }

    void verificationFollowsTheAccountAndCurrency()
    {
        Form f;
        QVERIFY(f.open());
        QVERIFY(f.fill());
        // A verification holds for one account in one currency. Changing the currency therefore
        // drops it together with the acceptance, and the account must be looked up again.
        f.state->setCurrency(QStringLiteral("CDF"));
        QVERIFY(!f.state->verified());
        QVERIFY(!f.state->accepted());
        QVERIFY(!f.state->canSubmit());
        // An answer for a text changed meanwhile is dropped.
        f.fx.service.on("GET", "/v1/cagnottes/beneficiary", createOk(beneficiary()).withDelay(200));
        // The 200 ms delay keeps the lookup open while the reference is edited. The edit does not
        // take, so the answer still belongs to the form's account and verifies it.
        f.state->verify();
        QVERIFY(f.state->busy());
        f.state->setReference(QStringLiteral("243100000000018")); // ignored while busy
        QTRY_VERIFY(!f.state->busy());
        QVERIFY(f.state->verified());
        QCOMPARE(f.fx.service.requestsTo("GET", "/v1/cagnottes/beneficiary").last().query().queryItemValue("currency"),
                 QStringLiteral("CDF"));
        // A beneficiary without its account id cannot be sent.
        f.fx.service.on("GET", "/v1/cagnottes/beneficiary", createOk(QJsonObject{{"display_name", "Grâce"}}));
        // The form was verified a moment before; the incomplete second answer must take that away
        // and not leave the old beneficiary in place.
        f.state->verify();
        QTRY_VERIFY(!f.state->busy());
        QVERIFY(!f.state->verified());
        QCOMPARE(f.state->errorText(), QStringLiteral("La réponse du serveur est incomplète."));
    }

    // A template fills more than the texts: this one also selects the flexible rule, under which
    // the goal is optional, and the label of the goal follows.
    void templates()
    {
        Form f;
        QVERIFY(f.open(QStringLiteral("bereavement")));
        QCOMPARE(f.state->title(), QStringLiteral("Collecte de soutien"));
        QCOMPARE(f.state->description(), QStringLiteral("Collecte de soutien pour la famille et les proches."));
        QCOMPARE(f.state->mode(), QStringLiteral("flexible"));
        QCOMPARE(f.state->goalLabel(), QStringLiteral("Objectif indicatif (facultatif)"));
        // The labels are compared as a list, so the order in which the choices are offered is
        // fixed here too.
        const QVariantList all = CagnotteCreateState::eventTemplates();
        QStringList labels;
        for (const QVariant &row : all)
            labels.append(row.toMap().value("label").toString());
        QCOMPARE(labels, (QStringList{"Pique-nique", "Mariage", "Deuil", "Barbecue", "Anniversaire", "Autre événement"}));
    }

    void closingDays()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        CagnotteCreateState state(fx.auth.get(), &fx.client);
        // 23:30 UTC is already the next day in Kinshasa.
        state.setNow(QDateTime(QDate(2026, 3, 1), QTime(23, 30), QTimeZone::utc()));
        state.begin(QStringLiteral("user-1"), QString(), QString());
        // 23:30 UTC on 1 March is 00:30 on 2 March in Kinshasa. Thirty days after 2 March is 1
        // April; counting from the UTC date would give 31 March.
        QCOMPARE(state.closingDay(), QDate(2026, 4, 1));
        QCOMPARE(state.closesText(), QStringLiteral("Clôture : 01/04/2026 à 23:59 (Kinshasa)"));
        QCOMPARE(state.firstDay(), QDate(2026, 3, 2));
        QCOMPARE(state.lastDay(), QDate(2031, 1, 1));
        // A day outside the range is ignored and the earlier choice stays. 1 March is one day too
        // early and 2 January 2031 one day too late, while 1 January 2031, the last day itself, is
        // accepted.
        state.chooseDay(QDate(2026, 3, 1));
        QCOMPARE(state.closingDay(), QDate(2026, 4, 1));
        state.chooseDay(QDate(2031, 1, 2));
        QCOMPARE(state.closingDay(), QDate(2026, 4, 1));
        state.chooseDay(QDate(2031, 1, 1));
        QCOMPARE(state.closingDay(), QDate(2031, 1, 1));
        QCOMPARE(CagnotteCreateState::closesAtText(QDate(2026, 4, 15)), QStringLiteral("2026-04-15T22:59:59.000Z"));
    }

    void sessionChangeWhileCreating()
    {
        Form f;
        QVERIFY(f.open());
        QVERIFY(f.fill());
        f.fx.service.on("POST", "/v1/cagnottes", createOk(QJsonObject{{"campaign_id", "c-new"}}).withDelay(300));
        QSignalSpy created(f.state.get(), &CagnotteCreateState::created);
        f.state->submit();
        // The lock must fall between the arrival of the request and its answer, so the test first
        // waits until the service has recorded the request.
        QTRY_COMPARE(f.fx.service.requestsTo("POST", "/v1/cagnottes").size(), 1);
        f.fx.auth->lock();
        QVERIFY(!f.state->current());
        // Waits past the 300 ms delay of the answer, so that the empty spy shows a dropped answer
        // and not one still on its way.
        QTest::qWait(500);
        QVERIFY(created.isEmpty());
        f.fx.auth->unlock();
        QVERIFY(f.state->current()); // same user, same session: the form is back, frozen
        QVERIFY(f.state->sent());
    }

    void dialog_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("frozen");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light, outcome open") << false << true;
        QTest::newRow("dark, outcome open") << true << true;
    }

    // The dialog runs with the real QML and a real form state. The unfrozen rows stop after
    // verification; the frozen ones also submit, and the 503 below leaves the outcome open.
    void dialog()
    {
        QFETCH(bool, dark);
        QFETCH(bool, frozen);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        fx.service.on("GET", "/v1/cagnottes/beneficiary", createOk(beneficiary()));
        fx.service.on("POST", "/v1/cagnottes", refusal(503, "Service des cagnottes indisponible."));
        WalletApp app(nullptr, &fx.client);
        // Hands the fixture's auth to the application, so the dialog works with the session
        // unlocked above. The lambda refers to fx, which is declared earlier and outlives the
        // application.
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The dialog's id is not reachable from C++, so the root item exposes it through an alias.
        QQuickItem *page = harness.loadInline(
            "import QtQuick\nimport Zorvane.Cagnottes\nItem { property alias dialog: d\n CagnotteCreateDialog { id: d } }");
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QObject *dialog = page->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        auto *form = dialog->property("form").value<CagnotteCreateState *>();
        QVERIFY(form);
        QVERIFY(harness.render(560, 1000));
        // The arguments are wrapped as QVariant because untyped parameters of a QML function have
        // that type; other argument types would not match the method.
        QVERIFY(QMetaObject::invokeMethod(dialog, "start", Q_ARG(QVariant, QStringLiteral("user-1")),
                                          Q_ARG(QVariant, QStringLiteral("wedding")), Q_ARG(QVariant, contactNumber)));
        // Nothing calls verify here: start with a contact's number leads to the lookup by itself.
        QTRY_VERIFY(form->verified());
        QCOMPARE(form->title(), QStringLiteral("Mariage"));
        if (frozen) {
            form->setAccepted(true);
            form->submit();
            QTRY_VERIFY(!form->busy());
            QVERIFY(form->sent());
        }
        // Renders once more in the final state, so that the warnings check and the picture cover
        // what verification or the failure changed.
        QVERIFY(harness.render(560, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        // Both flags go into the name, for example cagnotte-create-frozen-dark, so the four rows
        // do not overwrite each other's picture.
        const QString name = QStringLiteral("cagnotte-create") + (frozen ? QStringLiteral("-frozen") : QString())
            + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
    }
};


QTEST_MAIN(TestCagnotteCreate)
#include "tst_cagnotte_create.moc"
