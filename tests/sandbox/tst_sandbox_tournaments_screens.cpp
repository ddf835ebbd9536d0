// Friends' tournaments against the sandbox: Amani's list shows her
// tournaments and the team she is invited into; "Tournoi de quartier"
// opens with its registered teams, the match played and Bintou's team
// inviting her, which she accepts before scheduling a match and entering
// a score; the cancelled "Coupe de Limete" says so.

#include "sandbox/sandbox_screens.h"

#include "groupfinance/group_finance_guard.h"
#include "tournaments/tournament_screen_state.h"

#include <QQuickItem>

class TestSandboxTournamentsScreens : public QObject
{
    Q_OBJECT
    SandboxScreens screens_{QStringLiteral("tournaments")};

    // The route of the list's row titled `title`, or empty.
    static QString routeOf(TournamentScreenState *list, const QString &title)
    {
        const QVariantList rows = list->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("title")).toString() == title)
                return list->routeOf(i);
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(sandbox_demo::amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void theListAndTheDetails()
    {
        auto *list = screens_.open<TournamentScreenState>(QStringLiteral("/ticket-events/tournaments"));
        QVERIFY(list);
        QVERIFY2(screens_.waitForText(QStringLiteral("Tournoi de quartier")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Coupe de Limete")));
        QVERIFY(screens_.showsText(QStringLiteral("Invitation à rejoindre une équipe")));
        QVERIFY(!screens_.showsText(QStringLiteral("Page introuvable")));
        screens_.screenshot(QStringLiteral("list"));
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
        QVERIFY(detail->detail().value(QStringLiteral("invited")).toBool());
        QVERIFY(detail->detail().value(QStringLiteral("owner")).toBool());
        QVERIFY(detail->detail().value(QStringLiteral("canSchedule")).toBool());
        QVERIFY(!detail->locked());
        screens_.screenshot(QStringLiteral("detail"));

        // Amani accepts Bintou's invitation, schedules a match tomorrow
        // and enters the played match's score again.
        detail->respond(true);
        QVERIFY2(QTest::qWaitFor([&] { return !detail->locked() && detail->detail().value(QStringLiteral("invited")) == false; }, 15000),
                 qPrintable(detail->guard()->noticeText()));
        QVERIFY(screens_.waitForText(QStringLiteral("A accepté")));
        const QVariantList teams = detail->detail().value(QStringLiteral("standings")).toList();
        QCOMPARE(teams.size(), 2);
        const QDate tomorrow = QDateTime::currentDateTimeUtc().addSecs(3600).date().addDays(1);
        detail->schedule(teams.at(1).toMap().value(QStringLiteral("teamId")).toString(),
                         teams.at(0).toMap().value(QStringLiteral("teamId")).toString(),
                         detail->kinshasaInstant(tomorrow, 15, 0));
        QVERIFY2(QTest::qWaitFor([&] { return !detail->locked() && detail->detail().value(QStringLiteral("matches")).toList().size() == 2; }, 15000),
                 qPrintable(detail->guard()->noticeText()));
        detail->enterScore(0, QStringLiteral("3"), QStringLiteral("3"));
        QVERIFY2(screens_.waitForText(QStringLiteral("3 – 3")), qPrintable(detail->guard()->noticeText()));
        QVERIFY(screens_.showsText(QStringLiteral("1 pts")));
        screens_.screenshot(QStringLiteral("scheduled-and-scored"));

        auto *gone = screens_.open<TournamentScreenState>(cancelled);
        QVERIFY(gone);
        QVERIFY2(screens_.waitForText(QStringLiteral("Tournoi annulé")), qPrintable(screens_.screenText()));
        QVERIFY(!gone->detail().value(QStringLiteral("canSchedule")).toBool());
        screens_.screenshot(QStringLiteral("cancelled"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTournamentsScreens)
#include "tst_sandbox_tournaments_screens.moc"
