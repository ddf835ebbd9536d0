/*
 * Builds a signed-in session, a switchable accounts holder and a fake service whose answers agree
 * with each other, then opens the revenue screen on them. The constructor signs in and registers
 * the default answers; a test may replace some of them before it calls `open`, which creates the
 * state, and `loaded` waits until the reads have settled. The account rows, routes and plan share
 * identifiers and purpose codes, so a change to one builder can alter what the screen offers in
 * another tab. The screen gets plain pointers to the session and the accounts holder, so the
 * fixture has to outlive it.
 */
#pragma once

// The enterprise revenue screen over the fake wallet service: root signed
// in and unlocked, a money accounts holder whose active account the test
// switches, the preferences store of the test, and the service's answers:
// routes (a draft among them), company accounts (converted revenue
// accounts, a candidate, a partner bank's and a cash point owner's
// accounts), the FX positions and an activation preview.

#include "app/foundation/shell/session_holder_fixture.h"

#include "operators/root/enterpriseaccounts/enterprise_revenue_screen_state.h"
#include "operators/root/enterpriseaccounts/revenue_activation_review.h"
#include "foundation/shell/holder_interfaces.h"
#include "support/wait_budget.h"

#include <QJsonArray>
#include <QTest>

namespace RevenueFixture {

// Used both as the signed-in operator and as the holder of `acc-root`, which makes that row the
// operator's own account.
inline const QString rootId = QStringLiteral("5a1c0d2e-0008-4a00-8000-000000000008");

// Stands in for the real holder with just enough behaviour for a scope change: a current account,
// a counter and a signal. The other answers are fixed.
class Accounts : public QObject, public MoneyAccountsHolder
{
    Q_OBJECT
public:
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        // The connection is tied to `context`, so the listener is dropped when that object is
        // destroyed. A screen closed in the middle of a test is not called again.
        return connect(this, &Accounts::changed, context, std::move(listener));
    }
    std::optional<QString> sourceAccountId() const override { return source; }
    // Grows with each activation, which lets a reader tell two scopes apart even if the same
    // account is chosen again.
    qint64 contextVersion() const override { return version; }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return std::nullopt; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    // Finishes at once and emits nothing; a test changes the scope through `activate` alone.
    QCoro::Task<void> refresh() override { co_return; }
    // Switches the scope. Within one thread the listeners run before this call returns, and the
    // tests read the screen's state right after it.
    void activate(const QString &id)
    {
        // Source and version are both set before the signal, because a listener may read either
        // one while it is being called.
        source = id;
        ++version;
        Q_EMIT changed();
    }
    // The starting account is the `acc-root` row of `companyAccounts`.
    std::optional<QString> source = QStringLiteral("acc-root");
    qint64 version = 1;
Q_SIGNALS:
    void changed();
};

// A revenue code per account 21–38, in the plan's order.
inline QStringList planCodes()
{
    // The position carries the meaning: `plan` reads the code of account n at index n − 21.
    // Account 21 takes index 0, `transfer_internal`, and account 27 takes index 6,
    // `account_statement_fee`, as the company accounts below do. Inserting a code in the middle
    // would shift all those after it.
    return {QStringLiteral("transfer_internal"),     QStringLiteral("withdrawal_zorvane"),
            QStringLiteral("merchant_payment"),      QStringLiteral("bill_payment"),
            QStringLiteral("mobile_money_manual"),   QStringLiteral("airtime_listing"),
            QStringLiteral("account_statement_fee"), QStringLiteral("exchange_commission"),
            QStringLiteral("exchange_margin"),       QStringLiteral("account_tier_change"),
            QStringLiteral("account_subscription"),  QStringLiteral("agency_activation"),
            QStringLiteral("agency_transfer_national"), QStringLiteral("agency_transfer_international"),
            QStringLiteral("bank_onboarding"),       QStringLiteral("bank_subscription"),
            QStringLiteral("merchant_creation"),     QStringLiteral("institution_creation")};
}

