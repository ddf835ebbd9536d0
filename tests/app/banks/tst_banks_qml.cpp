// The bank pages offscreen in light and dark with no QML warning and
// screenshots under the build folder, over the fake wallet service: the
// user's virtual accounts (the status chips, the held rule, one opening
// per bank and its notices, the back fallback).

#include "app/payments/payments_fixture.h"

#include "banks/user_bank_accounts_screen_state.h"
#include "shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// For example, "UserBankAccountsScreen" gives
// qrc:/qt/qml/Zorvane/Banks/UserBankAccountsScreen.qml. The name is read as Latin-1, which suits
// QML file names in plain ASCII.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Banks/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// Wires a WalletApp to the payments fixture's objects. The providers capture `this` and hand out
// raw pointers into `f`, so the fixture must stay at one address. `f` is declared before `app` and
// so outlives it.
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

// The theme belongs to the engine, so this has to be called for each new harness, before its page
// is loaded.
void theme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// Reads one cell as text. A missing key gives an empty string, while an index past the end is a
// programming error, so the tests check the list's size first.
QString field(const QVariantList &rows, int index, const char *key)
{
    return rows.at(index).toMap().value(QLatin1String(key)).toString();
}

// Each row leaves something out: b1 has no status, b2 no currency, balance or IBAN, and b3 no name
// and a numeric balance. The last entry is not an object and must be dropped, leaving three
// accounts.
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

// b1 is complete, b2 has no country or SWIFT code, and the third has no id: it is still listed but
// cannot be opened. The number 42 is dropped, leaving three banks.
QJsonObject partnerBanks()
{
    return {{"success", true},
            {"banks", QJsonArray{QJsonObject{{"bank_id", "b1"}, {"name", "Rawbank"}, {"country_code", "CD"},
                                             {"swift_bic", "RAWBCDKI"}},
                                 QJsonObject{{"bank_id", "b2"}, {"name", "Equity BCDC"},
                                             {"configuration_provisional", true}},
                                 QJsonObject{{"name", "Sans identifiant"}}, 42}}};
}

} // namespace

