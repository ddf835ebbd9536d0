// What the vote pages make of a vote map: the list's card texts, the
// candidature the sheet sends, the results page's rail and mobilisation.

#include "personal/votes/vote_detail_screen_state.h"
#include "personal/votes/vote_results_screen_state.h"
#include "personal/votes/votes_screen_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Values keep their JSON type: 0.5 arrives as a number and "0.5" as text, the difference the
// progress rows rest on.
QVariantMap mapOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

} // namespace

// The functions under test are static and take plain maps, so no screen state object is created.
class VoteScreenStatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row checks one key of the finished card, which is why the same vote can appear twice.
    void cards_data()
    {
        QTest::addColumn<QByteArray>("vote");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("paid pricing") << QByteArray(R"({"pricing_mode": "paid", "currency": "USD", "points_per_usd": 10})")
                                      << "pricing" << QVariant("Payant: 1 USD = 10 pts");
        // Without a pricing_mode the vote is presented as free.
        QTest::newRow("free pricing") << QByteArray(R"({"free_points_per_vote": 2.5})") << "pricing"
                                      << QVariant("Gratuit: 2.5 pt par vote");
        QTest::newRow("progress over 1") << QByteArray(R"({"points_progress": 1.7})") << "objective" << QVariant("100%");
        QTest::newRow("progress rounded") << QByteArray(R"({"points_progress": 0.456})") << "objective" << QVariant("46%");
        // Progress given as text is ignored, so the objective reads "Libre" and no bar is shown.
        // total_points is more lenient: its text "1,5" is read as 1.5.
        QTest::newRow("progress as text") << QByteArray(R"({"points_progress": "0.5"})") << "objective" << QVariant("Libre");
        QTest::newRow("no bar for text") << QByteArray(R"({"points_progress": "0.5"})") << "hasProgress" << QVariant(false);
        // A status with no label of its own is shown raw, unlike "closed", which becomes "Ferme".
        QTest::newRow("draft pill") << QByteArray(R"({"status": "draft"})") << "statusLabel" << QVariant("draft");
        QTest::newRow("draft role") << QByteArray(R"({"status": "draft"})") << "statusRole" << QVariant("primary");
        QTest::newRow("computed first") << QByteArray(R"({"status": "open", "computed_status": "closed"})") << "statusLabel"
                                        << QVariant("Ferme");
        QTest::newRow("no status") << QByteArray(R"({})") << "statusLabel" << QVariant("-");
        QTest::newRow("no title") << QByteArray(R"({})") << "title" << QVariant("Vote");
        QTest::newRow("points text comma") << QByteArray(R"({"total_points": "1,5"})") << "points" << QVariant("1.5");
        QTest::newRow("final") << QByteArray(R"({"competition_stage": "national_final"})") << "isFinal" << QVariant(true);
    }

    void cards()
    {
        QFETCH(QByteArray, vote);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const QVariantMap card = VotesScreenState::card(mapOf(vote.constData()));
        // Both sides are compared as text, so a bool matches as "true" or "false". A missing key
        // gives an empty text and fails, since no row expects one.
        QCOMPARE(card.value(key).toString(), expected.toString());
    }

    void candidatureFields()
    {
        // Values are trimmed, and a handle left blank is dropped. The one that remains is written
        // twice, at the top level and inside social_links.
        const QVariantMap onlyTiktok = VoteDetailScreenState::candidatureFields(
            QStringLiteral("v1"), {{"tiktok_handle", "  @amani "}, {"instagram", "   "}, {"city", " Goma "}});
        QCOMPARE(onlyTiktok.value("tiktok_handle").toString(), QStringLiteral("@amani"));
        QCOMPARE(onlyTiktok.value("social_links").toMap(), (QVariantMap{{"tiktok_handle", "@amani"}}));
        QCOMPARE(onlyTiktok.value("city").toString(), QStringLiteral("Goma"));
        QCOMPARE(onlyTiktok.value("bio").toString(), QString());
        // bio was not given but is still sent as an empty text, next to the city.
        QCOMPARE(onlyTiktok.value("extra_info").toMap(), (QVariantMap{{"city", "Goma"}, {"bio", ""}}));
        // With no handle at all, social_links is left out rather than sent empty, while city and
        // bio stay.
        const QVariantMap none = VoteDetailScreenState::candidatureFields(QString(), {});
        QVERIFY(!none.contains("tiktok_handle"));
        QVERIFY(!none.contains("social_links"));
        QCOMPARE(none.value("vote_id").toString(), QString());
        QVERIFY(none.contains("city") && none.contains("bio"));
    }

    // The largest whole unit is kept and the rest cut: 5400 s is "1 h" and 259205 s is "3 j". One
    // minute is the floor, for negative durations as well.
    void durations()
    {
        QCOMPARE(VoteResultsScreenState::durationLabel(90 * 60), QStringLiteral("1 h"));
        QCOMPARE(VoteResultsScreenState::durationLabel(30), QStringLiteral("1 min"));
        QCOMPARE(VoteResultsScreenState::durationLabel(3 * 86400 + 5), QStringLiteral("3 j"));
        QCOMPARE(VoteResultsScreenState::durationLabel(-20), QStringLiteral("1 min"));
    }
};

QTEST_GUILESS_MAIN(VoteScreenStatesTest)
#include "tst_vote_screen_states.moc"
