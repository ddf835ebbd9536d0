// Four eyes on the client: which approvals a tab keeps and in what order,
// which ones may be approved at all, the texts of a decision, and the
// fee-policy decision that is told as done only when the service answers
// the same approval with the expected final status.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "operators/root/control/root_sensitive_approvals.h"

#include <QJsonDocument>
#include <QTest>

namespace {

using SensitiveApprovals::Tab;

// The parse result is dereferenced without a check, so the text passed here has to be well-formed
// JSON.
OrderedJson approvalsJson(const char *text)
{
    // The rows keep the order of the text, and so a test can tell a sorted answer from one that
    // was merely passed through.
    return *OrderedJson::parse(QByteArrayView(text));
}

// A text that does not parse gives an empty map rather than an error. A typo in a test row would
// then be judged as a record without any keys.
QVariantMap approvalMap(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap();
}

// Keeps the order of the rows, so one comparison with a string list checks both which approvals a
// tab kept and how it ranked them.
QStringList idsOf(const OrderedJson &answer)
{
    QStringList ids;
    // An answer whose `approvals` list is empty gives an empty list of ids, which is what the
    // rejected tab expects.
    const OrderedJson list = answer.value(u"approvals");
    for (const OrderedJson &row : list.elements())
        ids << row.value(u"approval_id").toString();
    return ids;
}

} // namespace

