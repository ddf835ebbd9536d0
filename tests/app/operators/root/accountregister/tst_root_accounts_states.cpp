// The register page, its proposal dialog and the reserved-accounts page
// against the fake service: debounced search where the newest request
// wins, appended pages made unique, answers dropped after a change of
// viewer, the dialog's date, reason and PIN rules and its unconfirmed
// outcomes, and the reserved-accounts proposal recorded only when the
// service says it waits for a second root.

#include "root_accounts_fixture.h"

#include "operators/root/workspace/root_tier_review.h"
#include "operators/root/accountregister/policy_proposal_dialog_state.h"
#include "operators/root/accountregister/root_financial_account_register_screen_state.h"
#include "operators/root/accountregister/root_reserved_accounts_screen_state.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace RootAccountsFixture;

namespace {

const QByteArray registerPath = "/v1/root/financial-account-register";
const QByteArray proposalPath = "/v1/root/financial-account-register/policy/proposals";

// Keeps the order of the list shown, so a test can check a row's position as well as its presence.
QStringList ids(const RootFinancialAccountRegisterScreenState &state)
{
    QStringList list;
    for (const FinancialRegisterAccount &account : state.accounts())
        list << account.accountId;
    return list;
}

// Without a scheduled change the key is left out altogether, which keeps "nothing scheduled"
// distinct from "scheduled to be switched off". Version 3 matches the fixture's policy and comes
// back as expected_version in the proposal.
QVariantMap policyInput(bool enabled, std::optional<bool> scheduled = std::nullopt)
{
    QVariantMap map{{QStringLiteral("version"), 3}, {QStringLiteral("enabled"), enabled}};
    if (scheduled)
        map.insert(QStringLiteral("scheduledEnabled"), *scheduled);
    return map;
}

// Kinshasa is one hour ahead of UTC all year, hence the 3600. The text stops at the minute, so
// seconds are lost: at 10:15:40 an argument of -60 gives 10:14, clearly in the past.
QString kinshasaIn(qint64 seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(3600 + seconds).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

// Each test that needs the service builds its own World, and declares it before the state or
// dialog so that it is destroyed after them. Routes and delays set in one test do not reach the
// next.
class TestRootAccountsStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to its test locations before a World exists, so the run does not touch
    // the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The first page, then the next appended; a locked session shows only
    // the refusal and asks nothing; unlocking starts again from scratch.
    void pagingAndAccess()
    {
        World world;
        QVERIFY(world.app.started);
        RootFinancialAccountRegisterScreenState state;
        // Waits for the row count as well as for the end of loading, so an idle state with an
        // empty list does not pass.
        QTRY_VERIFY(!state.loading() && state.accounts().size() == 30);
        QVERIFY(state.showMore());
        QCOMPARE(state.countText(), QStringLiteral("35 compte(s) correspondant aux filtres"));
        // The next page repeats the last row shown: one row, in its place,
        // with the newer content.
        world.accounts.insert(30, account(QStringLiteral("acc-030"), QStringLiteral("company"), QStringLiteral("review")));
        // Index 30 is the first row of the second page, so the copy of acc-030 comes back at the
        // top of the append while the original sits at index 29.
        world.accounts[30].insert("label", "Compte renommé");
        state.loadMore();
        QTRY_VERIFY(!state.loading());
        // 30 rows shown plus 6 received, less the one repeated, leaves 35.
        QCOMPARE(state.accounts().size(), 35);
        QCOMPARE(ids(state).indexOf(QStringLiteral("acc-030")), 29);
        QCOMPARE(state.accounts().at(29).label, QStringLiteral("Compte renommé"));
        // The offset counts rows received, 30 + 6, and not the 35 unique rows. Counting unique
        // rows would ask the service for a row it had already sent.
        QCOMPARE(state.nextOffset(), 36);
        QVERIFY(!state.showMore());

        world.app.session.auth->lock();
        // Checked without waiting: the rows must be gone as soon as lock() returns, not at the
        // next turn of the event loop.
        QVERIFY(!state.allowed());
        QVERIFY(state.accounts().isEmpty());
        const int sent = world.app.service().countOf("GET", registerPath);
        state.refresh();
        // Runs the event loop for a moment so that a request sent by mistake would reach the
        // service and be counted.
        QTest::qWait(30);
        QCOMPARE(world.app.service().countOf("GET", registerPath), sent);
        world.app.session.auth->unlock();
        QTRY_VERIFY(!state.loading() && state.accounts().size() == 30);
        QCOMPARE(state.filter(), QStringLiteral("all"));
        QCOMPARE(world.app.service().last()->query().queryItemValue(QStringLiteral("offset")), QStringLiteral("0"));
    }

    // Three quick keystrokes send one request with the last text; the load
    // that was running is dropped. The selected chip does nothing, another
    // empties the list and loads at once.
    void searchAndFilter()
    {
        World world;
        RootFinancialAccountRegisterScreenState state;
        QTRY_VERIFY(!state.loading() && !state.accounts().isEmpty());
        // Set after the first load so that only the following answers are slow. The refresh below
        // is then still waiting for its answer when the typing starts.
        world.delayMs = 200;
        const int initial = world.app.service().countOf("GET", registerPath);
        state.refresh();
        // The service counts a request when it arrives, before the delayed answer, so this returns
        // with the load still running.
        QTRY_COMPARE(world.app.service().countOf("GET", registerPath), initial + 1);
        const int before = initial + 1;
        state.setSearchText(QStringLiteral("C"));
        // The list empties and loading shows from the first keystroke, although no request goes
        // out until the typing pauses.
        QVERIFY(state.loading() && state.accounts().isEmpty());
        state.setSearchText(QStringLiteral("Co"));
        state.setSearchText(QStringLiteral("Compte acc-00"));
        // The pause before a search must last longer than these 150 ms, or the next check finds a
        // request too many.
        QTest::qWait(150);
        QCOMPARE(world.app.service().countOf("GET", registerPath), before);
        QTRY_VERIFY(!state.loading());
        // One more request for three texts: the first two were replaced before they could be sent.
        QCOMPARE(world.app.service().countOf("GET", registerPath), before + 1);
        QCOMPARE(world.app.service().last()->query().queryItemValue(QStringLiteral("search")), QStringLiteral("Compte acc-00"));
        // "Compte acc-00" matches acc-001 to acc-009. acc-010 has a 1 where the search has its
        // second 0.
        QCOMPARE(state.accounts().size(), 9);

        const int sent = world.app.service().countOf("GET", registerPath);
        state.selectFilter(QStringLiteral("all"));
        QCOMPARE(world.app.service().countOf("GET", registerPath), sent);
        state.selectFilter(QStringLiteral("personal"));
        QVERIFY(state.accounts().isEmpty());
        QTRY_COMPARE(world.app.service().countOf("GET", registerPath), sent + 1);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(world.app.service().last()->query().queryItemValue(QStringLiteral("scope")), QStringLiteral("personal"));
    }

    // A failed append: the banner replaces the button, the panel says its
    // state is the last known one and the proposal waits; retry starts at 0.
    void failedAppend()
    {
        World world;
        RootFinancialAccountRegisterScreenState state;
        QTRY_VERIFY(!state.loading() && state.showMore());
        QVERIFY(state.canPropose());
        // Takes the place of World's paging handler for the rest of the test, so the refresh at
        // the end fails as well. Only the offset it asks for is checked there.
        world.app.service().on("GET", registerPath, FakeResponse::json(503, {{"success", false}, {"error", "Maintenance en cours."}}));
        state.loadMore();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.error(), QStringLiteral("Maintenance en cours."));
        QVERIFY(!state.showMore());
        // The rows already shown survive a failed append, while the count text goes blank below.
        QCOMPARE(state.accounts().size(), 30);
        QVERIFY(!state.canPropose());
        QCOMPARE(state.policyLines().value(0), QStringLiteral("Dernier état connu. Actualisez avant de proposer un changement."));
        QCOMPARE(state.countText(), QString());
        state.refresh();
        QTRY_VERIFY(!state.loading());
        // The retry reloads from the start and does not resume at 30, which also brings a fresh
        // policy.
        QCOMPARE(world.app.service().last()->query().queryItemValue(QStringLiteral("offset")), QStringLiteral("0"));
    }

