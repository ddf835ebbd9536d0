#pragma once

// Whether the wallet service can be reached, and for the signed-in user and
// the active money account the last balance and the last 20 movements, in
// memory and in the secure store, for seven days. Its offline flag is what
// the whole application means by "offline".

#include "client/records/transaction.h"
#include "foundation/shell/holder_interfaces.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class SecureStore;
class SerialChain;
class WalletService;
class Completion;

class OfflineWalletProvider : public QObject, public OfflineWalletHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY changed)
    Q_PROPERTY(QDateTime balanceAt READ balanceAtValue NOTIFY changed)
    Q_PROPERTY(QDateTime movementsAt READ movementsAtValue NOTIFY changed)
    Q_PROPERTY(QDateTime lastResponseAt READ lastResponseAtValue NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    // Ties an answer to the binding its request started under, and orders
    // answers by the time their requests started.
    struct ReadTicket {
        qint64 bindGeneration = 0;
        qint64 serial = 0;
    };

    static constexpr qint64 windowSeconds = 7 * 24 * 3600;
    static constexpr int movementLimit = 20;

    // `clock` gives the current time (the system clock when empty).
    explicit OfflineWalletProvider(SecureStore *store, Clock clock = {}, QObject *parent = nullptr);
    ~OfflineWalletProvider() override;

    // OfflineWalletHolder
    bool isOffline() const override { return offline_; }
    void bind(const std::optional<Identity> &identity) override;
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;

    const std::optional<Identity> &identity() const { return identity_; }
    std::optional<ReadTicket> beginRead();
    void noteResponse(const std::optional<ReadTicket> &ticket);
    // `error` is the read's failure: a WalletException, a WalletReadTimeout,
    // or anything else (which changes nothing).
    void noteFailure(const std::optional<ReadTicket> &ticket, std::exception_ptr error);
    void saveBalance(const std::optional<ReadTicket> &ticket, double usd, double cdf);
    void saveMovements(const std::optional<ReadTicket> &ticket, const QList<Transaction> &transactions);
    // Fetches the last 20 movements when due; one refresh at a time. Never
    // fails.
    QCoro::Task<void> refreshRecent(const WalletService &service, bool force);

    // The stored times, only while inside the seven-day window.
    std::optional<QDateTime> balanceAt() const;
    std::optional<QDateTime> movementsAt() const;
    const std::optional<QDateTime> &lastResponseAt() const { return lastResponseAt_; }
    std::optional<double> usd() const { return usd_; }
    std::optional<double> cdf() const { return cdf_; }
    const QList<Transaction> &movements() const { return movements_; }

    QDateTime balanceAtValue() const { return balanceAt().value_or(QDateTime()); }
    QDateTime movementsAtValue() const { return movementsAt().value_or(QDateTime()); }
    QDateTime lastResponseAtValue() const { return lastResponseAt_.value_or(QDateTime()); }

    // Completes once every write queued so far has reached the store.
    QCoro::Task<void> flush();

    void dispose();

    // "zorvane_wallet_cache_v1:" + URL-safe Base64 (with padding) of the
    // SHA-256 of the compact JSON [user id, account id].
    static QString storageKey(const Identity &identity);

Q_SIGNALS:
    void changed();

private:
    bool accepts(const std::optional<ReadTicket> &ticket) const;
    bool isValidTime(const std::optional<QDateTime> &time) const;
    QDateTime now() const;
    void persist();
    QCoro::Task<void> restore(Identity identity, qint64 generation);
    QCoro::Task<void> runRefresh(const WalletService *service, ReadTicket ticket, std::shared_ptr<Completion> done);

    SecureStore *store_ = nullptr;
    Clock clock_;
    std::optional<Identity> identity_;
    qint64 bindGeneration_ = 0;
    qint64 readSerial_ = 0;
    qint64 lastNotedSerial_ = 0;
    qint64 balanceSerial_ = 0;
    qint64 movementsSerial_ = 0;
    bool disposed_ = false;
    bool offline_ = false;
    bool cleared_ = false;
    std::optional<QDateTime> balanceAt_;
    std::optional<QDateTime> movementsAt_;
    std::optional<QDateTime> lastResponseAt_;
    std::optional<QDateTime> persistedAt_;
    std::optional<double> usd_;
    std::optional<double> cdf_;
    QList<Transaction> movements_;
    SerialChain *writeChain_ = nullptr;
    std::shared_ptr<Completion> recentRefresh_;
};
