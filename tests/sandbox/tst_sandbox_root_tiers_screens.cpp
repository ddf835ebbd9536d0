// Account tiers against the sandbox: root@ approves with his PIN the tier
// change root2@ proposed for Amani, then proposes another one, which he
// cannot approve himself; root2@ approves it with his PIN and the account
// shows the new tier; root2@ then approves Bintou's own request for the
// prestige tier, whose first month is taken, and the paid migration is in
// the report.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "client/json/ordered_json.h"
#include "operators/root/tiers/root_account_tiers_screen_state.h"
#include "operators/root/tiers/root_tier_approval_dialog_state.h"
#include "operators/root/tiers/root_tier_proposal_dialog_state.h"
#include "operators/root/tiers/root_tier_report_states.h"
#include "foundation/shell/wallet_app.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <QTest>

using namespace sandbox_demo;

namespace {

const QString amaniAccount = QStringLiteral("7b2e0000-0001-4a00-9000-000000000001");

// A state of the page's dialogs and tabs: a child of the page that holds
// the shown tier screen.
// The pages of an earlier session, and the tabs of an earlier generation
// not yet deleted, may still be alive: the newest that answers to the
// present viewer is taken.
template <typename T>
T *findState(SandboxScreens &screens, const std::function<bool(T *)> &live)
{
    QObject *page = screens.shown<RootAccountTiersScreenState>();
    while (page && page->parent() && !qobject_cast<QQuickWindow *>(page->parent()))
        page = page->parent();
    if (!page)
        return nullptr;
    const QList<T *> found = page->findChildren<T *>();
    for (auto state = found.crbegin(); state != found.crend(); ++state)
        if (live(*state))
            return *state;
    return nullptr;
}

QString tierOf(const RootAccountTiersScreenState &state, const QString &accountId)
{
    for (const OrderedJson &row : state.accounts())
        if (row.value(u"account_id").toString() == accountId)
            return row.value(u"tier_code").toString();
    return QString();
}

QString approvalFor(const RootAccountTiersScreenState &state, const QString &accountId)
{
    for (const OrderedJson &approval : state.approvals())
        if (approval.value(u"entity_id").toString() == accountId)
            return approval.value(u"approval_id").scalarText();
    return QString();
}

} // namespace

class TestSandboxRootTiersScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-tiers")};

    RootAccountTiersScreenState *openTiers()
    {
        RootAccountTiersScreenState *page = screens_.open<RootAccountTiersScreenState>(QStringLiteral("/root/account-tiers"));
        if (!page)
            return nullptr;
        // A root session that begins during the first read drops it: the
        // page is refreshed as a person presses the refresh button.
        if (!QTest::qWaitFor([&] { return !page->accounts().isEmpty() && !page->loadingApprovals(); }, zorvane::testing::waitBudget(5000))) {
            page->refreshAll();
            if (!QTest::qWaitFor([&] { return !page->accounts().isEmpty() && !page->loadingApprovals(); }, zorvane::testing::waitBudget(15000)))
                return nullptr;
        }
        return page;
    }

    // Approves the dialog's request with the PIN typed on its keypad;
    // what went wrong otherwise.
    QString approveInDialog(bool coveredFirst = false)
    {
        RootTierApprovalDialogState *dialog = nullptr;
        if (!QTest::qWaitFor([&] {
                return (dialog = findState<RootTierApprovalDialogState>(screens_, [](RootTierApprovalDialogState *d) { return d->current(); })) && dialog->current() && dialog->canApprove();
            }, zorvane::testing::waitBudget(15000)))
            return dialog ? QStringLiteral("cannot approve: ") + dialog->reviewLines().join(u'|') + dialog->ownNotice()
                          : QStringLiteral("no dialog");
        screens_.screenshot(QStringLiteral("review"));
        dialog->approve();
        if (!dialog->pinStep())
            return QStringLiteral("no PIN step: ") + dialog->errorText();
        if (coveredFirst) {
            // Another page over the dialog's: the fourth digit sends nothing.
            const QString shown = screens_.location();
            screens_.router()->push(QStringLiteral("/root/sensitive-approvals"));
            if (!QTest::qWaitFor([&] { return screens_.location() != shown; }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no page pushed");
            for (const QChar digit : pin)
                dialog->digit(QString(digit));
            QTest::qWait(RootTierApprovalDialogState::autoSubmitMs + 300);
            if (dialog->busy() || !dialog->pinStep() || !dialog->current())
                return QStringLiteral("sent from under another page");
            screens_.router()->pop();
            if (!QTest::qWaitFor([&] { return screens_.location() == shown; }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("not back: ") + screens_.location();
            for (int i = 0; i < pin.size(); ++i)
                dialog->erase();
        }
        // Typed on the keyboard, as the keypad's digits; the fourth sends.
        QQuickItem *pad = nullptr;
        if (!QTest::qWaitFor([&] {
                pad = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("tier-approval-pin"));
                return pad && pad->parentItem() && pad->parentItem()->hasActiveFocus();
            }, zorvane::testing::waitBudget(5000)))
            return QStringLiteral("the PIN pad has not the keyboard");
        QTest::keyClick(screens_.window(), Qt::Key_9);
        if (dialog->digitCount() != 1)
            return QStringLiteral("a typed digit was not taken");
        QTest::keyClick(screens_.window(), Qt::Key_Backspace);
        if (dialog->digitCount() != 0)
            return QStringLiteral("Backspace did not erase");
        screens_.screenshot(QStringLiteral("pin"));
        for (const QChar digit : pin)
            QTest::keyClick(screens_.window(), Qt::Key(Qt::Key_0 + digit.digitValue()));
        return QString();
    }

    bool openTab(const QString &key)
    {
        QQuickItem *tab = SandboxScreens::itemNamed(screens_.window()->contentItem(), key);
        return tab && QMetaObject::invokeMethod(tab, "clicked") && tabShown(key);
    }

    // The page tells a decision or a proposal on its own line: no notice
    // of the same outcome hangs over its search and list.
    bool noNoticeOverThePage() const
    {
        QTest::qWait(300);
        return !SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("operation-feedback-stack"));
    }

    // Whether the page's tab `key` is the one selected.
    bool tabShown(const QString &key) const
    {
        QQuickItem *tab = SandboxScreens::itemNamed(screens_.window()->contentItem(), key);
        return tab && tab->property("isSelected").toBool();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void proposedByOneRootApprovedByTheOther()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        RootAccountTiersScreenState *page = openTiers();
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText() + u'\n' + screens_.warnings().join(u'\n')));
        QVERIFY2(screens_.waitForText(QStringLiteral("243000000000017")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Demande en attente")));
        screens_.screenshot(QStringLiteral("accounts"));

        // root2@'s seeded proposal for Amani: root@ approves it.
        const QString seeded = approvalFor(*page, amaniAccount);
        QVERIFY(!seeded.isEmpty());
        QCOMPARE(tierOf(*page, amaniAccount), QStringLiteral("silver"));
        page->review(seeded);
        {
            // The request names the tier the list shows.
            RootTierApprovalDialogState *dialog = nullptr;
            QVERIFY(QTest::qWaitFor([&] {
                return (dialog = findState<RootTierApprovalDialogState>(
                            screens_, [](RootTierApprovalDialogState *d) { return d->current(); }))
                    && !dialog->reviewLines().isEmpty();
            }, zorvane::testing::waitBudget(15000)));
            QVERIFY2(dialog->reviewLines().contains(QStringLiteral("Avant la demande · Silver")),
                     qPrintable(dialog->reviewLines().join(u'|')));
            const QString failure = approveInDialog();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QVERIFY2(screens_.waitForText(QStringLiteral("Le niveau a été appliqué après la seconde validation.")),
                 qPrintable(screens_.screenText()));
        QVERIFY2(noNoticeOverThePage(), qPrintable(screens_.screenText()));
        QTRY_COMPARE_WITH_TIMEOUT(tierOf(*page, amaniAccount), QStringLiteral("prestige"), 15000);

        // root@ proposes another tier from the account's row; it waits for
        // another root.
        QVERIFY(tabShown(QStringLiteral("tier-accounts-tab")));
        QQuickItem *accountRow = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("tier-account-") + amaniAccount);
        QVERIFY(accountRow);
        QVERIFY(QMetaObject::invokeMethod(accountRow, "clicked"));
        RootTierProposalDialogState *proposal = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (proposal = findState<RootTierProposalDialogState>(screens_, [](RootTierProposalDialogState *d) { return d->current(); })) && proposal->canPropose(); },
                                zorvane::testing::waitBudget(15000)));
        proposal->setTargetTier(QStringLiteral("elite"));
        proposal->setReason(QStringLiteral("Chiffre d’affaires annuel justifié."));
        screens_.screenshot(QStringLiteral("proposal"));
        proposal->submit();
        QVERIFY2(screens_.waitForText(
                     QStringLiteral("Proposition enregistrée. Le niveau actuel est conservé jusqu’à la validation d’un autre Root.")),
                 qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(!approvalFor(*page, amaniAccount).isEmpty() && !page->openingProposal(), 15000);
        QVERIFY2(noNoticeOverThePage(), qPrintable(screens_.screenText()));
        QCOMPARE(tierOf(*page, amaniAccount), QStringLiteral("prestige"));
        // He cannot approve his own proposal.
        page->review(approvalFor(*page, amaniAccount));
        RootTierApprovalDialogState *own = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (own = findState<RootTierApprovalDialogState>(screens_, [](RootTierApprovalDialogState *d) { return d->current(); })) && !own->ownNotice().isEmpty(); },
                                zorvane::testing::waitBudget(15000)));
        QVERIFY(!own->canApprove());
        QVERIFY(own->canReject());
        screens_.screenshot(QStringLiteral("own-request"));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
        QTRY_VERIFY_WITH_TIMEOUT(!page->reviewing(), 5000);

        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(root2), qPrintable(screens_.location()));
        page = openTiers();
        QVERIFY(page);
        const QString proposed = approvalFor(*page, amaniAccount);
        QVERIFY(!proposed.isEmpty());
        // From the tab of the requests waiting, by its own button: the page
        // stays on that tab while its dialog is open and once it is done.
        QVERIFY(openTab(QStringLiteral("tier-approvals-tab")));
        QQuickItem *reviewButton = nullptr;
        QTRY_VERIFY((reviewButton = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                              QStringLiteral("review-tier-") + proposed))
                    && reviewButton->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(reviewButton, "clicked"));
        QVERIFY(QTest::qWaitFor([&] {
            return findState<RootTierApprovalDialogState>(screens_, [](RootTierApprovalDialogState *d) { return d->current(); });
        }, zorvane::testing::waitBudget(15000)));
        QVERIFY(tabShown(QStringLiteral("tier-approvals-tab")));
        {
            const QString failure = approveInDialog(true);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QVERIFY2(screens_.waitForText(QStringLiteral("Le niveau a été appliqué après la seconde validation.")),
                 qPrintable(screens_.screenText()));
        QVERIFY(tabShown(QStringLiteral("tier-approvals-tab")));
        QVERIFY(openTab(QStringLiteral("tier-accounts-tab")));
        QTRY_COMPARE_WITH_TIMEOUT(tierOf(*page, amaniAccount), QStringLiteral("elite"), 15000);
        QVERIFY(screens_.waitForText(QStringLiteral("Niveau actuel · Elite")));
        screens_.screenshot(QStringLiteral("applied"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Bintou's own request for prestige: root2@ approves it with his PIN;
    // the paid migration is in the report.
    void holderRequestApproved()
    {
        // Bintou (diamond) asks the prestige tier from her own account.
        {
            SandboxClient holder(screens_.sandbox().baseUrl());
            holder.signIn(bintou);
            holder.bindMoneyContext();
            OrderedJson ask = OrderedJson::object();
            ask.set(QStringLiteral("to_tier_code"), OrderedJson(QStringLiteral("prestige")));
            ask.set(QStringLiteral("motivation"), OrderedJson(QStringLiteral("Voyages d’affaires réguliers, plafonds plus élevés.")));
            const HttpResponse asked = runTask(HttpClientTestAccess::post(holder.http, 
                QStringLiteral("/v1/wallet/accounts/%1/premium-requests").arg(holder.accountId), ask));
            QVERIFY2(asked.statusCode == 200, asked.rawBody.constData());
        }
        RootAccountTiersScreenState *page = screens_.shown<RootAccountTiersScreenState>();
        QVERIFY(page);
        QVERIFY(openTab(QStringLiteral("tier-premium-requests-tab")));
        RootPremiumTierRequestsState *requests = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (requests = findState<RootPremiumTierRequestsState>(screens_, [](RootPremiumTierRequestsState *t) { return t->isCurrent(); })) && !requests->loading();
        }, zorvane::testing::waitBudget(15000)));
        // Read again: the tab may have been read before Bintou asked.
        requests->reload();
        QVERIFY(QTest::qWaitFor([&] { return requests && !requests->loading() && !requests->rows().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Bintou Kalala")));
        requests->review(requests->rows().first().toMap().value(QStringLiteral("approvalId")).toString());
        {
            const QString failure = approveInDialog();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande validée. Le nouveau niveau a été appliqué.")),
                 qPrintable(screens_.screenText()));
        QVERIFY2(noNoticeOverThePage(), qPrintable(screens_.screenText()));
        // The dialog, its PIN and its outcome leave the page on the tab it
        // was opened from.
        QVERIFY(tabShown(QStringLiteral("tier-premium-requests-tab")));
        // The report as its refresh button reads it again.
        QVERIFY(openTab(QStringLiteral("tier-migrations-tab")));
        RootPaidTierMigrationsState *report = findState<RootPaidTierMigrationsState>(screens_, [](RootPaidTierMigrationsState *t) { return t->isCurrent(); });
        QVERIFY(report);
        QTRY_VERIFY_WITH_TIMEOUT(!report->loading(), 15000);
        report->reload();
        QTRY_COMPARE_WITH_TIMEOUT(report->rows().size(), 1, 15000);
        const QVariantMap paid = report->rows().first().toMap();
        QCOMPARE(paid.value(QStringLiteral("title")).toString(), QStringLiteral("Diamant → Prestige"));
        QVERIFY2(paid.value(QStringLiteral("lines")).toStringList().contains(QStringLiteral("Frais payés · 50,00 USD")),
                 qPrintable(paid.value(QStringLiteral("lines")).toStringList().join(u'|')));
        screens_.screenshot(QStringLiteral("migrations"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootTiersScreens)
#include "tst_sandbox_root_tiers_screens.moc"
