// The control center's own pages over the fake wallet service: the
// validation center's targets by group, its decisions (no reason, no
// rejection; mobile money never approved; a refused action or a new root
// session reloads nothing), the search (two characters after trimming, an
// answer for a changed text dropped), the receipt proof journal (lenient
// counters, the cleared field reloads everything) and the rule simulator's
// body and results.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "operators/root/control/reserved_accounts_review.h"
#include "operators/root/control/root_control_pages.h"
#include "operators/root/control/root_receipt_proof_journal_state.h"
#include "operators/root/control/root_receipt_proof_tile_state.h"
#include "operators/root/control/root_rule_simulator_state.h"
#include "operators/root/control/root_search_screen_state.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "operators/root/control/root_validation_center.h"

#include "support/task_runner.h"
#include "client/outcomes/unsettled_items.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Gives literal records the shape that a parsed answer has: objects become maps, arrays become
// variant lists and a JSON null becomes a null variant, so the code under test meets the same
// types as with a real response.
QVariantMap map(const QJsonObject &object)
{
    return object.toVariantMap();
}

// The answer of a decision that clearly went through. decisionLeftToCheck contrasts it with an
// empty object, which proves neither success nor failure.
FakeResponse accepted()
{
    return FakeResponse::json({{"success", true}, {"message", "Demande approuvée."}});
}

} // namespace

