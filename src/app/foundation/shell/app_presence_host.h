#pragma once

#include "foundation/auth/one_shot_timer.h"
#include "foundation/shell/app_build_info.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class AppLifecycle;
class AppPresenceTracker;
class AuthProvider;
class HttpClient;

// Tells the wallet service, once a minute, that the signed-in and unlocked
// user has the application open in the foreground, and tells it when that
// stops. One host for the whole run, made by the router host; it rebinds its
// tracker at every change of the authentication state and of the
// application's life cycle, and ends it when it goes.
class AppPresenceHost : public QObject
{
    Q_OBJECT
public:
    // Reads the running build's version; throws AppBuildInfoError.
    using VersionSource = std::function<AppBuildInfo()>;

    static constexpr std::chrono::seconds period{60};
    static constexpr std::chrono::seconds sendTimeout{8};
    static constexpr std::chrono::seconds receiveTimeout{8};

    AppPresenceHost(AuthProvider &auth, AppLifecycle &lifecycle, HttpClient &http, OneShotTimerFactory timers,
                    VersionSource version, QObject *parent = nullptr);
    // The version read from the version file of `assetsFolder`.
    static VersionSource versionFrom(const QString &assetsFolder);
    // Ends the tracker; its last offline signal still goes out.
    ~AppPresenceHost() override;

private:
    // What a signal needs after the host is gone.
    struct SendContext {
        QPointer<HttpClient> http;
        VersionSource version;
        bool mounted = true;
    };

    void bind();
    static QCoro::Task<void> send(std::shared_ptr<SendContext> context, QString actorId, bool foreground);

    QPointer<AuthProvider> auth_;
    std::shared_ptr<SendContext> context_;
    // Deletes itself after its last signal once disposed.
    QPointer<AppPresenceTracker> tracker_;
    bool foreground_ = true;
};
