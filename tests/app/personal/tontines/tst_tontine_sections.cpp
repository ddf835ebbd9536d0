// The tontine page's sections and their handlers: the action panel's
// buttons by status and role, the rows' actions and cuts, and the flows
// behind the buttons over the fake wallet service (the sheet's result, the
// PIN, one submission under its key with the journal on the Secret
// Service, the balance reloaded, the notice and its "OK"; a payout whose
// answer is lost; the payout order sent whole; the owner kept).

#include "tontine_app_fixture.h"

#include "platform/keychain_secure_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/tontines/tontine_detail_screen_state.h"
#include "personal/tontines/tontine_sections.h"
#include "personal/tontines/tontine_sheet_state.h"

#include "support/scripted_platform_services.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

using namespace TontineSections;

// Reduces the button maps of panelButtons to short words in panel order, so that a whole panel
// fits in one expected string. A button gets "-" only when neither "enabled" nor "chip" is true: a
// disabled "pay" becomes "pay-", while an entry with "chip" set keeps its bare key even if it is
// not enabled.
QStringList keysOf(const QVariantList &buttons)
{
    QStringList keys;
    for (const QVariant &b : buttons) {
        const QVariantMap m = b.toMap();
        keys << m.value("key").toString() + (m.value("enabled").toBool() || m.value("chip").toBool() ? "" : "-");
    }
    return keys;
}

// Builds the tontine as the service would answer it. Only the status and the manager flag vary;
// the viewer is a member with "my_status" active, so a test that needs another kind of viewer must
// change the object itself, as requestsFromThePage does for its approval mode.
QJsonObject record(const QString &status, bool manager)
{
    return {{"tontine_id", "t1"}, {"name", "Likelemba"},  {"status", status},     {"is_member", true},
            {"my_status", "active"}, {"is_manager", manager}, {"contribution_amount", "25.0000"}, {"currency", "USD"}};
}

// Builds one contribution of cycle 1. The cycle id is derived from the contribution id, so "k13"
// belongs to "c-k13", which lets contributionFromThePanel check that the payment names the right
// cycle. The remaining amount stays at 25.0000 whatever is passed as paid, so do not rely on the
// two adding up.
QJsonObject contribution(const QString &id, bool mine, const QString &status, const QJsonValue &paid = "0.0000")
{
    return {{"contribution_id", id}, {"cycle_id", "c-" + id}, {"cycle_number", 1}, {"member_name", mine ? "Amani" : "Bintou"},
            {"is_me", mine}, {"status", status}, {"amount_paid", paid}, {"required_amount", "25.0000"},
            {"remaining_amount", "25.0000"}, {"currency", "USD"}};
}

// Builds one membership as the service lists it. The tests address members by their index in the
// JSON array, so keep the array order and the payout positions in step when adding one.
QJsonObject member(const QString &id, const QString &role, const QString &status, int position)
{
    return {{"member_id", id}, {"display_name", "Membre " + id}, {"role", role}, {"status", status},
            {"payout_position", position}, {"total_paid", "0.0000"}};
}

// The page over the fixture, with its notices and sheets recorded and the
// PIN answered by the script.
struct Page {
    // The PIN callback keeps a reference to the fixture and the state holds raw pointers to its
    // holder and session, so the fixture must be declared before the Page and outlive it. Each PIN
    // request goes through fixture.f.pin, where the tests read the title shown and how often it
    // was asked.
    explicit Page(TontineAppFixture &fixture)
        : state(fixture.holder.get(), fixture.f.session.auth.get(), std::chrono::minutes(5), nullptr,
                [&fixture](QString title) { return scriptedPin(&fixture.f.pin, title, QString()); })
    {
        // A notice is stored as one string with its kind as the last character: "!" for a failure
        // and "." for anything else. A text that already ends with a full stop therefore shows
        // two, as in "Demande envoyee..", and a failure may end in ".!". Expected strings in the
        // tests must include this extra character.
        QObject::connect(&state, &TontineDetailScreenState::notice, &state,
                         [this](const QString &text, bool failure) { notices << text + (failure ? u'!' : u'.'); });
        // Both lists grow together, one entry for each request, so the same index in sheets and
        // sheetRecords speaks of the same sheet. When the signal says it carries no record, an
        // empty map is stored to keep them aligned.
        QObject::connect(&state, &TontineDetailScreenState::sheetRequested, &state,
                         [this](const QString &kind, const QVariantMap &r, bool with) {
                             sheets << kind;
                             sheetRecords << (with ? r : QVariantMap());
                         });
    }
    // Sets the id, which starts the load, then runs the event loop until the record has arrived.
    // It returns false when the wait runs out, so callers wrap it in QVERIFY. The answers for the
    // tontine's GET must be registered on the fake service before this call.
    bool open()
    {
        state.setTontineId(QStringLiteral("t1"));
        return QTest::qWaitFor([this] { return state.hasRecord(); }, zorvane::testing::waitBudget(5000));
    }
    TontineDetailScreenState state;
    QStringList notices;
    QStringList sheets;
    QList<QVariantMap> sheetRecords;
};

} // namespace

