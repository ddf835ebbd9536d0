/*
 * Gives the cash-in tests a signed-in session and an accounts holder they can steer. Building
 * DepositFixture scripts the PIN status, starts the session, then binds acc-1 to the client; the
 * outcome of the start stays in a flag for the test to check. The holder pack points into the
 * fixture, so the fixture has to outlive whatever uses it. Switching the account or its loading
 * flag emits one shared signal, which is how listeners learn of either.
 */
#pragma once

// The session the cash-in screens work under, over the fake wallet service:
// user-1 signed in and unlocked, and money accounts whose active account the
// test shapes (number, reference epoch, loading) and switches.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/payments/payment_context.h"
#include "foundation/shell/holder_interfaces.h"

#include <QJsonObject>

class DepositAccounts : public QObject, public MoneyAccountsHolder
{
    Q_OBJECT
public:
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        // The connection is tied to the context object, so Qt drops the listener when that object
        // is destroyed.
        return connect(this, &DepositAccounts::changed, context, std::move(listener));
    }
    std::optional<QString> sourceAccountId() const override { return source; }
    qint64 contextVersion() const override { return version; }
    bool isLoading() const override { return loading; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override
    {
        if (!source)
            return std::nullopt;
        return active;
    }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }
    qint64 generation() const override { return binding; }

    // Makes `accountId` active with the given active-account record.
    void activate(const QString &accountId, QJsonObject record)
    {
        source = accountId;
        // Overwrites an account_id already in the record, so record and source agree; an empty
        // record ends up holding the id alone.
        record.insert(QStringLiteral("account_id"), accountId);
        active = record;
        ++version;
        Q_EMIT changed();
    }
    void setLoading(bool value)
    {
        loading = value;
        Q_EMIT changed();
    }

    std::optional<QString> source = QStringLiteral("acc-1");
    QJsonObject active{{"account_id", "acc-1"}, {"zorvane_account_number", "243000000000017"}};
    qint64 version = 1;
    qint64 binding = 1;
    bool loading = false;
    int refreshes = 0;

Q_SIGNALS:
    void changed();
};

struct DepositFixture {
    DepositFixture()
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        started = session.startUnlocked(QStringLiteral("user-1"));
        session.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
    }

    PaymentHolders holders(bool withAccounts = true)
    {
        PaymentHolders h;
        h.auth = session.auth.get();
        h.client = &session.client;
        if (withAccounts) {
            h.accounts = &accounts;
            // The same object through its other base: the two pointers may differ in address, so
            // each is converted separately.
            h.accountsObject = &accounts;
        }
        return h;
    }

    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    bool started = false;
    DepositAccounts accounts;
};
