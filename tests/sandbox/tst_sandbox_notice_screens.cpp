// What the notices say as a person moves on: a transfer whose answer is
// lost shows "Résultat à vérifier"; its retry is confirmed and the notice
// to verify goes; the next transfer shows its own notice only; a page
// change leaves nothing of the previous page.

#include "sandbox/sandbox_screens.h"

#include "foundation/shell/app_router.h"
#include "personal/transfers/transfer_screen_state.h"

#include <QPointer>
#include <QTest>

namespace {

using namespace sandbox_demo;

} // namespace

class TestSandboxNoticeScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("notices")};

    QString location() const { return screens_.location(); }
    AppRouter *router() const { return screens_.router(); }
    QString screenText() const { return screens_.screenText(); }
    bool showsText(const QString &expected) const { return screens_.showsText(expected); }

    // The texts of the notice cards on screen, one a line.
    QString noticeTexts() const
    {
        QList<QQuickItem *> cards;
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("operation-feedback-banner"), cards);
        QStringList texts;
        for (QQuickItem *card : std::as_const(cards)) {
            if (!card->isVisible())
                continue;
            const QQuickItem *title = SandboxScreens::itemNamed(card, QStringLiteral("operation-feedback-title"));
            const QQuickItem *message = SandboxScreens::itemNamed(card, QStringLiteral("operation-feedback-message"));
            texts.append((title ? title->property("text").toString() : QString()) + QStringLiteral(" : ")
                         + (message ? message->property("text").toString() : QString()));
        }
        return texts.join(u'\n');
    }

    TransferScreenState *send(const QString &amount)
    {
        TransferScreenState *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
        if (!transfer) {
            qWarning() << "no transfer page";
            return nullptr;
        }
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->setRecipientText(bintou.accountNumber);
        transfer->setAmountText(amount);
        if (!QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000))) {
            qWarning() << "cannot send" << transfer->amountError() << transfer->recipientError() << transfer->feedbackMessage();
            return nullptr;
        }
        transfer->submit();
        const QString reviewed = screens_.continueReview({QStringLiteral("Bénéficiaire")});
        if (!reviewed.isEmpty()) {
            qWarning() << "review:" << reviewed << transfer->outcome()->text() << transfer->feedbackMessage();
            return nullptr;
        }
        if (!screens_.typePin(pin)) {
            qWarning() << "no pin" << transfer->outcome()->busy() << transfer->outcome()->text() << screens_.screenText();
            return nullptr;
        }
        QPointer<TransferScreenState> watched(transfer);
        (void)QTest::qWaitFor(
            [&] {
                return !watched || location() != u"/transfer"
                    || (!watched->busy() && (watched->hasFeedback() || !watched->outcome()->text().isEmpty()));
            },
            zorvane::testing::waitBudget(30000));
        return transfer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void aNoticeTellsThePresent()
    {
        QVERIFY2(screens_.waitForText(QStringLiteral("1 250,00"), 30000), qPrintable(screenText()));

        // The answer is lost, and so are the checks of its key: the outcome
        // stays open, never shown as a failure nor as done.
        SandboxClient receiver(screens_.sandbox().baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        const qint64 before = balanceUnits(receiver.exactBalance(QStringLiteral("USD")));
        const QByteArray check = "GET /zorvane/api/wallet/operation-intents/";
        screens_.proxy().dropAnswersOnce({"POST /zorvane/api/wallet/transfer HTTP", check, check, check, check});
        TransferScreenState *lost = send(QStringLiteral("7"));
        QVERIFY(lost);
        QVERIFY(screens_.proxy().dropped() >= 2);
        QCOMPARE(location(), QStringLiteral("/transfer"));
        // Said once, by the page beside its button (the shell tells nothing
        // more), and still there once the checks have given up.
        const auto toldToVerify = [&] {
            const MoneyStepOutcome *told = lost->outcome();
            return told->title() == QStringLiteral("Résultat à vérifier") && told->tone() == OperationFeedbackTone::Warning
                && !told->refused() && !told->hasReceipt() && !told->busy();
        };
        QVERIFY2(QTest::qWaitFor(toldToVerify, zorvane::testing::waitBudget(15000)),
                 qPrintable(lost->outcome()->title() + u'\n' + noticeTexts() + u'\n' + screenText()));
        QTest::qWait(6500);
        QVERIFY2(toldToVerify(), qPrintable(lost->outcome()->title() + u' ' + lost->outcome()->text()));
        QVERIFY2(screenText().count(QStringLiteral("Résultat à vérifier")) == 1, qPrintable(noticeTexts() + u'\n' + screenText()));
        QVERIFY2(!noticeTexts().contains(QStringLiteral("Résultat à vérifier")), qPrintable(noticeTexts()));
        QVERIFY2(!noticeTexts().contains(QStringLiteral("Opération réussie"))
                     && !noticeTexts().contains(QStringLiteral("refusée")),
                 qPrintable(noticeTexts()));
        // Kept to be sent again as the same operation: the form is still filled.
        QCOMPARE(lost->amountText(), QStringLiteral("7"));
        // The connection comes back: the checks of the key are answered again.
        screens_.proxy().dropAnswersOnce({});
        screens_.screenshot(QStringLiteral("lost"));

        // The same transfer again is the same operation under its key: the
        // service says it was carried out, and nothing is left to verify.
        send(QStringLiteral("7"));
        QVERIFY2(QTest::qWaitFor([&] { return noticeTexts().contains(QStringLiteral("Transfert confirmé")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(location() + u'\n' + noticeTexts() + u'\n' + (lost ? lost->outcome()->title() + u' ' + lost->outcome()->text() : QString())
                            + u'\n' + screenText()));
        QCOMPARE(location(), QStringLiteral("/dashboard"));
        const QString retried = noticeTexts();
        QVERIFY2(!retried.contains(QStringLiteral("Résultat à vérifier")) && !retried.contains(QStringLiteral("en attente")),
                 qPrintable(retried));
        QCOMPARE(retried.count(QStringLiteral("Opération réussie")), 1);
        // Sent twice, paid once.
        QCOMPARE(balanceUnits(receiver.exactBalance(QStringLiteral("USD"))) - before, qint64(7 * 10000));
        screens_.screenshot(QStringLiteral("retried"));

        // The next transfer shows its own confirmation only.
        send(QStringLiteral("3"));
        QVERIFY2(QTest::qWaitFor([&] {
                     const QString shown = noticeTexts();
                     return shown.contains(QStringLiteral("Transfert confirmé")) && shown != retried;
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(location() + u'\n' + noticeTexts()));
        const QString next = noticeTexts();
        QCOMPARE(next.count(QStringLiteral("Opération réussie")), 1);
        QVERIFY2(!next.contains(QStringLiteral("Résultat à vérifier")) && !next.contains(QStringLiteral("en attente"))
                     && !next.contains(QStringLiteral("Résultat de la demande précédente")),
                 qPrintable(next));
        screens_.screenshot(QStringLiteral("next"));

        // Another page shows nothing of the previous one.
        router()->go(QStringLiteral("/transactions"));
        QVERIFY(QTest::qWaitFor([&] { return location() == u"/transactions"; }, zorvane::testing::waitBudget(15000)));
        QTest::qWait(300);
        QVERIFY2(noticeTexts().isEmpty(), qPrintable(noticeTexts()));
        QVERIFY2(!showsText(QStringLiteral("Transfert confirmé. Référence")), qPrintable(screenText()));
        // Nor when coming back home.
        router()->go(QStringLiteral("/dashboard"));
        QVERIFY(QTest::qWaitFor([&] { return location() == u"/dashboard"; }, zorvane::testing::waitBudget(15000)));
        QTest::qWait(300);
        QVERIFY2(noticeTexts().isEmpty(), qPrintable(noticeTexts()));
        screens_.screenshot(QStringLiteral("page-change"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxNoticeScreens)

#include "tst_sandbox_notice_screens.moc"
