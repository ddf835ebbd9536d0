#pragma once

// The user's virtual accounts at partner banks and the banks where one can
// be opened, read through the wallet holder's desk one after the other
// (accounts first). Opening an account is one request per bank after the
// user's confirmation; its outcome is a notice.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class UserBankAccountsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool accountsLoading READ accountsLoading NOTIFY changed)
    Q_PROPERTY(bool banksLoading READ banksLoading NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList banks READ banks NOTIFY rowsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    Q_PROPERTY(QString from READ from WRITE setFrom NOTIFY changed)
    Q_PROPERTY(QString backFallback READ backFallback NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)

public:
    explicit UserBankAccountsScreenState(QObject *parent = nullptr);
    explicit UserBankAccountsScreenState(PaymentHolders holders, QObject *parent = nullptr);

    bool accountsLoading() const { return accountsLoading_; }
    bool banksLoading() const { return banksLoading_; }
    const QVariantList &accounts() const { return accountRows_; }
    const QVariantList &banks() const { return bankRows_; }
    QString errorText() const;
    bool opening() const { return !opening_.isEmpty(); }
    const QString &from() const { return from_; }
    void setFrom(const QString &from);
    // Where the back arrow goes when there is no page to go back to.
    QString backFallback() const;
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);

    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    // Asks the confirmation for the bank of that row (nothing for a bank
    // without id or whose opening runs).
    Q_INVOKABLE void requestOpen(int index);
    // After the user confirmed.
    Q_INVOKABLE void openAccount(const QString &bankId);
    QCoro::Task<void> openTask(QString bankId);

Q_SIGNALS:
    void changed();
    // Only when the rows differ (the page's repeaters keep their cards).
    void rowsChanged();
    void confirmRequested(const QString &bankId, const QString &question);
    // `tone`: success, warning or danger.
    void notice(const QString &text, const QString &tone);

private:
    QCoro::Task<void> loadList(bool accounts);
    void update();
    QVariantList readAccounts() const;
    QVariantList readBanks() const;

    PaymentHolders holders_;
    bool accountsLoading_ = false;
    bool banksLoading_ = false;
    QList<OrderedJson> accounts_;
    QList<OrderedJson> banks_;
    QSet<QString> opening_;
    QVariantList accountRows_;
    QVariantList bankRows_;
    QString from_;
    bool pageCurrent_ = true;
    qint64 walletGeneration_ = -1;
    // The newest read of each list: an older answer arriving later is dropped.
    qint64 accountsRead_ = 0;
    qint64 banksRead_ = 0;
};
