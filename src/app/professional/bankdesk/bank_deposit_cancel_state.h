#pragma once

// The cancellation of a bank deposit ticket for which no cash moved: the
// reason (at least 8 characters once trimmed), the staff member's statement
// that nothing is held or was handed over, then the PIN and one request.
// The flow ends with `finished(true)` only when the service confirmed this
// very ticket as cancelled and the caller's still-current test still holds;
// nothing is sent once that test failed. A refusal of the request is passed
// on as `failed` with its message.

#include "professional/bankdesk/bank_still_current.h"
#include "client/records/bank_ticket.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class HttpClient;

class BankDepositCancelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString actorId READ actorId WRITE setActorId NOTIFY changed)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY changed)
    Q_PROPERTY(QVariantMap ticketData READ ticketData WRITE setTicketData NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(bool noCashConfirmed READ noCashConfirmed WRITE setNoCashConfirmed NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(bool sessionChanged READ sessionChanged NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    static constexpr int reasonLimit = 500;
    static constexpr int reasonMinimum = 8;

    explicit BankDepositCancelState(QObject *parent = nullptr);
    BankDepositCancelState(AuthProvider *auth, HttpClient *client, PinAsk askPin, QObject *parent = nullptr);

    void setTicket(const BankTicket &ticket);
    void setTicketData(const QVariantMap &data);
    const QVariantMap &ticketData() const { return ticketData_; }
    void setValidityCheck(std::function<bool()> check);

    // A new confirmation for the ticket set; false (and nothing to show)
    // when the ticket cannot be cancelled or the test already fails.
    Q_INVOKABLE bool begin();
    // "Continuer": the PIN, then the request.
    Q_INVOKABLE void proceed();
    // "Retour", or the dialog closed: the flow ends with nothing sent.
    Q_INVOKABLE void abandon();
    QCoro::Task<void> proceedTask();

    const QString &actorId() const { return actorId_; }
    void setActorId(const QString &value);
    bool current() const { return guard_.current; }
    void setCurrent(bool value);
    const QString &reason() const { return reason_; }
    void setReason(const QString &value);
    bool noCashConfirmed() const { return noCash_; }
    void setNoCashConfirmed(bool value);
    bool canContinue() const;
    bool sessionChanged() const { return !guard_.holds(); }
    bool busy() const { return busy_; }

Q_SIGNALS:
    void changed();
    // The flow's end: true when the cancellation is confirmed.
    void finished(bool cancelled);
    // The request was refused or its answer proved nothing.
    void failed(const QString &message);

private:
    BankStillCurrent guard_;
    HttpClient *client_ = nullptr;
    PinAsk askPin_;
    BankTicket ticket_;
    QVariantMap ticketData_;
    QString actorId_;
    QString reason_;
    bool noCash_ = false;
    bool busy_ = false;
    bool open_ = false;
};
