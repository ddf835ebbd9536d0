#pragma once

// The holders the receive page reads, over the fake wallet service: a
// signed-in session (SessionHolderFixture), a wallet holder whose share
// code goes through the real WalletService, and money accounts whose
// active account a test sets. An application object offers them to the
// screens' states.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/wallet/wallet_service.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/qr_receive_wallet_source.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>
#include <QObject>

#include <chrono>
#include <memory>

class FakeWalletHolder : public QObject, public QrReceiveWalletSource
{
    Q_OBJECT
public:
    explicit FakeWalletHolder(HttpClient &client)
        : service_(client, false)
    {
    }

    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return connect(this, &FakeWalletHolder::changed, context, std::move(listener));
    }
    qint64 accountGeneration() const override { return generation; }
    OrderedJson dashboardProfile() const override { return profile; }
    QList<OrderedJson> agencies() const override { return agencyList; }
    QList<OrderedJson> cabines() const override { return cabineList; }
    std::optional<QString> selectedAgencyId() const override { return selectedAgency; }
    std::optional<QString> selectedCabineId() const override { return selectedCabine; }
    QString errorText() const override { return error; }
    QCoro::Task<std::optional<OrderedJson>> generateZorvaneShareCode() override
    {
        try {
            OrderedJson reply = co_await service_.generateZorvaneShareCode();
            error.clear();
            co_return reply;
        } catch (const WalletException &failure) {
            error = failure.message();
        } catch (...) {
            error = QStringLiteral("Erreur de connexion");
        }
        co_return std::nullopt;
    }
    void reloadAgencies() override { ++agencyReloads; }
    void reloadCabines() override { ++cabineReloads; }
    void reloadDashboardSilently() override { ++dashboardReloads; }

    void notify() { Q_EMIT changed(); }

    qint64 generation = 1;
    OrderedJson profile;
    QList<OrderedJson> agencyList;
    QList<OrderedJson> cabineList;
    std::optional<QString> selectedAgency;
    std::optional<QString> selectedCabine;
    QString error;
    int agencyReloads = 0;
    int cabineReloads = 0;
    int dashboardReloads = 0;

Q_SIGNALS:
    void changed();

private:
    WalletService service_;
};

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
    bool isLoading() const override { return loading; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return active; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    QCoro::Task<void> refresh() override { co_return; }

    // Makes `accountId` the active account with `number` and an optional
    // reference epoch.
    void activate(const QString &accountId, const QString &number, std::optional<int> epoch = std::nullopt)
    {
        source = accountId;
        QJsonObject account{{"account_id", accountId}, {"zorvane_account_number", number}};
        if (epoch)
            account.insert(QStringLiteral("public_reference_epoch"), QString::number(*epoch));
        active = account;
        ++version;
        Q_EMIT changed();
    }

    std::optional<QString> source;
    qint64 version = 0;
    bool loading = false;
    std::optional<QJsonObject> active;

Q_SIGNALS:
    void changed();
};

// One signed-in user with the holders above, offered by an application
// object to every screen state created while it lives.
struct ReceiveFixture {
    explicit ReceiveFixture(bool withMoneyAccounts = true)
        : wallet(session.client)
    {
        app = std::make_unique<WalletApp>(nullptr, &session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return session.auth.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return &wallet; });
        if (withMoneyAccounts)
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &accounts; });
    }

    SessionHolderFixture session;
    FakeWalletHolder wallet;
    FakeMoneyAccounts accounts;
    std::unique_ptr<WalletApp> app;
};

// The same, with the application's real wallet holder: the page reads its
// agencies, cash points, dashboard and share code over the fake service.
struct RealWalletReceiveFixture {
    explicit RealWalletReceiveFixture(bool withMoneyAccounts = true)
        : wallet(nullptr, nullptr, session.client, &session.prefs, WalletProvider::Clock(),
                 std::chrono::milliseconds(1500))
    {
        app = std::make_unique<WalletApp>(nullptr, &session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return session.auth.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return &wallet; });
        if (withMoneyAccounts)
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &accounts; });
    }
    // Reads still in flight end before the holders go.
    ~RealWalletReceiveFixture() { QTest::qWait(100); }

    SessionHolderFixture session;
    WalletProvider wallet;
    FakeMoneyAccounts accounts;
    std::unique_ptr<WalletApp> app;
};
