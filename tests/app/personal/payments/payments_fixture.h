#pragma once

// The holders the payment screens work through, over the fake wallet
// service: user-1 signed in and unlocked with the account acc-1 bound, the
// wallet holder and the financial-intent holder over a journal in a given
// secure store (memory by default), and a scripted PIN dialog.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/intents/financial_intent_journal.h"
#include "personal/payments/payment_context.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QDateTime>

#include <functional>
#include <memory>

// What the PIN dialog answers, and what happens while it is open.
struct PinScript {
    std::optional<QString> answer = QStringLiteral("9173");
    std::function<void()> whileOpen;
    int asked = 0;
    QString title;
    QString subtitle;
};

inline QCoro::Task<std::optional<QString>> scriptedPin(PinScript *script, QString title, QString subtitle)
{
    ++script->asked;
    script->title = title;
    script->subtitle = subtitle;
    if (script->whileOpen)
        script->whileOpen();
    // A copy: the promise moves from what it is given.
    std::optional<QString> answer = script->answer;
    co_return answer;
}

// The money accounts: the active one is switched by the test.
class FakeMoneyAccounts : public QObject, public MoneyAccountsHolder
{
    Q_OBJECT
public:
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return connect(this, &FakeMoneyAccounts::changed, context, std::move(listener));
    }
    std::optional<QString> sourceAccountId() const override { return source; }
    qint64 contextVersion() const override { return version; }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override
    {
        return QJsonObject{{"account_id", source.value_or(QString())}};
    }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    QCoro::Task<void> refresh() override { co_return; }

    void activate(const QString &accountId)
    {
        source = accountId;
        ++version;
        Q_EMIT changed();
    }

    std::optional<QString> source = QStringLiteral("acc-1");
    qint64 version = 1;

Q_SIGNALS:
    void changed();
};

struct PaymentsFixture {
    explicit PaymentsFixture(SecureStore *journalStore = nullptr)
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        session.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        SecureStore *store = journalStore ? journalStore : &memory;
        journal = std::make_unique<FinancialIntentJournal>(store);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, [] { return QDateTime::currentDateTimeUtc(); },
            std::chrono::milliseconds(1500));
        intents->bindScope(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"),
                                                QStringLiteral("acc-1"), 1));
        runTask(intents->refresh(false, false, false));
        wallet = std::make_unique<WalletProvider>(intents.get(), nullptr, session.client, nullptr,
                                                  [] { return QDateTime::currentDateTimeUtc(); },
                                                  std::chrono::milliseconds(1500));
    }

    // The wallet holder must outlive the balance refresh it starts after a
    // confirmed operation: let it finish before the holders go.
    ~PaymentsFixture()
    {
        if (wallet)
            wallet->dispose();
        QTest::qWait(200);
    }

    PaymentHolders holders()
    {
        PaymentHolders h;
        h.auth = session.auth.get();
        h.wallet = wallet.get();
        h.intents = intents.get();
        h.client = &session.client;
        h.accounts = &accounts;
        h.accountsObject = &accounts;
        h.secureStore = recordStore ? recordStore : &memory;
        return h;
    }

    PinAsk pinAsk()
    {
        PinScript *script = &pin;
        return [script](QString title, QString subtitle) { return scriptedPin(script, title, subtitle); };
    }

    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    bool started = false;
    MemorySecureStore memory;
    // Where the pages remember uncertain payments (memory when none).
    SecureStore *recordStore = nullptr;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    std::unique_ptr<WalletProvider> wallet;
    PinScript pin;
    FakeMoneyAccounts accounts;
};
