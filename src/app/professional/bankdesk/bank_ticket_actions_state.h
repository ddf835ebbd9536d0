#pragma once

// One bank cash ticket in a dialog and what the signed-in staff member may
// do with it: control or pay it (`Process`, when the caller decided he may)
// or cancel a deposit (`CancelDeposit`). The dialog changes nothing; the
// caller runs the chosen action. Once the caller's still-current test fails
// it shows "Session modifiée" and chooses nothing.

#include "professional/bankdesk/bank_still_current.h"
#include "client/records/bank_ticket.h"
#include "foundation/receipts/cash_operation_receipt.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BankTicketActionsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString actorId READ actorId WRITE setActorId NOTIFY changed)
    Q_PROPERTY(bool canProcess READ canProcess WRITE setCanProcess NOTIFY changed)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY changed)
    // The ticket as the service sent it (a JSON record), for the pages.
    Q_PROPERTY(QVariantMap ticketData READ ticketData WRITE setTicketData NOTIFY changed)
    Q_PROPERTY(bool sessionChanged READ sessionChanged NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(CashOperationReceipt receipt READ receipt NOTIFY changed)
    Q_PROPERTY(bool canCancelDeposit READ canCancelDeposit NOTIFY changed)
    Q_PROPERTY(QString processLabel READ processLabel NOTIFY changed)

public:
    enum class Action { Process, CancelDeposit };
    Q_ENUM(Action)

    explicit BankTicketActionsState(QObject *parent = nullptr);
    explicit BankTicketActionsState(AuthProvider *auth, QObject *parent = nullptr);

    void setTicket(const BankTicket &ticket);
    void setTicketData(const QVariantMap &data);
    const QVariantMap &ticketData() const { return ticketData_; }
    const BankTicket &ticket() const { return ticket_; }
    void setValidityCheck(std::function<bool()> check);

    const QString &actorId() const { return actorId_; }
    void setActorId(const QString &value);
    bool canProcess() const { return canProcess_; }
    void setCanProcess(bool value);
    bool current() const { return guard_.current; }
    void setCurrent(bool value);

    bool sessionChanged() const { return !guard_.holds(); }
    QString title() const;
    const QString &code() const { return ticket_.ticketCode(); }
    const QVariantList &rows() const { return rows_; }
    QString note() const;
    bool hasReceipt() const { return receipt_.has_value(); }
    CashOperationReceipt receipt() const { return receipt_.value_or(CashOperationReceipt()); }
    bool canCancelDeposit() const { return ticket_.canCancelDeposit(); }
    QString processLabel() const;

    // The actions; false (nothing chosen) once the test fails or when the
    // action is not offered.
    Q_INVOKABLE bool process();
    Q_INVOKABLE bool cancelDeposit();

Q_SIGNALS:
    void changed();
    void chosen(BankTicketActionsState::Action action);

private:
    BankStillCurrent guard_;
    BankTicket ticket_;
    QVariantMap ticketData_;
    QString actorId_;
    bool canProcess_ = false;
    QVariantList rows_;
    std::optional<CashOperationReceipt> receipt_;
};
