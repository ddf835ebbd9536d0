#pragma once

// The "Dépôt" tab of the bank desk: a cash deposit that a partner bank
// received, recorded as a pending deposit ticket for an independent
// control before the customer is credited.
//
// Who may record one: root (at the partner bank and branch he picks) or a
// teller with a deposit assignment (the bank staff record of the signed-in
// user, role teller, desk type zorvane_external or both, with a bank id).
// The draft (customer, net amount, currency, depositor, ticket date, origin
// of the funds, bank reference, photo, note) is checked, its target
// resolved again and compared, then it runs as the money step
// `bankDeposit`: the shared review (amount, fee, total, the holder as the
// service named him, the bank's Zorvane account, the depositor), the PIN
// card restating them, one told outcome. A refusal the desk can tell is
// said beside its field before any review or PIN. The photo is uploaded
// once (its evidence id is reused until the photo changes), then the
// deposit is sent once under the 48-hex operation key of its intent that
// names it for the feedback host only (the body carries no idempotency
// key). The ticket recorded is a held outcome (never red, no retry) with
// its receipt, and the form is emptied; a refusal keeps the form. An
// answer lost after sending is left to the wallet holder's unconfirmed
// rule: its text is shown and the next attempt reloads the desk and sends
// nothing.
//
// Guards: the desk's actor epoch after every wait; the draft guard (actor,
// draft generation, selected customer request, eligibility, bank, branch)
// after the resolution, inside the summary, after it, after the PIN and
// after the upload; the resolution counter and the draft generation for
// the target resolution, so that only the latest answer for an unchanged
// draft lands.
//
// A teller also takes over a deposit request that a customer announced for
// his bank (`openRequests`, then the chooser's choice): the draft is filled
// from it and its target resolved.
//
// From C++:
//     BankDepositDesk deposit(holders, pinAsk);
//     deposit.setScope({{actorId, epochFn, isCurrentFn, staffFn}, dashboardFn, isRootFn, loadedOnceFn, tabFn, setTabFn});
//     deposit.setCustomerInput(...); ...; co_await deposit.submitTask();
// A test given a scripted PIN answers the review through `summaryRequested`
// and `answerSummary`; the page hands back scans
// (`takeScan`) and the chooser's closing (`requestsClosed`).

#include "foundation/moneystep/money_step.h"
#include "professional/bankdesk/bank_actor_scope.h"
#include "client/json/ordered_json.h"
#include "client/records/bank_ticket.h"
#include "personal/deposit/funding_proof.h"
#include "personal/payments/payment_context.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class CashDepositRequestChooserState;
class CashDepositRequestService;
Q_MOC_INCLUDE("personal/deposit/cash_deposit_request_chooser_state.h")

class BankDepositDesk : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read from the bank desk's state.")
    Q_PROPERTY(bool canCreateDeposit READ canCreateDeposit NOTIFY changed)
    Q_PROPERTY(bool hasTellerAssignment READ hasTellerAssignment NOTIFY changed)
    Q_PROPERTY(bool isRoot READ isRoot NOTIFY changed)
    // The bank selector of root: {value, label} per bank; the chosen one.
    Q_PROPERTY(QVariantList rootBanks READ rootBanks NOTIFY changed)
    Q_PROPERTY(int rootBankIndex READ rootBankIndex NOTIFY changed)
    Q_PROPERTY(QString rootNoBankText READ rootNoBankText NOTIFY changed)
    // The branch selector (root, or a teller without a fixed branch).
    Q_PROPERTY(bool showBranchSelector READ showBranchSelector NOTIFY changed)
    Q_PROPERTY(bool branchSelectable READ branchSelectable NOTIFY changed)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY changed)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY changed)
    // The desk QR of the branch chosen by a teller without a fixed branch.
    Q_PROPERTY(QString branchQr READ branchQr NOTIFY changed)
    Q_PROPERTY(bool hasRequest READ hasRequest NOTIFY changed)
    Q_PROPERTY(bool amountLocked READ amountLocked NOTIFY changed)
    Q_PROPERTY(QString customerInput READ customerText WRITE setCustomerInput NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(QString bankReference READ bankReference WRITE setBankReference NOTIFY changed)
    Q_PROPERTY(QString bankReferenceError READ bankReferenceError NOTIFY changed)
    // A refusal the desk can tell before anything is sent, beside its
    // field (the account to credit, the depositor, the amount, the photo);
    // gone once that field changes.
    Q_PROPERTY(QString customerError READ customerError NOTIFY changed)
    Q_PROPERTY(QString depositorError READ depositorError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString proofError READ proofError NOTIFY changed)
    Q_PROPERTY(QString depositorName READ depositorName WRITE setDepositorName NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString ticketDate READ ticketDateText NOTIFY changed)
    // The same day as a person reads it ("09/03/2026"), and as a date for
    // the picker.
    Q_PROPERTY(QString ticketDateShown READ ticketDateShown NOTIFY changed)
    Q_PROPERTY(QDate ticketDay READ ticketDate NOTIFY changed)
    Q_PROPERTY(QString sourceKind READ sourceKind NOTIFY changed)
    Q_PROPERTY(FundingProofFile proof READ proof WRITE setProof NOTIFY changed)
    Q_PROPERTY(bool resolving READ resolving NOTIFY changed)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity targetIdentity READ targetIdentity NOTIFY changed)
    Q_PROPERTY(QString targetTypeLabel READ targetTypeLabel NOTIFY changed)
    Q_PROPERTY(QString targetInitials READ targetInitials NOTIFY changed)
    Q_PROPERTY(QString poolTitle READ poolTitle NOTIFY changed)
    Q_PROPERTY(QString poolAccount READ poolAccount NOTIFY changed)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString resultText READ resultText NOTIFY changed)
    Q_PROPERTY(bool recorded READ recorded NOTIFY changed)
    Q_PROPERTY(QString createdCode READ createdCode NOTIFY changed)
    Q_PROPERTY(QString createdCreator READ createdCreator NOTIFY changed)
    // Bound by the page: an operation feedback host shows the notices.
    Q_PROPERTY(bool feedbackHost READ feedbackHost WRITE setFeedbackHost NOTIFY changed)
    // The summary shown before the PIN and its still-current test.
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)
    Q_PROPERTY(bool dialogCurrent READ dialogCurrent NOTIFY changed)
    Q_PROPERTY(CashDepositRequestChooserState *chooser READ chooser CONSTANT)
    // The deposit's told outcome: a refusal beside its field (the fields'
    // errors above), else at the submission (`outcomeText`), the ticket
    // recorded with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY changed)

