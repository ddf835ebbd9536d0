// The vote holder over the fake wallet service: conditional reads of the
// list and of one vote, answers dropped after a reset or a newer load, the
// free ballot proven only by its receipt, the paid ballot as one financial
// intent, candidatures as JSON or multipart, and the root operations.

#include "client/outcomes/operation_outcome_description.h"
#include "app/personal/payments/payments_fixture.h"

#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/votes/vote_provider.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives a VoteProvider through scripted answers and checks what it holds, what it reports and
// what it sent. Each test starts a PaymentsFixture, builds the holder on the fixture's intents and
// client, registers answers by method and path, and runs the holder's coroutines with runTask().
// Writes that succeed are followed by a reading request, so tests register that answer as well and
// look up the write with requestsTo() where last() would give the reload. The 64 lower-case
// characters here have the shape the holder accepts as a revision.
const QString revA = QString(64, u'a');
const QString revB = QString(64, u'b');
// A well-formed UUID is part of the proof of a ballot: the receipt carrying it is accepted, while
// one with "b-1" in its place is not.
const char ballotUuid[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

QJsonObject voteJson(const QString &id, const QString &title = QStringLiteral("Miss Kinshasa"))
{
    return QJsonObject{{"vote_id", id}, {"title", title}, {"status", "open"}, {"pricing_mode", "free"}};
}

FakeResponse listOf(const QJsonArray &votes, const QString &revision)
{
    return FakeResponse::json(QJsonObject{{"votes", votes}, {"revision", revision}});
}

// The default revision is the one a later silent reload must send back as known_revision.
FakeResponse detailOf(const QJsonObject &vote, const QString &revision = revA)
{
    return FakeResponse::json(QJsonObject{{"vote", vote}, {"revision", revision}});
}

FakeResponse ballotReceipt(const QString &voteId)
{
    return FakeResponse::json(QJsonObject{{"success", true},
                                          {"vote", QJsonObject{{"vote_id", voteId}}},
                                          {"points", 10},
                                          {"ballot_id", QString::fromLatin1(ballotUuid)}});
}

// The part named `name` of a multipart body: its headers and its content.
QPair<QByteArray, QByteArray> partOf(const QByteArray &body, const QByteArray &name)
{
    const QByteArray marker = "name=\"" + name + "\"";
    const qsizetype at = body.indexOf(marker);
    // An absent part gives an empty pair, so a comparison with real content fails and nothing is
    // read out of range.
    if (at < 0)
        return {};
    // Headers end at the first blank line after the name. The search back finds the start of the
    // line holding the name, and the content runs to the next line break followed by two dashes,
    // where a boundary begins. Content that itself held those four bytes would be cut short, so
    // samples must avoid them.
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", at);
    const qsizetype lineStart = body.lastIndexOf("\r\n", at);
    const qsizetype end = body.indexOf("\r\n--", headerEnd);
    return {body.mid(lineStart, headerEnd - lineStart), body.mid(headerEnd + 4, end - headerEnd - 4)};
}

} // namespace

