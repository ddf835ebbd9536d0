#pragma once

// The revenue report of the selected agency: its profit per currency, the
// fees by operation type and the latest fee-bearing operations. The report
// is read through the desk; a failed read shows as the empty report.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class WalletProvider;

class AgencyRevenueScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantList byOperation READ byOperation NOTIFY changed)
    Q_PROPERTY(QVariantList recent READ recent NOTIFY changed)

public:
    explicit AgencyRevenueScreenState(QObject *parent = nullptr);
    explicit AgencyRevenueScreenState(WalletProvider *wallet, QObject *parent = nullptr);

    bool loading() const { return loading_; }
    QString title() const;
    QVariantList summary() const;
    QVariantList byOperation() const;
    QVariantList recent() const;

    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();

    // A summary tile and a revenue card, as the screen lays them out.
    static QVariantMap summaryTile(const OrderedJson &row);
    static QVariantMap operationCard(const OrderedJson &row);
    static QVariantMap recentCard(const OrderedJson &row);

Q_SIGNALS:
    void changed();

private:
    QPointer<WalletProvider> wallet_;
    bool loading_ = true;
    bool started_ = false;
    qint64 generation_ = 0;
    OrderedJson agency_ = OrderedJson::object();
    QList<OrderedJson> summary_;
    QList<OrderedJson> byOperation_;
    QList<OrderedJson> recent_;
};
