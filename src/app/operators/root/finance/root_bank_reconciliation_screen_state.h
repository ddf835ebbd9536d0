#pragma once

// "Rapprochement bancaire": the reconciliations of the partner banks' pool
// balances with the ledger, by status, and a new one recorded from the
// bank's id, the date and the two balances; the service computes the
// difference and the status.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RootProvider;

class RootBankReconciliationScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // date, bank, status, tone, bankBalance, ledgerBalance, difference,
    // differenceTone, notes.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // What the last creation did: recorded (a success), held (information)
    // or left to check (a warning), told with its OperationFeedbackTone.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(int noticeTone READ noticeTone NOTIFY changed)

public:
    explicit RootBankReconciliationScreenState(QObject *parent = nullptr);
    ~RootBankReconciliationScreenState() override;

    QString filter() const { return filter_; }
    void setFilter(const QString &key);
    QVariantList filters() const;
    int filterIndex() const;
    bool loading() const { return loading_; }
    QString errorText() const;
    QVariantList cards() const;
    QString notice() const { return notice_; }
    int noticeTone() const { return noticeTone_; }
    const QList<OrderedJson> &records() const { return records_; }

    Q_INVOKABLE void load();
    QCoro::Task<void> loadNow();
    // The five texts of the creation dialog, trimmed, then a new load.
    Q_INVOKABLE void create(const QString &bankId, const QString &date, const QString &bankBalance,
                            const QString &ledgerBalance, const QString &notes);
    QCoro::Task<void> createNow(OrderedJson body);

Q_SIGNALS:
    void changed();

private:
    QPointer<RootProvider> root_;
    QString filter_ = QStringLiteral("all");
    bool loading_ = false;
    bool alive_ = true;
    QList<OrderedJson> records_;
    QString notice_;
    int noticeTone_ = 0;
};
