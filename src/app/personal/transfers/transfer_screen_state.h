#pragma once

// The state of the transfer page: a local transfer to another account holder
// (scanned QR, typed code or account, or a contact handed over by the
// contacts page) or a national transfer along an agency route, in USD or CDF.
//
// One submission runs at a time. It captures the session it started in (user
// and role, session epoch, wallet generation, bound account and its context
// version, money-accounts generation, mode, currency and contact) and checks
// it again after every wait: a stale submission ends without a word. Amounts
// stay exact decimal texts from the field to the wire: whole francs in CDF,
// at most two decimals in USD, compared with the balance in minor units.
// Every transfer's idempotency key is the financial journal's, one per
// intent: the national transfer sent again after an unclear answer goes
// under the key of its open intent and cannot debit twice.

#include "client/json/ordered_json.h"
#include "client/outcomes/operation_outcome.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/confirmation_wait.h"
#include "widgets/operation_feedback_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsHolder;
class WalletProvider;
class WalletService;
struct FinancialIntentFeedback;

class TransferScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Route arguments: an initial recipient text, or a contact extra.
    Q_PROPERTY(QString initialRecipientText READ initialRecipientText WRITE setInitialRecipientText NOTIFY changed)
    Q_PROPERTY(QVariant contact READ contactValue WRITE setContactValue NOTIFY changed)
    // The feedback controller of the page's feedback scope, when there is one.
    Q_PROPERTY(OperationFeedbackController *feedbackController READ feedbackController WRITE setFeedbackController
                   NOTIFY changed)

    // Inputs.
    Q_PROPERTY(QString recipientText READ recipientText WRITE setRecipientText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(int selectedRouteIndex READ selectedRouteIndex WRITE setSelectedRouteIndex NOTIFY changed)

    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(EntryMode entryMode READ entryMode NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loadingRoutes READ loadingRoutes NOTIFY changed)
    Q_PROPERTY(QStringList routeLabels READ routeLabels NOTIFY changed)
    Q_PROPERTY(bool hasRoutes READ hasRoutes NOTIFY changed)
    Q_PROPERTY(bool hasLocalPayload READ hasLocalPayload NOTIFY changed)
    Q_PROPERTY(ZorvaneQrPayload localPayload READ localPayloadValue NOTIFY changed)
    Q_PROPERTY(bool hasNationalPayload READ hasNationalPayload NOTIFY changed)
    Q_PROPERTY(ZorvaneQrPayload nationalPayload READ nationalPayloadValue NOTIFY changed)
    Q_PROPERTY(QString nationalRecipientText READ nationalRecipientText NOTIFY changed)
    Q_PROPERTY(bool hasContact READ hasContact NOTIFY changed)
    Q_PROPERTY(QString contactName READ contactName NOTIFY changed)
    Q_PROPERTY(QString contactReferenceLine READ contactReferenceLine NOTIFY changed)
    Q_PROPERTY(bool showShortcuts READ showShortcuts NOTIFY changed)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)

    // Field errors, shown only after a press of the send button; a refusal
    // of the amount by the balance, a limit or the service too.
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    // The transfer's told outcome: its refusals at their place (the balance
    // at the amount), the one text of the step.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(QString recipientError READ recipientError NOTIFY changed)
    Q_PROPERTY(QString qrError READ qrError NOTIFY changed)
    Q_PROPERTY(QString nationalQrError READ nationalQrError NOTIFY changed)
    Q_PROPERTY(QString routeError READ routeError NOTIFY changed)
    // The pick-up code of the national transfer just funded, for the agent
    // to hand to the sender privately (copied only through the secret
    // clipboard); empty once the form changes.
    Q_PROPERTY(QString nationalPickupCode READ nationalPickupCode NOTIFY changed)

    // The page's own feedback line.
    Q_PROPERTY(bool hasFeedback READ hasFeedback NOTIFY changed)
    Q_PROPERTY(QString feedbackTitle READ feedbackTitle NOTIFY changed)
    Q_PROPERTY(QString feedbackMessage READ feedbackMessage NOTIFY changed)
    Q_PROPERTY(int feedbackTone READ feedbackTone NOTIFY changed)
    Q_PROPERTY(bool feedbackProgress READ feedbackProgress NOTIFY changed)

    // The confirmation sheet: exactly what is sent.
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmAmountText READ confirmAmountText NOTIFY changed)
    Q_PROPERTY(bool confirmHasIdentity READ confirmHasIdentity NOTIFY changed)
    Q_PROPERTY(ZorvaneQrIdentity confirmIdentity READ confirmIdentity NOTIFY changed)
    Q_PROPERTY(QString confirmRecipientText READ confirmRecipientText NOTIFY changed)
    Q_PROPERTY(QString confirmFeeText READ confirmFeeText NOTIFY changed)
    Q_PROPERTY(QString confirmTotalText READ confirmTotalText NOTIFY changed)
    Q_PROPERTY(bool confirmRiskWarning READ confirmRiskWarning NOTIFY changed)
    // The account the review debits ("Compte débité : …"), and the whole
    // review in one sentence (amount, recipient, fee, total, account), what
    // a screen reader is told when the review and the PIN open.
    Q_PROPERTY(QString confirmDebitedText READ confirmDebitedText NOTIFY changed)
    Q_PROPERTY(QString confirmSummary READ confirmSummary NOTIFY changed)

    // The confirmed receipt of the last transfer, when no feedback host shows it.
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QString receiptTitle READ receiptTitle NOTIFY changed)
    Q_PROPERTY(QString receiptReference READ receiptReference NOTIFY changed)
    Q_PROPERTY(QString receiptAmountText READ receiptAmountText NOTIFY changed)
    Q_PROPERTY(QString receiptShareText READ receiptShareText NOTIFY changed)

