// The manual processing's client rules: the status labels, whether the
// service runs by hand, the operator actions offered for a row (the
// service's allowed actions the authority, the fixed order, the holder and
// root rules, earlier Mobile Money history read-only), the intent kind of
// each action, and the service over the fake wallet service (envelopes,
// failures, the providers' codes and labels, the paging and the actor check).

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/deposit/manual_fulfillment.h"
#include "support/task_runner.h"

#include "client/core/wallet_exception.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// The parse result is dereferenced at once, so the text passed in must be valid JSON.
OrderedJson json(const char *text)
{
    return *OrderedJson::parse(QByteArray(text));
}

} // namespace

// QTest pairs each slot with the slot of the same name ending in _data and runs it once per row;
// the slots without such a partner run once. Only the last test needs a signed-in session and the
// fake service, the others call the rules directly.
class TestManualFulfillment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Words outside the known set, the empty one included, get a label that claims neither success
    // nor failure, so "paid_out" reads as a result still to be checked.
    void statuses_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("label");
        QTest::newRow("pending") << "pending" << "En attente de traitement manuel";
        QTest::newRow("pending review") << "pending_review" << "En attente de traitement manuel";
        QTest::newRow("processing") << "processing" << "Prise en charge · livraison non confirmée";
        QTest::newRow("verification") << "verification_required" << "À vérifier · ne pas payer de nouveau";
        QTest::newRow("approved") << "approved" << "Traitement manuel confirmé";
        QTest::newRow("rejected") << "rejected" << "Refus ou échec confirmé";
        QTest::newRow("cancelled") << "cancelled" << "Annulée avant traitement";
        QTest::newRow("other") << "paid_out" << "Résultat à vérifier";
        QTest::newRow("none") << "" << "Résultat à vérifier";
    }
    void statuses()
    {
        QFETCH(QString, word);
        QFETCH(QString, label);
        QCOMPARE(manualRequestStatus(word), label);
    }

    void enabled_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("top level") << R"({"enabled":true,"mode":"manual"})" << true;
        QTest::newRow("availability") << R"({"availability":{"enabled":true,"mode":"manual"}})" << true;
        // The nested availability object wins over the top level: the outer fields say enabled and
        // manual, yet the inner mode "provider" makes the answer false.
        QTest::newRow("other mode") << R"({"availability":{"enabled":true,"mode":"provider"},"mode":"manual","enabled":true})" << false;
        // Only a JSON boolean counts as enabled; the text "true" does not.
        QTest::newRow("text true") << R"({"enabled":"true","mode":"manual"})" << false;
        QTest::newRow("closed") << R"({"enabled":false,"mode":"manual"})" << false;
    }
    void enabled()
    {
        QFETCH(QString, answer);
        QFETCH(bool, enabled);
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid while the text is parsed.
        QCOMPARE(manualServiceEnabled(json(answer.toUtf8().constData())), enabled);
    }

    void offeredActions_data()
    {
        QTest::addColumn<bool>("airtime");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QStringList>("offered");
        // The order here differs from the expected lists on purpose, which shows that the offered
        // order comes from the client's rule and not from the service's answer.
        const char *all = R"("allowed_actions":["approve","verification","reject","claim","takeover"])";
        // Nobody holds a pending row, so the actions kept for its holder are left out although the
        // service allows them. Of the five, claim and reject remain, with claim moved to the
        // front.
        QTest::newRow("waiting: claim then reject, never approve")
            << false << QStringLiteral(R"({"workflow_version":2,"status":"pending",%1})").arg(all) << false
            << QStringList{"claim", "reject"};
        // The holder no longer needs claim or takeover, and the three deciding actions stay, with
        // reject first.
        QTest::newRow("held by the viewer")
            << false << QStringLiteral(R"({"workflow_version":2,"status":"processing","claimed_by_user_id":"me",%1})").arg(all)
            << false << QStringList{"reject", "approve", "verification"};
        // Being root does not allow deciding on a row held by someone else; it must be taken over
        // first. The "uncertain" status still counts as open.
        QTest::newRow("held by another, root")
            << false << QStringLiteral(R"({"workflow_version":2,"status":"uncertain","claimed_by_user_id":"other",%1})").arg(all)
            << true << QStringList{"takeover"};
        QTest::newRow("held by another, admin")
            << false << QStringLiteral(R"({"workflow_version":2,"status":"processing","claimed_by_user_id":"other",%1})").arg(all)
            << false << QStringList{};
        // The number 7 is skipped as no action name, and reject is missing because the service did
        // not list it, even though the viewer holds the row.
        QTest::newRow("only what the service allows")
            << false << QStringLiteral(R"({"workflow_version":2,"status":"processing","claimed_by_user_id":"me","allowed_actions":["approve",7]})")
            << false << QStringList{"approve"};
        // Version 1 rows are read-only even for root with every action allowed.
        QTest::newRow("earlier workflow")
            << false << QStringLiteral(R"({"workflow_version":1,"status":"pending",%1})").arg(all) << true << QStringList{};
        // A final status outweighs both holding the row and being root.
        QTest::newRow("final")
            << false << QStringLiteral(R"({"workflow_version":2,"status":"approved","claimed_by_user_id":"me",%1})").arg(all)
            << true << QStringList{};
        // Airtime rows name their holder in processor_user_id and need no workflow_version. The
        // service allows reject here too, but it is not among the actions offered for an airtime
        // row in processing.
        QTest::newRow("airtime held by the viewer")
            << true
            << QStringLiteral(R"({"status":"processing","processor_user_id":"me","allowed_actions":["mark_uncertain","confirm_failure","confirm_delivery","reject"]})")
            << false << QStringList{"confirm_delivery", "confirm_failure", "mark_uncertain"};
        QTest::newRow("airtime held by another, root")
            << true << QStringLiteral(R"({"status":"processing","processor_user_id":"other","allowed_actions":["takeover","confirm_delivery"]})")
            << true << QStringList{"takeover"};
    }
    void offeredActions()
    {
        QFETCH(bool, airtime);
        QFETCH(QString, row);
        QFETCH(bool, root);
        QFETCH(QStringList, offered);
        const ManualServiceKind kind = airtime ? ManualServiceKind::airtime : ManualServiceKind::mobileMoney;
        // The viewer is "me" in every row of the table, so the holder named in the row's JSON
        // decides whether the row counts as held by the viewer.
        QCOMPARE(manualOperatorActions(kind, json(row.toUtf8().constData()), QStringLiteral("me"), root), offered);
        // Without a viewer nobody holds the row.
        if (!root)
            QVERIFY(!manualOperatorActions(kind, json(row.toUtf8().constData()), QString(), false).contains(u"approve"));
    }

    void intentKinds()
    {
        using namespace ManualServicePresentation;
        // Mobile Money gives cancel and reauthorize an intent kind each, while approve falls under
        // the operators' shared kind. For airtime, cancel maps to the general airtime action.
        QCOMPARE(actionKind(ManualServiceKind::mobileMoney, QStringLiteral("cancel")), FinancialIntentKind::mmManualCancel);
        QCOMPARE(actionKind(ManualServiceKind::mobileMoney, QStringLiteral("reauthorize")), FinancialIntentKind::mmManualReauthorize);
        QCOMPARE(actionKind(ManualServiceKind::mobileMoney, QStringLiteral("approve")), FinancialIntentKind::mmManualAdminAction);
        QCOMPARE(actionKind(ManualServiceKind::airtime, QStringLiteral("cancel")), FinancialIntentKind::airtimeAction);
        QCOMPARE(createKind(), FinancialIntentKind::mmManualSubmit);
        QCOMPARE(title(ManualServiceKind::airtime), QStringLiteral("Crédit téléphonique"));
    }

    void envelopes()
    {
        // With a data member, only its content comes back; without one, the whole answer does, the
        // success flag included, as the next check shows.
        QCOMPARE(ManualFulfillmentService::unwrap(json(R"({"success":true,"data":{"channels":[]}})")),
                 json(R"({"channels":[]})"));
        QCOMPARE(ManualFulfillmentService::unwrap(json(R"({"success":true,"channels":[]})")),
                 json(R"({"success":true,"channels":[]})"));
        const auto refusal = [](const char *body) {
            try {
                ManualFulfillmentService::unwrap(json(body));
            } catch (const WalletException &e) {
                return e;
            }
            return WalletException(QStringLiteral("accepted"));
        };
        // This refusal is read from the body alone, so it has no HTTP status. The body gives no
        // text either, hence the default message, while its error code is kept.
        const WalletException refused = refusal(R"({"success":false,"error_code":"stale_revision"})");
        QCOMPARE(refused.message(), QStringLiteral("Action refusée."));
        QVERIFY(!refused.statusCode());
        QCOMPARE(refused.errorCode().value_or(QString()), QStringLiteral("stale_revision"));
        QCOMPARE(refusal("[1]").message(), QStringLiteral("Réponse serveur incomplète."));

        // The code comes from "provider" or "id", and the label from "name" or else the code. The
        // bare text "x" is dropped, so three entries give two providers.
        const OrderedJson providers = ManualFulfillmentService::catalog(
            json(R"({"providers":[{"provider":"orange_money"},{"id":"mpesa","name":"Vodacom M-Pesa"},"x"]})"));
        QCOMPARE(providers.value(u"providers").elements().size(), size_t(2));
        QCOMPARE(providers.value(u"providers").elements().at(0).value(u"code").toString(), QStringLiteral("orange_money"));
        QCOMPARE(providers.value(u"providers").elements().at(0).value(u"label").toString(), QStringLiteral("orange_money"));
        QCOMPARE(providers.value(u"providers").elements().at(1).value(u"code").toString(), QStringLiteral("mpesa"));
        QCOMPARE(providers.value(u"providers").elements().at(1).value(u"label").toString(), QStringLiteral("Vodacom M-Pesa"));
    }

    void overTheWire()
    {
        SessionHolderFixture session;
        // The signed-in user op-1 is the actor that the calls below must name.
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), QStringLiteral("admin")));
        ManualFulfillmentService service(session.client);
        session.service.on("GET", "/v1/mobile-money/requests", FakeResponse::json({{"success", true}, {"data", QJsonObject{{"requests", QJsonArray{}}, {"has_more", false}}}}));
        runTask(service.requests(QStringLiteral("op-1"), 0));
        // An offset of zero is left out of this query, and the next call shows 50 being added. The
        // operators' queue further down sends its zero offset as well as status=all.
        QCOMPARE(QString::fromUtf8(session.service.last()->rawQuery), QStringLiteral("limit=50"));
        runTask(service.requests(QStringLiteral("op-1"), 50));
        QCOMPARE(QString::fromUtf8(session.service.last()->rawQuery), QStringLiteral("limit=50&offset=50"));
        // Asked for another user, the request is refused before it leaves.
        session.service.clearRequests();
        // The flag starts false so that a call that goes through without throwing fails the check
        // below.
        bool refused = false;
        try {
            runTask(service.requests(QStringLiteral("someone-else"), 50));
        } catch (const WalletException &e) {
            // The refusal is recognised by its code, not by its message.
            refused = e.hasErrorCode(u"intent_actor_changed");
        }
        QVERIFY(refused);
        // The recorded requests were cleared just before the call, so a count of zero proves that
        // the actor check came before any sending.
        QCOMPARE(session.service.countOf("GET", "/v1/mobile-money/requests"), 0);

        session.service.on("GET", "/v1/admin/mobile-money", FakeResponse::json({{"requests", QJsonArray{}}}));
        runTask(service.queue(ManualServiceKind::mobileMoney, QStringLiteral("op-1"), 0));
        QCOMPARE(QString::fromUtf8(session.service.last()->rawQuery), QStringLiteral("status=all&limit=50&offset=0"));

        // Each call registers its answer for the route first, then returns the resulting exception
        // as a value; "accepted" again stands for no exception.
        const auto failure = [&](const FakeResponse &answer) {
            session.service.on("GET", "/v1/admin/mobile-money/channels", answer);
            try {
                runTask(service.channels(QStringLiteral("op-1")));
            } catch (const WalletException &e) {
                return e;
            }
            return WalletException(QStringLiteral("accepted"));
        };
        // Without a text in the body the message falls back to a default, which differs from the
        // one for a refused envelope. The status 409 and the error code both reach the caller.
        const WalletException coded = failure(FakeResponse::json(409, {{"error_code", "stale_revision"}}));
        QCOMPARE(coded.message(), QStringLiteral("Action non confirmée."));
        QCOMPARE(coded.statusCode().value_or(0), 409);
        QCOMPARE(coded.errorCode().value_or(QString()), QStringLiteral("stale_revision"));
        // When the body brings its own error text, that text is shown unchanged instead of the
        // default.
        QCOMPARE(failure(FakeResponse::json(403, {{"error", "Réservé à root."}})).message(), QStringLiteral("Réservé à root."));
    }
};

QTEST_MAIN(TestManualFulfillment)
#include "tst_manual_fulfillment.moc"
