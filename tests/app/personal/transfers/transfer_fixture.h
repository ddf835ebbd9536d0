#pragma once

// The transfer page's holders over the fake wallet service: user-1 signed in
// and unlocked with a transaction PIN, the money account acc-1 bound, the
// financial-intent journal over a given secure store (memory by default),
// the wallet holder with 100 USD and 250000 CDF, and a PIN asker the test
// scripts.

#include "app/foundation/shell/session_holder_fixture.h"
#include "app/foundation/wallet/wallet_fixture.h"

#include "client/intents/financial_intent_journal.h"
#include "personal/transfers/transfer_screen_state.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/shell/holder_interfaces.h"
#include "support/wait_budget.h"

#include <QJsonObject>

#include <functional>
#include <memory>

// The money accounts holder: a switch binds the HTTP client to the new
// account and tells its listeners, as the real holder does.
class SwitchingMoneyAccounts : public QObject, public MoneyAccountsHolder
{
    Q_OBJECT
public:
    explicit SwitchingMoneyAccounts(HttpClient &client)
        : client_(client)
    {
    }
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return connect(this, &SwitchingMoneyAccounts::changed, context, std::move(listener));
    }
    std::optional<QString> sourceAccountId() const override { return client_.boundBusinessAccount(); }
    qint64 contextVersion() const override { return client_.boundContextVersion(); }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return std::nullopt; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    QCoro::Task<void> refresh() override { co_return; }
    qint64 generation() const override { return generation_; }

    void switchTo(const QString &account, qint64 version)
    {
        client_.bindBusinessAccount(account, version);
        ++generation_;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    HttpClient &client_;
    qint64 generation_ = 1;
};

struct TransferFixture {
    explicit TransferFixture(SecureStore *store = nullptr)
    {
        if (!session.startUnlocked(QStringLiteral("user-1")))
            qFatal("session did not start");
        session.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        restart(store);
    }

    // A fresh journal, intent holder, wallet holder and page over `store`,
    // as after a restart of the program.
    void restart(SecureStore *store = nullptr)
    {
        state.reset();
        wallet.reset();
        intents.reset();
        journal.reset();
        journal = std::make_unique<FinancialIntentJournal>(store ? store : &memory, clock.function());
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, clock.function(), std::chrono::milliseconds(1500));
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-1"), 1));
        runTask(intents->refresh(false, false, false));
        offline = std::make_unique<OfflineWalletProvider>(&memory, clock.function());
        wallet = std::make_unique<WalletProvider>(intents.get(), offline.get(), session.client, &prefs,
                                                  clock.function(), std::chrono::milliseconds(1500));
        seedBalance(QStringLiteral("100"), QStringLiteral("250000"));
        state = std::make_unique<TransferScreenState>(session.auth.get(), wallet.get(), intents.get(), &accounts,
                                                      session.client);
        state->setPinAsker([this](QString title) -> QCoro::Task<std::optional<QString>> {
            pinTitles.append(title);
            if (beforePin)
                beforePin();
            // A copy: the promise moves from what it is given, and the
            // next question must get the same answer.
            std::optional<QString> answer = pin;
            co_return answer;
        });
    }

    void seedBalance(const QString &usd, const QString &cdf)
    {
        auto row = [](const QString &currency, const QString &balance) {
            OrderedJson out = OrderedJson::object();
            out.set(QStringLiteral("account_role"), QStringLiteral("wallet"));
            out.set(QStringLiteral("currency"), currency);
            out.set(QStringLiteral("balance"), *OrderedJson::number(balance));
            out.set(QStringLiteral("status"), QStringLiteral("active"));
            return out;
        };
        wallet->seedAccountBalance(QStringLiteral("acc-1"), 1, {row(QStringLiteral("USD"), usd), row(QStringLiteral("CDF"), cdf)});
    }

    // Waits until the running submission has ended or asks for confirmation.
    bool settle(int timeoutMs = 8000)
    {
        return QTest::qWaitFor([this] { return !state->busy() || state->confirming(); }, zorvane::testing::waitBudget(timeoutMs));
    }

    SessionHolderFixture session;
    SwitchingMoneyAccounts accounts{session.client};
    WalletFixture::Clock clock;
    MemorySecureStore memory;
    MemoryPreferencesStore prefs;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    std::unique_ptr<OfflineWalletProvider> offline;
    std::unique_ptr<WalletProvider> wallet;
    std::unique_ptr<TransferScreenState> state;
    std::optional<QString> pin = QStringLiteral("1234");
    std::function<void()> beforePin;
    QStringList pinTitles;
};
