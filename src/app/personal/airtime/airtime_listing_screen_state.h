#pragma once

// The public visibility of a cash point that sells airtime: the platform's
// listing policy, the point's eligibility and the end of its paid period;
// one more period paid (or activated, when free) from a cash-point Money
// account after a quote, a review and the PIN; the receipts of every paid
// period. Paying a period never grants the right to sell.

#include "personal/airtime/airtime_cabine_service.h"
#include "foundation/moneystep/money_step.h"
#include "client/json/ordered_json.h"
#include "personal/airtime/airtime_session_page.h"
#include "personal/payments/payment_context.h"
#include "personal/payments/payment_step_checks.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AirtimeCabineSession;

namespace Airtime {
// The amount of a listing period as "<whole>.<2 decimals>": "0.00" for a
// zero written 0, 0.0 or 0.00; none for a value that is not a text.
std::optional<QString> visibilityAmount(const OrderedJson &value, QStringView currency);
// The card of one paid period: `lines` (maps of `text`, `selectable`) and,
// when one can be made, its `receipt`.
QVariantMap invoiceCard(const OrderedJson &invoice);
} // namespace Airtime

class AirtimeListingScreenState : public AirtimeDialogPage
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString cabineId READ cabineId WRITE setCabineId NOTIFY changed)
    Q_PROPERTY(bool canMutate READ canMutate NOTIFY changed)
    Q_PROPERTY(QVariantList cabines READ cabines NOTIFY changed)
    Q_PROPERTY(QString selectedCabineId READ selectedCabineId NOTIFY changed)
    Q_PROPERTY(bool cabinesHasMore READ cabinesHasMore NOTIFY changed)
    Q_PROPERTY(bool cabinesPaged READ cabinesPaged NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QStringList policyLines READ policyLines NOTIFY changed)
    Q_PROPERTY(QString eligibilityTitle READ eligibilityTitle NOTIFY changed)
    Q_PROPERTY(QString eligibilityText READ eligibilityText NOTIFY changed)
    Q_PROPERTY(QString paidUntil READ paidUntil NOTIFY changed)
    Q_PROPERTY(bool paymentAllowed READ paymentAllowed NOTIFY changed)
    Q_PROPERTY(QStringList currencies READ currencies NOTIFY changed)
    Q_PROPERTY(QString paymentCurrency READ paymentCurrency NOTIFY changed)
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(QString payingAccountId READ payingAccountId NOTIFY changed)
    Q_PROPERTY(QString noSourceText READ noSourceText NOTIFY changed)
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed)
    Q_PROPERTY(bool payEnabled READ payEnabled NOTIFY changed)
    Q_PROPERTY(QVariantMap lastPaymentCard READ lastPaymentCard NOTIFY changed)
    Q_PROPERTY(QVariantList invoices READ invoices NOTIFY changed)
    Q_PROPERTY(bool invoicesHasMore READ invoicesHasMore NOTIFY changed)
    Q_PROPERTY(bool invoicesPaged READ invoicesPaged NOTIFY changed)
    // The told outcome of a period paid, with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    explicit AirtimeListingScreenState(QObject *parent = nullptr);
    AirtimeListingScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~AirtimeListingScreenState() override;

    const QString &cabineId() const { return cabineParam_; }
    void setCabineId(const QString &id);
    bool canMutate() const;
    QVariantList cabines() const;
    QString selectedCabineId() const { return selected_.value_or(QString()); }
    bool cabinesHasMore() const { return cabinesHasMore_; }
    bool cabinesPaged() const { return cabinesOffset_ > 0; }
    bool hasStatus() const { return !status_.members().empty(); }
    QStringList policyLines() const;
    QString eligibilityTitle() const;
    QString eligibilityText() const;
    QString paidUntil() const;
    bool paymentAllowed() const;
    QStringList currencies() const;
    const QString &paymentCurrency() const { return currency_; }
    QVariantList sources() const;
    QString payingAccountId() const { return account_.value_or(QString()); }
    QString noSourceText() const;
    QString payLabel() const;
    bool payEnabled() const;
    QVariantMap lastPaymentCard() const;
    QVariantList invoices() const;
    bool invoicesHasMore() const { return invoicesHasMore_; }
    bool invoicesPaged() const { return invoicesOffset_ > 0; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // For the tests: the answer to the shared review.
    void setStepReview(PaymentReviewAsk review) { stepReview_ = std::move(review); }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void chooseCabine(const QString &cabineId);
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void chooseAccount(const QString &accountId);
    Q_INVOKABLE void cabinePage(bool next);
    Q_INVOKABLE void invoicePage(bool next);
    Q_INVOKABLE void pay();

    // For the tests: the running flows, to await.
    QCoro::Task<void> reloadTask();
    QCoro::Task<void> payTask();

private:
    void clearPrivateState();
    void dropStatus();
    OrderedJson policy() const;
    OrderedJson eligibility() const;
    QList<OrderedJson> sourceRows() const;
    bool hasSource(const QString &accountId) const;
    // Drops a chosen account that can no longer pay; chooses the only one
    // that can.
    void keepAccount();
    AirtimeCabineService &service();
    QCoro::Task<void> loadStatus(qint64 generation, QString cabineId);
    QCoro::Task<void> chooseCabineTask(QString cabineId);
    QCoro::Task<void> loadCabinePage(bool next);
    QCoro::Task<void> loadInvoicePage(bool next);

    PaymentHolders holders_;
    PinAsk scriptedPin_;
    PaymentReviewAsk stepReview_;
    MoneyStepOutcome *outcome_ = nullptr;
    Clock clock_;
    std::unique_ptr<AirtimeCabineService> service_;
    QString cabineParam_;
    QList<OrderedJson> cabineRows_;
    int cabinesOffset_ = 0;
    bool cabinesHasMore_ = false;
    std::optional<QString> selected_;
    OrderedJson status_ = OrderedJson::object();
    QList<OrderedJson> invoiceRows_;
    int invoicesOffset_ = 0;
    bool invoicesHasMore_ = false;
    OrderedJson lastPayment_ = OrderedJson::object();
    std::optional<QString> account_;
    QString currency_ = QStringLiteral("USD");
    qint64 reloadCounter_ = 0;
    qint64 statusCounter_ = 0;
};
