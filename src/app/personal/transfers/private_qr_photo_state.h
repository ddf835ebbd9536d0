#pragma once

// The state of the private photo of a confirmed QR holder: it loads the
// photo for the signed-in user when the identity allows it, keeps it in
// memory only, and drops it whenever the user, the lock, the session, the
// path or the size asked for change, and when the view goes away.

#include "foundation/scanner/zorvane_qr_identity.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthProvider;
class HttpClient;

// Whether a card or a photo may show `identity` now: an identity bound to a
// user only while that user is signed in and the session unlocked; an
// unbound one always.
bool qrIdentityMayBeShown(const ZorvaneQrIdentity &identity, const AuthProvider *auth);

class PrivateQrPhotoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ZorvaneQrIdentity identity READ identity WRITE setIdentity NOTIFY identityChanged)
    // The full view (true) or the card's thumbnail (false).
    Q_PROPERTY(bool detail READ detail WRITE setDetail NOTIFY detailChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // The session may see this holder's photo (signed in, unlocked, and the
    // identity bound to nobody or to this user).
    Q_PROPERTY(bool allowed READ allowed NOTIFY allowedChanged)

public:
    // The application's authentication holder and client.
    explicit PrivateQrPhotoState(QObject *parent = nullptr);
    PrivateQrPhotoState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~PrivateQrPhotoState() override;

    const ZorvaneQrIdentity &identity() const { return identity_; }
    void setIdentity(const ZorvaneQrIdentity &identity);
    bool detail() const { return detail_; }
    void setDetail(bool detail);
    const QImage &image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }
    bool allowed() const;
    // The authorised path that is fetched now, empty when none.
    QString requestPath() const;

Q_SIGNALS:
    void identityChanged();
    void detailChanged();
    void imageChanged();
    void allowedChanged();

private:
    void bind();
    void refresh();
    void dropImage();
    QCoro::Task<> loadPhoto(QString path, QString userId, quint64 generation);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    ZorvaneQrIdentity identity_;
    bool detail_ = false;
    QImage image_;
    QString lastKey_;
    bool keyed_ = false;
    bool lastAllowed_ = false;
    quint64 generation_ = 0;
};
