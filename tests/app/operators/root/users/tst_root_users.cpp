// The root directory and its user cards over the fake wallet service: how a
// user record reads (activity, public number, title, typed scores, e-mail
// addresses, dates); the directory's requests (one request after a burst
// of typing, blank searches and "all" filters not sent, the total, a new
// root session emptying the list); the card's writes (the same role sends
// nothing, a role change carries the role it was based on, a ban always 90
// and a reactivation always 10, an empty reason not sent, a write held for
// a second root told with "Voir" and reloading nothing, a session change
// while a dialog is open sending nothing, the evaluation's result).

#include "app/operators/root/workspace/root_app_fixture.h"

#include "operators/root/users/root_user_card_state.h"
#include "operators/root/users/root_user_rules.h"
#include "operators/root/users/root_users_screen_state.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace RootUserRules;

namespace {

OrderedJson json(const QByteArray &text)
{
    return *OrderedJson::parse(text);
}

QJsonArray users(int from, int count)
{
    QJsonArray list;
    for (int i = from; i < from + count; ++i)
        list.append(QJsonObject{{"user_id", QStringLiteral("u-%1").arg(i)}, {"first_name", "Client"},
                                {"last_name", QString::number(i)}, {"email", QStringLiteral("c%1@demo.cd").arg(i)},
                                {"user_type", "individual"}, {"is_active", true}, {"risk_score", 5}});
    return list;
}

const QJsonObject bintou{{"user_id", "u-bintou"}, {"user_number", "0007"}, {"first_name", "Bintou"}, {"last_name", "Kalala"},
                         {"email", "bintou@demo.cd"}, {"user_type", "individual"}, {"is_active", 1}, {"risk_score", 12}};

} // namespace

class TestRootUsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void records_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("numberLine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("role");
        QTest::newRow("true, digits") << QByteArray(R"({"user_id":"u1","is_active":true,"user_number":"0007","first_name":"Ada","email":"a@x.cd","user_type":"merchant"})")
                                      << true << "Utilisateur n°7" << "Ada" << "a@x.cd" << "Rôle : Marchand";
        QTest::newRow("number one") << QByteArray(R"({"user_id":"u1","is_active":1,"user_number":7,"phone":"+243"})")
                                    << true << "Utilisateur n°7" << "+243" << "u1" << "Rôle : Client";
        QTest::newRow("text one") << QByteArray(R"({"is_active":"1","user_number":0})") << true << "" << "" << "-" << "Rôle : Client";
        QTest::newRow("false") << QByteArray(R"({"is_active":false,"user_number":-3,"user_type":"chef"})") << false << "" << "" << "-"
                               << "Rôle : Chef";
        // A role word in capitals reads as the role, never spelt out.
        QTest::newRow("capitals") << QByteArray(R"({"is_active":true,"user_type":"MERCHANT"})") << true << "" << "" << "-"
                                  << "Rôle : Marchand";
        QTest::newRow("zero") << QByteArray(R"({"is_active":0,"user_number":"4a"})") << false << "" << "" << "-" << "Rôle : Client";
        QTest::newRow("text zero") << QByteArray(R"({"is_active":"0"})") << false << "" << "" << "-" << "Rôle : Client";
        QTest::newRow("text true") << QByteArray(R"({"is_active":"true"})") << false << "" << "" << "-" << "Rôle : Client";
        QTest::newRow("missing") << QByteArray(R"({"user_id":"u9","last_name":"Seul"})") << false << "" << "Seul" << "u9"
                                 << "Rôle : Client";
    }

    void records()
    {
        QFETCH(QByteArray, user);
        RootUserCardState card(nullptr, nullptr);
        card.setRecord(json(user));
        QTEST(card.isActive(), "active");
        QTEST(card.numberLine(), "numberLine");
        QTEST(card.title(), "title");
        QTEST(card.subtitle(), "subtitle");
        QTEST(card.roleText(), "role");
    }

    void typedValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("score 0") << "risk" << "0" << true;
        QTest::newRow("score 100") << "risk" << "100" << true;
        QTest::newRow("score spaced") << "risk" << " 42 " << true;
        QTest::newRow("score 101") << "risk" << "101" << false;
        QTest::newRow("score -1") << "risk" << "-1" << false;
        QTest::newRow("score 7.5") << "risk" << "7.5" << false;
        QTest::newRow("score empty") << "risk" << "" << false;
        QTest::newRow("score newline") << "risk" << "4\n2" << false;
        QTest::newRow("date leap") << "date" << "2024-02-29" << true;
        QTest::newRow("date not leap") << "date" << "2023-02-29" << false;
        QTest::newRow("date short") << "date" << "2024-2-9" << false;
        QTest::newRow("date 30 feb") << "date" << "2023-02-30" << false;
        QTest::newRow("email 150") << "email" << QString(137, u'a') + "@demo.zorvane" << true;
        QTest::newRow("email 151") << "email" << QString(138, u'a') + "@demo.zorvane" << false;
        QTest::newRow("email invalid") << "email" << "bintou@" << false;
    }

    void typedValues()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        if (kind == u"risk")
            QCOMPARE(riskScore(typed).has_value(), accepted);
        else if (kind == u"date")
            QCOMPARE(isDate(typed), accepted);
        else
            QCOMPARE(!emailError(typed).has_value(), accepted);
        if (kind == u"email" && typed.size() > 150)
            QCOMPARE(*emailError(typed), QStringLiteral("150 caractères maximum."));
    }

    void directoryRequests()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/users", FakeResponse::json({{"users", users(0, 50)}, {"total", "120"}}));
        RootUsersScreenState state(f.holder.get(), f.session.auth.get());
        state.load();
        QTRY_COMPARE(state.list()->count(), 50);
        QCOMPARE(state.list()->countText(), QStringLiteral("50 sur 120"));
        QVERIFY(state.list()->hasMore());
        RecordedRequest first = f.service().requestsTo("GET", "/v1/root/users").constLast();
        QCOMPARE(first.query().toString(), QStringLiteral("limit=50&offset=0"));

        // A burst of typing: one request with the final text.
        const int before = f.service().countOf("GET", "/v1/root/users");
        state.setSearch(QStringLiteral("b"));
        state.setSearch(QStringLiteral("bin"));
        state.setSearch(QStringLiteral("bintou "));
        QVERIFY(state.searchPending());
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/users"), before + 1);
        QTest::qWait(400);
        QCOMPARE(f.service().countOf("GET", "/v1/root/users"), before + 1);
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/users").constLast().query().queryItemValue("search"), QStringLiteral("bintou"));

        // Blank search and "all" filters are not sent; a filter sends at once.
        QTRY_VERIFY(!state.list()->isLoading());
        state.setSearch(QStringLiteral("   "));
        state.submitSearch();
        QTRY_VERIFY(!state.list()->isLoading());
        QVERIFY(!f.service().requestsTo("GET", "/v1/root/users").constLast().query().hasQueryItem("search"));
        f.service().on("GET", "/v1/root/users", FakeResponse::json({{"users", users(0, 3)}}));
        state.setStatusFilter(QStringLiteral("banned"));
        QCOMPARE(state.list()->count(), 0); // another query empties the list first
        QTRY_COMPARE(state.list()->count(), 3);
        QUrlQuery sent = f.service().requestsTo("GET", "/v1/root/users").constLast().query();
        QCOMPARE(sent.queryItemValue("status"), QStringLiteral("banned"));
        QVERIFY(!sent.hasQueryItem("role"));
        QVERIFY(!state.list()->hasMore()); // a short page without total ends the list
        state.setStatusFilter(QStringLiteral("all"));
        QTRY_VERIFY(!state.list()->isLoading());
        QVERIFY(!f.service().requestsTo("GET", "/v1/root/users").constLast().query().hasQueryItem("status"));

        // A new root session empties the list and drops an answer in flight.
        f.service().on("GET", "/v1/root/users", FakeResponse::json({{"users", users(0, 4)}}));
        state.load();
        f.holder->reset();
        QCOMPARE(state.list()->count(), 0);
        QVERIFY(state.emptyShown());
        QTest::qWait(100);
        QCOMPARE(state.list()->count(), 0);
        state.load();
        QTRY_COMPARE(state.list()->count(), 4);

        // A list that is not a list.
        f.service().on("GET", "/v1/root/users", FakeResponse::json({{"users", "none"}}));
        state.setRoleFilter(QStringLiteral("merchant"));
        QTRY_COMPARE(state.list()->errorText(), QStringLiteral("La liste reçue est invalide. Actualisez cette page."));
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/users").constLast().query().queryItemValue("role"), QStringLiteral("merchant"));
    }

    void cardWrites()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        RootUserCardState card(f.holder.get(), f.session.auth.get());
        card.setUser(bintou.toVariantMap());
        QSignalSpy notices(&card, &RootUserCardState::notice);
        QSignalSpy reloads(&card, &RootUserCardState::changeRequested);
        f.service().on("PUT", "/v1/root/users/role", FakeResponse::json({{"success", true}}));
        f.service().on("PUT", "/v1/root/users/status", FakeResponse::json({{"success", true}}));
        f.service().on("PUT", "/v1/root/users/risk-score", FakeResponse::json({{"success", true}}));

        // The same role: nothing sent.
        card.changeRole();
        QCOMPARE(card.dialogKind(), QStringLiteral("role"));
        QVERIFY(card.isBusy());
        card.changeStatus(); // one action at a time
        QCOMPARE(card.dialogKind(), QStringLiteral("role"));
        card.dialog()->accept(QStringLiteral("individual"));
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(f.service().countOf("PUT", "/v1/root/users/role"), 0);

        // Another role: sent with the role it was based on, then a reload.
        card.changeRole();
        card.dialog()->accept(QStringLiteral("merchant"));
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(f.service().requestsTo("PUT", "/v1/root/users/role").constLast().body,
                 QByteArray(R"({"user_id":"u-bintou","user_type":"merchant","expected_user_type":"individual"})"));
        QCOMPARE(reloads.size(), 1);

        // Ban: 90 whatever the score, an empty reason not sent.
        card.changeStatus();
        QCOMPARE(card.dialog()->title(), QStringLiteral("Bannir cet utilisateur ?"));
        QCOMPARE(card.dialog()->consequence(), QStringLiteral("Accès bloqué ; le score de risque sera fixé à 90."));
        card.dialog()->accept(QStringLiteral("   "));
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(f.service().requestsTo("PUT", "/v1/root/users/status").constLast().body,
                 QByteArray(R"({"user_id":"u-bintou","is_active":false,"risk_score":90})"));

        // Reactivation of a banned user: 10, with the reason trimmed.
        QJsonObject banned = bintou;
        banned.insert("is_active", "true");
        card.setUser(banned.toVariantMap());
        card.changeStatus();
        QCOMPARE(card.dialog()->title(), QStringLiteral("Réactiver ?"));
        card.dialog()->accept(QStringLiteral(" Erreur levée "));
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(f.service().requestsTo("PUT", "/v1/root/users/status").constLast().body,
                 QByteArray(R"({"user_id":"u-bintou","is_active":true,"risk_score":10,"reason":"Erreur levée"})"));

        // A refused score field sends nothing; a valid one is an integer.
        QCOMPARE(card.riskError(QStringLiteral("101")), QStringLiteral("Saisissez un entier de 0 à 100."));
        card.editRiskScore();
        QCOMPARE(card.riskInitial(), QStringLiteral("12"));
        card.dialog()->accept(QStringLiteral(" 42 "));
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(f.service().requestsTo("PUT", "/v1/root/users/risk-score").constLast().body,
                 QByteArray(R"({"user_id":"u-bintou","risk_score":42})"));

        // Held for a second root: "Voir", no reload.
        const qsizetype reloadsBefore = reloads.size();
        f.service().on("PUT", "/v1/root/users/role",
                       FakeResponse::json(202, {{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-1"}}));
        card.changeRole();
        card.dialog()->accept(QStringLiteral("admin"));
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(notices.last().at(0).toString(), RootUserCardState::pendingText);
        QCOMPARE(notices.last().at(1).toString(), QStringLiteral("/root/sensitive-approvals"));
        QCOMPARE(reloads.size(), reloadsBefore);

        // Refused: the service's text.
        f.service().on("PUT", "/v1/root/users/role", FakeResponse::json(409, {{"success", false}, {"error", "Rôle déjà modifié."}}));
        card.changeRole();
        card.dialog()->accept(QStringLiteral("agency"));
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Rôle déjà modifié."));

        // A new root session, or a lock, while the dialog is open: nothing sent.
        const int roleWrites = f.service().countOf("PUT", "/v1/root/users/role");
        card.changeRole();
        f.holder->reset();
        card.dialog()->accept(QStringLiteral("bank_staff"));
        QTRY_VERIFY(!card.isBusy());
        card.changeStatus();
        f.session.auth.get()->lock();
        card.dialog()->accept(QString());
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(f.service().countOf("PUT", "/v1/root/users/role"), roleWrites);
        QCOMPARE(f.service().countOf("PUT", "/v1/root/users/status"), 2);
    }

    // A record whose `is_active` turns from the text "true" (not the
    // boolean: read as inactive) into true is a new record: the card shows
    // the user active and offers the ban, not the reactivation.
    void cardFollowsATypedChange()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        RootUserCardState card(f.holder.get(), f.session.auth.get());
        QJsonObject user = bintou;
        user.insert("is_active", "true");
        card.setUser(user.toVariantMap());
        QVERIFY(!card.isActive());
        QSignalSpy changes(&card, &RootUserCardState::changed);
        user.insert("is_active", true);
        card.setUser(user.toVariantMap());
        QCOMPARE(changes.size(), 1);
        QVERIFY(card.isActive());
        card.changeStatus();
        QCOMPARE(card.dialog()->title(), QStringLiteral("Bannir cet utilisateur ?"));
        card.dialog()->dismiss();
        QTRY_VERIFY(!card.isBusy());
        // The same values again change nothing.
        QSignalSpy again(&card, &RootUserCardState::changed);
        card.setUser(user.toVariantMap());
        QCOMPARE(again.size(), 0);
    }

    void evaluation()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        RootUserCardState card(f.holder.get(), f.session.auth.get());
        card.setUser(bintou.toVariantMap());
        QSignalSpy notices(&card, &RootUserCardState::notice);
        QSignalSpy reloads(&card, &RootUserCardState::changeRequested);

        // Held, with a score: the proposal's dialog, no reload.
        f.service().on("GET", "/v1/root/users/u-bintou/risk",
                       FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"risk_score", 64},
                                           {"flags", QJsonArray{"Connexions répétées"}}}));
        card.evaluateRisk();
        QTRY_COMPARE(card.dialogKind(), QStringLiteral("evaluation"));
        QCOMPARE(card.evaluation().value("title").toString(), QStringLiteral("Évaluation proposée"));
        QCOMPARE(card.evaluation().value("message").toString(),
                 QStringLiteral("Le dossier reste inchangé jusqu’à la validation par l’autre root."));
        QCOMPARE(card.evaluation().value("score").toString(), QStringLiteral("Score: 64/100"));
        card.dialog()->accept();
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(reloads.size(), 0);

        // Applied: the result, then a reload.
        f.service().on("GET", "/v1/root/users/u-bintou/risk", FakeResponse::json({{"success", true}, {"risk_score", QJsonValue()}}));
        card.evaluateRisk();
        QTRY_COMPARE(card.dialogKind(), QStringLiteral("evaluation"));
        QCOMPARE(card.evaluation().value("title").toString(), QStringLiteral("Évaluation du risque"));
        QCOMPARE(card.evaluation().value("score").toString(), QStringLiteral("Score: 0/100"));
        QVERIFY(card.evaluation().value("flags").toStringList().isEmpty());
        card.dialog()->accept();
        QTRY_COMPARE(reloads.size(), 1);

        // Held without a score: a message only.
        f.service().on("GET", "/v1/root/users/u-bintou/risk", FakeResponse::json({{"success", true}, {"requires_second_approval", true}}));
        card.evaluateRisk();
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Évaluation proposée à la validation de l’autre root."));

        // A service error: the holder's text.
        f.service().on("GET", "/v1/root/users/u-bintou/risk", FakeResponse::json(500, {{"success", false}, {"error", "Indisponible."}}));
        card.evaluateRisk();
        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Indisponible."));
        QVERIFY(!card.isEvaluating());
    }
};

QTEST_MAIN(TestRootUsers)
#include "tst_root_users.moc"
