// Writes the sandbox holds for a second root, sent by root@ from their
// pages: each row's page shows the held text, and never its success text.
// The other writes the sandbox holds are walked with their own pages'
// roads: the agency capital rule and a bank's closing
// (tst_sandbox_root_network_screens), a fee rule (root finance), a user's
// details (root users), a teller proposed (banks), the tiers, the reserved
// accounts, the legal space, the revenue accounts, the reversal and the
// personnel's proposals (their areas' walks); a user's e-mail is told held
// by its page's state (tst_root_user_detail).

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/finance/root_bank_branches_state.h"
#include "operators/root/finance/root_partner_bank_decision_state.h"
#include "operators/root/finance/root_partner_bank_editor_state.h"
#include "operators/root/finance/root_partner_banks_screen_state.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "professional/bankpartners/bank_admin_screen_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace sandbox_demo;

// A namespace of its own: the screens walks are built together.
namespace held_writes {

const QString rawbankId = QStringLiteral("b4a10000-0001-4a00-8000-0000000000b1");

// What a row does on its page, up to the write's answer; false when the
// page could not be brought there.
using Send = std::function<bool(SandboxScreens &)>;

template <typename T>
T *childState(QObject *page)
{
    auto *item = page ? qobject_cast<QQuickItem *>(page->parent()) : nullptr;
    const QList<T *> found = item ? item->findChildren<T *>() : QList<T *>();
    return found.isEmpty() ? nullptr : found.last();
}

int bankNamed(const RootPartnerBanksScreenState &page, const QString &name)
{
    for (int i = 0; i < page.banks().size(); ++i)
        if (page.banks().at(i).value(u"bank_name").toString() == name)
            return i;
    return -1;
}

// The partner banks' register, read, with `action` pressed on the bank
// `name` (its dialog opened); none when the page could not get there.
RootPartnerBanksScreenState *bankAction(SandboxScreens &screens, const QString &name, const char *action)
{
    auto *page = screens.open<RootPartnerBanksScreenState>(QStringLiteral("/root/partner-banks"));
    if (!page)
        return nullptr;
    // A root session that settles during the first read drops it.
    if (!QTest::qWaitFor([&] { return !page->loading() && bankNamed(*page, name) >= 0; }, zorvane::testing::waitBudget(5000)))
        page->load(false);
    if (!QTest::qWaitFor([&] { return !page->loading() && bankNamed(*page, name) >= 0; }, zorvane::testing::waitBudget(15000)))
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(page->parent());
    const bool pressed = item
        && QMetaObject::invokeMethod(item, "act", Q_ARG(QVariant, QString::fromLatin1(action)),
                                     Q_ARG(QVariant, bankNamed(*page, name)));
    return pressed ? page : nullptr;
}

bool editsABank(SandboxScreens &screens)
{
    RootPartnerBanksScreenState *page = bankAction(screens, QStringLiteral("Rawbank"), "edit");
    if (!page)
        return false;
    RootPartnerBankEditorState *editor = nullptr;
    if (!QTest::qWaitFor([&] { return (editor = childState<RootPartnerBankEditorState>(page)) && editor->isEdit(); },
                         zorvane::testing::waitBudget(15000)))
        return false;
    editor->setText(QStringLiteral("legal_name"), QStringLiteral("Rawbank SA (fiche revue)"));
    editor->save();
    return true;
}

bool certifiesABank(SandboxScreens &screens)
{
    RootPartnerBanksScreenState *page = bankAction(screens, QStringLiteral("Equity BCDC"), "certify");
    RootPartnerBankDecisionState *decision = childState<RootPartnerBankDecisionState>(page);
    if (!decision)
        return false;
    decision->submit();
    return true;
}

bool renamesABranch(SandboxScreens &screens)
{
    RootPartnerBanksScreenState *page = bankAction(screens, QStringLiteral("Rawbank"), "branches");
    RootBankBranchesState *branches = childState<RootBankBranchesState>(page);
    if (!branches
        || !QTest::qWaitFor([&] { return !branches->loading() && !branches->rows().isEmpty(); },
                            zorvane::testing::waitBudget(15000)))
        return false;
    // Its first branch edited as its row's button does.
    auto *item = qobject_cast<QQuickItem *>(page->parent());
    QObject *dialog = item->findChild<QObject *>(QStringLiteral("bank-branches-dialog"));
    RootBankBranchEditorState *editor = childState<RootBankBranchEditorState>(page);
    if (!dialog || !editor || !QMetaObject::invokeMethod(dialog, "edit", Q_ARG(QVariant, 0)))
        return false;
    editor->setText(QStringLiteral("branch_name"), QStringLiteral("Gombe Centre"));
    editor->save();
    return true;
}

bool withdrawsATeller(SandboxScreens &screens)
{
    auto *admin = screens.open<BankAdminScreenState>(QStringLiteral("/bank/admin?bank_id=") + rawbankId);
    if (!admin)
        return false;
    int row = -1;
    const auto banned = [&] {
        const QVariantList rows = admin->staffRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).toMap().value(QStringLiteral("canBan")).toBool())
                return (row = i) >= 0;
        return false;
    };
    if (!QTest::qWaitFor([&] { return !admin->syncing() && banned(); }, zorvane::testing::waitBudget(15000)))
        return false;
    QSignalSpy asked(admin, &BankAdminScreenState::removeRequested);
    admin->requestRemove(row);
    if (asked.size() != 1)
        return false;
    admin->confirmRemove(asked.at(0).at(0).toString());
    return true;
}

