/*
 * Lists the webcams, opens one through a library loaded on demand, and turns the camera's
 * callbacks into captures that a coroutine can await. devices() has to run before open(), which
 * looks the device up in the table filled by the last listing. An open session writes each picture
 * to its own file and keeps the path in owned_ until the file is released or the session closes.
 * The captureEnded callback and the waiting capture() meet in waiting_ and ended_, both keyed by
 * capture id.
 */
#include "multimedia_qr_camera_backend.h"

#include "client/core/wallet_exception.h"
#include "platform/on_demand_library.h"
#include "foundation/qrmedia/qr_media.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>

namespace QrMedia {

Codec *codec()
{
    // The static is set once per process and keeps a null result too, so a failed load is not
    // tried again.
    static Codec *const loaded = OnDemandLibrary::instance<Codec>(codecLibrary, codecLibrary, interfaceVersion);
    return loaded;
}

CameraLibrary *cameras()
{
    static CameraLibrary *const loaded =
        OnDemandLibrary::instance<CameraLibrary>(cameraLibrary, cameraLibrary, interfaceVersion);
    return loaded;
}

} // namespace QrMedia

namespace {

[[noreturn]] void fail(const QString &message)
{
    // Thrown inside a coroutine, the exception is stored in the task and comes out where the
    // caller awaits it.
    throw WalletException(message);
}

class MultimediaSession : public QrCameraSession
{
public:
    explicit MultimediaSession(std::unique_ptr<QrMedia::Camera> camera) : camera_(std::move(camera))
    {
        camera_->failed = [this](const QString &text) {
            if (!closed_)
                Q_EMIT failed(text);
        };
        camera_->captureEnded = [this](int id, const QString &error) {
            if (id == -1) {
                // An error of no one capture ends all those in progress.
                for (const int waiting : std::as_const(waiting_))
                    ended_.insert(waiting, error);
            } else if (waiting_.contains(id) && !ended_.contains(id)) {
                // A report for an id no longer waited for, such as one that comes after a timeout,
                // is dropped, so ended_ does not fill with entries nobody takes.
                ended_.insert(id, error);
            }
            Q_EMIT captureSettled();
        };
    }

    ~MultimediaSession() override
    {
        // The callbacks capture this, and camera_, declared first, is destroyed last: left set,
        // they could reach sets that are already gone.
        camera_->failed = nullptr;
        camera_->captureEnded = nullptr;
        removeFiles();
    }

    bool start(QString &error)
    {
        if (!folder_.isValid()) {
            error = QStringLiteral("Camera unavailable");
            return false;
        }
        return camera_->start(error);
    }

    QCoro::Task<QrCameraFrame> capture() override
    {
        if (closed_)
            fail(QStringLiteral("Camera closed"));
        const QString path = folder_.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
        // Owned before the capture begins, so that a partly written file is also deleted if the
        // capture fails or the session closes.
        owned_.insert(path);
        QPointer<MultimediaSession> self(this);
        QString error;
        const int id = camera_->captureToFile(path, error);
        if (id < 0) {
            releaseFrame(path);
            fail(error);
        }
        waiting_.insert(id);
        bool timedOut = false;
        // captureSettled carries no id, so a wake may belong to another capture. The loop looks
        // for its own id and otherwise waits again, with a fresh ten seconds.
        while (self && !closed_ && !ended_.contains(id) && !timedOut) {
            // The capture's end or an error wakes the wait; a camera that
            // stays silent is given ten seconds.
            const auto woke = co_await qCoro(this, &QrCameraSession::captureSettled, std::chrono::seconds(10));
            timedOut = !woke && self && !ended_.contains(id);
        }
        if (!self)
            fail(QStringLiteral("Camera closed"));
        waiting_.remove(id);
        if (timedOut)
            error = QStringLiteral("Capture timed out");
        else
            error = ended_.take(id);
        if (closed_ || !error.isEmpty()) {
            releaseFrame(path);
            fail(closed_ ? QStringLiteral("Camera closed") : error);
        }
        // The frame holds a plain pointer to this session and must not be released once the
        // session is destroyed.
        co_return QrCameraFrame(this, path);
    }

    void releaseFrame(const QString &path) override
    {
        // Only a path still in owned_ is deleted, so a second release, or one after close, does
        // nothing.
        if (owned_.remove(path))
            QFile::remove(path);
    }

    void setPreview(QObject *videoOutput) override { camera_->setPreview(videoOutput); }

    double aspectRatio() const override { return camera_->aspectRatio(); }

    QCoro::Task<> close() override
    {
        if (closed_)
            co_return;
        // Set before the camera stops, so that errors it reports while stopping are not passed on
        // and a waiting capture ends as closed when it wakes.
        closed_ = true;
        camera_->setPreview(nullptr);
        camera_->stop();
        removeFiles();
        co_return;
    }

    bool isClosed() const override { return closed_; }

private:
    void removeFiles()
    {
        for (const QString &path : std::as_const(owned_))
            QFile::remove(path);
        owned_.clear();
    }

    std::unique_ptr<QrMedia::Camera> camera_;
    QTemporaryDir folder_;
    QSet<QString> owned_;
    // The captures in progress, and how those that ended did (empty: saved).
    QSet<int> waiting_;
    QHash<int, QString> ended_;
    bool closed_ = false;
};

} // namespace

MultimediaQrCameraBackend::MultimediaQrCameraBackend() = default;
MultimediaQrCameraBackend::~MultimediaQrCameraBackend() = default;

QCoro::Task<QList<QrCameraDevice>> MultimediaQrCameraBackend::devices()
{
    // Ids of the former listing become invalid here, even if the library is missing and the new
    // list stays empty.
    table_.clear();
    listing_.reset();
    QList<QrCameraDevice> out;
    QrMedia::CameraLibrary *cameras = QrMedia::cameras();
    if (!cameras)
        co_return out;
    listing_ = cameras->listCameras();
    const QStringList names = listing_->names();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // The position keeps cameras of the same name apart: two named "Cam" get the ids "0:Cam"
        // and "1:Cam".
        QrCameraDevice device{QString::number(i) + u':' + name,
                              QStringLiteral("Caméra ") + QString::number(i + 1) + QStringLiteral(" · ") + name};
        table_.insert(device.id, int(i));
        out.append(device);
    }
    co_return out;
}

QCoro::Task<std::unique_ptr<QrCameraSession>> MultimediaQrCameraBackend::open(QrCameraDevice device)
{
    const auto found = table_.constFind(device.id);
    if (found == table_.constEnd() || !listing_)
        fail(QStringLiteral("Camera unavailable"));
    QString error;
    std::unique_ptr<QrMedia::Camera> camera = listing_->open(*found, error);
    if (!camera)
        fail(error);
    auto session = std::make_unique<MultimediaSession>(std::move(camera));
    // On failure the exception destroys the session, and the camera with it.
    if (!session->start(error))
        fail(error);
    co_return std::unique_ptr<QrCameraSession>(std::move(session));
}
