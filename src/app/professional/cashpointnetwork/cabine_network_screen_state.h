#pragma once

// The cash point's page of the cash-point network ("Réseau des cabines"):
// its own points with their published opening hours, the customers'
// availability requests it answers, the sending of cash to a point of
// another cash point, and the steps of every transfer it takes part in.
//
// One operation at a time. The context (user, user type, session
// generation, cash point) is captured once when the page starts; every
// answer, dialog result and PIN is used only while it still holds.
//
// The collection of the sender's cash is the one write with an idempotency
// key: its record ("cabine-cash-issue-<actor>-<cash point>") is written to
// the preferences store and read back before the request, every attempt
// sends the same key, and only a completed or expired outcome removes it.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_context.h"
#include "foundation/receipts/confirmed_receipt.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class CabineNetworkApi;
class PreferencesStore;

class CabineNetworkScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's `agency_id`; empty: the selected cash point.
    Q_PROPERTY(QString agencyId READ agencyId WRITE setAgencyId NOTIFY changed)
    Q_PROPERTY(bool hasCabine READ hasCabine NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // Where the message belongs, so that it shows beside what caused it:
    // "" (the page: loading), "hours", "requests", "sending" or
    // "transfers"; messageRow is the row of a list the action came from
    // (-1: the section itself).
    Q_PROPERTY(QString messagePlace READ messagePlace NOTIFY changed)
    Q_PROPERTY(int messageRow READ messageRow NOTIFY changed)
    // The message is the next instruction after a step that went through,
    // not a refusal.
    Q_PROPERTY(bool messageIsInstruction READ messageIsInstruction NOTIFY changed)
    Q_PROPERTY(QVariantList origins READ origins NOTIFY changed)
    Q_PROPERTY(QString originId READ originId NOTIFY changed)
    Q_PROPERTY(int originIndex READ originIndex NOTIFY changed)
    Q_PROPERTY(QString hoursText READ hoursText WRITE setHoursText NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed)
    Q_PROPERTY(QVariantList transfers READ transfers NOTIFY changed)
    // The sending section: "closed", "form", "quote" or "pending".
    Q_PROPERTY(QString sendingView READ sendingView NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY changed)
    Q_PROPERTY(QString destinationId READ destinationId NOTIFY changed)
    Q_PROPERTY(int destinationIndex READ destinationIndex NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString senderName READ senderName WRITE setSenderName NOTIFY changed)
    Q_PROPERTY(QString recipientName READ recipientName WRITE setRecipientName NOTIFY changed)
    Q_PROPERTY(QString documentType READ documentType WRITE setDocumentType NOTIFY changed)
    Q_PROPERTY(QString documentNumber READ documentNumber WRITE setDocumentNumber NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(QString quoteRecipientLine READ quoteRecipientLine NOTIFY changed)
    Q_PROPERTY(QString quoteCashLine READ quoteCashLine NOTIFY changed)
    Q_PROPERTY(QString pendingLine READ pendingLine NOTIFY changed)
    // The receipt card of the last step's answer.
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QString receiptTitle READ receiptTitle NOTIFY changed)
    Q_PROPERTY(QString receiptReference READ receiptReference NOTIFY changed)
    Q_PROPERTY(QString pickupCode READ pickupCode NOTIFY changed)
    Q_PROPERTY(QString pickupLine READ pickupLine NOTIFY changed)
    Q_PROPERTY(QString validityLine READ validityLine NOTIFY changed)
    Q_PROPERTY(bool receiptConfirmed READ receiptConfirmed NOTIFY changed)
    Q_PROPERTY(ConfirmedReceipt confirmedReceipt READ confirmedReceipt NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    // The dialog the running operation waits for: "availability",
    // "evidence" or "".
    Q_PROPERTY(QString dialog READ dialog NOTIFY changed)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QString dialogMessage READ dialogMessage NOTIFY changed)
    Q_PROPERTY(QString dialogStatement READ dialogStatement NOTIFY changed)
    Q_PROPERTY(bool askIdentity READ askIdentity NOTIFY changed)
    Q_PROPERTY(bool askPickupCode READ askPickupCode NOTIFY changed)
    // The pick-up code typed in the dialog, read before any PIN: its
    // refusal beside the code (the dialog and what was typed stay), and
    // whether that read runs.
    Q_PROPERTY(QString evidenceError READ evidenceError NOTIFY changed)
    Q_PROPERTY(bool evidenceChecking READ evidenceChecking NOTIFY changed)
    // The pick-up's told outcome (under the transfers), and what the
    // cashier typed for it, kept after a refusal so that the dialog opens
    // again with it.
    Q_PROPERTY(MoneyStepOutcome *pickupOutcome READ pickupOutcome CONSTANT)
    // The cash sending's told outcome (under its section).
    Q_PROPERTY(MoneyStepOutcome *sendingOutcome READ sendingOutcome CONSTANT)
    // A counted amount refused at its field in the dialog, when the
    // dialog's step told it there.
    Q_PROPERTY(QString evidenceAmountError READ evidenceAmountError NOTIFY changed)
    Q_PROPERTY(QString keptDocumentType READ keptDocumentType NOTIFY changed)
    Q_PROPERTY(QString keptDocumentNumber READ keptDocumentNumber NOTIFY changed)
    Q_PROPERTY(QString keptPickupCode READ keptPickupCode NOTIFY changed)
    // The count and the statement kept with them: a money step refused after
    // its PIN opens its dialog again as the cashier left it.
    Q_PROPERTY(QString keptCashAmount READ keptCashAmount NOTIFY changed)
    Q_PROPERTY(bool keptStatement READ keptStatement NOTIFY changed)
    Q_PROPERTY(bool askAmount READ askAmount NOTIFY changed)
    Q_PROPERTY(bool askReason READ askReason NOTIFY changed)
    // The amount the counted cash must equal ("41,00 USD"); empty: no check.
    Q_PROPERTY(QString countedExpected READ countedExpected NOTIFY changed)

public:
    explicit CabineNetworkScreenState(QObject *parent = nullptr);
    CabineNetworkScreenState(PaymentHolders holders, PinAsk askPin, PreferencesStore *preferences,
                             QObject *parent = nullptr);
    ~CabineNetworkScreenState() override;

    // The preferences key of the pending collection of `actorId` at `agencyId`.
    static QString markerKey(const QString &actorId, const QString &agencyId);
    // The label of a request's or a transfer's state word.
    static QString statusLabel(const QString &word);
    // The actions a transfer row offers, in their order.
    static QStringList actionsOf(const OrderedJson &transfer);
    // "Valable jusqu’au …" of an `expires_at`: Kinshasa time, or the text as given.
    static QString validityText(const QString &expiresAt);
    // The receipt of a paid or refunded transfer.
    static std::optional<ConfirmedReceipt> transferReceipt(const OrderedJson &transfer);

    const QString &agencyId() const { return routeAgencyId_; }
    void setAgencyId(const QString &id);
    bool hasCabine() const { return !agency_.isEmpty(); }
    bool busy() const { return busy_; }
    const QString &message() const { return message_; }
    const QString &messagePlace() const { return messagePlace_; }
    int messageRow() const { return messageRow_; }
    bool messageIsInstruction() const;
    QVariantList origins() const;
    const QString &originId() const { return originId_; }
    int originIndex() const;
    const QString &hoursText() const { return hours_; }
    void setHoursText(const QString &text);
    QVariantList requests() const;
    QVariantList transfers() const;
    QString sendingView() const;
    const QString &searchText() const { return search_; }
    void setSearchText(const QString &text);
    QVariantList destinations() const;
    const QString &destinationId() const { return destinationId_; }
    int destinationIndex() const;
    bool hasMore() const { return hasMore_; }
    const QString &senderName() const { return senderName_; }
    void setSenderName(const QString &text);
    const QString &recipientName() const { return recipientName_; }
    void setRecipientName(const QString &text);
    const QString &documentType() const { return documentType_; }
    void setDocumentType(const QString &type);
    const QString &documentNumber() const { return documentNumber_; }
    void setDocumentNumber(const QString &text);
    const QString &amountText() const { return amount_; }
    void setAmountText(const QString &text);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);
    bool canPrepare() const { return !busy_ && !destinationId_.isEmpty(); }
    QString quoteRecipientLine() const;
    QString quoteCashLine() const;
    QString pendingLine() const;
    bool hasReceipt() const { return receipt_.has_value(); }
    QString receiptTitle() const;
    QString receiptReference() const;
    QString pickupCode() const;
    QString pickupLine() const;
    QString validityLine() const;
    bool receiptConfirmed() const { return transferReceipt(receipt_.value_or(OrderedJson())).has_value(); }
    ConfirmedReceipt confirmedReceipt() const;
    bool isCurrent() const { return current(); }
    const QString &dialog() const { return dialog_; }
    const QString &dialogTitle() const { return dialogTitle_; }
    const QString &dialogMessage() const { return dialogMessage_; }
    const QString &dialogStatement() const { return dialogStatement_; }
    bool askIdentity() const { return askIdentity_; }
    bool askPickupCode() const { return askPickupCode_; }
    QString evidenceError() const { return pickupOutcome_->codeText(); }
    MoneyStepOutcome *pickupOutcome() const { return pickupOutcome_; }
    MoneyStepOutcome *sendingOutcome() const { return sendingOutcome_; }
    QString evidenceAmountError() const;
    QString keptDocumentType() const;
    QString keptDocumentNumber() const;
    QString keptPickupCode() const;
    QString keptCashAmount() const;
    bool keptStatement() const;
    bool evidenceChecking() const { return evidenceChecking_; }
    bool askAmount() const { return askAmount_; }
    bool askReason() const { return askReason_; }
    QString countedExpected() const;

    const std::optional<OrderedJson> &quote() const { return quote_; }
    const std::optional<OrderedJson> &pendingIssue() const { return pendingIssue_; }
    const std::optional<OrderedJson> &receipt() const { return receipt_; }
    const std::vector<OrderedJson> &transferRows() const { return transfers_; }
    const std::vector<OrderedJson> &requestRows() const { return requests_; }
    bool transfersStale() const { return transfersStale_; }

    // Captures the context and runs the first load (the page calls it once shown).
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void search();
    Q_INVOKABLE void searchMore();
    Q_INVOKABLE void selectOrigin(const QString &locationId);
    Q_INVOKABLE void selectDestination(const QString &locationId);
    Q_INVOKABLE void publishHours();
    Q_INVOKABLE void answerRequest(int index, bool confirm);
    Q_INVOKABLE void transferAction(int index, const QString &action);
    Q_INVOKABLE void prepare();
    Q_INVOKABLE void abandonQuote();
    Q_INVOKABLE void issue();
    Q_INVOKABLE void recover();
    Q_INVOKABLE void closeReceipt();
    Q_INVOKABLE void copyPickupCode();
    // Whether the receipt actions of transfer row `index` still belong to the page.
    Q_INVOKABLE bool rowCurrent(int index) const;
    // The dialogs' answers; each closes the dialog the operation waits for.
    Q_INVOKABLE void answerAvailability(int minutes);
    Q_INVOKABLE void answerEvidence(const QVariantMap &answer);
    // The refusal of a counted amount, said at its field: empty when the
    // typed amount is exactly the one expected (or none is expected).
    Q_INVOKABLE QString countedError(const QString &typed) const;
    // The counted amount as typed: refused at its field, as the step's
    // refusal, while it is not the one expected.
    Q_INVOKABLE void evidenceEdited(const QString &typed);
    // The dialog closed; without an answer given just before, the
    // operation ends without result.
    Q_INVOKABLE void dialogClosed();

    QCoro::Task<void> startTask();
    QCoro::Task<void> refreshTask();
    QCoro::Task<void> searchTask(bool next);
    QCoro::Task<void> publishHoursTask();
    QCoro::Task<void> answerRequestTask(OrderedJson request, bool confirm);
    QCoro::Task<void> transferActionTask(OrderedJson transfer, QString action);
    QCoro::Task<void> prepareTask();
    QCoro::Task<void> issueTask();
    QCoro::Task<void> recoverTask();
    // The pick-up of a sending by its beneficiary (a claim): the document
    // and the code read in the dialog, then the shared review and PIN.
    QCoro::Task<void> pickupTask(OrderedJson transfer);
    // The cash of a sending taken in charge handed to its recipient, or
    // given back to its sender (`back`): counted, reviewed, under the PIN.
    QCoro::Task<void> handoverTask(OrderedJson transfer, bool back);

