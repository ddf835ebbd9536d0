// What a money step leaves behind, against the real sandbox program. One
// reference per operation: the agency's international transfer gives the
// beneficiary the reference its receipt, its success line and the sender's
// history carry, and the payout finds the transfer by it. Pages that show
// money read again after a step, whichever page started it: the founder's accounts,
// open beneath his transfer, show the balance the service holds once the
// transfer is confirmed (no "Actualiser les affectations"); Amani's active
// withdrawal tickets, open beneath the withdrawal page, list the ticket she
// just made, under the filter she chose.

#include "sandbox/sandbox_screens.h"

#include "foundation/shell/exact_money.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog_state.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "personal/identity/agent_accounts_screen_state.h"
#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/agencydesk/agency_intl_screen_state.h"
#include "personal/transfers/transfer_screen_state.h"
#include "personal/withdrawal/withdraw_screen_state.h"
#include "personal/withdrawal/withdrawal_tickets_screen_state.h"

#include <QPointer>
#include <QTest>

namespace money_moved_walk {

using namespace sandbox_demo;


// Every money line of the accounts page's cards, as shown.
QStringList shownLines(const AgentAccountsScreenState *page)
{
    QStringList lines;
    if (!page)
        return lines;
    for (const QVariant &card : page->cards())
        lines += card.toMap().value(QStringLiteral("lines")).toStringList();
    return lines;
}

} // namespace money_moved_walk

using namespace money_moved_walk;

class TestSandboxStepAftermathScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("step-aftermath")};
    // `who` signed in on the same program, whoever was before.
    bool signInAs(const Demo &who, const QString &home)
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        if (!auth)
            return false;
        if (auth->isAuthenticated())
            runTask(auth->logout());
        return screens_.signIn(who, home);
    }

    QObject *openReview() const
    {
        const QList<QObject *> found =
            screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review"));
        for (QObject *dialog : found)
            if (dialog->property("opened").toBool())
                return dialog;
        return nullptr;
    }

    // The step's review confirmed, then its PIN typed.
    QString confirmWithPin()
    {
        QObject *review = nullptr;
        PinDialogState *pinDialog = nullptr;
        if (!QTest::qWaitFor([&] {
                review = openReview();
                pinDialog = screens_.shown<PinDialogState>();
                return review || (pinDialog && pinDialog->shown());
            }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("neither a review nor a PIN: ") + screens_.screenText();
        if (review && !screens_.click(review->property("confirmText").toString()))
            return QStringLiteral("the review's confirmation could not be pressed");
        if (!screens_.typePin(pin))
            return QStringLiteral("no PIN asked: ") + screens_.screenText();
        return QString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    // The agent sends 12 USD abroad from his own account at his counter:
    // the reference shown and copied for the beneficiary is the receipt's,
    // the history's and the one the payout takes.
    void internationalTransferHasOneReference()
    {
        QVERIFY2(signInAs(agence, QStringLiteral("/agency")), qPrintable(screens_.location()));
        // The desk first: the agency it works for chosen (a step started
        // before is dropped as soon as the agency becomes known).
        QPointer<AgencyDashboardScreenState> desk = screens_.waitForShown<AgencyDashboardScreenState>();
        QVERIFY(desk);
        QVERIFY2(QTest::qWaitFor([&] { return desk && desk->content() == AgencyDashboardScreenState::Tabs && !desk->loading(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QPointer<AgencyIntlScreenState> intl = screens_.open<AgencyIntlScreenState>(QStringLiteral("/agency/intl-transfer"));
        QVERIFY(intl);
        // The money accounts read after the page opened settle first: the
        // account the desk debits is shown.
        QVERIFY2(screens_.waitForText(QStringLiteral("Compte actif")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return intl && !intl->busy(); }, zorvane::testing::waitBudget(5000)));
        const QString raw = QStringLiteral("ZORVANE:USER:V3:") + agence.id + u':' + agence.accountNumber + QStringLiteral(":3");
        const std::optional<ZorvaneQrIdentity> holder = ZorvaneQrIdentity::fromJson(QJsonValue(
            QJsonObject{{"display_name", "Agent Gombe"}, {"zorvane_account_number", agence.accountNumber}}));
        QVERIFY(holder);
        intl->takeSender(ZorvaneQrPayload::parse(raw)->withIdentity(*holder));
        intl->setField("recipientName", QStringLiteral("Grace Mbuyi"));
        intl->setField("recipientPhone", QStringLiteral("+32470000001"));
        intl->setField("originCity", QStringLiteral("Kinshasa"));
        intl->setField("destinationCity", QStringLiteral("Bruxelles"));
        intl->setField("destinationCountry", QStringLiteral("be"));
        intl->setField("amount", QStringLiteral("12"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Valider le transfert international")); }, zorvane::testing::waitBudget(5000)));
        const QString fault = confirmWithPin();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(QTest::qWaitFor([&] { return intl && !intl->successReference().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.screenText()));
        const QString reference = intl->successReference();
        MoneyStepOutcome *outcome = intl->outcome();
        QVERIFY(outcome->hasReceipt());
        const ConfirmedReceipt receipt = outcome->receipt().value<ConfirmedReceipt>();
        // The receipt's reference is the one the beneficiary is given.
        QCOMPARE(receipt.shownReference(), reference);
        QCOMPARE(outcome->reference(), reference);
        QVERIFY2(screens_.waitForText(reference), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("intl-one-reference"));

        // The sender's history carries the transfer under the same reference.
        SandboxClient sender(screens_.sandbox().baseUrl());
        sender.signIn(agence);
        sender.bindMoneyContext();
        const HttpResponse history = runTask(sender.http.get(QStringLiteral("/wallet/transactions")));
        QVERIFY2(QString::fromUtf8(history.rawBody).contains(receipt.reference()), history.rawBody.constData());
        // And the counter that pays it out finds it by that reference.
        OrderedJson lookup = OrderedJson::object({
            {QStringLiteral("transfer_id"), OrderedJson(reference)},
            {QStringLiteral("pickup_code"), OrderedJson(intl->successPickupCode())},
        });
        const HttpResponse found = runTask(
            HttpClientTestAccess::post(sender.http, QStringLiteral("/v1/agency/international-transfer/lookup"), lookup));
        QCOMPARE(found.data.value(u"transfer_id").toString(), receipt.reference());
        QCOMPARE(found.data.value(u"reference").toString(), reference);
        QVERIFY(screens_.click(QStringLiteral("Terminer")));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The founder's accounts stay open beneath his transfer: once it is
    // confirmed they show the balance the service holds.
    void founderAccountsReadAgainAfterATransfer()
    {
        QVERIFY2(signInAs(fondateur, QStringLiteral("/admin/users")), qPrintable(screens_.location()));
        QPointer<AgentAccountsScreenState> accounts =
            screens_.open<AgentAccountsScreenState>(QStringLiteral("/agent/accounts"));
        QVERIFY2(accounts, qPrintable(screens_.location()));
        const QString before = financialMoneyText(demoUsdBalance(screens_.sandbox().baseUrl(), fondateur), u"USD");
        QVERIFY2(QTest::qWaitFor([&] { return accounts && !accounts->loading() && shownLines(accounts).contains(before); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(shownLines(accounts).join(u'|') + u' ' + before));

        screens_.router()->push(QStringLiteral("/transfer"));
        QPointer<TransferScreenState> transfer = screens_.waitForShown<TransferScreenState>();
        QVERIFY(transfer);
        // The money accounts read after the page opened settle first: the
        // account the transfer debits is shown.
        QVERIFY2(screens_.waitForText(QStringLiteral("Compte actif")), qPrintable(screens_.screenText()));
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->setRecipientText(bintou.accountNumber);
        transfer->setAmountText(QStringLiteral("5"));
        QVERIFY(QTest::qWaitFor([&] { return transfer && transfer->canSend(); }, zorvane::testing::waitBudget(15000)));
        transfer->submit();
        const QString fault = confirmWithPin();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // The service's balance once the transfer is taken.
        QString after;
        QVERIFY2(QTest::qWaitFor([&] {
            after = financialMoneyText(demoUsdBalance(screens_.sandbox().baseUrl(), fondateur), u"USD");
            return after != before;
        }, zorvane::testing::waitBudget(30000)), qPrintable(screens_.screenText()));
        // The accounts page shows it without being asked (the same page,
        // not one opened anew).
        QVERIFY(accounts);
        QVERIFY2(QTest::qWaitFor([&] { return accounts && shownLines(accounts).contains(after); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(shownLines(accounts).join(u'|') + QStringLiteral(" ≠ ") + after));
        QVERIFY(!shownLines(accounts).contains(before));
        if (screens_.location() != u"/agent/accounts")
            screens_.router()->go(QStringLiteral("/agent/accounts"));
        QVERIFY2(screens_.waitForText(after, 15000), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("founder-accounts-after-transfer"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // "Mes tickets de retrait" stays open on "Actifs" beneath the
    // withdrawal page: the ticket made there joins its list.
    void activeTicketsReadAgainAfterATicket()
    {
        QVERIFY2(signInAs(amani, QStringLiteral("/dashboard")), qPrintable(screens_.location()));
        QPointer<WithdrawalTicketsScreenState> tickets =
            screens_.open<WithdrawalTicketsScreenState>(QStringLiteral("/withdraw/tickets"));
        QVERIFY2(tickets, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return tickets && !tickets->loading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(tickets->filter(), QStringLiteral("active"));
        const int before = tickets->ticketCount();

        screens_.router()->push(QStringLiteral("/withdraw"));
        QPointer<WithdrawScreenState> withdraw = screens_.waitForShown<WithdrawScreenState>();
        QVERIFY(withdraw);
        QVERIFY(QTest::qWaitFor([&] { return withdraw && !withdraw->busy() && !withdraw->points().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        withdraw->choosePoint(withdraw->points().first().toMap().value(QStringLiteral("id")).toString());
        withdraw->setAmountText(QStringLiteral("10"));
        withdraw->prepare();
        QVERIFY2(QTest::qWaitFor([&] {
            return withdraw && !withdraw->busy() && withdraw->phase() == WithdrawScreenState::Phase::Review;
        }, zorvane::testing::waitBudget(15000)), qPrintable(withdraw ? withdraw->errorText() : QString()));
        withdraw->confirm();
        const QString fault = confirmWithPin();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // The same list, read again under its filter, holds the new ticket.
        QVERIFY(tickets);
        QVERIFY2(QTest::qWaitFor([&] { return tickets && !tickets->loading() && tickets->ticketCount() == before + 1; },
                                 zorvane::testing::waitBudget(30000)),
                 qPrintable(QString::number(tickets ? tickets->ticketCount() : -1) + u' ' + screens_.screenText()));
        QCOMPARE(tickets->filter(), QStringLiteral("active"));
        QVERIFY(!tickets->showEmpty());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxStepAftermathScreens)
#include "tst_sandbox_step_aftermath_screens.moc"
