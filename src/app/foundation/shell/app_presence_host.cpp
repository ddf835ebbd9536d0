#include "foundation/shell/app_presence_host.h"

#include "foundation/auth/app_presence_tracker.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/app_lifecycle.h"

AppPresenceHost::AppPresenceHost(AuthProvider &auth, AppLifecycle &lifecycle, HttpClient &http,
                                 OneShotTimerFactory timers, VersionSource version, QObject *parent)
    : QObject(parent)
    , auth_(&auth)
    , context_(std::make_shared<SendContext>(SendContext{&http, std::move(version), true}))
{
    foreground_ = lifecycle.isForeground();
    const std::shared_ptr<SendContext> context = context_;
    tracker_ = new AppPresenceTracker(
        [context](QString actorId, bool foreground) { return send(context, std::move(actorId), foreground); },
        period, std::move(timers));
    connect(&lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) {
        foreground_ = state == AppLifecycle::State::Resumed;
        bind();
    });
    connect(&auth, &AuthProvider::changed, this, &AppPresenceHost::bind);
    bind();
}

AppPresenceHost::~AppPresenceHost()
{
    // The connections to the holder and the life cycle end with this object.
    context_->mounted = false;
    if (tracker_)
        tracker_->dispose();
}

AppPresenceHost::VersionSource AppPresenceHost::versionFrom(const QString &assetsFolder)
{
    return [assetsFolder] { return AppBuildInfo::load(assetsFolder); };
}

void AppPresenceHost::bind()
{
    if (!tracker_)
        return;
    std::optional<QString> actor;
    if (auth_ && auth_->isAuthenticated() && !auth_->isLocked())
        actor = auth_->userId();
    tracker_->bind(actor, foreground_);
}

QCoro::Task<void> AppPresenceHost::send(std::shared_ptr<SendContext> context, QString actorId, bool foreground)
{
    const AppBuildInfo build = context->version();
    // Once the host is gone only the offline signal may still go out.
    if (!context->mounted && foreground)
        co_return;
    HttpClient *http = context->http.data();
    if (!http)
        co_return;

    const std::optional<qint64> buildNumber = build.buildNumber();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("foreground"), OrderedJson(foreground));
    body.set(QStringLiteral("platform"), OrderedJson(QStringLiteral("windows")));
    body.set(QStringLiteral("version"), OrderedJson(build.version()));
    body.set(QStringLiteral("build"), buildNumber ? OrderedJson::integer(*buildNumber) : OrderedJson());

    WriteRequest request;
    request.path = QStringLiteral("/v1/presence/app");
    request.body = std::move(body);
    request.actorId = actorId;
    request.options.extras.suppressOperationOutcome = true;
    request.options.sendTimeout = sendTimeout;
    request.options.receiveTimeout = receiveTimeout;
    // Whatever came of it, the next signal says the same again.
    QCoro::Task<WriteOutcome> posting = WriteDoor::send(*http, std::move(request));
    co_await std::move(posting);
}
