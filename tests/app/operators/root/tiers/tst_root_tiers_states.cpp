// The tier pages' states over loopback: the access rule, the debounced
// search, paging made unique, answers dropped after a change of viewer,
// the proposal and review flows of the page, the approval dialog's rules
// (author, PIN digits, auto-submit, failures) and the proposal dialog's
// offers and checks.

#include "root_tiers_fixture.h"

#include "operators/root/workspace/root_tier_review.h"
#include "operators/root/tiers/root_account_tiers_screen_state.h"
#include "operators/root/tiers/root_tier_approval_dialog_state.h"
#include "operators/root/tiers/root_tier_proposal_dialog_state.h"
#include "operators/root/tiers/root_tier_report_states.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace RootTiersFixture;

namespace {

// The setters of the dialog states take a QVariantMap, while the fixture builds its approvals and
// accounts as QJsonObject, so this bridges the two.
QVariantMap mapOf(const QJsonObject &object)
{
    return object.toVariantMap();
}

// Ids come out in listed order, so comparing the result with a literal list checks the place of a
// row as well as its presence.
QStringList accountIds(const RootAccountTiersScreenState &state)
{
    QStringList ids;
    for (const OrderedJson &row : state.accounts())
        ids << row.value(u"account_id").toString();
    return ids;
}

} // namespace

