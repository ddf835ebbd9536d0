/*
 * Gives derived pages their session, client and life-cycle plumbing, and turns outside signals
 * into the virtual hooks onAuthNotified, onBackground and onResumed. Explicitly set objects win
 * over the application's, which are looked up on demand. The service is built once over whichever
 * client is current at that moment, then kept and possibly shared with another page.
 */
#include "personal/protection/protection_page_base.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "personal/protection/account_protection_service.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/widget_navigator.h"

ProtectionPageBase::ProtectionPageBase(QObject *parent)
    : QObject(parent)
{
}

ProtectionPageBase::~ProtectionPageBase() = default;

void ProtectionPageBase::setAuth(AuthProvider *auth)
{
    if (auth_ == auth)
        return;
    // The old holder must be disconnected first, or its changes would still reach this page.
    QObject::disconnect(authConnection_);
    auth_ = auth;
    if (auth_)
        authConnection_ = connect(auth_, &AuthProvider::changed, this, [this] { onAuthNotified(); });
    Q_EMIT authChanged();
    // The life cycle is followed before the hook runs, and the hook runs even for a null holder.
    followLifecycle();
    onAuthNotified();
}

void ProtectionPageBase::setLifecycle(AppLifecycle *lifecycle)
{
    // Disconnecting also makes the stored connection test false, which lets followLifecycle
    // connect again.
    QObject::disconnect(lifecycleConnection_);
    lifecycle_ = lifecycle;
    followLifecycle();
}

void ProtectionPageBase::followLifecycle()
{
    // One connection at a time, so repeated calls do not run the hooks twice per change. When no
    // life cycle is found, a later call tries again.
    if (lifecycleConnection_)
        return;
    AppLifecycle *cycle = lifecycle();
    if (!cycle)
        return;
    lifecycleConnection_ = connect(cycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) {
        if (state == AppLifecycle::State::Hidden || state == AppLifecycle::State::Paused)
            onBackground();
        else if (state == AppLifecycle::State::Resumed)
            onResumed();
    });
}

void ProtectionPageBase::shareFrom(ProtectionPageBase &other)
{
    // The client is borrowed, not owned, so it must outlive this page. The service is the same
    // shared instance, created now if the other page had none.
    client_ = &other.client();
    service_ = other.service();
    if (other.lifecycle_)
        setLifecycle(other.lifecycle_);
    else
        followLifecycle();
}

AppLifecycle *ProtectionPageBase::lifecycle()
{
    if (lifecycle_)
        return lifecycle_;
    if (WalletApp *app = WalletApp::current())
        return &app->lifecycle();
    return AppLifecycle::application();
}

HttpClient &ProtectionPageBase::client()
{
    if (client_)
        return *client_;
    if (WalletApp *app = WalletApp::current())
        return app->client();
    return HttpClient::instance();
}

std::shared_ptr<AccountProtectionService> ProtectionPageBase::service()
{
    // Once made, the service stays, so a client set later does not affect it.
    if (!service_)
        service_ = std::make_shared<AccountProtectionService>(client());
    return service_;
}

void ProtectionPageBase::navigate(const QString &route, bool push)
{
    WidgetNavigator *navigator = WidgetNavigator::current();
    if (!navigator)
        return;
    if (push)
        navigator->push(route);
    else
        navigator->go(route);
}

void ProtectionPageBase::goBack(const QString &fallback)
{
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->back(fallback);
}

QString ProtectionPageBase::viewerKey(const AuthProvider *auth)
{
    // An empty key stands for no holder; user 42, signed in and unlocked, gives "42|true|false".
    if (!auth)
        return QString();
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return auth->userIdText() + QLatin1Char('|') + flag(auth->isAuthenticated()) + QLatin1Char('|')
        + flag(auth->isLocked());
}

QString ProtectionPageBase::failureText(std::exception_ptr error)
{
    // Rethrowing is the way to recover the type behind the pointer, which must not be null.
    try {
        std::rethrow_exception(error);
    } catch (const WalletException &exception) {
        return exception.message();
    } catch (...) {
        return QStringLiteral("Connexion impossible. Réessayez.");
    }
}

void ProtectionPageBase::wipe(QString &secret)
{
    secret.fill(QLatin1Char('\0'));
    secret.clear();
}

bool ProtectionPageBase::assign(QString &field, const QString &value)
{
    // The result lets a caller emit its change signal only when needed.
    if (field == value)
        return false;
    field = value;
    return true;
}