    // The policy panel: a pending proposal disables the proposal, keeps
    // its lines; the dialog closes with nothing and the page reloads.
    void policyPanelAndProposal()
    {
        World world;
        // Has to be set before the state is built, because the state loads the register on its own
        // from the start.
        world.currentPolicy = policy(true);
        RootFinancialAccountRegisterScreenState state;
        QTRY_VERIFY(!state.loading() && state.hasPolicy());
        QVERIFY(!state.canPropose());
        QCOMPARE(state.policyLines(), QStringList({QStringLiteral("Une proposition attend la double validation."),
                                                   QStringLiteral("Activer le tarif zéro le 01/01/2027 01:00 (Kinshasa)."),
                                                   QStringLiteral("Motif : Offre de lancement.")}));
        // The 10 comes from reserved_fee_exempt_through in the register's answer.
        QCOMPARE(state.exemptText(), QStringLiteral("Comptes actifs du registre, séquence 1 à 10. Les commissions des partenaires peuvent s’appliquer."));

        world.currentPolicy = policy(false);
        // The state keeps the policy it last loaded, so the change in World shows only after a
        // refresh.
        state.refresh();
        QTRY_VERIFY(!state.loading() && state.canPropose());
        QSignalSpy asked(&state, &RootFinancialAccountRegisterScreenState::proposalRequested);
        QSignalSpy notices(&state, &RootFinancialAccountRegisterScreenState::notice);
        state.propose();
        QCOMPARE(asked.size(), 1);
        // proposing() turns on before propose() returns and blocks a second proposal until
        // proposalClosed is called.
        QVERIFY(state.proposing() && !state.canPropose());
        const int sent = world.app.service().countOf("GET", registerPath);
        // An empty id means the dialog closed without a recorded proposal: no notice, but a reload
        // all the same, since the policy may have changed meanwhile.
        state.proposalClosed(QString());
        QVERIFY(!state.proposing());
        QCOMPARE(notices.size(), 0);
        QTRY_COMPARE(world.app.service().countOf("GET", registerPath), sent + 1);
        QTRY_VERIFY(!state.loading());
        state.propose();
        // A non-empty id is what brings the notice. The id itself does not appear in the text.
        state.proposalClosed(QStringLiteral("ap-9"));
        QCOMPARE(notices.last().first().toString(), QStringLiteral("Proposition enregistrée. Elle attend la validation d’un autre Root."));
    }

