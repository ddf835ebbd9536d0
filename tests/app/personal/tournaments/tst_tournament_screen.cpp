// The tournament screen over the fake wallet service: the list paged by 40
// (appending, then a refresh that starts again), a newer load voiding an
// older answer, a failed reload that keeps the detail and locks it, what
// each role's team, calendar and standings show, the dates in Kinshasa
// time, and the list and the detail offscreen in light and dark without a
// QML warning.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/tournaments/tournament_forms.h"
#include "personal/tournaments/tournament_screen_state.h"
#include "personal/tournaments/tournament_texts.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>

namespace {

// The signed-in user's id. The tournament record uses the same id for the first team member, so
// the views are computed for the captain unless a row changes that.
const QString me = QStringLiteral("user-1");
// The fixed time lies between the tournament's start on 10 December and its end on 28 December,
// after match m1 (12 December) and before m2 (20 December). Moving it past one of these dates
// changes what may be scored, scheduled or paid out.
const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);

// Wraps the data in the success envelope that the screen state reads its answers from.
FakeResponse served(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// Ids follow the absolute index, so listRows(40, 3) gives t40 to t42 and can follow a first page
// without repeating an id. Only index 0 is invited and only index 1 is cancelled, so a page that
// starts at 2 or later has neither.
QJsonArray listRows(int from, int count)
{
    QJsonArray rows;
    for (int i = from; i < from + count; ++i)
        rows.append(QJsonObject{{"event_id", QStringLiteral("t%1").arg(i)},
                                {"title", QStringLiteral("Tournoi %1").arg(i)},
                                {"discipline", "Football"},
                                {"city", "Kinshasa"},
                                {"starts_at", "2026-03-04T17:05:00Z"},
                                {"invited", i == 0},
                                {"status", i == 1 ? "cancelled" : "active"}});
    return rows;
}

QJsonObject member(const QString &id, const QString &name, const QString &state)
{
    return {{"user_id", id}, {"name", name}, {"state", state}};
}

// The base record for the detail tests, built afresh at each call so that a test can change its
// copy. The user is both owner and captain, the two accepted members just meet the minimum of 2,
// and the team has no order yet. m1 has scores and version 2, while m2 has no scores. The
// standings hold the two teams, team-1 and team-2.
QJsonObject tournament()
{
    return {{"title", "Tournoi de quartier"},
            {"tournament_discipline", "Football"},
            {"venue", "Stade des Martyrs"},
            {"city", "Kinshasa"},
            {"starts_at", "2026-12-10T08:00:00Z"},
            {"ends_at", "2026-12-28T17:00:00Z"},
            {"description", "  Cinq contre cinq.  "},
            {"status", "active"},
            {"sales_open", true},
            {"is_owner", true},
            {"currency", "USD"},
            {"categories", QJsonArray{QJsonObject{{"category_id", "c1"}, {"price", "5.00"}}}},
            {"tournament_min_players", 2},
            {"tournament_max_players", 8},
            {"team", QJsonObject{{"team_id", "team-1"},
                                 {"name", "Les Léopards"},
                                 {"state", "accepted"},
                                 {"is_captain", true},
                                 {"accepted_count", 2},
                                 {"members", QJsonArray{member(me, "Amani Mukendi", "accepted"),
                                                        member("user-2", "Bintou Diallo", "accepted")}}}},
            {"matches", QJsonArray{QJsonObject{{"match_id", "m1"}, {"team_a", "Les Léopards"}, {"team_b", "Les Aigles"},
                                               {"starts_at", "2026-12-12T15:00:00Z"}, {"score_a", 3}, {"score_b", 1},
                                               {"version", 2}},
                                   QJsonObject{{"match_id", "m2"}, {"team_a", "Les Aigles"}, {"team_b", "Les Léopards"},
                                               {"starts_at", "2026-12-20T15:00:00Z"}, {"version", 1}}}},
            {"standings", QJsonArray{QJsonObject{{"team_id", "team-1"}, {"name", "Les Léopards"}, {"played", 1},
                                                 {"difference", 2}, {"points", 3}},
                                     QJsonObject{{"team_id", "team-2"}, {"name", "Les Aigles"}, {"played", 1},
                                                 {"difference", -2}, {"points", 0}}}}};
}

// Builds the detail view straight from a record, with no service or screen state, at the fixed
// time and for the fixed user.
QVariantMap viewOf(const QJsonObject &record)
{
    return TournamentTexts::detail(OrderedJson::fromQJson(record), me, now);
}

// Replaces whole values inside the team and leaves its other keys alone. Nothing is recomputed: a
// row that changes the members must also set accepted_count if the two are to agree.
QJsonObject withTeam(QJsonObject record, const QJsonObject &changes)
{
    QJsonObject team = record.value("team").toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        team.insert(it.key(), it.value());
    // toObject() returned a copy, so the changed team has to be put back or the changes would be
    // lost.
    record.insert("team", team);
    return record;
}

} // namespace

