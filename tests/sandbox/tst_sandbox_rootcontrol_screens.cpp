// Double validation against the sandbox: root@ approves a change root2@
// proposed with his PIN and sees it leave the pending tab, rejects another
// with a note, cannot approve the mobile-money proposal; root2@ cannot
// approve his own proposal.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "auth/auth_provider.h"
#include "root/root_data_screen_state.h"
#include "rootcontrol/root_sensitive_approvals.h"
#include "shell/wallet_app.h"

#include <QQuickItem>
#include <QtTest>

using namespace sandbox_demo;

namespace {

// The tile states of the shown page, by title.
QHash<QString, SensitiveApprovalTileState *> tiles(SandboxScreens &screens)
{
    QList<QQuickItem *> items;
    SandboxScreens::collectNamed(screens.window()->contentItem(), QStringLiteral("sensitive-approval-tile"), items);
    QHash<QString, SensitiveApprovalTileState *> byTitle;
    for (QQuickItem *item : items)
        if (auto *tile = item->property("tile").value<SensitiveApprovalTileState *>())
            byTitle.insert(tile->title(), tile);
    return byTitle;
}

} // namespace

class TestSandboxRootControlScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("rootcontrol")};

    RootSensitiveApprovalsState *openApprovals()
    {
        RootSensitiveApprovalsState *page = screens_.open<RootSensitiveApprovalsState>(QStringLiteral("/root/sensitive-approvals"));
        if (!page)
            return nullptr;
        // Right after signing in, the root session may begin while the
        // first read runs: that read is dropped and the page is refreshed,
        // as a person presses the refresh button.
        if (!screens_.waitForText(QStringLiteral("Activation des comptes recettes"), 3000)) {
            auto *data = screens_.shown<RootDataScreenState>();
            if (!data)
                return nullptr;
            data->reload();
            if (!screens_.waitForText(QStringLiteral("Activation des comptes recettes")))
                return nullptr;
        }
        // Every approval shown, as pressing "more" does.
        QQuickItem *list = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-compact-list"));
        if (!list)
            return nullptr;
        list->setProperty("visibleCount", 50);
        return screens_.waitForText(QStringLiteral("Coordonnées d’Amani Mukendi")) ? page : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void rootApprovesAndRejects()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        QVERIFY2(openApprovals(), qPrintable(screens_.location() + QStringLiteral("\n") + screens_.screenText() + QStringLiteral("\n") + screens_.warnings().join(u'\n')));
        auto shown = tiles(screens_);
        SensitiveApprovalTileState *details = shown.value(QStringLiteral("Coordonnées de Bintou Kalala"));
        SensitiveApprovalTileState *mobile = shown.value(QStringLiteral("Canal Mobile Money M-Pesa"));
        SensitiveApprovalTileState *own = shown.value(QStringLiteral("Coordonnées d’Amani Mukendi"));
        SensitiveApprovalTileState *tier = shown.value(QStringLiteral("Niveau du compte d’Amani Mukendi"));
        QVERIFY(details && mobile && own && tier);
        QVERIFY(details->canApprove());
        QVERIFY(!mobile->canApprove());
        QVERIFY(!own->canApprove());
        QVERIFY(own->notes().contains(QStringLiteral("Un autre Root identifié doit valider cette demande.")));
        screens_.screenshot(QStringLiteral("pending"));

        details->approve();
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Coordonnées de Bintou Kalala")); }, 15000),
                 qPrintable(screens_.screenText()));

        shown = tiles(screens_);
        tier = shown.value(QStringLiteral("Niveau du compte d’Amani Mukendi"));
        QVERIFY(tier);
        tier->beginReject();
        QVERIFY(tier->busy());
        tier->reject(QStringLiteral("Justificatifs manquants"));
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Niveau du compte d’Amani Mukendi")); }, 15000),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("decided"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void secondRootCannotApproveHisOwn()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(root2), qPrintable(screens_.location()));
        QVERIFY2(openApprovals(), qPrintable(screens_.location() + QStringLiteral("\n") + screens_.screenText() + QStringLiteral("\n") + screens_.warnings().join(u'\n')));
        const auto shown = tiles(screens_);
        SensitiveApprovalTileState *residence = shown.value(QStringLiteral("Domicile pour les scrutins d’Amani Mukendi"));
        SensitiveApprovalTileState *proposedByRoot = shown.value(QStringLiteral("Coordonnées d’Amani Mukendi"));
        QVERIFY(residence && proposedByRoot);
        QVERIFY(!residence->canApprove());
        QVERIFY(proposedByRoot->canApprove());
        screens_.screenshot(QStringLiteral("second-root"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootControlScreens)
#include "tst_sandbox_rootcontrol_screens.moc"
