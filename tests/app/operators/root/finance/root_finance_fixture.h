/*
 * Builds a World whose constructor does the whole setup in a fixed order: the service's answers
 * first, then the accounts provider, its slot in the application object and its actor, and last a
 * wait until the PIN status and the accounts have been read. A test declares a World, checks ready
 * before it does anything else, then adds or replaces answers for its own case. The bank list is
 * answered from a member read at request time, so a test may change it between two reads. Handlers
 * and the provider slot keep the World's address, so it has to stay where it was built.
 */
#pragma once

// The finance pages' world over the fake wallet service: root-1 signed in
// and unlocked with a transaction PIN, the root holder, the money accounts
// (one spendable account, one view-only) and the application object that
// hands them to the pages; the service's side of the finance read, the
// partner banks with one provisional bank, its branches and the
// reconciliations.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "support/task_runner.h"
#include "support/wait_budget.h"

#include <QJsonArray>
#include <QJsonObject>

namespace RootFinanceFixture {

// The one spend flag sets both the spend and the approve permission, while view stays true. Label
// and rights are independent: the label depends on the id being acc-root, not on spend.
inline QJsonObject moneyAccount(const QString &id, bool spend, const QString &product = QStringLiteral("money"))
{
    return {{"account_id", id},
            {"label", id == u"acc-root" ? "Compte principal" : "Compte de consultation"},
            {"zorvane_account_number", "243000000000081"},
            {"product", product},
            {"status", "active"},
            {"permissions", QJsonObject{{"view", true}, {"spend", spend}, {"approve", spend}}},
            {"positions", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "900"}, {"account_role", "wallet"},
                                                 {"status", "active"}}}}};
}

// A bank still to be paid for and certified: inactive, subscription pending, fee due. The fee is a
// text with four decimals, as the payment sends it back. Each call returns a fresh object, so a
// test can insert over single fields without touching the bank in the list.
inline QJsonObject horizon()
{
    return {{"bank_id", "bank-h"},
            {"bank_name", "Banque Horizon"},
            {"country_code", "CD"},
            {"swift_bic", "HORZCDKI"},
            {"configuration_provisional", true},
            {"subscription_status", "pending"},
            {"certification_status", "pending_payment"},
            {"onboarding_fee_amount", "250.0000"},
            {"onboarding_fee_currency", "USD"},
            {"onboarding_fee_status", "pending"},
            {"is_active", false}};
}

struct World {
    RootAppFixture app;
    // Declared after app so that it is destroyed before it: the provider is built over the client
    // that app's session holds.
    std::unique_ptr<MoneyAccountsProvider> accounts;
    QJsonArray banks{horizon(), QJsonObject{{"bank_id", "bank-r"}, {"bank_name", "Rawbank"}, {"subscription_status", "active"},
                                            {"certification_status", "certified"}, {"is_active", true}}};
    // Stays false when the application did not start, the PIN status could not be read or no
    // source account arrived in time; a test must stop there.
    bool ready = false;

    World()
    {
        FakeWalletService &service = app.service();
        service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        const QJsonObject own = moneyAccount(QStringLiteral("acc-root"), true);
        service.on("GET", "/v1/money/bootstrap",
                   FakeResponse::json({{"success", true},
                                       {"data", QJsonObject{{"accounts", QJsonArray{own, moneyAccount(QStringLiteral("acc-view"), false)}},
                                                            {"context", QJsonObject{{"active_account_id", "acc-root"},
                                                                                    {"context_version", 4},
                                                                                    {"account", own}}}}}}));
        // A root reads his context first.
        service.on("GET", "/v1/money/context",
                   FakeResponse::json({{"success", true},
                                       {"data", QJsonObject{{"active_account_id", "acc-root"}, {"context_version", 4},
                                                            {"account", own}}}}));
        // Reads banks when the request comes in, and total follows the size of the array.
        service.on("GET", "/v1/root/partner-banks", [this](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"banks", banks}, {"total", int(banks.size())}});
        });
        service.on("GET", "/v1/root/partner-banks/bank-h", [](const RecordedRequest &) {
            QJsonObject bank = horizon();
            bank.insert("legal_name", "Banque Horizon SA");
            bank.insert("subscription_fee_monthly", "150.00");
            bank.insert("zorvane_revenue_share_pct", "12.50");
            // The legal name here differs from the one in the record itself, so a test can tell
            // which of the two the editor sends as the value it replaces.
            bank.insert("edit_values", QJsonObject{{"bank_name", "Banque Horizon"}, {"legal_name", "Horizon (base)"}});
            return FakeResponse::json({{"success", true}, {"bank", bank}});
        });
        accounts = std::make_unique<MoneyAccountsProvider>(app.session.client);
        // Hands out a plain pointer; the World keeps ownership.
        app.app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return accounts.get(); });
        accounts->bindActor(QStringLiteral("root-1"), true, false, app.session.client.sessionEpoch());
        // The order matters through the short circuit: without a started application neither the
        // PIN read nor the wait is tried.
        ready = app.started && runTask(app.session.auth->refreshTransactionPinStatus())
            && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId(); }, zorvane::testing::waitBudget(5000));
    }
    FakeWalletService &service() { return app.service(); }
    RootProvider &holder() { return *app.holder; }
};

} // namespace RootFinanceFixture
