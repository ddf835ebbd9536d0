#pragma once

// The one operation feedback host of the application: owns the controller,
// keeps the session identity, turns request outcomes, money-operation
// feedback and toasts into notices, and wipes everything when the session,
// the role, the lock state or the active account changes.
//
// The host is fed plain values: the application object connects the HTTP
// client's outcome stream and the financial-intent holder's feedback to
// acceptOutcome() and acceptIntentFeedback(), its session values to
// updateSession(), and outcomeScopeInvalidated() to the client's
// invalidateOperationOutcomeScope().

#include "operation_feedback_controller.h"
#include "receipt_view.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What the host reads of one request outcome.
struct FeedbackOutcome {
    enum class Status { Confirmed, Pending, Rejected, Uncertain };
    Status status = Status::Uncertain;
    QString message;
    QString presentationKey;
    QString method;
    QString path;
    QString operationId;
    QString reference;
    QString requestId;
    QString actorId;
    qint64 sessionGeneration = 0;
    qint64 outcomeScopeGeneration = 0;
    QString businessAccountId;
    qint64 businessContextVersion = 0;

    // The presentation key, else method|path|id (operation id, else
    // reference, else request id).
    QString noticeKey() const;
};

// What the host reads of the HTTP client right now.
struct FeedbackClientContext {
    qint64 sessionGeneration = 0;
    qint64 outcomeScopeGeneration = 0;
    QString boundBusinessAccount;
    qint64 businessContextVersion = 0;
};

// The session as the host sees it.
struct FeedbackSession {
    QString userId;
    QString role; // the parsed role word
    QString userType; // the user type as the service sends it
    bool authenticated = false;
    bool locked = false;
    QString sourceAccountId;
    qint64 sessionGeneration = 0;
    qint64 businessContextVersion = 0;
    // Whether the person may open the payment follow-up page: a notice
    // offers "Suivi" only then (a cash point's agent may not).
    bool followUpOpen = true;

    // The session identity text: the values joined with "|".
    QString identity() const;
};

// One announcement of a money operation.
struct FeedbackIntent {
    QString intentKey;
    QString scopeActor;
    QString scopeRole;
    QString scopeAccount;
    FeedbackOutcome::Status status = FeedbackOutcome::Status::Uncertain;
    QString message;
    bool recovered = false;
    std::optional<ReceiptView> receipt; // present: a confirmed receipt
};

// Toasts posted by code that has no page at hand. At most one handler.
class ToastHook
{
public:
    enum class Type { Success, Error, Warning, Info };
    using Handler = std::function<bool(Type, const QString &)>;

    static void install(const void *owner, Handler handler);
    // Empties the hook only when it still holds this owner's handler.
    static void uninstall(const void *owner);
    // Answers whether a handler took the toast.
    static bool post(Type type, const QString &message);
};

class OperationFeedbackHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString identity READ identity NOTIFY sessionChanged)
    Q_PROPERTY(bool active READ active NOTIFY sessionChanged)

public:
    explicit OperationFeedbackHost(QObject *parent = nullptr);
    ~OperationFeedbackHost() override;

    // The host of the running application, or null.
    static OperationFeedbackHost *current();

    OperationFeedbackController *controller() { return &controller_; }
    QString identity() const { return identity_; }
    bool active() const { return active_; }

    void setClientContextReader(std::function<FeedbackClientContext()> reader);
    FeedbackClientContext clientContext() const;

    // Run at start and whenever the session holders notify.
    void updateSession(const FeedbackSession &session);
    // `boundScopeMatches`: the followed holder's bound scope exists and
    // matches the feedback's scope; `fromFollowedHolder`: the feedback comes
    // from the holder being followed.
    void acceptIntentFeedback(const FeedbackIntent &feedback, bool fromFollowedHolder, bool boundScopeMatches);
    void acceptOutcome(const FeedbackOutcome &outcome);

    static OperationFeedbackTone::Tone toneFor(FeedbackOutcome::Status status);

Q_SIGNALS:
    void sessionChanged();
    // The client must drop the outcomes of requests sent before now.
    void outcomeScopeInvalidated();
    // "Reçu": the receipt dialog for this receipt, shown while the session
    // identity is still the one the notice was made in.
    void receiptRequested(const ReceiptView &receipt, const QString &identity);
    // "Suivi": open the follow-up page on top of the current one.
    void recoveryRequested();

private:
    OperationFeedbackController controller_;
    std::function<FeedbackClientContext()> clientReader_;
    FeedbackSession session_;
    QString identity_;
    QString actorId_;
    bool active_ = false;
};
