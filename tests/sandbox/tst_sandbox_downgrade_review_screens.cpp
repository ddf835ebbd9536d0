// The managers' downgrade review through the real screen against the real
// sandbox program: root opens the queue, finds the administrator's request
// (gold to silver), reads its dossier and approves it with his PIN on the
// keypad; the notice carries the reference and the queue is empty again.

#include "sandbox/sandbox_screens.h"

#include "foundation/signin/login_screen_state.h"
#include "personal/accountlevel/account_downgrade_review_screen_state.h"

#include <QPointer>
#include <QTest>

using namespace sandbox_demo;

namespace {


} // namespace

class TestSandboxDowngradeReviewScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("downgrade-review")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
        LoginScreenState *login = screens_.waitForShown<LoginScreenState>();
        QVERIFY(login);
        login->setEmail(root.email);
        login->signIn(password);
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/login" && !screens_.location().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void rootApprovesTheAdministratorsRequest()
    {
        // The page may be made again while it settles (a session refresh):
        // the state is followed, never kept past its page.
        QPointer<AccountDowngradeReviewScreenState> queue =
            screens_.open<AccountDowngradeReviewScreenState>(QStringLiteral("/admin/users/downgrade-requests"));
        QVERIFY2(queue, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] {
            if (!queue)
                queue = screens_.shown<AccountDowngradeReviewScreenState>();
            return queue && !queue->loading() && queue->rows().size() == 1;
        }, zorvane::testing::waitBudget(15000)),
                 qPrintable((queue ? queue->error() : QString()) + u'\n' + screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("ZORVANE / ROOT")));
        QVERIFY(screens_.showsText(QStringLiteral("Gold → Silver")));
        // The row names whose account it is.
        QVERIFY2(screens_.showsText(QStringLiteral("Titulaire · Admin Zorvane")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("queue"));
        const QVariantMap row = queue->rows().first().toMap();
        queue->review(row.value(QStringLiteral("requestId")).toString(), row.value(QStringLiteral("offset")).toLongLong());
        QVERIFY(QTest::qWaitFor([&] { return queue->dialogOpen(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Titulaire · Admin Zorvane")));
        QVERIFY(queue->canDecide());
        QTest::qWait(400); // the dialog's opening
        screens_.screenshot(QStringLiteral("dossier"));
        QVERIFY(screens_.click(QStringLiteral("Approuver")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Votre PIN de transaction")), qPrintable(queue->dialogError()));
        QVERIFY2(queue->pinDescription().contains(QStringLiteral(" (Admin Zorvane) avec ")), qPrintable(queue->pinDescription()));
        for (const QChar digit : pin)
            queue->digit(QString(digit));
        QVERIFY2(QTest::qWaitFor([&] { return !queue->dialogOpen() && !queue->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(queue->dialogError()));
        QVERIFY2(queue->notice().startsWith(QStringLiteral("Rétrogradation appliquée. Référence UNI-")), qPrintable(queue->notice()));
        QVERIFY(queue->rows().isEmpty());
        QVERIFY(screens_.waitForText(QStringLiteral("Aucune demande de rétrogradation en attente.")));
        screens_.screenshot(QStringLiteral("approved"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxDowngradeReviewScreens)
#include "tst_sandbox_downgrade_review_screens.moc"
