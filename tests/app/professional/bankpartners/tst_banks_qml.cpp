// The bank pages offscreen in light and dark with no QML warning and
// screenshots under the build folder, over the fake wallet service: the
// user's virtual accounts (the status chips, the held rule, one opening
// per bank and its notices, the back fallback); the desk history (the
// filters sent, exact sums per currency, the newest load only, printing
// only under the scope that drew the card, nothing while locked); the
// partner portal (its tolerant readers, the 12-row limits, a failed first
// load); the administration (manage rights only for the boolean true, the
// staff read's generation, the add-by-QR dialog and its body, nothing sent
// after a lock, the ban).

#include "app/personal/payments/payments_fixture.h"

#include "client/outcomes/write_outcome.h"
#include "foundation/auth/auth_provider.h"
#include "professional/bankpartners/bank_admin_screen_state.h"
#include "professional/bankpartners/bank_history_screen_state.h"
#include "professional/bankpartners/bank_partner_portal_screen_state.h"
#include "professional/bankpartners/user_bank_accounts_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>

// Waits for a state, long enough for a loaded machine.
#define WAIT_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 15000)
#define WAIT_VERIFY(condition) QTRY_VERIFY_WITH_TIMEOUT(condition, 15000)

namespace {

QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/BankPartners/") + QLatin1String(name) + QStringLiteral(".qml"));
}

struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
        f.service().on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
    }
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

void theme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

QString field(const QVariantList &rows, int index, const char *key)
{
    return rows.at(index).toMap().value(QLatin1String(key)).toString();
}

QJsonObject userAccounts()
{
    return {{"success", true},
            {"accounts", QJsonArray{QJsonObject{{"bank_id", "b1"}, {"bank_name", "Rawbank"}, {"bank_country", "CD"},
                                                {"virtual_iban", "CD08 0001 2000 1234"}, {"ledger_balance", "12.5000"},
                                                {"currency", "USD"}, {"virtual_account_number", "RB-77"}},
                                    QJsonObject{{"bank_id", "b2"}, {"bank_name", "Equity BCDC"}, {"status", "closed"}},
                                    QJsonObject{{"bank_id", "b3"}, {"status", "suspended"}, {"currency", "CDF"},
                                                {"ledger_balance", 0}},
                                    "not an object"}}};
}

QJsonObject partnerBanks()
{
    return {{"success", true},
            {"banks", QJsonArray{QJsonObject{{"bank_id", "b1"}, {"name", "Rawbank"}, {"country_code", "CD"},
                                             {"swift_bic", "RAWBCDKI"}},
                                 QJsonObject{{"bank_id", "b2"}, {"name", "Equity BCDC"},
                                             {"configuration_provisional", true}},
                                 QJsonObject{{"name", "Sans identifiant"}}, 42}}};
}

QJsonObject operation(const QString &type, const QString &status, const QJsonValue &amount, const QString &currency)
{
    QJsonObject o{{"status", status}, {"amount", amount}, {"fee_amount", "0.5"}, {"ticket_code", "BK-" + status}};
    if (!type.isEmpty())
        o.insert("operation_type", type);
    if (!currency.isEmpty())
        o.insert("currency", currency);
    return o;
}

