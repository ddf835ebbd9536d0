/*
 * Loads a QR holder's photo and keeps it only while the session and the identity still match the
 * request. Each input change leads to refresh(), which compares a key of those inputs, drops the
 * old image and queues a load. The generation counter links the steps: a queued or running load
 * carries the number it started with and gives up once the number has moved on.
 */
#include "private_qr_photo_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/qr_identity_photo.h"

#include <QTimer>

bool qrIdentityMayBeShown(const ZorvaneQrIdentity &identity, const AuthProvider *auth)
{
    if (!identity.isValid())
        return false;
    // An identity without an actor is bound to nobody and passes even with no AuthProvider;
    // allowed() adds the sign-in conditions for photos.
    if (!identity.actorId())
        return true;
    return auth && auth->isAuthenticated() && !auth->isLocked() && auth->userId() == identity.actorId();
}

PrivateQrPhotoState::PrivateQrPhotoState(QObject *parent)
    : QObject(parent)
{
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        client_ = &app->client();
    }
    bind();
}

PrivateQrPhotoState::PrivateQrPhotoState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    bind();
}

PrivateQrPhotoState::~PrivateQrPhotoState()
{
    // Clears the image and moves the number on, so no load still pending matches this object's
    // generation.
    ++generation_;
    image_ = QImage();
}

void PrivateQrPhotoState::bind()
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &PrivateQrPhotoState::refresh);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &PrivateQrPhotoState::refresh);
    // Runs once without waiting for a signal, so the state is right from construction.
    refresh();
}

void PrivateQrPhotoState::setIdentity(const ZorvaneQrIdentity &identity)
{
    if (identity == identity_)
        return;
    identity_ = identity;
    Q_EMIT identityChanged();
    refresh();
}

void PrivateQrPhotoState::setDetail(bool detail)
{
    if (detail == detail_)
        return;
    detail_ = detail;
    Q_EMIT detailChanged();
    refresh();
}

bool PrivateQrPhotoState::allowed() const
{
    return auth_ && auth_->isAuthenticated() && !auth_->isLocked() && auth_->userId()
        && !auth_->userId()->isEmpty() && qrIdentityMayBeShown(identity_, auth_);
}

QString PrivateQrPhotoState::requestPath() const
{
    if (!identity_.photoVisible())
        return {};
    const std::optional<QString> path =
        authorizedQrPhotoPath(QStringView(identity_.photoPathText()), identity_.accountNumber());
    if (!path)
        return {};
    // The size is appended with an ampersand, which relies on the authorised path already having a
    // query string.
    return detail_ ? *path + QStringLiteral("&size=full") : *path;
}

void PrivateQrPhotoState::dropImage()
{
    if (image_.isNull())
        return;
    image_ = QImage();
    Q_EMIT imageChanged();
}

void PrivateQrPhotoState::refresh()
{
    const bool nowAllowed = allowed();
    // Announced before the key comparison, so a change of permission is signalled even when the
    // key is the same and the method returns early.
    if (nowAllowed != lastAllowed_) {
        lastAllowed_ = nowAllowed;
        Q_EMIT allowedChanged();
    }
    const QString userId = auth_ ? auth_->userIdText() : QString();
    // Every part that must invalidate the photo belongs in this key; a part left out would let the
    // old image stay. A missing client counts as epoch -1.
    const QString key = QStringList{userId,
                                    auth_ && auth_->isAuthenticated() ? QStringLiteral("1") : QStringLiteral("0"),
                                    auth_ && auth_->isLocked() ? QStringLiteral("1") : QStringLiteral("0"),
                                    QString::number(client_ ? client_->sessionEpoch() : -1),
                                    identity_.photoPathText(),
                                    detail_ ? QStringLiteral("1") : QStringLiteral("0")}
                            .join(u'|');
    if (keyed_ && key == lastKey_)
        return;
    keyed_ = true;
    lastKey_ = key;
    // The number moves on before the image is dropped, so a load already running is stale from
    // here, even if no new one follows.
    const quint64 generation = ++generation_;
    dropImage();

    const QString path = requestPath();
    if (!nowAllowed || path.isEmpty() || !client_)
        return;
    QPointer<PrivateQrPhotoState> self(this);
    // Waiting for the event loop merges changes made together: if setIdentity() gives generation 5
    // and setDetail() gives 6, the first timer finds 5 outdated and only the second loads.
    QTimer::singleShot(0, this, [self, path, userId, generation] {
        if (self && self->generation_ == generation)
            self->loadPhoto(path, userId, generation);
    });
}

QCoro::Task<> PrivateQrPhotoState::loadPhoto(QString path, QString userId, quint64 generation)
{
    QPointer<PrivateQrPhotoState> self(this);
    QByteArray bytes;
    try {
        HttpClient &client = *client_;
        bytes = co_await QrIdentityPhoto::load(client, path, userId);
    } catch (...) {
        // The placeholder stays.
        co_return;
    }
    // The object may be gone or its inputs changed during the wait, so everything is checked again
    // through `self`. allowed() must come before the last test, because it proves that `auth_` is
    // not null.
    if (!self || self->generation_ != generation || !self->allowed() || self->auth_->userIdText() != userId)
        co_return;
    const QImage decoded = QrIdentityPhoto::decode(bytes, self->detail_);
    if (decoded.isNull())
        co_return;
    self->image_ = decoded;
    Q_EMIT self->imageChanged();
}
