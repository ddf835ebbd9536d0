#pragma once

// The one session-wide holder through which every money operation runs as a
// financial intent: written to the secure journal before anything is sent,
// submitted once under its idempotency key, and followed to a definite
// outcome (completed, rejected, cancelled) or kept uncertain, never sent
// again under a new key. It also verifies open intents with the service,
// runs the recovery actions of the follow-up screen and pages the archived
// receipts.

#include "financial_intent_feedback.h"
#include "financial_intent_keying.h"
#include "foundation/shell/holder_interfaces.h"

#include "client/outcomes/operation_outcomes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class Completion;
class ConfirmedReceipt;
struct ReceiptView;

// What the feedback host's receipt dialog shows of a confirmed receipt.
ReceiptView receiptViewOf(const ConfirmedReceipt &receipt);

class FinancialIntentJournal;
class HttpClient;
class WalletService;

// What the follow-up screen reads of one page of archived receipts.
struct FinancialReceiptHistoryView {
    bool loading = false;
    std::optional<QString> error;
    bool hasMore = false;
    bool hasPrevious = false;
    std::vector<FinancialIntent> intents;
    qint64 total = 0;
};

class FinancialIntentProvider : public QObject, public ObservableHolder, public FinancialIntentHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(int followUpCount READ followUpCount NOTIFY changed)
    Q_PROPERTY(int mobileMoneyFollowUpCount READ mobileMoneyFollowUpCount NOTIFY changed)
    Q_PROPERTY(bool hasAttention READ hasAttention NOTIFY changed)
    Q_PROPERTY(QString verificationError READ verificationErrorText NOTIFY changed)
    Q_PROPERTY(QString mobileMoneyVerificationError READ mobileMoneyVerificationErrorText NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    using OfflineReader = std::function<bool()>;
    // The caller's own session check: only an explicit false counts.
    using SessionCheck = std::function<std::optional<bool>()>;
    using Outcome = OperationOutcomes::Reading;

    // `journal` is the shared journal (null: every operation is refused);
    // `clock` gives the current time (the system clock when empty);
    // `statusLimit` bounds each status request.
    FinancialIntentProvider(FinancialIntentJournal *journal, HttpClient &client, OfflineReader isOffline,
                            Clock clock, std::chrono::milliseconds statusLimit, QObject *parent = nullptr);
    ~FinancialIntentProvider() override;

    // ObservableHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // FinancialIntentHolder
    void bindScope(const std::optional<FinancialIntentScope> &scope) override;
    std::optional<FinancialIntentScope> boundScope() const override { return scope_; }
    QCoro::Task<void> verifyOutstanding() override;
    QMetaObject::Connection onFeedback(QObject *context,
                                       std::function<void(const FinancialIntentAnnouncement &)> handler) override;

    // Runs one money operation: `body` is the canonical request body, `pin`
    // the transaction PIN (passed on to the submission only), `initialKey`
    // the key of an intent to resume (none: a new operation),
    // `presentation` what the follow-up screen shows with it. The result is
    // the service's answer plus `_client_intent_key` and, when a notice was
    // published, `_client_intent_notice_shown` (and
    // `_client_intent_confirmed_notice`), and `_client_intent_recovered`
    // when the result was recorded before (nothing was sent).
    QCoro::Task<OrderedJson> execute(OrderedJson body, FinancialIntentKind kind, QString pin,
                                     std::optional<QString> initialKey, OrderedJson presentation,
                                     SessionCheck sessionIsCurrent);
    // The same, the key taken from the journal as `keying` says.
    QCoro::Task<OrderedJson> execute(OrderedJson body, FinancialIntentKind kind, QString pin,
                                     FinancialIntentKeying keying, OrderedJson presentation,
                                     SessionCheck sessionIsCurrent);
    QCoro::Task<OrderedJson> execute(OrderedJson body, FinancialIntentKind kind, QString pin);

    // Reload, and with `reconcile` verify every eligible open intent.
    QCoro::Task<void> refresh(bool automatic, bool mobileMoneyOnly, bool reconcile);
    QCoro::Task<OrderedJson> retry(QString key, QString pin);
    QCoro::Task<void> closeSafely(QString key, QString pin, SessionCheck sessionIsCurrent);
    QCoro::Task<void> cancelUnsubmitted(QString key);
    QCoro::Task<void> acknowledge(QString key);
    QCoro::Task<void> loadMoreHistory(bool mobileMoneyOnly, bool restart);
    FinancialReceiptHistoryView receiptHistory(bool mobileMoneyOnly) const;

    // Marks a shown result as seen; a refusal becomes a transient notice
    // (while `context` lives). Nothing without a key.
    Q_INVOKABLE void acknowledgeResult(const QString &key);

    std::vector<FinancialIntent> intents() const;
    std::vector<FinancialIntent> otherRoleIntents() const;
    bool isBusy() const;
    int followUpCount() const;
    int mobileMoneyFollowUpCount() const;
    bool hasAttention() const;
    const std::optional<QString> &verificationError() const { return verificationError_; }
    const std::optional<QString> &mobileMoneyVerificationError() const { return mobileMoneyVerificationError_; }
    QString verificationErrorText() const { return verificationError_.value_or(QString()); }
    QString mobileMoneyVerificationErrorText() const { return mobileMoneyVerificationError_.value_or(QString()); }

    void dispose();

    static bool isMobileMoneyKind(FinancialIntentKind kind);

Q_SIGNALS:
    void changed();
    void feedbackPublished(const FinancialIntentFeedback &feedback);

private:
    // A local action on `key` starts: refused while another runs on it or
    // with no session; the session it runs in.
    struct HeldKey {
        FinancialIntentScope scope;
        qint64 generation = 0;
    };
    HeldKey holdKey(const QString &key);
    // The local action on `key` is over: the key takes actions again and,
    // while the session of `g` and `scope` holds, the list is read again.
    QCoro::Task<void> releaseKey(QString key, qint64 g, FinancialIntentScope scope);
    struct Reconciled {
        FinancialIntent intent;
        std::optional<Outcome> outcome;
    };
    struct ReceiptHistory {
        std::vector<FinancialIntent> intents;
        std::optional<qint64> nextOffset = 0;
        qint64 total = 0;
        qint64 offset = 0;
        bool loading = false;
        std::optional<QString> error;
    };
    using ActiveOperation = std::tuple<QString, QString, bool, QString>;
    struct ExecuteState;

    QDateTime now() const;
    bool current(qint64 generation, const FinancialIntentScope &scope) const;
    bool sessionCurrent(qint64 generation, const FinancialIntentScope &scope, const SessionCheck &check) const;
    QCoro::Task<void> reload(FinancialIntentScope scope, qint64 generation);
    // The reload's failure, or null.
    struct ReloadOutcome {
        std::exception_ptr failure;
    };
    QCoro::Task<ReloadOutcome> reloadOrFailure(FinancialIntentScope scope, qint64 generation);
    bool publish(const FinancialIntentFeedback &notice);
    FinancialIntentFeedback notice(const FinancialIntent &intent, std::optional<Outcome> outcome, bool recovered) const;
    OrderedJson result(const FinancialIntent &intent, std::optional<Outcome> outcome, bool recovered,
                       std::optional<OrderedJson> directResponse);
    QCoro::Task<Reconciled> reconcile(FinancialIntent intent, FinancialIntentScope scope, qint64 generation);
    QCoro::Task<FinancialIntent> applyStatus(FinancialIntent intent, OrderedJson record);
    QCoro::Task<FinancialIntent> unresolved(FinancialIntent intent, QString message, FinancialIntentState state,
                                            bool ambiguous);
    static void requireOperationReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    bool canVerifyAutomatically(const FinancialIntent &intent) const;
    void setVerificationError(std::optional<QString> message, bool mobileMoneyOnly);
    QCoro::Task<OrderedJson> runSteps(ExecuteState &state);
    QCoro::Task<OrderedJson> failurePath(ExecuteState &state, std::exception_ptr error);
    void requireJournal() const;
    // The actor's active intent with this key (of this very scope only
    // with `sameScope`).
    QCoro::Task<std::optional<FinancialIntent>> findActive(FinancialIntentScope scope, QString key, bool sameScope);

    FinancialIntentJournal *journal_ = nullptr;
    std::unique_ptr<WalletService> service_;
    OfflineReader isOffline_;
    Clock clock_;
    std::chrono::milliseconds statusLimit_;
    std::shared_ptr<Completion> initialLoad_;
    std::optional<FinancialIntentScope> scope_;
    std::vector<FinancialIntent> intents_;
    ReceiptHistory history_;
    ReceiptHistory mobileMoneyHistory_;
    QSet<QString> busyKeys_;
    // The notices of an operation being carried out (by its key, from its
    // claim) wait until its caller is given the answer, after the journal is
    // read again: the page that reads the answer and the notice change in the
    // same turn, so a confirmation is never shown beside a row that still
    // waits.
    QHash<QString, QList<FinancialIntentFeedback>> heldNotices_;
    QSet<QString> acknowledgedKeys_; // by this holder, under the bound scope
    std::set<ActiveOperation> activeOperations_;
    bool refreshing_ = false;
    qint64 reloadSerial_ = 0;
    bool disposed_ = false;
    qint64 generation_ = 0;
    std::optional<QString> verificationError_;
    std::optional<QString> mobileMoneyVerificationError_;
};

// After a screen has shown a result: the intent leaves the follow-up counts.
// A refusal shows the exception's message as a transient notice while
// `screen` is still shown; nothing without a key or a provider.
QCoro::Task<void> acknowledgeFinancialResult(FinancialIntentProvider *provider, QPointer<QObject> screen,
                                             std::optional<QString> key);
