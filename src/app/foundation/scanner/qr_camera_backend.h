#pragma once

// The camera behind the live QR scanner: a listing of the webcams and the
// opening of one as a session that takes still pictures to files. The
// application uses the QtMultimedia back end; tests register their own.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// One webcam: `id` is its position in the listing (from 0), ":" and its
// name; `label` is "Caméra ", the position from 1, " · " and the name.
struct QrCameraDevice {
    QString id;
    QString label;
};

// A still picture written by a session. The session owns the file until it
// is released: release deletes it (a missing file is no error).
class QrCameraSession;
class QrCameraFrame
{
public:
    QrCameraFrame() = default;
    QrCameraFrame(QrCameraSession *session, QString path) : session_(session), path_(std::move(path)) {}
    const QString &path() const { return path_; }
    void release();

private:
    QrCameraSession *session_ = nullptr;
    QString path_;
};

class QrCameraSession : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~QrCameraSession() override = default;

    // Takes one picture; fails with "Camera closed" after close.
    virtual QCoro::Task<QrCameraFrame> capture() = 0;
    // Deletes the file of a picture this session still owns and forgets it.
    virtual void releaseFrame(const QString &path) = 0;
    // Shows the live picture in a QML VideoOutput (null detaches it).
    virtual void setPreview(QObject *videoOutput) = 0;
    // Width over height of the camera picture.
    virtual double aspectRatio() const = 0;
    // Only the first call acts: stops the camera and deletes every file the
    // session still owns, whatever else fails.
    virtual QCoro::Task<> close() = 0;
    virtual bool isClosed() const = 0;

Q_SIGNALS:
    // An error the camera reported while open.
    void failed(const QString &message);
    // A still capture ended, saved or failed (wakes the capture's wait).
    void captureSettled();
};

class QrCameraBackend
{
public:
    virtual ~QrCameraBackend() = default;
    virtual QCoro::Task<QList<QrCameraDevice>> devices() = 0;
    // Fails with "Camera unavailable" for a device the last listing did not hold.
    virtual QCoro::Task<std::unique_ptr<QrCameraSession>> open(QrCameraDevice device) = 0;

    using Factory = std::function<std::unique_ptr<QrCameraBackend>()>;
    // The back end a new scanner uses: QtMultimedia unless another factory
    // was registered (an empty factory restores the default).
    static std::unique_ptr<QrCameraBackend> make();
    static void registerFactory(Factory factory);
};
