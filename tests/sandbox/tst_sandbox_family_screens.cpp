// Family households through the real pages against the real sandbox
// program: Amani opens her household (Bintou is its member, the month has
// its budgets and two requests of Bintou wait), reviews the quote of that
// request, confirms it with her PIN as a financial intent and sees its
// receipt; the request reads as paid; she sets a limit of the month and
// invites Agence Gombe by its account number. Bintou then signs in and finds the
// payment in her family receipts and in the household, and asks for
// funds in her turn, then withdraws that request.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "personal/family/family_budget_state.h"
#include "personal/family/family_detail_screen_state.h"
#include "personal/family/family_invite_state.h"
#include "personal/family/family_flow.h"
#include "personal/family/family_request_state.h"
#include "personal/family/family_screen_state.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/receipt_view.h"
#include "foundation/shell/wallet_app.h"
#include "support/task_runner.h"

#include <QTest>

class TestSandboxFamilyScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("family")};
    QString familyId_;

    // Confirms the open decision's review with the PIN, closes its receipt
    // and waits for the page to have loaded again.
    bool confirmWithPin(FamilyDetailScreenState *page)
    {
        if (!QTest::qWaitFor([&] { return page->review()->isOpen(); }, zorvane::testing::waitBudget(15000)))
            return false;
        page->review()->confirm();
        if (!screens_.typePin(sandbox_demo::pin) || !QTest::qWaitFor([&] { return page->receipt()->isOpen(); }, zorvane::testing::waitBudget(20000)))
            return false;
        page->receipt()->close();
        return QTest::qWaitFor([&] { return !page->guard()->busy() && !page->guard()->loading(); }, zorvane::testing::waitBudget(15000))
            && !page->guard()->hasFeedback();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(sandbox_demo::amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void amaniPaysBintou()
    {
        FamilyScreenState *list = screens_.open<FamilyScreenState>(QStringLiteral("/family"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return !list->guard()->loading() && list->items(0).size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vous êtes responsable")));
        familyId_ = list->items(0).first().value(u"family_id").toString();
        screens_.screenshot(QStringLiteral("households"));

        FamilyDetailScreenState *page = screens_.open<FamilyDetailScreenState>(QStringLiteral("/family/") + familyId_);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasDetail() && !page->guard()->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Courses du mois au marché de la Liberté")));
        QVERIFY(screens_.showsText(QStringLiteral("Bintou Kalala")));
        QCOMPARE(page->requestRecords().size(), 2);
        screens_.screenshot(QStringLiteral("household"));

        page->pay(0);
        QObject *review = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
                     const QList<QObject *> found =
                         screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review"));
                     for (QObject *dialog : found)
                         if (dialog->property("opened").toBool())
                             review = dialog;
                     return review != nullptr;
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->outcome()->text() + page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier le versement au membre")));
        screens_.screenshot(QStringLiteral("review"));
        QVERIFY(screens_.click(review->property("confirmText").toString()));
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->outcome()->hasReceipt() && !page->outcome()->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->outcome()->text() + page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu")));
        {
            // The household by its name, who paid and who received, the
            // date in Kinshasa time, no operation id in full.
            const ReceiptView shown = *page->outcome()->receiptView();
            QCOMPARE(shown.title, QStringLiteral("Versement Famille · Foyer Mukendi"));
            static const QRegularExpression uuid(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-"));
            QVERIFY2(!uuid.match(shown.detailText).hasMatch(), qPrintable(shown.detailText));
            const ConfirmedReceipt record = shown.record.value<ConfirmedReceipt>();
            QCOMPARE(record.payer(), std::optional<QString>(QStringLiteral("Amani Mukendi")));
            QCOMPARE(record.payee(), std::optional<QString>(QStringLiteral("Bintou Kalala")));
            QVERIFY(record.date().has_value());
        }
        screens_.screenshot(QStringLiteral("receipt"));
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->guard()->busy() && !page->guard()->loading() && page->receiptRecords().size() == 1;
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(!page->guard()->hasFeedback());
        QCOMPARE(page->requestRecords().first().value(u"status").toString(), QStringLiteral("paid"));
        QVERIFY(screens_.waitForText(QStringLiteral("Versement confirmé")));
        screens_.screenshot(QStringLiteral("paid"));

        // She sets a transport limit for the month, then invites Agence
        // Gombe by its account number.
        page->editBudgets();
        FamilyBudgetState *limits = page->budgetForm();
        QVERIFY(QTest::qWaitFor([&] { return limits->isOpen(); }, zorvane::testing::waitBudget(15000)));
        limits->setFieldText(false, 1, QStringLiteral("40"));
        screens_.screenshot(QStringLiteral("budgets"));
        limits->submit();
        QVERIFY(confirmWithPin(page));
        QVERIFY(screens_.waitForText(QStringLiteral("Transport")));

        page->invite();
        FamilyInviteState *invitation = page->invitation();
        QVERIFY(QTest::qWaitFor([&] { return invitation->isOpen(); }, zorvane::testing::waitBudget(15000)));
        invitation->setReference(QStringLiteral("243000000000041"));
        invitation->lookup();
        QVERIFY2(QTest::qWaitFor([&] { return invitation->identified(); }, zorvane::testing::waitBudget(15000)), qPrintable(invitation->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Titulaire (nom du profil) : Agence Gombe")));
        screens_.screenshot(QStringLiteral("invite"));
        invitation->submit();
        QVERIFY(confirmWithPin(page));
        QCOMPARE(page->members().size(), 3);
    }

    void bintouFindsTheReceipt()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(sandbox_demo::bintou), qPrintable(screens_.location()));
        FamilyScreenState *list = screens_.open<FamilyScreenState>(QStringLiteral("/family"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return !list->guard()->loading() && list->items(2).size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vous êtes membre")));

        FamilyDetailScreenState *page = screens_.open<FamilyDetailScreenState>(QStringLiteral("/family/") + familyId_);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasDetail() && !page->guard()->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(!page->isOwner());
        QVERIFY(screens_.waitForText(QStringLiteral("Mes demandes de fonds")));
        QVERIFY(screens_.showsText(QStringLiteral("Quitter le foyer")));
        QCOMPARE(page->receiptRecords().size(), 1);
        screens_.screenshot(QStringLiteral("member"));

        page->requestFunds();
        FamilyRequestState *form = page->fundsRequest();
        QVERIFY(QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)));
        form->setAmountText(QStringLiteral("25"));
        form->chooseCategory(4);
        form->setReason(QStringLiteral("Fournitures scolaires"));
        screens_.screenshot(QStringLiteral("funds-request"));
        form->submit();
        QVERIFY2(QTest::qWaitFor([&] { return page->review()->isOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(form->amountError()));
        page->review()->confirm();
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->receipt()->isOpen(); }, zorvane::testing::waitBudget(20000)), qPrintable(page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Demande envoyée, aucun versement")));
        page->receipt()->close();
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->guard()->busy() && !page->guard()->loading() && page->requestRecords().size() == 3;
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Fournitures scolaires")));
        screens_.screenshot(QStringLiteral("funds-requested"));

        // The newest request comes first; she withdraws it (a decision that
        // moves no money, read as done, not as refused).
        QCOMPARE(page->requestRecords().first().value(u"status").toString(), QStringLiteral("pending"));
        page->decideRequest(0, QStringLiteral("cancel_request"));
        QVERIFY(QTest::qWaitFor([&] { return page->review()->isOpen(); }, zorvane::testing::waitBudget(15000)));
        page->review()->confirm();
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->receipt()->isOpen(); }, zorvane::testing::waitBudget(20000)), qPrintable(page->guard()->errorValue()));
        page->receipt()->close();
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->guard()->busy() && !page->guard()->loading()
                         && page->requestRecords().first().value(u"status").toString() == u"cancelled";
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(!page->guard()->hasFeedback());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxFamilyScreens)
#include "tst_sandbox_family_screens.moc"
