#include "multimedia_qr_camera_backend.h"

#include "client/core/wallet_exception.h"

#include <QCamera>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw WalletException(message);
}

class MultimediaSession : public QrCameraSession
{
public:
    explicit MultimediaSession(const QCameraDevice &device)
        : camera_(device)
    {
        session_.setCamera(&camera_);
        session_.setImageCapture(&capture_);
        QObject::connect(&camera_, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
            if (!closed_ && error != QCamera::NoError)
                Q_EMIT failed(text);
        });
    }

    ~MultimediaSession() override { removeFiles(); }

    bool start(QString &error)
    {
        if (!folder_.isValid()) {
            error = QStringLiteral("Camera unavailable");
            return false;
        }
        camera_.start();
        if (camera_.error() != QCamera::NoError) {
            error = camera_.errorString();
            return false;
        }
        return true;
    }

    QCoro::Task<QrCameraFrame> capture() override
    {
        if (closed_)
            fail(QStringLiteral("Camera closed"));
        const QString path = folder_.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
        owned_.insert(path);
        QPointer<MultimediaSession> self(this);
        const int id = capture_.captureToFile(path);
        if (id < 0) {
            releaseFrame(path);
            fail(capture_.errorString().isEmpty() ? QStringLiteral("Capture failed") : capture_.errorString());
        }
        bool saved = false;
        QString error;
        auto onSaved = QObject::connect(&capture_, &QImageCapture::imageSaved, this,
                                        [this, &saved, id](int done, const QString &) {
                                            saved = saved || done == id;
                                            Q_EMIT captureSettled();
                                        });
        auto onError = QObject::connect(&capture_, &QImageCapture::errorOccurred, this,
                                        [this, &error, id](int done, QImageCapture::Error, const QString &text) {
                                            if (done == id || done == -1)
                                                error = text.isEmpty() ? QStringLiteral("Capture failed") : text;
                                            Q_EMIT captureSettled();
                                        });
        while (self && !closed_ && !saved && error.isEmpty()) {
            // Either signal ends the wait; a camera that stays silent is
            // given ten seconds.
            const auto woke = co_await qCoro(this, &QrCameraSession::captureSettled, std::chrono::seconds(10));
            if (!woke && !saved && error.isEmpty())
                error = QStringLiteral("Capture timed out");
        }
        if (!self)
            fail(QStringLiteral("Camera closed"));
        QObject::disconnect(onSaved);
        QObject::disconnect(onError);
        if (closed_ || !error.isEmpty()) {
            releaseFrame(path);
            fail(closed_ ? QStringLiteral("Camera closed") : error);
        }
        co_return QrCameraFrame(this, path);
    }

    void releaseFrame(const QString &path) override
    {
        if (owned_.remove(path))
            QFile::remove(path);
    }

    void setPreview(QObject *videoOutput) override { session_.setVideoOutput(videoOutput); }

    double aspectRatio() const override
    {
        const QSize size = camera_.cameraFormat().resolution();
        return size.isValid() && size.height() > 0 ? double(size.width()) / size.height() : 16.0 / 9.0;
    }

    QCoro::Task<> close() override
    {
        if (closed_)
            co_return;
        closed_ = true;
        session_.setVideoOutput(nullptr);
        camera_.stop();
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

    QCamera camera_;
    QImageCapture capture_;
    QMediaCaptureSession session_;
    QTemporaryDir folder_;
    QSet<QString> owned_;
    bool closed_ = false;
};

} // namespace

QCoro::Task<QList<QrCameraDevice>> MultimediaQrCameraBackend::devices()
{
    table_.clear();
    QList<QrCameraDevice> out;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QString name = inputs.at(i).description();
        QrCameraDevice device{QString::number(i) + u':' + name,
                              QStringLiteral("Caméra ") + QString::number(i + 1) + QStringLiteral(" · ") + name};
        table_.insert(device.id, inputs.at(i));
        out.append(device);
    }
    co_return out;
}

QCoro::Task<std::unique_ptr<QrCameraSession>> MultimediaQrCameraBackend::open(QrCameraDevice device)
{
    const auto found = table_.constFind(device.id);
    if (found == table_.constEnd())
        fail(QStringLiteral("Camera unavailable"));
    auto session = std::make_unique<MultimediaSession>(*found);
    QString error;
    if (!session->start(error))
        fail(error);
    co_return std::unique_ptr<QrCameraSession>(std::move(session));
}
