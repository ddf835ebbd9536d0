#pragma once

// The fee income of the selected cash point, read through the wallet
// holder's desk: one summary per currency, the totals per operation type
// and the latest operations that earned a fee.

#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class CabineRevenueScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList summaries READ summaries NOTIFY changed)
    Q_PROPERTY(QVariantList byOperation READ byOperation NOTIFY changed)
    Q_PROPERTY(QVariantList recent READ recent NOTIFY changed)

public:
    explicit CabineRevenueScreenState(QObject *parent = nullptr);
    explicit CabineRevenueScreenState(PaymentHolders holders, QObject *parent = nullptr);

    bool loading() const { return loading_; }
    QString title() const;
    const QVariantList &summaries() const { return summaries_; }
    const QVariantList &byOperation() const { return byOperation_; }
    const QVariantList &recent() const { return recent_; }

    Q_INVOKABLE void reload();
    QCoro::Task<void> reloadTask();

Q_SIGNALS:
    void changed();

private:
    PaymentHolders holders_;
    bool loading_ = true;
    QString cabineName_;
    QVariantList summaries_;
    QVariantList byOperation_;
    QVariantList recent_;
    qint64 request_ = 0;
    qint64 generation_ = 0;
};
