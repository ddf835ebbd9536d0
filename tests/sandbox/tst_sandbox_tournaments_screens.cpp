// Friends' tournaments against the sandbox: Amani's list shows her
// tournaments and the team she is invited into; "Tournoi de quartier"
// opens with its registered teams, the match played and Bintou's team
// inviting her, which she accepts before scheduling a match and entering
// a score; the cancelled "Coupe de Limete" says so. Bintou then pays her
// team's fee, the confirmation's answer lost once (one debit), and has the
// cancelled tournament's fee refunded. Amani last publishes a tournament:
// the answer is lost, the form stays frozen, the same request makes one
// tournament, which opens.

#include "sandbox/sandbox_screens.h"

#include "sandbox/sandbox_client.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/shell/wallet_app.h"
#include "personal/tournaments/tournament_publish_state.h"
#include "personal/tournaments/tournament_screen_state.h"

#include <QQuickItem>

// Drives the real tournament screens through one SandboxScreens instance shared by all the slots
// and checks both what is drawn and what the state objects report. A step opens a route, gets back
// the TournamentScreenState behind it, then either clicks a label or calls the state directly, and
// polls until the state's maps and flags show the result. Qt Test runs the slots in declaration
// order and the sandbox data carries over, so the payment in the second slot needs the acceptance
// made in the first. Money is checked by balance differences, and lost answers are produced by the
// proxy between the app and the sandbox.
class TestSandboxTournamentsScreens : public QObject
{
    Q_OBJECT
    SandboxScreens screens_{QStringLiteral("tournaments")};

