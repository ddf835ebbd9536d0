#pragma once

// The airtime desk of a cash point: the staff choose one of the cash points
// they act for, switch the availability of the central offers there, and
// work through its orders (take one in charge, declare the delivery with a
// real reference, a proof and an attestation and collect the payment, attest
// a non-delivery, report an uncertain result, collect a payment whose
// delivery is already recorded). Root opens the same desk in review mode to
// reconcile the orders a cash point already attempted, without starting a
// delivery and without touching availabilities. Every change is a financial
// intent confirmed with the transaction PIN; the decisions that move money
// (the delivery paid to the cash point, the payment of a delivery already
// declared, a non-delivery that returns the reservation to the buyer) take
// the shared money step, reviewed and told once above the orders.

#include "foundation/moneystep/money_step.h"
#include "personal/airtime/airtime_cabine_service.h"
#include "client/json/ordered_json.h"
#include "personal/deposit/funding_proof.h"
#include "personal/airtime/airtime_session_page.h"
#include "personal/payments/payment_context.h"
#include "personal/payments/payment_step_checks.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AirtimeCabineSession;
class FinancialFundingService;

class AirtimeCabineScreenState : public AirtimeDialogPage
{
    Q_OBJECT
    QML_ELEMENT
    // The route's query: the cash point to preselect and the review flag.
    Q_PROPERTY(QString cabineId READ cabineId WRITE setCabineId NOTIFY changed)
    Q_PROPERTY(bool review READ reviewAsked WRITE setReview NOTIFY changed)
    Q_PROPERTY(bool reviewMode READ reviewMode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool canMutate READ canMutate NOTIFY changed)
    Q_PROPERTY(QVariantList cabines READ cabines NOTIFY changed)
    Q_PROPERTY(QString selectedCabineId READ selectedCabineId NOTIFY changed)
    Q_PROPERTY(bool cabinesHasMore READ cabinesHasMore NOTIFY changed)
    Q_PROPERTY(bool cabinesPaged READ cabinesPaged NOTIFY changed)
    Q_PROPERTY(bool suspended READ suspended NOTIFY changed)
    Q_PROPERTY(bool offersView READ offersView WRITE setOffersView NOTIFY changed)
    Q_PROPERTY(QVariantList offers READ offers NOTIFY changed)
    Q_PROPERTY(bool offersHasMore READ offersHasMore NOTIFY changed)
    Q_PROPERTY(bool offersPaged READ offersPaged NOTIFY changed)
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    Q_PROPERTY(bool ordersHasMore READ ordersHasMore NOTIFY changed)
    Q_PROPERTY(bool ordersPaged READ ordersPaged NOTIFY changed)
    // The decision of an order action.
    Q_PROPERTY(bool decisionOpen READ decisionOpen NOTIFY changed)
    Q_PROPERTY(bool decisionCurrent READ decisionCurrent NOTIFY changed)
    Q_PROPERTY(QString decisionTitle READ decisionTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap decisionOrder READ decisionOrder NOTIFY changed)
    Q_PROPERTY(QString decisionExplanation READ decisionExplanation NOTIFY changed)
    Q_PROPERTY(bool decisionProof READ decisionProof NOTIFY changed)
    Q_PROPERTY(bool decisionNoteShown READ decisionNoteShown NOTIFY changed)
    Q_PROPERTY(QString decisionAttestText READ decisionAttestText NOTIFY changed)
    Q_PROPERTY(QString decisionReference READ decisionReference WRITE setDecisionReference NOTIFY changed)
    Q_PROPERTY(QString decisionReferenceError READ decisionReferenceError NOTIFY changed)
    Q_PROPERTY(QString decisionNote READ decisionNote WRITE setDecisionNote NOTIFY changed)
    Q_PROPERTY(QString decisionNoteError READ decisionNoteError NOTIFY changed)
    Q_PROPERTY(bool decisionAttested READ decisionAttested WRITE setDecisionAttested NOTIFY changed)
    Q_PROPERTY(FundingProofFile decisionFile READ decisionFile WRITE setDecisionFile NOTIFY changed)
    Q_PROPERTY(QString decisionError READ decisionError NOTIFY changed)
    // The told outcome of the order decisions that move money.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    explicit AirtimeCabineScreenState(QObject *parent = nullptr);
    AirtimeCabineScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~AirtimeCabineScreenState() override;

    const QString &cabineId() const { return cabineParam_; }
    void setCabineId(const QString &id);
    bool reviewAsked() const { return reviewParam_; }
    void setReview(bool on);
    bool reviewMode() const;
    QString title() const;
    bool canMutate() const;
    QVariantList cabines() const;
    QString selectedCabineId() const { return selected_.value_or(QString()); }
    bool cabinesHasMore() const { return cabinesHasMore_; }
    bool cabinesPaged() const { return cabinesOffset_ > 0; }
    bool suspended() const;
    bool offersView() const { return offersView_; }
    void setOffersView(bool on);
    QVariantList offers() const;
    bool offersHasMore() const { return offersHasMore_; }
    bool offersPaged() const { return offersOffset_ > 0; }
    QVariantList orders() const;
    bool ordersHasMore() const { return ordersHasMore_; }
    bool ordersPaged() const { return ordersOffset_ > 0; }