// In each test the fixture is declared before the holder. Locals are destroyed in reverse order,
// so the holder goes first, while the intents it was given by pointer still exist.
class VoteProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silentListSendsItsRevision()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The 3 and the "x" are not vote objects and must be skipped, leaving one vote.
        f.service().on("GET", "/v1/public/votes", listOf({voteJson("v1"), 3, "x"}, revA));
        VoteProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadVotes());
        QCOMPARE(holder.votes().size(), 1);
        // A visible first load has no list to compare with, so it sends no known revision.
        QVERIFY(!f.service().last()->query().hasQueryItem("known_revision"));

        f.service().on("GET", "/v1/public/votes",
                       FakeResponse::json(QJsonObject{{"unchanged", true}, {"revision", revA}}));
        // Created after the first load, so it counts only the signals of the silent refresh.
        QSignalSpy changes(&holder, &VoteProvider::changed);
        runTask(holder.loadVotes(true));
        QCOMPARE(f.service().last()->query().queryItemValue("known_revision"), revA);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(holder.votes().size(), 1);

        // Unchanged with another revision: a silent refresh keeps the list
        // and says nothing; a visible load shows the fallback.
        f.service().on("GET", "/v1/public/votes",
                       FakeResponse::json(QJsonObject{{"unchanged", true}, {"revision", revB}}));
        runTask(holder.loadVotes(true));
        QVERIFY(!holder.error());
        runTask(holder.loadVotes());
        QCOMPARE(holder.errorText(), QStringLiteral("Chargement des votes impossible"));
        // The failed visible load reports its error but leaves the earlier list in place.
        QCOMPARE(holder.votes().size(), 1);
    }

    void malformedRevisionIsNoRevision_data()
    {
        QTest::addColumn<QString>("revision");
        // Right length but wrong case here, right case but one character short in the next row:
        // both rules are tested apart.
        QTest::newRow("upper case") << QString(64, u'A');
        QTest::newRow("63 characters") << QString(63, u'a');
    }

    void malformedRevisionIsNoRevision()
    {
        QFETCH(QString, revision);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/public/votes", listOf({voteJson("v1")}, revision));
        VoteProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadVotes());
        // The list itself is accepted; only its revision is ignored. The silent reload below
        // therefore goes out as an unconditional read.
        QCOMPARE(holder.votes().size(), 1);
        runTask(holder.loadVotes(true));
        QVERIFY(!f.service().last()->query().hasQueryItem("known_revision"));
    }

    void olderListLoadIsDropped()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // Queued answers are used in order: the first request gets the slow list, the second the
        // quick one, so the older answer arrives last.
        f.service().enqueue("GET", "/v1/public/votes", listOf({voteJson("old")}, revA).withDelay(250));
        f.service().enqueue("GET", "/v1/public/votes", listOf({voteJson("new"), voteJson("n2")}, revB));
        VoteProvider holder(f.intents.get(), f.session.client);
        QCoro::Task<void> first = holder.loadVotes();
        // Waits until the first request has reached the service. Otherwise the second load might
        // take the slow answer and the order under test would be lost.
        QVERIFY(f.service().waitForRequests(1));
        runTask(holder.loadVotes());
        // Lets the late answer arrive before the checks. The two votes and revB must survive it.
        runTask(std::move(first));
        QCOMPARE(holder.votes().size(), 2);
        QCOMPARE(holder.votesRevision().value_or(QString()), revB);
    }

    void detailRules()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The slash in the id has to be sent as %2F; left as it is, it would split the id into two
        // path segments.
        f.service().on("GET", "/v1/public/votes/v%2F1", detailOf(voteJson("v/1")));
        f.service().on("GET", "/v1/votes/v2", detailOf(voteJson("other")));
        VoteProvider holder(f.intents.get(), f.session.client);
        // The id is one encoded segment.
        QVERIFY(runTask(holder.loadVote(QStringLiteral("v/1"), true)));
        QVERIFY(holder.selectedVoteFor(QStringLiteral("v/1"), true));
        // A public read does not take a vote read through /v1/votes.
        runTask(holder.loadVote(QStringLiteral("v2")));
        QCOMPARE(holder.errorText(), QStringLiteral("Chargement du vote impossible"));
        // The answer names "other" where v2 was asked for, so it is refused. The vote selected
        // just before is gone as well, and nothing stale is shown under the new id.
        QVERIFY(!holder.selectedVote());

        f.service().on("GET", "/v1/votes/v3", detailOf(voteJson("v3")));
        QVERIFY(runTask(holder.loadVote(QStringLiteral("v3"))));
        // The selection remembers how it was read: v3 came from the signed-in path, so it does not
        // count as a public vote even though the id matches.
        QVERIFY(!holder.selectedVoteFor(QStringLiteral("v3"), true));
        QVERIFY(holder.selectedVoteFor(QStringLiteral("v3"), false));

        // A silent reload sends the revision; unchanged changes nothing.
        f.service().on("GET", "/v1/votes/v3", FakeResponse::json(QJsonObject{{"unchanged", true}, {"revision", revA}}));
        QSignalSpy changes(&holder, &VoteProvider::changed);
        // An unchanged answer counts as success, although no signal is sent.
        QVERIFY(runTask(holder.loadVote(QStringLiteral("v3"), false, true)));
        QCOMPARE(f.service().last()->query().queryItemValue("known_revision"), revA);
        QCOMPARE(changes.size(), 0);

        // A silent failure keeps the vote; a 404 drops it.
        f.service().on("GET", "/v1/votes/v3", FakeResponse::json(500, {{"error", "Panne"}}));
        runTask(holder.loadVote(QStringLiteral("v3"), false, true));
        QVERIFY(holder.selectedVote());
        QVERIFY(!holder.error());
        f.service().on("GET", "/v1/votes/v3", FakeResponse::json(404, {{"error", "Scrutin introuvable"}}));
        // Silence covers passing failures only: a 404 says the vote no longer exists, so it is
        // reported even on a silent reload.
        runTask(holder.loadVote(QStringLiteral("v3"), false, true));
        QVERIFY(!holder.selectedVote());
        QVERIFY(holder.error());
    }

    // An absent amount makes the ballot free. Such a ballot may go without a PIN, and then the
    // field is left out of the body instead of being sent empty.
    void freeBallotCarriesThePinOnlyWhenGiven()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/votes/cast", ballotReceipt("v1"));
        // Needed because a proven ballot makes the holder read the vote again; selectedVote()
        // below is filled by that read.
        f.service().on("GET", "/v1/votes/v1", detailOf(voteJson("v1")));
        VoteProvider holder(f.intents.get(), f.session.client);
        QVERIFY(runTask(holder.castVote(std::nullopt, QStringLiteral("c1"), std::nullopt, QStringLiteral("v1"))));
        QJsonObject sent = f.service().requestsTo("POST", "/v1/votes/cast").last().json();
        QVERIFY(!sent.contains("transaction_pin"));
        QVERIFY(!sent.contains("amount"));
        // The caller passes no account, so the holder fills it in from the fixture's data.
        QCOMPARE(sent.value("source_account_id").toString(), QStringLiteral("acc-1"));
        QVERIFY(holder.selectedVote());
        QVERIFY(!holder.isSaving());

        QVERIFY(runTask(holder.castVote(std::nullopt, QStringLiteral("c1"), QStringLiteral("4321"), QStringLiteral("v1"))));
        sent = f.service().requestsTo("POST", "/v1/votes/cast").last().json();
        QCOMPARE(sent.value("transaction_pin").toString(), QStringLiteral("4321"));
    }

    void freeBallotNotProvenIsUnconfirmed()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // Differs from ballotReceipt() only in the ballot id. A 200 with success set to true is
        // therefore not enough to confirm a ballot.
        f.service().on("POST", "/v1/votes/cast",
                       FakeResponse::json(QJsonObject{{"success", true}, {"vote", QJsonObject{{"vote_id", "v1"}}},
                                                      {"points", 10}, {"ballot_id", "b-1"}}));
        VoteProvider holder(f.intents.get(), f.session.client);
        QVERIFY(!runTask(holder.castVote(std::nullopt, QStringLiteral("c1"), std::nullopt, QStringLiteral("v1"))));
        QVERIFY(holder.castOutcome());
        QVERIFY(*holder.castOutcome() != OperationOutcomeStatus::Confirmed);
        QVERIFY(holder.castError());
        // The outcome is published even though it is not a confirmation, so the user is told about
        // it.
        QVERIFY(holder.castFeedbackPublished());
        // Not reloaded.
        QCOMPARE(f.service().countOf("GET", "/v1/votes/v1"), 0);
        QVERIFY(!holder.isSaving());
    }

    // A free ballot whose answer is lost is uncertain; asked again, it is
    // sent under the same key, so the service finds the first one.
    void freeBallotLostAnswerKeepsItsKey()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().enqueue("POST", "/v1/votes/cast", FakeResponse::dropped());
        f.service().enqueue("POST", "/v1/votes/cast", ballotReceipt("v1"));
        f.service().on("GET", "/v1/votes/v1", detailOf(voteJson("v1")));
        VoteProvider holder(f.intents.get(), f.session.client);
        QVERIFY(!runTask(holder.castVote(std::nullopt, QStringLiteral("c1"), std::nullopt, QStringLiteral("v1"))));
        // A dropped connection does not tell whether the ballot was counted, so the outcome is
        // neither confirmed nor rejected.
        QCOMPARE(holder.castOutcome(), std::optional(OperationOutcomeStatus::Uncertain));
        QVERIFY(holder.castFeedbackPublished());
        QVERIFY(runTask(holder.castVote(std::nullopt, QStringLiteral("c1"), std::nullopt, QStringLiteral("v1"))));
        const QList<RecordedRequest> casts = f.service().requestsTo("POST", "/v1/votes/cast");
        QCOMPARE(casts.size(), 2);
        // Checked first because two absent keys would also compare as equal.
        QVERIFY(!casts.at(0).header("idempotency-key").isEmpty());
        QCOMPARE(casts.at(1).header("idempotency-key"), casts.at(0).header("idempotency-key"));
    }

    void paidBallotAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("sent");
        // Amounts are sent as text with four decimals: 2.5 becomes 2.5000, and a comma is read as
        // a point.
        QTest::newRow("2.5") << "2.5" << "2.5000";
        QTest::newRow("comma") << "1,25" << "1.2500";
        // An empty second column means that nothing may be sent.
        QTest::newRow("zero") << "0" << QString();
        // A fifth decimal is refused and not rounded, so no other sum than the one typed is
        // charged.
        QTest::newRow("five decimals") << "1.23456" << QString();
    }

    void paidBallotAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, sent);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The service would accept any of the rows, so a refusal can only come from the holder.
        f.service().on("POST", "/v1/votes/cast", ballotReceipt("v1"));
        f.service().on("GET", "/v1/votes/v1", detailOf(voteJson("v1")));
        VoteProvider holder(f.intents.get(), f.session.client);
        const bool ok = runTask(holder.castVote(amount, QStringLiteral("c1"), QStringLiteral("9173"), QStringLiteral("v1")));
        const QList<RecordedRequest> casts = f.service().requestsTo("POST", "/v1/votes/cast");
        if (sent.isEmpty()) {
            QVERIFY(!ok);
            QCOMPARE(holder.castError().value_or(QString()), QStringLiteral("Vote impossible"));
            QVERIFY(casts.isEmpty());
            return;
        }
        QVERIFY2(ok, qPrintable(holder.castError().value_or(QString())));
        QCOMPARE(casts.size(), 1);
        QCOMPARE(casts.first().json().value("amount").toString(), sent);
        // The key may travel in the body or in the header; the test accepts either, but not its
        // absence.
        QVERIFY(!casts.first().json().value("idempotency_key").toString().isEmpty()
                || !casts.first().header("idempotency-key").isEmpty());
    }

    // Unlike a free ballot, a paid one needs the PIN, and the check comes before any request.
    void paidBallotWithoutPinIsRefusedBeforeSending()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        VoteProvider holder(f.intents.get(), f.session.client);
        QVERIFY(!runTask(holder.castVote(QStringLiteral("1"), QStringLiteral("c1"), std::nullopt, QStringLiteral("v1"))));
        QCOMPARE(holder.castError().value_or(QString()), QStringLiteral("Un PIN de quatre chiffres est requis."));
        QCOMPARE(f.service().countOf("POST", "/v1/votes/cast"), 0);
    }

    // A paid ballot whose answer is lost stays in the journal: never sent
    // a second time by the holder, and not reported as failed.
    void paidBallotLostAnswerIsSentOnce()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/votes/cast", FakeResponse::dropped());
        VoteProvider holder(f.intents.get(), f.session.client);
        QVERIFY(!runTask(holder.castVote(QStringLiteral("2"), QStringLiteral("c1"), QStringLiteral("9173"),
                                         QStringLiteral("v1"))));
        // One request in all: the lost answer does not make the holder send the payment again by
        // itself.
        QCOMPARE(f.service().countOf("POST", "/v1/votes/cast"), 1);
        QVERIFY(holder.castOutcome());
        // Neither of the two final outcomes may be claimed, since the service may have taken the
        // payment before the connection dropped.
        QVERIFY(*holder.castOutcome() != OperationOutcomeStatus::Rejected);
        QVERIFY(*holder.castOutcome() != OperationOutcomeStatus::Confirmed);
        QVERIFY(!holder.isSaving());
    }

    void resetDropsABallotInFlight()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/votes/cast", ballotReceipt("v1").withDelay(250));
        VoteProvider holder(f.intents.get(), f.session.client);
        QCoro::Task<bool> cast = holder.castVote(std::nullopt, QStringLiteral("c1"), std::nullopt, QStringLiteral("v1"));
        // No event loop has run since the call, so the saving flag must be set before the
        // coroutine first suspends. That way a second tap finds it already set.
        QVERIFY(holder.isSaving());
        holder.reset();
        // The task still has to finish after the reset. It receives a valid receipt, but returns
        // false and publishes nothing, because that receipt belongs to the state before the reset.
        QVERIFY(!runTask(std::move(cast)));
        QVERIFY(!holder.isSaving());
        QVERIFY(!holder.castFeedbackPublished());
        QVERIFY(!holder.castOutcome());
        // The dropped receipt must not start a reload of the vote either.
        QCOMPARE(f.service().countOf("GET", "/v1/votes/v1"), 0);
    }

    void candidatureAsJsonOrMultipart()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/votes/candidates/submit", FakeResponse::json(QJsonObject{{"success", true}}));
        f.service().on("GET", "/v1/votes/v1", detailOf(voteJson("v1")));
        VoteProvider holder(f.intents.get(), f.session.client);
        QVariantMap fields{{"vote_id", "v1"}, {"city", "Kinshasa"}, {"bio", ""},
                           {"extra_info", QVariantMap{{"city", "Kinshasa"}, {"bio", ""}}}};
        // Without a photo the fields go out as a plain JSON body; a photo switches the same call
        // to multipart.
        QVERIFY(runTask(holder.submitCandidate(fields, std::nullopt, std::nullopt)));
        QCOMPARE(f.service().last()->method, QByteArray("GET")); // reloaded
        const RecordedRequest json = f.service().requestsTo("POST", "/v1/votes/candidates/submit").last();
        QCOMPARE(json.json().value("city").toString(), QStringLiteral("Kinshasa"));

        // The explicit length of 21 covers the 8 signature bytes and the 13 of the text after
        // them. The line break inside the signature also checks that the body is carried as raw
        // bytes.
        const QByteArray png("\x89PNG\r\n\x1A\nrest-of-image", 21);
        QVERIFY(runTask(holder.submitCandidate(fields, png, QString())));
        const RecordedRequest form = f.service().requestsTo("POST", "/v1/votes/candidates/submit").last();
        QVERIFY(form.header("content-type").startsWith("multipart/form-data"));
        const auto photo = partOf(form.body, "photo");
        QVERIFY(photo.first.contains("filename=\"candidate_photo.jpg\""));
        // The part is typed image/png although its name ends in .jpg, so the type follows the
        // bytes and not the name.
        QVERIFY(photo.first.toLower().contains("image/png"));
        QCOMPARE(photo.second, png);
        QCOMPARE(partOf(form.body, "vote_id").second, QByteArray("v1"));
        // A multipart body has no nested fields, so the map travels as JSON text inside a single
        // part.
        QCOMPARE(QJsonDocument::fromJson(partOf(form.body, "extra_info").second).object().value("city").toString(),
                 QStringLiteral("Kinshasa"));

        f.service().on("POST", "/v1/votes/candidates/submit", FakeResponse::json(409, {{"error", "Candidature déjà validée"}}));
        QVERIFY(!runTask(holder.submitCandidate(fields, std::nullopt, std::nullopt)));
        // A 409 is a definite refusal, so the service's own message is shown. A 500 on a write is
        // handled differently, as rootWritesAndImages() checks.
        QCOMPARE(holder.errorText(), QStringLiteral("Candidature déjà validée"));
    }

    void rootWritesAndImages()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/admin/votes/create", FakeResponse::json(QJsonObject{{"success", true}}));
        f.service().on("GET", "/v1/admin/votes", FakeResponse::json(QJsonObject{{"votes", QJsonArray{voteJson("v9")}}}));
        VoteProvider holder(f.intents.get(), f.session.client);
        // The key is the position of the prize tier and ends up in the part's name: key 1 is sent
        // as prize_image_1. A wrong key would attach the picture to another tier.
        QMap<int, VotePrizeImage> images;
        images.insert(0, VotePrizeImage{QByteArray("one"), QStringLiteral("cadeau.png"), QStringLiteral("image/png")});
        images.insert(1, VotePrizeImage{QByteArray("two"), QStringLiteral("moto.png"), QStringLiteral("image/png")});
        // The flag chooses the path: true goes with /v1/admin here, and false with /v1/root in the
        // status change below.
        QVERIFY(runTask(holder.createRootVote(QVariantMap{{"title", "Finale"}}, true, images)));
        const RecordedRequest sent = f.service().requestsTo("POST", "/v1/admin/votes/create").last();
        QCOMPARE(partOf(sent.body, "prize_image_0").second, QByteArray("one"));
        QCOMPARE(partOf(sent.body, "prize_image_1").second, QByteArray("two"));
        QCOMPARE(QJsonDocument::fromJson(partOf(sent.body, "payload").second).object().value("title").toString(),
                 QStringLiteral("Finale"));
        // Filled by the list read that follows the creation, not by the creation's own answer.
        QCOMPARE(holder.rootVotes().size(), 1);

        f.service().on("POST", "/v1/root/votes/status", FakeResponse::json(500, {{"error", "Panne"}}));
        // A 5xx may come after the change was made: not confirmed, never "Panne" as if refused.
        QVERIFY(!runTask(holder.setRootVoteStatus(false, QStringLiteral("closed"), QStringLiteral("v9"))));
        QCOMPARE(holder.errorText(), operationUncertainText());
        // The uncertain status change leaves the list as it was, with no guess about the new
        // status.
        QCOMPARE(holder.rootVotes().size(), 1);
    }

    void finalistPreviewChecks_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        const QByteArray hash = QByteArray(64, 'c');
        // The base answer that passes: a lower-case hash, points given as text, and one finalist
        // for each of the two votes asked for. Each row below changes one thing in it, so a
        // refusal points to a single rule.
        const QByteArray good = "{\"success\": true, \"review_sha256\": \"" + hash + "\", \"finalists\": ["
                                "{\"source_vote_id\": \"p1\", \"display_name\": \"A\", \"province\": \"Kinshasa\","
                                " \"total_points\": \"12.5\", \"ballot_count\": 3},"
                                "{\"source_vote_id\": \"p2\", \"display_name\": \"B\", \"province\": \"Kongo-Central\","
                                " \"total_points\": \"9\", \"ballot_count\": 2}]}";
        QTest::newRow("good") << good << true;
        QByteArray twice = good;
        // Now p1 is listed twice and p2 not at all, while the two provinces still differ: the
        // source ids are what is compared.
        twice.replace("\"p2\"", "\"p1\"");
        QTest::newRow("same province twice") << twice << false;
        QByteArray numeric = good;
        numeric.replace("\"12.5\"", "12.5");
        QTest::newRow("points as number") << numeric << false;
        QByteArray upper = good;
        upper.replace(hash, QByteArray(64, 'C'));
        QTest::newRow("hash upper case") << upper << false;
        QByteArray stranger = good;
        // p7 was not among the votes asked for, so its finalist cannot be taken.
        stranger.replace("\"p2\"", "\"p7\"");
        QTest::newRow("unknown source") << stranger << false;
    }

    void finalistPreviewChecks()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/root/votes/finalists/preview", FakeResponse::raw(200, answer));
        f.service().on("POST", "/v1/root/votes/finalists/import",
                       FakeResponse::json(QJsonObject{{"success", true}, {"vote", voteJson("final")}}));
        // Answers the list read that follows a successful import.
        f.service().on("GET", "/v1/root/votes", FakeResponse::json(QJsonObject{{"votes", QJsonArray{}}}));
        VoteProvider holder(f.intents.get(), f.session.client);
        const std::optional<VoteFinalistReview> review =
            runTask(holder.previewRootFinalists({QStringLiteral("p1"), QStringLiteral("p2")}, QStringLiteral("final")));
        QCOMPARE(review.has_value(), accepted);
        if (!accepted) {
            // Whatever the rule broken, the user sees the same text, and no partial preview is
            // returned.
            QCOMPARE(holder.errorText(),
                     QStringLiteral("L’aperçu des finalistes est incomplet. Actualisez les scrutins et réessayez."));
            return;
        }
        QCOMPARE(review->finalists().size(), 2);
        // A review from before a session change is refused without a request.
        holder.reset();
        QVERIFY(!runTask(holder.importRootFinalists(*review)));
        QCOMPARE(f.service().countOf("POST", "/v1/root/votes/finalists/import"), 0);
        // The service gives the same body as before the reset, and this time the import is
        // accepted. So the first review was refused for when it was obtained, not for what it
        // holds.
        const std::optional<VoteFinalistReview> fresh =
            runTask(holder.previewRootFinalists({QStringLiteral("p1"), QStringLiteral("p2")}, QStringLiteral("final")));
        QVERIFY(fresh);
        QVERIFY(runTask(holder.importRootFinalists(*fresh)));
        // The last request must be the reload that follows the import. If it is not, an empty
        // object is used and the comparisons below fail.
        const QJsonObject sent = f.service().last()->method == "GET"
            ? f.service().requestsTo("POST", "/v1/root/votes/finalists/import").last().json()
            : QJsonObject();
        QCOMPARE(sent.value("confirm").toBool(), true);
        // The import sends back the hash from the preview, which ties the confirmation to the list
        // that was shown.
        QCOMPARE(sent.value("review_sha256").toString(), QString(64, u'c'));
    }
};

QTEST_GUILESS_MAIN(VoteProviderTest)
#include "tst_vote_provider.moc"