// A complete and consistent activation plan.
inline QJsonObject plan(const QString &status = QStringLiteral("draft"), bool eligible = true)
{
    QJsonArray accounts;
    QJsonArray routes;
    const QStringList codes = planCodes();
    // Gives 30 accounts and 36 routes: each of the 18 accounts from 21 to 38 gets one route in USD
    // and one in CDF, and the 12 from 39 to 50 get none.
    for (int slot = 21; slot <= 50; ++slot) {
        const QString number = RevenueActivation::slotNumber(slot);
        // The code list ends at account 38, so it is read only up to there. Account 39 becomes
        // `revenue_reserve_39`, the purpose code of `acc-39`.
        const QString purpose = slot <= 38 ? codes.at(slot - 21) : QStringLiteral("revenue_reserve_%1").arg(slot);
        accounts.append(QJsonObject{{"zorvane_account_number", number},
                                    {"label", QStringLiteral("Recettes %1").arg(slot)},
                                    {"purpose_code", purpose},
                                    {"before_status", "reserved"},
                                    {"after_status", "active"}});
        // A route repeats the number and purpose code of its account, which keeps the plan
        // consistent. The previous version is a number and the new one a string, so a reader of
        // the plan has to take both forms.
        if (slot <= 38)
            for (const char *currency : {"USD", "CDF"})
                routes.append(QJsonObject{{"zorvane_account_number", number},
                                          {"revenue_code", purpose},
                                          {"revenue_label", QStringLiteral("Recette %1").arg(slot)},
                                          {"currency", currency},
                                          {"before_status", "missing"},
                                          {"after_status", "active"},
                                          {"previous_version", 0},
                                          {"new_version", "1"}});
    }
    // Status and eligibility are the only parts a caller can vary directly. A test that needs
    // another defect edits the returned object.
    return {{"status", status},
            {"eligible", eligible},
            {"blockers", QJsonArray{}},
            {"preflight_hash", "hash-activation"},
            {"format", RevenueActivation::planFormat},
            {"accounts", accounts},
            {"routes", routes},
            {"reason", "Activation des recettes"}};
}

// The defaults describe an active enterprise account owned by the company. Accounts of a person, a
// bank or a cash point have to override the ownership, product and holder together.
inline QJsonObject account(const QString &id, const QString &number, const QString &label, const QString &reserve,
                           const QString &purpose = QString(), bool owned = true, const QString &product = QStringLiteral("enterprise"),
                           const QString &holderType = QStringLiteral("organization"), const QString &holder = QStringLiteral("zorvane"))
{
    QJsonObject row{{"account_id", id},
                    {"zorvane_account_number", number},
                    {"label", label},
                    {"status", "active"},
                    {"product", product},
                    {"holder_type", holderType},
                    {"holder_id", holder},
                    {"is_zorvane_owned", owned},
                    {"reserve_status", reserve}};
    // Without a purpose the key is left out entirely, not sent as an empty string.
    if (!purpose.isEmpty())
        row.insert("purpose_code", purpose);
    return row;
}

inline QJsonArray companyAccounts()
{
    // Five rows, a number several tests count on. Two are converted revenue accounts, one is a
    // company candidate, one is a candidate that belongs to a person, and the last is the
    // operator's own account.
    return {account("acc-21", "001000000000021", "Transferts internes", "converted", "transfer_internal"),
            account("acc-27", "001000000000027", "Relevés", "converted", "account_statement_fee"),
            account("acc-39", "001000000000039", "Réserve 39", "candidate", "revenue_reserve_39"),
            account("acc-person", "243000000000017", "Compte d’Amani", "candidate", QString(), false,
                    QStringLiteral("money"), QStringLiteral("user"), QStringLiteral("user-amani")),
            account("acc-root", "243000000000082", "Compte principal", "none", QString(), false, QStringLiteral("money"),
                    QStringLiteral("user"), rootId)};
}

