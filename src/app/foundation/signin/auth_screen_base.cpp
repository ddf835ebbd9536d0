/*
 * Keeps a page tied to one session holder and turns the holder's notifications into a single
 * signal for the page's bindings. Subclasses react first through onAuthNotified, then
 * authStateChanged makes the bindings read again. The banner setters emit only on a real change,
 * and the confirmation-link coroutine reports through its return value, leaving the banner to the
 * caller.
 */
#include "auth_screen_base.h"

#include "screen_navigation.h"

#include "foundation/auth/auth_provider.h"

AuthScreenBase::AuthScreenBase(QObject *parent)
    : QObject(parent)
{
}

AuthScreenBase::~AuthScreenBase() = default;

void AuthScreenBase::setAuth(AuthProvider *auth)
{
    if (auth_ == auth)
        return;
    // The old holder's connections go first, otherwise its later notifications would still refresh
    // a page that now reads another one.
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
    // Runs after auth_ is assigned because overrides read auth(), and also for a null holder.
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
    // The tone is left as it was; hasStatus looks at the two texts alone.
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

QCoro::Task<std::optional<bool>> AuthScreenBase::sendConfirmationLink(QString address, QString password)
{
    // Weak pointers, since the page or the holder can be destroyed while the request is suspended.
    // An absent result means "no longer relevant", whereas false means the request failed or
    // threw.
    QPointer<AuthProvider> holder(auth_);
    if (!holder)
        co_return std::nullopt;
    QPointer<AuthScreenBase> self(this);
    bool recorded = false;
    try {
        recorded = co_await holder->resendEmailVerification(address, password);
    } catch (...) {
        recorded = false;
    }
    password.fill(QLatin1Char('\0'));
    // self is tested first because auth_ is a member of the page.
    if (!self || !holder || holder != auth_)
        co_return std::nullopt;
    co_return recorded;
}

void AuthScreenBase::showConfirmationLinkResult(bool recorded)
{
    if (recorded) {
        setStatus(OperationFeedbackTone::Info, QStringLiteral("Demande de renvoi enregistrée"),
                  QStringLiteral("Si votre adresse doit encore être confirmée, consultez votre boîte e-mail."));
    } else {
        setStatus(OperationFeedbackTone::Error, QStringLiteral("Renvoi indisponible"),
                  auth_ && auth_->hasError() ? auth_->errorText() : QStringLiteral("Réessayez dans un instant."));
    }
}
