// The managers' downgrade review over the fake wallet service: pages and
// requests checked strictly, decisions refused before sending for one's
// own request or a malformed PIN, echoes that must match what was shown,
// and the queue: next offset from the answered limit, the keypad's
// auto-submit after the fourth digit, the dialog closed by a change of
// staff session.

#include "tiers_fixture.h"

#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service_base.h"
#include "personal/accountlevel/account_downgrade_review_screen_state.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

using namespace TiersFixture;

namespace {

// Tests the downgrade review at two levels. The service tests call pending and decide directly and
// compare the failure text, where an empty text means success; the screen tests drive review,
// confirm and digit and read the resulting rows, dialog and notices. Both work on the same list
// path and on one decision path per request, and the recorded requests show what was really sent.
// A decision left unproven is held in UnsettledItems, and reading the queue from offset 0 releases
// it.
const QByteArray listPath = "/v1/admin/users/downgrade-requests";

QByteArray decisionPath(int n)
{
    return listPath + '/' + reviewId(n).toUtf8() + "/decision";
}

// Keeps the written order of the keys, so the tests can require that the note comes after the PIN.
// A body that is not an object gives an empty list.
QStringList reviewKeysOf(const QByteArray &body)
{
    QStringList keys;
    const std::optional<OrderedJson> parsed = OrderedJson::parse(body);
    if (parsed && parsed->isObject())
        for (const OrderedJson::Member &m : parsed->members())
            keys.append(m.first);
    return keys;
}

// The text of the failure of a task.
template <typename T>
QString failureOf(QCoro::Task<T> task)
{
    // Whatever is thrown is turned into the text the service would show, and an empty string means
    // the task completed. The data tables use that empty string as their "no error" value.
    try {
        runTask(std::move(task));
    } catch (...) {
        return AccountDowngradeReviewService::failure(std::current_exception());
    }
    return QString();
}

// A Fixture whose session belongs to a staff member, admin unless another role is given. When the
// service did not start, the && skips the sign-in and signedIn stays false, so checking signedIn
// alone covers both steps.
struct StaffFixture : Fixture {
    explicit StaffFixture(const QString &role = QStringLiteral("admin"))
    {
        signedIn = started && session.signInAs(staffId, role);
    }
    bool signedIn = false;
};

} // namespace

class TestDowngradeReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void texts()
    {
        using DowngradeReview::text;
        // Only strings give text, and they are trimmed. A number, a boolean, null, an array or an
        // object gives an empty string, so 3 never passes as the text "3".
        QCOMPARE(text(OrderedJson(QStringLiteral("  Gold \n"))), QStringLiteral("Gold"));
        QCOMPARE(text(OrderedJson::integer(3)), QString());
        QCOMPARE(text(OrderedJson(true)), QString());
        QCOMPARE(text(OrderedJson()), QString());
        QCOMPARE(text(OrderedJson::array()), QString());
        QCOMPARE(text(OrderedJson::object()), QString());
    }

    void pages_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("error");
        // Two messages for two kinds of fault: this one when the page contradicts itself or the
        // question asked, the next one when a single request in it is malformed. One bad request
        // refuses the whole page.
        const QString incomplete = QStringLiteral("La liste des demandes est incomplète.");
        const QString dossier = QStringLiteral("Le dossier de rétrogradation est incomplet.");
        QTest::newRow("empty queue") << reviewPage(QJsonArray{}) << QString();
        // A page without rows cannot promise more: reading on from it would make no progress.
        QTest::newRow("has more on an empty page") << reviewPage(QJsonArray{}, 0, 30, true, 5) << incomplete;
        QTest::newRow("limit 0") << reviewPage(QJsonArray{}, 0, 0) << incomplete;
        // Two rows under a limit of 1 cannot both be right. The next offset is computed from the
        // answered limit, so a wrong limit would skip or repeat requests.
        QTest::newRow("limit below the count") << reviewPage({reviewRequest(1), reviewRequest(2)}, 0, 1) << incomplete;
        QTest::newRow("total below the count") << reviewPage({reviewRequest(1), reviewRequest(2)}, 0, 30, false, 1)
                                               << incomplete;
        // The service was asked for offset 0 and answers for 30, so the rows belong to another
        // part of the queue.
        QTest::newRow("another offset") << reviewPage({reviewRequest(1)}, 30) << incomplete;
        QJsonObject textMore = reviewPage({reviewRequest(1)});
        // The text "false" is refused instead of being converted; flags must be real booleans.
        textMore["has_more"] = "false";
        QTest::newRow("has more as a text") << textMore << incomplete;
        QJsonObject realLimit = reviewPage({reviewRequest(1)});
        realLimit["limit"] = 30.5;
        QTest::newRow("limit not whole") << realLimit << incomplete;
        // An id repeated within one page is an error, while an id that comes back on a later page
        // is merged, as nextOffsetFromTheAnsweredLimit shows.
        QTest::newRow("twice the same id") << reviewPage({reviewRequest(1), reviewRequest(1)}) << incomplete;
        QJsonObject same = reviewRequest(1);
        same["to_tier_code"] = "gold";
        QTest::newRow("same tiers") << reviewPage({same}) << dossier;
        QJsonObject five = reviewRequest(1);
        // Equal in value to 2.5, but five decimals are one too many: "2.5000" is accepted
        // elsewhere in these tests, "2.50000" is not.
        five["fee_amount"] = "2.50000";
        QTest::newRow("five decimals") << reviewPage({five}) << dossier;
        QJsonObject minus = reviewRequest(1);
        minus["fee_amount"] = "-2.5";
        QTest::newRow("minus") << reviewPage({minus}) << dossier;
        QJsonObject lower = reviewRequest(1);
        lower["currency"] = "usd";
        QTest::newRow("usd") << reviewPage({lower}) << dossier;
        QJsonObject blank = reviewRequest(1);
        // The status must match exactly, whereas a tier code with blanks around it is trimmed and
        // accepted in levelNamesFallBackToCodes.
        blank["status"] = "pending ";
        QTest::newRow("status with a blank") << reviewPage({blank}) << dossier;
        QJsonObject numericTier = reviewRequest(1);
        numericTier["from_tier_code"] = 3;
        QTest::newRow("numeric tier code") << reviewPage({numericTier}) << dossier;
        QJsonObject badDate = reviewRequest(1);
        badDate["requested_at"] = "hier";
        QTest::newRow("no date") << reviewPage({badDate}) << dossier;
        // A refusal shows the service's own words, with the blanks around them removed.
        QJsonObject refusedEnvelope{{"success", false}, {"error", " Accès refusé "}};
        QTest::newRow("refused envelope") << refusedEnvelope << QStringLiteral("Accès refusé");
        QJsonObject errorSet = reviewPage({reviewRequest(1)});
        // The mere presence of the error key, even with an empty text, makes a successful answer
        // unconfirmed.
        errorSet["error"] = "";
        QTest::newRow("error present") << errorSet << QStringLiteral("La réponse du serveur n’est pas confirmée.");
    }
    void pages()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, error);
        StaffFixture f;
        QVERIFY(f.signedIn);
        f.service().on("GET", listPath, FakeResponse::json(answer));
        AccountDowngradeReviewService service(f.session.client);
        // Rows that expect an empty error also prove that the page was accepted, since failureOf
        // returns text for anything thrown.
        QCOMPARE(failureOf(service.pending(staffId, 0)), error);
        const RecordedRequest sent = f.service().requestsTo("GET", listPath).last();
        QCOMPARE(sent.query().queryItemValue("offset"), QStringLiteral("0"));
        QCOMPARE(sent.query().queryItemValue("limit"), QStringLiteral("30"));
    }

    void levelNamesFallBackToCodes()
    {
        QJsonObject item = reviewRequest(1);
        // An empty name and a missing one are treated alike: both levels fall back to their tier
        // codes, and " gold " is trimmed to "gold".
        item["from_name"] = "";
        item["from_tier_code"] = " gold ";
        item.remove("target_name");
        const AccountDowngradeReviewRequest request =
            AccountDowngradeReviewRequest::fromPendingJson(OrderedJson::fromQJson(item));
        QCOMPARE(request.currentLevel, QStringLiteral("gold"));
        QCOMPARE(request.requestedLevel, QStringLiteral("silver"));
        QCOMPARE(AccountDowngradeReviewScreenState::kinshasa(request.requestedAt), QStringLiteral("14/12/2026 09:30 (Kinshasa)"));
    }

    // The sent column separates the two kinds of failure. A decision refused by the client leaves
    // no POST behind; an answer that does not match what was shown is found only after the POST
    // went out, so its error asks the user to refresh.
    void decisions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("requester");
        QTest::addColumn<QJsonObject>("echo");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("error");
        const QString otherManager = QStringLiteral("Un autre responsable doit traiter cette demande.");
        const QString unconfirmed = QStringLiteral("La décision n’a pas été confirmée. Actualisez les demandes.");
        const QString amani = QStringLiteral("5a1c0d2e-0001-4a00-8000-000000000001");
        // The echo an approval needs: the request, account, fee and currency that were shown, the
        // status "applied" and a reference. The later rows copy it and change what they test.
        QJsonObject applied{{"request_id", reviewId(1)}, {"account_id", "7b2e0000-0001-4a00-9000-000000000001"},
                            {"fee_amount", "2.5000"}, {"currency", "USD"}, {"status", "applied"},
                            {"reference", "UNI-20261216-ABC123"}};
        QTest::newRow("approve") << "approve" << "1234" << amani << applied << true << QString();
        QTest::newRow("own request") << "approve" << "1234" << staffId << applied << false << otherManager;
        QTest::newRow("pin with a letter") << "approve" << "12a4" << amani << applied << false
                                           << QStringLiteral("Votre PIN à 4 chiffres est requis.");
        QTest::newRow("five digits") << "reject" << "12345" << amani << applied << false
                                     << QStringLiteral("Votre PIN à 4 chiffres est requis.");
        QJsonObject noReference = applied;
        // A blank reference counts as none, and an approval without one is not confirmed.
        noReference["reference"] = " ";
        QTest::newRow("approval without reference") << "approve" << "1234" << amani << noReference << true << unconfirmed;
        QJsonObject numberFee = applied;
        numberFee["fee_amount"] = 2.5;
        QTest::newRow("fee as a number") << "approve" << "1234" << amani << numberFee << true << unconfirmed;
        QJsonObject otherFee = applied;
        // The fee is compared as written: "2.50" is the same amount as the "2.5000" shown, yet it
        // does not confirm the decision.
        otherFee["fee_amount"] = "2.50";
        QTest::newRow("fee written otherwise") << "approve" << "1234" << amani << otherFee << true << unconfirmed;
        QJsonObject rejected = applied;
        rejected["status"] = "rejected";
        // A rejection moves nothing and needs no reference; it is confirmed by the status
        // "rejected" alongside the same identifying fields.
        rejected.remove("reference");
        QTest::newRow("reject without reference") << "reject" << "1234" << amani << rejected << true << QString();
        QTest::newRow("reject echoed applied") << "reject" << "1234" << amani << applied << true << unconfirmed;
    }
    void decisions()
    {
        QFETCH(QString, action);
        QFETCH(QString, pin);
        QFETCH(QString, requester);
        QFETCH(QJsonObject, echo);
        QFETCH(bool, sent);
        QFETCH(QString, error);
        StaffFixture f;
        QVERIFY(f.signedIn);
        // Registered even for the rows that must not send, so a count of 0 comes from the client
        // holding back and not from a missing route.
        f.service().on("POST", decisionPath(1), FakeResponse::json({{"success", true}, {"request", echo}}));
        AccountDowngradeReviewService service(f.session.client);
        const AccountDowngradeReviewRequest request =
            AccountDowngradeReviewRequest::fromPendingJson(OrderedJson::fromQJson(reviewRequest(1, requester)));
        const AccountDowngradeDecision decision =
            action == u"approve" ? AccountDowngradeDecision::approve : AccountDowngradeDecision::reject;
        QCOMPARE(failureOf(service.decide(staffId, decision, QString(), pin, request)), error);
        const QList<RecordedRequest> posts = f.service().requestsTo("POST", decisionPath(1));
        QCOMPARE(posts.size(), sent ? 1 : 0);
        if (sent) {
            // An empty note is left out of the body altogether instead of being sent as an empty
            // string.
            QCOMPARE(reviewKeysOf(posts.first().body), (QStringList{"action", "transaction_pin"}));
            QCOMPARE(posts.first().json().value("action").toString(), action);
        }
    }

    // A decision whose answer proves nothing is a result to check, never
    // done: the request takes no new decision until the queue was read
    // again from its start.
    void decisionAnswersThatProveNothing_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("empty object") << FakeResponse::json(QJsonObject{});
        QTest::newRow("success as text") << FakeResponse::json({{"success", "false"}});
        // A gateway error does not say whether the decision reached the service, so it is handled
        // like an unreadable success and not like a refusal.
        QTest::newRow("bad gateway") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html");
    }
    void decisionAnswersThatProveNothing()
    {
        QFETCH(FakeResponse, answer);
        StaffFixture f;
        QVERIFY(f.signedIn);
        f.service().on("POST", decisionPath(1), answer);
        AccountDowngradeReviewService service(f.session.client);
        const AccountDowngradeReviewRequest request =
            AccountDowngradeReviewRequest::fromPendingJson(OrderedJson::fromQJson(reviewRequest(1)));
        bool unconfirmed = false;
        // Only WriteNotConfirmedException sets the flag. Any other exception, or none, leaves it
        // false and fails the check below.
        try {
            runTask(service.decide(staffId, AccountDowngradeDecision::approve, QString(), QStringLiteral("1234"), request));
        } catch (const WriteNotConfirmedException &error) {
            unconfirmed = true;
            QCOMPARE(error.message(), QStringLiteral("La décision n’a pas été confirmée. Actualisez les demandes."));
        } catch (...) {
        }
        QVERIFY(unconfirmed);
        const QString item = AccountDowngradeReviewService::decisionItem(reviewId(1));
        QVERIFY(UnsettledItems::of(f.session.client).holds(item));
        // The opposite decision is blocked too: the first approval may have been applied, so a
        // rejection on top of it could contradict it. It is refused locally, and the POST count
        // stays at 1.
        QCOMPARE(failureOf(service.decide(staffId, AccountDowngradeDecision::reject, QString(), QStringLiteral("1234"), request)),
                 UnsettledItems::resultToVerify());
        QCOMPARE(f.service().requestsTo("POST", decisionPath(1)).size(), 1);
        f.service().on("GET", listPath, FakeResponse::json(reviewPage()));
        // Offset 0 matters here: the hold is released by a read of the queue from its start, which
        // shows where the request now stands.
        runTask(service.pending(staffId, 0));
        QVERIFY(!UnsettledItems::of(f.session.client).holds(item));
    }

    void noteGoesLast()
    {
        StaffFixture f;
        QVERIFY(f.signedIn);
        f.service().on("POST", decisionPath(1),
                       FakeResponse::json({{"success", true},
                                           {"request", QJsonObject{{"request_id", reviewId(1)},
                                                                   {"account_id", "7b2e0000-0001-4a00-9000-000000000001"},
                                                                   {"fee_amount", "2.5000"}, {"currency", "USD"},
                                                                   {"status", "rejected"}}}}));
        AccountDowngradeReviewService service(f.session.client);
        const AccountDowngradeReviewRequest request =
            AccountDowngradeReviewRequest::fromPendingJson(OrderedJson::fromQJson(reviewRequest(1)));
        const AccountDowngradeDecisionResult result = runTask(
            service.decide(staffId, AccountDowngradeDecision::reject, QStringLiteral("Pièces à revoir"), QStringLiteral("1234"), request));
        QCOMPARE(result.reference, QString());
        const RecordedRequest post = f.service().requestsTo("POST", decisionPath(1)).first();
        QCOMPARE(reviewKeysOf(post.body), (QStringList{"action", "transaction_pin", "notes"}));
        // Angle brackets, the line break and the delete character are removed and the letters
        // around them kept, so "a<b>" followed by a new line and "c" gives "abc".
        QCOMPARE(AccountDowngradeReviewScreenState::cleanNote(QStringLiteral("a<b>\nc\x7f")), QStringLiteral("abc"));
    }

    // "Charger plus de demandes" asks the answered limit, not the count.
    void nextOffsetFromTheAnsweredLimit()
    {
        StaffFixture f;
        QVERIFY(f.signedIn);
        QJsonArray twelve;
        // Twelve rows under a limit of 30 with more to come. An offset taken from the count would
        // ask for 12; the answered limit gives 0 + 30 = 30.
        for (int n = 1; n <= 12; ++n)
            twelve.append(reviewRequest(n));
        // The answer depends on the offset asked, so the second page is only served to a request
        // for 30. It brings one new request, 40, and request 3 again.
        f.service().on("GET", listPath, [twelve](const RecordedRequest &request) {
            if (request.query().queryItemValue("offset") == u"30")
                return FakeResponse::json(reviewPage({reviewRequest(40), reviewRequest(3)}, 30, 30, false, 14));
            return FakeResponse::json(reviewPage(twelve, 0, 30, true, 14));
        });
        // Building the state with a staff session starts the first load by itself, so the answers
        // must already be registered.
        AccountDowngradeReviewScreenState state(f.session.auth.get(), nullptr, &f.session.client);
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.hasMore());
        QCOMPARE(state.nextOffset(), 30);
        state.load(true);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(f.service().requestsTo("GET", listPath).last().query().queryItemValue("offset"), QStringLiteral("30"));
        const QVariantList rows = state.rows();
        QCOMPARE(rows.size(), 13); // request 3 again keeps its first place
        // Request 3 stays third in the list but takes the offset of the page that last held it.
        // The offset is passed to review(), so it should lead to the page where the request is
        // now.
        QCOMPARE(rows.at(2).toMap().value("offset").toLongLong(), 30);
        QCOMPARE(rows.at(0).toMap().value("subtitle").toString(), QStringLiteral("243000000000017\n2,50 USD"));
    }

    // The fourth digit sends after 120 ms unless erased; a fifth digit, a
    // letter or two characters do nothing; a failed try clears the PIN.
    void keypad()
    {
        StaffFixture f;
        QVERIFY(f.signedIn);
        f.service().on("GET", listPath, FakeResponse::json(reviewPage()));
        f.service().on("POST", decisionPath(1), FakeResponse::json(403, {{"success", false}, {"error", "PIN incorrect."}}));
        AccountDowngradeReviewScreenState state(f.session.auth.get(), nullptr, &f.session.client);
        QTRY_VERIFY(!state.loading());
        // Opening a dossier takes the request's id and its offset and reads the queue again, which
        // is why the dialog is waited for and not expected at once.
        state.review(reviewId(1), 0);
        QTRY_VERIFY(state.dialogOpen());
        QVERIFY(state.canDecide());
        state.confirm(QStringLiteral("approve"));
        QCOMPARE(state.decisionWord(), QStringLiteral("approve"));
        // Of the five inputs "1", "2" and "3" are kept; the letter and the two-character input are
        // ignored, which leaves a length of 3.
        for (const char *key : {"1", "a", "23", "2", "3"})
            state.digit(QString::fromLatin1(key));
        QCOMPARE(state.pinLength(), 3);
        state.digit(QStringLiteral("4"));
        QVERIFY(state.autoSubmitPending());
        state.erase();
        QVERIFY(!state.autoSubmitPending());
        // Longer than the 120 ms delay, so a submission that erase() had failed to cancel would
        // have been recorded by now.
        QTest::qWait(200);
        QVERIFY(f.service().requestsTo("POST", decisionPath(1)).isEmpty());
        state.digit(QStringLiteral("4"));
        // The fifth digit is ignored and does not cancel the pending submission: the PIN sent
        // below is still 1234.
        state.digit(QStringLiteral("5"));
        QCOMPARE(state.pinLength(), 4);
        QTRY_VERIFY(f.service().requestsTo("POST", decisionPath(1)).size() == 1);
        QTRY_VERIFY(!state.submitting());
        QCOMPARE(f.service().requestsTo("POST", decisionPath(1)).first().json().value("transaction_pin").toString(),
                 QStringLiteral("1234"));
        QCOMPARE(state.dialogError(), QStringLiteral("PIN incorrect."));
        QCOMPARE(state.pinLength(), 0);
        // After a refused PIN the dialog stays open with an empty PIN, so the manager can type it
        // again without starting over.
        QVERIFY(state.dialogOpen());
        state.backToDossier();
        QCOMPARE(state.decisionWord(), QString());
    }

    void ownRequestHasNoDecision()
    {
        StaffFixture f;
        QVERIFY(f.signedIn);
        f.service().on("GET", listPath, FakeResponse::json(reviewPage()));
        AccountDowngradeReviewScreenState state(f.session.auth.get(), nullptr, &f.session.client);
        QTRY_VERIFY(!state.loading());
        // Request 2 of the default page was made by the signed-in manager. The dossier can be
        // read, but canDecide() is false and confirm() leaves the decision word empty.
        state.review(reviewId(2), 0);
        QTRY_VERIFY(state.dialogOpen());
        QVERIFY(!state.canDecide());
        state.confirm(QStringLiteral("approve"));
        QCOMPARE(state.decisionWord(), QString());
        state.closeDialog();
        QTRY_VERIFY(!state.busy());
        // Closing without a decision must not leave a message as if something had been decided.
        QCOMPARE(state.notice(), QString());
    }

    void approvalNotice()
    {
        StaffFixture f;
        QVERIFY(f.signedIn);
        f.service().on("GET", listPath, FakeResponse::json(reviewPage()));
        f.service().on("POST", decisionPath(1),
                       FakeResponse::json({{"success", true},
                                           {"request", QJsonObject{{"request_id", reviewId(1)},
                                                                   {"account_id", "7b2e0000-0001-4a00-9000-000000000001"},
                                                                   {"fee_amount", "2.5000"}, {"currency", "USD"},
                                                                   {"status", "applied"}, {"reference", "UNI-1"}}}}));
        AccountDowngradeReviewScreenState state(f.session.auth.get(), nullptr, &f.session.client);
        QTRY_VERIFY(!state.loading());
        state.review(reviewId(1), 0);
        QTRY_VERIFY(state.dialogOpen());
        state.confirm(QStringLiteral("approve"));
        for (const char *key : {"1", "2", "3", "4"})
            state.digit(QString::fromLatin1(key));
        // No call submits the PIN here: the fourth digit does it after its delay, and a confirmed
        // decision closes the dialog.
        QTRY_VERIFY(!state.dialogOpen());
        QTRY_VERIFY(!state.busy());
        QCOMPARE(state.notice(), QStringLiteral("Rétrogradation appliquée. Référence UNI-1."));
    }

    void vanishedRequest()
    {
        StaffFixture f;
        QVERIFY(f.signedIn);
        int reads = 0;
        f.service().on("GET", listPath, [&reads](const RecordedRequest &) {
            // The first read fills the queue with the default page; any later read returns only
            // request 2. The second read comes from review(), so request 1 is gone between being
            // listed and being opened.
            return FakeResponse::json(++reads == 1 ? reviewPage() : reviewPage({reviewRequest(2, staffId)}));
        });
        AccountDowngradeReviewScreenState state(f.session.auth.get(), nullptr, &f.session.client);
        QTRY_VERIFY(!state.loading());
        state.review(reviewId(1), 0);
        QTRY_VERIFY(!state.busy());
        QVERIFY(!state.dialogOpen());
        QCOMPARE(state.error(), QStringLiteral("La liste a changé. Vérifiez les dossiers affichés."));
        // The rows are replaced by the fresh page along with the message, so the list on screen is
        // the one the manager is asked to check.
        QCOMPARE(state.rows().size(), 1);
    }

    // Signing out or locking while the dialog is open closes it without
    // sending, and the queue starts again.
    void staffSessionChange_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("lock") << false;
        QTest::newRow("sign out") << true;
    }
    void staffSessionChange()
    {
        QFETCH(bool, signOut);
        StaffFixture f;
        QVERIFY(f.signedIn);
        f.service().on("GET", listPath, FakeResponse::json(reviewPage()));
        AccountDowngradeReviewScreenState state(f.session.auth.get(), nullptr, &f.session.client);
        QTRY_VERIFY(!state.loading());
        state.review(reviewId(1), 0);
        QTRY_VERIFY(state.dialogOpen());
        // A decision is chosen and three digits are typed, so one more digit would be enough to
        // send the rejection.
        state.confirm(QStringLiteral("reject"));
        for (const char *key : {"1", "2", "3"})
            state.digit(QString::fromLatin1(key));
        if (signOut)
            f.session.signOut();
        else
            f.session.auth->lock();
        // Checked without waiting: the dialog has to close within the lock or sign-out call
        // itself, before another key can arrive.
        QVERIFY(!state.dialogOpen());
        QVERIFY(!state.hasSession());
        // The fourth digit falls on a closed dialog. The 200 ms wait outlasts the auto-submit
        // delay, so a PIN kept from before would show up as a POST.
        state.digit(QStringLiteral("4"));
        QTest::qWait(200);
        QVERIFY(f.service().requestsTo("POST", decisionPath(1)).isEmpty());
        QVERIFY(state.rows().isEmpty());
    }

    void noStaffSession()
    {
        Fixture f; // an individual
        QVERIFY(f.started);
        AccountDowngradeReviewScreenState state(f.session.auth.get(), nullptr, &f.session.client);
        QVERIFY(!state.hasSession());
        // Leaves time for a load started by the constructor to reach the service; without a staff
        // session the queue must not even be asked for.
        QTest::qWait(50);
        QVERIFY(f.service().requestsTo("GET", listPath).isEmpty());
    }
};

// Unlike QTEST_GUILESS_MAIN, this creates a GUI application when the Qt GUI or Widgets module is
// linked in. The moc include has to follow the class, which is defined in this source file.
QTEST_MAIN(TestDowngradeReview)
#include "tst_downgrade_review.moc"
