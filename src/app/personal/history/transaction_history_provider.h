#pragma once

// The active account's transaction history for an optional currency and day
// range, loaded from /wallet/transactions page by page (offset or cursor),
// refreshed in the background by merging new movements on top without
// flicker, and mirrored into the offline movement cache when unfiltered.
// Rows keep the service's order.

#include "client/records/transaction.h"
#include "foundation/shell/holder_interfaces.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

class Completion;
class HttpClient;
class OfflineWalletProvider;
class WalletService;

class TransactionHistoryProvider : public QObject, public ObservableHolder, public TransactionHistoryHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(QVariantList transactions READ transactionsValue NOTIFY changed)
    Q_PROPERTY(QString error READ errorValue NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QDateTime lastLoadedAt READ lastLoadedAtValue NOTIFY changed)

public:
    static constexpr int firstPageSize = 20;
    static constexpr int catchUpPageSize = 100;
    static constexpr int catchUpPageLimit = 5;
    static const QString readFailedText;
    static const QString manyArrivedText;
    static const QString invalidCursorText;

    // The filter the rows belong to: local calendar days and an upper-case
    // currency, each optional.
    struct Query {
        std::optional<QDate> fromDate;
        std::optional<QDate> toDate;
        std::optional<QString> currency;

        static Query from(const std::optional<QString> &currency, const std::optional<QDate> &fromDate,
                          const std::optional<QDate> &toDate);
        bool isUnfiltered() const { return !fromDate && !toDate && !currency; }
        friend bool operator==(const Query &, const Query &) = default;
    };

    // `offline` may be null (nothing is cached then); `pageLimit` is the
    // longest wait for one page.
    TransactionHistoryProvider(OfflineWalletProvider *offline, HttpClient &client,
                               std::chrono::milliseconds pageLimit = std::chrono::seconds(20),
                               QObject *parent = nullptr);
    ~TransactionHistoryProvider() override;

    // ObservableHolder / TransactionHistoryHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    void reset() override;
    QCoro::Task<void> refreshSilently() override;

    // With `refresh`: the first page of the query built from the arguments.
    // Without: the next page of the current query (the arguments are
    // ignored). Never fails: a failure ends in `error`.
    QCoro::Task<void> loadTransactions(std::optional<QString> currency, std::optional<QDate> fromDate,
                                       std::optional<QDate> toDate, bool refresh);
    QCoro::Task<void> refresh(std::optional<QString> currency, std::optional<QDate> fromDate,
                              std::optional<QDate> toDate);

    const QList<Transaction> &transactions() const { return transactions_; }
    const Query &query() const { return query_; }
    const std::optional<QString> &error() const { return error_; }
    bool hasMore() const { return hasMore_; }
    bool hasLoaded() const { return hasLoaded_; }
    int total() const { return total_; }
    int nextOffset() const { return nextOffset_; }
    bool isLoading() const { return token_ != 0 && !backgroundRefresh_; }
    const std::optional<QDateTime> &lastLoadedAt() const { return lastLoadedAt_; }

    void dispose();

    // QML views and actions (each catches at its edge).
    QVariantList transactionsValue() const;
    QString errorValue() const { return error_.value_or(QString()); }
    QDateTime lastLoadedAtValue() const { return lastLoadedAt_.value_or(QDateTime()); }
    Q_INVOKABLE void reload(const QString &currency);
    Q_INVOKABLE void loadMore();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load(Query query, bool fromStart, bool silent);
    std::shared_ptr<Completion> start(const Query &query, bool fromStart, bool silent);
    QCoro::Task<void> run(quint64 token, Query query, bool fromStart, bool silent, int startOffset,
                          QHash<QString, int> shownIds, std::shared_ptr<Completion> done);
    void clearRows();
    void notify();

    std::unique_ptr<WalletService> service_;
    OfflineWalletProvider *offline_ = nullptr;
    std::chrono::milliseconds pageLimit_;
    QList<Transaction> transactions_;
    Query query_;
    std::optional<QString> error_;
    bool hasMore_ = true;
    bool hasLoaded_ = false;
    int total_ = 0;
    int nextOffset_ = 0;
    std::optional<QString> nextCursor_;
    bool cursorMode_ = true;
    quint64 token_ = 0;
    quint64 tokenCounter_ = 0;
    std::shared_ptr<Completion> completion_;
    bool loadFromStart_ = false;
    bool backgroundRefresh_ = false;
    std::optional<QDateTime> lastLoadedAt_;
    bool disposed_ = false;
};
