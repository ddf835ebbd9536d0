// The complement and the claim release on the desk's page, offscreen in
// light and dark with no QML warning, screenshots under the build folder:
// a manager's "Recherche" tab with the release action, the release dialog
// whose "Continuer" follows its reason and box, the manager's review of a
// pending complement opened from the list, and the dialog that turns to
// "Session modifiée" once the desk is locked.

#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_withdrawal_complement.h"
#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

// Spins the event loop while it re-tests the condition, so answers from the fake service and
// dialog transitions can arrive, and fails after 15 seconds. The failure is a return in the
// calling function, so it works directly in a test slot, not in a helper whose caller must stop
// too.
#define COMPLEMENT_WAIT(condition) QTRY_VERIFY_WITH_TIMEOUT(condition, 15000)

namespace {

// Sent by both the dashboard and the ticket list below. The user_id has to stay equal to the user
// the test signs in, bank-1, and the role is what makes this desk a manager's.
QJsonObject managerStaff()
{
    return {{"user_id", "bank-1"},    {"role", "manager"},       {"desk_type", "both"},
            {"bank_id", "bk-raw"},    {"bank_name", "Rawbank"},  {"branch_id", "br-gombe"},
            {"branch_name", "Gombe"}};
}

// The payout was claimed by bank-2 while bank-1 is signed in, and can_approve_cash_review is true:
// together they make the signed-in manager the approver of somebody else's pending complement.
QJsonObject pendingComplement()
{
    return {{"ticket_id", "bt-5"},
            {"ticket_code", "BKW-5"},
            {"ticket_kind", "bank_cash"},
            {"operation_type", "withdrawal"},
            {"status", "validated"},
            {"amount", "75.0000"},
            {"amount_exact", "75.0000"},
            {"currency", "USD"},
            {"payout_claimed_by", "bank-2"},
            {"cash_review_status", "pending"},
            {"cash_review_note", "Billets abîmés, référence RAW-SORTIE-12"},
            {"can_approve_cash_review", true},
            {"user", QJsonObject{{"user_id", "u-3"}, {"first_name", "Bintou"}, {"last_name", "Kalala"}}}};
}

// Searches the QObject tree by objectName, since a dialog is not an item among the page's visual
// children. It returns null when nothing matches, so callers verify the pointer first.
QObject *complementPopup(QQuickItem *page, const char *name)
{
    return page->findChild<QObject *>(QLatin1String(name));
}

} // namespace

// A Q_OBJECT class declared in a .cpp needs the .moc include at the end of the file, or its slots
// have no meta-object code to link.
class TestBankComplementQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void complementOnTheDesk_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void complementOnTheDesk()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // Declared before the app and the harness so that it is destroyed after them: the app
        // holds its client, and the providers below capture it by reference.
        PaymentsFixture f;
        QVERIFY(f.started && f.session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff")));
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.provide(HolderSlot::wallet, [&f](WalletApp &) -> QObject * { return f.wallet.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        // Both answers are registered before the page is loaded, because the test never asks for a
        // refresh itself and simply waits for the first one to finish.
        f.service().on("GET", "/v1/bank/dashboard", FakeResponse::json({{"success", true}, {"bank_staff", managerStaff()}}));
        f.service().on("GET", "/v1/bank/tickets",
                       FakeResponse::json({{"success", true},
                                           {"bank_staff", managerStaff()},
                                           {"tickets", QJsonArray{pendingComplement()}}}));
        QmlHarness harness;
        // The mode is set before the page is loaded, so the first render already has the colours
        // the screenshot suffix announces.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/BankDesk/BankTellerScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *desk = page->property("screenState").value<BankTellerScreenState *>();
        QVERIFY(desk);
        COMPLEMENT_WAIT(desk->loadedOnce() && !desk->refreshing());
        BankWithdrawalComplement *complement = desk->processing()->complement();
        QVERIFY(complement->releaseOffered());

        desk->setTab(BankTellerScreenState::SearchTab);
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *release = QmlHarness::findNamed(page, QStringLiteral("bank-search-release"));
        QVERIFY(release && release->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-complement-search") + suffix).isEmpty());

        // The release of the typed code: "Continuer" waits for eight
        // characters and the box.
        desk->processing()->setCodeText(QStringLiteral("BKW-5"));
        complement->release();
        QObject *releaseDialog = complementPopup(page, "bank-claim-release-dialog");
        QVERIFY(releaseDialog);
        // "opened" becomes true once the enter transition has ended, so the screenshot further
        // down cannot catch a half-shown dialog.
        COMPLEMENT_WAIT(releaseDialog->property("opened").toBool());
        QObject *reason = releaseDialog->findChild<QObject *>(QStringLiteral("bank-claim-release-reason"));
        QVERIFY(reason);
        // "Caisse" has six characters, two short of the eight needed. The box is ticked right
        // after, so the length alone holds canRelease() back, and the longer reason then turns it
        // to true.
        reason->setProperty("text", QStringLiteral("Caisse"));
        complement->setNoCashConfirmed(true);
        QVERIFY(!complement->canRelease());
        reason->setProperty("text", QStringLiteral("Caisse recomptée avec le caissier, aucun billet sorti"));
        QVERIFY(complement->canRelease());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-complement-release") + suffix).isEmpty());
        QMetaObject::invokeMethod(releaseDialog, "close");
        // "visible" stays true during the exit transition, so this waits for the dialog to be
        // really gone and not merely closing.
        COMPLEMENT_WAIT(!releaseDialog->property("visible").toBool());
        // Closed without "Continuer": nothing sent, the reason forgotten.
        COMPLEMENT_WAIT(complement->releaseReason().isEmpty());
        QCOMPARE(f.session.service.countOf("POST", "/v1/bank/validate-ticket"), 0);

        // The manager opens the pending complement from the list.
        desk->setTab(BankTellerScreenState::TicketsTab);
        QVERIFY(!desk->pendingTickets().isEmpty());
        // A function declared in QML takes its arguments as QVariant, hence Q_ARG(QVariant, ...);
        // another type would not match and the call would not be made.
        QMetaObject::invokeMethod(page, "openTicket",
                                  Q_ARG(QVariant, desk->pendingTickets().first().toMap().value(QStringLiteral("key"))));
        QObject *review = complementPopup(page, "cash-withdrawal-review-dialog");
        QVERIFY(review);
        COMPLEMENT_WAIT(review->property("opened").toBool());
        QVERIFY(complement->approver());
        QCOMPARE(complement->amountLabel(), QStringLiteral("75.0000 USD"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-complement-review") + suffix).isEmpty());

        // Locked while it is open: the decision does nothing.
        f.session.auth->lock();
        // The dialog is still on screen here, but it belongs to the session before the lock. The
        // approval on the next line must therefore reach no request, which the count of zero
        // checks.
        QVERIFY(!complement->dialogCurrent());
        complement->answerDecision(QStringLiteral("approve_review"), QString());
        QMetaObject::invokeMethod(review, "close");
        COMPLEMENT_WAIT(!desk->processing()->opening() || !desk->flowCurrent());
        QCOMPARE(f.session.service.countOf("POST", "/v1/bank/validate-ticket"), 0);
        harness.clear();
        f.wallet->dispose();
    }
};

QTEST_MAIN(TestBankComplementQml)
#include "tst_bank_complement_qml.moc"
