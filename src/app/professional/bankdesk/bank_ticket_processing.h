#pragma once

// What a bank desk does with one customer ticket: verify it under the
// cashier PIN (which also confirms its current holder; a typed or scanned
// code the desk does not list is refused before that PIN), then pay out a
// withdrawal after the bank's exit ticket was photographed (proof dialog),
// as the money step `bankTicket` (the shared review, the cashier's PIN, one
// told outcome with its receipt, the proof kept after a refusal), or credit
// a deposit after its control (review dialog) as the money step
// `rootBankDepositControl` (a miscount refused at the control before any
// PIN; the review and the PIN card name the customer and the account
// credited; the control kept after a refusal). The desk screen and the
// bank tickets list share it.
//
// The page shows the dialogs this object asks for (its `*Requested`
// signals) and hands their answers back (`answer*`, `dialogClosed`); a
// dialog closed without answer ends the sequence without a request.
//
// Every sequence captures its guard first (the scope's epoch, the wallet
// holder's reset count, and for a verification the ticket generation) and
// ends silently once it fails. The payout bodies carry no idempotency key:
// the fresh 48-hex key only names the operation for the feedback host. An
// answer lost after sending is left to the wallet holder's unconfirmed
// rule: its text is shown, and the next payout reloads the desk and sends
// nothing.
//
// From C++:
//     BankTicketProcessing processing(holders, pinAsk);
//     processing.setScope({{actorId, epochFn, isCurrentFn, staffFn}, isRootFn});
//     processing.openTicket(ticketJson);   // a ticket of a list
//     processing.verify(code);             // a typed or scanned code
// From QML the holder's `openRecord(record)` and `verify(code)` do the same.
//
// The desk hands a withdrawal's complement (a claimed payout submitted to
// a manager, approved or sent back) and the release of an abandoned claim
// to its `complement`. The bank tickets list uses the same handling in its
// list form (`Style::List`): a withdrawal opened from the list goes to its
// proof at once, and the outcome reads "Ticket traité".

#include "foundation/moneystep/money_step.h"
#include "professional/bankdesk/bank_deposit_review_state.h"
#include "professional/bankdesk/bank_withdrawal_proof_state.h"
#include "professional/bankdesk/bank_actor_scope.h"
#include "client/json/ordered_json.h"
#include "client/records/bank_ticket.h"
#include "personal/deposit/funding_proof.h"
#include "personal/payments/payment_context.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class BankWithdrawalComplement;
Q_MOC_INCLUDE("professional/bankdesk/bank_withdrawal_complement.h")

class BankTicketProcessing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read from the bank desk's state.")
    Q_PROPERTY(bool validating READ validating NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY changed)
    // The desk's verification refused, said once on the code field's line
    // (the ticket the code names), not as a notice.
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
    // The verification of a ticket opened from the list refused: said once
    // beside that ticket's row (its id), on the tab it was opened from.
    Q_PROPERTY(QString refusedTicketId READ refusedTicketId NOTIFY changed)
    Q_PROPERTY(QString ticketRefusal READ ticketRefusal NOTIFY changed)
    Q_PROPERTY(QString identifiedCode READ identifiedCode NOTIFY changed)
    Q_PROPERTY(bool identified READ identified NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity identifiedHolder READ identifiedHolder NOTIFY changed)
    // The still-current test of the dialog open now.
    Q_PROPERTY(bool dialogCurrent READ dialogCurrent NOTIFY changed)
    Q_PROPERTY(BankWithdrawalComplement *complement READ complement CONSTANT)
    // The told outcome of a withdrawal's payout, the desk's money step: a
    // code the desk does not list, refused at the code before any PIN; the
    // payout reviewed and confirmed under the cashier's PIN, refused with
    // its proof kept for another try, or paid with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // A payout refused after its review: its ticket, exit reference and
    // photo are kept, and `resumePayment` reviews it again.
    Q_PROPERTY(bool hasKeptPayment READ hasKeptPayment NOTIFY changed)
    Q_PROPERTY(QString keptPaymentText READ keptPaymentText NOTIFY changed)
    // The press that takes the kept step up again ("Reprendre le paiement",
    // "Reprendre le contrôle").
    Q_PROPERTY(QString resumeText READ resumeText NOTIFY changed)
    // The control of a deposit is a money step of its own: a miscount is
    // refused through `outcome` under this name, before any PIN.
    Q_PROPERTY(QString depositControlStep READ depositControlStep CONSTANT)

