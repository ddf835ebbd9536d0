#pragma once

// The merchant's mini point of sale: a payment request made from an amount,
// a label and a reference (confirmed with the transaction PIN when the user
// has one) and shown as a QR code, a link and a code; below it the last 60
// requests of the merchant with their totals, the QR of any of them again
// and the customer receipt of a paid one. The page never moves money: the
// customer pays the request at the checkout.
//
// Loads are ordered by a generation: only the newest may change the page.
// A receipt's confirmed actions serve only while the load that produced its
// row is the newest one and the session (user, role, session epoch, lock)
// is still the one of that load.

#include "professional/merchant/merchant_context.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class WalletService;

class MerchantCollectionScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The form.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    // 0: every request, 1: pending ones, 2: paid ones.
    Q_PROPERTY(int historyFilter READ historyFilter WRITE setHistoryFilter NOTIFY changed)

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool creating READ creating NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool profileMissing READ profileMissing NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

    // The summary.
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString grossText READ grossText NOTIFY changed)
    Q_PROPERTY(QString netText READ netText NOTIFY changed)

    // One map per payment row: amountText, settlement, code, customer, date,
    // status, paid.
    Q_PROPERTY(QVariantList payments READ payments NOTIFY changed)

    // The payment request shown with its QR code.
    Q_PROPERTY(bool hasRequest READ hasRequest NOTIFY changed)
    Q_PROPERTY(QString requestAmountText READ requestAmountText NOTIFY changed)
    Q_PROPERTY(QString requestCode READ requestCode NOTIFY changed)
    Q_PROPERTY(QString qrText READ qrText NOTIFY changed)
    Q_PROPERTY(QString paymentLink READ paymentLink NOTIFY changed)

    // The customer receipt of one paid row.
    Q_PROPERTY(bool receiptOpen READ receiptOpen NOTIFY changed)
    Q_PROPERTY(QVariantList receiptLines READ receiptLines NOTIFY changed)
    Q_PROPERTY(QVariant confirmedReceipt READ confirmedReceipt NOTIFY changed)
    Q_PROPERTY(bool receiptCurrent READ receiptCurrent NOTIFY changed)

public:
    static inline const QString defaultLabel = QStringLiteral("Paiement Zorvane");
    static inline const QString amountRequiredText = QStringLiteral("Montant requis");
    static inline const QString qrPrefix = QStringLiteral("ZORVANE:MERCHANT:");
    static inline const QString checkoutPath = QStringLiteral("/zorvane/checkout/");

    explicit MerchantCollectionScreenState(QObject *parent = nullptr);
    MerchantCollectionScreenState(MerchantContext context, QObject *parent = nullptr);
    ~MerchantCollectionScreenState() override;

    // The link of a payment request: its `payment_url` (a path gets the
    // scheme and authority of an http base in front of it), else the
    // checkout link of its code.
    static QString normalizedPaymentUrl(const OrderedJson &request, const QUrl &base);
    // The checkout link of a code: "/zorvane/checkout/<code>", under the
    // base's scheme and authority when the base is http; empty without code.
    static QString fallbackPaymentUrl(const QString &code, const QUrl &base);
    // The QR text of a request: its `qr_data`, else "ZORVANE:MERCHANT:" and
    // its code.
    static QString qrTextOf(const OrderedJson &request);
    // The seven receipt lines of a row, as (label, value) pairs.
    static QList<QPair<QString, QString>> receiptLinesOf(const OrderedJson &row);
    // The copied receipt: "label: value" per line.
    static QString receiptTextOf(const OrderedJson &row);
    // What a paid row's tile says of the money: the amount the customer
    // paid, the fee kept and the net credited, each as the service sent
    // it; empty for a row not paid or that sends neither fee nor net.
    static QString settlementTextOf(const OrderedJson &row);

    const QString &amount() const { return amount_; }
    void setAmount(const QString &amount);
    const QString &label() const { return label_; }
    void setLabel(const QString &label);
    const QString &reference() const { return reference_; }
    void setReference(const QString &reference);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    const QString &amountError() const { return amountError_; }
    int historyFilter() const { return historyFilter_; }
    void setHistoryFilter(int filter);

    bool loading() const { return loading_; }
    bool creating() const { return creating_; }
    bool loaded() const { return loaded_; }
    bool profileMissing() const { return profileMissing_; }
    const QString &errorText() const { return errorText_; }

    QString countText() const;
    QString grossText() const;
    QString netText() const;
    QVariantList payments() const;
    const QList<OrderedJson> &paymentRows() const { return payments_; }

    bool hasRequest() const { return request_.has_value(); }
    QString requestAmountText() const;
    QString requestCode() const;
    QString qrText() const;
    QString paymentLink() const;
    const std::optional<OrderedJson> &request() const { return request_; }

    bool receiptOpen() const { return receiptRow_.has_value(); }
    QVariantList receiptLines() const;
    QVariant confirmedReceipt() const;
    bool receiptCurrent() const;

    // The page's base address; the desktop program's working folder by default.
    void setBaseUri(const QUrl &base);

    Q_INVOKABLE void reload();
    // "Generer QR marchand".
    Q_INVOKABLE void createRequest();
    // The tile's "QR": shows the row's request again.
    Q_INVOKABLE void showRequestFromPayment(int index);
    // The tile's "Recu": opens the receipt of a paid row.
    Q_INVOKABLE void showReceipt(int index);
    Q_INVOKABLE void closeReceipt();
    Q_INVOKABLE void copyText(const QString &text, const QString &notice);
    Q_INVOKABLE void copyReceipt();

    QCoro::Task<void> load();
    QCoro::Task<void> create();

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);

private:
    WalletService &service();
    QString filterWord() const;
    bool validateAmount();

    MerchantContext context_;
    std::unique_ptr<WalletService> service_;
    QUrl baseUri_;

    QString amount_;
    QString label_ = defaultLabel;
    QString reference_;
    QString currency_ = QStringLiteral("USD");
    QString amountError_;
    int historyFilter_ = 0;

    bool loading_ = false;
    bool creating_ = false;
    bool loaded_ = false;
    bool profileMissing_ = false;
    QString errorText_;
    qint64 generation_ = 0;

    OrderedJson stats_ = OrderedJson::object();
    QList<OrderedJson> payments_;
    std::optional<OrderedJson> request_;
    // The load and session the shown rows came from.
    qint64 paymentsGeneration_ = -1;
    MerchantSession paymentsSession_;

    std::optional<OrderedJson> receiptRow_;
    qint64 receiptGeneration_ = -1;
};
