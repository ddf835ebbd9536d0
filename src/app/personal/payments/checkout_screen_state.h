#pragma once

// Paying a merchant. With a payment code the page reads the merchant's
// payment request, shows it and pays it with the transaction PIN; without
// one it pays the order it was given (amount, currency, merchant, order
// reference) as a financial intent.
//
// A payment request is paid under an idempotency key that travels with the
// payment. The key is remembered for the signed-in user and the payment code
// before anything is sent and forgotten only once the outcome is definite,
// so that a retry, on this page or on a later one, reuses it. A payment
// whose outcome is open is not payable again, and every new attempt after
// one that reached the service first reads the request again: a request
// that is no longer pending cannot be paid twice. A failure after sending
// is "to verify", never "failed".
//
// Every wait (the read, the confirmation, the PIN, the payment) is followed
// by a check of the session (user, role, lock, session epoch, wallet
// generation, active account); a stale answer is dropped without a word.

#include "client/json/ordered_json.h"
#include "payment_context.h"
#include "payment_step_checks.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/operation_feedback_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CheckoutScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Route arguments. A payment code selects the payment-request mode.
    Q_PROPERTY(QString paymentCode READ paymentCode WRITE setPaymentCode NOTIFY changed)
    Q_PROPERTY(QVariant amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString recipientName READ recipientName WRITE setRecipientName NOTIFY changed)
    Q_PROPERTY(QString recipientId READ recipientId WRITE setRecipientId NOTIFY changed)
    Q_PROPERTY(QVariant orderId READ orderId WRITE setOrderId NOTIFY changed)
    // The feedback controller of the page's feedback scope, when there is one.
    Q_PROPERTY(OperationFeedbackController *feedbackController READ feedbackController WRITE setFeedbackController
                   NOTIFY changed)

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(bool completed READ completed NOTIFY changed)
    Q_PROPERTY(bool uncertain READ uncertain NOTIFY changed)
    Q_PROPERTY(bool payable READ payable NOTIFY changed)
    Q_PROPERTY(bool hasPaymentCode READ hasPaymentCode NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString recipientText READ recipientText NOTIFY changed)
    Q_PROPERTY(QString orderReference READ orderReference NOTIFY changed)
    Q_PROPERTY(QString summaryReference READ summaryReference NOTIFY changed)
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed)

    Q_PROPERTY(bool hasBanner READ hasBanner NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
    Q_PROPERTY(QString bannerMessage READ bannerMessage NOTIFY changed)
    Q_PROPERTY(int bannerTone READ bannerTone NOTIFY changed)
    Q_PROPERTY(bool bannerRetryable READ bannerRetryable NOTIFY changed)
    Q_PROPERTY(QString bannerRetryLabel READ bannerRetryLabel NOTIFY changed)
    // No transaction PIN is set: the page offers to set one.
    Q_PROPERTY(bool pinSetupNeeded READ pinSetupNeeded NOTIFY changed)

    Q_PROPERTY(QString feeText READ feeText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString debitedText READ debitedText NOTIFY changed)
    // The receipt of the confirmed payment, offered by "Reçu".
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    // The request read is no longer waiting (paid, cancelled, expired):
    // nothing is left to pay or to cancel here.
    Q_PROPERTY(bool requestClosed READ requestClosed NOTIFY changed)
    // The payment's told outcome: a refusal at its place (a balance short
    // of the total at the amount, a wrong PIN under the button), the
    // success with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");

    explicit CheckoutScreenState(QObject *parent = nullptr);
    CheckoutScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~CheckoutScreenState() override;

    // The exact decimal text of an amount given as a number or a numeric
    // text ("12.5", 12.5), with four decimals; none when it is not a
    // positive amount of at most four decimals.
    static std::optional<QString> exactAmountOf(const QVariant &value);
    static std::optional<QString> exactAmountOf(const OrderedJson &value);
    // The amount as shown: the shared money text in USD, the exact digits
    // followed by " FC" otherwise ("2500 FC", "1500,5 FC"); never rounded.
    static QString amountTextOf(const QString &exact, const QString &currency);

    const QString &paymentCode() const { return paymentCode_; }
    void setPaymentCode(const QString &code);
    const QVariant &amount() const { return amountParameter_; }
    void setAmount(const QVariant &amount);
    const QString &currency() const { return currencyParameter_; }
    void setCurrency(const QString &currency);
    const QString &recipientName() const { return recipientNameParameter_; }
    void setRecipientName(const QString &name);
    const QString &recipientId() const { return recipientIdParameter_; }
    void setRecipientId(const QString &id);
    const QVariant &orderId() const { return orderIdParameter_; }
    void setOrderId(const QVariant &orderId);
    OperationFeedbackController *feedbackController() const;
    void setFeedbackController(OperationFeedbackController *controller);

    bool loading() const { return loading_; }
    bool processing() const { return processing_; }
    bool completed() const { return completed_; }
    bool uncertain() const { return uncertain_; }
    bool payable() const;
    bool hasPaymentCode() const { return !paymentCode_.trimmed().isEmpty(); }
    QString amountText() const;
    QString recipientText() const;
    QString orderReference() const { return orderReferenceValue().value_or(QString()); }
    QString summaryReference() const;
    QString payLabel() const;

    bool hasBanner() const { return !bannerMessage_.isEmpty(); }
    QString bannerTitle() const { return bannerTitle_.isEmpty() ? QStringLiteral("Information") : bannerTitle_; }
    const QString &bannerMessage() const { return bannerMessage_; }
    int bannerTone() const { return bannerTone_; }
    bool bannerRetryable() const;
    QString bannerRetryLabel() const;
    bool pinSetupNeeded() const { return pinSetupNeeded_; }

    // A test's answer to the road's review (with its PIN script).
    void setStepReview(PaymentReviewAsk review) { stepReview_ = std::move(review); }
    QString feeText() const;
    QString totalText() const;
    QString debitedText() const;
    bool hasReceipt() const { return outcome_->hasReceipt(); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool requestClosed() const { return hasPaymentCode() && checkout_ && !requestPending(); }
    // Opens the shared receipt dialog of the confirmed payment.
    Q_INVOKABLE void openReceipt();

    // The notices' key of the open payment of `code` by `actorId`, or an
    // empty text. Kept for the whole run of the application.
    static QString openPaymentKey(const QString &actorId, const QString &code);

    // "Payer maintenant".
    Q_INVOKABLE void pay();
    // The banner's button: reads the request again when there is none to
    // pay or when the last payment is to verify, else pays again.
    Q_INVOKABLE void retry();
    // "Retourner au marchand" of the success dialog and of the page.
    Q_INVOKABLE void finish();
    // The close button and "Annuler le paiement".
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void changed();
    // Leave the page; `paid` when the payment was made.
    void leaveRequested(bool paid);
    // A refusal for a too low identity level, with the service's kyc_data.
    void kycRefused(const QVariantMap &kycData);

private:
    struct Checkout {
        OrderedJson payment;
        OrderedJson merchant;
    };

    void dependenciesChanged();
    void resetCheckout();
    bool isCurrent(const PaymentSession &seen) const;
    void setBanner(const QString &message, const QString &title, int tone);
    void clearBanner();
    QString textField(const OrderedJson &map, QStringView key) const;
    std::optional<QString> exactAmount() const;
    QString currencyValue() const;
    QString recipientNameValue() const;
    QString recipientIdValue() const;
    std::optional<QString> orderReferenceValue() const;
    bool requestPending() const;
    bool orderStillOpen() const;

    QCoro::Task<> loadCheckout();
    QCoro::Task<> runPayment();
    // The payment (of a request or of an order) on the shared money-step
    // road.
    QCoro::Task<> payOnTheRoad(PaymentSession seen);
    QCoro::Task<> verifyOrder();
    void failed(const QString &message, const QString &key, bool uncertain, const std::optional<QJsonObject> &kyc);

    PaymentHolders holders_;
    PinAsk askPin_;
    // A test's PIN script, and its answer to the review.
    bool scripted_ = false;
    PaymentReviewAsk stepReview_;
    MoneyStepOutcome *outcome_ = nullptr;
    QPointer<OperationFeedbackController> feedbackController_;
    PaymentSession session_;
    bool sessionSeen_ = false;
    bool disposed_ = false;

    QString paymentCode_;
    QVariant amountParameter_;
    QString currencyParameter_ = QStringLiteral("USD");
    QString recipientNameParameter_ = QStringLiteral("Marchand Zorvane");
    QString recipientIdParameter_;
    QVariant orderIdParameter_;

    std::optional<Checkout> checkout_;
    bool loading_ = false;
    bool processing_ = false;
    bool completed_ = false;
    bool uncertain_ = false;
    // A payment was attempted since the request was last read.
    bool readBeforePaying_ = false;
    bool pinSetupNeeded_ = false;
    // The payment as the shared money-step road reviews and checks it.
    MoneyStep step() const;
    QString orderIntentKey_;
    qint64 generation_ = 0;

    QString bannerTitle_;
    QString bannerMessage_;
    int bannerTone_ = 0;
};
