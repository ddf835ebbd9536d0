// The register and the reserved accounts against the sandbox: root@ pages
// and searches the register, approves in the sensitive approvals the fee
// policy root2@ proposed (the register then shows it scheduled), proposes
// another date with his PIN, which waits for another root; then, on the
// reserved accounts, finds the reorganisation blocked and submits the
// plan of the Bunia cash points to a second root with his PIN.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/accountregister/policy_proposal_dialog_state.h"
#include "operators/root/accountregister/root_financial_account_register_screen_state.h"
#include "operators/root/accountregister/root_reserved_accounts_screen_state.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "operators/root/workspace/root_data_screen_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace sandbox_demo;

namespace {

QString registerFailure(SandboxScreens &screens)
{
    return screens.location() + u'\n' + screens.screenText() + u'\n' + screens.warnings().join(u'\n');
}

// A field of the shown dialog, typed as a person types.
bool type(SandboxScreens &screens, const QString &name, const QString &text)
{
    QQuickItem *field = SandboxScreens::itemNamed(screens.window()->contentItem(), name);
    if (!field)
        return false;
    field->setProperty("text", text);
    return QMetaObject::invokeMethod(field, "textEdited");
}

} // namespace

class TestSandboxRootAccountsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-accounts")};

    RootFinancialAccountRegisterScreenState *openRegister()
    {
        auto *page = screens_.open<RootFinancialAccountRegisterScreenState>(QStringLiteral("/root/financial-account-register"));
        if (!page)
            return nullptr;
        // A root session that begins during the first read drops it: the
        // page is refreshed as a person presses the refresh button.
        if (!QTest::qWaitFor([&] { return !page->loading() && page->hasPolicy(); }, zorvane::testing::waitBudget(5000))) {
            page->refresh();
            if (!QTest::qWaitFor([&] { return !page->loading() && page->hasPolicy(); }, zorvane::testing::waitBudget(15000)))
                return nullptr;
        }
        return page;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void registerAndPolicy()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        RootFinancialAccountRegisterScreenState *page = openRegister();
        QVERIFY2(page, qPrintable(registerFailure(screens_)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Une proposition attend la double validation.")), qPrintable(registerFailure(screens_)));
        QVERIFY(!page->canPropose());
        QCOMPARE(page->accounts().size(), 30);
        QVERIFY(page->showMore());
        screens_.screenshot(QStringLiteral("register"));
        page->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && page->accounts().size() > 30, 15000);
        QCOMPARE(page->nextOffset(), qint64(page->accounts().size()));

        page->setSearchText(QStringLiteral("Amani"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && page->accounts().size() == 1, 15000);
        QVERIFY2(screens_.waitForText(QStringLiteral("243 000000000017")), qPrintable(screens_.screenText()));
        page->selectFilter(QStringLiteral("company"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        QVERIFY(screens_.showsText(QStringLiteral("Aucun compte ne correspond à cette recherche.")));
        page->clearSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && !page->accounts().isEmpty(), 15000);
        screens_.screenshot(QStringLiteral("company-accounts"));

        // root2@'s proposal, approved with root@'s PIN.
        auto *approvals = screens_.open<RootSensitiveApprovalsState>(QStringLiteral("/root/sensitive-approvals"));
        QVERIFY(approvals);
        // Right after the register, the first read may still run: the page
        // is refreshed as a person presses the refresh button.
        if (!screens_.waitForText(QStringLiteral("Activation des comptes recettes"), 5000)) {
            auto *data = screens_.shown<RootDataScreenState>();
            QVERIFY(data);
            data->reload();
            QVERIFY2(screens_.waitForText(QStringLiteral("Activation des comptes recettes")), qPrintable(screens_.screenText()));
        }
        // Every approval shown, as pressing "more" does.
        QQuickItem *list = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-compact-list"));
        QVERIFY(list);
        list->setProperty("visibleCount", 50);
        // Its rows are built as they come into view: scrolled through, as a
        // person does to reach the end of the list.
        QVERIFY2(QTest::qWaitFor([&] {
                     SandboxScreens::scrollThrough(screens_.window()->contentItem());
                     return screens_.showsText(QStringLiteral("Politique tarifaire des comptes entreprise"));
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        SensitiveApprovalTileState *policyTile = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QList<QQuickItem *> items;
            SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("sensitive-approval-tile"), items);
            for (QQuickItem *item : items)
                if (auto *tile = item->property("tile").value<SensitiveApprovalTileState *>())
                    if (tile->title() == u"Politique tarifaire des comptes entreprise")
                        policyTile = tile;
            return policyTile && policyTile->canApprove();
        }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("policy-approval"));
        policyTile->approve();
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Politique tarifaire des comptes entreprise")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));

        page = openRegister();
        QVERIFY2(page, qPrintable(registerFailure(screens_)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Activation programmée")), qPrintable(screens_.screenText()));
        // The seeded change applies on the first of the month after next
        // week, at midnight in Kinshasa.
        const QDate nextWeek = QDateTime::currentDateTimeUtc().addSecs(3600).date().addDays(7);
        const QDate scheduled = QDate(nextWeek.year(), nextWeek.month(), 1).addMonths(1);
        const auto day = [](QDate date) { return date.toString(QStringLiteral("dd/MM/yyyy")); };
        QVERIFY2(screens_.showsText(QStringLiteral("Échéance : %1 00:00 (Kinshasa). La règle actuelle s’applique jusque-là.")
                                        .arg(day(scheduled))),
                 qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(page->canPropose(), 15000);

        // Another date, proposed with the PIN: it waits for another root.
        QVERIFY(screens_.click(QStringLiteral("Proposer une autre date ou règle")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Proposer le tarif des transferts internes")), qPrintable(screens_.screenText()));
        // Two months after the scheduled day.
        const QDate later = scheduled.addMonths(2);
        QVERIFY(type(screens_, QStringLiteral("register-effective-date"), day(later) + QStringLiteral(" 09:30")));
        QVERIFY(type(screens_, QStringLiteral("register-policy-reason"), QStringLiteral("Lancement reporté de deux mois.")));
        QQuickItem *pinField = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("register-policy-pin"));
        QVERIFY(pinField);
        pinField->setProperty("text", pin);
        screens_.screenshot(QStringLiteral("proposal"));
        QVERIFY(screens_.click(QStringLiteral("Envoyer la proposition")));
        QCOMPARE(pinField->property("text").toString(), QString());
        QVERIFY2(screens_.waitForText(QStringLiteral("Proposition enregistrée. Elle attend la validation d’un autre Root.")),
                 qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Votre proposition attend un autre Root.")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Suspendre le tarif zéro le %1 09:30 (Kinshasa).").arg(day(later))));
        QVERIFY(!page->canPropose());
        screens_.screenshot(QStringLiteral("proposed"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void reservedAccountsPlan()
    {
        auto *page = screens_.open<RootReservedAccountsScreenState>(QStringLiteral("/root/reserved-accounts"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->hasPreview() && !page->loading(), 15000);
        QVERIFY2(screens_.waitForText(QStringLiteral("La proposition est bloquée. Les conditions suivantes doivent être résolues :")),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Réorganisation des 1 000 comptes réservés")));
        QVERIFY(!page->canSubmit());
        screens_.screenshot(QStringLiteral("layout-blocked"));

        page->selectStep(QStringLiteral("business-setup"));
        QTRY_VERIFY_WITH_TIMEOUT(page->hasPreview() && page->canSubmit(), 15000);
        QVERIFY(screens_.showsText(QStringLiteral("Cinq cabines Zorvane à Bunia")));
        QVERIFY(screens_.click(QStringLiteral("Soumettre à un autre Root")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Un autre Root vérifiera les comptes, les agents et les connexions révoquées. Sa validation créera les cinq cabines en attente de capital, avec des droits de consultation seulement.")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("confirm"));
        QVERIFY(screens_.click(QStringLiteral("Continuer")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Proposition enregistrée. En attente d’un autre Root ; aucune affectation appliquée.")),
                 qPrintable(screens_.screenText() + u'\n' + page->error()));
        QVERIFY(!page->canSubmit());
        screens_.screenshot(QStringLiteral("submitted"));
        // Read again, the step now waits for the second root.
        page->reload();
        QTRY_VERIFY_WITH_TIMEOUT(page->hasPreview() && !page->loading(), 15000);
        QVERIFY(page->blocked());
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootAccountsScreens)
#include "tst_sandbox_root_accounts_screens.moc"