    // The account tile's texts.
    void accountTexts()
    {
        // Needs no World, as the texts depend on the account alone. Holder, usage and mandates are
        // left at their defaults to show what the tile says for missing values.
        FinancialRegisterAccount a;
        a.accountId = QStringLiteral("a1");
        a.accountNumber = QStringLiteral("243000000000017");
        a.label = QStringLiteral("Compte");
        a.scope = QStringLiteral("reserve");
        a.status = QStringLiteral("frozen");
        a.tariffMode = QStringLiteral("standard");
        a.reservedFeeExempt = true;
        a.openInvoices = 2;
        const QVariantMap row = FinancialRegisterTexts::accountRow(a);
        // The title sets the first three digits apart from the other twelve.
        QCOMPARE(row.value(QStringLiteral("title")).toString(), QStringLiteral("243 000000000017"));
        QCOMPARE(row.value(QStringLiteral("lines")).toStringList(),
                 QStringList({QStringLiteral("Titulaire : Non renseigné"), QStringLiteral("Usage : Non renseigné"),
                              QStringLiteral("Statut : Restreint"), QStringLiteral("Mandats actifs : 0 · Dépense : 0 · Approbation : 0"),
                              QStringLiteral("Contrats : 0 · Factures ouvertes : 2 · Changements programmés : 0")}));
        QStringList chips;
        for (const QVariant &chip : row.value(QStringLiteral("chips")).toList())
            chips << chip.toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(chips, QStringList({QStringLiteral("Réserves"), QStringLiteral("Exonéré des frais Zorvane"),
                                     QStringLiteral("Contrats à revoir")}));
        // A status the texts do not know gets a label asking for a check, and the raw value is not
        // shown.
        QCOMPARE(FinancialRegisterTexts::statusLabel(QStringLiteral("gelé")), QStringLiteral("Statut à vérifier"));
    }

