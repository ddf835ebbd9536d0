/*
 * Declares an immutable value that QML reads through constant properties, so a changed ticket
 * calls for a new view rather than an update. The constructor fills the members, and the accessors
 * return them or combine them into a label or a flag. The default constructor gives an empty view
 * that reports itself invalid.
 */
#pragma once

// What the ticket card shows of one withdrawal ticket, computed once from
// the ticket and the clock: the banner, the code or the beneficiary's
// pick-up credentials, the amounts, the place, the dates and the receipt to
// print. An unusable ticket never shows its QR code nor its pick-up code.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// No setter or signal exists because the properties are CONSTANT. Usability is frozen at the clock
// reading passed in: a ticket that expires while the card is open stays usable here until a new
// view is built.
class WithdrawalTicketView
{
    Q_GADGET
    QML_VALUE_TYPE(withdrawalTicketView)
    Q_PROPERTY(bool valid READ valid CONSTANT)
    Q_PROPERTY(QString ticketId READ ticketId CONSTANT)
    Q_PROPERTY(QString statusTitle READ statusTitle CONSTANT)
    Q_PROPERTY(QString bannerText READ bannerText CONSTANT)
    Q_PROPERTY(int tone READ tone CONSTANT)
    Q_PROPERTY(bool usable READ usable CONSTANT)
    Q_PROPERTY(bool beneficiary READ beneficiary CONSTANT)
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QString codeShown READ codeShown CONSTANT)
    Q_PROPERTY(QString qrText READ qrText CONSTANT)
    Q_PROPERTY(bool showQr READ showQr CONSTANT)
    Q_PROPERTY(QString qrLabel READ qrLabel CONSTANT)
    Q_PROPERTY(QVariantList amountRows READ amountRows CONSTANT)
    Q_PROPERTY(QStringList detailLines READ detailLines CONSTANT)
    Q_PROPERTY(QString beneficiaryLine READ beneficiaryLine CONSTANT)
    Q_PROPERTY(QString pickupCode READ pickupCode CONSTANT)
    Q_PROPERTY(QString pickupHint READ pickupHint CONSTANT)
    Q_PROPERTY(QString pickupCopyText READ pickupCopyText CONSTANT)
    Q_PROPERTY(QVariant receipt READ receipt CONSTANT)
    Q_PROPERTY(bool hasReceipt READ hasReceipt CONSTANT)
    Q_PROPERTY(bool canCancel READ canCancel CONSTANT)

public:
    WithdrawalTicketView() = default;
    WithdrawalTicketView(const OrderedJson &ticket, const QDateTime &now);

    bool valid() const { return valid_; }
    const QString &ticketId() const { return ticketId_; }
    const QString &statusTitle() const { return statusTitle_; }
    const QString &bannerText() const { return bannerText_; }
    int tone() const { return tone_; }
    bool usable() const { return usable_; }
    bool beneficiary() const { return beneficiary_; }
    const QString &code() const { return code_; }
    QString codeShown() const;
    const QString &qrText() const { return qrText_; }
    // The QR text is kept whatever the ticket's state, so a page must ask this flag, not qrText,
    // before drawing the code.
    bool showQr() const { return usable_ && !qrText_.isEmpty(); }
    QString qrLabel() const { return QStringLiteral("QR du ticket de retrait ") + code_; }
    const QVariantList &amountRows() const { return amountRows_; }
    const QStringList &detailLines() const { return detailLines_; }
    const QString &beneficiaryLine() const { return beneficiaryLine_; }
    const QString &pickupCode() const { return pickupCode_; }
    QString pickupHint() const;
    QString pickupCopyText() const;
    const QVariant &receipt() const { return receipt_; }
    // receipt_ is given a value solely when a receipt could be built, so the validity of the
    // QVariant doubles as the flag.
    bool hasReceipt() const { return receipt_.isValid(); }
    bool canCancel() const { return canCancel_; }

    // The lines that name the ticket's place and dates, for tests.
    friend bool operator==(const WithdrawalTicketView &, const WithdrawalTicketView &) = default;

private:
    // Tells a view built from a ticket with an id from a default one or from one built on an empty
    // object; the other members do not reveal this.
    bool valid_ = false;
    QString ticketId_;
    QString statusTitle_;
    QString bannerText_;
    // Holds an OperationFeedbackTone value as a plain int, which lets QML read it without knowing
    // the enum.
    int tone_ = 0;
    bool usable_ = false;
    bool beneficiary_ = false;
    QString code_;
    QString qrText_;
    QVariantList amountRows_;
    QStringList detailLines_;
    QString beneficiaryLine_;
    // Blank for an unusable ticket even when the ticket carried a code, so pickupCopyText() cannot
    // put it on the clipboard either.
    QString pickupCode_;
    QVariant receipt_;
    bool canCancel_ = false;
};

// Lets the view travel inside a QVariant, as signals and properties of other objects may need.
Q_DECLARE_METATYPE(WithdrawalTicketView)
