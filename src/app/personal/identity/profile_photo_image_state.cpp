/*
 * Keeps one profile photo in step with its inputs and the session. The input setters and the auth
 * and epoch signals all end in sync(), which folds what the photo depends on into one text key and
 * acts only when that key differs from the last one. A new key advances generation_, drops the
 * picture and, if the session allows it, queues a single load. The load carries its generation and
 * epoch through the wait and publishes only while both still match, so a late answer cannot
 * replace newer state.
 */
#include "profile_photo_image_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "personal/identity/profile_photo_path.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/qr_identity_photo.h"

#include <QTimer>

using namespace std::chrono_literals;

ProfilePhotoImageState::ProfilePhotoImageState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        client_ = &app->client();
    }
    bind();
}

ProfilePhotoImageState::ProfilePhotoImageState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    bind();
}

ProfilePhotoImageState::~ProfilePhotoImageState()
{
    ++generation_;
    image_ = QImage();
}

void ProfilePhotoImageState::bind()
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ProfilePhotoImageState::sync);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &ProfilePhotoImageState::sync);
    sync();
}

void ProfilePhotoImageState::setUserId(const QString &value)
{
    if (value == userId_)
        return;
    userId_ = value;
    Q_EMIT inputsChanged();
    sync();
}

void ProfilePhotoImageState::setPhotoPath(const QString &value)
{
    if (value == photoPath_)
        return;
    photoPath_ = value;
    Q_EMIT inputsChanged();
    sync();
}

void ProfilePhotoImageState::setDescriptor(const QString &value)
{
    if (value == descriptor_)
        return;
    descriptor_ = value;
    Q_EMIT inputsChanged();
    sync();
}

void ProfilePhotoImageState::setFullSize(bool value)
{
    if (value == fullSize_)
        return;
    fullSize_ = value;
    Q_EMIT inputsChanged();
    sync();
}

QString ProfilePhotoImageState::requestPath() const
{
    return profilePhotoPath(descriptor_, fullSize_, photoPath_, userId_).value_or(QString());
}

// The photo is asked for only under the very user that sync() saw; an empty id is refused so that
// two empty texts cannot count as a match.
bool ProfilePhotoImageState::sessionAllows(const QString &userId) const
{
    return auth_ && auth_->isAuthenticated() && !auth_->isLocked() && !userId.isEmpty()
        && auth_->userIdText() == userId;
}

void ProfilePhotoImageState::setLoading(bool loading)
{
    if (loading == loading_)
        return;
    loading_ = loading;
    Q_EMIT loadingChanged();
}

void ProfilePhotoImageState::clear()
{
    // The image lives here only (drawn by ZorvaneMemoryImage, never through
    // the engine's image cache): forgetting it is the eviction.
    if (image_.isNull())
        return;
    image_ = QImage();
    Q_EMIT imageChanged();
}

void ProfilePhotoImageState::sync()
{
    const QString path = requestPath();
    const std::optional<QString> signedIn = auth_ ? auth_->userId() : std::nullopt;
    const auto flag = [this](bool (AuthProvider::*read)() const) {
        return auth_ ? ((auth_.data()->*read)() ? QStringLiteral("true") : QStringLiteral("false"))
                     : QStringLiteral("null");
    };
    const qint64 epoch = client_ ? client_->sessionEpoch() : -1;
    // A key may read "u1|true|false|3|/v1/profile/photo/…"; a lock turns the third part to "true"
    // and so drops the picture. The size needs no part of its own because the path ends in it.
    const QString key = QStringList{signedIn.value_or(QStringLiteral("null")),
                                    flag(&AuthProvider::isAuthenticated),
                                    flag(&AuthProvider::isLocked),
                                    client_ ? QString::number(epoch) : QStringLiteral("null"),
                                    path.isEmpty() ? QStringLiteral("null") : path}
                            .join(u'|');
    if (syncKey_ == key)
        return;
    syncKey_ = key;
    // Advanced even when nothing will be loaded, so a load still running for the previous key
    // finds itself outdated.
    const quint64 generation = ++generation_;
    clear();
    // An outdated load leaves without touching the flag, so it is reset here.
    setLoading(false);
    if (path.isEmpty() || !signedIn || !client_ || !sessionAllows(*signedIn))
        return;
    setLoading(true);
    // After the caller has given all its inputs: only the last sync loads.
    QPointer<ProfilePhotoImageState> self(this);
    const QString userId = *signedIn;
    // Three setters called in a row queue three timers, but only the last one still holds the
    // current generation.
    QTimer::singleShot(0, this, [self, path, userId, generation, epoch] {
        if (self && self->generation_ == generation)
            self->load(path, userId, generation, epoch);
    });
}

QCoro::Task<> ProfilePhotoImageState::load(QString path, QString userId, quint64 generation, qint64 epoch)
{
    QPointer<ProfilePhotoImageState> self(this);
    // Read before the wait, because the object may be gone when the coroutine resumes.
    const bool full = fullSize_;
    const qint64 limit = full ? fullLimit : thumbnailLimit;
    const std::optional<std::chrono::milliseconds> timeout = 20000ms;
    QImage decoded;
    try {
        HttpClient &client = *client_;
        const QByteArray bytes = co_await QrIdentityPhoto::load(client, path, userId, limit, timeout);
        if (self && self->generation_ == generation)
            decoded = QrIdentityPhoto::decode(bytes, full);
    } catch (...) {
        // The fallback shows; nothing is retried.
    }
    // A newer sync() has already set the loading flag for its own key; changing it here would
    // disturb that load.
    if (!self || self->generation_ != generation)
        co_return;
    if (!self->client_ || self->client_->sessionEpoch() != epoch || !self->sessionAllows(userId)) {
        self->setLoading(false);
        co_return;
    }
    if (!decoded.isNull()) {
        // The image is set before loading ends, so a listener to loadingChanged already finds it.
        self->image_ = decoded;
        Q_EMIT self->imageChanged();
    }
    self->setLoading(false);
}
