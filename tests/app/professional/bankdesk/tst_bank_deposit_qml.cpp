// The bank desk's deposit tab offscreen in light and dark with no QML
// warning, screenshots under the build folder: a teller without a fixed
// branch with a verified target and a photo, the summary before the PIN, a
// customer's request taken over, root's bank and branch block, the
// withdrawal instructions and the ticket date.

#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/solid_png.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// Sets the mode on the provider that belongs to this harness's engine. Both tests call it between
// creating the harness and loading the page, so the first bindings already read the requested
// theme.
void depositQmlTheme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// Ties one WalletApp to one PaymentsFixture. The holders hand out the fixture's own objects, so
// what a test does to fx.f, such as locking the session, reaches the page through the same
// instances.
struct DepositApp {
    DepositApp()
    {
        // f is declared before app and is therefore fully built when the constructor body takes
        // the address of its client.
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The lambdas return plain pointers and ownership stays with f. They capture this, so they
        // hold as long as the DepositApp stays where it was built, as the local fx in each test
        // does.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
    }
    // Members are destroyed in reverse order: app goes first, while the session, intents, wallet
    // and accounts its holders point to still exist. Swapping the two declarations would turn that
    // around.
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

// The staff record served by both the dashboard and the tickets route. It names a branch but gives
// no branch_id of its own and lists two deposit branches, so the tab has to ask which one is
// meant. The USD pool account is filled and the CDF one is empty, which the currency step of
// tellerDeposit relies on.
QJsonObject depositQmlTeller()
{
    return {{"user_id", "bank-1"},
            {"role", "teller"},
            {"desk_type", "both"},
            {"bank_id", "bk-raw"},
            {"bank_name", "Rawbank"},
            {"branch_name", "Gombe"},
            {"pool_account_usd", "Zorvane SA – Rawbank USD 00011234"},
            {"pool_account_cdf", ""},
            {"deposit_branches",
             QJsonArray{QJsonObject{{"branch_id", "br-gombe"}, {"branch_name", "Gombe"}, {"city", "Kinshasa"},
                                    {"eligible_approver_count", 2}},
                        QJsonObject{{"branch_id", "br-limete"}, {"branch_name", "Limete"}, {"city", "Kinshasa"}}}}};
}

// The picture attached as the bank ticket, used for the first submission and again for the one
// that is locked.
QByteArray depositQmlPng()
{
    return solidPng(320, 200, QColor(0xe8, 0xf0, 0xd8));
}

} // namespace

