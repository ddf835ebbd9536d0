// The agent's identity page: the founder's request (who it is for, what it
// sends, its key kept until an answer is accepted, answers of another actor
// dropped), the wizard opened at the level a pending review asks, and the
// page offscreen in light and dark.

#include "app/foundation/accounts/accounts_fixture.h"
#include "app/foundation/shell/session_holder_fixture.h"
#include "kyc_fixture.h"

#include "personal/identity/agent_accounts_screen_state.h"
#include "personal/identity/agent_profile_screen_state.h"
#include "personal/identity/founder_role_request.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

// Checks the state objects behind the agent's pages against a fake service, then loads two QML
// pages over the same fixtures. In the request tests a user signs in, the replies for this path
// are set, and building FounderRoleRequestState starts the first read by itself. After that
// confirm() posts and refresh() reads again, and the test waits for busy() to end before it
// compares the state with the requests the service recorded. GET and POST share this path and are
// counted apart. A reply given with enqueue() serves one request and goes before the standing one
// given with on(), so the enqueue() order is the order of the story.
const QByteArray requestPath = "/v1/founder/personal-role-request";

// Signs in `userType` with a profile holding `founderAccount`.
bool signInFounder(SessionHolderFixture &f, const QString &userType, const QJsonValue &founderAccount)
{
    if (!f.start())
        return false;
    // The sign-in and profile replies are both registered before login() runs, so neither request
    // can reach the service without an answer waiting for it.
    f.service.on("POST", "/auth/login", FakeResponse::json(AuthFixture::signInReply("founder-1", userType, '2')));
    QJsonObject profile{{"user_id", "founder-1"}, {"user_type", userType}, {"first_name", "Awa"}};
    // An undefined value leaves the field out of the profile altogether, which is different JSON
    // from a field holding null.
    if (!founderAccount.isUndefined())
        profile.insert("founder_personal_account_id", founderAccount);
    f.service.on("GET", "/auth/profile", FakeResponse::json({{"success", true}, {"profile", profile}, {"has_pin", true}}));
    runTask(f.auth->login(QStringLiteral("awa@example.cd"), QStringLiteral("Secret123")));
    f.auth->unlock();
    // Callers wrap this in QVERIFY: a login that failed or a session still locked stops the test
    // here, not later as a puzzling state mismatch.
    return f.auth->userIdText() == u"founder-1" && !f.auth->isLocked();
}

// Builds the service's reply for both reading and submitting. With an undefined status the reply
// has no "request" object at all, which is how the service says that nothing was asked yet;
// eligibility is independent of it, so a row can combine a waiting request with either value.
QJsonObject answer(bool eligible, const QJsonValue &status)
{
    QJsonObject object{{"success", true}, {"eligible", eligible}};
    if (!status.isUndefined())
        object.insert("request", QJsonObject{{"status", status}, {"request_id", "req-1"}});
    return object;
}

} // namespace

class TestAgentWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt then resolves the standard paths to test locations, so what the tests store stays apart
    // from the user's own data. It runs before the first test, hence before a fixture can touch a
    // path.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void whoTheRequestIsFor_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QJsonValue>("account");
        QTest::addColumn<bool>("founder");
        // Only this row may see the request: the type must be exactly "superadmin" and the account
        // must hold more than spaces. The rows below break one of the two conditions at a time.
        QTest::newRow("founder") << "superadmin" << QJsonValue("acc-9") << true;
        QTest::newRow("no personal account") << "superadmin" << QJsonValue() << false;
        QTest::newRow("blank personal account") << "superadmin" << QJsonValue("   ") << false;
        // The type is compared as it stands, neither trimmed nor lowered: "Superadmin" and "
        // superadmin" are both turned away even with a personal account.
        QTest::newRow("upper case") << "Superadmin" << QJsonValue("acc-9") << false;
        QTest::newRow("spaces") << " superadmin" << QJsonValue("acc-9") << false;
        QTest::newRow("admin") << "admin" << QJsonValue("acc-9") << false;
    }
    void whoTheRequestIsFor()
    {
        QFETCH(QString, userType);
        QFETCH(QJsonValue, account);
        QFETCH(bool, founder);
        SessionHolderFixture f;
        // A default QJsonValue is null, so the row without an account is turned into undefined
        // here and the profile is served without the field.
        QVERIFY(signInFounder(f, userType, account.isNull() ? QJsonValue(QJsonValue::Undefined) : account));
        f.service.on("GET", requestPath, FakeResponse::json(answer(true, QJsonValue::Undefined)));
        FounderRoleRequestState state(f.auth.get(), &f.client);
        // For most rows the expected event is that nothing is sent, which no condition can wait
        // for; the pause gives an unwanted request time to arrive before the count is compared
        // with 0.
        QTest::qWait(200);
        QCOMPARE(f.service.countOf("GET", requestPath), founder ? 1 : 0);
        QCOMPARE(state.shown(), founder);
        QCOMPARE(state.canAsk(), founder);
    }

    void readAnswers_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("refresh");
        // The one reply that hides the panel: no request exists and none may be made.
        QTest::newRow("not eligible, nothing") << answer(false, QJsonValue::Undefined) << false << "" << "" << false << false;
        QTest::newRow("eligible, nothing") << answer(true, QJsonValue::Undefined) << true << "" << "" << true << false;
        // A waiting request wins over eligibility: the service still says eligible, yet asking
        // again is refused and only a refresh is offered.
        QTest::newRow("waiting first root") << answer(true, "pending_root_proposal") << true
                                            << "En attente du premier Root" << "" << false << true;
        QTest::newRow("waiting second root") << answer(false, "pending_root_approval") << true
                                             << "En attente de validation par un autre Root" << "" << false << true;
        // A rejected request is over, so its label stays visible while eligibility opens the way
        // to a new one; both actions are offered.
        QTest::newRow("rejected") << answer(true, "rejected") << true << "Demande refusée" << "" << true << true;
        // A status the client does not know gives an error and no label, and the panel stays up
        // although the user is not eligible, so that the refresh remains reachable.
        QTest::newRow("unknown status") << answer(false, "lost") << true << ""
                                        << "Le statut de la demande est indisponible." << false << true;
        QTest::newRow("success false") << QJsonObject{{"success", false}} << true << ""
                                       << "La demande n’a pas pu être vérifiée." << false << true;
    }
    void readAnswers()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, shown);
        QFETCH(QString, label);
        QFETCH(QString, error);
        QFETCH(bool, ask);
        QFETCH(bool, refresh);
        SessionHolderFixture f;
        QVERIFY(signInFounder(f, "superadmin", "acc-9"));
        f.service.on("GET", requestPath, FakeResponse::json(reply));
        FounderRoleRequestState state(f.auth.get(), &f.client);
        // The count is part of the condition because busy() alone could also be false before the
        // first read has started.
        QVERIFY(QTest::qWaitFor([&] { return f.service.countOf("GET", requestPath) == 1 && !state.busy(); }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(50);
        QCOMPARE(state.shown(), shown);
        QCOMPARE(state.statusLabel(), label);
        QCOMPARE(state.errorText(), error);
        QCOMPARE(state.canAsk(), ask);
        QCOMPARE(state.canRefresh(), refresh);
    }

    // One key per submission, sent again after a failure, dropped once an
    // answer is accepted; the service's own error text shown.
    void submission()
    {
        SessionHolderFixture f;
        QVERIFY(signInFounder(f, "superadmin", "acc-9"));
        f.service.on("GET", requestPath, FakeResponse::json(answer(true, QJsonValue::Undefined)));
        FounderRoleRequestState state(f.auth.get(), &f.client);
        QVERIFY(QTest::qWaitFor([&] { return state.canAsk() && !state.busy(); }, zorvane::testing::waitBudget(5000)));
        // First of three submissions: a refusal with its own text. The two after it are an answer
        // without a request and an accepted one.
        f.service.enqueue("POST", requestPath,
                          FakeResponse::json(409, {{"success", false}, {"error", "Une demande est déjà en cours."},
                                                   {"error_code", "founder_request_pending"}}));
        state.confirm();
        QVERIFY(QTest::qWaitFor([&] { return !state.busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state.errorText(), QStringLiteral("Une demande est déjà en cours."));
        // The key is read after the failure, so it is the one the refused submission used and the
        // later sends are compared with it.
        const QString key = state.pendingKey();
        QVERIFY(QRegularExpression(QRegularExpression::anchoredPattern("founder-client-[0-9a-f]{32}")).match(key).hasMatch());
        // This reply succeeds but names no request, so it does not show that the submission was
        // taken: the state reports an error and holds on to the key.
        f.service.enqueue("POST", requestPath, FakeResponse::json(answer(true, QJsonValue::Undefined)));
        state.confirm();
        QVERIFY(QTest::qWaitFor([&] { return !state.busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state.errorText(), QStringLiteral("Le statut de la demande est indisponible."));
        QCOMPARE(state.pendingKey(), key); // kept for the next try
        f.service.on("POST", requestPath, FakeResponse::json(answer(true, "pending_root_proposal")));
        state.confirm();
        QVERIFY(QTest::qWaitFor([&] { return !state.busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state.statusLabel(), QStringLiteral("En attente du premier Root"));
        QVERIFY(state.pendingKey().isEmpty());
        const QList<RecordedRequest> sent = f.service.requestsTo("POST", requestPath);
        QCOMPARE(sent.size(), 3);
        // All three bodies must carry the same key, so the service can recognise the later two as
        // repeats of one submission and not as new requests.
        for (const RecordedRequest &request : sent) {
            QCOMPARE(request.json().value("idempotency_key").toString(), key);
            QCOMPARE(request.json().value("reason").toString(),
                     QStringLiteral("Je souhaite utiliser Zorvane en tant que client."));
        }

        // A lock during a read: the answer is dropped and the panel hides.
        f.service.on("GET", requestPath, FakeResponse::json(answer(true, "applied")).withDelay(300));
        state.refresh();
        f.auth->lock();
        // The wait of 500 ms outlasts the reply's delay of 300 ms, so the answer has had time to
        // come back to a locked session before the checks; a shorter wait would pass without
        // proving anything.
        QTest::qWait(500);
        QVERIFY(!state.shown());
        QVERIFY(state.statusLabel().isEmpty());
    }

    // A submission whose answer proves nothing is not told done: the
    // request is read again at once and what the service holds is shown;
    // when that reading fails too, the doubt stays and a refresh is offered.
    void unconfirmedSubmission_data()
    {
        QTest::addColumn<FakeResponse>("reply");
        // Three replies that confirm nothing: no "success" field, a "success" that is text and not
        // a boolean, and a body that is not JSON. None of them may be read as a yes or as a clear
        // refusal.
        QTest::newRow("empty object") << FakeResponse::json(QJsonObject{});
        QTest::newRow("success as text") << FakeResponse::json({{"success", "false"}});
        QTest::newRow("bad gateway") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html");
    }
    void unconfirmedSubmission()
    {
        QFETCH(FakeResponse, reply);
        SessionHolderFixture f;
        QVERIFY(signInFounder(f, "superadmin", "acc-9"));
        // Queued for one use, unlike in the other tests: the reading after the submission must
        // meet the 503 queued below and not find this answer again.
        f.service.enqueue("GET", requestPath, FakeResponse::json(answer(true, QJsonValue::Undefined)));
        FounderRoleRequestState state(f.auth.get(), &f.client);
        QVERIFY(QTest::qWaitFor([&] { return state.canAsk() && !state.busy(); }, zorvane::testing::waitBudget(5000)));

        // The reading after it fails: the result is to be checked.
        f.service.enqueue("POST", requestPath, reply);
        f.service.enqueue("GET", requestPath, FakeResponse::json(503, {{"error", "Indisponible."}}));
        state.confirm();
        // Two GETs are expected: the one made at construction and the one the state makes by
        // itself after the doubtful answer. Waiting for busy() alone could stop between the
        // submission and that second read.
        QVERIFY(QTest::qWaitFor([&] { return !state.busy() && f.service.countOf("GET", requestPath) == 2; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!state.errorText().isEmpty());
        QVERIFY(state.statusLabel().isEmpty());
        QVERIFY(state.canRefresh());
        // The key outlives the doubt: if the submission did not arrive, the next try must go out
        // under it.
        const QString key = state.pendingKey();
        QVERIFY(!key.isEmpty());

        // Read again, it shows the request the service holds.
        f.service.on("GET", requestPath, FakeResponse::json(answer(true, "pending_root_proposal")));
        state.refresh();
        QVERIFY(QTest::qWaitFor([&] { return !state.busy() && f.service.countOf("GET", requestPath) == 3; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state.statusLabel(), QStringLiteral("En attente du premier Root"));
        QVERIFY(state.errorText().isEmpty());
        // Finding the request at the service settles the submission as well as an accepted answer
        // would, so the key is dropped. The POST count of 1 shows that refreshing never submitted
        // again.
        QVERIFY(state.pendingKey().isEmpty());
        QCOMPARE(f.service.countOf("POST", requestPath), 1);
    }

    // The key is the door's, in the route's form: a submission whose answer
    // was lost goes again under it after a sign-out and sign-in; once the
    // request was taken and then rejected, a new submission has a new key.
    void submissionKeyAcrossSignIn()
    {
        SessionHolderFixture f;
        QVERIFY(signInFounder(f, "superadmin", "acc-9"));
        f.service.on("GET", requestPath, FakeResponse::json(answer(true, QJsonValue::Undefined)));
        FounderRoleRequestState state(f.auth.get(), &f.client);
        QVERIFY(QTest::qWaitFor([&] { return state.canAsk() && !state.busy(); }, zorvane::testing::waitBudget(5000)));
        const QRegularExpression form(QRegularExpression::anchoredPattern("founder-client-[0-9a-f]{32}"));
        // The connection is cut without an answer although the service has recorded the request,
        // the case where the client cannot know whether it was taken. The 503 queued next keeps
        // the follow-up read from settling it.
        f.service.enqueue("POST", requestPath, FakeResponse::dropped());
        f.service.enqueue("GET", requestPath, FakeResponse::json(503, {{"error", "Indisponible."}}));
        state.confirm();
        QVERIFY(QTest::qWaitFor([&] { return !state.busy() && f.service.countOf("GET", requestPath) == 2; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state.canRefresh());
        // Taken from the recorded body and not from the state, so the comparison after the sign-in
        // is with the key that was really sent.
        const QString key = f.service.requestsTo("POST", requestPath).first().json().value("idempotency_key").toString();
        QVERIFY2(form.match(key).hasMatch(), qPrintable(key));

        f.signOut();
        // The same state object lives through the sign-out. Waiting for the panel to hide makes
        // sure the later canAsk() comes from the new sign-in and not from the old session.
        QVERIFY(QTest::qWaitFor([&] { return !state.shown(); }, zorvane::testing::waitBudget(5000)));
        runTask(f.auth->login(QStringLiteral("awa@example.cd"), QStringLiteral("Secret123")));
        f.auth->unlock();
        QVERIFY(QTest::qWaitFor([&] { return state.canAsk() && !state.busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state.pendingKey(), key);
        // The request is accepted although the reply says not eligible: the status decides, since
        // a user with a waiting request may not ask again.
        f.service.enqueue("POST", requestPath, FakeResponse::json(answer(false, "pending_root_proposal")));
        state.confirm();
        QVERIFY(QTest::qWaitFor([&] { return !state.busy() && !state.statusLabel().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state.statusLabel(), QStringLiteral("En attente du premier Root"));
        QCOMPARE(f.service.last()->json().value("idempotency_key").toString(), key);
        QVERIFY(state.pendingKey().isEmpty());

        // A rejection reopens asking. The earlier key was dropped when its request was taken, so
        // the third POST must bring a fresh key in the same form.
        f.service.on("GET", requestPath, FakeResponse::json(answer(true, "rejected")));
        state.refresh();
        QVERIFY(QTest::qWaitFor([&] { return !state.busy() && state.canAsk(); }, zorvane::testing::waitBudget(5000)));
        f.service.enqueue("POST", requestPath, FakeResponse::json(answer(false, "pending_root_proposal")));
        state.confirm();
        QVERIFY(QTest::qWaitFor([&] { return f.service.countOf("POST", requestPath) == 3 && !state.busy(); }, zorvane::testing::waitBudget(5000)));
        const QString next = f.service.last()->json().value("idempotency_key").toString();
        QVERIFY(next != key);
        QVERIFY2(form.match(next).hasMatch(), qPrintable(next));
    }

    void endorse()
    {
        SessionHolderFixture f;
        QVERIFY(f.start());
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        f.service.on("PUT", "/v1/root/users/role",
                     FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-1"}}));
        // Called without a state object: the service function takes the client and the ids of the
        // root, the request and the user, and hands back the reply, here one that still needs a
        // second approval.
        const QJsonObject reply =
            runTask(FounderRoleRequestService::endorse(f.client, QStringLiteral("root-1"), QStringLiteral("req-1"),
                                                       QStringLiteral("founder-1")));
        QCOMPARE(reply.value("approval_id").toString(), QStringLiteral("ap-1"));
        // value(0) gives an empty record when nothing was sent, so the test then fails on the
        // comparison below and does not read past the list's end.
        const RecordedRequest sent = f.service.requestsTo("PUT", "/v1/root/users/role").value(0);
        // The whole object is compared, so an extra field fails as well. It carries both the type
        // the user is expected to have now and the one to give.
        QCOMPARE(sent.json(), (QJsonObject{{"user_id", "founder-1"}, {"founder_request_id", "req-1"},
                                           {"expected_user_type", "superadmin"}, {"user_type", "individual"}}));
    }

    void kycRoute()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("agent-1")));
        AgentProfileScreenState state(f.auth.get());
        // openKyc() also notes the session it was called in; kycClosed() compares against that to
        // tell whether the profile may be read again.
        QCOMPARE(state.openKyc(), QStringLiteral("/kyc"));
        QVERIFY(state.kycClosed()); // same user, same session: read again
        state.openKyc();
        f.auth->lock();
        // Locking in between breaks the match, so closing the wizard asks for no reading, while
        // the title keeps the name it had.
        QVERIFY(!state.kycClosed());
        QCOMPARE(state.title(), QStringLiteral("Amani"));
    }

    // The assigned accounts: one card per row with its rights; an action's
    // route followed by a refresh only when the account context held.
    void accounts()
    {
        AccountsFixture::Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        AgentAccountsScreenState state(nullptr, &f.provider);
        const QVariantList cards = state.cards();
        QCOMPARE(cards.size(), 2);
        const QVariantMap first = cards.first().toMap();
        QVERIFY(first.value("active").toBool());
        QCOMPARE(first.value("rights").toStringList(), (QStringList{"Consultation", "Opérations"}));
        QCOMPARE(first.value("kind").toString(), QStringLiteral("Compte de l’entreprise Zorvane"));
        QCOMPARE(first.value("lines").toStringList().size(), 2);
        // The second account is not the one in use but could be chosen: "active" and "canUse" are
        // separate answers.
        QVERIFY(!cards.at(1).toMap().value("active").toBool());
        QVERIFY(cards.at(1).toMap().value("canUse").toBool());
        // The account id is percent-encoded before it enters the query: the space becomes %20 and
        // the slash %2F, so an id cannot change the route's shape.
        QCOMPARE(state.openAction("statement", "acc 1/x"), QStringLiteral("/transactions/statements?account=acc%201%2Fx"));
        // Counted before returned(), because the reload may start inside that call. The check is
        // for more than this number, not for an exact one.
        const int loads = f.service.countOf("GET", "/v1/money/bootstrap");
        QVERIFY(state.returned());
        QTRY_VERIFY(f.service.countOf("GET", "/v1/money/bootstrap") > loads);
        QTRY_VERIFY(!f.provider.isLoading());
        QVERIFY(!state.returned()); // nothing was opened
    }

    void accountsScreen_data() { themeRows(); }
    void accountsScreen()
    {
        QFETCH(bool, dark);
        AccountsFixture::Fixture f;
        f.serveTwoAccounts();
        f.bindAndLoad();
        WalletApp app(nullptr, &f.http);
        // The page gets the fixture's provider in place of one the app would make. This has to
        // happen before the page is loaded, and the harness is declared after the app and the
        // fixture so that the page is destroyed before them.
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.provider; });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Identity/ProfessionalAgentAccountsScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QTest::qWait(300);
        QTRY_VERIFY(!f.provider.isLoading());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agent-accounts") + (dark ? "-dark" : "-light")).isEmpty());
        QVERIFY(page->findChild<QObject *>(QStringLiteral("money-account-switcher")));

        // Pulled past the top, the list loads the assignments again.
        auto *scroll = page->findChild<QObject *>(QStringLiteral("agent-accounts-scroll"));
        QVERIFY(scroll);
        const int loads = f.service.countOf("GET", "/v1/money/bootstrap");
        // A pull is imitated in two steps, since no pointer is moved: the list is placed 100
        // pixels above its top, then the end of the drag is announced. The position must be set
        // first, as it is what the end of the drag is judged by.
        scroll->setProperty("contentY", -100);
        QVERIFY(QMetaObject::invokeMethod(scroll, "dragEnded"));
        QTRY_VERIFY(f.service.countOf("GET", "/v1/money/bootstrap") > loads);
        QTRY_VERIFY(!f.provider.isLoading());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void screen_data() { themeRows(); }
    void screen()
    {
        QFETCH(bool, dark);
        SessionHolderFixture f;
        QVERIFY(signInFounder(f, "superadmin", "acc-9"));
        // Set before the page is loaded, because the request is read as soon as its state exists.
        // This status gives a label, so the status line has something to show.
        f.service.on("GET", requestPath, FakeResponse::json(answer(true, "pending_root_approval")));
        WalletApp app(nullptr, &f.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Identity/ProfessionalAgentProfileScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The status item may not exist yet, or exist but stay hidden until the answer arrives, so
        // both are checked on each round.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *status = QmlHarness::findNamed(page, QStringLiteral("founder-role-request-status"));
            return status && status->isVisible();
        }, zorvane::testing::waitBudget(5000)));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agent-profile") + (dark ? "-dark" : "-light")).isEmpty());
    }
};

// Runs the slots in their order of declaration, each once per row of the _data slot of the same
// name. The class is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestAgentWorkspace)
#include "tst_agent_workspace.moc"
