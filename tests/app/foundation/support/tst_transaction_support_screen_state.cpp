// The support tickets page's state over the fake wallet service: the user's
// list and its pages, the operator's queue, ticket and staff actions, and
// answers that arrive after the session changed.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/support/transaction_support_screen_state.h"
#include "support_fixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace SupportFixture;

namespace {

// Turns each button into its action followed by "+" when enabled or "-" when disabled, in display
// order. One list comparison then checks which buttons exist, their order and their state:
// "escalate-" is shown but cannot be pressed.
QStringList actionsOf(const TransactionSupportScreenState &state)
{
    QStringList out;
    for (const QVariant &button : state.staffButtons()) {
        const QVariantMap map = button.toMap();
        out.append(map.value("action").toString() + (map.value("enabled").toBool() ? "+" : "-"));
    }
    return out;
}

} // namespace

class TestTransactionSupportScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to separate test locations, so a run does not touch the
    // user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void userListPagesAppend()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        // The answer depends on the requested offset: offset 0 gives a page that points to 1, and
        // any other offset gives a last page whose next offset is null.
        f.service.on("GET", "/v1/support/tickets", [](const RecordedRequest &r) {
            if (r.query().queryItemValue("offset") == "0")
                return FakeResponse::json(page(QJsonArray{ticket(kTicket), QStringLiteral("not an object")}, 1));
            return FakeResponse::json(page(QJsonArray{ticket(QStringLiteral("ZRV-00000000000000B2"), QJsonValue::Null, "resolved")}, QJsonValue::Null));
        });
        TransactionSupportScreenState state(f.auth.get(), &f.client);
        // The constructor is enough to start the first load. Both conditions are waited for,
        // because a state with no session yet could also report that it is not loading.
        QTRY_VERIFY(state.hasSession() && !state.loading());
        QCOMPARE(state.errorText(), QString());
        QCOMPARE(state.title(), QStringLiteral("Mes dossiers d’assistance"));
        // Two items arrived, but the second is a plain text and not a ticket object; it is skipped
        // without failing the page.
        QCOMPARE(state.rows().size(), 1);
        const QVariantMap first = state.rows().first().toMap();
        QCOMPARE(first.value("title").toString(), kTicket);
        QCOMPARE(first.value("subtitle").toString(), QStringLiteral("Ouvert · Montant incorrect\n04/03/2025 10:05")); // the service's 09:05 UTC, in Kinshasa time
        QCOMPARE(first.value("priority").toString(), QString()); // the user's list shows none
        QVERIFY(state.hasNextPage());
        // The raw query is compared whole, so it also proves that the user's list sends no status.
        QCOMPARE(f.service.last()->rawQuery, QByteArray("offset=0"));

        state.loadNextPage();
        QTRY_VERIFY(!state.loading());
        // This offset is the service's next_offset of 1, not the number of items received, which
        // was 2.
        QCOMPARE(f.service.last()->rawQuery, QByteArray("offset=1"));
        // The second page is added after the first, so the earlier ticket keeps its place at the
        // top.
        QCOMPARE(state.rows().size(), 2);
        QCOMPARE(state.rows().at(1).toMap().value("title").toString(), QStringLiteral("ZRV-00000000000000B2"));
        QVERIFY(!state.hasNextPage());
        QCOMPARE(state.ticketRoute(kTicket), QStringLiteral("/support-tickets?dossier=") + kTicket);

        // Back from a ticket: the first page replaces the rows.
        state.reload();
        QTRY_VERIFY(!state.loading());
        // One row and not three: a reload starts again at offset 0 and drops the rows of both
        // pages.
        QCOMPARE(state.rows().size(), 1);
    }

    void emptyAndFailedLists()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        // The queued answer is used once, for the first load; the standing one registered after it
        // then serves the reload.
        f.service.enqueue("GET", "/v1/support/tickets", FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Maintenance en cours."}}));
        f.service.on("GET", "/v1/support/tickets", FakeResponse::json(page({}, QJsonValue::Null)));
        TransactionSupportScreenState state(f.auth.get(), &f.client);
        QTRY_VERIFY(state.hasSession() && !state.loading());
        QCOMPARE(state.errorText(), QStringLiteral("Maintenance en cours."));
        // While an error is shown the empty text stays blank, so a failed load does not pass for a
        // list without tickets.
        QCOMPARE(state.emptyText(), QString());
        state.reload();
        QTRY_VERIFY(!state.loading());
        // A successful reload clears the earlier error; only then does the empty text appear.
        QCOMPARE(state.errorText(), QString());
        QCOMPARE(state.emptyText(), QStringLiteral("Ouvrez un dossier depuis le détail d’une transaction."));
    }

    void rootVariantNeedsTheRootRole()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        TransactionSupportScreenState state(f.auth.get(), &f.client);
        state.setRootMode(true);
        // There is no event to wait for when nothing should happen, so a fixed pause gives a
        // wrongly started request time to leave.
        QTest::qWait(50);
        QVERIFY(!state.hasSession());
        // Checks the request itself and not only the page: without the role, the operator's path
        // is not even called.
        QCOMPARE(f.service.requestsTo("GET", "/v1/root/support-tickets").size(), 0);
    }

    void operatorQueueAndStaffActions()
    {
        SessionHolderFixture f;
        QVERIFY(f.start());
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        f.service.on("GET", "/v1/root/support-tickets/tools", FakeResponse::json(tools(false)));
        f.service.on("GET", "/v1/root/support-tickets", FakeResponse::json(page(QJsonArray{ticket(kTicket)}, QJsonValue::Null)));
        // The detail is held by root-9, who is not the signed-in root-1. This answer stays
        // registered to the end of the test, which matters after the assignment below.
        f.service.on("GET", "/v1/root/support-tickets/" + kTicket.toUtf8(),
                     FakeResponse::json(QJsonObject{{"success", true}, {"ticket", ticket(kTicket, "root-9")}}));
        TransactionSupportScreenState state(f.auth.get(), &f.client);
        // The state is built first and switched afterwards, so the title and the path must follow
        // the mode at run time.
        state.setRootMode(true);
        QTRY_VERIFY(state.hasSession() && !state.loading());
        QCOMPARE(state.title(), QStringLiteral("Dossiers d’assistance"));
        QCOMPARE(state.rows().first().toMap().value("priority").toString(), QStringLiteral("Escaladé"));
        QCOMPARE(state.metricsLines(), (QStringList{QStringLiteral("4 réponses sur 9 dossiers · — min en moyenne (temps écoulé)"),
                                                    QStringLiteral("2 sur 3 dossiers résolus sous 48 heures")}));
        // "Dossiers en cours" sends no status; a queue sends its word.
        state.chooseStatus(2);
        QTRY_VERIFY(!state.loading());
        // Reads the last request to the list path itself, so a call to another path in between
        // would not disturb the check.
        QCOMPARE(f.service.requestsTo("GET", "/v1/root/support-tickets").last().query().queryItemValue("status"), QStringLiteral("in_progress"));
        // The argument is a position among the choices and not a status word: 2 gave in_progress
        // above, and 0 leaves the parameter out altogether.
        state.chooseStatus(0);
        QTRY_VERIFY(!state.loading());
        QVERIFY(!f.service.requestsTo("GET", "/v1/root/support-tickets").last().query().hasQueryItem("status"));

        // Setting the ticket id moves the same state from the queue to the detail and loads it
        // without a further call.
        state.setDossier(kTicket);
        QTRY_VERIFY(state.hasTicket() && !state.loading());
        QCOMPARE(state.assigneeText(), QStringLiteral("Responsable · Indisponible"));
        // On a ticket held by someone else, taking it over is the only action offered.
        QCOMPARE(actionsOf(state), QStringList{"assign+"});
        QCOMPARE(state.financialLines().first(), QStringLiteral("Transaction · TRX-77"));
        const QVariantList history = state.historyRows();
        // The subtitle is the time alone here; the next entry has a note, which goes on a second
        // line after the time.
        QCOMPARE(history.at(0).toMap().value("subtitle").toString(), QStringLiteral("04/03/2025 10:05"));
        QCOMPARE(history.at(1).toMap().value("title").toString(), QStringLiteral("Mise à jour"));
        QCOMPARE(history.at(1).toMap().value("subtitle").toString(), QStringLiteral("04/03/2025 09:05\nVu"));

        // Registered before the refused attempt below, so that a code wrongly let through would
        // reach a working path and be counted.
        f.service.on("POST", "/v1/root/support-tickets/" + kTicket.toUtf8() + "/actions",
                     FakeResponse::json(QJsonObject{{"success", true}, {"ticket", ticket(kTicket, "root-1", "in_progress")}}));
        // A code the tools never offered is not sent.
        runTask(state.runAction(QStringLiteral("assign"), QStringLiteral("root-77")));
        QCOMPARE(f.service.requestsTo("POST", "/v1/root/support-tickets/" + kTicket.toUtf8() + "/actions").size(), 0);
        runTask(state.runAction(QStringLiteral("assign"), QStringLiteral("root-1")));
        // The caller passes no revision: the state adds the one of the ticket it shows, here 7,
        // and puts the second argument under assignee_id.
        QCOMPARE(f.service.last()->body, QByteArray(R"({"revision":7,"action":"assign","assignee_id":"root-1"})"));
        // The detail path still answers root-9, so "Moi" can only come from the ticket in the
        // action's own answer, which replaces the shown one without another read.
        QCOMPARE(state.assigneeText(), QStringLiteral("Responsable · Moi"));
        // Once the ticket is the operator's own, the other actions appear; escalate is listed but
        // disabled.
        QCOMPARE(actionsOf(state), (QStringList{"assign+", "reply+", "escalate-", "resolve+", "reject+"}));

        // A refusal shows the service's text and keeps the ticket.
        f.service.on("POST", "/v1/root/support-tickets/" + kTicket.toUtf8() + "/actions",
                     FakeResponse::json(409, QJsonObject{{"success", false}, {"error", "Ce dossier a changé entre-temps."}}));
        // The code "ok" has to be one the state accepts: were it stopped before sending, like
        // root-77 above, the 409 text could not appear.
        runTask(state.runAction(QStringLiteral("resolve"), QStringLiteral("ok")));
        QCOMPARE(state.errorText(), QStringLiteral("Ce dossier a changé entre-temps."));
        QVERIFY(state.hasTicket());
        // The busy mark must be cleared on failure too, or the operator could not try another
        // action.
        QVERIFY(!state.busy());
    }

    void closedTicketHasNoStaffActions()
    {
        SessionHolderFixture f;
        QVERIFY(f.start());
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        f.service.on("GET", "/v1/root/support-tickets/tools", FakeResponse::json(tools()));
        // The ticket belongs to the signed-in operator, so it is the resolved status that removes
        // the buttons. Even a ticket held by someone else would otherwise offer assign.
        f.service.on("GET", "/v1/root/support-tickets/" + kTicket.toUtf8(),
                     FakeResponse::json(QJsonObject{{"success", true}, {"ticket", ticket(kTicket, "root-1", "resolved")}}));
        TransactionSupportScreenState state(f.auth.get(), &f.client);
        state.setRootMode(true);
        // Opened by its id at once, without waiting for the queue, as when the page is reached
        // through a ticket route.
        state.setDossier(kTicket);
        QTRY_VERIFY(state.hasTicket() && !state.loading());
        QVERIFY(!state.showStaffActions());
        QVERIFY(state.staffButtons().isEmpty());
    }

    void auditJournalPages()
    {
        SessionHolderFixture f;
        QVERIFY(f.start());
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        f.service.on("GET", "/v1/root/support-tickets/tools", FakeResponse::json(tools()));
        f.service.on("GET", "/v1/root/support-tickets", FakeResponse::json(page({}, QJsonValue::Null)));
        // The first page is written as raw text on purpose. A QJsonObject would sort "a" before
        // "z" and write 2.50 as 2.5, so the check of the text kept as received would lose its
        // meaning.
        f.service.on("GET", "/v1/root/support-tickets/audit", [](const RecordedRequest &r) {
            if (r.query().queryItemValue("offset") == "0")
                return FakeResponse::raw(200, R"({"success":true,"events":[{"z":1,"a":[2.50,"x"]},{"id":2}],"next_offset":2})");
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Journal indisponible."}});
        });
        TransactionSupportScreenState state(f.auth.get(), &f.client);
        state.setRootMode(true);
        QTRY_VERIFY(state.hasSession() && !state.loading());
        state.openAudit();
        QTRY_VERIFY(state.auditReady());
        // Counts the events of the loaded page only, even though a further page exists.
        QCOMPARE(state.auditCountText(), QStringLiteral("2 entrées dans cette page"));
        QVERIFY(state.auditHasNextPage());
        // As received: key order and number texts kept, two-space indent.
        QCOMPARE(state.auditPageJson(), QStringLiteral("[\n  {\n    \"z\": 1,\n    \"a\": [\n      2.50,\n      \"x\"\n    ]\n  },\n"
                                                      "  {\n    \"id\": 2\n  }\n]"));
        state.auditNextPage();
        QTRY_VERIFY(!state.auditLoading());
        // The offset is the next_offset of the first page, 2.
        QCOMPARE(f.service.last()->rawQuery, QByteArray("offset=2"));
        QCOMPARE(state.auditError(), QStringLiteral("Journal indisponible."));
        // After the failure the first page is no longer offered as ready, so a copy cannot take
        // old entries for the page that was asked for; copyAuditPage() reports this by returning
        // false.
        QVERIFY(!state.auditReady());
        QVERIFY(!state.copyAuditPage());
        // Reopened: the first page again.
        state.openAudit();
        QTRY_VERIFY(state.auditReady());
        QCOMPARE(f.service.last()->rawQuery, QByteArray("offset=0"));
    }

    void answersAfterASessionChangeAreDropped()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        f.service.on("GET", "/v1/support/tickets", FakeResponse::json(page(QJsonArray{ticket(kTicket)}, QJsonValue::Null)).withDelay(300));
        TransactionSupportScreenState state(f.auth.get(), &f.client);
        // Waits until the service has the request, so that the lock falls between the question and
        // its answer.
        QTRY_VERIFY(f.service.countOf("GET", "/v1/support/tickets") == 1);
        f.auth->lock();
        QVERIFY(!state.hasSession());
        // Longer than the 300 ms delay, so the late answer has had time to arrive. Checked sooner,
        // the rows would be empty in any case.
        QTest::qWait(500);
        QVERIFY(state.rows().isEmpty());
        // The drop is silent: a change of session is not shown as a failed load.
        QCOMPARE(state.errorText(), QString());
        // Unlocked again: a new body loads from scratch.
        f.auth->unlock();
        QTRY_VERIFY(state.hasSession() && !state.loading());
        // No reload() was called: unlocking alone brings the list back.
        QCOMPARE(state.rows().size(), 1);
    }

    void times_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The service's UTC times are shown in Kinshasa time (UTC+1), as
        // history shows its own, whatever the device's zone.
        QTest::newRow("space") << "2025-12-31 23:59:59" << "01/01/2026 00:59";
        // A time without a zone is taken as UTC, whether a space or a "T" separates date and time.
        QTest::newRow("letter T") << "2025-01-02T00:00:00" << "02/01/2025 01:00";
        QTest::newRow("with the zone letter") << "2025-01-02T00:00:00Z" << "02/01/2025 01:00";
        // The given offset is respected before the shift: 03:00 at +02:00 is 01:00 UTC, shown as
        // 02:00.
        QTest::newRow("with an offset") << "2025-01-02T03:00:00+02:00" << "02/01/2025 02:00";
        QTest::newRow("not a time") << "hier" << "—";
    }
    void times()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(TransactionSupportScreenState::timeText(OrderedJson(value)), expected);
        // A JSON number is not read as a timestamp: it gives the same dash as an unreadable text.
        QCOMPARE(TransactionSupportScreenState::timeText(OrderedJson::integer(5)), QStringLiteral("—"));
    }
};

QTEST_MAIN(TestTransactionSupportScreenState)
#include "tst_transaction_support_screen_state.moc"
