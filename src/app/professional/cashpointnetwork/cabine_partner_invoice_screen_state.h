#pragma once

// A partner organization's invoice paid in cash at the selected cash point:
// the teller looks it up by its reference, takes it in charge, confirms the
// cash received (or releases it without keeping cash) with the PIN, then
// saves the text receipt of the paid invoice. The collection is the money
// step `cabinePartnerInvoice`: the cash point's account pays the
// organization, so its balance must cover the invoice and the invoice is
// read again (still taken in charge here, for the same amount) before the
// shared review and PIN; the outcome is told once, the paid invoice offers
// its receipt. The shown invoice belongs to
// the cash point, teller and wallet generation it was read under and is
// hidden as soon as any of them changes; answers that come back after such
// a change are dropped.
//
// No action carries an idempotency key: when an answer is lost after the
// request left, the outcome is open, so the page says so, hides the invoice
// and reads it again before any step is offered anew.

#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_context.h"
#include "foundation/receipts/confirmed_receipt.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CabinePartnerInvoiceService;
class FileSelector;

class CabinePartnerInvoiceScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasInvoice READ hasInvoice NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString organizationName READ organizationName NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString fileLine READ fileLine NOTIFY changed)
    Q_PROPERTY(QString studentLine READ studentLine NOTIFY changed)
    Q_PROPERTY(QString amountLine READ amountLine NOTIFY changed)
    Q_PROPERTY(QString receiptLine READ receiptLine NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(ConfirmedReceipt receipt READ receipt NOTIFY changed)
    // The told outcome of the look-up (at the reference) and of the
    // collection (under the invoice).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    // What the shown invoice offers, by its status.
    enum class View { None, Issued, ClaimedElsewhere, Claimed, Paid, Cancelled, Other };
    Q_ENUM(View)

    // The cash point, teller and wallet generation an invoice is read under.
    struct Context {
        QString cabineId;
        QString actorId;
        qint64 generation = 0;
        friend bool operator==(const Context &, const Context &) = default;
    };

    explicit CabinePartnerInvoiceScreenState(QObject *parent = nullptr);
    // `files`: the file picker to save the receipt with; none takes the
    // application's when the receipt is saved.
    CabinePartnerInvoiceScreenState(PaymentHolders holders, PinAsk askPin, QPointer<FileSelector> files,
                                    QObject *parent = nullptr);
    ~CabinePartnerInvoiceScreenState() override;

    const QString &reference() const { return reference_; }
    void setReference(const QString &text);
    bool busy() const { return busy_; }
    // The page's own refusal, else the look-up's told at the reference.
    QString errorText() const { return error_.isEmpty() ? outcome_->codeText() : error_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool hasInvoice() const { return shownInvoice().has_value(); }
    View view() const;
    QString organizationName() const;
    QString description() const;
    QString fileLine() const;
    QString studentLine() const;
    QString amountLine() const;
    QString receiptLine() const;
    bool hasReceipt() const { return receiptOf().has_value(); }
    ConfirmedReceipt receipt() const { return receiptOf().value_or(ConfirmedReceipt()); }

    // The invoice the page shows: the stored one while its context holds.
    std::optional<OrderedJson> shownInvoice() const;
    // The nine lines of the text receipt of a paid invoice, joined by line
    // feeds; none unless its receipt number is well formed.
    static std::optional<QByteArray> receiptText(const OrderedJson &invoice);
    static bool isInvoiceReference(const QString &text);

    Q_INVOKABLE void lookup();
    Q_INVOKABLE void claim();
    Q_INVOKABLE void collect();
    Q_INVOKABLE void release();
    Q_INVOKABLE void saveReceipt();

    QCoro::Task<void> lookupTask();
    QCoro::Task<void> actTask(int action);
    QCoro::Task<void> saveReceiptTask();

Q_SIGNALS:
    void changed();
    // A short confirmation for the page's notice (the receipt was saved).
    void notice(const QString &text);

private:
    std::optional<Context> currentContext() const;
    bool holds(const Context &context) const;
    std::optional<ConfirmedReceipt> receiptOf() const;
    QCoro::Task<std::optional<OrderedJson>> read(Context context, QString reference);
    CabinePartnerInvoiceService &service();
    void setError(const QString &text);
    // The look-up refused: told at the reference as the collection's.
    void refuseLookup(const QString &text);
    QCoro::Task<void> collectTask(Context context, OrderedJson invoice);
    // Reads the invoice again and shows it as the service holds it now.
    QCoro::Task<void> readAgain(Context context, QString reference);
    // The receipt of a paid invoice, none without a receipt number.
    static std::optional<ConfirmedReceipt> paidReceipt(const OrderedJson &invoice);

    PaymentHolders holders_;
    PinAsk askPin_;
    QPointer<FileSelector> files_;
    std::unique_ptr<CabinePartnerInvoiceService> service_;
    QString reference_;
    bool busy_ = false;
    QString error_;
    std::optional<OrderedJson> invoice_;
    std::optional<Context> invoiceContext_;
    MoneyStepOutcome *outcome_ = nullptr;
    bool scripted_ = false;
};
