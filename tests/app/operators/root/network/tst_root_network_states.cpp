// The network screens' states against the fake wallet service: what each
// read and write sends, how every write reports (a success text, the
// holder's error, a fallback, never silence), that a decision or a
// creation cannot be sent twice while it runs, that a value refused by its
// type sends nothing, that a change held for a second root is told as
// pending and never as applied, that a failing registry section keeps its
// last list, and that answers arriving after a new session are dropped.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "operators/root/network/root_agencies_pending_screen_state.h"
#include "operators/root/network/root_agencies_screen_state.h"
#include "operators/root/network/root_agency_rules_screen_state.h"
#include "operators/root/network/root_entities_screen_state.h"
#include "operators/root/network/root_entity_rules_sheet_state.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/exact_money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds one agency record with the text fields the list reads. Type and status are arguments
// because filters, counters and card buttons depend on them; name and owner address are derived
// from the id, so "a1" gives "Structure a1". Both the agency list tests and registry() below use
// it.
QJsonObject structure(const QString &id, const QString &type, const QString &status)
{
    return {{"agency_id", id}, {"agency_name", "Structure " + id}, {"agency_type", type}, {"status", status},
            {"owner_email", id + "@demo.zorvane.cd"}};
}

// Builds a whole registry answer with four sections and deliberately uneven types: is_active is
// true for one bank and the text "1" for the other, document_count is the text "3" beside the
// number 3. The section sizes matter: two banks, two agencies, one commerce and two institutions
// are the totals behind texts such as "1 sur 2", so adding a record here changes the expected
// counts of several tests.
QJsonObject registry()
{
    return {{"success", true},
            {"banks", QJsonArray{QJsonObject{{"bank_id", "b1"}, {"bank_name", "Rawbank"}, {"is_active", true},
                                             {"subscription_status", "active"}, {"certification_status", "certified"}},
                                 QJsonObject{{"bank_id", "b2"}, {"bank_name", "Equity BCDC"}, {"is_active", "1"}}}},
            {"agencies", QJsonArray{structure("a1", "agency", "active"), structure("c1", "cabine", "suspended")}},
            {"commerces", QJsonArray{QJsonObject{{"merchant_id", "m1"}, {"business_name", "Kin Market"}, {"status", "pending"},
                                                 {"business_type", "commerce"}, {"document_count", "3"},
                                                 {"verified_document_count", 3}}}},
            {"institutions", QJsonArray{QJsonObject{{"organization_id", "o1"}, {"name", "État civil"},
                                                    {"status", "pending_approval"}, {"organization_type", "public_institution"}},
                                        QJsonObject{{"organization_id", "o2"}, {"name", "Mairie de Limete"}, {"status", "active"}}}}};
}

// Tabs are addressed by index, in the order 0 banks, 1 agencies, 2 commerces, 3 institutions. A
// section without a "cards" key gives an empty list, on which first() must not be called;
// value(index) is the tolerant way to reach a card.
QVariantList cardsOf(const RootEntitiesScreenState &state, int tab)
{
    return state.section(tab).value(QStringLiteral("cards")).toList();
}

// Fetches the record a card was built from, which is what cardAction() expects back. An index past
// the end does not crash: value() yields an empty variant, so the result is an empty map and the
// action that follows has no record to work on.
QVariantMap entryOf(const RootEntitiesScreenState &state, int tab, int index)
{
    return cardsOf(state, tab).value(index).toMap().value(QStringLiteral("entry")).toMap();
}

} // namespace

