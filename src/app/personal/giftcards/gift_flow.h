#pragma once

// The road of the merchant's gift writes that move no money (a request
// made after a scan, a request cancelled), as foundation/groupfinance/money_step_flow.h
// draws it: the review of a quote, the transaction PIN, the financial
// intent, the receipt, then the acknowledgement. An open review or receipt
// turns into its "Session modifiée" form at once. The gift's money steps
// (purchase, payment, return) take the shared money step; a gift page asks
// here only the PIN of a write that moves no money.

#include "foundation/groupfinance/money_step_flow.h"

// What the gift pages read and drive.
using GiftContext = MoneyStepContext;

// The snapshot a step captured.
using GiftSession = GroupFinanceSession;

class GiftReviewState : public MoneyStepReviewState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")

public:
    // A gift's quote is judged at every reading: an open review turns stale
    // when it is built again after the expiry.
    GiftReviewState(GiftContext context, QObject *parent);
};

class GiftReceiptState : public MoneyStepReceiptState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")

public:
    static inline const QString refreshText =
        QStringLiteral("Actualisez votre liste pour consulter le solde et les reçus enregistrés.");

    // Only a confirmed purchase, payment or return with a valid reference
    // has a receipt, offered while current.
    GiftReceiptState(GiftContext context, QObject *parent);

protected:
    QStringList resultLines() const override;
    std::optional<ConfirmedReceipt> confirmedReceipt(FinancialIntentKind kind, const QString &title) const override;
};

class GiftFlow : public MoneyStepFlow
{
public:
    using PinAsk = StepPinAsk;

    // `guard` shows the missing-PIN notice; `where` hosts the PIN dialog.
    GiftFlow(GiftContext context, GiftReviewState *review, GiftReceiptState *receipt, GroupFinanceGuard *guard,
             QObject *where);

    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }
    // The typed PIN, or none: the check failed before or after, the
    // transaction PIN is not set (with the notice) or the dialog was
    // dismissed. The card says the screens' own words, then `restated`:
    // what it restates of the review it follows (its amount, fee, total
    // and who, MoneyStepReview::pinSubtitle).
    QCoro::Task<std::optional<QString>> pin(QString title, Check check, QString restated = QString()) const;

private:
    QPointer<GroupFinanceGuard> guard_;
    PinAsk pinAsk_;
};
