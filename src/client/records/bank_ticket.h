#pragma once

#include "client/json/ordered_json.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The customer of a bank ticket.
class BankTicketUser
{
    Q_GADGET
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString phone READ phoneText CONSTANT)
    Q_PROPERTY(QString email READ emailText CONSTANT)
    Q_PROPERTY(QString firstName READ firstNameText CONSTANT)
    Q_PROPERTY(QString lastName READ lastNameText CONSTANT)
    Q_PROPERTY(QString fullName READ fullName CONSTANT)

public:
    struct Fields {
        QString userId;
        std::optional<QString> phone;
        std::optional<QString> email;
        std::optional<QString> firstName;
        std::optional<QString> lastName;
        // The holder's Zorvane account, the one a withdrawal debits.
        std::optional<QString> accountNumber;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    BankTicketUser() = default;
    explicit BankTicketUser(Fields fields);
    static BankTicketUser fromJson(const OrderedJson &json);

    const QString &userId() const { return f_.userId; }
    const std::optional<QString> &phone() const { return f_.phone; }
    const std::optional<QString> &email() const { return f_.email; }
    const std::optional<QString> &firstName() const { return f_.firstName; }
    const std::optional<QString> &lastName() const { return f_.lastName; }
    const std::optional<QString> &accountNumber() const { return f_.accountNumber; }
    QString phoneText() const { return f_.phone.value_or(QString()); }
    QString emailText() const { return f_.email.value_or(QString()); }
    QString firstNameText() const { return f_.firstName.value_or(QString()); }
    QString lastNameText() const { return f_.lastName.value_or(QString()); }

    // First and last name, each only when not empty; the user id when
    // neither is there.
    QString fullName() const;

    friend bool operator==(const BankTicketUser &a, const BankTicketUser &b) { return a.f_ == b.f_; }

private:
    Fields f_;
};

// A cash operation at a partner-bank desk: a withdrawal a teller pays out,
// or a deposit a teller records and a manager reviews. The predicates
// decide which desk actions are offered; the service decides the rest.
class BankTicket
{
    Q_GADGET
    Q_PROPERTY(QString ticketId READ ticketId CONSTANT)
    Q_PROPERTY(QString cashTicketId READ cashTicketIdText CONSTANT)
    Q_PROPERTY(QString ticketCode READ ticketCode CONSTANT)
    Q_PROPERTY(QString ticketKind READ ticketKind CONSTANT)
    Q_PROPERTY(QString operationType READ operationType CONSTANT)
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(QString exactAmount READ exactAmountText CONSTANT)
    Q_PROPERTY(double fee READ fee CONSTANT)
    Q_PROPERTY(QString exactFee READ exactFeeText CONSTANT)
    Q_PROPERTY(bool hasNetAmount READ hasNetAmount CONSTANT)
    Q_PROPERTY(double netAmount READ netAmountValue CONSTANT)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString expiresAt READ expiresAtText CONSTANT)
    Q_PROPERTY(QString createdAt READ createdAtText CONSTANT)
    Q_PROPERTY(QString bankName READ bankNameText CONSTANT)
    Q_PROPERTY(QString branchName READ branchNameText CONSTANT)
    Q_PROPERTY(bool hasUser READ hasUser CONSTANT)
    Q_PROPERTY(BankTicketUser user READ userValue CONSTANT)
    Q_PROPERTY(QString customerLabel READ customerLabelText CONSTANT)
    Q_PROPERTY(QString targetAccountNumber READ targetAccountNumberText CONSTANT)
    Q_PROPERTY(QString bankReference READ bankReferenceText CONSTANT)
    Q_PROPERTY(bool canCancel READ canCancel CONSTANT)
    Q_PROPERTY(QString cancellationReason READ cancellationReasonText CONSTANT)
    Q_PROPERTY(QVariantMap depositControl READ depositControlMap CONSTANT)
    Q_PROPERTY(QVariantMap receipt READ receiptMap CONSTANT)
    Q_PROPERTY(QString payoutClaimedBy READ payoutClaimedByText CONSTANT)
    Q_PROPERTY(QString cashReviewStatus READ cashReviewStatusText CONSTANT)
    Q_PROPERTY(QString cashReviewNote READ cashReviewNoteText CONSTANT)
    Q_PROPERTY(bool canApproveCashReview READ canApproveCashReview CONSTANT)
    Q_PROPERTY(bool isDeposit READ isDeposit CONSTANT)
    Q_PROPERTY(bool isWithdrawal READ isWithdrawal CONSTANT)
    Q_PROPERTY(bool isExpired READ isExpired CONSTANT)
    Q_PROPERTY(bool isPaid READ isPaid CONSTANT)
    Q_PROPERTY(bool isPending READ isPending CONSTANT)
    Q_PROPERTY(bool canCancelDeposit READ canCancelDeposit CONSTANT)
    Q_PROPERTY(QString depositCreator READ depositCreatorText CONSTANT)
    Q_PROPERTY(QString depositReviewer READ depositReviewerText CONSTANT)

