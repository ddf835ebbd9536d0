#pragma once

// The decision of a cash withdrawal's four-eyes review, taken in one dialog
// at cash points and bank desks: the teller submits the case with a note of
// at least three characters, the manager approves it or sends it back. The
// dialog only collects the decision; a press while the caller's page or
// session is no longer current does nothing.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CashWithdrawalReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool manager READ manager WRITE setManager NOTIFY changed)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY changed)
    Q_PROPERTY(QString ticketCode READ ticketCode WRITE setTicketCode NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel WRITE setAmountLabel NOTIFY changed)
    Q_PROPERTY(QString tellerNote READ tellerNote WRITE setTellerNote NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    using QObject::QObject;

    bool manager() const { return manager_; }
    void setManager(bool value);
    bool current() const { return current_; }
    void setCurrent(bool value);
    const QString &ticketCode() const { return ticketCode_; }
    void setTicketCode(const QString &value);
    const QString &amountLabel() const { return amountLabel_; }
    void setAmountLabel(const QString &value);
    const QString &tellerNote() const { return tellerNote_; }
    void setTellerNote(const QString &value);
    // The teller's note as typed; the decision carries it trimmed.
    const QString &note() const { return note_; }
    void setNote(const QString &value);
    QString title() const;
    QString heading() const;
    bool canSubmit() const;

    // The emphasised action: submission for the teller, approval for the
    // manager. Nothing happens unless the caller's page is still current.
    Q_INVOKABLE bool decide();
    // The manager sends the case back to the teller.
    Q_INVOKABLE bool sendBack();

    static constexpr int noteLimit = 240;

Q_SIGNALS:
    void changed();
    // The decision: "submit_review" (with the trimmed note),
    // "approve_review" or "reject_review" (with an empty note).
    void decided(const QString &action, const QString &note);

private:
    bool manager_ = false;
    bool current_ = true;
    QString ticketCode_;
    QString amountLabel_;
    QString tellerNote_;
    QString note_;
};
