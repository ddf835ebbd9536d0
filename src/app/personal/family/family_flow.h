#pragma once

// The one road of every change of a household (foundation/groupfinance/money_step_flow.h):
// a review sheet, the transaction PIN, the financial intent, the receipt,
// then the acknowledgement, and the wallet's balances after a disbursement.
// A sheet that stays open once the session or account moved turns into
// "Session ou compte modifié" with its closing action only.

#include "foundation/groupfinance/money_step_flow.h"

// What the family pages read and drive.
using FamilyContext = MoneyStepContext;

// The context an operation was started in.
using FamilySession = GroupFinanceSession;

class FamilyReviewState : public MoneyStepReviewState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")

public:
    static inline const QString staleTitle = QStringLiteral("Session ou compte modifié");
    static inline const QString reopenText = QStringLiteral("Rouvrez Famille Zorvane depuis votre compte.");

    // A household's quote is judged once, when the sheet opens.
    FamilyReviewState(FamilyContext context, QObject *parent);

    // True once confirmed; false at once without an active money account.
    QCoro::Task<bool> ask(QString actorId, std::optional<QString> userType, QString title, QString text,
                          std::optional<QString> expiresAt);
};

class FamilyReceiptState : public MoneyStepReceiptState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")

public:
    static inline const QString stayText = QStringLiteral("Les reçus Famille restent consultables, même après un départ.");

    // A household's receipt stays reachable after a departure.
    FamilyReceiptState(FamilyContext context, QObject *parent);

protected:
    // The lines of the result, `stayText` last.
    QStringList resultLines() const override;
    std::optional<ConfirmedReceipt> confirmedReceipt(FinancialIntentKind kind, const QString &title) const override;
};

// The flow over a page's review sheet and receipt dialog.
class FamilyFlow : public MoneyStepFlow
{
public:
    FamilyFlow(FamilyContext context, FamilyReviewState *review, FamilyReceiptState *receipt);

    QCoro::Task<bool> confirm(QString actorId, std::optional<QString> userType, QString title, QString text,
                              std::optional<QString> expiresAt = std::nullopt) const;

    // What a step of a household page captured when it started: the page's
    // generation, the session, and the check that the page is still there,
    // the generation current and the money context unchanged.
    struct Step {
        qint64 generation = 0;
        FamilySession session;
        Check still;
    };
    // None without an actor or an active money account.
    std::optional<Step> begin(QPointer<QObject> page, QPointer<GroupFinanceGuard> guard) const;
    // The operation of `step` under `pin`: the step's session and check, an
    // empty body and presentation.
    static Operation operation(const Step &step, FinancialIntentKind kind, QString pin);
    using MoneyStepFlow::operation;

private:
    QPointer<FamilyReviewState> review_;
};
