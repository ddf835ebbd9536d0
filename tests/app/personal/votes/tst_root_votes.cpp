// The rules of the votes administration: how the list and the detail read
// a vote, the wall-clock date texts, the control and creation bodies, the
// checks of the creation form and of the round, the dates dialog and the
// eligible rounds of a final; then the console against the fake service on
// both routes, the creation form and the finalists import.

#include "app/personal/payments/payments_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/votes/root_vote_finalists_state.h"
#include "personal/votes/root_vote_rules.h"
#include "personal/votes/root_votes_screen_state.h"
#include "personal/votes/vote_prize_fields_state.h"
#include "personal/votes/vote_provider.h"
#include "personal/votes/vote_round_fields_state.h"
#include "personal/votes/vote_schedule_state.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace R = RootVoteRules;

namespace {

// Turns a JSON literal into the QVariantMap shape the rules work on. Text that does not parse, or
// whose root is not an object, gives an empty map and no error, so a typo in a literal shows up as
// a vote without fields rather than as a parse failure.
QVariantMap map(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

// Collects button texts in their given order, so the comparisons below check the order as well.
// With onlyEnabled a button is dropped when its "disabled" entry is true; a button without that
// entry converts to false and counts as enabled.
QStringList labels(const QVariantList &buttons, bool onlyEnabled)
{
    QStringList out;
    for (const QVariant &b : buttons) {
        if (!onlyEnabled || !b.toMap().value("disabled").toBool())
            out << b.toMap().value("label").toString();
    }
    return out;
}

// Builds a vote as the service would list it. A null key, country or province leaves that field
// out entirely instead of sending it empty, which is how the tests get a round without a province.
// The title is the id in capitals ("kin" gives "KIN"), and the scope level is "province" for the
// provincial stage and "country" for every other one.
QJsonObject roundVote(const char *id, const char *status, const char *stage, const char *key, const char *country,
                      const char *province)
{
    QJsonObject scope{{"level", QString::fromLatin1(stage) == u"provincial" ? "province" : "country"}};
    if (country)
        scope.insert("country_code", country);
    if (province)
        scope.insert("province", province);
    QJsonObject vote{{"vote_id", id}, {"title", QString::fromLatin1(id).toUpper()}, {"status", status},
                     {"competition_stage", stage}, {"geographic_scope", scope}};
    if (key)
        vote.insert("competition_key", key);
    return vote;
}

// Puts a signed-in root in front of the fake service for the tests that go through the screen. The
// auth and intents objects stay owned by f, which hands out raw pointers, while the vote provider
// is created inside its own slot function on top of the same client, so its requests can be
// counted in f.service().
struct ConsoleFixture {
    ConsoleFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        // The votes pointer is filled when this function runs; until then it stays null.
        app->provide(HolderSlot::votes, [this](WalletApp &) -> QObject * {
            votes = new VoteProvider(f.intents.get(), f.session.client);
            return votes;
        });
        // The role is root in every test built on this fixture. When adminRoute finds no root
        // tools, the cause is therefore the route of the page and not the rights of the user.
        f.session.signInAs(QStringLiteral("root-1"), QStringLiteral("root"));
    }
    // Declared before app on purpose of lifetime: members are destroyed in reverse order, so the
    // app goes away while the client it received by address still exists. Swapping the two would
    // leave the app with a dangling pointer during teardown.
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
    VoteProvider *votes = nullptr;
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the slot of the same name then runs once per row. The table tests call the
// rules directly with small votes, while the later ones drive the form states and the whole
// screen.
class TestRootVotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard writable locations to separate test folders, so a run does not
    // read or overwrite the settings and caches of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The rows fix the number style: whole values below a thousand have no decimals, other values
    // get two, and from 1000 and 1000000 the text has one decimal with "k" or "M".
    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("half") << 999.5 << "999.50";
        QTest::newRow("quarter") << 0.25 << "0.25";
        QTest::newRow("thousand") << 1000.0 << "1.0k";
        QTest::newRow("thousand and a half") << 1500.0 << "1.5k";
        // The unit is chosen before rounding: 999999 is still below a million, so it is divided by
        // 1000 to 999.999, and one decimal rounds that to 1000.0k instead of 1.0M.
        QTest::newRow("just under a million") << 999999.0 << "1000.0k";
        QTest::newRow("million") << 1000000.0 << "1.0M";
        QTest::newRow("millions") << 2500000.0 << "2.5M";
        // The thresholds look at the signed value, so -1500 is below 1000 and stays a plain whole
        // number without a suffix.
        QTest::newRow("negative") << -1500.0 << "-1500";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        // QTEST compares with the named column of the current row, so the column name here has to
        // match the one added in the data slot.
        QTEST(R::formatNumber(value), "text");
    }

