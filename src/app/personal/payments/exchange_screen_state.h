#pragma once

// The currency exchange page: an exact quote for the typed amount and the
// two currencies of the active account, its confirmation with the
// transaction PIN as a financial intent keyed by the quote, and the receipt.
// A confirmation whose outcome is unknown keeps its quote and resumes under
// the same key; it can never debit twice.

#include "client/json/ordered_json.h"
#include "client/core/wallet_exception.h"
#include "payment_context.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QTimer;

class ExchangeScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString fromCurrency READ fromCurrency NOTIFY changed)
    Q_PROPERTY(QString amountHelperText READ amountHelperText NOTIFY changed)
    Q_PROPERTY(QString toCurrency READ toCurrency NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString balanceTitle READ balanceTitle NOTIFY changed)
    Q_PROPERTY(QString balanceParagraph READ balanceParagraph NOTIFY changed)
    Q_PROPERTY(bool preparing READ preparing NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool uncertain READ uncertain NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool pinMissing READ pinMissing NOTIFY changed)
    Q_PROPERTY(bool hasQuote READ hasQuote NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    Q_PROPERTY(QString quoteKey READ quoteKeyText NOTIFY changed)
    Q_PROPERTY(QString quoteLine READ quoteLine NOTIFY changed)
    Q_PROPERTY(QString quoteAmountText READ quoteAmountText NOTIFY changed)
    Q_PROPERTY(QString quoteFeeText READ quoteFeeText NOTIFY changed)
    Q_PROPERTY(QString quoteTotalText READ quoteTotalText NOTIFY changed)
    Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
    Q_PROPERTY(QStringList quoteNotes READ quoteNotes NOTIFY changed)
    Q_PROPERTY(QString convertedText READ convertedText NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QString receiptAmountText READ receiptAmountText NOTIFY changed)
    Q_PROPERTY(QString receiptFeeText READ receiptFeeText NOTIFY changed)
    Q_PROPERTY(QString receiptTotalText READ receiptTotalText NOTIFY changed)
    Q_PROPERTY(QString receiptConvertedText READ receiptConvertedText NOTIFY changed)
    Q_PROPERTY(QString receiptReference READ receiptReference NOTIFY changed)
    // The exchange's told outcome (its refusal at its place, its success
    // and receipt), the one text of the step.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    explicit ExchangeScreenState(QObject *parent = nullptr);
    ExchangeScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~ExchangeScreenState() override;

    static inline const QString invalidAmountText =
        QStringLiteral("Saisissez un montant positif avec 4 décimales au maximum.");
    static inline const QString expiredText = QStringLiteral("Ce devis a expiré. Demandez un nouveau devis.");

    // The canonical amount sent for a typed text ("10,5" gives "10.5000"),
    // or none when the field refuses it.
    static std::optional<QString> canonicalAmount(const QString &text);
    // A rate the French way: "2850.5000" gives "2850,5", none gives "—".
    static QString courseText(const OrderedJson &value);

    const QString &amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    const QString &fromCurrency() const { return from_; }
    // What the amount field accepts: the source currency's step.
    QString amountHelperText() const;
    const QString &toCurrency() const { return to_; }
    QString amountError() const;
    QString balanceTitle() const;
    QString balanceParagraph() const;
    bool preparing() const { return preparing_; }
    bool confirming() const { return confirming_; }
    bool uncertain() const { return uncertain_; }
    bool busy() const { return confirming_ || uncertain_; }
    QString errorText() const;
    bool pinMissing() const { return pinMissing_; }
    bool hasQuote() const { return quote_.has_value(); }
    bool expired() const;
    QString quoteKeyText() const { return quoteKey_.value_or(QString()); }
    QString quoteLine() const;
    QString quoteAmountText() const;
    QString quoteFeeText() const;
    QString quoteTotalText() const;
    QString rateText() const;
    QStringList quoteNotes() const;
    QString convertedText() const;
    bool canPrepare() const { return !preparing_ && !busy(); }
    bool canConfirm() const;
    QString confirmLabel() const;
    bool hasReceipt() const { return receipt_.has_value(); }
    QString receiptAmountText() const;
    QString receiptFeeText() const;
    QString receiptTotalText() const;
    QString receiptConvertedText() const;
    QString receiptReference() const;
    MoneyStepOutcome *outcome() const { return outcome_; }

    Q_INVOKABLE void swapCurrencies();
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void startAnother();
    Q_INVOKABLE void dismissPinMissing();

Q_SIGNALS:
    void changed();
    // A refusal for a too low identity level, with the service's kyc_data.
    void kycRefused(const QVariantMap &kycData);

private:
    void dependenciesChanged();
    void invalidate();
    // The exchange of the quote as the shared money-step road reviews it.
    MoneyStep step() const;
    bool current(const QString &actor, qint64 generation) const;
    void scheduleExpiry();
    void cancelExpiry();
    void showKyc();
    QString quoteField(QStringView key) const;
    QString receiptField(QStringView key) const;
    QCoro::Task<> doPrepare();
    QCoro::Task<> doConfirm();
    QCoro::Task<> doStartAnother();

    PaymentHolders holders_;
    PinAsk askPin_;
    Clock clock_;
    PaymentSession session_;
    bool sessionSeen_ = false;

    QString amountText_;
    QString from_ = QStringLiteral("USD");
    QString to_ = QStringLiteral("CDF");
    std::optional<OrderedJson> quote_;
    std::optional<QString> quoteKey_;
    // The service's words on the PIN it refused, said by the next PIN dialog.
    std::optional<QString> pinNotice_;
    std::optional<QString> error_;
    // The quote shows already what the shared checks refuse (a total
    // above the balance, a frozen account): told, and not confirmed.
    bool quoteRefused_ = false;
    // What the last confirmation's write read: its answer, and whether its
    // intent was left open.
    std::optional<OrderedJson> sent_;
    std::optional<WalletException> sentFailure_;
    bool sentOpen_ = false;
    bool wrote_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    std::optional<OrderedJson> receipt_;
    bool preparing_ = false;
    bool confirming_ = false;
    bool uncertain_ = false;
    bool pinMissing_ = false;
    bool amountTouched_ = false;
    qint64 generation_ = 0;
    QTimer *expiryTimer_ = nullptr;
};
