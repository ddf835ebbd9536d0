// The main road as a user walks it, through the real app library and its
// screens, against the real sandbox program: the app starts offscreen with
// the real platform plug-ins (the keyring of the test's private session),
// signs in as the demo individual through the sign-in screen, shows the
// seeded balance on home, sends 10 USD to another demo user through the
// transfer screen with the PIN in the real PIN dialog, shows the receipt,
// lists the transfer in the history, and the receiver's balance rose by
// exactly that amount. Then a transfer whose answer is lost after the
// service carried it out: the screen never says it failed, and the
// service holds exactly one transfer. Each step leaves a screenshot under
// the build folder (screenshots/e2e-*.png), and any QML warning fails the
// test.

#include "sandbox/sandbox_screens.h"

#include "personal/contacts/beneficiaries_screen_state.h"
#include "personal/security/account_security_screen_state.h"
#include "foundation/shell/app_router.h"
#include "personal/transfers/transfer_screen_state.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace {

using namespace sandbox_demo;

} // namespace

class TestSandboxScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("screens")};

    QString location() const { return screens_.location(); }
    AppRouter *router() const { return screens_.router(); }
    template<typename T>
    T *shown() const
    {
        return screens_.shown<T>();
    }
    QString screenText() const { return screens_.screenText(); }
    bool showsText(const QString &expected) const { return screens_.showsText(expected); }
    bool click(const QString &label) { return screens_.click(label); }
    void screenshot(const QString &name) { screens_.screenshot(name); }
    bool typePin(const QString &digits) { return screens_.typePin(digits); }
    static const QStringList &qmlWarnings() { return SandboxScreens::warnings(); }

    // The transfer screen from home, filled in, reviewed and confirmed with
    // the PIN. Returns the screen's state once it stopped being busy.
    TransferScreenState *sendThroughTheScreen(const QString &amount, const QString &step)
    {
        router()->go(QStringLiteral("/transfer"));
        TransferScreenState *transfer = nullptr;
        if (!QTest::qWaitFor([&] { return (transfer = shown<TransferScreenState>()) != nullptr; }, zorvane::testing::waitBudget(15000))) {
            qWarning() << "no transfer screen at" << location();
            return nullptr;
        }
        // The money accounts read after the sign-in settle first: a review
        // confirmed while the active account moves is not sent.
        QTest::qWait(1500);
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->setRecipientText(bintou.accountNumber);
        transfer->setAmountText(amount);
        if (!QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000))) {
            qWarning() << "the transfer cannot be sent:" << transfer->amountError() << transfer->recipientError()
                       << transfer->feedbackTitle() << transfer->feedbackMessage();
            return nullptr;
        }
        screenshot(step + QStringLiteral("-filled"));
        transfer->submit();
        // The shared review of the step: amount, fee, total and who.
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Montant"), QStringLiteral("Frais"), QStringLiteral("Total débité"), QStringLiteral("Bénéficiaire")});
        if (!reviewed.isEmpty()) {
            qWarning() << "review:" << reviewed << transfer->outcome()->text() << transfer->feedbackMessage();
            return nullptr;
        }
        if (!typePin(pin)) {
            qWarning() << "no PIN dialog" << transfer->outcome()->busy() << transfer->outcome()->text() << screenText();
            return nullptr;
        }
        // A confirmed transfer goes home and shows its receipt there; any
        // other outcome stays on the transfer screen with its message.
        QPointer<TransferScreenState> watched(transfer);

        const bool settled = QTest::qWaitFor(
            [&] {
                return !watched || location() != u"/transfer"
                    || (!watched->busy() && (watched->hasFeedback() || !watched->outcome()->text().isEmpty()));
            },
            zorvane::testing::waitBudget(30000));
        if (!settled)
            qWarning() << "the transfer screen is still busy";
        return transfer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
    }

    void cleanupTestCase()
    {
        screens_.stop();
    }

    void signInReachesHomeWithTheSeededBalance()
    {
        QVERIFY2(screens_.signIn(amani), qPrintable(location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("1 250,00"), 30000), qPrintable(screenText()));
        screenshot(QStringLiteral("home"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    void tenDollarsReachTheReceiverWithAReceiptAndAHistoryRow()
    {
        SandboxClient receiver(screens_.sandbox().baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        const qint64 before = balanceUnits(receiver.exactBalance(QStringLiteral("USD")));

        TransferScreenState *transfer = sendThroughTheScreen(QStringLiteral("10"), QStringLiteral("transfer"));
        QVERIFY(transfer);
        QVERIFY2(location() == u"/dashboard", qPrintable(location() + u' ' + screenText()));
        // Home says it is confirmed, with the service's reference, and
        // offers the receipt: the amount and the receiver.
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("Transfert confirmé. Référence :")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screenText()));
        screenshot(QStringLiteral("transfer-confirmed"));
        static const QRegularExpression announced(QStringLiteral("Référence : (UNI-\\d{8}-[0-9A-F]{6})"));
        const QRegularExpressionMatch reference = announced.match(screenText());
        QVERIFY2(reference.hasMatch(), qPrintable(screenText()));
        QVERIFY2(click(QStringLiteral("Reçu")), qPrintable(screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("Montant · 10,00 USD")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screenText()));
        QVERIFY2(showsText(QStringLiteral("Référence Zorvane · ") + reference.captured(1)), qPrintable(screenText()));
        // Who paid, who received, and when (in Kinshasa).
        QVERIFY2(showsText(QStringLiteral("Payé par · ")) && showsText(QStringLiteral("Bénéficiaire · "))
                     && showsText(QStringLiteral("(Kinshasa)")),
                 qPrintable(screenText()));
        // Its actions, from the receipts module loaded for this first receipt.
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("Copier la référence")) && showsText(QStringLiteral("Imprimer")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screenText()));
        QTest::qWait(400); // the dialog fades in
        screenshot(QStringLiteral("transfer-receipt"));
        QVERIFY(click(QStringLiteral("Fermer")));
        QCOMPARE(balanceUnits(receiver.exactBalance(QStringLiteral("USD"))) - before, qint64(10 * 10000));

        // The history lists it with the receiver and the amount.
        router()->go(QStringLiteral("/transactions"));
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("Bintou")) && showsText(QStringLiteral("10,00")); },
                                 zorvane::testing::waitBudget(30000)),
                 qPrintable(location() + u'\n' + screenText()));
        QTest::qWait(600); // the rows fade in
        screenshot(QStringLiteral("history"));

        // Home shows the new balance.
        router()->go(QStringLiteral("/dashboard"));
        QVERIFY2(QTest::qWaitFor([&] { return showsText(QStringLiteral("1 240,00")); }, zorvane::testing::waitBudget(30000)), qPrintable(screenText()));
        screenshot(QStringLiteral("home-after"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    void aLostAnswerIsNeverShownAsAFailureAndPaysOnce()
    {
        SandboxClient receiver(screens_.sandbox().baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        const qint64 before = balanceUnits(receiver.exactBalance(QStringLiteral("USD")));

        screens_.proxy().dropAnswerOnce("POST /zorvane/api/wallet/transfer HTTP");
        TransferScreenState *transfer = sendThroughTheScreen(QStringLiteral("10"), QStringLiteral("lost-answer"));
        QVERIFY(transfer);
        QCOMPARE(screens_.proxy().dropped(), 1);
        screenshot(QStringLiteral("lost-answer-outcome"));
        // The service did carry it out: the screen either learnt so by the
        // operation's key, or says the outcome is being checked — never that
        // it failed.
        const QString said = transfer->feedbackTitle() + u'\n' + transfer->feedbackMessage() + u'\n'
            + transfer->outcome()->title() + u'\n' + transfer->outcome()->text();
        QVERIFY2(transfer->hasReceipt() || !transfer->outcome()->refused(), qPrintable(said));
        QVERIFY2(transfer->hasReceipt() || !(said.contains(QLatin1String("chec"), Qt::CaseInsensitive) || said.contains(QLatin1String("chou"), Qt::CaseInsensitive)), qPrintable(said));

        // Exactly one transfer reached the receiver, whatever the screen
        // does next.
        QCOMPARE(balanceUnits(receiver.exactBalance(QStringLiteral("USD"))) - before, qint64(10 * 10000));
        QTest::qWait(1500);
        QCOMPARE(balanceUnits(receiver.exactBalance(QStringLiteral("USD"))) - before, qint64(10 * 10000));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    // The contacts page lists the sandbox's contacts and its (empty)
    // requests without an error.
    void theContactsPageReadsItsLists()
    {
        router()->go(QStringLiteral("/beneficiaries"));
        BeneficiariesScreenState *contacts = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (contacts = shown<BeneficiariesScreenState>()) != nullptr; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(location()));
        QVERIFY(QTest::qWaitFor([&] { return !contacts->contactsLoading() && !contacts->requestsLoading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(contacts->contactsError().isEmpty(), qPrintable(contacts->contactsError()));
        QVERIFY2(contacts->requestsError().isEmpty(), qPrintable(contacts->requestsError()));
        QTest::qWait(600); // the cards fade in
        screenshot(QStringLiteral("contacts"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }

    // The security page reads the second factor's status from the sandbox
    // as from the real service.
    void theSecurityPageReadsItsStatus()
    {
        router()->go(QStringLiteral("/settings/security"));
        AccountSecurityScreenState *security = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (security = shown<AccountSecurityScreenState>()) != nullptr; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(location()));
        QVERIFY(QTest::qWaitFor([&] { return !security->loadingSecurity(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(security->securityError().isEmpty(), qPrintable(security->securityError()));
        QVERIFY(!security->twoFactorOn());
        screenshot(QStringLiteral("security"));
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxScreens)

#include "tst_sandbox_screens.moc"
