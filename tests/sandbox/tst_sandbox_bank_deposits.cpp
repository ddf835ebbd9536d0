// A bank cash deposit against the real sandbox program through the desk's
// own state: banque@ (teller of Rawbank Gombe) resolves Amani's account,
// records the deposit with the photo of the bank's ticket and his PIN; a
// second deposit under the same bank reference is refused; root controls
// the pending ticket (the counted amount, the reference, his PIN) and
// Amani's balance grows once; a repeated control answers the recorded
// credit and credits nothing more; the teller takes over the deposit
// Bintou announced for his desk and records it from her request. Any shape the desk reads differently
// from what the sandbox answers fails here.

#include "sandbox/sandbox_holders.h"
#include "sandbox/sandbox_process.h"

#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_actions_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "foundation/wallet/wallet_desk.h"
#include "client/core/identifiers.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

using namespace sandbox_demo;


// The last PIN card asked: its title and what it restates.
QString askedPinTitle;
QString askedPinSubtitle;

QCoro::Task<std::optional<QString>> bankDepositsPin(QString title, QString subtitle)
{
    askedPinTitle = title;
    askedPinSubtitle = subtitle;
    co_return QString(pin);
}

QByteArray bankDepositsPng()
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(0xf0, 0xea, 0xd6));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The desk as the page runs it: the summary confirmed, the notices kept.
struct DepositDesk {
    explicit DepositDesk(SandboxHolders &app)
        : state(app.holders(), PinAsk(bankDepositsPin))
    {
        runTask(state.refreshBankData(true, false));
        d = state.deposit();
        QObject::connect(d, &BankDepositDesk::summaryRequested, d, [this]() {
            QTimer::singleShot(0, d, [this]() { d->answerSummary(true); });
        });
        QObject::connect(d, &BankDepositDesk::notice, d,
                         [this](const QString &text, int, const QString &) { notices << text; });
    }
    BankTellerScreenState state;
    BankDepositDesk *d = nullptr;
    QStringList notices;
};

} // namespace

