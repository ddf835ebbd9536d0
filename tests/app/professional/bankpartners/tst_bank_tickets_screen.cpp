// The bank tickets list (/bank/tickets) over the fake wallet service: the
// filter table as sent, the cards' readers, the page offscreen in light and
// dark with its actions dialog open, and one ticket opened from the list:
// the withdrawal paid once with its proof and reported "Ticket traité", a
// lost answer that reads as uncertain and lets the retry send nothing, the
// processing rights, a single opening at a time and a lock while the proof
// dialog is open.

#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_withdrawal_proof_state.h"
#include "professional/bankpartners/bank_tickets_screen_state.h"
#include "client/records/bank_ticket.h"
#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"
#include "foundation/wallet/wallet_desk.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

// Runs the event loop while it polls, for up to 15 seconds, so replies and timers can arrive. On
// failure it returns from the function that uses it.
#define WAIT_VERIFY(condition) QTRY_VERIFY_WITH_TIMEOUT(condition, 15000)

namespace {

// The staff record sent along with the ticket list. The role is the part that varies, as the right
// to process a deposit depends on it.
QJsonObject listStaff(const QString &role)
{
    return {{"user_id", "bank-1"}, {"role", role}, {"desk_type", "both"}, {"bank_id", "bk-raw"},
            {"bank_name", "Rawbank"}, {"branch_id", "br-gombe"}, {"branch_name", "Gombe"}};
}

QJsonObject listWithdrawal()
{
    // The fee comes both as the number 1 and as the exact text 1.0000; the proof dialog is
    // expected to receive the exact text. There is no deposit_control here, so the card has no
    // creator.
    return {{"ticket_id", "bt-1"},          {"ticket_code", "BKW-1"},        {"ticket_kind", "bank_cash"},
            {"operation_type", "withdrawal"}, {"status", "validated"},       {"amount", "40.0000"},
            {"amount_exact", "40.0000"},    {"fee_amount", 1},               {"fee_amount_exact", "1.0000"},
            {"currency", "USD"},            {"bank_name", "Rawbank"},        {"branch_name", "Gombe"},
            {"user_id", "u-bintou"},        {"created_at", "2026-12-16T09:00:00Z"},
            {"expires_at", "2026-12-17T09:00:00Z"},
            {"user", QJsonObject{{"user_id", "u-bintou"}, {"first_name", "Bintou"}, {"last_name", "Kalala"},
                                 {"zorvane_account_number", "243000000000025"}}}};
}

// The net amount is the amount less the fee: 150 - 0.5 = 149.5. The control record decides whether
// a manager may process the deposit, so tests pass in their own.
QJsonObject listDeposit(const QJsonObject &control)
{
    return {{"ticket_id", "bt-2"},       {"ticket_code", "BKD-2"},   {"ticket_kind", "bank_cash"},
            {"operation_type", "deposit"}, {"status", "issued"},     {"amount", "150.0000"},
            {"net_amount", 149.5},       {"fee_amount", "0.5000"},   {"currency", "USD"},
            {"user_id", "u-amani"},      {"customer_label", "Amani Mukendi"},
            {"deposit_control", control}};
}

QJsonObject ticketsAnswer(const QString &role, const QJsonArray &tickets)
{
    return {{"success", true}, {"bank_staff", listStaff(role)}, {"tickets", tickets}};
}

const QByteArray listPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");

// The list's state over the fake service, with the page's dialogs played
// by the test: the actions dialog answers "process", the proof dialog gives
// a proof, the receipt closes.
struct TicketsDesk {
    explicit TicketsDesk(const QString &role = QStringLiteral("teller"), const QString &userType = QStringLiteral("bank_staff"))
    {
        // Kept as a flag because a failed QVERIFY here would leave just the constructor and not
        // the test. Each test that builds a desk checks it first.
        ok = f.started && f.session.signInAs(QStringLiteral("bank-1"), userType);
        const QJsonObject evidence{{"can_complete", true}, {"evidence_id", "ev-9"}, {"created_by_label", "Guichet Lumumba"}};
        // A test that needs another answer registers the same route again and reloads the list.
        f.service().on("GET", "/v1/bank/tickets",
                       FakeResponse::json(ticketsAnswer(role, {listWithdrawal(), listDeposit(evidence)})));
        f.service().on("GET", "/v1/bank/dashboard", FakeResponse::json({{"success", true}}));
        f.service().on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
        // The uploaded proof gets ev-1 while the deposit's evidence is ev-9, so the completion
        // body shows which of the two was sent.
        f.service().on("POST", "/v1/funding-evidence", FakeResponse::json({{"success", true}, {"evidence_id", "ev-1"}}));
        f.service().on("POST", "/v1/bank/cash/complete",
                       FakeResponse::json({{"success", true},
                                           {"receipt", QJsonObject{{"operation_id", "0f8fad5b-d9cb-469f-a165-70867728950e"}, {"amount", "40.0000"},
                                                                   {"currency", "USD"}}}}));
        state = std::make_unique<BankTicketsScreenState>(f.holders(), f.pinAsk());
        p = state->processing();
        // With p as the context object the connection ends when p is destroyed. The lambdas keep a
        // pointer to this desk, so it has to stay where it was built.
        QObject::connect(p, &BankTicketProcessing::actionsRequested, p,
                         [this](const QString &, bool mayProcess, const QVariantMap &) {
                             ++actionsShown;
                             processOffered = mayProcess;
                             // The answer is posted to the event loop and arrives after the signal
                             // has returned, as it would from a real dialog. Answering inside the
                             // signal would re-enter the processing while it is still asking.
                             QTimer::singleShot(0, p, [this, mayProcess]() {
                                 // Action 0 stands for processing the ticket. When that is not
                                 // offered the dialog is closed instead, so that the opening can
                                 // end.
                                 if (mayProcess)
                                     p->answerAction(0);
                                 else
                                     p->dialogClosed();
                             });
                         });
        QObject::connect(p, &BankTicketProcessing::proofRequested, p,
                         [this](const QString &amount, const QString &, const QString &, const QString &,
                                const QString &fee, const ZorvaneQrIdentity &identity, bool offered) {
                             ++proofsShown;
                             // Joins what the dialog was given into one string that a test
                             // compares at once: amount, fee, whether a holder's identity came
                             // along, and whether the review was offered.
                             proofText = amount + u'|' + fee + u'|' + (identity.isValid() ? "holder" : "none") + u'|'
                                         + (offered ? "review" : "no review");
                             QTimer::singleShot(0, p, [this]() {
                                 // The hook runs just before the proof is answered, so a test can
                                 // change the session while the dialog counts as open.
                                 if (whileProofOpen)
                                     whileProofOpen();
                                 p->answerProof(BankWithdrawalProof(QStringLiteral("RAW-EXIT-9"),
                                                                    FundingProofFile(QStringLiteral("sortie.png"), listPng)));
                             });
                         });
        QObject::connect(p, &BankTicketProcessing::notice, p,
                         [this](const QString &text, int, const QString &) { notices << text; });
        // Runs after the connections are made and finishes before the constructor returns, so
        // tests start with one list read already recorded.
        runTask(state->loadTask());
    }
    // Looks up the requests the fake service recorded for a method and path. The query is not part
    // of the path: filterSendsItsStatus() reads it from the request itself.
    QList<RecordedRequest> sent(const QByteArray &method, const QByteArray &path) const
    {
        return f.session.service.requestsTo(method, path);
    }
    // Starts an opening and waits until it has run through its dialogs and requests. If the wait
    // runs out, the macro returns from here alone and the test goes on to its own checks.
    void open(int index)
    {
        state->openTicket(index);
        QTRY_VERIFY_WITH_TIMEOUT(!p->opening(), 15000);
    }

