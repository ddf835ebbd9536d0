#include "personal/settings/settings_page_base.h"

#include "foundation/auth/account_settings_service.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/wallet_app.h"

using namespace std::chrono_literals;

SettingsPageBase::SettingsPageBase(QObject *parent)
    : AuthScreenBase(parent)
{
}

SettingsPageBase::~SettingsPageBase() = default;

QString SettingsPageBase::failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WalletException &e) {
        if (!e.message().isEmpty())
            return e.message();
    } catch (...) {
    }
    return QStringLiteral("Connexion impossible. Vérifiez votre réseau et réessayez.");
}

HttpClient &SettingsPageBase::client()
{
    if (client_)
        return *client_;
    if (WalletApp *app = WalletApp::current())
        return app->client();
    return HttpClient::instance();
}

std::shared_ptr<AccountSettingsService> SettingsPageBase::service()
{
    if (!service_)
        service_ = std::make_shared<AccountSettingsService>(client());
    return service_;
}

qint64 SettingsPageBase::sessionEpoch()
{
    return client().sessionEpoch();
}

void SettingsPageBase::setErrorText(const QString &text)
{
    if (errorText_ == text)
        return;
    errorText_ = text;
    Q_EMIT changed();
}

OneShotTimer *SettingsPageBase::makeTimer()
{
    return timers_ ? timers_(this) : makeQtOneShotTimer(this);
}

void SettingsPageBase::showNotice(const QString &text)
{
    if (!noticeTimer_) {
        noticeTimer_ = makeTimer();
        connect(noticeTimer_, &OneShotTimer::timeout, this, [this] {
            noticeText_.clear();
            Q_EMIT noticeChanged();
        });
    }
    noticeText_ = text;
    Q_EMIT noticeChanged();
    noticeTimer_->start(4s);
}

void SettingsPageBase::clearNotice()
{
    if (noticeTimer_)
        noticeTimer_->stop();
    if (noticeText_.isEmpty())
        return;
    noticeText_.clear();
    Q_EMIT noticeChanged();
}

bool SettingsPageBase::sameUser() const
{
    const AuthProvider *holder = auth();
    return holder && holder->isAuthenticated() && !boundUserId_.isEmpty() && holder->userIdText() == boundUserId_;
}

void SettingsPageBase::onAuthNotified()
{
    const AuthProvider *holder = auth();
    if (boundUserId_.isEmpty()) {
        // The page belongs to the first signed-in user it sees.
        if (holder && holder->isAuthenticated())
            boundUserId_ = holder->userIdText();
        return;
    }
    if (sessionChanged_ || sameUser())
        return;
    sessionChanged_ = true;
    onUserChanged();
    Q_EMIT sessionChangedChanged();
}
