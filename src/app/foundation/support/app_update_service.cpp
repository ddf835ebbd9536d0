/*
 * Finds out whether a newer signed release exists for this platform and opens its download. A
 * check reads the running build, fetches the manifest, verifies its signature and fields, and
 * compares build numbers. Callers of check() share one Run while it is under way, and
 * checkAutomatically() adds the time spacing and the dismissed builds on top. Code that resumes
 * after a wait tests a QPointer or uses only the shared Run, because the service may be gone by
 * then. Dismissals are kept in memory and, when there is a store, in the preferences.
 */
#include "foundation/support/app_update_service.h"

#include "client/core/http_client.h"
#include "client/json/ordered_json.h"
#include "client/wallet/write_door.h"
#include "platform/preferences_store.h"
#include "platform/url_launcher.h"
#include "foundation/shell/app_constants.h"
#include "foundation/shell/wallet_app.h"

#include <openssl/evp.h>

#include <QCoroSignal>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>

namespace {

// Used twice: as the byte limit of the download and as the character limit in verifyManifest(),
// which also covers text from an injected fetch.
constexpr qsizetype manifestLimit = 65536;
constexpr qint64 maxBuild = 2147483647;
constexpr qint64 maxSize = 4294967296;
constexpr qint64 automaticSpacingSeconds = 6 * 60 * 60;

AppUpdateError formatError(const QString &message)
{
    return AppUpdateError(AppUpdateError::Kind::Format, message);
}

bool whole(const QString &pattern, const QString &text)
{
    // The pattern must cover the entire text. Unlike "$", the anchored form does not let a final
    // line break through, so "1.2.3" followed by one is refused.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

// UTF-8 that decodes without a single fault, or the decoder's failure.
QString strictUtf8(const QByteArray &bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error, rather than something
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw formatError(QStringLiteral("Texte UTF-8 invalide."));
    return text;
}

OrderedJson parseJson(const QByteArray &utf8)
{
    QString error;
    std::optional<OrderedJson> value = OrderedJson::parse(utf8, &error);
    if (!value)
        throw formatError(QStringLiteral("JSON invalide : ") + error);
    return *value;
}

QByteArray strictBase64(const QString &text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Latin-1 cannot hold every character, so the text is converted back and compared. Anything
    // altered on the way is refused.
    if (!decoded || QString::fromLatin1(text.toLatin1()) != text)
        throw formatError(QStringLiteral("Base64 invalide."));
    return decoded.decoded;
}

// An integer written as digits only, within [1, max].
std::optional<qint64> boundedInteger(const OrderedJson &value, qint64 max)
{
    // At most 12 digits, so the conversion below cannot overflow. A sign, a fraction or an
    // exponent is refused: "12" passes, "12.0" and "1e3" do not.
    if (!value.isNumber() || !whole(QStringLiteral("[0-9]{1,12}"), value.numberText()))
        return std::nullopt;
    const qint64 n = value.numberText().toLongLong();
    if (n < 1 || n > max)
        return std::nullopt;
    return n;
}

// Ed25519 does its own hashing, so the digest argument is null and the message is passed whole in
// one call. OpenSSL reports success as exactly 1 and may return negative errors, hence the
// comparisons with 1. Both objects are freed on the common path, and freeing a null context does
// nothing.
bool ed25519Verify(const QByteArray &publicKey, const QByteArray &signature, const QByteArray &message)
{
    EVP_PKEY *key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                                size_t(publicKey.size()));
    if (!key)
        return false;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    bool ok = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestVerify(context, reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size()))
            == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

AppUpdateError::AppUpdateError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
{
}

// One check under way, shared by every caller that asks meanwhile.
struct AppUpdateService::Run : public QObject {
    Q_OBJECT
public:
    // Set before finished() is emitted, so a caller that arrives late can tell it must not wait
    // for the signal.
    bool done = false;
    std::optional<AppRelease> result;
    // Kept as a pointer so that each waiting caller can rethrow the same exception.
    std::exception_ptr failure;
Q_SIGNALS:
    void finished();
};

AppUpdateService::AppUpdateService(Setup setup, QObject *parent)
    : QObject(parent)
    , platform_(setup.platform)
    , key_(decodeKey(setup.publicKey))
    , fetch_(std::move(setup.fetch))
    , buildInfo_(std::move(setup.buildInfo))
    , clock_(setup.clock ? std::move(setup.clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , preferences_(setup.preferences)
    , launcher_(setup.launcher)
    , manifest_(setup.manifest.isEmpty() ? manifestUri() : setup.manifest)
{
    // The default fetch captures this and reads manifest_ and clock_ when called. An injected
    // fetch replaces it, and manifest_ then plays no part in the fetch.
    if (!fetch_) {
        fetch_ = [this]() -> QCoro::Task<QString> {
            return downloadManifest(manifest_, clock_());
        };
    }
}

AppUpdateService::~AppUpdateService() = default;

AppUpdateService &AppUpdateService::instance()
{
    // The service is a child of the application and goes with it. The QPointer then turns null,
    // and the next call builds a new one from the current application.
    static QPointer<AppUpdateService> shared;
    if (!shared) {
        WalletApp *app = WalletApp::current();
        Setup setup;
        setup.publicKey = builtInPublicKey();
        const QString assets = app ? app->assetsFolder() : QString();
        setup.buildInfo = [assets] { return AppBuildInfo::load(assets); };
        setup.preferences = app ? app->preferences() : nullptr;
        setup.launcher = app ? app->urlLauncher() : nullptr;
        // A development build against a wallet service on this machine (the
        // sandbox) asks that service instead of the web host, so that it
        // never leaves the machine; the download rules stay the web host's.
        const QString base = app ? app->client().baseUrl() : QString();
        const QString host = QUrl(base).host();
        // "localhost" is compared by name because QHostAddress understands only numeric addresses.
        // For any other host setup.manifest stays empty, and the constructor falls back to
        // manifestUri().
        if (host == u"localhost" || QHostAddress(host).isLoopback())
            setup.manifest = QUrl(base + QStringLiteral("/telechargements/latest.json"));
        shared = new AppUpdateService(std::move(setup), app ? static_cast<QObject *>(app) : nullptr);
    }
    return *shared;
}

QUrl AppUpdateService::manifestUri()
{
    return QUrl(QStringLiteral("https://") + AppConstants::officialWebHost.toString() + QStringLiteral("/telechargements/latest.json"));
}

QString AppUpdateService::platformName(AppReleasePlatform platform)
{
    return platform == AppReleasePlatform::android ? QStringLiteral("android") : QStringLiteral("windows");
}

QString AppUpdateService::dismissalKey(AppReleasePlatform platform)
{
    // The name under which dismissals are stored, one per platform. Changing it would make stored
    // dismissals unreadable and bring dismissed offers back.
    return QStringLiteral("zorvane_release_dismissed_") + platformName(platform);
}

QString AppUpdateService::builtInPublicKey()
{
    // The publisher's signing key stays with the publisher: only its public
    // half is in the application.
    return QStringLiteral("onBuMl42aCQfoU74paHh8GdgMTJV4CDORi+TnUyPmDk=");
}

std::optional<QByteArray> AppUpdateService::decodeKey(const QString &base64)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An Ed25519 public key is 32 bytes long, so any other length gives no key at all.
    if (base64.isEmpty() || !decoded || decoded.decoded.size() != 32)
        return std::nullopt;
    return decoded.decoded;
}

// Accepts one exact address shape. For Android and version 1.4.0 the path must be like
// /telechargements/releases/1.4.0/Zorvane-1.4.0.apk; another version folder, a deeper path or an
// .exe is refused. Both verifyManifest() and openDownload() rely on it.
bool AppUpdateService::officialUrl(const QUrl &url, AppReleasePlatform platform, const QString &version)
{
    if (!url.isValid() || url.scheme() != u"https" || url.host() != manifestUri().host())
        return false;
    // port() is -1 only when the address names no port, so even an explicit 443 is refused.
    if (url.port() != -1 || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    // The encoded form is split, so an escaped slash stays inside its segment and its percent sign
    // then fails the file name pattern.
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(u'/'))
        return false;
    const QStringList segments = path.mid(1).split(u'/');
    if (segments.size() != 4 || segments.at(0) != u"telechargements" || segments.at(1) != u"releases"
        || segments.at(2) != version)
        return false;
    const QString extension = platform == AppReleasePlatform::android ? QStringLiteral("apk") : QStringLiteral("exe");
    return whole(QStringLiteral("Zorvane-[A-Za-z0-9._-]+\\.") + extension, segments.at(3));
}

// Goes from the outer envelope to the signed content. The payload is parsed only once its
// signature holds, and each failure is thrown as a Format error, so a returned release has passed
// all the tests.
AppRelease AppUpdateService::verifyManifest(const QString &text, AppReleasePlatform platform, const QByteArray &publicKey)
{
    if (text.size() > manifestLimit || publicKey.size() != 32)
        throw formatError(QStringLiteral("Manifeste de version invalide."));
    const OrderedJson manifest = parseJson(text.toUtf8());
    const OrderedJson payloadText = manifest.value(u"payload");
    const OrderedJson signatureText = manifest.value(u"signature");
    if (!manifest.isObject() || !payloadText.isString() || !signatureText.isString())
        throw formatError(QStringLiteral("Manifeste de version incomplet."));
    // The signature covers the decoded payload bytes, not their Base64 text, so both are decoded
    // before the verification.
    const QByteArray payload = strictBase64(payloadText.toString());
    const QByteArray signature = strictBase64(signatureText.toString());
    if (signature.size() != 64 || !ed25519Verify(publicKey, signature, payload))
        throw formatError(QStringLiteral("Signature de la version invalide."));

    const OrderedJson body = parseJson(strictUtf8(payload).toUtf8());
    const OrderedJson schema = body.value(u"schema");
    const OrderedJson releases = body.value(u"releases");
    // Compared as a number, so 1 and 1.0 are both accepted.
    if (!body.isObject() || !schema.isNumber() || schema.numberText().toDouble() != 1.0 || !releases.isObject())
        throw formatError(QStringLiteral("Schéma de version inconnu."));
    const OrderedJson entry = releases.value(platformName(platform));
    if (!entry.isObject())
        throw formatError(QStringLiteral("Plateforme absente."));

    // Built once because all the field tests below fail with the same message.
    const AppUpdateError invalid = formatError(QStringLiteral("Fichier de mise à jour invalide."));
    const OrderedJson version = entry.value(u"version");
    const std::optional<qint64> build = boundedInteger(entry.value(u"build"), maxBuild);
    const OrderedJson sha = entry.value(u"sha256");
    const std::optional<qint64> size = boundedInteger(entry.value(u"size"), maxSize);
    const OrderedJson notes = entry.value(u"notes");
    const OrderedJson url = entry.value(u"url");
    // The version needs exactly three groups of digits: "1.4.0" passes, "1.4" does not. Notes are
    // counted in code points, so an emoji that takes two QChars counts as one towards the 5000.
    if (!version.isString() || !whole(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+"), version.toString()) || !build
        || !sha.isString() || !whole(QStringLiteral("[a-fA-F0-9]{64}"), sha.toString()) || !size
        || !notes.isString() || notes.toString().toUcs4().size() > 5000 || !url.isString())
        throw invalid;
    const QUrl address(url.toString(), QUrl::StrictMode);
    // Passing the version just read ties the address to it: the folder in the path must name the
    // same version.
    if (!officialUrl(address, platform, version.toString()))
        throw invalid;
    return AppRelease{version.toString(), *build, address, notes.toString().trimmed()};
}

// The address and time are taken by value because a coroutine outlives the call that started it,
// and references could dangle across the wait.
QCoro::Task<QString> AppUpdateService::downloadManifest(QUrl manifest, QDateTime now, std::chrono::milliseconds limit)
{
    QUrlQuery query;
    // The time makes the query differ from one millisecond to the next, so a cache that goes by
    // the full address does not answer with an older manifest. setQuery() replaces any query the
    // address already had.
    query.addQueryItem(QStringLiteral("check"), QString::number(now.toMSecsSinceEpoch() * 1000));
    QUrl address = manifest;
    address.setQuery(query);
    QByteArray body;
    try {
        QCoro::Task<QByteArray> reading = WalletReader::getPublicFile(address, manifestLimit, limit);
        body = co_await std::move(reading);
    } catch (const PublicFileFailure &failure) {
        switch (failure.kind()) {
        case PublicFileFailure::Kind::TooLarge:
            throw formatError(QStringLiteral("Manifeste de version trop volumineux."));
        case PublicFileFailure::Kind::TimedOut:
            throw formatError(QStringLiteral("Délai dépassé pour le manifeste de version."));
        case PublicFileFailure::Kind::Transport:
            throw formatError(failure.detail());
        // Leaves the switch for the general message below it; the other kinds throw their own.
        case PublicFileFailure::Kind::Unavailable:
            break;
        }
        throw formatError(QStringLiteral("Manifeste de version indisponible."));
    }
    co_return strictUtf8(body);
}

QCoro::Task<std::optional<AppRelease>> AppUpdateService::check()
{
    if (!canCheck())
        throw AppUpdateError(AppUpdateError::Kind::State, QStringLiteral("Vérification de version indisponible."));
    std::shared_ptr<Run> run = inFlight_;
    if (!run) {
        // Deletion is deferred because the last reference may be dropped by a caller resumed from
        // finished(), while the Run is still emitting that signal.
        run = std::shared_ptr<Run>(new Run, [](Run *r) { r->deleteLater(); });
        inFlight_ = run;
        // The task runs at once up to its first real wait, so the Run can already be finished when
        // this line returns.
        QCoro::Task<> started = startRun(run);
        Q_UNUSED(started);
    }
    // Waiting on a finished Run would never end, as its signal has already gone out. After the
    // wait only run is used, not the service, which may have been destroyed meanwhile.
    if (!run->done)
        co_await qCoro(run.get(), &Run::finished);
    if (run->failure)
        std::rethrow_exception(run->failure);
    std::optional<AppRelease> result = run->result;
    co_return result;
}

// Holds its own reference to the Run, so the Run outlives the service and its callers until
// finished() is out. Failures are stored rather than thrown, since nobody awaits this task.
QCoro::Task<> AppUpdateService::startRun(std::shared_ptr<Run> run)
{
    QPointer<AppUpdateService> self(this);
    try {
        run->result = co_await runCheck();
    } catch (...) {
        run->failure = std::current_exception();
    }
    // Cleared before the signal, so a caller that checks again as soon as it resumes starts a new
    // run instead of joining this one.
    if (self && self->inFlight_ == run)
        self->inFlight_.reset();
    run->done = true;
    Q_EMIT run->finished();
}

QCoro::Task<std::optional<AppRelease>> AppUpdateService::runCheck()
{
    if (!buildInfo_)
        throw AppBuildInfoError(QStringLiteral("Version absente"));
    // The running build is read before the fetch, so without a usable build number no request is
    // made.
    const AppBuildInfo info = buildInfo_();
    const std::optional<qint64> running = info.buildNumber();
    if (!running)
        throw AppBuildInfoError(QStringLiteral("Version absente"));
    QPointer<AppUpdateService> self(this);
    const QString text = co_await fetch_();
    // After the wait the members may be gone; an empty result ends the run without touching them.
    if (!self)
        co_return std::nullopt;
    const AppRelease release = verifyManifest(text, *platform_, *key_);
    // The manifest may not go backwards during the life of this service. After build 120 was
    // verified, 118 is an error, while 120 again is accepted.
    if (release.build < highestVerified_)
        throw formatError(QStringLiteral("Version de distribution obsolète."));
    // Recorded even when the release is not newer than the running build, so it still counts
    // against later manifests.
    highestVerified_ = release.build;
    // An equal build is no update: running 120 with 120 published gives nothing, 121 gives an
    // offer.
    if (*running >= release.build)
        co_return std::nullopt;
    co_return release;
}

qint64 AppUpdateService::storedDismissal() const
{
    if (!preferences_ || !platform_)
        return 0;
    const std::optional<QString> stored = preferences_->stringValue(dismissalKey(*platform_));
    bool ok = false;
    const qint64 value = stored ? stored->toLongLong(&ok) : 0;
    // Missing or unreadable values count as 0. Verified builds start at 1, so 0 hides none of
    // them.
    return ok ? value : 0;
}

QCoro::Task<std::optional<AppRelease>> AppUpdateService::checkAutomatically()
{
    if (!canCheck())
        co_return std::nullopt;
    const QDateTime now = clock_();
    // With the last check at 08:00, 13:59 is too early and 14:00 is allowed. A clock set back, say
    // to 07:00, does not block, or checks could stay off until it caught up.
    if (lastAutomatic_ && now >= *lastAutomatic_ && lastAutomatic_->secsTo(now) < automaticSpacingSeconds)
        co_return std::nullopt;
    // Noted before the wait, so a second call during the check is turned away, and a failed check
    // also uses up its six hours.
    lastAutomatic_ = now;
    QPointer<AppUpdateService> self(this);
    const std::optional<AppRelease> release = co_await check();
    // Read after the wait, so a build dismissed while the check was running is left out too.
    if (!self || !release || release->build <= self->dismissed_)
        co_return std::nullopt;
    if (release->build <= self->storedDismissal())
        co_return std::nullopt;
    co_return release;
}

void AppUpdateService::dismiss(const AppRelease &release)
{
    // The dismissed build only goes up: after 120, dismissing 118 changes nothing. It is noted in
    // memory first, so it holds for this service even without preferences.
    if (release.build <= dismissed_)
        return;
    dismissed_ = release.build;
    if (!preferences_ || !platform_)
        return;
    // A higher stored build is left alone, so an older dismissal cannot bring back an offer
    // already refused.
    if (storedDismissal() < release.build)
        preferences_->setString(dismissalKey(*platform_), QString::number(release.build));
}

bool AppUpdateService::openDownload(const AppRelease &release) const
{
    // The address is tested again because the release comes from the caller and may not have
    // passed through verifyManifest().
    if (!platform_ || !officialUrl(release.url, *platform_, release.version) || !launcher_)
        return false;
    try {
        return launcher_->openUrl(release.url);
    } catch (...) {
        return false;
    }
}

#include "app_update_service.moc"
