#pragma once

// The company treasury for its authorised managers (root, bank staff, bank
// administrators, superusers): the contributions available per currency,
// the per-bank follow-up, the treasury requests and, for root, the revenue
// accounts 21 to 50. One dashboard read (GET /v1/company-funding); every
// write is a request another manager decides, each decision confirmed with
// the manager's PIN.
//
// Everything belongs to one scope (user, role, signed in, unlocked) and one
// generation, incremented at each change of scope; an answer or a dialog of
// an older generation changes nothing. Nobody decides his own request; the
// approval of a contribution needs its proof seen first (the bank's control
// dialog when the bank must confirm it, else the proof viewer). A decision
// without a definite answer reads as unconfirmed, never as refused.
//
// The page shows the dialogs this object asks for (`*Requested`) and hands
// their answers back (`answer*`, `dialogClosed`).

#include "professional/bankdesk/bank_deposit_review_state.h"
#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;

class CompanyTreasuryScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool isRoot READ isRoot NOTIFY changed)
    Q_PROPERTY(QString backRoute READ backRoute NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(bool hasDashboard READ hasDashboard NOTIFY changed)
    Q_PROPERTY(QVariantList balances READ balances NOTIFY changed)
    Q_PROPERTY(bool revenueTrusted READ revenueTrusted NOTIFY changed)
    Q_PROPERTY(QVariantList revenueBalances READ revenueBalanceCards NOTIFY changed)
    Q_PROPERTY(bool canCreateContribution READ canCreateContribution NOTIFY changed)
    Q_PROPERTY(bool canAllocate READ canAllocate NOTIFY changed)
    Q_PROPERTY(bool creationEnabled READ creationEnabled NOTIFY changed)
    Q_PROPERTY(QVariantMap bankFollowUp READ bankFollowUp NOTIFY changed)
    Q_PROPERTY(bool pendingOnly READ pendingOnly WRITE setPendingOnly NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requestCards NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool cardsBusy READ cardsBusy NOTIFY changed)
    // The still-current test of the dialog open now.
    Q_PROPERTY(bool dialogCurrent READ dialogCurrent NOTIFY changed)
    Q_PROPERTY(FundingProofPreviewState *preview READ preview CONSTANT)
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // The step of a bank deposit's control, whose miscount the control
    // dialog refuses through `outcome`.
    Q_PROPERTY(QString depositControlStep READ depositControlStep CONSTANT)

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                     std::function<bool()> stillCurrent)>;

    static inline const QString loadFailureText = QStringLiteral("La trésorerie ne peut pas être chargée. Réessayez.");
    static inline const QString ownRequestText = QStringLiteral("Un autre responsable doit prendre cette décision.");
    static inline const QString proofRequiredText =
        QStringLiteral("Le justificatif doit être disponible pour valider cet apport.");
    static inline const QString proofBlockedText = QStringLiteral("Justificatif indisponible. La validation est bloquée.");
    static inline const QString proofUnshownText = QStringLiteral("Le justificatif ne peut pas être affiché.");
    static inline const QString unconfirmedText =
        QStringLiteral("La décision n’a pas pu être confirmée. Actualisez avant de réessayer.");
    static inline const QString requestSavedText =
        QStringLiteral("Demande enregistrée. Un autre responsable doit la valider.");
    static inline const QString approvedText = QStringLiteral("Demande validée et écriture comptable enregistrée.");
    static inline const QString rejectedText = QStringLiteral("Demande refusée. Aucun mouvement de fonds effectué.");

    explicit CompanyTreasuryScreenState(QObject *parent = nullptr);
    CompanyTreasuryScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~CompanyTreasuryScreenState() override;

    // The PIN given by a test: the review of an approval is then taken as
    // confirmed.
    void setPinAsk(PinAsk ask)
    {
        pinAsk_ = std::move(ask);
        pinGiven_ = true;
    }
    // The told outcome of an approval that moves money, with its receipt.
    MoneyStepOutcome *outcome() const { return outcome_; }
    static QString depositControlStep() { return MoneyStepNames::rootDepositControl; }

    bool allowed() const;
    bool isRoot() const;
    QString backRoute() const;
    bool loading() const { return loading_; }
    QString errorText() const { return error_.value_or(QString()); }
    QString errorTitle() const;
    bool hasDashboard() const { return dashboard_.has_value(); }
    QVariantList balances() const;
    bool revenueTrusted() const;
    QVariantList revenueBalanceCards() const;
    bool canCreateContribution() const;
    bool canAllocate() const;
    bool creationEnabled() const { return !busy_ && decidingId_.isEmpty(); }
    QVariantMap bankFollowUp() const;
    bool pendingOnly() const { return pendingOnly_; }
    void setPendingOnly(bool value);
    QVariantList requestCards() const;
    bool busy() const { return busy_; }
    bool cardsBusy() const { return busy_ || !decidingId_.isEmpty(); }
    bool dialogCurrent() const { return dialogGuard_ ? dialogGuard_() : false; }
    FundingProofPreviewState *preview() const { return preview_; }
    qint64 generation() const { return generation_; }
    const std::optional<OrderedJson> &dashboard() const { return dashboard_; }

    Q_INVOKABLE void load();
    // The creation buttons and the card actions; a card names its request
    // by its place in the dashboard's list and its id.
    Q_INVOKABLE void create(const QString &kind);
    Q_INVOKABLE void correct(int index, const QString &requestId);
    Q_INVOKABLE void completeBank(int index, const QString &requestId);
    Q_INVOKABLE void viewProof(int index, const QString &requestId);
    Q_INVOKABLE void approve(int index, const QString &requestId);
    Q_INVOKABLE void reject(int index, const QString &requestId);

    // The dialogs' answers.
    Q_INVOKABLE void answerDecision(const QString &answer);
    Q_INVOKABLE void answerReview(const BankDepositReview &review);
    // The bank's control typed for this contribution is kept for its next
    // approval (after a refused PIN).
    Q_INVOKABLE bool keepsControlOf(const QString &requestId) const;
    Q_INVOKABLE void answerFundingForm(bool accepted);
    Q_INVOKABLE void dialogClosed();
    // The refusal reason's check: the error text, empty when valid.
    Q_INVOKABLE static QString reasonError(const QString &reason);

    QCoro::Task<void> loadTask();
    QCoro::Task<void> decideTask(OrderedJson request, bool approve);
    QCoro::Task<void> viewProofTask(OrderedJson request);