public:
    // What the desk around the processing tells it.
    struct Scope : BankActorScope {
        std::function<bool()> isRoot;
        // The desk's forced, visible refresh, awaited after a complement.
        std::function<QCoro::Task<void>()> refresh;
    };
    // Where the tickets are handled: the desk, or the bank tickets list.
    enum class Style { Desk, List };
    // The ticket read for a payment.
    struct Payment {
        QString ticketId;
        QString exactAmount;
        QString creator;
        QString currency = QStringLiteral("USD");
        OrderedJson control = OrderedJson::object();
        QString operationType = QStringLiteral("withdrawal");
        QString ticketKind;
        QString fee;
        QString bankName;
        QString branchName;
        std::optional<OrderedJson> reviewTicket;
        // The holder as the service names him, and his account.
        QString holderName;
        QString holderAccount;
    };
    using Guard = std::function<bool()>;

    static QString ticketCodeFromPayload(const ZorvaneQrPayload &payload);
    static QString ticketCodeFromPayload(const QString &type, const QString &value, const QString &raw);
    // The ticket of a verification answer, and its fields for a payment.
    static OrderedJson ticketOf(const OrderedJson &answer);
    static Payment paymentOf(const OrderedJson &ticket);
    static QString exactAmountOf(const OrderedJson &ticket);

    explicit BankTicketProcessing(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~BankTicketProcessing() override;

    void setScope(Scope scope);
    void setStyle(Style style) { style_ = style; }
    // Given a scripted PIN (a test): the payout's review is taken as read.
    void setScripted(bool scripted) { scripted_ = scripted; }
    Style style() const { return style_; }
    BankWithdrawalComplement *complement() const { return complement_; }
    // Whether the actor may process `ticket` (a deposit he may control, a
    // pending withdrawal at an assigned desk).
    bool mayProcess(const BankTicket &ticket) const;

    // "Vérifier": `codeOverride`, else the identified code, else the field.
    Q_INVOKABLE void verify(const QString &codeOverride = QString());
    // A scanned ticket QR.
    Q_INVOKABLE void takeScan(const ZorvaneQrPayload &payload);
    // A ticket of the list, as the service sent it.
    Q_INVOKABLE void openRecord(const QVariantMap &record);
    void openTicket(const OrderedJson &ticket);
    // The scope changed: everything identified is forgotten.
    void reset();

    // The dialogs' answers.
    Q_INVOKABLE void answerAction(int action);
    Q_INVOKABLE void answerProof(const BankWithdrawalProof &proof);
    Q_INVOKABLE void answerReviewRequest();
    Q_INVOKABLE void answerReview(const BankDepositReview &review);
    Q_INVOKABLE void dialogClosed();
    // "Reprendre le paiement": the kept payout, reviewed again.
    Q_INVOKABLE void resumePayment();
    QCoro::Task<void> resumeTask();

    QCoro::Task<void> verifyTask(QString codeOverride);
    QCoro::Task<void> openTask(OrderedJson ticket);
    QCoro::Task<void> confirmPayment(Payment payment, Guard guard);

    bool validating() const { return validating_; }
    bool opening() const { return opening_; }
    const QString &codeText() const { return code_; }
    QString codeError() const { return codeError_.isEmpty() ? outcome_->codeText() : codeError_; }
    const QString &refusedTicketId() const { return refusedTicketId_; }
    const QString &ticketRefusal() const { return ticketRefusal_; }
    // The row's refusal read: it goes (the page's "Fermer" of its line).
    Q_INVOKABLE void forgetTicketRefusal();
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool hasKeptPayment() const;
    QString keptPaymentText() const;
    QString resumeText() const;
    static QString depositControlStep();
    void setCodeText(const QString &text);
    const QString &identifiedCode() const { return identifiedCode_; }
    bool identified() const { return !identifiedCode_.isEmpty(); }
    const ZorvaneQrIdentity &identifiedHolder() const { return holder_; }
    bool dialogCurrent() const { return dialogGuard_ ? dialogGuard_() : false; }
    int ticketGeneration() const { return generation_; }

Q_SIGNALS:
    void changed();
    // tone: OperationFeedbackTone::Tone; key: the operation's key or empty.
    void notice(const QString &text, int tone, const QString &key);
    void actionsRequested(const QString &actorId, bool mayProcess, const QVariantMap &record);
    void proofRequested(const QString &amount, const QString &bankName, const QString &branchName,
                        const QString &currency, const QString &fee, const ZorvaneQrIdentity &identity,
                        bool reviewOffered);
    void reviewRequested(const QString &amount, const QString &creator, const QString &currency,
                         const QString &reference, const QString &evidenceId);
    void cancellationRequested(const QString &actorId, const QVariantMap &record);
    // The desk should reload (forced).
    void refreshRequested();
    void answered();
    // A holder was confirmed: the page shows the search tab.
    // The code's verification was refused: its field's line says why.
    void codeRefused();
    void identifiedTicket();

private:
    friend class BankWithdrawalComplement;

    QString actorId() const;
    qint64 epoch() const;
    bool actorCurrent(qint64 epoch) const;
    std::optional<OrderedJson> staff() const;
    bool isRoot() const;
    bool isBankManager() const;
    qint64 resetEpoch() const;
    QCoro::Task<void> awaitDialog(Guard guard);
    void finishDialog();
    void say(const QString &text, int tone, const QString &key = QString());
    // A refusal of the code typed or scanned, on the code's line.
    void refuseCode(const QString &text);
    // A refusal of the verification asked from a row, beside that row.
    void refuseTicket(const QString &ticketId, const QString &text);
    void start(QCoro::Task<void> task);
    // Forgets what was said of the code and of a ticket, and the payment
    // kept to take up again; a step being told keeps its outcome.
    void forgetAnswers();
    // The photo's evidence id; a failure is said as a notice, or, given
    // `failure`, written there.
    QCoro::Task<std::optional<QString>> uploadProof(const FundingProofFile &file, Guard guard, bool &failed,
                                                    QString *failure = nullptr);
    // Whether the desk's open tickets list `code`; true when the list
    // cannot say (unread, full): the service then decides.
    QCoro::Task<bool> listsCode(QString code, Guard guard);
    // The payout of a withdrawal on the money steps' road. `reviewed`: its
    // dialog's "Continuer avec mon PIN" confirmed the exit ticket read over,
    // so the PIN card opens at once; a payment taken up again is reviewed
    // first.
    QCoro::Task<void> payWithdrawal(Payment payment, BankWithdrawalProof proof, Guard guard, bool reviewed);
    // The credit of a deposit its controller reviewed, on the same road:
    // the review names the customer and the account credited, the PIN card
    // restates them, a refusal keeps the control for another try.
    QCoro::Task<void> creditDeposit(Payment payment, BankDepositReview review, Guard guard, bool reviewed);

    PaymentHolders holders_;
    PinAsk askPin_;
    Scope scope_;
    Style style_ = Style::Desk;
    BankWithdrawalComplement *complement_ = nullptr;
    bool validating_ = false;
    bool opening_ = false;
    QString code_;
    QString codeError_;
    QString refusedTicketId_;
    QString ticketRefusal_;
    // Set by a row's "Vérifier le retrait" for the verification it starts.
    std::optional<Payment> verifiedRow_;
    QString identifiedCode_;
    ZorvaneQrIdentity holder_;
    int generation_ = 0;

    Guard dialogGuard_;
    // A dialog is open and its sequence waits for the first answer.
    bool waiting_ = false;
    std::optional<int> action_;
    std::optional<BankWithdrawalProof> proof_;
    std::optional<BankDepositReview> review_;
    bool reviewAsked_ = false;
    // The photo last uploaded and its evidence id, reused until it changes.
    FundingProofFile uploadedFile_;
    QString uploadedId_;
    bool scripted_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    // A payout kept with its proof, or a deposit's credit with its control.
    struct KeptPayment {
        Payment payment;
        BankWithdrawalProof proof;
        Guard guard;
        std::optional<BankDepositReview> review;
    };
    std::optional<KeptPayment> kept_;
    // Runs a ticket's money step: done, the desk forgets the ticket it
    // found; refused or interrupted, `kept` is kept for another try.
    QCoro::Task<MoneyStepOutcome::Result> runTicketStep(MoneyStep step, KeptPayment kept);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
