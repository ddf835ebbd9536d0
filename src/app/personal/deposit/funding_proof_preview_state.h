#pragma once

// The full-screen preview of proof image bytes (evidence downloaded from the
// service, a picked proof). The bytes are decoded before the preview opens;
// while it is open the caller's is-current test is asked again at every
// change of the sign-in state, and once it answers false the image gives way
// to "Session modifiée". The decoded image lives only while the preview is
// open.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthProvider;

class FundingProofPreviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)
    Q_PROPERTY(bool drawable READ drawable NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using IsCurrent = std::function<bool()>;

    // The largest picture decoded, in pixels: a small file can announce a
    // gigantic image.
    static constexpr qint64 maxPixels = qint64(40) * 1000 * 1000;

    explicit FundingProofPreviewState(QObject *parent = nullptr);
    FundingProofPreviewState(AuthProvider *auth, QObject *parent = nullptr);

    // The image of `bytes`, or a FundingProofError "Le justificatif ne peut
    // pas être décodé." when they are not one the preview can show.
    static QImage decode(const QByteArray &bytes);

    // Opens the preview; throws FundingProofError when the bytes cannot be
    // decoded and "Session modifiée." when `isCurrent` already answers false.
    void open(const QByteArray &bytes, IsCurrent isCurrent);
    // The QML form: the preview of the bytes for the signed-in user as he is
    // now; false with `errorText` set when it could not open.
    Q_INVOKABLE bool openBytes(const QByteArray &bytes);
    Q_INVOKABLE void close();

    bool isOpen() const { return open_; }
    bool sessionCurrent() const;
    const QImage &image() const { return image_; }
    bool drawable() const { return !image_.isNull(); }
    const QString &errorText() const { return error_; }

Q_SIGNALS:
    void changed();

private:
    QPointer<AuthProvider> auth_;
    IsCurrent isCurrent_;
    QImage image_;
    bool open_ = false;
    QString error_;
};