public:
    enum Mode { Local, National };
    Q_ENUM(Mode)
    enum EntryMode { Qr, Code };
    Q_ENUM(EntryMode)

    // Asks the transaction PIN with a title; none when cancelled.
    using PinAsker = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

    // The application's holders.
    explicit TransferScreenState(QObject *parent = nullptr);
    // Given holders (the money accounts may be null).
    TransferScreenState(AuthProvider *auth, WalletProvider *wallet, FinancialIntentProvider *intents,
                        QObject *moneyAccounts, HttpClient &client, QObject *parent = nullptr);
    ~TransferScreenState() override;

    // Replaces the shared PIN dialog (the default) by another asker.
    void setPinAsker(PinAsker asker);

    const QString &initialRecipientText() const { return initialRecipientText_; }
    void setInitialRecipientText(const QString &text);
    QVariant contactValue() const;
    void setContactValue(const QVariant &value);
    OperationFeedbackController *feedbackController() const;
    void setFeedbackController(OperationFeedbackController *controller);

    const QString &recipientText() const { return recipientText_; }
    void setRecipientText(const QString &text);
    const QString &amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    const QString &noteText() const { return noteText_; }
    void setNoteText(const QString &text);
    int selectedRouteIndex() const { return selectedRoute_; }
    void setSelectedRouteIndex(int index);

    Mode mode() const { return mode_; }
    EntryMode entryMode() const { return entryMode_; }
    const QString &currency() const { return currency_; }
    bool busy() const { return busy_; }
    bool loadingRoutes() const { return loadingRoutes_; }
    QStringList routeLabels() const;
    bool hasRoutes() const { return !routes_.isEmpty(); }
    bool hasLocalPayload() const { return localPayload_.has_value(); }
    ZorvaneQrPayload localPayloadValue() const { return localPayload_.value_or(ZorvaneQrPayload()); }
    bool hasNationalPayload() const { return nationalPayload_.has_value(); }
    ZorvaneQrPayload nationalPayloadValue() const { return nationalPayload_.value_or(ZorvaneQrPayload()); }
    const QString &nationalRecipientText() const { return nationalRecipientText_; }
    bool hasContact() const { return contactInForce().has_value(); }
    QString contactName() const;
    QString contactReferenceLine() const;
    bool showShortcuts() const;
    QString amountLabel() const { return QStringLiteral("Montant (") + currency_ + u')'; }
    QString sendLabel() const;
    bool canSend() const;

    QString amountError() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    const QString &recipientError() const { return recipientError_; }
    const QString &qrError() const { return qrError_; }
    const QString &nationalQrError() const { return nationalQrError_; }
    const QString &routeError() const { return routeError_; }

    bool hasFeedback() const { return !feedbackMessage_.isEmpty(); }
    QString feedbackTitle() const { return feedbackTitle_.isEmpty() ? QStringLiteral("Information") : feedbackTitle_; }
    const QString &feedbackMessage() const { return feedbackMessage_; }
    int feedbackTone() const { return feedbackTone_; }
    bool feedbackProgress() const { return feedbackProgress_; }

    bool confirming() const { return confirmation_.isOpen(); }
    const QString &confirmTitle() const { return confirm_.title; }
    const QString &confirmAmountText() const { return confirm_.amountText; }
    bool confirmHasIdentity() const { return confirm_.identity.has_value(); }
    ZorvaneQrIdentity confirmIdentity() const { return confirm_.identity.value_or(ZorvaneQrIdentity()); }
    const QString &confirmRecipientText() const { return confirm_.recipientText; }
    const QString &confirmFeeText() const { return confirm_.feeText; }
    const QString &confirmTotalText() const { return confirm_.totalText; }
    bool confirmRiskWarning() const { return confirm_.riskWarning; }
    const QString &confirmDebitedText() const { return confirm_.debitedText; }
    QString confirmSummary() const;

    bool hasReceipt() const { return !receiptReference_.isEmpty(); }
    const QString &receiptTitle() const { return receiptTitle_; }
    const QString &receiptReference() const { return receiptReference_; }
    const QString &receiptAmountText() const { return receiptAmountText_; }
    const QString &receiptShareText() const { return receiptShareText_; }

    // The journal's key of the national transfer sent last, while its
    // outcome is open (empty: none).
    const QString &nationalKey() const { return nationalKey_; }
    // Submissions still running, stale ones included.
    int running() const { return running_; }

    // The exact text an amount travels as: whole francs in CDF, two decimals
    // in USD; or the French reason it is refused.
    struct AmountReading {
        std::optional<QString> exact;
        QString error;
    };
    static AmountReading readAmount(const QString &text, const QString &currency);
    // The amount as the confirmation shows it: "1 500 FC", "1 500,50 FC",
    // "12,50 USD"; never rounded.
    static QString moneyText(const QString &exact, const QString &currency);

    // Starts the page: the initial recipient's check and the routes.
    Q_INVOKABLE void start();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void chooseMode(int mode);
    Q_INVOKABLE void chooseCurrency(const QString &currency);
    Q_INVOKABLE void chooseEntryMode(int entryMode);
    Q_INVOKABLE void dropContact();
    Q_INVOKABLE void reloadRoutes();
    // A payload returned by the scanner sheet for the local or the national
    // recipient; only transfer targets are taken.
    Q_INVOKABLE void acceptScannedRecipient(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void acceptScannedNationalRecipient(const ZorvaneQrPayload &payload);
    // A typed or pasted code text for the scanned recipient: classified with
    // the QR grammar and confirmed with the service like a scan. True when
    // the text was read (taken, or refused with its message): the field
    // empties.
    Q_INVOKABLE bool usePastedRecipient(const QString &text);
    // Every edit of that field: a paste (more than one character at once)
    // is used at once, without Enter; typed characters wait for Enter.
    Q_INVOKABLE bool pastedRecipientEdited(const QString &text);
    // Asks the page to open the scanner sheet (the sheet answers through the
    // two accept calls above).
    Q_INVOKABLE void requestScan(bool national);
    Q_INVOKABLE void answerConfirmation(bool confirmed);
    Q_INVOKABLE void clearReceipt();
    // Copies the national pick-up code through the secret clipboard.
    Q_INVOKABLE void copyNationalPickupCode();
    const QString &nationalPickupCode() const { return nationalPickupCode_; }

Q_SIGNALS:
    void changed();
    // A refusal for a too low identity level, with the service's kyc_data.
    void kycRefused(const QVariantMap &kycData);
    void scanRequested(bool national, const QString &title, const QString &instruction);
    void confirmationAnswered();
    // The transfer is confirmed and shown by the feedback host: the page may close.
    void closeRequested();
    void withdrawalRequested();
    // A pasted merchant payment request: its checkout, `route`, opens.
    void checkoutRequested(const QString &route);
    // What copying the pick-up code did, to tell.
    void pickupCodeCopied(const QString &text, bool copied);

private:
    void forgetPickupCode();
    struct Snapshot {
        QString userId;
        QString role;
        qint64 epoch = 0;
        qint64 walletGeneration = 0;
        qint64 accountsGeneration = 0;
        std::optional<QString> account;
        qint64 contextVersion = 0;
        Mode mode = Local;
        QString currency;
        quint64 contactSerial = 0;
    };
    struct Confirmation {
        QString title;
        QString amountText;
        std::optional<ZorvaneQrIdentity> identity;
        QString recipientText;
        QString feeText;
        QString totalText;
        QString debitedText;
        bool riskWarning = false;
    };
    // What a wallet reset compares.
    struct ResetKey {
        QString userId;
        qint64 epoch = 0;
        qint64 walletGeneration = 0;
        qint64 accountsGeneration = 0;
        std::optional<QString> account;
        qint64 contextVersion = 0;
        friend bool operator==(const ResetKey &, const ResetKey &) = default;
    };

    void listenToHolders();
    void dependenciesChanged();
    ResetKey resetKey() const;
    void resetForNewAccount();
    Snapshot snapshot() const;
    bool isCurrent(const Snapshot &snap) const;
    bool signedIn() const;
    QString actorId() const;
    std::optional<ContactPaymentIntent> contactInForce() const;
    quint64 contactSerialInForce() const;
    bool validateForm();
    // After a local transfer was sent: no recipient, amount, note or contact.
    void clearLocalForm();
    void setFeedback(const QString &message, const QString &title, int tone, bool progress = false);
    void clearFeedback();
    void showFloating(const QString &message, int tone);
    void clearFloating(bool notify = true);
    // Leaves once the transfer of `key` is confirmed; its notice comes along.
    void closeOnConfirmation(const QString &key);
    bool enoughBalance(const QString &exact);
    // A refusal of the amount (the balance or a limit short of it): said at
    // the amount's field only.
    void refuseAmount(const QString &message);
    // When the service refused the amount of the transfer sent as
    // `intentKey`: said at the amount's field, the shell's notice of it
    // withdrawn, and true.
    bool amountRefusedBy(const QString &intentKey);
    QString localRecipientReference() const;
    QString recipientLabelFromQuote(const OrderedJson &quote) const;
    bool quoteMatchesContact(const OrderedJson &quote, const ContactPaymentIntent &contact) const;
    // The local transfer of this quote as the shared money-step road
    // checks and reviews it.
    MoneyStep localStep(const OrderedJson &quote, const QString &exact, const Confirmation &sheet) const;
    // The exact balance available in the form's currency, none when not read.
    std::optional<QString> availableExact() const;
    // A balance short of the amount, known before any quote.
    void refuseBalance();
    Confirmation confirmationFor(const QString &recipientText, const QString &title, const QString &exact,
                                 const std::optional<OrderedJson> &quote) const;
    void showKycOrError(const QString &fallback);
    bool handleFinancialFailure();
    void onFeedbackPublished(const FinancialIntentFeedback &feedback);

    QCoro::Task<> runSubmission(Snapshot snap);
    QCoro::Task<> submitLocal(Snapshot snap);
    QCoro::Task<> submitNational(Snapshot snap);
    // A test's page answers its own review sheet and scripted PIN.
    void scriptAsks(MoneyStep &step, std::shared_ptr<Snapshot> held, std::shared_ptr<Confirmation> sheet);
    // Runs a transfer's step to its told outcome: the journal acknowledged
    // after success, an identity refusal handed on. None when the page or
    // its session went meanwhile.
    QCoro::Task<std::optional<MoneyStepOutcome::Result>> runStep(MoneyStep step, std::shared_ptr<Snapshot> held,
                                                                 std::shared_ptr<Confirmation> sheet);
    QCoro::Task<bool> confirm(Snapshot snap, Confirmation sheet);
    QCoro::Task<std::optional<QString>> requestPin(QString title);
    QCoro::Task<> loadRoutes();
    QCoro::Task<> resolveInitialRecipient();
    QCoro::Task<> resolvePayload(ZorvaneQrPayload payload, bool announceFailure);
    // Whether the journal holds `key` as an open intent of this user.
    bool intentOpen(const QString &key) const;
    QCoro::Task<std::vector<OrderedJson>> fetchRoutes(QString currency);

    QPointer<AuthProvider> auth_;
    QPointer<WalletProvider> wallet_;
    QPointer<FinancialIntentProvider> intents_;
    MoneyAccountsHolder *accounts_ = nullptr;
    QPointer<QObject> accountsObject_;
    HttpClient &client_;
    std::unique_ptr<WalletService> service_;
    PinAsker pinAsker_;
    // A test scripts the PIN and answers the page's own review sheet.
    bool scripted_ = false;
    QPointer<OperationFeedbackController> feedbackController_;
    QPointer<QObject> floatingNotice_;

    QString initialRecipientText_;
    std::optional<ContactPaymentIntent> contact_;
    quint64 contactSerial_ = 0;
    bool contactAllowed_ = true;
    bool started_ = false;
    bool disposed_ = false;

    QString recipientText_;
    QString amountText_;
    QString noteText_;
    QString nationalRecipientText_;
    Mode mode_ = Local;
    EntryMode entryMode_ = Qr;
    QString currency_ = QStringLiteral("USD");
    bool busy_ = false;
    int running_ = 0;
    bool loadingRoutes_ = false;
    quint64 routeGeneration_ = 0;
    QList<OrderedJson> routes_;
    int selectedRoute_ = -1;
    std::optional<ZorvaneQrPayload> localPayload_;
    std::optional<ZorvaneQrPayload> nationalPayload_;
    quint64 payloadSerial_ = 0;
    std::optional<ResetKey> adopted_;

    QString amountError_;
    MoneyStepOutcome *outcome_ = nullptr;
    // The journal's receipt of the transfer sent last, from its notice.
    std::optional<ConfirmedReceipt> announcedReceipt_;
    QString recipientError_;
    QString qrError_;
    QString nationalQrError_;
    QString routeError_;

    QString feedbackTitle_;
    QString feedbackMessage_;
    QString nationalPickupCode_;
    int feedbackTone_ = 0;
    bool feedbackProgress_ = false;
    // The length of the pasted-code field after its last edit.
    qsizetype pastedFieldLength_ = 0;

    ConfirmationWait confirmation_;
    Confirmation confirm_;

    QString nationalKey_;
    QString pendingIntentKey_;
    std::optional<OperationOutcomeStatus> announcedStatus_;
    QString announcedMessage_;

    QString receiptTitle_;
    QString receiptReference_;
    QString receiptAmountText_;
    QString receiptShareText_;
};