    // Kinshasa has no summer time, so the shift is one hour whatever the date: 00:30 on 1 January
    // becomes 23:30 on 31 December. A past moment is not among these rows; dialogChecks covers it.
    void dates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("instant"); // empty: refused
        QTest::newRow("Kinshasa to UTC") << "01/03/2027 09:30" << "2027-03-01T08:30:00Z";
        QTest::newRow("trimmed") << "  01/03/2027 09:30 " << "2027-03-01T08:30:00Z";
        QTest::newRow("midnight goes back a day") << "01/01/2027 00:30" << "2026-12-31T23:30:00Z";
        QTest::newRow("31 February") << "31/02/2027 10:00" << "";
        QTest::newRow("trailing characters") << "01/03/2027 09:30x" << "";
        QTest::newRow("hour 24") << "01/03/2027 24:00" << "";
        QTest::newRow("one-digit day") << "1/03/2027 09:30" << "";
        QTest::newRow("empty") << "" << "";
    }

    void dates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, instant);
        const std::optional<QDateTime> at = PolicyProposal::effectiveAt(typed);
        // Compares acceptance first, so that a refused text is reported as such and the optional
        // is read only when it holds a value.
        QCOMPARE(at.has_value(), !instant.isEmpty());
        if (at)
            QCOMPARE(at->toUTC().toString(Qt::ISODate), instant);
    }

    // The switch starts on the opposite of the state in force last; each
    // field's error; nothing sent while any is refused; a reason pasted
    // with a line break arrives without it.
    void dialogChecks()
    {
        World world;
        PolicyProposalDialogState dialog;
        // The three starts cover the rule. Off with nothing scheduled proposes on; on but
        // scheduled off also proposes on; off but scheduled on proposes off. The last one stays in
        // force for the rest of the test.
        dialog.start(policyInput(false), QStringLiteral("root-1"), rootTierViewerScope());
        QVERIFY(dialog.enabledChoice());
        dialog.start(policyInput(true, false), QStringLiteral("root-1"), rootTierViewerScope());
        QVERIFY(dialog.enabledChoice());
        dialog.start(policyInput(false, true), QStringLiteral("root-1"), rootTierViewerScope());
        QVERIFY(!dialog.enabledChoice());

        dialog.setDateText(QStringLiteral("31/02/2027 10:00"));
        dialog.setReason(QStringLiteral("   "));
        // One submit must report all three errors, so the checks cannot stop at the first. The PIN
        // here has four characters but one is a letter.
        dialog.submit(QStringLiteral("12a4"));
        QCOMPARE(dialog.dateError(), QStringLiteral("Saisissez JJ/MM/AAAA HH:mm."));
        QCOMPARE(dialog.reasonError(), QStringLiteral("Renseignez le motif."));
        QCOMPARE(dialog.pinError(), QStringLiteral("Saisissez votre PIN à 4 chiffres."));
        // A well-formed date that has passed gets its own message, different from the one for an
        // unreadable date. The reason is still blank, so this submit could not be sent in any
        // case.
        dialog.setDateText(kinshasaIn(-60));
        dialog.submit(QStringLiteral("1234"));
        QCOMPARE(dialog.dateError(), QStringLiteral("Choisissez une date future."));
        QCOMPARE(world.app.service().countOf("POST", proposalPath), 0);

        // The approval id together with the pending status is what lets the dialog report a
        // proposal. The outcomes test has a success answer without them that is not accepted.
        world.app.service().on("POST", proposalPath, FakeResponse::json(202, {{"success", true}, {"approval_id", "ap-9"},
                                                                             {"approval_status", "pending"}, {"changed", false}}));
        dialog.setDateText(futureMoment().typed);
        dialog.setReason(QStringLiteral("Offre\nde\tlancement"));
        // Line breaks and tabs are removed and not turned into spaces, so the words run together.
        QCOMPARE(dialog.reason(), QStringLiteral("Offredelancement"));
        QSignalSpy consumed(&dialog, &PolicyProposalDialogState::pinConsumed);
        QSignalSpy proposed(&dialog, &PolicyProposalDialogState::proposed);
        dialog.submit(QStringLiteral("1234"));
        // The PIN is reported consumed before submit() returns, whereas proposed waits for the
        // service's answer.
        QCOMPARE(consumed.size(), 1);
        QTRY_COMPARE(proposed.size(), 1);
        QCOMPARE(proposed.first().first().toString(), QStringLiteral("ap-9"));
        // Checks what was really sent: the typed Kinshasa time as UTC, the reason without its
        // breaks, enabled false from the last start, and the version the dialog was opened with.
        const QJsonObject body = QJsonDocument::fromJson(world.app.service().last()->body).object();
        QCOMPARE(body.value(QLatin1String("effective_at")).toString(), futureMoment().sent);
        QCOMPARE(body.value(QLatin1String("reason")).toString(), QStringLiteral("Offredelancement"));
        QCOMPARE(body.value(QLatin1String("enabled")).toBool(), false);
        QCOMPARE(body.value(QLatin1String("expected_version")).toInt(), 3);
    }

    // Status 0 only fills the column, as the dropped answer has no status. finished means the
    // dialog takes no further attempt, because sending again could record the proposal twice.
    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("error");
        const QString unconfirmed =
            QStringLiteral("La proposition n’a pas été confirmée. Fermez et actualisez le registre avant de réessayer.");
        QTest::newRow("no answer") << 0 << true << true << unconfirmed;
        // The service answers these rows with "Motif refusé." too, yet the dialog must show its
        // own unconfirmed text. Only 422 passes the service's words on.
        QTest::newRow("409") << 409 << false << true << unconfirmed;
        QTest::newRow("412") << 412 << false << true << unconfirmed;
        QTest::newRow("500") << 500 << false << true << unconfirmed;
        QTest::newRow("unreadable 2xx") << 200 << false << true << unconfirmed;
        QTest::newRow("422") << 422 << false << false << QStringLiteral("Motif refusé.");
    }

    // An outcome that may have been recorded leaves the dialog finished;
    // 422 keeps it editable with the service's words. The PIN field is
    // emptied at every attempt.
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(bool, finished);
        QFETCH(QString, error);
        World world;
        if (drop)
            world.app.service().on("POST", proposalPath, FakeResponse::dropped());
        else if (status == 200)
            world.app.service().on("POST", proposalPath, FakeResponse::json(200, {{"success", true}, {"approval_status", "applied"}}));
        else
            world.app.service().on("POST", proposalPath, FakeResponse::json(status, {{"success", false}, {"error", "Motif refusé."}}));
        PolicyProposalDialogState dialog;
        dialog.start(policyInput(false), QStringLiteral("root-1"), rootTierViewerScope());
        dialog.setDateText(futureMoment().typed);
        dialog.setReason(QStringLiteral("Offre"));
        QSignalSpy consumed(&dialog, &PolicyProposalDialogState::pinConsumed);
        QSignalSpy proposed(&dialog, &PolicyProposalDialogState::proposed);
        dialog.submit(QStringLiteral("1234"));
        QCOMPARE(consumed.size(), 1);
        // Already true when submit() returns, which makes the wait below meaningful: it cannot
        // pass before the request has started.
        QVERIFY(dialog.submitting());
        // Allows ten seconds where QTRY_VERIFY gives five.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.submitting(), 10000);
        QCOMPARE(dialog.finished(), finished);
        QCOMPARE(dialog.error(), error);
        QCOMPARE(proposed.size(), 0);
        const int sent = world.app.service().countOf("POST", proposalPath);
        // The same valid input again: a finished dialog sends nothing, while after 422 exactly one
        // more request goes out.
        dialog.submit(QStringLiteral("1234"));
        QTest::qWait(50);
        QCOMPARE(world.app.service().countOf("POST", proposalPath), finished ? sent : sent + 1);
    }

    // A lock while the dialog is open closes it with no result, also when
    // the answer arrives afterwards.
    void lockCloses()
    {
        World world;
        // The 150 ms delay keeps the answer on its way while the session is locked just below.
        world.app.service().on("POST", proposalPath,
                               FakeResponse::json(202, {{"success", true}, {"approval_id", "ap-9"}, {"approval_status", "pending"},
                                                        {"changed", false}}).withDelay(150));
        PolicyProposalDialogState dialog;
        dialog.start(policyInput(false), QStringLiteral("root-1"), rootTierViewerScope());
        dialog.setDateText(futureMoment().typed);
        dialog.setReason(QStringLiteral("Offre"));
        QSignalSpy closed(&dialog, &PolicyProposalDialogState::closeRequested);
        QSignalSpy proposed(&dialog, &PolicyProposalDialogState::proposed);
        dialog.submit(QStringLiteral("1234"));
        world.app.session.auth->lock();
        // The close request comes during lock() itself. The 300 ms wait that follows is twice the
        // answer's delay, so a late answer has had time to arrive and must not produce a proposal.
        QCOMPARE(closed.size(), 1);
        QTest::qWait(300);
        QCOMPARE(proposed.size(), 0);
    }

    // The first field found wins, in the order message, reason, code; an object with none of them
    // gets the general sentence. Bare values become text, so 7 gives "7". Anything other than a
    // list gives no lines.
    void blockers_data()
    {
        QTest::addColumn<QByteArray>("blockers");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("each kind") << QByteArray(R"([{"message":"M","reason":"R"},{"reason":"R"},{"code":"C"},{},"texte",7])")
                                   << QStringList{"M", "R", "C", "Contrôle non satisfait", "texte", "7"};
        QTest::newRow("not a list") << QByteArray(R"({"message":"M"})") << QStringList();
    }

    void blockers()
    {
        QFETCH(QByteArray, blockers);
        QFETCH(QStringList, lines);
        // parse returns something that is dereferenced unchecked here, so each row must hold valid
        // JSON.
        QCOMPARE(ReservedAccountSteps::blockerLines(*OrderedJson::parse(blockers)), lines);
    }

    // What a proposal sends back for each step, and when it may be sent.
    void proposalBodies()
    {
        // The expected bodies are compared byte by byte, so key order counts. QJsonObject sorts
        // its keys, which is why keep_personal comes before plan in the manifest although the
        // fixture writes plan first.
        const OrderedJson layout = OrderedJson::fromQJson(layoutPreview());
        QCOMPARE(ReservedAccountSteps::proposalBody(QStringLiteral("financial-layout"), layout, QStringLiteral("1234")).serialize(),
                 QByteArray(R"({"manifest_sha256":"3f2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c","manifest":{"keep_personal":3,"plan":"reserved-financial-layout"},"pin":"1234","reason":"Réorganisation des comptes réservés Zorvane selon les plages validées."})"));
        // The reset names its PIN transaction_pin and sends no reason or manifest, where the
        // layout uses pin with both. Swapping the two forms would change the bytes compared here.
        const OrderedJson reset = OrderedJson::fromQJson(resetPreview());
        QCOMPARE(ReservedAccountSteps::proposalBody(QStringLiteral("prelaunch-reset"), reset, QStringLiteral("1234")).serialize(),
                 QByteArray(R"({"manifest_sha256":"3f2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c","descriptor_sha256":"aa2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c","transaction_pin":"1234"})"));
        QVERIFY(ReservedAccountSteps::canSendPlan(QStringLiteral("financial-layout"), layout));
        QVERIFY(ReservedAccountSteps::canSendPlan(QStringLiteral("prelaunch-reset"), reset));
        // Works on a copy so that the complete preview stays as it was. Each step lacks in turn
        // the part that it alone must send back: the manifest for the layout, the descriptor hash
        // for the reset.
        OrderedJson noManifest = layout;
        noManifest.remove(u"manifest");
        QVERIFY(!ReservedAccountSteps::canSendPlan(QStringLiteral("financial-layout"), noManifest));
        OrderedJson noDescriptor = reset;
        noDescriptor.remove(u"descriptor_sha256");
        QVERIFY(!ReservedAccountSteps::canSendPlan(QStringLiteral("prelaunch-reset"), noDescriptor));
        // This preview still has its manifest and hash, so it is eligible being false that stops
        // it.
        QVERIFY(!ReservedAccountSteps::canSendPlan(QStringLiteral("financial-layout"), OrderedJson::fromQJson(layoutPreview(false))));
    }

    // All conditions must hold together: a second approval required, applied present and false,
    // and an id. A missing applied is not read as false, since the answer then does not say that
    // the change is still waiting.
    void recorded_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("waits") << QByteArray(R"({"requires_second_approval":true,"applied":false,"approval_id":"ap-1"})") << true;
        QTest::newRow("inside data") << QByteArray(R"({"data":{"requires_second_approval":true,"applied":false,"approval_id":"ap-1"}})") << true;
        QTest::newRow("applied") << QByteArray(R"({"requires_second_approval":true,"applied":true,"approval_id":"ap-1"})") << false;
        QTest::newRow("applied absent") << QByteArray(R"({"requires_second_approval":true,"approval_id":"ap-1"})") << false;
        QTest::newRow("no id") << QByteArray(R"({"requires_second_approval":true,"applied":false,"approval_id":null})") << false;
        QTest::newRow("no second approval") << QByteArray(R"({"requires_second_approval":false,"applied":false,"approval_id":"ap-1"})") << false;
    }

    void recorded()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, recorded);
        // data() comes first because the service's fields may sit at the top level or inside
        // "data"; recorded() then sees the same shape for both.
        QCOMPARE(ReservedAccountSteps::recorded(ReservedAccountSteps::data(*OrderedJson::parse(answer))), recorded);
    }

    // The page loads the first step's preview, changes step by loading the
    // other one, reports the service's own error text, and asks no PIN of
    // a root without one.
    void reservedPage()
    {
        World world;
        // The three routes are in place before the state is built, because it asks for the first
        // preview without being told to.
        world.app.service().on("GET", "/v1/root/financial-layout/preview", FakeResponse::json({{"success", true}, {"data", layoutPreview(false)}}));
        world.app.service().on("GET", "/v1/root/prelaunch-reset/preview", FakeResponse::json({{"success", true}, {"data", resetPreview()}}));
        world.app.service().on("GET", "/v1/root/business-setup/preview", FakeResponse::json(503, {{"success", false}, {"error", "Contrôle indisponible."}}));
        RootReservedAccountsScreenState state;
        QTRY_VERIFY(state.hasPreview() && !state.loading());
        QVERIFY(state.blocked() && !state.canSubmit());
        // The lines follow the order of the fixture's blockers. The third object has only an
        // unknown field and gets the general sentence.
        QCOMPARE(state.blockerLines(), QStringList({QStringLiteral("Une proposition attend."), QStringLiteral("maintenance_required"),
                                                    QStringLiteral("Contrôle non satisfait"), QStringLiteral("Sauvegarde absente")}));
        // The fixture's preview has no such format value, so this shows that the page builds the
        // plan and does not just pass the preview on.
        QCOMPARE(state.plan().value(QStringLiteral("format")).toString(), QStringLiteral("reserved-financial-layout-approval-v1"));
        state.selectStep(QStringLiteral("prelaunch-reset"));
        // The old preview goes at once, before the new one arrives, so the layout's plan cannot be
        // submitted under the reset step.
        QVERIFY(!state.hasPreview());
        QTRY_VERIFY(state.hasPreview() && !state.loading());
        QVERIFY(state.prelaunch() && state.canSubmit());
        state.selectStep(QStringLiteral("business-setup"));
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.error(), QStringLiteral("Contrôle indisponible."));
        // After a failed load the page is left without a preview; the reset's does not come back.
        QVERIFY(!state.hasPreview());
    }
};

// The class with Q_OBJECT lives in this .cpp, so the moc output is included after it. Without that
// include the test's meta-object code would be missing at link time.
QTEST_MAIN(TestRootAccountsStates)
#include "tst_root_accounts_states.moc"
