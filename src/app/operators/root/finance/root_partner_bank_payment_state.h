#pragma once

// "Frais de création bancaire": a partner bank's onboarding fee paid from
// a wallet account the root may spend from, as a money step (reviewed,
// checked against the account's balance, then his transaction PIN). The
// consent holds only for the user, role, account and context it was given
// under; they are compared again after the PIN. The client keeps the
// payment's key for every retry until the service answered definitely.
// A lost answer is uncertain: the consent is
// withdrawn and no new payment goes until the bank's record was read
// again.

#include "client/json/ordered_json.h"
#include "widgets/operation_review.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsProvider;
class MoneyStepOutcome;
class RootProvider;
class WalletProvider;

class RootPartnerBankPaymentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString bankName READ bankName NOTIFY changed)
    Q_PROPERTY(bool validPrice READ validPrice NOTIFY changed)
    Q_PROPERTY(bool free READ free NOTIFY changed)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
    Q_PROPERTY(QString consentText READ consentText NOTIFY changed)
    // text, value.
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(int sourceIndex READ sourceIndex NOTIFY changed)
    Q_PROPERTY(QString activeAccountId READ activeAccountId NOTIFY changed)
    Q_PROPERTY(QString sourcesProblem READ sourcesProblem NOTIFY changed)
    Q_PROPERTY(bool accountsLoading READ accountsLoading NOTIFY changed)
    Q_PROPERTY(bool consent READ consent NOTIFY changed)
    Q_PROPERTY(bool canConsent READ canConsent NOTIFY changed)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    Q_PROPERTY(bool paying READ paying NOTIFY changed)
    Q_PROPERTY(bool uncertain READ uncertain NOTIFY changed)
    Q_PROPERTY(bool rereading READ rereading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The payment's told outcome (a refusal before or after the PIN).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;

    static const QString interruptedText;

    explicit RootPartnerBankPaymentState(QObject *parent = nullptr);
    ~RootPartnerBankPaymentState() override;

    void open(const OrderedJson &bank);
    using ReviewAsk = std::function<QCoro::Task<bool>(OperationReview review)>;
    // Tests answer the review and type the PIN through these.
    void setPinAsk(PinAsk ask)
    {
        pinAsk_ = std::move(ask);
        scripted_ = true;
    }
    void setReviewAsk(ReviewAsk ask) { reviewAsk_ = std::move(ask); }

    QString bankName() const;
    QString amount() const { return amount_; }
    QString currency() const { return currency_; }
    bool validPrice() const;
    bool free() const;
    QString priceText() const;
    QString consentText() const;
    QVariantList sources() const;
    int sourceIndex() const;
    QString activeAccountId() const;
    QString sourcesProblem() const;
    bool accountsLoading() const;
    bool consent() const;
    bool canConsent() const;
    bool canPay() const;
    bool paying() const { return paying_; }
    bool uncertain() const { return uncertain_; }
    bool rereading() const { return rereading_; }
    QString error() const { return error_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // user:type:account:context, "null" for a part that is missing.
    QString scope() const;

    Q_INVOKABLE void chooseSource(int index);
    QCoro::Task<void> chooseNow(QString accountId);
    Q_INVOKABLE void setConsent(bool given);
    Q_INVOKABLE void refreshAccounts();
    Q_INVOKABLE void pay();
    QCoro::Task<void> payNow();
    // Reads the bank's record again after an uncertain payment.
    Q_INVOKABLE void reread();
    QCoro::Task<void> rereadNow();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    void finished(bool applied, const QString &message);

private:
    QList<OrderedJson> sourceAccounts() const;
    bool activeIsSource() const;
    bool current(quint64 generation) const;
    QString settlementSlot() const;

    QPointer<RootProvider> root_;
    QPointer<AuthProvider> auth_;
    QPointer<MoneyAccountsProvider> accounts_;
    QPointer<WalletProvider> wallet_;
    MoneyStepOutcome *outcome_ = nullptr;
    qint64 epoch_ = -1;
    OrderedJson bank_;
    QString amount_;
    QString currency_;
    std::optional<QString> consentScope_;
    bool paying_ = false;
    bool uncertain_ = false;
    bool rereading_ = false;
    bool shown_ = false;
    quint64 generation_ = 0;
    QString error_;
    PinAsk pinAsk_;
    ReviewAsk reviewAsk_;
    bool scripted_ = false;
};