    bool decisionOpen() const { return bool(decisionGuard_); }
    bool decisionCurrent() const { return decisionGuard_ && decisionGuard_(); }
    QString decisionTitle() const;
    QVariantMap decisionOrder() const;
    QString decisionExplanation() const;
    bool decisionProof() const;
    bool decisionNoteShown() const;
    QString decisionAttestText() const;
    const QString &decisionReference() const { return decisionReference_; }
    void setDecisionReference(const QString &text);
    QString decisionReferenceError() const;
    const QString &decisionNote() const { return decisionNote_; }
    void setDecisionNote(const QString &text);
    QString decisionNoteError() const;
    bool decisionAttested() const { return decisionAttested_; }
    void setDecisionAttested(bool on);
    const FundingProofFile &decisionFile() const { return decisionFile_; }
    void setDecisionFile(const FundingProofFile &file);
    const QString &decisionError() const { return decisionError_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // For the tests: the review of a money step, answered by them.
    void setStepReview(PaymentReviewAsk review) { stepReview_ = std::move(review); }

    // The order decisions that move money: the delivery paid to the cash
    // point, the payment of a delivery already declared, a non-delivery
    // that returns the reservation.
    static bool movesMoney(const QString &action);

    // The button text of an action, in review mode or not.
    static QString actionLabel(const QString &action, bool review);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void chooseCabine(const QString &cabineId);
    Q_INVOKABLE void cabinePage(bool next);
    Q_INVOKABLE void offerPage(bool next);
    Q_INVOKABLE void orderPage(bool next);
    Q_INVOKABLE void orderAction(int index, const QString &action);
    Q_INVOKABLE void setAvailability(int index, bool available);
    Q_INVOKABLE void submitDecision();
    Q_INVOKABLE void cancelDecision();
    Q_INVOKABLE void clearDecisionFile();

    // For the tests: the running flows, to await.
    QCoro::Task<void> reloadTask();
    QCoro::Task<void> chooseCabineTask(QString cabineId);
    QCoro::Task<void> orderActionTask(int index, QString action);
    QCoro::Task<void> availabilityTask(int index, bool available);

Q_SIGNALS:
    void decisionClosed(bool decided);
    // The order card now shows the known result of the step sent under
    // this intent key: its notice that leaves the result open goes.
    void stepSettled(const QString &intentKey);

private:
    bool extraPermission() const;
    void clearPrivateState();
    QStringList actionsOf(const OrderedJson &order) const;
    bool canManage() const;
    void remember(const OrderedJson &result);
    // The intent key of a step of this order, kept until the order is
    // delivered and paid.
    void noteStep(const QString &orderId, const OrderedJson &result);
    void settleSteps(const QString &orderId);
    void clearSelection();
    AirtimeCabineService &service();
    FinancialFundingService &funding();
    QCoro::Task<void> loadCabine(qint64 generation, QString cabineId);
    QCoro::Task<void> loadOrders(qint64 generation, QString cabineId, bool next);
    // A page of orders read at `offset`, merged into the orders shown.
    void takeOrders(const OrderedJson &page, const QString &cabineId, int offset);
    QCoro::Task<void> loadOfferPage(bool next);
    QCoro::Task<void> loadCabinePage(bool next);
    QCoro::Task<bool> decide(std::function<bool()> guard, OrderedJson order, QString action);
    // A decision that moves money, on the shared step: the order read again
    // before the review, the proof uploaded and the action sent under the
    // PIN (a delivery then its payment under that one PIN).
    QCoro::Task<void> orderMoneyStep(std::function<bool()> guard, qint64 generation, OrderedJson order,
                                     QString action);
    QCoro::Task<WriteOutcome> sendDecision(std::function<bool()> guard, QString actor, QString orderId,
                                           QString cabineId, QString action, qint64 shown, QString note,
                                           QString reference, FundingProofFile proof, QString pin,
                                           std::shared_ptr<OrderedJson> answered);
    void clearDecisionForm();
    void closeDecision(bool decided);

    PaymentHolders holders_;
    // The PIN of the money steps when a test scripts it (the shared card
    // otherwise), and their review.
    PinAsk scriptedPin_;
    PaymentReviewAsk stepReview_;
    MoneyStepOutcome *outcome_ = nullptr;
    std::unique_ptr<AirtimeCabineService> service_;
    std::unique_ptr<FinancialFundingService> funding_;
    QString cabineParam_;
    bool reviewParam_ = false;
    QList<OrderedJson> cabineRows_;
    int cabinesOffset_ = 0;
    bool cabinesHasMore_ = false;
    std::optional<QString> selected_;
    OrderedJson record_ = OrderedJson::object();
    QList<OrderedJson> offerRows_;
    int offersOffset_ = 0;
    bool offersHasMore_ = false;
    QList<OrderedJson> orderRows_;
    QHash<QString, QStringList> stepKeys_;
    int ordersOffset_ = 0;
    bool ordersHasMore_ = false;
    bool offersView_ = false;
    qint64 reloadCounter_ = 0;
    qint64 cabineCounter_ = 0;

    std::function<bool()> decisionGuard_;
    OrderedJson decisionOrder_ = OrderedJson::object();
    QString decisionAction_;
    QString decisionReference_;
    QString decisionNote_;
    bool decisionAttested_ = false;
    bool decisionValidated_ = false;
    FundingProofFile decisionFile_;
    QString decisionError_;
    // The decision typed for a money step that did not go through (refused,
    // not confirmed, abandoned at the review or the PIN): the same order's
    // same decision opens with it again.
    bool decisionKept_ = false;
};
