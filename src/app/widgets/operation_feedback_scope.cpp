/*
 * Stands between the QML pages and the current OperationFeedbackHost. A scope follows one host at
 * a time through follow(), which the constructor and refresh() both use, and re-emits that host's
 * signals as its own. Calls about notices go on to the host's controller; without a host they do
 * nothing or answer false, null or empty. A shared list of live scopes lets their message bars be
 * hidden without an instance.
 */
#include "operation_feedback_scope.h"

#include "operation_feedback_host.h"

#include <QList>

namespace {

// Every scope alive, so that a bar can be hidden without a scope at hand.
QList<OperationFeedbackScope *> &liveScopes()
{
    static QList<OperationFeedbackScope *> scopes;
    return scopes;
}

} // namespace

OperationFeedbackScope::OperationFeedbackScope(QObject *parent)
    : QObject(parent)
{
    liveScopes().append(this);
    follow(OperationFeedbackHost::current());
}

OperationFeedbackScope::~OperationFeedbackScope()
{
    // The list holds raw pointers, so an entry has to leave with its object, or
    // hideTransientMessages() would call a destroyed scope.
    liveScopes().removeOne(this);
}

void OperationFeedbackScope::hideTransientMessage()
{
    Q_EMIT transientMessageHidden();
}

void OperationFeedbackScope::hideTransientMessages()
{
    // A handler may create or destroy scopes: walk a copy, skipping the gone.
    const QList<OperationFeedbackScope *> scopes = liveScopes();
    for (OperationFeedbackScope *scope : scopes) {
        // The copied pointer is only compared until it is known to be alive. If A's handler
        // deletes B, the copy still holds B but the live list doesn't, so B is skipped.
        if (liveScopes().contains(scope))
            scope->hideTransientMessage();
    }
}

void OperationFeedbackScope::follow(OperationFeedbackHost *host)
{
    // Following the same host twice would double the connections, and one receipt request would
    // then be emitted twice.
    if (host_ == host)
        return;
    // This also drops the destroyed handler below, which could otherwise clear host_ after another
    // host had taken its place.
    if (host_)
        disconnect(host_, nullptr, this, nullptr);
    host_ = host;
    if (host) {
        connect(host, &OperationFeedbackHost::sessionChanged, this, &OperationFeedbackScope::scopeChanged);
        connect(host, &OperationFeedbackHost::receiptRequested, this, &OperationFeedbackScope::receiptRequested);
        connect(host, &QObject::destroyed, this, [this] {
            host_ = nullptr;
            Q_EMIT scopeChanged();
        });
    }
    Q_EMIT scopeChanged();
}

void OperationFeedbackScope::refresh()
{
    follow(OperationFeedbackHost::current());
}

OperationFeedbackController *OperationFeedbackScope::controller() const
{
    return host_ ? host_->controller() : nullptr;
}

bool OperationFeedbackScope::present() const
{
    return host_ != nullptr;
}

bool OperationFeedbackScope::active() const
{
    return host_ && host_->active();
}

QString OperationFeedbackScope::identity() const
{
    return host_ ? host_->identity() : QString();
}

bool OperationFeedbackScope::show(const QString &message, OperationFeedbackTone::Tone tone, bool authoritative,
                                  const QString &key, const QString &actionLabel)
{
    if (!host_)
        return false;
    if (host_->active())
        host_->controller()->post(message, tone, authoritative, key, actionLabel);
    // True means that a host exists, not that the notice was posted, so present() does not fall
    // back to the message bar while the session is inactive.
    return true;
}

void OperationFeedbackScope::present(const QString &message, OperationFeedbackTone::Tone tone)
{
    if (!show(message, tone))
        Q_EMIT transientMessageRequested(message);
}

void OperationFeedbackScope::settle(const QString &key)
{
    if (host_)
        host_->controller()->settle(key);
}

void OperationFeedbackScope::withdrawErrors(const QString &key)
{
    if (host_)
        host_->controller()->withdrawErrors(key);
}

void OperationFeedbackScope::withdrawConfirmation(const QString &key)
{
    if (host_)
        host_->controller()->withdrawConfirmation(key);
}

OperationFeedbackController *OperationFeedbackScope::maybeController() const
{
    return active() ? host_->controller() : nullptr;
}
