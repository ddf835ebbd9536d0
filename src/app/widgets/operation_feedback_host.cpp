/*
 * Turns request outcomes, money-operation feedback and toasts into notices on one controller, and
 * lets them through only while a session is authenticated and unlocked. updateSession() has to run
 * first, because it sets the active flag, actor and identity that the accept methods test. Each
 * input is then checked against the current scope, mapped to a tone and posted under a key. A
 * change of identity empties the queue, so notices of one session do not carry over into the next.
 * Toasts arrive through a process-wide slot that the host fills on construction and empties on
 * destruction.
 */
#include "operation_feedback_host.h"

#include <QDebug>

namespace {

// Set by the latest host constructed; a host clears it on destruction only if it is still the one
// recorded.
OperationFeedbackHost *currentHost = nullptr;

struct ToastSlot {
    const void *owner = nullptr;
    ToastHook::Handler handler;
};

ToastSlot &toastSlot()
{
    // Being local to the function, the slot is built on first use, whatever the initialization
    // order of other static objects.
    static ToastSlot slot;
    return slot;
}

} // namespace

QString FeedbackOutcome::noticeKey() const
{
    if (!presentationKey.isEmpty())
        return presentationKey;
    // The first non-empty id wins: with no operation id and reference "R7", method "POST" and path
    // "/pay" give "POST|/pay|R7".
    const QString id = !operationId.isEmpty() ? operationId : !reference.isEmpty() ? reference : requestId;
    return method + QLatin1Char('|') + path + QLatin1Char('|') + id;
}

QString FeedbackSession::identity() const
{
    // The order is fixed because the text is compared as a whole, for example
    // "u1|agent|true|false|acc|3|1". The user type and followUpOpen are not part of it, so a
    // change in those alone wipes nothing.
    return QStringList{userId,
                       role,
                       authenticated ? QStringLiteral("true") : QStringLiteral("false"),
                       locked ? QStringLiteral("true") : QStringLiteral("false"),
                       sourceAccountId,
                       QString::number(sessionGeneration),
                       QString::number(businessContextVersion)}
        .join(QLatin1Char('|'));
}

void ToastHook::install(const void *owner, Handler handler)
{
    toastSlot() = {owner, std::move(handler)};
}

void ToastHook::uninstall(const void *owner)
{
    // An owner destroyed after another has installed its handler must leave that newer handler in
    // place.
    if (toastSlot().owner == owner)
        toastSlot() = {};
}

bool ToastHook::post(Type type, const QString &message)
{
    // The copy keeps the callable alive during the call, even if the handler replaces or empties
    // the slot.
    const auto handler = toastSlot().handler;
    return handler ? handler(type, message) : false;
}

OperationFeedbackHost::OperationFeedbackHost(QObject *parent)
    : QObject(parent)
{
    currentHost = this;
    ToastHook::install(this, [this](ToastHook::Type type, const QString &message) {
        if (!active_)
            return false;
        // Indexed by the integer value of ToastHook::Type, so both orders must stay the same.
        static const OperationFeedbackTone::Tone tones[] = {OperationFeedbackTone::Success, OperationFeedbackTone::Error,
                                                            OperationFeedbackTone::Warning, OperationFeedbackTone::Info};
        controller_.post(message, tones[int(type)], false);
        return true;
    });
}

OperationFeedbackHost::~OperationFeedbackHost()
{
    // The handler captures this host, so it must leave the slot before the host goes.
    ToastHook::uninstall(this);
    if (currentHost == this)
        currentHost = nullptr;
    controller_.reset();
}

OperationFeedbackHost *OperationFeedbackHost::current()
{
    return currentHost;
}

void OperationFeedbackHost::setClientContextReader(std::function<FeedbackClientContext()> reader)
{
    clientReader_ = std::move(reader);
}

FeedbackClientContext OperationFeedbackHost::clientContext() const
{
    // Without a reader the generations are 0 and the account is empty, and outcomes are compared
    // with those values.
    return clientReader_ ? clientReader_() : FeedbackClientContext{};
}

OperationFeedbackTone::Tone OperationFeedbackHost::toneFor(FeedbackOutcome::Status status)
{
    switch (status) {
    case FeedbackOutcome::Status::Confirmed:
        return OperationFeedbackTone::Success;
    case FeedbackOutcome::Status::Pending:
        return OperationFeedbackTone::Pending;
    case FeedbackOutcome::Status::Rejected:
        return OperationFeedbackTone::Error;
    case FeedbackOutcome::Status::Uncertain:
        return OperationFeedbackTone::Warning;
    }
    return OperationFeedbackTone::Warning;
}

