#include "settings/settings_page_base.h"

#include "auth/account_settings_service.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "shell/wallet_app.h"

using namespace std::chrono_literals;

SettingsPageBase::SettingsPageBase(QObject *parent)
    : QObject(parent)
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

void SettingsPageBase::showNotice(const QString &text)
{
    if (!noticeTimer_) {
        noticeTimer_ = timers_ ? timers_(this) : makeQtOneShotTimer(this);
        connect(noticeTimer_, &OneShotTimer::timeout, this, [this] {
            noticeText_.clear();
            Q_EMIT noticeChanged();
        });
    }
    noticeText_ = text;
    Q_EMIT noticeChanged();
    noticeTimer_->start(4s);
}
