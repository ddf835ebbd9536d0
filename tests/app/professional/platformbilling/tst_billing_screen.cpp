// The billing page: its display rules (dates, labels, root amounts), one
// scope's three reads applied together with the account filter, what a
// holder without the right to spend may do, the root creation form, and
// the page offscreen in light and dark with screenshots.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "professional/platformbilling/billing_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {

// `spend` changes one permission and leaves `view` true, so an account without it still loads and
// shows its contracts and invoices.
QJsonObject account(const QString &id, bool spend)
{
    return QJsonObject{{"account_id", id},
                       {"label", "Compte principal"},
                       {"zorvane_account_number", "243000000000101"},
                       {"product", "money"},
                       {"holder_type", "user"},
                       {"holder_id", "user-1"},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", spend}}},
                       {"positions", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "500"},
                                                            {"account_role", "wallet"}, {"status", "active"}}}}};
}

// The service's answers for one user with one account, and a money accounts provider already
// loaded from them. The answers are registered before the provider is bound, so that its first
// read finds them. Tests check `started` before anything else.
struct ScreenWorld {
    explicit ScreenWorld(bool spend = true, const QString &type = QStringLiteral("individual"))
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // `startUnlocked` opens the session of user-1. Any other type needs a second sign-in as
        // the same user with that type, which is not tried if the first one failed.
        if (type == u"individual")
            started = session.startUnlocked(QStringLiteral("user-1"));
        else
            started = session.startUnlocked(QStringLiteral("user-1")) && session.signInAs(QStringLiteral("user-1"), type);
        // The same object goes into the list and into the context, so the active account and its
        // entry in the list cannot differ.
        const QJsonObject one = account(QStringLiteral("acc-01"), spend);
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"accounts", QJsonArray{one}},
                                                                    {"context", QJsonObject{{"active_account_id", "acc-01"},
                                                                                            {"context_version", 3},
                                                                                            {"account", one}}}}}}));
        // The status "pending_consent" makes the page offer the acceptance, and the version 2 and
        // the amount "5.0000" come back in the body that the acceptance sends. `starts_at` has no
        // time zone, unlike the invoices' dates.
        session.service.on("GET", "/v1/billing/subscriptions",
                           FakeResponse::json({{"success", true},
                                               {"subscriptions", QJsonArray{QJsonObject{
                                                    {"subscription_id", "sub-1"}, {"account_id", "acc-01"},
                                                    {"label", "Abonnement Premium Zorvane"}, {"amount", "5.0000"},
                                                    {"currency", "USD"}, {"status", "pending_consent"},
                                                    {"starts_at", "2026-12-20 08:00:00"}, {"contract_version", 2}}}}}));
        // Tests address these rows by position: 0 is the open invoice, which also names its
        // subscription, and 1 is the paid one with a receipt. A row added in front would move
        // them.
        session.service.on("GET", "/v1/billing/invoices",
                           FakeResponse::json({{"success", true},
                                               {"invoices", QJsonArray{
                                                    QJsonObject{{"invoice_id", "inv-1"}, {"subscription_id", "sub-1"},
                                                                {"account_id", "acc-01"}, {"label", "Création de commerce"},
                                                                {"amount", "12.0000"}, {"currency", "USD"},
                                                                {"status", "open"}, {"due_at", "2026-12-22T10:00:00Z"}},
                                                    QJsonObject{{"invoice_id", "9f2c4e1a-3b5d-4c7e-8a90-00000000b002"}, {"account_id", "acc-01"},
                                                                {"label", "Abonnement novembre"}, {"amount", "5.0000"},
                                                                {"currency", "USD"}, {"status", "paid"},
                                                                {"paid_at", "2026-11-20T10:00:00Z"},
                                                                {"financial_operation_id", "5c1e0a9b-7d3f-4468-8a2b-000000000001"}}}}}));
        // The account is part of this path, so the answer is found for acc-01 alone.
        session.service.on("GET", "/v1/billing/accounts/acc-01/tier-change",
                           FakeResponse::json({{"success", true},
                                               {"pending_change", QJsonObject{{"change_id", "chg-1"},
                                                                              {"target_tier_code", "basic"},
                                                                              {"scheduled_effective_at", "2027-01-06 00:00:00"},
                                                                              {"monthly_amount", "0.0000"},
                                                                              {"currency", "USD"},
                                                                              {"state", "scheduled"}}}}));
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        // The epoch is read here, after the sign-ins above, so the provider is bound to the
        // session that is in force.
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        // Runs the event loop until the accounts are loaded and one is chosen as the source. If
        // the sign-in failed, the `&&` skips the wait.
        started = started && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId(); }, zorvane::testing::waitBudget(5000));
    }

    // Hands out plain pointers to this object's members, so the ScreenWorld must outlive the state
    // built from it. The tests declare it first for that reason.
    BillingScreenState::Context context()
    {
        BillingScreenState::Context c;
        c.auth = session.auth.get();
        c.accounts = accounts.get();
        c.client = &session.client;
        c.preferences = &session.prefs;
        // Answers at once with a PIN, so an action that needs one goes on to its request without a
        // prompt.
        c.askPin = [](QString, QString) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> pin = QStringLiteral("9173");
            co_return pin;
        };
        return c;
    }

    SessionHolderFixture session;
    // Declared after the session, so it is destroyed before the client it was built on.
    std::unique_ptr<MoneyAccountsProvider> accounts;
    bool started = false;
};

} // namespace

