#pragma once

// "Paiement de services": the billers offered by the service, the manual
// bill form (its balance follow-up, then the shared money step: the fee
// read, the review, the PIN and one financial intent, told once on the
// page with its receipt), the connected biller's sheet, and the payer's own bill
// payments with their receipts, re-check and cancellation. Every answer is
// dropped once the user, the role, the sign-in or the lock state changed.

#include "personal/bills/bills_context.h"
#include "personal/bills/connected_bill_sheet_state.h"
#include "foundation/receipts/confirmed_receipt.h"

#include "client/json/ordered_json.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class WalletService;

class BillsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Billers.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString billersError READ billersError NOTIFY changed)
    Q_PROPERTY(bool billersEmpty READ billersEmpty NOTIFY changed)
    Q_PROPERTY(QVariantList billers READ billers NOTIFY changed)
    // The manual form.
    Q_PROPERTY(bool manualOpen READ manualOpen NOTIFY changed)
    Q_PROPERTY(QString manualTitle READ manualTitle NOTIFY changed)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY changed)
    Q_PROPERTY(QString customerName MEMBER customerName_ NOTIFY changed)
    Q_PROPERTY(QString customerReference READ customerReference WRITE setCustomerReference NOTIFY changed)
    Q_PROPERTY(QString secondaryReference MEMBER secondaryReference_ NOTIFY changed)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY changed)
    Q_PROPERTY(QString totalDue READ totalDue WRITE setTotalDue NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString referenceError READ referenceError NOTIFY changed)
    Q_PROPERTY(QString totalError READ totalError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString manualError READ manualError NOTIFY changed)
    Q_PROPERTY(bool balanceLoading READ balanceLoading NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool hasBalance READ hasBalance NOTIFY changed)
    Q_PROPERTY(QString balanceHeading READ balanceHeading NOTIFY changed)
    Q_PROPERTY(QStringList balanceLines READ balanceLines NOTIFY changed)
    // The connected sheet (null while closed).
    Q_PROPERTY(ConnectedBillSheetState *connected READ connected NOTIFY changed)
    // The bill payments' told outcome (manual or connected), which
    // outlives their sheets: a refusal is told in the sheet, the
    // reservation with its receipt on the page once the sheet has closed.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // History.
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY changed)
    Q_PROPERTY(bool historyBusy READ historyBusy NOTIFY changed)
    Q_PROPERTY(QString historyError READ historyError NOTIFY changed)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY changed)
    Q_PROPERTY(QVariantList payments READ payments NOTIFY changed)
    // The receipt.
    Q_PROPERTY(bool receiptOpen READ receiptOpen NOTIFY changed)
    Q_PROPERTY(bool receiptCurrent READ receiptCurrent NOTIFY changed)
    Q_PROPERTY(QString receiptTitle READ receiptTitle NOTIFY changed)
    Q_PROPERTY(QString receiptHeading READ receiptHeading NOTIFY changed)
    Q_PROPERTY(QString receiptExplanation READ receiptExplanation NOTIFY changed)
    Q_PROPERTY(QVariantList receiptLines READ receiptLines NOTIFY changed)
    Q_PROPERTY(QString receiptNote READ receiptNote NOTIFY changed)
    Q_PROPERTY(bool receiptConfirmed READ receiptConfirmed NOTIFY changed)
    Q_PROPERTY(ConfirmedReceipt confirmedReceipt READ confirmedReceipt NOTIFY changed)