// The dialogs a row left open, closed as a person closes them: Escape,
// once for each.
int openPopups(SandboxScreens &screens)
{
    int open = 0;
    for (QQuickItem *item : screens.window()->contentItem()->findChildren<QQuickItem *>())
        if (qstrcmp(item->metaObject()->className(), "QQuickPopupItem") == 0 && item->isVisible())
            ++open;
    return open;
}

void closeDialogs(SandboxScreens &screens)
{
    for (int open = openPopups(screens); open > 0; open = openPopups(screens)) {
        QTest::keyClick(screens.window(), Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return openPopups(screens) < open; }, zorvane::testing::waitBudget(5000)))
            return;
    }
}

} // namespace held_writes

Q_DECLARE_METATYPE(held_writes::Send)

class TestSandboxHeldWritesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("held-writes")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
    }
    void cleanupTestCase() { screens_.stop(); }
    // Each row starts with no dialog of the one before.
    void cleanup() { held_writes::closeDialogs(screens_); }

    void heldNeverToldDone_data()
    {
        using namespace held_writes;
        QTest::addColumn<Send>("send");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("done"); // the page's words of the write applied
        QTest::newRow("a partner bank's record")
            << Send(editsABank) << QStringLiteral("Modification proposée. Un autre root doit la valider.")
            << QStringLiteral("Informations bancaires enregistrées.");
        QTest::newRow("a partner bank's certification")
            << Send(certifiesABank) << QStringLiteral("Certification proposée. Un autre root doit la valider.")
            << QStringLiteral("Modification appliquée.");
        QTest::newRow("a bank branch renamed")
            << Send(renamesABranch) << QStringLiteral("Demande en attente de la validation de l’autre root.")
            << QString(); // applied, the dialog closes with no words of its own
        QTest::newRow("a teller withdrawn from a bank")
            << Send(withdrawsATeller) << BankAdminScreenState::secondApprovalText
            << QStringLiteral("Affectation désactivée.");
    }
    void heldNeverToldDone()
    {
        QFETCH(held_writes::Send, send);
        QFETCH(QString, held);
        QFETCH(QString, done);
        QVERIFY2(send(screens_), qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(screens_.waitForText(held), qPrintable(screens_.screenText()));
        screens_.screenshot(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(done.isEmpty() || !screens_.showsText(done), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxHeldWritesScreens)
#include "tst_sandbox_held_writes_screens.moc"