class TestSandboxBankDeposits : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;
    QString code_;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void tellerRecordsADeposit()
    {
        SandboxHolders app(sandbox_.baseUrl());
        QVERIFY(app.signIn(banque));
        DepositDesk desk(app);
        BankDepositDesk *d = desk.d;
        QVERIFY2(d->canCreateDeposit(), qPrintable(app.wallet->errorText()));
        QCOMPARE(d->selectedDepositBranchId(), QStringLiteral("b4a10000-0001-4a00-8000-00000000b1a1"));
        QCOMPARE(d->unavailableText(), QString());
        QCOMPARE(d->poolAccount(), QStringLiteral("Zorvane SA – Rawbank USD 0001-7745-01"));

        d->setCustomerInput(QStringLiteral("243 000000000017"));
        runTask(d->resolveTask());
        QVERIFY2(d->hasTarget(), qPrintable(desk.notices.join(u'\n')));
        QCOMPARE(d->targetIdentity().displayName(), QStringLiteral("Amani Mukendi"));
        QCOMPARE(d->targetTypeLabel(), QStringLiteral("Particulier"));
        // The holder reads as every scanned QR names him: no phone for a
        // number typed or scanned.
        QCOMPARE(d->targetIdentity().phoneLine(), QStringLiteral("Téléphone non renseigné"));

        d->setAmountText(QStringLiteral("75,5"));
        d->setDepositorName(QStringLiteral("Amani Mukendi"));
        d->setBankReference(QStringLiteral("000481-RAW"));
        d->setProof(FundingProofFile(QStringLiteral("ticket-rawbank.png"), bankDepositsPng()));
        runTask(d->submitTask());
        QVERIFY2(d->recorded(), qPrintable(d->outcomeText()));
        // Recorded, waiting for its control: held, with the ticket's receipt.
        QCOMPARE(d->outcome()->stepName(), MoneyStepNames::bankDeposit);
        QCOMPARE(d->outcomeText(), BankDepositDesk::recordedText);
        QCOMPARE(d->outcome()->tone(), OperationFeedbackTone::Pending);
        QVERIFY(d->outcome()->hasReceipt());
        QVERIFY2(desk.notices.isEmpty(), qPrintable(desk.notices.join(u'\n')));
        code_ = d->createdCode();
        QVERIFY(code_.startsWith(u"BKD-"));
        QCOMPARE(d->createdCreator(), QStringLiteral("Guichet Lumumba"));

        // The same bank reference is not recorded twice.
        d->setCustomerInput(QStringLiteral("243000000000017"));
        d->setAmountText(QStringLiteral("75.5"));
        d->setDepositorName(QStringLiteral("Amani Mukendi"));
        d->setBankReference(QStringLiteral("000481-RAW"));
        d->setProof(FundingProofFile(QStringLiteral("ticket-rawbank.png"), bankDepositsPng()));
        runTask(d->submitTask());
        QVERIFY(!d->recorded());
        QVERIFY(d->outcome()->refused());
        QVERIFY2(d->outcome()->text().contains(code_), qPrintable(d->outcome()->text()));
        QCOMPARE(d->bankReference(), QStringLiteral("000481-RAW"));
        // The preparer may not control his own deposit.
        runTask(desk.state.refreshBankData(true, false));
        bool found = false;
        for (const QVariant &ticket : desk.state.pendingTickets()) {
            const QVariantMap record = desk.state.ticketRecord(ticket.toMap().value("index").toInt());
            if (record.value("ticket_code").toString() != code_)
                continue;
            found = true;
            QVERIFY(!record.value("deposit_control").toMap().value("can_complete").toBool());
        }
        QVERIFY(found);
    }

    void rootControlsAndAmaniIsCreditedOnce()
    {
        QVERIFY(!code_.isEmpty());
        SandboxHolders amaniApp(sandbox_.baseUrl());
        QVERIFY(amaniApp.signIn(amani));
        const QString before = amaniApp.client.exactBalance(QStringLiteral("USD"));

        SandboxHolders app(sandbox_.baseUrl());
        QVERIFY(app.signIn(root));
        BankTellerScreenState state(app.holders(), PinAsk(bankDepositsPin));
        runTask(state.refreshBankData(true, false));
        QVariantMap record;
        for (const QVariant &ticket : state.pendingTickets()) {
            const QVariantMap candidate = state.ticketRecord(ticket.toMap().value("index").toInt());
            if (candidate.value("ticket_code").toString() == code_)
                record = candidate;
        }
        QVERIFY2(!record.isEmpty(), qPrintable(app.wallet->errorText()));
        QVERIFY(record.value("deposit_control").toMap().value("can_complete").toBool());
        BankTicketProcessing *p = state.processing();
        QStringList notices;
        QObject::connect(p, &BankTicketProcessing::actionsRequested, p, [p]() {
            QTimer::singleShot(0, p, [p]() { p->answerAction(int(BankTicketActionsState::Action::Process)); });
        });
        QObject::connect(p, &BankTicketProcessing::reviewRequested, p, [p](const QString &amount) {
            QTimer::singleShot(0, p, [p, amount]() { p->answerReview(BankDepositReview(amount, "000481-RAW")); });
        });
        QObject::connect(p, &BankTicketProcessing::notice, p,
                         [&notices](const QString &text, int, const QString &) { notices << text; });
        askedPinTitle.clear();
        askedPinSubtitle.clear();
        runTask(p->openTask(OrderedJson::fromQJson(QJsonObject::fromVariantMap(record))));
        // Root's PIN card restates the amount, the customer and the account
        // credited, on the money steps' road of the deposit control.
        QCOMPARE(askedPinTitle, QStringLiteral("PIN Root"));
        for (const QString &part : {QStringLiteral("Montant crédité 75,50 USD"), QStringLiteral("Amani Mukendi"),
                                    QStringLiteral("compte 243 000000000017")})
            QVERIFY2(askedPinSubtitle.contains(part), qPrintable(askedPinSubtitle));
        MoneyStepOutcome *told = p->outcome();
        QCOMPARE(told->stepName(), MoneyStepNames::rootBankDepositControl);
        QCOMPARE(told->tone(), OperationFeedbackTone::Success);
        QCOMPARE(told->actionText(), QStringLiteral("Dépôt validé."));
        QVERIFY(told->hasReceipt());
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));

        const auto units = [](const QString &text) { return qRound64(text.toDouble() * 10000); };
        QVERIFY(QTest::qWaitFor(
            [&] { return units(amaniApp.client.exactBalance(QStringLiteral("USD"))) == units(before) + 755000; }, zorvane::testing::waitBudget(15000)));

        // A repeated control answers the recorded credit and credits nothing more.
        WalletDesk::CashTicketCompletion again;
        again.ticketId = record.value("ticket_id").toString();
        again.pin = pin;
        again.countedAmount = QStringLiteral("75.5000");
        again.currency = QStringLiteral("USD");
        const std::optional<OrderedJson> answer = runTask(app.wallet->desk()->completeBankCashTicket(again));
        QVERIFY2(answer, qPrintable(app.wallet->errorText()));
        QVERIFY(answer->value(u"already_completed").toBool());
        QCOMPARE(units(amaniApp.client.exactBalance(QStringLiteral("USD"))), units(before) + 755000);
    }

    void tellerTakesOverBintousRequest()
    {
        SandboxHolders app(sandbox_.baseUrl());
        QVERIFY(app.signIn(banque));
        DepositDesk desk(app);
        BankDepositDesk *d = desk.d;
        d->openRequests();
        CashDepositRequestChooserState *chooser = d->chooser();
        QVERIFY2(QTest::qWaitFor([&] { return chooser->content() != CashDepositRequestChooserState::Content::Loading; },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(chooser->message()));
        QCOMPARE(chooser->content(), CashDepositRequestChooserState::Content::Rows);
        QCOMPARE(chooser->rows().size(), 1);
        QCOMPARE(chooser->rows().value(0).toMap().value("subtitle").toString(),
                 ZorvaneAccountNumber::format(bintou.accountNumber) + QStringLiteral(" · 60,00 USD · À compléter"));
        chooser->choose(0);
        d->requestsClosed();
        QVERIFY(QTest::qWaitFor([&] { return d->hasRequest() && !d->resolving(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(d->hasTarget(), qPrintable(desk.notices.join(u'\n')));
        QCOMPARE(d->amountText(), QStringLiteral("60"));
        QCOMPARE(d->notes(), QStringLiteral("Versement pour le loyer"));
        d->setDepositorName(QStringLiteral("Bintou Diallo"));
        d->setBankReference(QStringLiteral("000512-RAW"));
        d->setProof(FundingProofFile(QStringLiteral("ticket-bintou.png"), bankDepositsPng()));
        runTask(d->submitTask());
        QVERIFY2(d->recorded(), qPrintable(d->outcome()->text()));
        QVERIFY(!d->hasRequest());
        // Taken over once: the desk's queue is empty now.
        d->openRequests();
        QVERIFY(QTest::qWaitFor([&] { return chooser->content() == CashDepositRequestChooserState::Content::Empty; },
                                zorvane::testing::waitBudget(15000)));
    }
};

QTEST_MAIN(TestSandboxBankDeposits)
#include "tst_sandbox_bank_deposits.moc"