// Each test builds its own RootAppFixture, so request counts start from zero and exact totals can
// be compared. The screen states are declared after the fixture, hence destroyed before it, and
// must stay in that order. On the fake service, on() sets a standing answer for a path, while
// enqueue() lines up answers that are used one after the other.
class TestRootNetworkStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the other slots, so the test locations of QStandardPaths are in force before the
    // first fixture starts and files placed through it stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The list read: limit and offset always, type and status only when
    // chosen, the search trimmed and only when not empty; lenient answers.
    void agenciesRead()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // The answer mixes good and bad elements: 7 and "x" are not objects and are skipped, which
        // leaves two structures out of four elements. In the summary one figure is usable, one is
        // a word, and there is none for agencies; the total is a text that is no number and reads
        // as 0.
        app.service().on("GET", "/v1/root/agencies",
                         FakeResponse::json({{"success", true},
                                             {"agencies", QJsonArray{structure("a1", "agency", "active"), 7, "x",
                                                                     structure("c1", "cabine", "pending")}},
                                             {"summary", QJsonObject{{"cabines_total", 9}, {"pending_total", "beaucoup"}}},
                                             {"total", "x"}}));
        RootAgenciesScreenState state;
        // The route type is set before start() so that the first read already carries it. "
        // Agences " is trimmed and mapped to the service's own value, "agency".
        state.setRouteType(QStringLiteral(" Agences "));
        state.start();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.typeFilter(), QStringLiteral("agency"));
        // The raw query is compared as one string, so the order of the parameters counts as well
        // as their values. No status and no search appear, since neither was chosen.
        QCOMPARE(QString::fromUtf8(app.service().last()->rawQuery), QStringLiteral("limit=120&offset=0&agency_type=agency"));
        QCOMPARE(state.structures().size(), 2);
        QCOMPARE(state.total(), 0);
        const QVariantList stats = state.stats();
        // Three ways to fill a counter: 9 comes from the summary; the agencies have no figure
        // there, so the one agency in the list is counted; the pending figure is present but
        // unreadable and reads as 0, although the list does hold a pending structure.
        QCOMPARE(stats.value(0).toMap().value("text").toString(), QStringLiteral("9 cabines"));
        QCOMPARE(stats.value(1).toMap().value("text").toString(), QStringLiteral("1 agence"));
        QCOMPARE(stats.value(3).toMap().value("text").toString(), QStringLiteral("0 à valider"));
        // Each card offers only the statuses its structure is not in.
        const QVariantMap active = state.cards().value(0).toMap();
        // The second card is the pending "cabine", shown although the filter says "agency":
        // filtering by type is left to the service, and the list shows what came back.
        const QVariantMap pending = state.cards().value(1).toMap();
        QVERIFY(!active.value("canActivate").toBool());
        QVERIFY(active.value("canSuspend").toBool() && active.value("canHold").toBool());
        QVERIFY(pending.value("canActivate").toBool() && !pending.value("canHold").toBool());
        QVERIFY(pending.value("canClose").toBool());

        // A new filter starts a read by itself. The wait below needs loading() to be up when the
        // setter returns; if it rose later, the wait would pass at once and the search would start
        // on top of the first read.
        state.setStatusFilter(QStringLiteral("suspended"));
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.submitSearch(QStringLiteral("  Kin ")));
        QTRY_VERIFY(!state.loading());
        QCOMPARE(QString::fromUtf8(app.service().last()->rawQuery),
                 QStringLiteral("limit=120&offset=0&status=suspended&agency_type=agency&search=Kin"));
        // Counts the reads so far, so that the next lines can show that none is added. An absence
        // cannot be waited for, hence the fixed pause of 30 ms, which gives an unwanted request
        // time to reach the service.
        const int reads = app.service().countOf("GET", "/v1/root/agencies");
        state.setTypeFilter(QStringLiteral("agency")); // the current value: no read
        QTest::qWait(30);
        QCOMPARE(app.service().countOf("GET", "/v1/root/agencies"), reads);
        QVERIFY(state.clearSearch());
        QTRY_VERIFY(!state.loading());
        // After clearing, the parameter is gone altogether; an empty "search=" would fail here.
        QVERIFY(!app.service().last()->query().hasQueryItem(QStringLiteral("search")));
    }

    // Every action on a structure reports: the fixed text on success (and
    // a new read), else the holder's error, else the fallback.
    void agencyActions_data()
    {
        // Columns: the action given to act(), the service's answer, the text the screen must show,
        // and whether the list is read again. The rule across the rows is that a clear refusal
        // reads nothing, while a success, a held request or an unproven answer does, because the
        // list may have changed.
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("approved") << "approve" << FakeResponse::json({{"success", true}})
                                  << RootAgenciesScreenState::approvedText << true;
        QTest::newRow("approval refused in the answer")
            << "approve" << FakeResponse::json({{"success", false}, {"error", "Dossier incomplet."}})
            << "Dossier incomplet." << false;
        // Apart from "approve", the action is itself the new status and goes out as such in the
        // body.
        QTest::newRow("status saved") << "suspended" << FakeResponse::json({{"success", true}})
                                      << RootAgenciesScreenState::statusSavedText << true;
        // The refusal comes with HTTP 409 here and with a normal answer in the approval row above.
        // In both cases the text of "error" must reach the screen, so the body has to be read even
        // when the status code is a failure.
        QTest::newRow("status refused by the service")
            << "closed" << FakeResponse::json(409, {{"success", false}, {"error", "Structure verrouillée."}})
            << "Structure verrouillée." << false;
        // Held for a second root: its text, never the approved one.
        QTest::newRow("approval held for a second root")
            << "approve"
            << FakeResponse::json({{"success", true}, {"requires_second_approval", true},
                                   {"message", "Validation soumise à un second root."}})
            << "Validation soumise à un second root." << true;
        QTest::newRow("approval held, no text of its own")
            << "approve" << FakeResponse::json({{"success", true}, {"requires_second_approval", true}})
            << WriteOutcome::heldText() << true;
        // An answer that proves nothing: to check, and read again.
        QTest::newRow("status not confirmed") << "suspended" << FakeResponse::json(QJsonObject())
                                              << WriteOutcome::notConfirmed().text() << true;
    }
    // Runs once for each row above, with a new fixture each time. It checks what was sent as well
    // as what was told, because a right message after a doubled request would still be wrong.
    void agencyActions()
    {
        QFETCH(QString, action);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, message);
        QFETCH(bool, reloads);
        RootAppFixture app;
        QVERIFY(app.started);
        app.service().on("GET", "/v1/root/agencies", FakeResponse::json({{"agencies", QJsonArray{structure("a1", "agency", "pending")}}}));
        // Both write paths get the row's answer, so the row needs no path of its own: the action
        // decides which one is called.
        app.service().on("POST", "/v1/root/agencies/approve", answer);
        app.service().on("PUT", "/v1/root/agencies/status", answer);
        RootAgenciesScreenState state;
        state.start();
        QTRY_VERIFY(!state.loading());
        const int reads = app.service().countOf("GET", "/v1/root/agencies");
        // The call without an identifier comes first on purpose. If it took the place of a running
        // action, the real call on the next line would be refused and the count of one request
        // would fail; if it were sent, the count would be two.
        state.act(QString(), action); // no identifier: nothing at all
        state.act(QStringLiteral("a1"), action);
        state.act(QStringLiteral("a1"), action); // while the first runs
        QTRY_COMPARE(state.messageText(), message);
        const QByteArray path = action == u"approve" ? "/v1/root/agencies/approve" : "/v1/root/agencies/status";
        const QByteArray method = action == u"approve" ? "POST" : "PUT";
        QCOMPARE(app.service().countOf(method, path), 1);
        const QJsonObject body = app.service().requestsTo(method, path).first().json();
        QCOMPARE(body.value("agency_id").toString(), QStringLiteral("a1"));
        if (action != u"approve")
            QCOMPARE(body.value("status").toString(), action);
        // One read more than before the action is expected, not merely some. The wait for
        // loading() to fall then lets that read end before the state and the fixture are
        // destroyed.
        if (reloads) {
            QTRY_COMPARE(app.service().countOf("GET", "/v1/root/agencies"), reads + 1);
            QTRY_VERIFY(!state.loading());
        } else
            QCOMPARE(state.errorText(), message); // the error panel shows it too
    }

    // Approve and reject: once per structure while one runs; the dialog
    // tells the outcome; an accepted decision reads the queue again.
    void pendingDecisions()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // The first record has an empty owner, no name and one amount written as text; the second
        // has a number as its identifier. The answer carries no total, so the header says that
        // nothing is waiting even though two cards are built: the header text does not come from
        // the number of cards.
        app.service().on("GET", "/v1/root/agencies/pending",
                         FakeResponse::json({{"agencies", QJsonArray{QJsonObject{{"agency_id", "p1"}, {"owner_email", ""},
                                                                                 {"agency_type", "agency"},
                                                                                 {"minimum_capital_amount", "250000.0000"}},
                                                                     QJsonObject{{"agency_id", 5}}}}}));
        // The delay of 150 ms keeps the first approval running while the next two calls are made;
        // with an immediate answer the double send would not be put to the test.
        app.service().on("POST", "/v1/root/agencies/approve", FakeResponse::json({{"success", true}}).withDelay(150));
        app.service().on("POST", "/v1/root/agencies/reject",
                         FakeResponse::json({{"success", false}, {"error", "Déjà décidé."}}));
        // This state reads the queue as soon as it is constructed, with no start() call, so the
        // service's answers must be registered before this line.
        RootAgenciesPendingScreenState state;
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.totalText(), QStringLiteral("Aucune structure en attente"));
        QCOMPARE(QString::fromUtf8(app.service().last()->rawQuery), QStringLiteral("limit=50&offset=0"));
        const QVariantMap file = state.file(QStringLiteral("p1"));
        // What a sparse record shows: a missing name becomes "Structure", and an empty owner
        // leaves the label with nothing after it.
        QCOMPARE(file.value("name").toString(), QStringLiteral("Structure"));
        QCOMPARE(file.value("owner").toString(), QStringLiteral("Propriétaire : "));
        // The expected text is built with the same money formatter as the screen's, so the test
        // does not fix the formatting itself. The first amount keeps the service's text
        // "250000.0000"; the second is absent from the record and shows as zero.
        QCOMPARE(file.value("details").toList().value(0).toMap().value("value").toString(), financialMoneyText(QStringLiteral("250000.0000"), u""));
        QCOMPARE(file.value("details").toList().value(1).toMap().value("value").toString(), financialMoneyText(QStringLiteral("0"), u""));
        QCOMPARE(state.cards().value(1).toMap().value("agencyId").toString(), QString()); // not a text: no decision
        // An agency by its own sign; a cash point (or a record without a type) by the shop.
        QCOMPARE(state.cards().value(0).toMap().value("icon").toString(), QStringLiteral("business"));
        QCOMPARE(state.cards().value(1).toMap().value("icon").toString(), QStringLiteral("storefront"));

        // The three calls share one lock for the structure, whatever the decision: the second
        // approval is dropped, and so is the rejection, which would otherwise contradict an
        // approval still on its way. The counts below, one approval and no rejection, show it.
        state.approve(QStringLiteral("p1"));
        state.approve(QStringLiteral("p1"));
        state.reject(QStringLiteral("p1"));
        QTRY_COMPARE(state.dialog().value("title").toString(), QStringLiteral("Validation terminée"));
        QCOMPARE(app.service().countOf("POST", "/v1/root/agencies/approve"), 1);
        QCOMPARE(app.service().countOf("POST", "/v1/root/agencies/reject"), 0);
        // Two reads in all: the one made at construction and the one that follows the accepted
        // decision.
        QTRY_COMPARE(app.service().countOf("GET", "/v1/root/agencies/pending"), 2);
        // The count tells that the second read was asked for, not that its answer has been
        // applied. The pause lets it settle before the next decision.
        QTest::qWait(100);
        state.closeDialog();
        state.reject(QStringLiteral("p1"));
        QTRY_COMPARE(state.dialog().value("title").toString(), QStringLiteral("Rejet impossible"));
        QCOMPARE(state.dialog().value("message").toString(), QStringLiteral("Déjà décidé."));
        // A rejection from this screen sends the identifier and nothing else; comparing the whole
        // object would reveal an added field.
        QCOMPARE(app.service().requestsTo("POST", "/v1/root/agencies/reject").first().json(),
                 QJsonObject({{"agency_id", "p1"}}));
    }

    // A decision held for a second root is told as held, never as done; a
    // decision whose answer is lost is to check: the structure takes no new
    // decision until the queue was read again.
    void pendingHeldAndUnconfirmed()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // Kept in a variable because the same queue is registered again further down with a delay.
        const FakeResponse queue = FakeResponse::json({{"agencies", QJsonArray{QJsonObject{{"agency_id", "p1"}}}}});
        app.service().on("GET", "/v1/root/agencies/pending", queue);
        app.service().on("POST", "/v1/root/agencies/approve",
                         FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-3"}}));
        RootAgenciesPendingScreenState state;
        QTRY_VERIFY(!state.loading());
        state.approve(QStringLiteral("p1"));
        QTRY_VERIFY(!state.dialog().isEmpty());
        // The answer says success and asks for a second approval at once. The second flag must
        // win: the title speaks of a recorded request and the tone is a warning. As the answer has
        // no message, the common held text is used.
        QCOMPARE(state.dialog().value("title").toString(), QStringLiteral("Demande enregistrée"));
        QCOMPARE(state.dialog().value("message").toString(), WriteOutcome::heldText());
        QCOMPARE(state.dialog().value("tone").toString(), QStringLiteral("warning"));
        QTRY_COMPARE(app.service().countOf("GET", "/v1/root/agencies/pending"), 2);
        QTest::qWait(50);
        state.closeDialog();

        // The queue is read again a little later, so that the hold is seen.
        app.service().on("GET", "/v1/root/agencies/pending", FakeResponse(queue).withDelay(300));
        // The connection is dropped without an answer, so the screen cannot know whether the
        // service applied the rejection. This differs from a refusal, where the structure is known
        // to be unchanged.
        app.service().on("POST", "/v1/root/agencies/reject", FakeResponse::dropped());
        state.reject(QStringLiteral("p1"));
        QTRY_VERIFY(!state.dialog().isEmpty());
        QCOMPARE(state.dialog().value("title").toString(), QStringLiteral("Résultat à vérifier"));
        // "impossible" belongs to the titles of refused decisions. Using it here would claim that
        // the rejection failed, which nobody knows yet.
        QVERIFY(!state.dialog().value("message").toString().contains(QStringLiteral("impossible")));
        // The doubt is recorded in the holder under a key made from the structure's id, not in the
        // dialog, so closing the dialog does not lift it.
        QVERIFY(app.holder->unsettledItems().holds(RootProvider::agencyItem(QStringLiteral("p1"))));
        // Before the queue was read again: nothing is sent.
        state.closeDialog();
        // The blocked call is an approval although the doubtful one was a rejection: the hold
        // covers the structure, not the kind of decision. The count is taken first because one
        // approval was already sent earlier in this test.
        const int approvals = app.service().countOf("POST", "/v1/root/agencies/approve");
        state.approve(QStringLiteral("p1"));
        QTRY_VERIFY(!state.dialog().isEmpty());
        QCOMPARE(state.dialog().value("message").toString(), UnsettledItems::resultToVerify());
        QCOMPARE(app.service().countOf("POST", "/v1/root/agencies/approve"), approvals);
        // Read again: decisions go again.
        QTRY_COMPARE(app.service().countOf("GET", "/v1/root/agencies/pending"), 3);
        QTRY_VERIFY(!app.holder->unsettledItems().holds(RootProvider::agencyItem(QStringLiteral("p1"))));
        state.closeDialog();
        app.service().on("POST", "/v1/root/agencies/approve", FakeResponse::json({{"success", false}, {"error", "Déjà décidé."}}));
        state.approve(QStringLiteral("p1"));
        QTRY_COMPARE(state.dialog().value("message").toString(), QStringLiteral("Déjà décidé."));
        // One approval more than before proves that the request was really sent again, and that
        // "Déjà décidé." comes from the service and not from a local block.
        QCOMPARE(app.service().countOf("POST", "/v1/root/agencies/approve"), approvals + 1);
    }

    // A typed value is sent as its type: a decimal as the number written
    // from its digits, an integer as an integer, an id as an integer; a
    // refused text sends nothing and says why.
    void ruleSaves_data()
    {
        // The first two columns give the rule's declared type and the text typed. The expected
        // bytes end with a comma so that the entire value is matched: "value":12.5, would not
        // match 12.50, nor a quoted "12.5".
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sentValue"); // empty: nothing sent
        QTest::addColumn<QString>("message");
        QTest::newRow("decimal comma") << "decimal" << "12,5" << QByteArray("\"value\":12.5,") << QString();
        // Fourteen significant digits, more than a default conversion of a double to text keeps.
        // The digits typed must reach the body unchanged.
        QTest::newRow("decimal many digits") << "decimal" << "1000000.0000001" << QByteArray("\"value\":1000000.0000001,")
                                             << QString();
        // A number parser may well accept "NaN", but JSON has no way to write it, so it must be
        // refused before the body is built.
        QTest::newRow("decimal NaN") << "decimal" << "NaN" << QByteArray() << "Saisissez un nombre décimal valide.";
        QTest::newRow("integer negative") << "integer" << "-5" << QByteArray("\"value\":-5,") << QString();
        // 1e3 is the whole number 1000, and 12.0 in the next row is 12, yet both are refused: an
        // integer is judged by the way it is written, not by its value.
        QTest::newRow("integer exponent") << "integer" << "1e3" << QByteArray() << "Saisissez un nombre entier valide.";
        QTest::newRow("integer fraction") << "integer" << "12.0" << QByteArray() << "Saisissez un nombre entier valide.";
        // The outer spaces are trimmed but the plus sign stays, and the value goes out quoted.
        // Read as a number it would become 243 and lose its sign.
        QTest::newRow("text") << "string" << " +243 " << QByteArray("\"value\":\"+243\",") << QString();
        // An empty type here means that the rule is sent to the screen without "value_type". The
        // typed 3 would be valid for several types, so nothing is guessed and the rule is reported
        // as incomplete.
        QTest::newRow("no type") << "" << "3" << QByteArray() << RootAgencyRulesScreenState::incompleteRule;
    }
    void ruleSaves()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sentValue);
        QFETCH(QString, message);
        RootAppFixture app;
        QVERIFY(app.started);
        // Loose types on purpose: the id is the text "12" and must be sent as the number 12,
        // is_active is the number 1 and must be sent as true, and the currency is empty and must
        // be left out of the body.
        QJsonObject rule{{"rule_id", "12"}, {"rule_key", "k"}, {"rule_name", "Règle"}, {"currency", ""}, {"is_active", 1}};
        if (!type.isEmpty())
            rule.insert("value_type", type);
        app.service().on("GET", "/v1/root/agency-rules", FakeResponse::json({{"rules", QJsonArray{rule, 4}}}));
        app.service().on("POST", "/v1/root/agency-rules", FakeResponse::json({{"success", true}}));
        RootAgencyRulesScreenState state;
        QTRY_VERIFY(!state.loading());
        // The list also held the bare number 4, which is skipped and leaves one card.
        QCOMPARE(state.cards().size(), 1);
        const QVariantMap card = state.cards().first().toMap();
        QCOMPARE(card.value("label").toString(), QStringLiteral("Valeur ()"));
        // Cards are addressed by a key taken from the card itself, so edit() and save() do not
        // depend on the card's position in the list.
        const QString key = card.value("cardKey").toString();
        state.edit(key, typed);
        state.save(key);
        if (sentValue.isEmpty()) {
            // Checked without waiting: a refused value is reported before save() returns, since no
            // request is involved.
            QCOMPARE(state.cards().first().toMap().value("validation").toString(), message);
            QTest::qWait(50);
            QCOMPARE(app.service().countOf("POST", "/v1/root/agency-rules"), 0);
            state.edit(key, typed + u' ');
            QCOMPARE(state.cards().first().toMap().value("validation").toString(), QString()); // an edit clears it
            return;
        }
        QTRY_COMPARE(state.snackText(), RootAgencyRulesScreenState::appliedText);
        QCOMPARE(app.service().countOf("POST", "/v1/root/agency-rules"), 1);
        // The raw bytes are examined because parsing them would hide what matters here: the way
        // the number is written and the order of the fields.
        const QByteArray body = app.service().requestsTo("POST", "/v1/root/agency-rules").first().body;
        QVERIFY2(body.startsWith("{\"rule_id\":12,\"rule_key\":\"k\",\"rule_name\":\"Règle\",\"value_type\":"), body);
        QVERIFY2(body.contains(sentValue), body);
        QVERIFY2(body.endsWith("\"is_active\":true}"), body); // no empty currency
        // An applied change reads the rules again, which makes two reads with the first one. The
        // held change in the next test does not.
        QTRY_COMPARE(app.service().countOf("GET", "/v1/root/agency-rules"), 2);
        QTRY_VERIFY(!state.loading());
    }

    // Held for a second root: told as pending for 8 s, the card keeps the
    // value as typed and nothing is read again; a refusal shows its text.
    void heldRuleAndRefusal()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        app.service().on("GET", "/v1/root/agency-rules",
                         FakeResponse::json({{"rules", QJsonArray{QJsonObject{{"rule_id", 4}, {"rule_key", "capital"},
                                                                              {"rule_name", "Capital"}, {"value_type", "decimal"},
                                                                              {"value_decimal", 500}, {"currency", "USD"}}}}}));
        // The two answers are used in order: the first save is held, the second refused. The extra
        // save() made while the first runs must not be sent, or it would use up the refusal.
        app.service().enqueue("POST", "/v1/root/agency-rules",
                              FakeResponse::json({{"success", true}, {"requires_second_approval", true}}));
        app.service().enqueue("POST", "/v1/root/agency-rules",
                              FakeResponse::json({{"success", false}, {"error", "Règle verrouillée."}}));
        RootAgencyRulesScreenState state;
        QTRY_VERIFY(!state.loading());
        const QString key = state.cards().first().toMap().value("cardKey").toString();
        QCOMPARE(state.cards().first().toMap().value("label").toString(), QStringLiteral("Valeur (USD)"));
        state.edit(key, QStringLiteral("750"));
        state.save(key);
        state.save(key); // while it runs
        QTRY_COMPARE(state.snackText(), RootAgencyRulesScreenState::pendingText);
        QCOMPARE(state.snackDuration(), 8000);
        QCOMPARE(app.service().countOf("POST", "/v1/root/agency-rules"), 1);
        QTest::qWait(50);
        // Still the first read alone. Reading again would bring back 500, the value in force, and
        // replace the 750 that was typed and is waiting for approval.
        QCOMPARE(app.service().countOf("GET", "/v1/root/agency-rules"), 1);
        QCOMPARE(state.cards().first().toMap().value("valueText").toString(), QStringLiteral("750"));
        // A held save frees the card: the same value can be sent again, and this time the service
        // refuses it. The typed 750 stays in the field after the refusal too, so it need not be
        // entered again.
        state.save(key);
        QTRY_COMPARE(state.snackText(), QStringLiteral("Règle verrouillée."));
        QCOMPARE(state.cards().first().toMap().value("valueText").toString(), QStringLiteral("750"));
    }

    // One read for the four sections; a failing section keeps its last
    // list under its failure; search terms all required; filters per tab.
    void registrySections()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        app.service().enqueue("GET", "/v1/root/entities", FakeResponse::json(registry()));
        QJsonObject second = registry();
        // Prepares a second answer in which the sections fare differently: the bank list contains
        // a number, commerces are missing with an error of their own, institutions are replaced by
        // one record and marked as truncated, and agencies are unchanged.
        second.insert("banks", QJsonArray{QJsonObject{{"bank_id", "b9"}}, 3});
        second.remove("commerces");
        second.insert("section_errors", QJsonObject{{"commerces", "Commerces indisponibles."}});
        second.insert("truncated_sections", QJsonArray{"institutions"});
        second.insert("institutions", QJsonArray{QJsonObject{{"organization_id", "o3"}, {"name", "Nouvelle"}}});
        app.service().enqueue("GET", "/v1/root/entities", FakeResponse::json(second));
        RootEntitiesScreenState state;
        // The route name is tolerant of case and spaces; "Organisations " opens tab 2, the
        // commerces.
        state.setRouteTab(QStringLiteral("Organisations "));
        state.start();
        state.load(); // while the first runs: refused
        QTRY_VERIFY(!state.loading());
        QCOMPARE(app.service().countOf("GET", "/v1/root/entities"), 1);
        QCOMPARE(state.selectedTab(), 2);
        const QVariantMap commerce = cardsOf(state, 2).first().toMap();
        QCOMPARE(commerce.value("title").toString(), QStringLiteral("Kin Market"));
        // The two document counts arrive as the text "3" and the number 3 and must read the same.
        // With all three verified, the chip takes the success tone.
        QCOMPARE(commerce.value("chips").toList().value(2).toMap().value("label").toString(), QStringLiteral("DOCS 3/3"));
        QCOMPARE(commerce.value("chips").toList().value(2).toMap().value("tone").toString(), QStringLiteral("success"));
        QCOMPARE(commerce.value("secondaryLabel").toString(), QStringLiteral("Rejeter"));
        const QVariantMap institution = cardsOf(state, 3).first().toMap();
        // A pending institution offers validation alone, whereas a pending commerce, just above,
        // also offers rejection.
        QCOMPARE(institution.value("primaryLabel").toString(), QStringLiteral("Valider"));
        QVERIFY(!institution.contains("secondaryLabel"));
        // The second bank's is_active is the text "1", which must count as open.
        QCOMPARE(cardsOf(state, 0).value(1).toMap().value("chips").toList().first().toMap().value("label").toString(),
                 QStringLiteral("Ouverte"));

        // Matching ignores case and accents, and the double space does not create an empty term:
        // "etat" and "civil" both match "État civil", one institution of two. The selected tab is
        // 2 at this point, so the search reaches sections that are not on display.
        state.setSearchText(QStringLiteral("etat  CIVIL"));
        QCOMPARE(state.section(3).value("countText").toString(), QStringLiteral("1 sur 2"));
        // Each word matches an institution, "etat" the first and "mairie" the second, but no
        // single one has both, so the result is empty.
        state.setSearchText(QStringLiteral("etat mairie"));
        QVERIFY(state.section(3).value("noResult").toBool());
        // The status filter belongs to the selected tab, so the tab is chosen first. On the
        // agencies it keeps c1, the suspended one; the banks, selected a few lines later, still
        // show all statuses and both records.
        state.setSelectedTab(1);
        state.setStatusFilter(QStringLiteral("suspended"));
        state.setSearchText(QString());
        QCOMPARE(state.section(1).value("countText").toString(), QStringLiteral("1 sur 2"));
        QCOMPARE(state.filters().value("statusChip").toString(), QStringLiteral("Suspendu"));
        state.setSelectedTab(0);
        QCOMPARE(state.filters().value("statusChip").toString(), QStringLiteral("Tous les statuts"));
        QCOMPARE(state.section(0).value("countText").toString(), QStringLiteral("2 sur 2"));

        state.load();
        QTRY_VERIFY(!state.loading());
        // The bank list held a number: the section keeps its last list.
        QCOMPARE(state.section(0).value("error").toString(), RootEntitiesScreenState::incompleteSection);
        QCOMPARE(state.section(0).value("countText").toString(), QStringLiteral("2 sur 2"));
        QCOMPARE(state.section(2).value("error").toString(), QStringLiteral("Commerces indisponibles."));
        QCOMPARE(cardsOf(state, 2).size(), 1);
        // The institutions were well formed and are replaced, although two other sections of the
        // same answer failed: the sections succeed or fail on their own.
        QCOMPARE(state.section(3).value("countText").toString(), QStringLiteral("1 sur 1"));
        QVERIFY(state.section(3).value("truncated").toBool());
        state.setSelectedTab(1);
        // The agencies' status filter has survived the new read.
        QCOMPARE(state.section(1).value("countText").toString(), QStringLiteral("1 sur 2"));
        state.setSelectedTab(2);
        // Gives clearFilters() something to remove. It empties the search and the filter of the
        // tab on display; the agencies keep "Suspendu", as the last line checks.
        state.setSearchText(QStringLiteral("x"));
        state.clearFilters();
        QCOMPARE(state.searchText(), QString());
        state.setSelectedTab(1);
        QCOMPARE(state.filters().value("statusChip").toString(), QStringLiteral("Suspendu"));
    }

    // A whole read that fails marks every section; a first read that fails
    // shows "Liste indisponible" rather than an empty list.
    void registryFailures()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // A success code with valid JSON that is an array where an object is expected. Neither the
        // code nor the parser reports a problem, so the shape has to be checked.
        app.service().on("GET", "/v1/root/entities", FakeResponse::raw(200, "[1,2]"));
        RootEntitiesScreenState state;
        state.start();
        QTRY_VERIFY(!state.loading());
        // No section has an earlier list to fall back on, so all four are unavailable and carry
        // the same error.
        for (int tab = 0; tab < 4; ++tab) {
            QCOMPARE(state.section(tab).value("mode").toString(), QStringLiteral("unavailable"));
            QCOMPARE(state.section(tab).value("error").toString(), QStringLiteral("Le registre des entités reçu est invalide."));
        }
    }

    // The bank proposal: a reason required; a held answer closes the dialog,
    // marks the card pending and offers the approvals; a refusal keeps the
    // dialog open with its text.
    void bankProposal()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        app.service().on("GET", "/v1/root/entities", FakeResponse::json(registry()));
        // The refusal is queued first and the held answer second. The dialog has to survive the
        // refusal for the second submission to be possible.
        app.service().enqueue("PUT", "/v1/root/banks/status",
                              FakeResponse::json({{"success", false}, {"error", "Le statut de la banque a changé."}}));
        app.service().enqueue("PUT", "/v1/root/banks/status",
                              FakeResponse::json({{"success", true}, {"requires_second_approval", true}}));
        RootEntitiesScreenState state;
        state.start();
        QTRY_VERIFY(!state.loading());
        // Bank b1 is open, so its primary button proposes closing it. The dialog also warns that
        // the subscription is suspended with it.
        state.cardAction(0, entryOf(state, 0, 0), QStringLiteral("primary"));
        QVariantMap dialog = state.bankDialog();
        QCOMPARE(dialog.value("title").toString(), QStringLiteral("Proposer la fermeture"));
        QVERIFY(dialog.value("lines").toList().contains(QStringLiteral("La fermeture suspend aussi l’abonnement.")));
        state.submitBankProposal(QStringLiteral("   "));
        QCOMPARE(state.bankDialog().value("reasonError").toString(), QStringLiteral("Saisissez un motif."));
        QTest::qWait(30);
        QCOMPARE(app.service().countOf("PUT", "/v1/root/banks/status"), 0);
        state.submitBankProposal(QStringLiteral(" Fusion "));
        // Made while the first proposal runs and dropped; if sent, it would receive the held
        // answer meant for the later submission.
        state.submitBankProposal(QStringLiteral(" Fusion "));
        QTRY_COMPARE(state.bankDialog().value("error").toString(), QStringLiteral("Le statut de la banque a changé."));
        QCOMPARE(app.service().countOf("PUT", "/v1/root/banks/status"), 1);
        // Besides the wanted value, the body carries "expected", the state the screen was showing,
        // so the service can tell that the bank has changed since. The reason is sent without its
        // outer spaces.
        QCOMPARE(app.service().requestsTo("PUT", "/v1/root/banks/status").first().body,
                 QByteArray(R"({"bank_id":"b1","is_active":false,"expected":{"is_active":true},"reason":"Fusion"})"));
        state.submitBankProposal(QStringLiteral("Fusion"));
        QTRY_VERIFY(!state.bankDialog().value("open").toBool());
        QCOMPARE(state.snackText(), RootEntitiesScreenState::pendingProposal);
        QCOMPARE(state.snackAction(), QStringLiteral("Double validation"));
        // The marker stores the value proposed, not the current one: false means that closing b1
        // awaits its second approval.
        QCOMPARE(state.pendingBankMarkers().value(QStringLiteral("b1")), false);
        QTRY_VERIFY(!state.loading());
        // The service still says open: the marker stays and the card says so.
        const QVariantMap bank = cardsOf(state, 0).first().toMap();
        QCOMPARE(bank.value("chips").toList().value(1).toMap().value("label").toString(), QStringLiteral("En double validation"));
        // While a proposal is waiting, the main button leads to the approval instead of opening
        // another proposal for the same bank.
        QCOMPARE(bank.value("primaryLabel").toString(), QStringLiteral("Voir la double validation"));
        QTRY_VERIFY(!state.loading());
        // The state does not open the approvals itself; it emits a signal and leaves the
        // navigation to whoever listens.
        QSignalSpy approvals(&state, &RootEntitiesScreenState::approvalsRequested);
        state.triggerSnackAction();
        QCOMPARE(approvals.count(), 1);
    }

    // Creation: a blank required field sends nothing; "Créer" cannot be
    // sent twice; a refusal keeps the dialog with its text; "Aucune" sends
    // a null partner bank.
    void creation()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        app.service().on("GET", "/v1/root/entities", FakeResponse::json(registry()));
        // The delay of 100 ms keeps the first creation running while the second is attempted.
        app.service().on("POST", "/v1/root/banks",
                         FakeResponse::json({{"success", false}, {"error", "Une banque porte déjà ce nom."}}).withDelay(100));
        app.service().on("POST", "/v1/root/agencies", FakeResponse::json({{"success", true}}));
        RootEntitiesScreenState state;
        state.start();
        QTRY_VERIFY(!state.loading());
        QSignalSpy created(&state, &RootEntitiesScreenState::created);
        // The returned value tells whether a request was started, not whether the bank was
        // created. A name made of spaces counts as blank and gives false; the result of an
        // accepted call comes later, through createError() or the created signal.
        QVERIFY(!state.createBank(QStringLiteral("   "), QString(), QString(), QString()));
        QVERIFY(state.createBank(QStringLiteral(" Rawbank "), QStringLiteral(" Rawbank SA "), QString(), QString()));
        QVERIFY(!state.createBank(QStringLiteral("Rawbank"), QString(), QString(), QString()));
        QTRY_COMPARE(state.createError(), QStringLiteral("Une banque porte déjà ce nom."));
        QCOMPARE(created.count(), 0);
        QCOMPARE(app.service().countOf("POST", "/v1/root/banks"), 1);
        // Names are trimmed, and optional fields left blank are sent as empty strings, not left
        // out.
        QCOMPARE(app.service().requestsTo("POST", "/v1/root/banks").first().body,
                 QByteArray(R"({"bank_name":"Rawbank","legal_name":"Rawbank SA","contact_phone":"","contact_email":""})"));
        QVERIFY(!state.createAgency(QStringLiteral("u1"), QStringLiteral("  "), QString(), QString(), QString()));
        // An empty partner bank becomes null while an empty legal name stays an empty string: the
        // first is a reference that may be absent, the second a plain text. The status "active" is
        // filled in by the state, as none of these arguments says so.
        QVERIFY(state.createAgency(QStringLiteral(" u1 "), QStringLiteral("Agence Kin"), QString(), QString(), QString()));
        QTRY_COMPARE(created.count(), 1);
        QCOMPARE(state.snackText(), RootEntitiesScreenState::agencyCreated);
        QCOMPARE(app.service().requestsTo("POST", "/v1/root/agencies").first().body,
                 QByteArray(R"({"owner_user_id":"u1","agency_name":"Agence Kin","legal_name":"","partner_bank_id":null,"status":"active"})"));
        QTRY_VERIFY(!state.loading());
    }

    // The note of a decision: required to reject or suspend, optional to
    // validate (then no `reason` is sent); a refusal in the answer is told.
    void entityDecision()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        app.service().on("GET", "/v1/root/entities", FakeResponse::json(registry()));
        // The first answer serves the validation and the second the suspension. The rejection
        // opened before them is cancelled and must not use one up.
        app.service().enqueue("PUT", "/v1/root/entity-requests/status", FakeResponse::json({{"success", true}}));
        app.service().enqueue("PUT", "/v1/root/entity-requests/status",
                              FakeResponse::json({{"success", false}, {"error", "Dossier incomplet."}}));
        RootEntitiesScreenState state;
        state.start();
        QTRY_VERIFY(!state.loading());
        // The secondary action of a pending commerce opens the rejection dialog; nothing is sent
        // until the note is confirmed.
        state.cardAction(2, entryOf(state, 2, 0), QStringLiteral("secondary"));
        QCOMPARE(state.noteDialog().value("title").toString(), QStringLiteral("Rejeté - Kin Market"));
        QCOMPARE(state.noteDialog().value("transition").toString(), QStringLiteral("En attente -> Rejeté"));
        state.confirmNote(QStringLiteral("  "));
        QCOMPARE(state.noteDialog().value("error").toString(), QStringLiteral("Motif obligatoire"));
        // Cancelling sends nothing: the first request examined below is the validation, not the
        // rejection.
        state.cancelNote();
        state.cardAction(2, entryOf(state, 2, 0), QStringLiteral("primary"));
        QCOMPARE(state.noteDialog().value("label").toString(), QStringLiteral("Note optionnelle"));
        state.confirmNote(QStringLiteral("  "));
        QTRY_COMPARE(state.snackText(), QStringLiteral("Statut mis à jour."));
        // A blank optional note leaves "reason" out of the body; an empty text would fail this
        // exact comparison.
        QCOMPARE(app.service().requestsTo("PUT", "/v1/root/entity-requests/status").first().body,
                 QByteArray(R"({"entity_type":"commerce","entity_id":"m1","status":"active"})"));
        // The list must be settled before the next card's record is taken from it.
        QTRY_VERIFY(!state.loading());
        // The second institution is active, so its primary action is a suspension and the note
        // becomes compulsory. The kind of change decides this, not the button pressed.
        state.cardAction(3, entryOf(state, 3, 1), QStringLiteral("primary"));
        QCOMPARE(state.noteDialog().value("label").toString(), QStringLiteral("Motif requis"));
        state.confirmNote(QStringLiteral(" Fraude "));
        QTRY_COMPARE(state.snackText(), QStringLiteral("Dossier incomplet."));
        QCOMPARE(app.service().requestsTo("PUT", "/v1/root/entity-requests/status").last().json().value("reason").toString(),
                 QStringLiteral("Fraude"));
        QTest::qWait(100);
    }

    // The creation rules: a switch sends the whole rule with a boolean, then
    // reads again; elements that are not objects are skipped.
    void creationRules()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // "extra" is a field the sheet has no use for, and can_create is the text "1". The first
        // must come back untouched when the rule is saved, the second must read as allowed.
        const QJsonObject rule{{"entity_type", "agency"}, {"tier_code", "gold"}, {"can_create", "1"}, {"max_owned", 2},
                               {"extra", "kept"}};
        app.service().on("GET", "/v1/root/entity-creation-rules",
                         FakeResponse::json({{"rules", QJsonArray{rule, "x", QJsonObject{{"entity_type", "commerce"}}}}}));
        app.service().on("POST", "/v1/root/entity-creation-rules", FakeResponse::json({{"success", true}}));
        RootEntityRulesSheetState sheet;
        sheet.load();
        QTRY_VERIFY(!sheet.loading());
        QCOMPARE(sheet.rules().size(), 2);
        const QVariantMap first = sheet.rules().first().toMap();
        QCOMPARE(first.value("title").toString(), QStringLiteral("AGENCY - GOLD"));
        QVERIFY(first.value("allowed").toBool());
        const QVariantMap second = sheet.rules().last().toMap();
        // This rule has nothing but its entity type: the missing tier shows as a dash and the
        // missing amount as "0,00 USD".
        QCOMPARE(second.value("title").toString(), QStringLiteral("COMMERCE - -"));
        QCOMPARE(second.value("icon").toString(), QStringLiteral("shopping_bag"));
        QCOMPARE(second.value("chips").toList().last().toMap().value("label").toString(), QStringLiteral("0,00 USD"));
        // The index counts the rules shown, after the bare "x" was skipped, not the elements of
        // the answer.
        sheet.setAllowed(0, false);
        QTRY_COMPARE(app.service().countOf("GET", "/v1/root/entity-creation-rules"), 2);
        // The expected body is the rule as received with can_create replaced by a real boolean.
        // Sending the switch alone would lose max_owned and "extra".
        QJsonObject sent = rule;
        sent.insert("can_create", false);
        QCOMPARE(app.service().requestsTo("POST", "/v1/root/entity-creation-rules").first().json(), sent);
        QTest::qWait(100);
    }

    // Answers of an older session reach no screen: a late list reads empty,
    // a late decision is not told as accepted.
    void lateAnswersAfterReset()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // Both the list and the approval answer after 200 ms, while the reset comes about 50 ms
        // after the approval is sent. That gap puts the two answers after the reset; shortening
        // the delays would let them arrive in the old session.
        app.service().on("GET", "/v1/root/agencies",
                         FakeResponse::json({{"agencies", QJsonArray{structure("a1", "agency", "active")}}, {"total", 1}})
                             .withDelay(200));
        app.service().on("GET", "/v1/root/agencies/pending", FakeResponse::json({{"agencies", QJsonArray()}}));
        app.service().on("POST", "/v1/root/agencies/approve", FakeResponse::json({{"success", true}}).withDelay(200));
        RootAgenciesScreenState list;
        list.start();
        RootAgenciesPendingScreenState pending;
        QTRY_VERIFY(!pending.loading());
        pending.approve(QStringLiteral("p1"));
        QTest::qWait(50);
        app.holder->reset();
        // The late answer must still end the loading, or the screen would wait for ever. The list
        // it carried, one structure with a total of 1, is not shown.
        QTRY_VERIFY(!list.loading());
        QCOMPARE(list.structures().size(), 0);
        QCOMPARE(list.total(), 0);
        // The service did accept the approval, but for a session that is over. The screen says
        // that it did not succeed, with the general text "Erreur", because no message of the
        // service applies.
        QTRY_COMPARE(pending.dialog().value("title").toString(), QStringLiteral("Validation impossible"));
        QCOMPARE(pending.dialog().value("message").toString(), QStringLiteral("Erreur"));
    }
};

// Supplies main(), which runs the slots of the class. The class is declared in this source file
// and uses Q_OBJECT, so the generated .moc file has to be included after it, or the link would
// fail.
QTEST_MAIN(TestRootNetworkStates)
#include "tst_root_network_states.moc"
