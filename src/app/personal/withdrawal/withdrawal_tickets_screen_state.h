#pragma once

// The customer's withdrawal tickets, page by page (20 at a time) for one
// status filter, without duplicates; reloaded from the first page whenever
// the user, role, source account or its context version changes, and
// whenever money moved (a ticket made on another page). Reading the list
// never creates a ticket.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class ApiWithdrawalDataSource;

class WithdrawalTicketsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool beneficiaryMode READ beneficiaryMode WRITE setBeneficiaryMode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(QString withdrawRoute READ withdrawRoute NOTIFY changed)

public:
    explicit WithdrawalTicketsScreenState(QObject *parent = nullptr);
    explicit WithdrawalTicketsScreenState(PaymentHolders holders, QObject *parent = nullptr);
    ~WithdrawalTicketsScreenState() override;

    bool beneficiaryMode() const { return beneficiaryMode_; }
    void setBeneficiaryMode(bool on);
    QString title() const;
    const QString &filter() const { return filter_; }
    void setFilter(const QString &filter);
    static QVariantList filters();
    QVariantList tickets() const;
    int ticketCount() const { return int(tickets_.size()); }
    int total() const { return total_; }
    int nextOffset() const { return nextOffset_; }
    bool loading() const { return loading_; }
    QString errorText() const { return error_.value_or(QString()); }
    QString countLine() const;
    bool canLoadMore() const { return nextOffset_ < total_; }
    bool showEmpty() const { return !loading_ && !error_ && tickets_.empty(); }
    QString withdrawRoute() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    // Repeats the last load as it was (first page or next page).
    Q_INVOKABLE void retry();
    // The route of a ticket's follow-up.
    Q_INVOKABLE QString ticketRoute(const QString &ticketId) const;

Q_SIGNALS:
    void changed();

private:
    void dependenciesChanged();
    QCoro::Task<> load(bool append);

    PaymentHolders holders_;
    std::unique_ptr<ApiWithdrawalDataSource> source_;
    bool beneficiaryMode_ = false;
    std::optional<QString> contextKey_;
    QString filter_ = QStringLiteral("active");
    std::vector<OrderedJson> tickets_;
    int total_ = 0;
    int nextOffset_ = 0;
    qint64 generation_ = 0;
    bool loading_ = true;
    bool lastAppend_ = false;
    std::optional<QString> error_;
};
