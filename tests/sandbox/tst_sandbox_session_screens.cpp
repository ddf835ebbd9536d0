// The sessions a person can see and close, and a change of user, through
// the real pages against the real sandbox program: "Sessions connectées"
// lists this device's session and another device's as the sandbox answers
// them, marks the one in use, closes the other (whose token then opens
// nothing); after a sign-out and another user's sign-in (with a second
// factor too), the bar, the greeting and the balance are the new user's,
// nothing of the one before.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "personal/security/sessions_screen_state.h"
#include "sandbox/sandbox_client.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// The count of the cards of `cards` whose `key` is `value`.
int cardsWith(const QVariantList &cards, const char *key, const QVariant &value)
{
    int count = 0;
    for (const QVariant &card : cards)
        count += card.toMap().value(QLatin1String(key)) == value ? 1 : 0;
    return count;
}

} // namespace

class TestSandboxSessionScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("sessions")};

    QObject *avatarMenu() const
    {
        QQuickItem *menu = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("profile-avatar-menu"));
        return menu ? menu->property("menuState").value<QObject *>() : nullptr;
    }
    QString initials() const
    {
        QObject *state = avatarMenu();
        return state ? state->property("initials").toString() : QString();
    }
    QString shownName() const
    {
        QObject *state = avatarMenu();
        return state ? state->property("displayName").toString() : QString();
    }
    bool switchTo(const Demo &who, const QString &home)
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        if (!auth)
            return false;
        runTask(auth->logout());
        return screens_.signIn(who, home);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    // The page reads the sandbox's own answer: this device's session and a
    // second one, both active, the current one marked; the other closes,
    // moves to the history and its token is refused from then on.
    void theSessionsPageShowsAndClosesTheSessionsInUse()
    {
        SandboxClient otherDevice(screens_.sandbox().baseUrl());
        otherDevice.signIn(amani);
        otherDevice.bindMoneyContext();
        QVERIFY(!otherDevice.accountId.isEmpty());

        SessionsScreenState *page = screens_.open<SessionsScreenState>(QStringLiteral("/sessions"));
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return !page->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(page->errorText().isEmpty(), qPrintable(page->errorText()));
        QCOMPARE(page->activeCount(), 2);
        QVERIFY2(screens_.waitForText(QStringLiteral("Actives (2)")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Aucune session active à afficher")), qPrintable(screens_.screenText()));
        const QVariantList active = page->cards();
        QCOMPARE(active.size(), 2);
        QCOMPARE(cardsWith(active, "current", true), 1);
        QCOMPARE(cardsWith(active, "status", QStringLiteral("Cet appareil · session actuelle")), 1);
        QCOMPARE(cardsWith(active, "status", QStringLiteral("Session active")), 1);
        QCOMPARE(cardsWith(active, "canClose", true), 2);
        for (const QVariant &card : active) {
            const QVariantMap map = card.toMap();
            QCOMPARE(map.value("deviceName").toString(), QStringLiteral("Application Zorvane"));
            QVERIFY2(map.value("lastActivity").toString() != u"Non renseignée", qPrintable(map.value("lastActivity").toString()));
            QVERIFY2(map.value("expiresAt").toString() != u"Non renseignée", qPrintable(map.value("expiresAt").toString()));
            QCOMPARE(map.value("ipAddress").toString(), QStringLiteral("127.0.0.1"));
        }
        QTest::qWait(400);
        screens_.screenshot(QStringLiteral("active"));

        // The other device's session, closed from here.
        QVERIFY2(screens_.click(QStringLiteral("Fermer cette session")), qPrintable(screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer la session")); }, zorvane::testing::waitBudget(10000)),
                 qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Session fermée.")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return !page->loading() && page->activeCount() == 1; }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(cardsWith(page->cards(), "current", true), 1);
        bool refused = false;
        try {
            const HttpResponse answer = runTask(otherDevice.http.get(QStringLiteral("/v1/money/context")));
            refused = answer.statusCode == 401;
        } catch (...) {
            refused = true;
        }
        QVERIFY2(refused, "the closed session still opens the account");

        page->setHistoryTab(true);
        QCOMPARE(cardsWith(page->cards(), "status", QStringLiteral("Session fermée")), 1);
        QCOMPARE(cardsWith(page->cards(), "canClose", true), 0);
        QTest::qWait(300);
        screens_.screenshot(QStringLiteral("history"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // What the bar, the greeting and the balance say after a change of
    // user: the new user's, at once, nothing of the previous session.
    void aNewUserSeesNothingOfThePreviousOne_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("previousName");
        QTest::newRow("amani to bintou") << bintou.email << "/dashboard" << "Bintou Kalala" << "BK" << "Amani";
        QTest::newRow("bintou to the merchant, with a second factor")
            << boutique.email << "/dashboard" << "Boutique Kivu" << "BK" << "Bintou";
        QTest::newRow("the merchant to amani") << amani.email << "/dashboard" << "Amani Mukendi" << "AM" << "Boutique";
    }
    void aNewUserSeesNothingOfThePreviousOne()
    {
        QFETCH(QString, email);
        QFETCH(QString, home);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QFETCH(QString, previousName);
        const Demo who = email == bintou.email ? bintou : email == boutique.email ? boutique : amani;
        QVERIFY(switchTo(who, home));
        QVERIFY2(QTest::qWaitFor([&] { return shownName() == name; }, zorvane::testing::waitBudget(15000)), qPrintable(shownName()));
        QCOMPARE(this->initials(), initials);
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.screenText().isEmpty(); }, zorvane::testing::waitBudget(5000)), "nothing on screen");
        // Some seconds on: still the new user's, and the previous user's
        // first name nowhere on the page.
        QTest::qWait(2000);
        QCOMPARE(shownName(), name);
        QVERIFY2(!screens_.screenText().contains(previousName), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("switched-") + initials.toLower());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxSessionScreens)
#include "tst_sandbox_session_screens.moc"
