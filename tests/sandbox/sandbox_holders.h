#pragma once

// The app's own holders over the sandbox, as the program builds them for a
// signed-in user: the auth holder signed in through the real sign-in, the
// money context bound, the financial-intent journal and holder, and the
// wallet holder. The cash and statement tests drive the app's services
// through these against the real sandbox program.

#include "app/foundation/auth/manual_timer.h"
#include "sandbox/sandbox_client.h"

#include "foundation/auth/auth_provider.h"
#include "client/intents/financial_intent_journal.h"
#include "personal/payments/payment_context.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "support/wait_budget.h"

#include <QDateTime>
#include <QTest>

#include <memory>

struct SandboxHolders {
    SandboxClient client;
    ManualTimers timers;
    std::unique_ptr<AuthProvider> auth;
    MemorySecureStore journalStore;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    std::unique_ptr<WalletProvider> wallet;

    explicit SandboxHolders(const QString &baseUrl)
        : client(baseUrl)
    {
    }

    // The wallet holder must outlive the balance refresh it starts after an
    // operation: let it finish before the holders go.
    ~SandboxHolders()
    {
        if (wallet)
            wallet->dispose();
        if (intents)
            intents->dispose();
        QTest::qWait(200);
    }

    bool signIn(const sandbox_demo::Demo &who)
    {
        auth = std::make_unique<AuthProvider>(client.http, timers.factory());
        if (!QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(5000)))
            return false;
        if (!runTask(auth->login(who.email, sandbox_demo::password)) || auth->userIdText() != who.id)
            return false;
        client.bindMoneyContext();
        const auto clock = [] { return QDateTime::currentDateTimeUtc(); };
        journal = std::make_unique<FinancialIntentJournal>(&journalStore);
        intents = std::make_unique<FinancialIntentProvider>(journal.get(), client.http, [] { return false; }, clock,
                                                            std::chrono::milliseconds(3000));
        intents->bindScope(FinancialIntentScope(who.id, auth->userTypeText(), client.accountId, client.contextVersion));
        runTask(intents->refresh(false, false, false));
        wallet = std::make_unique<WalletProvider>(intents.get(), nullptr, client.http, nullptr, clock,
                                                  std::chrono::milliseconds(3000));
        return !auth->isLocked() && !client.accountId.isEmpty();
    }

    PaymentHolders holders()
    {
        PaymentHolders h;
        h.auth = auth.get();
        h.wallet = wallet.get();
        h.intents = intents.get();
        h.client = &client.http;
        return h;
    }
};
