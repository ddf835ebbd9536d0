// Ticketing through the real pages against the real sandbox program, on
// the shared screens fixture: Amani opens Billetterie, finds the public
// "Concert de la Gombe" she organises among the events and in "Mes
// événements", then creates a second event whose first answer is lost on
// the way back: the form keeps the same request behind "Vérifier la même
// demande", and sending it again gives one event, listed once in "Mes
// événements". The transport home shows the boutique's offer.

#include "sandbox/sandbox_screens.h"

#include "groupfinance/group_finance_guard.h"
#include "ticketing/ticket_event_create_state.h"
#include "ticketing/ticketing_screen_state.h"

#include <QtTest>

namespace {

using namespace sandbox_demo;

int countTitled(const QList<OrderedJson> &items, const QString &title)
{
    int count = 0;
    for (const OrderedJson &item : items)
        count += item.value(u"title").scalarText() == title ? 1 : 0;
    return count;
}

} // namespace

class TestSandboxTicketingScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("ticketing")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void theSeededEvent()
    {
        TicketingScreenState *home = screens_.open<TicketingScreenState>(QStringLiteral("/ticket-events"));
        QVERIFY2(home, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Concert de la Gombe")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Jardin de la Gombe · Kinshasa")));
        QVERIFY(screens_.showsText(QStringLiteral("Du 14/02/2027 18:00 au 14/02/2027 22:00 (Kinshasa)")));
        QCOMPARE(home->routeOf(0, 0).left(22), QStringLiteral("/ticket-events/invite/"));
        QVERIFY(QTest::qWaitFor([&] { return home->items(2).size() == 3; }, 15000));
        screens_.screenshot(QStringLiteral("home"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void creationAfterALostAnswer()
    {
        TicketingScreenState *home = screens_.open<TicketingScreenState>(QStringLiteral("/ticket-events"));
        QVERIFY2(home, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !home->guard()->loading(); }, 15000));
        QVERIFY(screens_.click(QStringLiteral("Créer un événement")));
        QObject *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = home->parent()->findChild<QObject *>(QStringLiteral("ticket-create-dialog"));
            return dialog && dialog->property("opened").toBool();
        }, 15000));
        auto *form = dialog->property("form").value<TicketEventCreateState *>();
        QVERIFY(form && form->current());
        QVERIFY2(form->accountIndex() >= 0, "Amani has no personal Money account to receive the revenue");
        form->setTitle(QStringLiteral("Atelier photo du samedi"));
        form->setVenue(QStringLiteral("Institut français"));
        form->setCity(QStringLiteral("Kinshasa"));
        form->setCategoryField(0, QStringLiteral("name"), QStringLiteral("Participant"));
        form->setCategoryField(0, QStringLiteral("price"), QStringLiteral("12,5"));
        form->setCategoryField(0, QStringLiteral("capacity"), QStringLiteral("30"));
        form->setConfirmed(true);
        screens_.screenshot(QStringLiteral("create"));

        screens_.proxy().dropAnswerOnce("/v1/ticket-events HTTP");
        QVERIFY(screens_.click(QStringLiteral("Créer l’événement")));
        QVERIFY2(QTest::qWaitFor([&] { return !form->submitting(); }, 15000), qPrintable(form->failureText()));
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY(form->pending());
        QCOMPARE(form->failureText(), QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer."));
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier la même demande")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(TicketEventCreateState::pendingNoteText));
        screens_.screenshot(QStringLiteral("same-request"));

        QVERIFY(screens_.click(QStringLiteral("Vérifier la même demande")));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(u"/ticket-events/") && screens_.location() != u"/ticket-events"; }, 15000),
                 qPrintable(screens_.location() + u'\n' + form->failureText()));
        const QString created = screens_.location();

        home = screens_.open<TicketingScreenState>(QStringLiteral("/ticket-events"));
        QVERIFY(home);
        home->load();
        QVERIFY2(QTest::qWaitFor([&] { return !home->guard()->loading() && home->items(2).size() == 4; }, 15000),
                 qPrintable(QString::number(home->items(2).size()) + u' ' + screens_.location() + u' '
                            + home->guard()->errorValue()));
        QCOMPARE(countTitled(home->items(2), QStringLiteral("Atelier photo du samedi")), 1);
        int index = -1;
        for (int i = 0; i < home->items(2).size(); ++i) {
            if (home->items(2).at(i).value(u"title").scalarText() == u"Atelier photo du samedi")
                index = i;
        }
        QCOMPARE(home->routeOf(2, index), created);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void transportHome()
    {
        TicketingScreenState *home = screens_.open<TicketingScreenState>(QStringLiteral("/transport"));
        QVERIFY2(home, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Kinshasa – Matadi")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Titre à l’unité")));
        QVERIFY(!home->canPublish());
        screens_.screenshot(QStringLiteral("transport"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTicketingScreens)
#include "tst_sandbox_ticketing_screens.moc"