// Each test builds its own World before the state or dialog it drives, so answers and counted
// requests start fresh and the state is destroyed before the world it talks to. World fields such
// as accounts and approvals stand for what the service holds; changing one between two calls plays
// a change made elsewhere. Where a test triggers a load without running it to its end, it waits
// with QTRY macros, which keep the event loop turning.
class TestRootTiersStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends QStandardPaths to separate test folders, so a run does not mix with the
    // settings or data of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Not a root, or a locked root: only the notice, and nothing is asked.
    void accessRule()
    {
        World world;
        QVERIFY(world.app.started);
        // Locked before the state is built, so its very first evaluation already meets a locked
        // session.
        world.app.session.auth->lock();
        RootAccountTiersScreenState state;
        QVERIFY(!state.allowed());
        // A request sent from the event loop would not show in a count taken at once; the short
        // wait gives it time to appear before zero is checked.
        QTest::qWait(20);
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/account-tiers"), 0);
        // The same state object follows the unlock by itself: the test calls no load, yet the two
        // accounts arrive.
        world.app.session.auth->unlock();
        QVERIFY(state.allowed());
        QTRY_COMPARE(state.accounts().size(), 2);
        // One request exactly: becoming allowed must not start the first load twice.
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/account-tiers"), 1);
    }

    // Three keystrokes send one request with the final text; the list is
    // emptied and loading from the first keystroke.
    void debouncedSearch()
    {
        World world;
        RootAccountTiersScreenState state;
        // Both conditions are needed. The first load must have ended before the baseline count is
        // taken, or its request could be mistaken for the search.
        QTRY_VERIFY(!state.loadingAccounts() && state.accounts().size() == 2);
        const int before = world.app.service().countOf("GET", "/v1/root/account-tiers");
        state.setSearchText(QStringLiteral("a"));
        // Checked before the event loop turns again, so the emptied list and the loading text come
        // from setSearchText itself, not from the debounce or the answer.
        QVERIFY(state.loadingAccounts());
        QVERIFY(state.accounts().isEmpty());
        QCOMPARE(state.countText(), QStringLiteral("Chargement…"));
        state.setSearchText(QStringLiteral("am"));
        // The trailing blank is typed on purpose: the request below must carry "ama", without it.
        state.setSearchText(QStringLiteral("ama "));
        // Loading stays true through the debounce as well as the request, so this one wait covers
        // both.
        QTRY_VERIFY(!state.loadingAccounts());
        QCOMPARE(world.app.service().countOf("GET", "/v1/root/account-tiers"), before + 1);
        QCOMPARE(world.app.service().last()->query().queryItemValue(QStringLiteral("search")), QStringLiteral("ama"));
        QCOMPARE(state.countText(), QStringLiteral("2 comptes affichés sur 2"));
    }

    // Loading more keeps one row per account, at its first place, with the
    // newer content; a failure keeps the rows.
    void pagingUnique()
    {
        World world;
        RootAccountTiersScreenState state;
        QTRY_COMPARE(state.accounts().size(), 2);
        // The next page brings a3, which is new, and a1 again with another tier, as happens when
        // rows shift between two reads.
        world.accounts = {account("a3", "243000000000041", "basic"), account("a1", "243000000000017", "platinum")};
        // Listed a1, a2 and received a3, a1: the merge gives a1, a2, a3. The known a1 takes the
        // new content without moving, and a3 goes to the end.
        runTask(state.loadAccounts(30, true));
        QCOMPARE(accountIds(state), (QStringList{"a1", "a2", "a3"}));
        QCOMPARE(state.accounts().first().value(u"tier_code").toString(), QStringLiteral("platinum"));
        world.app.service().on("GET", "/v1/root/account-tiers", FakeResponse::json(503, {{"success", false}, {"error", "Indisponible"}}));
        // This is a plain reload from the start, not a further page, and its failure must still
        // leave the three merged rows. A changed search, by contrast, empties the list at once.
        runTask(state.loadAccounts(0, false));
        QCOMPARE(state.accountsError(), QStringLiteral("Indisponible"));
        QCOMPARE(state.accounts().size(), 3);
        // accountRows() is the display form of accounts(): the code "platinum" becomes a labelled
        // line, and the failed reload must not disturb it either.
        QCOMPARE(state.accountRows().first().toMap().value(QStringLiteral("tierLine")).toString(),
                 QStringLiteral("Niveau actuel · Platinum"));
    }

    // An answer that arrives after the session was locked moves nothing.
    void answerAfterLockDropped()
    {
        World world;
        RootAccountTiersScreenState state;
        QTRY_COMPARE(state.accounts().size(), 2);
        // Read after the first load has settled, so that a later rise can be put down to the lock.
        const quint64 generation = state.generation();
        // Reads and dialogs change the page, never its generation: the tab
        // the person chose stays.
        QSignalSpy restarts(&state, &RootAccountTiersScreenState::generationChanged);
        // The delayed answer names a9, an account not listed so far, so it would be plain to see
        // if it were applied.
        QJsonObject slow = page(QStringLiteral("accounts"), {account("a9", "243000000000099", "gold")}, 1, 0);
        slow.insert(QStringLiteral("tiers"), catalog());
        // The 150 ms delay keeps the request in flight while the session is locked below.
        world.app.service().on("GET", "/v1/root/account-tiers", FakeResponse::json(slow).withDelay(150));
        state.reloadAccounts();
        QVERIFY(state.loadingAccounts());
        QCOMPARE(restarts.count(), 0);
        world.app.session.auth->lock();
        QVERIFY(quint64(state.generation()) > generation);
        QCOMPARE(restarts.count(), 1);
        // The loading flag falls with the lock itself; waiting for the late answer to clear it
        // would leave the page loading for nothing.
        QVERIFY(!state.loadingAccounts());
        // 300 ms is well past the 150 ms delay, so the old answer has had time to arrive when the
        // checks below are made.
        QTest::qWait(300);
        QVERIFY(state.accounts().isEmpty());
        QVERIFY(!state.loadingAccounts());
        // A dropped answer is not a failure, so it leaves no error text either.
        QVERIFY(state.accountsError().isEmpty());
    }

    // A recorded proposal marks the row at once; the next reload of the
    // pending approvals keeps the mark only when an approval names it. An
    // unchanged answer says so and marks nothing.
    void proposalFlow()
    {
        World world;
        world.approvals = {};
        RootAccountTiersScreenState state;
        QTRY_COMPARE(state.accounts().size(), 2);
        // Accounts and approvals load separately. Both must be settled here, since an approvals
        // answer landing later could change the pending marks this test looks at.
        QTRY_VERIFY(!state.loadingApprovals());
        QSignalSpy asked(&state, &RootAccountTiersScreenState::proposalRequested);
        state.openProposal(QStringLiteral("a2"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(!asked.first().at(1).toBool());
        QVERIFY(state.openingProposal());
        // While one proposal is opening, a second call is ignored. This matters because
        // finishProposal() is given no account id: its result belongs to the account opened first,
        // here a2.
        state.openProposal(QStringLiteral("a1"));
        QCOMPARE(asked.size(), 1);
        // The service now holds the proposal for a second root.
        world.approvals = {approval("ap-7", "a2", "root-1")};
        runTask(state.finishProposal({{QStringLiteral("approvalId"), QStringLiteral("ap-7")}}));
        QCOMPARE(state.screenMessage(),
                 QStringLiteral("Proposition enregistrée. Le niveau actuel est conservé jusqu’à la validation d’un autre Root."));
        // The tier has not changed yet, so the message must not be presented as a success.
        QVERIFY(!state.messageIsSuccess());
        QVERIFY(!state.openingProposal());
        QVERIFY(state.recordedProposals().contains(QStringLiteral("a2")));
        // Index 1 is a2, the second account of the list. It is marked pending and also becomes the
        // selected row.
        QVERIFY(state.accountRows().at(1).toMap().value(QStringLiteral("pending")).toBool());
        QVERIFY(state.accountRows().at(1).toMap().value(QStringLiteral("selected")).toBool());
        // Decided elsewhere: the next reload forgets it.
        world.approvals = {};
        runTask(state.loadApprovals());
        QVERIFY(!state.recordedProposals().contains(QStringLiteral("a2")));
        QVERIFY(!state.accountRows().at(1).toMap().value(QStringLiteral("pending")).toBool());

        // Opening works again because finishProposal() released the opening flag; without that,
        // this call would be ignored like the second one above.
        state.openProposal(QStringLiteral("a1"));
        // No approval id comes with an unchanged result, so there is nothing to wait for and the
        // row stays unmarked.
        runTask(state.finishProposal({{QStringLiteral("unchanged"), true}}));
        QCOMPARE(state.screenMessage(), QStringLiteral("Ce compte possède déjà ce niveau."));
        QVERIFY(!state.accountRows().at(0).toMap().value(QStringLiteral("pending")).toBool());
    }

    // Reviewing an approval decided meanwhile opens nothing; a confirmed
    // approval is told as a success and the account is read again.
    void reviewFlow()
    {
        World world;
        RootAccountTiersScreenState state;
        QTRY_COMPARE(state.approvals().size(), 1);
        QTRY_VERIFY(!state.loadingAccounts());
        QSignalSpy dialog(&state, &RootAccountTiersScreenState::approvalDialogRequested);
        // A copy of the approvals, put back later so that the same id can be reviewed a second
        // time.
        const QJsonArray kept = world.approvals;
        // The page still lists ap-1 but the service no longer does. runReview() has to ask again
        // rather than rely on the loaded list.
        world.approvals = {};
        runTask(state.runReview(QStringLiteral("ap-1")));
        QCOMPARE(dialog.size(), 0);
        QCOMPARE(state.screenError(),
                 QStringLiteral("Cette demande n’est plus en attente. Actualisez le compte pour vérifier son niveau."));
        // A review that opens no dialog must end by itself, since no finishReview() will follow to
        // clear the flag.
        QVERIFY(!state.reviewing());
        world.approvals = kept;
        runTask(state.runReview(QStringLiteral("ap-1")));
        QCOMPARE(dialog.size(), 1);
        // Once the dialog is requested, the review stays open until finishReview() brings the
        // outcome.
        QVERIFY(state.reviewing());
        // The service is moved to the decided situation before finishReview(), whose new read of
        // the account must find gold.
        world.accounts[0] = account("a1", "243000000000017", "gold");
        world.approvals = {};
        runTask(state.finishReview(QStringLiteral("applied")));
        QCOMPARE(state.screenMessage(), QStringLiteral("Le niveau a été appliqué après la seconde validation."));
        QVERIFY(state.messageIsSuccess());
        QCOMPARE(state.accounts().first().value(u"tier_code").toString(), QStringLiteral("gold"));
        QVERIFY(!state.reviewing());
        // A refresh whose answer names another account keeps the old row.
        world.app.service().on("GET", "/v1/root/account-tiers",
                               FakeResponse::json({{"success", true}, {"account", account("a2", "243000000000033", "basic")}}));
        // a1 is asked for and a2 comes back. Applying that answer would put one account's tier on
        // another's row, so it becomes an error instead.
        runTask(state.refreshListedAccount(QStringLiteral("a1")));
        QCOMPARE(state.accountsError(), QStringLiteral("Le compte sélectionné n’a pas été confirmé."));
        QCOMPARE(state.accounts().first().value(u"tier_code").toString(), QStringLiteral("gold"));
    }

    // Who may decide: the author of an administrative request may only
    // reject it, the author of a holder request nothing; can_approve false
    // blocks approval.
    void approvalRules_data()
    {
        QTest::addColumn<QVariantMap>("approval");
        QTest::addColumn<bool>("canApprove");
        QTest::addColumn<bool>("canReject");
        // The acting root is root-1 in each case. The third argument of approval() names the
        // author, so root-2 here means somebody else's request.
        QTest::newRow("another root's request") << mapOf(approval("ap-1", "a1", "root-2")) << true << true;
        QTest::newRow("own request") << mapOf(approval("ap-1", "a1", "root-1")) << false << true;
        QTest::newRow("refused by the service") << mapOf(approval("ap-1", "a1", "root-2", false)) << false << true;
        QJsonObject incomplete = approval("ap-1", "a1", "root-2");
        // Only entity_id is moved to a2, while the rest is still built for a1. A request that
        // disagrees with itself cannot be approved but can still be rejected.
        incomplete.insert(QStringLiteral("entity_id"), QStringLiteral("a2"));
        QTest::newRow("incomplete") << mapOf(incomplete) << false << true;
        QJsonObject holder = approval(premiumId, bintouAccount, QStringLiteral("root-1"));
        holder.insert(QStringLiteral("action_key"), QStringLiteral("client_premium_tier_request"));
        QJsonObject payload = holder.value(QLatin1String("payload_parsed")).toObject();
        payload.insert(QStringLiteral("id"), bintouAccount);
        // toObject() returned a copy, so the changed payload must be inserted back or the holder
        // case would keep its old account id.
        holder.insert(QStringLiteral("payload_parsed"), payload);
        QTest::newRow("own holder request") << mapOf(holder) << false << false;
    }

    void approvalRules()
    {
        QFETCH(QVariantMap, approval);
        QFETCH(bool, canApprove);
        QFETCH(bool, canReject);
        World world;
        RootTierApprovalDialogState dialog;
        dialog.setApproval(approval);
        dialog.setActorId(QStringLiteral("root-1"));
        dialog.setViewerScope(rootTierViewerScope());
        QVERIFY(dialog.current());
        QCOMPARE(dialog.canApprove(), canApprove);
        QCOMPARE(dialog.canReject(), canReject);
        // The request's time in business time, as the person reads it.
        QVERIFY2(dialog.reviewLines().contains(QStringLiteral("Date · 16/12/2026 10:30 (Kinshasa)")),
                 qPrintable(dialog.reviewLines().join(u'\n')));
    }

    // Digits one at a time; the fourth sends after 120 ms, a backspace
    // within them cancels; a failed approval keeps the PIN step with empty
    // cells; a confirmed one closes with its status. An administrative
    // rejection asks no PIN.
    void approvalPin()
    {
        World world;
        RootTierApprovalDialogState dialog;
        dialog.setApproval(mapOf(approval("ap-1", "a1", "root-2")));
        dialog.setActorId(QStringLiteral("root-1"));
        dialog.setViewerScope(rootTierViewerScope());
        // The PIN status arrives asynchronously; waiting for it lets approve() start from a known
        // state.
        QTRY_COMPARE(world.app.session.auth->transactionPinStatus(), TransactionPinStatus::present);
        dialog.approve();
        QVERIFY(dialog.pinStep());
        QCOMPARE(dialog.pinTitle(), QStringLiteral("PIN de seconde validation"));
        QCOMPARE(dialog.pinMessage(), QStringLiteral("Confirmez l’application du niveau au compte 243000000000017."));
        // "x" is no digit and "22" is more than one character, so both are refused whole. Of the
        // five keys, 1, 2 and 3 remain, giving a count of 3.
        for (const QString &key : {QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("22"), QStringLiteral("2"),
                                   QStringLiteral("3")})
            dialog.digit(key);
        QCOMPARE(dialog.digitCount(), 3);
        dialog.digit(QStringLiteral("4"));
        // The PIN is full at 1234, so the 5 is ignored rather than replacing a digit or starting a
        // new PIN.
        dialog.digit(QStringLiteral("5"));
        QCOMPARE(dialog.digitCount(), 4);
        // No event loop turn separates the fourth digit from this erase, so the pending send
        // cannot have fired yet.
        dialog.erase();
        // Waits 60 ms beyond the automatic delay, so a send that was not cancelled would be
        // counted below.
        QTest::qWait(RootTierApprovalDialogState::autoSubmitMs + 60);
        QCOMPARE(world.app.service().countOf("POST", "/v1/root/sensitive-approvals/decide"), 0);

        world.app.service().enqueue("POST", "/v1/root/sensitive-approvals/decide",
                                    FakeResponse::json(403, {{"success", false}, {"error", "PIN incorrect."}}));
        // The erase left 123; this digit completes 1234 again and starts a new delay.
        dialog.digit(QStringLiteral("4"));
        QTRY_COMPARE(world.app.service().countOf("POST", "/v1/root/sensitive-approvals/decide"), 1);
        QTRY_VERIFY(!dialog.busy());
        QCOMPARE(dialog.errorText(), QStringLiteral("PIN incorrect."));
        QVERIFY(dialog.pinStep());
        QCOMPARE(dialog.digitCount(), 0);
        // The body carries exactly 1234: the refused keys, the extra 5 and the erased digit left
        // no trace.
        QCOMPARE(world.app.service().last()->json().value(QLatin1String("transaction_pin")).toString(), QStringLiteral("1234"));

        QSignalSpy decided(&dialog, &RootTierApprovalDialogState::decided);
        world.app.service().enqueue("POST", "/v1/root/sensitive-approvals/decide",
                                    FakeResponse::json({{"success", true}, {"approval_id", "ap-1"}, {"approval_status", "applied"}}));
        // The second attempt is typed straight into the emptied cells, without calling approve()
        // again.
        for (const QString &key : {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")})
            dialog.digit(key);
        QTRY_COMPARE(decided.size(), 1);
        QCOMPARE(decided.first().first().toString(), QStringLiteral("applied"));
        QCOMPARE(dialog.digitCount(), 0);
        // Done with that request; opened again for another, it starts over.
        QVERIFY(!dialog.current());
        dialog.digit(QStringLiteral("1"));
        QCOMPARE(dialog.digitCount(), 0);
        // A new approval makes the finished dialog current again. It must show no digits from the
        // earlier request.
        dialog.setApproval(mapOf(approval("ap-3", "a2", "root-2")));
        QVERIFY(dialog.current());
        dialog.approve();
        QVERIFY(dialog.pinStep());
        QCOMPARE(dialog.digitCount(), 0);

        RootTierApprovalDialogState rejecting;
        // The author is the acting root, who may still reject this request.
        rejecting.setApproval(mapOf(approval("ap-1", "a1", "root-1")));
        rejecting.setActorId(QStringLiteral("root-1"));
        rejecting.setViewerScope(rootTierViewerScope());
        QSignalSpy rejected(&rejecting, &RootTierApprovalDialogState::decided);
        world.app.service().enqueue("POST", "/v1/root/sensitive-approvals/decide",
                                    FakeResponse::json({{"success", true}, {"approval_id", "ap-1"}, {"approval_status", "rejected"}}));
        rejecting.reject();
        QVERIFY(!rejecting.pinStep());
        QTRY_COMPARE(rejected.size(), 1);
        // The key is absent altogether, not sent with an empty value.
        QVERIFY(!world.app.service().last()->json().contains(QLatin1String("transaction_pin")));
    }

    // A holder's note drops control characters and chevrons; an
    // administrative one keeps them. Locking closes the dialog without a
    // result.
    void approvalNotesAndViewer()
    {
        World world;
        RootTierApprovalDialogState dialog;
        // The request passes through the service's own page reader, so the dialog receives it as
        // the requests page would.
        QJsonObject holder = RootAccountTiersService::readPremiumPage(
                                 OrderedJson::fromQJson(page(QStringLiteral("requests"), world.premium, 1, 0)), 0)
                                 .requests.first()
                                 .toQJson()
                                 .toObject();
        dialog.setApproval(mapOf(holder));
        dialog.setActorId(QStringLiteral("root-1"));
        dialog.setViewerScope(rootTierViewerScope());
        QVERIFY(dialog.premium());
        QVERIFY(dialog.canApprove() && dialog.canReject());
        QCOMPARE(dialog.title(), QStringLiteral("Examiner la demande du titulaire"));
        // The characters are removed, not replaced by blanks: without the chevrons, tab and line
        // end, "b" and "ok" join into "Vu bok".
        dialog.setNotes(QStringLiteral("Vu <b>\tok\n"));
        QCOMPARE(dialog.notes(), QStringLiteral("Vu bok"));
        RootTierApprovalDialogState admin;
        // The approval is set before the notes because the kind of request decides whether they
        // are filtered.
        admin.setApproval(mapOf(approval("ap-1", "a1", "root-2")));
        admin.setNotes(QStringLiteral("Vu <b>"));
        QCOMPARE(admin.notes(), QStringLiteral("Vu <b>"));

        QSignalSpy closed(&dialog, &RootTierApprovalDialogState::closeRequested);
        QSignalSpy decided(&dialog, &RootTierApprovalDialogState::decided);
        // Rejecting a holder request opens the PIN step, unlike the administrative rejection,
        // which is sent at once.
        dialog.reject();
        QVERIFY(dialog.pinStep());
        QCOMPARE(dialog.pinTitle(), QStringLiteral("PIN de rejet"));
        world.app.session.auth->lock();
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!dialog.current());
        dialog.digit(QStringLiteral("1"));
        QCOMPARE(dialog.digitCount(), 0);
        // The dialog asks to close without reporting a decision, so the page cannot take the lock
        // for an outcome.
        QCOMPARE(decided.size(), 0);
    }

    // The proposal dialog: a person's money account at gold is offered gold
    // and above only; the checks; a fresh pending count blocks the form.
    void proposalDialog()
    {
        World world;
        world.accounts[0] = account("a1", "243000000000017", "gold");
        RootTierProposalDialogState dialog;
        QSignalSpy proposed(&dialog, &RootTierProposalDialogState::proposed);
        dialog.setActorId(QStringLiteral("root-1"));
        dialog.setTiers(QJsonArray(catalog()).toVariantList());
        dialog.setViewerScope(rootTierViewerScope());
        // The hint says a proposal is pending, while the account carries no such count. It holds
        // until load() brings the fresh answer, which wins.
        dialog.setPendingHint(true);
        dialog.setAccount(mapOf(world.accounts[0]));
        QVERIFY(dialog.pending());
        runTask(dialog.load());
        QVERIFY(!dialog.pending());
        QVERIFY(dialog.canPropose());
        QStringList codes;
        for (const QVariant &option : dialog.options())
            codes << option.toMap().value(QStringLiteral("code")).toString();
        // Compared in order. The agency below is offered six tiers from the same catalog, so two
        // are withheld here.
        QCOMPARE(codes, (QStringList{"gold", "platinum", "diamond", "prestige"}));
        QCOMPARE(dialog.currentLimit(), QStringLiteral("10000 USD de solde maximal"));
        // The current tier is among the offers, so choosing it is possible and the check has to be
        // made on sending.
        dialog.setTargetTier(QStringLiteral("gold"));
        dialog.setReason(QStringLiteral("   "));
        // Both errors come from one send, so the person sees them together, and nothing reaches
        // the service. A reason made of blanks counts as empty.
        runTask(dialog.send());
        QCOMPARE(dialog.tierError(), QStringLiteral("Choisissez un niveau différent."));
        QCOMPARE(dialog.reasonError(), QStringLiteral("Saisissez un motif."));
        QCOMPARE(world.app.service().countOf("POST", "/v1/root/account-tiers/proposals"), 0);
        dialog.setTargetTier(QStringLiteral("prestige"));
        QCOMPARE(dialog.targetLimit(), QStringLiteral("Sans plafond de solde Zorvane"));
        dialog.setReason(QStringLiteral("Client professionnel"));
        // Success alone is not enough: this answer neither asks for a second approval nor gives an
        // approval id, so the proposal is not taken as recorded.
        world.app.service().on("POST", "/v1/root/account-tiers/proposals",
                               FakeResponse::json({{"success", true}, {"changed", true}}));
        runTask(dialog.send());
        QCOMPARE(dialog.submitError(), QStringLiteral("La proposition n’a pas été confirmée."));
        QCOMPARE(proposed.size(), 0);
        world.app.service().on("POST", "/v1/root/account-tiers/proposals",
                               FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-9"}}));
        // The form kept its tier and reason after the unconfirmed answer, so the retry needs no
        // new input.
        runTask(dialog.send());
        QCOMPARE(proposed.size(), 1);
        QCOMPARE(proposed.first().first().toMap().value(QStringLiteral("approvalId")).toString(), QStringLiteral("ap-9"));

        // An agency at gold is offered every tier; a fresh count of 1 blocks.
        world.accounts[1] = account("a2", "243000000000033", "gold", QStringLiteral("agency"), 1);
        RootTierProposalDialogState agency;
        agency.setActorId(QStringLiteral("root-1"));
        agency.setTiers(QJsonArray(catalog()).toVariantList());
        agency.setViewerScope(rootTierViewerScope());
        agency.setAccount(mapOf(world.accounts[1]));
        runTask(agency.load());
        QCOMPARE(agency.options().size(), 6);
        // No hint was given to this dialog, so the pending state comes from the account's own
        // count of 1.
        QVERIFY(agency.pending());
        QVERIFY(!agency.canPropose());
    }

    // The holder requests: a request decided meanwhile opens nothing; the
    // migrations are shown in Kinshasa time.
    void reportTabs()
    {
        World world;
        RootPremiumTierRequestsState premium;
        premium.setActorId(QStringLiteral("root-1"));
        premium.setViewerScope(rootTierViewerScope());
        runTask(premium.load(false));
        QCOMPARE(premium.rows().size(), 1);
        QCOMPARE(premium.rows().first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Diamant → prestige"));
        QSignalSpy dialog(&premium, &RootPremiumTierRequestsState::approvalDialogRequested);
        // Emptied after the list was loaded, so the row is still shown when its review starts.
        world.premium = {};
        runTask(premium.runReview(premiumId));
        QCOMPARE(dialog.size(), 0);
        QCOMPARE(premium.errorText(), QStringLiteral("La liste a changé. Vérifiez la demande actualisée."));
        // The review read the list again and kept the result, so the decided request is gone from
        // the page along with the error telling why.
        QVERIFY(premium.rows().isEmpty());

        RootPaidTierMigrationsState migrations;
        migrations.setActorId(QStringLiteral("root-1"));
        migrations.setViewerScope(rootTierViewerScope());
        runTask(migrations.load(false));
        const QVariantMap first = migrations.rows().first().toMap();
        QCOMPARE(first.value(QStringLiteral("title")).toString(), QStringLiteral("Silver → Gold"));
        // Kinshasa is one hour ahead of UTC, so 00:30 on the 11th is 23:30 UTC on the 10th. A line
        // written in UTC would show the wrong day as well as the wrong hour.
        QCOMPARE(first.value(QStringLiteral("lines")).toStringList(),
                 (QStringList{"Amani Mukendi", "Compte 243 000000000017", "Frais payés · 15,00 USD",
                              "11/12/2026 00:30 (Kinshasa)", "Référence · ZV-MIG-op-1"}));
        QCOMPARE(migrations.countText(), QStringLiteral("2 sur 2"));
    }
};

// Supplies main() with the application object whose event loop the waits depend on. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestRootTiersStates)
#include "tst_root_tiers_states.moc"