// Tests that talk to the service build their own fixture, so handlers and request counts start
// fresh. Registering a handler again for the same method and path replaces the answer from then
// on, which is how one test walks through several outcomes.
class TestRootControlCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once before the others. Test mode moves the standard locations to
    // separate directories, so a run does not read or write the settings and caches of the person
    // running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Covers three readings of one record: the type sent to the service, the id it is sent for,
    // and whether approval is suspended. The type depends on the group and, for agencies and
    // organizations, on a field of the record.
    void targets_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("suspended");
        // The agency type is trimmed before it is used, so " cabine " gives "cabine". The id comes
        // from agency_id because the record has no plain id.
        QTest::newRow("cabine") << "agencies" << map({{"agency_id", "ag-1"}, {"agency_type", " cabine "}}) << "cabine"
                                << "ag-1" << false;
        QTest::newRow("agency") << "agencies" << map({{"id", "ag-2"}, {"agency_type", "agency"}}) << "agency" << "ag-2"
                                << false;
        // A primary school sits in the organizations group but is sent as an institution, while a
        // company from the same group is sent as an organization.
        QTest::newRow("school") << "organizations"
                                << map({{"organization_id", "o-1"}, {"organization_type", "primary_school"}})
                                << "institution" << "o-1" << false;
        QTest::newRow("company") << "organizations" << map({{"organization_id", "o-2"}, {"organization_type", "company"}})
                                 << "organization" << "o-2" << false;
        QTest::newRow("bank") << "banks" << map({{"bank_id", "b-1"}}) << "bank" << "b-1" << false;
        QTest::newRow("vote") << "votes" << map({{"candidate_id", "c-1"}}) << "vote_candidate" << "c-1" << false;
        QTest::newRow("tontine") << "tontines" << map({{"tontine_id", "t-1"}}) << "tontine" << "t-1" << false;
        QTest::newRow("kyc by user") << "kyc" << map({{"user_id", "u-1"}}) << "kyc" << "u-1" << false;
        QTest::newRow("mobile money group") << "mobile_money" << map({{"request_id", "m-1"}}) << "mobile_money" << "m-1"
                                            << true;
        // Suspension has two triggers. Here the group is an ordinary one and only the route
        // mentions mobile money, yet the record is suspended; its type stays that of the group.
        QTest::newRow("mobile money route") << "other" << map({{"id", "x-1"}, {"route", "/admin/mobile-money/x-1"}})
                                            << "other" << "x-1" << true;
        // When both are present, id wins over user_id. The next row has an id made only of spaces
        // and no other key, which counts as having no id.
        QTest::newRow("id first") << "kyc" << map({{"user_id", "u-2"}, {"id", "v-2"}}) << "kyc" << "v-2" << false;
        QTest::newRow("no id") << "kyc" << map({{"title", "Sans id"}, {"id", "  "}}) << "kyc" << "" << false;
    }

    void targets()
    {
        QFETCH(QString, group);
        QFETCH(QVariantMap, record);
        QFETCH(QString, type);
        QFETCH(QString, id);
        QFETCH(bool, suspended);
        QCOMPARE(ValidationCenter::targetType(group, record), type);
        QCOMPARE(ValidationCenter::targetId(record), id);
        QCOMPARE(ValidationCenter::suspended(group, record), suspended);
    }

    // An answer may hold entries of the wrong type at both levels. These are dropped one by one,
    // so a bad entry does not cost the reader the rest of the list.
    void groupsOfAnAnswer()
    {
        const QVariantMap answer = map({{"groups", QJsonArray{QJsonObject{{"key", "kyc"}, {"items", QJsonArray{1, QJsonObject{{"id", "a"}}}}},
                                                             QJsonObject{{"key", "banks"}, {"label", "Banques"}, {"route", "/root/partner-banks"}},
                                                             "not a group"}}});
        const QVariantList groups = ValidationCenter::groups(answer);
        QCOMPARE(groups.size(), 2);
        // The first group has no label and takes the general title, and its absent route reads as
        // empty text. Of its two items the number 1 is dropped, leaving one.
        QCOMPARE(groups.at(0).toMap().value("title").toString(), QStringLiteral("Validation"));
        QCOMPARE(groups.at(0).toMap().value("route").toString(), QString());
        QCOMPARE(groups.at(0).toMap().value("items").toList().size(), 1);
        QCOMPARE(groups.at(1).toMap().value("title").toString(), QStringLiteral("Banques"));
        QCOMPARE(groups.at(1).toMap().value("route").toString(), QStringLiteral("/root/partner-banks"));
        // An answer without any groups gives an empty list, so a screen that has not read anything
        // yet can be passed through the same call.
        QVERIFY(ValidationCenter::groups({}).isEmpty());
    }

    // Each tab reads its own queue; a holder error answers nothing.
    void tabsRead()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // Sends the requested status back as the key of the only group, which lets the loop see
        // which queue was asked for by looking at the result. A request without a status is
        // answered as pending.
        f.service().on("GET", "/v1/root/validation-center", [](const RecordedRequest &request) {
            const QString status = request.query().queryItemValue(QStringLiteral("status"));
            return FakeResponse::json({{"success", true},
                                       {"groups", QJsonArray{QJsonObject{{"key", status.isEmpty() ? "pending" : status}}}}});
        });
        RootDataScreenState screen;
        screen.setHolder(f.holder.get());
        RootValidationCenterState center;
        const QStringList expected = {QStringLiteral("pending"), QStringLiteral("approved"), QStringLiteral("rejected")};
        // The tab is set before attaching, and the load comes last, so each pass reads the queue
        // of its own tab. Only the first tab accepts decisions; the other two show what was
        // already decided.
        for (int tab = 0; tab < 3; ++tab) {
            center.setTab(tab);
            QCOMPARE(center.actionable(), tab == 0);
            center.attach(&screen);
            runTask(screen.load());
            const QVariantList groups = center.groupsOf(screen.data());
            QCOMPARE(groups.size(), 1);
            QCOMPARE(groups.at(0).toMap().value("key").toString(), expected.at(tab));
            const RecordedRequest last = *f.service().last();
            // The pending queue is read with a limit of 60 and the two history tabs with 160.
            QCOMPARE(last.query().queryItemValue(QStringLiteral("limit")), tab == 0 ? QStringLiteral("60") : QStringLiteral("160"));
        }
        // The loop ends with the tab left at 2, so the text for an empty list is the one for
        // rejected requests.
        QCOMPARE(center.emptyText(), QStringLiteral("Aucune demande rejetée."));
        // A first read that fails shows the holder's message over no group.
        f.service().on("GET", "/v1/root/validation-center", FakeResponse::json(503, {{"error", "Centre indisponible."}}));
        // A new screen is needed here: the one above already holds groups from its last good read,
        // while this case is about a failure with no earlier data to fall back on.
        RootDataScreenState fresh;
        fresh.setHolder(f.holder.get());
        center.attach(&fresh);
        runTask(fresh.load());
        QVERIFY(center.groupsOf(fresh.data()).isEmpty());
        QVERIFY(fresh.showsErrorPanel());
        QCOMPARE(fresh.errorText(), QStringLiteral("Centre indisponible."));
    }

    // Follows one tile through approval, rejection and refusal. The decided signal is what makes
    // the surrounding list read again, so its count tells whether a reload would happen.
    void decisions()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/root/validation-action", accepted());
        ValidationTileState tile;
        tile.setGroupKey(QStringLiteral("agencies"));
        tile.setRecord(map({{"agency_id", "ag-1"}, {"agency_type", "cabine"}, {"title", "Cabine Kintambo"}}));
        QSignalSpy decided(&tile, &ValidationTileState::decided);
        QSignalSpy asked(&tile, &ValidationTileState::reasonRequested);

        runTask(tile.act(QStringLiteral("approve"), QString()));
        QCOMPARE(decided.size(), 1);
        QJsonObject sent = f.service().last()->json();
        // Compares the entire body, so an approval that carried an empty reason field would fail.
        // The target type is "cabine", taken from the record and not from the group key.
        QCOMPARE(sent, QJsonObject({{"target_type", "cabine"}, {"target_id", "ag-1"}, {"action", "approve"}}));

        // A rejection asks its reason; blank or dismissed sends nothing.
        for (const std::optional<QString> &reason : {std::optional<QString>(QStringLiteral("   ")), std::optional<QString>()}) {
            // beginReject asks for the reason and marks the tile busy while the dialog is open.
            // Calling act with the answer must release it again, also when nothing is sent, or the
            // row would stay locked after a cancelled dialog.
            tile.beginReject();
            QCOMPARE(asked.size() > 0, true);
            QVERIFY(tile.busy());
            // The two passes stand for a reason made of spaces and for a dismissed dialog, which
            // arrives as an empty optional. Both end in the same way.
            runTask(tile.act(QStringLiteral("reject"), reason));
            QVERIFY(!tile.busy());
        }
        // The one request counted is the earlier approval; neither of the two abandoned rejections
        // added to it.
        QCOMPARE(f.service().countOf("POST", "/v1/root/validation-action"), 1);
        tile.beginReject();
        runTask(tile.act(QStringLiteral("reject"), QStringLiteral("  Capital non versé ")));
        sent = f.service().last()->json();
        // The reason is trimmed before sending, so the spaces typed around it do not reach the
        // service.
        QCOMPARE(sent.value("reason").toString(), QStringLiteral("Capital non versé"));
        QCOMPARE(decided.size(), 2);

        // A refusal keeps the row as it was and reloads nothing.
        f.service().on("POST", "/v1/root/validation-action", FakeResponse::json(409, {{"error", "Cette demande a déjà été traitée."}}));
        // A refusal by status code: decided stays at 2 and the message of the service becomes the
        // holder's error text.
        runTask(tile.act(QStringLiteral("approve"), QString()));
        QCOMPARE(decided.size(), 2);
        QCOMPARE(f.holder->errorText(), QStringLiteral("Cette demande a déjà été traitée."));
        // The same outcome with a normal HTTP status: success false in the body is enough to count
        // as a refusal, so the status alone must not be taken as proof that the decision was
        // recorded.
        f.service().on("POST", "/v1/root/validation-action", FakeResponse::json({{"success", false}, {"error", "Refusé."}}));
        runTask(tile.act(QStringLiteral("approve"), QString()));
        QCOMPARE(decided.size(), 2);
        QVERIFY(!tile.busy());
    }

    // A decision whose answer proves nothing is left to check, never a
    // failure: the request takes no new decision (a rejection neither)
    // until the queue was read again, and a failed reading changes nothing.
    void decisionLeftToCheck()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // An empty object says neither that the decision was taken nor that it was refused, which
        // is the starting point for everything below.
        f.service().on("POST", "/v1/root/validation-action", FakeResponse::json(QJsonObject{}));
        ValidationTileState tile;
        tile.setGroupKey(QStringLiteral("kyc"));
        tile.setRecord(map({{"id", "v-1"}}));
        QSignalSpy decided(&tile, &ValidationTileState::decided);
        QSignalSpy notices(&tile, &ValidationTileState::decisionNotice);
        // The key under which the holder remembers an open decision, built from the type and the
        // id of the target. It has to match the third argument of the notices checked by the
        // helper below.
        const QString item = QStringLiteral("validation:kyc:v-1");
        // Checks the latest notice as a whole: its text, its tone and the item it concerns.
        // Reading only the last one keeps the checks valid as the list grows from one to three.
        const auto lastNotice = [&notices](const QString &text, OperationFeedbackTone::Tone tone) {
            const QList<QVariant> notice = notices.last();
            return notice.at(0).toString() == text && notice.at(1).value<OperationFeedbackTone::Tone>() == tone
                && notice.at(2).toString() == u"validation:kyc:v-1";
        };

        runTask(tile.act(QStringLiteral("approve"), QString()));
        QCOMPARE(notices.size(), 1);
        QVERIFY(lastNotice(UnsettledItems::resultToVerify(), OperationFeedbackTone::Warning));
        // No error is raised, since that would present the decision as failed. decided is emitted
        // all the same, because the list should be read again to find out what happened.
        QVERIFY(!f.holder->error());
        QCOMPARE(decided.size(), 1);
        QVERIFY(!tile.busy());
        QVERIFY(f.holder->unsettledItems().holds(item));

        // The service would now accept, so if the next two attempts send nothing it is because of
        // the remembered item and not because of the answer.
        f.service().on("POST", "/v1/root/validation-action", accepted());
        runTask(tile.act(QStringLiteral("approve"), QString()));
        tile.beginReject();
        QVERIFY(!tile.busy());
        // One notice came from the first decision, one from the blocked approval and one from the
        // blocked rejection, which also leaves the tile free instead of waiting for a reason.
        QCOMPARE(notices.size(), 3);
        QVERIFY(lastNotice(UnsettledItems::resultToVerify(), OperationFeedbackTone::Warning));
        // The holder refuses it too, before sending.
        const WriteOutcome again = runTask(
            f.holder->validationAction(QStringLiteral("reject"), QStringLiteral("Doublon"), QStringLiteral("v-1"),
                                       QStringLiteral("kyc")));
        // The check also sits in the holder, so a caller that bypasses the tile is stopped as
        // well. The request count still stands at one, from the very first decision.
        QVERIFY(again.isRefused());
        QCOMPARE(again.text(), UnsettledItems::resultToVerify());
        QCOMPARE(f.service().countOf("POST", "/v1/root/validation-action"), 1);
        f.holder->clearError();

        RootDataScreenState screen;
        screen.setHolder(f.holder.get());
        RootValidationCenterState center;
        center.attach(&screen);
        f.service().on("GET", "/v1/root/validation-center", FakeResponse::json(503, {{"error", "Centre indisponible."}}));
        runTask(screen.load());
        // The failed read leaves the item in place: with no new list there is still no knowledge
        // of what became of the decision.
        QVERIFY(f.holder->unsettledItems().holds(item));
        f.holder->clearError();
        // Any successful read of the queue releases the item, even one with no groups at all. It
        // is the reading that counts, not whether the request is still listed.
        f.service().on("GET", "/v1/root/validation-center",
                       FakeResponse::json({{"success", true}, {"groups", QJsonArray{}}, {"total", 0}}));
        runTask(screen.load());
        QVERIFY(!f.holder->unsettledItems().holds(item));

        runTask(tile.act(QStringLiteral("approve"), QString()));
        // With the item released, the approval goes out as the second request. decided reaches 2
        // and the notices stay at 3, so a clear success adds no warning.
        QCOMPARE(f.service().countOf("POST", "/v1/root/validation-action"), 2);
        QCOMPARE(decided.size(), 2);
        QCOMPARE(notices.size(), 3);
    }

    // What is never sent: the approval of mobile money, a record without
    // id, a four-eyes request, a rejection whose dialog outlived the root
    // session.
    void neverSent()
    {
        // The handler accepts everything, so a count of zero further down shows that the requests
        // were held back on this side and not refused by the service.
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/root/validation-action", accepted());
        ValidationTileState mobile;
        mobile.setGroupKey(QStringLiteral("mobile_money"));
        mobile.setRecord(map({{"request_id", "m-1"}}));
        QVERIFY(mobile.isSuspended());
        // Called directly and not through a button, which checks that act itself refuses and that
        // the rule does not rest on a disabled control.
        runTask(mobile.act(QStringLiteral("approve"), QString()));
        ValidationTileState nothing;
        nothing.setGroupKey(QStringLiteral("kyc"));
        nothing.setRecord(map({{"title", "Sans identifiant"}}));
        runTask(nothing.act(QStringLiteral("approve"), QString()));
        // Without an id there is nothing to reject, so the reason is not even asked for and the
        // tile does not become busy.
        nothing.beginReject();
        QVERIFY(!nothing.busy());
        ValidationTileState fourEyes;
        fourEyes.setGroupKey(QStringLiteral("sensitive_approvals"));
        fourEyes.setRecord(map({{"id", "sa-1"}}));
        // Requests of this group are handled in the approvals page. The tile offers to open that
        // page and sends no decision of its own.
        QVERIFY(fourEyes.opensApprovals());
        runTask(fourEyes.act(QStringLiteral("approve"), QString()));
        QCOMPARE(f.service().countOf("POST", "/v1/root/validation-action"), 0);

        ValidationTileState tile;
        tile.setGroupKey(QStringLiteral("kyc"));
        tile.setRecord(map({{"id", "v-1"}}));
        // The order matters: the dialog is opened under one session, the session is then reset,
        // and the reason arrives afterwards. The tile must notice the change and drop the decision
        // while still ending its busy state.
        tile.beginReject();
        f.holder->reset();
        tile.reject(QStringLiteral("Pièce illisible"));
        // reject starts the work without returning a task to wait on, so the test has to poll
        // until the tile is free before it counts requests.
        QTRY_VERIFY(!tile.busy());
        // Mobile money is rejected like any other request.
        mobile.beginReject();
        runTask(mobile.act(QStringLiteral("reject"), QStringLiteral("Compte fermé")));
        // The single request is the mobile money rejection, started after the reset. That makes
        // the same count proof that the rejection from the ended session was not sent.
        QCOMPARE(f.service().countOf("POST", "/v1/root/validation-action"), 1);
        QCOMPARE(f.service().last()->json().value("action").toString(), QStringLiteral("reject"));
    }

    void search()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        RootSearchScreenState state;
        state.setHolder(f.holder.get());
        f.service().on("GET", "/v1/root/global-search",
                       FakeResponse::json({{"success", true}, {"results", QJsonArray{QJsonObject{{"id", "u-1"}, {"title", "Bintou"}}}}}));
        // Six characters would be too generous a reading of this text: trimmed, "  a " is one
        // letter, under the minimum of two. No request is made and the results stay empty.
        state.setText(QStringLiteral("  a "));
        runTask(state.runSearch());
        QCOMPARE(f.service().countOf("GET", "/v1/root/global-search"), 0);
        QVERIFY(state.results().isEmpty());

        // Two letters remain after trimming, which is the shortest text that is searched. The
        // trimmed form is also what goes into the query.
        state.setText(QStringLiteral("  bi "));
        runTask(state.runSearch());
        QCOMPARE(f.service().last()->query().queryItemValue(QStringLiteral("q")), QStringLiteral("bi"));
        QCOMPARE(f.service().last()->query().queryItemValue(QStringLiteral("limit")), QStringLiteral("10"));
        QCOMPARE(state.results().size(), 1);

        // The field changed while the search ran: nothing is shown.
        f.service().on("GET", "/v1/root/global-search", [&state](const RecordedRequest &) {
            // Changing the text inside the handler places the change exactly between sending and
            // answering, without timers. The search began for "bintou" but finds "bintou k" when
            // its answer arrives, so the result is dropped.
            state.setText(QStringLiteral("bintou k"));
            return FakeResponse::json({{"success", true}, {"results", QJsonArray{QJsonObject{{"id", "u-1"}}}}});
        });
        state.setText(QStringLiteral("bintou"));
        runTask(state.runSearch());
        QVERIFY(state.results().isEmpty());
        // A dropped answer must still end the search, or the busy indicator would stay on with
        // nothing left to finish it.
        QVERIFY(!state.searching());

        // A failed search shows the empty panel, not the holder's error.
        f.service().on("GET", "/v1/root/global-search", FakeResponse::json(500, {{"error", "Recherche indisponible."}}));
        // The text is still "bintou k", left there by the handler above, so this is a real request
        // that fails and not one stopped by the minimum length.
        runTask(state.runSearch());
        QVERIFY(state.results().isEmpty());

        // Clearing empties without a request.
        f.service().on("GET", "/v1/root/global-search",
                       FakeResponse::json({{"success", true}, {"results", QJsonArray{QJsonObject{{"id", "u-1"}}}}}));
        // Fills the list first so that clearing has something to remove; otherwise the empty
        // result after clear would prove nothing.
        runTask(state.runSearch());
        QCOMPARE(state.results().size(), 1);
        const int sent = f.service().countOf("GET", "/v1/root/global-search");
        state.clear();
        QVERIFY(state.results().isEmpty() && state.text().isEmpty());
        QCOMPARE(f.service().countOf("GET", "/v1/root/global-search"), sent);
    }

    void counters_data()
    {
        QTest::addColumn<QVariant>("value");
        // The count column is declared as qint64, so each expected value needs the explicit cast.
        // A plain literal would be stored as an int and would not match the column.
        QTest::addColumn<qint64>("count");
        QTest::newRow("integer") << QVariant(qint64(7)) << qint64(7);
        QTest::newRow("text") << QVariant(QStringLiteral(" 12 ")) << qint64(12);
        // Fractions are cut towards zero: 2.7 gives 2 and -2.7 gives -2, where rounding down would
        // have given -3.
        QTest::newRow("fraction") << QVariant(2.7) << qint64(2);
        QTest::newRow("negative fraction") << QVariant(-2.7) << qint64(-2);
        QTest::newRow("word") << QVariant(QStringLiteral("douze")) << qint64(0);
        QTest::newRow("absent") << QVariant() << qint64(0);
        // Converting an infinite double to an integer has no defined result in C++, so this value
        // needs its own check before the conversion.
        QTest::newRow("infinite") << QVariant(qInf()) << qint64(0);
        QTest::newRow("list") << QVariant(QVariantList{1}) << qint64(0);
    }

    void counters()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, count);
        QCOMPARE(ReceiptProofJournal::count(value), count);
    }

    void journal()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // The summary mixes a number sent as text, a whole number and a fraction, and leaves one
        // counter out. The list of receipts ends with an entry that is not an object.
        f.service().on("GET", "/v1/root/receipt-proofs",
                       FakeResponse::json({{"success", true},
                                           {"summary", QJsonObject{{"total", "12"}, {"with_qr_or_code", 3}, {"disputed", 2.7}}},
                                           {"receipts", QJsonArray{QJsonObject{{"id", "op-1"}, {"reference", "ZV-1"}}, 5}}}));
        RootReceiptProofJournalState state;
        state.setHolder(f.holder.get());
        // Loading is already true once the holder is set and before any answer, so the page can
        // show a waiting state instead of a journal that looks empty.
        QVERIFY(state.loading());
        runTask(state.runLoad());
        QVERIFY(!state.loading());
        // Traced through the summary: "12" gives 12, 3 stays 3, the missing proof counter gives 0
        // and 2.7 is cut to 2.
        QCOMPARE(state.counters(), QStringList({"12 operations", "3 QR/codes", "0 preuves", "2 litiges"}));
        QCOMPARE(state.receipts().size(), 1);
        // With nothing typed, the q parameter is left out altogether instead of being sent empty.
        // The stray 5 in the list was dropped, so one receipt remains.
        QVERIFY(!f.service().last()->query().hasQueryItem(QStringLiteral("q")));
        QCOMPARE(f.service().last()->query().queryItemValue(QStringLiteral("limit")), QStringLiteral("160"));

        state.setText(QStringLiteral(" ZV-1 "));
        runTask(state.runLoad());
        QCOMPARE(f.service().last()->query().queryItemValue(QStringLiteral("q")), QStringLiteral("ZV-1"));
        const int sent = f.service().countOf("GET", "/v1/root/receipt-proofs");
        // clear starts its own read and returns nothing to wait on, hence the polling for exactly
        // one more request. The missing q shows that the whole journal was asked for.
        state.clear();
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/receipt-proofs"), sent + 1);
        QVERIFY(!f.service().last()->query().hasQueryItem(QStringLiteral("q")));
        // Waits for the read started by clear to end before the answer is swapped. Otherwise it
        // could overlap with the next load and mix two outcomes.
        QTRY_VERIFY(!state.loading());

        // A service error shows above zero counters and an empty journal;
        // the next load clears it.
        f.service().on("GET", "/v1/root/receipt-proofs", FakeResponse::json(503, {{"error", "Journal indisponible."}}));
        runTask(state.runLoad());
        QCOMPARE(state.error(), QStringLiteral("Journal indisponible."));
        QCOMPARE(state.counters().first(), QStringLiteral("0 operations"));
        QVERIFY(state.receipts().isEmpty());
        // The answer has neither summary nor receipts, yet it counts as a success: the error goes
        // away because the load worked, not because there is data.
        f.service().on("GET", "/v1/root/receipt-proofs", FakeResponse::json({{"success", true}}));
        runTask(state.runLoad());
        QVERIFY(state.error().isEmpty());
    }

    // The proof of one operation: the receipt's fields shown in French, its
    // actions only for a completed operation with a reference; a failed
    // read or a record without operation id opens nothing.
    void receiptProof()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // Amounts come as text with one, two and four decimals to check that they are all shown
        // with two. The object is captured by reference in the handler, so changing it later
        // changes the next answer.
        QJsonObject receipt{{"operation_id", "op-1"}, {"receipt_number", "UNI-20261216-A1B2C3"}, {"status", "completed"},
                            {"amount", "1250.5"}, {"fee_amount", "12.50"}, {"total_amount", "1263.0000"},
                            {"currency", "USD"}, {"created_at", "2026-12-16T11:00:00Z"}};
        f.service().on("GET", "/v1/root/receipt-proofs/op-1", [&receipt](const RecordedRequest &) {
            return FakeResponse::json({{"success", true},
                                       {"receipt", receipt},
                                       {"audit_events", QJsonArray{QJsonObject{{"title", "Décision root"}}, "x"}},
                                       {"ledger_entries", QJsonArray{QJsonObject{{"title", "Débit"}}, QJsonObject{{"title", "Crédit"}}}}});
        });
        RootReceiptProofTileState tile;
        tile.setHolder(f.holder.get());
        tile.setRecord(map({{"operation_id", "op-1"}, {"reference", "ZV-1"}}));
        // The title uses the reference from the list record, before any proof has been read.
        QCOMPARE(tile.title(), QStringLiteral("Opération ZV-1"));
        runTask(tile.readProof());
        QVERIFY(tile.isOpen() && tile.current());
        // Indexes the shown fields by their label, so the checks below do not depend on the order
        // in which the receipt lists them.
        QHash<QString, QString> shown;
        for (const QVariant &entry : tile.receipt())
            shown.insert(entry.toMap().value("label").toString(), entry.toMap().value("value").toString());
        QCOMPARE(shown.value("Montant"), QStringLiteral("1 250,50 USD"));
        QCOMPARE(shown.value("Frais"), QStringLiteral("12,50 USD"));
        QCOMPARE(shown.value("Total débité"), QStringLiteral("1 263,00 USD"));
        // 11:00 UTC is shown as 12:00, the same one-hour shift to Kinshasa time that the policy
        // dates use.
        QCOMPARE(shown.value("Créée le"), QStringLiteral("16/12/2026 12:00"));
        QCOMPARE(shown.value("Numéro de reçu"), QStringLiteral("UNI-20261216-A1B2C3"));
        // The exact wording is left open, but it may not be empty or contain an underscore, which
        // would suggest a raw status code reached the screen.
        QVERIFY(!shown.value("Statut").isEmpty() && !shown.value("Statut").contains(u'_'));
        // No internal id among what is shown.
        for (const QString &value : shown)
            QVERIFY(value != u"op-1");
        // The text "x" among the audit events is dropped because it is not an object; both ledger
        // entries are kept.
        QCOMPARE(tile.auditEvents().size(), 1);
        QCOMPARE(tile.ledgerEntries().size(), 2);
        QVERIFY(tile.hasReceipt());
        // The receipt handed on for the actions carries the receipt number as its reference, not
        // the ZV-1 of the list record.
        QCOMPARE(tile.confirmedReceiptValue().value<ConfirmedReceipt>().reference(), QStringLiteral("UNI-20261216-A1B2C3"));
        tile.close();
        // Closing also empties the receipt, so the details of one operation do not remain in the
        // tile.
        QVERIFY(!tile.isOpen() && tile.receipt().isEmpty());

        // Not completed: the proof without receipt actions.
        receipt.insert("status", "pending");
        // Reads again through the same handler, which now answers pending. The proof opens as
        // before, but without a completed operation there is no receipt to hand on.
        runTask(tile.readProof());
        QVERIFY(tile.isOpen() && !tile.hasReceipt());
        tile.close();

        f.service().on("GET", "/v1/root/receipt-proofs/op-1", FakeResponse::json(404, {{"error", "Opération introuvable."}}));
        runTask(tile.readProof());
        // The tile was closed just before, so staying closed shows that the failed read did not
        // open it. The reason is left in the holder's error text.
        QVERIFY(!tile.isOpen());
        QCOMPARE(f.holder->errorText(), QStringLiteral("Opération introuvable."));

        const int reads = f.service().countOf("GET", "/v1/root/receipt-proofs/op-1");
        // A plain id is not taken as an operation id, unlike in the validation tiles. The
        // unchanged count shows that no request was tried with it.
        tile.setRecord(map({{"id", "op-1"}}));
        runTask(tile.readProof());
        QCOMPARE(f.service().countOf("GET", "/v1/root/receipt-proofs/op-1"), reads);
    }

    void pageReadings()
    {
        // With no tasks, the records are the items of all groups joined in order. The group
        // without items adds nothing and does not interrupt the others.
        const QVariantMap queue = map({{"tasks", QJsonArray()},
                                       {"groups", QJsonArray{QJsonObject{{"items", QJsonArray{QJsonObject{{"title", "a"}}, QJsonObject{{"title", "b"}}}}},
                                                             QJsonObject{{"title", "sans éléments"}},
                                                             QJsonObject{{"items", QJsonArray{QJsonObject{{"title", "c"}}}}}}}});
        QStringList titles;
        for (const QVariant &record : RootControlPages::workQueueRecords(queue))
            titles << record.toMap().value("title").toString();
        QCOMPARE(titles, QStringList({"a", "b", "c"}));

        // A known key gets its own title, while an unknown one is shown with its underscores
        // turned into spaces. A value that is not a list gives an empty section instead of being
        // left out, so two sections come back.
        const QVariantList sections = RootControlPages::mapSections(
            map({{"cash_operations", QJsonArray{QJsonObject{{"id", "1"}}}}, {"three_word_key", "not a list"}}));
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).toMap().value("title").toString(), QStringLiteral("Operations de caisse"));
        QCOMPARE(sections.at(1).toMap().value("title").toString(), QStringLiteral("three word key"));
        QVERIFY(sections.at(1).toMap().value("items").toList().isEmpty());
        QVERIFY(RootControlPages::mapSections(QVariant(QStringLiteral("x"))).isEmpty());

        // An id with upper-case hexadecimal letters on purpose: it must be recognised and then
        // kept as written in the route.
        const QString owner = QStringLiteral("5A1C0D2E-0002-4a00-8000-000000000002");
        // The route to a user's documents is built only for type user with a well-formed id, and
        // then replaces the given one. "u-2" keeps its own route, the commerce gets none, and
        // neither does the id followed by a newline, which must not end up inside a path.
        const QVariantList documents = RootControlPages::documentRecords(QVariantList{
            map({{"entity_type", "user"}, {"entity_id", owner}, {"route", "/ailleurs"}}),
            map({{"entity_type", "user"}, {"entity_id", "u-2"}, {"route", "/ailleurs"}}),
            map({{"entity_type", "commerce"}, {"entity_id", owner}}),
            map({{"entity_type", "user"}, {"entity_id", owner + QStringLiteral("\n")}})});
        QCOMPARE(documents.at(0).toMap().value("route").toString(), QStringLiteral("/root/users/%1?section=documents").arg(owner));
        QCOMPARE(documents.at(1).toMap().value("route").toString(), QStringLiteral("/ailleurs"));
        QVERIFY(!documents.at(2).toMap().contains("route"));
        QVERIFY(!documents.at(3).toMap().contains("route"));
    }

    // Each section's action: what its menu offers, what it sends after its
    // note, and what it never sends.
    void sectionActions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("note");
        // An empty path means that the row must send nothing. The slot below branches on this, so
        // a row that does send needs both a path and a body.
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // case_id is preferred to id, the queue name becomes the target type "dispute", and a note
        // of two spaces is left out of the body instead of being sent blank.
        QTest::newRow("dispute") << "support" << "disputes" << map({{"case_id", "k-1"}, {"id", "x"}}) << "request_info" << "  "
                                 << QByteArray("/v1/root/support-action")
                                 << QByteArray(R"({"target_type":"dispute","target_id":"k-1","action":"request_info"})");
        QTest::newRow("fraud") << "support" << "fraud_cases" << map({{"id", "f-1"}}) << "investigate" << "Appel client"
                               << QByteArray("/v1/root/support-action")
                               << QByteArray(R"({"target_type":"fraud_case","target_id":"f-1","action":"investigate","notes":"Appel client"})");
        // As in the validation center, approving mobile money is refused on this side, here
        // through the support queue.
        QTest::newRow("mobile money approve") << "support" << "mobile_money" << map({{"request_id", "m-1"}}) << "approve" << ""
                                              << QByteArray() << QByteArray();
        QTest::newRow("unknown queue") << "support" << "autre" << map({{"id", "z"}}) << "close" << "" << QByteArray() << QByteArray();
        QTest::newRow("no target") << "support" << "disputes" << map({{"title", "Sans id"}}) << "close" << "" << QByteArray()
                                   << QByteArray();
        // A closure with a difference can be reviewed. Its target is read from closure_id, and the
        // row "closure without id" shows that a plain id does not replace it.
        QTest::newRow("closure") << "closure" << "" << map({{"closure_id", "c-1"}, {"status", "difference"}}) << "reject"
                                 << "Écart non justifié" << QByteArray("/v1/root/cash-closures/review")
                                 << QByteArray(R"({"closure_id":"c-1","action":"reject","notes":"Écart non justifié"})");
        // An approved closure is already settled, so calling the action directly sends nothing
        // even though the record has a valid closure_id.
        QTest::newRow("closure balanced") << "closure" << "" << map({{"closure_id", "c-2"}, {"status", "approved"}}) << "approve"
                                          << "" << QByteArray() << QByteArray();
        QTest::newRow("closure without id") << "closure" << "" << map({{"id", "c-3"}, {"root_status", "pending_root_review"}})
                                            << "approve" << "" << QByteArray() << QByteArray();
        // The document type falls back to "document" because the record names none. The key order
        // in the expected text does not matter, since both sides are parsed before they are
        // compared.
        QTest::newRow("reminder") << "document" << "" << map({{"entity_type", "commerce"}, {"entity_id", "b-1"}}) << "remind" << ""
                                  << QByteArray("/v1/root/document-center/reminder")
                                  << QByteArray(R"({"document_type":"document","entity_id":"b-1","entity_type":"commerce"})");
    }

    void sectionActions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, queue);
        QFETCH(QVariantMap, record);
        QFETCH(QString, action);
        QFETCH(QString, note);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        RootAppFixture f;
        QVERIFY(f.started);
        // All write paths get an accepting handler, including those the row should not use, so a
        // request sent to the wrong one is counted.
        const QList<QByteArray> writes = {"/v1/root/support-action", "/v1/root/cash-closures/review",
                                          "/v1/root/document-center/reminder"};
        for (const QByteArray &write : writes)
            f.service().on("POST", write, FakeResponse::json({{"success", true}}));
        const auto sent = [&]() {
            int count = 0;
            for (const QByteArray &write : writes)
                count += f.service().countOf("POST", write);
            return count;
        };
        RootSectionActionState state;
        state.setHolder(f.holder.get());
        state.setKind(kind);
        state.setQueueKey(queue);
        state.setRecord(record);
        QSignalSpy asked(&state, &RootSectionActionState::noteRequested);
        QSignalSpy done(&state, &RootSectionActionState::done);
        // Choosing an action asks for its note first and holds the state busy; run then takes the
        // note and does the sending.
        state.choose(action);
        if (path.isEmpty()) {
            // run is called even though choose should already have stopped the action, which
            // checks that sending does not depend on the menu having offered it.
            runTask(state.run(action, note));
            QCOMPARE(sent(), 0);
            QVERIFY(!state.busy());
            return;
        }
        QCOMPARE(asked.size(), 1);
        QVERIFY(state.busy());
        runTask(state.run(action, note));
        // The total over all paths and the count on the expected path must both be one, so a
        // second request elsewhere cannot go unnoticed.
        QCOMPARE(sent(), 1);
        QCOMPARE(f.service().countOf("POST", path), 1);
        // QJsonObject keeps its keys sorted, so writing both sides in compact form compares
        // content regardless of the order in the table.
        QCOMPARE(QJsonDocument(f.service().last()->json()).toJson(QJsonDocument::Compact),
                 QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact));
        QCOMPARE(done.size(), 1);
        QVERIFY(!state.busy());
    }

    void sectionMenus()
    {
        // No holder is set: the menu and the route follow from the kind, the queue and the record
        // alone, without a session or a request.
        RootSectionActionState state;
        state.setKind(QStringLiteral("support"));
        state.setQueueKey(QStringLiteral("mobile_money"));
        const QVariantList mobile = state.actions();
        QCOMPARE(mobile.at(0).toMap().value("label").toString(), QStringLiteral("En attente"));
        // Mobile money keeps a visible first entry that is disabled, so the user sees that
        // approval is waiting instead of finding it missing.
        QCOMPARE(mobile.at(0).toMap().value("enabled").toBool(), false);
        state.setQueueKey(QStringLiteral("autre"));
        QVERIFY(state.actions().isEmpty());
        state.setKind(QStringLiteral("closure"));
        state.setRecord(map({{"agency_type", "cabine"}, {"agency_id", "ag-1"}, {"root_status", "pending_root_review"}}));
        // The route is made from the agency's type and id. The second record has no type and falls
        // back to "agency".
        QCOMPARE(state.route(), QStringLiteral("/root/entity/cabine/ag-1"));
        QCOMPARE(state.actions().size(), 2);
        state.setRecord(map({{"agency_id", "ag-2"}, {"status", "approved"}}));
        QCOMPARE(state.route(), QStringLiteral("/root/entity/agency/ag-2"));
        // An approved closure offers no action but keeps its route, so the agency can still be
        // opened from it.
        QVERIFY(state.actions().isEmpty());
        state.setKind(QStringLiteral("document"));
        state.setRecord(map({{"route", "/root/entity/commerce/b-1"}}));
        QCOMPARE(state.actions().size(), 2);
    }

    // A note dialog outlived by the root session sends nothing; an internal
    // note of spaces is not sent, a refused one reloads nothing.
    void notes()
    {
        // The answer for internal notes is a refusal, which means the blank note can be told apart
        // from the refused one by whether a request was made at all.
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/root/internal-notes", FakeResponse::json(400, {{"error", "La note est vide."}}));
        f.service().on("POST", "/v1/root/support-action", FakeResponse::json({{"success", true}}));
        RootSectionActionState note;
        note.setHolder(f.holder.get());
        note.setKind(QStringLiteral("note"));
        note.setEntityType(QStringLiteral("user"));
        note.setEntityId(QStringLiteral("u-1"));
        QSignalSpy done(&note, &RootSectionActionState::done);
        note.choose(QStringLiteral("note"));
        // The blank note ends here without a request, and the state accepts a new choice straight
        // after.
        runTask(note.run(QStringLiteral("note"), QStringLiteral("   ")));
        QCOMPARE(f.service().countOf("POST", "/v1/root/internal-notes"), 0);
        note.choose(QStringLiteral("note"));
        runTask(note.run(QStringLiteral("note"), QStringLiteral(" Appel du 12 ")));
        // The note reaches the service trimmed. As it is then refused, done is not emitted and the
        // message is found on the holder.
        QCOMPARE(f.service().last()->json().value("note").toString(), QStringLiteral("Appel du 12"));
        QCOMPARE(done.size(), 0);
        QCOMPARE(f.holder->errorText(), QStringLiteral("La note est vide."));

        RootSectionActionState support;
        support.setHolder(f.holder.get());
        support.setKind(QStringLiteral("support"));
        support.setQueueKey(QStringLiteral("disputes"));
        support.setRecord(map({{"dispute_id", "d-1"}}));
        // No refund or reversal as a support note: money goes back through
        // the operation's own reversal.
        QStringList offered;
        for (const QVariant &action : support.actions())
            offered << action.toMap().value(QStringLiteral("value")).toString();
        QCOMPARE(offered, (QStringList{QStringLiteral("reject"), QStringLiteral("request_info"), QStringLiteral("close")}));
        // Calls an action that the menu does not offer. Both choose and run have to leave it
        // unsent, so the limit holds for more than the displayed list.
        support.choose(QStringLiteral("refund"));
        runTask(support.run(QStringLiteral("refund"), QStringLiteral("Remboursement demandé")));
        QCOMPARE(f.service().countOf("POST", "/v1/root/support-action"), 0);
        RootSectionActionState operations;
        operations.setKind(QStringLiteral("support"));
        operations.setQueueKey(QStringLiteral("operations"));
        operations.setRecord(map({{"operation_id", "op-1"}}));
        // The operations queue offers nothing, even for a record with a valid operation id.
        QVERIFY(operations.actions().isEmpty());
        // Same order as with a validation rejection: choose under the old session, reset, then
        // confirm. confirm returns no task, so the test polls until the state is free.
        support.choose(QStringLiteral("close"));
        f.holder->reset();
        support.confirm(QStringLiteral("Clos"));
        QTRY_VERIFY(!support.busy());
        QCOMPARE(f.service().countOf("POST", "/v1/root/support-action"), 0);
    }

    // The identity documents of a pending identity approval: offered to
    // another root only, shown from memory, the unreadable and the refused
    // told as unavailable, forgotten once closed.
    void identityPreview()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // Builds a real PNG in memory with an unusual size, so that the 40 by 24 checked later can
        // only come from decoding these bytes.
        QImage picture(40, 24, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        const QByteArray base = "/v1/root/sensitive-approvals/ap-1/kyc-document/";
        f.service().on("GET", base + "identity_document_front_path", FakeResponse::raw(200, png, "image/png"));
        // Claims to be a PNG but holds plain text, so the content type alone must not decide
        // whether a picture can be shown.
        f.service().on("GET", base + "identity_document_back_path", FakeResponse::raw(200, "pas une image", "image/png"));
        f.service().on("GET", base + "passport_scan_path", FakeResponse::json(404, {{"error", "Document introuvable."}}));
        SensitiveApprovalTileState tile;
        tile.setApproval(map({{"approval_id", "ap-1"}, {"status", "pending"}, {"requested_by", "root-2"},
                              {"kyc_approval_verifies_identity", true},
                              {"kyc_documents", QJsonArray{"passport_scan_path", "identity_document_front_path", "identity_document_back_path"}}}));
        QStringList labels;
        for (const QVariant &document : tile.documents())
            labels << document.toMap().value("label").toString();
        // The front and back come before the passport although the record lists the passport
        // first: the order is fixed by the tile and not by the answer.
        QCOMPARE(labels, QStringList({"Recto", "Verso", "Page d’identité du passeport"}));

        runTask(tile.previewDocument(QStringLiteral("identity_document_front_path"), QStringLiteral("Recto")));
        QVERIFY(tile.previewOpen());
        QCOMPARE(tile.previewLabel(), QStringLiteral("Recto"));
        QCOMPARE(tile.previewImage().size(), QSize(40, 24));
        QVERIFY(tile.previewText().isEmpty());
        QVERIFY(!tile.busy());
        tile.closePreview();
        QVERIFY(!tile.previewOpen() && tile.previewImage().isNull());

        runTask(tile.previewDocument(QStringLiteral("identity_document_back_path"), QStringLiteral("Verso")));
        // Bytes that cannot be decoded still open the preview, with a text in place of the
        // picture. A refused download, below, does not open it and raises a notice instead.
        QVERIFY(tile.previewOpen() && tile.previewImage().isNull());
        QCOMPARE(tile.previewText(), QStringLiteral("Aperçu de la pièce indisponible."));
        tile.closePreview();

        QSignalSpy notices(&tile, &SensitiveApprovalTileState::notice);
        runTask(tile.previewDocument(QStringLiteral("passport_scan_path"), QStringLiteral("Page d’identité du passeport")));
        QVERIFY(!tile.previewOpen());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Aperçu de la pièce indisponible."));

        // A new root session while the picture is shown: nothing of it.
        runTask(tile.previewDocument(QStringLiteral("identity_document_front_path"), QStringLiteral("Recto")));
        QVERIFY(!tile.previewImage().isNull());
        // The picture must go as soon as the session ends, without anyone closing the preview. It
        // stays open only to say that the session is over.
        f.holder->reset();
        QVERIFY(tile.previewImage().isNull());
        QCOMPARE(tile.previewText(), QStringLiteral("Session terminée."));

        // One's own identity proposal, or one decided: no document offered.
        tile.setApproval(map({{"approval_id", "ap-2"}, {"status", "pending"}, {"requested_by", "root-1"},
                              {"kyc_approval_verifies_identity", true}, {"kyc_documents", QJsonArray{"passport_scan_path"}}}));
        QVERIFY(tile.documents().isEmpty());
        tile.setApproval(map({{"approval_id", "ap-3"}, {"status", "approved"}, {"requested_by", "root-2"},
                              {"kyc_approval_verifies_identity", true}, {"kyc_documents", QJsonArray{"passport_scan_path"}}}));
        QVERIFY(tile.documents().isEmpty());
    }

    // A reserved-accounts plan read with every fallback: the summary from
    // `summary` when `review_summary` is null, the counts in their order,
    // an account without labels, an identity disabled.
    void reservedAccountsPlan()
    {
        // Built from gaps: a null review summary, an account with no labels or old number, and an
        // identity list with one entry that is not an object. Each should lead to a readable
        // fallback and not to a missing block.
        const QVariantMap layout = map({{"format", "autre"},
                                        {"review_summary", QJsonValue()},
                                        {"summary", QJsonObject{{"view_only_mandates", 0},
                                                                {"reference_changes", 12},
                                                                {"identity_changes",
                                                                 QJsonArray{QJsonObject{{"user_number", 8},
                                                                                        {"before", QJsonObject{{"role", "root"}}},
                                                                                        {"after", QJsonObject{{"professional_agent", true},
                                                                                                              {"is_active", false}}},
                                                                                        {"sessions_revoked", true}},
                                                                            "pas une identité"}}}},
                                        {"before_after", QJsonArray{QJsonObject{{"new_number", "243000000000131"},
                                                                                {"operator_user_number", "42"},
                                                                                {"identity_impact", QJsonObject{{"old_identity_deactivated", true},
                                                                                                                {"owner_access_revoked", false},
                                                                                                                {"historical_session_count", 3}}}}}},
                                        {"reason", QJsonValue()}});
        // A format other than the business setup one leads to the general heading and two
        // introduction paragraphs, against one paragraph for the setup below.
        QVERIFY(!ReservedAccounts::isBusinessSetup(layout));
        QCOMPARE(ReservedAccounts::heading(layout), QStringLiteral("Réorganisation des 1 000 comptes réservés"));
        QCOMPARE(ReservedAccounts::introduction(layout).size(), 2);
        // A count of 0 is shown like any other, and the references come before the mandates
        // although the literal lists them the other way round. The identity list is not a count
        // and gives no line here.
        QCOMPARE(ReservedAccounts::summaryLines(layout),
                 QStringList({QStringLiteral("Références de comptes modifiées : 12"), QStringLiteral("Mandats de consultation : 0")}));
        const QVariantMap account = ReservedAccounts::accounts(layout).at(0).toMap();
        QCOMPARE(account.value("title").toString(), QStringLiteral("Compte"));
        // The old number is missing and is shown as a dash, which keeps the arrow and the new
        // number readable.
        QCOMPARE(account.value("subtitle").toString(), QStringLiteral("— → 243000000000131"));
        // Only impacts that apply give a line: the deactivation is true and appears, the revoked
        // owner access is false and does not, and 3 historical sessions are counted. Missing
        // holders read "Inchangé".
        QCOMPARE(account.value("lines").toStringList(),
                 QStringList({QStringLiteral("Titulaire actuel : Inchangé"), QStringLiteral("Titulaire proposé : Inchangé"),
                              QStringLiteral("Identité de l’agent : n°42"), QStringLiteral("L’ancienne identité réservée sera désactivée."),
                              QStringLiteral("Sessions historiques révoquées : 3")}));
        const QVariantList identities = ReservedAccounts::identities(layout);
        QCOMPARE(identities.size(), 1);
        QCOMPARE(identities.at(0).toMap().value("title").toString(), QStringLiteral("Identité n°8"));
        // The new state names no role, so the old one is shown as kept. is_active false adds the
        // last line about the deactivated identity.
        QCOMPARE(identities.at(0).toMap().value("description").toString(),
                 QStringLiteral("Rôle : root → conservé\nConnexions actuelles révoquées : Oui\nIdentité professionnelle : Oui\n"
                                "Ancienne identité désactivée"));
        QVERIFY(ReservedAccounts::reasonLine(layout).isEmpty());

        // Here review_summary is filled in and takes precedence, so the 99 reference changes in
        // summary must not appear.
        const QVariantMap setup = map({{"format", "reserved-business-setup-approval-v1"},
                                       {"review_summary", QJsonObject{{"cabines_pending_capital", 5}}},
                                       {"summary", QJsonObject{{"reference_changes", 99}}},
                                       {"reason", "Ouverture à Bunia"}});
        QCOMPARE(ReservedAccounts::heading(setup), QStringLiteral("Cinq cabines Zorvane à Bunia"));
        QCOMPARE(ReservedAccounts::introduction(setup).size(), 1);
        QCOMPARE(ReservedAccounts::summaryLines(setup), QStringList({QStringLiteral("Cabines en attente de capital : 5")}));
        QCOMPARE(ReservedAccounts::reasonLine(setup), QStringLiteral("Motif : Ouverture à Bunia"));
    }

    void simulatorBody()
    {
        RootRuleSimulatorState state;
        // The defaults of a new simulator. The serialized text is compared, so the order of the
        // keys counts too: currency comes before value, and blank fields such as the setting key
        // are left out.
        QCOMPARE(state.body().serialize(),
                 QByteArray(R"({"rule_key":"agency_min_capital_usd","currency":"USD","value":"100"})"));
        // A rule key made of spaces is treated as absent and omitted, while the setting key is
        // trimmed and sent. The value is different: it is kept in the body even when empty.
        state.setRuleKey(QStringLiteral("   "));
        state.setSettingKey(QStringLiteral(" cash_limit "));
        state.setOperationType(QStringLiteral("transfer"));
        state.setValue(QString());
        state.setCurrency(QStringLiteral("CDF"));
        QCOMPARE(state.body().serialize(),
                 QByteArray(R"({"setting_key":"cash_limit","operation_type":"transfer","currency":"CDF","value":""})"));
        state.setCurrency(QString());
        // Clearing the currency falls back to USD instead of leaving it blank, so the body has a
        // currency in either case.
        QCOMPARE(state.currency(), QStringLiteral("USD"));
    }

    // Runs the simulator through a full answer, a refusal and three unusable answers on the same
    // state, so that what one run leaves behind would be seen in the next.
    void simulation()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        RootRuleSimulatorState state;
        state.setHolder(f.holder.get());
        state.setCurrency(QStringLiteral("CDF"));
        f.service().on("POST", "/v1/root/business-rules/simulate",
                       FakeResponse::json({{"success", true},
                                           {"simulation", QJsonObject{{"current_value", "1000000.0000"},
                                                                      {"proposed_value", "2500000"},
                                                                      {"currency", "CDF"},
                                                                      {"tier_code", "all"},
                                                                      {"generated_at", "2026-12-17T08:00:00Z"},
                                                                      {"impact", QJsonArray{QJsonObject{{"title", "Agences"}}}},
                                                                      {"warnings", QJsonArray{"Hausse forte", true, 3}},
                                                                      {"sample", QJsonArray{}}}}}));
        runTask(state.runSimulation());
        QCOMPARE(f.service().last()->json().value("currency").toString(), QStringLiteral("CDF"));
        QVERIFY(state.hasSimulation());
        QStringList shown;
        // Joins label and value so that a single comparison covers names, formatting and order.
        for (const QVariant &entry : state.result())
            shown << entry.toMap().value("label").toString() + u'=' + entry.toMap().value("value").toString();
        // Amounts take the currency of the answer, and 08:00 UTC becomes 09:00. The lists for
        // impact, warnings and sample are not part of these lines; the first two have their own
        // accessors.
        QCOMPARE(shown, QStringList({QStringLiteral("valeur actuelle=1 000 000,00 CDF"),
                                     QStringLiteral("valeur proposée=2 500 000,00 CDF"), QStringLiteral("devise=CDF"),
                                     QStringLiteral("niveau=all"), QStringLiteral("date=17/12/2026 09:00")}));
        QStringList alerts;
        for (const QVariant &warning : state.warnings())
            alerts << warning.toMap().value("alerte").toString();
        // Warnings may be of any simple type: text stays as it is, true is shown as "oui" and the
        // number 3 as "3", each under the key "alerte".
        QCOMPARE(alerts, QStringList({"Hausse forte", "oui", "3"}));
        QCOMPARE(state.impact().size(), 1);
        // The currency survives later simulations.
        runTask(state.runSimulation());
        QCOMPARE(f.service().last()->json().value("currency").toString(), QStringLiteral("CDF"));

        // A service error: its message, no result; an empty simulation or
        // one that is not an object: no result either.
        f.service().on("POST", "/v1/root/business-rules/simulate", FakeResponse::json(400, {{"error", "Règle introuvable."}}));
        runTask(state.runSimulation());
        QCOMPARE(state.error(), QStringLiteral("Règle introuvable."));
        // The result of the earlier successful runs must be gone, so that old figures do not stand
        // beside the new error.
        QVERIFY(!state.hasSimulation());
        // An empty object, a text and a null, each sent with success true. None gives a result,
        // but none is an error either, so the message left by the refusal must also have been
        // cleared.
        for (const QJsonValue &simulation : {QJsonValue(QJsonObject()), QJsonValue("texte"), QJsonValue()}) {
            f.service().on("POST", "/v1/root/business-rules/simulate",
                           FakeResponse::json({{"success", true}, {"simulation", simulation}}));
            runTask(state.runSimulation());
            QVERIFY(!state.hasSimulation());
            QVERIFY(!state.busy());
            QVERIFY(state.error().isEmpty());
        }
    }
};

// Creates the application object whose event loop the polling checks rely on. Unlike the review
// test, this one uses the full macro and so gets a GUI application when the GUI module is linked.
QTEST_MAIN(TestRootControlCenter)
#include "tst_root_control_center.moc"
