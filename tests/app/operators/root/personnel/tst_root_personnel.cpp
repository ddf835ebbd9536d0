// The staff registry over the fake wallet service: a page is taken whole
// or refused whole (a number outside 1 to 1000, a decimal, a blank id),
// the query sends only what is chosen, a new root session stops the page
// for good; the detail checks it reads the identity of its address and a
// report of the period asked, and shows metrics and amounts as received;
// both pages offscreen in light and dark.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "operators/root/personnel/personnel_rules.h"
#include "operators/root/personnel/root_personnel_assignment_editor_state.h"
#include "operators/root/personnel/root_personnel_detail_state.h"
#include "operators/root/personnel/root_personnel_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The parse result is dereferenced without a test, so the text given here must be well-formed
// JSON. The refusals tested below concern JSON that parses but has the wrong shape or values.
OrderedJson parsed(const QByteArray &text)
{
    return *OrderedJson::parse(text);
}

// The plain case: the number is a JSON integer, the name is filled in and the assignment list is
// empty, which the list shows as "Aucune affectation active".
const QByteArray person7 = R"({"user_number":7,"user_id":"u-7","display_name":"Admin Zorvane","email":"admin@demo.zorvane.cd",
  "user_type":"admin","status":"active","slot_group":"administrator","assignments":[]})";
// The number comes as text with a leading zero and must read as 301. The empty display name forces
// the fallback "Identité n°301", and of the two assignments just the first is active, so the list
// row names Rawbank and not the cabine.
const QByteArray person301 = R"({"user_number":"0301","user_id":"u-301","display_name":"","user_type":"bank_staff","status":"inactive",
  "slot_group":"bank_teller","assignments":[{"scope":"bank","entity_id":"b1","entity_name":"Rawbank","branch_name":"Gombe",
  "role":"teller","status":"active","is_active":true},{"scope":"cabine","entity_id":"c1","entity_name":"Cabine Matonge",
  "role":"owner","status":"inactive","is_active":false}]})";
// A type and a status the registry has no wording for, and no assignments key at all. Such an
// entry is still taken, and its subtitle reads "Rôle indisponible · Statut indisponible".
const QByteArray person9 = R"({"user_number":9,"user_id":"u-9","display_name":"Sans rôle","user_type":"pilot","status":"frozen"})";

// Builds a registry answer by pasting the entries in as they are, so the caller supplies the
// commas between them. The total is written as given and is not counted from the entries.
QByteArray pageOf(const QByteArray &staff, int total)
{
    return QByteArray(R"({"success":true,"staff":[)") + staff + QByteArray("],\"total\":") + QByteArray::number(total) + "}";
}

// The number "007" must match staff number 7. The period ends on an exclusive date, so 2024-04-01
// means the last day shown is 31 March. The three metrics cover a count with two currencies, a
// metric outside the role, and a count of -1 that must not be shown as a figure.
const QByteArray report = R"({"success":true,"user_number":"007","period":"day","timezone":"Africa/Kinshasa",
  "start_date":"2024-03-01","end_date_exclusive":"2024-04-01","metrics":[
  {"label":"Opérations émises","availability":"available","count":3,"amounts_by_currency":[{"amount":"1234.5","currency":"USD"},{"amount":"20000.0000","currency":"CDF"}]},
  {"label":"Opérations de guichet","availability":"not_applicable"},
  {"label":"Retraits","availability":"available","count":-1}]})";

// An active bank teller at Rawbank's Gombe branch, once at Equity (closed).
const QByteArray teller = R"({"user_number":301,"user_id":"u-301","display_name":"Guichet Rawbank","user_type":"bank_staff",
  "status":"active","slot_group":"bank_teller","assignments":[{"scope":"bank","entity_id":"b1","entity_name":"Rawbank",
  "branch_id":"br-g","branch_name":"Gombe","desk_type":"both","role":"teller","status":"active","is_active":true},
  {"scope":"bank","entity_id":"b2","entity_name":"Equity BCDC","role":"teller","status":"inactive","is_active":0}]})";
// Mixes the forms in which a flag can arrive: false, true and the text "0". With no branch chosen
// br-l alone passes: br-g and br-x are closed and the last entry has a blank id.
const QByteArray branchesB1 = R"({"success":true,"branches":[{"branch_id":"br-g","branch_name":"Gombe","is_active":false},
  {"branch_id":"br-l","branch_name":"Agence Limete","is_active":true},{"branch_id":"br-x","branch_name":"Fermée","is_active":"0"},
  {"branch_id":"","branch_name":"Sans id","is_active":true}]})";