// Each slot that talks to the fake service creates its own session fixture, so answers and
// recorded requests don't carry over from one test to the next. The slots ending in _data supply
// the rows for the test of the same name.
class TestTournamentScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends Qt's standard paths to test locations before any fixture starts, so that the tests
    // don't touch the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listPagesAppendThenARefreshReplaces()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(me));
        // The answer is registered before the state exists, because the first list load starts
        // without a call to load().
        fx.service.on("GET", "/v1/tournaments", served(QJsonObject{{"tournaments", listRows(0, 40)}, {"has_more", true}}));
        TournamentScreenState state(fx.auth.get(), &fx.client);
        // Runs the event loop until the load is over. This relies on loading() being true as soon
        // as the state is constructed; otherwise the wait would end at once and the rows would
        // still be missing.
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.tournaments().size(), 40);
        QVERIFY(state.hasMore());
        const QVariantMap first = state.rows().first().toMap();
        // Kinshasa is one hour ahead of UTC all year, so 17:05Z is shown as 18:05.
        QCOMPARE(first.value("subtitle").toString(), QStringLiteral("Football · Kinshasa\n04/03/2026 à 18:05"));
        QCOMPARE(first.value("invitation").toString(), QStringLiteral("Invitation à rejoindre une équipe"));
        // Row 1 is cancelled but not invited, so its invitation stays empty while its extra line
        // tells of the cancellation.
        QVERIFY(state.rows().at(1).toMap().value("invitation").toString().isEmpty());
        // What the row shows under its date: the cancellation, the invitation.
        QCOMPARE(first.value("extra").toString(), QStringLiteral("Invitation à rejoindre une équipe"));
        QCOMPARE(state.rows().at(1).toMap().value("extra").toString(), QStringLiteral("Tournoi annulé"));
        QVERIFY(state.rows().at(2).toMap().value("extra").toString().isEmpty());

        // The second page is short, and its has_more is the text "true" rather than the boolean,
        // which must not count as more.
        fx.service.on("GET", "/v1/tournaments", served(QJsonObject{{"tournaments", listRows(40, 3)}, {"has_more", "true"}}));
        state.loadMore();
        QTRY_VERIFY(!state.guard()->loading());
        // 40 rows held plus 3 new ones. The last id, t42, shows that the new page went to the end.
        QCOMPARE(state.tournaments().size(), 43);
        QCOMPARE(state.tournaments().last().value(u"event_id").toString(), QStringLiteral("t42"));
        QVERIFY(!state.hasMore()); // only true means more
        // The offset of the second request equals the 40 rows already held.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/tournaments").last().rawQuery, QByteArray("offset=40&limit=40"));

        // A refresh starts again at 0 and replaces the rows; a value that
        // is not a list is an empty page.
        fx.service.on("GET", "/v1/tournaments", served(QJsonObject{{"tournaments", QJsonObject{{"event_id", "x"}}}}));
        // load() drops the 43 rows and asks from offset 0, where loadMore() went on from the end.
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(state.tournaments().isEmpty());
        // The odd value is taken as an empty list, not reported as a failed load.
        QVERIFY(!state.guard()->hasFeedback());
        QCOMPARE(fx.service.requestsTo("GET", "/v1/tournaments").last().rawQuery, QByteArray("offset=0&limit=40"));

        // A tap opens the tournament's own segment.
        fx.service.on("GET", "/v1/tournaments", served(QJsonObject{{"tournaments", QJsonArray{QJsonObject{{"event_id", "a/b"}},
                                                                                          QJsonObject{{"event_id", ".."}}}}}));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        // The slash inside the id is escaped as %2F, so the id remains a single path segment and
        // can't split the route.
        QCOMPARE(state.routeOf(0), QStringLiteral("/ticket-events/tournaments/a%2Fb"));
        // An id of ".." would mean the parent folder in a path, so the row gets no route.
        QVERIFY(state.routeOf(1).isEmpty());
        // Index 2 is past the two rows and also gives an empty route.
        QVERIFY(state.routeOf(2).isEmpty());
    }

    // The first answer takes 400 ms and holds two rows from t0; the second comes at once and holds
    // only t5. If the late answer were applied, the list would go back to two rows.
    void aNewerLoadVoidsTheOlderAnswer()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(me));
        fx.service.on("GET", "/v1/tournaments", served(QJsonObject{{"tournaments", listRows(0, 2)}}).withDelay(400));
        TournamentScreenState state(fx.auth.get(), &fx.client);
        // The first request has to reach the fake service before the answer is swapped below.
        // Otherwise both loads could get the t5 answer and the test would prove nothing.
        QTRY_COMPARE(fx.service.requestsTo("GET", "/v1/tournaments").size(), 1);
        fx.service.on("GET", "/v1/tournaments", served(QJsonObject{{"tournaments", listRows(5, 1)}}));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.tournaments().size(), 1);
        // Waits longer than the 400 ms delay, so that the older answer has had time to come in
        // before the rows are checked again.
        QTest::qWait(500);
        QCOMPARE(state.tournaments().size(), 1);
        QCOMPARE(state.tournaments().first().value(u"event_id").toString(), QStringLiteral("t5"));
    }

    void aFailedReloadKeepsTheDetailLocked()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(me));
        // The id t/1 is requested as t%2F1, so this route also checks that a slash in the id is
        // escaped in the request path.
        fx.service.on("GET", "/v1/tournaments/t%2F1", served(tournament()));
        TournamentScreenState state(fx.auth.get(), &fx.client);
        state.setTournamentId(QStringLiteral("t/1"));
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(state.hasDetail());
        QVERIFY(!state.locked());
        // The same route now fails with the service's own error text, which the guard is expected
        // to show as it is.
        fx.service.on("GET", "/v1/tournaments/t%2F1", FakeResponse::json(503, {{"error", "Service en maintenance."}}));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        // The failure doesn't wipe what was loaded: the detail stays readable, and locked() tells
        // that it may be out of date.
        QVERIFY(state.hasDetail());
        QCOMPARE(state.detail().value("title").toString(), QStringLiteral("Tournoi de quartier"));
        QCOMPARE(state.guard()->errorValue(), QStringLiteral("Service en maintenance."));
        QVERIFY(state.locked());
        // One good answer is enough to lift the lock.
        fx.service.on("GET", "/v1/tournaments/t%2F1", served(tournament()));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(!state.locked());
    }

    void detailSections()
    {
        const QVariantMap view = viewOf(tournament());
        QCOMPARE(view.value("place").toString(), QStringLiteral("Football · Stade des Martyrs · Kinshasa"));
        // Both ends move forward one hour: 08:00Z becomes 09:00 and 17:00Z becomes 18:00.
        QCOMPARE(view.value("period").toString(), QStringLiteral("10/12/2026 à 09:00 – 28/12/2026 à 18:00 (Kinshasa)"));
        // The spaces around the text in the record are trimmed.
        QCOMPARE(view.value("description").toString(), QStringLiteral("Cinq contre cinq."));
        // The fee comes from the price of the category, "5.00", written with a decimal comma and
        // the record's currency.
        QCOMPARE(view.value("fee").toString(), QStringLiteral("Inscription par équipe · 5,00 USD"));
        QCOMPARE(view.value("players").toString(), QStringLiteral("Effectif · 2 à 8 personnes"));
        QCOMPARE(view.value("teamLine").toString(), QStringLiteral("Les Léopards"));
        const QVariantList members = view.value("members").toList();
        QCOMPARE(members.size(), 2);
        QVERIFY(!members.at(0).toMap().value("removable").toBool()); // the captain himself
        // The other member can be removed here because the viewer is captain and the team in this
        // record has no order.
        QVERIFY(members.at(1).toMap().value("removable").toBool());
        QCOMPARE(members.at(1).toMap().value("subtitle").toString(), QStringLiteral("A accepté"));
        const QVariantList matches = view.value("matches").toList();
        // 15:00Z is 16:00 in Kinshasa. The score goes on a second line, which the next match lacks
        // because its record has no scores.
        QCOMPARE(matches.at(0).toMap().value("subtitle").toString(), QStringLiteral("12/12/2026 à 16:00\n3 – 1"));
        // m1 began on 12 December, before the fixed time of 17 December. It can be scored even
        // though it already has a result.
        QVERIFY(matches.at(0).toMap().value("scorable").toBool());
        QCOMPARE(matches.at(1).toMap().value("subtitle").toString(), QStringLiteral("20/12/2026 à 16:00"));
        QVERIFY(!matches.at(1).toMap().value("scorable").toBool()); // not started yet
        // The records carry no rank: the second row is ranked 2 by its place in the list, so the
        // order of the standings matters.
        const QVariantMap second = view.value("standings").toList().at(1).toMap();
        QCOMPARE(second.value("rank").toString(), QStringLiteral("2"));
        QCOMPARE(second.value("subtitle").toString(), QStringLiteral("1 matchs · Différence -2"));
        QCOMPARE(second.value("points").toString(), QStringLiteral("0 pts"));
        QCOMPARE(TournamentTexts::date(OrderedJson(QString())), QStringLiteral("Date à vérifier"));
    }

    // What each state of the tournament and of the team lets the member do.
    void rulesOfTheControls_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("expected");
        const QJsonObject base = tournament();
        // The base team has 2 accepted members against a minimum of 2, the lowest count that may
        // pay.
        QTest::newRow("two accepted may pay") << base << "canPay" << true;
        QJsonObject withoutMinimum = base;
        // With the key gone, a team of 1 must still be refused. If a missing minimum were read as
        // 0 or 1, this row would fail.
        withoutMinimum.remove("tournament_min_players");
        QTest::newRow("minimum absent is 2")
            << withTeam(withoutMinimum, {{"accepted_count", 1}}) << "canPay" << false;
        QJsonObject three = base;
        three.insert("tournament_min_players", 3);
        // Three accepted members meet the minimum of 3, so it is the open invitation of u4 that
        // holds back the payment. The count is set beside the members because withTeam does not
        // derive it.
        QTest::newRow("three accepted, one invitation open, minimum 3")
            << withTeam(three, {{"accepted_count", 3},
                                {"members", QJsonArray{member(me, "A", "accepted"), member("u2", "B", "accepted"),
                                                       member("u3", "C", "accepted"), member("u4", "D", "invited")}}})
            << "canPay" << false;
        QJsonObject closed = base;
        closed.insert("sales_open", false);
        // showPay is another flag than canPay: it says whether the payment appears at all, not
        // whether it may be used.
        QTest::newRow("registration closed shows no payment") << closed << "showPay" << false;
        QTest::newRow("owner schedules with two teams") << base << "canSchedule" << true;
        QJsonObject single = base;
        // The number of teams is taken from the standings. The matches of this record still name
        // two teams, yet scheduling is refused with one row left.
        single.insert("standings", QJsonArray{base.value("standings").toArray().first()});
        QTest::newRow("a single team cannot be scheduled") << single << "canSchedule" << false;
        QJsonObject ended = base;
        // 15 December is two days before the fixed time, while the status remains active: the end
        // date alone rules out scheduling and opens the payout.
        ended.insert("ends_at", "2026-12-15T17:00:00Z");
        QTest::newRow("no scheduling after the end") << ended << "canSchedule" << false;
        QTest::newRow("payout after the end") << ended << "canPayout" << true;
        QJsonObject unreadableEnd = base;
        // A payout needs an end that can be read and has passed, so text that is no date keeps it
        // closed.
        unreadableEnd.insert("ends_at", "bientôt");
        QTest::newRow("an unreadable end is not ended") << unreadableEnd << "canPayout" << false;
        // A refund needs both parts set here: an order whose status is held, and a tournament that
        // is cancelled.
        QJsonObject cancelled = withTeam(base, {{"order_id", "o1"}, {"order_status", "held"}});
        cancelled.insert("status", "cancelled");
        QTest::newRow("no scheduling once cancelled") << cancelled << "canSchedule" << false;
        QTest::newRow("the held fee of a cancelled one is refunded") << cancelled << "canRefund" << true;
        // An order id on the team is enough to hide the payment, without any order status.
        QTest::newRow("registered: members stay") << withTeam(base, {{"order_id", "o1"}}) << "showPay" << false;
        // Only the captain flag changes. The user remains an accepted member of a team without an
        // order, and so may leave.
        QTest::newRow("a member who accepted may leave")
            << withTeam(base, {{"is_captain", false}}) << "canLeave" << true;
    }

    void rulesOfTheControls()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, flag);
        QFETCH(bool, expected);
        // The flag is looked up by name, and a key missing from the view reads as false. A
        // misspelt flag would therefore pass in the rows that expect false.
        QCOMPARE(viewOf(record).value(flag).toBool(), expected);
    }

    // An empty expected text means that the value is accepted; otherwise it is the message the
    // form shows.
    void formChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("score 0") << "score" << "0" << "";
        // Scores run from 0 to 999, and spaces around the number are ignored.
        QTest::newRow("score 999 with spaces") << "score" << " 999 " << "";
        QTest::newRow("score 1000") << "score" << "1000" << TournamentForms::scoreText;
        QTest::newRow("score -1") << "score" << "-1" << TournamentForms::scoreText;
        QTest::newRow("score empty") << "score" << "" << TournamentForms::scoreText;
        // A decimal comma makes the score invalid; it is not rounded or cut to 2.
        QTest::newRow("score 2,5") << "score" << "2,5" << TournamentForms::scoreText;
        // The name is judged without its outer spaces, so spaces alone count as no name.
        QTest::newRow("name of spaces") << "name" << "   " << TournamentForms::nameText;
        QTest::newRow("name") << "name" << " Les Lions " << "";
    }

    void formChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Every kind other than "score" is checked as a name.
        QCOMPARE(kind == u"score" ? TournamentForms::scoreError(value) : TournamentForms::nameError(value), expected);
    }

    void matchChecks_data()
    {
        QTest::addColumn<QString>("teamA");
        QTest::addColumn<QString>("teamB");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("expected");
        // The limits are read from the same record that the check receives, so the rows at the
        // edges follow the record if its dates change.
        const OrderedJson t = OrderedJson::fromQJson(tournament());
        const QDateTime from = TournamentTexts::instant(t.value(u"starts_at"));
        const QDateTime to = TournamentTexts::instant(t.value(u"ends_at"));
        // Both the teams and the start are wrong here. The message about the teams shows that they
        // are checked first.
        QTest::newRow("same team, no time looked at") << "team-1" << "team-1" << QDateTime() << TournamentForms::teamsText;
        // The start is a good one, so that the missing team is the sole reason for the refusal.
        QTest::newRow("one team missing") << "team-1" << "" << now.addDays(1) << TournamentForms::teamsText;
        QTest::newRow("no start") << "team-1" << "team-2" << QDateTime() << TournamentForms::startText;
        // One minute before the fixed time is still within the tournament, so this row tests the
        // rule that a match can't start in the past.
        QTest::newRow("in the past") << "team-1" << "team-2" << now.addSecs(-60) << TournamentForms::startText;
        // The end is excluded: a match may not start at the very moment the tournament ends.
        QTest::newRow("at the end") << "team-1" << "team-2" << to << TournamentForms::startText;
        QTest::newRow("before the start") << "team-1" << "team-2" << from.addSecs(-60) << TournamentForms::startText;
        QTest::newRow("during") << "team-1" << "team-2" << now.addDays(1) << "";
    }

    void matchChecks()
    {
        QFETCH(QString, teamA);
        QFETCH(QString, teamB);
        QFETCH(QDateTime, start);
        QFETCH(QString, expected);
        QCOMPARE(TournamentForms::matchError(teamA, teamB, start, OrderedJson::fromQJson(tournament()), now), expected);
        // A match at the tournament's very start is accepted when that lies ahead.
        QJsonObject later = tournament();
        // The start moves from 10 to 20 December because the original one is already past and
        // would be refused for that. The start itself is included, unlike the end.
        later.insert("starts_at", "2026-12-20T08:00:00Z");
        // The ids a and b are not in the standings and still pass: the check wants two different
        // teams, not known ones.
        QCOMPARE(TournamentForms::matchError("a", "b", QDateTime(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC),
                                             OrderedJson::fromQJson(later), now),
                 QString());
    }

    // One key per action and body: kept after a failure, forgotten after a
    // success; what each action sends; one action at a time.
    void actionsAndTheirKeys()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(me));
        fx.service.on("GET", "/v1/tournaments/t1", served(tournament()));
        // The first answer is a refusal, so that the key made for this invitation has to survive a
        // failure.
        fx.service.on("POST", "/v1/tournaments/t1/teams/team-1/invite",
                      FakeResponse::json(409, {{"success", false}, {"error", "Équipe complète."}}));
        TournamentScreenState state(fx.auth.get(), &fx.client);
        // The clock is fixed before the tournament loads. With the real one, whether 20 December
        // 2026 is still ahead would depend on the day the test runs.
        state.setClock([] { return now; });
        state.setTournamentId(QStringLiteral("t1"));
        QTRY_VERIFY(!state.guard()->loading());

        state.invite(QStringLiteral("c1"));
        // busy() is true as soon as invite() returns, before the event loop runs. That is what
        // lets the state turn away a second tap at once.
        QVERIFY(state.guard()->busy());
        state.invite(QStringLiteral("c9")); // a second start while one runs sends nothing
        QTRY_VERIFY(!state.guard()->busy());
        // The service's own words from the 409 answer become the notice.
        QCOMPARE(state.guard()->noticeText(), QStringLiteral("Équipe complète."));
        QList<RecordedRequest> sent = fx.service.requestsTo("POST", "/v1/tournaments/t1/teams/team-1/invite");
        QCOMPARE(sent.size(), 1);
        const QString firstKey = sent.first().json().value("idempotency_key").toString();
        QCOMPARE(sent.first().json().value("contact_id").toString(), QStringLiteral("c1"));
        QCOMPARE(firstKey.size(), 48);

        // The same contact after a failure is a retry: it must carry the first key, so that the
        // service can tell it from a new invitation.
        state.invite(QStringLiteral("c1"));
        QTRY_VERIFY(!state.guard()->busy());
        // Another contact changes the body, and with it the key.
        state.invite(QStringLiteral("c2"));
        QTRY_VERIFY(!state.guard()->busy());
        sent = fx.service.requestsTo("POST", "/v1/tournaments/t1/teams/team-1/invite");
        // One request for each of the three accepted calls; the one for c9 left no trace.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString(), firstKey);
        QVERIFY(sent.at(2).json().value("idempotency_key").toString() != firstKey);

        // A success forgets its key and reloads.
        fx.service.on("POST", "/v1/tournaments/t1/teams/team-1/invite", served(QJsonObject{}));
        // Counts the reads so far, so that the reload after the success can be seen as exactly one
        // more.
        const int reads = fx.service.requestsTo("GET", "/v1/tournaments/t1").size();
        state.invite(QStringLiteral("c1"));
        // Both flags are awaited because the success is followed by a reload. Waiting for busy()
        // alone could count the reads too early.
        QTRY_VERIFY(!state.guard()->busy() && !state.guard()->loading());
        QCOMPARE(fx.service.requestsTo("GET", "/v1/tournaments/t1").size(), reads + 1);
        // The key for c1 is still the first one, although an invitation to c2 failed in between:
        // keys are kept per body, not just for the last action.
        QCOMPARE(fx.service.requestsTo("POST", "/v1/tournaments/t1/teams/team-1/invite").last().json().value("idempotency_key").toString(),
                 firstKey);
        // Done: the same action again is a new one.
        state.invite(QStringLiteral("c1"));
        QTRY_VERIFY(!state.guard()->busy() && !state.guard()->loading());
        QVERIFY(fx.service.requestsTo("POST", "/v1/tournaments/t1/teams/team-1/invite").last().json().value("idempotency_key").toString()
                != firstKey);

        // The score: whole numbers and the match's version, the match id one segment.
        fx.service.on("POST", "/v1/tournaments/t1/matches/m1/score", served(QJsonObject{}));
        // The first argument is the index of the match in the loaded list, here m1. The spaces
        // around 4 are trimmed before it is sent.
        state.enterScore(0, QStringLiteral(" 4 "), QStringLiteral("0"));
        QTRY_VERIFY(!state.guard()->busy() && !state.guard()->loading());
        const QJsonObject scored = fx.service.requestsTo("POST", "/v1/tournaments/t1/matches/m1/score").last().json();
        // toInt() returns 0 for a JSON string, so the 4 shows that the score was sent as a number.
        QCOMPARE(scored.value("score_a").toInt(), 4);
        QCOMPARE(scored.value("score_b").toInt(), 0);
        // Version 2 comes from the loaded record of m1, not from the caller.
        QCOMPARE(scored.value("version").toInt(), 2);
        // Refused values, a name of spaces and a bad match send nothing.
        fx.service.clearRequests();
        state.enterScore(0, QStringLiteral("1000"), QStringLiteral("0"));
        state.enterScore(0, QStringLiteral(""), QStringLiteral("0"));
        // The record has two matches, so there is none at index 7.
        state.enterScore(7, QStringLiteral("1"), QStringLiteral("0"));
        state.createTeam(QStringLiteral("   "));
        state.schedule(QStringLiteral("team-1"), QStringLiteral("team-1"), QStringLiteral("2026-12-20T10:00:00Z"));
        // This start equals the end of the tournament, which is already too late.
        state.schedule(QStringLiteral("team-1"), QStringLiteral("team-2"), QStringLiteral("2026-12-28T17:00:00Z"));
        QVERIFY(fx.service.requests().isEmpty());
        fx.service.on("POST", "/v1/tournaments/t1/matches", served(QJsonObject{}));
        // Takes a Kinshasa date and time and returns the UTC text the service expects: 11:30
        // becomes 10:30Z.
        QCOMPARE(state.kinshasaInstant(QDate(2026, 12, 20), 11, 30), QStringLiteral("2026-12-20T10:30:00Z"));
        state.schedule(QStringLiteral("team-1"), QStringLiteral("team-2"), state.kinshasaInstant(QDate(2026, 12, 20), 11, 30));
        QTRY_VERIFY(!state.guard()->busy() && !state.guard()->loading());
        // Compares the raw text before the key, so the order of the fields counts too. The cut
        // falls inside the object, which is why the expected text has no closing brace.
        QCOMPARE(QString::fromUtf8(fx.service.requestsTo("POST", "/v1/tournaments/t1/matches").last().body).section(",\"idempotency_key", 0, 0),
                 QStringLiteral(R"({"team_a_id":"team-1","team_b_id":"team-2","starts_at":"2026-12-20T10:30:00Z")"));

        // A failed reload locks every action.
        fx.service.on("GET", "/v1/tournaments/t1", FakeResponse::dropped());
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(state.locked());
        fx.service.clearRequests();
        // Answering the invitation stands for the actions here: while locked, it sends nothing.
        state.respond(true);
        QVERIFY(fx.service.requests().isEmpty());
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("tournamentId");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("list light") << false << QString() << true;
        QTest::newRow("list dark") << true << QString() << true;
        QTest::newRow("detail light") << false << QStringLiteral("t1") << true;
        QTest::newRow("detail dark") << true << QStringLiteral("t1") << true;
        QTest::newRow("signed out light") << false << QString() << false;
    }

    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(QString, tournamentId);
        QFETCH(bool, signedIn);
        SessionHolderFixture fx;
        // Without a session the fixture only starts, so the page has to show its signed-out part.
        QVERIFY(signedIn ? fx.startUnlocked(me) : fx.start());
        fx.service.on("GET", "/v1/tournaments", served(QJsonObject{{"tournaments", listRows(0, 3)}, {"has_more", true}}));
        // The page reads the real clock: the tournament runs until a month
        // after it, so that it can still be scheduled.
        QJsonObject running = tournament();
        // Only the end is moved. With the fixed date, the checks on scheduling would start to fail
        // once that day had passed.
        running.insert("ends_at", QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate));
        fx.service.on("GET", "/v1/tournaments/t1", served(running));
        // The app, and later the harness, are created after the fixture whose client and session
        // they use, so they are destroyed before it.
        WalletApp app(nullptr, &fx.client);
        // Gives the page the fixture's own session holder, so that the screen and the test look at
        // the same session.
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });

        QmlHarness harness;
        // The mode is set before the page is loaded, so that the page is built in it from the
        // start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Tournaments/TournamentScreen.qml")),
                                        {{QStringLiteral("tournamentId"), tournamentId}});
        // If the page fails to load, the failure message lists the QML warnings that explain it.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TournamentScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        if (!signedIn) {
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tournament-signed-out"))->isVisible());
            // A signed-out page must not ask the service for anything, not even the public-looking
            // list.
            QVERIFY(fx.service.requests().isEmpty());
        } else if (tournamentId.isEmpty()) {
            // The button for more rows follows has_more, not the number of rows: it shows with
            // just three.
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tournament-more"))->isVisible());
        } else {
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tournament-detail"))->isVisible());
            // Scheduling is offered because the user is the owner, the standings hold two teams
            // and the end is still ahead.
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tournament-schedule"))->isVisible());
        }
        // Gives each data row its own file name, such as tournament-detail-dark or
        // tournament-list-signed-out-light, so that no screenshot replaces another.
        const QString name = QStringLiteral("tournament-") + (tournamentId.isEmpty() ? QStringLiteral("list") : QStringLiteral("detail"))
            + (signedIn ? QString() : QStringLiteral("-signed-out")) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        // The rest needs a loaded tournament, so the list and signed-out rows stop here.
        if (tournamentId.isEmpty() || !signedIn)
            return;
        // The dialogs of the actions.
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(page, QStringLiteral("tournament-schedule")), "clicked"));
        // Qt Quick shows the contents of a popup in the window's overlay, outside the page's
        // items. Controls inside the dialogs are therefore looked up from the window, while the
        // dialog objects are still found as children of the page.
        QQuickItem *overlay = harness.window().contentItem();
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("tournament-schedule-dialog"));
        QVERIFY(dialog);
        // opened turns true when the opening transition is over, so the click below meets a dialog
        // that is fully shown.
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Submits with no team chosen, which must leave the message about the teams in the dialog.
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(overlay, QStringLiteral("tournament-schedule-submit")), "clicked"));
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QCOMPARE(QmlHarness::findNamed(overlay, QStringLiteral("tournament-schedule-error"))->property("text").toString(),
                 QStringLiteral("Choisissez deux équipes différentes."));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tournament-schedule") + mode).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        // Waits until the dialog has gone, so that it doesn't appear in the next screenshots.
        QTRY_VERIFY(!dialog->property("visible").toBool());

        // The score dialog refuses 1000 under its field.
        QObject *scores = page->findChild<QObject *>(QStringLiteral("tournament-text-dialog"));
        QVERIFY(scores);
        // Fills the dialog directly instead of going through a match: two labels for the two
        // fields, and the mode in which both are checked as scores.
        scores->setProperty("title", QStringLiteral("Résultat du match"));
        scores->setProperty("labels", QStringList{QStringLiteral("Les Léopards"), QStringLiteral("Les Aigles")});
        scores->setProperty("scores", true);
        QVERIFY(QMetaObject::invokeMethod(scores, "open"));
        QTRY_VERIFY(scores->property("opened").toBool());
        // 100 is a valid score and nothing here fills the second field, so the error is expected
        // under the second one.
        QmlHarness::findNamed(overlay, QStringLiteral("tournament-text-first"))->setProperty("text", QStringLiteral("100"));
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(overlay, QStringLiteral("tournament-text-save")), "clicked"));
        QCOMPARE(QmlHarness::findNamed(overlay, QStringLiteral("tournament-text-second"))->property("errorText").toString(),
                 QStringLiteral("Entrez un score valide."));
        // A refused value leaves the dialog open, so that the user can correct it.
        QVERIFY(scores->property("opened").toBool());
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tournament-score") + mode).isEmpty());
        // Closing without saving must send nothing, so the requests from loading the page are
        // cleared first.
        fx.service.clearRequests();
        QVERIFY(QMetaObject::invokeMethod(scores, "close"));
        QVERIFY(fx.service.requests().isEmpty());

        // The money controls of the organiser who captains a full team, and
        // the review that comes before a money step.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tournament-pay"))->isVisible());
        // The two accepted members meet the minimum of 2, so the payment is not merely shown but
        // can be used.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tournament-pay"))->isEnabled());
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tournament-cancel"))->isVisible());
        // The payout waits for the end, which this record sets 30 days ahead of the real clock.
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("tournament-payout"))->isVisible());
        MoneyReviewState::Request request;
        // The review is asked for under the id and user type of the session that is signed in.
        request.session.actorId = me;
        request.session.userType = fx.auth->userType();
        request.title = QStringLiteral("Confirmer l’inscription de l’équipe");
        request.message = QStringLiteral("Équipe · Les Léopards\nPrestataire · Amani Mukendi\nCompte · 243000000000101\n"
                                         "Total · 5,00 USD\n\nLes frais restent réservés jusqu’à la fin du tournoi.");
        // The task remains open while the dialog waits for an answer, so it is kept in a variable
        // and its result is read after the cancel.
        QCoro::Task<bool> asking = state->review()->ask(std::move(request));
        QObject *review = page->findChild<QObject *>(QStringLiteral("tournament-accept-dialog"));
        QVERIFY(review);
        QTRY_VERIFY(review->property("opened").toBool());
        QVERIFY(QmlHarness::findNamed(overlay, QStringLiteral("tournament-accept-continue"))->isEnabled());
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tournament-accept") + mode).isEmpty());
        // Cancelling settles the pending question: the task then ends with false, which must stop
        // the money step, and the dialog closes.
        state->review()->cancel();
        QVERIFY(!runTask(std::move(asking)));
        QTRY_VERIFY(!review->property("visible").toBool());
    }
};

// Creates the application object and runs the private slots in turn. The moc file is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestTournamentScreen)
#include "tst_tournament_screen.moc"
