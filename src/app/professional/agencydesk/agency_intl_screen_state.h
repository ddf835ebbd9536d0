#pragma once

#include "foundation/auth/pin_dialog_state.h"

// The counter form of an international transfer sent for a customer who
// pays from his own account: the scanned sender, the recipient, the cities,
// the destination country and the amount in USD; then the service's quote
// (a short balance or an amount outside the route is refused there), the
// review of the amount, the fee, the total and who pays it, the sender's
// and the agent's PINs, and the pick-up code of the funded transfer.
// A refusal is said once, beside what it is about: what the quote says of
// the amount (a short balance, the route's limits) at the amount's field,
// anything else of the quote or of the transfer under the button that sent
// it; the shell's notice of the same outcome is withdrawn.
// The desk keeps one idempotency key per unchanged form, so a repeated
// submission (also after leaving and reopening the page) is the same
// transfer.

#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_context.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AgencyIntlScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mandataryEmail MEMBER mandataryEmail_ NOTIFY changed)
    Q_PROPERTY(QString recipientName MEMBER recipientName_ NOTIFY changed)
    Q_PROPERTY(QString recipientPhone MEMBER recipientPhone_ NOTIFY changed)
    Q_PROPERTY(QString recipientDocument MEMBER recipientDocument_ NOTIFY changed)
    Q_PROPERTY(QString originCity MEMBER originCity_ NOTIFY changed)
    Q_PROPERTY(QString destinationCity MEMBER destinationCity_ NOTIFY changed)
    Q_PROPERTY(QString destinationCountry MEMBER destinationCountry_ NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasSender READ hasSender NOTIFY changed)
    Q_PROPERTY(ZorvaneQrPayload sender READ senderOrEmpty NOTIFY changed)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)
    // The refusal or the unconfirmed result of the last press of the submit
    // button, said under it; empty otherwise.
    Q_PROPERTY(QString actionError READ actionError NOTIFY changed)
    // That line says a result not confirmed (to verify), not a refusal.
    Q_PROPERTY(bool actionUnsettled READ actionUnsettled NOTIFY changed)
    // The funded transfer, while its success dialog is open: the reference
    // the payout asks for (copied as any reference), the pick-up code (a
    // bearer code: shown, copied only through the secret clipboard) and
    // what the beneficiary is to receive ("30,00 USD à Grace Mbuyi (BE)").
    // All empty once "Terminer" is pressed.
    Q_PROPERTY(QString successReference READ successReference NOTIFY changed)
    Q_PROPERTY(QString successPickupCode READ successPickupCode NOTIFY changed)
    Q_PROPERTY(QString successHandOver READ successHandOver NOTIFY changed)
    // The transfer's told outcome: a refusal of the quote at the amount or
    // under the button, a PIN refused after it, the success with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    // The review of the quoted transfer, as { label, value } rows: true only
    // when the agent went on to the PINs.
    using ConfirmAsk = std::function<QCoro::Task<bool>(QVariantList rows)>;

    explicit AgencyIntlScreenState(QObject *parent = nullptr);
    AgencyIntlScreenState(PaymentHolders holders, PinAsk askPin, ConfirmAsk confirm, QObject *parent = nullptr);
    ~AgencyIntlScreenState() override;

    bool busy() const { return busy_; }
    bool hasSender() const { return sender_.has_value(); }
    ZorvaneQrPayload senderOrEmpty() const { return sender_.value_or(ZorvaneQrPayload()); }
    QVariantMap fieldErrors() const;
    QString actionError() const;
    bool actionUnsettled() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    const QString &amount() const { return amount_; }
    // A new amount: the refusal of the one before goes.
    void setAmount(const QString &amount);
    const QString &successReference() const { return successReference_; }
    const QString &successPickupCode() const { return successCode_; }
    const QString &successHandOver() const { return successHandOver_; }

    // Whether a scanned payload may be debited: a transfer target whose
    // value is a current public reference with an account number, or a user
    // id.
    static bool senderIsSupported(const ZorvaneQrPayload &payload);

    Q_INVOKABLE void takeSender(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void submit();
    // The review dialog's answer.
    Q_INVOKABLE void answerReview(bool confirmed);
    // The success dialog's "Terminer".
    Q_INVOKABLE void finish();
    // The success dialog's copy buttons: the reference through the ordinary
    // clipboard, the pick-up code through the secret one (kept out of the
    // clipboard's history). Each says once it is copied (`copied`).
    Q_INVOKABLE void copyReference();
    Q_INVOKABLE void copyPickupCode();

    QCoro::Task<void> submitTask();

    void setField(const char *name, const QString &value) { setProperty(name, value); }
    void setSender(const ZorvaneQrPayload &payload) { sender_ = payload; }
    // Replaces the checking pads (tests): the title, the subtitle and the
    // validator the pad runs on each PIN typed.
    using CheckedPinAsk =
        std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle, PinValidator validator)>;
    void setCheckedPinAsk(CheckedPinAsk ask) { checkedPinAsk_ = std::move(ask); }

Q_SIGNALS:
    void changed();
    // A danger notice.
    void notice(const QString &text);
    void reviewRequested(const QVariantList &rows);
    void reviewAnswered(bool confirmed);
    void succeeded(const QString &message);
    // A copy button's result, for the success dialog to show beside it.
    void copied(const QString &text);
    void kycRefused(const QVariantMap &kycData);
    void done();

private:
    bool validate();
    void refuseAmount(const QString &text);
    QString selectedAgency() const;
    QCoro::Task<bool> askReview(QVariantList rows);
    // A PIN asked at a pad that checks it with `validator` before it closes.
    QCoro::Task<std::optional<QString>> askCheckedPin(QString title, QString subtitle, PinValidator validator);
    QCoro::Task<PinValidationResult> checkSenderPin(OrderedJson body, QString pin);
    QCoro::Task<PinValidationResult> checkAgentPin(QString pin);

    PaymentHolders holders_;
    PinAsk askPin_;
    ConfirmAsk confirm_;
    CheckedPinAsk checkedPinAsk_;
    bool checkingPads_ = false;
    QString mandataryEmail_, recipientName_, recipientPhone_, recipientDocument_;
    QString originCity_, destinationCity_, destinationCountry_, amount_;
    std::optional<ZorvaneQrPayload> sender_;
    QVariantMap fieldErrors_;
    QString actionError_;
    bool actionUnsettled_ = false;
    QString successReference_, successCode_, successHandOver_;
    bool busy_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
};