public:
    static inline const QString pinMissingText =
        QStringLiteral("Créez votre PIN transactionnel avant de payer une facture.");
    static inline const QString notCancellableText = QStringLiteral("Cette réservation ne peut plus être annulée.");
    static inline const QString cancelledText =
        QStringLiteral("Réservation annulée : le montant réservé et les frais ont été restitués sur votre compte.");
    static inline const QString manualFailureText =
        QStringLiteral("Le paiement ne peut pas être confirmé. Consultez Transactions avant de réessayer.");

    explicit BillsScreenState(QObject *parent = nullptr);
    BillsScreenState(BillsContext context, QObject *parent = nullptr);
    ~BillsScreenState() override;

    bool loading() const { return loading_; }
    QString billersError() const { return billersError_.value_or(QString()); }
    bool billersEmpty() const { return !loading_ && !billersError_ && billers_.isEmpty(); }
    QVariantList billers() const;
    const QList<OrderedJson> &billerRows() const { return billers_; }

    bool manualOpen() const { return manualBiller_.has_value(); }
    QString manualTitle() const;
    QString secondaryLabel() const;
    const QString &customerReference() const { return customerReference_; }
    void setCustomerReference(const QString &text);
    const QString &amount() const { return amount_; }
    void setAmount(const QString &text);
    const QString &totalDue() const { return totalDue_; }
    void setTotalDue(const QString &text);
    const QString &period() const { return period_; }
    void setPeriod(const QString &text);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    const QString &referenceError() const { return referenceError_; }
    const QString &totalError() const { return totalError_; }
    const QString &amountError() const { return amountError_; }
    QString manualError() const { return manualError_.value_or(QString()); }
    bool balanceLoading() const { return balanceLoading_; }
    bool submitting() const { return submitting_; }
    bool hasBalance() const { return balance_.has_value(); }
    QString balanceHeading() const;
    QStringList balanceLines() const;
    ConnectedBillSheetState *connected() const { return connected_; }
    MoneyStepOutcome *outcome() const { return outcome_; }

    bool historyLoading() const { return historyLoading_; }
    bool historyBusy() const { return historyBusy_; }
    QString historyError() const { return historyError_.value_or(QString()); }
    bool historyEmpty() const { return !historyLoading_ && !historyError_ && payments_.isEmpty(); }
    QVariantList payments() const;

    bool receiptOpen() const { return receipt_.has_value(); }
    bool receiptCurrent() const;
    const QString &receiptTitle() const { return receiptTitle_; }
    QString receiptHeading() const;
    QString receiptExplanation() const;
    QVariantList receiptLines() const;
    QString receiptNote() const;
    bool receiptConfirmed() const { return confirmedReceiptOf().has_value(); }
    ConfirmedReceipt confirmedReceipt() const { return confirmedReceiptOf().value_or(ConfirmedReceipt()); }
    std::optional<ConfirmedReceipt> confirmedReceiptOf() const;

    // The current bill period: the local year, "-", the month on two digits.
    static QString currentBillPeriod(const QDate &today);
    // The amount's error for `currency`, or none.
    static std::optional<QString> validateBillAmount(const QString &text, const QString &currency);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void openBiller(int index);
    Q_INVOKABLE void closeManual();
    Q_INVOKABLE void loadBalance();
    Q_INVOKABLE void submitManual();
    Q_INVOKABLE void closeConnected();
    Q_INVOKABLE void refreshHistory();
    Q_INVOKABLE void openPayment(int index, bool recheck);
    Q_INVOKABLE void cancelPayment(int index);
    Q_INVOKABLE void finishReceipt();

    QCoro::Task<void> loadBillers();
    QCoro::Task<void> loadHistory();
    QCoro::Task<void> runBalance();
    QCoro::Task<void> runSubmit();
    QCoro::Task<void> runOpen(OrderedJson record, bool recheck);
    QCoro::Task<void> runCancel(OrderedJson record);
    QCoro::Task<void> runFinish();

Q_SIGNALS:
    void changed();
    // A notice for the page; `tone` of OperationFeedbackTone.
    void noticeRequested(const QString &text, int tone);
    // The PIN is missing: the page offers "Créer un PIN".
    void pinSetupRequested(const QString &text);
    // The service refused for the account's identity level.
    void kycRefused(const QVariantMap &kycData);

private:
    struct Session {
        QString userId;
        QString userType;
    };
    std::optional<Session> session() const;
    bool same(const Session &captured) const;
    void sessionMoved();
    void clearBalanceAndError();
    // The manual step: its fee read with the bill's follow-up, then the
    // shared review and PIN.
    MoneyStep manualStep(const Session &captured, const std::function<bool()> &stillHere);
    void refreshBalances();
    std::optional<FinancialIntent> intentFor(const QString &billPaymentId) const;
    void showReceipt(OrderedJson record, QString title, const std::optional<QString> &acknowledgeKey);

    BillsContext context_;
    std::unique_ptr<WalletService> service_;
    QString sessionKey_;
    qint64 generation_ = 0;
    qint64 historyGeneration_ = 0;

    bool loading_ = true;
    std::optional<QString> billersError_;
    QList<OrderedJson> billers_;

    std::optional<OrderedJson> manualBiller_;
    QString customerName_;
    QString customerReference_;
    QString secondaryReference_;
    QString period_;
    QString totalDue_;
    QString amount_;
    QString currency_ = QStringLiteral("USD");
    QString referenceError_;
    QString totalError_;
    QString amountError_;
    std::optional<QString> manualError_;
    bool balanceLoading_ = false;
    bool submitting_ = false;
    std::optional<OrderedJson> balance_;
    QString balanceCurrency_;

    // What the manual step's write answered, for the page once it ends.
    std::shared_ptr<BillPaymentAnswer> manualSeen_;
    ConnectedBillSheetState *connected_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;

    bool historyLoading_ = true;
    bool historyBusy_ = false;
    std::optional<QString> historyError_;
    QList<OrderedJson> payments_;

    std::optional<OrderedJson> receipt_;
    QString receiptTitle_;
    std::optional<Session> receiptSession_;
    std::optional<QString> receiptAcknowledge_;
};
