// The legal space against the sandbox: root@ reads the legal file and copies
// it, submits the draft occurrence with his PIN, approves the assignment
// root2@ proposed (the body then shows its internal account), cannot decide
// his own proposal, and copies a page of the register; the clipboard is read
// back each time.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/legal/root_legal_screen_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace sandbox_demo;

namespace {

// Gives the position of the first matching card, or -1 when there is none or the list is empty.
// The page's submitOccurrence and decide take such a position, not an id, so it has to come from
// the list as it currently stands and be checked for -1 before use.
int indexOf(const QVariantList &cards, const std::function<bool(const QVariantMap &)> &match)
{
    for (int i = 0; i < cards.size(); ++i)
        if (match(cards.at(i).toMap()))
            return i;
    return -1;
}

} // namespace

class TestSandboxRootLegalScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-legal")};

    // Searches the window's item tree afresh at each call, so a wait can call it again until a
    // form or tab has been built. Callers test the pointer before using it.
    QQuickItem *named(const QString &name)
    {
        return SandboxScreens::itemNamed(screens_.window()->contentItem(), name);
    }

    // Types the form's fields and presses "Continuer".
    bool fillForm(const QVariantMap &texts)
    {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            QQuickItem *field = nullptr;
            // The lookup sits inside the predicate because the form may not exist yet when this
            // runs. The assignment leaves the found item in field for the next step. The key
            // "reason" looks for "legal-field-reason".
            if (!QTest::qWaitFor([&] { return (field = named(QStringLiteral("legal-field-") + it.key())) && field->isVisible(); }, zorvane::testing::waitBudget(10000)))
                return false;
            field->setProperty("text", it.value());
        }
        // The button is looked up once, without a wait, since the fields before it are already
        // visible. A true result means that the signal was raised, not that the form was accepted;
        // the callers learn that from the PIN step and the message that follows.
        QQuickItem *proceed = named(QStringLiteral("legal-form-continue"));
        return proceed && QMetaObject::invokeMethod(proceed, "clicked");
    }

    // Null covers both a page that could not be opened and one that never finished loading, which
    // is why the caller prints the location, the drawn text and the warnings together.
    RootLegalScreenState *openLegal()
    {
        auto *page = screens_.open<RootLegalScreenState>(QStringLiteral("/root/legal"));
        if (!page)
            return nullptr;
        // A first read that does not finish is asked for once more with refresh, and the second
        // wait is longer, 15000 against 10000 before the budget is applied.
        if (!QTest::qWaitFor([&] { return page->loaded(); }, zorvane::testing::waitBudget(10000))) {
            page->refresh();
            if (!QTest::qWaitFor([&] { return page->loaded(); }, zorvane::testing::waitBudget(15000)))
                return nullptr;
        }
        return page;
    }

    // Reports only that the tab was found and clicked. Its content may come later, so a caller
    // that reads the new tab waits for one of its texts or controls first.
    bool openTab(const QString &key)
    {
        QQuickItem *tab = named(key);
        return tab && QMetaObject::invokeMethod(tab, "clicked");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void rootWorksTheTreasury()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        RootLegalScreenState *page = openLegal();
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText() + u'\n' + screens_.warnings().join(u'\n')));
        QVERIFY(page->hasTreasury());
        QVERIFY2(screens_.waitForText(QStringLiteral("Dossier juridique de Zorvane")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("file"));

        // The file's Markdown, copied as it is.
        QGuiApplication::clipboard()->clear();
        // The clipboard was emptied just before, so a text left by an earlier copy cannot make the
        // comparison pass.
        page->copyMarkdown();
        QCOMPARE(QGuiApplication::clipboard()->text(), page->markdown());
        QVERIFY(screens_.waitForText(QStringLiteral("Markdown copié.")));

        // The draft occurrence submitted with the PIN.
        QVERIFY(openTab(QStringLiteral("legal-treasury-obligations-tab")));
        QVERIFY(screens_.waitForText(QStringLiteral("Catalogue des obligations")));
        screens_.screenshot(QStringLiteral("obligations"));
        // The draft is chosen by what can be done with it, canSubmit, and not by its title or
        // place in the list.
        const int draft = indexOf(page->occurrenceCards(), [](const QVariantMap &card) { return card.value(QStringLiteral("canSubmit")).toBool(); });
        QVERIFY(draft >= 0);
        // The id is kept because the cards are read again after the submission, and the same
        // position may then hold another occurrence.
        const QString draftId = page->occurrenceCards().at(draft).toMap().value(QStringLiteral("occurrenceId")).toString();
        page->submitOccurrence(draft);
        QVERIFY(fillForm({{QStringLiteral("reason"), QStringLiteral("Avis de la BCC contrôlé")}}));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Échéance soumise à un autre Root.")), qPrintable(screens_.screenText()));
        // The message can show before the page has been read again; the cards are looked at only
        // once loading is over.
        QTRY_VERIFY_WITH_TIMEOUT(page->loaded(), 15000);
        const int submitted = indexOf(page->occurrenceCards(), [&](const QVariantMap &card) {
            return card.value(QStringLiteral("occurrenceId")).toString() == draftId;
        });
        QVERIFY(submitted >= 0);
        // The status is the second of the card's lines. Only its beginning is compared, so the
        // words after it may vary.
        QVERIFY(page->occurrenceCards().at(submitted).toMap().value(QStringLiteral("lines")).toStringList().at(1).startsWith(
            QStringLiteral("En attente de validation")));

        // root2@'s assignment approved; his own proposal has no buttons.
        QVERIFY(openTab(QStringLiteral("legal-treasury-approvals-tab")));
        // Reads approvalCards at each call and compares the whole title, so each position comes
        // from the list of that moment.
        const auto approvalIndex = [&](const QString &title) {
            return indexOf(page->approvalCards(), [&](const QVariantMap &card) { return card.value(QStringLiteral("title")).toString() == title; });
        };
        const int assign = approvalIndex(QStringLiteral("Affectation · ONEM · Contribution patronale"));
        QVERIFY(assign >= 0);
        QVERIFY(page->approvalCards().at(assign).toMap().value(QStringLiteral("canDecide")).toBool());
        const int own = approvalIndex(QStringLiteral("Suspension du traitement"));
        QVERIFY(own >= 0);
        // This card and the one above differ in who proposed them: canDecide is true for root2@'s
        // assignment and false for his own suspension. Both are checked before the decision, which
        // changes the list.
        QVERIFY(!page->approvalCards().at(own).toMap().value(QStringLiteral("canDecide")).toBool());
        screens_.screenshot(QStringLiteral("approvals"));
        page->decide(assign, QStringLiteral("approve"));
        QVERIFY(fillForm({{QStringLiteral("notes"), QStringLiteral("Compte vérifié")}}));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Décision enregistrée.")), qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(page->loaded(), 15000);
        // The effect of the approval is looked for on another tab, so the test proves that the
        // account was attached and not just that a message was shown.
        QVERIFY(openTab(QStringLiteral("legal-treasury-accounts-tab")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Compte interne · ZRV-OBL-ONEM")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("accounts"));

        // A page of the register, copied.
        QVERIFY(openTab(QStringLiteral("legal-treasury-register-tab")));
        QQuickItem *copyPage = nullptr;
        // The button must exist and also be enabled before it is clicked, since the register may
        // still be loading when its tab opens.
        QVERIFY2(QTest::qWaitFor([&] { return (copyPage = named(QStringLiteral("legal-register-copy"))) && copyPage->isEnabled(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("register"));
        QGuiApplication::clipboard()->clear();
        QVERIFY(QMetaObject::invokeMethod(copyPage, "clicked"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Page du registre copiée en CSV.")), qPrintable(screens_.screenText()));
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("\"Bénéficiaire\";\"Obligation\"")), qPrintable(copied));
        // Four neighbouring cells of one row are matched as a single string, which fixes their
        // order, the quotes and the semicolon between them.
        QVERIFY2(copied.contains(QStringLiteral("\"Payée et rapprochée\";\"FIN-LEGAL-0005\";\"VIR-88310\";\"BCC-QUIT-2291\"")),
                 qPrintable(copied));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRootLegalScreens)
#include "tst_sandbox_root_legal_screens.moc"