    // Declared before the state and so destroyed after it: the state is built from this fixture's
    // holders and PIN prompt.
    PaymentsFixture f;
    bool ok = false;
    std::unique_ptr<BankTicketsScreenState> state;
    // A plain pointer taken from the state, not owned here; it must not be used once the state is
    // gone.
    BankTicketProcessing *p = nullptr;
    std::function<void()> whileProofOpen;
    int actionsShown = 0;
    int proofsShown = 0;
    bool processOffered = false;
    QString proofText;
    QStringList notices;
};

// A missing key yields an empty string, so an isEmpty() check covers both a field left out and a
// field set to nothing. The index must be within the list.
QString cardText(const QVariantList &cards, int index, const char *key)
{
    return cards.at(index).toMap().value(QLatin1String(key)).toString();
}

} // namespace

// Most tests drive the state through a TicketsDesk of their own, so no recorded request or
// signed-in session carries over from one to the next. They judge the result by the requests sent,
// the dialogs asked for and the outcome. The page test loads the real QML instead, with its own
// dialogs.
class TestBankTicketsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard paths to separate test folders, so a run does not touch the
    // user's own data. It runs once, before the first test.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // "En attente" sends no status, "Tous les tickets" sends all, every
    // other value as it is.
    void filterSendsItsStatus_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query"); // the status sent, none when empty
        QTest::newRow("pending") << "pending" << "";
        QTest::newRow("all") << "all" << "all";
        QTest::newRow("printed") << "printed" << "printed";
        QTest::newRow("paid") << "paid" << "paid";
        QTest::newRow("cancelled") << "cancelled" << "cancelled";
    }
    void filterSendsItsStatus()
    {
        QFETCH(QString, filter);
        QFETCH(QString, query);
        TicketsDesk d;
        QVERIFY(d.ok);
        // Pending is the filter a new state starts with, so a plain load is enough to see what it
        // sends.
        if (filter != u"pending")
            d.state->chooseFilter(filter);
        else
            d.state->load();
        QTRY_VERIFY_WITH_TIMEOUT(!d.state->loading(), 15000);
        // The constructor has already read the list once, so the request under test is the last
        // one.
        const QUrlQuery sentQuery = d.sent("GET", "/v1/bank/tickets").last().query();
        // Presence is checked apart from the value because queryItemValue() returns an empty
        // string both for a missing status and for an empty one.
        QCOMPARE(sentQuery.hasQueryItem("status"), !query.isEmpty());
        QCOMPARE(sentQuery.queryItemValue("status"), query);
        QCOMPARE(d.state->statusFilter(), filter);
        // An unknown or cleared choice is ignored.
        const int reads = d.sent("GET", "/v1/bank/tickets").size();
        d.state->chooseFilter(QString());
        d.state->chooseFilter(QStringLiteral("everything"));
        QCOMPARE(d.sent("GET", "/v1/bank/tickets").size(), reads);
        QCOMPARE(d.state->statusFilter(), filter);
    }

    void cardsReadTheTickets()
    {
        // This ticket leaves out the branch, the bank, the expiry and the user's names, so each
        // fallback of the card is reached.
        QJsonObject bare{{"ticket_id", "bt-3"}, {"operation_type", "withdrawal"}, {"status", "expired"},
                         {"amount", 12.5}, {"currency", "CDF"}, {"user_id", "u-9"},
                         {"user", QJsonObject{{"user_id", "u-9"}}}};
        const BankTicket withdrawal = BankTicket::fromJson(OrderedJson::fromQJson(listWithdrawal()));
        const BankTicket deposit = BankTicket::fromJson(OrderedJson::fromQJson(
            listDeposit({{"created_by_label", "Guichet Lumumba"}, {"reviewed_by_label", "Root Zorvane"}})));
        const BankTicket expired = BankTicket::fromJson(OrderedJson::fromQJson(bare));
        // The cards are built straight from the tickets by a static function, so no session or
        // loaded list is needed.
        const QVariantList cards{BankTicketsScreenState::cardOf(withdrawal), BankTicketsScreenState::cardOf(deposit),
                                 BankTicketsScreenState::cardOf(expired)};
        QCOMPARE(cardText(cards, 0, "title"), QStringLiteral("Retrait bancaire"));
        QCOMPARE(cardText(cards, 0, "kind"), QStringLiteral("Retrait cash - Bintou Kalala"));
        QCOMPARE(cardText(cards, 0, "amount"), QStringLiteral("40,00 USD"));
        QCOMPARE(cardText(cards, 0, "fee"), QStringLiteral("Frais 1,00 USD"));
        // The ticket names both Rawbank and Gombe; the branch goes before the bank.
        QCOMPARE(cardText(cards, 0, "branch"), QStringLiteral("Gombe"));
        // The expiry is sent as 09:00 UTC and shown one hour ahead, at 10:00.
        QCOMPARE(cardText(cards, 0, "expiry"), QStringLiteral("Expire 17/12/2026 10:00"));
        QCOMPARE(cardText(cards, 0, "statusRole"), QStringLiteral("warning"));
        QCOMPARE(cardText(cards, 0, "icon"), QStringLiteral("north_east"));
        QVERIFY(cardText(cards, 0, "creator").isEmpty());
        // A deposit shows its net amount, its creator and its reviewer.
        QCOMPARE(cardText(cards, 1, "title"), QStringLiteral("Dépôt bancaire"));
        QCOMPARE(cardText(cards, 1, "kind"), QStringLiteral("Depot cash - Amani Mukendi"));
        // The net 149.5 is shown, not the gross 150.0000 that the ticket also carries.
        QCOMPARE(cardText(cards, 1, "amount"), QStringLiteral("149,50 USD"));
        QCOMPARE(cardText(cards, 1, "creator"), QStringLiteral("Créé par Guichet Lumumba"));
        QCOMPARE(cardText(cards, 1, "reviewer"), QStringLiteral("Validé par Root Zorvane"));
        QCOMPARE(cardText(cards, 1, "icon"), QStringLiteral("south_west"));
        // Neither branch nor bank: "Guichet"; no expiry: no chip; a user
        // record without names: its id.
        QCOMPARE(cardText(cards, 2, "branch"), QStringLiteral("Guichet"));
        QVERIFY(cardText(cards, 2, "expiry").isEmpty());
        QCOMPARE(cardText(cards, 2, "kind"), QStringLiteral("Retrait cash - u-9"));
        QCOMPARE(cardText(cards, 2, "statusRole"), QStringLiteral("danger"));
        // No net amount was sent, so the plain amount is used, here a JSON number instead of text.
        QCOMPARE(cardText(cards, 2, "amount"), QStringLiteral("12,50 CDF"));
    }

    // A teller pays a withdrawal from the list: the proof without a holder
    // nor the manager's action, its upload, one completion with the proof,
    // "Ticket traité", the receipt, the list read again.
    void withdrawalPaidOnceFromTheList()
    {
        TicketsDesk d;
        QVERIFY(d.ok);
        QCOMPARE(d.state->cards().size(), 2);
        // Counted before the ticket is opened, so the wait at the end can tell the new reads from
        // the first load.
        const int reads = d.sent("GET", "/v1/bank/tickets").size();
        d.open(0);
        QCOMPARE(d.actionsShown, 1);
        QVERIFY(d.processOffered);
        // Amount and fee reach the dialog as the service's exact four-decimal text, not in the
        // card's 40,00 form.
        QCOMPARE(d.proofText, QStringLiteral("40.0000|1.0000|none|no review"));
        QCOMPARE(d.f.pin.title, QStringLiteral("PIN Caissier"));
        QCOMPARE(d.sent("POST", "/v1/funding-evidence").size(), 1);
        const QList<RecordedRequest> completions = d.sent("POST", "/v1/bank/cash/complete");
        QCOMPARE(completions.size(), 1);
        const QJsonObject body = completions.first().json();
        QCOMPARE(body.value("ticket_id").toString(), QStringLiteral("bt-1"));
        // This is the id returned by the upload just before, so the proof has to be stored before
        // the completion is sent.
        QCOMPARE(body.value("evidence_id").toString(), QStringLiteral("ev-1"));
        QCOMPARE(body.value("bank_reference").toString(), QStringLiteral("RAW-EXIT-9"));
        QCOMPARE(body.value("bank_receipt_checked").toBool(), true);
        // The ticket id identifies the payment; the body must not carry a currency, a counted
        // amount or an idempotency key.
        QVERIFY(!body.contains("currency"));
        QVERIFY(!body.contains("counted_amount"));
        QVERIFY(!body.contains("idempotency_key"));
        // Told once by the payout's step, with its receipt.
        BankTicketProcessing *processing = d.state->processing();
        QCOMPARE(processing->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(processing->outcome()->text(), QStringLiteral("Ticket traité"));
        QVERIFY(processing->outcome()->hasReceipt());
        // The success is carried by the outcome. A notice with the same text would tell the teller
        // twice.
        QVERIFY(!d.notices.contains(QStringLiteral("Ticket traité")));
        // One read was counted before the opening, so this waits for a third: at least two more
        // reads must follow the payment.
        QTRY_VERIFY_WITH_TIMEOUT(d.sent("GET", "/v1/bank/tickets").size() > reads + 1, 15000);
    }

    void lostAnswerIsUncertainAndTheRetrySendsNothing()
    {
        TicketsDesk d;
        QVERIFY(d.ok);
        // The request reaches the service and is recorded, but the connection drops without an
        // answer. The payment may therefore have gone through.
        d.f.service().on("POST", "/v1/bank/cash/complete", FakeResponse::dropped());
        d.open(0);
        QCOMPARE(d.sent("POST", "/v1/bank/cash/complete").size(), 1);
        // The tone is a warning and not a failure, because an outright refusal would invite a
        // second payment of the same 40 USD.
        QCOMPARE(d.state->processing()->outcome()->tone(), OperationFeedbackTone::Warning);
        QCOMPARE(d.state->processing()->outcome()->text(),
                 QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre."));
        QVERIFY(!d.notices.contains(QStringLiteral("Traitement impossible")));
        d.open(0);
        // The retry does get as far as a second proof dialog, yet the completion count stays at
        // one: what stops it is the earlier attempt whose result is unknown.
        QCOMPARE(d.proofsShown, 2);
        QCOMPARE(d.sent("POST", "/v1/bank/cash/complete").size(), 1);
    }

    // Who may process what from the list.
    void processingRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QJsonObject>("control");
        // The place in the list: 0 is the withdrawal, 1 the deposit that carries the row's
        // control.
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("offered");
        const QJsonObject controllable{{"can_complete", true}, {"evidence_id", "ev-9"}};
        // A teller is refused a deposit even when its control is complete; the next row changes
        // just the role and is accepted.
        QTest::newRow("teller and a deposit") << "teller" << "bank_staff" << controllable << 1 << false;
        QTest::newRow("manager and a deposit") << "manager" << "bank_staff" << controllable << 1 << true;
        // The go-ahead alone is not enough: a deposit also needs the id of its evidence.
        QTest::newRow("manager, no evidence")
            << "manager" << "bank_staff" << QJsonObject{{"can_complete", true}} << 1 << false;
        // Here can_complete is the text "true". It must be a JSON true, so a loosely typed answer
        // does not open the right.
        QTest::newRow("manager, not completable")
            << "manager" << "bank_staff" << QJsonObject{{"can_complete", "true"}, {"evidence_id", "ev-9"}} << 1 << false;
        QTest::newRow("teller and a withdrawal") << "teller" << "bank_staff" << controllable << 0 << true;
    }
    void processingRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, userType);
        QFETCH(QJsonObject, control);
        QFETCH(int, index);
        QFETCH(bool, offered);
        TicketsDesk d(role, userType);
        QVERIFY(d.ok);
        // The constructor loaded the list with its own control, so the route is given the row's
        // control and the list is read again before the ticket is taken.
        d.f.service().on("GET", "/v1/bank/tickets",
                         FakeResponse::json(ticketsAnswer(role, {listWithdrawal(), listDeposit(control)})));
        runTask(d.state->loadTask());
        const BankTicket ticket = d.f.wallet->desk()->bankTickets().at(index);
        // Asks for the right directly, without opening the ticket, so no dialog or request takes
        // part.
        QCOMPARE(d.p->mayProcess(ticket), offered);
    }

    void rootWithoutAssignmentCannotPayAWithdrawal()
    {
        TicketsDesk d(QStringLiteral("teller"), QStringLiteral("root"));
        QVERIFY(d.ok);
        // The staff record is an explicit null: the user is signed in as root but is assigned to
        // no bank or branch.
        d.f.service().on("GET", "/v1/bank/tickets",
                         FakeResponse::json({{"success", true}, {"bank_staff", QJsonValue()},
                                             {"tickets", QJsonArray{listWithdrawal()}}}));
        runTask(d.state->loadTask());
        d.open(0);
        // The dialog still opens so the ticket can be looked at; what is missing is the process
        // action. The desk then closes it and no completion follows.
        QCOMPARE(d.actionsShown, 1);
        QVERIFY(!d.processOffered);
        QCOMPARE(d.sent("POST", "/v1/bank/cash/complete").size(), 0);
    }

    void oneOpeningAtATime()
    {
        TicketsDesk d;
        QVERIFY(d.ok);
        // Called on the state itself because the desk's open() would wait for the end, and the
        // next calls must come while the first is still running.
        d.state->openTicket(0);
        // The opening is marked at once, before the event loop runs again. This is what turns away
        // both calls below, for the same ticket and for another one.
        QVERIFY(d.p->opening());
        d.state->openTicket(0);
        d.state->openTicket(1);
        QTRY_VERIFY_WITH_TIMEOUT(!d.p->opening(), 15000);
        QCOMPARE(d.actionsShown, 1);
    }

    void lockWhileTheProofIsOpenSendsNothing()
    {
        TicketsDesk d;
        QVERIFY(d.ok);
        // The session locks just before the proof is handed back, so the answer arrives when
        // nobody is signed in any more.
        d.whileProofOpen = [&d]() { d.f.session.auth->lock(); };
        d.open(0);
        QCOMPARE(d.proofsShown, 1);
        // The flow stops ahead of the PIN, hence ahead of the upload and the completion too, and
        // it ends without a notice.
        QCOMPARE(d.f.pin.asked, 0);
        QCOMPARE(d.sent("POST", "/v1/funding-evidence").size(), 0);
        QCOMPARE(d.sent("POST", "/v1/bank/cash/complete").size(), 0);
        QVERIFY(d.notices.isEmpty());
    }

    void pageOffscreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pageOffscreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // Declared before the app, since the lambdas given to provide() refer to it and it must
        // outlive them.
        PaymentsFixture f;
        QVERIFY(f.started && f.session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff")));
        WalletApp app(nullptr, &f.session.client);
        // The app takes its holders from these functions, so the page works on the same signed-in
        // session and fake service as the test.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.provide(HolderSlot::wallet, [&f](WalletApp &) -> QObject * { return f.wallet.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        f.service().on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
        // The deposit has its evidence but may not be completed, and the control gives the reason,
        // so the dialog is drawn in its blocked form.
        const QJsonObject control{{"can_complete", false}, {"evidence_id", "ev-9"},
                                  {"created_by_label", "Guichet Lumumba"},
                                  {"approval_block_reason", "Ce dépôt attend le contrôle d’un gérant affecté."}};
        QJsonObject bare{{"ticket_id", "bt-3"}, {"operation_type", "withdrawal"}, {"status", "cancelled"},
                         {"amount", 12.5}, {"currency", "CDF"}, {"user_id", "u-9"}};
        f.service().on("GET", "/v1/bank/tickets",
                       FakeResponse::json(ticketsAnswer("teller", {listWithdrawal(), listDeposit(control), bare})));
        QmlHarness harness;
        // The mode is set before the page is loaded, so it is built in the right theme from the
        // start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/BankPartners/BankTicketsScreen.qml")));
        // When the page does not load, the collected QML warnings become the failure message.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BankTicketsScreenState *>();
        QVERIFY(state);
        // The test does not ask for a load: the page starts it. Both conditions are needed so that
        // the picture shows three cards and no loading state.
        WAIT_VERIFY(state->cards().size() == 3 && !state->loading());
        QVERIFY(harness.render(440, 1500));
        // A QML warning fails the test here, so a broken binding is caught even if the page still
        // draws.
        QML_VERIFY_NO_WARNINGS(harness);
        // An empty result means that no picture was saved. The suffix keeps the light and dark
        // pictures apart.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-tickets") + suffix).isEmpty());

        // The deposit opened: its actions dialog, no process action.
        state->openTicket(1);
        WAIT_VERIFY(state->opening());
        // Found by its object name, so that name in the QML has to stay as it is.
        QObject *actions = page->findChild<QObject *>(QStringLiteral("bank-ticket-actions-dialog"));
        QVERIFY(actions);
        // Waits until the dialog reports itself open, otherwise the picture could be taken before
        // it is shown.
        WAIT_VERIFY(actions->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-tickets-open") + suffix).isEmpty());

        // Nothing matches the filter: the empty banner.
        f.service().on("GET", "/v1/bank/tickets", FakeResponse::json(ticketsAnswer("teller", {})));
        // The empty answer has to be in place first, because choosing a filter reads the list
        // straight away.
        state->chooseFilter(QStringLiteral("expired"));
        WAIT_VERIFY(state->showEmpty());
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-tickets-empty") + suffix).isEmpty());
    }
};

// The page test needs a GUI application to render QML, so this uses the full main and not the
// guiless one.
QTEST_MAIN(TestBankTicketsScreen)
#include "tst_bank_tickets_screen.moc"
