#pragma once

// The buyer's airtime page: an authorised cash point, the payment currency,
// an offer of that cash point, the personal Money account to pay from and
// the number to recharge; the quote, checked against what was asked and
// reviewed while valid; the transaction PIN; the reservation sent once as a
// financial intent. The page also lists the buyer's orders, which may be
// cancelled before a cash point takes them or reconfirmed.

#include "foundation/moneystep/money_step.h"
#include "personal/airtime/airtime_cabine_service.h"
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

class AirtimeBuyerScreenState : public AirtimeDialogPage
{
    Q_OBJECT
    QML_ELEMENT
    // A contact payment intent: its number fills the field when it was made
    // in this session by this user.
    Q_PROPERTY(QVariant contactIntent READ contactIntent WRITE setContactIntent NOTIFY changed)
    Q_PROPERTY(bool occupied READ occupied NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The listing policy card, without its details (empty: no card).
    Q_PROPERTY(QStringList policyLines READ policyLines NOTIFY changed)
    Q_PROPERTY(QVariantList cabines READ cabines NOTIFY changed)
    Q_PROPERTY(QString selectedCabineId READ selectedCabineId NOTIFY changed)
    Q_PROPERTY(bool cabinesHasMore READ cabinesHasMore NOTIFY changed)
    Q_PROPERTY(bool cabinesPaged READ cabinesPaged NOTIFY changed)
    Q_PROPERTY(QString classificationLine READ classificationLine NOTIFY changed)
    Q_PROPERTY(QString paymentCurrency READ paymentCurrency NOTIFY changed)
    Q_PROPERTY(QVariantList offers READ offers NOTIFY changed)
    Q_PROPERTY(QString selectedOfferId READ selectedOfferId NOTIFY changed)
    Q_PROPERTY(bool offersHasMore READ offersHasMore NOTIFY changed)
    Q_PROPERTY(bool offersPaged READ offersPaged NOTIFY changed)
    Q_PROPERTY(bool offersEmpty READ offersEmpty NOTIFY changed)
    Q_PROPERTY(bool offerSelected READ offerSelected NOTIFY changed)
    Q_PROPERTY(QString offerProduct READ offerProduct NOTIFY changed)
    Q_PROPERTY(QStringList offerLines READ offerLines NOTIFY changed)
    Q_PROPERTY(bool freeCredit READ freeCredit NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(QString selectedAccountId READ selectedAccountId NOTIFY changed)
    Q_PROPERTY(QString phoneText READ phoneText WRITE setPhoneText NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY changed)
    Q_PROPERTY(bool purchaseAllowed READ purchaseAllowed NOTIFY changed)
    Q_PROPERTY(bool canMutate READ canMutate NOTIFY changed)
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    Q_PROPERTY(QString ordersError READ ordersError NOTIFY changed)
    Q_PROPERTY(bool ordersHasMore READ ordersHasMore NOTIFY changed)
    Q_PROPERTY(bool ordersPaged READ ordersPaged NOTIFY changed)
    // The purchase's told outcome and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // The outcome told is an order's cancellation or reconfirmation (told
    // above the orders), not the purchase's.
    Q_PROPERTY(bool orderActionTold READ orderActionTold NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    explicit AirtimeBuyerScreenState(QObject *parent = nullptr);
    AirtimeBuyerScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~AirtimeBuyerScreenState() override;

    QVariant contactIntent() const { return contactIntent_; }
    void setContactIntent(const QVariant &intent);
    bool occupied() const;
    bool enabled() const;
    QString statusTitle() const;
    QString statusText() const;
    QStringList policyLines() const;
    QVariantList cabines() const;
    QString selectedCabineId() const { return selectedCabineId_.value_or(QString()); }
    bool cabinesHasMore() const { return cabinesHasMore_; }
    bool cabinesPaged() const { return cabinesOffset_ > 0; }
    QString classificationLine() const;
    const QString &paymentCurrency() const { return paymentCurrency_; }
    QVariantList offers() const;
    QString selectedOfferId() const;
    bool offersHasMore() const { return offersHasMore_; }
    bool offersPaged() const { return offersOffset_ > 0; }
    bool offersEmpty() const;
    bool offerSelected() const { return selectedOffer().has_value(); }
    QString offerProduct() const;
    QStringList offerLines() const;
    bool freeCredit() const;
    QString amountLabel() const;
    const QString &amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    QString amountError() const;
    QVariantList accounts() const;
    QString selectedAccountId() const;
    const QString &phoneText() const { return phoneText_; }
    void setPhoneText(const QString &text);
    QString phoneError() const;
    bool termsAccepted() const { return termsAccepted_; }
    void setTermsAccepted(bool on);
    bool purchaseAllowed() const;
    bool canMutate() const;
    QVariantList orders() const;
    QString ordersError() const { return ordersError_.value_or(QString()); }
    bool ordersHasMore() const { return ordersHasMore_; }
    bool ordersPaged() const { return ordersOffset_ > 0; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool orderActionTold() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void chooseCabine(const QString &cabineId);
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void chooseOffer(const QString &offerId);
    Q_INVOKABLE void chooseAccount(const QString &accountId);
    Q_INVOKABLE void cabinePage(bool next);
    Q_INVOKABLE void offerPage(bool next);
    Q_INVOKABLE void orderPage(bool next);
    Q_INVOKABLE void buy();
    Q_INVOKABLE void orderAction(int index, const QString &action);

    // A test's answer to the purchase's review (with its PIN script).
    void setStepReview(PaymentReviewAsk review) { stepReview_ = std::move(review); }

    // For the tests: the running flows, to await.
    QCoro::Task<void> reloadTask();
    QCoro::Task<void> buyTask();
    QCoro::Task<void> orderActionTask(int index, QString action);

private:
    // What an amount outside the offer's bounds is told: beside the field,
    // and as the purchase's refusal before any quote or PIN.
    static QString outOfBoundsText();
    void clearPrivateState();
    // A new purchase starts from an empty form (the cash point and the
    // currency stay chosen).
    void clearForm();
    // The person changed the form: what was told of the last purchase goes.
    void formChanged();
    // The order's card no longer offers `action`, done (a cancelled order
    // offers nothing).
    void spendOrderAction(const QString &orderId, const QString &action);
    void applyContactIntent();
    QList<QVariantMap> personalAccounts() const;
    QList<OrderedJson> visibleOffers() const;
    std::optional<OrderedJson> selectedOffer() const;
    std::optional<OrderedJson> selectedCabine() const;
    bool phoneValid() const;
    bool amountValid() const;
    AirtimeCabineService &service();
    QCoro::Task<void> loadOffers(QString cabineId, bool next);
    QCoro::Task<void> loadCabinePage(bool next);
    QCoro::Task<void> loadOrders(qint64 generation, bool next);

    PaymentHolders holders_;
    Clock clock_;
    // A test's PIN script, which also answers the review (none in the
    // program: the shared review and PIN card).
    PinAsk scriptedPin_;
    PaymentReviewAsk stepReview_;
    MoneyStepOutcome *outcome_ = nullptr;
    std::unique_ptr<AirtimeCabineService> service_;
    QVariant contactIntent_;
    bool contactApplied_ = false;
    OrderedJson catalogState_ = OrderedJson::object();
    OrderedJson policyState_ = OrderedJson::object();
    QList<OrderedJson> cabineRows_;
    QList<OrderedJson> offerRows_;
    QList<OrderedJson> orderRows_;
    std::optional<QString> selectedCabineId_;
    std::optional<QString> selectedOfferId_;
    mutable std::optional<QString> selectedAccountId_;
    QString paymentCurrency_ = QStringLiteral("USD");
    bool termsAccepted_ = false;
    bool offersLoading_ = false;
    qint64 reloadGeneration_ = 0;
    qint64 offersGeneration_ = 0;
    int cabinesOffset_ = 0;
    int offersOffset_ = 0;
    int ordersOffset_ = 0;
    bool cabinesHasMore_ = false;
    bool offersHasMore_ = false;
    bool ordersHasMore_ = false;
    std::optional<QString> catalogError_;
    std::optional<QString> ordersError_;
    QString phoneText_;
    QString amountText_;
    bool validated_ = false;
};
