/*
 * Turns changes of the watched session into a scope and gives the subclasses the services that
 * work within it. A provider set through setAuth is observed, and its changed signal runs
 * updateScope, which reports a new scope by signal first and to the subclass's onScopeChanged
 * after that. Client, store and lifecycle come from the context first and from the running
 * application after that.
 */
#include "personal/discover/discover_page_base.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/wallet_app.h"

using namespace std::chrono_literals;

DiscoverPageBase::DiscoverPageBase(QObject *parent)
    : QObject(parent)
{
}

DiscoverPageBase::~DiscoverPageBase() = default;

void DiscoverPageBase::setContext(Context context)
{
    context_ = std::move(context);
}

void DiscoverPageBase::setAuth(AuthProvider *auth)
{
    if (auth_ == auth)
        return;
    if (authConnection_)
        disconnect(authConnection_);
    auth_ = auth;
    if (auth_)
        authConnection_ = connect(auth_, &AuthProvider::changed, this, &DiscoverPageBase::updateScope);
    Q_EMIT authChanged();
    updateScope();
}

void DiscoverPageBase::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

bool DiscoverPageBase::signedIn() const
{
    return auth_ && auth_->isAuthenticated();
}

void DiscoverPageBase::updateScope()
{
    const std::optional<QString> scope = DiscoverPreferences::scopeOf(auth_);
    // scopeComputed_ lets the first pass through even when the scope is none, because the initial
    // scope_ is none as well and would compare equal.
    if (scopeComputed_ && scope == scope_)
        return;
    scopeComputed_ = true;
    scope_ = scope;
    actorId_.reset();
    // "user." has five characters, so "user.42" gives the actor id "42"; a guest or no scope
    // leaves it empty.
    if (scope_ && scope_->startsWith(u"user."))
        actorId_ = scope_->mid(5);
    Q_EMIT scopeChanged();
    onScopeChanged();
}

HttpClient &DiscoverPageBase::client()
{
    if (context_.client)
        return *context_.client;
    if (WalletApp *app = WalletApp::current())
        return app->client();
    return HttpClient::instance();
}

std::shared_ptr<DiscoverService> DiscoverPageBase::api()
{
    // The service is bound to the client found on the first call; a context set later does not
    // change it.
    if (!api_)
        api_ = std::make_shared<DiscoverService>(client());
    return api_;
}

DiscoverPreferences DiscoverPageBase::preferences()
{
    if (!context_.preferences) {
        if (WalletApp *app = WalletApp::current())
            context_.preferences = app->preferences();
    }
    return DiscoverPreferences(context_.preferences);
}

AppLifecycle *DiscoverPageBase::lifecycle()
{
    if (!context_.lifecycle) {
        if (WalletApp *app = WalletApp::current())
            context_.lifecycle = &app->lifecycle();
    }
    return context_.lifecycle;
}

OneShotTimer *DiscoverPageBase::makeTimer()
{
    return context_.timers ? context_.timers(this) : makeQtOneShotTimer(this);
}

void DiscoverPageBase::showMessage(const QString &text)
{
    if (!messageTimer_) {
        messageTimer_ = makeTimer();
        connect(messageTimer_, &OneShotTimer::timeout, this, [this] {
            messageText_.clear();
            Q_EMIT messageChanged();
        });
    }
    messageText_ = text;
    Q_EMIT messageChanged();
    messageTimer_->start(4s);
}