// The two tests run once per theme row. They build their DepositApp and QmlHarness inside the
// function, so a row inherits no session, page or recorded request from the row before it.
class TestBankDepositQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the QStandardPaths writable locations to separate test folders, which keeps
    // the run away from the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test does not run a slot whose name ends in _data as a test, so this one can serve as the
    // common table that the other two _data slots call.
    void themes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void tellerDeposit_data() { themes_data(); }
    // One long walk over a single page, in which later steps lean on earlier ones: the branch,
    // target and typed fields feed the first submission, the request taken over feeds the second,
    // and the lock comes last because it ends the usable session. A new step has to leave the
    // state the next one expects.
    void tellerDeposit()
    {
        QFETCH(bool, dark);
        // Added to the screenshot names so that the dark row does not write over the pictures of
        // the light row.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        DepositApp fx;
        // The && stops at a service that did not start, so no sign-in is attempted against it.
        QVERIFY(fx.f.started && fx.f.session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff")));
        // The routes are set before the page is loaded, since the wait further down is for the
        // desk's first refresh, which needs these answers.
        fx.f.service().on("GET", "/v1/bank/dashboard",
                          FakeResponse::json({{"success", true}, {"bank_staff", depositQmlTeller()}}));
        fx.f.service().on("GET", "/v1/bank/tickets",
                          FakeResponse::json({{"success", true}, {"bank_staff", depositQmlTeller()},
                                              {"tickets", QJsonArray()}}));
        // A fixed answer: it names the same account and holder whatever account is sent. It
        // therefore serves both the typed account and the target of the request taken over later.
        fx.f.service().on(
            "POST", "/v1/bank/cash/resolve-target",
            FakeResponse::json({{"success", true},
                                {"identity", QJsonObject{{"display_name", "Amani Kabila"},
                                                         {"zorvane_account_number", "001000000001001"},
                                                         {"phone", "+243810000001"}}},
                                {"target", QJsonObject{{"zorvane_account_number", "001000000001001"},
                                                       {"label", "Amani Kabila"}, {"entity_type", "user"}}}}));
        // The request belongs to the same bank but to br-limete, while the teller first picks
        // br-gombe, so taking it over concerns another branch than the one chosen by hand.
        fx.f.service().on(
            "GET", "/v1/cash-deposit-requests",
            FakeResponse::json({{"success", true},
                                {"requests", QJsonArray{QJsonObject{{"request_id", "cdr-1"}, {"bank_id", "bk-raw"},
                                                                    {"branch_id", "br-limete"},
                                                                    {"target_account_number", "001000000001001"},
                                                                    {"target_label", "Amani Kabila"},
                                                                    {"currency", "USD"}, {"amount", "250.0000"},
                                                                    {"can_submit", true}}}}}));
        // Declared after fx, so it is destroyed before it, and the engine with its page does not
        // outlive the app and fixture it reads.
        QmlHarness harness;
        depositQmlTheme(harness, dark);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/BankDesk/BankTellerScreen.qml")));
        // When the page does not load there is nothing else to inspect, so the collected QML
        // warnings become the failure message.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // This is the state object the QML itself is bound to. The test can therefore drive the
        // state directly and read the effect on the page, or act on the page and read the state.
        auto *desk = page->property("screenState").value<BankTellerScreenState *>();
        QVERIFY(desk);
        // Both conditions are needed: loadedOnce() alone could hold while a further refresh is
        // still replacing the tickets. qWaitFor runs the event loop meanwhile, which the answers
        // over loopback need in order to arrive.
        QVERIFY(QTest::qWaitFor([desk] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)));
        BankDepositDesk *d = desk->deposit();
        QVERIFY(d->canCreateDeposit());
        // The pattern for the rest of the test: render, check the warnings, look up items, save a
        // picture. Rendering comes first because a warning that appears during layout would
        // otherwise be missed by the check after it.
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bank-new-deposit"))->isVisible());
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-requests-open"))->isVisible());
        // An empty result means no picture was saved, which fails the test.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-tickets") + suffix).isEmpty());

        desk->setTab(BankTellerScreenState::DepositTab);
        QVERIFY(harness.render(440, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        // Two branches are on offer and none is chosen yet, so the notice asks for the branch and
        // the submit button stays disabled.
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-unavailable"))->property("text").toString(),
                 QStringLiteral("Choisissez l’agence bancaire figurant sur le reçu."));
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("bank-deposit-submit"))->property("enabled").toBool());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-empty") + suffix).isEmpty());

        // What the teller types goes through the fields.
        auto type = [page](const char *field, const QString &text) {
            QQuickItem *item = QmlHarness::findNamed(page, QString::fromLatin1(field));
            QVERIFY(item);
            // In Qt Quick, setting text from code does not emit textEdited, which is reserved for
            // the user's own editing. The signal is invoked by hand so that the handler passes the
            // text on to the state, as typing would.
            item->setProperty("text", text);
            QMetaObject::invokeMethod(item, "textEdited");
        };
        d->chooseBranch(0);
        type("bank-deposit-target-account", QStringLiteral("001 000000001001"));
        // The state keeps the text as typed, with the space after the first three digits.
        QCOMPARE(d->customerText(), QStringLiteral("001 000000001001"));
        // The task is run to its end here, so the target can be checked on the very next line
        // without a wait.
        runTask(d->resolveTask());
        QVERIFY(d->hasTarget());
        type("bank-deposit-depositor-name", QStringLiteral("Agnès Mbuyi"));
        // Typed the French way: a space groups the thousands and a comma starts the decimals, so 1
        // 500,5 is one thousand five hundred and a half. No comparison reads it back, but the
        // submit button has to be enabled with it.
        type("bank-deposit-amount", QStringLiteral("1 500,5"));
        type("bank-deposit-reference", QStringLiteral("000123-RAW"));
        QCOMPARE(d->depositorName(), QStringLiteral("Agnès Mbuyi"));
        QCOMPARE(d->bankReference(), QStringLiteral("000123-RAW"));
        // Handed straight to the state, so there is no file dialog to operate offscreen.
        d->setProof(FundingProofFile(QStringLiteral("ticket-rawbank.png"), depositQmlPng()));
        QVERIFY(harness.render(440, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-branch-qr"))->isVisible());
        // The same button that was disabled on the empty tab. Branch, target, depositor, amount,
        // reference and photo are now all present.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-submit"))->property("enabled").toBool());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-filled") + suffix).isEmpty());
        // Nothing of the tab reaches past its card.
        {
            QQuickItem *card = QmlHarness::findNamed(page, QStringLiteral("bank-deposit-workspace"));
            // The column is reached by position, the first child of the card's first child.
            // Wrapping the card's content in another item changes this path, and the check would
            // then measure the wrong item.
            QQuickItem *column = card->childItems().value(0)->childItems().value(0);
            QVERIFY(column);
            // Child positions are in the column's own coordinates, so x + width is the right edge
            // to compare. Half a pixel is allowed for fractional layout: in a column 400 wide, an
            // edge at 400.4 passes and one at 401 fails. Hidden children are passed over.
            for (QQuickItem *child : column->childItems())
                QVERIFY2(!child->isVisible() || child->x() + child->width() <= column->width() + 0.5,
                         qPrintable(child->objectName()));
        }

        // CDF has no pool account at this bank.
        d->chooseCurrency(QStringLiteral("CDF"));
        // The branch is still chosen, so this time the notice comes from pool_account_cdf being
        // empty and not from a missing branch.
        QVERIFY(harness.render(440, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-unavailable"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-cdf") + suffix).isEmpty());
        // Back to the currency that has an account. The target is resolved again after the detour,
        // so the submission starts from a fresh answer.
        d->chooseCurrency(QStringLiteral("USD"));
        runTask(d->resolveTask());

        // The shared review before the PIN, then declined.
        QCoro::Task<void> submitting = d->submitTask();
        // submitting holds a coroutine that waits for the review to be answered. The test must not
        // run it to its end yet, or it would wait for an answer nobody gives.
        QObject *summary = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // Looked up anew at each poll, because the review may not exist until the submission
            // has got that far. The search starts at the window's content item and not at the
            // page.
            summary = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review"));
            return summary && summary->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000)));
        // Whole: the amount, its fee and total, who is credited, the bank's
        // account and who deposited.
        QTest::qWait(400);
        // The summary is compared as one text by its parts, so the order of the lines is free. A
        // missing part prints the whole text. The literals hold accents, hence fromUtf8.
        const QString described = summary->property("summaryText").toString();
        for (const char *part : {"Montant crédité par la banque", "Frais", "Total débité", "Titulaire : Amani Kabila",
                                 "Compte bancaire Zorvane", "Déposant : Agnès Mbuyi"})
            QVERIFY2(described.contains(QString::fromUtf8(part)), qPrintable(described));
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-summary") + suffix).isEmpty());
        // The refusal comes before runTask: it is what lets the waiting submission go on and end.
        // Afterwards busy() has to be false, or the desk would stay blocked after a declined
        // review.
        QMetaObject::invokeMethod(summary, "answer", Q_ARG(QVariant, false));
        runTask(std::move(submitting));
        QVERIFY(!d->busy());

        // A customer's request taken over.
        d->openRequests();
        QObject *requests = page->findChild<QObject *>(QStringLiteral("bank-deposit-requests"));
        QVERIFY(requests);
        // Two waits for two events: the dialog opening, then the rows arriving from the service.
        // An open dialog may still be empty.
        QVERIFY(QTest::qWaitFor([requests] { return requests->property("opened").toBool(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(QTest::qWaitFor([d] { return !d->chooser()->rows().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-requests") + suffix).isEmpty());
        // Picks cdr-1. Both the request and its target are awaited, since a request may be held
        // before its account has been resolved.
        d->chooser()->choose(0);
        QVERIFY(QTest::qWaitFor([d] { return d->hasRequest() && d->hasTarget(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(harness.render(440, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        // With a request in hand the customer is already known, so the banner replaces the button
        // that scans one.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-request-banner"))->isVisible());
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("bank-deposit-scan-customer"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-request") + suffix).isEmpty());

        // The ticket date.
        QMetaObject::invokeMethod(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-received-date")), "clicked");
        // The click was sent by signal name, so it would be lost silently on a changed item.
        // Finding the dialog and waiting for it to open is what shows it had an effect.
        QObject *date = page->findChild<QObject *>(QStringLiteral("bank-ticket-date-dialog"));
        QVERIFY(date);
        QVERIFY(QTest::qWaitFor([date] { return date->property("opened").toBool(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-date") + suffix).isEmpty());
        // A Qt Quick popup stays visible while its closing transition runs, so the wait is on
        // visible. Otherwise the next step would begin with the date dialog still on screen.
        QMetaObject::invokeMethod(date, "close");
        QVERIFY(QTest::qWaitFor([date] { return !date->property("visible").toBool(); }, zorvane::testing::waitBudget(15000)));

        // Locked while the review is open: confirmed anyway, nothing sent.
        d->setDepositorName(QStringLiteral("Amani Kabila"));
        // The request taken over needs its own depositor, reference and photo. The amount is not
        // typed again: the served request carries 250.0000 USD.
        d->setBankReference(QStringLiteral("RAW-DEP-0042"));
        d->setProof(FundingProofFile(QStringLiteral("ticket-rawbank.png"), depositQmlPng()));
        QCoro::Task<void> again = d->submitTask();
        // The lock may close and destroy the review. A QPointer then becomes null, where a plain
        // pointer would dangle at the check further down.
        QPointer<QObject> review;
        QVERIFY(QTest::qWaitFor([&] {
            // The review declined earlier may still be in the tree, closed, under the same object
            // name. Taking the first match could return that one, so the search keeps one that is
            // open.
            for (QObject *open : harness.window().contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (open->property("opened").toBool())
                    review = open;
            return review != nullptr;
        }, zorvane::testing::waitBudget(15000)));
        fx.f.session.auth->lock();
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-summary-locked") + suffix).isEmpty());
        // The lock may or may not have closed the review by now. If it is still open it is
        // answered with yes, the harder case: a confirmation given under a lock must not lead to
        // the PIN or to a request.
        if (review && review->property("opened").toBool())
            QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, true));
        runTask(std::move(again));
        // Either no PIN dialog was ever created or it exists and is not shown; both mean the PIN
        // was not asked for.
        const PinDialogState *pin = harness.window().contentItem()->findChild<PinDialogState *>();
        QVERIFY(!pin || !pin->shown());
        // Counts the photo upload and the deposit itself; other calls, such as resolving the
        // target, are expected. The list covers the session's requests since the start, so zero
        // also proves that the declined submission sent neither.
        int sent = 0;
        for (const RecordedRequest &r : fx.f.session.service.requests())
            sent += r.path == "/v1/funding-evidence" || r.path == "/v1/bank/cash/initiate-deposit" ? 1 : 0;
        QCOMPARE(sent, 0);
        // Keep this order, which rootDeposit follows too: the page goes first, then the wallet, so
        // that no live binding reads a disposed wallet.
        harness.clear();
        fx.f.wallet->dispose();
    }

    void rootDeposit_data() { themes_data(); }
    // Root has no staff record, so bank and branch both come from root_deposit_context and have to
    // be chosen by hand. The page is rendered wider here, at 760, so the same tab is also checked
    // at a second width.
    void rootDeposit()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        DepositApp fx;
        QVERIFY(fx.f.started && fx.f.session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        // The branch cannot receive USD and says why. That reason is written as two adjacent
        // literals, which the language joins into one string, and it has to appear word for word
        // in the notice checked below.
        const QJsonObject banks{
            {"banks", QJsonArray{QJsonObject{{"bank_id", "bk-raw"}, {"bank_name", "Rawbank"},
                                             {"pool_account_usd", "Zorvane SA – Rawbank USD 00011234"},
                                             {"branches", QJsonArray{QJsonObject{{"branch_id", "br-gombe"},
                                                                                 {"branch_name", "Gombe"},
                                                                                 {"city", "Kinshasa"},
                                                                                 {"can_receive_usd", false},
                                                                                 {"readiness_reasons_usd",
                                                                                  QJsonArray{"Aucun gérant affecté "
                                                                                             "à cette agence"}}}}}}}}};
        // No bank_staff in this answer or the next, unlike the teller's: this is what makes it
        // root without an assignment.
        fx.f.service().on("GET", "/v1/bank/dashboard",
                          FakeResponse::json({{"success", true}, {"root_deposit_context", banks}}));
        fx.f.service().on("GET", "/v1/bank/tickets", FakeResponse::json({{"success", true}, {"tickets", QJsonArray()}}));
        QmlHarness harness;
        depositQmlTheme(harness, dark);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/BankDesk/BankTellerScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *desk = page->property("screenState").value<BankTellerScreenState *>();
        QVERIFY(QTest::qWaitFor([desk] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)));
        desk->setTab(BankTellerScreenState::DepositTab);
        // Bank first, then branch: the second index counts within the branches of the chosen bank.
        desk->deposit()->chooseRootBank(0);
        desk->deposit()->chooseBranch(0);
        QVERIFY(harness.render(760, 2000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-root-block"))->isVisible());
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("bank-deposit-unavailable"))->property("text").toString(),
                 QStringLiteral("Aucun gérant affecté à cette agence"));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-root") + suffix).isEmpty());

        // Root without an assignment is told a payout needs a teller.
        desk->setTab(BankTellerScreenState::TicketsTab);
        QVERIFY(harness.render(760, 1200));
        QMetaObject::invokeMethod(QmlHarness::findNamed(page, QStringLiteral("bank-withdrawal-howto")), "clicked");
        QObject *howTo = page->findChild<QObject *>(QStringLiteral("bank-withdrawal-instructions"));
        QVERIFY(howTo);
        QVERIFY(QTest::qWaitFor([howTo] { return howTo->property("opened").toBool(); }, zorvane::testing::waitBudget(15000)));
        // Follows from the missing staff record; the dialog then shows the text meant for root
        // instead of the usual steps.
        QVERIFY(howTo->property("rootOnly").toBool());
        QVERIFY(harness.render(760, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-withdrawal-howto-root") + suffix).isEmpty());
        harness.clear();
        fx.f.wallet->dispose();
    }
};

// QTEST_MAIN supplies main() for the class. The moc output is included after it because a Q_OBJECT
// class declared in a .cpp needs its meta-object code in the same translation unit.
QTEST_MAIN(TestBankDepositQml)
#include "tst_bank_deposit_qml.moc"
