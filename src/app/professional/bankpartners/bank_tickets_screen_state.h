#pragma once

// The bank's cash tickets (/bank/tickets): the withdrawal tickets customers
// prepare and the deposit tickets the bank's staff record, filtered by
// status, one card each. The list is the wallet holder's: the page keeps no
// copy and redraws on each of its notifications.
//
// Opening a ticket runs the desk's own ticket handling in its list form:
// the actions dialog, then the cancellation of a deposit or its control,
// or a withdrawal's proof, the PIN and the payment, ending on the receipt.
// One opening at a time; each wait is followed by three guards: the
// page's generation (bumped by every change of user, role, sign-in or
// lock), the actor itself, and the wallet holder's reset epoch.

#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BankTicketProcessing;
class OrderedJson;
Q_MOC_INCLUDE("professional/bankdesk/bank_ticket_processing.h")

class BankTicketsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY changed)
    // {value, label} in the order of the filter list.
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    // One map per ticket, in the holder's order (see cardOf).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    Q_PROPERTY(bool actorCurrent READ actorCurrent NOTIFY changed)
    Q_PROPERTY(BankTicketProcessing *processing READ processing CONSTANT)

public:
    explicit BankTicketsScreenState(QObject *parent = nullptr);
    BankTicketsScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~BankTicketsScreenState() override;

    static QVariantList filterOptions();
    // The `status` a filter sends: none for "pending".
    static std::optional<QString> statusSent(const QString &filter);
    // The card of one ticket as the service sent it: title, kind, customer,
    // createdAt, creator, reviewer, amount, statusLabel, statusRole, icon,
    // branch, fee, expiry.
    static QVariantMap cardOf(const class BankTicket &ticket);

    // The first frame, the header's and the banner's actions, the pull-down.
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void chooseFilter(const QString &value);
    // "Ouvrir le ticket" of the card at `index`.
    Q_INVOKABLE void openTicket(int index);
    bool actorIsCurrent(qint64 generation) const;

    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool value);
    const QString &statusFilter() const { return filter_; }
    int filterIndex() const;
    bool loading() const;
    QString errorText() const;
    bool showLoading() const;
    bool showEmpty() const;
    QVariantList cards() const;
    bool opening() const;
    bool actorCurrent() const { return actorIsCurrent(generation_); }
    qint64 generation() const { return generation_; }
    BankTicketProcessing *processing() const { return processing_; }

Q_SIGNALS:
    void changed();

private:
    void checkScope();
    void followWallet();
    std::optional<OrderedJson> staff() const;
    bool isRoot() const;

    PaymentHolders holders_;
    BankTicketProcessing *processing_ = nullptr;
    QString filter_ = QStringLiteral("pending");
    QString scopeKey_;
    bool scopeRead_ = false;
    QString actorId_;
    qint64 generation_ = 0;
    qint64 walletGeneration_ = 0;
    bool pageCurrent_ = true;
    bool started_ = false;
};