// Follows one page through its life: loading, lists, confirmation, opening, refusals and failing
// reads. Steps share the same state object and the `notices` spy, whose size grows by one with
// each opening that ends, so inserting or moving a step shifts the indexes used after it. Service
// answers are replaced along the way by registering the same route again.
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
        // The delay keeps the accounts pending long enough to observe the loading state and to
        // verify that the banks have not been requested.
        service.on("GET", "/v1/user/bank-accounts", FakeResponse::json(userAccounts()).withDelay(300));
        service.on("GET", "/v1/banks", FakeResponse::json(partnerBanks()));
        QmlHarness harness;
        theme(harness, dark);
        // The "from" value decides where the back button falls: "organizations" becomes
        // "/organizations".
        QQuickItem *page = harness.load(screen("UserBankAccountsScreen"), {{QStringLiteral("from"), QStringLiteral("organizations")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<UserBankAccountsScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->backFallback(), QStringLiteral("/organizations"));

        // Accounts first: while they are read, the banks are not asked yet.
        QTRY_VERIFY(state->accountsLoading());
        QCOMPARE(service.countOf("GET", "/v1/banks"), 0);
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-loading") + suffix).isEmpty());
        QTRY_COMPARE(state->banks().size(), 3);
        QTRY_VERIFY(!state->banksLoading());

        const QVariantList accounts = state->accounts();
        QCOMPARE(accounts.size(), 3);
        // An account without a status is shown as pending, with the warning colour role.
        QCOMPARE(field(accounts, 0, "statusLabel"), QStringLiteral("En attente"));
        QCOMPARE(field(accounts, 0, "statusRole"), QStringLiteral("warning"));
        QCOMPARE(field(accounts, 0, "subtitle"), QStringLiteral("CD | USD"));
        // The balance is displayed exactly as sent, four decimals included, followed by the
        // currency.
        QCOMPARE(field(accounts, 0, "balance"), QStringLiteral("12.5000 USD"));
        QCOMPARE(field(accounts, 0, "number"), QStringLiteral("RB-77"));
        QCOMPARE(field(accounts, 1, "statusLabel"), QStringLiteral("Ferme"));
        // With neither balance nor currency in the record, the row falls back to zero and USD.
        QCOMPARE(field(accounts, 1, "balance"), QStringLiteral("0 USD"));
        QCOMPARE(field(accounts, 1, "iban"), QStringLiteral("-"));
        QCOMPARE(field(accounts, 2, "title"), QStringLiteral("-"));
        // A status the page has no label for is shown in capitals with the neutral "info" role, so
        // a new one from the service stays readable.
        QCOMPARE(field(accounts, 2, "statusLabel"), QStringLiteral("SUSPENDED"));
        QCOMPARE(field(accounts, 2, "statusRole"), QStringLiteral("info"));
        QCOMPARE(field(accounts, 2, "subtitle"), QStringLiteral("- | CDF"));

        // Whether a bank is held comes from matching its id with the accounts: b1 has a pending
        // account and is held, b2 has only a closed one and can be opened again.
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
        // The argument is a position in the bank list: 2 is the bank without id and 0 is the one
        // already held.
        state->requestOpen(2);
        state->requestOpen(0);
        QCOMPARE(asked.size(), 0);
        state->requestOpen(1);
        QCOMPARE(asked.size(), 1);
        // The request carries the bank's id along with the question, so the page can pass that id
        // on to openAccount().
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("b2"));
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("Voulez-vous ouvrir un compte virtuel chez Equity BCDC ?"));
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-confirm") + suffix).isEmpty());

        // One opening per bank: a second press while it runs sends nothing.
        service.on("POST", "/v1/user/bank-accounts",
                   FakeResponse::json({{"success", true}, {"status", "ACTIVE"}, {"virtual_iban", "  CD08 0002  "}}).withDelay(400));
        // Counts are taken before the opening, so the checks below measure only the reads that it
        // causes.
        const int accountReads = service.countOf("GET", "/v1/user/bank-accounts");
        const int bankReads = service.countOf("GET", "/v1/banks");
        state->openAccount(QStringLiteral("b2"));
        // Checked straight after the call: the flag must be set before any answer arrives, since
        // it is what blocks the second press.
        QVERIFY(state->opening());
        QVERIFY(state->banks().at(1).toMap().value("opening").toBool());
        state->openAccount(QStringLiteral("b2"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-opening") + suffix).isEmpty());
        QTRY_COMPARE(notices.size(), 1);
        // The 400 ms answer kept the first request open during the second press, so a single POST
        // shows that the second one was ignored.
        QCOMPARE(service.countOf("POST", "/v1/user/bank-accounts"), 1);
        const QJsonObject body = service.requestsTo("POST", "/v1/user/bank-accounts").at(0).json();
        QCOMPARE(body.value("bank_id").toString(), QStringLiteral("b2"));
        // The record of b2 names no currency, so USD is the default sent with the request.
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        // The status "ACTIVE" is recognised in capitals, and the spaces around the IBAN are
        // trimmed while the one inside stays.
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Compte virtuel actif.\nIBAN CD08 0002"));
        QCOMPARE(notices.at(0).at(1).toString(), QStringLiteral("success"));
        QVERIFY(!state->opening());
        // A successful opening reads the accounts once more to show the new one; the list of banks
        // is not read again.
        QTRY_COMPARE(service.countOf("GET", "/v1/user/bank-accounts"), accountReads + 1);
        QCOMPARE(service.countOf("GET", "/v1/banks"), bankReads);

        // Pending without IBAN; then refusals by the service and by nothing.
        service.on("POST", "/v1/user/bank-accounts", FakeResponse::json({{"success", true}, {"status", "pending"}}));
        state->openAccount(QStringLiteral("b2"));
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.at(1).at(0).toString(), QStringLiteral("Compte virtuel enregistré. Activation en attente."));
        QCOMPARE(notices.at(1).at(1).toString(), QStringLiteral("warning"));
        service.on("POST", "/v1/user/bank-accounts", FakeResponse::json(409, {{"error", "Compte déjà ouvert dans cette banque."}}));
        state->openAccount(QStringLiteral("b2"));
        QTRY_COMPARE(notices.size(), 3);
        // The service's own message is used when there is one, both in the notice and in the
        // page's error text.
        QCOMPARE(notices.at(2).at(0).toString(), QStringLiteral("Compte déjà ouvert dans cette banque."));
        QCOMPARE(notices.at(2).at(1).toString(), QStringLiteral("danger"));
        QCOMPARE(state->errorText(), QStringLiteral("Compte déjà ouvert dans cette banque."));
        // An answer with status 200 but no success flag still counts as a failure. It has no
        // "error" text either, so the page's own message is shown.
        service.on("POST", "/v1/user/bank-accounts", FakeResponse::json({{"message", "?"}}));
        state->openAccount(QStringLiteral("b2"));
        QTRY_COMPARE(notices.size(), 4);
        QCOMPARE(notices.at(3).at(0).toString(), QStringLiteral("Erreur lors de la creation du compte"));

        // Failing reads show the strip and the empty cards (a successful
        // read would clear the holder's error).
        service.on("GET", "/v1/user/bank-accounts", FakeResponse::json(503, {{"error", "Service bancaire indisponible."}}));
        service.on("GET", "/v1/banks", FakeResponse::json(503, {{"error", "Service bancaire indisponible."}}));
        state->load();
        // The rows read earlier must disappear when the new reads fail, and not stay on screen as
        // if they were current.
        QTRY_COMPARE(state->accounts().size(), 0);
        QTRY_COMPARE(state->banks().size(), 0);
        QCOMPARE(state->errorText(), QStringLiteral("Service bancaire indisponible."));
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("my-banks-error") + suffix).isEmpty());

        // With no origin given, the way back leads to the dashboard.
        state->setFrom(QString());
        QCOMPARE(state->backFallback(), QStringLiteral("/dashboard"));
    }
};

QTEST_MAIN(TestBanksQml)
#include "tst_banks_qml.moc"