// Apart from b1, b3 and b4, each bank fails on one point: b5 is not active, b6 not certified, b7
// on trial, b8 without a name, and b9 active by the text "true", which does not count, while 1 and
// "1" do.
const QByteArray banks = R"({"success":true,"banks":[
  {"bank_id":"b1","bank_name":"Rawbank","is_active":true,"certification_status":"certified","subscription_status":"active"},
  {"bank_id":"b3","bank_name":"TMB","city":"Lubumbashi","is_active":1,"certification_status":"certified","subscription_status":"active"},
  {"bank_id":"b4","bank_name":"Sofibanque","is_active":"1","certification_status":"certified","subscription_status":"active"},
  {"bank_id":"b5","bank_name":"Inactive","is_active":false,"certification_status":"certified","subscription_status":"active"},
  {"bank_id":"b6","bank_name":"En attente","is_active":true,"certification_status":"pending","subscription_status":"active"},
  {"bank_id":"b7","bank_name":"Essai","is_active":true,"certification_status":"certified","subscription_status":"trial"},
  {"bank_id":"b8","bank_name":"","is_active":true,"certification_status":"certified","subscription_status":"active"},
  {"bank_id":"b9","bank_name":"Vraie","is_active":"true","certification_status":"certified","subscription_status":"active"}]})";