Q_SIGNALS:
    void changed();
    // tone: OperationFeedbackTone::Tone; key: the operation's key or empty.
    void notice(const QString &text, int tone, const QString &key);
    void fundingFormRequested(const QString &kind, const QVariantMap &previous, bool completeBankDetails,
                              const QString &operationKey, const QVariantList &banks, const QString &expectedActorId);
    void decisionRequested(const QVariantMap &content);
    void reviewRequested(const QString &amount, const QString &requestedBy, const QString &currency,
                         const QString &reference, const QString &evidenceId);
    void answered();

private:
    struct Scope {
        QString key;
        QString userId;
    };
    void applyScope();
    bool isCurrent(qint64 generation) const;
    std::optional<OrderedJson> requestAt(int index, const QString &requestId) const;
    QCoro::Task<void> awaitDialog(std::function<bool()> guard);
    QCoro::Task<bool> showProof(QByteArray bytes, std::function<bool()> guard);
    QCoro::Task<void> createTask(QString kind, std::optional<OrderedJson> previous, bool completeBankDetails);
    void say(const QString &text, int tone, const QString &key = QString());
    // The approval of a request that moves money, on the road of a money
    // step; `reviewed`: its control was read over in a dialog that promised
    // the PIN.
    QCoro::Task<void> approveStep(OrderedJson request, OrderedJson fields, std::function<bool()> guard, bool reviewed);
    void start(QCoro::Task<void> task);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    PinAsk pinAsk_;
    bool pinGiven_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    // The money step of the PIN being asked (none for a refusal).
    QString pinStep_;
    FundingProofPreviewState *preview_ = nullptr;
    std::optional<QString> scopeKey_;
    QString scopeUserId_;
    qint64 generation_ = 0;
    std::optional<OrderedJson> dashboard_;
    std::optional<QString> error_;
    bool loading_ = false;
    QString decidingId_;
    bool busy_ = false;
    bool pendingOnly_ = true;

    std::function<bool()> dialogGuard_;
    std::optional<QString> decisionAnswer_;
    std::optional<BankDepositReview> reviewAnswer_;
    // The bank's control of a contribution whose approval was refused after
    // it (a wrong PIN): kept for the next try, by request.
    std::optional<std::pair<QString, BankDepositReview>> keptControl_;
    std::optional<bool> formAnswer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
