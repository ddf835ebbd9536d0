#pragma once

// The signed update check. The publisher puts a manifest at one address of
// the official web host: the Base64 of a JSON payload and the Base64 of its
// Ed25519 signature. The service downloads it within tight bounds (through
// the client's reader of public files: no session headers, no redirects,
// 8 seconds, 65,536 bytes), verifies the signature with the public key built into the
// application, reads its own platform's entry, accepts a download address
// of one fixed shape on the same host only, and compares the build number
// with the running one. It never downloads an installer: accepting an offer
// opens the address in the browser.

#include "foundation/shell/app_build_info.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class PreferencesStore;
class UrlLauncher;

enum class AppReleasePlatform { android, windows };

// A release offer that passed every rule of the manifest.
struct AppRelease {
    QString version;
    qint64 build = 0;
    QUrl url;
    QString notes;
};

// A failure of the check with its French text. A state failure is a service
// that cannot check at all; every other one is a format failure.
class AppUpdateError : public std::runtime_error
{
public:
    enum class Kind { State, Format };
    AppUpdateError(Kind kind, const QString &message);
    Kind kind() const { return kind_; }
    QString message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

class AppUpdateService : public QObject
{
    Q_OBJECT
public:
    using Fetcher = std::function<QCoro::Task<QString>()>;
    using BuildLoader = std::function<AppBuildInfo()>;
    using Clock = std::function<QDateTime()>;

    struct Setup {
        std::optional<AppReleasePlatform> platform = AppReleasePlatform::windows;
        // Base64 of the 32-byte Ed25519 public key.
        QString publicKey;
        // Empty: the manifest address through the client's reader.
        Fetcher fetch;
        BuildLoader buildInfo;
        Clock clock;
        PreferencesStore *preferences = nullptr;
        UrlLauncher *launcher = nullptr;
        // The address the default fetcher reads (the manifest's by default).
        QUrl manifest;
    };

    explicit AppUpdateService(Setup setup, QObject *parent = nullptr);
    ~AppUpdateService() override;

    // The one shared service of the running application (made on first use
    // from the application's assets, preferences and URL opener).
    static AppUpdateService &instance();
    // https:// + the official web host + /telechargements/latest.json
    static QUrl manifestUri();
    static QString platformName(AppReleasePlatform platform);
    static QString dismissalKey(AppReleasePlatform platform);
    // The publisher's public key, as built in.
    static QString builtInPublicKey();

    // A platform and a 32-byte key.
    bool canCheck() const { return platform_.has_value() && key_.has_value(); }
    std::optional<AppReleasePlatform> platform() const { return platform_; }

    // A newer build than the running one, or nothing. Overlapping calls
    // share one check; dismissals are ignored. Throws AppUpdateError.
    QCoro::Task<std::optional<AppRelease>> check();
    // At most once every 6 hours of this run, and never a dismissed build.
    QCoro::Task<std::optional<AppRelease>> checkAutomatically();
    // Hides this build and every older one from automatic checks.
    void dismiss(const AppRelease &release);
    // True only when the opener took the (official) address.
    bool openDownload(const AppRelease &release) const;

    // The platform's release of a manifest, or AppUpdateError.
    static AppRelease verifyManifest(const QString &text, AppReleasePlatform platform, const QByteArray &publicKey);
    static bool officialUrl(const QUrl &url, AppReleasePlatform platform, const QString &version);
    // 32 bytes of Base64, or nothing.
    static std::optional<QByteArray> decodeKey(const QString &base64);

    // GET the manifest through the client's reader of public files: status
    // exactly 200, no redirect, at most 65,536 bytes (counted while
    // reading), within `limit`.
    static QCoro::Task<QString> downloadManifest(QUrl manifest, QDateTime now,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(8));

private:
    struct Run;
    QCoro::Task<std::optional<AppRelease>> runCheck();
    QCoro::Task<> startRun(std::shared_ptr<Run> run);
    qint64 storedDismissal() const;

    std::optional<AppReleasePlatform> platform_;
    std::optional<QByteArray> key_;
    Fetcher fetch_;
    BuildLoader buildInfo_;
    Clock clock_;
    PreferencesStore *preferences_ = nullptr;
    QPointer<UrlLauncher> launcher_;
    QUrl manifest_;

    std::shared_ptr<Run> inFlight_;
    std::optional<QDateTime> lastAutomatic_;
    qint64 dismissed_ = 0;
    qint64 highestVerified_ = 0;
};