void OperationFeedbackHost::updateSession(const FeedbackSession &session)
{
    session_ = session;
    const QString identity = session.identity();
    const bool active = session.authenticated && !session.locked;
    // An identity text always contains separators, so an empty identity_ means that no session has
    // been recorded yet.
    const bool changed = identity != identity_ || active != active_ || identity_.isEmpty();
    active_ = active;
    actorId_ = session.userId;
    if (identity != identity_ || identity_.isEmpty()) {
        identity_ = identity;
        // The new session values are already stored here, so slots that read the host see the new
        // state.
        Q_EMIT outcomeScopeInvalidated();
        controller_.reset();
        // reset() notifies nobody, so views of the queue are told here.
        Q_EMIT controller_.changed();
    }
    if (changed)
        Q_EMIT sessionChanged();
}

void OperationFeedbackHost::acceptOutcome(const FeedbackOutcome &outcome)
{
    if (!active_)
        return;
    const FeedbackClientContext client = clientContext();
    // The client context is read at delivery time: an outcome sent under generation 4 is dropped
    // once the client is at 5.
    if (outcome.actorId != actorId_ || outcome.sessionGeneration != client.sessionGeneration
        || outcome.outcomeScopeGeneration != client.outcomeScopeGeneration
        || outcome.businessAccountId != client.boundBusinessAccount
        || outcome.businessContextVersion != client.businessContextVersion)
        return;
    // An outcome still open stays until it settles, the person closes it or
    // leaves the page: "Résultat à vérifier" must not slip away unread.
    const bool open = outcome.status == FeedbackOutcome::Status::Uncertain;
    controller_.post(outcome.message, toneFor(outcome.status), true, outcome.noticeKey(), QString(),
                     open && !outcome.noticeKey().isEmpty());
}

void OperationFeedbackHost::acceptIntentFeedback(const FeedbackIntent &feedback, bool fromFollowedHolder,
                                                 bool boundScopeMatches)
{
    if (!active_ || !fromFollowedHolder || !session_.authenticated || session_.locked)
        return;
    // The scope's role is matched with the user type as the service sends it, not with the parsed
    // role word.
    if (feedback.scopeActor != session_.userId || feedback.scopeRole != session_.userType
        || feedback.scopeAccount != session_.sourceAccountId || !boundScopeMatches)
        return;
    QString actionLabel;
    if (feedback.receipt) {
        actionLabel = QStringLiteral("Reçu");
        // A newer confirmation with its receipt supersedes the receipt
        // notices of earlier operations, shown or still waiting for room
        // (one posted while a page showed its own receipt waits there):
        // after a transfer, its own "Reçu" is the one offered, never an
        // earlier exchange's. The older receipts stay in the history.
        const QList<OperationFeedbackNotice *> earlier = controller_.notices();
        // Iterates over the list returned by value, since remove() alters the controller's own
        // queue.
        for (OperationFeedbackNotice *notice : earlier) {
            if (notice->key() != feedback.intentKey && notice->actionLabel() == actionLabel)
                controller_.remove(notice);
        }
    }
    else if ((feedback.status != FeedbackOutcome::Status::Rejected || feedback.recovered) && session_.followUpOpen)
        actionLabel = QStringLiteral("Suivi");
    // A result with its receipt stays until the person closes it or leaves
    // the page: the receipt must not slip away before it can be opened. So
    // does an outcome still open, until its intent settles: the person must
    // read that the result is to be verified.
    const bool open = feedback.status == FeedbackOutcome::Status::Uncertain;
    auto *notice = controller_.post(feedback.message, toneFor(feedback.status), true, feedback.intentKey, actionLabel,
                                    feedback.receipt.has_value() || open);
    // A null notice was dropped by the controller, and one without a label has no action to
    // connect.
    if (!notice || actionLabel.isEmpty())
        return;
    // Receipt and identity are captured by value because the feedback reference may not outlive
    // this call. The identity stays that of the moment of posting, so a receiver can compare it
    // with the current one.
    const QString identity = identity_;
    if (feedback.receipt) {
        const ReceiptView receipt = *feedback.receipt;
        connect(notice, &OperationFeedbackNotice::actionPressed, this,
                [this, receipt, identity] { Q_EMIT receiptRequested(receipt, identity); });
    } else {
        connect(notice, &OperationFeedbackNotice::actionPressed, this, &OperationFeedbackHost::recoveryRequested);
    }
}