// Each private slot is one test, and a slot whose name ends in "_data" feeds the rows to the slot
// of the same name without that ending. The tests share no members: those that need a page build
// their own fixture and Page, so they can run alone or in any order.
class TontineSectionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to its test locations before any fixture exists, so that whatever is
    // stored through those paths stays apart from the real files of the user running the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The panel by status and viewer, in its order; "-" marks a button
    // shown disabled.
    void panel_data()
    {
        // The columns must be streamed in this order and fetched in panel() under these exact
        // names and types; a mismatch is found only at run time. "open" says that the viewer has
        // an owed contribution and "ready" that a cycle can be paid out; neither is the tontine's
        // status.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("manages");
        QTest::addColumn<QString>("myStatus");
        QTest::addColumn<bool>("isMember");
        QTest::addColumn<bool>("mayJoin");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("expected");
        QTest::newRow("draft manager") << "draft" << true << "active" << true << false << false << false
                                       << "pay-,qr,member,activate,cancel";
        QTest::newRow("open manager") << "open" << true << "active" << true << false << true << false
                                      << "pay-,qr,member,activate,cancel";
        // This row and the next differ only in "open" and "ready", which are swapped. An owed
        // contribution gives "pay" and no ready cycle gives "payout-"; the other way round gives
        // "pay-" and "payout". The two buttons thus depend on separate inputs and stay in the
        // panel even when disabled.
        QTest::newRow("active manager, no ready cycle") << "active" << true << "active" << true << false << true << false
                                                        << "pay,qr,member,payout-,remind,late,pause,cancel";
        QTest::newRow("active manager, ready cycle") << "active" << true << "active" << true << false << false << true
                                                     << "pay-,qr,member,payout,remind,late,pause,cancel";
        QTest::newRow("paused manager") << "paused" << true << "active" << true << false << true << false
                                        << "pay-,qr,member,activate,resume,cancel";
        QTest::newRow("completed manager") << "completed" << true << "active" << true << false << false << false
                                           << "pay-,qr,member";
        QTest::newRow("cancelled manager") << "cancelled" << true << "active" << true << false << false << false
                                           << "pay-,qr,member";
        // A status the page does not know, or an empty one, still leaves the manager with "cancel"
        // but with none of the buttons tied to a known status. Only "completed" and "cancelled"
        // take "cancel" away, so a new word from the service does not lock the manager out of it.
        QTest::newRow("unknown word manager") << "archived" << true << "active" << true << false << false << false
                                              << "pay-,qr,member,cancel";
        QTest::newRow("empty status manager") << "" << true << "active" << true << false << false << false
                                              << "pay-,qr,member,cancel";
        QTest::newRow("visitor of a public group") << "open" << false << "" << false << true << false << false
                                                   << "join,pay-";
        QTest::newRow("pending request") << "open" << false << "pending" << true << false << false << false
                                         << "pending,pay-";
        // The cycle is ready here, yet the panel has no "payout", because the viewer does not
        // manage. The next row has an owed contribution too, but the suspended membership turns
        // "pay" into "pay-": owing is not enough, the member must also be active.
        QTest::newRow("active member") << "active" << false << "active" << true << false << true << true << "pay";
        QTest::newRow("suspended member owes") << "active" << false << "suspended" << true << false << true << false
                                               << "pay-";
    }
    void panel()
    {
        QFETCH(QString, status);
        QFETCH(bool, manages);
        QFETCH(QString, myStatus);
        QFETCH(bool, isMember);
        QFETCH(bool, mayJoin);
        QFETCH(bool, open);
        QFETCH(bool, ready);
        QFETCH(QString, expected);
        // The inputs are plain values, so this test needs no fixture, page or service. The joined
        // string compares the order of the buttons as well as their presence, so moving a button
        // in the panel changes the expected text of many rows.
        PanelInputs in;
        in.status = status;
        in.manages = manages;
        in.myStatus = myStatus;
        in.isMember = isMember;
        in.mayJoin = mayJoin;
        in.hasOpenContribution = open;
        in.hasReadyCycle = ready;
        QCOMPARE(keysOf(panelButtons(in)).join(u','), expected);
    }

    // The actions of a contribution row: paying is the viewer's own owed
    // contribution whatever the role; waiving needs nothing paid.
    void contributionActions_data()
    {
        // "expected" lists the granted actions in the fixed order pay, waive, reopen, as
        // contributionActions() collects them. An empty string means that the row offers none of
        // the three.
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<bool>("manages");
        QTest::addColumn<QString>("expected");
        // An invalid QVariant leaves "amount_paid" out of the map altogether, which is a different
        // case from a stored 0 or "0.0000". The rows below use both, because the service may send
        // the amount as text or a number, or not at all.
        auto c = [](bool mine, const char *status, const QVariant &paid) {
            QVariantMap m{{"is_me", mine}, {"status", QString::fromLatin1(status)}};
            if (paid.isValid())
                m.insert("amount_paid", paid);
            return m;
        };
        QTest::newRow("late, paid text 0.0000") << c(false, "late", "0.0000") << true << "waive";
        QTest::newRow("late, nothing paid") << c(false, "late", QVariant()) << true << "waive";
        // An amount that cannot be read counts as nothing paid, so the manager may still waive.
        // The next row holds 0.0001, the smallest amount with four decimals, and that is already
        // enough to refuse the waiver.
        QTest::newRow("pending, unreadable paid") << c(false, "pending", "abc") << true << "waive";
        QTest::newRow("pending, something paid") << c(false, "pending", "0.0001") << true << "";
        // The status decides here as well: the paid amount is 0, but a contribution marked
        // "partial" is not waived, since the service says that something was received.
        QTest::newRow("partial") << c(false, "partial", 0) << true << "";
        QTest::newRow("late, not a manager") << c(false, "late", 0) << false << "";
        QTest::newRow("waived, manager") << c(false, "waived", 0) << true << "reopen";
        QTest::newRow("waived, member") << c(true, "waived", 0) << false << "";
        QTest::newRow("paid, mine") << c(true, "paid", "25") << true << "";
        QTest::newRow("mine partial") << c(true, "partial", "5") << false << "pay";
        // A contribution without a status is treated as owed. As it is the viewer's own and the
        // viewer manages, it offers both paying and waiving.
        QTest::newRow("mine, no status") << QVariantMap{{"is_me", true}} << true << "pay,waive";
        // The text "true" is not accepted as ownership. QVariant::toBool would turn that text into
        // true, so the rule has to look at the stored type; with a plain conversion this row would
        // offer "pay".
        QTest::newRow("is_me as text") << QVariantMap{{"is_me", "true"}, {"status", "late"}} << false << "";
    }
    void contributionActions()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(bool, manages);
        QFETCH(QString, expected);
        // The single entry goes through the same function that builds the page's rows, so the
        // flags tested are the ones the page binds to. An absent flag reads as false.
        const QVariantMap row = contributionRows({entry}, manages).value(0).toMap();
        QStringList actions;
        if (row.value("canPay").toBool())
            actions << "pay";
        if (row.value("canWaive").toBool())
            actions << "waive";
        if (row.value("canReopen").toBool())
            actions << "reopen";
        QCOMPARE(actions.join(u','), expected);
    }

    // What the rows show: the cuts, the clamped progress, the defaults.
    void rows()
    {
        // Fifteen contributions, of which only number 13 is the viewer's own and late. The rows
        // are cut to 12, numbers 0 to 11, while openContribution still finds number 13: the lookup
        // has to use the whole list, or an owed contribution beyond the cut could not be paid from
        // the panel.
        QVariantList many;
        for (int i = 0; i < 15; ++i)
            many << QVariantMap{{"contribution_id", QString::number(i)}, {"is_me", i == 13}, {"status", i == 13 ? "late" : "paid"}};
        QCOMPARE(contributionRows(many, true).size(), 12);
        QCOMPARE(openContribution(many)->value("contribution_id").toString(), QStringLiteral("13"));
        QVariantList events;
        for (int i = 0; i < 9; ++i)
            events << QVariantMap{{"message", QString::number(i)}};
        // Nine events are cut to eight. They carry a message but no title, so the first row falls
        // back to the default title checked on the next line.
        QCOMPARE(eventRows(events).size(), 8);
        QCOMPARE(eventRows(events).first().toMap().value("title").toString(), QStringLiteral("Activite"));

        // Four cycles cover the readings of the progress: 1.7 is clamped to 1.0, the text "abc"
        // gives 0.0, and the text "0.25" is read as a number. The fourth has only its number, so
        // its status falls back to "scheduled" and its title to "Cycle 4 - Beneficiaire".
        const QVariantList cycles{QVariantMap{{"cycle_number", 1}, {"collection_progress", 1.7}, {"status", "paid"}},
                                  QVariantMap{{"cycle_number", 2}, {"collection_progress", "abc"}, {"status", "ready"}, {"cycle_id", 8}},
                                  QVariantMap{{"cycle_number", 3}, {"collection_progress", "0.25"}, {"status", "ready"}},
                                  QVariantMap{{"cycle_number", 4}}};
        const QVariantList shown = cycleRows(cycles, false);
        QCOMPARE(shown.at(0).toMap().value("progress").toDouble(), 1.0);
        QCOMPARE(shown.at(1).toMap().value("progress").toDouble(), 0.0);
        QCOMPARE(shown.at(2).toMap().value("progress").toDouble(), 0.25);
        QCOMPARE(shown.at(3).toMap().value("status").toString(), QStringLiteral("scheduled"));
        QCOMPARE(shown.at(3).toMap().value("title").toString(), QStringLiteral("Cycle 4 - Beneficiaire"));
        // The same ready cycle offers a payout only when the second argument, the right to manage,
        // is true. The status alone does not give it.
        QVERIFY(!shown.at(1).toMap().value("canPayout").toBool());
        QVERIFY(cycleRows(cycles, true).at(1).toMap().value("canPayout").toBool());
        // Cycle 1 is paid, and cycles 2 and 3 are both ready. Both lookups return cycle 2, the
        // earlier one in the list, so the order in which the service sends the cycles matters.
        QCOMPARE(readyCycle(cycles)->value("cycle_number").toInt(), 2);
        QCOMPARE(biddingCycle(cycles)->value("cycle_number").toInt(), 2);

        // The first payout has no "paid_at" and no beneficiary: its line ends with the raw status
        // and its title uses the default name. The second has a date, which takes the place of the
        // status. The amount "50" is shown with two decimals and a comma.
        const QVariantList payouts{QVariantMap{{"cycle_number", 1}, {"amount", "50"}, {"currency", "USD"}, {"status", "processing"}},
                                   QVariantMap{{"beneficiary_name", "Bintou"}, {"cycle_number", 2}, {"amount", "50"},
                                               {"currency", "USD"}, {"paid_at", "2026-03-05 10:00"}, {"status", "paid"}}};
        QCOMPARE(payoutRows(payouts).at(0).toMap().value("line").toString(), QStringLiteral("50,00 USD - processing"));
        QCOMPARE(payoutRows(payouts).at(0).toMap().value("title").toString(), QStringLiteral("Beneficiaire - cycle 1"));
        QCOMPARE(payoutRows(payouts).at(1).toMap().value("line").toString(), QStringLiteral("50,00 USD - 2026-03-05 10:00"));
    }

    // The membership actions: the owner is never suspended or removed, a
    // pending owner may still be approved; the arrows stop at the ends.
    void memberActions()
    {
        // The owner appears twice on purpose: pending in first place and active in last place.
        // That shows approval being offered to a pending owner while suspension and removal are
        // withheld from both, and it puts an owner at each end of the list for the arrows.
        const QVariantList members{QVariantMap{{"member_id", "m1"}, {"role", "owner"}, {"status", "pending"}},
                                   QVariantMap{{"member_id", "m2"}, {"role", "member"}, {"status", "active"}},
                                   QVariantMap{{"member_id", "m3"}, {"role", "manager"}, {"status", "suspended"}},
                                   QVariantMap{{"member_id", "m4"}, {"role", "owner"}, {"status", "active"}}};
        const QVariantList rows = memberRows(members);
        // Collects the flags that are true for one row, in the order of the key list. Adding 3 to
        // the key pointer skips the letters "can", so "canUp" is reported as "Up"; a key without
        // that prefix would be cut wrongly.
        auto actions = [&rows](int i) {
            const QVariantMap r = rows.at(i).toMap();
            QStringList out;
            for (const char *key : {"canUp", "canDown", "canApprove", "canSuspend", "canReactivate", "canRemove"})
                if (r.value(QLatin1String(key)).toBool())
                    out << QString::fromLatin1(key + 3);
            return out.join(u',');
        };
        QCOMPARE(actions(0), QStringLiteral("Down,Approve"));
        QCOMPARE(actions(1), QStringLiteral("Up,Down,Suspend,Remove"));
        QCOMPARE(actions(2), QStringLiteral("Up,Down,Reactivate,Remove"));
        QCOMPARE(actions(3), QStringLiteral("Up"));
        // The members above carry neither a payout position nor a display name, so these two lines
        // check the defaults the row shows in their place.
        QCOMPARE(rows.at(0).toMap().value("position").toString(), QStringLiteral("0"));
        QCOMPARE(rows.at(0).toMap().value("name").toString(), QStringLiteral("Membre"));
        QCOMPARE(actions(0), QStringLiteral("Down,Approve"));
        // With a single member the first row is also the last, so the arrow down must be off. This
        // depends on the length of the list and not on the member.
        QCOMPARE(memberRows({members.first()}).first().toMap().value("canDown").toBool(), false);

        // movedOrder takes the list, an index and a step, and returns every member id with the two
        // neighbours swapped. Index 1 with step -1 exchanges m1 and m2 and leaves the rest in
        // place. The whole list is needed because that is what moveMember sends to the service.
        QCOMPARE(movedOrder(members, 1, -1), (QStringList{"m2", "m1", "m3", "m4"}));
        QCOMPARE(movedOrder(members, 2, 1), (QStringList{"m1", "m2", "m4", "m3"}));
        // Nothing is returned when the move would leave the list at either end or when the index
        // itself is outside it, such as 7 in a list of four. Callers must test the result before
        // reading it.
        QVERIFY(!movedOrder(members, 0, -1));
        QVERIFY(!movedOrder(members, 3, 1));
        QVERIFY(!movedOrder(members, 7, -1));
    }

    // The actions of a request row by approval mode, role and status.
    void requestActions_data()
    {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<bool>("manages");
        QTest::addColumn<bool>("managerMode");
        QTest::addColumn<QString>("expected");
        // Two base records serve several rows. The loan has no "is_mine" key, which counts as
        // belonging to someone else; its copy adds the key, so the last two rows differ only in
        // who borrowed.
        const QVariantMap pending{{"request_id", "r1"}, {"status", "pending"}};
        QVariantMap loan{{"request_id", "r2"}, {"status", "disbursed"}, {"request_type", "loan"}};
        QVariantMap mineLoan = loan;
        mineLoan.insert("is_mine", true);
        // In manager mode only a manager decides; in vote mode members and managers both vote and
        // nobody decides alone. "upload" follows another rule, being given to a manager or to the
        // author of the request, so a member who did not write the request gets "vote" without
        // "upload".
        QTest::newRow("pending, manager mode, manager") << pending << true << true << "decide,upload";
        QTest::newRow("pending, manager mode, member") << pending << false << true << "";
        QTest::newRow("pending, vote mode, member") << pending << false << false << "vote";
        QTest::newRow("pending, vote mode, manager") << pending << true << false << "vote,upload";
        QTest::newRow("approved, manager") << QVariantMap{{"status", "approved"}} << true << true << "pay,upload";
        QTest::newRow("approved, member") << QVariantMap{{"status", "approved"}} << false << true << "";
        // The author may still add a proof after the refusal, although no other action remains.
        // Uploading therefore does not depend on the request being pending.
        QTest::newRow("rejected, own") << QVariantMap{{"status", "rejected"}, {"is_mine", true}} << false << true << "upload";
        // Repaying is open to a manager and to the borrower. The next row is the same loan seen by
        // a member who is neither, and it offers nothing.
        QTest::newRow("disbursed loan of another, manager") << loan << true << true << "repay,upload";
        QTest::newRow("disbursed loan of another, member") << loan << false << true << "";
        QTest::newRow("disbursed loan, borrower") << mineLoan << false << true << "repay,upload";
    }
    void requestActions()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(bool, manages);
        QFETCH(bool, managerMode);
        QFETCH(QString, expected);
        // The second argument is the list of attachments, empty here because the actions do not
        // depend on it. The keys are checked in a fixed order and shortened as in memberActions,
        // then put in lower case.
        const QVariantMap row = requestRows({entry}, {}, manages, managerMode).value(0).toMap();
        QStringList actions;
        for (const char *key : {"canDecide", "canVote", "canPay", "canRepay", "canUpload"})
            if (row.value(QLatin1String(key)).toBool())
                actions << QString::fromLatin1(key + 3).toLower();
        QCOMPARE(actions.join(u','), expected);
    }

    // What the request rows show and count; the allowed types; the proofs
    // read as PDF.
    void requestRowsAndTypes()
    {
        // Of the 14 attachments, the odd numbers 1, 3, 5, 7, 9, 11 and 13 belong to "r1", which
        // makes seven. The first twelve hold only six of them, so the expected 7 proves that a
        // request counts its proofs in the full list and not in the twelve rows shown.
        QVariantList attachments;
        for (int i = 0; i < 14; ++i)
            attachments << QVariantMap{{"request_id", i % 2 ? "r1" : "r2"}, {"attachment_id", QString::number(i)}};
        // The title holds only blanks, so the heading falls back to the type label. The repaid and
        // due amounts are formatted together into the loan line, 25,00 out of 110,00, and the
        // missing approval count is shown as "0".
        const QVariantList rows = requestRows({QVariantMap{{"request_id", "r1"}, {"title", "  "}, {"type_label", "Pret interne"},
                                                           {"request_type", "loan"}, {"amount", "100"}, {"currency", "USD"},
                                                           {"repaid_amount", "25"}, {"total_due", "110"}}},
                                              attachments, false, true);
        const QVariantMap row = rows.first().toMap();
        QCOMPARE(row.value("attachments").toInt(), 7);
        QCOMPARE(row.value("heading").toString(), QStringLiteral("Pret interne"));
        QCOMPARE(row.value("caption").toString(), QStringLiteral("Pret interne - 100,00 USD"));
        QCOMPARE(row.value("loanLine").toString(), QStringLiteral("Rembourse: 25,00/110,00 USD"));
        QCOMPARE(row.value("approvals").toString(), QStringLiteral("0"));
        QCOMPARE(attachmentRows(attachments).size(), 12);
        QVariantList entries;
        for (int i = 0; i < 14; ++i)
            entries << QVariantMap{{"installment_number", i}};
        // Instalments are cut to twelve like attachments. The votes use only five entries, so that
        // line checks that a short list passes through whole and says nothing about a limit.
        QCOMPARE(installmentRows(entries).size(), 12);
        QCOMPARE(voteRows(entries.mid(0, 5)).size(), 5);
        // A vote is shown with the words used for a status. Only "approve" becomes "approved"; the
        // next check gives "abstain" and gets "rejected", so a word other than "approve" does not
        // count in favour.
        QCOMPARE(voteRows({QVariantMap{{"decision", "approve"}}}).first().toMap().value("status").toString(),
                 QStringLiteral("approved"));
        QCOMPARE(voteRows({QVariantMap{{"decision", "abstain"}}}).first().toMap().value("status").toString(),
                 QStringLiteral("rejected"));

        // A name ending in ".PDF" is enough, in capitals too, even when the service announces an
        // image or no type at all. This decides whether openAttachment asks where to save the file
        // or shows it in the preview.
        QVERIFY(isPdf({{"original_name", "Scan.PDF"}, {"mime_type", "image/jpeg"}}));
        QVERIFY(isPdf({{"original_name", "RELEVE.PDF"}, {"mime_type", ""}}));
        QVERIFY(!isPdf({{"original_name", "recu.png"}, {"mime_type", "image/png"}}));

        // Writes each allowed type as "value=label" and joins them in order, so that one
        // comparison covers the values, the labels and their sequence.
        auto words = [](const QVariantMap &tontine) {
            QStringList out;
            for (const QVariant &t : requestTypes(tontine))
                out << t.toMap().value("value").toString() + u'=' + t.toMap().value("label").toString();
            return out.join(u',');
        };
        // The withdrawal is the fallback in three cases: no definition, a definition that is text
        // instead of a map, and an empty list of types. The sheet thus has at least one type to
        // offer.
        QCOMPARE(words({}), QStringLiteral("withdrawal=Retrait de caisse"));
        QCOMPARE(words({{"type_definition", "loan"}}), QStringLiteral("withdrawal=Retrait de caisse"));
        QCOMPARE(words({{"type_definition", QVariantMap{{"request_types", QVariantList{}}}}}),
                 QStringLiteral("withdrawal=Retrait de caisse"));
        // The empty text and the null entry are dropped, while "tuition", which has no label of
        // its own, is shown under its raw word. A type added by the service remains usable that
        // way.
        QCOMPARE(words({{"type_definition", QVariantMap{{"request_types", QVariantList{"loan", "", "tuition", QVariant()}}}}}),
                 QStringLiteral("loan=Pret interne,tuition=tuition"));
    }

    // The request sheet's result: its refusals keep it open; the keys it
    // sends under their rules.
    void requestSheetResult_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("expected");
        // Both notices are used by several rows. "expected" holds either the notice of a refusal
        // or the accepted result written as "key=value" pairs, and requestSheetResult() tells the
        // two apart by the "error" key.
        const QString amountNotice = QStringLiteral("Saisissez un montant positif avec quatre décimales maximum.");
        const QString countNotice = QStringLiteral("Vérifiez le nombre d’échéances et le délai d’approbation.");
        QTest::newRow("zero") << "withdrawal" << "0" << "1" << "" << false << amountNotice;
        QTest::newRow("negative") << "withdrawal" << "-3" << "1" << "" << false
                                  << QStringLiteral("Saisissez un montant sans signe.");
        // In the tontine's currency: its step before anything is sent.
        const QString step = QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        // The text after the blank is the tontine's currency and not part of what the user types.
        // 10.555 would pass the limit of four decimals, but USD allows only two, so the notice
        // about the currency step is expected.
        QTest::newRow("USD cents of a cent") << "withdrawal" << "10.555 USD" << "1" << "" << false << step;
        QTest::newRow("francs with decimals") << "withdrawal" << "100,5 CDF" << "1" << "" << false << step;
        QTest::newRow("whole francs") << "withdrawal" << "1000 CDF" << "1" << "" << false
                                      << "amount=1000.0000,request_type=withdrawal";
        QTest::newRow("five decimals") << "withdrawal" << "1.23456" << "1" << "" << false << amountNotice;
        QTest::newRow("blank amount") << "withdrawal" << "" << "1" << "" << false << amountNotice;
        QTest::newRow("loan of no instalment") << "loan" << "50" << "0" << "" << false << countNotice;
        QTest::newRow("loan blank count") << "loan" << "50" << "" << "" << false << countNotice;
        QTest::newRow("delay 2h") << "withdrawal" << "50" << "1" << "2h" << false << countNotice;
        QTest::newRow("delay 0") << "withdrawal" << "50" << "1" << "0" << false << countNotice;
        // The count of 0 would refuse a loan, as in the row above with "loan". For a withdrawal it
        // is neither checked nor sent, so a value left in the hidden field cannot block the sheet.
        QTest::newRow("count ignored off loans") << "withdrawal" << "50" << "0" << "" << false
                                                 << "amount=50.0000,request_type=withdrawal";
        // The blanks around 24 are trimmed before the delay is read. A manager's request carries
        // "auto_approve"; the row below passes the same choice for a plain member, and the key is
        // left out.
        QTest::newRow("loan untouched") << "loan" << "50" << "1" << " 24 " << true
                                        << "amount=50.0000,approval_hours=24,auto_approve=true,repayment_count=1,request_type=loan";
        QTest::newRow("member never auto") << "loan" << "50" << "3" << "" << false
                                           << "amount=50.0000,repayment_count=3,request_type=loan";
    }
    void requestSheetResult()
    {
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, count);
        QFETCH(QString, hours);
        QFETCH(bool, manager);
        QFETCH(QString, expected);
        // The cast picks the constructor that takes an AuthProvider. A null one will do, as the
        // functions under test work only on the values passed to them.
        TontineSheetState sheet(static_cast<AuthProvider *>(nullptr));
        // "amount CUR" gives the tontine a currency.
        const QString currency = amount.section(u' ', 1);
        // The currency has to be taken from the text first, because this line overwrites it with
        // the part before the blank. "1000 CDF" becomes "1000" with "CDF", and "50" stays "50"
        // with an empty currency, for which no currency step is expected.
        amount = amount.section(u' ', 0, 0);
        const QVariantMap tontine{{"is_manager", manager}, {"currency", currency}};
        // The final true is the choice of automatic approval, passed in every row whatever the
        // viewer's role. It is up to requestResult to ignore it for someone who does not manage.
        const QVariantMap result = sheet.requestResult(tontine, type, amount, QString(), QString(), QString(), count, hours,
                                                       QString(), QString(), true);
        if (result.contains("error")) {
            QCOMPARE(result.value("error").toString(), expected);
            return;
        }
        // QVariantMap iterates in key order, so the expected pairs are sorted by name: "amount"
        // before "approval_hours" before "auto_approve". This says nothing about the order in
        // which they are sent, which requestsFromThePage checks on the raw body.
        QStringList pairs;
        for (auto it = result.cbegin(); it != result.cend(); ++it)
            pairs << it.key() + u'=' + it.value().toString();
        QCOMPARE(pairs.join(u','), expected);
        QVERIFY(!sheet.autoApproveShown({{"is_manager", true}, {"approval_mode", "member_vote"}}));
        QVERIFY(sheet.autoApproveShown({{"is_manager", true}}));
    }

    // A new request leaves with its keys in the order the service reads
    // them; decisions and votes follow the approval mode.
    void requestsFromThePage()
    {
        TontineAppFixture fixture;
        QVERIFY(fixture.f.started);
        // The shared record has no approval mode, so it is added here. With "member_vote" even
        // this manager may not decide alone, which the second half of the test relies on.
        QJsonObject t = record("active", true);
        t.insert("approval_mode", "member_vote");
        const QJsonArray requests{QJsonObject{{"request_id", "r1"}, {"status", "pending"}}};
        fixture.f.service().on("GET", "/v1/tontines/t1", FakeResponse::json({{"tontine", t}, {"requests", requests}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/requests", FakeResponse::json({{"success", true}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/requests/r1/vote", FakeResponse::json({{"success", true}}));
        Page page(fixture);
        QVERIFY(page.open());
        page.state.createRequest();
        QCOMPARE(page.sheets.last(), QStringLiteral("request"));
        page.state.finishSheet({{"title", "Frais"}, {"request_type", "loan"}, {"amount", "50.0000"}, {"repayment_count", 2},
                                {"approval_hours", 24}, {"due_date", "2030-01-02"}});
        // Waits for the notice and for the end of the flow, because the notice alone does not
        // prove that the page is free for the next action.
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 1 && !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Demande envoyee.."));
        // The raw bytes are compared because the order of the keys is the point: QJsonObject sorts
        // its keys, so comparing parsed objects would accept any order. The numbers 2 and 24 must
        // also leave as numbers and not as text.
        const QByteArray raw = fixture.f.service().requestsTo("POST", "/v1/tontines/t1/requests").first().body;
        QCOMPARE(raw, QByteArray(R"({"request_type":"loan","amount":"50.0000","title":"Frais","due_date":"2030-01-02",)"
                                 R"("repayment_count":2,"approval_hours":24})"));
        const QVariantMap pending = page.state.requestRows().first().toMap().value("record").toMap();
        // Under a member vote this call must send nothing, and the vote after it must go through.
        // The wait for two notices in total, and the count of zero PUT requests at the end, show
        // that only the vote reached the service.
        page.state.setRequestStatus(pending, QStringLiteral("approved"));
        page.state.voteRequest(pending, QStringLiteral("approve"));
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 2; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Decision enregistree.."));
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/t1/requests/r1/vote").first().json().value("decision")
                     .toString(), QStringLiteral("approve"));
        QCOMPARE(fixture.f.service().requestsTo("PUT", "/v1/tontines/t1/requests/r1/status").size(), 0);
    }

    // A loan repayment whose answer is lost leaves once, under its key in
    // the journal on the Secret Service; only the borrower or a manager
    // repays.
    void repaymentWhoseAnswerIsLost()
    {
        // The random part of the name gives each run its own entries in the Secret Service, so an
        // intent left by an earlier or parallel run cannot show up in this journal. The store is
        // declared before the fixture because the fixture receives a pointer to it.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-tontine-sections-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // One read tells whether the Secret Service can be reached. It is done before the fixture
        // is built, and QSKIP leaves the function, so a session without the service reports a
        // skipped test instead of a failure.
        const SecureStoreResult probe = runTask(keychain.read(QStringLiteral("probe")));
        if (probe.unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        TontineAppFixture fixture(&keychain);
        QVERIFY(fixture.f.started);
        const QJsonObject loan{{"request_id", "r7"}, {"status", "disbursed"}, {"request_type", "loan"}, {"is_mine", true},
                               {"remaining_repayment", "30.0000"}, {"currency", "USD"}};
        const QJsonObject other{{"request_id", "r8"}, {"status", "disbursed"}, {"request_type", "loan"}, {"is_mine", false}};
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("active", false)}, {"requests", QJsonArray{loan, other}}}));
        // The request reaches the fake service and is recorded, but no answer comes back. The page
        // cannot know whether the money moved, which is the case under test.
        fixture.f.service().on("POST", "/v1/tontines/repay-request", FakeResponse::dropped());
        Page page(fixture);
        QVERIFY(page.open());
        // Row 1 is "r8", the loan of another member, and the viewer does not manage, so no sheet
        // may open. The viewer's own loan, row 0, is tried next on the same page and does open
        // one.
        page.state.repayRequest(page.state.requestRows().at(1).toMap().value("record").toMap());
        QVERIFY(page.sheets.isEmpty());
        page.state.repayRequest(page.state.requestRows().at(0).toMap().value("record").toMap());
        QCOMPARE(page.sheets, QStringList{"repay"});
        page.state.finishSheet({{"amount", "30.0000"}});
        // The flow covers the sheet, the PIN and the submission. Both conditions are needed: the
        // flow also stops running when it is given up, and only the outcome shows that the
        // submission was reported.
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning() && page.state.outcome()->shown(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(fixture.f.pin.title, QStringLiteral("PIN remboursement"));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/tontines/repay-request");
        // Exactly one request in spite of the lost answer: sending it again without knowing the
        // first result could repay twice. The key checked below is what identifies this
        // submission.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("request_id").toString(), QStringLiteral("r7"));
        QCOMPARE(sent.first().json().value("amount").toString(), QStringLiteral("30.0000"));
        QVERIFY(!sent.first().json().value("idempotency_key").toString().isEmpty());
        // Not confirmed: told once by the page, "à vérifier", never as a
        // refusal and with no retry; the sheet does not come back.
        QVERIFY(page.notices.isEmpty());
        QCOMPARE(page.state.outcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY2(!page.state.outcome()->text().contains(QStringLiteral("Réessayez")), qPrintable(page.state.outcome()->text()));
        QCOMPARE(page.sheets, QStringList{"repay"});
        QVERIFY(page.state.errorText().isEmpty());
        // The balance is not fetched, since nothing has confirmed that it changed.
        QCOMPARE(fixture.f.service().requestsTo("GET", "/wallet/balance").size(), 0);
    }

    // A proof picked through the file selector: checked for its size and
    // first bytes before it is sent; 8 MiB exactly is sent, one byte more
    // is not.
    void proofUpload_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        QByteArray png;
        {
            // Qt encodes a small real image, so the first bytes are those of a true PNG and the
            // check before sending accepts it.
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // Pads the image with zero bytes up to 8 * 1024 * 1024 = 8388608 bytes. It still starts
        // like a PNG, so only the size can decide. The row with one more byte, 8388609, has to be
        // refused for its weight and not for its content.
        QByteArray full = png;
        full.append(QByteArray(8 * 1024 * 1024 - png.size(), '\0'));
        QTest::newRow("png") << png << "recu.png" << "Justificatif ajoute..";
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n1 0 obj <<>> endobj\n%%EOF\n") << "releve.pdf" << "Justificatif ajoute..";
        QTest::newRow("exactly 8 MiB") << full << "grand.png" << "Justificatif ajoute..";
        QTest::newRow("8 MiB and one byte") << full + "x" << "trop.png" << "Justificatif trop lourd. Maximum 8 Mo.!";
        // An empty file and a text with an image's name are both reported as unreadable. The
        // extension is not enough, and the expected "!" tells proofUpload() that nothing may be
        // sent.
        QTest::newRow("empty") << QByteArray() << "vide.png" << "Fichier illisible.!";
        QTest::newRow("text renamed png") << QByteArray("bonjour") << "texte.png" << "Fichier illisible.!";
    }
    void proofUpload()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, notice);
        TontineAppFixture fixture;
        QVERIFY(fixture.f.started);
        ScriptedFileSelector files;
        // Replaces the system's file dialogs with scripted answers, so no window opens during the
        // test. The second service is not needed here and is left null.
        fixture.app->setPlatformServices(&files, nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile out(path);
        // Checks that every byte was written, so a full disk fails here and is not mistaken for a
        // fault of the upload. The file is closed on the next line, which flushes it before the
        // page reads it.
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        const QJsonArray requests{QJsonObject{{"request_id", "r1"}, {"status", "pending"}, {"is_mine", true}}};
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("active", false)}, {"requests", requests}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/requests/r1/attachments", FakeResponse::json({{"success", true}}));
        Page page(fixture);
        QVERIFY(page.open());
        // A dismissed picker sends nothing and says nothing.
        page.state.uploadRequestAttachment(page.state.requestRows().first().toMap().value("record").toMap());
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(page.notices.isEmpty());
        // Only now does the selector have a path to give; the call before found no answer queued
        // and behaved as a closed picker. The same page is used again, which also shows that a
        // dismissed picker leaves it ready for another try.
        files.openAnswers << path;
        page.state.uploadRequestAttachment(page.state.requestRows().first().toMap().value("record").toMap());
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning() && !page.notices.isEmpty(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(page.notices, QStringList{notice});
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/tontines/t1/requests/r1/attachments");
        // The last character of the expected notice tells success from failure, so it also gives
        // the number of requests: none after "!", one otherwise.
        QCOMPARE(sent.size(), notice.endsWith(u'!') ? 0 : 1);
        if (!sent.isEmpty()) {
            // The body is searched for the file's complete bytes, so a cut or converted upload
            // would fail, and then for the file name without its folder, in UTF-8.
            QVERIFY(sent.first().body.contains(bytes));
            QVERIFY(sent.first().body.contains("filename=\"" + name.toUtf8() + '"'));
        }
    }

    // A proof opened: a PDF saved where the user chose, byte for byte (its
    // suggested name without folders); an image in the preview; a corrupt
    // image or an unwritable place says so; a refused download shows the
    // holder's error.
    void proofOpen()
    {
        TontineAppFixture fixture;
        QVERIFY(fixture.f.started);
        ScriptedFileSelector files;
        fixture.app->setPlatformServices(&files, nullptr);
        QByteArray png;
        {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // After the PDF header come all 256 byte values, zero and line endings among them. A
        // conversion to text or a change of line endings on the way to the disk would alter the
        // content and fail the comparison below.
        QByteArray pdf("%PDF-1.4\n");
        for (int i = 0; i < 256; ++i)
            pdf.append(char(i));
        // Four cases in the order used by open(): a PDF announced as an image with folders in its
        // name, a good image, a damaged one, and one that the service no longer finds.
        const QJsonArray attachments{
            QJsonObject{{"request_id", "r1"}, {"attachment_id", "a1"}, {"original_name", "../../Scan.PDF"}, {"mime_type", "image/jpeg"}},
            QJsonObject{{"request_id", "r1"}, {"attachment_id", "a2"}, {"original_name", "recu.png"}, {"mime_type", "image/png"}},
            QJsonObject{{"request_id", "r1"}, {"attachment_id", "a3"}, {"original_name", "abime.png"}, {"mime_type", "image/png"}},
            QJsonObject{{"request_id", "r1"}, {"attachment_id", "a4"}, {"original_name", "absent.png"}}};
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("active", false)}, {"request_attachments", attachments}}));
        fixture.f.service().on("GET", "/v1/tontines/t1/requests/r1/attachments/a1", FakeResponse::raw(200, pdf, "application/pdf"));
        fixture.f.service().on("GET", "/v1/tontines/t1/requests/r1/attachments/a2", FakeResponse::raw(200, png, "image/png"));
        // Starts with the letters of a PNG but holds no image that can be decoded. The download
        // itself succeeds, so the failure has to be noticed when the image is read.
        fixture.f.service().on("GET", "/v1/tontines/t1/requests/r1/attachments/a3", FakeResponse::raw(200, "\x89PNG garbage", "image/png"));
        fixture.f.service().on("GET", "/v1/tontines/t1/requests/r1/attachments/a4",
                               FakeResponse::json(404, {{"error", "Justificatif introuvable."}}));
        Page page(fixture);
        QVERIFY(page.open());
        // Opens one attachment and returns only the notices it added, so earlier ones do not
        // disturb the comparison. If the flow does not end in time it returns "?", which keeps a
        // timeout from looking like the empty list expected when nothing is said.
        auto open = [&](int i) {
            const qsizetype before = page.notices.size();
            page.state.openAttachment(page.state.attachmentRows().at(i).toMap().value("record").toMap());
            return QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(10000)) ? page.notices.mid(before) : QStringList{"?"};
        };
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("copie.pdf"));
        files.saveAnswers << saved;
        QCOMPARE(open(0), QStringList{"Justificatif enregistré.."});
        // The service's name "../../Scan.PDF" is reduced to "Scan.PDF" before it is suggested, so
        // a name sent with a proof cannot steer the save dialog into another folder.
        QCOMPARE(files.saveRequests.first().suggestedName, QStringLiteral("Scan.PDF"));
        QCOMPARE(files.saveRequests.first().title, QStringLiteral("Enregistrer le justificatif PDF"));
        QFile back(saved);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), pdf);
        // The save dialog closed: nothing written, nothing said.
        QCOMPARE(open(0), QStringList());
        files.saveAnswers << QStringLiteral("/nonexistent-folder/copie.pdf");
        QCOMPARE(open(0), QStringList{"Impossible d’ouvrir ce justificatif. Réessayez.!"});
        // An image gives no notice when it succeeds; the open preview is the only sign. It is
        // closed before the damaged image is tried, or the later check that no preview is open
        // would fail because of this one.
        QCOMPARE(open(1), QStringList());
        QVERIFY(page.state.preview()->isOpen());
        page.state.preview()->close();
        QCOMPARE(open(2), QStringList{"Impossible d’ouvrir ce justificatif. Réessayez.!"});
        QVERIFY(!page.state.preview()->isOpen());
        // The text comes from the service's 404 answer, unlike the two failures above, which use
        // the page's own wording.
        QCOMPARE(open(3), QStringList{"Justificatif introuvable.!"});
    }

    // "Cotiser" pays the viewer's first owed contribution of the whole
    // list (here past the twelve rows shown): the sheet's amount, the PIN,
    // one submission under its key with the journal on the Secret Service.
    // Its answer lost, the page says so without "Réessayez", reloads what
    // the service holds and does not reload the balance; confirmed, the
    // balance is reloaded and the notice's "OK" acknowledges the intent.
    void contributionFromThePanel_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("confirmed") << true;
        QTest::newRow("answer lost") << false;
    }
    void contributionFromThePanel()
    {
        QFETCH(bool, answered);
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-tontine-sections-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        const SecureStoreResult probe = runTask(keychain.read(QStringLiteral("probe")));
        if (probe.unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        TontineAppFixture fixture(&keychain);
        QVERIFY(fixture.f.started);
        QJsonArray contributions;
        // Numbers 0 to 12 are other members' and paid; 13 and 14 are the viewer's own and late.
        // The page shows k0 to k11, so neither owed contribution is visible, and the panel must
        // choose k13, the first of the two.
        for (int i = 0; i < 15; ++i)
            contributions.append(contribution(QStringLiteral("k%1").arg(i), i == 13 || i == 14, i < 13 ? "paid" : "late"));
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("active", false)}, {"contributions", contributions}}));
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json({{"tontines", QJsonArray{}}}));
        fixture.f.service().on("GET", "/wallet/balance", FakeResponse::json({{"balance", "100.0000"}, {"currency", "USD"}}));
        // Both variants differ only in this answer. Everything up to the submission is the same,
        // so the checks before the branch on "answered" hold for either result.
        fixture.f.service().on("POST", "/v1/tontines/pay-contribution",
                               answered ? FakeResponse::json({{"success", true}, {"status", "completed"}})
                                        : FakeResponse::dropped());
        Page page(fixture);
        QVERIFY(page.open());
        QCOMPARE(page.state.contributionRows().size(), 12);
        page.state.panelAction(QStringLiteral("pay"));
        QCOMPARE(page.sheets, QStringList{"contribution"});
        QCOMPARE(page.sheetRecords.first().value("contribution_id").toString(), QStringLiteral("k13"));
        // The flow counts as running while the sheet is open, before any PIN or request.
        // finishSheet below hands it the result it is waiting for.
        QVERIFY(page.state.flowRunning());
        // The amount is half of the 25.0000 required, so the body checked later must carry what
        // the sheet returned and not the amount of the record.
        page.state.finishSheet({{"amount", "12.5000"}, {"cycle_id", "c-k13"}});
        QVERIFY2(QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(10000)), qPrintable(page.notices.join(u'|')));
        QCOMPARE(fixture.f.pin.title, QStringLiteral("PIN cotisation"));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/tontines/pay-contribution");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("tontine_id").toString(), QStringLiteral("t1"));
        QCOMPARE(body.value("cycle_id").toString(), QStringLiteral("c-k13"));
        QCOMPARE(body.value("amount").toString(), QStringLiteral("12.5000"));
        QVERIFY(!body.value("idempotency_key").toString().isEmpty());
        // The journal holds one intent whether or not the answer came, so an uncertain payment
        // leaves a trace that can be followed up.
        QCOMPARE(fixture.f.intents->intents().size(), std::size_t(1));
        // One text, the page's own outcome: no notice, no band beside it.
        QVERIFY(page.notices.isEmpty());
        QVERIFY(page.state.stickyNotice().isEmpty());
        if (!answered) {
            QCOMPARE(page.state.outcome()->tone(), OperationFeedbackTone::Warning);
            QVERIFY2(!page.state.outcome()->text().contains(QStringLiteral("Réessayez")),
                     qPrintable(page.state.outcome()->text()));
            QVERIFY(!page.state.outcome()->hasReceipt());
            QCOMPARE(fixture.f.service().requestsTo("GET", "/wallet/balance").size(), 0);
            // One GET opened the page and at least one more followed the lost answer. The test
            // asks for "at least" two because further reloads do no harm, whereas the balance must
            // not be fetched at all.
            QVERIFY(fixture.f.service().requestsTo("GET", "/v1/tontines/t1").size() >= 2);
            return;
        }
        QCOMPARE(page.state.outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(!page.state.outcome()->actionText().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return fixture.f.service().requestsTo("GET", "/wallet/balance").size() == 1; }, zorvane::testing::waitBudget(5000)));
        // The result is the page's to tell: its intent is acknowledged once.
        const QString key = body.value("idempotency_key").toString();
        // Looks the intent up in the journal by the key that was sent and waits until it is marked
        // acknowledged. This happens after the answer, so a single look could come too early.
        // While the key is not found the predicate returns false and the wait goes on.
        QVERIFY(QTest::qWaitFor([&] {
            for (const FinancialIntent &intent : fixture.f.intents->intents())
                if (intent.key() == key)
                    return intent.acknowledged();
            return false;
        }, zorvane::testing::waitBudget(5000)));
    }

    // A closed sheet, a refused amount and a cancelled PIN end the flow
    // silently: nothing is sent.
    void contributionNotSent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("sheet closed") << "closed";
        QTest::newRow("amount refused") << "amount";
        QTest::newRow("pin cancelled") << "pin";
    }
    void contributionNotSent()
    {
        QFETCH(QString, how);
        TontineAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("active", false)},
                                                   {"contributions", QJsonArray{contribution("k1", true, "pending")}}}));
        Page page(fixture);
        QVERIFY(page.open());
        // Without an answer the scripted PIN behaves like a prompt the user cancelled. It has to
        // be cleared before the payment starts.
        if (how == u"pin")
            fixture.f.pin.answer.reset();
        page.state.payContribution(page.state.contributionRows().first().toMap().value("record").toMap());
        QCOMPARE(page.sheets.size(), 1);
        if (how == u"closed")
            page.state.dismissSheet();
        else
            page.state.finishSheet({{"amount", how == u"amount" ? "1.23456" : "5"}});
        // In the "amount" case the sheet returns 1.23456, whose five decimals are refused before
        // the PIN. The count of PIN requests is therefore 1 only in the "pin" case, where the
        // amount 5 was accepted and the prompt was reached.
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(fixture.f.pin.asked, how == u"pin" ? 1 : 0);
        QVERIFY(page.notices.isEmpty());
        QVERIFY(page.state.stickyNotice().isEmpty());
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/pay-contribution").size(), 0);
        // Another member's contribution is never paid from this page.
        page.state.payContribution(QVariantMap{{"is_me", false}, {"status", "late"}});
        // Still the one sheet opened earlier: the refused contribution of another member did not
        // ask for a second.
        QCOMPARE(page.sheets.size(), 1);
    }

    // A payout whose answer is lost: the uncertain text, the detail
    // reloaded, and the buttons follow what the service now holds, so a
    // second payout is not one tap away.
    void payoutWhoseAnswerIsLost()
    {
        TontineAppFixture fixture;
        QVERIFY(fixture.f.started);
        const QJsonObject ready{{"cycle_id", 7}, {"cycle_number", 1}, {"status", "ready"}, {"collected_amount", "50.0000"}};
        const QJsonObject paid{{"cycle_id", 7}, {"cycle_number", 1}, {"status", "paid"}};
        // The queued answer serves the first GET only; later ones get the standing answer below
        // it. The page thus opens on a ready cycle and finds it paid when it reloads after the
        // lost answer, as if the service had carried out the payout.
        fixture.f.service().enqueue("GET", "/v1/tontines/t1",
                                    FakeResponse::json({{"tontine", record("active", true)}, {"cycles", QJsonArray{ready}}}));
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("active", true)}, {"cycles", QJsonArray{paid}}}));
        fixture.f.service().on("POST", "/v1/tontines/payout-cycle", FakeResponse::dropped());
        Page page(fixture);
        QVERIFY(page.open());
        QVERIFY(page.state.cycleRows().first().toMap().value("canPayout").toBool());
        // No sheet is finished here: a payout goes from the button to the PIN, because the cycle
        // already fixes what is paid. The cycle id is the number 7 in the record and leaves as the
        // text "7".
        page.state.panelAction(QStringLiteral("payout"));
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning() && page.state.outcome()->shown(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(fixture.f.pin.title, QStringLiteral("PIN versement"));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/tontines/payout-cycle");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("cycle_id").toString(), QStringLiteral("7"));
        QCOMPARE(sent.first().json().value("transaction_pin").toString(), QStringLiteral("9173"));
        QVERIFY(page.notices.isEmpty());
        QCOMPARE(page.state.outcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY2(!page.state.outcome()->text().contains(QStringLiteral("Réessayez")), qPrintable(page.state.outcome()->text()));
        // The cycle is now paid, so the button is gone. The next two calls try the payout again
        // through the panel and through the row's handler, since a hidden button alone would not
        // stop a call made directly.
        QVERIFY(!page.state.cycleRows().first().toMap().value("canPayout").toBool());
        page.state.panelAction(QStringLiteral("payout"));
        page.state.payoutCycle(page.state.cycleRows().first().toMap().value("record").toMap());
        // A request that must not happen gives no signal to wait for. This short pause gives a
        // wrong one time to reach the service before the counts are read.
        QTest::qWait(100);
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/payout-cycle").size(), 1);
        QCOMPARE(fixture.f.pin.asked, 1);
    }

    // The membership handlers: the whole id list with one swap, a move past
    // an end sends nothing, the owner is never suspended or removed, and a
    // viewer who does not manage sends nothing.
    void membership()
    {
        TontineAppFixture fixture;
        QVERIFY(fixture.f.started);
        // Listed by payout position: the owner, an active member and a pending one. Their indexes
        // 0, 1 and 2 are those used by moveMember and by the rows below.
        const QJsonArray members{member("m1", "owner", "active", 1), member("m2", "member", "active", 2),
                                 member("m3", "member", "pending", 3)};
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("active", true)}, {"members", members}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/reorder", FakeResponse::json({{"success", true}}));
        fixture.f.service().on("PUT", "/v1/tontines/t1/members/m3", FakeResponse::json({{"success", true}}));
        // The service refuses this removal itself. The page's rules allow it, so the request
        // leaves, and the text of the 409 answer must reach the user as a failure.
        fixture.f.service().on("DELETE", "/v1/tontines/t1/members/m2",
                               FakeResponse::json(409, {{"error", "Ce membre a déjà cotisé."}}));
        Page page(fixture);
        QVERIFY(page.open());
        page.state.moveMember(1, -1);
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 1; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Ordre de passage modifie.."));
        const QList<RecordedRequest> reorder = fixture.f.service().requestsTo("POST", "/v1/tontines/t1/reorder");
        QCOMPARE(reorder.size(), 1);
        QCOMPARE(reorder.first().json().value("members").toArray(), (QJsonArray{"m2", "m1", "m3"}));
        // The last member cannot go down and the first cannot go up. Neither call may send
        // anything, and the count of one reorder at the end of the test confirms it once all the
        // other flows are over.
        page.state.moveMember(2, 1);
        page.state.moveMember(0, -1);

        const QVariantList rows = page.state.memberRows();
        const QVariantMap owner = rows.at(0).toMap().value("record").toMap();
        // The page offers no such action for the owner, so the handlers are called directly to
        // show that they refuse it on their own. The approval that follows uses the same
        // setMemberStatus and does go through.
        page.state.setMemberStatus(owner, QStringLiteral("suspended"));
        page.state.removeMember(owner);
        // Setting "active" on a pending member is an approval, which the notice says. The body
        // holds the status alone, because the member is named by the path.
        page.state.setMemberStatus(rows.at(2).toMap().value("record").toMap(), QStringLiteral("active"));
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 2; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Membre approuve.."));
        QCOMPARE(fixture.f.service().requestsTo("PUT", "/v1/tontines/t1/members/m3").first().json(),
                 (QJsonObject{{"status", "active"}}));
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        page.state.removeMember(rows.at(1).toMap().value("record").toMap());
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 3; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Ce membre a déjà cotisé.!"));
        // These counts come last on purpose, after three flows have completed, so that a request
        // sent wrongly by one of the refused calls has had time to be recorded.
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/t1/reorder").size(), 1);
        QCOMPARE(fixture.f.service().requestsTo("PUT", "/v1/tontines/t1/members/m1").size(), 0);
        QCOMPARE(fixture.f.service().requestsTo("DELETE", "/v1/tontines/t1/members/m1").size(), 0);
    }

    // Waive and reopen ask the service only under their rules; the sheets
    // of the panel hand their result on unchanged.
    void waiveReopenAndSheets()
    {
        TontineAppFixture fixture;
        QVERIFY(fixture.f.started);
        // One contribution for each rule: k1 is late with nothing paid and can be waived, k2 is
        // partly paid and cannot, and k3 is waived and can only be reopened.
        const QJsonArray contributions{contribution("k1", false, "late"), contribution("k2", false, "partial", "5.0000"),
                                       contribution("k3", false, "waived")};
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record("open", true)}, {"contributions", contributions}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/contributions/waive", FakeResponse::json({{"success", true}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/contributions/reopen", FakeResponse::json({{"success", true}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/activate", FakeResponse::json({{"success", true}}));
        fixture.f.service().on("POST", "/v1/tontines/t1/members", FakeResponse::json({{"success", true}}));
        Page page(fixture);
        QVERIFY(page.open());
        const QVariantList rows = page.state.contributionRows();
        // The first two calls break a rule, waiving the partly paid k2 and reopening the late k1,
        // and must do nothing. The third waives k1. The later checks find a single waive request,
        // for k1, and a first reopen request for k3.
        page.state.waiveContribution(rows.at(1).toMap().value("record").toMap());
        page.state.reopenContribution(rows.at(0).toMap().value("record").toMap());
        page.state.waiveContribution(rows.at(0).toMap().value("record").toMap());
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 1 && !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Cotisation exoneree.."));
        page.state.reopenContribution(rows.at(2).toMap().value("record").toMap());
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 2 && !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Cotisation reactivee.."));
        const QList<RecordedRequest> waived = fixture.f.service().requestsTo("POST", "/v1/tontines/t1/contributions/waive");
        QCOMPARE(waived.size(), 1);
        QCOMPARE(waived.first().json().value("contribution_id").toString(), QStringLiteral("k1"));
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/t1/contributions/reopen").first()
                     .json().value("contribution_id").toString(), QStringLiteral("k3"));

        // The panel's sheet receives the tontine itself as its record, which is why the name can
        // be read from it. The result then goes to the service as it is, and the cycle count 6
        // stays a number.
        page.state.panelAction(QStringLiteral("activate"));
        QCOMPARE(page.sheets.last(), QStringLiteral("activate"));
        QCOMPARE(page.sheetRecords.last().value("name").toString(), QStringLiteral("Likelemba"));
        page.state.finishSheet({{"start_date", "2030-01-02"}, {"cycle_count", 6}});
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 3; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Tontine activee.."));
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/t1/activate").first().json(),
                 (QJsonObject{{"start_date", "2030-01-02"}, {"cycle_count", 6}}));
        // The notice can come before the flow has ended, so the end is waited for separately
        // before the panel is used for the next sheet.
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        page.state.panelAction(QStringLiteral("member"));
        QCOMPARE(page.sheets.last(), QStringLiteral("member"));
        page.state.finishSheet({{"user", "123456"}, {"role", "member"}});
        QVERIFY(QTest::qWaitFor([&] { return page.notices.size() == 4; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.last(), QStringLiteral("Membre ajoute.."));
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/t1/members").first().json(),
                 (QJsonObject{{"user", "123456"}, {"role", "member"}}));
        // The invitation QR holds the page until its sheet closes.
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        page.state.panelAction(QStringLiteral("qr"));
        QCOMPARE(page.sheets.last(), QStringLiteral("qr"));
        // Showing the QR sends nothing after the sheet, yet the flow runs as long as it is open.
        // Closing it must release the page, and the unchanged count of four notices shows that it
        // says nothing.
        QVERIFY(page.state.flowRunning());
        page.state.dismissSheet();
        QVERIFY(QTest::qWaitFor([&] { return !page.state.flowRunning(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page.notices.size(), 4);
    }
};

// Provides main() with an application object and runs the slots. The class is declared in this
// source file, so its generated meta-object code has to be included at the end, after the
// declaration; without it the Q_OBJECT class would not link.
QTEST_MAIN(TontineSectionsTest)
#include "tst_tontine_sections.moc"
