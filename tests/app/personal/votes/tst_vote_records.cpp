// The values read from a vote map: stage, place and its line, revisions,
// and the page rules (numbers, points, percentages, windows, photos).

#include "personal/votes/vote_records.h"
#include "personal/votes/vote_rules.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// A text that doesn't parse to a JSON object gives an empty map, not an error, so a typo in a
// row's literal is tested as a vote with no fields.
QVariantMap voteOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Column names and types must match between addColumn and QFETCH.
class VoteRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geographyLabels_data()
    {
        QTest::addColumn<QByteArray>("vote");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("line");
        QTest::newRow("no scope") << QByteArray(R"({})") << QString() << QString();
        // A scope that is not an object counts as no scope, so the bare "CD" is not taken for a
        // country code.
        QTest::newRow("scope as text") << QByteArray(R"({"geographic_scope": "CD"})") << QString() << QString();
        QTest::newRow("province") << QByteArray(R"({"geographic_scope": {"level": "province", "country_code": "CD", "province": "Kinshasa"}})")
                                  << "Kinshasa · RD Congo" << "Kinshasa · RD Congo";
        // The stage adds a prefix to the line only; the label stays the bare place.
        QTest::newRow("provincial stage")
            << QByteArray(R"({"competition_stage": "provincial", "geographic_scope": {"level": "province", "country_code": "CD", "province": "Kinshasa"}})")
            << "Kinshasa · RD Congo" << "Scrutin provincial · Kinshasa · RD Congo";
        QTest::newRow("city") << QByteArray(R"({"geographic_scope": {"level": "city", "country_code": "CD", "province": "Haut-Katanga", "city": "Lubumbashi"}})")
                              << "Lubumbashi · Haut-Katanga · RD Congo" << "Lubumbashi · Haut-Katanga · RD Congo";
        // Levels match by exact case: "PROVINCE" gives no place even though the province is filled
        // in.
        QTest::newRow("level in upper case") << QByteArray(R"({"geographic_scope": {"level": "PROVINCE", "country_code": "CD", "province": "Kinshasa"}})")
                                             << QString() << QString();
        // An unmatched code is shown as it came, so "cd" stays "cd" where "CD" becomes "RD Congo".
        QTest::newRow("lower-case code") << QByteArray(R"({"geographic_scope": {"level": "country", "country_code": "cd"}})")
                                         << "cd" << "cd";
        QTest::newRow("empty country") << QByteArray(R"({"geographic_scope": {"level": "country", "country_code": ""}})")
                                       << QString() << QString();
        // With no scope there is no place, and the stage alone does not produce a line.
        QTest::newRow("final, global") << QByteArray(R"({"competition_stage": "national_final"})") << QString() << QString();
        QTest::newRow("dash stage") << QByteArray(R"({"competition_stage": "national-final", "geographic_scope": {"level": "country", "country_code": "CD"}})")
                                    << "RD Congo" << "RD Congo";
    }

    void geographyLabels()
    {
        QFETCH(QByteArray, vote);
        QFETCH(QString, label);
        QFETCH(QString, line);
        const QVariantMap map = voteOf(vote.constData());
        // value_or folds an absent value into the empty text, and QString compares null and empty
        // as equal, so these rows can't tell "no label" from "empty label".
        QCOMPARE(VoteGeography::fromVote(map).label().value_or(QString()), label);
        QCOMPARE(voteLocationText(map).value_or(QString()), line);
    }

    // QJsonObject::value returns Undefined for a missing key, and isNull() is false for that. The
    // province check below therefore passes only when the key is present and holds null.
    void geographyJsonAndStages()
    {
        const VoteGeography city(VoteScopeLevel::city, QStringLiteral("CD"), QStringLiteral("Haut-Katanga"),
                                 QStringLiteral("Lubumbashi"));
        // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever order
        // toJson() inserts them in.
        QCOMPARE(city.toJson().keys(), (QStringList{"city", "country_code", "level", "province"}));
        const QJsonObject country = VoteGeography(VoteScopeLevel::country, QStringLiteral("CD")).toJson();
        // Comparing whole objects also proves that no province or city key is added for a country.
        QCOMPARE(country, (QJsonObject{{"level", "country"}, {"country_code", "CD"}}));
        QCOMPARE(VoteGeography::global().toJson(), (QJsonObject{{"level", "global"}}));
        // Written even when absent.
        QVERIFY(VoteGeography(VoteScopeLevel::province).toJson().value("province").isNull());
        QCOMPARE(VoteStages::fromVote(voteOf(R"({"competition_stage": "national_final"})")), VoteStage::nationalFinal);
        // A stage that is not text falls back to standalone.
        QCOMPARE(VoteStages::fromVote(voteOf(R"({"competition_stage": 2})")), VoteStage::standalone);
        QCOMPARE(VoteStages::apiValue(VoteStage::nationalFinal), QStringLiteral("national_final"));
        QCOMPARE(VoteScopeLevels::label(VoteScopeLevel::city), QStringLiteral("Ville"));
    }

    void revisions()
    {
        const QString good(64, u'a');
        QCOMPARE(voteRevision(good).value_or(QString()), good);
        QVERIFY(!voteRevision(QString(64, u'A')));
        QVERIFY(!voteRevision(QString(63, u'a')));
        // A pattern ending in $ would let this through, since $ also matches just before a final
        // newline; the whole text has to be the 64 characters.
        QVERIFY(!voteRevision(good + u'\n'));
        QVERIFY(!voteRevision(QVariant(12)));
    }

    void numbersAndTexts()
    {
        QCOMPARE(VoteRules::compact(999), QStringLiteral("999"));
        QCOMPARE(VoteRules::compact(1500), QStringLiteral("1.5K"));
        // One decimal is kept after dividing: 1234 / 1000 = 1.234 gives "1.2K". Below 1000 there
        // is no suffix, and a whole number such as 999 gets no decimal.
        QCOMPARE(VoteRules::compact(1234), QStringLiteral("1.2K"));
        QCOMPARE(VoteRules::compact(2500000), QStringLiteral("2.5M"));
        QCOMPARE(VoteRules::compact(12.34), QStringLiteral("12.3"));
        // The comma is read as a decimal mark, so "1,5" becomes 1.5, while text that is no number
        // counts as 0.
        QCOMPARE(VoteRules::compact(VoteRules::number(QStringLiteral("1,5"))), QStringLiteral("1.5"));
        QCOMPARE(VoteRules::number(QStringLiteral("abc")), 0.0);
        // Halves round up: 12.5 gives 13, where rounding half to even would give 12.
        QCOMPARE(VoteRules::pointsText(12.5), QStringLiteral("13 pts"));
        // The argument is a fraction of 1. Under ten percent one decimal is shown (0.053 gives
        // "5.3%"), from ten on none (0.425 is 42.5, shown as "43%"). A tiny share reads "0.0%"
        // while exact zero reads "0%", and 1.7 is capped at "100%".
        QCOMPARE(VoteRules::percentLabel(0.053), QStringLiteral("5.3%"));
        QCOMPARE(VoteRules::percentLabel(0.1), QStringLiteral("10%"));
        QCOMPARE(VoteRules::percentLabel(0.0004), QStringLiteral("0.0%"));
        QCOMPARE(VoteRules::percentLabel(0), QStringLiteral("0%"));
        QCOMPARE(VoteRules::percentLabel(1.7), QStringLiteral("100%"));
        QCOMPARE(VoteRules::percentLabel(0.425), QStringLiteral("43%"));
        // realText keeps the ".0" of a whole number and plainText drops it; both print 2.5 alike.
        QCOMPARE(VoteRules::realText(10), QStringLiteral("10.0"));
        QCOMPARE(VoteRules::realText(2.5), QStringLiteral("2.5"));
        QCOMPARE(VoteRules::plainText(10), QStringLiteral("10"));
        QCOMPARE(VoteRules::plainText(2.5), QStringLiteral("2.5"));
    }

    void candidatureWindow_data()
    {
        QTest::addColumn<QByteArray>("vote");
        QTest::addColumn<bool>("open");
        // The explicit flag outweighs the status in both directions: false or 0 closes a vote in
        // "submissions", and a non-zero number opens a "closed" one.
        QTest::newRow("flag false") << QByteArray(R"({"status": "submissions", "candidate_submissions_open": false})") << false;
        QTest::newRow("number 0") << QByteArray(R"({"status": "submissions", "candidate_submissions_open": 0})") << false;
        QTest::newRow("number 2") << QByteArray(R"({"status": "closed", "candidate_submissions_open": 2})") << true;
        QTest::newRow("past window") << QByteArray(R"({"status": "open", "submissions_open_until": "2020-01-01T00:00:00Z"})") << false;
        // A blank in place of the T still reads as a date. If it did not, this row would come out
        // open, like the unreadable date below.
        QTest::newRow("blank separator") << QByteArray(R"({"status": "open", "submissions_open_until": "2020-01-01 10:00"})") << false;
        QTest::newRow("unreadable date") << QByteArray(R"({"status": "open", "submissions_open_until": "demain"})") << true;
        // computed_status takes precedence over status when both are given.
        QTest::newRow("closed computed") << QByteArray(R"({"status": "open", "computed_status": "closed"})") << false;
        // A national final refuses candidatures even with the flag set to true.
        QTest::newRow("final") << QByteArray(R"({"status": "open", "competition_stage": "national_final", "candidate_submissions_open": true})") << false;
    }

    void candidatureWindow()
    {
        QFETCH(QByteArray, vote);
        QFETCH(bool, open);
        // The real clock is safe here because the readable dates in the rows lie in 2020 and stay
        // in the past.
        QCOMPARE(VoteRules::canSubmitCandidate(voteOf(vote.constData()), QDateTime::currentDateTimeUtc()), open);
    }

    void countdown()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto title = [&now](const QString &startsAt) {
            return VoteRules::countdownTitle(QVariantMap{{"starts_at", startsAt}}, now);
        };
        // Qt::ISODate drops the milliseconds, so the parsed start can be almost a second earlier
        // than the time asked for. The offsets below stay clear of unit boundaries, where that
        // would change the text.
        const auto iso = [](const QDateTime &t) { return t.toString(Qt::ISODate); };
        // Units are cut, not rounded: 90 minutes is 1 hour and 30 hours is 1 day. Anything under a
        // minute still counts as 1.
        QCOMPARE(title(iso(now.addSecs(90 * 60))), QStringLiteral("Ouverture dans 1 heure(s)"));
        QCOMPARE(title(iso(now.addSecs(20))), QStringLiteral("Ouverture dans 1 minute(s)"));
        QCOMPARE(title(iso(now.addSecs(30 * 3600))), QStringLiteral("Ouverture dans 1 jour(s)"));
        QCOMPARE(title(iso(now.addSecs(-60))), QStringLiteral("Ouverture imminente"));
        // The leading blank makes the date unreadable, so the general title appears instead of a
        // ten-minute countdown.
        QCOMPARE(title(u' ' + iso(now.addSecs(600))), QStringLiteral("Vote en preparation"));
        QCOMPARE(VoteRules::countdownTitle({}, now), QStringLiteral("Vote en preparation"));
    }

    void denialsAndAddresses()
    {
        // A message made only of blanks is replaced by the default sentence.
        QCOMPARE(VoteRules::ballotDenial(voteOf(R"({"ballot_eligibility": {"allowed": false, "message": "  "}})")).value_or(QString()),
                 QStringLiteral("Votre résidence ne permet pas de voter à ce scrutin."));
        // A null is not read as false, so it denies nothing.
        QVERIFY(!VoteRules::ballotDenial(voteOf(R"({"ballot_eligibility": {"allowed": null}})")));
        const QString base = QStringLiteral("http://127.0.0.1:8080/zorvane/api");
        // The path is trimmed and appended to the whole base. Ordinary URL resolution of a path
        // starting with a slash would lose "/zorvane/api".
        QCOMPARE(VoteRules::publicFileUrl(QStringLiteral(" /files/a.png "), base).value_or(QString()),
                 base + QStringLiteral("/files/a.png"));
        QVERIFY(!VoteRules::publicFileUrl(QStringLiteral("files/a.png"), base));
        QVERIFY(VoteRules::isFetchableImage(QStringLiteral("https://cdn.example/a.png"), base));
        QVERIFY(VoteRules::isFetchableImage(base + QStringLiteral("/files/a.png"), base));
        // Plain http passes only under the base address, whereas https is accepted on another host
        // too.
        QVERIFY(!VoteRules::isFetchableImage(QStringLiteral("http://other.example/a.png"), base));
        QVERIFY(!VoteRules::isFetchableImage(QStringLiteral("file:///etc/passwd"), base));
    }

    void photoTypes()
    {
        QCOMPARE(VoteRules::candidatePhotoType(QByteArray("\xFF\xD8\xFF\xE0", 4)), QStringLiteral("image/jpeg"));
        QCOMPARE(VoteRules::candidatePhotoType(QByteArray("\x89PNG\r\n\x1A\n....", 12)), QStringLiteral("image/png"));
        // The length must be passed: without it QByteArray would stop at the first zero byte and
        // keep only "RIFF". 4 + 4 + 4 + 4 bytes make 16.
        QCOMPARE(VoteRules::candidatePhotoType(QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16)), QStringLiteral("image/webp"));
        // An unaccepted format yields an empty type.
        QCOMPARE(VoteRules::candidatePhotoType(QByteArray("GIF89a")), QString());
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc include has
// to follow because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(VoteRecordsTest)
#include "tst_vote_records.moc"