public:
    struct Fields {
        QString ticketId;
        std::optional<QString> cashTicketId;
        QString ticketCode;
        QString ticketKind = QStringLiteral("legacy_withdrawal");
        QString operationType = QStringLiteral("withdrawal");
        QString userId;
        std::optional<QString> agencyId;
        double amount = 0.0;
        std::optional<QString> exactAmount;
        double fee = 0.0;
        std::optional<QString> exactFee;
        std::optional<double> netAmount;
        QString currency = QStringLiteral("USD");
        QString status;
        std::optional<QString> expiresAt;
        std::optional<QString> createdAt;
        std::optional<QString> bankName;
        std::optional<QString> branchName;
        std::optional<BankTicketUser> user;
        std::optional<QString> customerLabel;
        std::optional<QString> targetAccountNumber;
        std::optional<QString> bankReference;
        bool canCancel = false;
        std::optional<QString> cancellationReason;
        std::optional<OrderedJson> depositControl;
        std::optional<OrderedJson> receipt;
        std::optional<QString> payoutClaimedBy;
        std::optional<QString> cashReviewStatus;
        std::optional<QString> cashReviewNote;
        bool canApproveCashReview = false;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    BankTicket() = default;
    explicit BankTicket(Fields fields);

    // Throws JsonFormatError when `currency` is neither a text nor null;
    // every other member is read tolerantly.
    static BankTicket fromJson(const OrderedJson &json);

    const Fields &fields() const { return f_; }
    const QString &ticketId() const { return f_.ticketId; }
    const std::optional<QString> &cashTicketId() const { return f_.cashTicketId; }
    const QString &ticketCode() const { return f_.ticketCode; }
    const QString &ticketKind() const { return f_.ticketKind; }
    const QString &operationType() const { return f_.operationType; }
    const QString &userId() const { return f_.userId; }
    const std::optional<QString> &agencyId() const { return f_.agencyId; }
    double amount() const { return f_.amount; }
    const std::optional<QString> &exactAmount() const { return f_.exactAmount; }
    double fee() const { return f_.fee; }
    const std::optional<QString> &exactFee() const { return f_.exactFee; }
    const std::optional<double> &netAmount() const { return f_.netAmount; }
    const QString &currency() const { return f_.currency; }
    const QString &status() const { return f_.status; }
    const std::optional<QString> &expiresAt() const { return f_.expiresAt; }
    const std::optional<QString> &createdAt() const { return f_.createdAt; }
    const std::optional<QString> &bankName() const { return f_.bankName; }
    const std::optional<QString> &branchName() const { return f_.branchName; }
    const std::optional<BankTicketUser> &user() const { return f_.user; }
    const std::optional<QString> &customerLabel() const { return f_.customerLabel; }
    const std::optional<QString> &targetAccountNumber() const { return f_.targetAccountNumber; }
    const std::optional<QString> &bankReference() const { return f_.bankReference; }
    bool canCancel() const { return f_.canCancel; }
    const std::optional<QString> &cancellationReason() const { return f_.cancellationReason; }
    const std::optional<OrderedJson> &depositControl() const { return f_.depositControl; }
    const std::optional<OrderedJson> &receipt() const { return f_.receipt; }
    const std::optional<QString> &payoutClaimedBy() const { return f_.payoutClaimedBy; }
    const std::optional<QString> &cashReviewStatus() const { return f_.cashReviewStatus; }
    const std::optional<QString> &cashReviewNote() const { return f_.cashReviewNote; }
    bool canApproveCashReview() const { return f_.canApproveCashReview; }

    bool isDeposit() const { return f_.operationType == u"deposit"; }
    bool isWithdrawal() const { return f_.operationType == u"withdrawal"; }
    bool isExpired() const { return f_.status == u"expired"; }
    bool isPaid() const { return f_.status == u"paid" || f_.status == u"completed"; }
    // Issued, initiated, printed, presented or validated; approved only for
    // a withdrawal (an approved deposit waits for nothing more at the desk).
    bool isPending() const;
    bool canCancelDeposit() const;
    // Whether `reviewerId` may review this deposit now: a pending deposit,
    // reserved to that reviewer when the service names one, that the service
    // allows to complete and whose cash proof is stored.
    Q_INVOKABLE bool canReviewDeposit(const QString &reviewerId) const;
    std::optional<QString> depositCreator() const;
    std::optional<QString> depositReviewer() const;

    // Property forms: the empty text for an absent value.
    QString cashTicketIdText() const { return f_.cashTicketId.value_or(QString()); }
    QString exactAmountText() const { return f_.exactAmount.value_or(QString()); }
    QString exactFeeText() const { return f_.exactFee.value_or(QString()); }
    bool hasNetAmount() const { return f_.netAmount.has_value(); }
    double netAmountValue() const { return f_.netAmount.value_or(0.0); }
    QString expiresAtText() const { return f_.expiresAt.value_or(QString()); }
    QString createdAtText() const { return f_.createdAt.value_or(QString()); }
    QString bankNameText() const { return f_.bankName.value_or(QString()); }
    QString branchNameText() const { return f_.branchName.value_or(QString()); }
    bool hasUser() const { return f_.user.has_value(); }
    BankTicketUser userValue() const { return f_.user.value_or(BankTicketUser()); }
    QString customerLabelText() const { return f_.customerLabel.value_or(QString()); }
    QString targetAccountNumberText() const { return f_.targetAccountNumber.value_or(QString()); }
    QString bankReferenceText() const { return f_.bankReference.value_or(QString()); }
    QString cancellationReasonText() const { return f_.cancellationReason.value_or(QString()); }
    QVariantMap depositControlMap() const;
    QVariantMap receiptMap() const;
    QString payoutClaimedByText() const { return f_.payoutClaimedBy.value_or(QString()); }
    QString cashReviewStatusText() const { return f_.cashReviewStatus.value_or(QString()); }
    QString cashReviewNoteText() const { return f_.cashReviewNote.value_or(QString()); }
    QString depositCreatorText() const { return depositCreator().value_or(QString()); }
    QString depositReviewerText() const { return depositReviewer().value_or(QString()); }

    // Equal when every field but the expiry time is equal.
    friend bool operator==(const BankTicket &a, const BankTicket &b);

private:
    std::optional<QString> depositActor(const QStringList &keys) const;

    Fields f_;
};

Q_DECLARE_METATYPE(BankTicketUser)
Q_DECLARE_METATYPE(BankTicket)