QJsonObject history()
{
    QJsonObject paid = operation("withdrawal", "paid", 40, "USD");
    paid.insert("customer_name", "Amani Mukendi");
    paid.insert("created_at", "2026-12-16T08:30:00Z");
    paid.insert("receipt", QJsonObject{{"status", "paid"}, {"operation_id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
                                       {"currency", "USD"}, {"amount", "40.0000"}, {"branch_name", "Gombe"}});
    QJsonObject unpaid = operation("withdrawal", "paid", "15", "CDF");
    unpaid.insert("customer_phone", "+243810000002");
    QJsonObject cancelled = operation("deposit", "cancelled", "5", "USD");
    cancelled.insert("receipt", paid.value("receipt"));
    return {{"success", true},
            {"total", "120"},
            {"transactions", QJsonArray{operation("deposit", "completed", "12,50", "USD"),
                                        operation("deposit", "validated", 1000, "CDF"), paid, unpaid, cancelled,
                                        operation("deposit", "initiated", "x", ""), operation("", "expired", 9, "USD"),
                                        "skipped"}}};
}

QJsonObject portalAnswer(const QString &apiStatus)
{
    QJsonArray staff{QJsonObject{{"first_name", "Guichet"}, {"last_name", "Lumumba"}, {"role", "manager"},
                                 {"branch_name", "Agence Gombe"}, {"is_active", true}},
                     QJsonObject{{"email", ""}, {"phone", "+243810000009"}, {"is_active", "Yes"}},
                     QJsonObject{{"is_active", "2"}}, QJsonObject{{"email", "x@rawbank.example"}, {"is_active", 1}}};
    while (staff.size() < 20)
        staff.append(QJsonObject{{"first_name", QString("Agent %1").arg(staff.size())}, {"is_active", "no"}});
    QJsonArray settlements;
    for (int i = 0; i < 20; ++i)
        settlements.append(QJsonObject{{"currency", i == 0 ? QJsonValue("CDF") : QJsonValue()}, {"operations", i},
                                       {"fee_total", "12,50"}, {"deposit_total", 7}, {"withdrawal_total", "3.5"}});
    QJsonArray tickets{QJsonObject{{"ticket_code", "BK-1"}, {"operation_type", "withdrawal"}, {"total_amount", QJsonValue()},
                                   {"amount", 15}, {"customer_label", ""}, {"customer_phone", "+243810000001"}}};
    while (tickets.size() < 20)
        tickets.append(QJsonObject{{"ticket_code", QString("BK-%1").arg(tickets.size() + 1)}, {"customer_phone", "+243"},
                                   {"currency", "CDF"}, {"total_amount", "1 000"}});
    return {{"success", true},
            {"bank", QJsonObject{{"bank_name", ""}, {"name", "Rawbank"}, {"subscription_status", "active"}}},
            {"summary", QJsonObject{{"total_tickets", 42}, {"total_deposits", "12,50"}, {"total_withdrawals", 7}}},
            {"api_status", QJsonObject{{"status", apiStatus}, {"auth_type", ""}}},
            {"settlement_account", QJsonObject{{"account_code", QJsonValue()}, {"pool_account_iban", "CD08 0042"}}},
            {"settlements", settlements},
            {"incidents", QJsonArray{QJsonObject{{"title", "Webhook lent"}, {"level", "minor"}}, "not an object"}},
            {"reconciliations", "not a list"},
            {"staff", staff},
            {"recent_tickets", tickets}};
}

QVariantList rowsOf(const QVariantList &sections, int index)
{
    return sections.at(index).toMap().value("rows").toList();
}

QJsonObject staffAnswer(const QJsonValue &canManage)
{
    return {{"success", true},
            {"can_manage", canManage},
            {"branches", QJsonArray{QJsonObject{{"branch_id", 7}, {"branch_name", "Agence Gombe"}},
                                    QJsonObject{{"branch_id", "br-2"}}}},
            {"selected_bank", QJsonObject{{"name", "Rawbank"}}},
            {"bank_staff", QJsonObject{{"bank_name", "Autre"}, {"branch_name", "Agence Gombe"}}},
            {"staff", QJsonArray{QJsonObject{{"staff_id", 11}, {"first_name", "Guichet"}, {"last_name", "Lumumba"},
                                             {"role", "manager"}, {"branch_name", "Agence Gombe"}, {"is_active", true}},
                                 QJsonObject{{"staff_id", "s2"}, {"email", ""}, {"user_id", "u-2"}, {"is_active", 0}},
                                 QJsonObject{{"staff_id", "s3"}, {"is_active", 1}},
                                 QJsonObject{{"staff_id", "s4"}, {"email", "x@rawbank.example"}, {"is_active", "true"}},
                                 "not an object"}}};
}

} // namespace

class TestBanksQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void userBankAccounts_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void userBankAccounts()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        service.on("GET", "/v1/user/bank-accounts", FakeResponse::json(userAccounts()).withDelay(300));
        service.on("GET", "/v1/banks", FakeResponse::json(partnerBanks()));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("UserBankAccountsScreen"), {{QStringLiteral("from"), QStringLiteral("organizations")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<UserBankAccountsScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->backFallback(), QStringLiteral("/organizations"));

        // Accounts first: while they are read, the banks are not asked yet.
        WAIT_VERIFY(state->accountsLoading());
        QCOMPARE(service.countOf("GET", "/v1/banks"), 0);
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-loading") + suffix).isEmpty());
        WAIT_COMPARE(state->banks().size(), 3);
        WAIT_VERIFY(!state->banksLoading());

        const QVariantList accounts = state->accounts();
        QCOMPARE(accounts.size(), 3);
        QCOMPARE(field(accounts, 0, "statusLabel"), QStringLiteral("En attente"));
        QCOMPARE(field(accounts, 0, "statusRole"), QStringLiteral("warning"));
        QCOMPARE(field(accounts, 0, "subtitle"), QStringLiteral("CD | USD"));
        QCOMPARE(field(accounts, 0, "balance"), QStringLiteral("12,50 USD"));
        QCOMPARE(field(accounts, 0, "number"), QStringLiteral("RB-77"));
        QCOMPARE(field(accounts, 1, "statusLabel"), QStringLiteral("Ferme"));
        QCOMPARE(field(accounts, 1, "balance"), QStringLiteral("0,00 USD"));
        QCOMPARE(field(accounts, 1, "iban"), QStringLiteral("-"));
        QCOMPARE(field(accounts, 2, "title"), QStringLiteral("-"));
        QCOMPARE(field(accounts, 2, "statusLabel"), QStringLiteral("SUSPENDED"));
        QCOMPARE(field(accounts, 2, "statusRole"), QStringLiteral("info"));
        QCOMPARE(field(accounts, 2, "subtitle"), QStringLiteral("- | CDF"));

        const QVariantList banks = state->banks();
        QVERIFY(banks.at(0).toMap().value("held").toBool());  // pending counts as held
        QVERIFY(!banks.at(1).toMap().value("held").toBool()); // only a closed account there
        QVERIFY(!banks.at(2).toMap().value("held").toBool());
        QCOMPARE(field(banks, 0, "subtitle"), QStringLiteral("CD | SWIFT RAWBCDKI"));
        QCOMPARE(field(banks, 1, "subtitle"), QStringLiteral("- | SWIFT -"));
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks") + suffix).isEmpty());

        // A bank without id or already held asks nothing.
        QSignalSpy asked(state, &UserBankAccountsScreenState::confirmRequested);
        QSignalSpy notices(state, &UserBankAccountsScreenState::notice);
        state->requestOpen(2);
        state->requestOpen(0);
        QCOMPARE(asked.size(), 0);
        state->requestOpen(1);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("b2"));
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("Voulez-vous ouvrir un compte virtuel chez Equity BCDC ?"));
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-confirm") + suffix).isEmpty());

        // One opening per bank: a second press while it runs sends nothing.
        service.on("POST", "/v1/user/bank-accounts",
                   FakeResponse::json({{"success", true}, {"status", "ACTIVE"}, {"virtual_iban", "  CD08 0002  "}}).withDelay(400));
        const int accountReads = service.countOf("GET", "/v1/user/bank-accounts");
        const int bankReads = service.countOf("GET", "/v1/banks");
        state->openAccount(QStringLiteral("b2"));
        QVERIFY(state->opening());
        QVERIFY(state->banks().at(1).toMap().value("opening").toBool());
        state->openAccount(QStringLiteral("b2"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-opening") + suffix).isEmpty());
        WAIT_COMPARE(notices.size(), 1);
        QCOMPARE(service.countOf("POST", "/v1/user/bank-accounts"), 1);
        const QJsonObject body = service.requestsTo("POST", "/v1/user/bank-accounts").at(0).json();
        QCOMPARE(body.value("bank_id").toString(), QStringLiteral("b2"));
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Compte virtuel actif.\nIBAN CD08 0002"));
        QCOMPARE(notices.at(0).at(1).toString(), QStringLiteral("success"));
        QVERIFY(!state->opening());
        WAIT_COMPARE(service.countOf("GET", "/v1/user/bank-accounts"), accountReads + 1);
        QCOMPARE(service.countOf("GET", "/v1/banks"), bankReads);

        // Pending without IBAN; then refusals by the service and by nothing.
        service.on("POST", "/v1/user/bank-accounts", FakeResponse::json({{"success", true}, {"status", "pending"}}));
        state->openAccount(QStringLiteral("b2"));
        WAIT_COMPARE(notices.size(), 2);
        QCOMPARE(notices.at(1).at(0).toString(), QStringLiteral("Compte virtuel enregistré. Activation en attente."));
        QCOMPARE(notices.at(1).at(1).toString(), QStringLiteral("warning"));
        service.on("POST", "/v1/user/bank-accounts", FakeResponse::json(409, {{"error", "Compte déjà ouvert dans cette banque."}}));
        state->openAccount(QStringLiteral("b2"));
        WAIT_COMPARE(notices.size(), 3);
        QCOMPARE(notices.at(2).at(0).toString(), QStringLiteral("Compte déjà ouvert dans cette banque."));
        QCOMPARE(notices.at(2).at(1).toString(), QStringLiteral("danger"));
        QCOMPARE(state->errorText(), QStringLiteral("Compte déjà ouvert dans cette banque."));
        service.on("POST", "/v1/user/bank-accounts", FakeResponse::json({{"success", false}}));
        state->openAccount(QStringLiteral("b2"));
        WAIT_COMPARE(notices.size(), 4);
        QCOMPARE(notices.at(3).at(0).toString(), QStringLiteral("Erreur lors de la creation du compte"));
        // An answer that says nothing of the opening is a result to check,
        // never a refusal.
        service.on("POST", "/v1/user/bank-accounts", FakeResponse::json({{"message", "?"}}));
        state->openAccount(QStringLiteral("b2"));
        WAIT_COMPARE(notices.size(), 5);
        QCOMPARE(notices.at(4).at(0).toString(),
                 QStringLiteral("Le résultat n’a pas pu être confirmé. Vérifiez l’historique ou les tickets avant de "
                                "recommencer."));

        // Failing reads show the strip and the empty cards (a successful
        // read would clear the holder's error); an older read that answers
        // after them changes nothing.
        WAIT_VERIFY(!state->accountsLoading() && !state->banksLoading());
        service.on("GET", "/v1/user/bank-accounts", FakeResponse::json(userAccounts()).withDelay(700));
        state->load();
        service.on("GET", "/v1/user/bank-accounts", FakeResponse::json(500, {{"error", "Service bancaire indisponible."}}));
        service.on("GET", "/v1/banks", FakeResponse::json(500, {{"error", "Service bancaire indisponible."}}));
        state->load();
        WAIT_COMPARE(state->accounts().size(), 0);
        WAIT_COMPARE(state->banks().size(), 0);
        QTest::qWait(900);
        WAIT_VERIFY(!state->accountsLoading() && !state->banksLoading());
        QCOMPARE(state->accounts().size(), 0);
        QCOMPARE(state->errorText(), QStringLiteral("Service bancaire indisponible."));
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-error") + suffix).isEmpty());

        state->setFrom(QString());
        QCOMPARE(state->backFallback(), QStringLiteral("/dashboard"));
    }

    void bankHistory_data() { userBankAccounts_data(); }
    void bankHistory()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        int reads = 0;
        service.on("GET", "/v1/bank/transactions", [&reads](const RecordedRequest &request) {
            ++reads;
            // The answer of a currency filter comes late: a newer load wins.
            if (request.query().queryItemValue("currency") == u"USD")
                return FakeResponse::json(history()).withDelay(600);
            if (request.query().hasQueryItem("currency"))
                return FakeResponse::json({{"transactions", QJsonArray{}}, {"total", 0}});
            return FakeResponse::json(history());
        });
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("BankHistoryScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BankHistoryScreenState *>();
        QVERIFY(state);
        WAIT_COMPARE(state->cards().size(), 7);
        QCOMPARE(reads, 1);
        const RecordedRequest first = service.requestsTo("GET", "/v1/bank/transactions").at(0);
        QCOMPARE(first.query().toString(), QStringLiteral("limit=80&offset=0"));

        QCOMPARE(state->operationsTile(), QStringLiteral("120"));
        QCOMPARE(state->depositsTile(), QStringLiteral("17,50 USD\n1 000,00 CDF\n0,00 Devise inconnue"));
        QCOMPARE(state->withdrawalsTile(), QStringLiteral("40,00 USD\n15,00 CDF"));
        const QVariantList cards = state->cards();
        QCOMPARE(field(cards, 0, "amount"), QStringLiteral("12,50 USD"));
        QCOMPARE(field(cards, 0, "fee"), QStringLiteral("Frais 0,50 USD"));
        QCOMPARE(field(cards, 0, "statusLabel"), QStringLiteral("TERMINE"));
        QCOMPARE(field(cards, 0, "title"), QStringLiteral("Depot banque"));
        QCOMPARE(field(cards, 0, "customer"), QStringLiteral("Client"));
        QCOMPARE(field(cards, 2, "customer"), QStringLiteral("Amani Mukendi"));
        QCOMPARE(field(cards, 3, "customer"), QStringLiteral("+243810000002"));
        QCOMPARE(field(cards, 6, "title"), QStringLiteral("Retrait banque"));
        QCOMPARE(field(cards, 6, "statusRole"), QStringLiteral("danger"));
        QCOMPARE(field(cards, 1, "statusRole"), QStringLiteral("warning"));
        QVERIFY(cards.at(2).toMap().contains("receipt"));
        QVERIFY(!cards.at(3).toMap().contains("receipt")); // paid, no receipt record
        QVERIFY(!cards.at(4).toMap().contains("receipt")); // cancelled
        QVERIFY(state->canPrint(cards.at(2).toMap().value("generation").toLongLong()));
        QVERIFY(harness.render(440, 1900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-history") + suffix).isEmpty());
        auto *print = harness.findNamed(page, QStringLiteral("bank-history-print-2"));
        QVERIFY(print && print->isVisible());

        // Two quick filter changes: only the second answer is shown.
        const qint64 drawn = cards.at(2).toMap().value("generation").toLongLong();
        state->chooseCurrency(QStringLiteral("USD"));
        state->chooseCurrency(QStringLiteral("CDF"));
        QVERIFY(!state->canPrint(drawn));
        WAIT_COMPARE(reads, 3);
        QCOMPARE(service.requestsTo("GET", "/v1/bank/transactions").at(2).query().queryItemValue("currency"),
                 QStringLiteral("CDF"));
        WAIT_VERIFY(!state->loading());
        QTest::qWait(800);
        QCOMPARE(state->cards().size(), 0);
        QCOMPARE(state->depositsTile(), QStringLiteral("0"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-history-empty") + suffix).isEmpty());

        state->chooseType(QStringLiteral("deposit"));
        state->chooseStatus(QStringLiteral("paid"));
        state->chooseStatus(QStringLiteral("unknown")); // not offered: ignored
        WAIT_COMPARE(reads, 5);
        const QUrlQuery last = service.requestsTo("GET", "/v1/bank/transactions").at(4).query();
        QCOMPARE(last.queryItemValue("operation_type"), QStringLiteral("deposit"));
        QCOMPARE(last.queryItemValue("status"), QStringLiteral("paid"));

        service.on("GET", "/v1/bank/transactions", FakeResponse::json(403, {{"error", "Accès guichet refusé."}}));
        state->load();
        WAIT_COMPARE(state->errorText(), QStringLiteral("Accès guichet refusé."));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-history-error") + suffix).isEmpty());

        // Locked: the page empties and sends nothing.
        const int before = service.countOf("GET", "/v1/bank/transactions");
        fixture.f.session.auth->lock();
        WAIT_VERIFY(state->errorText().isEmpty());
        state->load();
        QTest::qWait(100);
        QCOMPARE(service.countOf("GET", "/v1/bank/transactions"), before);
        QCOMPARE(state->printGeneration(), qint64(-1));
    }

    void partnerPortal_data() { userBankAccounts_data(); }
    void partnerPortal()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        service.on("GET", "/v1/bank/partner-portal", FakeResponse::json(503, {{"error", "Portail indisponible."}}));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("BankPartnerPortalScreen"), {{QStringLiteral("bankId"), QStringLiteral("b/1")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BankPartnerPortalScreenState *>();
        QVERIFY(state);
        WAIT_COMPARE(state->errorText(), QStringLiteral("Portail indisponible."));
        QCOMPARE(service.requestsTo("GET", "/v1/bank/partner-portal").at(0).query().queryItemValue("bank_id", QUrl::FullyDecoded),
                 QStringLiteral("b/1"));
        QVERIFY(!state->hasPortal());
        QCOMPARE(state->sections().size(), 0);
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-portal-error") + suffix).isEmpty());

        service.on("GET", "/v1/bank/partner-portal", FakeResponse::json(portalAnswer(QStringLiteral(" operational "))));
        state->load();
        WAIT_VERIFY(state->hasPortal());
        WAIT_VERIFY(state->errorText().isEmpty());
        QCOMPARE(state->bankName(), QStringLiteral("Rawbank"));
        QCOMPARE(state->bankLine(), QStringLiteral("CD - Actif - En attente"));
        QVERIFY(state->apiOperational());
        const QVariantList metrics = state->metrics();
        QCOMPARE(field(metrics, 0, "value"), QStringLiteral("42"));
        QCOMPARE(field(metrics, 1, "value"), QStringLiteral("0"));
        QCOMPARE(field(metrics, 2, "value"), QStringLiteral("0,00 USD")); // a decimal comma does not read
        QCOMPARE(field(metrics, 3, "value"), QStringLiteral("7,00 USD"));
        QCOMPARE(field(metrics, 4, "value"), QStringLiteral("0,00 USD"));
        const QVariantList api = state->apiRows();
        QCOMPARE(field(api, 2, "value"), QStringLiteral("-"));
        QCOMPARE(field(api, 3, "value"), QStringLiteral("CD08 0042"));

        const QVariantList sections = state->sections();
        QCOMPARE(sections.size(), 5);
        QCOMPARE(rowsOf(sections, 0).size(), 20);
        QCOMPARE(field(rowsOf(sections, 0), 0, "title"), QStringLiteral("CDF"));
        QCOMPARE(field(rowsOf(sections, 0), 1, "title"), QStringLiteral("USD"));
        QCOMPARE(field(rowsOf(sections, 0), 1, "subtitle"), QStringLiteral("Ops 1 - frais 0,00 USD"));
        QCOMPARE(field(rowsOf(sections, 0), 1, "right"), QStringLiteral("D 7,00 USD / R 3,50 USD"));
        QCOMPARE(rowsOf(sections, 1).size(), 1);
        QCOMPARE(field(rowsOf(sections, 1), 0, "subtitle"), QStringLiteral("-"));
        QCOMPARE(rowsOf(sections, 2).size(), 0);
        const QVariantList staff = rowsOf(sections, 3);
        QCOMPARE(staff.size(), 12);
        QCOMPARE(field(staff, 0, "title"), QStringLiteral("Guichet Lumumba"));
        QCOMPARE(field(staff, 0, "subtitle"), QStringLiteral("Gestionnaire - Agence Gombe"));
        QCOMPARE(field(staff, 1, "title"), QStringLiteral("Agent banque")); // empty e-mail, phone not used
        QCOMPARE(field(staff, 1, "right"), QStringLiteral("actif"));
        QCOMPARE(field(staff, 2, "title"), QStringLiteral("Agent banque"));
        QCOMPARE(field(staff, 2, "right"), QStringLiteral("inactif"));
        QCOMPARE(field(staff, 2, "subtitle"), QStringLiteral("Guichetier - Toutes agences"));
        QCOMPARE(field(staff, 3, "title"), QStringLiteral("x@rawbank.example"));
        QCOMPARE(field(staff, 3, "right"), QStringLiteral("actif"));
        QCOMPARE(field(staff, 4, "right"), QStringLiteral("inactif"));
        const QVariantList tickets = rowsOf(sections, 4);
        QCOMPARE(tickets.size(), 12);
        QCOMPARE(field(tickets, 0, "title"), QStringLiteral("BK-1 - Retrait"));
        QCOMPARE(field(tickets, 0, "subtitle"), QStringLiteral("Client - Guichet"));
        QCOMPARE(field(tickets, 0, "right"), QStringLiteral("15,00 USD"));
        QCOMPARE(field(tickets, 1, "right"), QStringLiteral("0,00 CDF"));
        QVERIFY(harness.render(440, 3200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-portal") + suffix).isEmpty());

        // A capital first letter is not the operational word; a failed load
        // keeps the portal held under the error.
        service.on("GET", "/v1/bank/partner-portal", FakeResponse::json(portalAnswer(QStringLiteral("Operational"))));
        state->load();
        WAIT_VERIFY(!state->apiOperational());
        service.on("GET", "/v1/bank/partner-portal", FakeResponse::json(500, {{"error", "Erreur serveur."}}));
        state->load();
        WAIT_COMPARE(state->errorText(), QStringLiteral("Erreur serveur."));
        QVERIFY(state->hasPortal());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void bankAdmin_data() { userBankAccounts_data(); }
    void bankAdmin()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        service.on("GET", "/v1/root/partner-banks", FakeResponse::json(403, {{"error", "Accès réservé à Root."}}));
        service.on("GET", "/v1/bank/dashboard",
                   FakeResponse::json({{"success", true},
                                       {"summary", QJsonObject{{"pending_tickets", "12,0"}, {"total_deposits", "1 250,5"},
                                                               {"total_withdrawals", 80}}}}));
        service.on("GET", "/v1/bank/staff", FakeResponse::json(staffAnswer(QStringLiteral("true"))));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("BankAdminScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BankAdminScreenState *>();
        QVERIFY(state);

        // A manager's own desk: root's partner-bank list is not asked (the
        // service refuses it to anyone but root) and the reads go out without
        // bank_id. The text "true" gives no rights.
        WAIT_COMPARE(state->staffRows().size(), 4);
        WAIT_VERIFY(!state->syncing());
        QCOMPARE(service.countOf("GET", "/v1/root/partner-banks"), 0);
        QVERIFY(!service.requestsTo("GET", "/v1/bank/staff").at(0).query().hasQueryItem("bank_id"));
        QVERIFY(!service.requestsTo("GET", "/v1/bank/dashboard").at(0).query().hasQueryItem("bank_id"));
        QCOMPARE(state->bankChoices().size(), 0);
        QVERIFY(state->infoError().isEmpty());
        QVERIFY(state->staffError().isEmpty());
        QVERIFY(!state->canManage());
        QCOMPARE(state->headerName(), QStringLiteral("Rawbank"));
        QCOMPARE(state->headerLine(), QStringLiteral("Agence Gombe - Lecture seule"));
        QCOMPARE(state->ticketsFigure(), QStringLiteral("12"));
        QCOMPARE(state->depositsFigure(), QStringLiteral("1 250,50 USD"));
        QCOMPARE(state->withdrawalsFigure(), QStringLiteral("80,00 USD"));
        const QVariantList rows = state->staffRows();
        QCOMPARE(field(rows, 0, "name"), QStringLiteral("Guichet Lumumba"));
        QCOMPARE(field(rows, 0, "line"), QStringLiteral("Gestionnaire - Agence Gombe"));
        QCOMPARE(field(rows, 1, "name"), QStringLiteral("u-2"));
        QCOMPARE(field(rows, 1, "line"), QStringLiteral("Guichetier - Toutes agences"));
        QCOMPARE(field(rows, 2, "name"), QStringLiteral("Agent"));
        QCOMPARE(field(rows, 3, "name"), QStringLiteral("x@rawbank.example"));
        for (const QVariant &row : rows)
            QVERIFY(!row.toMap().value("canBan").toBool());
        state->openAddStaff();
        QVERIFY(!state->dialogOpen());
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-admin-read-only") + suffix).isEmpty());

        // With the boolean true: the active people get their ban button.
        service.on("GET", "/v1/bank/staff", FakeResponse::json(staffAnswer(true)));
        state->loadStaff();
        WAIT_VERIFY(state->canManage());
        QCOMPARE(state->headerLine(), QStringLiteral("Agence Gombe - Gestion active"));
        QVERIFY(state->staffRows().at(0).toMap().value("canBan").toBool());
        QVERIFY(!state->staffRows().at(1).toMap().value("canBan").toBool()); // is_active 0
        QVERIFY(state->staffRows().at(2).toMap().value("canBan").toBool());  // is_active 1
        QVERIFY(!state->staffRows().at(3).toMap().value("canBan").toBool()); // the text "true"
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-admin") + suffix).isEmpty());

        // The dialog: nothing is sent without a personal QR.
        state->openAddStaff();
        QVERIFY(state->dialogOpen());
        QVERIFY(!state->dialogProposal());
        QCOMPARE(state->dialogBranch(), QStringLiteral("7"));
        QCOMPARE(state->dialogRole(), QStringLiteral("teller"));
        QCOMPARE(state->dialogDesk(), QStringLiteral("both"));
        state->submitAddStaff();
        QCOMPARE(state->dialogError(), QStringLiteral("Scannez le QR ZORVANE du futur guichetier."));
        state->acceptScan(*ZorvaneQrPayload::parse(QStringLiteral("ZORVANE:BANK_BRANCH:br-2")));
        QCOMPARE(state->dialogError(), QStringLiteral("Scannez le QR personnel ZORVANE du guichetier."));
        QVERIFY(!state->hasScan());
        const std::optional<ZorvaneQrPayload> person = ZorvaneQrPayload::parse(QStringLiteral("+243810000002"));
        QVERIFY(person && person->isTransferTarget());
        state->acceptScan(*person);
        QVERIFY(state->hasScan());
        QVERIFY(state->dialogError().isEmpty());
        state->setDialogRole(QStringLiteral("manager"));
        state->setDialogRole(QStringLiteral("owner")); // not offered
        state->setDialogDesk(QStringLiteral("bank_internal"));
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-admin-add") + suffix).isEmpty());

        // Locked while the dialog is open: nothing is sent.
        fixture.f.session.auth->lock();
        state->submitAddStaff();
        QCOMPARE(state->dialogError(), QStringLiteral("La session a changé avant l’envoi."));
        QCOMPARE(service.countOf("POST", "/v1/bank/staff"), 0);
        fixture.f.session.auth->unlock();
        WAIT_VERIFY(!fixture.f.session.auth->isLocked());

        QSignalSpy notices(state, &BankAdminScreenState::notice);
        service.on("POST", "/v1/bank/staff", FakeResponse::json({{"success", true}}).withDelay(300));
        const int staffReads = service.countOf("GET", "/v1/bank/staff");
        state->submitAddStaff();
        QVERIFY(state->dialogSaving());
        state->submitAddStaff(); // one at a time
        WAIT_VERIFY(!state->dialogOpen());
        QCOMPARE(service.countOf("POST", "/v1/bank/staff"), 1);
        const RecordedRequest sent = service.requestsTo("POST", "/v1/bank/staff").at(0);
        QCOMPARE(QString::fromUtf8(sent.body),
                 QStringLiteral(R"({"user_id":"+243810000002","qr_payload":"+243810000002","branch_id":"7","role":"manager","desk_type":"bank_internal"})"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Affectation enregistrée."));
        QVERIFY(!notices.at(0).at(1).toBool());
        WAIT_COMPARE(service.countOf("GET", "/v1/bank/staff"), staffReads + 1);

        // A refusal stays in the dialog.
        service.on("POST", "/v1/bank/staff", FakeResponse::json(409, {{"error", "Cette personne est déjà affectée à ce guichet."}}));
        WAIT_VERIFY(!state->syncing());
        state->openAddStaff();
        state->acceptScan(*person);
        state->submitAddStaff();
        WAIT_COMPARE(state->dialogError(), QStringLiteral("Cette personne est déjà affectée à ce guichet."));
        QVERIFY(state->dialogOpen());
        state->closeAddStaff();

        // The ban: its confirmation text, the body, a second-approval answer.
        QSignalSpy asked(state, &BankAdminScreenState::removeRequested);
        state->requestRemove(1);
        QCOMPARE(asked.size(), 0);
        state->requestRemove(0);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("Guichet Lumumba ne pourra plus acceder a ce guichet."));
        service.on("POST", "/v1/bank/staff/remove",
                   FakeResponse::json({{"success", true}, {"requires_second_approval", true}}));
        state->confirmRemove(asked.at(0).at(0).toString());
        WAIT_COMPARE(notices.size(), 2);
        QCOMPARE(service.requestsTo("POST", "/v1/bank/staff/remove").at(0).json().value("staff_id").toString(),
                 QStringLiteral("11"));
        QCOMPARE(notices.at(1).at(0).toString(), QStringLiteral("Demande transmise. Un autre Root doit la valider."));
        QVERIFY(notices.at(1).at(1).toBool());
        auto *approval = harness.findNamed(page, QStringLiteral("bank-admin-approval-notice"));
        QVERIFY(approval && approval->isVisible());
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-admin-approval") + suffix).isEmpty());
        state->confirmRemove(QStringLiteral("11")); // not asked again: nothing sent
        QTest::qWait(100);
        QCOMPARE(service.countOf("POST", "/v1/bank/staff/remove"), 1);

        // A failed staff read keeps the staff shown under its banner.
        service.on("GET", "/v1/bank/staff", FakeResponse::json(500, {{"error", "Personnel illisible."}}));
        WAIT_VERIFY(!state->syncing());
        state->loadStaff();
        WAIT_COMPARE(state->staffError(), QStringLiteral("Personnel illisible."));
        QCOMPARE(state->staffRows().size(), 4);
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-admin-staff-error") + suffix).isEmpty());
    }

    // A change of staff the service holds, whatever words it holds it in,
    // is told as held and never as done: a second root's approval in the
    // page's words with its lasting notice, another hold in the service's
    // words (or the client's held text) in the waiting tone; never
    // "Affectation enregistrée." nor "Affectation désactivée.".
    void bankAdminHeldChanges_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("lasting");
        const FakeResponse second =
            FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"status", "pending_approval"}});
        const FakeResponse statusOnly = FakeResponse::json({{"success", true}, {"status", "pending_approval"}});
        const FakeResponse approvalOnly =
            FakeResponse::json({{"success", true}, {"approval_status", "pending"}, {"message", "Proposition enregistrée."}});
        const QString approval = BankAdminScreenState::secondApprovalText;
        QTest::newRow("assignment for a second root") << false << second << approval << true;
        QTest::newRow("assignment held by its status") << false << statusOnly << WriteOutcome::heldText() << false;
        QTest::newRow("assignment whose approval waits")
            << false << approvalOnly << QStringLiteral("Proposition enregistrée.") << false;
        QTest::newRow("withdrawal for a second root") << true << second << approval << true;
        QTest::newRow("withdrawal held by its status") << true << statusOnly << WriteOutcome::heldText() << false;
        QTest::newRow("withdrawal whose approval waits")
            << true << approvalOnly << QStringLiteral("Proposition enregistrée.") << false;
    }
    void bankAdminHeldChanges()
    {
        QFETCH(bool, removal);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, told);
        QFETCH(bool, lasting);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        service.on("GET", "/v1/root/partner-banks", FakeResponse::json(403, {{"error", "Accès réservé à Root."}}));
        service.on("GET", "/v1/bank/dashboard", FakeResponse::json({{"success", true}, {"summary", QJsonObject{}}}));
        service.on("GET", "/v1/bank/staff", FakeResponse::json(staffAnswer(true)));
        service.on("POST", "/v1/bank/staff", answer);
        service.on("POST", "/v1/bank/staff/remove", answer);
        QmlHarness harness;
        theme(harness, false);
        QQuickItem *page = harness.load(screen("BankAdminScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<BankAdminScreenState *>();
        QVERIFY(state);
        WAIT_VERIFY(state->canManage());
        WAIT_VERIFY(!state->syncing());
        const int staffReads = service.countOf("GET", "/v1/bank/staff");
        QSignalSpy notices(state, &BankAdminScreenState::notice);
        if (removal) {
            QSignalSpy asked(state, &BankAdminScreenState::removeRequested);
            state->requestRemove(0);
            QCOMPARE(asked.size(), 1);
            state->confirmRemove(asked.at(0).at(0).toString());
        } else {
            state->openAddStaff();
            const std::optional<ZorvaneQrPayload> person = ZorvaneQrPayload::parse(QStringLiteral("+243810000002"));
            QVERIFY(person);
            state->acceptScan(*person);
            state->submitAddStaff();
            WAIT_VERIFY(!state->dialogOpen());
            QVERIFY(state->dialogError().isEmpty());
        }
        WAIT_COMPARE(notices.size(), 1);
        QCOMPARE(service.countOf("POST", removal ? "/v1/bank/staff/remove" : "/v1/bank/staff"), 1);
        const QString shown = notices.at(0).at(0).toString();
        QCOMPARE(shown, told);
        QVERIFY(shown != QStringLiteral("Affectation enregistrée.") && shown != QStringLiteral("Affectation désactivée."));
        QCOMPARE(notices.at(0).at(1).toBool(), lasting);
        QCOMPARE(notices.at(0).at(2).value<OperationFeedbackTone::Tone>(), OperationFeedbackTone::Pending);
        QVERIFY(state->staffError().isEmpty());
        if (lasting) {
            auto *approval = harness.findNamed(page, QStringLiteral("bank-admin-approval-notice"));
            QVERIFY(approval);
            WAIT_VERIFY(approval->isVisible());
        }
        // Recorded either way: the staff is read again.
        WAIT_COMPARE(service.countOf("GET", "/v1/bank/staff"), staffReads + 1);
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestBanksQml)
#include "tst_banks_qml.moc"
