#pragma once

// The cash point's side of a customer's withdrawal ticket: the cashier
// identifies the ticket (scan or typed code; one the cash point does not
// list is refused before any PIN), takes it over with his PIN, starts the
// handover, hands the cash once and confirms it as the money step
// `cashWithdrawal`: the shared review, his PIN, one told outcome with its
// receipt.
//
// Cash is never handed twice: each committing step is written to the
// preferences store under "zorvane_cabine_cash_v1:<actor>:<cash point>"
// and read back before its request; one idempotency key, the write door's,
// serves the whole handover of one ticket and every retry; a lost or unverifiable answer
// keeps the record, which only a known outcome removes. The record holds
// neither a PIN nor a secret code nor identity-document data.
//
// The entry view also lists the withdrawals customers authorised for this
// cash point (pages of 20, refreshed every 15 s while the screen is in
// front and idle), from which a claim starts; a claimed ticket can go to
// the manager for review, and a responsible person can release a claim
// for which no cash was handed.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_context.h"
#include "foundation/receipts/cash_operation_receipt.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class CashTicketService;
class PreferencesStore;

class CabineWithdrawScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "restoring", "no_cabine", "completion", "entry", "summary" or "".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString cabineId READ cabineId NOTIFY changed)
    Q_PROPERTY(QString cabineName READ cabineName NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // Where the notice shows, once, beside what it is about: "action" (under
    // the buttons of the view), "row" (in the listed withdrawal of
    // `noticeTicket`, pressed there) or "release" (beside the responsible
    // person's control). `noticeIsInfo`: a result to read, not a refusal.
    Q_PROPERTY(QString noticePlace READ noticePlace NOTIFY changed)
    Q_PROPERTY(QString noticeTicket READ noticeTicket NOTIFY changed)
    Q_PROPERTY(bool noticeIsInfo READ noticeIsInfo NOTIFY changed)
    // A refusal of the code typed or scanned, on the code field's line.
    Q_PROPERTY(QString codeError READ codeError NOTIFY changed)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool hasScannedTicket READ hasScannedTicket NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity scannedIdentity READ scannedIdentity NOTIFY changed)
    Q_PROPERTY(bool cashHanded READ cashHanded WRITE setCashHanded NOTIFY changed)
    Q_PROPERTY(QString reviewStatus READ reviewStatus NOTIFY changed)
    Q_PROPERTY(QString beneficiaryLine READ beneficiaryLine NOTIFY changed)
    Q_PROPERTY(QVariantList amountRows READ amountRows NOTIFY changed)
    Q_PROPERTY(QString completionTitle READ completionTitle NOTIFY changed)
    Q_PROPERTY(QString completionAmount READ completionAmount NOTIFY changed)
    Q_PROPERTY(bool completionHasReceipt READ completionHasReceipt NOTIFY changed)
    Q_PROPERTY(CashOperationReceipt completionReceipt READ completionReceipt NOTIFY changed)
    Q_PROPERTY(bool completionDialogOpen READ completionDialogOpen NOTIFY changed)
    Q_PROPERTY(bool completionCurrent READ completionCurrent NOTIFY changed)
    // The dialog the running operation waits for: "beneficiary", "release",
    // "review" or "".
    Q_PROPERTY(QString dialog READ dialog NOTIFY changed)
    Q_PROPERTY(bool dialogCurrent READ dialogCurrent NOTIFY changed)
    Q_PROPERTY(bool checkingBeneficiary READ checkingBeneficiary NOTIFY changed)
    Q_PROPERTY(QString beneficiaryName READ beneficiaryName NOTIFY changed)
    Q_PROPERTY(bool reviewManager READ reviewManager NOTIFY changed)
    Q_PROPERTY(QString reviewAmount READ reviewAmount NOTIFY changed)
    Q_PROPERTY(QString reviewNote READ reviewNote NOTIFY changed)
    Q_PROPERTY(QString reviewTicketCode READ reviewTicketCode NOTIFY changed)
    // The authorised withdrawals, each prepared for its card.
    Q_PROPERTY(QVariantList pendingRows READ pendingRows NOTIFY pendingChanged)
    Q_PROPERTY(int pendingTotal READ pendingTotal NOTIFY changed)
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    Q_PROPERTY(QString listError READ listError NOTIFY changed)
    Q_PROPERTY(bool hasMorePending READ hasMorePending NOTIFY changed)
    // Set by the screen: the application is in front and no route covers it.
    Q_PROPERTY(bool pageActive READ pageActive WRITE setPageActive NOTIFY changed)
    // The told outcome of the withdrawal's money step: a ticket the cash
    // point does not list, refused at the code before any PIN; the
    // confirmation of the cash handed, reviewed and confirmed under the
    // cashier's PIN, refused beside its button or confirmed with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    explicit CabineWithdrawScreenState(QObject *parent = nullptr);
    CabineWithdrawScreenState(PaymentHolders holders, PinAsk askPin, PreferencesStore *preferences,
                              QObject *parent = nullptr);
    ~CabineWithdrawScreenState() override;

    static QString recordKey(const QString &actorId, const QString &cabineId);
    // The ticket code of a "ZORVANE:WITHDRAWAL:" text in any letter case.
    static std::optional<QString> ticketCodeOf(const ZorvaneQrPayload &payload);

    QString view() const;
    const QString &cabineId() const { return cabineId_; }
    QString cabineName() const;
    bool busy() const { return busy_; }
    const QString &notice() const { return notice_; }
    // "row" only while the list still shows that withdrawal; else under
    // the entry's buttons.
    QString noticePlace() const;
    const QString &noticeTicket() const { return noticeTicket_; }
    bool noticeIsInfo() const { return noticeInfo_; }
    QString codeError() const { return codeError_.isEmpty() ? outcome_->codeText() : codeError_; }
    bool hasRecord() const { return record_.has_value(); }
    QString phase() const;
    const QString &code() const { return code_; }
    void setCode(const QString &text);
    bool hasScannedTicket() const { return scanned_.has_value(); }
    ZorvaneQrIdentity scannedIdentity() const;
    bool cashHanded() const { return cashHanded_; }
    void setCashHanded(bool handed);
    QString reviewStatus() const;
    QString beneficiaryLine() const;
    QVariantList amountRows() const;
    QString completionTitle() const;
    QString completionAmount() const;
    bool completionHasReceipt() const { return receipt_.has_value(); }
    CashOperationReceipt completionReceipt() const { return receipt_.value_or(CashOperationReceipt()); }
    bool completionDialogOpen() const { return completionDialog_; }
    bool completionCurrent() const;
    const std::optional<OrderedJson> &record() const { return record_; }
    const QString &dialog() const { return dialog_; }
    bool dialogCurrent() const;
    bool checkingBeneficiary() const { return checkingBeneficiary_; }
    const QString &beneficiaryName() const { return beneficiaryName_; }
    bool reviewManager() const { return reviewManager_; }
    const QString &reviewAmount() const { return reviewAmount_; }
    const QString &reviewNote() const { return reviewNote_; }
    const QString &reviewTicketCode() const { return reviewTicketCode_; }
    QVariantList pendingRows() const;
    int pendingTotal() const { return total_; }
    bool listLoading() const { return listLoading_; }
    const QString &listError() const { return listError_; }
    bool hasMorePending() const { return int(pending_.size()) < total_; }
    bool pageActive() const { return pageActive_; }
    void setPageActive(bool active);
    const std::vector<OrderedJson> &pending() const { return pending_; }
    MoneyStepOutcome *outcome() const { return outcome_; }

    Q_INVOKABLE void takeScan(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void claim();
    // The claim of a listed withdrawal; a beneficiary row checks the
    // beneficiary first.
    Q_INVOKABLE void claimRow(int index);
    // The manager's decision on a listed withdrawal.
    Q_INVOKABLE void reviewRow(int index);
    // "Soumettre au gérant" on the claimed ticket.
    Q_INVOKABLE void submitReview();
    // "Responsable : contrôle d’une remise abandonnée".
    Q_INVOKABLE void release();
    Q_INVOKABLE void refreshPending();
    Q_INVOKABLE void morePending();
    // The dialogs' answers: each closes the dialog the operation waits for.
    Q_INVOKABLE void answerBeneficiary(const QString &code, const QString &documentType, const QString &last4);
    Q_INVOKABLE void answerRelease(const QString &reason);
    Q_INVOKABLE void answerReview(const QString &action, const QString &note);
    // The dialog closed; without an answer given just before, the
    // operation ends without result.
    Q_INVOKABLE void dialogClosed();
    Q_INVOKABLE void beginHandover();
    Q_INVOKABLE void finish();
    // The completion dialog closed.
    Q_INVOKABLE void completionClosed();
    // "Traiter un autre ticket".
    Q_INVOKABLE void anotherTicket();
    Q_INVOKABLE void reloadCabine();

    QCoro::Task<void> claimTask(std::optional<OrderedJson> beneficiaryTicket = std::nullopt);
    QCoro::Task<void> beginHandoverTask();
    QCoro::Task<void> finishTask();
    QCoro::Task<void> loadPendingTask(bool more);
    QCoro::Task<void> releaseTask();
    QCoro::Task<void> reviewTask(OrderedJson ticket, bool manager);
    // One tick of the 15-second refresh.
    void refreshTick();

Q_SIGNALS:
    void changed();
    // A short confirmation for the snack bar.
    void snack(const QString &text);
    // The rows held changed (the cards are built again only then).
    void pendingChanged();
    void dialogAnswered(bool answered);

private:
    QString contextKey() const;
    bool current(const QString &key) const;
    void followContext();
    void restore();
    bool save(OrderedJson record);
    bool clear(const QString &actor, const QString &cabine);
    QString ticketCode() const;
    // Asks the cashier's PIN under `title`, with `subtitle` saying what it confirms.
    QCoro::Task<std::optional<QString>> pin(QString title, QString subtitle);
    QCoro::Task<bool> ask(QString dialog);
    QCoro::Task<bool> knownTicketCode(QString key, QString actor, QString cabine, QString code);
    QCoro::Task<void> claimSteps(QString key, QString actor, QString cabine, QString code, bool beneficiary,
                                 QString name, QString shown);
    QCoro::Task<void> reviewSteps(QString key, OrderedJson ticket, bool manager, QString shown);
    // The notice in its place; clearNotice() empties it and the code's line.
    void say(const QString &text, const QString &place, const QString &ticket = {}, bool info = false);
    void clearNotice();
    // What the person pressed to start the next operation: its notice goes
    // there. Nothing while one is running.
    void press(const QString &place, const QString &ticket = {});
    void start(QCoro::Task<void> task);
    // The completion of `answer`; `dialog`: its receipt dialog opens (a
    // ticket found already paid at its claim).
    void showCompletion(const OrderedJson &answer, bool dialog = true);
    // The money step of the cash handed: its review, the cashier's PIN and
    // the confirmation, told by `outcome_`.
    MoneyStep handoverStep(const QString &key, bool resend);
    CashTicketService &service();

    PaymentHolders holders_;
    PinAsk askPin_;
    // Made with a scripted PIN (a test): the review is confirmed as shown
    // and the PIN typed through the script.
    bool scripted_ = true;
    MoneyStepOutcome *outcome_ = nullptr;
    PreferencesStore *preferences_ = nullptr;
    std::unique_ptr<CashTicketService> service_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<QString> heldKey_;
    QString actorId_;
    QString cabineId_;
    std::optional<OrderedJson> record_;
    std::optional<OrderedJson> completion_;
    std::optional<CashOperationReceipt> receipt_;
    std::optional<ZorvaneQrPayload> scanned_;
    QString code_;
    QString notice_;
    QString noticePlace_ = QStringLiteral("action");
    QString noticeTicket_;
    bool noticeInfo_ = false;
    QString codeError_;
    // The listed withdrawal whose button started the running claim or
    // review (its ticket code), empty for the entry's own buttons.
    QString pressed_ = QStringLiteral("action");
    QString pressedTicket_;
    bool busy_ = false;
    bool restoring_ = true;
    bool cashHanded_ = false;
    bool completionDialog_ = false;
    QString completionKey_;

    struct BeneficiaryCheck {
        QString code;
        QString documentType;
        QString last4;
    };
    QString dialog_;
    QString dialogKey_;
    quint64 dialogSequence_ = 0;
    std::optional<BeneficiaryCheck> beneficiaryCheck_;
    QString releaseReason_;
    QString reviewAction_;
    std::optional<QString> reviewDecisionNote_;
    bool checkingBeneficiary_ = false;
    QString beneficiaryName_;
    bool reviewManager_ = false;
    QString reviewAmount_;
    QString reviewNote_;
    QString reviewTicketCode_;

    std::vector<OrderedJson> pending_;
    int total_ = 0;
    quint64 listGeneration_ = 0;
    bool listLoading_ = false;
    QString listError_;
    bool pageActive_ = true;
    QTimer refreshTimer_;
};
