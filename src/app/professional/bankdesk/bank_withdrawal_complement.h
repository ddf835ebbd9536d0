#pragma once

// The two exception paths of a withdrawal whose payout a teller claimed:
//
// - the complement: instead of paying out at once, the claiming teller
//   submits a reference or an observation for a manager's decision; a
//   manager (the service marks him with `can_approve_cash_review`)
//   approves it, after which the teller resumes the withdrawal, or sends
//   it back. Each decision is confirmed with a PIN and counts only when the
//   answer shows the ticket in the expected state.
// - the release of an abandoned claim: a supervisor or a manager confirms
//   that no cash was handed over, says what he checked and why, and frees
//   the claim with his PIN so that the holder may cancel his ticket.
//
// The desk's ticket handling owns this object and hands it the tickets and
// the guard of the sequence that leads here; the page shows the two dialogs
// it asks for (`reviewRequested`, `releaseRequested`) and hands their
// answers back. Closing a dialog or the PIN ends the sequence silently.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class BankTicketProcessing;

class BankWithdrawalComplement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read from the bank desk's ticket handling.")
    // The still-current test of the dialog open now.
    Q_PROPERTY(bool dialogCurrent READ dialogCurrent NOTIFY changed)
    // The review dialog: the approver's variant or the teller's.
    Q_PROPERTY(bool approver READ approver NOTIFY changed)
    Q_PROPERTY(QString ticketCode READ ticketCode NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString tellerNote READ tellerNote NOTIFY changed)
    // The release dialog's reason and its box; "Continuer" follows both.
    Q_PROPERTY(QString releaseReason READ releaseReason WRITE setReleaseReason NOTIFY changed)
    Q_PROPERTY(bool noCashConfirmed READ noCashConfirmed WRITE setNoCashConfirmed NOTIFY changed)
    Q_PROPERTY(bool canRelease READ canRelease NOTIFY changed)
    // Whether the desk offers the release (a supervisor or a manager).
    Q_PROPERTY(bool releaseOffered READ releaseOffered NOTIFY changed)

public:
    using Guard = std::function<bool()>;

    static constexpr int releaseReasonLimit = 300;
    static constexpr int releaseReasonMinimum = 8;

    BankWithdrawalComplement(PaymentHolders holders, PinAsk askPin, BankTicketProcessing *processing);
    ~BankWithdrawalComplement() override;

    // "Ticket <code> · <amount>": the exact amount text, else the number in
    // its plain form, then the currency.
    static QString amountLabelOf(const OrderedJson &ticket);

    // The complement of `ticket` under the caller's guard: nothing happens
    // unless the guard holds, the desk has a staff record and the actor
    // either approves or claimed the payout.
    QCoro::Task<void> review(OrderedJson ticket, Guard guard);
    // "Responsable : contrôler une remise abandonnée".
    Q_INVOKABLE void release();
    QCoro::Task<void> releaseTask();

    // The dialogs' answers.
    Q_INVOKABLE void answerDecision(const QString &action, const QString &note);
    Q_INVOKABLE void answerRelease();
    Q_INVOKABLE void dialogClosed();

    bool dialogCurrent() const { return dialogGuard_ ? dialogGuard_() : false; }
    bool approver() const { return approver_; }
    const QString &ticketCode() const { return ticketCode_; }
    const QString &amountLabel() const { return amountLabel_; }
    const QString &tellerNote() const { return tellerNote_; }
    const QString &releaseReason() const { return releaseReason_; }
    void setReleaseReason(const QString &value);
    bool noCashConfirmed() const { return noCashConfirmed_; }
    void setNoCashConfirmed(bool value);
    bool canRelease() const;
    bool releaseOffered() const;

Q_SIGNALS:
    void changed();
    // tone: OperationFeedbackTone::Tone.
    void notice(const QString &text, int tone, const QString &key);
    void reviewRequested();
    void releaseRequested();
    void answered();

private:
    QCoro::Task<void> awaitDialog(Guard guard);
    void say(const QString &text, int tone);
    void finishDialog();

    PaymentHolders holders_;
    PinAsk askPin_;
    BankTicketProcessing *processing_;
    Guard dialogGuard_;
    bool waiting_ = false;
    bool approver_ = false;
    QString ticketCode_;
    QString amountLabel_;
    QString tellerNote_;
    std::optional<std::pair<QString, QString>> decision_;
    QString releaseReason_;
    bool noCashConfirmed_ = false;
    bool releaseAnswered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