Q_SIGNALS:
    void changed();
    void dialogAnswered(bool answered);
    // A short confirmation for the snack bar.
    void snack(const QString &text);

private:
    QString derivedAgency() const;
    bool current() const;
    // One operation at a time: false (nothing done) when one runs or the
    // context moved; else busy is set and the message cleared.
    bool enter();
    // The place of the messages of the action about to start (nothing
    // while another one runs).
    void aim(const QString &place, int row = -1);
    void leave(const std::shared_ptr<bool> &alive, std::exception_ptr failure);
    // A step of a listed sending run through the transfers' outcome:
    // whether the transfers are read again after it; then the page left
    // and, when so, read again.
    QCoro::Task<bool> runTransferStep(MoneyStep step);
    QCoro::Task<void> leaveTransferStep(std::shared_ptr<bool> alive, std::exception_ptr failure, bool reread);
    // The end of a step on a listed sending: the step made ready, if any,
    // run; then, the page still there, left as above.
    static QCoro::Task<void> finishTransferStep(QPointer<CabineNetworkScreenState> self, std::shared_ptr<bool> alive,
                                                std::optional<MoneyStep> step, std::exception_ptr failure);
    // A step's request on a listed sending (`action`, with what the
    // evidence added), through the door; the PIN is wiped once written.
    QCoro::Task<WriteOutcome> sendTransferAction(QString transferId, QString action, QString pin, OrderedJson extra);
    // A sending's answer referenced by its id, for its receipt.
    static OrderedJson referencedByTransfer(const OrderedJson &answer);
    QCoro::Task<OrderedJson> get(QString path, OrderedJson query);
    // A read sent as a POST (a lookup, a quote, a pickup code recovered);
    // every write of the page goes through write(), the client's door.
    QCoro::Task<OrderedJson> post(QString path, OrderedJson body);
    // The same for a money step, through the door: its outcome as read there.
    QCoro::Task<WriteOutcome> write(QString path, OrderedJson body);
    // `body` with the cash point it is asked for.
    OrderedJson operatorBody(const OrderedJson &body) const;
    QCoro::Task<void> refreshBody();
    // Posts `body` to `path`, then reads the page again while the answer
    // still belongs to it; a failure reaches the caller.
    QCoro::Task<void> postThenRefresh(QString path, OrderedJson body, std::shared_ptr<bool> alive);
    QCoro::Task<void> issueBody();
    QCoro::Task<void> recoverBody();
    QCoro::Task<std::optional<QString>> askPin(QString title);
    QCoro::Task<bool> ask(QString dialog);
    void openEvidence(const QString &title, const QString &message, const QString &statement, bool identity,
                      bool pickupCode, bool amount, bool reason);
    void setDestinations(const OrderedJson &answer, bool append);
    void loadHours();
    void restoreIssue();
    void finishIssue(const OrderedJson &transfer, const QString &actor, const QString &agency);
    // A collection refused: its record goes, and its key when the refusal
    // ends it (a "not now" keeps it for the next count of the same quote).
    void refuseIssue(const QString &actor, const QString &agency, bool endsKey);
    bool storeIssue(const OrderedJson &record);
    const OrderedJson *originRow() const;

    PaymentHolders holders_;
    PinAsk pin_;
    PreferencesStore *preferences_ = nullptr;
    std::shared_ptr<CabineNetworkApi> api_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QString routeAgencyId_;
    bool started_ = false;
    QString actorId_;
    QString userType_;
    qint64 generation_ = 0;
    QString agency_;

    bool busy_ = false;
    QString message_;
    QString messagePlace_;
    int messageRow_ = -1;
    std::vector<OrderedJson> origins_;
    QString originId_;
    QString hours_;
    std::vector<OrderedJson> destinations_;
    QString destinationId_;
    bool hasMore_ = false;
    qint64 offset_ = 0;
    std::vector<OrderedJson> requests_;
    std::vector<OrderedJson> transfers_;
    // A step's answer was lost: no step is offered before the next read.
    bool transfersStale_ = false;

    QString search_;
    QString senderName_;
    QString recipientName_;
    QString documentType_ = QStringLiteral("national_id");
    QString documentNumber_;
    QString amount_;
    QString currency_ = QStringLiteral("CDF");
    std::optional<OrderedJson> quote_;
    std::optional<OrderedJson> pendingIssue_;
    std::optional<OrderedJson> receipt_;

    QString dialog_;
    quint64 dialogSequence_ = 0;
    QString dialogTitle_;
    QString dialogMessage_;
    QString dialogStatement_;
    bool askIdentity_ = false;
    bool askPickupCode_ = false;
    // The transfer whose pick-up code the dialog asks (a payout's claim).
    QString evidenceTransfer_;
    bool evidenceChecking_ = false;
    MoneyStepOutcome *pickupOutcome_ = nullptr;
    MoneyStepOutcome *sendingOutcome_ = nullptr;
    // The step whose counted amount the dialog asks, and where it is told.
    QString evidenceStep_;
    MoneyStepOutcome *evidenceOutcome_ = nullptr;
    // A page given a scripted PIN (a test) takes the review as read.
    bool scripted_ = true;
    // What was typed in the dialog of the money step `keptFor_` names (its
    // step, its sending, the count it is held to), kept until that step went
    // through; and the sending as its code's read answered.
    OrderedJson kept_;
    QString keptFor_;
    QString evidenceKey() const;
    const OrderedJson *keptHere() const;
    void forgetKept();
    std::optional<OrderedJson> pickupLooked_;
    QCoro::Task<> checkPickupCode(OrderedJson fields);
    bool askAmount_ = false;
    bool askReason_ = false;
    QString countedAmount_;
    QString countedCurrency_;
    int answeredMinutes_ = 30;
    std::optional<OrderedJson> evidence_;
};