public:
    struct Scope : BankActorScope {
        std::function<std::optional<OrderedJson>()> dashboard;
        std::function<bool()> isRoot;
        std::function<bool()> loadedOnce;
        // The desk's workspace tab and its change.
        std::function<int()> tab;
        std::function<void(int)> setTab;
    };
    using Guard = std::function<bool()>;

    static constexpr int depositTab = 1;
    static constexpr int ticketsTab = 0;
    static const QString recordedText;
    static const QString unexpectedText;
    static const QString notConfirmedText;

    BankDepositDesk(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~BankDepositDesk() override;
    void setScope(Scope scope);
    // Given a scripted PIN (a test): the review is answered through
    // `summaryRequested`.
    void setScripted(bool scripted) { scripted_ = scripted; }

    bool canCreateDeposit() const;
    // The bank staff record when it is a teller's deposit assignment.
    std::optional<OrderedJson> tellerDepositAssignment() const;
    bool hasTellerAssignment() const { return tellerDepositAssignment().has_value(); }
    bool isRoot() const;
    std::optional<OrderedJson> depositBank() const;
    QList<OrderedJson> depositBranches() const;
    std::optional<OrderedJson> selectedDepositBranch() const;
    QString selectedDepositBranchId() const;
    QString assignedDepositBranchId() const;
    // None when a deposit may be prepared in `currency`.
    std::optional<QString> bankDepositUnavailable(const QString &currency) const;

    QVariantList rootBanks() const;
    int rootBankIndex() const;
    QString rootNoBankText() const;
    bool showBranchSelector() const;
    bool branchSelectable() const;
    QVariantList branches() const;
    int branchIndex() const;
    QString branchQr() const;
    bool hasRequest() const { return request_.has_value(); }
    bool amountLocked() const;
    const QString &customerText() const { return customer_; }
    void setCustomerInput(const QString &text);
    const QString &amountText() const { return amount_; }
    void setAmountText(const QString &text);
    const QString &notes() const { return notes_; }
    void setNotes(const QString &text);
    const QString &bankReference() const { return reference_; }
    void setBankReference(const QString &text);
    // Said under the field while the reference is longer than a bank's.
    QString bankReferenceError() const;
    QString customerError() const;
    QString depositorError() const { return fieldRefusal(u"depositor"); }
    QString amountError() const;
    QString proofError() const { return fieldRefusal(u"proof"); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // What the outcome tells at the submission, when no field holds it.
    QString outcomeText() const;
    const QString &depositorName() const { return depositor_; }
    void setDepositorName(const QString &text);
    const QString &currency() const { return currency_; }
    QString ticketDateText() const;
    QString ticketDateShown() const;
    const QDate &ticketDate() const { return ticketDate_; }
    const QString &sourceKind() const { return sourceKind_; }
    const FundingProofFile &proof() const { return proof_; }
    void setProof(const FundingProofFile &file);
    const QString &evidenceId() const { return evidenceId_; }
    bool resolving() const { return resolving_; }
    bool hasTarget() const { return target_.has_value(); }
    ZorvaneQrIdentity targetIdentity() const;
    QString targetTypeLabel() const;
    QString targetInitials() const;
    QString poolTitle() const;
    QString poolAccount() const;
    QString unavailableText() const { return bankDepositUnavailable(currency_).value_or(QString()); }
    bool reviewing() const { return reviewing_; }
    bool submitting() const { return submitting_; }
    bool busy() const { return reviewing_ || submitting_; }
    const QString &resultText() const { return resultText_; }
    bool recorded() const { return recorded_; }
    QString createdCode() const;
    QString createdCreator() const;
    bool feedbackHost() const { return feedbackHost_; }
    void setFeedbackHost(bool present);
    const QVariantList &summaryRows() const { return summaryRows_; }
    bool dialogCurrent() const { return dialogGuard_ ? dialogGuard_() : false; }
    CashDepositRequestChooserState *chooser() const { return chooser_; }
    // The text sent as qr_data and resolved: the remembered QR text while
    // the input still shows the number it gave, else the trimmed input.
    QString customerInputForResolution() const;
    int draftGeneration() const { return draftGeneration_; }
    int resolutionCounter() const { return resolutionCounter_; }

    Q_INVOKABLE void chooseRootBank(int index);
    Q_INVOKABLE void chooseBranch(int index);
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void chooseSourceKind(const QString &kind);
    Q_INVOKABLE void chooseTicketDate(int year, int month, int day);
    Q_INVOKABLE void removeProof();
    // "Vérifier le titulaire et le type" and the keyboard's validation.
    Q_INVOKABLE void resolve();
    // The scanner is about to open; its payload comes back to takeScan.
    Q_INVOKABLE bool startScan();
    Q_INVOKABLE void takeScan(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void openRequests();
    Q_INVOKABLE void requestsClosed();
    Q_INVOKABLE void leaveRequest();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void answerSummary(bool confirmed);
    // The desk data it reads changed.
    void notifyChanged() { Q_EMIT changed(); }
    // The actor changed: the draft is forgotten (currency and origin stay).
    void reset();

    QCoro::Task<void> resolveTask(std::optional<QString> qrData = std::nullopt,
                                  std::optional<QString> successLabel = std::nullopt);
    QCoro::Task<void> submitTask();
    QCoro::Task<void> takeRequestTask(OrderedJson request, qint64 epoch);

Q_SIGNALS:
    void changed();
    // tone: OperationFeedbackTone::Tone; key: the operation's key or empty.
    void notice(const QString &text, int tone, const QString &key);
    void summaryRequested(const QVariantList &rows, const QString &closing, const QString &title);
    void requestsShown();
    void kycRefused(const QVariantMap &kycData);
    void refreshRequested();
    void summaryAnswered(bool confirmed);

private:
    QString actorId() const;
    qint64 epoch() const;
    bool actorCurrent(qint64 epoch) const;
    std::optional<OrderedJson> staff() const;
    std::optional<OrderedJson> rootDepositContext() const;
    QList<OrderedJson> rootBankRecords() const;
    std::optional<OrderedJson> selectedRootBank() const;
    QString depositBankId() const;
    QString requestId() const;
    void say(const QString &text, int tone, const QString &key = QString());
    // Tells a refusal beside `field` ("customer", "depositor", "amount",
    // "reference", "proof"), the one refusal on the form.
    void refuseAt(const QString &field, const QString &text);
    // Forgets the refusal of `field` when it is the one shown.
    void forgetRefusal(QStringView field);
    QString fieldRefusal(QStringView field) const
    {
        return refusalField_ == field && outcome_->refused() ? outcome_->text() : QString();
    }
    void invalidateTarget();
    void clearTargetIdentity();
    // What the teller typed or attached for the customer.
    void clearEntry();
    void clearDraftForRequest();
    QCoro::Task<void> reviewAndSubmit();
    QCoro::Task<bool> askSummary(QVariantList rows, Guard guard);
    // Empties the draft after its ticket was recorded.
    void clearRecorded();
    CashDepositRequestService &requests();

    PaymentHolders holders_;
    PinAsk askPin_;
    Scope scope_;
    std::unique_ptr<CashDepositRequestService> requests_;
    CashDepositRequestChooserState *chooser_ = nullptr;
    std::optional<qint64> chooserEpoch_;
    std::optional<std::pair<qint64, int>> scan_;

    QString customer_;
    QString amount_;
    QString currency_ = QStringLiteral("USD");
    QString notes_;
    QString reference_;
    QString depositor_;
    QDate ticketDate_ = QDate::currentDate();
    QString sourceKind_ = QStringLiteral("cash");
    FundingProofFile proof_;
    QString evidenceId_;
    std::optional<OrderedJson> request_;
    std::optional<QString> rootBankId_;
    std::optional<QString> chosenBranchId_;
    std::optional<OrderedJson> target_;
    ZorvaneQrIdentity targetIdentity_;
    std::optional<QString> resolvedReference_;
    std::optional<QString> rememberedQr_;
    std::optional<QString> rememberedNumber_;
    bool resolving_ = false;
    bool reviewing_ = false;
    bool submitting_ = false;
    QString resultText_;
    QString refusalField_;
    MoneyStepOutcome *outcome_ = nullptr;
    bool scripted_ = false;
    bool recorded_ = false;
    std::optional<BankTicket> created_;
    int draftGeneration_ = 0;
    int resolutionCounter_ = 0;
    bool feedbackHost_ = true;
    QVariantList summaryRows_;
    Guard dialogGuard_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