inline QJsonObject revenue(bool enabled = false)
{
    // Identifiers and versions come partly as numbers and partly as strings, so the reader is
    // tested on both. Versions 3 and 5 of the same route are listed together, and the statement
    // route has no target. One bank has no organization and one agency is of another type, for the
    // cases where the screen must stop or leave a row out.
    return {{"success", true},
            {"data",
             QJsonObject{{"enabled", enabled},
                         {"routes",
                          QJsonArray{QJsonObject{{"route_id", 3}, {"revenue_code", "transfer_internal"}, {"currency", "CDF"},
                                                 {"version", 3}, {"target_account_id", "acc-21"},
                                                 {"public_number", "001000000000021"}, {"status", "active"}},
                                     QJsonObject{{"route_id", "5"}, {"revenue_code", "transfer_internal"}, {"currency", "CDF"},
                                                 {"version", "5"}, {"target_account_id", "acc-21"},
                                                 {"public_number", "001000000000021"}, {"status", "draft"}},
                                     QJsonObject{{"route_id", 7}, {"revenue_code", "account_statement_fee"},
                                                 {"currency", "USD"}, {"version", 1}, {"status", "draft"}}}},
                         {"statement_target_ids", QJsonArray{"acc-27", 12}},
                         {"bank_commissions",
                          QJsonArray{QJsonObject{{"bank_id", "bank-1"}, {"bank_name", "Banque Lumumba"},
                                                 {"bank_organization_id", "org-bank"}},
                                     QJsonObject{{"bank_id", "bank-2"}, {"bank_name", "Banque sans liaison"}}}},
                         {"agency_commissions",
                          QJsonArray{QJsonObject{{"agency_id", "ag-1"}, {"agency_name", "Cabine Matonge"},
                                                 {"agency_type", "cabine"}, {"owner_user_id", "user-cabine"}},
                                     QJsonObject{{"agency_id", "ag-2"}, {"agency_name", "Agence Gombe"},
                                                 {"agency_type", "agence"}, {"owner_user_id", "user-agence"}}}},
                         {"commission_accounts",
                          QJsonArray{account("acc-bank", "243000000000066", "Banque Lumumba", "none", QString(), false,
                                             QStringLiteral("enterprise"), QStringLiteral("organization"),
                                             QStringLiteral("org-bank")),
                                     account("acc-cabine", "243000000000050", "Cabine Matonge", "none", QString(), false,
                                             QStringLiteral("money"), QStringLiteral("user"), QStringLiteral("user-cabine"))}}}}};
}

// The default rows are built anew at each call; a test passes its own list to make one answer
// distinguishable from another.
inline QJsonObject moneyAccounts(const QJsonArray &rows = companyAccounts())
{
    return {{"success", true}, {"data", QJsonObject{{"accounts", rows}}}};
}

inline QJsonObject fxInventory()
{
    // Balances are strings with a differing number of decimals, as amounts should not pass through
    // floating point.
    return {{"success", true},
            {"data", QJsonObject{{"positions", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "12500.0000"}},
                                                          QJsonObject{{"currency", "CDF"}, {"balance", "35000000"}}}}}}};
}

struct Fixture {
    explicit Fixture(const QString &role = QStringLiteral("root"))
    {
        // Registered before the session starts, so the answer is already in place for a PIN status
        // read made while signing in.
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // The sign-in is attempted only if the start succeeded. The result is kept in a flag
        // because a constructor cannot end the test, and the tests check `started` first.
        started = session.startUnlocked(QStringLiteral("user-boot")) && session.signInAs(rootId, role);
        answerAll();
    }

    // Registers the answers of the four reads again. Besides the first setup, it serves to bring
    // the service back to normal after a test has made one read fail, or to change the preview
    // alone.
    void answerAll(const QJsonObject &preview = plan())
    {
        session.service.on("GET", "/v1/root/revenue-accounts", FakeResponse::json(revenue()));
        session.service.on("GET", "/v1/money/accounts", FakeResponse::json(moneyAccounts()));
        session.service.on("GET", "/v1/root/money/fx-inventory", FakeResponse::json(fxInventory()));
        session.service.on("GET", "/v1/root/revenue-accounts/activation-preview",
                           FakeResponse::json({{"success", true}, {"data", preview}}));
    }

    // The caller owns the state, but not what it points to. Declare the fixture, and a store
    // passed in, before the state, so that they are destroyed after it.
    std::unique_ptr<EnterpriseRevenueScreenState> open(PreferencesStore *prefs = nullptr)
    {
        auto state = std::make_unique<EnterpriseRevenueScreenState>(session.auth.get(), &accounts, &session.client,
                                                                    prefs ? prefs : &session.prefs);
        return state;
    }

    static bool loaded(EnterpriseRevenueScreenState &state)
    {
        // Being loaded is not enough: a screen that already has data stays loaded during a
        // refresh, and its old values could be checked by mistake.
        return QTest::qWaitFor([&] { return state.loaded() && !state.refreshing(); }, zorvane::testing::waitBudget(15000));
    }

    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    Accounts accounts;
    bool started = false;
};

} // namespace RevenueFixture
