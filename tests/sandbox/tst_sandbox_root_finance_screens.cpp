// Root finance against the sandbox: root@ proposes a change of a fee rule,
// which waits for another root and leaves the rule as it was; changes a
// limit, applied at once; pays the provisional bank's onboarding fee from
// his wallet with his PIN (debited once), after which its card says paid
// and offers no payment; adds a branch to it; and records
// a reconciliation that does not match.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/finance/root_bank_branches_state.h"
#include "operators/root/finance/root_bank_reconciliation_screen_state.h"
#include "operators/root/finance/root_finance_editor_state.h"
#include "operators/root/finance/root_finance_rules.h"
#include "operators/root/finance/root_finance_screen_state.h"
#include "operators/root/finance/root_partner_bank_payment_state.h"
#include "operators/root/finance/root_partner_banks_screen_state.h"

#include <QQuickItem>
#include <QTest>

using namespace sandbox_demo;

namespace {

// Ids the sandbox's banks are expected to carry: the first is the bank whose fee is paid and which
// gains a branch, the second the one a reconciliation is recorded for.
const QString horizonBankId = QStringLiteral("b4a70000-0003-4a00-8000-0000000000b3");
const QString rawbankId = QStringLiteral("b4a10000-0001-4a00-8000-0000000000b1");

// The screen's state object is a direct QObject child of its page item, so the page is reached
// through parent(). Null for a null state or a parent that is not a QQuickItem.
QQuickItem *financePageOf(QObject *state)
{
    return state ? qobject_cast<QQuickItem *>(state->parent()) : nullptr;
}

// Searches the whole object tree under the page, not just direct children, and takes the last
// match if there are several. The pointer still belongs to the page. Null when the page or the
// child is missing, so callers check it before use.
template <typename T>
T *financeChildState(QObject *state)
{
    QQuickItem *page = financePageOf(state);
    const QList<T *> found = page ? page->findChildren<T *>() : QList<T *>();
    return found.isEmpty() ? nullptr : found.last();
}

// An exact balance text in ten-thousandths.
qint64 financeUnitsOf(const QString &text)
{
    // Moves the point four places and keeps no decimals, so a balance of 250 becomes 2500000. Text
    // that cannot be read gives -1; two unreadable balances then differ by 0, which cannot pass
    // for a debit.
    const std::optional<QString> rounded = RootFinanceRules::roundedDecimal(text, 4, 0);
    return rounded ? rounded->toLongLong() : -1;
}

// The position in banks() is also what the tests pass to cards(), facts() and the page's act(). It
// is -1 when the id is absent, so check it before indexing.
int financeBankIndex(const RootPartnerBanksScreenState &page, const QString &id)
{
    for (int i = 0; i < page.banks().size(); ++i)
        if (page.banks().at(i).value(u"bank_id").toString() == id)
            return i;
    return -1;
}

} // namespace

// One sandbox and one signed-in root session serve all the slots, which Qt Test runs in the order
// declared. What a slot writes stays in the sandbox for the next ones, so counts and balances are
// measured before each change rather than assumed. Each test slot ends by requiring that no
// warnings were gathered.
class TestSandboxRootFinanceScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-finance")};

