#pragma once

// "Retrait international": the payout at the counter of an international
// transfer to its beneficiary. The agent types the reference and the
// pick-up code the beneficiary presents; the service's look-up, once the
// code matches, names the amount to hand over and the beneficiary, so that
// the agent checks the person and counts the cash; then the review of the
// payout, then the agent's PIN (when he has one), then the payout itself.
// Nothing of the transfer is shown before the code matched, and any change
// of the reference or of the code forgets what was shown. The code is a
// bearer code: it goes from its field to the two requests that need it and
// is never written to the debug console.

#include "professional/structures/agency_admin_screen_state.h"

#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_context.h"
#include "widgets/operation_review.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AgencyPayoutDialogState : public AgencyAdminDialogState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString transferId READ transferId WRITE setTransferId NOTIFY changed)
    Q_PROPERTY(QString pickupCode READ pickupCode WRITE setPickupCode NOTIFY changed)
    // The service matched the reference and the code: the rows below say
    // what to hand over and to whom.
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // "30,00 USD", "Grace Mbuyi", "BE", "3F2A9C01": empty until found.
    Q_PROPERTY(QString handOverAmount READ handOverAmount NOTIFY changed)
    Q_PROPERTY(QString beneficiary READ beneficiary NOTIFY changed)
    Q_PROPERTY(QString destination READ destination NOTIFY changed)
    Q_PROPERTY(QString reference READ reference NOTIFY changed)
    // What the paid transfer says to hand over, and to whom ("Remettez
    // 100,00 USD à Bintou Kalala (UG)."): empty before the payout.
    Q_PROPERTY(QString handOverText READ handOverText NOTIFY changed)
    // The payout's told outcome: a look-up refused at the code, a refusal
    // after the PIN under the button (the success is the page's notice).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    // The review of the payout before its PIN: true once the agent went on.
    using ReviewAsk = std::function<QCoro::Task<bool>(OperationReview review)>;

    explicit AgencyPayoutDialogState(QObject *parent = nullptr);
    AgencyPayoutDialogState(PaymentHolders holders, PinAsk askPin, ReviewAsk review, QObject *parent = nullptr);
    ~AgencyPayoutDialogState() override;

    const QString &transferId() const { return transferId_; }
    void setTransferId(const QString &text);
    const QString &pickupCode() const { return pickupCode_; }
    void setPickupCode(const QString &text);
    bool found() const { return found_.has_value(); }
    QString handOverAmount() const;
    QString beneficiary() const { return found_ ? found_->beneficiary : QString(); }
    QString destination() const { return found_ ? found_->destination : QString(); }
    QString reference() const { return found_ ? found_->reference : QString(); }
    const QString &handOverText() const { return handOver_; }
    MoneyStepOutcome *outcome() const { return outcome_; }

    // "Vérifier le transfert": the look-up by the reference and the code.
    Q_INVOKABLE void lookUp();
    // "Confirmer le retrait": the review, the PIN, then the payout of the
    // transfer found (a look-up first when none is).
    Q_INVOKABLE void submit();

    QCoro::Task<> lookUpTask();
    QCoro::Task<> submitTask();

private:
    struct Found {
        QString transferId; // as the service names it
        QString reference;
        QString amount;     // exact decimal text
        QString currency;
        QString beneficiary;
        QString destination;
    };

    QString selectedAgency() const;
    // The typed reference names the transfer the service answered for.
    bool names(const QString &typed, const QString &transferId, const QString &reference) const;
    void forget();
    void refuseLookUp(const QString &text);

    PaymentHolders holders_;
    PinAsk askPin_;
    ReviewAsk review_;
    // Made with scripted dialogs (a test).
    bool scripted_ = true;
    MoneyStepOutcome *outcome_ = nullptr;
    QString transferId_, pickupCode_;
    std::optional<Found> found_;
    // Bumped by every change of the fields: a look-up's answer for older
    // fields is dropped.
    qint64 fields_ = 0;
    // The review or the PIN is open.
    bool stepping_ = false;
    QString handOver_;
};
