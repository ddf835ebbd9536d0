#include "auth_screen_base.h"

#include "screen_navigation.h"

#include "auth/auth_provider.h"

AuthScreenBase::AuthScreenBase(QObject *parent)
    : QObject(parent)
{
}

AuthScreenBase::~AuthScreenBase() = default;

void AuthScreenBase::setAuth(AuthProvider *auth)
{
    if (auth_ == auth)
        return;
    QObject::disconnect(authConnection_);
    QObject::disconnect(generationConnection_);
    auth_ = auth;
    if (auth) {
        const auto notified = [this] {
            onAuthNotified();
            Q_EMIT authStateChanged();
        };
        authConnection_ = connect(auth, &AuthProvider::changed, this, notified);
        generationConnection_ = connect(auth, &AuthProvider::sessionGenerationChanged, this, notified);
    }
    onAuthNotified();
    Q_EMIT authChanged();
    Q_EMIT authStateChanged();
}

bool AuthScreenBase::busy() const
{
    return auth_ && auth_->isLoading();
}

void AuthScreenBase::setStatus(OperationFeedbackTone::Tone tone, const QString &title, const QString &message)
{
    if (statusTone_ == tone && statusTitle_ == title && statusMessage_ == message)
        return;
    statusTone_ = tone;
    statusTitle_ = title;
    statusMessage_ = message;
    Q_EMIT statusChanged();
}

void AuthScreenBase::clearStatus()
{
    if (statusTitle_.isEmpty() && statusMessage_.isEmpty())
        return;
    statusTitle_.clear();
    statusMessage_.clear();
    Q_EMIT statusChanged();
}

void AuthScreenBase::navigate(const QString &route, const QVariant &extra, bool push)
{
    Q_EMIT navigationRequested(route, extra, push);
    if (push)
        ScreenNavigation::push(route);
    else
        ScreenNavigation::go(route, extra);
}