// The rules are tested as static functions, the behaviour through a BillingScreenState with no
// page, and the page itself once per theme.
class TestBillingScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rules()
    {
        QCOMPARE(BillingScreenState::displayDate(OrderedJson()), QStringLiteral("—"));
        // A text that is not a date gives the same dash as a missing value, not the raw text.
        QCOMPARE(BillingScreenState::displayDate(OrderedJson(QStringLiteral("demain"))), QStringLiteral("—"));
        // The instant that the two texts below both mean: one without a zone is read as UTC, and
        // 09:00 at +01:00 is 08:00 UTC. The expected text goes through `toLocalTime`, so these
        // checks hold in any local time zone.
        const QDateTime utc(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
        QCOMPARE(BillingScreenState::displayDate(OrderedJson(QStringLiteral("2025-03-01 08:00:00"))),
                 utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        QCOMPARE(BillingScreenState::displayDate(OrderedJson(QStringLiteral("2025-03-01T09:00:00+01:00"))),
                 utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        QCOMPARE(BillingScreenState::statusLabel(QStringLiteral("past_due")), QStringLiteral("Impayée"));
        // A status without a label of its own is shown as the service wrote it.
        QCOMPARE(BillingScreenState::statusLabel(QStringLiteral("suspended")), QStringLiteral("suspended"));
        // The spaces around are dropped and the decimal comma becomes a point.
        QCOMPARE(BillingScreenState::rootAmount(QStringLiteral(" 5,5 ")), std::optional<QString>(QStringLiteral("5.5")));
        QCOMPARE(BillingScreenState::rootAmount(QStringLiteral("0")), std::optional<QString>(QStringLiteral("0")));
        // Fourteen digits are the longest whole part accepted; the list below refuses fifteen.
        QCOMPARE(BillingScreenState::rootAmount(QStringLiteral("12345678901234")), std::optional<QString>(QStringLiteral("12345678901234")));
        // Each text breaks one rule: a leading zero, five decimals, nothing typed, fifteen digits,
        // a sign.
        for (const char *bad : {"05", "1.23456", "", "123456789012345", "-1"})
            QVERIFY2(!BillingScreenState::rootAmount(QString::fromLatin1(bad)), bad);
    }

    void oneScopeLoadedTogether()
    {
        ScreenWorld w;
        QVERIFY(w.started);
        BillingScreenState state(w.context());
        // The state starts loading when it is built, and QTRY_VERIFY runs the event loop until the
        // reads are done. The rows are not read before that.
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.contracts().size(), 1);
        // A row with both ids is an invoice.
        QCOMPARE(state.invoices().size(), 2);
        QVERIFY(state.hasTierChange());
        // The service's "2027-01-06 00:00:00" is read as UTC and shown in local time, so the 01:00
        // expected here is that of a zone one hour ahead of UTC.
        QCOMPARE(state.tierLines().first(), QStringLiteral("Basic · 06/01/2027 01:00"));
        // The account filter goes in the query of the request, so the choice of rows is asked of
        // the service.
        QCOMPARE(w.session.service.requestsTo("GET", "/v1/billing/invoices").last().query().queryItemValue(QStringLiteral("account_id")),
                 QStringLiteral("acc-01"));
        const QVariantMap contract = state.contracts().first().toMap();
        QVERIFY(contract.value("showConsent").toBool());
        // "5.0000" is shown with two decimals and a comma. That is for display: the body checked
        // below still carries the service's own text.
        QCOMPARE(contract.value("amount").toString(), QStringLiteral("5,00 USD"));
        const QString paidReceipt = state.invoices().at(1).toMap().value("receipt").toString();
        QVERIFY(paidReceipt.startsWith(QStringLiteral("Réglée le ")));
        // Its reference as a person reads it, never the whole id.
        QVERIFY2(paidReceipt.contains(QStringLiteral("Référence : 9F2C4E1A\n")), qPrintable(paidReceipt));
        QVERIFY(!paidReceipt.contains(QStringLiteral("9f2c4e1a-")));
        // The paid invoice's receipt carries its actions; the open one none.
        QVERIFY(state.invoices().at(1).toMap().value("hasReceiptActions").toBool());
        QVERIFY(!state.invoices().at(0).toMap().value("hasReceiptActions").toBool());
        QVERIFY(!state.isRoot());
        // Voiding is not offered to a holder who is not root, even on an open invoice.
        QVERIFY(!state.invoices().first().toMap().value("showVoid").toBool());

        // Accepting: the dialog, then the runner.
        w.session.service.on("POST", "/v1/billing/subscriptions/sub-1/consent", FakeResponse::json({{"success", true}}));
        // Takes the position of the contract in the list and opens the dialog. The request waits
        // for the answer given below.
        state.consent(0);
        QCOMPARE(state.dialog(), QStringLiteral("consent"));
        // Set by name through the property, the way the dialog's switch in QML reaches it.
        state.setProperty("autoPay", true);
        state.answerDialog(true);
        // `answerDialog` may return before the request has gone, because the PIN is asked in a
        // coroutine first. The count is therefore waited for.
        QTRY_COMPARE(w.session.service.countOf("POST", "/v1/billing/subscriptions/sub-1/consent"), 1);
        const QJsonObject body = w.session.service.requestsTo("POST", "/v1/billing/subscriptions/sub-1/consent").first().json();
        // This is the `contract_version` of the row loaded above. With the amount, it tells the
        // service which contract the person saw when accepting.
        QCOMPARE(body.value("expected_version").toInt(), 2);
        QCOMPARE(body.value("auto_pay").toBool(), true);
        QCOMPARE(body.value("expected_amount").toString(), QStringLiteral("5.0000"));

        // A blank reason does nothing.
        QTRY_VERIFY(!state.busy());
        state.endContract(0);
        QCOMPARE(state.dialog(), QStringLiteral("cancel"));
        // Three spaces count as blank. The dialog stays open, so the person can still type a
        // reason or close it.
        state.setProperty("reason", QStringLiteral("   "));
        state.answerDialog(true);
        QCOMPARE(state.dialog(), QStringLiteral("cancel"));
        // Refusing closes the dialog whatever the reason field holds.
        state.answerDialog(false);
        QVERIFY(state.dialog().isEmpty());
    }

    // Root's generation of the invoices due: what the page says is the
    // client's one reading of the answer, never a count read from a refusal.
    void rootGeneration_data()
    {
        // In every row exactly one of `notice` and `error` is filled: an outcome is announced or
        // reported as an error, not both.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");
        // The 3 of the notice is the `generated` count of the answer.
        QTest::newRow("applied") << FakeResponse::json({{"success", true}, {"generated", 3}})
                                 << QStringLiteral("3 échéance(s) créée(s). Aucun prélèvement.") << QString();
        // A 200 that says no: the service's sentence is the error, and no count is announced.
        QTest::newRow("refused inside a 2xx")
            << FakeResponse::json({{"success", false}, {"error", "Aucun contrat accepté n’est dû."}}) << QString()
            << QStringLiteral("Aucun contrat accepté n’est dû.");
        // `success` is true here, yet nothing was generated, since a second root has to approve.
        // The service's message takes the place of the count.
        QTest::newRow("held") << FakeResponse::json({{"success", true}, {"requires_second_approval", true},
                                                     {"message", "Génération proposée. Un autre root doit la valider."}})
                              << QStringLiteral("Génération proposée. Un autre root doit la valider.") << QString();
        // Without an answer the invoices may or may not exist, so the text sends the person to the
        // history before trying again.
        QTest::newRow("answer lost") << FakeResponse::dropped() << QString()
                                     << QStringLiteral("Le résultat n’a pas pu être confirmé. Vérifiez l’historique ou les "
                                                       "tickets avant de recommencer.");
        // The JSON is cut off after `generated`. In spite of its status 200 it is treated as a
        // lost answer, not as zero invoices.
        QTest::newRow("unreadable") << FakeResponse::raw(200, "{\"generated\":") << QString()
                                    << QStringLiteral("Le résultat n’a pas pu être confirmé. Vérifiez l’historique ou les "
                                                      "tickets avant de recommencer.");
    }
    void rootGeneration()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, notice);
        QFETCH(QString, error);
        ScreenWorld w(true, QStringLiteral("root"));
        QVERIFY(w.started);
        BillingScreenState state(w.context());
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.isRoot());
        w.session.service.on("POST", "/v1/root/billing/generate", answer);
        QStringList notices;
        // The notices are gathered in a list, so that a second one or an unwanted one would show
        // in the comparison below.
        connect(&state, &BillingScreenState::noticeRequested, this, [&notices](const QString &text) { notices << text; });
        state.generate();
        // Waited for before `busy`, because a state that had not started yet would also look idle.
        QTRY_COMPARE(w.session.service.countOf("POST", "/v1/root/billing/generate"), 1);
        QTRY_VERIFY(!state.busy());
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(state.errorText(), error);
    }

    // The contract's actions disappear without the right to spend, while the invoice's payment
    // stays visible but cannot be used.
    void withoutTheRightToSpend()
    {
        ScreenWorld w(false);
        QVERIFY(w.started);
        BillingScreenState state(w.context());
        QTRY_VERIFY(!state.loading());
        const QVariantMap contract = state.contracts().first().toMap();
        QVERIFY(!contract.value("showConsent").toBool());
        QVERIFY(!contract.value("showEnd").toBool());
        const QVariantMap invoice = state.invoices().first().toMap();
        QVERIFY(invoice.value("showPay").toBool());
        QVERIFY(!invoice.value("canPay").toBool());
        // Called directly, without the button, to show that the state itself refuses and does not
        // rely on the page having disabled it.
        state.pay(0);
        QCOMPARE(w.session.service.countOf("POST", "/v1/billing/invoices/inv-1/pay"), 0);
    }

    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void page()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        ScreenWorld w;
        QVERIFY(w.started);
        // Built on the fixture's client and stores, so the page, the session and the record
        // written below all share the same data.
        WalletApp app(nullptr, &w.session.client);
        app.setStores(&w.session.secure, &w.session.prefs);
        // The page gets the fixture's own signed-in session and, on the next line, its loaded
        // accounts, in place of holders made by the app.
        app.provide(HolderSlot::auth, [&w](WalletApp &) -> QObject * { return w.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&w](WalletApp &) -> QObject * { return w.accounts.get(); });
        // A request whose answer was lost, kept for this user.
        w.session.prefs.setString(
            QStringLiteral("zorvane_billing_pending_v1:user-1"),
            QStringLiteral(R"({"actor_id":"user-1","account_id":"acc-01","key":"billing-1-0a","path":"/v1/billing/invoices/inv-1/pay",)"
                           R"("operation":"billing_invoice_pay","data":{},"title":"Régler la facture",)"
                           R"("summary":"Création de commerce\nMontant total : 12.0000 USD"})"));
        QmlHarness harness;
        // Set before the page is loaded, so that it is built in the wanted theme from its first
        // frame.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Billing/BillingScreen.qml")));
        // If the page fails to load, the QML warnings become the failure message.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BillingScreenState *>();
        QVERIFY(state);
        // Waits for the reads and for the pending request together, so the screenshot shows both
        // the contracts and the notice about the lost answer.
        QTRY_VERIFY(!state->loading() && state->hasPending());
        QVERIFY(harness.render(560, 1300));
        // Checked after each render, because bindings and layouts may give warnings only once they
        // are drawn.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("billing-contracts") + suffix).isEmpty());
        state->setTab(1);
        QVERIFY(harness.render(560, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("billing-invoices") + suffix).isEmpty());
        // The paid invoice's receipt opens from its section.
        const std::function<QQuickItem *(QQuickItem *)> shownSection = [&shownSection](QQuickItem *item) -> QQuickItem * {
            // Visibility is part of the test because items of this name may exist for rows that
            // show no receipt, such as the open invoice.
            if (item->objectName() == u"billing-receipt-section" && item->isVisible())
                return item;
            // Searches the children depth first and stops at the first visible section. The
            // function calls itself through the reference it captured, which is why it is a
            // `std::function` and not a plain `auto`.
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = shownSection(child))
                    return found;
            }
            return nullptr;
        };
        QQuickItem *section = shownSection(page);
        QVERIFY(section);
        QQuickItem *receipt = QmlHarness::findNamed(section, QStringLiteral("billing-receipt-text"));
        // The text exists while the section is closed but is hidden, so the click below has
        // something to change.
        QVERIFY(receipt && !receipt->isVisible());
        QCOMPARE(section->property("title").toString(), QStringLiteral("Reçu de règlement"));
        // A point at half the width and 12 pixels below the top edge, which lies on the section's
        // heading. `mapToScene` turns it into the window coordinates that the click needs.
        const QPointF head = section->mapToScene(QPointF(section->width() / 2, 12));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, head.toPoint());
        // Rendered again before the visibility is read, so the section has had time to open.
        QVERIFY(harness.render(560, 1300));
        QVERIFY(receipt->isVisible());
        QVERIFY(receipt->property("text").toString().startsWith(QStringLiteral("Réglée le ")));
        QVERIFY(QmlHarness::findNamed(section, QStringLiteral("billing-receipt-actions"))->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("billing-receipt") + suffix).isEmpty());
        // Back to the contracts, where position 0 is the one waiting for acceptance, so
        // `consent(0)` has a dialog to show.
        state->setTab(0);
        state->consent(0);
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("billing-consent") + suffix).isEmpty());
        // Closes the dialog by refusing, so no acceptance is sent as the test ends.
        state->answerDialog(false);
    }
};

// Supplies the `main` that runs the private slots. Those ending in `_data` feed their rows to the
// slot of the same name and are not run as tests.
QTEST_MAIN(TestBillingScreen)
#include "tst_billing_screen.moc"