    // The route of the list's row titled `title`, or empty.
    static QString routeOf(TournamentScreenState *list, const QString &title)
    {
        // Rows are copied once and searched in order, so the index found is the one handed to the
        // list's own routeOf. With two rows of the same title the first wins.
        const QVariantList rows = list->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("title")).toString() == title)
                return list->routeOf(i);
        }
        // An unknown title gives an empty route rather than a failure, so a caller has to wait for
        // the title to be listed first or check the result itself.
        return {};
    }

    // Waits for the accept dialog and presses "Accepter et continuer".
    bool acceptShown(TournamentScreenState *state, const QString &step)
    {
        if (!QTest::qWaitFor([&] { return state->review()->isOpen(); }, zorvane::testing::waitBudget(15000)))
            return false;
        QObject *dialog = state->parent()->findChild<QObject *>(QStringLiteral("tournament-accept-dialog"));
        if (!dialog || !QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, zorvane::testing::waitBudget(15000)))
            return false;
        screens_.screenshot(step);
        return QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Accepter et continuer")); }, zorvane::testing::waitBudget(15000))
            && QTest::qWaitFor([&] { return !state->review()->isOpen(); }, zorvane::testing::waitBudget(15000));
    }

    // The tournament titled `title`, opened from Bintou's list.
    TournamentScreenState *opened(const QString &title, const QString &waitFor)
    {
        // Bintou's steps reach a tournament through the list because the route is looked up by
        // title. Waiting for the title comes first: before the rows have arrived, routeOf would
        // return an empty route.
        auto *list = screens_.open<TournamentScreenState>(QStringLiteral("/ticket-events/tournaments"));
        if (!list || !screens_.waitForText(title))
            return nullptr;
        auto *detail = screens_.open<TournamentScreenState>(routeOf(list, title));
        // The text proves the page is drawn, and the unlocked state proves it takes actions. A
        // caller that clicked on the text alone could act while the state is still locked. Any
        // step that fails gives nullptr, which the callers check before using the pointer.
        if (!detail || !screens_.waitForText(waitFor) || !QTest::qWaitFor([&] { return !detail->locked(); }, zorvane::testing::waitBudget(15000)))
            return nullptr;
        return detail;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once for the whole class, so the sandbox is not restarted between slots. Amani's
        // session lasts until the second slot logs her out.
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(sandbox_demo::amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void theListAndTheDetails()
    {
        auto *list = screens_.open<TournamentScreenState>(QStringLiteral("/ticket-events/tournaments"));
        QVERIFY(list);
        // Only this first text is waited for. The checks after it look at the screen as it stands,
        // so they have to follow it.
        QVERIFY2(screens_.waitForText(QStringLiteral("Tournoi de quartier")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Coupe de Limete")));
        QVERIFY(screens_.showsText(QStringLiteral("Invitation à rejoindre une équipe")));
        QVERIFY(!screens_.showsText(QStringLiteral("Page introuvable")));
        // The cancelled one is marked in the list, under its own title only.
        QQuickItem *limete = nullptr;
        QList<QQuickItem *> rows;
        // Fills rows with the drawn items of that name, so the cancelled mark can be tied to one
        // row. A text search over the whole screen could not tell which tournament carries it.
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("tournament-row"), rows);
        for (QQuickItem *row : std::as_const(rows)) {
            const QString shown = row->property("extra").toString();
            if (row->property("heading").toString() == u"Coupe de Limete")
                limete = row;
            else
                QVERIFY2(!shown.contains(QStringLiteral("Tournoi annulé")), qPrintable(row->property("heading").toString()));
        }
        // Without this check a missing row would leave the pointer null and the next line would
        // dereference it.
        QVERIFY(limete);
        QVERIFY(limete->property("extra").toString().contains(QStringLiteral("Tournoi annulé")));
        screens_.screenshot(QStringLiteral("list"));
        // Both routes are read now, while the list is at hand, so the cancelled tournament can be
        // opened later straight from the detail page.
        const QString open = routeOf(list, QStringLiteral("Tournoi de quartier"));
        const QString cancelled = routeOf(list, QStringLiteral("Coupe de Limete"));
        QVERIFY(!open.isEmpty() && !cancelled.isEmpty());

        auto *detail = screens_.open<TournamentScreenState>(open);
        QVERIFY(detail);
        QVERIFY2(screens_.waitForText(QStringLiteral("Les Lions de Matonge")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Inscription par équipe · 5,00 USD")));
        QVERIFY(screens_.showsText(QStringLiteral("Les Lions de Matonge – Les Aigles de Lemba")));
        QVERIFY(screens_.showsText(QStringLiteral("3 pts")));
        // Amani is invited into Bintou's team.
        QVERIFY(screens_.showsText(QStringLiteral("Les Étoiles de Bandal")));
        QVERIFY(screens_.showsText(QStringLiteral("Invité")));
        // Amani has both roles here: she owns the tournament and is also invited into a team
        // playing in it. The owner's actions and the invitation therefore have to be offered on
        // the same page.
        QVERIFY(detail->detail().value(QStringLiteral("invited")).toBool());
        QVERIFY(detail->detail().value(QStringLiteral("owner")).toBool());
        QVERIFY(detail->detail().value(QStringLiteral("canSchedule")).toBool());
        QVERIFY(!detail->locked());
        screens_.screenshot(QStringLiteral("detail"));

        // Amani accepts Bintou's invitation, schedules a match tomorrow
        // and enters the played match's score again.
        detail->respond(true);
        // Waits for the unlock as well as the cleared invitation, because the next action is sent
        // through the same state. On a timeout the guard's notice is printed as the reason.
        QVERIFY2(QTest::qWaitFor([&] { return !detail->locked() && detail->detail().value(QStringLiteral("invited")) == false; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->guard()->noticeText()));
        QVERIFY(screens_.waitForText(QStringLiteral("A accepté")));
        const QVariantList teams = detail->detail().value(QStringLiteral("standings")).toList();
        // Still two teams: accepting the invitation does not put Bintou's team in the standings.
        // It becomes the third once its fee is paid, which the next slot checks.
        QCOMPARE(teams.size(), 2);
        // Kinshasa is one hour ahead of UTC, so the hour is added before taking the date. At 23:30
        // UTC on the 10th it is already 00:30 on the 11th there, and tomorrow has to be the 12th.
        const QDate tomorrow = QDateTime::currentDateTimeUtc().addSecs(3600).date().addDays(1);
        // The team ids come from the standings just read, so the test holds no fixed ids. The
        // count checked above is what makes indexes 0 and 1 valid.
        detail->schedule(teams.at(1).toMap().value(QStringLiteral("teamId")).toString(),
                         teams.at(0).toMap().value(QStringLiteral("teamId")).toString(),
                         detail->kinshasaInstant(tomorrow, 15, 0));
        // Two matches are the one already played plus the one just scheduled.
        QVERIFY2(QTest::qWaitFor([&] { return !detail->locked() && detail->detail().value(QStringLiteral("matches")).toList().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->guard()->noticeText()));
        // Index 0 is the match already played. Its new score is a draw, which is why the standings
        // are then expected to show 1 point where a win had shown 3.
        detail->enterScore(0, QStringLiteral("3"), QStringLiteral("3"));
        QVERIFY2(screens_.waitForText(QStringLiteral("3 – 3")), qPrintable(detail->guard()->noticeText()));
        QVERIFY(screens_.showsText(QStringLiteral("1 pts")));
        screens_.screenshot(QStringLiteral("scheduled-and-scored"));

        auto *gone = screens_.open<TournamentScreenState>(cancelled);
        QVERIFY(gone);
        QVERIFY2(screens_.waitForText(QStringLiteral("Tournoi annulé")), qPrintable(screens_.screenText()));
        QVERIFY(!gone->detail().value(QStringLiteral("canSchedule")).toBool());
        screens_.screenshot(QStringLiteral("cancelled"));
        // Comes last so that warnings raised by any step of this slot make it fail.
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Bintou's team (Amani accepted above) pays its fee: the shared
    // review, the PIN, the confirmation's answer lost once; the intent is followed by
    // its key, the fee debited once and the team registered. Then the
    // cancelled tournament's fee comes back to her account.
    void bintouPaysHerTeamThenIsRefunded()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        // The session still belongs to Amani, so it is closed before Bintou signs in. The app and
        // the sandbox keep running, which preserves the accepted invitation.
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(sandbox_demo::bintou), qPrintable(screens_.location()));
        const QString base = screens_.sandbox().baseUrl();
        // The balance is asked of the sandbox rather than read from the screen, so the later
        // difference measures the money actually moved.
        const QString before = demoUsdBalance(base, sandbox_demo::bintou);

        TournamentScreenState *open = opened(QStringLiteral("Tournoi de quartier"), QStringLiteral("Les Étoiles de Bandal"));
        QVERIFY2(open, qPrintable(screens_.screenText()));
        QVERIFY(open->detail().value(QStringLiteral("canPay")).toBool());
        screens_.screenshot(QStringLiteral("team-ready"));
        QVERIFY(screens_.click(QStringLiteral("Payer l’inscription de l’équipe")));
        // One review, the shared one: the team, the fee and its total, who
        // holds it, the account debited and the terms accepted with it.
        QVERIFY2(screens_.waitForText(QStringLiteral("Confirmer l’inscription de l’équipe"))
                     && screens_.waitForText(QStringLiteral("Prestataire")) && screens_.showsText(QStringLiteral("Total débité"))
                     && screens_.showsText(QStringLiteral("Les Étoiles de Bandal")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("registration-review"));
        // The count is taken before the drop is armed. Comparing it afterwards with this value
        // plus one proves that an answer really was lost, and that the payment did not simply go
        // through undisturbed.
        const int dropped = screens_.proxy().dropped();
        // Armed just before the review is accepted. An HTTP request line has a space and the
        // protocol after the path, so the ending ties the pattern to a path that stops at confirm.
        screens_.proxy().dropAnswerOnce("/purchase/confirm HTTP");
        // The click is retried until it succeeds, since the button may not be ready to press as
        // soon as the review's text is visible.
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Accepter et continuer")); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        // Allows twice the usual 15 seconds, because the first confirmation's answer is lost and
        // the outcome has to be recovered before the team shows as registered.
        QVERIFY2(QTest::qWaitFor([&] { return open->detail().value(QStringLiteral("registered")).toBool()
                                              && !open->locked(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(open->outcome()->text() + u'\n' + screens_.screenText()));
        QVERIFY2(!open->outcome()->refused(), qPrintable(open->outcome()->text()));
        QCOMPARE(screens_.proxy().dropped(), dropped + 1);
        QVERIFY2(screens_.waitForText(QStringLiteral("Les Étoiles de Bandal · Inscrite")), qPrintable(screens_.screenText()));
        // The fee of 5,00 USD is 50000 units, so one dollar is 10000. A second debit after the
        // lost answer would make the difference 100000.
        QCOMPARE(balanceUnits(before) - balanceUnits(demoUsdBalance(base, sandbox_demo::bintou)), 50000);
        QCOMPARE(open->detail().value(QStringLiteral("standings")).toList().size(), 3);
        screens_.screenshot(QStringLiteral("registered"));

        // A fresh starting point is needed because the fee has just left the account. Measured
        // from the earlier balance, a refund of 50000 would cancel the debit of 50000 and show no
        // change.
        const QString paid = demoUsdBalance(base, sandbox_demo::bintou);
        TournamentScreenState *cancelled = opened(QStringLiteral("Coupe de Limete"), QStringLiteral("Tournoi annulé"));
        QVERIFY2(cancelled, qPrintable(screens_.screenText()));
        QVERIFY(cancelled->detail().value(QStringLiteral("canRefund")).toBool());
        QVERIFY(screens_.click(QStringLiteral("Demander le remboursement")));
        // The shared review, then the PIN.
        QVERIFY(screens_.waitForText(QStringLiteral("Le remboursement intégral revient sur ce compte.")));
        screens_.screenshot(QStringLiteral("refund-review"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Les Étoiles de Bandal · Remboursée"), 30000),
                 qPrintable(cancelled->guard()->noticeText() + u'\n' + screens_.screenText()));
        // The receipt is polled for separately, as it may reach the outcome after the refunded
        // label is drawn.
        QTRY_VERIFY_WITH_TIMEOUT(cancelled->outcome()->hasReceipt(), 15000);
        QCOMPARE(balanceUnits(demoUsdBalance(base, sandbox_demo::bintou)) - balanceUnits(paid), 50000);
        // Once refunded, the tournament no longer offers the refund, so it cannot be asked for a
        // second time from this page.
        QVERIFY(!cancelled->detail().value(QStringLiteral("canRefund")).toBool());
        screens_.screenshot(QStringLiteral("refunded"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void amaniPublishesUnderALostAnswer()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(sandbox_demo::amani), qPrintable(screens_.location()));
        auto *list = screens_.open<TournamentScreenState>(QStringLiteral("/ticket-events/tournaments"));
        QVERIFY(list);
        QVERIFY(screens_.waitForText(QStringLiteral("Tournoi de quartier")));
        // Kept to prove later that exactly one row was added, whatever number the sandbox started
        // with.
        const int before = int(list->rows().size());
        QVERIFY(screens_.click(QStringLiteral("Publier un tournoi")));
        QObject *dialog = nullptr;
        // The lookup is repeated inside the wait because the dialog may not exist yet when the
        // click returns. The pointer is captured by reference, so the last one found stays usable
        // afterwards.
        QVERIFY(QTest::qWaitFor([&] {
            dialog = list->parent()->findChild<QObject *>(QStringLiteral("tournament-publish-dialog"));
            return dialog && dialog->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000)));
        auto *form = dialog->property("form").value<TournamentPublishState *>();
        QVERIFY(form);
        QVERIFY2(!form->accountInEffect().isEmpty(), "Amani has no Money account to receive the fees");
        form->setProperty("title", QStringLiteral("Coupe de Bandal"));
        form->setProperty("discipline", QStringLiteral("Football"));
        form->setProperty("venue", QStringLiteral("Terrain Saint-Joseph"));
        form->setProperty("city", QStringLiteral("Kinshasa"));
        // Typed with a decimal comma and a single decimal, as a member might. The published page
        // has to show it as 2,50 USD.
        form->setProperty("price", QStringLiteral("2,5"));
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(3);
        // The two instants are three days from now and nine hours after that, so both lie in the
        // future on any run. They are UTC, so the ISO text ends in Z and leaves no doubt about the
        // zone.
        form->choose(true, start.toString(Qt::ISODate));
        form->choose(false, start.addSecs(9 * 3600).toString(Qt::ISODate));
        screens_.screenshot(QStringLiteral("publish"));

        // The pattern stops at the end of the path, so requests about a single tournament, whose
        // path goes on after this part, do not use up the one drop. It is armed after the form is
        // filled, right before publishing.
        screens_.proxy().dropAnswerOnce("/v1/tournaments HTTP");
        QVERIFY(screens_.click(QStringLiteral("Publier")));
        // Both conditions matter: the request must be over, and the form must still refuse edits.
        // Otherwise a changed form could be sent while the first result is unknown.
        QVERIFY2(QTest::qWaitFor([&] { return form->frozen() && !form->submitting(); }, zorvane::testing::waitBudget(15000)), qPrintable(form->errorText()));
        QCOMPARE(form->errorText(), QStringLiteral("Vérifiez le résultat du tournoi avant de réessayer."));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier la publication")));
        screens_.screenshot(QStringLiteral("publish-to-verify"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier la publication")));

        // The new tournament opens; back on the list, it is there once.
        TournamentScreenState *opened = nullptr;
        // The list and the detail page share one state type, so asking for the shown state can
        // return the list itself. Being a different object and having a detail tells the new page
        // apart.
        QVERIFY2(QTest::qWaitFor([&] {
            opened = screens_.shown<TournamentScreenState>();
            return opened && opened != list && opened->hasDetail();
        }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Inscription par équipe · 2,50 USD")));
        QVERIFY(opened->detail().value(QStringLiteral("owner")).toBool());
        screens_.screenshot(QStringLiteral("published"));
        // Back to the list, as the member leaves the tournament: it reloads.
        screens_.router()->pop();
        TournamentScreenState *again = nullptr;
        // Here the absence of a detail marks the list. The assignment inside the condition keeps
        // the state found for the checks that follow.
        QVERIFY(QTest::qWaitFor([&] { return (again = screens_.shown<TournamentScreenState>()) && !again->hasDetail(); }, zorvane::testing::waitBudget(15000)));
        // Going back has to reveal the same list object, not a new one, so the reload is tested on
        // a state that already held the old rows.
        QCOMPARE(again, list);
        // The old rows stay countable until the reload ends, hence the wait on both loading and
        // size. With 2 rows before, 3 are expected; a duplicate would give 4 and time out.
        QVERIFY2(QTest::qWaitFor([&] { return !again->guard()->loading() && again->rows().size() == before + 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(QStringLiteral("%1 rows, %2 before\n").arg(again->rows().size()).arg(before) + screens_.screenText()));
        // The total alone does not say which row was added, so the rows bearing the new title are
        // counted too.
        int named = 0;
        for (const QVariant &row : again->rows())
            named += row.toMap().value(QStringLiteral("title")).toString() == u"Coupe de Bandal" ? 1 : 0;
        QCOMPARE(named, 1);
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTournamentsScreens)
#include "tst_sandbox_tournaments_screens.moc"