// The first three tests call plain functions on literal records. The last one needs a signed-in
// session, because it sends the decision and reads the recorded request back.
class TestSensitiveApprovals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row under another status is left out; the validated tab ranks by
    // decision time, else request time, newest first.
    void tabs()
    {
        // This answer is used for both tabs: `p` has to be dropped from the validated one and has
        // to be the only row of the pending one.
        const OrderedJson approved = approvalsJson(R"({"approvals":[{"approval_id":"a","status":"approved",
            "decided_at":"2026-12-10T10:00:00Z"},{"approval_id":"p","status":"pending"}]})");
        // `b` has no decision time and is ranked by its request of 12 December, ahead of `c`,
        // decided on the 11th. Both kinds of time share one ranking.
        const OrderedJson applied = approvalsJson(R"({"approvals":[{"approval_id":"b","status":"applied",
            "requested_at":"2026-12-12T10:00:00Z"},{"approval_id":"c","status":"applied","decided_at":"2026-12-11T09:00:00Z"}]})");
        // The bare 3 is not an approval. It has to be skipped without losing `d`, the row after
        // it.
        const OrderedJson failed = approvalsJson(R"({"approvals":[3,{"approval_id":"d","status":"failed",
            "decided_at":"2026-12-09T10:00:00Z"}]})");
        // Rows are read as a, b, c, d, and their times are 10, 12, 11 and 9 December. Newest first
        // gives b, c, a, d, an order that joining the three answers alone would not produce.
        QCOMPARE(idsOf(SensitiveApprovals::tabAnswer(Tab::validated, {approved, applied, failed})),
                 (QStringList{"b", "c", "a", "d"}));
        QCOMPARE(idsOf(SensitiveApprovals::tabAnswer(Tab::pending, {approved})), QStringList{"p"});
        // Neither answer holds a rejected row, so the tab is empty although it was given
        // approvals.
        QCOMPARE(idsOf(SensitiveApprovals::tabAnswer(Tab::rejected, {approved, applied})), QStringList());
        // The list comparison is ordered: a change in the order of the statuses fails here as well
        // as a change in their set.
        QCOMPARE(SensitiveApprovals::statusesOf(Tab::validated),
                 (QStringList{"approved", "applied", "failed"}));
    }

    // The two flags are independent. A mobile-money record is recognised as suspended and is still
    // ready for review, while an incomplete payload is not ready without being mobile money.
    void approvable_data()
    {
        QTest::addColumn<QByteArray>("approval");
        QTest::addColumn<bool>("mobileMoney");
        QTest::addColumn<bool>("reviewReady");
        QTest::newRow("ordinary") << QByteArray(R"({"action_key":"root_user_details_change"})") << false << true;
        // Three different fields can mark a record as mobile money: the entity type, the action
        // key or the route. Each row sets a single one, so no marker can hide the failure of
        // another.
        QTest::newRow("mobile-money entity") << QByteArray(R"({"entity_type":"mobile_money"})") << true << true;
        QTest::newRow("mobile-money key") << QByteArray(R"({"action_key":"mobile_money_channel_change"})") << true << true;
        QTest::newRow("mobile-money route") << QByteArray(R"({"route":"/admin/mobile-money/7"})") << true << true;
        // A payload that is present is not enough: its content is examined according to the action
        // key, and this one does not pass.
        QTest::newRow("residence incomplete") << QByteArray(R"({"action_key":"vote_residence_change","payload_parsed":
            {"kind":"vote_residence","reason":"x","residence":{"verified_before":false,"verify":true,"country_code":"CD"}}})")
                                              << false << false;
        // Only the format is given and none of the policy itself, so there is nothing a reviewer
        // could read before deciding.
        QTest::newRow("fee policy unreadable") << QByteArray(R"({"action_key":"company_account_fee_policy_change",
            "payload_parsed":{"format":"root-entity-change-v1"}})") << false << false;
        // The accounts list is there but empty, and the record is held back like one that lacks
        // its content.
        QTest::newRow("revenue activation incomplete") << QByteArray(R"({"action_key":"zorvane_revenue_activation_change",
            "payload_parsed":{"format":"zorvane.revenue-activation.v3","accounts":[]}})") << false << false;
    }

    void approvable()
    {
        QFETCH(QByteArray, approval);
        QFETCH(bool, mobileMoney);
        QFETCH(bool, reviewReady);
        const QVariantMap record = approvalMap(approval.constData());
        QCOMPARE(SensitiveApprovals::isSuspendedMobileMoneyRecord(record), mobileMoney);
        QCOMPARE(SensitiveApprovals::isReviewReady(record), reviewReady);
    }

    void texts()
    {
        QCOMPARE(SensitiveApprovals::titleOf({}), QStringLiteral("Action sensible"));
        // The record has no `approval_id`, so the identifier is taken from `id`.
        QCOMPARE(SensitiveApprovals::approvalIdOf(approvalMap(R"({"id":"x-1"})")), QStringLiteral("x-1"));
        // The title opens the sentence, and the identity flag, not the action key, selects the
        // ending.
        QCOMPARE(SensitiveApprovals::approvalMessage(approvalMap(R"({"title":"Identité","kyc_approval_verifies_identity":true})")),
                 QStringLiteral("Identité. Votre décision enregistre la pièce et valide l’identité."));
        // Without a title the action key takes its place at the head of the message, and it also
        // selects the ending.
        QCOMPARE(SensitiveApprovals::approvalMessage(approvalMap(R"({"action_key":"prelaunch_reset_v3"})")),
                 QStringLiteral("prelaunch_reset_v3. La remise à zéro sera exécutée pendant la maintenance."));
        QCOMPARE(SensitiveApprovals::approvedNotice(approvalMap(R"({"action_key":"company_account_fee_policy_change"})")),
                 QStringLiteral("Politique programmée. La règle actuelle s’applique jusqu’à l’échéance."));
    }

    // The fee-policy decision over loopback: nothing is sent without a
    // four-digit PIN; what the service sends back must confirm it.
    void feePolicyDecision()
    {
        SessionHolderFixture session;
        QVERIFY(session.start());
        QVERIFY(session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        WalletService service(session.client, false);
        // The note is given with spaces around it on purpose: the request checked below has to
        // carry it trimmed. An exception thrown inside the task reaches the caller through
        // `runTask`.
        const auto decide = [&](QString action, std::optional<QString> pin) {
            return runTask(SensitiveApprovals::decideFinancialAccountApproval(service, action, QStringLiteral("ap-1"),
                                                                               QStringLiteral("root-1"), QStringLiteral(" Vu "),
                                                                               pin));
        };
        // Signing in may already have sent requests, so the count is compared with its own earlier
        // value and not with zero.
        const qsizetype before = session.service.requests().size();
        // Each of these two calls has one fault only: a PIN of three digits with a known action,
        // then an unknown action with a good PIN.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, decide(QStringLiteral("approve"), QStringLiteral("123")));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, decide(QStringLiteral("cancel"), QStringLiteral("1234")));
        QCOMPARE(session.service.requests().size(), before);

        // An approval is confirmed by the status `applied`, not by `approved`, together with the
        // identifier that was sent.
        session.service.on("POST", "/v1/root/sensitive-approvals/decide",
                           FakeResponse::json({{"success", true}, {"approval_id", "ap-1"}, {"approval_status", "applied"}}));
        decide(QStringLiteral("approve"), QStringLiteral("1234"));
        const QJsonObject sent = session.service.requests().last().json();
        QCOMPARE(sent.value(QLatin1String("transaction_pin")).toString(), QStringLiteral("1234"));
        QCOMPARE(sent.value(QLatin1String("notes")).toString(), QStringLiteral("Vu"));

        // Answers that do not confirm the decision.
        const QList<QPair<QJsonObject, QString>> refused = {
            {{{"success", true}, {"error", "x"}, {"approval_id", "ap-1"}, {"approval_status", "applied"}},
             QStringLiteral("Le serveur n’a pas confirmé la réponse.")},
            {{{"success", true}, {"approval_id", "ap-1"}, {"approval_status", "rejected"}},
             QStringLiteral("La décision n’a pas été confirmée. Actualisez avant de recommencer.")},
            {{{"success", true}, {"approval_id", "ap-2"}, {"approval_status", "applied"}},
             QStringLiteral("La décision n’a pas été confirmée. Actualisez avant de recommencer.")},
        };
        // The first answer has the right identifier and status but carries an error beside
        // `success`. The second has the wrong status, the third another approval's identifier. The
        // last two share a text that asks for a refresh before trying again.
        for (const auto &[answer, text] : refused) {
            session.service.on("POST", "/v1/root/sensitive-approvals/decide", FakeResponse::json(answer));
            // Caught by hand because the text matters here as well as the type of the exception.
            try {
                decide(QStringLiteral("approve"), QStringLiteral("1234"));
                QFAIL("accepted");
            } catch (const JsonFormatError &e) {
                QCOMPARE(e.message(), text);
            }
        }
        // `success` false inside a 2xx is the service's refusal, whatever
        // else the answer says: never read as the decision applied.
        session.service.on("POST", "/v1/root/sensitive-approvals/decide",
                           FakeResponse::json({{"success", false}, {"approval_id", "ap-1"}, {"approval_status", "applied"}}));
        // The exception type differs from the loop above: a refusal stated by the service is kept
        // apart from an answer that cannot be relied on.
        try {
            decide(QStringLiteral("approve"), QStringLiteral("1234"));
            QFAIL("accepted");
        } catch (const WriteRefusedException &e) {
            QCOMPARE(e.message(), WriteOutcome::refusedText());
            QVERIFY(e.statedByService());
        }
        // A rejection needs no PIN and sends none.
        session.service.on("POST", "/v1/root/sensitive-approvals/decide",
                           FakeResponse::json({{"success", true}, {"approval_id", "ap-1"}, {"approval_status", "rejected"}}));
        // The expected status follows the action: `rejected` confirms this call, whereas the same
        // status failed the approval in the loop.
        decide(QStringLiteral("reject"), std::nullopt);
        // The key itself has to be absent, so an empty PIN in the body would fail too.
        QVERIFY(!session.service.requests().last().json().contains(QLatin1String("transaction_pin")));
        // The service's own refusal passes as it is.
        session.service.on("POST", "/v1/root/sensitive-approvals/decide",
                           FakeResponse::json(403, {{"success", false}, {"error", "Un autre root doit valider cette demande."}}));
        // The 403 comes out as a wallet exception, unlike the format errors raised for unconfirmed
        // answers.
        QVERIFY_THROWS_EXCEPTION(WalletException, decide(QStringLiteral("approve"), QStringLiteral("1234")));
    }
};

// Runs on a core application without a GUI. The generated moc file is included after it because
// the class with `Q_OBJECT` is declared in a source file.
QTEST_GUILESS_MAIN(TestSensitiveApprovals)
#include "tst_sensitive_approvals.moc"
