#pragma once

// The trust-payment holder inside an application object over the fake
// wallet service: the payments fixture's holders (user-1 with its
// transaction PIN, the wallet), given to the screens by their slots as the
// running program gives them.

#include "app/personal/payments/payments_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "personal/trust/trust_payment_provider.h"

#include "widgets/operation_feedback_notice.h"

#include <QTest>

#include <memory>

struct TrustAppFixture {
    TrustAppFixture()
    {
        holder = std::make_unique<TrustPaymentProvider>(f.session.client);
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::trustPayments, [this](WalletApp &) -> QObject * { return holder.get(); });
    }
    ~TrustAppFixture() { holder->dispose(); }
    PaymentsFixture f;
    std::unique_ptr<TrustPaymentProvider> holder;
    std::unique_ptr<WalletApp> app;
};

// The page's feedback after a write refused inside a 2xx: the service's
// words in the refusal tone, never the page's success line.
template<class State>
void checkRefusalTold(const State &state, const QString &refusal, const QString &success)
{
    QTRY_VERIFY_WITH_TIMEOUT(!state.feedback().isEmpty(), 15000);
    QCOMPARE(state.feedback(), refusal);
    QVERIFY(state.feedback() != success);
    QVERIFY(state.feedbackError());
    QCOMPARE(state.feedbackTone(), int(OperationFeedbackTone::Error));
}