private Q_SLOTS:
    // A failure here makes Qt Test skip the test slots, so none of them runs without a session.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
    }
    void cleanupTestCase() { screens_.stop(); }

    void feeRuleHeldLimitApplied()
    {
        RootFinanceScreenState *page = screens_.open<RootFinanceScreenState>(QStringLiteral("/root/finance"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // Waits for rules as well as for the end of loading, since an idle page may simply have
        // nothing yet. If the first load brings none in time, one explicit reload is tried before
        // the test fails.
        if (!QTest::qWaitFor([&] { return !page->loading() && !page->feeRules().isEmpty(); }, zorvane::testing::waitBudget(5000))) {
            page->load();
            QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && !page->feeRules().isEmpty(), 15000);
        }
        // The rules read in French, amounts and rates in the shared forms.
        QVERIFY2(screens_.waitForText(QStringLiteral("Transfert · USD")), qPrintable(screens_.screenText()));
        // The space before the percent sign is a no-break space, written as an escape so that it
        // stays visible in the source.
        QVERIFY2(screens_.showsText(QStringLiteral("Pourcentage 1\u00a0% · minimum 0,10 USD · maximum 25,00 USD")),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Zorvane 60\u00a0%")));
        // Raw codes must not reach the reader. This only means something once the rules are on
        // screen, which the wait above ensures.
        QVERIFY(!screens_.showsText(QStringLiteral("ZRV")) && !screens_.showsText(QStringLiteral("ACTIVE")));
        screens_.screenshot(QStringLiteral("fees"));
        // Kept as text before any edit, to be compared exactly with the same rule once the change
        // has been submitted.
        const QString rateBefore = page->feeRules().first().value(u"percentage_rate").scalarText();

        // The rule's change waits for root2@: reported pending, not applied.
        QQuickItem *item = financePageOf(page);
        QVERIFY(item);
        // The page's function is called by name with QVariant arguments, as untyped QML parameters
        // require; invokeMethod returns false if it does not exist. Index 0 is the rule whose rate
        // was just kept.
        QVERIFY(QMetaObject::invokeMethod(item, "openEditor", Q_ARG(QVariant, QStringLiteral("fee")), Q_ARG(QVariant, 0)));
        RootFinanceEditorState *editor = financeChildState<RootFinanceEditorState>(page);
        QVERIFY(editor);
        QCOMPARE(editor->title(), QStringLiteral("Modifier frais"));
        // The operation, the tier and the currency are chosen from their lists.
        for (const char *key : {"operation_type", "tier_code", "currency"}) {
            QQuickItem *choice = nullptr;
            // Polled because the item may appear only after the editor opens. The inner
            // parentheses keep the found item for the checks that follow.
            QTRY_VERIFY((choice = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                            QStringLiteral("finance-choice-") + QLatin1String(key))));
            QVERIFY2(choice->isVisible(), key);
            QQuickItem *typed = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                          QStringLiteral("finance-field-") + QLatin1String(key));
            // A free text field for the same key may exist, but then it has to be hidden, so the
            // value can only be chosen.
            QVERIFY2(!typed || !typed->isVisible(), key);
        }
        QVERIFY(screens_.showsText(QStringLiteral("Tous les niveaux")));
        // The rule's values in the fields as a person types them (the
        // service's "0.1000" and "60.00" never shown); the group opened.
        QVERIFY(editor->parent() && editor->parent()->setProperty("groupOpen", true));
        // Looks the field up afresh on each call and reads the text it displays, not the editor's
        // stored value. A field that never appears yields "(hidden)", which matches none of the
        // values compared below and shows up in the failure message.
        const auto field = [&](const char *key) {
            QQuickItem *typed = nullptr;
            (void)QTest::qWaitFor([&] { return (typed = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                            QStringLiteral("finance-field-") + QLatin1String(key))); },
                            zorvane::testing::waitBudget(5000));
            return typed ? typed->property("text").toString() : QStringLiteral("(hidden)");
        };
        // Whole values drop their decimals, so 60.00 reads 60, while 0.1000 reads 0,10 with a
        // decimal comma.
        QCOMPARE(field("percentage_rate"), QStringLiteral("1"));
        QCOMPARE(field("fixed_amount"), QStringLiteral("0"));
        QCOMPARE(field("min_fee"), QStringLiteral("0,10"));
        QCOMPARE(field("max_fee"), QStringLiteral("25"));
        QCOMPARE(field("zorvane_share_percent"), QStringLiteral("60"));
        screens_.screenshot(QStringLiteral("fee-editor-values"));
        // Typed as a person writes them, they go as exact decimal texts.
        editor->setText(QStringLiteral("min_fee"), QStringLiteral("0,1"));
        editor->setText(QStringLiteral("zorvane_share_percent"), QStringLiteral("60,0"));
        // Built without sending anything. The optional is checked before it is read.
        const std::optional<OrderedJson> sent = editor->body();
        QVERIFY(sent);
        // Amounts go out with a point and four decimals: the typed 0,1 becomes 0.1000, and the
        // untouched 25 becomes 25.0000. The share loses its trailing zero, 60,0 becoming 60.
        QCOMPARE(sent->value(u"min_fee").toString(), QStringLiteral("0.1000"));
        QCOMPARE(sent->value(u"max_fee").toString(), QStringLiteral("25.0000"));
        QCOMPARE(sent->value(u"zorvane_share_percent").toString(), QStringLiteral("60"));
        // The only edit that alters the rule, from 1 to 1,25; the two earlier ones restate the
        // same values in another form.
        editor->setText(QStringLiteral("percentage_rate"), QStringLiteral("1,25"));
        screens_.screenshot(QStringLiteral("fee-editor"));
        editor->save();
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande enregistrée, en attente de la validation d’un autre root.")),
                 qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        // The rate must still be the one kept before the edit, which shows the request was held
        // and not applied.
        QCOMPARE(page->feeRules().first().value(u"percentage_rate").scalarText(), rateBefore);

        // A limit applies at once.
        page->setTab(2);
        QVERIFY(QMetaObject::invokeMethod(item, "openEditor", Q_ARG(QVariant, QStringLiteral("limit")), Q_ARG(QVariant, 0)));
        // The same editor object is reused, now switched from the fee to the limit.
        QCOMPARE(editor->kind(), QStringLiteral("limit"));
        QVERIFY(!field("max_per_transaction").contains(u'.'));
        // Typed with a space between thousands, which the editor must accept as 1500.
        editor->setText(QStringLiteral("max_daily"), QStringLiteral("1 500"));
        editor->save();
        QVERIFY2(screens_.waitForText(QStringLiteral("Limite enregistrée.")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("par jour 1 500,00 USD")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("limit-saved"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void onboardingFeeAndBranch()
    {
        // Read from the service before the page is opened, so that the debit is measured on the
        // account itself and not on what the screen says.
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), root);
        RootPartnerBanksScreenState *page = screens_.open<RootPartnerBanksScreenState>(QStringLiteral("/root/partner-banks"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // loaded() is needed too: not loading does not by itself prove that the banks have
        // arrived.
        if (!QTest::qWaitFor([&] { return page->loaded() && !page->loading(); }, zorvane::testing::waitBudget(5000))) {
            page->load(false);
            QTRY_VERIFY_WITH_TIMEOUT(page->loaded() && !page->loading(), 15000);
        }
        QVERIFY2(screens_.waitForText(QStringLiteral("Banque Horizon Kinshasa")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Références provisoires")));
        screens_.screenshot(QStringLiteral("banks"));
        const int index = financeBankIndex(*page, horizonBankId);
        QVERIFY(index >= 0);
        QQuickItem *item = financePageOf(page);

        QVERIFY(QMetaObject::invokeMethod(item, "act", Q_ARG(QVariant, QStringLiteral("payment")), Q_ARG(QVariant, index)));
        RootPartnerBankPaymentState *payment = financeChildState<RootPartnerBankPaymentState>(page);
        QVERIFY(payment);
        QVERIFY2(screens_.waitForText(QStringLiteral("Montant publié : 250,00 USD")), qPrintable(screens_.screenText()));
        // Consent can be given only once the state allows it, so this wait has to come before
        // setConsent, and consent before pay().
        QTRY_VERIFY_WITH_TIMEOUT(payment->canConsent(), 15000);
        payment->setConsent(true);
        screens_.screenshot(QStringLiteral("payment"));
        // Leads to the review and not straight to the debit; the payment is confirmed after the
        // PIN.
        payment->pay();
        // The shared review states the fee, who receives it and the account
        // debited before the PIN.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier les frais de création")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Total débité")));
        QVERIFY(screens_.click(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Paiement confirmé par Zorvane.")),
                 qPrintable(screens_.screenText() + payment->error()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        const QString after = demoUsdBalance(screens_.sandbox().baseUrl(), root);
        // 250,00 USD is 2500000 ten-thousandths. Exact equality in integers also rules out a
        // second debit, which would give 5000000, or any extra charge.
        QCOMPARE(financeUnitsOf(before) - financeUnitsOf(after), qint64(2500000));

        // Read again, the card says the fee is paid, its certification is
        // no longer waiting for the payment, and no payment is offered.
        page->load(false);
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        QVERIFY2(screens_.waitForText(QStringLiteral("Frais de création payés")), qPrintable(screens_.screenText()));
        // The index is looked up again because the list has just been reloaded. The map is a copy,
        // so it keeps this reading.
        const QVariantMap card = page->cards().at(financeBankIndex(*page, horizonBankId)).toMap();
        QStringList chips;
        for (const QVariant &chip : card.value(QStringLiteral("chips")).toList())
            chips.append(chip.toMap().value(QStringLiteral("text")).toString());
        QVERIFY2(!chips.contains(QStringLiteral("Paiement en attente")), qPrintable(chips.join(u',')));
        QVERIFY2(chips.contains(QStringLiteral("En révision")), qPrintable(chips.join(u',')));
        QVERIFY(!card.value(QStringLiteral("canPay")).toBool());
        // Its record reads the fee and what was paid in the shared money form.
        QHash<QString, QString> facts;
        for (const QVariant &fact : page->facts(financeBankIndex(*page, horizonBankId)))
            facts.insert(fact.toMap().value(QStringLiteral("label")).toString(), fact.toMap().value(QStringLiteral("value")).toString());
        QCOMPARE(facts.value(QStringLiteral("Frais de création")), QStringLiteral("250,00 USD"));
        QCOMPARE(facts.value(QStringLiteral("Total payé")), QStringLiteral("250,00 USD"));
        // Its menu, opened, holds no payment entry.
        QQuickItem *menuButton = SandboxScreens::itemNamed(item, QStringLiteral("bank-menu-") + horizonBankId);
        QVERIFY(menuButton);
        QVERIFY(QMetaObject::invokeMethod(menuButton, "openMenu"));
        QObject *menu = nullptr;
        // The menu is opened asynchronously as far as the test knows, so it polls until the button
        // exposes it and it reports itself opened.
        QTRY_VERIFY((menu = menuButton->property("openedMenu").value<QObject *>()) && menu->property("opened").toBool());
        auto entryOf = [menu](const char *name) { return menu->findChild<QQuickItem *>(QString::fromLatin1(name)); };
        // Both entries exist in the menu, the payment one merely hidden, so both pointers are
        // checked before visibility is asked.
        QVERIFY(entryOf("bank-action-certify") && entryOf("bank-action-payment"));
        // Waiting for the certify entry first shows that the menu is really displayed; otherwise
        // the payment entry could look hidden just because nothing was visible yet.
        QTRY_VERIFY(entryOf("bank-action-certify")->isVisible());
        QVERIFY(!entryOf("bank-action-payment")->isVisible());
        QVERIFY(QMetaObject::invokeMethod(menu, "close"));
        // The menu has to be gone before the screenshot and the next action on the page.
        QTRY_VERIFY(!menu->property("opened").toBool());
        screens_.screenshot(QStringLiteral("paid"));

        // A branch for it, added at once.
        QVERIFY(QMetaObject::invokeMethod(item, "act", Q_ARG(QVariant, QStringLiteral("branches")), Q_ARG(QVariant, index)));
        RootBankBranchesState *branches = financeChildState<RootBankBranchesState>(page);
        QVERIFY(branches);
        QTRY_VERIFY_WITH_TIMEOUT(!branches->loading(), 15000);
        // Counted only after loading ends, so the later check means exactly one more row.
        const int count = int(branches->rows().size());
        RootBankBranchEditorState *editor = financeChildState<RootBankBranchEditorState>(page);
        QVERIFY(editor);
        // With -1 in place of a row index the editor is bound to a new branch, as the extra row
        // after saving confirms.
        branches->bindEditor(editor, -1);
        editor->setText(QStringLiteral("branch_name"), QStringLiteral("Agence Kintambo"));
        // The spaces around the city are deliberate: saving must still succeed with them.
        editor->setText(QStringLiteral("city"), QStringLiteral(" Kinshasa "));
        editor->save();
        QTRY_VERIFY_WITH_TIMEOUT(branches->rows().size() == count + 1 && !branches->loading(), 15000);
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence Kintambo")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("branch-added"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void reconciliationRecorded()
    {
        RootBankReconciliationScreenState *page =
            screens_.open<RootBankReconciliationScreenState>(QStringLiteral("/root/bank-reconciliation"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // Waits for the two seeded records, so that the count taken next is a sound starting
        // point.
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && page->records().size() >= 2, 15000);
        const int count = int(page->records().size());
        QVERIFY(screens_.showsText(QStringLiteral("-129.50")));
        // Yesterday's, after the two seeded ones (three and two days ago).
        const QString yesterday = QDateTime::currentDateTimeUtc().addSecs(3600).date().addDays(-1).toString(Qt::ISODate);
        // The two balances differ by 125010.25 - 125000 = 10.25, so the new record must show
        // +10.25, signed as first minus second, and count as mismatched.
        page->create(rawbankId, yesterday, QStringLiteral("125010.25"), QStringLiteral("125000"),
                     QStringLiteral("Virement en transit."));
        QVERIFY2(screens_.waitForText(QStringLiteral("Rapprochement enregistré")), qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(page->records().size() == count + 1, 15000);
        QVERIFY(screens_.showsText(QStringLiteral("+10.25")));
        QVERIFY(screens_.showsText(QStringLiteral("MISMATCHED")));
        screens_.screenshot(QStringLiteral("recorded"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

// Supplies the program's entry point for this class. The moc output is included after it because a
// Q_OBJECT class declared in a .cpp file needs its generated code in the same unit.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRootFinanceScreens)
#include "tst_sandbox_root_finance_screens.moc"