    // Dates are shown with the figures of UTC, whatever the zone of the machine. A value with an
    // offset is converted first, one without a zone keeps its figures, text that is no date is
    // shown unchanged, and an absent or blank value gets the fallback text.
    void formatDate_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("utc") << QVariant("2026-05-01T08:30:00Z") << "01/05/2026 08:30";
        // 09:30 at one hour ahead of UTC is 08:30 UTC, the same text as the row above.
        QTest::newRow("offset shown in utc") << QVariant("2026-05-01T09:30:00+01:00") << "01/05/2026 08:30";
        QTest::newRow("blank separator, as written") << QVariant("2026-05-01 08:30") << "01/05/2026 08:30";
        QTest::newRow("no date") << QVariant("demain") << "demain";
        QTest::newRow("absent") << QVariant() << "non defini";
        QTest::newRow("blank") << QVariant("  ") << "non defini";
    }
    void formatDate()
    {
        QFETCH(QVariant, value);
        QTEST(R::formatDate(value), "text");
    }

    // Each row gives a vote and what its tile in the list must show. Most votes are nearly empty,
    // so the rows also pin the fallbacks: a missing pricing mode reads as "Payant", a missing
    // computed status as "Statut", and missing counts as zero.
    void tiles_data()
    {
        QTest::addColumn<QByteArray>("vote");
        QTest::addColumn<bool>("rootTools");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("progressRole");
        QTest::addColumn<QString>("pointsLine");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusRole");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<bool>("finance");
        // The points arrive as text with a decimal comma. "1,5" has to be read as 1.5 and, not
        // being whole, is written with two decimals as "1.50 pts".
        QTest::newRow("no limit")
            << QByteArray(R"({"vote_id":"v1","computed_status":"open","total_points":"1,5"})") << true << 0.0 << "primary"
            << "Sans limite de points" << "Ouvert" << "success"
            << QStringList{"0/illimité candidats", "1.50 pts", "0 votes", "Payant"} << true;
        // A limit of zero means no limit on the tile, in the points line as well as in the
        // candidates chip beside it, yet a progress sent by the service is still used. 0.95 is the
        // first value drawn as success; the next row stays just under it with 0.949.
        QTest::newRow("limit of zero, progress given")
            << QByteArray(R"({"vote_id":"v1","max_total_points":0,"points_progress":0.95,"pricing_mode":"free"})") << true << 0.95
            << "success" << "Sans limite de points" << "Statut" << "accent"
            << QStringList{"0/illimité candidats", "0 pts", "0 votes", "Gratuit"} << true;
        // A computed status without a label of its own is shown as it was sent, with the accent
        // role.
        QTest::newRow("just under the line")
            << QByteArray(R"({"vote_id":"v1","points_progress":0.949,"computed_status":"archived"})") << true << 0.949
            << "primary" << "Sans limite de points" << "archived" << "accent"
            << QStringList{"0/illimité candidats", "0 pts", "0 votes", "Payant"} << true;
        // The progress is capped: 1.4 becomes 1.0 so the bar cannot run past its end, while the
        // points line keeps the real figures, 2500 of 2000 as "2.5k / 2.0k points".
        QTest::newRow("above one, limited")
            << QByteArray(R"({"vote_id":"v1","points_progress":1.4,"max_total_points":2000,"total_points":2500,)"
                          R"("approved_candidates":3,"max_candidates":10,"ballot_count":7})")
            << true << 1.0 << "success" << "2.5k / 2.0k points" << "Statut" << "accent"
            << QStringList{"3/10 candidats", "2.5k pts", "7 votes", "Payant"} << true;
        // Without a progress from the service it is worked out from the points and the limit: 100
        // / 400 = 0.25.
        QTest::newRow("ratio from the limit")
            << QByteArray(R"({"vote_id":"v1","max_total_points":400,"total_points":100,"computed_status":"cancelled"})") << true
            << 0.25 << "primary" << "100 / 400 points" << "Annule" << "danger"
            << QStringList{"0/illimité candidats", "100 pts", "0 votes", "Payant"} << true;
        // A round of a competition puts two chips ahead of the usual four: its stage, then its
        // place with the province first and the country code CD turned into a name.
        QTest::newRow("provincial round with its place")
            << QByteArray(R"({"vote_id":"v1","competition_stage":"provincial","computed_status":"closed",)"
                          R"("geographic_scope":{"level":"province","country_code":"CD","province":"Kinshasa"}})")
            << true << 0.0 << "primary" << "Sans limite de points" << "Cloture" << "textSecondary"
            << QStringList{"Scrutin provincial", "Kinshasa · RD Congo", "0/illimité candidats", "0 pts", "0 votes", "Payant"}
            << true;
        // The accounting needs a vote id that is text. The number 12 switches it off although the
        // root tools are on; the next row gets the same result from a proper id without the root
        // tools.
        QTest::newRow("numeric id: no accounting") << QByteArray(R"({"vote_id":12})") << true << 0.0 << "primary"
                                                   << "Sans limite de points" << "Statut" << "accent"
                                                   << QStringList{"0/illimité candidats", "0 pts", "0 votes", "Payant"} << false;
        QTest::newRow("no root tools") << QByteArray(R"({"vote_id":"v1"})") << false << 0.0 << "primary"
                                       << "Sans limite de points" << "Statut" << "accent"
                                       << QStringList{"0/illimité candidats", "0 pts", "0 votes", "Payant"} << false;
    }
    void tiles()
    {
        QFETCH(QByteArray, vote);
        QFETCH(bool, rootTools);
        QFETCH(double, progress);
        // The second argument stands for the root tools of the page, which the tile needs besides
        // a usable id before it offers the accounting.
        const QVariantMap tile = R::tileOf(map(vote.constData()), rootTools);
        QCOMPARE(tile.value("progress").toDouble(), progress);
        QTEST(tile.value("progressRole").toString(), "progressRole");
        QTEST(tile.value("pointsLine").toString(), "pointsLine");
        QTEST(tile.value("statusLabel").toString(), "status");
        QTEST(tile.value("statusRole").toString(), "statusRole");
        // The chip texts are gathered into one list so that a missing, additional or reordered
        // chip fails the row.
        QStringList chips;
        for (const QVariant &chip : tile.value("chips").toList())
            chips << chip.toMap().value("text").toString();
        QTEST(chips, "chips");
        QTEST(tile.value("finance").toBool(), "finance");
    }

    // The typed forms of one time give that time; what is no date is refused.
    void parseDateInput_data()
    {
        // An empty "sent" column means the text must be refused; any other value is the exact text
        // that goes to the service after parsing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::newRow("slashes") << "2026/03/01 18:00" << "2026-03-01 18:00:00";
        QTest::newRow("T") << "2026-03-01T18:00" << "2026-03-01 18:00:00";
        QTest::newRow("blank") << " 2026-03-01 18:00 " << "2026-03-01 18:00:00";
        QTest::newRow("seconds") << "2026-03-01 18:00:30" << "2026-03-01 18:00:30";
        QTest::newRow("utc carried as utc figures") << "2026-03-01T18:00:00Z" << "2026-03-01 18:00:00";
        // The offset is applied and then dropped: 18:00 at two hours ahead of UTC is sent as
        // 16:00:00. The wall-clock rows above keep their figures because they name no zone.
        QTest::newRow("offset carried as utc figures") << "2026-03-01T18:00:00+02:00" << "2026-03-01 16:00:00";
        QTest::newRow("word") << "demain" << "";
        QTest::newRow("empty") << "   " << "";
        // The text has the right shape but February has no 30th day. It is refused, not rolled
        // over into March.
        QTest::newRow("no such day") << "2026-02-30 10:00" << "";
    }
    void parseDateInput()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        const std::optional<QDateTime> read = R::parseDateInput(text);
        // Checks first that the text was accepted or refused as expected. A failed QCOMPARE leaves
        // the function, so the optional is read below only after its state is known to be right.
        QCOMPARE(read.has_value(), !sent.isEmpty());
        if (read)
            QCOMPARE(R::apiDate(*read), sent);
    }

    // One table serves four checks: the first column names the check, and an empty error column
    // means the text is accepted. The messages are compared letter by letter, including the curly
    // apostrophe and the quotes, so a change of wording in the rules must be repeated here.
    void checks_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString points = QStringLiteral("Saisissez un nombre positif avec jusqu’à 4 décimales.");
        const QString key = QStringLiteral("Utilisez 1 à 64 lettres minuscules, chiffres, tirets ou « _ ».");
        const QString country = QStringLiteral("Saisissez un code pays de deux lettres.");
        // A blank minimum is accepted, since the field may be left out; a blank place further down
        // is an error.
        QTest::newRow("points empty") << "points" << "  " << "";
        QTest::newRow("points comma") << "points" << "0,25" << "";
        // The three spellings of zero have an acceptable shape but no positive value, so the check
        // cannot stop at the pattern of digits.
        QTest::newRow("points zero") << "points" << "0" << points;
        QTest::newRow("points zeros") << "points" << "00" << points;
        QTest::newRow("points zero decimals") << "points" << "0.0000" << points;
        QTest::newRow("points five decimals") << "points" << "1.23456" << points;
        // Together with the next row this fixes the largest whole part: fourteen digits pass and
        // fifteen do not.
        QTest::newRow("points fifteen digits") << "points" << "123456789012345" << points;
        QTest::newRow("points fourteen digits") << "points" << "12345678901234" << "";
        QTest::newRow("points negative") << "points" << "-2" << points;
        QTest::newRow("key sample") << "key" << "tiktok-rdc-2026" << "";
        QTest::newRow("key 64") << "key" << QString(64, u'a') << "";
        QTest::newRow("key 65") << "key" << QString(65, u'a') << key;
        QTest::newRow("key capital") << "key" << "Abc" << key;
        // Dashes and underscores are allowed inside a key, as in "tiktok-rdc-2026", but not as its
        // first character.
        QTest::newRow("key dash first") << "key" << "-x" << key;
        QTest::newRow("key underscore first") << "key" << "_x" << key;
        // Small letters pass the check because the round turns the code into capitals when it
        // builds its payload, as roundFields shows with "cd" and "CD".
        QTest::newRow("country small") << "country" << "cd" << "";
        QTest::newRow("country digit") << "country" << "C1" << country;
        QTest::newRow("country three") << "country" << "CDA" << country;
        QTest::newRow("place 80") << "place" << QString(80, u'é') << "";
        QTest::newRow("place 81") << "place" << QString(81, u'a') << "80 caractères maximum.";
        // The limit of 80 counts code points. This character takes two UTF-16 units, so the string
        // has a QString size of 160 and would be refused by a check on size().
        QTest::newRow("place 80 code points beyond the plane") << "place" << QString::fromUcs4(std::u32string(80, U'\U0001F3B5').c_str()) << "";
        QTest::newRow("place blanks") << "place" << "   " << "Ce lieu est requis.";
    }
    void checks()
    {
        QFETCH(QString, check);
        QFETCH(QString, text);
        // The checks return no value for accepted text and a message otherwise. The comparison
        // below turns "no value" into an empty string to match the table.
        std::optional<QString> error;
        if (check == u"points")
            error = R::validateMinPoints(text);
        else if (check == u"key")
            error = R::validateCompetitionKey(text);
        else if (check == u"country")
            error = R::validateCountryCode(text);
        else
            error = R::validatePlace(text);
        QTEST(error.value_or(QString()), "error");
    }

    // A control save carries the vote's settings, its status (or
    // "submissions") and only the dates it knows.
    void controlPayloads()
    {
        // A vote with little more than an id shows the defaults of a control save: status
        // "submissions", a minimum amount of 1 and paid pricing. The rate typed as "12,5" is sent
        // as the number 12.5.
        const QVariantMap bare = map(R"({"vote_id":"v1","points_per_usd":"12,5"})");
        QVariantMap payload = R::controlPayload(bare, {});
        QCOMPARE(payload.value("status").toString(), QStringLiteral("submissions"));
        QVERIFY(!payload.contains("starts_at") && !payload.contains("ends_at") && !payload.contains("submissions_open_until"));
        QCOMPARE(payload.value("points_per_usd").toDouble(), 12.5);
        QCOMPARE(payload.value("min_paid_amount").toDouble(), 1.0);
        QCOMPARE(payload.value("pricing_mode").toString(), QStringLiteral("paid"));
        // An unknown limit is sent as an explicit null, unlike the unknown dates above, which are
        // left out. Both halves of the check are needed, because value() on a missing key also
        // gives a null variant.
        QVERIFY(payload.contains("max_total_points") && payload.value("max_total_points").isNull());

        // A fixed time makes every date derived below an exact text, independent of the day the
        // test runs.
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
        const QVariantMap open = map(R"({"vote_id":"v1","status":"open","ends_at":"2026-03-10 18:00:00","starts_at":"2026-03-02 08:00:00"})");
        // The change is computed from the vote and then laid over its settings. The vote is open
        // and ends on 10 March, still ahead of now, so reopening the candidatures keeps the status
        // and moves their deadline to the end of the vote.
        payload = R::controlPayload(open, R::openSubmissionsChange(open, now));
        QCOMPARE(payload.value("status").toString(), QStringLiteral("open"));
        QCOMPARE(payload.value("submissions_open_until").toString(), QStringLiteral("2026-03-10 18:00:00"));
        QCOMPARE(payload.value("starts_at").toString(), QStringLiteral("2026-03-02 08:00:00"));

        // For these statuses, with an end already past, reopening falls back to "submissions" and
        // counts the deadline from now: 1 March 12:00 plus 30 days is 31 March 12:00.
        for (const char *status : {"draft", "closed", "cancelled"}) {
            QVariantMap past = map(R"({"vote_id":"v1","ends_at":"2026-02-01 18:00:00"})");
            past.insert("status", QString::fromLatin1(status));
            payload = R::controlPayload(past, R::openSubmissionsChange(past, now));
            QCOMPARE(payload.value("status").toString(), QStringLiteral("submissions"));
            QCOMPARE(payload.value("submissions_open_until").toString(), QStringLiteral("2026-03-31 12:00:00"));
        }

        // Closing puts the deadline one minute before now, 11:59 for 12:00, so it has already
        // passed when it is sent. The vote itself stays open.
        payload = R::controlPayload(open, R::closeSubmissionsChange(open, now));
        QCOMPARE(payload.value("submissions_open_until").toString(), QStringLiteral("2026-03-01 11:59:00"));
        QCOMPARE(payload.value("status").toString(), QStringLiteral("open"));

        // The old end has passed and no start is known, so opening vote and candidatures together
        // starts now and runs three days, from 1 March 12:00 to 4 March 12:00, with the deadline
        // on the same moment as the end.
        const QVariantMap ended = map(R"({"vote_id":"v1","status":"draft","ends_at":"2026-02-01 18:00:00"})");
        payload = R::controlPayload(ended, R::openVoteWithSubmissionsChange(ended, now));
        QCOMPARE(payload.value("status").toString(), QStringLiteral("open"));
        QCOMPARE(payload.value("starts_at").toString(), QStringLiteral("2026-03-01 12:00:00"));
        QCOMPARE(payload.value("ends_at").toString(), QStringLiteral("2026-03-04 12:00:00"));
        QCOMPARE(payload.value("submissions_open_until"), payload.value("ends_at"));
    }

    // The command panel of a national final, by its finalists; the
    // candidature window; a locked qualification.
    void detailCommands_data()
    {
        // The two lists hold the labels of the enabled buttons in order; a disabled button does
        // not appear in them. The status the vote already has is usually the one left out, as with
        // "Ouvrir" for an open vote.
        QTest::addColumn<QByteArray>("vote");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("calendar");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("canImport");
        QTest::newRow("final without finalists")
            << QByteArray(R"({"vote_id":"f","status":"draft","competition_stage":"national_final"})")
            << QStringList{"Annuler"} << QStringList{"Dates vote"}
            << "Un Root doit importer au moins deux gagnants provinciaux avant de publier la finale." << true;
        // The count arrives as text and is read as a number. One finalist is still too few to open
        // the final, but it is enough to stop offering the import.
        QTest::newRow("final with one")
            << QByteArray(R"({"vote_id":"f","status":"draft","competition_stage":"national_final","finalist_count":"1"})")
            << QStringList{"Annuler"} << QStringList{"Dates vote"} << "1 finalistes qualifiés." << false;
        // From two finalists on, a final can be counted, opened and closed. It still gets no
        // candidature commands, since its candidates come from the provincial rounds.
        QTest::newRow("final with two")
            << QByteArray(R"({"vote_id":"f","status":"draft","competition_stage":"national_final","finalist_count":2})")
            << QStringList{"Compte", "Ouvrir", "Cloturer", "Annuler"} << QStringList{"Dates vote"} << "2 finalistes qualifiés."
            << false;
        // The flag is a number here: 0 closes the window and the 2 of the next row opens it. With
        // the status "submissions" the "Candidatures" command is enabled only while the window is
        // closed, because with an open window it would change nothing.
        QTest::newRow("window closed by its flag")
            << QByteArray(R"({"vote_id":"v","status":"submissions","candidate_submissions_open":0})")
            << QStringList{"Brouillon", "Candidatures", "Compte", "Ouvrir", "Cloturer", "Annuler"}
            << QStringList{"Dates vote", "Vote + candidatures", "Ouvrir candidatures", "Reinitialiser"} << "" << false;
        QTest::newRow("window open by its flag")
            << QByteArray(R"({"vote_id":"v","status":"submissions","candidate_submissions_open":2})")
            << QStringList{"Brouillon", "Compte", "Ouvrir", "Cloturer", "Annuler"}
            << QStringList{"Dates vote", "Vote + candidatures", "Fermer candidatures", "Reinitialiser"} << "" << false;
        // Without a flag the deadline decides. It lies in 2020, so the window is closed even
        // though the computed status is open.
        QTest::newRow("deadline passed")
            << QByteArray(R"({"vote_id":"v","status":"submissions","computed_status":"open","submissions_open_until":"2020-01-01 00:00"})")
            << QStringList{"Brouillon", "Candidatures", "Compte", "Ouvrir", "Cloturer", "Annuler"}
            << QStringList{"Dates vote", "Vote + candidatures", "Ouvrir candidatures", "Reinitialiser"} << "" << false;
        QTest::newRow("unreadable deadline counts as none")
            << QByteArray(R"({"vote_id":"v","status":"open","submissions_open_until":"bientôt"})")
            << QStringList{"Brouillon", "Candidatures", "Compte", "Cloturer", "Annuler"}
            << QStringList{"Dates vote", "Vote + candidatures", "Fermer candidatures", "Reinitialiser"} << "" << false;
        // The computed status closes the candidature window, while the status buttons follow the
        // stored one: "Ouvrir" is left out because the vote is stored as open, and "Cloturer"
        // remains available.
        QTest::newRow("computed closed")
            << QByteArray(R"({"vote_id":"v","status":"open","computed_status":"closed"})")
            << QStringList{"Brouillon", "Candidatures", "Compte", "Cloturer", "Annuler"}
            << QStringList{"Dates vote", "Vote + candidatures", "Ouvrir candidatures", "Reinitialiser"} << "" << false;
    }
    void detailCommands()
    {
        QFETCH(QByteArray, vote);
        // The current time is good enough here, as the one readable deadline in the table is years
        // in the past. The last two arguments are the busy state and the root tools.
        const QVariantMap detail = R::detailOf(map(vote.constData()), QDateTime::currentDateTime(), false, true);
        QTEST(labels(detail.value("statusButtons").toList(), true), "enabled");
        QTEST(labels(detail.value("calendarButtons").toList(), true), "calendar");
        QTEST(detail.value("finalistsLine").toString(), "line");
        QTEST(detail.value("canImport").toBool(), "canImport");
        // Busy: every command is disabled.
        const QVariantMap busy = R::detailOf(map(vote.constData()), QDateTime::currentDateTime(), true, true);
        QVERIFY(labels(busy.value("statusButtons").toList(), true).isEmpty());
        QVERIFY(labels(busy.value("calendarButtons").toList(), true).isEmpty());
        QVERIFY(!busy.value("canEditRound").toBool() && !busy.value("canEditPrizes").toBool());
    }

    void detailCandidates()
    {
        // The candidates cover each status and some poor records: points as text and as a number,
        // a missing name, a handle made of a blank, and an entry that is not an object and has to
        // be skipped.
        const QVariantMap vote = map(R"({"vote_id":"v","status":"open","max_total_points":0,"candidates":[
            {"candidate_id":"a","vote_id":"v","display_name":"A","status":"approved","total_points":"50"},
            {"candidate_id":"b","vote_id":"v","display_name":"B","status":"approved","total_points":200},
            {"candidate_id":"p","vote_id":"v","status":"pending","tiktok_handle":" ","user":{"email":"p@demo.cd"}},
            {"candidate_id":"r","vote_id":"v","display_name":"R","status":"rejected","city":"Goma","tiktok_handle":"@r"},
            {"candidate_id":"x","vote_id":"v","display_name":"X","status":"withdrawn"},
            "not a map"]})");
        const QVariantMap detail = R::detailOf(vote, QDateTime::currentDateTime(), false, false);
        // The ranking takes the approved candidates, highest points first, and measures each
        // against the leader: B has 200 and gets 1.0, A has 50 and gets 50 / 200 = 0.25. Points
        // sent as text must be compared as numbers for this order to hold.
        const QVariantList ranking = detail.value("ranking").toList();
        QCOMPARE(ranking.size(), 2);
        QCOMPARE(ranking.at(0).toMap().value("name").toString(), QStringLiteral("B"));
        QCOMPARE(ranking.at(0).toMap().value("value").toDouble(), 1.0);
        QCOMPARE(ranking.at(1).toMap().value("value").toDouble(), 0.25);
        QCOMPARE(ranking.at(1).toMap().value("rank").toInt(), 2);
        const QVariantMap pending = detail.value("pending").toList().at(0).toMap();
        // Without a display name the general word is used. The blank handle does not count as a
        // contact, so the e-mail address of the user takes its place; the rejected candidate below
        // has both handle and city, which are joined.
        QCOMPARE(pending.value("name").toString(), QStringLiteral("Candidat"));
        QCOMPARE(pending.value("contact").toString(), QStringLiteral("p@demo.cd"));
        QCOMPARE(detail.value("rejected").toList().at(0).toMap().value("contact").toString(), QStringLiteral("@r - Goma"));
        // The second figure is the limit of points. A limit sent as 0 is shown as "0" here, and
        // the "Illimite" text below is for a vote without the field; the tile in the list treats
        // both as no limit.
        QCOMPARE(detail.value("stats").toList().at(1).toMap().value("value").toString(), QStringLiteral("0"));
        QVERIFY(!detail.value("finance").toBool());
        const QVariantMap noLimit = R::detailOf(map(R"({"vote_id":"v"})"), QDateTime::currentDateTime(), false, true);
        QCOMPARE(noLimit.value("stats").toList().at(1).toMap().value("value").toString(), QStringLiteral("Illimite"));
        QVERIFY(noLimit.value("ranking").toList().isEmpty());
        // A locked qualification switches the moderation of candidates off even with the root
        // tools on.
        const QVariantMap locked = R::detailOf(map(R"({"vote_id":"v","qualification_locked":true})"), QDateTime::currentDateTime(), false, true);
        QVERIFY(locked.value("locked").toBool());
        QVERIFY(!locked.value("moderation").toBool());
    }

    // The dates dialog: its starting texts and statuses, the tick, and the
    // refusals that keep it open.
    void schedule()
    {
        VoteScheduleState dialog;
        const QDateTime now(QDate(2026, 3, 1), QTime(18, 0));
        // This vote has no dates and a status the dialog does not offer. The start and the
        // deadline begin at now, the end three days later, and the status falls back to
        // "submissions". The tick is off because the deadline differs from the end.
        dialog.init(map(R"({"vote_id":"v","status":"archived"})"), now);
        QCOMPARE(dialog.startText(), QStringLiteral("2026-03-01 18:00:00"));
        QCOMPARE(dialog.endText(), QStringLiteral("2026-03-04 18:00:00"));
        QCOMPARE(dialog.deadlineText(), QStringLiteral("2026-03-01 18:00:00"));
        QCOMPARE(dialog.status(), QStringLiteral("submissions"));
        QVERIFY(!dialog.keepOpen());
        QCOMPARE(dialog.statuses().size(), 6);

        // An end equal to the start is refused: the end must be strictly later.
        dialog.setEndText(dialog.startText());
        QVERIFY(!dialog.apply());
        QCOMPARE(dialog.error(), QStringLiteral("La fin du vote doit etre apres le debut."));
        dialog.setEndText(QStringLiteral("demain"));
        QVERIFY(!dialog.apply());
        QCOMPARE(dialog.error(), QStringLiteral("Utiliser le format YYYY-MM-DD HH:mm pour toutes les dates."));
        // Slashes and the "T" form are accepted in the fields, and the dates are sent in the one
        // form of apiDate. The default deadline of 1 March now lies before the new start of 2
        // March, and that does not stop apply.
        dialog.setStartText(QStringLiteral("2026/03/02 08:00"));
        dialog.setEndText(QStringLiteral("2026-03-05T08:00"));
        QVERIFY(dialog.apply());
        QCOMPARE(R::apiDate(dialog.start()), QStringLiteral("2026-03-02 08:00:00"));

        // Deadline at the end: ticked, and the end wins over an edited deadline.
        dialog.init(map(R"({"vote_id":"v","status":"open","starts_at":"2026-03-01 08:00:00","ends_at":"2026-03-03 08:00:00",
                            "submissions_open_until":"2026-03-03 08:00:00"})"), now);
        QVERIFY(dialog.keepOpen());
        QCOMPARE(dialog.status(), QStringLiteral("open"));
        // The typed deadline of 2 March 10:00 is readable and before the end, so only the tick
        // explains why 3 March 08:00 is the result.
        dialog.setDeadlineText(QStringLiteral("2026-03-02 10:00"));
        QVERIFY(dialog.apply());
        QCOMPARE(R::apiDate(dialog.deadline()), QStringLiteral("2026-03-03 08:00:00"));

        // A final with fewer than two finalists: draft and cancelled only.
        dialog.init(map(R"({"vote_id":"f","status":"open","competition_stage":"national_final","finalist_count":1})"), now);
        QStringList keys;
        for (const QVariant &s : dialog.statuses())
            keys << s.toMap().value("key").toString();
        QCOMPARE(keys, (QStringList{"draft", "cancelled"}));
        // The vote is stored as open, which is not among the two statuses offered here, so the
        // choice starts at draft.
        QCOMPARE(dialog.status(), QStringLiteral("draft"));
        QVERIFY(!dialog.keepOpen());
    }

    // The round's payload by stage and level; hidden fields are neither
    // checked nor sent.
    void roundFields()
    {
        VoteRoundFieldsState round;
        // An empty vote gives a standalone round that is valid as it stands. Its key is sent as an
        // explicit null, and its scope holds the level alone, with no country or place.
        round.initFromVote({});
        QVERIFY(round.validate());
        QVariantMap payload = round.payload();
        QCOMPARE(payload.value("competition_stage").toString(), QStringLiteral("standalone"));
        QVERIFY(payload.contains("competition_key") && payload.value("competition_key").isNull());
        QCOMPARE(payload.value("geographic_scope").toMap().keys(), QStringList{"level"});

        // A provincial round needs a key, a country and a province. The city typed here belongs to
        // another level, so it causes no error and is missing from the scope checked below.
        round.setStage(int(VoteStage::provincial));
        round.setCompetitionKey(QStringLiteral("Abc"));
        round.setCountry(QStringLiteral("cd"));
        round.setProvince(QStringLiteral("  "));
        round.setCity(QStringLiteral("ignored"));
        // One call reports the bad key and the blank province together; the check does not stop at
        // the first mistake.
        QVERIFY(!round.validate());
        QCOMPARE(round.provinceError(), QStringLiteral("Ce lieu est requis."));
        QVERIFY(!round.keyError().isEmpty());
        QVERIFY(round.cityError().isEmpty());
        // Blanks around the key and the province are removed before the check and in the payload.
        // Otherwise this key would fail, since a blank is not among its allowed characters.
        round.setCompetitionKey(QStringLiteral(" tiktok-rdc-2026 "));
        round.setProvince(QStringLiteral(" Kinshasa "));
        QVERIFY(round.validate());
        payload = round.payload();
        QCOMPARE(payload.value("competition_key").toString(), QStringLiteral("tiktok-rdc-2026"));
        const QVariantMap scope = payload.value("geographic_scope").toMap();
        QCOMPARE(scope.value("level").toString(), QStringLiteral("province"));
        QCOMPARE(scope.value("country_code").toString(), QStringLiteral("CD"));
        QCOMPARE(scope.value("province").toString(), QStringLiteral("Kinshasa"));
        QVERIFY(!scope.contains("city"));

        // Changing the stage keeps the typed province but stops sending it: a final covers the
        // whole country. The keys are listed alphabetically, because QVariantMap sorts them.
        round.setStage(int(VoteStage::nationalFinal));
        QVERIFY(round.isFinal());
        QCOMPARE(round.payload().value("geographic_scope").toMap().keys(), (QStringList{"country_code", "level"}));
    }

    void eligibleRounds()
    {
        // Apart from "kin" and "kat", each round below misses one condition for entering the
        // final: being closed, being provincial, and sharing its competition key and its country.
        QVariantList votes;
        for (const QJsonObject &v : {roundVote("kin", "closed", "provincial", "k", "CD", "Kinshasa"),
                                     roundVote("open", "open", "provincial", "k", "CD", "Kinshasa"),
                                     roundVote("other-key", "closed", "provincial", "z", "CD", "Kinshasa"),
                                     roundVote("other-country", "closed", "provincial", "k", "CG", "Pool"),
                                     roundVote("final-2", "closed", "national_final", "k", "CD", nullptr),
                                     roundVote("kat", "closed", "provincial", "k", "CD", nullptr)})
            votes.append(v.toVariantMap());
        QJsonObject untitled = roundVote("x", "closed", "provincial", "k", "CD", "Sud-Kivu");
        untitled.remove("title");
        votes.append(untitled.toVariantMap());
        // The final supplies the key and the country that the rounds are compared with.
        const QVariantMap final = roundVote("final", "draft", "national_final", "k", "CD", nullptr).toVariantMap();
        const QVariantList rounds = R::eligibleRounds(votes, final);
        QStringList ids;
        for (const QVariant &r : rounds)
            ids << r.toMap().value("voteId").toString();
        // The rounds keep the order of the list. A missing province does not exclude a round, it
        // just gives an empty text, and a missing title is replaced by the name of the stage.
        QCOMPARE(ids, (QStringList{"kin", "kat", "x"}));
        QCOMPARE(rounds.at(1).toMap().value("province").toString(), QString());
        QCOMPARE(rounds.at(2).toMap().value("title").toString(), QStringLiteral("Scrutin provincial"));
    }

    // On /admin/votes every request goes under /v1/admin and a root gets
    // neither the accounting nor the finalists import.
    void adminRoute()
    {
        // The page takes no argument, yet its requests reach the service of this fixture. The
        // fixture is therefore created first and, by the order of declaration, destroyed after the
        // page.
        ConsoleFixture fixture;
        const QJsonObject final = roundVote("final", "draft", "national_final", "k", "CD", nullptr);
        QJsonObject vote{{"vote_id", "v1"}, {"title", "Voix"}, {"status", "draft"}};
        fixture.f.service().on("GET", "/v1/admin/votes",
                               FakeResponse::json(QJsonObject{{"success", true}, {"votes", QJsonArray{vote, final}}}));
        fixture.f.service().on("POST", "/v1/admin/votes/status", FakeResponse::json(QJsonObject{{"success", true}}));
        fixture.f.service().on("POST", "/v1/admin/votes/create", FakeResponse::json(QJsonObject{{"success", true}}));
        RootVotesScreenState page;
        // Set before the first load so that the list itself is already asked under /v1/admin; the
        // root list has no answer prepared at this point.
        page.setAdminApi(true);
        runTask(page.load());
        QCOMPARE(page.rows().size(), 2);
        QVERIFY(!page.rootTools());
        QVERIFY(!page.rows().at(0).toMap().value("finance").toBool());
        page.select(QStringLiteral("final"));
        QVERIFY(page.hasDetail());
        QVERIFY(!page.detail().value("canImport").toBool());
        QVERIFY(!page.detail().value("finance").toBool());
        // Without the root tools the import gives no dialog at all, so callers have to expect a
        // null pointer.
        QVERIFY(page.openFinalists() == nullptr);
        page.select(QStringLiteral("v1"));
        QVERIFY(runTask(page.sendStatus(page.vote("v1"), QStringLiteral("open"))));
        // A change of settings goes to the same "create" route as a new vote. The vote_id in the
        // body, checked below, is what tells the two apart.
        QVERIFY(runTask(page.sendControl(page.vote("v1"), R::closeSubmissionsChange(page.vote("v1"), QDateTime::currentDateTime()))));
        QCOMPARE(page.selectedVoteId(), QStringLiteral("v1"));
        QCOMPARE(fixture.f.service().countOf("GET", "/v1/root/votes"), 0);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/root/votes/status"), 0);
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/admin/votes/status").constLast().json().value("status").toString(),
                 QStringLiteral("open"));
        const QJsonObject control = fixture.f.service().requestsTo("POST", "/v1/admin/votes/create").constLast().json();
        QCOMPARE(control.value("vote_id").toString(), QStringLiteral("v1"));
        QCOMPARE(control.value("status").toString(), QStringLiteral("draft"));
        // Closing the candidatures sets their deadline. The vote has no start, and none is made up
        // for it.
        QVERIFY(control.contains("submissions_open_until") && !control.contains("starts_at"));

        // The same page on /root/votes gives a root both tools.
        RootVotesScreenState rootPage;
        fixture.f.service().on("GET", "/v1/root/votes",
                               FakeResponse::json(QJsonObject{{"success", true}, {"votes", QJsonArray{vote, final}}}));
        // This page was not switched to the admin route, so it loads from /v1/root with the same
        // user and the same votes.
        runTask(rootPage.load());
        QVERIFY(rootPage.rootTools());
        rootPage.select(QStringLiteral("final"));
        QVERIFY(rootPage.detail().value("canImport").toBool());
    }

    // A failed status change leaves the vote shown with the holder's text;
    // a candidate decision on a record without vote returns to the list.
    void failuresAndSelection()
    {
        ConsoleFixture fixture;
        QJsonObject vote{{"vote_id", "v1"}, {"status", "open"}};
        fixture.f.service().on("GET", "/v1/root/votes",
                               FakeResponse::json(QJsonObject{{"success", true}, {"votes", QJsonArray{vote}}}));
        // The service answers with a conflict and its own message. That message is what the page
        // must show, not a general text of its own.
        fixture.f.service().on("POST", "/v1/root/votes/status",
                               FakeResponse::json(409, QJsonObject{{"success", false}, {"error", "Statut refusé."}}));
        fixture.f.service().on("POST", "/v1/root/votes/candidate-status", FakeResponse::json(QJsonObject{{"success", true}}));
        RootVotesScreenState page;
        runTask(page.load());
        QVERIFY(!runTask(page.sendStatus(page.vote("v1"), QStringLiteral("closed"))));
        QCOMPARE(page.selectedVoteId(), QStringLiteral("v1"));
        QVERIFY(page.hasDetail());
        QCOMPARE(page.errorText(), QStringLiteral("Statut refusé."));
        // The vote id is empty, as for a candidate record that does not name its vote. The
        // decision is still sent, and its success clears the error left by the refused status.
        QVERIFY(runTask(page.sendCandidateStatus(QStringLiteral("c1"), QString(), QStringLiteral("approved"))));
        QVERIFY(!page.hasDetail());
        QVERIFY(page.errorText().isEmpty());
        // No id, nothing sent.
        QVERIFY(!runTask(page.sendStatus(QVariantMap(), QStringLiteral("open"))));
        QVERIFY(!runTask(page.sendCandidateStatus(QString(), QStringLiteral("v1"), QStringLiteral("approved"))));
        // Both counts stay at one, the calls made before the empty ids, so the last two calls
        // returned false without a request.
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/root/votes/status"), 1);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/root/votes/candidate-status"), 1);
    }

    // The creation form: its checks send nothing, a free vote sends neither
    // minimum points nor tiers, and a creation keeps the fields it should.
    void creation()
    {
        ConsoleFixture fixture;
        fixture.f.service().on("GET", "/v1/root/votes", FakeResponse::json(QJsonObject{{"success", true}, {"votes", QJsonArray{}}}));
        fixture.f.service().on("POST", "/v1/root/votes/create", FakeResponse::json(QJsonObject{{"success", true}, {"vote_id", "new"}}));
        RootVotesScreenState page;
        runTask(page.load());
        page.toggleCreate();
        VoteRoundFieldsState round;
        round.initFromVote({});
        VotePrizeFieldsState prizes;
        // The fields are set by property name, as the interface does it. A misspelled name would
        // not fail here: Qt would create a dynamic property of that name and the form would keep
        // its old text.
        page.setProperty("minPointsText", QStringLiteral("1.23456"));
        // No body is built, and the empty title and the five decimals are both reported in the
        // same pass.
        QVERIFY(!page.createBody(&round, &prizes));
        QCOMPARE(page.titleError(), QStringLiteral("Titre requis"));
        QCOMPARE(page.minPointsError(), QStringLiteral("Saisissez un nombre positif avec jusqu’à 4 décimales."));

        // These texts mix good and bad input. The title is trimmed, "0,25" and "12,5" are read
        // with a decimal comma, and -5 is a valid start. "2.5" is no whole number, so the limit of
        // candidates is left out, and "trois" falls back to a duration of 72 hours.
        page.setProperty("titleText", QStringLiteral("  Voix d’or  "));
        page.setProperty("minPointsText", QStringLiteral("0,25"));
        page.setProperty("pointsPerUsdText", QStringLiteral("12,5"));
        page.setProperty("maxCandidatesText", QStringLiteral("2.5"));
        page.setProperty("startsInHoursText", QStringLiteral("-5"));
        page.setProperty("durationHoursText", QStringLiteral("trois"));
        prizes.toggle(true);
        // Switching the prizes on brings its own starting tiers. Removing from the end leaves the
        // first two, whatever their number was, so the indexes 0 and 1 used below stay valid.
        while (prizes.tiers().size() > 2)
            prizes.removeTier(int(prizes.tiers().size()) - 1);
        prizes.setThreshold(0, QStringLiteral("100"));
        prizes.setTitle(0, QStringLiteral("Smartphone"));
        prizes.setThreshold(1, QStringLiteral("1000"));
        prizes.setTitle(1, QStringLiteral("Moto"));
        // Every tier needs its picture.
        QVERIFY(!page.createBody(&round, &prizes));
        // The picker needs real picture files. The folder and its files are deleted when the test
        // leaves this scope.
        QTemporaryDir dir;
        for (int i = 0; i < 2; ++i) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor(0x0e, 0x9f, 0x6e));
            const QString file = dir.filePath(QStringLiteral("cadeau-%1.png").arg(i));
            QVERIFY(image.save(file, "PNG"));
            // Stands in for the file dialog and answers with the path at once. The captured path
            // lives in the function object and not in the coroutine, so choose must not be
            // replaced while a pick is running; the wait below makes sure the picture is in before
            // the next pass.
            prizes.choose = [file]() -> QCoro::Task<QString> { co_return file; };
            prizes.pickImage(i);
            QTRY_VERIFY(prizes.tiers().at(i).toMap().value("hasImage").toBool());
        }
        prizes.choose = nullptr;
        QCOMPARE(prizes.tierImages().size(), 2);
        std::optional<QVariantMap> body = page.createBody(&round, &prizes);
        QVERIFY(body);
        QCOMPARE(body->value("title").toString(), QStringLiteral("Voix d’or"));
        // The minimum is sent as text with a point, which keeps its decimals exact, while the rate
        // on the next line is sent as a number.
        QCOMPARE(body->value("min_points_per_ballot"), QVariant(QStringLiteral("0.25")));
        QCOMPARE(body->value("points_per_usd").toDouble(), 12.5);
        QVERIFY(!body->contains("max_candidates"));
        QCOMPARE(body->value("starts_in_hours").toInt(), -5);
        QCOMPARE(body->value("duration_hours").toInt(), 72);
        QCOMPARE(body->value("prize_tiers").toList().size(), 2);
        QCOMPARE(body->value("status").toString(), QStringLiteral("submissions"));
        QCOMPARE(body->value("currency").toString(), QStringLiteral("USD"));

        page.setPricingMode(QStringLiteral("free"));
        // An empty mode is ignored, so the choice made just before stays.
        page.setPricingMode(QString());
        QCOMPARE(page.pricingMode(), QStringLiteral("free"));
        page.setProperty("maxCandidatesText", QStringLiteral("12"));
        body = page.createBody(&round, &prizes);
        QVERIFY(body);
        // The minimum of "0,25" and the two complete tiers are still in the form; the free pricing
        // alone keeps them out of the body.
        QVERIFY(!body->contains("min_points_per_ballot"));
        QVERIFY(!body->contains("prize_tiers"));
        QCOMPARE(body->value("max_candidates").toInt(), 12);

        // A national final starts as a draft instead of "submissions", because it cannot be
        // published before its finalists are imported.
        round.setStage(int(VoteStage::nationalFinal));
        round.setCompetitionKey(QStringLiteral("talents-2026"));
        // The image list is empty because a free vote sends no tiers. The body is dereferenced at
        // once, so the form has to be valid here.
        QVERIFY(runTask(page.sendCreate(*page.createBody(&round, &prizes), {})));
        const QJsonObject sent = fixture.f.service().requestsTo("POST", "/v1/root/votes/create").constLast().json();
        QCOMPARE(sent.value("status").toString(), QStringLiteral("draft"));
        QCOMPARE(sent.value("geographic_scope").toObject().value("level").toString(), QStringLiteral("country"));
        QVERIFY(!sent.contains("vote_id"));
        // After a successful creation the form closes and clears what belongs to one vote, the
        // title and the minimum points. The rate, the limit of candidates, the start and the
        // pricing mode stay for the next one.
        QVERIFY(!page.createOpen());
        QVERIFY(page.property("titleText").toString().isEmpty());
        QVERIFY(page.property("minPointsText").toString().isEmpty());
        QCOMPARE(page.property("pointsPerUsdText").toString(), QStringLiteral("12,5"));
        QCOMPARE(page.property("maxCandidatesText").toString(), QStringLiteral("12"));
        QCOMPARE(page.property("startsInHoursText").toString(), QStringLiteral("-5"));
        QCOMPARE(page.pricingMode(), QStringLiteral("free"));
    }

    // The finalists import: a preview of one finalist gives nothing, an
    // import answered for another vote is not taken, a changed selection
    // needs a new preview, and a good import closes true.
    void finalists()
    {
        ConsoleFixture fixture;
        QJsonArray votes{roundVote("kin", "closed", "provincial", "k", "CD", "Kinshasa"),
                         roundVote("kat", "closed", "provincial", "k", "CD", "Haut-Katanga"),
                         roundVote("final", "draft", "national_final", "k", "CD", nullptr)};
        fixture.f.service().on("GET", "/v1/root/votes", FakeResponse::json(QJsonObject{{"success", true}, {"votes", votes}}));
        RootVotesScreenState page;
        runTask(page.load());
        page.select(QStringLiteral("final"));
        RootVoteFinalistsState *dialog = page.openFinalists();
        QVERIFY(dialog);
        QCOMPARE(dialog->rounds().size(), 2);
        QVERIFY(dialog->enoughRounds());
        // One ticked round is not enough for a preview. The unknown id below is not among the
        // rounds of the dialog and is dropped, and the selection keeps the order of the ticks.
        dialog->toggle(QStringLiteral("kin"), true);
        QVERIFY(!dialog->canPreview());
        dialog->toggle(QStringLiteral("unknown"), true);
        dialog->toggle(QStringLiteral("kat"), true);
        QVERIFY(dialog->canPreview());
        QCOMPARE(dialog->selected(), (QStringList{"kin", "kat"}));

        // A well-formed review hash is 64 small hexadecimal digits. Here the service's answers
        // decide whether it is accepted.
        const QString hash(64, u'b');
        const QJsonObject one{{"source_vote_id", "kin"}, {"display_name", "Naomi"}, {"province", "Kinshasa"},
                              {"total_points", "930"}, {"ballot_count", 12}};
        const QJsonObject two{{"source_vote_id", "kat"}, {"display_name", "Daniel"}, {"province", "Haut-Katanga"},
                              {"total_points", "720"}, {"ballot_count", 9}};
        // Two rounds are ticked but the answer names one finalist, so the review is not opened
        // even though the request succeeded.
        fixture.f.service().on("POST", "/v1/root/votes/finalists/preview",
                               FakeResponse::json(QJsonObject{{"success", true}, {"review_sha256", hash}, {"finalists", QJsonArray{one}}}));
        runTask(dialog->doPreview());
        QVERIFY(!dialog->reviewing());
        QCOMPARE(dialog->error(), QStringLiteral("L’aperçu des finalistes est incomplet. Actualisez les scrutins et réessayez."));

        // Both finalists are present this time. The hash in capitals is the one thing wrong, and
        // it is enough to refuse the preview.
        fixture.f.service().on("POST", "/v1/root/votes/finalists/preview",
                               FakeResponse::json(QJsonObject{{"success", true}, {"review_sha256", hash.toUpper()},
                                                              {"finalists", QJsonArray{one, two}}}));
        runTask(dialog->doPreview());
        QVERIFY(!dialog->reviewing());

        fixture.f.service().on("POST", "/v1/root/votes/finalists/preview",
                               FakeResponse::json(QJsonObject{{"success", true}, {"review_sha256", hash},
                                                              {"finalists", QJsonArray{one, two}}}));
        runTask(dialog->doPreview());
        QVERIFY(dialog->reviewing());
        QCOMPARE(dialog->finalists().at(1).toMap().value("line").toString(),
                 QStringLiteral("Haut-Katanga · 720 points · 9 votes"));
        const QJsonObject preview = fixture.f.service().requestsTo("POST", "/v1/root/votes/finalists/preview").constLast().json();
        QCOMPARE(preview.value("provincial_vote_ids").toArray(), (QJsonArray{"kin", "kat"}));
        // While a review is shown the ticks cannot change.
        dialog->toggle(QStringLiteral("kat"), false);
        QCOMPARE(dialog->selected().size(), 2);

        // Watches the dialog from before the first import, so its count covers both the refused
        // answer and the good one.
        QSignalSpy finished(dialog, &RootVoteFinalistsState::finished);
        // The answer reports success but names the vote "kat" instead of the final, so the dialog
        // must not close as if the import were done.
        fixture.f.service().on("POST", "/v1/root/votes/finalists/import",
                               FakeResponse::json(QJsonObject{{"success", true}, {"vote", QJsonObject{{"vote_id", "kat"}}}}));
        runTask(dialog->doImport());
        QCOMPARE(finished.size(), 0);
        QVERIFY(!dialog->reviewing());
        QCOMPARE(dialog->error(), QStringLiteral("Import à vérifier. Actualisez la finale avant de réessayer."));
        // The import sends back the hash received with the preview together with an explicit
        // confirmation, which ties it to the list of finalists that was shown.
        const QJsonObject sent = fixture.f.service().requestsTo("POST", "/v1/root/votes/finalists/import").constLast().json();
        QCOMPARE(sent.value("review_sha256").toString(), hash);
        QCOMPARE(sent.value("confirm"), QJsonValue(true));
        // The failed import needs a new preview: confirming sends nothing.
        runTask(dialog->doImport());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/root/votes/finalists/import"), 1);

        // The service still gives the last good preview answer, so a new review can be opened
        // after the failed import. Going back to the selection closes the review and keeps both
        // ticks, and the import then needs yet another preview.
        runTask(dialog->doPreview());
        QVERIFY(dialog->reviewing());
        dialog->editSelection();
        QVERIFY(!dialog->reviewing());
        QCOMPARE(dialog->selected().size(), 2);
        runTask(dialog->doPreview());
        QSignalSpy imported(&page, &RootVotesScreenState::finalistsImported);
        fixture.f.service().on("POST", "/v1/root/votes/finalists/import",
                               FakeResponse::json(QJsonObject{{"success", true},
                                                              {"vote", QJsonObject{{"vote_id", "final"}, {"finalist_count", 2}}}}));
        runTask(dialog->doImport());
        // One signal in total: the import answered for the wrong vote sent none, and the good one
        // sends true. The page reports the import once as well.
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().at(0).toBool());
        QCOMPARE(imported.size(), 1);
    }
};

// Supplies the main function that runs the slots. The class is declared with Q_OBJECT in a source
// file and not in a header, so the generated moc code has to be included after it; without that
// the build fails at link time.
QTEST_MAIN(TestRootVotes)
#include "tst_root_votes.moc"