// Flattens an option list into one string so that content and order are compared together. An
// option with an empty key leaves an empty piece, so ",br-g,br-l" means three options, the first
// of them with no key.
QString keysOf(const QVariantList &options)
{
    QStringList keys;
    for (const QVariant &entry : options)
        keys << entry.toMap().value(QStringLiteral("key")).toString();
    return keys.join(u',');
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds pages() and screens()
// from the slots with the _data suffix. The tests that need the service build their own
// RootAppFixture, so canned answers, request counts and the root session do not carry over from
// one to the next. The others call static checks on parsed JSON.
class TestRootPersonnel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first test and sends QStandardPaths to test locations, so nothing stored
    // through those paths lands in the real user's folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One entry per row, and whether a page holding it may be taken. The upper limit is tried from
    // both sides, as number and as text: 1000 passes, 1001 does not. 7.0 is refused although it
    // equals 7, because the written form counts.
    void pages_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("taken");
        QTest::newRow("1000") << QByteArray(R"({"user_number":1000,"user_id":"a"})") << true;
        QTest::newRow("text 0007") << QByteArray(R"({"user_number":"0007","user_id":"a"})") << true;
        QTest::newRow("zero") << QByteArray(R"({"user_number":0,"user_id":"a"})") << false;
        QTest::newRow("1001") << QByteArray(R"({"user_number":1001,"user_id":"a"})") << false;
        QTest::newRow("text 1001") << QByteArray(R"({"user_number":"1001","user_id":"a"})") << false;
        QTest::newRow("7a") << QByteArray(R"({"user_number":"7a","user_id":"a"})") << false;
        QTest::newRow("7.0") << QByteArray(R"({"user_number":7.0,"user_id":"a"})") << false;
        QTest::newRow("no user id") << QByteArray(R"({"user_number":7})") << false;
        QTest::newRow("blank user id") << QByteArray(R"({"user_number":7,"user_id":"   "})") << false;
        QTest::newRow("not an object") << QByteArray(R"("7")") << false;
    }

    // Puts the row's entry behind a good one and records whether checkedPage throws, so each
    // refusal shows that a single bad entry is enough to lose the page.
    void pages()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, taken);
        // The first entry, number 5, is valid on its own. What happens to the page therefore
        // depends on the second entry alone.
        const QByteArray page = QByteArray(R"({"staff":[{"user_number":5,"user_id":"b"},)") + entry + "]}";
        bool accepted = true;
        try {
            RootPersonnelScreenState::checkedPage(parsed(page));
        } catch (const WalletDataFormatError &e) {
            accepted = false;
            // The text matters as well as the type: this is the message the list shows when the
            // service sends such a page.
            QCOMPARE(e.message(), RootPersonnelScreenState::invalidRegistry);
        }
        QCOMPARE(accepted, taken);
        bool listAccepted = true;
        try {
            // The staff value must be a list. An empty object holds no bad entry, yet it is
            // refused rather than read as an empty registry.
            RootPersonnelScreenState::checkedPage(parsed(R"({"staff":{}})"));
        } catch (const WalletDataFormatError &) {
            listAccepted = false;
        }
        QVERIFY(!listAccepted);
    }

    // Follows one screen state through its life: first load, typed search, filter, refused page,
    // end of the session. The steps build on each other, since the request counts and the chosen
    // search carry on from one to the next.
    void listQueriesAndSession()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/personnel",
                       FakeResponse::raw(200, pageOf(person7 + "," + person301 + "," + person9, 3)));
        RootPersonnelScreenState state;
        QVERIFY(state.usable());
        state.load();
        // The load is asynchronous. QTRY_COMPARE keeps the event loop turning until the three rows
        // are there, and the rows read below depend on that.
        QTRY_COMPARE(state.list()->count(), 3);
        QUrlQuery sent = f.service().requestsTo("GET", "/v1/root/personnel").constLast().query();
        // A filter left alone must be absent from the query, not sent with an empty value.
        QVERIFY(!sent.hasQueryItem("search") && !sent.hasQueryItem("role") && !sent.hasQueryItem("status"));
        const QVariantList rows = state.rows();
        QCOMPARE(rows.at(0).toMap().value("title").toString(), QStringLiteral("N°7 · Admin Zorvane"));
        QCOMPARE(rows.at(0).toMap().value("assignments").toString(), QStringLiteral("Aucune affectation active"));
        // "0301" is shown as 301, without its leading zero, and stands in for the empty display
        // name.
        QCOMPARE(rows.at(1).toMap().value("title").toString(), QStringLiteral("N°301 · Identité n°301"));
        QCOMPARE(rows.at(1).toMap().value("subtitle").toString(), QStringLiteral("Guichetier de banque · Inactif"));
        // The inactive cabine assignment of this person is left out of the row.
        QCOMPARE(rows.at(1).toMap().value("assignments").toString(), QStringLiteral("Rawbank"));
        QCOMPARE(rows.at(2).toMap().value("subtitle").toString(), QStringLiteral("Rôle indisponible · Statut indisponible"));
        // The route is built from the row's index and carries both the number and the user id, the
        // pair the detail page later checks against the answer.
        QCOMPARE(state.detailRoute(1), QStringLiteral("/root/personnel/301/u-301"));

        // Typing: one request 350 ms after the last key, trimmed.
        const int before = f.service().countOf("GET", "/v1/root/personnel");
        // Three edits in quick succession, each of which restarts the wait. The count may rise by
        // one, and the text sent is that of the last edit: " adm " becomes "adm".
        state.setSearch(QStringLiteral(" a"));
        state.setSearch(QStringLiteral(" ad"));
        state.setSearch(QStringLiteral(" adm "));
        // Holds from the keystroke until the delayed request leaves, so a page can show that the
        // rows do not match the typed text yet.
        QVERIFY(state.searchPending());
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/personnel"), before + 1);
        // The search answer has to be in before the filter changes. Otherwise the checks on the
        // last request and on the emptied list would mix two loads.
        QTRY_VERIFY(!state.list()->isLoading());
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/personnel").constLast().query().queryItemValue("search"),
                 QStringLiteral("adm"));
        // A filter: at once, the list emptied first (another query).
        state.setStatusFilter(QStringLiteral("inactive"));
        // Checked without waiting: the rows go within setStatusFilter itself, so rows of the
        // former query are not shown under the new filter.
        QCOMPARE(state.list()->count(), 0);
        QTRY_VERIFY(!state.list()->isLoading());
        sent = f.service().requestsTo("GET", "/v1/root/personnel").constLast().query();
        QCOMPARE(sent.queryItemValue("status"), QStringLiteral("inactive"));
        // Choosing a status must not bring the untouched role filter into the query.
        QVERIFY(!sent.hasQueryItem("role"));

        // A refused page keeps nothing of it; the message is the registry's.
        f.service().on("GET", "/v1/root/personnel", FakeResponse::raw(200, pageOf(R"({"user_number":0,"user_id":"x"})", 1)));
        state.load();
        QTRY_VERIFY(!state.list()->isLoading());
        QCOMPARE(state.list()->errorText(), RootPersonnelScreenState::invalidRegistry);

        // A new root session: the page stops for good.
        f.holder->reset();
        // Both checks follow the reset directly, with no event loop between: the state must let go
        // of its rows at once, as they belong to the session that ended.
        QVERIFY(!state.usable());
        QCOMPARE(state.list()->count(), 0);
        // The count is taken after the reset, so a further request could come just from the load()
        // that follows.
        const int after = f.service().countOf("GET", "/v1/root/personnel");
        state.load();
        QCOMPARE(f.service().countOf("GET", "/v1/root/personnel"), after);
        // With the rows gone, index 0 points at nothing, and the route must be empty rather than
        // built from old data.
        QVERIFY(state.detailRoute(0).isEmpty());
    }

    // Calls the static checks directly, without a service. Each returns the part of the answer
    // that was asked for, or throws WalletDataFormatError when the answer belongs to something
    // else.
    void detailChecks()
    {
        const OrderedJson answer = parsed(QByteArray(R"({"person":)") + person301 + "}");
        // The number asked is the integer 301 and the answer holds "0301". The two match by value,
        // while the user id is compared as text.
        QCOMPARE(PersonnelRules::text(RootPersonnelDetailState::checkedPerson(answer, QStringLiteral("u-301"), 301), u"user_id"),
                 QStringLiteral("u-301"));
        // Each pair is wrong in one point: an id with a leading space, which is not trimmed into a
        // match, a number that is just the start of 301, and the id of another person.
        for (const auto &[id, number] : {std::pair{QStringLiteral(" u-301"), 301}, std::pair{QStringLiteral("u-301"), 30},
                                         std::pair{QStringLiteral("u-7"), 301}}) {
            bool refused = false;
            try {
                RootPersonnelDetailState::checkedPerson(answer, id, number);
            } catch (const WalletDataFormatError &e) {
                // The message tells an answer about someone else apart from one that is merely
                // malformed.
                refused = e.message() == RootPersonnelDetailState::otherIdentity;
            }
            QVERIFY2(refused, qPrintable(id));
        }
        const OrderedJson read = parsed(report);
        // Staff number 7 matches "007" in the report, by value as for the person above.
        QVERIFY(RootPersonnelDetailState::checkedReport(read, 7, QStringLiteral("day")).isObject());
        // First the number alone is wrong, then the period alone, so both are shown to be
        // compared.
        for (const auto &[number, period] : {std::pair{8, QStringLiteral("day")}, std::pair{7, QStringLiteral("week")}}) {
            bool refused = false;
            try {
                RootPersonnelDetailState::checkedReport(read, number, period);
            } catch (const WalletDataFormatError &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        // replace() changes the bytes in place, so it works on a copy and the shared report keeps
        // its own zone.
        QByteArray otherZone = report;
        otherZone.replace("Africa/Kinshasa", "Europe/Paris");
        QVERIFY_THROWS_EXCEPTION(WalletDataFormatError,
                                 RootPersonnelDetailState::checkedReport(parsed(otherZone), 7, QStringLiteral("day")));
        const std::vector<OrderedJson> &metrics = read.find(u"metrics")->elements();
        // Amounts keep the digits received and change just the decimal point to a comma: "1234.5"
        // gives "1234,5" and "20000.0000" keeps its four zeros. A conversion through a
        // floating-point number would lose them.
        QCOMPARE(RootPersonnelDetailState::metricLines(metrics.at(0)),
                 (QStringList{"3 opération(s)", "1234,5 USD", "20000,0000 CDF"}));
        QCOMPARE(RootPersonnelDetailState::metricLines(metrics.at(1)), QStringList{"Hors périmètre de ce rôle."});
        // The metric claims to be available, but a count of -1 cannot be a number of operations,
        // so the line falls back to the text for unavailable data.
        QCOMPARE(RootPersonnelDetailState::metricLines(metrics.at(2)), QStringList{"Données indisponibles."});
    }

    // Which structures and branches the editor offers, from the answers as
    // they come: only open, certified and subscribed banks, only open
    // cabines, never one the identity already holds (even inactive), and
    // the branch chosen even when it was closed since.
    void structureChoices()
    {
        // Starts at a value no answer can give, so a total left unwritten would show in the
        // comparison below.
        qint64 total = -1;
        // The flag selects the kind of answer: true reads "banks", false reads "agencies". The
        // list after it holds the ids the person already has, here b1, which would otherwise
        // qualify.
        QVariantList offered = RootPersonnelAssignmentEditorState::offeredStructures(parsed(banks), true, {"b1"}, &total);
        QCOMPARE(keysOf(offered), QStringLiteral("b3,b4"));
        QCOMPARE(offered.at(0).toMap().value("label").toString(), QStringLiteral("TMB · Lubumbashi"));
        // The banks answer carries no total. The 2 matches the banks offered after filtering, not
        // the eight received.
        QCOMPARE(total, 2);
        const QByteArray cabines = R"({"total":"200","agencies":[
          {"agency_id":"c1","agency_name":"Cabine Matonge","agency_type":"cabine","status":"active"},
          {"agency_id":"c2","agency_name":"Cabine fermée","agency_type":"cabine","status":"closed"},
          {"agency_id":"c3","agency_name":"Cabine suspendue","agency_type":"cabine","status":"suspended"},
          {"agency_id":"c4","agency_name":"Agence Gombe","agency_type":"agency","status":"active"},
          {"agency_id":"c5","agency_name":"Cabine Lemba","city":"Kinshasa","agency_type":"cabine","status":"pending"}]})";
        offered = RootPersonnelAssignmentEditorState::offeredStructures(parsed(cabines), false, {}, &total);
        // A pending cabine, c5, is offered along with the active c1, while closed and suspended
        // ones are not. c4 is active but is left out because its type is "agency".
        QCOMPARE(keysOf(offered), QStringLiteral("c1,c5"));
        // Here the answer states its own total, as text, and that number is kept although just two
        // entries are offered. It can therefore show that more exist than the page holds.
        QCOMPARE(total, 200);
        // Three wrong shapes: the list replaced by an object, the list under the key of the other
        // kind, and an array at the top. None may pass as an empty offer.
        for (const QByteArray &answer : {QByteArray(R"({"banks":{}})"), QByteArray(R"({"agencies":[]})"), QByteArray("[]")})
            QVERIFY_THROWS_EXCEPTION(WalletDataFormatError,
                                     RootPersonnelAssignmentEditorState::offeredStructures(parsed(answer), true, {}, &total));
        // br-g is closed in this answer but is the current branch, so it stays listed. Without it
        // the editor could not show where the person works now.
        QCOMPARE(keysOf(RootPersonnelAssignmentEditorState::listedBranches(parsed(branchesB1), QStringLiteral("br-g"))),
                 QStringLiteral("br-g,br-l"));
        // With no current branch the exception falls away and br-g is filtered like any other
        // closed branch.
        QCOMPARE(keysOf(RootPersonnelAssignmentEditorState::listedBranches(parsed(branchesB1), QString())),
                 QStringLiteral("br-l"));
        // A null list is a format error, not a bank without branches.
        QVERIFY_THROWS_EXCEPTION(WalletDataFormatError,
                                 RootPersonnelAssignmentEditorState::listedBranches(parsed(R"({"branches":null})"), {}));
    }

    // Proposals over the fake service: only the changed fields travel with
    // their current values, nothing is sent when nothing changes or the
    // choice is not allowed, and the outcome is read strictly.
    void proposals()
    {
        // One detail state serves three editors in turn. The last block resets the root session,
        // so it has to stay last: after it neither state sends or shows anything.
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/personnel/u-301", FakeResponse::raw(200, QByteArray(R"({"success":true,"person":)") + teller + "}"));
        f.service().on("GET", "/v1/root/partner-banks/b1/branches", FakeResponse::raw(200, branchesB1));
        f.service().on("GET", "/v1/root/partner-banks", FakeResponse::raw(200, banks));
        const QByteArray path = "/v1/root/personnel/u-301/assignment-proposals";
        // This is the standing answer to the POST. An answer queued with enqueue() further down is
        // used ahead of it for the next request.
        f.service().on("POST", path, FakeResponse::raw(202, R"({"success":true,"requires_second_approval":true})"));
        RootPersonnelDetailState detail;
        // No load() is called: setting the address is enough to start the read. Number and id must
        // both agree with the answer for loaded() to become true.
        detail.setStaffNumber(301);
        detail.setUserId(QStringLiteral("u-301"));
        QTRY_VERIFY(detail.loaded());
        QCOMPARE(detail.proposalScope(), QStringLiteral("bank"));
        // The person is an active bank teller, so both bank assignments can be managed, the closed
        // one at Equity included. The rows keep the order of the answer, and the index is what
        // prepareEditor takes.
        QCOMPARE(detail.assignments().at(0).toMap().value("action").toString(), QStringLiteral("Gérer cette affectation"));
        QCOMPARE(detail.assignments().at(1).toMap().value("action").toString(), QStringLiteral("Gérer cette affectation"));

        // The Rawbank assignment moved to the Limete branch.
        {
            RootPersonnelAssignmentEditorState editor;
            QVERIFY(detail.prepareEditor(&editor, QStringLiteral("bank"), 0));
            // The scope must be the one the detail state proposes, here "bank". The refused call
            // leaves the editor as the first call set it, as the title and label below show.
            QVERIFY(!detail.prepareEditor(&editor, QStringLiteral("cabine"), 0));
            QCOMPARE(editor.title(), QStringLiteral("Proposer un changement d’affectation"));
            QCOMPARE(editor.identityLabel(), QStringLiteral("N°301 · Guichet Rawbank"));
            // Preparing the editor starts a read of the bank's branches, and the options are
            // complete once that read ends.
            QTRY_VERIFY(!editor.branchesLoading());
            // The empty key in front is the choice of the whole bank. The closed br-g is kept as
            // the current branch.
            QCOMPARE(keysOf(editor.branchOptions()), QStringLiteral(",br-g,br-l"));
            // Every field still has its present value, so submit() stops with an error and posts
            // nothing.
            editor.submit();
            QCOMPARE(editor.error(), RootPersonnelAssignmentEditorState::nothingToChange);
            editor.chooseBranch(QStringLiteral("br-x")); // closed, not offered
            // A branch that is not among the options is ignored and the former choice stays.
            QCOMPARE(editor.branch(), QStringLiteral("br-g"));
            editor.chooseBranch(QStringLiteral("br-l"));
            editor.setReason(QStringLiteral("  Renfort à Limete "));
            // The spy has to be connected before submit(), since it records just the signals
            // emitted from then on.
            QSignalSpy finished(&editor, &RootPersonnelAssignmentEditorState::finished);
            editor.submit();
            // The editor is busy as soon as submit() returns, which is what makes the second call
            // below do nothing.
            QVERIFY(editor.busy());
            editor.submit(); // one proposal at a time
            QTRY_COMPARE(finished.count(), 1);
            // The argument says whether a second approval is needed, read from
            // requires_second_approval in the answer.
            QCOMPARE(finished.at(0).at(0).toBool(), true);
            QCOMPARE(f.service().countOf("POST", path), 1);
            const QJsonObject sent = f.service().requestsTo("POST", path).constLast().json();
            QCOMPARE(sent.value("scope").toString(), QStringLiteral("bank"));
            QCOMPARE(sent.value("entity_id").toString(), QStringLiteral("b1"));
            // The desk was not touched, so it appears in neither object. "expected" names the same
            // fields as "changes" with the values they had when read, br-g here, so the two
            // objects must stay in step.
            QCOMPARE(sent.value("changes").toObject(), (QJsonObject{{"branch_id", "br-l"}}));
            QCOMPARE(sent.value("expected").toObject(), (QJsonObject{{"branch_id", "br-g"}}));
            QCOMPARE(sent.value("reason").toString(), QStringLiteral("Renfort à Limete"));
            // Called by hand because no page links the editor's signal to the detail state in this
            // test.
            detail.proposalFinished(true);
            QCOMPARE(detail.notice(), QStringLiteral("Proposition en attente de la validation d’un autre Root."));
            QVERIFY(detail.noticeHeld());
        }

        // The whole bank and another desk; then switched off: only is_active.
        {
            // A fresh editor begins again from the assignment as read. The move to br-l proposed
            // above is still a proposal, so the expected branch is br-g once more.
            RootPersonnelAssignmentEditorState editor;
            QVERIFY(detail.prepareEditor(&editor, QStringLiteral("bank"), 0));
            QTRY_VERIFY(!editor.branchesLoading());
            // An empty branch means the whole bank and travels as an explicit null. Leaving the
            // field out would say that the branch does not change.
            editor.chooseBranch(QString());
            editor.chooseDesk(QStringLiteral("zorvane_external"));
            editor.submit();
            QTRY_VERIFY(!editor.busy());
            QJsonObject sent = f.service().requestsTo("POST", path).constLast().json();
            QCOMPARE(sent.value("changes").toObject(),
                     (QJsonObject{{"branch_id", QJsonValue::Null}, {"desk_type", "zorvane_external"}}));
            QCOMPARE(sent.value("expected").toObject(), (QJsonObject{{"branch_id", "br-g"}, {"desk_type", "both"}}));
            // No reason was typed, so the key is left out rather than sent as an empty text.
            QVERIFY(!sent.contains("reason"));
            // The editor still holds the whole bank and the other desk. Switching off overrides
            // those choices: the next body carries is_active alone, without branch or desk.
            editor.setEnabled(false);
            // Queued before submit(), so this answer meets the next POST. It succeeds without
            // mentioning a second approval, which must be read as false.
            f.service().enqueue("POST", path, FakeResponse::raw(200, R"({"success":true})"));
            QSignalSpy finished(&editor, &RootPersonnelAssignmentEditorState::finished);
            editor.submit();
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toBool(), false); // no second approval asked
            sent = f.service().requestsTo("POST", path).constLast().json();
            QCOMPARE(sent.value("changes").toObject(), (QJsonObject{{"is_active", false}}));
            QCOMPARE(sent.value("expected").toObject(), (QJsonObject{{"is_active", true}}));
        }

        // A new assignment: offered banks only, the body of a new branch assignment.
        {
            RootPersonnelAssignmentEditorState editor;
            // Index -1 asks for a new assignment instead of one from the list, so the editor reads
            // the banks on offer first.
            QVERIFY(detail.prepareEditor(&editor, QStringLiteral("bank"), -1));
            QTRY_VERIFY(!editor.structuresLoading());
            QCOMPARE(keysOf(editor.structureOptions()), QStringLiteral("b3,b4")); // b1 and b2 are held already
            // No bank is chosen yet. submit() still has to hold on its own when it is called
            // regardless, and it reports the incomplete form.
            QVERIFY(!editor.canSubmit());
            editor.submit();
            QCOMPARE(editor.error(), RootPersonnelAssignmentEditorState::incomplete);
            const int posts = f.service().countOf("POST", path);
            // The answer must be in place before chooseEntity(), since choosing a bank starts the
            // read of its branches.
            f.service().on("GET", "/v1/root/partner-banks/b3/branches",
                           FakeResponse::raw(200, R"({"branches":[{"branch_id":"t1","branch_name":"Kolwezi","is_active":true}]})"));
            editor.chooseEntity(QStringLiteral("b3"));
            QTRY_COMPARE(keysOf(editor.branchOptions()), QStringLiteral(",t1"));
            editor.chooseBranch(QStringLiteral("t1"));
            // The role is set without any choice made in this test, so bank and branch are enough
            // to complete the form.
            QCOMPARE(editor.role(), QStringLiteral("teller"));
            // Answers that do not confirm, a refusal in the service's words.
            f.service().enqueue("POST", path, FakeResponse::raw(200, R"({"success":"true"})"));
            editor.submit();
            QTRY_COMPARE(editor.error(), RootPersonnelAssignmentEditorState::notConfirmed);
            f.service().enqueue("POST", path, FakeResponse::raw(409, R"({"error":"Une proposition est déjà en attente.","error_code":"pending"})"));
            editor.submit();
            QTRY_VERIFY(!editor.busy());
            QCOMPARE(editor.error(), QStringLiteral("Une proposition est déjà en attente."));
            // Both failed attempts reached the service, so a failure leaves the editor ready for
            // another submit with its choices kept.
            QCOMPARE(f.service().countOf("POST", path), posts + 2);
            const QJsonObject sent = f.service().requestsTo("POST", path).constLast().json();
            QCOMPARE(sent.value("entity_id").toString(), QStringLiteral("b3"));
            // A new assignment sends all four fields, and "expected" describes the state before it
            // existed: not active, the rest null. The desk was not chosen here and comes from the
            // editor's starting value.
            QCOMPARE(sent.value("changes").toObject(), (QJsonObject{{"is_active", true}, {"role", "teller"}, {"branch_id", "t1"},
                                                                     {"desk_type", "zorvane_external"}}));
            QCOMPARE(sent.value("expected").toObject(), (QJsonObject{{"is_active", false}, {"role", QJsonValue::Null},
                                                                      {"branch_id", QJsonValue::Null},
                                                                      {"desk_type", QJsonValue::Null}}));

            // A root session reset while the proposal travels: no outcome shown.
            f.service().enqueue("POST", path, FakeResponse::raw(202, R"({"success":true,"requires_second_approval":true})").withDelay(200));
            QSignalSpy finished(&editor, &RootPersonnelAssignmentEditorState::finished);
            editor.submit();
            QVERIFY(editor.busy());
            f.holder->reset();
            QVERIFY(!editor.usable());
            // Waits for the request to end first. Checked earlier, the absence of a signal and of
            // an error would prove nothing.
            QTRY_VERIFY(!editor.busy());
            QCOMPARE(finished.count(), 0);
            QVERIFY(editor.error().isEmpty());
            // The notice of the first proposal is cleared, so an empty text afterwards shows that
            // proposalFinished() adds none once the session has ended.
            detail.dismissNotice();
            detail.proposalFinished(true);
            QVERIFY(detail.notice().isEmpty());
            const int sentBefore = f.service().countOf("POST", path);
            editor.submit();
            QCOMPARE(f.service().countOf("POST", path), sentBefore);
        }
    }

    // Each row runs the whole of screens() once, and the row's theme also ends up in the
    // screenshot names, so the two runs do not overwrite each other.
    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Loads the real QML pages and reaches their C++ states through properties. After each render
    // it checks that QML gave no warning, so a broken binding fails the test even when the picture
    // is saved.
    void screens()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/personnel", FakeResponse::raw(200, pageOf(person7 + "," + person301 + "," + person9, 3)));
        f.service().on("GET", "/v1/root/personnel/u-301", FakeResponse::raw(200, QByteArray(R"({"success":true,"person":)") + person301 + "}"));
        // The quoted "007" becomes the bare number 301. The report must carry the number of the
        // page that asks for it, or the check on reports would refuse it.
        QByteArray report301 = report;
        report301.replace("\"007\"", "301");
        f.service().on("GET", "/v1/root/personnel/301/activity", FakeResponse::raw(200, report301));
        {
            // The inner scope destroys this harness, its engine and the list page before the
            // second one is built for the detail page.
            QmlHarness harness;
            // The theme is set on the engine before the page is loaded, so the page is built with
            // it from the start.
            ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QQuickItem *list = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Personnel/RootPersonnelScreen.qml")));
            // When the page cannot be loaded the pointer is null, and the collected warnings say
            // why.
            QVERIFY2(list, qPrintable(harness.warnings().join(u'\n')));
            auto *listState = list->property("screenState").value<RootPersonnelScreenState *>();
            // Rendering waits for the rows, so the picture shows a filled list and not a page
            // still loading.
            QTRY_COMPARE(listState->list()->count(), 3);
            QVERIFY(harness.render(1280, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-personnel") + suffix).isEmpty());
        }
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Number and user id are given as initial properties, since the state needs both to read
        // and check a person.
        QQuickItem *detail = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Personnel/RootPersonnelDetailScreen.qml")),
                                          {{QStringLiteral("staffNumber"), 301}, {QStringLiteral("userId"), QStringLiteral("u-301")}});
        QVERIFY2(detail, qPrintable(harness.warnings().join(u'\n')));
        auto *state = detail->property("screenState").value<RootPersonnelDetailState *>();
        QTRY_VERIFY(state->loaded());
        QCOMPARE(state->identity().value("status").toString(), QStringLiteral("Statut · Inactif"));
        // The role "owner" in a cabine is worded "Responsable" on the page.
        QCOMPARE(state->assignments().at(1).toMap().value("function").toString(), QStringLiteral("Responsable"));
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-personnel-detail") + suffix).isEmpty());
        // Back names where it leads.
        QQuickItem *back = QmlHarness::findNamed(detail, QStringLiteral("header-back-button"));
        QVERIFY(back);
        QCOMPARE(back->property("label").toString(), QStringLiteral("Retour au personnel"));
        // The inactive teller's active assignment can only be switched off.
        QCOMPARE(state->assignments().at(0).toMap().value("action").toString(), QStringLiteral("Proposer la désactivation"));
        QVERIFY(state->assignments().at(1).toMap().value("action").toString().isEmpty()); // a cabine's owner
        // propose is a function of the QML page and is called by name. Its untyped parameters are
        // QVariants, so the arguments have to be wrapped as such for the call to match.
        QVERIFY(QMetaObject::invokeMethod(detail, "propose", Q_ARG(QVariant, QStringLiteral("bank")), Q_ARG(QVariant, 0)));
        auto *loader = detail->findChild<QObject *>(QStringLiteral("root-personnel-editor-loader"));
        QVERIFY(loader);
        // The dialog is the loader's item and exists while the editor is open, so it has to be
        // fetched after propose() has run.
        QObject *dialog = loader->property("item").value<QObject *>();
        QVERIFY(dialog && dialog->property("shown").toBool());
        auto *editor = dialog->property("editorState").value<RootPersonnelAssignmentEditorState *>();
        // The editor works on an existing assignment that is still on, for a person who may not
        // receive one. Those three facts together leave switching off as the one change possible.
        QVERIFY(editor && editor->existing() && !editor->mayAssign() && editor->enabled());
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-personnel-assignment-editor") + suffix).isEmpty());
        // Setting the present value does no harm and does not block the switch-off that follows.
        editor->setEnabled(true);
        editor->setEnabled(false);
        QVERIFY(!editor->enabled());
        editor->setEnabled(true); // cannot be switched back on
        QVERIFY(!editor->enabled());
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        dialog->setProperty("shown", false);
        // Hiding the dialog makes the loader drop it, not necessarily at once, so the check waits.
        // From here on the dialog and editor pointers must not be used.
        QTRY_VERIFY(!loader->property("item").value<QObject *>());
        detail->setProperty("currentTab", QStringLiteral("Activité"));
        QTRY_VERIFY(state->activityLoaded());
        // The report gives 2024-04-01 as its exclusive end, and the text shows the day before it
        // as the last one.
        QCOMPARE(state->rangeText(), QStringLiteral("Du 1 mars 2024 au 31 mars 2024"));
        // A narrow, tall size this time, so the activity tab is laid out for a small window too.
        QVERIFY(harness.render(480, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-personnel-activity") + suffix).isEmpty());
        // A day after today in Kinshasa is never taken.
        const QDate tomorrow = RootPersonnelDetailState::kinshasaToday().addDays(1);
        // Taken once the first report is loaded, so the count moves just for the days picked
        // below.
        const int reads = f.service().countOf("GET", "/v1/root/personnel/301/activity");
        state->pickDay(tomorrow.year(), tomorrow.month(), tomorrow.day());
        QCOMPARE(f.service().countOf("GET", "/v1/root/personnel/301/activity"), reads);
        // A past day is taken and sends one new request. Months count from 1, and the date goes
        // out padded: 2024, 3, 5 becomes "2024-03-05".
        state->pickDay(2024, 3, 5);
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/personnel/301/activity"), reads + 1);
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/personnel/301/activity").constLast().query().queryItemValue("date"),
                 QStringLiteral("2024-03-05"));

        // An address outside the registry's numbers.
        QQuickItem *unknown = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Personnel/RootPersonnelDetailScreen.qml")),
                                           {{QStringLiteral("staffNumber"), 1001}, {QStringLiteral("userId"), QStringLiteral("u-1")}});
        QVERIFY(unknown);
        QVERIFY(!unknown->property("screenState").value<RootPersonnelDetailState *>()->addressValid());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() with the application object and event loop that the waits and the offscreen
// pages rely on. Because the class with Q_OBJECT stands in this .cpp, its moc output is included
// after it.
QTEST_MAIN(TestRootPersonnel)
#include "tst_root_personnel.moc"
